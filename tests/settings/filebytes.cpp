#include "tests/settings/filebytes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

std::string readBytes(const std::filesystem::path& file, std::size_t limit) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    for (std::istreambuf_iterator<char> next(in), end; next != end && bytes.size() < limit; ++next)
        bytes += *next;
    return bytes;
}

void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string fromHex(std::string_view hex) {
    std::istringstream in{std::string(hex)};
    std::string bytes;
    unsigned value = 0;
    while (in >> std::hex >> value)
        bytes += char(value);
    return bytes;
}

std::string folderListing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const auto& name : names)
        listing += name + " ";
    return listing;
}
