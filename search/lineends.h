#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Line ends of the card text. Every line ends in CR LF; a lone CR or lone LF in a file is turned
// into CR LF on load, so that the text, its offsets and the line numbers all agree.

// A CR that no LF follows, or a LF that no CR precedes: a line end that loading makes CR LF.
template <class Char>
bool isLoneLineEnd(Char previous, Char c, Char next) {
    return (c == '\r' && next != '\n') || (c == '\n' && previous != '\r');
}

// How many characters making every line end CR LF adds: one for each lone CR and lone LF.
template <class Char>
std::size_t countLoneLineEnds(const Char* text, std::size_t length) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < length; ++i)
        count += isLoneLineEnd(i > 0 ? text[i - 1] : Char(0), text[i],
                               i + 1 < length ? text[i + 1] : Char(0));
    return count;
}

// Makes each lone CR and each lone LF of text[0, length) CR LF, in place, so that the text needs
// no second buffer; text must have room for length + added characters, added as
// countLoneLineEnds gives it. It works from the end: every character moves up, so each is read
// before anything is written over it, and the character after it is kept from the step before.
template <class Char>
void convertLoneLineEnds(Char* text, std::size_t length, std::size_t added) {
    Char next = 0;
    // Once no line end before i is left to convert, the characters there stay where they are.
    for (std::size_t i = length, o = length + added; o != i;) {
        --i;
        const Char c = text[i];
        const bool lone = isLoneLineEnd(i > 0 ? text[i - 1] : Char(0), c, next);
        // Both places are written always and the lower one kept only where a CR or LF is added:
        // no branch that mispredicts at every line end. The lower one is at i or above.
        text[o - 1] = lone && c == '\r' ? Char('\n') : c;
        text[o - 2] = lone && c == '\n' ? Char('\r') : c;
        o -= 1 + std::size_t(lone);
        next = c;
    }
}

// The line starts of text[from, length) after those already in starts[0, count): one after each
// LF that ends a CR LF; crBefore says whether text[from - 1] is a CR. Gives the number of lines,
// or nothing at a lone CR or LF. A LF that ends the text starts no line.
template <class Char>
std::optional<std::size_t> finishLineStarts(const Char* text, std::size_t from, std::size_t length,
                                            bool crBefore, std::uint32_t* starts,
                                            std::size_t count) {
    for (std::size_t i = from; i < length; ++i) {
        const Char c = text[i];
        if (crBefore != (c == '\n'))
            return std::nullopt;
        if (c == '\n')
            starts[count++] = std::uint32_t(i + 1);
        crBefore = c == '\r';
    }
    if (crBefore)
        return std::nullopt;
    if (count > 1 && starts[count - 1] == length)
        --count;
    return count;
}

// How many entries the line start indexers need for a text of length characters: a text of
// CR LF pairs has at most length / 2 + 1 lines.
constexpr std::size_t lineStartCapacity(std::size_t length) {
    return length / 2 + 1;
}

// The start offsets of the lines of a text with no lone CR or LF, written to starts (which must
// hold lineStartCapacity(length) entries): 0 first, then one after every LF that is not the
// last character. Gives the number of lines, or nothing when the text holds a lone CR or LF.
template <class Char>
std::optional<std::size_t> indexLineStartsPlain(const Char* text, std::size_t length,
                                                std::uint32_t* starts) {
    starts[0] = 0;
    return finishLineStarts(text, 0, length, false, starts, 1);
}

using LineIndexFunction = std::optional<std::size_t> (*)(const std::uint8_t* text, std::size_t length,
                                                         std::uint32_t* starts);

struct LineIndexVariant {
    const char* name;
    LineIndexFunction index;
};

// The plain line indexer for 8-bit text and the vectorised one where the processor has it.
std::vector<LineIndexVariant> availableLineIndexers();

// The fastest of them, chosen once for the process.
LineIndexFunction fastestLineIndexer();
