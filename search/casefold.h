#pragma once

#include <array>
#include <cstdint>

// Simple case folding over the letters of Windows-1252: A-Z, À-Þ (not ×), Š, Œ, Ž and Ÿ pair with
// their lower-case forms; ß has no upper-case partner in the code page and matches only itself.
namespace casefold {

constexpr std::array<std::uint8_t, 256> makeOtherCase() {
    std::array<std::uint8_t, 256> other{};
    for (int b = 0; b < 256; ++b)
        other[b] = std::uint8_t(b);
    auto pair = [&](int upper, int lower) {
        other[upper] = std::uint8_t(lower);
        other[lower] = std::uint8_t(upper);
    };
    for (int b = 'A'; b <= 'Z'; ++b)
        pair(b, b + 0x20);
    for (int b = 0xC0; b <= 0xDE; ++b)
        if (b != 0xD7)
            pair(b, b + 0x20);
    pair(0x8A, 0x9A); // Š š
    pair(0x8C, 0x9C); // Œ œ
    pair(0x8E, 0x9E); // Ž ž
    pair(0x9F, 0xFF); // Ÿ ÿ
    return other;
}

constexpr std::array<std::uint8_t, 256> makeFolded() {
    constexpr auto other = makeOtherCase();
    std::array<std::uint8_t, 256> folded{};
    for (int b = 0; b < 256; ++b) {
        // Of each pair the lower-case letter is the one further up the code page.
        folded[b] = other[b] > b ? other[b] : std::uint8_t(b);
    }
    return folded;
}

// The byte of the same letter in the other case, or the byte itself.
inline constexpr std::array<std::uint8_t, 256> otherCase = makeOtherCase();
// The byte in lower case, or the byte itself.
inline constexpr std::array<std::uint8_t, 256> folded = makeFolded();

} // namespace casefold
