// Runs the real program as a child process on the test's display and looks at its top-level
// windows through Xlib, the way a window manager sees them.
#pragma once

#include "ChildProcess.h"

#include <csignal>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace startup {

// The program's output (stdout and stderr together) goes to `outPath`; a child still running
// when the test ends is killed.
inline ChildProcess::Options OutputTo(const std::string& outPath) {
    ChildProcess::Options o;
    o.outputFile = outPath;
    o.stopSignal = SIGKILL;
    return o;
}

// Top-level windows as a window manager sees them (Xlib stays inside test_startup_x11.cpp,
// whose macros clash with the test framework's names).
class XWindows {
public:
    XWindows();
    ~XWindows();
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;
    bool Ok() const { return m_dpy != nullptr; }

    // Titles of the mapped top-level windows that belong to process `pid`.
    std::vector<std::string> Titles(pid_t pid);
    bool HasWindow(pid_t pid, const std::string& title);
    bool WaitForWindow(pid_t pid, const std::string& title, int timeoutMs);
    // Asks the window to close, as a window manager does for the close box.
    bool RequestClose(pid_t pid, const std::string& title);

private:
    std::vector<unsigned long> TopLevels(pid_t pid);
    std::string Title(unsigned long window);

    void* m_dpy;
};

} // namespace startup
