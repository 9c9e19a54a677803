// The program's command line: the declared switches and options, the values of an unattended
// run, and the check made before the GUI library starts (so that --help and bad values work
// without a display). wxBase only.
#pragma once

#include "GloveTrack.h"
#include "OscOption.h"

#include <wx/cmdline.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

// An unattended run: gloves to sample once the window is up, a file to record into, and when
// to close.
struct RunOptions {
    std::vector<int> sample; // glove ids, in the given order
    std::string record;      // empty: no recording
    bool overwrite = false;  // --overwrite: an existing record file is replaced
    // --max-loss: a glove of the recording above this loss or gap time, in percent, ends the
    // run with exit code 3.
    double maxLossPct = report::kDefaultMaxLossPct;
    long seconds = 0;       // 0: no timed close
    bool streamOsc = false; // --osc given: stream every sampling glove to oscTo
    HostPort oscTo;
    // --profile: calibration profiles (at most one per hand) for the --sample gloves of their
    // hand, applied before sampling starts.
    std::vector<std::string> profiles;
    // Started with --sample, --record or --seconds: nobody is there to answer a message box.
    bool Unattended() const { return !sample.empty() || !record.empty() || seconds > 0; }
};

namespace commandline {

// A glove of the project, as the check before the GUI library starts learns it.
struct KnownGlove {
    int id = 0;
    int hand = 0;
};

// The library's standard entries (help, verbose) as its GUI application adds them.
void DeclareStandard(wxCmdLineParser& parser);
// The program's own entries: -e/--example, the unattended-run options and --osc.
void DeclareOwn(wxCmdLineParser& parser);
// Reads and checks the unattended-run values of a parsed command line. The glove ids are
// checked against `knownIds` unless it is null.
bool ReadRunOptions(const wxCmdLineParser& parser, const std::vector<int>* knownIds,
                    RunOptions* out, wxString* error);
// Whether the profiles of `options` are in `profileDir`, sound, and fit the hands of the --sample
// gloves among `gloves`; if not, `error` says why (naming the known profiles).
bool CheckProfiles(const RunOptions& options, const std::vector<KnownGlove>& gloves,
                   const std::string& profileDir, wxString* error);
// Parses argv as the library will. Returns the exit code when the program must end here: 0
// after printing the usage for --help, 2 after printing an error for an unknown switch or a
// bad value; -1 when the program goes on. `knownGloves` lists the project's gloves; it is
// asked only when --sample is given; `profileDir`, where the profiles are, only for --profile.
int PreCheck(int argc, char** argv, const std::function<std::vector<KnownGlove>()>& knownGloves,
             const std::function<std::string()>& profileDir);

} // namespace commandline
