#include "search/cardtext.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "codepage/cp1252.h"
#include "posix/retry.h"
#include "search/fileparts.h"
#include "search/findscan.h"
#include "search/lineends.h"
#include "search/utf16.h"
#include "search/utf8.h"

namespace {

constexpr std::size_t maxLength = std::numeric_limits<std::int32_t>::max();

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

// The text being loaded, in the one buffer that the file was read into, resized as the text grows
// or shrinks: no step copies it into a second buffer.
struct Content {
    PageBuffer text;
    std::size_t length = 0; // in characters
    bool wide = false;
    // Where the first byte beyond ASCII stands, found while the file was read.
    std::size_t firstNonAscii = std::string_view::npos;
};

// The LFs per block of the text; the number of LFs is missing while the counts do not describe
// the text as it stands.
struct LineIndex {
    std::vector<std::uint32_t> counts;
    std::optional<std::size_t> lineEnds;
};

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

// A part of the file, read and counted on its own. It reads pieces and counts the lines of each
// while it is still in the cache, supposing the common case: 8-bit text with CR LF line ends.
// Its counter and counts start from zero at its start; joining the parts adds the LFs before it.
struct Part {
    FilePart range;
    std::size_t done = 0; // bytes read
    LineCounter counter;
    bool counting = true;
    bool failed = false;
    std::size_t firstNonAscii = std::string_view::npos; // in the file
};

void readPart(int fd, std::uint8_t* bytes, std::uint32_t* counts, Part& part) {
    const LineIndexFunction countLines = fastestLineIndexer();
    std::size_t counted = part.range.start;
    auto countUpTo = [&](std::size_t end) {
        part.counting = part.counting && countLines(bytes, counted, end, counts, part.counter);
        counted = end;
    };
    for (std::size_t at = part.range.start; at < part.range.end;
         at = part.range.start + part.done) {
        const ssize_t got = retryInterrupted([&] {
            return pread(fd, bytes + at, std::min(readPiece, part.range.end - at), off_t(at));
        });
        if (got < 0) {
            part.failed = true;
            return;
        }
        if (got == 0)
            break;
        // The part before is not read yet: a LF first is taken to end its CR, which joining the
        // parts checks.
        if (part.done == 0 && part.range.start > 0)
            part.counter.crBefore = bytes[part.range.start] == '\n';
        if (part.firstNonAscii == std::string_view::npos)
            if (auto k =
                    firstNonAscii({reinterpret_cast<const char*>(bytes + at), std::size_t(got)});
                k != std::string_view::npos)
                part.firstNonAscii = at + k;
        part.done += std::size_t(got);
        // Each piece counted starts at a block's start.
        countUpTo((part.range.start + part.done) / lineBlock * lineBlock);
    }
    countUpTo(part.range.start + part.done);
}

// A file that reports no size although it has content, as those of /proc and of some FUSE file
// systems do: read on to its end into a buffer that doubles as it fills, as far as the longest
// text. Its lines are counted afterwards.
LoadError readUnsized(int fd, Content& content) {
    PageBuffer buffer(readPiece);
    std::size_t capacity = readPiece, length = 0;
    for (;;) {
        if (length == capacity) {
            if (capacity > maxLength)
                return LoadError::TooLarge;
            capacity *= 2;
            buffer.resize(capacity);
        }
        const ssize_t got =
            retryInterrupted([&] { return read(fd, buffer.bytes() + length, capacity - length); });
        if (got < 0)
            return LoadError::CannotRead;
        if (got == 0)
            break;
        length += std::size_t(got);
    }
    if (length > maxLength)
        return LoadError::TooLarge;
    buffer.resize(length);
    const std::size_t high = firstNonAscii({reinterpret_cast<const char*>(buffer.bytes()), length});
    content = {std::move(buffer), length, false, high};
    return LoadError::None;
}

LoadError readWholeFile(const std::filesystem::path& path, Content& content, LineIndex& index) {
    // Opened without blocking, so that a FIFO is refused below instead of waiting for a writer.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        return LoadError::CannotOpen;
    struct stat status;
    if (fstat(file.get(), &status) != 0)
        return LoadError::CannotRead;
    if (!S_ISREG(status.st_mode))
        return LoadError::CannotOpen;
    if (status.st_size == 0)
        return readUnsized(file.get(), content);
    // Refused before reading, so that a huge file costs no memory. Only a UTF-8 or UTF-16 file
    // could hold fewer characters than bytes; one of over 2 GiB is refused as well.
    if (std::uint64_t(status.st_size) > maxLength)
        return LoadError::TooLarge;
    const auto size = std::size_t(status.st_size);
    PageBuffer buffer(size);
    std::vector<std::uint32_t> counts(lineBlockCount(size));
    std::vector<Part> parts;
    for (const FilePart& range : fileParts(size))
        parts.emplace_back().range = range;
    {
        std::vector<std::jthread> helpers;
        auto read = [&](Part& part) { readPart(file.get(), buffer.bytes(), counts.data(), part); };
        for (std::size_t k = 1; k < parts.size(); ++k) {
            try {
                helpers.emplace_back(read, std::ref(parts[k]));
            } catch (const std::system_error&) {
                read(parts[k]); // no thread to be had: this one reads the part itself
            }
        }
        read(parts.front());
    }
    // A part that came up short means the file shrank while it was read: the text ends there.
    LineCounter counter;
    bool counting = true;
    std::size_t length = 0, firstHigh = std::string_view::npos;
    for (const Part& part : parts) {
        if (part.failed)
            return LoadError::CannotRead;
        if (part.range.start != length || part.done == 0)
            break;
        counting = counting && part.counting &&
                   (part.range.start == 0 ||
                    counter.crBefore == (buffer.bytes()[part.range.start] == '\n'));
        for (std::size_t b = part.range.start / lineBlock;
             b * lineBlock < part.range.start + part.done; ++b)
            counts[b] += std::uint32_t(counter.lineEnds);
        counter = {counter.lineEnds + part.counter.lineEnds, part.counter.crBefore};
        length += part.done;
        firstHigh = std::min(firstHigh, part.firstNonAscii);
    }
    if (counting && finishLineIndex(length, counts.data(), counter))
        index.lineEnds = counter.lineEnds;
    index.counts = std::move(counts);
    content = {std::move(buffer), length, false, firstHigh};
    return LoadError::None;
}

// The code page's byte for the UTF-8 sequence at the start of bytes, with the sequence's length;
// nothing when the sequence is ill-formed or its character is missing from the code page.
std::optional<std::uint8_t> codePageByte(std::string_view bytes, std::size_t& length) {
    char32_t codePoint;
    length = decodeUtf8Char(bytes, codePoint);
    if (length == 0 || codePoint > 0xFFFF)
        return std::nullopt;
    return cp1252::fromUnicode(char16_t(codePoint));
}

bool fitsCodePage(std::string_view bytes) {
    for (std::size_t length; !bytes.empty(); bytes.remove_prefix(length))
        if (!codePageByte(bytes, length))
            return false;
    return true;
}

enum class Encoding { Windows1252, Utf8, Utf8WithMark, Utf16Little, Utf16Big };

// How a card data file is written: as its byte order mark says (UTF-8, UTF-16 little- or
// big-endian), else UTF-8 when it is well-formed UTF-8 and holds characters beyond ASCII, else
// Windows-1252. firstNonAscii is where its first byte beyond ASCII stands.
Encoding encodingOf(std::string_view bytes, std::size_t firstNonAscii) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return Encoding::Utf8WithMark;
    if (bytes.starts_with("\xFF\xFE"))
        return Encoding::Utf16Little;
    if (bytes.starts_with("\xFE\xFF"))
        return Encoding::Utf16Big;
    if (firstNonAscii != std::string_view::npos && isUtf8(bytes.substr(firstNonAscii)))
        return Encoding::Utf8;
    return Encoding::Windows1252;
}

