// Runs the real program as a child process on the test's display and looks at its top-level
// windows through Xlib, the way a window manager sees them.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace startup {

class Child {
public:
    // Output (stdout and stderr together) goes to `outPath`.
    Child(const std::string& exe, const std::vector<std::string>& args, const std::string& outPath)
        : m_outPath(outPath) {
        std::vector<std::string> all{exe};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        if (posix_spawn(&m_pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Child() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }
    bool Running() { return m_pid > 0 && !Poll(); }
    // True once the child has ended; its exit code (or 128 + signal) is in ExitCode().
    bool Poll() {
        if (m_exited)
            return true;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) != m_pid)
            return false;
        m_exited = true;
        m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    bool WaitExit(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!Poll()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    int ExitCode() const { return m_code; }
    std::string Output() const {
        std::ifstream in(m_outPath);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string m_outPath;
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_code = -1;
};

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
