#pragma once

#include <filesystem>

#include "search/cardtext.h"
#include "settings/settingsfile.h"

// What the start-up reads before the main window is shown: the settings file's start-up records
// and the card data, of the file given or else of the remembered one.
struct StartupData {
    enum class Loaded { None, Given, Remembered };

    SettingsFile::Startup stored;
    // Another copy held the settings file all the while: stored is not what the file holds.
    bool settingsBusy = false;
    // The remembered card data file, resolved; empty when none is remembered.
    std::filesystem::path remembered;
    // The card data file given in place of the remembered one, by its bytes; empty when none.
    std::filesystem::path cardDataFile;
    CardText cards;
    Loaded loaded = Loaded::None;
};

// Unreadable settings count as a first start, a busy file does not. The remembered file is
// loaded where no file is given or the given one cannot be loaded, so that the window keeps it
// when the user then cancels the chooser. Touches no widget, so that main() can run it on a
// thread of its own while the window is built.
StartupData readStartup(SettingsFile& settings, std::filesystem::path cardDataFile = {});
