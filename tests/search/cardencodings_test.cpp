#include "search/cardtext.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "search/fileparts.h"
#include "search/lineends.h"

#include "tests/search/loadedcards.h"
#include "tests/search/tempfile.h"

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

// A large UTF-16 file is read in parts side by side as well, each part putting its characters in
// the machine's byte order and counting their lines on its own: the same few characters stand at
// every part's start. Once more the file ends in one byte more, a character cut off, which
// starts an index block of its own.
TEST(CardEncodings, Utf16AcrossThePartsOfALargeFile) {
    struct Case {
        const char* name;
        std::u16string around, loaded; // the third character of around starts the part
    };
    const Case cases[] = {
        {"CR LF across", u"x\r\nx", u"x\r\nx"},
        {"lone LF first", u"xx\nx", u"xx\r\nx"},
        {"lone CR last", u"x\rxx", u"x\r\nxx"},
        {"surrogate pair across", u"x\U0001F525x", u"x\U0001F525x"},
        {"high surrogate alone last", u"x\xD83Dxx", u"x\uFFFDxx"},
        {"low surrogate alone first", u"xx\xDD25x", u"xx\uFFFDx"},
    };
    constexpr std::size_t size = 18 << 20;
    const std::vector<FilePart> parts = fileParts(size - 2); // the text after the byte order mark
    ASSERT_EQ(parts.size(), 4u);
    const std::u16string_view line = u"1001 ECC 85 / EF 80\r\n";
    for (const auto& c : cases) {
        for (const auto& [bigEndian, cut] :
             {std::pair{false, false}, {true, false}, {true, true}}) {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? ", big-endian" : ", little-endian") +
                         (cut ? ", cut off after a CR" : ""));
            std::u16string text, expected;
            auto fillUpTo = [&](std::size_t end) {
                for (; text.size() + line.size() + 2 <= end; expected += line)
                    text += line;
                expected.append(end - text.size(), u'x');
                text.resize(end, u'x');
            };
            for (std::size_t k = 1; k < parts.size(); ++k) {
                fillUpTo(parts[k].start / 2 - 2);
                text += c.around;
                expected += c.loaded;
            }
            fillUpTo(cut ? size / 2 - lineBlock : size / 2 - 2);
            if (cut)
                expected += u'\uFFFD';
            std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
            for (const char16_t ch : text) {
                const char high = char(ch >> 8), low = char(ch & 0xFF);
                bytes += bigEndian ? std::string{high, low} : std::string{low, high};
            }
            if (cut)
                bytes += 'x';
            ASSERT_EQ(fileParts(bytes.size() - 2).back().start, parts.back().start);
            const CardText cards = loaded(bytes);
            ASSERT_TRUE(cards.text() == expected);
            std::vector<std::size_t> lineStarts{0};
            for (std::size_t i = 0; i < expected.size(); ++i)
                if (expected[i] == u'\n')
                    lineStarts.push_back(i + 1);
            // Around every part's start, which making the line ends CR LF moved on by at most one
            // character for each part before, and at the end.
            std::vector<std::size_t> places;
            for (std::size_t k = 1; k < parts.size(); ++k)
                for (std::size_t i = parts[k].start / 2 - 4; i < parts[k].start / 2 + 8; ++i)
                    places.push_back(i);
            for (std::size_t i = expected.size() - 4; i < expected.size(); ++i)
                places.push_back(i);
            for (const std::size_t i : places) {
                const auto line =
                    std::size_t(std::upper_bound(lineStarts.begin(), lineStarts.end(), i) -
                                lineStarts.begin() - 1);
                ASSERT_EQ(cards.lineFromChar(std::int32_t(i)), std::int32_t(line))
                    << "offset " << i;
                ASSERT_EQ(cards.lineStart(std::int32_t(line)), std::int32_t(lineStarts[line]))
                    << "offset " << i;
            }
        }
    }
}
