/*
 * Works out the program's directory from the environment on each call and keeps no result, so a
 * changed variable takes effect at once. WindowsDirectory also creates the folder, and
 * ProjectFilePath builds on it. A relative WINDIR depends on the working directory, so
 * PinWindowsDirectory has to run before that changes.
 */
#include "WindowsDir.h"

#include "PathTools.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// `dir` made absolute against the working directory; empty when that cannot be read.
std::string Absolute(std::string dir) {
    if (dir.empty() || dir.front() == '/')
        return dir;
    // With "/home/x" as working directory, "./data" becomes "/home/x/data", and "." the directory
    // itself.
    while (dir.compare(0, 2, "./") == 0)
        dir.erase(0, 2);
    std::vector<char> cwd(4096);
    while (!getcwd(cwd.data(), cwd.size())) {
        // ERANGE means the buffer is too small, so it is doubled and the call repeated; other
        // errors give up.
        if (errno != ERANGE)
            return std::string();
        cwd.resize(cwd.size() * 2);
    }
    const std::string base(cwd.data());
    if (dir.empty() || dir == ".")
        return base;
    return base + (base == "/" ? "" : "/") + dir;
}
} // namespace

std::string WindowsDirectory() {
    const std::string windir = Env("WINDIR");
    std::string dir = Absolute(windir);
    if (dir.empty() && !windir.empty())
        return std::string(); // relative, and no working directory to take it from
    if (windir.empty()) {
        std::string base = Env("XDG_CONFIG_HOME");
        if (base.empty() || base.front() != '/') {
            const std::string home = Env("HOME");
            if (home.empty())
                return std::string();
            base = home + "/.config";
        }
        dir = base + "/velmara";
    }
    // Callers append "/" and a name, so trailing slashes go, but a lone "/" stays.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return !dir.empty() && MakeFolders(dir) ? dir : std::string();
}

void PinWindowsDirectory() {
    const std::string dir = Env("WINDIR");
    if (dir.empty() || dir.front() == '/')
        return;
    const std::string absolute = Absolute(dir);
    if (!absolute.empty())
        setenv("WINDIR", absolute.c_str(), 1);
}

std::string ProjectFilePath() {
    const std::string dir = WindowsDirectory();
    return dir.empty() ? std::string() : dir + "/mirel.ini";
}
