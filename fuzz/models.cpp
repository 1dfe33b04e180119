#include "fuzz/models.h"

#include <algorithm>
#include <iterator>

#include "search/cardline.h"

namespace model {

namespace {

constexpr char16_t high1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Length of the well-formed UTF-8 sequence at bytes[i], or 0: the Unicode standard's table of
// well-formed byte sequences, row by row.
std::size_t sequenceAt(std::string_view bytes, std::size_t i) {
    struct Row {
        std::uint8_t leadLow, leadHigh, secondLow, secondHigh;
        std::size_t length;
    };
    static constexpr Row rows[] = {
        {0x00, 0x7F, 0x00, 0x00, 1}, {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
        {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
        {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    auto at = [&](std::size_t k) { return std::uint8_t(bytes[k]); };
    for (const Row& row : rows) {
        if (at(i) < row.leadLow || at(i) > row.leadHigh)
            continue;
        if (i + row.length > bytes.size())
            return 0;
        if (row.length > 1 && (at(i + 1) < row.secondLow || at(i + 1) > row.secondHigh))
            return 0;
        for (std::size_t k = 2; k < row.length; ++k)
            if (at(i + k) < 0x80 || at(i + k) > 0xBF)
                return 0;
        return row.length;
    }
    return 0;
}

bool isWellFormedUtf8(std::string_view bytes) {
    for (std::size_t i = 0, length; i < bytes.size(); i += length)
        if ((length = sequenceAt(bytes, i)) == 0)
            return false;
    return true;
}

std::u16string fromUtf8(std::string_view bytes) {
    std::u16string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = sequenceAt(bytes, i);
        if (length == 0) {
            text += u'\uFFFD';
            ++i;
            continue;
        }
        char32_t c = std::uint8_t(bytes[i]) & (length == 1 ? 0x7F : 0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            c = c << 6 | (std::uint8_t(bytes[i + k]) & 0x3F);
        if (c < 0x10000) {
            text += char16_t(c);
        } else {
            text += char16_t(0xD800 + ((c - 0x10000) >> 10));
            text += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        i += length;
    }
    return text;
}

bool isUpper(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x160 ||
           c == 0x152 || c == 0x17D || c == 0x178;
}

bool isLower(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || c == 0x161 ||
           c == 0x153 || c == 0x17E || c == 0xFF;
}

char16_t lower(char16_t c) {
    if (!isUpper(c))
        return c;
    return c == 0x178 ? 0xFF : c < 0x100 ? c + 0x20 : c + 1;
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

std::u16string windows1252(std::string_view bytes) {
    std::u16string text;
    for (char byte : bytes) {
        const auto b = std::uint8_t(byte);
        text += b >= 0x80 && b < 0xA0 ? high1252[b - 0x80] : char16_t(b);
    }
    return text;
}

std::optional<std::string> toWindows1252(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        const auto high = std::find(std::begin(high1252), std::end(high1252), c);
        if (high != std::end(high1252))
            bytes += char(0x80 + (high - std::begin(high1252)));
        else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            bytes += char(c);
        else
            return std::nullopt;
    }
    return bytes;
}

std::u16string utf16(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = std::uint8_t(bytes[i]), second = std::uint8_t(bytes[i + 1]);
        units += bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }
    auto high = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    auto low = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    std::u16string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (high(units[i]) && i + 1 < units.size() && low(units[i + 1])) {
            text += units.substr(i, 2);
            ++i;
        } else {
            text += high(units[i]) || low(units[i]) ? u'\uFFFD' : units[i];
        }
    }
    if (bytes.size() % 2 == 1)
        text += u'\uFFFD';
    return text;
}

std::u16string loadedText(std::string_view bytes) {
    const std::string_view bom = "\xEF\xBB\xBF";
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return withCrLf(utf16(bytes.substr(2), bytes[0] == '\xFE'));
    const bool beyondAscii =
        std::any_of(bytes.begin(), bytes.end(), [](char b) { return std::uint8_t(b) >= 0x80; });
    if (bytes.starts_with(bom))
        return withCrLf(fromUtf8(bytes.substr(bom.size())));
    if (beyondAscii && isWellFormedUtf8(bytes))
        return withCrLf(fromUtf8(bytes));
    return withCrLf(windows1252(bytes));
}

std::u16string withCrLf(std::u16string_view text) {
    std::u16string result;
    while (!text.empty()) {
        if (text.starts_with(u"\r\n") || text[0] == u'\r' || text[0] == u'\n') {
            result += u"\r\n";
            text.remove_prefix(text.starts_with(u"\r\n") ? 2 : 1);
        } else {
            result += text[0];
            text.remove_prefix(1);
        }
    }
    return result;
}

char16_t otherCase(char16_t c) {
    if (isUpper(c))
        return lower(c);
    if (!isLower(c))
        return c;
    return c == 0xFF ? 0x178 : c < 0x100 ? c - 0x20 : c - 1;
}

std::int32_t firstMatch(std::u16string_view text, std::u16string_view term, std::int32_t start) {
    if (term.empty())
        return -1;
    for (std::size_t p = std::size_t(std::max(start, 0)); p + term.size() <= text.size(); ++p) {
        bool match = true;
        for (std::size_t i = 0; i < term.size() && match; ++i)
            match = lower(text[p + i]) == lower(term[i]);
        if (match)
            return std::int32_t(p);
    }
    return -1;
}

std::u16string normalise(std::u16string_view term) {
    std::u16string result;
    for (std::size_t i = 0; i < term.size(); ++i) {
        if (i > 0 && isDigit(term[i - 1]) != isDigit(term[i]) && term[i - 1] != u' ' &&
            term[i] != u' ')
            result += u' ';
        result += term[i];
    }
    return result;
}

void Lookup::type(const std::u16string& term) {
    searchBox = term;
    changed();
}

void Lookup::click() {
    focusSearchBox();
    clicked();
}

void Lookup::search() {
    cardNumberBox.clear();
    tubeBox.clear();
    card.clear();
    std::u16string tubeText;
    notFoundShown = false;
    std::u16string term = searchBox;
    if (spacesChecked) {
        term = normalise(searchBox);
        // Only a write that changes the text raises Change.
        if (term != searchBox)
            type(term);
    }
    std::int32_t hit;
    if (continueTicked && !freshSearch) {
        previousPosition = position;
        position = firstMatch(text, term, previousPosition) + 1;
        hit = firstMatch(text, term, position);
    } else {
        freshSearch = false;
        hit = firstMatch(text, term, 0);
    }
    if (hit == -1) {
        notFoundShown = true;
        selectionLength = searchBox.size();
        focusSearchBox();
    } else {
        viewerEnabled = true;
        if (!continueTicked) {
            searchDefault = false;
            viewerDefault = true;
        }
        // The hit's line begins after the last LF before the hit.
        const std::size_t lf =
            hit == 0 ? std::u16string::npos : text.rfind(u'\n', std::size_t(hit - 1));
        std::size_t i = lf == std::u16string::npos ? 0 : lf + 1;
        for (; i < text.size() && text[i] != u' '; ++i)
            card += text[i];
        for (++i; i < text.size() && text[i] != u'\r'; ++i)
            tubeText += text[i];
        card.resize(std::min(card.size(), longestCardField));
        tubeText.resize(std::min(tubeText.size(), longestCardField));
    }
    cardNumberBox = card;
    tubeBox = tubeText;
}

// Change: everything that Click does except selecting the text.
void Lookup::changed() {
    notFoundShown = false;
    viewerEnabled = false;
    searchDefault = true;
    viewerDefault = false;
    cardNumberBox.clear();
    tubeBox.clear();
    freshSearch = true;
    position = 0;
}

void Lookup::clicked() {
    changed();
    selectionLength = searchBox.size();
}

// GotFocus: everything that Click does except hiding the not-found label.
void Lookup::focused() {
    const bool shown = notFoundShown;
    clicked();
    notFoundShown = shown;
}

void Lookup::focusSearchBox() {
    if (focusElsewhere) {
        focusElsewhere = false;
        focused();
    }
}

bool pngChunkRunsPastEnd(std::string_view bytes) {
    if (!bytes.starts_with("\x89PNG\r\n\x1A\n"))
        return false;
    std::uint64_t at = 8;
    while (at + 8 <= bytes.size()) {
        std::uint64_t length = 0;
        for (std::size_t i = 0; i < 4; ++i)
            length = length << 8 | std::uint8_t(bytes[at + i]);
        const bool last = bytes.substr(at + 4, 4) == "IEND";
        at += 4 + 4 + length + 4; // length, type, data, CRC
        if (at > bytes.size())
            return true;
        if (last)
            return false;
    }
    return false;
}

} // namespace model
