#include "search/cardlookup.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/cardline.h"
#include "search/cardtext.h"
#include "tests/search/fakewindow.h"
#include "tests/search/tempfile.h"

namespace {

const char* const threeLines = "1001 ECC 85 / EF 80\r\n1002 EL 84 / ECC 85\r\n1003 PL 504\r\n";

// A main window with its card text and lookup, started up and with the focus in the search box,
// whose GotFocus handler has marked the next search as fresh.
struct MainWindow {
    explicit MainWindow(std::string_view cardData) {
        EXPECT_EQ(cards.loadFile(writeTempFile("cards.txt", cardData)), LoadError::None);
        window.lookup = &lookup;
        lookup.resetPosition();
        lookup.searchBoxFocused();
    }

    // The user types the term and presses Enter in the search box.
    void typeAndSearch(const std::u16string& term) {
        window.type(term);
        lookup.search();
    }

    // What the result boxes show: the card number and tube text, or the miss.
    std::u16string shown() const {
        return window.notFoundShown ? u"nicht gefunden :-("
                                    : window.cardNumberBox + u" | " + window.tubeBox;
    }

    CardText cards;
    FakeWindow window;
    CardLookup lookup{cards, window};
};

} // namespace

TEST(CardLookup, ThreeLineExample) {
    MainWindow main(threeLines);
    main.typeAndSearch(u"ecc 85");
    EXPECT_EQ(main.shown(), u"1001 | ECC 85 / EF 80");
    EXPECT_EQ(main.lookup.state().card, u"1001");
    EXPECT_TRUE(main.window.viewerEnabled);
    EXPECT_EQ(main.lookup.state().position, 0);

    main.lookup.search();
    EXPECT_EQ(main.shown(), u"1002 | EL 84 / ECC 85");
    EXPECT_EQ(main.lookup.state().position, 6);

    main.lookup.search();
    EXPECT_EQ(main.shown(), u"nicht gefunden :-(");
    EXPECT_EQ(main.window.cardNumberBox, u"");
    EXPECT_EQ(main.window.tubeBox, u"");
    EXPECT_EQ(main.lookup.state().card, u"");
    EXPECT_EQ(main.lookup.state().position, 35);
    EXPECT_TRUE(main.window.viewerEnabled) << "a miss after a hit leaves the viewer button";
    EXPECT_EQ(main.window.selectionLength, 6u);

    main.lookup.search();
    EXPECT_EQ(main.shown(), u"1001 | ECC 85 / EF 80");
    EXPECT_EQ(main.lookup.state().position, 0);
}

// Consecutive searches with Enter in the search box and weitersuchen ticked.
TEST(CardLookup, ContinuedSearchSequences) {
    const std::u16string miss = u"nicht gefunden :-(";
    struct Case {
        const char* name;
        const char* cardData;
        std::u16string term;
        std::vector<std::u16string> shown;
    };
    const Case cases[] = {
        {"term inside the card numbers",
         threeLines,
         u"00",
         {u"1001 | ECC 85 / EF 80", u"1002 | EL 84 / ECC 85", u"1003 | PL 504", miss,
          u"1001 | ECC 85 / EF 80"}},
        {"single occurrence alternates",
         threeLines,
         u"pl 504",
         {u"1003 | PL 504", miss, u"1003 | PL 504", miss}},
        {"term that begins a line", threeLines, u"1002", {u"1002 | EL 84 / ECC 85", miss}},
        {"hit at offset 0", threeLines, u"1001", {u"1001 | ECC 85 / EF 80", miss}},
        {"two occurrences in one line",
         "1001 ECC 85 / ECC 85\r\n",
         u"ecc 85",
         {u"1001 | ECC 85 / ECC 85", u"1001 | ECC 85 / ECC 85", miss}},
        {"line without a space",
         "1001ECC85\r\n1002 EL 84\r\n",
         u"ecc85",
         {u"1001ECC85\r\n1002 | EL 84"}},
        {"last line without CR LF", "1001 ECC 85\r\n1002 EL 84", u"el 84", {u"1002 | EL 84", miss}},
        {"line beginning with a space", "1001 A\r\n EL 84\r\n", u"el 84", {u" | EL 84"}},
        {"no space up to the end", "1001 A\r\n1002B", u"1002b", {u"1002B | "}},
        {"nothing found", threeLines, u"ECC 99", {miss, miss}},
        {"empty term", threeLines, u"", {miss}},
        {"umlaut in another case", "1001 R\xD6HRE\r\n", u"röhre", {u"1001 | RÖHRE"}},
    };
    for (const auto& c : cases) {
        MainWindow main(c.cardData);
        main.typeAndSearch(c.term);
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            if (i > 0)
                main.lookup.search();
            EXPECT_EQ(main.shown(), c.shown[i]) << c.name << ", search " << i + 1;
        }
    }
}

