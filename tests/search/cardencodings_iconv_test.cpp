// The encodings written by glibc's iconv, a second source of them, which only Linux has.

#include "search/cardtext.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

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
