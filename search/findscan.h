#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A search term prepared for scanning text without regard to case, the text held as
// Windows-1252 bytes (Char = std::uint8_t) or as 16-bit characters (Char = char16_t): each
// character in lower case and in the other case, and two of its positions (the ones with the
// rarest characters) whose both cases the scan compares first over a whole block of text before
// checking a candidate in full.
// The cases are strings so that a term of a few characters, as typed, is kept without asking
// for memory: a continued search prepares its term for every hit.
template <class Char> struct PackedTerm {
    std::basic_string<Char> folded;
    std::basic_string<Char> otherCase;
    std::size_t first = 0;
    std::size_t second = 0;

    // Nothing when the term is empty or, for 8-bit text, holds a character that Windows-1252
    // lacks.
    static std::optional<PackedTerm> make(std::u16string_view term);

    bool matchesAt(const Char* text) const;
};

// Offset of the first occurrence of term that begins at or after start, or -1. Requires
// start + term length <= length.
template <class Char>
using ScanFunction = std::ptrdiff_t (*)(const Char* text, std::size_t length, std::size_t start,
                                        const PackedTerm<Char>& term);

template <class Char> struct ScanVariant {
    const char* name;
    ScanFunction<Char> scan;
};

// The plain scan and every vectorised one that this processor can run, plainest first.
template <class Char> std::vector<ScanVariant<Char>> availableScans();

// The fastest of them, chosen once for the process.
template <class Char> ScanFunction<Char> fastestScan();