TEST(CardLookup, SearchAfterAMissShowsTheFirstHitEitherWay) {
    for (auto focus : {FakeWindow::Focus::SearchBox, FakeWindow::Focus::Elsewhere}) {
        const bool elsewhere = focus == FakeWindow::Focus::Elsewhere;
        SCOPED_TRACE(elsewhere ? "focus elsewhere" : "focus in the search box");
        MainWindow main(threeLines);
        main.typeAndSearch(u"ecc 85");
        main.lookup.search();
        main.window.focus = focus; // for instance a click on "suchen"
        main.lookup.search();
        ASSERT_EQ(main.shown(), u"nicht gefunden :-(");
        EXPECT_EQ(main.window.focus, FakeWindow::Focus::SearchBox);
        // GotFocus has reset the search and the buttons, but left the label shown.
        EXPECT_EQ(main.lookup.state().freshSearch, elsewhere);
        EXPECT_EQ(main.lookup.state().position, elsewhere ? 0 : 35);
        EXPECT_EQ(main.window.viewerEnabled, !elsewhere);

        main.lookup.search();
        EXPECT_EQ(main.shown(), u"1001 | ECC 85 / EF 80");
        EXPECT_EQ(main.lookup.state().position, 0);
        main.lookup.search();
        EXPECT_EQ(main.shown(), u"1002 | EL 84 / ECC 85");
        EXPECT_EQ(main.lookup.state().position, 6);
    }
}

// Before each handler: a hit without "weitersuchen" after a continued miss, so that the viewer
// button is enabled and the default and the previous position is not 0; the miss message is on
// show again and nothing is selected.
TEST(CardLookup, SearchBoxHandlersResetTheSearch) {
    struct Case {
        const char* name;
        void (CardLookup::*handler)();
        bool hidesNotFound;
        bool selectsAll;
    };
    const Case cases[] = {
        {"Change", &CardLookup::searchTextChanged, true, false},
        {"Click", &CardLookup::searchBoxClicked, true, true},
        {"GotFocus", &CardLookup::searchBoxFocused, false, true},
    };
    for (const auto& c : cases) {
        MainWindow main(threeLines);
        main.typeAndSearch(u"ecc 85");
        main.lookup.search();
        main.lookup.search();
        main.window.continueTicked = false;
        main.lookup.search();
        ASSERT_EQ(main.shown(), u"1001 | ECC 85 / EF 80");
        ASSERT_TRUE(main.window.viewerDefault);
        ASSERT_EQ(main.lookup.state().previousPosition, 6);
        main.window.notFoundShown = true;
        main.window.selectionLength = 0;

        (main.lookup.*c.handler)();
        EXPECT_EQ(main.window.notFoundShown, !c.hidesNotFound) << c.name;
        EXPECT_FALSE(main.window.viewerEnabled) << c.name;
        EXPECT_TRUE(main.window.searchDefault) << c.name;
        EXPECT_FALSE(main.window.viewerDefault) << c.name;
        EXPECT_EQ(main.window.selectionLength, c.selectsAll ? 6u : 0u) << c.name;
        EXPECT_EQ(main.window.cardNumberBox, u"") << c.name;
        EXPECT_EQ(main.window.tubeBox, u"") << c.name;
        EXPECT_EQ(main.window.searchBox, u"ecc 85") << c.name;
        EXPECT_TRUE(main.lookup.state().freshSearch) << c.name;
        EXPECT_EQ(main.lookup.state().position, 0) << c.name;
        EXPECT_EQ(main.lookup.state().previousPosition, 6) << c.name;
        EXPECT_EQ(main.lookup.state().card, u"1001") << c.name;
    }
}

TEST(CardLookup, WithoutContinueEverySearchIsFreshAndHandsEnterToTheViewer) {
    MainWindow main(threeLines);
    main.window.continueTicked = false;
    main.typeAndSearch(u"ecc 85");
    EXPECT_EQ(main.shown(), u"1001 | ECC 85 / EF 80");
    EXPECT_FALSE(main.window.searchDefault);
    EXPECT_TRUE(main.window.viewerDefault);
    main.lookup.search();
    EXPECT_EQ(main.shown(), u"1001 | ECC 85 / EF 80");

    main.window.continueTicked = true;
    main.lookup.search();
    EXPECT_EQ(main.shown(), u"1002 | EL 84 / ECC 85");
    EXPECT_TRUE(main.window.viewerDefault)
        << "a hit with weitersuchen ticked leaves the default button";
}

