/*
 * Turns the errno of a failed open into a sentence for the operator. DiagnoseOpenFailure first
 * settles whether the device exists and is a character device, then branches on the errno: a
 * refused permission leads to the group lookups, a busy device to a scan of the process table, and
 * anything else to the system's own error text. No state is kept between calls; buffers are local,
 * and the process root is a parameter.
 */
#include "PortDiagnosis.h"

#include "PathTools.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Picks the numeric entries out of a directory listing, which leaves out ".", ".." and names such
// as "self". An empty string does not count as a number.
bool AllDigits(const char* s) {
    if (!*s)
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

// The reentrant lookups: the diagnosis may run on any glove's link thread.
bool LookUpGroup(gid_t gid, group& g, std::vector<char>& buf) {
    // The strings in `g` point into `buf`, so the caller must keep `buf` alive and unchanged while
    // it reads them.
    buf.assign(16384, '\0');
    group* found = nullptr;
    return ::getgrgid_r(gid, &g, buf.data(), buf.size(), &found) == 0 && found;
}

// A group without a database entry is shown by its number, so gid 987 becomes "987".
std::string GroupName(gid_t gid) {
    group g;
    std::vector<char> buf;
    return LookUpGroup(gid, g, buf) ? std::string(g.gr_name) : std::to_string(gid);
}

// The group database lists the user in `gid`, but this process does not have it: the user
// was added after logging in.
bool JoinedButNotActive(gid_t gid) {
    passwd me;
    group g;
    std::vector<char> meBuf(16384), gBuf;
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &me, meBuf.data(), meBuf.size(), &found) != 0 || !found ||
        !LookUpGroup(gid, g, gBuf))
        return false;
    // A user's primary group comes from the passwd entry and need not name the user in gr_mem, so
    // it is checked first.
    bool listed = me.pw_gid == gid;
    for (char** m = g.gr_mem; m && *m && !listed; ++m)
        listed = std::strcmp(*m, me.pw_name) == 0;
    if (!listed)
        return false;
    // The first call, with size 0, only asks how many groups there are; the second fills the list.
    std::vector<gid_t> mine(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(mine.size()), mine.data());
    mine.resize(static_cast<std::size_t>(std::max(count, 0)));
    // getgroups may leave out the effective group, so that one is compared separately.
    return ::getegid() != gid && std::find(mine.begin(), mine.end(), gid) == mine.end();
}

// Two holders read like "a (process 812), b (process 900, this program)".
std::string Holders(const std::vector<PortHolder>& holders) {
    std::string text;
    for (std::size_t i = 0; i < holders.size(); ++i) {
        const PortHolder& h = holders[i];
        text += (i == 0 ? "" : ", ") + h.name + " (process " + std::to_string(h.pid) +
                (h.pid == ::getpid() ? ", this program" : "") + ")";
    }
    return text;
}

} // namespace

std::vector<PortHolder> FindPortHolders(const std::string& device, const std::string& procRoot) {
    std::vector<PortHolder> found;
    const std::string target = ResolvedPath(device);
    if (target.empty())
        return found;
    DIR* proc = ::opendir(procRoot.c_str());
    if (!proc)
        return found;
    while (const dirent* p = ::readdir(proc)) {
        if (!AllDigits(p->d_name))
            continue;
        const std::string fdDir = procRoot + "/" + p->d_name + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        if (!fds)
            continue;
        bool holds = false;
        while (const dirent* f = ::readdir(fds)) {
            // The first matching descriptor is enough, so a process that has the device open twice
            // is listed once.
            if (AllDigits(f->d_name) && LinkTarget(fdDir + "/" + f->d_name) == target) {
                holds = true;
                break;
            }
        }
        ::closedir(fds);
        if (!holds)
            continue;
        std::ifstream comm(procRoot + "/" + p->d_name + "/comm");
        PortHolder h;
        h.pid = std::atoi(p->d_name);
        std::getline(comm, h.name);
        // The name stays empty when comm cannot be read, for instance because the process has just
        // ended.
        if (h.name.empty())
            h.name = "a program";
        found.push_back(h);
    }
    ::closedir(proc);
    // readdir promises no order.
    std::sort(found.begin(), found.end(),
              [](const PortHolder& a, const PortHolder& b) { return a.pid < b.pid; });
    return found;
}

std::string DiagnoseOpenFailure(const std::string& path, int err, const std::string& procRoot) {
    const std::string real = ResolvedPath(path);
    const std::string device = real.empty() ? path : real;
    struct stat st;
    const bool exists = !real.empty() && ::stat(real.c_str(), &st) == 0;
    // This return must come before the st_mode test, since `st` is filled only when stat
    // succeeded. The errno counts too: a device node can exist while its hardware is gone.
    if (!exists || err == ENOENT || err == ENXIO || err == ENODEV) {
        const std::string target = LinkTarget(path);
        return (target.empty() ? path : target) +
               " is not there: plug the glove's adapter in, or pick its device again.";
    }
    if (!S_ISCHR(st.st_mode) || err == ENOTTY)
        return device + " is not a serial device.";
    if (err == EACCES || err == EPERM) {
        const std::string group = GroupName(st.st_gid);
        // Asked before the usermod advice, which would not help a user who is already in the
        // group.
        if (JoinedButNotActive(st.st_gid))
            return "No permission to open " + device + ". You are in the group \"" + group +
                   "\" but this session started before you joined it: log out and in again.";
        return "No permission to open " + device + ": it belongs to the group \"" + group +
               "\". Join it with `sudo usermod -aG " + group +
               " $USER`, then log out and in again.";
    }
    if (err == EBUSY || err == EWOULDBLOCK) {
        const std::vector<PortHolder> holders = FindPortHolders(device, procRoot);
        std::string text = device + " is in use by ";
        // The scan can come back empty although the device is busy, as when the holder's fd
        // directory is unreadable.
        if (holders.empty())
            return text + "another program.";
        text += Holders(holders) + ".";
        const bool modemManager =
            std::any_of(holders.begin(), holders.end(),
                        [](const PortHolder& h) { return h.name == "ModemManager"; });
        if (modemManager)
            text += " ModemManager probes new serial adapters; the udev rule installed with "
                    "Velmara keeps it off glove adapters once their vendor and product ids are "
                    "in it.";
        return text;
    }
    char why[256];
    // The returned pointer is used, not `why`, because the GNU strerror_r may return a string of
    // its own and leave the buffer untouched.
    return "Cannot open " + device + ": " + ::strerror_r(err, why, sizeof why) + ".";
}
