#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "settings/filecalls.h"

class SettingsAccess;

enum class WriteResult { Done, RecordLength, IoFailure };

// "Zendolaris.cfg": records of 128 bytes. Record 1 the card data path, record 2 the last
// picture path, record 3 the spaces option (-1 on, 0 off). Every access opens the file by its
// full path, holds a lock on it against the program's other copies, does its records and closes
// it again, also on failure. Anything but a regular file in the file's place is refused.
class SettingsFile {
  public:
    struct Startup {
        std::u16string cardDataPath;
        std::int16_t spacesOption = 0;
    };

    // The file lives in programFolder; when it can neither be opened for writing nor created
    // there, the one in fallbackFolder is used for the rest of the run, and while that one is
    // empty the program folder's file is read in its place; where neither can be written, the
    // program folder's file is only read. With no programFolder (empty) every access fails.
    // An access whose file another copy holds locked longer than lockWait fails, and changes
    // nothing.
    SettingsFile(std::filesystem::path programFolder, std::filesystem::path fallbackFolder);
    // The same, with the file calls going through calls, which must outlive this object.
    SettingsFile(std::filesystem::path programFolder, std::filesystem::path fallbackFolder,
                 FileCalls& calls);

    std::optional<Startup> startupRead();
    WriteResult storeCardDataPath(std::u16string_view path);
    WriteResult storeSpacesOption(std::int16_t value);
    std::optional<std::u16string> readLastPicture();
    WriteResult storeLastPicture(std::u16string_view path);

    // A path as record 1 or 2 holds it, a relative one taken from the program folder given,
    // where the settings live, whatever folder is current.
    std::filesystem::path storedPath(std::u16string_view path) const {
        return m_programFolder / path;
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
    // The program folder's file opened for reading only, or -1.
    int openProgramFolderFile();
    bool loadProgramFolderCopy(SettingsAccess& settings);
    // One access: opens, reads the file and runs records on it; failure when it cannot.
    template <class Result, class Records> Result access(Use use, Result failure, Records records);
    template <class Result, class Records>
    Result readProgramFolderFile(Result failure, Records records);
    // An access of one record write, failing also when the close fails.
    template <class Write> WriteResult store(Write write);

    std::unique_ptr<FileCalls> m_ownCalls;
    FileCalls* m_calls;
    std::filesystem::path m_programFolder;
    std::filesystem::path m_fallbackFolder;
    bool m_usingFallback = false;
};

// "Zendolaris" in the user's configuration folder: XDG_CONFIG_HOME, else ~/.config, the home
// folder being HOME or, without it, the password database's; empty when no home folder is
// known, and then there is no fallback.
std::filesystem::path userConfigFolder();
