// A copy of the program for the settings tests on Windows, where no process can be forked:
//   settings_copy store FOLDER card|picture START  storeMany once the event START is set
//   settings_copy hold FOLDER HELD GO  stores a picture path, and at its first write sets the
//       event HELD and waits, holding the lock, until the event GO is set

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

#include <shellapi.h>

#include "settings/settingsfile.h"
#include "settings/windowsfilecalls.h"
#include "tests/settings/storemany.h"

namespace {

// Waits at most a minute: a test that has gone wrong leaves no copy behind for long.
constexpr DWORD longestWait = 60000;

bool waitForEvent(const std::wstring& name) {
    const HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
    const bool set = event != nullptr && WaitForSingleObject(event, longestWait) == WAIT_OBJECT_0;
    CloseHandle(event);
    return set;
}

// The calls of Windows that stop at the first write, with the lock held.
class HoldingFileCalls : public WindowsFileCalls {
  public:
    HoldingFileCalls(std::wstring held, std::wstring go)
        : m_held(std::move(held)), m_go(std::move(go)) {}

    ssize_t pwrite(int fd, const void* data, std::size_t size, std::uint64_t offset) override {
        if (!m_waited) {
            m_waited = true;
            const HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, m_held.c_str());
            SetEvent(held);
            CloseHandle(held);
            waitForEvent(m_go);
        }
        return WindowsFileCalls::pwrite(fd, data, size, offset);
    }

  private:
    std::wstring m_held, m_go;
    bool m_waited = false;
};

} // namespace

int main() {
    int count = 0;
    wchar_t** given = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::vector<std::wstring> arguments(given, given + count);
    LocalFree(given);
    if (count == 5 && arguments[1] == L"store") {
        if (!waitForEvent(arguments[4]))
            return 100;
        WindowsFileCalls calls;
        return storeMany(arguments[2], arguments[3] == L"card", calls);
    }
    if (count == 5 && arguments[1] == L"hold") {
        HoldingFileCalls calls(arguments[3], arguments[4]);
        SettingsFile settings(arguments[2], {}, calls);
        return settings.storeLastPicture(u"17.jpg") == WriteResult::Done ? 0 : 1;
    }
    return 2;
}
