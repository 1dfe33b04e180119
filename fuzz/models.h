#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Plain models for the fuzz targets, written apart from the code they check: slow, obvious loops
// over the rules that the code page, the card text and the card lookup follow.
namespace model {

// Windows-1252, byte by byte; the five bytes the code page leaves undefined stand for the code
// points of the same value.
std::u16string windows1252(std::string_view bytes);

// The bytes of text in Windows-1252, or nothing when the code page lacks one of its characters.
std::optional<std::string> toWindows1252(std::u16string_view text);

// UTF-16 in the given byte order, two bytes a unit; a surrogate without its partner and a last
// byte left over each U+FFFD.
std::u16string utf16(std::string_view bytes, bool bigEndian);

// The characters a card data file loads as: UTF-8 when it starts with a UTF-8 byte order mark
// (each byte outside a well-formed sequence then U+FFFD), UTF-16 after a UTF-16 one (FF FE
// little-endian, FE FF big-endian), UTF-8 too when it is well-formed UTF-8 throughout, else
// Windows-1252; then each lone CR and each lone LF made CR LF.
std::u16string loadedText(std::string_view bytes);

// Each lone CR and each lone LF made CR LF.
std::u16string withCrLf(std::u16string_view text);

// The same letter in the other case, for the letters of Windows-1252 that have both; any other
// character stays.
char16_t otherCase(char16_t c);

// The first offset at or after start where term stands in text, case aside; -1 when there is
// none or the term is empty.
std::int32_t firstMatch(std::u16string_view text, std::u16string_view term, std::int32_t start);

// A space between each two neighbours of which one is a digit and the other neither a digit nor
// a space.
std::u16string normalise(std::u16string_view term);

// True when bytes start as a PNG file does and one of its chunks up to IEND claims a length that
// runs past the end of the bytes.
bool pngChunkRunsPastEnd(std::string_view bytes);

// The main window's search box, result boxes, buttons and options, and the search command on a
// card text, as the lookup's steps describe them, with the search box's three handlers; the card
// number and the tube text shown are their first longestCardField characters.
struct Lookup {
    explicit Lookup(std::u16string cardText) : text(std::move(cardText)) {}

    // The user's typing that changes the search box's text.
    void type(const std::u16string& term);
    // A mouse click into the search box, from wherever the focus is.
    void click();
    void search();

    std::u16string text;
    std::u16string searchBox, cardNumberBox, tubeBox, card;
    bool notFoundShown = false;
    bool viewerEnabled = false;
    bool searchDefault = true;
    bool viewerDefault = false;
    bool focusElsewhere = false;
    std::size_t selectionLength = 0;
    bool continueTicked = true;
    bool spacesChecked = false;
    std::int32_t position = 0;
    std::int32_t previousPosition = 0;
    bool freshSearch = false;

  private:
    void changed();
    void clicked();
    void focused();
    void focusSearchBox();
};

} // namespace model
