#include "settings/settingsfile.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/settings/filebytes.h"
#include "tests/settings/storemany.h"
#include "tests/settings/tempfolder.h"
#include "tests/settings/windowscopy.h"

namespace {

// The bytes of records 1 to 3.
constexpr DWORD recordsSize = 3 * 128;

// Windows refuses a rename over a file that another handle holds open, as each copy does while
// it waits for the lock, and the lock of one copy must keep no other from the records.
TEST(SettingsFileCopies, TwoCopiesStoringAtOnceLoseNothing) {
    TempFolder folder;
    SharedEvent start(L"start");
    std::vector<std::pair<bool, std::unique_ptr<ProgramCopy>>> copies;
    for (bool cardData : {true, false}) {
        copies.emplace_back(cardData, std::make_unique<ProgramCopy>(std::vector<std::wstring>{
                                          L"store", folder.path().wstring(),
                                          cardData ? L"card" : L"picture", start.name()}));
        ASSERT_TRUE(copies.back().second->started());
    }
    start.set();
    for (auto& [cardData, copy] : copies)
        EXPECT_EQ(outcomeText(copy->exitCode()), "kept")
            << "the copy that stores record " << (cardData ? 1 : 2);
    SettingsFile settings(folder.path(), {});
    EXPECT_EQ(settings.startupRead()->cardDataPath, numbered(storesEach));
    EXPECT_EQ(settings.readLastPicture(), numbered(storesEach));
}

// Whether another handle can lock the records and read them while a copy holds its lock. Wine
// lets every handle read through another's lock, as Windows does not, but it does refuse a lock
// over another's: a copy that locked the records would keep a reading copy out on Windows.
bool recordsFreeToRead(const std::filesystem::path& file, const std::string& expected) {
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED start{};
    const bool locked =
        LockFileEx(handle, LOCKFILE_FAIL_IMMEDIATELY, 0, recordsSize, 0, &start) != FALSE;
    std::string bytes(recordsSize, '\0');
    DWORD got = 0;
    const bool read = ReadFile(handle, bytes.data(), recordsSize, &got, nullptr) != FALSE;
    bytes.resize(got);
    if (locked)
        UnlockFileEx(handle, 0, recordsSize, 0, &start);
    CloseHandle(handle);
    return locked && read && bytes == expected;
}

// The other copy halts in the middle of its store, holding the lock, as a debugger halts it: each
// access of this copy gives up after the wait and changes nothing, nor does it move to the
// fallback; the records stay free to read meanwhile; when the other goes on, its store lands.
TEST(SettingsFileCopies, ACopyHaltedWhileHoldingTheLockHoldsUpOthersOnlyForTheWait) {
    TempFolder settingsFolder;
    TempFolder fallback;
    const auto cfg = settingsFolder.path() / "Zendolaris.cfg";
    {
        SettingsFile earlier(settingsFolder.path(), {});
        ASSERT_EQ(earlier.storeCardDataPath(u"C:\\alt.txt"), WriteResult::Done);
        ASSERT_EQ(earlier.storeSpacesOption(true), WriteResult::Done);
    }
    const std::string before = readBytes(cfg);

    SharedEvent held(L"held"), go(L"go");
    ProgramCopy holder({L"hold", settingsFolder.path().wstring(), held.name(), go.name()});
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(held.waitFor());

    EXPECT_TRUE(recordsFreeToRead(cfg, before));
    SettingsFile settings(settingsFolder.path(), fallback.path());
    const std::vector<std::pair<const char*, std::function<bool()>>> accesses = {
        {"start-up read", [&] { return settings.startupRead().has_value(); }},
        {"option toggle", [&] { return settings.storeSpacesOption(false) == WriteResult::Done; }},
    };
    for (const auto& [name, access] : accesses) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(access()) << name;
        const auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_GE(waited, lockWait) << name;
        EXPECT_LT(waited, 2 * lockWait) << name;
        EXPECT_EQ(readBytes(cfg), before) << name;
        EXPECT_TRUE(std::filesystem::is_empty(fallback.path())) << name;
    }

    go.set();
    EXPECT_EQ(holder.exitCode(), 0) << "the halted copy's store failed";
    const std::string stored = before.substr(0, 128) + fromHex("06 00") + "17.jpg" +
                               std::string(120, '\0') + before.substr(256);
    EXPECT_EQ(readBytes(cfg), stored);
    EXPECT_EQ(folderListing(settingsFolder.path()), "Zendolaris.cfg ");

    // The lock is free again, and the file stays where it was.
    EXPECT_EQ(settings.storeSpacesOption(false), WriteResult::Done);
    EXPECT_EQ(readBytes(cfg), stored.substr(0, 256) + fromHex("00 00"));
    EXPECT_TRUE(std::filesystem::is_empty(fallback.path()));
}

} // namespace
