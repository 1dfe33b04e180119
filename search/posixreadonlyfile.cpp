#include "search/readonlyfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix/retry.h"

ReadOnlyFile::~ReadOnlyFile() {
    if (m_file >= 0)
        close(int(m_file));
}

ReadOnlyFile::Opened ReadOnlyFile::open(const std::filesystem::path& path, std::uint64_t& size) {
    // Opened without blocking, so that a FIFO is refused below instead of waiting for a writer.
    m_file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (m_file < 0)
        return Opened::CannotOpen;
    struct stat status;
    if (fstat(int(m_file), &status) != 0)
        return Opened::CannotAsk;
    if (!S_ISREG(status.st_mode))
        return Opened::CannotOpen;
    size = std::uint64_t(status.st_size);
    return Opened::Yes;
}

std::ptrdiff_t ReadOnlyFile::readAt(void* buffer, std::size_t size, std::uint64_t offset) const {
    return retryInterrupted([&] { return pread(int(m_file), buffer, size, off_t(offset)); });
}

std::ptrdiff_t ReadOnlyFile::readOn(void* buffer, std::size_t size) const {
    return retryInterrupted([&] { return read(int(m_file), buffer, size); });
}
