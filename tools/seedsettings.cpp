#include <filesystem>
#include <iostream>
#include <string>

#include "settings/settingsfile.h"

namespace {

std::string failure(WriteResult result) {
    return result == WriteResult::RecordLength
               ? "a path is longer than " + std::to_string(maxStoredPathLength) + " characters"
               : "the file cannot be written";
}

} // namespace

// Usage: seedsettings PROGRAM_FOLDER CARD_DATA PICTURE. When PROGRAM_FOLDER holds no settings
// file yet, writes one that remembers CARD_DATA, PICTURE and the spaces option on; a settings
// file that is there already, or anything else in its place, is left as it is.
int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::cerr << "usage: seedsettings PROGRAM_FOLDER CARD_DATA PICTURE\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder(argv[1]);
    const fs::path file = folder / settingsFileName;
    std::error_code error;
    if (fs::symlink_status(file, error).type() != fs::file_type::not_found)
        return 0;

    // No fallback folder: these settings belong beside the program or nowhere.
    SettingsFile settings(folder, {});
    WriteResult result = settings.storeCardDataPath(fs::absolute(argv[2]).u16string());
    if (result == WriteResult::Done)
        result = settings.storeLastPicture(fs::absolute(argv[3]).u16string());
    if (result == WriteResult::Done)
        result = settings.storeSpacesOption(true);
    if (result != WriteResult::Done) {
        // Half a settings file would be kept for good; none lets the next start try again.
        fs::remove(file, error);
        std::cerr << "seedsettings: " << file.string() << " not written, " << failure(result)
                  << "\n";
        return 1;
    }
    return 0;
}
