#include "search/findscan.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "codepage/cp1252.h"
#include "search/casefold.h"

namespace {

// How often a character stands that the guess below does not rank, and every character beyond
// the code page.
constexpr std::uint8_t uncommon = 50;

// A rough guess of how often each byte stands in a card catalogue (higher: more often), so that
// the scan's first comparison uses the characters least likely to match by chance.
constexpr std::array<std::uint8_t, 256> makeCommonness() {
    std::array<std::uint8_t, 256> commonness{};
    for (auto& c : commonness)
        c = uncommon;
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

// The character of the text's kind for a byte of the code page.
template <class Char> Char fromByte(std::uint8_t byte) {
    if constexpr (sizeof(Char) == 1)
        return byte;
    else
        return cp1252::toUnicode(byte);
}

template <class Char> bool eitherCase(Char c, const PackedTerm<Char>& term, std::size_t i) {
    return c == term.folded[i] || c == term.otherCase[i];
}

template <class Char>
std::ptrdiff_t scanPlain(const Char* text, std::size_t length, std::size_t start,
                         const PackedTerm<Char>& term) {
    const std::size_t last = length - term.folded.size();
    for (std::size_t p = start; p <= last; ++p)
        if (eitherCase(text[p + term.first], term, term.first) && term.matchesAt(text + p))
            return std::ptrdiff_t(p);
    return -1;
}

#if defined(__x86_64__)

// Asks for the text some way ahead of the scan: on its own the processor fetches too little
// ahead to keep the scan of a rare term at the memory's speed (a tenth faster on 100 MB).
template <class Char> void fetchAhead(const Char* text) {
    _mm_prefetch(reinterpret_cast<const char*>(text) + 2048, _MM_HINT_T0);
}

// Checks the candidates of one block (bit i: the term may begin at block + i).
template <class Char>
std::ptrdiff_t checkCandidates(const Char* text, std::size_t block, std::uint32_t mask,
                               const PackedTerm<Char>& term) {
    for (; mask != 0; mask &= mask - 1) {
        std::size_t p = block + std::size_t(__builtin_ctz(mask));
        if (term.matchesAt(text + p))
            return std::ptrdiff_t(p);
    }
    return -1;
}

template <class Char> __m128i splat128(Char c) {
    if constexpr (sizeof(Char) == 1)
        return _mm_set1_epi8(char(c));
    else
        return _mm_set1_epi16(short(c));
}

template <class Char> __m128i equal128(__m128i a, __m128i b) {
    if constexpr (sizeof(Char) == 1)
        return _mm_cmpeq_epi8(a, b);
    else
        return _mm_cmpeq_epi16(a, b);
}

// All ones in the lanes of the characters from text on where the term may begin. cases holds
// both cases of the character at the term's first compared position, then of the second's.
template <class Char>
__m128i candidates128(const Char* text, const PackedTerm<Char>& term, const __m128i* cases) {
    __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + term.first));
    __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + term.second));
    __m128i hit1 = _mm_or_si128(equal128<Char>(v1, cases[0]), equal128<Char>(v1, cases[1]));
    __m128i hit2 = _mm_or_si128(equal128<Char>(v2, cases[2]), equal128<Char>(v2, cases[3]));
    return _mm_and_si128(hit1, hit2);
}

// SSE2 is part of every x86-64 processor. A block is 16 characters: one vector of bytes, or two
// of 16-bit characters whose lanes are packed into bytes, so that each character has one bit of
// the mask.
template <class Char>
std::ptrdiff_t scanSse2(const Char* text, std::size_t length, std::size_t start,
                        const PackedTerm<Char>& term) {
    const std::size_t last = length - term.folded.size();
    const __m128i cases[] = {
        splat128(term.folded[term.first]), splat128(term.otherCase[term.first]),
        splat128(term.folded[term.second]), splat128(term.otherCase[term.second])};
    std::size_t p = start;
    for (; p + 15 <= last; p += 16) {
        fetchAhead(text + p);
        __m128i hits;
        if constexpr (sizeof(Char) == 1)
            hits = candidates128(text + p, term, cases);
        else
            hits = _mm_packs_epi16(candidates128(text + p, term, cases),
                                   candidates128(text + p + 8, term, cases));
        auto mask = std::uint32_t(_mm_movemask_epi8(hits));
        if (mask != 0)
            if (auto found = checkCandidates(text, p, mask, term); found >= 0)
                return found;
    }
    return p <= last ? scanPlain(text, length, p, term) : -1;
}

template <class Char> __attribute__((target("avx2"))) __m256i splat256(Char c) {
    if constexpr (sizeof(Char) == 1)
        return _mm256_set1_epi8(char(c));
    else
        return _mm256_set1_epi16(short(c));
}

