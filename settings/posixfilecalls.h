#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <sys/types.h>

#include "settings/filecalls.h"

// The real system calls.
class PosixFileCalls : public FileCalls {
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
