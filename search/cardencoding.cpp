#include "search/cardencoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "codepage/cp1252.h"
#include "search/utf16.h"
#include "search/utf8.h"

namespace {

// The code page's byte for the UTF-8 sequence at the start of bytes, with the sequence's length;
// nothing when the sequence is ill-formed or its character is missing from the code page.
std::optional<std::uint8_t> codePageByte(std::string_view bytes, std::size_t& length) {
    char32_t codePoint;
    length = decodeUtf8Char(bytes, codePoint);
    if (length == 0 || codePoint > 0xFFFF)
        return std::nullopt;
    return cp1252::fromUnicode(char16_t(codePoint));
}

bool fitsCodePage(std::string_view bytes) {
    for (std::size_t length; !bytes.empty(); bytes.remove_prefix(length))
        if (!codePageByte(bytes, length))
            return false;
    return true;
}

enum class Encoding { Windows1252, Utf8, Utf8WithMark, Utf16Little, Utf16Big };

// How a card data file is written: as its byte order mark says (UTF-8, UTF-16 little- or
// big-endian), else UTF-8 when it is well-formed UTF-8 and holds characters beyond ASCII, else
// Windows-1252. firstNonAscii is where its first byte beyond ASCII stands.
Encoding encodingOf(std::string_view bytes, std::size_t firstNonAscii) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return Encoding::Utf8WithMark;
    if (auto order = utf16Mark(bytes))
        return *order == ByteOrder::Big ? Encoding::Utf16Big : Encoding::Utf16Little;
    if (firstNonAscii != std::string_view::npos && isUtf8(bytes.substr(firstNonAscii)))
        return Encoding::Utf8;
    return Encoding::Windows1252;
}

// A UTF-8 text whose characters all are in the code page is stored as 8-bit text, any other as
// 16-bit characters.
void decodeUtf8Content(Content& content, std::string_view bytes) {
    const std::size_t skipped = content.length - bytes.size(), size = bytes.size();
    if (fitsCodePage(bytes)) {
        // No character has fewer bytes in UTF-8 than in the code page: written behind the reading.
        std::uint8_t* out = content.text.bytes();
        content.length = 0;
        for (std::size_t length; !bytes.empty(); bytes.remove_prefix(length))
            out[content.length++] = *codePageByte(bytes, length);
        content.text.resize(content.length);
        return;
    }
    // The bytes move to the upper half of a buffer of twice their size and are decoded into it
    // from its start: no character has more 16-bit units than bytes, so the writing never
    // overtakes the reading. The buffer keeps the skipped byte order mark until the move: after a
    // mark, two bytes or fewer are fewer than twice their size.
    content.text.resize(std::max(2 * size, skipped + size));
    std::uint8_t* buffer = content.text.bytes();
    std::memmove(buffer + size, buffer + skipped, size);
    content.length = decodeUtf8({reinterpret_cast<const char*>(buffer + size), size},
                                reinterpret_cast<char16_t*>(buffer));
    content.text.resize(content.length * sizeof(char16_t));
    content.wide = true;
}

} // namespace

// UTF-16 is kept as the 16-bit characters it holds.
bool decode(Content& content) {
    if (content.wide) {
        // Read as UTF-16 already: only its lone surrogates are left.
        if (content.decodeFrom != std::string_view::npos)
            replaceLoneSurrogates(reinterpret_cast<char16_t*>(content.text.bytes()),
                                  content.decodeFrom, content.length);
        return false;
    }
    std::string_view bytes(reinterpret_cast<const char*>(content.text.bytes()), content.length);
    const Encoding encoding = encodingOf(bytes, content.decodeFrom);
    switch (encoding) {
    case Encoding::Windows1252:
        return false;
    case Encoding::Utf8WithMark:
        decodeUtf8Content(content, bytes.substr(3));
        return true;
    case Encoding::Utf8:
        decodeUtf8Content(content, bytes);
        return true;
    case Encoding::Utf16Little:
    case Encoding::Utf16Big:
        content.length =
            decodeUtf16InPlace(content.text.bytes(), content.length,
                               encoding == Encoding::Utf16Big ? ByteOrder::Big : ByteOrder::Little);
        content.text.resize(content.length * sizeof(char16_t));
        content.wide = true;
        return true;
    }
    return false;
}
