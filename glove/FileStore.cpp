/*
 * Reads whole files within limits and replaces them so that a reader finds either the old content
 * or the complete new one. A write goes through a temporary that is filled and flushed, given a
 * name if it has none, renamed over the target, and followed by a flush of the folder. ReplaceFile
 * and KeepDamagedCopy share that path and differ in the target, the mode and the name the
 * temporary is based on. Neither takes the ProjectLock itself; that is left to the caller.
 */
#include "FileStore.h"

#include "PathTools.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Call it before any other system call, which could overwrite errno.
std::string Errno() {
    return std::strerror(errno);
}

// A write may take fewer bytes than asked, so the loop goes on with the rest.
bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so one is supplied; otherwise the reason would come
        // from an older error.
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Follows symbolic links by hand, so that a link to a file that does not exist yet still
// names where the file is to be written.
std::string FinalTarget(std::string path) {
    // The hop limit ends a circle of links; the path reached by then is returned.
    for (int hops = 0; hops < 40; ++hops) {
        const std::string target = LinkTarget(path);
        if (target.empty())
            return path;
        // A relative target counts from the link's own folder: /a/p.ini leading to b/p.ini becomes
        // /a/b/p.ini.
        path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

// A shorter string fails at its terminator, so nothing is read past the end. "00a3f9" passes;
// "lock" and "damaged" do not, which keeps those files out of RemoveStaleTemporaries.
bool IsTempSuffix(const char* s) {
    for (int i = 0; i < 6; ++i)
        if (!((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z') ||
              (s[i] >= '0' && s[i] <= '9')))
            return false;
    return s[6] == '\0';
}

// A complete file with `bytes` and `mode`, flushed, not yet under any name a reader looks at:
// unnamed where the file system allows it, else named `base`.XXXXXX (which `tmp` receives).
int WriteTemporary(const std::string& base, const std::vector<uint8_t>& bytes, mode_t mode,
                   std::string& tmp) {
    tmp.clear();
    // An unnamed file vanishes with its descriptor, so a kill at this stage leaves nothing behind.
    int fd = ::open(FolderOf(base).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) {
        tmp = base + ".XXXXXX";
        fd = ::mkstemp(&tmp[0]);
        if (fd < 0) {
            tmp.clear();
            return -1;
        }
    }
    // The mode is set explicitly because the umask narrows the one given to open, and mkstemp
    // creates files as 0600. The fsync comes before any rename, so that after a crash the final
    // name does not lead to unwritten data.
    if (::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0)
        return fd;
    // close and unlink may change errno, which the caller turns into the reason.
    const int saved = errno;
    ::close(fd);
    if (!tmp.empty())
        ::unlink(tmp.c_str());
    errno = saved;
    return -1;
}

// Gives an unnamed temporary the name `base`.XXXXXX, so that it can be renamed into place.
bool NameTemporary(int fd, const std::string& base, std::string& tmp) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    // linkat never overwrites an existing name, so a taken one gives EEXIST and the next attempt
    // tries another. Other errors would only repeat.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char suffix[8];
        // The mask keeps 24 bits, exactly six hex digits, which fits the buffer and the pattern
        // IsTempSuffix accepts.
        std::snprintf(suffix, sizeof suffix, "%06x",
                      (static_cast<unsigned>(::getpid()) * 2654435761u + attempt * 40503u) &
                          0xFFFFFFu);
        tmp = base + "." + suffix;
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    tmp.clear();
    return false;
}

// The rename is a change to the folder, so the folder needs its own flush to survive a power loss.
// Failure is ignored, as the new file is already in place.
void SyncDirectory(const std::string& dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Writes `bytes` to a temporary beside `tempBase` and renames it to `target`.
bool WriteAndRename(const std::string& target, const std::string& tempBase,
                    const std::vector<uint8_t>& bytes, mode_t mode, std::string& reason) {
    std::string tmp;
    const int fd = WriteTemporary(tempBase, bytes, mode, tmp);
    if (fd < 0) {
        reason = Errno();
        return false;
    }
    bool ok = !tmp.empty() || NameTemporary(fd, tempBase, tmp);
    if (!ok)
        reason = Errno();
    // Some file systems report a failed write only at close, so this still counts as a failure. An
    // earlier reason is kept.
    if (::close(fd) != 0 && ok) {
        reason = Errno();
        ok = false;
    }
    // The rename is atomic only within one file system, so `tempBase` must lie in the target's
    // folder.
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        reason = Errno();
        ok = false;
    }
    if (!ok) {
        if (!tmp.empty())
            ::unlink(tmp.c_str());
        return false;
    }
    SyncDirectory(FolderOf(target));
    return true;
}
} // namespace

FileRead ReadRegularFile(const std::string& path) {
    FileRead r;
    // Non-blocking, so that a FIFO or a terminal at this name cannot hang the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.status = errno == ENOENT ? FileRead::Missing : FileRead::Failed;
        r.reason = Errno();
        return r;
    }
    r.status = FileRead::Failed;
    struct stat st;
    // The checks use the open descriptor, not the path, so they hold for the very file that is
    // read even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        r.reason = Errno();
    } else if (!S_ISREG(st.st_mode)) {
        r.reason = "not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > kMaxProjectFileBytes) {
        r.reason = "larger than any project file (" + std::to_string(st.st_size) + " bytes)";
    } else {
        // Only the size the file had: a file that grows while it is read does not run on.
        r.bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < r.bytes.size()) {
            const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                r.reason = Errno();
                break;
            }
            // The file shrank after fstat; what was read is still returned as Ok, cut to its real
            // length.
            if (n == 0)
                break;
            got += static_cast<size_t>(n);
        }
        if (r.reason.empty()) {
            r.bytes.resize(got);
            r.status = FileRead::Ok;
        } else {
            r.bytes.clear();
        }
    }
    ::close(fd);
    return r;
}

bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason) {
    const std::string target = FinalTarget(path);
    struct stat st;
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    return WriteAndRename(target, target, bytes, mode, reason);
}

std::string KeepDamagedCopy(const std::string& path, const std::vector<uint8_t>& bytes,
                            std::string& reason) {
    // lstat makes a dangling link count as a taken name too.
    std::string copy = path + ".damaged";
    struct stat st;
    for (int i = 1; ::lstat(copy.c_str(), &st) == 0; ++i)
        copy = path + ".damaged." + std::to_string(i);
    // The temporary carries the project file's own pattern, so a start after a kill removes it.
    return WriteAndRename(copy, path, bytes, 0644, reason) ? copy : std::string();
}

void RemoveStaleTemporaries(const std::string& path) {
    const std::string dir = FolderOf(path);
    const std::string prefix = std::filesystem::path(path).filename().string() + ".";
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0 ||
            !IsTempSuffix(e->d_name + prefix.size()))
            continue;
        const std::string name = dir + "/" + e->d_name;
        struct stat st;
        // Folders and links that happen to match the pattern are left alone.
        if (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(name.c_str());
    }
    ::closedir(d);
}

ProjectLock::~ProjectLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

ProjectLock::Result ProjectLock::Acquire(const std::string& path) {
    // An object that already holds a lock answers at once, without looking at `path`.
    if (m_fd >= 0)
        return Acquired;
    // The lock sits on a file of its own because ReplaceFile puts a new file under the project's
    // name, and a lock on the old one would no longer exclude anybody. The lock file may stay
    // behind: the lock itself ends when the descriptor closes, even if the process is killed.
    const int fd =
        ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return NoLockFile;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means another holder; other failures, such as a file system without
        // locking, report NoLockFile.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? HeldElsewhere : NoLockFile;
    }
    m_fd = fd;
    return Acquired;
}
