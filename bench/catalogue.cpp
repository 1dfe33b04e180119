#include "bench/catalogue.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "search/utf8.h"

namespace {

// No designation holds a Q, so the rare term cannot turn up by chance.
constexpr std::string_view designations[] = {
    "ECC 81", "ECC 82", "ECC 83", "ECC 84", "ECC 85", "ECC 86", "ECC 88",  "EF 80",
    "EF 86",  "EL 84",  "EL 34",  "EL 95",  "PCL 82", "PCL 86", "PCF 80",  "PCF 82",
    "PL 504", "PL 36",  "PY 88",  "EY 86",  "EZ 80",  "EZ 81",  "EABC 80", "ECH 81",
    "EBF 89", "UCH 81", "UBF 89", "DY 86",  "EM 84",  "AZ 1",   "6AK5",    "6AU6",
    "12AX7",  "12AU7",  "6L6",    "6V6",    "5U4",    "6SN7",   "807",     "2A3"};

struct Remark {
    std::string_view windows1252; // E4 ä, F6 ö, FC ü, DF ß
    std::string_view utf8;
};
constexpr Remark remarks[] = {{" (gepr\xFC"
                               "ft)",
                               " (geprüft)"},
                              {" Endr\xF6hre", " Endröhre"},
                              {" f\xFC"
                               "r Netzteil",
                               " für Netzteil"},
                              {" Ersatz f\xFC"
                               "r EL 84",
                               " Ersatz → EL 84"},
                              {" Gleichrichter", " Gleichrichter"},
                              {" wei\xDF", " weiß"}};

// The number of characters in text: in UTF-8 every byte but the continuation bytes starts one.
std::int32_t characters(std::string_view text, Encoding encoding) {
    if (encoding == Encoding::Windows1252)
        return static_cast<std::int32_t>(text.size());
    return static_cast<std::int32_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The UTF-16 little-endian bytes of a UTF-8 text, after their byte order mark.
std::string utf16(std::string_view utf8) {
    std::u16string text(utf8.size(), u'\0');
    text.resize(decodeUtf8(utf8, text.data()));
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + 2 * text.size());
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

} // namespace

Catalogue writeCatalogue(const std::filesystem::path& path, std::int64_t bytes, Encoding encoding) {
    std::mt19937 random(20240501);
    std::uniform_int_distribution<std::size_t> designation(0, std::size(designations) - 1);
    std::uniform_int_distribution<std::size_t> remark(0, std::size(remarks) - 1);
    std::uniform_int_distribution<int> percent(0, 99);

    // UTF-16 is made from UTF-8 of half the size; every character of these cards takes one
    // 16-bit unit, so the rare term's offset is counted as in UTF-8.
    const bool wide = encoding == Encoding::Utf16;
    if (wide)
        bytes /= 2;
    const bool utf8 = encoding != Encoding::Windows1252;
    Catalogue catalogue{path};
    const std::string lastTube = "EQ 80 / EL 84";
    const std::int64_t lastLineRoom = 16 + static_cast<std::int64_t>(lastTube.size());
    std::string text;
    text.reserve(static_cast<std::size_t>(bytes) + 64);
    std::int32_t number = 1000;
    while (static_cast<std::int64_t>(text.size()) + lastLineRoom < bytes) {
        number += 1 + percent(random) / 90; // now and then a number is missing
        text += std::to_string(number);
        text += ' ';
        text += designations[designation(random)];
        if (percent(random) < 60) {
            text += " / ";
            text += designations[designation(random)];
        }
        if (percent(random) < 8) {
            const Remark& r = remarks[remark(random)];
            text += utf8 ? r.utf8 : r.windows1252;
        }
        text += "\r\n";
        ++catalogue.cards;
    }
    text += std::to_string(number + 1) + ' ';
    catalogue.rareOffset = characters(text, encoding);
    text += lastTube + "\r\n";
    ++catalogue.cards;
    if (wide)
        text = utf16(text);

    std::ofstream file(path, std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
    catalogue.bytes = static_cast<std::int64_t>(text.size());
    return catalogue;
}
