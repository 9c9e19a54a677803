/*
 * Creates, locks, fills and finishes one recording file through POSIX calls. Create must succeed
 * before Write, and m_fd carries the state between them: it is -1 whenever the file is closed,
 * including after a failed write. The exclusive lock taken in Create lasts as long as the
 * descriptor is open, and RecordingInUse detects it from outside by trying for a shared one.
 */
#include "CsvFile.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rec {

namespace {
std::string Reason(const char* what, const std::string& path, int err) {
    std::string why = err == ENOSPC   ? "the disk is full"
                      : err == EFBIG  ? "the file is larger than this system allows"
                      : err == EEXIST ? "a file of that name exists already"
                                      : std::strerror(err);
    return std::string(what) + " " + path + ": " + why;
}

// "run.csv" -> "run-2.csv"; a name without an extension gets the number at its end.
std::string Numbered(const std::string& path, int n) {
    const std::filesystem::path p(path);
    std::filesystem::path numbered = p;
    // Only the last path component changes: "out/run.csv" with 2 becomes "out/run-2.csv".
    numbered.replace_filename(p.stem().string() + "-" + std::to_string(n) + p.extension().string());
    return numbered.string();
}

constexpr int kMaxNumbered = 9999;
// Another program may look at a new file's lock for a moment (RecordingInUse): wait that out.
constexpr int kLockTries = 50;
constexpr int kLockPauseMs = 2;
} // namespace

bool RecordingInUse(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOFOLLOW refuses a symbolic link. A
    // path that cannot be opened counts as not in use.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    // A shared lock conflicts with a recorder's exclusive one but not with another probe's. If it
    // is granted, the close below gives it back.
    const bool inUse = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                       ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return inUse;
}

// Closes without fsync and cannot report a failure, so call Close first when the result matters.
CsvFile::~CsvFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CsvFile::Create(const std::string& path, CreateMode mode, std::string* error) {
    // Past a size limit the kernel would end the program with this signal; the failed
    // write is enough to stop the recording.
    std::signal(SIGXFSZ, SIG_IGN);
    m_bytes = 0;
    m_path = path;
    struct stat st;
    // lstat looks at a symbolic link itself, so a dangling link is found too, and unlink removes
    // the link and not its target.
    if (mode == CreateMode::Replace && ::lstat(path.c_str(), &st) == 0) {
        if (RecordingInUse(path)) {
            *error = "Cannot replace " + path + ": a recording is being written into it now";
            return false;
        }
        if (::unlink(path.c_str()) != 0) {
            *error = Reason("Cannot replace", path, errno);
            return false;
        }
    }
    // O_EXCL: no path ever truncates a file, whoever made it meanwhile.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    m_fd = ::open(path.c_str(), flags, 0644);
    // Goes on only while the latest open failed with EEXIST; another error ends the search. Each
    // name is built from `path`, so "run-2.csv" is followed by "run-3.csv", not "run-2-3.csv".
    for (int n = 2;
         m_fd < 0 && errno == EEXIST && mode == CreateMode::NextFree && n <= kMaxNumbered; ++n) {
        m_path = Numbered(path, n);
        m_fd = ::open(m_path.c_str(), flags, 0644);
    }
    if (m_fd < 0) {
        *error = Reason("Cannot create", mode == CreateMode::NextFree ? path : m_path, errno);
        return false;
    }
    bool locked = false;
    // 50 tries with pauses of 2 ms wait about 100 ms in all.
    for (int i = 0; i < kLockTries && !locked; ++i) {
        locked = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
        if (!locked)
            std::this_thread::sleep_for(std::chrono::milliseconds(kLockPauseMs));
    }
    if (!locked) {
        *error = "Cannot lock " + m_path + ": another program holds it";
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_path.c_str());
        return false;
    }
    return true;
}

bool CsvFile::Write(const std::string& text, std::string* error) {
    if (m_fd < 0) {
        *error = "The recording file is closed: " + m_path;
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, so it is reported as a full disk.
        const int err = n < 0 ? errno : ENOSPC;
        // Keep what ends at a line end; a cut line would be a broken row.
        const std::size_t lastLineEnd = text.rfind('\n', done ? done - 1 : 0);
        // With m_bytes = 100 and 6 bytes of "a,1\nb,2\n" written, the last line end is at index 3,
        // so 104 bytes stay. If no line was completed, the file goes back to m_bytes.
        const uint64_t keep =
            m_bytes + (done && lastLineEnd != std::string::npos ? lastLineEnd + 1 : 0);
        (void)!::ftruncate(m_fd, static_cast<off_t>(keep));
        m_bytes = keep;
        ::close(m_fd);
        m_fd = -1;
        *error = Reason("Cannot write", m_path, err);
        return false;
    }
    // Counted only once the whole text is written, so that the cut above can start from a line
    // end.
    m_bytes += text.size();
    return true;
}

bool CsvFile::Close(std::string* error) {
    if (m_fd < 0)
        return true;
    // EINVAL means that this kind of file cannot be synced, which is no loss of data. errno is
    // saved next, before close can change it.
    const bool ok = ::fsync(m_fd) == 0 || errno == EINVAL;
    const int err = errno;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!ok || !closed) {
        *error = Reason("Cannot finish", m_path, ok ? errno : err);
        return false;
    }
    return true;
}

} // namespace rec
