#include "findscan.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The scans take Windows-1252 bytes; the terms are 16-bit text.
std::ptrdiff_t scan(const ScanVariant& variant, const std::string& text, std::u16string_view term,
                    std::size_t start) {
    auto packed = PackedTerm::make(term);
    if (!packed || start + packed->folded.size() > text.size())
        return -1;
    return variant.scan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), start, *packed);
}

} // namespace

TEST(FindScan, EveryVariantFindsWithoutRegardToCase) {
    struct Case {
        const char* name;
        std::string text;
        std::u16string term;
        std::size_t start;
        std::ptrdiff_t expected;
    };
    const Case cases[] = {
        {"ascii case", "1001 ECC 85 / EF 80", u"ecc 85", 0, 5},
        {"a umlaut", "R\xC4UME", u"räume", 0, 0},
        {"e acute", "CAF\xC9", u"café", 0, 0},
        {"s caron", "\x8A" "KODA", u"škoda", 0, 0},
        {"s caron upper term", "\x9A" "koda", u"ŠKODA", 0, 0},
        {"z caron", "\x8E", u"ž", 0, 0},
        {"oe ligature", "\x8C", u"œ", 0, 0},
        {"y diaeresis", "\x9F", u"ÿ", 0, 0},
        {"y diaeresis lower text", "\xFF", u"Ÿ", 0, 0},
        {"thorn", "\xDE", u"þ", 0, 0},
        {"sharp s finds itself", "STRA\xDF" "E", u"straße", 0, 0},
        {"sharp s is not ss", "STRASSE", u"straße", 0, -1},
        {"sharp s is not y diaeresis", "\xFF", u"ß", 0, -1},
        {"times is no letter", "\xD7", u"÷", 0, -1},
        {"euro", "5 \x80", u"€", 0, 2},
        {"undefined byte", "a\x81", u"\u0081", 0, 1},
        {"letters only fold", "[", u"{", 0, -1},
        {"start at the occurrence", "ab ab", u"AB", 3, 3},
        {"one past the occurrence", "ab ab", u"AB", 4, -1},
        {"next occurrence", "ab ab", u"ab", 1, 3},
        {"overlap", "aaa", u"aa", 1, 1},
        {"at the text end", "xxxxend", u"END", 0, 4},
        {"start equals length", "abc", u"c", 3, -1},
        {"term longer than text", "ab", u"abc", 0, -1},
        {"not in the code page", "abc", u"Ω", 0, -1},
        {"empty term", "abc", u"", 0, -1},
        {"near misses before the hit",
         std::string(100, 'e') + "ec ecc ecc8 ecc 8", u"ecc 8", 0, 112},
    };
    for (const auto& variant : availableScans())
        for (const auto& c : cases)
            EXPECT_EQ(scan(variant, c.text, c.term, c.start), c.expected) << variant.name << ": " << c.name;
}

// Every position of the term in a text longer than two vector blocks: the block edges, the last
// full block and the tail after it. The filler repeats a character of the term, so that the
// scans meet candidates everywhere that their full check must turn down.
TEST(FindScan, EveryVariantFindsAtEveryPosition) {
    struct Case {
        std::u16string term;
        std::string placed;
        char filler;
    };
    const Case cases[] = {
        {u"q", "Q", 'x'},
        {u"qz", "QZ", 'q'},
        {u"äqz7", "\xC4QZ7", '\xE4'},
        {u"a term longer than a block: q!", "A TERM LONGER THAN A BLOCK: Q!", 'a'},
    };
    for (const auto& variant : availableScans()) {
        for (const auto& c : cases) {
            for (std::size_t at = 0; at + c.placed.size() <= 100; ++at) {
                std::string text(100, c.filler);
                text.replace(at, c.placed.size(), c.placed);
                SCOPED_TRACE(std::string(variant.name) + " " + c.placed + " at " + std::to_string(at));
                EXPECT_EQ(scan(variant, text, c.term, 0), std::ptrdiff_t(at));
                EXPECT_EQ(scan(variant, text, c.term, at), std::ptrdiff_t(at));
                EXPECT_EQ(scan(variant, text, c.term, at + 1), -1);
            }
        }
    }
}

TEST(FindScan, OffersThePlainScanEverywhere) {
    auto scans = availableScans();
    ASSERT_FALSE(scans.empty());
    EXPECT_STREQ(scans.front().name, "plain");
    EXPECT_EQ(fastestScan(), scans.back().scan);
}
