#include "search/lineends.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Starts = std::vector<std::uint32_t>;

// The characters of text as Char: 8-bit or 16-bit text.
template <class Char> std::basic_string<Char> as(const std::string& text) {
    return {text.begin(), text.end()};
}

// The line starts as the variant's index gives them: 0 first, then one after every LF that is
// not the last character. Each start also gives its line back.
template <class Char>
std::optional<Starts> index(const LineIndexVariant<Char>& variant, const std::string& text) {
    const std::basic_string<Char> chars = as<Char>(text);
    std::vector<std::uint32_t> counts(lineBlockCount(text.size()));
    auto lineEnds = indexLines(variant.index, chars.data(), text.size(), counts.data());
    if (!lineEnds)
        return std::nullopt;
    Starts starts{0};
    for (std::size_t n = 1; n <= *lineEnds; ++n) {
        const std::size_t start = afterLineEndIndexed(chars.data(), text.size(), counts.data(), n);
        EXPECT_EQ(lineEndsBefore(chars.data(), counts.data(), start), n)
            << variant.name << " at " << start;
        if (start < text.size())
            starts.push_back(std::uint32_t(start));
    }
    return starts;
}

// Thirty-two empty lines, then lines of 1 to 9 characters twice over: vector blocks full of line
// ends and blocks with a few.
std::pair<std::string, Starts> shortLines() {
    std::vector<std::size_t> lengths(32, 0);
    for (int round = 0; round < 2; ++round)
        for (std::size_t n = 1; n <= 9; ++n)
            lengths.push_back(n);
    std::string text;
    Starts starts{0};
    for (std::size_t n : lengths) {
        text += std::string(n, 'x') + "\r\n";
        starts.push_back(std::uint32_t(text.size()));
    }
    starts.pop_back();
    return {text, starts};
}

// Lines of 0 to 99 characters over three index blocks: line ends on both sides of each block
// edge.
std::pair<std::string, Starts> linesOverBlocks() {
    std::string text;
    Starts starts{0};
    for (std::size_t n = 0; text.size() < 3 * lineBlock; n = (n + 1) % 100) {
        text += std::string(n, 'x') + "\r\n";
        starts.push_back(std::uint32_t(text.size()));
    }
    starts.pop_back();
    return {text, starts};
}

// The text with the missing half of each lone line end added, copied character by character.
std::string plainCopy(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            plain += '\r';
        plain += text[i];
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            plain += '\n';
    }
    return plain;
}

// The text as Char made CR LF in place, in a buffer of the room that countLoneLineEnds asks for
// and two marked characters more, which show that nothing is written beyond it. A wrong count
// is told instead, before it could have the conversion write outside the buffer.
template <class Char> std::string convertedInPlace(const std::string& text) {
    const std::basic_string<Char> chars = as<Char>(text);
    const std::size_t added = countLoneLineEnds(chars.data(), chars.size());
    if (chars.size() + added != plainCopy(text).size())
        return "counted " + std::to_string(added) + " lone line ends";
    std::basic_string<Char> buffer = chars + as<Char>(std::string(added + 2, '#'));
    convertLoneLineEnds(buffer.data(), chars.size(), added);
    std::string bytes;
    for (const Char c : buffer)
        bytes += char(c);
    return bytes;
}

// Every indexer is there for 8-bit text and for 16-bit text.
template <class Char> class LineEnds : public testing::Test {};
using CharTypes = testing::Types<std::uint8_t, char16_t>;
TYPED_TEST_SUITE(LineEnds, CharTypes);

} // namespace

