// The settings file of an existing installation on Windows: the paths it holds, and where the
// settings go when the program folder cannot be written.

#include "settings/settingsfile.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/settings/filebytes.h"
#include "tests/settings/tempfolder.h"

namespace {

// A path with a drive, backslashes and an umlaut, byte for byte as the settings file holds it,
// names that very file; relative ones start in the program folder, a path from the root on the
// program folder's drive, as a program made the folder current would find them.
TEST(SettingsFileWindowsPaths, StoredPathsAsWindowsTakesThem) {
    TempFolder folder;
    writeBytes(folder.path() / "Zendolaris.cfg",
               fromHex("14 00 43 3A 5C 52 F6 68 72 65 6E 5C 6B 61 72 74 65 6E 2E 74 78 74"));
    SettingsFile settings(folder.path(), {});
    const std::u16string stored = settings.startupRead()->cardDataPath;
    EXPECT_EQ(settings.storedPath(stored).wstring(), L"C:\\R\u00F6hren\\karten.txt");

    const std::wstring program = folder.path().wstring();
    const std::wstring drive = folder.path().root_name().wstring();
    struct Case {
        std::u16string stored;
        std::wstring expected;
    };
    const Case cases[] = {
        {u"D:\\Karten\\karten.txt", L"D:\\Karten\\karten.txt"},
        {u"karten.txt", program + L"\\karten.txt"},
        {u"daten\\karten.txt", program + L"\\daten\\karten.txt"},
        {u"..\\karten.txt", program + L"\\..\\karten.txt"},
        {u"\\R\u00F6hren\\karten.txt", drive + L"\\R\u00F6hren\\karten.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings.storedPath(c.stored).wstring(), c.expected);
}

// %APPDATA%\Zendolaris: the folder of a copy under Program Files, which it cannot write.
TEST(SettingsFileWindowsPaths, TheUserFolderIsInTheRoamingApplicationData) {
    const char* appData = std::getenv("APPDATA");
    ASSERT_NE(appData, nullptr);
    EXPECT_EQ(userConfigFolder(), std::filesystem::path(appData) / "Zendolaris");
}

} // namespace
