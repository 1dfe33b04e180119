#include "posixfilecalls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int PosixFileCalls::open(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

int PosixFileCalls::createTemp(std::string& pathTemplate, int likeFd) {
    int fd = ::mkostemp(pathTemplate.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    // mkstemp makes the file 0600; the replaced file keeps the permissions it had.
    struct stat original {};
    if (::fstat(likeFd, &original) == 0 && ::fchmod(fd, original.st_mode & 07777) == 0)
        return fd;
    int error = errno;
    ::close(fd);
    ::unlink(pathTemplate.c_str());
    errno = error;
    return -1;
}

ssize_t PosixFileCalls::read(int fd, void* buffer, std::size_t size) {
    return ::read(fd, buffer, size);
}

ssize_t PosixFileCalls::pwrite(int fd, const void* data, std::size_t size, off_t offset) {
    return ::pwrite(fd, data, size, offset);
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
