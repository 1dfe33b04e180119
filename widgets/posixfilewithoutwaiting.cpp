#include "widgets/filewithoutwaiting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include "posix/retry.h"

namespace {

// A regular file opened for reading without waiting, closed again with it; -1 for anything else.
class RegularFile {
  public:
    explicit RegularFile(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(),
                      O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
        struct stat status;
        if (m_fd >= 0 && (fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode))) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (m_fd >= 0)
            m_size = status.st_size;
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int fd() const { return m_fd; }
    qint64 size() const { return m_size; }

    // Up to size bytes into data; -1 on a failure or where the read would wait.
    qint64 read(char* data, qint64 size) const {
        return retryInterrupted([&] { return ::read(m_fd, data, std::size_t(size)); });
    }

  private:
    int m_fd;
    qint64 m_size = 0;
};

} // namespace

bool couldWait(const QString& path) {
    struct stat status;
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    const RegularFile file(path);
    char byte;
    return file.fd() < 0 || file.read(&byte, 1) < 0;
}

std::optional<QByteArray> readWithoutWaiting(const QString& path, qint64 limit) {
    const RegularFile file(path);
    if (file.fd() < 0 || file.size() > limit)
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
