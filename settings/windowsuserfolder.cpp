/*
 * Asks the shell for the roaming folder and appends the program's own.
 */
#include "settings/settingsfile.h"

#include <shlobj.h>
#include <windows.h>

std::filesystem::path userConfigFolder() {
    PWSTR folder = nullptr;
    std::filesystem::path found;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK)
        found = std::filesystem::path(folder) / userSettingsFolderName;
    // The caller must free the string even when the call failed; null is ignored.
    CoTaskMemFree(folder);
    return found;
}
