#include "search/cardtext.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/fileparts.h"
#include "tests/search/loadedcards.h"
#include "tests/search/tempfile.h"

TEST(CardText, LineEndsBelongToTheLineTheyEnd) {
    CardText cards = loaded("ab\r\ncd");
    EXPECT_EQ(cards.lineFromChar(1), 0);
    EXPECT_EQ(cards.lineFromChar(2), 0) << "CR";
    EXPECT_EQ(cards.lineFromChar(3), 0) << "LF";
    EXPECT_EQ(cards.lineFromChar(4), 1);
    EXPECT_EQ(cards.lineFromChar(5), 1) << "last line without CR LF";
    EXPECT_EQ(cards.charAt(6), u'd');
    EXPECT_EQ(cards.charAt(7), std::nullopt);
}

// Lines of every length up to 99 over several thousand characters, so that line ends fall on
// both sides of every 16, 64 and 4096 character boundary, in 8-bit and in 16-bit text.
TEST(CardText, LinesAgreeOverLongTexts) {
    for (std::string_view character : {"x", "\xCE\xA9"}) {
        std::string bytes;
        for (std::size_t n = 0; bytes.size() < 40000; n = (n + 1) % 100) {
            for (std::size_t k = 0; k < n; ++k)
                bytes += character;
            bytes += "\r\n";
        }
        SCOPED_TRACE(character);
        expectAgreement(loaded(bytes));
    }
}

TEST(FileParts, TileTheFileInWholePieces) {
    for (std::size_t size :
         {std::size_t(0), std::size_t(1), readPiece, std::size_t(8 << 20) - 1, std::size_t(8 << 20),
          std::size_t(18 << 20) + 2, std::size_t(100'000'023)}) {
        SCOPED_TRACE(size);
        const std::vector<FilePart> parts = fileParts(size);
        ASSERT_FALSE(parts.empty());
        EXPECT_LE(parts.size(), 4u);
        EXPECT_EQ(parts.front().start, 0u);
        EXPECT_EQ(parts.back().end, size);
        for (std::size_t k = 0; k < parts.size(); ++k) {
            EXPECT_EQ(parts[k].start % readPiece, 0u) << "part " << k;
            EXPECT_LT(parts[k].start, std::max(parts[k].end, std::size_t(1))) << "part " << k;
            if (k > 0) {
                EXPECT_EQ(parts[k].start, parts[k - 1].end) << "part " << k;
            }
        }
    }
    EXPECT_EQ(fileParts(8 << 20).size(), 2u);
    EXPECT_EQ(fileParts(100'000'023).size(), 4u);
}

// A large file's parts are read side by side, so the line ends around the start of each are
// seen by two readers, neither of which has the other's characters yet. The same few characters
// stand at every part's start, and nowhere else a lone line end.
TEST(CardText, LineEndsAcrossThePartsOfALargeFile) {
    struct Case {
        const char* name;
        std::string_view around; // its third character starts the part
    };
    const Case cases[] = {
        {"CR LF across", "x\r\nx"},         {"lone LF first", "xx\nx"},
        {"lone CR last", "x\rxx"},          {"CR LF, then a lone LF first", "\r\n\nx"},
        {"lone CR, then CR LF", "x\r\r\n"},
    };
    constexpr std::size_t size = 18 << 20;
    const std::vector<FilePart> parts = fileParts(size);
    ASSERT_EQ(parts.size(), 4u);
    const std::string_view line = "1001 ECC 85 / EF 80\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        auto fillUpTo = [&](std::size_t end) {
            while (bytes.size() + line.size() + 2 <= end)
                bytes += line;
            bytes.resize(end, 'x');
        };
        for (std::size_t k = 1; k < parts.size(); ++k) {
            fillUpTo(parts[k].start - 2);
            bytes += c.around;
        }
        fillUpTo(size);
        const std::string text = withCrLf(bytes);
        std::vector<std::size_t> lineStarts{0};
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                lineStarts.push_back(i + 1);
        CardText cards;
        ASSERT_EQ(cards.loadFile(writeTempFile("cards.txt", bytes)), LoadError::None);
        ASSERT_EQ(std::size_t(cards.length()), text.size());
        // Every place near a part's start, which making the line ends CR LF moved on by at most
        // two characters for each part before.
        for (const FilePart& part : parts) {
            for (std::size_t i = part.start - std::min(part.start, std::size_t(8));
                 i < std::min(part.start + 16, text.size()); ++i) {
                const auto line =
                    std::size_t(std::upper_bound(lineStarts.begin(), lineStarts.end(), i) -
                                lineStarts.begin() - 1);
                ASSERT_EQ(cards.charAt(std::int32_t(i + 1)), char16_t(text[i])) << "offset " << i;
                ASSERT_EQ(cards.lineFromChar(std::int32_t(i)), std::int32_t(line))
                    << "offset " << i;
                ASSERT_EQ(cards.lineStart(std::int32_t(line)), std::int32_t(lineStarts[line]))
                    << "offset " << i;
            }
        }
        // The last line, after all the counts that joining the parts shifted.
        EXPECT_EQ(cards.lineFromChar(cards.length() - 1), std::int32_t(lineStarts.size() - 1));
    }
}

