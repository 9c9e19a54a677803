/*
 * Claims a COM number for a device by making a symbolic link to it. An existing link is accepted
 * only if it leads to the same device, and is never replaced; otherwise the folder and link are
 * made.
 */
#include "ComBinding.h"

#include "PathTools.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    // lstat looks at the link itself, so one whose device is unplugged still counts as taken.
    if (::lstat(linkPath.c_str(), &st) == 0) {
        const std::string current = LinkTarget(linkPath);
        const std::string real = ResolvedPath(linkPath);
        // Matches by link text or by the node both paths resolve to; an empty `real` never
        // matches.
        if (!current.empty() &&
            (current == target || (!real.empty() && real == ResolvedPath(device.path))))
            return BindResult{true, {}};
        return Refuse(port + " is already bound to " + (current.empty() ? linkPath : current) +
                      ". Choose another COM Port number, or remove " + linkPath + ".");
    }
    std::string why;
    if (!MakeFolders(FolderOf(linkPath), &why))
        return Refuse("Cannot create the folder of " + linkPath + ": " + why);
    if (::symlink(target.c_str(), linkPath.c_str()) != 0) {
        const int err = errno;
        // symlink never overwrites, so start again and judge the link that appeared.
        if (err == EEXIST) // bound by someone else a moment ago
            return BindComPort(com, linkPath, device);
        return Refuse("Cannot bind " + port + " to " + target + ": " + std::strerror(err));
    }
    return BindResult{true, {}};
}
