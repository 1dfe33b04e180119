#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/types.h>

// Long enough for another copy's access, which takes milliseconds, even on a busy disk; short
// enough that a copy stopped while it holds the lock (SIGSTOP, a debugger) freezes this one only
// briefly.
inline constexpr std::chrono::seconds lockWait{3};

// What the settings file asks of an open file or a path.
struct FileStatus {
    bool regular = false; // not a folder, FIFO, socket or device
    std::uint64_t size = 0;
    // The file itself: two that agree in both are one file, whatever their paths.
    std::uint64_t volume = 0;
    std::uint64_t id = 0;
};

// The system calls that the settings file makes, one per function, so that a test can make the
// disk fail. Results and errno as the POSIX calls of the same name; a descriptor is an int on
// every system, -1 for none.
class FileCalls {
  public:
    virtual ~FileCalls() = default;

    // Opens for reading and writing, without waiting on a FIFO or device; a missing file is
    // created empty, the target of a dangling symbolic link too.
    virtual int open(const std::filesystem::path& file) = 0;
    // Opens for reading only, without waiting on a FIFO or device.
    virtual int openForReading(const std::filesystem::path& file) = 0;
    virtual int fstat(int fd, FileStatus& status) = 0;
    virtual int stat(const std::filesystem::path& file, FileStatus& status) = 0;
    // Waits for the exclusive lock of the program's copies on the open file, no longer than wait
    // (zero: tries once); it lasts until the close. -1 with EWOULDBLOCK when another holds it all
    // that time.
    virtual int lock(int fd, std::chrono::milliseconds wait) = 0;
    // The file's path with every symbolic link resolved (realpath); empty on failure.
    virtual std::filesystem::path realPath(const std::filesystem::path& file) = 0;
    // A new file from a template ending in XXXXXX, which is replaced by the name made; it gets
    // the owner and permissions of the file open on likeFd. -1 where renaming it over the file
    // cannot replace a file that another copy holds open: the file is then written in place.
    virtual int createTemp(std::string& pathTemplate, int likeFd) = 0;
    virtual ssize_t pread(int fd, void* buffer, std::size_t size, std::uint64_t offset) = 0;
    virtual ssize_t pwrite(int fd, const void* data, std::size_t size, std::uint64_t offset) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual int unlink(const std::filesystem::path& file) = 0;
};

// The system's own calls.
std::unique_ptr<FileCalls> systemFileCalls();