// A UTF-8 text whose characters all are in the code page is stored as 8-bit text, any other as
// 16-bit characters.
void decodeUtf8Content(Content& content, std::string_view bytes) {
    const std::size_t skipped = content.length - bytes.size(), size = bytes.size();
    if (fitsCodePage(bytes)) {
        // No character has fewer bytes in UTF-8 than in the code page: written behind the reading.
        std::uint8_t* out = content.text.bytes();
        content.length = 0;
        for (std::size_t length; !bytes.empty(); bytes.remove_prefix(length))
            out[content.length++] = *codePageByte(bytes, length);
        content.text.resize(content.length);
        return;
    }
    // The bytes move to the upper half of a buffer of twice their size and are decoded into it
    // from its start: no character has more 16-bit units than bytes, so the writing never
    // overtakes the reading.
    content.text.resize(2 * size);
    std::uint8_t* buffer = content.text.bytes();
    std::memmove(buffer + size, buffer + skipped, size);
    content.length = decodeUtf8({reinterpret_cast<const char*>(buffer + size), size},
                                reinterpret_cast<char16_t*>(buffer));
    content.text.resize(content.length * sizeof(char16_t));
    content.wide = true;
}

// Decodes the text as encodingOf says, in the buffer it was read into; gives whether the text
// changed. UTF-16 is kept as the 16-bit characters it holds.
bool decode(Content& content) {
    std::string_view bytes(reinterpret_cast<const char*>(content.text.bytes()), content.length);
    const Encoding encoding = encodingOf(bytes, content.firstNonAscii);
    switch (encoding) {
    case Encoding::Windows1252:
        return false;
    case Encoding::Utf8WithMark:
        decodeUtf8Content(content, bytes.substr(3));
        return true;
    case Encoding::Utf8:
        decodeUtf8Content(content, bytes);
        return true;
    case Encoding::Utf16Little:
    case Encoding::Utf16Big:
        content.length =
            decodeUtf16InPlace(content.text.bytes(), content.length,
                               encoding == Encoding::Utf16Big ? ByteOrder::Big : ByteOrder::Little);
        content.text.resize(content.length * sizeof(char16_t));
        content.wide = true;
        return true;
    }
    return false;
}

// Makes every line end CR LF and indexes the lines, unless the reading did.
template <class Char, class Indexer>
LoadError completeLineIndex(Content& content, Indexer countLines, LineIndex& index) {
    auto text = [&] { return reinterpret_cast<Char*>(content.text.bytes()); };
    auto build = [&] {
        index.counts.resize(lineBlockCount(content.length));
        return indexLines(countLines, text(), content.length, index.counts.data());
    };
    auto& lineEnds = index.lineEnds;
    if (!lineEnds)
        lineEnds = build();
    if (!lineEnds) {
        const std::size_t added = countLoneLineEnds(text(), content.length);
        if (content.length + added > maxLength)
            return LoadError::TooLarge;
        content.text.resize((content.length + added) * sizeof(Char));
        convertLoneLineEnds(text(), content.length, added);
        content.length += added;
        lineEnds = build();
    }
    return LoadError::None;
}

LoadError load(const std::filesystem::path& path, Content& content, LineIndex& index) {
    if (auto error = readWholeFile(path, content, index); error != LoadError::None)
        return error;
    if (decode(content))
        index.lineEnds.reset();
    return content.wide ? completeLineIndex<char16_t>(content, countLinesPlain<char16_t>, index)
                        : completeLineIndex<std::uint8_t>(content, fastestLineIndexer(), index);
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
