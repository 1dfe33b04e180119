#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Windows-1252, the code page of the card data and settings files. The five bytes that the
// code page leaves undefined (81, 8D, 8F, 90, 9D) map to the code points of the same value,
// so every byte has a character and the mapping is reversible.
namespace cp1252 {

char16_t toUnicode(std::uint8_t byte);

// The byte for a character, or nothing when the code page lacks it.
std::optional<std::uint8_t> fromUnicode(char16_t c);

std::u16string decode(std::string_view bytes);

// Nothing when any character is missing from the code page: a text is never stored mangled.
std::optional<std::string> encode(std::u16string_view text);

} // namespace cp1252