TYPED_TEST(LineEnds, EveryVariantIndexesCrLfLines) {
    struct Case {
        const char* name;
        std::string text;
        Starts expected;
    };
    const auto [shortText, shortStarts] = shortLines();
    const auto [blocksText, blocksStarts] = linesOverBlocks();
    const Case cases[] = {
        {"empty", "", {0}},
        {"one line without line end", "abc", {0}},
        {"one line", "abc\r\n", {0}},
        {"last line without line end", "ab\r\ncd", {0, 4}},
        {"empty lines", "\r\n\r\n\r\n", {0, 2, 4}},
        {"long", std::string(40, 'x') + "\r\n" + std::string(30, 'y') + "\r\nz", {0, 42, 74}},
        {"short lines", shortText, shortStarts},
        {"lines over blocks", blocksText, blocksStarts},
        {"CR LF across the block edge",
         std::string(lineBlock - 1, 'x') + "\r\n" + std::string(lineBlock - 1, 'y'),
         {0, std::uint32_t(lineBlock + 1)}},
    };
    for (const auto& variant : availableLineIndexers<TypeParam>())
        for (const auto& c : cases)
            EXPECT_EQ(index(variant, c.text), c.expected) << variant.name << ": " << c.name;
}

// Counted in pieces of whole blocks, as the reading does, the index is the one of the whole text,
// and a lone line end in any piece, a CR LF split between pieces included, is found.
TYPED_TEST(LineEnds, EveryVariantCountsInPieces) {
    const std::string lines = std::string(lineBlock - 1, 'x') + "\r\n" + linesOverBlocks().first;
    const std::optional<std::size_t> noLoneEnd{},
        loneAt[] = {0, lineBlock - 1, lineBlock, 2 * lineBlock + 5};
    for (const auto& variant : availableLineIndexers<TypeParam>()) {
        for (std::size_t piece : {lineBlock, 2 * lineBlock}) {
            for (std::optional<std::size_t> lone :
                 {noLoneEnd, loneAt[0], loneAt[1], loneAt[2], loneAt[3]}) {
                SCOPED_TRACE(std::string(variant.name) + " pieces of " + std::to_string(piece) +
                             ", lone line end at " + (lone ? std::to_string(*lone) : "none"));
                std::string text = lines;
                // An x becomes a lone LF; a CR or LF becomes an x, leaving its partner alone.
                if (lone)
                    text[*lone] = text[*lone] == 'x' ? '\n' : 'x';
                const auto chars = as<TypeParam>(text);
                std::vector<std::uint32_t> whole(lineBlockCount(text.size())), pieces(whole.size());
                const auto lineEnds =
                    indexLines(variant.index, chars.data(), text.size(), whole.data());
                EXPECT_EQ(lineEnds.has_value(), !lone);
                LineCounter counter;
                bool counting = true;
                for (std::size_t from = 0; from < text.size(); from += piece)
                    counting = counting && variant.index(chars.data(), from,
                                                         std::min(from + piece, text.size()),
                                                         pieces.data(), counter);
                counting = counting && finishLineIndex(text.size(), pieces.data(), counter);
                ASSERT_EQ(counting, !lone);
                if (counting) {
                    EXPECT_EQ(pieces, whole);
                    EXPECT_EQ(counter.lineEnds, *lineEnds);
                }
            }
        }
    }
}

// A CR LF, a lone CR and a lone LF at every position around the vector blocks' edges and the
// first index block's end, including a CR at the end of one block with its LF at the start of
// the next.
TYPED_TEST(LineEnds, EveryVariantFindsLineEndsAtEveryPosition) {
    constexpr std::size_t small = 160;
    std::vector<std::size_t> places;
    for (std::size_t at = 0; at + 2 <= small; ++at)
        places.push_back(at);
    for (std::size_t at = lineBlock - 70; at < lineBlock + 70; ++at)
        places.push_back(at);
    for (const auto& variant : availableLineIndexers<TypeParam>()) {
        for (std::size_t at : places) {
            const std::size_t size = at < small ? small : lineBlock + 80;
            SCOPED_TRACE(std::string(variant.name) + " at " + std::to_string(at));
            std::string text(size, 'x');
            text.replace(at, 2, "\r\n");
            const Starts expected = at + 2 == size ? Starts{0} : Starts{0, std::uint32_t(at + 2)};
            EXPECT_EQ(index(variant, text), expected);
            text[at + 1] = 'x';
            EXPECT_EQ(index(variant, text), std::nullopt) << "lone CR";
            text[at] = 'x';
            text[at + 1] = '\n';
            EXPECT_EQ(index(variant, text), std::nullopt) << "lone LF";
        }
        for (std::size_t length = 1; length <= small; ++length)
            EXPECT_EQ(index(variant, std::string(length - 1, 'x') + '\r'), std::nullopt)
                << variant.name << ": lone CR ending a text of " << length;
    }
}

