#include "tests/settings/windowscopy.h"

SharedEvent::SharedEvent(const std::wstring& what)
    : m_name(L"Local\\settings-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + what),
      m_event(CreateEventW(nullptr, TRUE, FALSE, m_name.c_str())) {}

SharedEvent::~SharedEvent() {
    CloseHandle(m_event);
}

void SharedEvent::set() {
    SetEvent(m_event);
}

bool SharedEvent::waitFor(DWORD limitMs) const {
    return WaitForSingleObject(m_event, limitMs) == WAIT_OBJECT_0;
}

ProgramCopy::ProgramCopy(const std::vector<std::wstring>& arguments) {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), DWORD(self.size())));
    const std::filesystem::path helper =
        std::filesystem::path(self).parent_path() / L"settings_copy.exe";
    // Every argument quoted: none of them holds a quotation mark.
    std::wstring commandLine = L"\"" + helper.wstring() + L"\"";
    for (const std::wstring& argument : arguments)
        commandLine += L" \"" + argument + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(helper.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        m_process = process.hProcess;
    }
}

ProgramCopy::~ProgramCopy() {
    if (m_process == nullptr)
        return;
    TerminateProcess(m_process, 1); // fails harmlessly on one that has ended
    CloseHandle(m_process);
}

int ProgramCopy::exitCode() {
    DWORD code = 0;
    if (WaitForSingleObject(m_process, 60000) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(m_process, &code))
        return -1;
    return int(code);
}
