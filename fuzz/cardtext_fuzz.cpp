// The card text and the card lookup on any bytes and any terms, against the plain models of
// models.h; every scan and line indexer that this processor can run on the same input.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/models.h"
#include "fuzz/support.h"
#include "search/cardlookup.h"
#include "search/cardtext.h"
#include "search/findscan.h"
#include "search/lineends.h"
#include "search/utf16.h"
#include "tests/search/fakewindow.h"

namespace {

// A term and a start offset for find: a piece of the text with some letters in the other case,
// which the text holds, or characters of the fuzzer's own.
struct Query {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::uint8_t flips = 0;
    std::u16string own;
    std::int32_t start = 0;

    static Query from(FuzzedDataProvider& input) {
        Query query;
        if (input.ConsumeBool()) {
            query.offset = input.ConsumeIntegral<std::uint16_t>();
            query.length = input.ConsumeIntegralInRange<std::size_t>(0, 8);
            query.flips = input.ConsumeIntegral<std::uint8_t>();
        } else {
            for (auto n = input.ConsumeIntegralInRange(0, 4); n > 0; --n)
                query.own +=
                    input.ConsumeBool()
                        ? input.ConsumeIntegral<char16_t>()
                        : model::windows1252(std::string(1, input.ConsumeIntegral<char>()))[0];
        }
        query.start = input.ConsumeIntegralInRange<std::int32_t>(-2, 0xFFFF);
        return query;
    }

    std::u16string term(const std::u16string& text) const {
        if (length == 0)
            return own;
        std::u16string piece = text.substr(offset % (text.size() + 1), length);
        for (std::size_t i = 0; i < piece.size(); ++i)
            if (flips >> i & 1)
                piece[i] = model::otherCase(piece[i]);
        return piece;
    }

    // From just before the text to just past its end.
    std::int32_t startIn(const std::u16string& text) const {
        return start % std::int32_t(text.size() + 3);
    }
};

// Line starts as the indexers give them: 0, then one after every LF that is not the last
// character; nothing when a CR or LF stands alone.
std::optional<std::vector<std::uint32_t>> modelLineStarts(const std::u16string& text) {
    if (model::withCrLf(text) != text)
        return std::nullopt;
    std::vector<std::uint32_t> starts{0};
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'\n')
            starts.push_back(std::uint32_t(i + 1));
    return starts;
}

// Characters in a buffer of exactly their number, so that the sanitizer sees any read beyond
// them.
template <class Char, class Chars> std::unique_ptr<Char[]> exactCopy(const Chars& chars) {
    auto copy = std::make_unique<Char[]>(chars.size());
    std::copy(chars.begin(), chars.end(), copy.get());
    return copy;
}

// Bytes as characters of the same value, and back: enough for the line ends.
std::u16string widened(const std::string& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::string narrowed(const std::u16string& text) {
    return {text.begin(), text.end()};
}

// The LFs before each block start, or nothing for a text with a lone CR or LF.
std::optional<std::vector<std::uint32_t>> modelBlockCounts(const std::u16string& text) {
    if (model::withCrLf(text) != text)
        return std::nullopt;
    std::vector<std::uint32_t> counts;
    std::uint32_t lineEnds = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i % lineBlock == 0)
            counts.push_back(lineEnds);
        lineEnds += i < text.size() && text[i] == u'\n';
    }
    return counts;
}

// Each indexer on the whole text at once and block by block, as a load counts what it reads.
void checkLineIndexers(const std::string& bytes) {
    const auto expected = modelBlockCounts(widened(bytes));
    const auto lineEnds = std::size_t(std::count(bytes.begin(), bytes.end(), '\n'));
    const auto text = exactCopy<std::uint8_t>(bytes);
    for (const LineIndexVariant& indexer : availableLineIndexers()) {
        std::vector<std::uint32_t> counts(lineBlockCount(bytes.size()));
        const auto counted = indexLines(indexer.index, text.get(), bytes.size(), counts.data());
        require(counted.has_value() == expected.has_value(),
                "an indexer misjudged a lone CR or LF");
        if (counted)
            require(counts == *expected && *counted == lineEnds, "an indexer gave wrong counts");

        std::vector<std::uint32_t> pieces(lineBlockCount(bytes.size()));
        LineCounter counter;
        bool whole = true;
        for (std::size_t from = 0; whole && from < bytes.size(); from += lineBlock)
            whole = indexer.index(text.get(), from, std::min(from + lineBlock, bytes.size()),
                                  pieces.data(), counter);
        whole = whole && finishLineIndex(bytes.size(), pieces.data(), counter);
        require(whole == expected.has_value(), "counting in pieces misjudged a lone CR or LF");
        if (whole)
            require(pieces == *expected, "counting in pieces gave wrong counts");
    }
}

// Every scan for text held as Char, in chars, against the model: 8-bit text packs only the terms
// that the code page holds, 16-bit text every term.
template <class Char>
void checkScans(const std::u16string& text, const Char* chars, const std::vector<Query>& queries) {
    for (const Query& query : queries) {
        const std::u16string term = query.term(text);
        const std::int32_t start = query.startIn(text);
        const auto packed = PackedTerm<Char>::make(term);
        const bool packable =
            !term.empty() && (sizeof(Char) == 2 || model::toWindows1252(term).has_value());
        require(packed.has_value() == packable,
                "a term was packed although the code page lacks it, or the other way round");
        if (!packed || start < 0 || std::size_t(start) + term.size() > text.size())
            continue;
        const std::int32_t expected = model::firstMatch(text, term, start);
        for (const ScanVariant<Char>& scan : availableScans<Char>())
            require(scan.scan(chars, text.size(), std::size_t(start), *packed) == expected,
                    "a scan disagrees with the model");
    }
}

