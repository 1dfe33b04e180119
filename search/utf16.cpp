#include "search/utf16.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

} // namespace

std::optional<ByteOrder> utf16Mark(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE"))
        return ByteOrder::Little;
    if (bytes.starts_with("\xFE\xFF"))
        return ByteOrder::Big;
    return std::nullopt;
}

void toNativeOrder(char16_t* text, std::size_t length, ByteOrder order) {
    if ((order == ByteOrder::Big) != (std::endian::native == std::endian::big))
        for (std::size_t i = 0; i < length; ++i)
            text[i] = char16_t(text[i] << 8 | text[i] >> 8);
}

std::size_t firstSurrogate(const char16_t* text, std::size_t length) {
    std::size_t i = 0;
#if defined(__x86_64__)
    // 32 characters tested together with SSE2: a text without characters beyond U+FFFF, the
    // common case, is checked at the speed of the cache. (Left to the compiler, the test took up to
    // three times as long as counting the lines.)
    const __m128i high5 = _mm_set1_epi16(short(0xF800)), surrogates = _mm_set1_epi16(short(0xD800));
    for (; i + 32 <= length; i += 32) {
        __m128i found = _mm_setzero_si128();
        for (std::size_t k = 0; k < 32; k += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + k));
            found = _mm_or_si128(found, _mm_cmpeq_epi16(_mm_and_si128(v, high5), surrogates));
        }
        if (_mm_movemask_epi8(found) != 0)
            break;
    }
#endif
    while (i < length && !isSurrogate(text[i]))
        ++i;
    return i;
}

void replaceLoneSurrogates(char16_t* text, std::size_t from, std::size_t length) {
    for (std::size_t i = from; i < length; ++i) {
        if (isHighSurrogate(text[i]) && i + 1 < length && isLowSurrogate(text[i + 1]))
            ++i;
        else if (isSurrogate(text[i]))
            text[i] = u'\uFFFD';
    }
}

std::size_t wholeCharacters(char16_t* text, std::size_t bytes) {
    if (bytes % 2 == 0)
        return bytes / 2;
    text[bytes / 2] = u'\uFFFD';
    return bytes / 2 + 1;
}

std::size_t decodeUtf16InPlace(std::uint8_t* bytes, std::size_t size, ByteOrder order) {
    std::memmove(bytes, bytes + 2, size - 2);
    auto* text = reinterpret_cast<char16_t*>(bytes);
    const std::size_t length = wholeCharacters(text, size - 2);
    toNativeOrder(text, (size - 2) / 2, order);
    replaceLoneSurrogates(text, firstSurrogate(text, length), length);
    return length;
}
