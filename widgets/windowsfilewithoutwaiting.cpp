#include "widgets/filewithoutwaiting.h"

#include <algorithm>

#include <QString>

#include <windows.h>

#include "widgets/regularfilereads.h"

namespace {

// A file on a disk opened for reading, shared in every way, closed again with it; none for a
// folder, a pipe or a device such as CON. Windows waits in an open only while another program
// gives up an opportunistic lock, which it does at once.
class RegularFile {
  public:
    explicit RegularFile(const QString& path)
        : m_handle(CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        LARGE_INTEGER size;
        if (m_handle != INVALID_HANDLE_VALUE &&
            (GetFileType(m_handle) != FILE_TYPE_DISK || !GetFileSizeEx(m_handle, &size))) {
            CloseHandle(m_handle);
            m_handle = INVALID_HANDLE_VALUE;
        }
        if (m_handle != INVALID_HANDLE_VALUE)
            m_size = size.QuadPart;
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile() {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }

    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    qint64 size() const { return m_size; }

    // Up to size bytes into data, no more than a gigabyte; -1 on a failure.
    qint64 read(char* data, qint64 size) const {
        DWORD done = 0;
        const auto wanted = DWORD(std::min<qint64>(size, qint64(1) << 30));
        return ReadFile(m_handle, data, wanted, &done, nullptr) ? qint64(done) : -1;
    }

  private:
    HANDLE m_handle;
    qint64 m_size = 0;
};

} // namespace

bool couldWait(const QString& path) {
    return GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.utf16())) !=
               INVALID_FILE_ATTRIBUTES &&
           !firstByteReads(RegularFile(path));
}

std::optional<QByteArray> readWithoutWaiting(const QString& path, qint64 limit) {
    return readWhole(RegularFile(path), limit);
}
