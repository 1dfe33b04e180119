#include "findscan.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "casefold.h"
#include "cp1252.h"

namespace {

// A rough guess of how often each byte stands in a card catalogue (higher: more often), so that
// the scan's first comparison uses the bytes least likely to match by chance.
constexpr std::array<std::uint8_t, 256> makeCommonness() {
    std::array<std::uint8_t, 256> commonness{};
    for (auto& c : commonness)
        c = 50;
    commonness['\r'] = commonness['\n'] = commonness[' '] = 255;
    for (int d = '0'; d <= '9'; ++d)
        commonness[d] = 220;
    commonness['/'] = 200;
    const char byFrequency[] = "ecnlfpisratdhumgobwkzvjyxq";
    for (int i = 0; byFrequency[i] != '\0'; ++i)
        commonness[std::uint8_t(byFrequency[i])] = std::uint8_t(190 - 5 * i);
    return commonness;
}

constexpr auto commonness = makeCommonness();

std::ptrdiff_t scanPlain(const std::uint8_t* text, std::size_t length, std::size_t start,
                         const PackedTerm& term) {
    const std::size_t last = length - term.folded.size();
    const auto key = std::uint8_t(term.folded[term.first]);
    for (std::size_t p = start; p <= last; ++p)
        if (casefold::folded[text[p + term.first]] == key && term.matchesAt(text + p))
            return std::ptrdiff_t(p);
    return -1;
}

#if defined(__x86_64__)

// Checks the candidates of one block (bit i: the term may begin at block + i).
inline std::ptrdiff_t checkCandidates(const std::uint8_t* text, std::size_t block,
                                      std::uint32_t mask, const PackedTerm& term) {
    for (; mask != 0; mask &= mask - 1) {
        std::size_t p = block + std::size_t(__builtin_ctz(mask));
        if (term.matchesAt(text + p))
            return std::ptrdiff_t(p);
    }
    return -1;
}

// SSE2 is part of every x86-64 processor.
std::ptrdiff_t scanSse2(const std::uint8_t* text, std::size_t length, std::size_t start,
                        const PackedTerm& term) {
    const std::size_t last = length - term.folded.size();
    const auto b1 = std::uint8_t(term.folded[term.first]);
    const auto b2 = std::uint8_t(term.folded[term.second]);
    const __m128i lower1 = _mm_set1_epi8(char(b1)), upper1 = _mm_set1_epi8(char(casefold::otherCase[b1]));
    const __m128i lower2 = _mm_set1_epi8(char(b2)), upper2 = _mm_set1_epi8(char(casefold::otherCase[b2]));
    std::size_t p = start;
    for (; p + 15 <= last; p += 16) {
        __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p + term.first));
        __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p + term.second));
        __m128i hit1 = _mm_or_si128(_mm_cmpeq_epi8(v1, lower1), _mm_cmpeq_epi8(v1, upper1));
        __m128i hit2 = _mm_or_si128(_mm_cmpeq_epi8(v2, lower2), _mm_cmpeq_epi8(v2, upper2));
        auto mask = std::uint32_t(_mm_movemask_epi8(_mm_and_si128(hit1, hit2)));
        if (mask != 0)
            if (auto found = checkCandidates(text, p, mask, term); found >= 0)
                return found;
    }
    return p <= last ? scanPlain(text, length, p, term) : -1;
}

__attribute__((target("avx2"))) std::ptrdiff_t scanAvx2(const std::uint8_t* text, std::size_t length,
                                                        std::size_t start, const PackedTerm& term) {
    const std::size_t last = length - term.folded.size();
    const auto b1 = std::uint8_t(term.folded[term.first]);
    const auto b2 = std::uint8_t(term.folded[term.second]);
    const __m256i lower1 = _mm256_set1_epi8(char(b1)), upper1 = _mm256_set1_epi8(char(casefold::otherCase[b1]));
    const __m256i lower2 = _mm256_set1_epi8(char(b2)), upper2 = _mm256_set1_epi8(char(casefold::otherCase[b2]));
    std::size_t p = start;
    for (; p + 31 <= last; p += 32) {
        __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + p + term.first));
        __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + p + term.second));
        __m256i hit1 = _mm256_or_si256(_mm256_cmpeq_epi8(v1, lower1), _mm256_cmpeq_epi8(v1, upper1));
        __m256i hit2 = _mm256_or_si256(_mm256_cmpeq_epi8(v2, lower2), _mm256_cmpeq_epi8(v2, upper2));
        auto mask = std::uint32_t(_mm256_movemask_epi8(_mm256_and_si256(hit1, hit2)));
        if (mask != 0)
            if (auto found = checkCandidates(text, p, mask, term); found >= 0)
                return found;
    }
    return p <= last ? scanPlain(text, length, p, term) : -1;
}

#endif

} // namespace

std::optional<PackedTerm> PackedTerm::make(std::u16string_view term) {
    if (term.empty())
        return std::nullopt;
    PackedTerm packed;
    packed.folded.resize(term.size());
    for (std::size_t i = 0; i < term.size(); ++i) {
        auto byte = cp1252::fromUnicode(term[i]);
        if (!byte)
            return std::nullopt;
        packed.folded[i] = char(casefold::folded[*byte]);
    }
    auto rank = [&](std::size_t i) { return commonness[std::uint8_t(packed.folded[i])]; };
    for (std::size_t i = 1; i < term.size(); ++i)
        if (rank(i) < rank(packed.first))
            packed.first = i;
    // The second position prefers a byte other than the first's: two equal bytes filter less.
    auto secondRank = [&](std::size_t i) {
        return rank(i) + (packed.folded[i] == packed.folded[packed.first] ? 256 : 0);
    };
    packed.second = packed.first == 0 ? term.size() - 1 : 0;
    for (std::size_t i = 0; i < term.size(); ++i)
        if (i != packed.first && secondRank(i) < secondRank(packed.second))
            packed.second = i;
    return packed;
}

bool PackedTerm::matchesAt(const std::uint8_t* text) const {
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (casefold::folded[text[i]] != std::uint8_t(folded[i]))
            return false;
    return true;
}

std::vector<ScanVariant> availableScans() {
    std::vector<ScanVariant> scans{{"plain", scanPlain}};
#if defined(__x86_64__)
    scans.push_back({"sse2", scanSse2});
    if (__builtin_cpu_supports("avx2"))
        scans.push_back({"avx2", scanAvx2});
#endif
    return scans;
}

ScanFunction fastestScan() {
    return availableScans().back().scan;
}
