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
    bool crBefore = crCarry != 0;
    if (!indexLineStartsIn(text, i, length, crBefore, starts, count) || crBefore)
        return std::nullopt;
    if (count > 1 && starts[count - 1] == length)
        --count;
    return count;
}

#endif

} // namespace

std::vector<LineIndexVariant> availableLineIndexers() {
    std::vector<LineIndexVariant> indexers{{"plain", indexLineStartsPlain<std::uint8_t>}};
#if defined(__x86_64__)
    indexers.push_back({"sse2", indexLineStartsSse2});
#endif
    return indexers;
}

LineIndexFunction fastestLineIndexer() {
    return availableLineIndexers().back().index;
}
