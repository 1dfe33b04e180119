#include "search/findscan.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codepage/cp1252.h"

namespace {

// One scan variant, taking the text as 16-bit characters and scanning it in the variant's kind:
// Windows-1252 bytes or 16-bit characters. An 8-bit variant gives nothing for a text that the
// code page cannot hold.
struct AnyScan {
    std::string name;
    std::function<std::optional<std::ptrdiff_t>(std::u16string_view text, std::u16string_view term,
                                                std::size_t start)>
        run;
};

template <class Char>
std::ptrdiff_t scan(ScanFunction<Char> scan, const Char* text, std::size_t length,
                    std::u16string_view term, std::size_t start) {
    auto packed = PackedTerm<Char>::make(term);
    if (!packed || start + packed->folded.size() > length)
        return -1;
    return scan(text, length, start, *packed);
}

std::vector<AnyScan> everyScan() {
    std::vector<AnyScan> scans;
    for (const auto& variant : availableScans<std::uint8_t>())
        scans.push_back({std::string("8-bit ") + variant.name,
                         [variant](std::u16string_view text, std::u16string_view term,
                                   std::size_t start) -> std::optional<std::ptrdiff_t> {
                             auto bytes = cp1252::encode(text);
                             if (!bytes)
                                 return std::nullopt;
                             return scan(variant.scan,
                                         reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                         bytes->size(), term, start);
                         }});
    for (const auto& variant : availableScans<char16_t>())
        scans.push_back(
            {std::string("16-bit ") + variant.name,
             [variant](std::u16string_view text, std::u16string_view term, std::size_t start) {
                 return std::optional(scan(variant.scan, text.data(), text.size(), term, start));
             }});
    return scans;
}

} // namespace

TEST(FindScan, EveryVariantFindsWithoutRegardToCase) {
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string term;
        std::size_t start;
        std::ptrdiff_t expected;
    };
    const Case cases[] = {
        {"ascii case", u"1001 ECC 85 / EF 80", u"ecc 85", 0, 5},
        {"a umlaut", u"RÄUME", u"räume", 0, 0},
        {"e acute", u"CAFÉ", u"café", 0, 0},
        {"s caron", u"ŠKODA", u"škoda", 0, 0},
        {"s caron upper term", u"škoda", u"ŠKODA", 0, 0},
        {"z caron", u"Ž", u"ž", 0, 0},
        {"oe ligature", u"Œ", u"œ", 0, 0},
        {"y diaeresis", u"Ÿ", u"ÿ", 0, 0},
        {"y diaeresis lower text", u"ÿ", u"Ÿ", 0, 0},
        {"thorn", u"Þ", u"þ", 0, 0},
        {"sharp s finds itself", u"STRAßE", u"straße", 0, 0},
        {"sharp s is not ss", u"STRASSE", u"straße", 0, -1},
        {"sharp s is not y diaeresis", u"ÿ", u"ß", 0, -1},
        {"times is no letter", u"×", u"÷", 0, -1},
        {"euro", u"5 €", u"€", 0, 2},
        {"undefined byte", u"a\u0081", u"\u0081", 0, 1},
        {"letters only fold", u"[", u"{", 0, -1},
        {"start at the occurrence", u"ab ab", u"AB", 3, 3},
        {"one past the occurrence", u"ab ab", u"AB", 4, -1},
        {"next occurrence", u"ab ab", u"ab", 1, 3},
        {"overlap", u"aaa", u"aa", 1, 1},
        {"at the text end", u"xxxxend", u"END", 0, 4},
        {"start equals length", u"abc", u"c", 3, -1},
        {"term longer than text", u"ab", u"abc", 0, -1},
        {"not in the code page", u"abc", u"Ω", 0, -1},
        {"empty term", u"abc", u"", 0, -1},
        {"near misses before the hit", std::u16string(100, u'e') + u"ec ecc ecc8 ecc 8", u"ecc 8",
         0, 112},
        // Text that only 16-bit characters hold.
        {"beyond the code page", u"1001 Ω → ÄCC 85", u"äcc 85", 0, 9},
        {"omega finds itself", u"ωΩ→", u"Ω→", 0, 1},
        {"omega has no other case", u"ω", u"Ω", 0, -1},
        {"a byte of another character is no letter", u"\u0141\u4161a", u"a", 0, 2},
        {"surrogate pair", u"a 🔥 b", u"🔥 B", 0, 2},
        {"half a surrogate pair", u"a 🔥", u"\xDD25", 0, 3},
        {"near misses beyond the code page", std::u16string(40, u'Ω') + u"Ω→ Ω→x Ω→X", u"ω→x", 0,
         -1},
    };
    for (const auto& scan : everyScan())
        for (const auto& c : cases)
            if (auto found = scan.run(c.text, c.term, c.start)) {
                EXPECT_EQ(*found, c.expected) << scan.name << ": " << c.name;
            }
}

// Every position of the term in a text longer than two vector blocks: the block edges, the last
// full block and the tail after it. The filler repeats a character of the term, so that the
// scans meet candidates everywhere that their full check must turn down.
TEST(FindScan, EveryVariantFindsAtEveryPosition) {
    struct Case {
        std::u16string term;
        std::u16string placed;
        char16_t filler;
    };
    const Case cases[] = {
        {u"q", u"Q", u'x'},
        {u"qz", u"QZ", u'q'},
        {u"äqz7", u"ÄQZ7", u'ä'},
        {u"a term longer than a block: q!", u"A TERM LONGER THAN A BLOCK: Q!", u'a'},
        {u"ω→ž", u"ω→Ž", u'ω'},
        {u"ÿ", u"Ÿ", u'\u00FE'},
    };
    for (const auto& scan : everyScan()) {
        for (const auto& c : cases) {
            for (std::size_t at = 0; at + c.placed.size() <= 100; ++at) {
                std::u16string text(100, c.filler);
                text.replace(at, c.placed.size(), c.placed);
                SCOPED_TRACE(scan.name + " " + testing::PrintToString(c.term) + " at " +
                             std::to_string(at));
                if (!scan.run(text, c.term, 0))
                    continue;
                EXPECT_EQ(scan.run(text, c.term, 0), std::ptrdiff_t(at));
                EXPECT_EQ(scan.run(text, c.term, at), std::ptrdiff_t(at));
                EXPECT_EQ(scan.run(text, c.term, at + 1), -1);
            }
        }
    }
}

TEST(FindScan, OffersThePlainScanEverywhere) {
    auto narrow = availableScans<std::uint8_t>();
    ASSERT_FALSE(narrow.empty());
    EXPECT_STREQ(narrow.front().name, "plain");
    EXPECT_EQ(fastestScan<std::uint8_t>(), narrow.back().scan);
    auto wide = availableScans<char16_t>();
    ASSERT_FALSE(wide.empty());
    EXPECT_STREQ(wide.front().name, "plain");
    EXPECT_EQ(fastestScan<char16_t>(), wide.back().scan);
}
