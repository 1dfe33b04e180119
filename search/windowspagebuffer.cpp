#include "search/pagebuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include <windows.h>

// Windows has no call that moves pages to a larger block, and large pages need a privilege that
// a user's program lacks: growing copies the content, in the rare case of a file that reports no
// size or of decoding that makes a text larger.
PageBuffer::PageBuffer(std::size_t size) {
    if (size == 0)
        return;
    m_data = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (m_data == nullptr)
        throw std::bad_alloc();
    m_size = size;
}

void PageBuffer::resize(std::size_t size) {
    PageBuffer resized(size);
    if (m_size > 0 && size > 0)
        std::memcpy(resized.m_data, m_data, std::min(size, m_size));
    *this = std::move(resized);
}

PageBuffer::~PageBuffer() {
    if (m_data != nullptr)
        VirtualFree(m_data, 0, MEM_RELEASE);
}
