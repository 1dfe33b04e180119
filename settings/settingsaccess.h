#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "filecalls.h"
#include "settingsfile.h"

// One access to the settings file: it owns the open descriptor, holds the file's content and
// offers the record operations. Records are counted from 1.
class SettingsAccess {
  public:
    // Takes over fd, an open descriptor of file, and closes it at the end at the latest.
    SettingsAccess(FileCalls& calls, std::filesystem::path file, int fd);
    ~SettingsAccess();
    SettingsAccess(const SettingsAccess&) = delete;
    SettingsAccess& operator=(const SettingsAccess&) = delete;

    // Reads the whole file; false when it cannot be read.
    bool load();

    std::u16string readString(int record) const;
    std::int16_t readInteger(int record) const;
    WriteResult writeString(int record, std::u16string_view text);
    WriteResult writeInteger(int record, std::int16_t value);

    // False when the close reports an error, which after a write means it may not be on disk.
    bool close();

  private:
    enum class Replaced { Yes, Failed, NoTemporaryFile };

    // The 16-bit little-endian value at offset, or nothing past the file's end.
    std::optional<std::uint16_t> wordAt(std::size_t offset) const;

    bool put(std::size_t offset, std::string_view data);
    Replaced replaceFile();
    bool writeAll(int fd, std::string_view data, std::size_t offset);

    FileCalls& m_calls;
    std::filesystem::path m_file;
    int m_fd;
    std::string m_content;
};