// Whichever part of a large file holds its only character beyond ASCII decides how the whole
// file is read: as UTF-8 where that is well-formed UTF-8, as Windows-1252 otherwise.
TEST(CardText, TheFirstHighByteInAnyPartDecidesTheEncoding) {
    constexpr std::size_t size = 18 << 20;
    const std::vector<FilePart> parts = fileParts(size);
    ASSERT_EQ(parts.size(), 4u);
    for (const FilePart& part : parts) {
        SCOPED_TRACE(part.start);
        const std::size_t at = part.start + 5;
        for (const auto& [bytes, character] :
             {std::pair{std::string_view("\xCE\xA9"), u'Ω'}, {"\xD6", u'Ö'}}) {
            std::string file(size, 'x');
            file.replace(at, bytes.size(), bytes);
            CardText cards;
            ASSERT_EQ(cards.loadFile(writeTempFile("cards.txt", file)), LoadError::None);
            EXPECT_EQ(std::size_t(cards.length()), size + 1 - bytes.size());
            EXPECT_EQ(cards.charAt(std::int32_t(at + 1)), character);
            EXPECT_EQ(cards.charAt(std::int32_t(at)), u'x');
        }
    }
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
        {"UTF-8 with byte order mark",
         "\xEF\xBB\xBF"
         "1001 R\xC3\xB6hre",
         u"1001 Röhre"},
        {"byte order mark alone", "\xEF\xBB\xBF", u""},
        {"byte order mark and bad bytes",
         "\xEF\xBB\xBF"
         "a\xF6",
         u"a\uFFFD"},
        {"UTF-8 without byte order mark", "1001 R\xC3\xB6hre \xE2\x82\xAC", u"1001 Röhre €"},
        {"UTF-8 beyond the code page", "1001 \xCE\xA9 \xF0\x9F\x94\xA5", u"1001 Ω 🔥"},
        {"almost UTF-8", "\xC3\xB6 \xF6", u"Ã¶ ö"},
        {"overlong form is no UTF-8", "\xC0\xAF", u"À¯"},
        // The first and last code point of each UTF-8 length and around the surrogates.
        {"U+0080, the lowest of two bytes", "a\xC2\x80", u"a\u0080"},
        {"U+007F in two bytes is overlong", "a\xC1\xBF", u"aÁ¿"},
        {"U+07FF, the highest of two bytes", "a\xDF\xBF", u"a\u07FF"},
        {"U+0800, the lowest of three bytes", "a\xE0\xA0\x80", u"a\u0800"},
        {"U+07FF in three bytes is overlong", "a\xE0\x9F\xBF", u"aàŸ¿"},
        {"U+D7FF, below the surrogates", "a\xED\x9F\xBF", u"a\uD7FF"},
        {"U+D800, the first surrogate", "a\xED\xA0\x80", u"aí\u00A0€"},
        {"U+DFFF, the last surrogate", "a\xED\xBF\xBF", u"aí¿¿"},
        {"U+E000, above the surrogates", "a\xEE\x80\x80", u"a\uE000"},
        {"U+FFFF, the highest of three bytes", "a\xEF\xBF\xBF", u"a\uFFFF"},
        {"U+10000, the lowest of four bytes", "a\xF0\x90\x80\x80", u"a\U00010000"},
        {"U+FFFF in four bytes is overlong", "a\xF0\x8F\xBF\xBF", u"að\u008F¿¿"},
        {"U+10FFFF, the highest", "a\xF4\x8F\xBF\xBF", u"a\U0010FFFF"},
        {"U+110000 is beyond", "a\xF4\x90\x80\x80", u"aô\u0090€€"},
        {"a surrogate after a byte order mark",
         "\xEF\xBB\xBF"
         "a\xED\xA0\x80",
         u"a\uFFFD\uFFFD\uFFFD"},
        {"Rich Text Format as it stands", "{\\rtf1\\ansi 1001 ECC 85\\par}",
         u"{\\rtf1\\ansi 1001 ECC 85\\par}"},
        {"lone LF", "1001 A\n1002 B\n", u"1001 A\r\n1002 B\r\n"},
        {"lone CR", "1001 A\r1002 B", u"1001 A\r\n1002 B"},
        {"lone CR at the end", "1001 A\r", u"1001 A\r\n"},
        {"lone CR at the end beyond the code page", "\xCE\xA9\r", u"Ω\r\n"},
        {"mixed line ends", "a\r\nb\nc\rd\n\re", u"a\r\nb\r\nc\r\nd\r\n\r\ne"},
        {"lone LF beyond the code page", "\xCE\xA9\n\xCE\xA9", u"Ω\r\nΩ"},
        {"empty", "", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardText cards = loaded(c.bytes);
        EXPECT_EQ(cards.text(), c.text);
        expectAgreement(cards);
    }
}

