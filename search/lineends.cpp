#include "lineends.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)

// Compares the LF positions of each 16 bytes with the CR positions shifted on by one: in a text
// of CR LF pairs only they are equal, so one comparison checks a whole block.
std::optional<std::size_t> indexLineStartsSse2(const std::uint8_t* text, std::size_t length,
                                               std::uint32_t* starts) {
    std::size_t count = 0;
    starts[count++] = 0;
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    std::uint32_t crCarry = 0;
    std::size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        auto crs = std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        auto lfs = std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        if ((((crs << 1) | crCarry) & 0xFFFF) != lfs)
            return std::nullopt;
        crCarry = crs >> 15;
        for (; lfs != 0; lfs &= lfs - 1)
            starts[count++] = std::uint32_t(i + std::size_t(__builtin_ctz(lfs)) + 1);
    }
    return finishLineStarts(text, i, length, crCarry != 0, starts, count);
}

// The same over 64 bytes at a time, in two AVX2 comparisons. The line starts of a block are
// written four at a time whether there are that many or not, and the count moves on by the real
// number: no branch per line end that mispredicts. The extra entries are overwritten by the next
// block's and stay within lineStartCapacity(): before a block at i stand at most i / 2 + 1 lines,
// and a block writes at most 32 entries.
__attribute__((target("avx2,bmi"))) std::optional<std::size_t>
indexLineStartsAvx2(const std::uint8_t* text, std::size_t length, std::uint32_t* starts) {
    std::size_t count = 0;
    starts[count++] = 0;
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
    std::uint64_t crCarry = 0;
    std::size_t i = 0;
    for (; i + 64 <= length; i += 64) {
        __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + 32));
        std::uint64_t crs = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr))) |
                            std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr)))) << 32;
        std::uint64_t lfs = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))) |
                            std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf)))) << 32;
        if (((crs << 1) | crCarry) != lfs)
            return std::nullopt;
        crCarry = crs >> 63;
        const auto base = std::uint32_t(i + 1);
        const auto found = std::size_t(__builtin_popcountll(lfs));
        std::uint32_t* out = starts + count;
        do {
            for (int k = 0; k < 4; ++k) {
                out[k] = base + std::uint32_t(_tzcnt_u64(lfs));
                lfs = _blsr_u64(lfs);
            }
            out += 4;
        } while (lfs != 0);
        count += found;
    }
    return finishLineStarts(text, i, length, crCarry != 0, starts, count);
}

#endif

} // namespace

std::vector<LineIndexVariant> availableLineIndexers() {
    std::vector<LineIndexVariant> indexers{{"plain", indexLineStartsPlain<std::uint8_t>}};
#if defined(__x86_64__)
    indexers.push_back({"sse2", indexLineStartsSse2});
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi"))
        indexers.push_back({"avx2", indexLineStartsAvx2});
#endif
    return indexers;
}

LineIndexFunction fastestLineIndexer() {
    static const LineIndexFunction fastest = availableLineIndexers().back().index;
    return fastest;
}
