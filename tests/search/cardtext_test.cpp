#include "cardtext.h"

#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tempfile.h"

namespace {

CardText loaded(std::string_view bytes) {
    CardText cards;
    EXPECT_EQ(cards.LoadFile(writeTempFile("cards.txt", bytes)), LoadError::None);
    return cards;
}

// Text, the character read and the line numbers describe the same characters; a line number is
// the number of LFs before the offset.
void expectAgreement(const CardText& cards) {
    const std::u16string text = cards.Text();
    ASSERT_EQ(std::int32_t(text.size()), cards.Length());
    std::int32_t line = 0;
    for (std::int32_t k = 0; k < cards.Length(); ++k) {
        ASSERT_EQ(cards.CharAt(k + 1), text[std::size_t(k)]) << "offset " << k;
        ASSERT_EQ(cards.GetLineFromChar(k), line) << "offset " << k;
        line += text[std::size_t(k)] == u'\n';
    }
    EXPECT_EQ(cards.CharAt(0), std::nullopt);
    EXPECT_EQ(cards.CharAt(cards.Length() + 1), std::nullopt);
}

} // namespace

TEST(CardText, LineEndsBelongToTheLineTheyEnd) {
    CardText cards = loaded("ab\r\ncd");
    EXPECT_EQ(cards.GetLineFromChar(1), 0);
    EXPECT_EQ(cards.GetLineFromChar(2), 0) << "CR";
    EXPECT_EQ(cards.GetLineFromChar(3), 0) << "LF";
    EXPECT_EQ(cards.GetLineFromChar(4), 1);
    EXPECT_EQ(cards.GetLineFromChar(5), 1) << "last line without CR LF";
    EXPECT_EQ(cards.CharAt(6), u'd');
    EXPECT_EQ(cards.CharAt(7), std::nullopt);
}

TEST(CardText, ReadsTheFileAsItsCodePage) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"Windows-1252", "1001 R\xF6hre \x80\r\n", u"1001 Röhre €\r\n"},
        {"undefined bytes", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF" "1001 R\xC3\xB6hre", u"1001 Röhre"},
        {"byte order mark and bad bytes", "\xEF\xBB\xBF" "a\xF6", u"a\uFFFD"},
        {"UTF-8 without byte order mark", "1001 R\xC3\xB6hre \xE2\x82\xAC", u"1001 Röhre €"},
        {"UTF-8 beyond the code page", "1001 \xCE\xA9 \xF0\x9F\x94\xA5", u"1001 Ω 🔥"},
        {"almost UTF-8", "\xC3\xB6 \xF6", u"Ã¶ ö"},
        {"overlong form is no UTF-8", "\xC0\xAF", u"À¯"},
        {"Rich Text Format as it stands", "{\\rtf1\\ansi 1001 ECC 85\\par}", u"{\\rtf1\\ansi 1001 ECC 85\\par}"},
        {"lone LF", "1001 A\n1002 B\n", u"1001 A\r\n1002 B\r\n"},
        {"lone CR", "1001 A\r1002 B", u"1001 A\r\n1002 B"},
        {"mixed line ends", "a\r\nb\nc\rd\n\re", u"a\r\nb\r\nc\r\nd\r\n\r\ne"},
        {"lone LF beyond the code page", "\xCE\xA9\n\xCE\xA9", u"Ω\r\nΩ"},
        {"empty", "", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardText cards = loaded(c.bytes);
        EXPECT_EQ(cards.Text(), c.text);
        expectAgreement(cards);
    }
}

TEST(CardText, FindHonoursStartAndTerm) {
    CardText cards = loaded("1001 ECC 85\r\n1002 \xC4" "CC 85\r\n");
    EXPECT_EQ(cards.Find(u"ecc 85", 0), 5);
    EXPECT_EQ(cards.Find(u"ecc 85", 6), -1);
    EXPECT_EQ(cards.Find(u"äcc", 0), 18);
    EXPECT_EQ(cards.Find(u"\r\n1002", 0), 11) << "across a line end";
    EXPECT_EQ(cards.Find(u"1", cards.Length()), -1);
    EXPECT_EQ(cards.Find(u"1", cards.Length() + 5), -1);
    EXPECT_EQ(cards.Find(u"1001", -3), 0);
    EXPECT_EQ(cards.Find(u"", 0), -1);
    EXPECT_EQ(cards.Find(u"Ω", 0), -1) << "a character the text cannot hold";
}

