// velmara-export: turns recordings into EDF+ files, one per glove, for biosignal viewers and
// analysis tools.
#include "CsvReader.h"
#include "EdfExport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The options and exit statuses listed here are handled in main, so a change to either side
// belongs in both places.
const char kHelp[] = R"(Usage: velmara-export --edf [--overwrite] REC.csv [REC.csv ...]

Turns recordings made by Velmara into EDF+ files, one per glove: REC-glove<id>.edf beside
REC.csv. An existing file of that name is never written over unless --overwrite is given: the
export is refused before it writes anything. Each file holds the glove's samples on
its 576 Hz line: the raw finger and accelerometer counts exactly, the finger percentages, roll,
pitch, dynamic acceleration and, where the recording has them, the finger angles at the
resolution each signal's header states. Stretches without packets are annotated "BAD_gap ..."
(their samples repeat the last values), markers, state and calibration changes are annotations,
and the header names the start (UTC), the glove's label, hand, port and profile.

Options:
  --edf        write EDF+ files (the only format so far)
  --overwrite  replace EDF+ files that exist already
  -h, --help   show this text

Exit status: 0 when every file was written; 2 when the command line is wrong, a recording
cannot be read or a file to write exists already without --overwrite (the reason is printed,
and nothing is written); 1 when a file cannot be written.
)";

// The result is the exit status for a wrong command line, so main can end with "return Usage(...)"
// in one step.
int Usage(const char* problem) {
    std::fprintf(stderr, "velmara-export: %s\nTry 'velmara-export --help'.\n", problem);
    return 2;
}

// On a terminal, the share done now and then; nothing in a pipe or a log.
edfx::Progress ProgressLine(const std::string& name) {
    if (!isatty(STDERR_FILENO))
        return {};
    // The callback may be copied, so the time of the last print lives behind a shared pointer that
    // each copy uses. It starts at the clock's epoch rather than at now, which normally lets the
    // first call print at once.
    auto last = std::make_shared<std::chrono::steady_clock::time_point>();
    return [name, last](double done) {
        const auto now = std::chrono::steady_clock::now();
        // Between prints at least 250 ms pass, but the end is printed regardless, because it
        // brings the newline that closes the line. The carriage return makes each print overwrite
        // the one before; the share is cut, not rounded, so 0.426 shows as 42 %.
        if (done >= 1 || now - *last > std::chrono::milliseconds(250)) {
            std::fprintf(stderr, "\r%s: %3d %%%s", name.c_str(), static_cast<int>(done * 100),
                         done >= 1 ? "\n" : "");
            *last = now;
        }
        return true;
    };
}

// Only exactly one goes without the "s": 0 gives "0 gaps", 1 gives "1 gap".
std::string Count(std::size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// Reads `path` into `r`; says why not on the standard error.
bool Load(const std::string& path, rec::Recording* r) {
    std::string error;
    if (!rec::LoadRecording(path, r, &error)) {
        std::fprintf(stderr, "velmara-export: %s\n", error.c_str());
        return false;
    }
    // A recording that can be read but holds no rows counts as a failure too, so main never
    // exports an empty one.
    if (r->rows.empty()) {
        std::fprintf(stderr, "velmara-export: %s has no rows: nothing to export\n", path.c_str());
        return false;
    }
    return true;
}

// Uses lstat rather than stat, so a symbolic link whose target is gone still counts as an existing
// file.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

int main(int argc, char** argv) {
    bool edf = false, overwrite = false;
    std::vector<std::string> inputs;
    // Options may stand anywhere among the recordings. Arguments are taken in order, so --help
    // wins only over what follows it: an unknown option before it ends the program first. A lone
    // "-" is taken as a file name.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (a == "--edf")
            edf = true;
        else if (a == "--overwrite")
            overwrite = true;
        else if (a.size() > 1 && a[0] == '-')
            return Usage(("unknown option '" + a + "'").c_str());
        else
            inputs.push_back(a);
    }
    if (!edf)
        return Usage("say which format to write: --edf");
    if (inputs.empty())
        return Usage("name a recording to export");
    // Every recording is read and every file to write checked before the first is written, so
    // that a refusal leaves nothing half done. The last one read is kept for the writing; the
    // others are read again then rather than all held at once.
    std::unique_ptr<rec::Recording> last;
    // Set instead of returning at once, so that one run names every file in the way. A recording
    // that cannot be read does end the run immediately.
    bool refused = false;
    for (const std::string& path : inputs) {
        last = std::make_unique<rec::Recording>();
        if (!Load(path, last.get()))
            return 2;
        // The output names depend on the gloves found in the recording, which is why it has to be
        // loaded before this check.
        for (const std::string& out : edfx::EdfPathsFor(*last, path))
            if (!overwrite && Exists(out)) {
                std::fprintf(stderr,
                             "velmara-export: '%s' exists already; move it away, or add "
                             "--overwrite to replace it\n",
                             out.c_str());
                refused = true;
            }
    }
    if (refused)
        return Usage("nothing was written");
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string& path = inputs[i];
        rec::Recording again;
        // With three inputs, the first two are loaded again here and the third comes from `last`;
        // `again` then stays empty.
        if (i + 1 < inputs.size() && !Load(path, &again))
            return 2;
        const rec::Recording& r = i + 1 < inputs.size() ? again : *last;
        if (r.cutLine)
            std::fprintf(stderr,
                         "velmara-export: %s, line %d: cut short (the recording stopped in the "
                         "middle of a write); left out\n",
                         path.c_str(), r.cutLine);
        std::vector<edfx::ExportedFile> files;
        std::string error;
        // A failure ends the run here: files of earlier recordings stay, and later recordings are
        // not exported.
        if (!edfx::ExportEdf(r, path, ProgressLine(path), &files, &error)) {
            std::fprintf(stderr, "velmara-export: %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        // The division is done in double to keep the fraction: 1440 samples at 576 Hz print as
        // 2.500 s.
        for (const edfx::ExportedFile& f : files)
            std::printf("%s: glove %d, %lld samples (%.3f s) at %d Hz, %s, %s\n", f.path.c_str(),
                        f.gloveId, static_cast<long long>(f.samples),
                        double(f.samples) / edfx::kSampleRate, edfx::kSampleRate,
                        Count(f.gaps, "gap").c_str(), Count(f.annotations, "annotation").c_str());
    }
    return 0;
}
