#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class LoadError { None, CannotOpen, CannotRead, TooLarge };

// The card data file in memory: one text, lines ending in CR LF, searched without regard to
// case. Offsets are 0-based, the character read is 1-based; both and Text() describe the same
// characters, line ends included.
class CardText {
public:
    // Replaces the whole text with the file's content. On failure the previous text stays
    // whole and the reason is returned.
    [[nodiscard]] LoadError LoadFile(const std::filesystem::path& path);

    std::u16string Text() const;
    std::int32_t Length() const;

    // Offset of the first occurrence of term at or after start, or -1. An empty term finds
    // nothing.
    std::int32_t Find(std::u16string_view term, std::int32_t start) const;

    // Number of the line that holds the character at offset (0-based lines).
    std::int32_t GetLineFromChar(std::int32_t offset) const;

    // The character at a 1-based index, or nothing past the end of the text.
    std::optional<char16_t> CharAt(std::int32_t index) const;
};
