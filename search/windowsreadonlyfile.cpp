#include "search/readonlyfile.h"

#include <algorithm>

#include <windows.h>

namespace {

// The most that one ReadFile moves.
constexpr std::size_t largestRead = 1 << 30;

HANDLE handleOf(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

std::ptrdiff_t readFile(std::intptr_t file, void* buffer, std::size_t size, OVERLAPPED* at) {
    DWORD done = 0;
    if (ReadFile(handleOf(file), buffer, DWORD(std::min(size, largestRead)), &done, at))
        return std::ptrdiff_t(done);
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

} // namespace

ReadOnlyFile::~ReadOnlyFile() {
    if (m_file != -1)
        CloseHandle(handleOf(m_file));
}

ReadOnlyFile::Opened ReadOnlyFile::open(const std::filesystem::path& path, std::uint64_t& size) {
    // Shared in every way, so that the program that writes the card data is never held up; a
    // folder cannot be opened like this at all.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Opened::CannotOpen;
    m_file = reinterpret_cast<std::intptr_t>(file);
    // A pipe or a device such as CON is no card data file.
    if (GetFileType(file) != FILE_TYPE_DISK)
        return Opened::CannotOpen;
    LARGE_INTEGER length;
    if (!GetFileSizeEx(file, &length))
        return Opened::CannotAsk;
    size = std::uint64_t(length.QuadPart);
    return Opened::Yes;
}

std::ptrdiff_t ReadOnlyFile::readAt(void* buffer, std::size_t size, std::uint64_t offset) const {
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    return readFile(m_file, buffer, size, &at);
}

std::ptrdiff_t ReadOnlyFile::readOn(void* buffer, std::size_t size) const {
    return readFile(m_file, buffer, size, nullptr);
}
