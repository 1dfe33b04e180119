#include "search/utf8.h"

#include <cstddef>
#include <cstdint>

std::size_t decodeUtf8Char(std::string_view bytes, char32_t& codePoint) {
    auto byte = [&](std::size_t i) { return std::uint8_t(bytes[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length;
    char32_t min;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint < min || codePoint > 0x10FFFF || surrogate ? 0 : length;
}

bool isUtf8(std::string_view bytes) {
    char32_t codePoint;
    while (!bytes.empty()) {
        std::size_t length = decodeUtf8Char(bytes, codePoint);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

std::size_t decodeUtf8(std::string_view bytes, char16_t* out) {
    std::size_t n = 0;
    char32_t codePoint;
    while (!bytes.empty()) {
        std::size_t length = decodeUtf8Char(bytes, codePoint);
        if (length == 0) {
            out[n++] = u'\uFFFD';
            length = 1;
        } else if (codePoint >= 0x10000) {
            out[n++] = char16_t(0xD800 + ((codePoint - 0x10000) >> 10));
            out[n++] = char16_t(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            out[n++] = char16_t(codePoint);
        }
        bytes.remove_prefix(length);
    }
    return n;
}
