#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <sys/types.h>

#include "settings/filecalls.h"

// The calls of Windows. Its locks are mandatory: a locked range can be neither read nor written
// through another handle. The program's lock is therefore one byte far beyond any data, so that
// the records stay readable to a copy that only reads them; and as a file cannot be renamed over
// one that another handle holds open, the file is written in place, through the locked handle.
class WindowsFileCalls : public FileCalls {
  public:
    int open(const std::filesystem::path& file) override;
    int openForReading(const std::filesystem::path& file) override;
    int fstat(int fd, FileStatus& status) override;
    int stat(const std::filesystem::path& file, FileStatus& status) override;
    int lock(int fd, std::chrono::milliseconds wait) override;
    std::filesystem::path realPath(const std::filesystem::path& file) override;
    int createTemp(std::string& pathTemplate, int likeFd) override;
    ssize_t pread(int fd, void* buffer, std::size_t size, std::uint64_t offset) override;
    ssize_t pwrite(int fd, const void* data, std::size_t size, std::uint64_t offset) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int unlink(const std::filesystem::path& file) override;
};

// Where the program's lock lies: one byte at this offset, which no settings file reaches.
inline constexpr std::uint64_t lockOffset = std::uint64_t(1) << 62;
