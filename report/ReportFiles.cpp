/*
 * Puts the JSON and HTML texts of a report on disk beside its recording. Each text goes to a
 * temporary file in the same folder, which takes the target's name only after write, fsync and
 * close have succeeded, so a failure up to then leaves an earlier report as it was.
 */
#include "ReportOutput.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace report {

// "a/take.CSV" gives "a/take.report.json"; a file named just ".csv" keeps its whole name, as the
// base would otherwise be empty.
ReportPaths PathsFor(const std::string& csvPath) {
    std::string base = csvPath;
    const std::size_t slash = base.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    if (base.size() > nameAt + 4) {
        std::string ext = base.substr(base.size() - 4);
        for (char& c : ext)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (ext == ".csv")
            base.resize(base.size() - 4);
    }
    return {base + ".report.json", base + ".report.html"};
}

namespace {

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so the loop goes on from `done`.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes `text` to a fresh file beside `path` and renames it over `path`.
bool Replace(const std::string& path, const std::string& text, std::string* error) {
    static std::atomic<unsigned> counter{0};
    const std::string temp =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = "Cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, text);
    // Kept at once, because close and unlink can change errno before the message is built.
    int why = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        why = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        *error = "Cannot write " + path + ": " + std::strerror(why);
    }
    return ok;
}

} // namespace

bool WriteReportFiles(const std::string& csvPath, const Report& report, std::string* error) {
    const ReportPaths paths = PathsFor(csvPath);
    // The HTML is not attempted if the JSON fails; if the HTML fails, the new JSON stays.
    return Replace(paths.json, ToJson(report), error) && Replace(paths.html, ToHtml(report), error);
}

} // namespace report
