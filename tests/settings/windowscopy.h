#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

// A named event that this test program and its copies share.
class SharedEvent {
  public:
    // A new one, not set, named after this process and what.
    explicit SharedEvent(const std::wstring& what);
    ~SharedEvent();
    SharedEvent(const SharedEvent&) = delete;
    SharedEvent& operator=(const SharedEvent&) = delete;

    const std::wstring& name() const { return m_name; }
    void set();
    // Whether it was set within the limit, which only a copy that went wrong reaches.
    bool waitFor(DWORD limitMs = 60000) const;

  private:
    std::wstring m_name;
    HANDLE m_event;
};

// A copy of the program: the helper settings_copy.exe beside this test program, started with
// arguments, and ended with the test if it is still running then.
class ProgramCopy {
  public:
    explicit ProgramCopy(const std::vector<std::wstring>& arguments);
    ~ProgramCopy();
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    bool started() const { return m_process != nullptr; }
    // Waits for its end and gives its exit code; -1 when it does not end within a minute.
    int exitCode();

  private:
    HANDLE m_process = nullptr;
};
