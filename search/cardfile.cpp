#include "search/cardfile.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "search/fileparts.h"
#include "search/lineends.h"
#include "search/readonlyfile.h"
#include "search/utf16.h"

namespace {

// Eight words tested together, which the compiler turns into a few vector instructions: a text
// of plain ASCII, the common case, is checked at the speed of the cache.
std::size_t firstNonAscii(std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 64 <= bytes.size(); i += 64) {
        std::uint64_t any = 0;
        for (std::size_t k = 0; k < 64; k += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i + k, 8);
            any |= word;
        }
        if ((any & 0x8080808080808080u) != 0)
            break;
    }
    for (; i < bytes.size(); ++i)
        if (std::uint8_t(bytes[i]) >= 0x80)
            return i;
    return std::string_view::npos;
}

// The first character of text[0, length) that decoding has to start from, as Content keeps it,
// or npos.
std::size_t firstToDecode(const std::uint8_t* text, std::size_t length) {
    return firstNonAscii({reinterpret_cast<const char*>(text), length});
}

std::size_t firstToDecode(const char16_t* text, std::size_t length) {
    const std::size_t at = firstSurrogate(text, length);
    return at < length ? at : std::string_view::npos;
}

// A card data file opened for reading, with its size (0 for one that reports none), and the byte
// order of its UTF-16 where it starts with a UTF-16 byte order mark; the text is then the bytes
// after the mark.
struct CardFile {
    ReadOnlyFile file;
    std::size_t size = 0;
    std::optional<ByteOrder> utf16;

    std::size_t textStart() const { return utf16 ? 2 : 0; }
};

// Opens the file and checks that it is a regular file that the longest text can hold.
LoadError openCardFile(const std::filesystem::path& path, CardFile& card) {
    std::uint64_t size = 0;
    switch (card.file.open(path, size)) {
    case ReadOnlyFile::Opened::Yes:
        break;
    case ReadOnlyFile::Opened::CannotOpen:
        return LoadError::CannotOpen;
    case ReadOnlyFile::Opened::CannotAsk:
        return LoadError::CannotRead;
    }
    // Refused before reading, so that a huge file costs no memory. Only a UTF-8 or UTF-16 file
    // could hold fewer characters than bytes; one of over 2 GiB is refused as well.
    if (size > maxTextLength)
        return LoadError::TooLarge;
    card.size = std::size_t(size);
    if (card.size == 0)
        return LoadError::None;
    char mark[2];
    const std::ptrdiff_t got = card.file.readAt(mark, 2, 0);
    if (got < 0)
        return LoadError::CannotRead;
    card.utf16 = utf16Mark({mark, std::size_t(got)});
    return LoadError::None;
}

// A part of the text, read and counted on its own. It reads pieces and counts the lines of each
// while it is still in the cache, supposing the common case: CR LF line ends. Its counter and
// counts start from zero at its start; joining the parts adds the LFs before it.
struct Part {
    FilePart range;       // bytes of the text, which start at the file's textStart
    std::size_t done = 0; // bytes read
    LineCounter counter;
    bool counting = true;
    bool failed = false;
    std::size_t decodeFrom = std::string_view::npos; // in characters of the whole text
};

template <class Char>
void readPart(const CardFile& card, std::uint8_t* bytes, std::uint32_t* counts, Part& part) {
    const LineIndexFunction<Char> countLines = fastestLineIndexer<Char>();
    auto* text = reinterpret_cast<Char*>(bytes);
    const std::size_t first = part.range.start / sizeof(Char);
    std::size_t counted = first;
    // Counts the whole characters up to end, which come in the file's byte order.
    auto countUpTo = [&](std::size_t end) {
        if (end == counted)
            return;
        if constexpr (sizeof(Char) == 2)
            toNativeOrder(text + counted, end - counted, *card.utf16);
        if (part.decodeFrom == std::string_view::npos)
            if (auto k = firstToDecode(text + counted, end - counted); k != std::string_view::npos)
                part.decodeFrom = counted + k;
        // The part before is not read yet: a LF first is taken to end its CR, which joining the
        // parts checks.
        if (counted == first && first > 0)
            part.counter.crBefore = text[first] == '\n';
        part.counting = part.counting && countLines(text, counted, end, counts, part.counter);
        counted = end;
    };
    for (std::size_t at = part.range.start; at < part.range.end;
         at = part.range.start + part.done) {
        const std::ptrdiff_t got = card.file.readAt(
            bytes + at, std::min(readPiece, part.range.end - at), card.textStart() + at);
        if (got < 0) {
            part.failed = true;
            return;
        }
        if (got == 0)
            break;
        part.done += std::size_t(got);
        // Each piece counted starts at a block's start.
        countUpTo((part.range.start + part.done) / sizeof(Char) / lineBlock * lineBlock);
    }
    countUpTo((part.range.start + part.done) / sizeof(Char));
}

