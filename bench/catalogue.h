#pragma once

#include <cstdint>
#include <filesystem>

// A generated card data file: rising card numbers, one or two tube designations per card
// ("ECC 85 / EF 80", "6AK5"), now and then a remark with umlauts, Windows-1252, CR LF.
struct Catalogue {
    std::filesystem::path path;
    std::int64_t bytes = 0;
    std::int32_t cards = 0;
    std::int32_t rareOffset = 0; // where the rare term stands, in the last line only
};

// Designations as a user types them: the rare one occurs once, the common one in many cards.
inline constexpr char16_t rareTerm[] = u"eq 80";
inline constexpr char rareTermAscii[] = "eq 80";
inline constexpr char16_t commonTerm[] = u"ecc 8";
inline constexpr char commonTermAscii[] = "ecc 8";

// Writes a catalogue of about bytes bytes; the same size gives the same file.
Catalogue writeCatalogue(const std::filesystem::path& path, std::int64_t bytes);
