#pragma once

#include <filesystem>

struct _XDisplay;

// Times programs from their start to their first window shown on the X display of DISPLAY.
class StartupClock {
  public:
    StartupClock(); // throws when there is no X display
    ~StartupClock();
    StartupClock(const StartupClock&) = delete;
    StartupClock& operator=(const StartupClock&) = delete;

    // Seconds from spawning the program until a window of its process is viewable (mapped with
    // all its ancestors); the program is then ended.
    double secondsToWindowShown(const std::filesystem::path& program);

  private:
    bool hasViewableWindow(unsigned long window, long pid);

    _XDisplay* m_display;
    unsigned long m_pidAtom;
};
