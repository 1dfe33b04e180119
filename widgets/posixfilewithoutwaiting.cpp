#include "widgets/filewithoutwaiting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include "posix/retry.h"
#include "widgets/regularfilereads.h"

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

    bool isOpen() const { return m_fd >= 0; }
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
    return stat(QFile::encodeName(path).constData(), &status) == 0 &&
           !firstByteReads(RegularFile(path));
}

std::optional<QByteArray> readWithoutWaiting(const QString& path, qint64 limit) {
    return readWhole(RegularFile(path), limit);
}