TEST(CardLookup, SpacesOptionRewritesTheTermOnceAndThenContinues) {
    MainWindow main(threeLines);
    main.window.spacesChecked = true;
    main.typeAndSearch(u"ECC85");
    EXPECT_EQ(main.window.searchBox, u"ECC 85");
    EXPECT_EQ(main.window.textChanges, 2) << "the typing and the rewrite";
    EXPECT_EQ(main.shown(), u"1001 | ECC 85 / EF 80");
    main.lookup.search();
    EXPECT_EQ(main.window.textChanges, 2) << "the same text written again raises nothing";
    EXPECT_EQ(main.shown(), u"1002 | EL 84 / ECC 85");
}

TEST(CardLookup, MissWhoseRewriteChangedTheTermResetsTheButtons) {
    MainWindow main("1001 ABC1\r\n");
    main.window.continueTicked = false;
    main.typeAndSearch(u"abc1");
    ASSERT_EQ(main.shown(), u"1001 | ABC1");
    ASSERT_TRUE(main.window.viewerDefault);
    // The user checks the spaces option in the menu, which leaves the search box alone, and
    // searches again.
    main.window.spacesChecked = true;
    main.lookup.search();
    EXPECT_EQ(main.window.searchBox, u"abc 1");
    EXPECT_EQ(main.shown(), u"nicht gefunden :-(");
    EXPECT_FALSE(main.window.viewerEnabled);
    EXPECT_TRUE(main.window.searchDefault);
    EXPECT_FALSE(main.window.viewerDefault);
}

// The worked table of the continued search, through a catalogue far beyond 16-bit offsets.
TEST(CardLookup, ContinuedSearchThroughALargeCatalogueWrapsRound) {
    std::string cardData;
    std::vector<std::int32_t> occurrences;
    std::vector<std::u16string> cardsOf;
    for (int card = 100000; card < 300000; ++card) {
        const bool hit = card % 7 == 3;
        std::string number = std::to_string(card);
        if (hit) {
            occurrences.push_back(std::int32_t(cardData.size() + number.size() + 9));
            cardsOf.emplace_back(number.begin(), number.end());
        }
        cardData += number + (hit ? " EL 84 / ECC 85" : " EL 84 / EF 80") + "\r\n";
    }
    ASSERT_GT(cardData.size(), 4'000'000u);
    MainWindow main(cardData);
    const std::size_t n = occurrences.size();
    auto p = [&](std::size_t k) {
        return occurrences[k - 1] + 1;
    }; // one past occurrence k, 1-based

    main.typeAndSearch(u"ecc 85");
    ASSERT_EQ(main.window.cardNumberBox, cardsOf[0]);
    ASSERT_EQ(main.lookup.state().position, 0);
    for (std::size_t k = 2; k <= n; ++k) {
        main.lookup.search();
        ASSERT_EQ(main.window.cardNumberBox, cardsOf[k - 1]) << "search " << k;
        ASSERT_EQ(main.lookup.state().position, p(k - 1)) << "search " << k;
        ASSERT_EQ(main.lookup.state().previousPosition, k == 2 ? 0 : p(k - 2)) << "search " << k;
    }
    main.lookup.search();
    EXPECT_TRUE(main.window.notFoundShown);
    EXPECT_EQ(main.lookup.state().position, p(n));
    EXPECT_EQ(main.lookup.state().previousPosition, p(n - 1));
    main.lookup.search();
    EXPECT_EQ(main.window.cardNumberBox, cardsOf[0]);
    EXPECT_EQ(main.lookup.state().position, 0);
    EXPECT_EQ(main.lookup.state().previousPosition, p(n));
    main.lookup.search();
    EXPECT_EQ(main.window.cardNumberBox, cardsOf[1]);
    EXPECT_EQ(main.lookup.state().position, p(1));
    EXPECT_EQ(main.lookup.state().previousPosition, 0);
}

TEST(CardLookup, RandomBytesAsCardData) {
    std::string bytes(1 << 16, '\0');
    std::uint32_t seed = 7;
    for (auto& b : bytes)
        b = char((seed = seed * 1103515245u + 12345u) >> 24);
    bytes.replace(30000, 4, "\xF6Q7z");
    MainWindow main(bytes);
    main.typeAndSearch(u"öq7Z");
    ASSERT_FALSE(main.window.notFoundShown);
    // The hit line's text up to its first space, and from there to the next CR.
    const std::u16string text = main.cards.text();
    const std::size_t hit = text.find(u"öQ7z");
    const std::size_t lineStart = text.rfind(u'\n', hit) + 1;
    const std::size_t space = text.find(u' ', lineStart);
    ASSERT_NE(space, std::u16string::npos);
    EXPECT_EQ(main.lookup.state().card, text.substr(lineStart, space - lineStart));
    EXPECT_EQ(main.window.cardNumberBox, main.lookup.state().card);
    EXPECT_EQ(main.window.tubeBox, text.substr(space + 1, text.find(u'\r', space) - space - 1));
}

