#include "search/lineends.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#if defined(__x86_64__)

namespace {

template <class Char> __m128i splat128(Char c) {
    if constexpr (sizeof(Char) == 1)
        return _mm_set1_epi8(char(c));
    else
        return _mm_set1_epi16(short(c));
}

// One bit for each of the 16 characters at text that is c, which every lane of v holds: one
// vector of bytes, or two of 16-bit characters whose comparisons are packed into bytes.
template <class Char> std::uint32_t equalMask16(const Char* text, __m128i v) {
    const auto* at = reinterpret_cast<const __m128i*>(text);
    if constexpr (sizeof(Char) == 1)
        return std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(at), v)));
    else
        return std::uint32_t(_mm_movemask_epi8(_mm_packs_epi16(
            _mm_cmpeq_epi16(_mm_loadu_si128(at), v), _mm_cmpeq_epi16(_mm_loadu_si128(at + 1), v))));
}

// The LF positions of the 64 characters at text as bits. One count for four vectors: without the
// popcnt instruction, which the x86-64 baseline lacks, each count is a call.
template <class Char> std::uint64_t lineEndMask64(const Char* text) {
    const __m128i lf = splat128(Char('\n'));
    std::uint64_t lfs = 0;
    for (int k = 0; k < 4; ++k)
        lfs |= std::uint64_t(equalMask16(text + 16 * k, lf)) << (16 * k);
    return lfs;
}

// Compares the LF positions of each 16 characters with the CR positions shifted on by one: in a
// text of CR LF pairs only they are equal, so one comparison checks all 16. The LFs are counted,
// not located.
template <class Char>
bool countLinesSse2(const Char* text, std::size_t from, std::size_t to, std::uint32_t* counts,
                    LineCounter& counter) {
    const __m128i cr = splat128(Char('\r')), lf = splat128(Char('\n'));
    std::size_t lineEnds = counter.lineEnds;
    std::uint32_t crCarry = counter.crBefore;
    std::size_t i = from;
    for (; i + 16 <= to; i += 16) {
        if (i % lineBlock == 0)
            counts[i / lineBlock] = std::uint32_t(lineEnds);
        const std::uint32_t crs = equalMask16(text + i, cr), lfs = equalMask16(text + i, lf);
        if ((((crs << 1) | crCarry) & 0xFFFF) != lfs)
            return false;
        crCarry = crs >> 15;
        lineEnds += std::size_t(__builtin_popcount(lfs));
    }
    counter = {lineEnds, crCarry != 0};
    return countLinesPlain(text, i, to, counts, counter);
}

template <class Char> __attribute__((target("avx2"))) __m256i splat256(Char c) {
    if constexpr (sizeof(Char) == 1)
        return _mm256_set1_epi8(char(c));
    else
        return _mm256_set1_epi16(short(c));
}

// One bit for each of the 32 characters at text that is c, which every lane of v holds. Packing
// works within each 128-bit half, so the packed 64-bit quarters are put back in order.
template <class Char>
__attribute__((target("avx2"))) std::uint32_t equalMask32(const Char* text, __m256i v) {
    const auto* at = reinterpret_cast<const __m256i*>(text);
    if constexpr (sizeof(Char) == 1)
        return std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(at), v)));
    else
        return std::uint32_t(_mm256_movemask_epi8(_mm256_permute4x64_epi64(
            _mm256_packs_epi16(_mm256_cmpeq_epi16(_mm256_loadu_si256(at), v),
                               _mm256_cmpeq_epi16(_mm256_loadu_si256(at + 1), v)),
            0xD8)));
}

template <class Char>
__attribute__((target("avx2"))) std::uint64_t equalMask64(const Char* text, __m256i v) {
    return equalMask32(text, v) | std::uint64_t(equalMask32(text + 32, v)) << 32;
}

// The same over 64 characters at a time.
template <class Char>
__attribute__((target("avx2,popcnt"))) bool countLinesAvx2(const Char* text, std::size_t from,
                                                           std::size_t to, std::uint32_t* counts,
                                                           LineCounter& counter) {
    const __m256i cr = splat256(Char('\r')), lf = splat256(Char('\n'));
    std::size_t lineEnds = counter.lineEnds;
    std::uint64_t crCarry = counter.crBefore;
    std::size_t i = from;
    for (; i + 64 <= to; i += 64) {
        if (i % lineBlock == 0)
            counts[i / lineBlock] = std::uint32_t(lineEnds);
        const std::uint64_t crs = equalMask64(text + i, cr), lfs = equalMask64(text + i, lf);
        if (((crs << 1) | crCarry) != lfs)
            return false;
        crCarry = crs >> 63;
        lineEnds += std::size_t(__builtin_popcountll(lfs));
    }
    counter = {lineEnds, crCarry != 0};
    return countLinesPlain(text, i, to, counts, counter);
}