// The UTF-16 decoder on the bytes as they stand, in both byte orders, in a buffer of exactly
// their size.
void checkUtf16(const std::string& bytes) {
    if (bytes.size() < 2)
        return;
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        const auto buffer = exactCopy<std::uint8_t>(bytes);
        const std::size_t length = decodeUtf16InPlace(buffer.get(), bytes.size(), order);
        require(2 * length <= bytes.size(), "UTF-16 gave more characters than it has room for");
        require(std::u16string(reinterpret_cast<const char16_t*>(buffer.get()), length) ==
                    model::utf16(std::string_view(bytes).substr(2), order == ByteOrder::Big),
                "UTF-16 decoded unlike the model");
    }
}

void checkCardText(const CardText& cards, const std::u16string& expected,
                   const std::vector<Query>& queries) {
    require(cards.text() == expected, "the text differs from the model's");
    require(cards.length() == std::int32_t(expected.size()), "wrong length");
    const auto starts = modelLineStarts(expected);
    require(starts.has_value(), "the model's loaded text has a lone CR or LF");
    for (std::size_t line = 0; line < starts->size(); ++line)
        require(cards.lineStart(std::int32_t(line)) == std::int32_t((*starts)[line]),
                "wrong line start");
    std::int32_t line = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        require(cards.charAt(std::int32_t(k + 1)) == expected[k], "the character read differs");
        require(cards.lineFromChar(std::int32_t(k)) == line, "wrong line number");
        line += expected[k] == u'\n';
    }
    require(!cards.charAt(0) && !cards.charAt(std::int32_t(expected.size() + 1)),
            "a character outside the text");
    for (const Query& query : queries) {
        const std::u16string term = query.term(expected);
        const std::int32_t start = query.startIn(expected);
        require(cards.find(term, start) == model::firstMatch(expected, term, start),
                "find disagrees with the model");
    }
}

void requireSame(const FakeWindow& window, const SearchState& state,
                 const model::Lookup& expected) {
    require(window.searchBox == expected.searchBox, "search box differs");
    require(window.cardNumberBox == expected.cardNumberBox && state.card == expected.card,
            "card number differs");
    require(window.tubeBox == expected.tubeBox, "tube text differs");
    require(window.notFoundShown == expected.notFoundShown, "not-found label differs");
    require(window.viewerEnabled == expected.viewerEnabled, "viewer button differs");
    require(window.searchDefault == expected.searchDefault &&
                window.viewerDefault == expected.viewerDefault,
            "default button differs");
    require(window.selectionLength == expected.selectionLength, "selection differs");
    require((window.focus == FakeWindow::Focus::Elsewhere) == expected.focusElsewhere,
            "focus differs");
    require(state.position == expected.position &&
                state.previousPosition == expected.previousPosition &&
                state.freshSearch == expected.freshSearch,
            "search state differs");
}

// Typing, clicking into the search box, searching (with the focus in the search box or
// elsewhere) and the two options, in the order the input gives, on the fake main window and on
// the model alike.
void checkLookup(const CardText& cards, const std::u16string& text, FuzzedDataProvider& input) {
    FakeWindow window;
    CardLookup lookup(cards, window);
    window.lookup = &lookup;
    model::Lookup expected(text);
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 6)) {
        case 0: {
            // Typing that leaves the text as it was raises no Change.
            const std::u16string term = Query::from(input).term(text);
            if (term != window.searchBox) {
                window.type(term);
                expected.type(term);
            }
            break;
        }
        case 1:
            window.continueTicked = expected.continueTicked = !expected.continueTicked;
            break;
        case 2:
            window.spacesChecked = expected.spacesChecked = !expected.spacesChecked;
            break;
        case 3:
            window.focusSearchBox();
            lookup.searchBoxClicked();
            expected.click();
            break;
        default: {
            const bool elsewhere = input.ConsumeBool();
            window.focus = elsewhere ? FakeWindow::Focus::Elsewhere : FakeWindow::Focus::SearchBox;
            expected.focusElsewhere = elsewhere;
            lookup.search();
            expected.search();
        }
        }
        requireSame(window, lookup.state(), expected);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string bytes = input.ConsumeRandomLengthString();
    std::vector<Query> queries;
    for (auto n = input.ConsumeIntegralInRange(1, 8); n > 0; --n)
        queries.push_back(Query::from(input));

    checkLineIndexers(bytes);
    checkUtf16(bytes);
    checkLineIndexers(narrowed(model::withCrLf(widened(bytes))));
    const std::u16string decoded = model::windows1252(bytes);
    checkScans(decoded, exactCopy<std::uint8_t>(bytes).get(), queries);
    checkScans(decoded, exactCopy<char16_t>(decoded).get(), queries);

    const auto file = scratchFolder() / "cards.txt";
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    CardText cards;
    require(cards.loadFile(file) == LoadError::None, "a small regular file failed to load");
    const std::u16string expected = model::loadedText(bytes);
    // What a UTF-8 file gives: characters beyond the code page too.
    checkScans(expected, exactCopy<char16_t>(expected).get(), queries);
    checkCardText(cards, expected, queries);
    checkLookup(cards, expected, input);
    return 0;
}
