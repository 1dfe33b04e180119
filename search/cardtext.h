#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/cardfile.h"
#include "search/pagebuffer.h"

// The card data file in memory: one text, lines ending in CR LF, searched without regard to
// case. Offsets are 0-based, the character read is 1-based; both and text() describe the same
// characters, line ends included.
class CardText {
  public:
    // Replaces the whole text with the file's content. On failure, memory refused included, the
    // previous text stays whole and the reason is returned; nothing is thrown.
    [[nodiscard]] LoadError loadFile(const std::filesystem::path& path);

    std::u16string text() const;
    std::int32_t length() const;

    // Offset of the first occurrence of term at or after start, or -1. An empty term finds
    // nothing.
    std::int32_t find(std::u16string_view term, std::int32_t start) const;

    // Number of the line that holds the character at offset (0-based lines).
    std::int32_t lineFromChar(std::int32_t offset) const;
    // Offset of the first character of a line that lineFromChar gave.
    std::int32_t lineStart(std::int32_t line) const;

    // The character at a 1-based index, or nothing past the end of the text.
    std::optional<char16_t> charAt(std::int32_t index) const;

  private:
    const char16_t* wideText() const { return reinterpret_cast<const char16_t*>(m_text.bytes()); }

    // The text as Windows-1252 bytes, or as 16-bit characters when it holds characters beyond
    // the code page (a UTF-8 file can).
    PageBuffer m_text;
    bool m_wide = false;
    std::int32_t m_length = 0;
    // The number of LFs before each block of the text's characters, as lineends.h builds it.
    std::vector<std::uint32_t> m_lineCounts;
    std::size_t m_lineCount = 0;
};