// A damaged card data file that is one line of 50 MB without a space: the card number that
// reaches the window and the picture filter is its first longestCardField characters.
TEST(CardLookup, SearchInA50MbLineWithoutASpace) {
    std::string cardData(50'000'000, 'x');
    cardData.replace(cardData.size() - 10, 5, "ECC85");
    MainWindow main(cardData);
    main.typeAndSearch(u"ecc85");
    ASSERT_FALSE(main.window.notFoundShown);
    EXPECT_EQ(main.window.cardNumberBox, std::u16string(longestCardField, u'x'));
    EXPECT_EQ(main.lookup.state().card, main.window.cardNumberBox);
    EXPECT_EQ(main.window.tubeBox, u"");
}

// Each field is cut after longestCardField characters; after a cut card number the tube text
// still starts after the number's space.
TEST(CardLookup, CutsLongCardNumbersAndTubeTexts) {
    const std::string numbers(longestCardField, 'n'), tubes(longestCardField, 't');
    const std::u16string cutNumber(longestCardField, u'n'), cutTubes(longestCardField, u't');
    struct Case {
        const char* name;
        std::string cardData;
        std::u16string term, number, tubes;
    };
    const Case cases[] = {
        {"card number of the longest length", numbers + " EL 84\r\n", u"el 84", cutNumber,
         u"EL 84"},
        {"card number one longer", "1 A\r\n" + numbers + "nn EL 84\r\n", u"el 84", cutNumber,
         u"EL 84"},
        {"card number one longer, no space to the end", "1 A\r\n" + numbers + "n\r\nEL84", u"n",
         cutNumber, u""},
        {"tube text of the longest length", "7 " + tubes + "\r\n8 EL 84", u"7 t", u"7", cutTubes},
        {"tube text one longer", "7 " + tubes + "t\r\n8 EL 84", u"7 t", u"7", cutTubes},
        {"both longer", numbers + "nn " + tubes + "tt", u"n", cutNumber, cutTubes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow main(c.cardData);
        main.typeAndSearch(c.term);
        ASSERT_FALSE(main.window.notFoundShown);
        EXPECT_EQ(main.window.cardNumberBox, c.number);
        EXPECT_EQ(main.lookup.state().card, c.number);
        EXPECT_EQ(main.window.tubeBox, c.tubes);
    }
}

namespace {

// A text of 2^31 - 1 characters, the largest a 32-bit offset can address, that ends in the given
// last line without CR; it fails the test when asked for a character before that line.
struct LongestText {
    static constexpr std::int32_t length = std::numeric_limits<std::int32_t>::max();
    std::u16string lastLine;

    std::int32_t lastLineStart() const { return length - std::int32_t(lastLine.size()) + 1; }

    std::optional<char16_t> charAt(std::int32_t index) const {
        EXPECT_GE(index, lastLineStart()) << "read index wrapped";
        if (index < lastLineStart() || index > length)
            return std::nullopt;
        return lastLine[std::size_t(index - lastLineStart())];
    }

    // Enough for the space that readCardLine looks for after a card number that it cuts.
    std::int32_t find(std::u16string_view term, std::int32_t start) const {
        EXPECT_GE(start + 1, lastLineStart()) << "find before the last line";
        const auto at = lastLine.find(term, std::size_t(start + 1 - lastLineStart()));
        return at == std::u16string::npos ? -1 : lastLineStart() - 1 + std::int32_t(at);
    }
};

} // namespace

TEST(CardLookup, ReadingTheLastLineOfTheLongestTextStopsAtItsEnd) {
    struct Case {
        const char* name;
        std::u16string lastLine;
        CardLine expected;
    };
    const Case cases[] = {
        {"card number and tube text", u"7 EZ 80", {u"7", u"EZ 80"}},
        {"no space", u"7EZ80", {u"7EZ80", u""}},
        {"space at the end", u"7 ", {u"7", u""}},
    };
    for (const auto& c : cases) {
        LongestText text{c.lastLine};
        CardLine line = readCardLine(text, text.lastLineStart());
        EXPECT_EQ(line.number, c.expected.number) << c.name;
        EXPECT_EQ(line.tubes, c.expected.tubes) << c.name;
    }
}
