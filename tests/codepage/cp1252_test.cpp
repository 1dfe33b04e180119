#include "codepage/cp1252.h"

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        char16_t c = cp1252::toUnicode(std::uint8_t(b));
        ASSERT_EQ(cp1252::fromUnicode(c), std::uint8_t(b)) << "byte " << b;
    }
}

TEST(Cp1252, MapsTheCodePageCharacters) {
    struct Case {
        const char* name;
        std::uint8_t byte;
        char16_t c;
    };
    const Case cases[] = {
        {"ascii", 0x41, u'A'},        {"o umlaut", 0xF6, u'ö'},     {"sharp s", 0xDF, u'ß'},
        {"euro", 0x80, u'€'},         {"S caron", 0x8A, u'Š'},      {"Y diaeresis", 0x9F, u'Ÿ'},
        {"undefined 81", 0x81, 0x81}, {"undefined 9D", 0x9D, 0x9D}, {"nbsp", 0xA0, 0xA0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252::toUnicode(c.byte), c.c) << c.name;
        EXPECT_EQ(cp1252::fromUnicode(c.c), c.byte) << c.name;
    }
}

TEST(Cp1252, EncodeRefusesWhatTheCodePageLacks) {
    EXPECT_EQ(cp1252::encode(u"C:\\Röhren"), std::string("C:\\R\xF6hren"));
    EXPECT_EQ(cp1252::encode(u"Ω"), std::nullopt);
    EXPECT_EQ(cp1252::encode(u"a\u0100b"), std::nullopt) << "A with macron is not in the code page";
    EXPECT_EQ(cp1252::decode("R\xF6hre \x80"), u"Röhre €");
}
