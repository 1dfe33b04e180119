#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// A file opened for reading, through the system's own calls, and closed with this object.
// Reads may run on several threads at once.
class ReadOnlyFile {
  public:
    enum class Opened { Yes, CannotOpen, CannotAsk };

    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Opens path without waiting on a FIFO or device, and gives its size; CannotOpen also for
    // what is not a regular file, CannotAsk when its size cannot be had.
    Opened open(const std::filesystem::path& path, std::uint64_t& size);
    // Reads up to size bytes at offset; the number read, 0 at the end, -1 on failure.
    std::ptrdiff_t readAt(void* buffer, std::size_t size, std::uint64_t offset) const;
    // Reads up to size bytes on from where the last of these reads ended, from the start at first.
    std::ptrdiff_t readOn(void* buffer, std::size_t size) const;

  private:
    // The descriptor, or the handle on Windows; -1 while none is open.
    std::intptr_t m_file = -1;
};
