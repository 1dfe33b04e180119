#include "settings/settingsaccess.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "codepage/cp1252.h"
#include "posix/retry.h"

namespace {

// A text's length in two bytes, then room for the longest path.
constexpr std::size_t recordSize = 2 + maxStoredPathLength;
// Records 1 to 3, all that the program reads.
constexpr std::size_t recordsSize = 3 * recordSize;

std::size_t recordStart(int record) {
    return std::size_t(record - 1) * recordSize;
}

std::string littleEndian(std::uint16_t value) {
    return {char(value & 0xFF), char(value >> 8)};
}

} // namespace

SettingsAccess::SettingsAccess(FileCalls& calls, std::filesystem::path file, int fd)
    : m_calls(calls), m_file(std::move(file)), m_fd(fd) {}

SettingsAccess::~SettingsAccess() {
    close();
}

bool SettingsAccess::load() {
    std::optional<std::size_t> size = readRecords(m_fd);
    m_tailUnread = size && *size > m_content.size();
    return size.has_value();
}

bool SettingsAccess::loadCopy(int source) {
    return readRecords(source).has_value();
}

// Reads no more than the records and the size that fstat reported, so that neither a large file
// nor one that grows while it is read makes an endless read.
std::optional<std::size_t> SettingsAccess::readRecords(int fd) {
    FileStatus status;
    if (m_calls.fstat(fd, status) != 0)
        return std::nullopt;
    const auto size = std::size_t(status.size);
    m_content.assign(std::min(size, recordsSize), '\0');
    std::size_t done = 0;
    while (done < m_content.size()) {
        ssize_t got = retryInterrupted([&] {
            return m_calls.pread(fd, m_content.data() + done, m_content.size() - done, done);
        });
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    m_content.resize(done);
    return size;
}

std::optional<std::uint16_t> SettingsAccess::wordAt(std::size_t offset) const {
    if (m_content.size() < offset + 2)
        return std::nullopt;
    return std::uint16_t(std::uint8_t(m_content[offset]) | std::uint8_t(m_content[offset + 1])
                                                               << 8);
}

std::u16string SettingsAccess::readString(int record) const {
    const std::size_t start = recordStart(record);
    const std::size_t length = wordAt(start).value_or(0);
    // A length over the record's room or a text cut off by the file's end: a damaged record.
    if (length > maxStoredPathLength || m_content.size() < start + 2 + length)
        return {};
    return cp1252::decode(std::string_view(m_content).substr(start + 2, length));
}

std::int16_t SettingsAccess::readInteger(int record) const {
    return std::int16_t(wordAt(recordStart(record)).value_or(0));
}

WriteResult SettingsAccess::writeString(int record, std::u16string_view text) {
    // A character outside the code page fails like an overlong text: a path is never stored
    // mangled.
    std::optional<std::string> bytes = cp1252::encode(text);
    if (!bytes || bytes->size() > maxStoredPathLength)
        return WriteResult::RecordLength;
    return put(recordStart(record), littleEndian(std::uint16_t(bytes->size())) + *bytes)
               ? WriteResult::Done
               : WriteResult::IoFailure;
}

WriteResult SettingsAccess::writeInteger(int record, std::int16_t value) {
    return put(recordStart(record), littleEndian(std::uint16_t(value))) ? WriteResult::Done
                                                                        : WriteResult::IoFailure;
}

bool SettingsAccess::close() {
    if (m_fd < 0)
        return true;
    return closeSynced(std::exchange(m_fd, -1));
}

// A close that a signal interrupted has released the descriptor all the same, and what was
// written through it is synced already, so only another error counts.
bool SettingsAccess::closeSynced(int fd) {
    return m_calls.close(fd) == 0 || errno == EINTR;
}

bool SettingsAccess::put(std::size_t offset, std::string_view data) {
    // Skipped records are zero, so they read as the empty text or 0.
    if (m_content.size() < offset + data.size())
        m_content.resize(offset + data.size(), '\0');
    m_content.replace(offset, data.size(), data);
    // A file whose tail was not read can only be written in place, or the tail would be lost.
    if (!m_tailUnread) {
        switch (replaceFile()) {
        case Replaced::Yes:
            return true;
        case Replaced::Failed:
            return false;
        case Replaced::NoTemporaryFile:
            break;
        }
    }
    // In place every byte but the record's is written as it was, so nothing else changes.
    return writeContent(m_fd);
}

// Writes the new content beside the file and renames it over, so a failure at any step leaves
// the old file whole.
SettingsAccess::Replaced SettingsAccess::replaceFile() {
    std::string tempName = m_file.string() + ".XXXXXX";
    int temp = m_calls.createTemp(tempName, m_fd);
    if (temp < 0)
        return Replaced::NoTemporaryFile;
    bool written = writeContent(temp);
    written = closeSynced(temp) && written;
    if (written && m_calls.rename(tempName, m_file) == 0)
        return Replaced::Yes;
    m_calls.unlink(tempName);
    return Replaced::Failed;
}

bool SettingsAccess::writeContent(int fd) {
    for (std::size_t offset = 0; offset < m_content.size();) {
        ssize_t done = retryInterrupted([&] {
            return m_calls.pwrite(fd, m_content.data() + offset, m_content.size() - offset, offset);
        });
        if (done <= 0)
            return false;
        offset += std::size_t(done);
    }
    return retryInterrupted([&] { return m_calls.fsync(fd); }) == 0;
}
