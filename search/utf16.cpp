#include "search/utf16.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

bool isSurrogate(char16_t c) {
    return (c & 0xF800) == 0xD800;
}

bool isHighSurrogate(char16_t c) {
    return (c & 0xFC00) == 0xD800;
}

bool isLowSurrogate(char16_t c) {
    return (c & 0xFC00) == 0xDC00;
}

// 64 characters tested together, which the compiler turns into vector instructions: a text
// without characters beyond U+FFFF, the common case, is checked at the speed of the cache.
std::size_t firstSurrogate(const char16_t* text, std::size_t length) {
    std::size_t i = 0;
    for (; i + 64 <= length; i += 64) {
        // The smallest distance above U+D800 of the 64 is below 0x800 only for a surrogate.
        std::uint16_t nearest = 0xFFFF;
        for (std::size_t k = 0; k < 64; ++k)
            nearest = std::min(nearest, std::uint16_t(text[i + k] - 0xD800));
        if (nearest < 0x800)
            break;
    }
    while (i < length && !isSurrogate(text[i]))
        ++i;
    return i;
}

} // namespace

std::size_t decodeUtf16InPlace(std::uint8_t* bytes, std::size_t size, ByteOrder order) {
    const std::size_t units = (size - 2) / 2;
    std::memmove(bytes, bytes + 2, 2 * units);
    auto* text = reinterpret_cast<char16_t*>(bytes);
    if ((order == ByteOrder::Big) != (std::endian::native == std::endian::big))
        for (std::size_t i = 0; i < units; ++i)
            text[i] = char16_t(text[i] << 8 | text[i] >> 8);
    for (std::size_t i = firstSurrogate(text, units); i < units; ++i) {
        if (isHighSurrogate(text[i]) && i + 1 < units && isLowSurrogate(text[i + 1]))
            ++i;
        else if (isSurrogate(text[i]))
            text[i] = u'\uFFFD';
    }
    if (size % 2 == 0)
        return units;
    text[units] = u'\uFFFD';
    return units + 1;
}
