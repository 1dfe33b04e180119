#pragma once

#include <filesystem>
#include <string>

#include "settings/settingsfile.h"
#include "tests/settings/tempfolder.h"

// A test in which another copy of the program holds the lock in the middle of its store of the
// picture path "17.jpg": a settings folder whose file holds a card data path and the option on,
// a fallback folder, and this copy's settings on both.
class HeldLock {
  public:
    HeldLock();

    const std::filesystem::path& settingsFolder() const { return m_settingsFolder.path(); }
    std::filesystem::path file() const { return settingsFolder() / settingsFileName; }
    // The file's bytes before the other copy's store.
    const std::string& before() const { return m_before; }

    // The first access of this copy gives up after the wait, the later ones, reading or storing,
    // at once, as the file is busy; none changes anything or moves to the fallback.
    void expectAccessesGiveUp();
    // Once the other copy has gone on: its store has landed, the lock is free again to an access
    // that waits no longer, which ends the busy file, and the file stays where it was.
    void expectItsStoreLanded();

  private:
    TempFolder m_settingsFolder;
    TempFolder m_fallback;
    std::string m_before;
    SettingsFile m_settings;
};
