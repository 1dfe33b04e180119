#include "search/cardtext.h"

#include <algorithm>
#include <new>
#include <utility>

#include "codepage/cp1252.h"
#include "search/cardencoding.h"
#include "search/cardfile.h"
#include "search/findscan.h"
#include "search/lineends.h"

namespace {

// Makes every line end CR LF and indexes the lines, unless the reading did.
template <class Char> LoadError completeLineIndex(Content& content, LineIndex& index) {
    auto text = [&] { return reinterpret_cast<Char*>(content.text.bytes()); };
    auto build = [&] {
        index.counts.resize(lineBlockCount(content.length));
        return indexLines(fastestLineIndexer<Char>(), text(), content.length, index.counts.data());
    };
    auto& lineEnds = index.lineEnds;
    if (!lineEnds)
        lineEnds = build();
    if (!lineEnds) {
        const std::size_t added = countLoneLineEnds(text(), content.length);
        if (content.length + added > maxTextLength)
            return LoadError::TooLarge;
        content.text.resize((content.length + added) * sizeof(Char));
        convertLoneLineEnds(text(), content.length, added);
        content.length += added;
        lineEnds = build();
    }
    return LoadError::None;
}

LoadError load(const std::filesystem::path& path, Content& content, LineIndex& index) {
    if (auto error = readCardFile(path, content, index); error != LoadError::None)
        return error;
    if (decode(content))
        index.lineEnds.reset();
    return content.wide ? completeLineIndex<char16_t>(content, index)
                        : completeLineIndex<std::uint8_t>(content, index);
}

template <class Char>
std::int32_t findIn(const Char* text, std::size_t length, std::size_t from,
                    std::u16string_view term) {
    auto packed = PackedTerm<Char>::make(term);
    return packed ? std::int32_t(fastestScan<Char>()(text, length, from, *packed)) : -1;
}

} // namespace

LoadError CardText::loadFile(const std::filesystem::path& path) {
    Content content;
    LineIndex index;
    // Memory refused on the way fails the load like an unreadable file: the text stays whole.
    try {
        if (auto error = load(path, content, index); error != LoadError::None)
            return error;
    } catch (const std::bad_alloc&) {
        return LoadError::TooLarge;
    }
    m_text = std::move(content.text);
    m_wide = content.wide;
    m_length = std::int32_t(content.length);
    m_lineCounts = std::move(index.counts);
    // A LF that ends the text starts no line.
    const bool lfLast = m_length > 0 && charAt(m_length) == u'\n';
    m_lineCount = *index.lineEnds + 1 - std::size_t(lfLast);
    return LoadError::None;
}

std::u16string CardText::text() const {
    if (m_wide)
        return std::u16string(wideText(), std::size_t(m_length));
    return cp1252::decode(
        std::string_view(reinterpret_cast<const char*>(m_text.bytes()), std::size_t(m_length)));
}

std::int32_t CardText::length() const {
    return m_length;
}

std::int32_t CardText::find(std::u16string_view term, std::int32_t start) const {
    const auto from = std::size_t(std::max(start, 0));
    if (term.empty() || from + term.size() > std::size_t(m_length))
        return -1;
    return m_wide ? findIn(wideText(), std::size_t(m_length), from, term)
                  : findIn(m_text.bytes(), std::size_t(m_length), from, term);
}

std::int32_t CardText::lineFromChar(std::int32_t offset) const {
    if (m_lineCount == 0)
        return 0;
    const auto at = std::size_t(std::clamp(offset, 0, m_length));
    const std::size_t line = m_wide ? lineEndsBefore(wideText(), m_lineCounts.data(), at)
                                    : lineEndsBefore(m_text.bytes(), m_lineCounts.data(), at);
    return std::int32_t(std::min(line, m_lineCount - 1));
}

std::int32_t CardText::lineStart(std::int32_t line) const {
    if (line <= 0)
        return 0;
    const auto length = std::size_t(m_length), n = std::size_t(line);
    return std::int32_t(m_wide
                            ? afterLineEndIndexed(wideText(), length, m_lineCounts.data(), n)
                            : afterLineEndIndexed(m_text.bytes(), length, m_lineCounts.data(), n));
}

std::optional<char16_t> CardText::charAt(std::int32_t index) const {
    if (index < 1 || index > m_length)
        return std::nullopt;
    const auto k = std::size_t(index - 1);
    return m_wide ? wideText()[k] : cp1252::toUnicode(m_text.bytes()[k]);
}
