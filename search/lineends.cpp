#include "search/lineends.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#if defined(__x86_64__)

namespace {

// The LF positions of the 16 bytes at text as bits.
std::uint32_t lineEndMask(const std::uint8_t* text) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    return std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
}

// Compares the LF positions of each 16 bytes with the CR positions shifted on by one: in a text
// of CR LF pairs only they are equal, so one comparison checks all 16. The LFs are counted, not
// located.
bool countLinesSse2(const std::uint8_t* text, std::size_t from, std::size_t to,
                    std::uint32_t* counts, LineCounter& counter) {
    const __m128i cr = _mm_set1_epi8('\r');
    std::size_t lineEnds = counter.lineEnds;
    std::uint32_t crCarry = counter.crBefore;
    std::size_t i = from;
    for (; i + 16 <= to; i += 16) {
        if (i % lineBlock == 0)
            counts[i / lineBlock] = std::uint32_t(lineEnds);
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const auto crs = std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        const std::uint32_t lfs = lineEndMask(text + i);
        if ((((crs << 1) | crCarry) & 0xFFFF) != lfs)
            return false;
        crCarry = crs >> 15;
        lineEnds += std::size_t(__builtin_popcount(lfs));
    }
    counter = {lineEnds, crCarry != 0};
    return countLinesPlain(text, i, to, counts, counter);
}

// The same over 64 bytes at a time, in two AVX2 comparisons.
__attribute__((target("avx2,popcnt"))) bool countLinesAvx2(const std::uint8_t* text,
                                                           std::size_t from, std::size_t to,
                                                           std::uint32_t* counts,
                                                           LineCounter& counter) {
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
    std::size_t lineEnds = counter.lineEnds;
    std::uint64_t crCarry = counter.crBefore;
    std::size_t i = from;
    for (; i + 64 <= to; i += 64) {
        if (i % lineBlock == 0)
            counts[i / lineBlock] = std::uint32_t(lineEnds);
        __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + 32));
        std::uint64_t crs =
            std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr))) |
            std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr)))) << 32;
        std::uint64_t lfs =
            std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))) |
            std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf)))) << 32;
        if (((crs << 1) | crCarry) != lfs)
            return false;
        crCarry = crs >> 63;
        lineEnds += std::size_t(__builtin_popcountll(lfs));
    }
    counter = {lineEnds, crCarry != 0};
    return countLinesPlain(text, i, to, counts, counter);
}

// The same bytes for the plain loops, which finish what the vectors leave.
const char* plainText(const std::uint8_t* text) {
    return reinterpret_cast<const char*>(text);
}

} // namespace

// Byte counters of 16 lanes, each compare adding one per LF; summed before a lane could reach
// 256.
template <> std::size_t countLineEnds(const std::uint8_t* text, std::size_t from, std::size_t to) {
    const __m128i lf = _mm_set1_epi8('\n');
    std::size_t count = 0;
    std::size_t i = from;
    while (i + 16 <= to) {
        __m128i lanes = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= to; ++k, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, lf));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += std::size_t(_mm_cvtsi128_si64(sums)) + std::size_t(_mm_extract_epi16(sums, 4));
    }
    return count + countLineEnds(plainText(text), i, to);
}

template <>
std::size_t afterLineEnd(const std::uint8_t* text, std::size_t from, std::size_t to,
                         std::size_t n) {
    std::size_t i = from;
    for (; i + 16 <= to; i += 16) {
        std::uint32_t lfs = lineEndMask(text + i);
        const auto found = std::size_t(__builtin_popcount(lfs));
        if (found >= n) {
            for (; n > 1; --n)
                lfs &= lfs - 1;
            return i + std::size_t(__builtin_ctz(lfs)) + 1;
        }
        n -= found;
    }
    return afterLineEnd(plainText(text), i, to, n);
}

#endif

std::vector<LineIndexVariant> availableLineIndexers() {
    std::vector<LineIndexVariant> indexers{{"plain", countLinesPlain<std::uint8_t>}};
#if defined(__x86_64__)
    indexers.push_back({"sse2", countLinesSse2});
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        indexers.push_back({"avx2", countLinesAvx2});
#endif
    return indexers;
}

LineIndexFunction fastestLineIndexer() {
    static const LineIndexFunction fastest = availableLineIndexers().back().index;
    return fastest;
}
