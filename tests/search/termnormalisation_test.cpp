#include "search/termnormalisation.h"

#include <gtest/gtest.h>

TEST(TermNormalisation, SpacesRunsOfDigitsOnce) {
    struct Case {
        const char* name;
        std::u16string input;
        std::u16string expected;
    };
    const Case cases[] = {
        {"letters then digits", u"ECC85", u"ECC 85"},
        {"lower case kept", u"ecc85", u"ecc 85"},
        {"space before digits", u"ECC 85", u"ECC 85"},
        {"two letters", u"EL84", u"EL 84"},
        {"digits inside", u"E88CC", u"E 88 CC"},
        {"digit first and last", u"6AK5", u"6 AK 5"},
        {"a 9", u"EC92", u"EC 92"},
        {"each digit between letters", u"a0b1c2d3e4f5g6h7i8j9k",
         u"a 0 b 1 c 2 d 3 e 4 f 5 g 6 h 7 i 8 j 9 k"},
        {"a run of every digit", u"A0123456789B", u"A 0123456789 B"},
        {"the characters beside the digits are letters", u"1/2:3", u"1 / 2 : 3"},
        {"several runs", u"12AU7A", u"12 AU 7 A"},
        {"slash is a letter", u"PCF80/PCL82", u"PCF 80 /PCL 82"},
        {"hyphen is a letter", u"A-1", u"A- 1"},
        {"umlaut is a letter", u"ä1", u"ä 1"},
        {"space after digits", u"85 A", u"85 A"},
        {"trailing space", u"EF80 ", u"EF 80 "},
        {"leading space", u" 85", u" 85"},
        {"digits only", u"85", u"85"},
        {"no digits", u"ECC", u"ECC"},
        {"single character", u"E", u"E"},
        {"empty", u"", u""},
        {"two spaces stay two", u"ECC  85", u"ECC  85"},
        {"beyond the code page is a letter", u"Ω5", u"Ω 5"},
        {"other digit characters are letters", u"A\u0665", u"A\u0665"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normaliseTerm(c.input), c.expected) << c.name;
        EXPECT_EQ(normaliseTerm(c.expected), c.expected) << c.name << ": applied to its own result";
    }
}
