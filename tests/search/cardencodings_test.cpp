#include "search/cardtext.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/search/loadedcards.h"
#include "tests/search/tempfile.h"

namespace {

// The bytes that iconv makes of a UTF-8 text in the given encoding.
std::string iconvBytes(std::string_view utf8, const std::string& encoding) {
    const auto source = writeTempFile("source.txt", utf8);
    const std::string command = "iconv -f UTF-8 -t " + encoding + " " + source.string();
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::string bytes;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        bytes.append(buffer, got);
    EXPECT_EQ(pclose(pipe.release()), 0) << command;
    return bytes;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// One small catalogue with umlauts in every encoding that a card data file is read in, each with
// each kind of line end: the same text, offsets and lines every time.
TEST(CardEncodings, EveryEncodingWithEveryLineEnd) {
    const std::string catalogue =
        "1001 ECC 85 / EF 80 (gepr\u00fcft)\n1002 Endr\u00f6hre EL 84\n1003 \u00c4\u00d6\u00dc "
        "wei\u00df\n";
    const std::u16string expected =
        u"1001 ECC 85 / EF 80 (geprüft)\r\n1002 Endröhre EL 84\r\n1003 ÄÖÜ weiß\r\n";
    struct Encoding {
        const char* name;
        std::string iconvName, mark;
    };
    const Encoding encodings[] = {
        {"Windows-1252", "WINDOWS-1252", ""},
        {"UTF-8", "UTF-8", ""},
        {"UTF-8 with byte order mark", "UTF-8", "\xEF\xBB\xBF"},
        {"UTF-16 little-endian", "UTF-16LE", "\xFF\xFE"},
        {"UTF-16 big-endian", "UTF-16BE", "\xFE\xFF"},
    };
    const std::pair<const char*, std::string_view> lineEnds[] = {
        {"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
    for (const Encoding& encoding : encodings) {
        for (const auto& [lineEndName, lineEnd] : lineEnds) {
            SCOPED_TRACE(std::string(encoding.name) + ", " + lineEndName);
            const std::string bytes =
                encoding.mark +
                iconvBytes(replaceAll(catalogue, "\n", lineEnd), encoding.iconvName);
            CardText cards = loaded(bytes);
            EXPECT_EQ(cards.text(), expected);
            expectAgreement(cards);
            EXPECT_EQ(cards.find(u"GEPRÜFT", 0), 21);
            EXPECT_EQ(cards.find(u"endröhre", 0), 36);
            EXPECT_EQ(cards.find(u"äöü WEISS", 0), -1);
            EXPECT_EQ(cards.find(u"äöü WEIß", 0), 57);
            EXPECT_EQ(cards.lineFromChar(57), 2);
        }
    }
}

// UTF-16 as a damaged or cut-off file has it. Each unit that is no character, a surrogate without
// its partner or a last byte without the second of its pair, becomes U+FFFD; everything else
// stays.
TEST(CardEncodings, DamagedUtf16) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"byte order mark alone", "\xFF\xFE", u""},
        {"byte order mark and one byte",
         "\xFF\xFE"
         "A",
         u"\uFFFD"},
        {"odd byte count, little-endian",
         std::string("\xFF\xFE"
                     "A\0B",
                     5),
         u"A\uFFFD"},
        {"odd byte count, big-endian", std::string("\xFE\xFF\0A\0", 5), u"A\uFFFD"},
        {"a surrogate pair, little-endian", "\xFF\xFE\x3D\xD8\x25\xDD", u"\U0001F525"},
        {"a surrogate pair, big-endian", "\xFE\xFF\xD8\x3D\xDD\x25", u"\U0001F525"},
        {"a lone high surrogate",
         std::string("\xFF\xFE\x3D\xD8"
                     "A\0",
                     6),
         u"\uFFFDA"},
        {"a lone low surrogate",
         std::string("\xFF\xFE\x25\xDD"
                     "A\0",
                     6),
         u"\uFFFDA"},
        {"low before high", "\xFF\xFE\x25\xDD\x3D\xD8", u"\uFFFD\uFFFD"},
        {"two high surrogates, then a low one", "\xFF\xFE\x3D\xD8\x3D\xD8\x25\xDD",
         u"\uFFFD\U0001F525"},
        {"cut after a high surrogate",
         std::string("\xFF\xFE"
                     "A\0\x3D\xD8",
                     6),
         u"A\uFFFD"},
        {"cut within the low surrogate", "\xFF\xFE\x3D\xD8\x25", u"\uFFFD\uFFFD"},
        {"NUL characters stay", std::string("\xFE\xFF\0\0\0A", 6), std::u16string(u"\0A", 2)},
        {"a lone CR last, big-endian", std::string("\xFE\xFF\0A\0\r", 6), u"A\r\n"},
        {"a lone LF first, little-endian", std::string("\xFF\xFE\n\0A\0", 6), u"\r\nA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardText cards = loaded(c.bytes);
        EXPECT_EQ(cards.text(), c.text);
        expectAgreement(cards);
    }
}

// A lone surrogate at every place within and after two blocks of 64 characters, which are
// checked whole, and one pair likewise: each found wherever it sits.
TEST(CardEncodings, SurrogatesWhereverTheySit) {
    for (std::size_t at = 0; at < 150; ++at) {
        SCOPED_TRACE(at);
        std::string bytes = "\xFF\xFE";
        for (std::size_t k = 0; k < 160; ++k)
            bytes += k == at ? std::string("\x3D\xD8") : std::string("a\0", 2);
        EXPECT_EQ(loaded(bytes).text(),
                  std::u16string(at, u'a') + u"\uFFFD" + std::u16string(159 - at, u'a'));
        bytes.insert(2 + 2 * at + 2, "\x25\xDD");
        EXPECT_EQ(loaded(bytes).text(),
                  std::u16string(at, u'a') + u"\U0001F525" + std::u16string(159 - at, u'a'));
    }
}
