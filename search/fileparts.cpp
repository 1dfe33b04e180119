#include "search/fileparts.h"

#include <algorithm>

namespace {

constexpr std::size_t smallestPart = 16 * readPiece;
constexpr std::size_t mostParts = 4;

} // namespace

std::vector<FilePart> fileParts(std::size_t size) {
    const std::size_t count = std::clamp(size / smallestPart, std::size_t(1), mostParts);
    const std::size_t length = ((size + count - 1) / count + readPiece - 1) / readPiece * readPiece;
    std::vector<FilePart> parts(count);
    for (std::size_t k = 0; k < count; ++k)
        parts[k] = {std::min(k * length, size), std::min((k + 1) * length, size)};
    return parts;
}
