/*
 * Splits a text into lines and writes them to the standard error, then with a time stamp to a log
 * file. LogLine holds one mutex for the whole call, so the lines of two threads do not mix and the
 * size check, rename and append of one entry stay together. The file is opened anew for each call.
 */
#include "ProgramLog.h"

#include "WindowsDir.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// 1,048,576 bytes. The size is tested before an entry is appended, so the file can pass the limit
// by that entry.
constexpr off_t kMaxLogBytes = 1 << 20;

std::string Stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked for, so the loop goes on from the first byte not
        // yet written.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return; // a log that cannot be written must not stop the program
        done += static_cast<std::size_t>(n);
    }
}
} // namespace

std::string ProgramLogPath() {
    const std::string dir = WindowsDirectory();
    return dir.empty() ? std::string() : dir + "/velmara.log";
}

void LogLine(const std::string& text) {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    const std::string stamp = Stamp();
    std::string toLog, toStderr;
    std::size_t start = 0;
    // With <= an empty text still gives one line. "a\nb" runs with start 0 and 2, then ends at 4.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        toLog += stamp + " " + line + "\n";
        toStderr += "velmara: " + line + "\n";
        start = end + 1;
    }
    WriteAll(STDERR_FILENO, toStderr);
    const std::string path = ProgramLogPath();
    if (path.empty())
        return;
    struct stat st;
    // rename replaces an earlier ".1" file, so one old log is kept at most.
    if (::stat(path.c_str(), &st) == 0 && st.st_size > kMaxLogBytes)
        ::rename(path.c_str(), (path + ".1").c_str());
    // No symbolic link is followed: the log never writes through to another file.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return;
    WriteAll(fd, toLog);
    ::close(fd);
}
