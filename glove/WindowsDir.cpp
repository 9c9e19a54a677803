/*
 * Takes the directory from the first environment variable that yields one, strips trailing slashes
 * and creates missing levels before returning the path. Nothing is cached, so each call repeats
 * these steps.
 */
#include "WindowsDir.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace {
bool MakeDirs(const std::string& path) {
    if (path.empty())
        return false;
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const auto slash = path.find_last_of('/');
    // Parents come first because mkdir creates a single level; for "/a" the slash is at 0, which
    // ends the recursion.
    if (slash != std::string::npos && slash > 0 && !MakeDirs(path.substr(0, slash)))
        return false;
    // EEXIST counts as success: another process may have created the directory since the stat.
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
} // namespace

std::string WindowsDirectory() {
    std::string dir = Env("WINDIR");
    if (dir.empty()) {
        std::string base = Env("XDG_CONFIG_HOME");
        if (base.empty()) {
            const std::string home = Env("HOME");
            if (home.empty())
                return std::string();
            base = home + "/.config";
        }
        dir = base + "/velmara";
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return MakeDirs(dir) ? dir : std::string();
}

std::string ProjectFilePath() {
    const std::string dir = WindowsDirectory();
    return dir.empty() ? std::string() : dir + "/mirel.ini";
}
