#include "settings/settingsfile.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <utility>

#include "posix/retry.h"
#include "settings/settingsaccess.h"

namespace {

constexpr int cardDataRecord = 1;
constexpr int lastPictureRecord = 2;
constexpr int spacesRecord = 3;
// Record 3's values; the program writes no other, and reads any other as on.
constexpr std::int16_t spacesOn = -1;
constexpr std::int16_t spacesOff = 0;

// A regular file, or -1: a FIFO, device or socket in the file's place is refused before anything
// waits on it.
int openRegular(FileCalls& calls, const std::filesystem::path& file, bool forWriting,
                FileStatus& status) {
    int fd = retryInterrupted(
        [&] { return forWriting ? calls.open(file) : calls.openForReading(file); });
    if (fd < 0)
        return -1;
    if (calls.fstat(fd, status) == 0 && status.regular)
        return fd;
    calls.close(fd);
    return -1;
}

} // namespace

SettingsFile::SettingsFile(std::filesystem::path settingsFolder,
                           std::filesystem::path fallbackFolder)
    : m_ownCalls(systemFileCalls()), m_calls(m_ownCalls.get()),
      m_settingsFolder(std::move(settingsFolder)), m_fallbackFolder(std::move(fallbackFolder)) {}

SettingsFile::SettingsFile(std::filesystem::path settingsFolder,
                           std::filesystem::path fallbackFolder, FileCalls& calls)
    : m_calls(&calls), m_settingsFolder(std::move(settingsFolder)),
      m_fallbackFolder(std::move(fallbackFolder)) {}

std::filesystem::path SettingsFile::file() const {
    return (m_usingFallback ? m_fallbackFolder : m_settingsFolder) / settingsFileName;
}

// Opens file for one access with the lock that keeps the program's other copies out until the
// close; target becomes the path of the file behind any symbolic links. Another copy may have
// replaced the file while this one waited for the lock, so the file is opened again until the
// lock is held on the file that the path names.
SettingsFile::Opened SettingsFile::openLocked(const std::filesystem::path& file,
                                              std::filesystem::path& target) {
    for (;;) {
        FileStatus opened;
        int fd = openRegular(*m_calls, file, true, opened);
        if (fd < 0)
            return {};
        // A copy that holds the lock past the wait fails the access; where the file system has
        // no locks, the access goes on without one. A copy that held it so is not waited for
        // again until it lets go: one freeze of the window, not one at every access.
        const auto wait = m_busy ? std::chrono::milliseconds(0) : lockWait;
        m_busy =
            retryInterrupted([&] { return m_calls->lock(fd, wait); }) != 0 && errno == EWOULDBLOCK;
        if (m_busy) {
            m_calls->close(fd);
            return {.busy = true};
        }
        target = m_calls->realPath(file);
        if (target.empty()) {
            m_calls->close(fd);
            return {};
        }
        FileStatus named;
        if (m_calls->stat(target, named) == 0 && named.volume == opened.volume &&
            named.id == opened.id)
            return {.fd = fd};
        m_calls->close(fd);
    }
}

SettingsFile::Opened SettingsFile::openFile(std::filesystem::path& target) {
    Opened opened = openLocked(file(), target);
    // A read-only installation, or something that is not a file in the file's place; a file that
    // another copy holds is no reason to move.
    if (opened.fd < 0 && !opened.busy && !m_usingFallback && !m_fallbackFolder.empty()) {
        m_usingFallback = true;
        std::error_code ignored; // a folder that cannot be made fails the open just below
        std::filesystem::create_directories(m_fallbackFolder, ignored);
        opened = openLocked(file(), target);
    }
    return opened;
}

int SettingsFile::openSettingsFolderFile() {
    FileStatus ignored;
    return openRegular(*m_calls, m_settingsFolder / settingsFileName, false, ignored);
}

// Until a store fills the fallback's file, the settings folder's file stands in for it, so that
// the settings of a read-only installation are read, and the first store copies them over.
bool SettingsFile::loadSettingsFolderCopy(SettingsAccess& settings) {
    int fd = openSettingsFolderFile();
    if (fd < 0)
        return true; // none there to read: the fallback's empty file is all there is
    bool read = settings.loadCopy(fd);
    m_calls->close(fd);
    return read;
}

template <class Result, class Records>
Result SettingsFile::access(Use use, Result failure, Records records) {
    // No folder known: no settings for this run, rather than a file in the current folder.
    if (m_settingsFolder.empty())
        return failure;
    std::filesystem::path target;
    const Opened opened = openFile(target);
    if (opened.fd < 0)
        return use == Use::Read && !opened.busy ? readSettingsFolderFile(failure, records)
                                                : failure;
    SettingsAccess settings(*m_calls, target, opened.fd);
    if (!settings.load() ||
        (m_usingFallback && settings.empty() && !loadSettingsFolderCopy(settings)))
        return failure;
    return records(settings);
}

// Where no folder takes a write, the settings folder's file is still read, as that of a read-only
// installation is.
template <class Result, class Records>
Result SettingsFile::readSettingsFolderFile(Result failure, Records records) {
    int fd = openSettingsFolderFile();
    if (fd < 0)
        return failure;
    SettingsAccess settings(*m_calls, m_settingsFolder / settingsFileName, fd);
    return settings.load() ? records(settings) : failure;
}

template <class Write> WriteResult SettingsFile::store(Write write) {
    return access(Use::Store, WriteResult::IoFailure, [&write](SettingsAccess& settings) {
        WriteResult result = write(settings);
        return settings.close() ? result : WriteResult::IoFailure;
    });
}

std::optional<SettingsFile::Startup> SettingsFile::startupRead() {
    return access(Use::Read, std::optional<Startup>(), [](SettingsAccess& settings) {
        const bool spaces = settings.readInteger(spacesRecord) != spacesOff;
        return std::optional<Startup>(Startup{settings.readString(cardDataRecord), spaces});
    });
}

WriteResult SettingsFile::storeCardDataPath(std::u16string_view path) {
    return store(
        [path](SettingsAccess& settings) { return settings.writeString(cardDataRecord, path); });
}

WriteResult SettingsFile::storeSpacesOption(bool on) {
    return store([on](SettingsAccess& settings) {
        return settings.writeInteger(spacesRecord, on ? spacesOn : spacesOff);
    });
}

std::optional<std::u16string> SettingsFile::readLastPicture() {
    return access(Use::Read, std::optional<std::u16string>(), [](SettingsAccess& settings) {
        return std::optional<std::u16string>(settings.readString(lastPictureRecord));
    });
}

WriteResult SettingsFile::storeLastPicture(std::u16string_view path) {
    return store(
        [path](SettingsAccess& settings) { return settings.writeString(lastPictureRecord, path); });
}
