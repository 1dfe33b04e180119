#include "bench/startupclock.h"

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// The windows looked at may vanish between two requests; such errors are expected.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

long windowPid(Display* display, Window window, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &rest, &data) == Success &&
        data && items == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data); // format 32 comes as long
    if (data)
        XFree(data);
    return pid;
}

} // namespace

StartupClock::StartupClock() : m_display(XOpenDisplay(nullptr)) {
    if (!m_display)
        throw std::runtime_error("no X display");
    XSetErrorHandler(ignoreXError);
    m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
}

StartupClock::~StartupClock() {
    XCloseDisplay(m_display);
}

bool StartupClock::hasViewableWindow(Window window, long pid) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // A window is viewable only when its ancestors are, so unviewable subtrees are skipped.
        if (!XGetWindowAttributes(m_display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        found = windowPid(m_display, children[i], m_pidAtom) == pid ||
                hasViewableWindow(children[i], pid);
    }
    if (children)
        XFree(children);
    return found;
}

double StartupClock::secondsToWindowShown(const std::filesystem::path& program) {
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + path);

    const Window root = DefaultRootWindow(m_display);
    const auto deadline = start + std::chrono::seconds(30);
    int status = 0;
    bool exited = false;
    bool shown = false;
    while (!shown && !exited && std::chrono::steady_clock::now() < deadline) {
        exited = waitpid(pid, &status, WNOHANG) == pid;
        shown = !exited && hasViewableWindow(root, pid);
        if (!shown)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (!shown)
        throw std::runtime_error(path + " showed no window");
    return seconds;
}
