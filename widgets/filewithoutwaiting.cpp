#include "widgets/filewithoutwaiting.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include <QString>

#include "search/readonlyfile.h"

namespace {

// The regular file at path opened as the card data is, without waiting; its size, or nothing.
std::optional<std::uint64_t> openRegular(ReadOnlyFile& file, const QString& path) {
    std::uint64_t size = 0;
    if (file.open(std::filesystem::path(path.toStdU16String()), size) != ReadOnlyFile::Opened::Yes)
        return std::nullopt;
    return size;
}

} // namespace

bool couldWait(const QString& path) {
    std::error_code unknown;
    if (!std::filesystem::exists(std::filesystem::path(path.toStdU16String()), unknown))
        return false;
    ReadOnlyFile file;
    char byte;
    return !openRegular(file, path) || file.readOn(&byte, 1) < 0;
}

std::optional<QByteArray> readWithoutWaiting(const QString& path, qint64 limit) {
    ReadOnlyFile file;
    const std::optional<std::uint64_t> size = openRegular(file, path);
    if (!size || *size > std::uint64_t(limit))
        return std::nullopt;
    QByteArray bytes(qsizetype(*size), Qt::Uninitialized);
    qsizetype got = 0;
    // Of a file that shrinks while it is read, what it still holds.
    while (got < bytes.size()) {
        const std::ptrdiff_t read =
            file.readOn(bytes.data() + got, std::size_t(bytes.size() - got));
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        got += read;
    }
    bytes.truncate(got);
    return bytes;
}
