#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A search term prepared for scanning Windows-1252 text without regard to case: its bytes in
// lower case, and two of its positions (the ones with the rarest bytes) whose both case variants
// the scan compares first over a whole block of text before checking a candidate in full.
struct PackedTerm {
    std::string folded;
    std::size_t first = 0;
    std::size_t second = 0;

    // Nothing when the term is empty or holds a character that Windows-1252 lacks.
    static std::optional<PackedTerm> make(std::u16string_view term);

    bool matchesAt(const std::uint8_t* text) const;
};

// Offset of the first occurrence of term that begins at or after start, or -1. Requires
// start + term length <= length.
using ScanFunction = std::ptrdiff_t (*)(const std::uint8_t* text, std::size_t length,
                                        std::size_t start, const PackedTerm& term);

struct ScanVariant {
    const char* name;
    ScanFunction scan;
};

// The plain scan and every vectorised one that this processor can run, plainest first.
std::vector<ScanVariant> availableScans();

// The fastest of them.
ScanFunction fastestScan();
