/*
 * Writes a recording through a file descriptor and reports failures as readable text. The order is
 * Open, then the Write calls, then Close, all sharing m_fd, where -1 means closed. Write advances
 * m_bytes only once a text is in completely, so the count marks a place to cut back to.
 */
#include "CsvFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace rec {

namespace {
std::string Reason(const char* what, const std::string& path, int err) {
    std::string why = err == ENOSPC  ? "the disk is full"
                      : err == EFBIG ? "the file is larger than this system allows"
                                     : std::strerror(err);
    return std::string(what) + " " + path + ": " + why;
}
} // namespace

CsvFile::~CsvFile() {
    // Closes without syncing and reports nothing; Close is what tells whether the data reached the
    // disk.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CsvFile::Open(const std::string& path, std::string* error) {
    // Past a size limit the kernel would end the program with this signal; the failed
    // write is enough to stop the recording.
    std::signal(SIGXFSZ, SIG_IGN);
    m_path = path;
    m_bytes = 0;
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        *error = Reason("Cannot create", path, errno);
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
        // A write that takes nothing without an error is reported as a full disk.
        const int err = n < 0 ? errno : ENOSPC;
        // Keep what ends at a line end; a cut line would be a broken row.
        const std::size_t lastLineEnd = text.rfind('\n', done ? done - 1 : 0);
        // With m_bytes at 100 and 5 bytes of "ab\ncd\n" written, the line end at index 2 gives
        // 103. With done at 0, nothing of this text is kept.
        const uint64_t keep =
            m_bytes + (done && lastLineEnd != std::string::npos ? lastLineEnd + 1 : 0);
        (void)!::ftruncate(m_fd, static_cast<off_t>(keep));
        m_bytes = keep;
        ::close(m_fd);
        m_fd = -1;
        *error = Reason("Cannot write", m_path, err);
        return false;
    }
    m_bytes += text.size();
    return true;
}

bool CsvFile::Close(std::string* error) {
    if (m_fd < 0)
        return true;
    // EINVAL means the target cannot be synced, as with a pipe, and is no failure. errno is saved
    // next because close may change it.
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
