#include "codepage/cp1252.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

// The C library's own converter, a source of the code page independent of ours.
class Converter {
  public:
    Converter(const char* to, const char* from) : m_cd(::iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            ::iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != iconv_t(-1); }

    // Nothing when the target lacks a character of text.
    std::optional<std::string> convert(std::string text) {
        std::string converted(8, '\0');
        char* in = text.data();
        char* out = converted.data();
        std::size_t inLeft = text.size();
        std::size_t outLeft = converted.size();
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (::iconv(m_cd, &in, &inLeft, &out, &outLeft) == std::size_t(-1))
            return std::nullopt;
        converted.resize(converted.size() - outLeft);
        return converted;
    }

  private:
    iconv_t m_cd;
};

std::string utf16le(char16_t c) {
    return {char(c & 0xFF), char(c >> 8)};
}

// The bytes that the code page leaves undefined; ours map them to the same code points.
const std::set<char16_t> undefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

} // namespace

TEST(Cp1252, AgreesWithTheCLibrarysConverterInBothDirections) {
    Converter decoder("UTF-16LE", "WINDOWS-1252");
    Converter encoder("WINDOWS-1252", "UTF-16LE");
    ASSERT_TRUE(decoder.valid() && encoder.valid()) << "the C library has no Windows-1252";
    for (int b = 0; b < 256; ++b) {
        const auto utf16 = decoder.convert(std::string(1, char(b)));
        const char16_t expected =
            utf16 ? char16_t(std::uint8_t((*utf16)[0]) | std::uint8_t((*utf16)[1]) << 8)
                  : char16_t(b);
        EXPECT_EQ(utf16.has_value(), !undefined.contains(char16_t(b))) << "byte " << b;
        EXPECT_EQ(std::uint16_t(cp1252::toUnicode(std::uint8_t(b))), std::uint16_t(expected))
            << "byte " << b;
    }
    for (char32_t code = 0; code < 0x10000; ++code) {
        const auto c = char16_t(code);
        if (c >= 0xD800 && c <= 0xDFFF)
            continue; // half of a pair, no character by itself
        const auto byte = encoder.convert(utf16le(c));
        const std::optional<std::uint8_t> expected = byte ? std::optional(std::uint8_t((*byte)[0]))
                                                     : undefined.contains(c)
                                                         ? std::optional(std::uint8_t(c))
                                                         : std::nullopt;
        EXPECT_EQ(cp1252::fromUnicode(c), expected) << "code point " << std::uint32_t(code);
    }
}
