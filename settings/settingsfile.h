#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

enum class WriteResult { Done, RecordLength, IoFailure };

// "Zendolaris.cfg": records of 128 bytes. Record 1 the card data path, record 2 the last
// picture path, record 3 the spaces option (-1 on, 0 off). Every access opens the file by its
// full path, does its records and closes it again, also on failure.
class SettingsFile {
public:
    struct Startup {
        std::u16string datenpfad;
        std::int16_t leerzeichen = 0;
    };

    // The file lives in programFolder; when it can neither be opened for writing nor created
    // there, the one in fallbackFolder is used for the rest of the run.
    SettingsFile(std::filesystem::path programFolder, std::filesystem::path fallbackFolder);

    std::optional<Startup> startupRead();
    WriteResult storeCardDataPath(std::u16string_view path);
    WriteResult storeSpacesOption(std::int16_t value);
    std::optional<std::u16string> readLastPicture();
    WriteResult storeLastPicture(std::u16string_view path);
};

// "Zendolaris" in the user's configuration folder (XDG_CONFIG_HOME, else ~/.config).
std::filesystem::path userConfigFolder();