TEST(CardText, FindHonoursStartAndTerm) {
    CardText cards = loaded("1001 ECC 85\r\n1002 \xC4"
                            "CC 85\r\n");
    EXPECT_EQ(cards.find(u"ecc 85", 0), 5);
    EXPECT_EQ(cards.find(u"ecc 85", 6), -1);
    EXPECT_EQ(cards.find(u"äcc", 0), 18);
    EXPECT_EQ(cards.find(u"\r\n1002", 0), 11) << "across a line end";
    EXPECT_EQ(cards.find(u"1", cards.length()), -1);
    EXPECT_EQ(cards.find(u"1", cards.length() + 5), -1);
    EXPECT_EQ(cards.find(u"1001", -3), 0);
    EXPECT_EQ(cards.find(u"", 0), -1);
    EXPECT_EQ(cards.find(u"Ω", 0), -1) << "a character the text cannot hold";
}

TEST(CardText, FindInTextBeyondTheCodePage) {
    CardText cards = loaded("1001 \xC3\x84"
                            "CC \xCE\xA9\r\n1002 \xC3\xA4"
                            "cc \xCF\x89 \xC3\x9F");
    EXPECT_EQ(cards.find(u"äcc", 0), 5);
    EXPECT_EQ(cards.find(u"ÄCC", 6), 17);
    EXPECT_EQ(cards.find(u"Ω", 0), 9);
    EXPECT_EQ(cards.find(u"Ω", 10), -1) << "folding covers the code page's letters only";
    EXPECT_EQ(cards.find(u"ß", 0), 23);
    EXPECT_EQ(cards.find(u"", 0), -1);
    EXPECT_EQ(cards.lineFromChar(17), 1);
}

TEST(CardText, SecondLoadLeavesNothingOfTheFirst) {
    CardText cards = loaded("1001 ECC 85 / EF 80\r\n1002 EL 84\r\n1003 PL 504\r\n");
    ASSERT_EQ(cards.loadFile(writeTempFile("second.txt", "7 EZ 80")), LoadError::None);
    EXPECT_EQ(cards.text(), u"7 EZ 80");
    EXPECT_EQ(cards.find(u"ECC", 0), -1);
    EXPECT_EQ(cards.find(u"1", 0), -1);
    EXPECT_EQ(cards.charAt(8), std::nullopt);
    EXPECT_EQ(cards.lineFromChar(6), 0);
}

TEST(CardText, RandomBytesAreCardData) {
    std::mt19937 random(20240611);
    std::string bytes(1 << 16, '\0');
    for (auto& b : bytes)
        b = char(random() % 256);
    CardText cards = loaded(bytes);
    expectAgreement(cards);
    // Any piece of the text is found, at its place or at an earlier equal one.
    const std::u16string text = cards.text();
    for (std::int32_t at : {0, 1000, 40000, cards.length() - 7}) {
        auto piece = std::u16string_view(text).substr(std::size_t(at), 7);
        auto found = cards.find(piece, 0);
        ASSERT_GE(found, 0);
        EXPECT_LE(found, at);
        EXPECT_EQ(cards.find(piece, at), at);
    }
}

// The first byte beyond ASCII at every place within two 64-byte blocks, which are tested whole,
// and the bytes after them: UTF-8 is recognised wherever its first such byte sits.
TEST(CardText, RecognisesUtf8WhereverItsFirstHighByteSits) {
    for (std::size_t at = 0; at < 150; ++at) {
        CardText cards = loaded(std::string(at, 'a') + "\xC3\xB6" + std::string(16, 'b'));
        EXPECT_EQ(cards.text(), std::u16string(at, u'a') + u"ö" + std::u16string(16, u'b'))
            << "at " << at;
    }
}
