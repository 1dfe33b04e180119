#include "settingsfile.h"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "posixfilecalls.h"
#include "settingsaccess.h"

namespace {

constexpr int cardDataRecord = 1;
constexpr int lastPictureRecord = 2;
constexpr int spacesRecord = 3;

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
    return (m_usingFallback ? m_fallbackFolder : m_programFolder) / "Zendolaris.cfg";
}

int SettingsFile::openFile() {
    int fd = m_calls->open(file());
    // A read-only installation, or something that is not a file in the file's place.
    if (fd < 0 && !m_usingFallback && !m_fallbackFolder.empty()) {
        m_usingFallback = true;
        std::error_code ignored; // a folder that cannot be made fails the open just below
        std::filesystem::create_directories(m_fallbackFolder, ignored);
        fd = m_calls->open(file());
    }
    return fd;
}

template <class Result, class Records>
Result SettingsFile::access(Result failure, Records records) {
    int fd = openFile();
    if (fd < 0)
        return failure;
    SettingsAccess opened(*m_calls, file(), fd);
    if (!opened.load())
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
