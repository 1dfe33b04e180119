#pragma once

#include <cstdint>
#include <filesystem>

// A generated card data file: rising card numbers, one or two tube designations per card
// ("ECC 85 / EF 80", "6AK5"), now and then a remark with umlauts, CR LF.
struct Catalogue {
    std::filesystem::path path;
    std::int64_t bytes = 0;
    std::int32_t cards = 0;
    std::int32_t rareOffset = 0; // in characters, where the rare term stands, in the last line only
};

// UTF-8 writes the same cards with a remark that holds "→", which Windows-1252 does not have, so
// that the card text keeps the catalogue as 16-bit characters. UTF-16 writes those cards as
// Windows Notepad saves "Unicode": little-endian after a byte order mark, two bytes a character.
enum class Encoding { Windows1252, Utf8, Utf16 };

// Designations as a user types them: the rare one occurs once, the common one in many cards.
inline constexpr char16_t rareTerm[] = u"eq 80";
inline constexpr char rareTermAscii[] = "eq 80";
inline constexpr char16_t commonTerm[] = u"ecc 8";
inline constexpr char commonTermAscii[] = "ecc 8";
// In no card.
inline constexpr char16_t absentTerm[] = u"eq 81";
inline constexpr char absentTermAscii[] = "eq 81";

// Writes a catalogue of about bytes bytes; the same size gives the same file.
Catalogue writeCatalogue(const std::filesystem::path& path, std::int64_t bytes, Encoding encoding);
