#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings/filecalls.h"

enum class WriteResult { Done, RecordLength, IoFailure };

// The longest path that record 1 or 2 holds, in bytes of Windows-1252, one for each character.
inline constexpr std::size_t maxStoredPathLength = 126;

// One access to the settings file: it owns the open descriptor, holds the bytes of the file's
// records and offers the record operations. Records are counted from 1.
class SettingsAccess {
  public:
    // Takes over fd, an open descriptor of file, and closes it at the end at the latest. file is
    // the file's own path, behind any symbolic links: a write replaces the file there.
    SettingsAccess(FileCalls& calls, std::filesystem::path file, int fd);
    ~SettingsAccess();
    SettingsAccess(const SettingsAccess&) = delete;
    SettingsAccess& operator=(const SettingsAccess&) = delete;

    // Reads the file's records; false when it cannot be read.
    bool load();
    // Takes the records of the file open on source instead, which stays open; for a file that
    // is still empty. False when source cannot be read.
    bool loadCopy(int source);
    bool empty() const { return m_content.empty(); }

    std::u16string readString(int record) const;
    std::int16_t readInteger(int record) const;
    WriteResult writeString(int record, std::u16string_view text);
    WriteResult writeInteger(int record, std::int16_t value);

    // False when the close reports an error, which after a write means it may not be on disk.
    bool close();

  private:
    enum class Replaced { Yes, Failed, NoTemporaryFile };

    // Reads the records' bytes of the file open on fd; its size, or nothing when it cannot.
    std::optional<std::size_t> readRecords(int fd);
    // The 16-bit little-endian value at offset, or nothing past the file's end.
    std::optional<std::uint16_t> wordAt(std::size_t offset) const;

    bool put(std::size_t offset, std::string_view data);
    Replaced replaceFile();
    // Writes the whole content from the file's start and syncs it.
    bool writeContent(int fd);
    bool closeSynced(int fd);

    FileCalls& m_calls;
    std::filesystem::path m_file;
    int m_fd;
    std::string m_content;
    // The file holds more than its records, which alone were read.
    bool m_tailUnread = false;
};
