#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Line ends of the card text. Every line ends in CR LF; a lone CR or lone LF in a file is turned
// into CR LF on load, so that the text, its offsets and the line numbers all agree.

// A CR that no LF follows, or a LF that no CR precedes: a line end that loading makes CR LF.
template <class Char> bool isLoneLineEnd(Char previous, Char c, Char next) {
    return (c == '\r' && next != '\n') || (c == '\n' && previous != '\r');
}

// How many characters making every line end CR LF adds to text[from, length), the characters
// before from being the text's too: one for each lone CR and lone LF.
template <class Char>
std::size_t countLoneLineEndsPlain(const Char* text, std::size_t from, std::size_t length) {
    std::size_t count = 0;
    for (std::size_t i = from; i < length; ++i)
        count += isLoneLineEnd(i > 0 ? text[i - 1] : Char(0), text[i],
                               i + 1 < length ? text[i + 1] : Char(0));
    return count;
}

// The same for the whole text.
template <class Char> std::size_t countLoneLineEnds(const Char* text, std::size_t length) {
    return countLoneLineEndsPlain(text, 0, length);
}

// One step of convertLoneLineEnds: the character before i moves up to just before o, with the
// missing half where it is a lone line end; next is the character that stood after it.
template <class Char> void moveUpOne(Char* text, std::size_t& i, std::size_t& o, Char& next) {
    --i;
    const Char c = text[i];
    const bool lone = isLoneLineEnd(i > 0 ? text[i - 1] : Char(0), c, next);
    // Both places are written always and the lower one kept only where a CR or LF is added: no
    // branch that mispredicts at every line end. The lower one is at i or above.
    text[o - 1] = lone && c == '\r' ? Char('\n') : c;
    text[o - 2] = lone && c == '\n' ? Char('\r') : c;
    o -= 1 + std::size_t(lone);
    next = c;
}

// Makes each lone CR and each lone LF of text[0, length) CR LF, in place, so that the text needs
// no second buffer; text must have room for length + added characters, added as
// countLoneLineEnds gives it. It works from the end: every character moves up, so each is read
// before anything is written over it, and the character after it is kept from the step before.
template <class Char> void convertLoneLineEnds(Char* text, std::size_t length, std::size_t added) {
    Char next = 0;
    // Once no line end before i is left to convert, the characters there stay where they are.
    for (std::size_t i = length, o = length + added; o != i;)
        moveUpOne(text, i, o, next);
}

#if defined(__x86_64__)
// The same for 8-bit and 16-bit text, vectorised: 16 characters at a time where none of them is
// a lone line end.
template <> std::size_t countLoneLineEnds(const std::uint8_t* text, std::size_t length);
template <> std::size_t countLoneLineEnds(const char16_t* text, std::size_t length);
template <> void convertLoneLineEnds(std::uint8_t* text, std::size_t length, std::size_t added);
template <> void convertLoneLineEnds(char16_t* text, std::size_t length, std::size_t added);
#endif

// The line index: for each block of lineBlock characters, the number of LFs before it. Loading
// then writes one count per block instead of one entry per line, and a line or a line's start
// is found by counting within a single block.
constexpr std::size_t lineBlock = 4096;

// How many counts the line indexers write for a text of length characters: one for each block
// start at or before its end.
constexpr std::size_t lineBlockCount(std::size_t length) {
    return length / lineBlock + 1;
}

// Where the indexing of a text stands: the LFs before it, and whether a CR comes last.
struct LineCounter {
    std::size_t lineEnds = 0;
    bool crBefore = false;
};

// Counts the LFs of text[from, to) on from the counter, the text before from, and writes the
// count at each block start. Gives false at a lone CR or LF.
template <class Char>
bool countLinesPlain(const Char* text, std::size_t from, std::size_t to, std::uint32_t* counts,
                     LineCounter& counter) {
    for (std::size_t i = from; i < to; ++i) {
        if (i % lineBlock == 0)
            counts[i / lineBlock] = std::uint32_t(counter.lineEnds);
        const Char c = text[i];
        if (counter.crBefore != (c == '\n'))
            return false;
        counter.lineEnds += c == '\n';
        counter.crBefore = c == '\r';
    }
    return true;
}

// A line indexer counts a text piece by piece, each piece starting at a multiple of lineBlock,
// into counts that hold lineBlockCount(length) entries, length being the whole text's.
template <class Char>
using LineIndexFunction = bool (*)(const Char* text, std::size_t from, std::size_t to,
                                   std::uint32_t* counts, LineCounter& counter);

// Completes the index of a text of length characters once all of it is counted; gives false
// when it ends in a lone CR.
inline bool finishLineIndex(std::size_t length, std::uint32_t* counts, const LineCounter& counter) {
    if (length % lineBlock == 0)
        counts[length / lineBlock] = std::uint32_t(counter.lineEnds);
    return !counter.crBefore;
}

// The line index of a whole text in one piece. Gives the number of LFs, or nothing when the text
// holds a lone CR or LF.
template <class Char, class Indexer>
std::optional<std::size_t> indexLines(Indexer countLines, const Char* text, std::size_t length,
                                      std::uint32_t* counts) {
    LineCounter counter;
    if (!countLines(text, 0, length, counts, counter) || !finishLineIndex(length, counts, counter))
        return std::nullopt;
    return counter.lineEnds;
}

// The number of LFs in text[from, to), one character at a time.
template <class Char>
std::size_t countLineEndsPlain(const Char* text, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    for (std::size_t i = from; i < to; ++i)
        count += text[i] == '\n';
    return count;
}

// The offset just after the n-th LF (counted from 1) of text[from, to), which holds it, one
// character at a time.
template <class Char>
std::size_t afterLineEndPlain(const Char* text, std::size_t from, std::size_t to, std::size_t n) {
    for (std::size_t i = from; i < to; ++i)
        if (text[i] == '\n' && --n == 0)
            return i + 1;
    return to;
}

// The same for 8-bit text (Char = std::uint8_t) and 16-bit text (Char = char16_t), vectorised
// where the processor has vectors: a block is counted or walked in well under a microsecond.
template <class Char> std::size_t countLineEnds(const Char* text, std::size_t from, std::size_t to);
template <class Char>
std::size_t afterLineEnd(const Char* text, std::size_t from, std::size_t to, std::size_t n);

// The line that holds the character at offset (at most length) of an indexed text: the LFs
// before it.
template <class Char>
std::size_t lineEndsBefore(const Char* text, const std::uint32_t* counts, std::size_t offset) {
    const std::size_t block = offset / lineBlock;
    return counts[block] + countLineEnds(text, block * lineBlock, offset);
}

// The offset after the n-th LF (counted from 1) of an indexed text of length characters, which
// holds at least n; its block is the last whose count is below n.
template <class Char>
std::size_t afterLineEndIndexed(const Char* text, std::size_t length, const std::uint32_t* counts,
                                std::size_t n) {
    const std::uint32_t* end = counts + lineBlockCount(length);
    const auto block =
        std::size_t(std::upper_bound(counts, end, std::uint32_t(n - 1)) - counts - 1);
    return afterLineEnd(text, block * lineBlock, length, n - counts[block]);
}

template <class Char> struct LineIndexVariant {
    const char* name;
    LineIndexFunction<Char> index;
};

// The plain line indexer for 8-bit text (Char = std::uint8_t) or 16-bit text (Char = char16_t),
// and the vectorised ones where the processor has them.
template <class Char> std::vector<LineIndexVariant<Char>> availableLineIndexers();

// The fastest of them, chosen once for the process.
template <class Char> LineIndexFunction<Char> fastestLineIndexer();
