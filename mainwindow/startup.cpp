/*
 * Reads the settings records first, since they name the remembered card data file, then tries the
 * given file and that one in turn.
 */
#include "mainwindow/startup.h"

#include <optional>
#include <utility>

StartupData readStartup(SettingsFile& settings, std::filesystem::path cardDataFile) {
    StartupData startup;
    const std::optional<SettingsFile::Startup> stored = settings.startupRead();
    // busy() is asked only when the read gave nothing, so records that were read never come with
    // settingsBusy set.
    startup.settingsBusy = !stored && settings.busy();
    startup.stored = stored.value_or(SettingsFile::Startup{});
    if (!startup.stored.cardDataPath.empty())
        startup.remembered = settings.storedPath(startup.stored.cardDataPath);
    startup.cardDataFile = std::move(cardDataFile);
    const auto load = [&startup](const std::filesystem::path& file) {
        // An empty path fails without reaching loadFile, so with neither path set, loaded stays
        // None.
        return !file.empty() && startup.cards.loadFile(file) == LoadError::None;
    };
    if (load(startup.cardDataFile))
        startup.loaded = StartupData::Loaded::Given;
    else if (load(startup.remembered))
        startup.loaded = StartupData::Loaded::Remembered;
    return startup;
}
