#include "settings/windowsfilecalls.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <windows.h>

namespace {

// Opens that leave every other open possible, renames and deletions too, so that this copy never
// stands in another's way but for the lock.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The most that one ReadFile or WriteFile moves.
constexpr std::size_t largestTransfer = 1 << 30;

// A handle as a descriptor: Windows gives handles only 32 significant bits, for 32-bit programs
// to share them.
int descriptorOf(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? -1 : int(HandleToLong(handle));
}

HANDLE handleOf(int fd) {
    return LongToHandle(fd);
}

// -1, with errno as close to the last Windows error as the settings file tells errors apart.
int failed() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        errno = EACCES;
        break;
    case ERROR_LOCK_VIOLATION:
        errno = EWOULDBLOCK;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    default:
        errno = EIO;
    }
    return -1;
}

int openWith(const std::filesystem::path& file, DWORD access, DWORD disposition, DWORD flags) {
    const HANDLE handle =
        CreateFileW(file.c_str(), access, shareAll, nullptr, disposition, flags, nullptr);
    return handle == INVALID_HANDLE_VALUE ? failed() : descriptorOf(handle);
}

// A path opened only to ask about the file, a folder too.
int openToAsk(const std::filesystem::path& file) {
    return openWith(file, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
}

OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = DWORD(offset);
    position.OffsetHigh = DWORD(offset >> 32);
    return position;
}

bool lockOnce(HANDLE handle) {
    OVERLAPPED position = at(lockOffset);
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                      &position);
}

} // namespace

std::unique_ptr<FileCalls> systemFileCalls() {
    return std::make_unique<WindowsFileCalls>();
}

int WindowsFileCalls::open(const std::filesystem::path& file) {
    return openWith(file, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
}

int WindowsFileCalls::openForReading(const std::filesystem::path& file) {
    return openWith(file, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
}

int WindowsFileCalls::fstat(int fd, FileStatus& status) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handleOf(fd), &info))
        return failed();
    status = {GetFileType(handleOf(fd)) == FILE_TYPE_DISK &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0,
              std::uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow,
              info.dwVolumeSerialNumber,
              std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    return 0;
}

int WindowsFileCalls::stat(const std::filesystem::path& file, FileStatus& status) {
    const int fd = openToAsk(file);
    if (fd < 0)
        return -1;
    const int result = fstat(fd, status);
    CloseHandle(handleOf(fd));
    return result;
}

// LockFileEx waits without a limit or fails at once; tried every millisecond, as the lock of
// another copy's access is held for milliseconds.
int WindowsFileCalls::lock(int fd, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (lockOnce(handleOf(fd)))
            return 0;
        if (GetLastError() != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline)
            return failed();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::filesystem::path WindowsFileCalls::realPath(const std::filesystem::path& file) {
    const int fd = openToAsk(file);
    if (fd < 0)
        return {};
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;) {
        length = GetFinalPathNameByHandleW(handleOf(fd), path.data(), DWORD(path.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length < path.size())
            break;
        path.resize(length); // too short: the length needed, with the terminating zero
    }
    CloseHandle(handleOf(fd));
    path.resize(length);
    return path;
}

int WindowsFileCalls::createTemp(std::string&, int) {
    errno = ENOTSUP;
    return -1;
}

ssize_t WindowsFileCalls::pread(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    OVERLAPPED position = at(offset);
    DWORD done = 0;
    if (ReadFile(handleOf(fd), buffer, DWORD(std::min(size, largestTransfer)), &done, &position))
        return ssize_t(done);
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : failed();
}

ssize_t WindowsFileCalls::pwrite(int fd, const void* data, std::size_t size, std::uint64_t offset) {
    OVERLAPPED position = at(offset);
    DWORD done = 0;
    if (WriteFile(handleOf(fd), data, DWORD(std::min(size, largestTransfer)), &done, &position))
        return ssize_t(done);
    return failed();
}

int WindowsFileCalls::fsync(int fd) {
    return FlushFileBuffers(handleOf(fd)) ? 0 : failed();
}

// Windows frees the locks of a closed handle only some time later: the lock is given back first.
// A handle without it just fails to give it back.
int WindowsFileCalls::close(int fd) {
    OVERLAPPED position = at(lockOffset);
    UnlockFileEx(handleOf(fd), 0, 1, 0, &position);
    return CloseHandle(handleOf(fd)) ? 0 : failed();
}

int WindowsFileCalls::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : failed();
}

int WindowsFileCalls::unlink(const std::filesystem::path& file) {
    return DeleteFileW(file.c_str()) ? 0 : failed();
}