template <class Char> __attribute__((target("avx2"))) __m256i equal256(__m256i a, __m256i b) {
    if constexpr (sizeof(Char) == 1)
        return _mm256_cmpeq_epi8(a, b);
    else
        return _mm256_cmpeq_epi16(a, b);
}

template <class Char>
__attribute__((target("avx2"))) __m256i
candidates256(const Char* text, const PackedTerm<Char>& term, const __m256i* cases) {
    __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + term.first));
    __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + term.second));
    __m256i hit1 = _mm256_or_si256(equal256<Char>(v1, cases[0]), equal256<Char>(v1, cases[1]));
    __m256i hit2 = _mm256_or_si256(equal256<Char>(v2, cases[2]), equal256<Char>(v2, cases[3]));
    return _mm256_and_si256(hit1, hit2);
}

// The same over blocks of 32 characters. Packing works within each 128-bit half, so the packed
// 64-bit quarters are put back in order.
template <class Char>
__attribute__((target("avx2"))) std::ptrdiff_t
scanAvx2(const Char* text, std::size_t length, std::size_t start, const PackedTerm<Char>& term) {
    const std::size_t last = length - term.folded.size();
    const __m256i cases[] = {
        splat256(term.folded[term.first]), splat256(term.otherCase[term.first]),
        splat256(term.folded[term.second]), splat256(term.otherCase[term.second])};
    std::size_t p = start;
    for (; p + 31 <= last; p += 32) {
        fetchAhead(text + p);
        __m256i hits;
        if constexpr (sizeof(Char) == 1)
            hits = candidates256(text + p, term, cases);
        else
            hits = _mm256_permute4x64_epi64(
                _mm256_packs_epi16(candidates256(text + p, term, cases),
                                   candidates256(text + p + 16, term, cases)),
                0xD8);
        auto mask = std::uint32_t(_mm256_movemask_epi8(hits));
        if (mask != 0)
            if (auto found = checkCandidates(text, p, mask, term); found >= 0)
                return found;
    }
    return p <= last ? scanPlain(text, length, p, term) : -1;
}

#endif

// How often a character of the text's kind stands in a catalogue, as commonness gives it.
template <class Char> std::uint8_t commonnessOf(Char c) {
    if constexpr (sizeof(Char) == 1) {
        return commonness[c];
    } else {
        const auto byte = cp1252::fromUnicode(c);
        return byte ? commonness[*byte] : uncommon;
    }
}

} // namespace

template <class Char>
std::optional<PackedTerm<Char>> PackedTerm<Char>::make(std::u16string_view term) {
    if (term.empty())
        return std::nullopt;
    PackedTerm packed;
    packed.folded.resize(term.size());
    packed.otherCase.resize(term.size());
    for (std::size_t i = 0; i < term.size(); ++i) {
        const char16_t c = term[i];
        auto byte = cp1252::fromUnicode(c);
        if (!byte && sizeof(Char) == 1)
            return std::nullopt;
        const std::uint8_t lower = byte ? casefold::folded[*byte] : 0;
        packed.folded[i] = byte ? fromByte<Char>(lower) : Char(c);
        packed.otherCase[i] = byte ? fromByte<Char>(casefold::otherCase[lower]) : Char(c);
    }
    auto rank = [&](std::size_t i) { return commonnessOf(packed.folded[i]); };
    for (std::size_t i = 1; i < term.size(); ++i)
        if (rank(i) < rank(packed.first))
            packed.first = i;
    // The second position prefers a character other than the first's: two equal ones filter less.
    auto secondRank = [&](std::size_t i) {
        return rank(i) + (packed.folded[i] == packed.folded[packed.first] ? 256 : 0);
    };
    packed.second = packed.first == 0 ? term.size() - 1 : 0;
    for (std::size_t i = 0; i < term.size(); ++i)
        if (i != packed.first && secondRank(i) < secondRank(packed.second))
            packed.second = i;
    return packed;
}

template <class Char> bool PackedTerm<Char>::matchesAt(const Char* text) const {
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (!eitherCase(text[i], *this, i))
            return false;
    return true;
}

template <class Char> std::vector<ScanVariant<Char>> availableScans() {
    std::vector<ScanVariant<Char>> scans{{"plain", scanPlain<Char>}};
#if defined(__x86_64__)
    scans.push_back({"sse2", scanSse2<Char>});
    if (__builtin_cpu_supports("avx2"))
        scans.push_back({"avx2", scanAvx2<Char>});
#endif
    return scans;
}

template <class Char> ScanFunction<Char> fastestScan() {
    static const ScanFunction<Char> fastest = availableScans<Char>().back().scan;
    return fastest;
}

template struct PackedTerm<std::uint8_t>;
template struct PackedTerm<char16_t>;
template std::vector<ScanVariant<std::uint8_t>> availableScans();
template std::vector<ScanVariant<char16_t>> availableScans();
template ScanFunction<std::uint8_t> fastestScan();
template ScanFunction<char16_t> fastestScan();
