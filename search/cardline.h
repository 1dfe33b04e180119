#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

struct CardLine {
    std::u16string number; // up to the first space
    std::u16string tubes;  // after that space up to the CR
};

// Reads the card line that begins at a 1-based index of text, one character read at a time: the
// card number ends only at a space, the tube text at a CR, both at the end of the text. The
// index is held in 64 bits, as the step past the last character of a text of 2^31 - 1
// characters would overflow 32; no character lies beyond 32 bits.
template <class Text> CardLine readCardLine(const Text& text, std::int64_t index) {
    auto charAt = [&](std::int64_t i) {
        return i <= std::numeric_limits<std::int32_t>::max() ? text.charAt(std::int32_t(i))
                                                             : std::nullopt;
    };
    CardLine line;
    for (auto c = charAt(index); c && *c != u' '; c = charAt(++index))
        line.number += *c;
    ++index;
    for (auto c = charAt(index); c && *c != u'\r'; c = charAt(++index))
        line.tubes += *c;
    return line;
}
