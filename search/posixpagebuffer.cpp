#include "search/pagebuffer.h"

#include <new>

#include <sys/mman.h>

PageBuffer::PageBuffer(std::size_t size) {
    if (size == 0)
        return;
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    // Only a hint: without huge pages the buffer works the same, just with more page faults.
    madvise(data, size, MADV_HUGEPAGE);
    m_data = data;
    m_size = size;
}

void PageBuffer::resize(std::size_t size) {
    // An empty block has no mapping to move, and a mapping cannot become empty.
    if (m_size == 0 || size == 0) {
        *this = PageBuffer(size);
        return;
    }
    void* data = mremap(m_data, m_size, size, MREMAP_MAYMOVE);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    m_data = data;
    m_size = size;
}

PageBuffer::~PageBuffer() {
    if (m_data != nullptr)
        munmap(m_data, m_size);
}