// The lone CRs and LFs among the 16 characters at text as bits; before and after are the
// characters next to them.
template <class Char> std::uint32_t loneLineEnds16(const Char* text, Char before, Char after) {
    const std::uint32_t crs = equalMask16(text, splat128(Char('\r'))),
                        lfs = equalMask16(text, splat128(Char('\n')));
    const std::uint32_t lfAfter = (lfs >> 1) | std::uint32_t(after == '\n') << 15,
                        crBefore = ((crs << 1) | std::uint32_t(before == '\r')) & 0xFFFF;
    return (crs & ~lfAfter) | (lfs & ~crBefore);
}

template <class Char> std::size_t countLoneLineEndsSse2(const Char* text, std::size_t length) {
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 16 <= length; i += 16)
        count += std::size_t(__builtin_popcount(loneLineEnds16(
            text + i, i > 0 ? text[i - 1] : Char(0), i + 16 < length ? text[i + 16] : Char(0))));
    return count + countLoneLineEndsPlain(text, i, length);
}

// 16 characters none of which is a lone line end move up whole; a block that holds one moves up
// character by character.
template <class Char>
void convertLoneLineEndsSse2(Char* text, std::size_t length, std::size_t added) {
    Char next = 0;
    for (std::size_t i = length, o = length + added; o != i;) {
        if (i > 16 && loneLineEnds16(text + i - 16, text[i - 17], next) == 0) {
            Char block[16];
            std::memcpy(block, text + i - 16, sizeof block);
            std::memcpy(text + o - 16, block, sizeof block);
            next = block[0];
            i -= 16;
            o -= 16;
            continue;
        }
        for (std::size_t k = 0; k < 16 && o != i; ++k)
            moveUpOne(text, i, o, next);
    }
}

} // namespace

template <class Char>
std::size_t countLineEnds(const Char* text, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    std::size_t i = from;
    for (; i + 64 <= to; i += 64)
        count += std::size_t(std::popcount(lineEndMask64(text + i)));
    return count + countLineEndsPlain(text, i, to);
}

template <class Char>
std::size_t afterLineEnd(const Char* text, std::size_t from, std::size_t to, std::size_t n) {
    std::size_t i = from;
    for (; i + 64 <= to; i += 64) {
        std::uint64_t lfs = lineEndMask64(text + i);
        const auto found = std::size_t(std::popcount(lfs));
        if (found >= n) {
            for (; n > 1; --n)
                lfs &= lfs - 1;
            return i + std::size_t(std::countr_zero(lfs)) + 1;
        }
        n -= found;
    }
    return afterLineEndPlain(text, i, to, n);
}

template <> std::size_t countLoneLineEnds(const std::uint8_t* text, std::size_t length) {
    return countLoneLineEndsSse2(text, length);
}

template <> std::size_t countLoneLineEnds(const char16_t* text, std::size_t length) {
    return countLoneLineEndsSse2(text, length);
}

template <> void convertLoneLineEnds(std::uint8_t* text, std::size_t length, std::size_t added) {
    convertLoneLineEndsSse2(text, length, added);
}

template <> void convertLoneLineEnds(char16_t* text, std::size_t length, std::size_t added) {
    convertLoneLineEndsSse2(text, length, added);
}

#else

template <class Char>
std::size_t countLineEnds(const Char* text, std::size_t from, std::size_t to) {
    return countLineEndsPlain(text, from, to);
}

template <class Char>
std::size_t afterLineEnd(const Char* text, std::size_t from, std::size_t to, std::size_t n) {
    return afterLineEndPlain(text, from, to, n);
}

#endif

template <class Char> std::vector<LineIndexVariant<Char>> availableLineIndexers() {
    std::vector<LineIndexVariant<Char>> indexers{{"plain", countLinesPlain<Char>}};
#if defined(__x86_64__)
    indexers.push_back({"sse2", countLinesSse2<Char>});
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        indexers.push_back({"avx2", countLinesAvx2<Char>});
#endif
    return indexers;
}

template <class Char> LineIndexFunction<Char> fastestLineIndexer() {
    static const LineIndexFunction<Char> fastest = availableLineIndexers<Char>().back().index;
    return fastest;
}

template std::size_t countLineEnds(const std::uint8_t* text, std::size_t from, std::size_t to);
template std::size_t countLineEnds(const char16_t* text, std::size_t from, std::size_t to);
template std::size_t afterLineEnd(const std::uint8_t* text, std::size_t from, std::size_t to,
                                  std::size_t n);
template std::size_t afterLineEnd(const char16_t* text, std::size_t from, std::size_t to,
                                  std::size_t n);
template std::vector<LineIndexVariant<std::uint8_t>> availableLineIndexers();
template std::vector<LineIndexVariant<char16_t>> availableLineIndexers();
template LineIndexFunction<std::uint8_t> fastestLineIndexer();
template LineIndexFunction<char16_t> fastestLineIndexer();
