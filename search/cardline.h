#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

struct CardLine {
    std::u16string number; // up to the first space
    std::u16string tubes;  // after that space up to the CR
};

// The card number and the tube text are read up to this many characters each, and cut there. A
// real card's are a few dozen characters at most, remarks included; a damaged file can make
// either hundreds of megabytes long (one line without a space), which no text box lays out in
// reasonable time and which crashes Qt's text layout, and the card number becomes part of the
// picture chooser's filter. A thousand characters lay out in well under a millisecond.
constexpr std::size_t longestCardField = 1000;

// Reads the card line that begins at a 1-based index of text, one character read at a time: the
// card number ends only at a space, the tube text at a CR, both at the end of the text, and each
// is cut after longestCardField characters; the space after a cut card number is found with
// text.find. The index is held in 64 bits, as the step past the last character of a text of
// 2^31 - 1 characters would overflow 32; no character lies beyond 32 bits.
template <class Text> CardLine readCardLine(const Text& text, std::int64_t index) {
    auto charAt = [&](std::int64_t i) {
        return i <= std::numeric_limits<std::int32_t>::max() ? text.charAt(std::int32_t(i))
                                                             : std::nullopt;
    };
    CardLine line;
    for (auto c = charAt(index); c && *c != u' '; c = charAt(++index)) {
        if (line.number.size() == longestCardField) {
            const std::int32_t space = text.find(u" ", std::int32_t(index - 1));
            index = space < 0 ? std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1
                              : std::int64_t(space) + 1;
            break;
        }
        line.number += *c;
    }
    ++index;
    for (auto c = charAt(index); c && *c != u'\r' && line.tubes.size() < longestCardField;
         c = charAt(++index))
        line.tubes += *c;
    return line;
}
