#include "settings/settingsfile.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "settings/windowsfilecalls.h"
#include "tests/settings/filebytes.h"
#include "tests/settings/heldlock.h"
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

// Another copy, halted in the middle of its store of the picture path "17.jpg" with the lock
// held, as a debugger halts it, until it is told to go on.
class HaltedCopy {
  public:
    explicit HaltedCopy(const HeldLock& held)
        : m_copy({L"hold", held.settingsFolder().wstring(), m_halted.name(), m_go.name()}) {}

    bool halted() const { return m_copy.started() && m_halted.waitFor(); }
    // Lets it go on, and gives its exit code once it has ended.
    int goOn() {
        m_go.set();
        return m_copy.exitCode();
    }

  private:
    SharedEvent m_halted{L"held"};
    SharedEvent m_go{L"go"};
    ProgramCopy m_copy;
};

// The other copy halts in the middle of its store, holding the lock, as a debugger halts it: the
// first access of this copy gives up after the wait, the later ones at once, and none changes
// anything or moves to the fallback; the records stay free to read meanwhile; when the other
// goes on, its store lands.
TEST(SettingsFileCopies, ACopyHaltedWhileHoldingTheLockHoldsUpOthersOnlyForTheWait) {
    HeldLock held;
    HaltedCopy holder(held);
    ASSERT_TRUE(holder.halted());

    EXPECT_TRUE(recordsFreeToRead(held.file(), held.before()));
    held.expectAccessesGiveUp();

    EXPECT_EQ(holder.goOn(), 0) << "the halted copy's store failed";
    held.expectItsStoreLanded();
}

// The calls of Windows that tell when the first wait for the lock begins.
class LockNotingCalls : public WindowsFileCalls {
  public:
    SharedEvent waiting{L"waiting"};

    int lock(int fd, std::chrono::milliseconds wait) override {
        waiting.set();
        return WindowsFileCalls::lock(fd, wait);
    }
};

// Something else puts a new file in the settings file's place while this copy waits for the lock
// on the one it opened, as a copy on Linux may through a shared folder: once the lock is free,
// this copy reads the file that has the name now.
TEST(SettingsFileCopies, AFileReplacedDuringTheWaitIsOpenedAgain) {
    HeldLock held;
    HaltedCopy holder(held);
    ASSERT_TRUE(holder.halted());

    LockNotingCalls calls;
    SettingsFile settings(held.settingsFolder(), {}, calls);
    std::optional<SettingsFile::Startup> read;
    std::thread reader([&] { read = settings.startupRead(); });
    const bool waiting = calls.waiting.waitFor();
    // The old file stays open and locked, under another name.
    const bool moved =
        MoveFileExW(held.file().c_str(), (held.settingsFolder() / "alt.cfg").c_str(), 0) != FALSE;
    writeBytes(held.file(), fromHex("0A 00") + "D:\\neu.txt");
    EXPECT_EQ(holder.goOn(), 0) << "the halted copy's store failed";
    reader.join();
    ASSERT_TRUE(waiting && moved);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->cardDataPath, u"D:\\neu.txt");
}

} // namespace
