#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "settings/filecalls.h"
#include "settings/settingsaccess.h"

inline constexpr char settingsFileName[] = "Zendolaris.cfg";
// The user's own folder of settings, below the system's folder for them.
inline constexpr char userSettingsFolderName[] = "Zendolaris";

// The settings file: records of 128 bytes. Record 1 the card data path, record 2 the last
// picture path, record 3 the spaces option. Every access opens the file by its full path, holds
// a lock on it against the program's other copies, does its records and closes it again, also
// on failure. Anything but a regular file in the file's place is refused.
class SettingsFile {
  public:
    struct Startup {
        std::u16string cardDataPath;
        bool spacesOption = false;
    };

    // The file lives in settingsFolder; when it can neither be opened for writing nor created
    // there, the one in fallbackFolder is used for the rest of the run, and while that one is
    // empty the settings folder's file is read in its place; where neither can be written, the
    // settings folder's file is only read. With no settingsFolder (empty) every access fails.
    // An access whose file another copy holds locked longer than lockWait fails, and changes
    // nothing; from then on the file is busy, and each access tries the lock once, without
    // waiting, until one gets it.
    SettingsFile(std::filesystem::path settingsFolder, std::filesystem::path fallbackFolder);
    // The same, with the file calls going through calls, which must outlive this object.
    SettingsFile(std::filesystem::path settingsFolder, std::filesystem::path fallbackFolder,
                 FileCalls& calls);

    std::optional<Startup> startupRead();
    WriteResult storeCardDataPath(std::u16string_view path);
    WriteResult storeSpacesOption(bool on);
    std::optional<std::u16string> readLastPicture();
    WriteResult storeLastPicture(std::u16string_view path);
    // Another copy held the file locked at the last access that tried.
    bool busy() const { return m_busy; }

    // A path as record 1 or 2 holds it, a relative one taken from the settings folder given,
    // whatever folder is current, and after a fallback too, as the fallback's records may be
    // those copied from the settings folder's file.
    std::filesystem::path storedPath(std::u16string_view path) const {
        return m_settingsFolder / path;
    }

  private:
    struct Opened {
        int fd = -1;
        bool busy = false; // another copy held the lock all the while
    };
    enum class Use { Read, Store };

    std::filesystem::path file() const;
    // Opens the file for an access, locked; target becomes its path behind any links.
    Opened openFile(std::filesystem::path& target);
    Opened openLocked(const std::filesystem::path& file, std::filesystem::path& target);
    // The settings folder's file opened for reading only, or -1.
    int openSettingsFolderFile();
    bool loadSettingsFolderCopy(SettingsAccess& settings);
    // One access: opens, reads the file and runs records on it; failure when it cannot.
    template <class Result, class Records> Result access(Use use, Result failure, Records records);
    template <class Result, class Records>
    Result readSettingsFolderFile(Result failure, Records records);
    // An access of one record write, failing also when the close fails.
    template <class Write> WriteResult store(Write write);

    std::unique_ptr<FileCalls> m_ownCalls;
    FileCalls* m_calls;
    std::filesystem::path m_settingsFolder;
    std::filesystem::path m_fallbackFolder;
    bool m_usingFallback = false;
    bool m_busy = false;
};

// "Zendolaris" in the user's folder of settings: on Windows the roaming application data
// (%APPDATA%), elsewhere XDG_CONFIG_HOME, else ~/.config, the home folder being HOME or, without
// it, the password database's; empty when no such folder is known, and then there is no fallback.
std::filesystem::path userConfigFolder();
