#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

// Long enough for another copy's access, which takes milliseconds, even on a busy disk; short
// enough that a copy stopped while it holds the lock (SIGSTOP, a debugger) freezes this one only
// briefly.
inline constexpr std::chrono::seconds lockWait{3};

// The system calls that the settings file makes, one per function, so that a test can make the
// disk fail. Results and errno as the POSIX calls of the same name.
class FileCalls {
  public:
    virtual ~FileCalls() = default;

    // Opens for reading and writing, without waiting on a FIFO or device; a missing file is
    // created empty, the target of a dangling symbolic link too.
    virtual int open(const std::filesystem::path& file) = 0;
    // Opens for reading only, without waiting on a FIFO or device.
    virtual int openForReading(const std::filesystem::path& file) = 0;
    virtual int fstat(int fd, struct stat& info) = 0;
    virtual int stat(const std::filesystem::path& file, struct stat& info) = 0;
    // Waits for an exclusive advisory lock (flock) on the open file, no longer than wait (zero:
    // tries once); it lasts until the close. -1 with EWOULDBLOCK when another holds it all that
    // time.
    virtual int lock(int fd, std::chrono::milliseconds wait) = 0;
    // The file's path with every symbolic link resolved (realpath); empty on failure.
    virtual std::filesystem::path realPath(const std::filesystem::path& file) = 0;
    // A new file from a template ending in XXXXXX, which is replaced by the name made; it gets
    // the owner and permissions of the file open on likeFd.
    virtual int createTemp(std::string& pathTemplate, int likeFd) = 0;
    virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
    virtual ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual int unlink(const std::filesystem::path& file) = 0;
};