// In 16-bit text only the characters CR and LF end lines, not others with a CR or LF byte, in
// vector blocks and in the plain rest.
TEST(LineIndex, SixteenBitCharactersWithACrOrLfByteAreNoLineEnds) {
    const std::u16string lookalikes = u"\u0D0A\u0A0D\u0A0A\u0D0D\u0A00\u0D00\u010A";
    std::u16string text;
    while (text.size() < 150)
        text += lookalikes;
    text.replace(130, 2, u"\r\n");
    for (const auto& variant : availableLineIndexers<char16_t>()) {
        std::vector<std::uint32_t> counts(lineBlockCount(text.size()));
        EXPECT_EQ(indexLines(variant.index, text.data(), text.size(), counts.data()), 1u)
            << variant.name;
    }
}

TYPED_TEST(LineEnds, ConversionMakesEveryLineEndCrLf) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"lone LF", "a\nb", "a\r\nb"},
        {"lone CR", "a\rb", "a\r\nb"},
        {"CR LF kept", "a\r\nb", "a\r\nb"},
        {"LF after CR LF", "a\r\n\nb", "a\r\n\r\nb"},
        {"CR before CR LF", "\r\r\n", "\r\n\r\n"},
        {"LF CR", "\n\r", "\r\n\r\n"},
        {"CR at the end", "a\r", "a\r\n"},
        {"LF at the start", "\na", "\r\na"},
        {"only lone LFs", "\n\n\n", "\r\n\r\n\r\n"},
        {"only lone CRs", "\r\r", "\r\n\r\n"},
        {"lone LF before CR LF", "a\nb\r\nc", "a\r\nb\r\nc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertedInPlace<TypeParam>(c.text), c.expected + "##") << c.name;
}

// Every text of up to eight characters made of CR, LF and x, converted in place, against a plain
// copy.
TYPED_TEST(LineEnds, ConversionInPlaceAgreesWithAPlainCopy) {
    const char alphabet[] = {'\r', '\n', 'x'};
    for (std::size_t length = 0; length <= 8; ++length) {
        std::size_t combinations = 1;
        for (std::size_t k = 0; k < length; ++k)
            combinations *= 3;
        for (std::size_t n = 0; n < combinations; ++n) {
            std::string text;
            for (std::size_t rest = n, k = 0; k < length; ++k, rest /= 3)
                text += alphabet[rest % 3];
            ASSERT_EQ(convertedInPlace<TypeParam>(text), plainCopy(text) + "##")
                << testing::PrintToString(text);
        }
    }
}

// Texts longer than the vector blocks, with few and with many lone line ends among CR LF pairs,
// wherever a random choice puts them: a block with none moves whole, one with some character by
// character, and a pair split between two blocks is no lone line end.
TYPED_TEST(LineEnds, ConversionOfLongTextsAgreesWithAPlainCopy) {
    std::mt19937 random(14);
    for (const int percent : {1, 5, 30}) {
        for (int round = 0; round < 300; ++round) {
            std::string text;
            const std::size_t length = std::uniform_int_distribution<std::size_t>(17, 300)(random);
            while (text.size() < length) {
                const int dice = std::uniform_int_distribution<int>(0, 99)(random);
                text += dice < percent ? (dice % 2 == 0 ? "\r" : "\n") : dice < 20 ? "\r\n" : "x";
            }
            ASSERT_EQ(convertedInPlace<TypeParam>(text), plainCopy(text) + "##")
                << testing::PrintToString(text);
        }
    }
}
