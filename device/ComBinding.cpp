/*
 * Binds a COM number by placing a symbolic link at the given path that points to the device's
 * stable path, creating the folders above it first. An entry already at that path is never
 * replaced: it is accepted when it leads to the same device and refused otherwise. Failures come
 * back as a BindResult whose text is meant for the operator.
 */
#include "ComBinding.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string RealPath(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// Works up to the nearest folder that exists, then creates downwards: with only /a present, /a/b/c
// makes /a/b first. EEXIST counts as success because another process may create the folder between
// the stat and the mkdir.
bool MakeDirs(const std::string& dir) {
    struct stat st;
    if (dir.empty() || ::stat(dir.c_str(), &st) == 0)
        return true;
    const auto slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash)))
        return false;
    return ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

BindResult Refuse(const std::string& text) {
    return BindResult{false, text};
}

} // namespace

BindResult BindComPort(int com, const std::string& linkPath, const SerialDevice& device) {
    const std::string port = "COM " + std::to_string(com);
    if (linkPath.empty())
        return Refuse("No folder for port links: set HOME or WINDIR.");
    const std::string& target = device.StablePath();
    struct stat st;
    // lstat looks at the link itself, so a link whose device is unplugged still counts as taken.
    if (::lstat(linkPath.c_str(), &st) == 0) {
        char buf[PATH_MAX];
        const ssize_t len = ::readlink(linkPath.c_str(), buf, sizeof buf);
        const std::string current = len > 0 ? std::string(buf, std::size_t(len)) : std::string();
        const std::string real = RealPath(linkPath);
        // The text comparison works even while the device is absent; the resolved one accepts a
        // link that uses another name for the same device. Without the empty test, two
        // unresolvable paths would compare equal.
        if (!current.empty() &&
            (current == target || (!real.empty() && real == RealPath(device.path))))
            return BindResult{true, {}};
        return Refuse(port + " is already bound to " + (current.empty() ? linkPath : current) +
                      ". Choose another COM Port number, or remove " + linkPath + ".");
    }
    const auto slash = linkPath.find_last_of('/');
    if (slash != std::string::npos && !MakeDirs(linkPath.substr(0, slash)))
        return Refuse("Cannot create the folder of " + linkPath + ": " + std::strerror(errno));
    if (::symlink(target.c_str(), linkPath.c_str()) != 0) {
        // Saved at once, because building the message may change errno.
        const int err = errno;
        // The second pass finds the new link and judges it like any existing one.
        if (err == EEXIST) // bound by someone else a moment ago
            return BindComPort(com, linkPath, device);
        return Refuse("Cannot bind " + port + " to " + target + ": " + std::strerror(err));
    }
    return BindResult{true, {}};
}
