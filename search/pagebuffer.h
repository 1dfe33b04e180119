#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

// A block of fresh memory straight from the system, on Linux asked for in huge pages: a large
// file read into it costs a few page faults instead of one per 4 KB. Pages that are never written
// take no memory, so a generous size costs nothing. Throws std::bad_alloc when the system
// refuses.
class PageBuffer {
  public:
    PageBuffer() = default;
    explicit PageBuffer(std::size_t size);
    ~PageBuffer();
    PageBuffer(PageBuffer&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}
    PageBuffer& operator=(PageBuffer&& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        return *this;
    }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    // Makes the block size bytes long, keeping its content up to the smaller of both sizes. On
    // Linux the pages are moved, not copied: growing costs only the pages then written,
    // shrinking gives the pages beyond the new size back. The data may move.
    void resize(std::size_t size);

    std::uint8_t* bytes() { return static_cast<std::uint8_t*>(m_data); }
    const std::uint8_t* bytes() const { return static_cast<const std::uint8_t*>(m_data); }

  private:
    void* m_data = nullptr;
    std::size_t m_size = 0;
};