TEST(CardText, FindInTextBeyondTheCodePage) {
    CardText cards = loaded("1001 \xC3\x84" "CC \xCE\xA9\r\n1002 \xC3\xA4" "cc \xCF\x89 \xC3\x9F");
    EXPECT_EQ(cards.Find(u"äcc", 0), 5);
    EXPECT_EQ(cards.Find(u"ÄCC", 6), 17);
    EXPECT_EQ(cards.Find(u"Ω", 0), 9);
    EXPECT_EQ(cards.Find(u"Ω", 10), -1) << "folding covers the code page's letters only";
    EXPECT_EQ(cards.Find(u"ß", 0), 23);
    EXPECT_EQ(cards.Find(u"", 0), -1);
    EXPECT_EQ(cards.GetLineFromChar(17), 1);
}

TEST(CardText, SecondLoadLeavesNothingOfTheFirst) {
    CardText cards = loaded("1001 ECC 85 / EF 80\r\n1002 EL 84\r\n1003 PL 504\r\n");
    ASSERT_EQ(cards.LoadFile(writeTempFile("second.txt", "7 EZ 80")), LoadError::None);
    EXPECT_EQ(cards.Text(), u"7 EZ 80");
    EXPECT_EQ(cards.Find(u"ECC", 0), -1);
    EXPECT_EQ(cards.Find(u"1", 0), -1);
    EXPECT_EQ(cards.CharAt(8), std::nullopt);
    EXPECT_EQ(cards.GetLineFromChar(6), 0);
}

TEST(CardText, FailedLoadKeepsThePreviousText) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "CardText_FailedLoad_folder";
    std::filesystem::create_directories(folder);
    const auto plainFile = writeTempFile("plain.txt", "x");
    // Over 2^31 - 1 characters, but sparse: it takes no room on the disk.
    const auto huge = writeTempFile("huge.txt", "");
    std::filesystem::resize_file(huge, std::uintmax_t(1) << 31);
    struct Case {
        const char* name;
        std::filesystem::path path;
        LoadError error;
    };
    const Case cases[] = {
        {"missing", folder / "missing.txt", LoadError::CannotOpen},
        {"a folder", folder, LoadError::CannotOpen},
        {"below a file", plainFile / "cards.txt", LoadError::CannotOpen},
        {"too large", huge, LoadError::TooLarge},
    };
    CardText cards = loaded("1001 ECC 85\r\n1002 EL 84");
    for (const auto& c : cases) {
        EXPECT_EQ(cards.LoadFile(c.path), c.error) << c.name;
        EXPECT_EQ(cards.Text(), u"1001 ECC 85\r\n1002 EL 84") << c.name;
        EXPECT_EQ(cards.Find(u"el 84", 0), 18) << c.name;
        EXPECT_EQ(cards.GetLineFromChar(18), 1) << c.name;
    }
    std::filesystem::remove(huge);
}

TEST(CardText, RandomBytesAreCardData) {
    std::mt19937 random(20240611);
    std::string bytes(1 << 16, '\0');
    for (auto& b : bytes)
        b = char(random() % 256);
    CardText cards = loaded(bytes);
    expectAgreement(cards);
    // Any piece of the text is found, at its place or at an earlier equal one.
    const std::u16string text = cards.Text();
    for (std::int32_t at : {0, 1000, 40000, cards.Length() - 7}) {
        auto piece = std::u16string_view(text).substr(std::size_t(at), 7);
        auto found = cards.Find(piece, 0);
        ASSERT_GE(found, 0);
        EXPECT_LE(found, at);
        EXPECT_EQ(cards.Find(piece, at), at);
    }
}
