#pragma once

#include <optional>

#include <QByteArray>

// The reads of filewithoutwaiting, the same on every system once that system's own RegularFile
// has opened a regular file without waiting: isOpen, size, and read of up to so many bytes
// that gives -1 on a failure or where it would wait.

// Whether file opened and its first byte (if any) could be read.
template <typename RegularFile> bool firstByteReads(const RegularFile& file) {
    char byte;
    return file.isOpen() && file.read(&byte, 1) >= 0;
}

// The bytes of file; nothing when it did not open, holds more than limit bytes, or a read
// fails. Of a file that shrinks while it is read, what it still holds.
template <typename RegularFile>
std::optional<QByteArray> readWhole(const RegularFile& file, qint64 limit) {
    if (!file.isOpen() || file.size() > limit)
        return std::nullopt;
    QByteArray bytes(file.size(), Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const qint64 read = file.read(bytes.data() + got, bytes.size() - got);
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        got += read;
    }
    bytes.truncate(got);
    return bytes;
}
