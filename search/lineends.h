#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Line ends of the card text. Every line ends in CR LF; a lone CR or lone LF in a file is turned
// into CR LF on load, so that the text, its offsets and the line numbers all agree.

// Copies text to out with each lone CR and each lone LF made CR LF; out must hold
// 2 * length + 1 characters. Gives the length written.
template <class Char>
std::size_t convertLoneLineEnds(const Char* text, std::size_t length, Char* out) {
    std::size_t o = 0;
    Char previous = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const Char c = text[i];
        const Char next = i + 1 < length ? text[i + 1] : Char(0);
        // The added CR and LF are written always and kept only where needed: no branch that
        // mispredicts at every line end.
        out[o] = '\r';
        o += c == '\n' && previous != '\r';
        out[o++] = c;
        out[o] = '\n';
        o += c == '\r' && next != '\n';
        previous = c;
    }
    return o;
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

LineIndexFunction fastestLineIndexer();
