#include "settings/settingsfile.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "posix/retry.h"
#include "settings/posixfilecalls.h"
#include "settings/settingsaccess.h"

namespace {

constexpr const char* fileName = "Zendolaris.cfg";
constexpr int cardDataRecord = 1;
constexpr int lastPictureRecord = 2;
constexpr int spacesRecord = 3;

// A regular file, or -1: a FIFO, device or socket in the file's place is refused before anything
// waits on it.
int openRegular(FileCalls& calls, const std::filesystem::path& file, bool forWriting,
                struct stat& info) {
    int fd = retryInterrupted(
        [&] { return forWriting ? calls.open(file) : calls.openForReading(file); });
    if (fd < 0)
        return -1;
    if (calls.fstat(fd, info) == 0 && S_ISREG(info.st_mode))
        return fd;
    calls.close(fd);
    return -1;
}

// Opens file for one access with the lock that keeps the program's other copies out until the
// close; target becomes the path of the file behind any symbolic links. Another copy may have
// replaced the file while this one waited for the lock, so the file is opened again until the
// lock is held on the file that the path names.
int openLocked(FileCalls& calls, const std::filesystem::path& file, std::filesystem::path& target) {
    for (;;) {
        struct stat opened {};
        int fd = openRegular(calls, file, true, opened);
        if (fd < 0)
            return -1;
        // Where the file system has no locks, the access goes on without one.
        retryInterrupted([&] { return calls.lock(fd); });
        target = calls.realPath(file);
        if (target.empty()) {
            calls.close(fd);
            return -1;
        }
        struct stat named {};
        if (calls.stat(target, named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino)
            return fd;
        calls.close(fd);
    }
}

} // namespace

SettingsFile::SettingsFile(std::filesystem::path programFolder,
                           std::filesystem::path fallbackFolder)
    : m_ownCalls(std::make_unique<PosixFileCalls>()), m_calls(m_ownCalls.get()),
      m_programFolder(std::move(programFolder)), m_fallbackFolder(std::move(fallbackFolder)) {}

SettingsFile::SettingsFile(std::filesystem::path programFolder,
                           std::filesystem::path fallbackFolder, FileCalls& calls)
    : m_calls(&calls), m_programFolder(std::move(programFolder)),
      m_fallbackFolder(std::move(fallbackFolder)) {}

std::filesystem::path SettingsFile::file() const {
    return (m_usingFallback ? m_fallbackFolder : m_programFolder) / fileName;
}

int SettingsFile::openFile(std::filesystem::path& target) {
    int fd = openLocked(*m_calls, file(), target);
    // A read-only installation, or something that is not a file in the file's place.
    if (fd < 0 && !m_usingFallback && !m_fallbackFolder.empty()) {
        m_usingFallback = true;
        std::error_code ignored; // a folder that cannot be made fails the open just below
        std::filesystem::create_directories(m_fallbackFolder, ignored);
        fd = openLocked(*m_calls, file(), target);
    }
    return fd;
}

// Until a store fills the fallback's file, the program folder's file stands in for it, so that
// the settings of a read-only installation are read, and the first store copies them over.
bool SettingsFile::loadProgramFolderCopy(SettingsAccess& settings) {
    struct stat ignored {};
    int fd = openRegular(*m_calls, m_programFolder / fileName, false, ignored);
    if (fd < 0)
        return true; // none there to read: the fallback's empty file is all there is
    bool read = settings.loadCopy(fd);
    m_calls->close(fd);
    return read;
}

template <class Result, class Records>
Result SettingsFile::access(Result failure, Records records) {
    std::filesystem::path target;
    int fd = openFile(target);
    if (fd < 0)
        return failure;
    SettingsAccess opened(*m_calls, target, fd);
    if (!opened.load() || (m_usingFallback && opened.empty() && !loadProgramFolderCopy(opened)))
        return failure;
    return records(opened);
}

template <class Write> WriteResult SettingsFile::store(Write write) {
    return access(WriteResult::IoFailure, [&write](SettingsAccess& settings) {
        WriteResult result = write(settings);
        return settings.close() ? result : WriteResult::IoFailure;
    });
}

std::optional<SettingsFile::Startup> SettingsFile::startupRead() {
    return access(std::optional<Startup>(), [](SettingsAccess& settings) {
        // The program writes only -1 and 0; any other value counts as on.
        std::int16_t spaces = settings.readInteger(spacesRecord) == 0 ? 0 : -1;
        return std::optional<Startup>(Startup{settings.readString(cardDataRecord), spaces});
    });
}

WriteResult SettingsFile::storeCardDataPath(std::u16string_view path) {
    return store(
        [path](SettingsAccess& settings) { return settings.writeString(cardDataRecord, path); });
}

WriteResult SettingsFile::storeSpacesOption(std::int16_t value) {
    return store(
        [value](SettingsAccess& settings) { return settings.writeInteger(spacesRecord, value); });
}

std::optional<std::u16string> SettingsFile::readLastPicture() {
    return access(std::optional<std::u16string>(), [](SettingsAccess& settings) {
        return std::optional<std::u16string>(settings.readString(lastPictureRecord));
    });
}

WriteResult SettingsFile::storeLastPicture(std::u16string_view path) {
    return store(
        [path](SettingsAccess& settings) { return settings.writeString(lastPictureRecord, path); });
}

std::filesystem::path userConfigFolder() {
    // The configuration home must be absolute; a relative one is ignored, as XDG asks.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && std::filesystem::path(config).is_absolute())
        return std::filesystem::path(config) / "Zendolaris";
    const char* home = std::getenv("HOME");
    if (home && std::filesystem::path(home).is_absolute())
        return std::filesystem::path(home) / ".config" / "Zendolaris";
    return {};
}