// Reads the text into bytes in parts on threads of their own, each counting its lines as it goes.
template <class Char>
std::vector<Part> readParts(const CardFile& card, std::uint8_t* bytes, std::uint32_t* counts) {
    std::vector<Part> parts;
    for (const FilePart& range : fileParts(card.size - card.textStart()))
        parts.emplace_back().range = range;
    std::vector<std::jthread> helpers;
    auto read = [&](Part& part) { readPart<Char>(card, bytes, counts, part); };
    for (std::size_t k = 1; k < parts.size(); ++k) {
        try {
            helpers.emplace_back(read, std::ref(parts[k]));
        } catch (const std::system_error&) {
            read(parts[k]); // no thread to be had: this one reads the part itself
        }
    }
    read(parts.front());
    return parts;
}

// Joins the parts into one text and line index, which end where a part came up short.
template <class Char>
LoadError joinParts(const std::vector<Part>& parts, PageBuffer buffer,
                    std::vector<std::uint32_t> counts, Content& content, LineIndex& index) {
    const auto* text = reinterpret_cast<const Char*>(buffer.bytes());
    LineCounter counter;
    bool counting = true;
    std::size_t bytes = 0, decodeFrom = std::string_view::npos;
    // A part that came up short means that the file shrank while it was read.
    for (const Part& part : parts) {
        if (part.failed)
            return LoadError::CannotRead;
        if (part.range.start != bytes || part.done == 0)
            break;
        const std::size_t first = part.range.start / sizeof(Char),
                          end = (part.range.start + part.done) / sizeof(Char);
        counting = counting && part.counting &&
                   (first == 0 || end == first || counter.crBefore == (text[first] == '\n'));
        for (std::size_t b = first / lineBlock; b * lineBlock < end; ++b)
            counts[b] += std::uint32_t(counter.lineEnds);
        counter = {counter.lineEnds + part.counter.lineEnds, part.counter.crBefore};
        bytes += part.done;
        decodeFrom = std::min(decodeFrom, part.decodeFrom);
    }
    std::size_t length = bytes;
    if constexpr (sizeof(Char) == 2) {
        // A last byte alone becomes a character that the counting has not seen.
        length = wholeCharacters(reinterpret_cast<char16_t*>(buffer.bytes()), bytes);
        counting = counting && 2 * length == bytes;
    }
    counts.resize(lineBlockCount(length));
    if (counting && finishLineIndex(length, counts.data(), counter))
        index.lineEnds = counter.lineEnds;
    index.counts = std::move(counts);
    content = {std::move(buffer), length, sizeof(Char) == 2, decodeFrom};
    return LoadError::None;
}

// The text of a file that reports its size, and its line index as far as the reading made it.
template <class Char> LoadError readText(const CardFile& card, Content& content, LineIndex& index) {
    PageBuffer buffer(card.size);
    std::vector<std::uint32_t> counts(lineBlockCount(card.size));
    const std::vector<Part> parts = readParts<Char>(card, buffer.bytes(), counts.data());
    return joinParts<Char>(parts, std::move(buffer), std::move(counts), content, index);
}

// A file that reports no size although it has content, as those of /proc and of some FUSE file
// systems do: read on to its end into a buffer that doubles as it fills, as far as the longest
// text. Its lines are counted afterwards.
LoadError readUnsized(const ReadOnlyFile& file, Content& content) {
    PageBuffer buffer(readPiece);
    std::size_t capacity = readPiece, length = 0;
    for (;;) {
        if (length == capacity) {
            if (capacity > maxTextLength)
                return LoadError::TooLarge;
            capacity *= 2;
            buffer.resize(capacity);
        }
        const std::ptrdiff_t got = file.readOn(buffer.bytes() + length, capacity - length);
        if (got < 0)
            return LoadError::CannotRead;
        if (got == 0)
            break;
        length += std::size_t(got);
    }
    if (length > maxTextLength)
        return LoadError::TooLarge;
    buffer.resize(length);
    const std::size_t high = firstToDecode(buffer.bytes(), length);
    content = {std::move(buffer), length, false, high};
    return LoadError::None;
}

} // namespace

LoadError readCardFile(const std::filesystem::path& path, Content& content, LineIndex& index) {
    CardFile card;
    if (auto error = openCardFile(path, card); error != LoadError::None)
        return error;
    if (card.size == 0)
        return readUnsized(card.file, content);
    return card.utf16 ? readText<char16_t>(card, content, index)
                      : readText<std::uint8_t>(card, content, index);
}
