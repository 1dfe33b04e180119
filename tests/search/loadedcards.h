#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "search/cardtext.h"
#include "tests/search/tempfile.h"

// A card text loaded from a file of these bytes.
inline CardText loaded(std::string_view bytes) {
    CardText cards;
    EXPECT_EQ(cards.loadFile(writeTempFile("cards.txt", bytes)), LoadError::None);
    return cards;
}

// The text that loading makes of bytes: each lone CR and each lone LF becomes CR LF.
inline std::string withCrLf(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool crBefore = i > 0 && bytes[i - 1] == '\r';
        const bool lfAfter = i + 1 < bytes.size() && bytes[i + 1] == '\n';
        if (c == '\n' && !crBefore)
            text += '\r';
        text += c;
        if (c == '\r' && !lfAfter)
            text += '\n';
    }
    return text;
}

// text(), the character read and the line numbers describe the same characters; a line number is
// the number of LFs before the offset, and a line starts after the LF that ends the one before.
inline void expectAgreement(const CardText& cards) {
    const std::u16string text = cards.text();
    ASSERT_EQ(std::int32_t(text.size()), cards.length());
    std::int32_t line = 0;
    std::int32_t lineStart = 0;
    for (std::int32_t k = 0; k < cards.length(); ++k) {
        ASSERT_EQ(cards.charAt(k + 1), text[std::size_t(k)]) << "offset " << k;
        ASSERT_EQ(cards.lineFromChar(k), line) << "offset " << k;
        ASSERT_EQ(cards.lineStart(line), lineStart) << "offset " << k;
        if (text[std::size_t(k)] == u'\n') {
            ++line;
            lineStart = k + 1;
        }
    }
    EXPECT_EQ(cards.charAt(0), std::nullopt);
    EXPECT_EQ(cards.charAt(cards.length() + 1), std::nullopt);
}

// The card text that a failed load must leave as it was.
inline constexpr char previousCards[] = "1001 ECC 85\r\n1002 EL 84";
inline constexpr char16_t previousText[] = u"1001 ECC 85\r\n1002 EL 84";

// A load of path over a card text of previousCards: the error it gives, the text then held.
struct LoadCase {
    const char* name;
    std::filesystem::path path;
    LoadError error;
    std::u16string text;
};

inline void
expectLoad(const LoadCase& c,
           const std::function<LoadError(CardText&, const std::filesystem::path&)>& load) {
    SCOPED_TRACE(c.name);
    CardText cards = loaded(previousCards);
    EXPECT_EQ(load(cards, c.path), c.error);
    EXPECT_EQ(cards.text(), c.text);
    EXPECT_EQ(cards.find(u"el 84", 0), std::int32_t(c.text.find(u"EL 84")));
    expectAgreement(cards);
}
