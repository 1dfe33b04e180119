#include "settings/posixfilecalls.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// O_NONBLOCK keeps a FIFO or device from holding the open (or a later read) until someone
// answers; it changes nothing for a regular file.
int PosixFileCalls::open(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
}

int PosixFileCalls::openForReading(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

namespace {

int toStatus(int result, const struct stat& info, FileStatus& status) {
    if (result == 0)
        status = {S_ISREG(info.st_mode), std::uint64_t(info.st_size), std::uint64_t(info.st_dev),
                  std::uint64_t(info.st_ino)};
    return result;
}

} // namespace

std::unique_ptr<FileCalls> systemFileCalls() {
    return std::make_unique<PosixFileCalls>();
}

int PosixFileCalls::fstat(int fd, FileStatus& status) {
    struct stat info {};
    return toStatus(::fstat(fd, &info), info, status);
}

int PosixFileCalls::stat(const std::filesystem::path& file, FileStatus& status) {
    struct stat info {};
    return toStatus(::stat(file.c_str(), &info), info, status);
}

// A blocking flock cannot be given up without a signal, so the lock is tried every millisecond:
// often enough to catch the short gap between two accesses of a busy copy.
int PosixFileCalls::lock(int fd, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        int result = ::flock(fd, LOCK_EX | LOCK_NB);
        if (result == 0 || errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::filesystem::path PosixFileCalls::realPath(const std::filesystem::path& file) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(file.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::filesystem::path(resolved.get()) : std::filesystem::path();
}

int PosixFileCalls::createTemp(std::string& pathTemplate, int likeFd) {
    int fd = ::mkostemp(pathTemplate.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    // mkstemp makes the file 0600 and the caller's; the replaced file keeps its owner, group and
    // permissions, and where the caller may not give it that owner there is no new file. The
    // owner comes first, as a change of owner clears the set-user-ID bits.
    struct stat original {};
    if (::fstat(likeFd, &original) == 0 && ::fchown(fd, original.st_uid, original.st_gid) == 0 &&
        ::fchmod(fd, original.st_mode & 07777) == 0)
        return fd;
    int error = errno;
    ::close(fd);
    ::unlink(pathTemplate.c_str());
    errno = error;
    return -1;
}

ssize_t PosixFileCalls::pread(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    return ::pread(fd, buffer, size, off_t(offset));
}

ssize_t PosixFileCalls::pwrite(int fd, const void* data, std::size_t size, std::uint64_t offset) {
    return ::pwrite(fd, data, size, off_t(offset));
}

int PosixFileCalls::fsync(int fd) {
    return ::fsync(fd);
}

int PosixFileCalls::close(int fd) {
    return ::close(fd);
}

int PosixFileCalls::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return std::rename(from.c_str(), to.c_str());
}

int PosixFileCalls::unlink(const std::filesystem::path& file) {
    return ::unlink(file.c_str());
}
