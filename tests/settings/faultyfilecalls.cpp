#include "tests/settings/faultyfilecalls.h"

#include <cerrno>
#include <csignal>
#include <utility>

FaultyFileCalls::FaultyFileCalls(Faults faults, std::filesystem::path refusedFolder)
    : m_faults(faults), m_refusedFolder(std::move(refusedFolder)) {}

int FaultyFileCalls::open(const std::filesystem::path& file) {
    if (m_faults.openRefused && file.parent_path() == m_refusedFolder) {
        errno = EROFS;
        return -1;
    }
    if (interrupt())
        return -1;
    return track(PosixFileCalls::open(file));
}

int FaultyFileCalls::openForReading(const std::filesystem::path& file) {
    if (interrupt())
        return -1;
    return track(PosixFileCalls::openForReading(file));
}

int FaultyFileCalls::lock(int fd, std::chrono::milliseconds wait) {
    if (interrupt())
        return -1;
    return PosixFileCalls::lock(fd, wait);
}

int FaultyFileCalls::createTemp(std::string& pathTemplate, int likeFd) {
    if (m_faults.noTemporaryFile) {
        errno = EACCES;
        return -1;
    }
    return track(PosixFileCalls::createTemp(pathTemplate, likeFd));
}

ssize_t FaultyFileCalls::pread(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    if (m_faults.readFails) {
        errno = EIO;
        return -1;
    }
    if (interrupt())
        return -1;
    return PosixFileCalls::pread(fd, buffer, size, offset);
}

ssize_t FaultyFileCalls::pwrite(int fd, const void* data, std::size_t size, std::uint64_t offset) {
    if (m_faults.writeFails) {
        errno = ENOSPC;
        return -1;
    }
    if (m_faults.stopsAtFirstWrite && !std::exchange(m_stopped, true))
        ::raise(SIGSTOP);
    if (interrupt())
        return -1;
    return PosixFileCalls::pwrite(fd, data, size, offset);
}

int FaultyFileCalls::fsync(int fd) {
    if (m_faults.fsyncFails) {
        errno = EIO;
        return -1;
    }
    if (interrupt())
        return -1;
    return PosixFileCalls::fsync(fd);
}

int FaultyFileCalls::close(int fd) {
    m_open.erase(fd);
    int result = PosixFileCalls::close(fd);
    if (m_faults.closeFails || m_faults.interrupted) {
        errno = m_faults.closeFails ? EIO : EINTR;
        return -1;
    }
    return result;
}

int FaultyFileCalls::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (m_faults.renameFails) {
        errno = EXDEV;
        return -1;
    }
    return PosixFileCalls::rename(from, to);
}

int FaultyFileCalls::track(int fd) {
    if (fd >= 0)
        m_open.insert(fd);
    return fd;
}

bool FaultyFileCalls::interrupt() {
    if (!m_faults.interrupted)
        return false;
    m_interruptedLast = !m_interruptedLast;
    if (m_interruptedLast)
        errno = EINTR;
    return m_interruptedLast;
}
