// The quality report of a recording: per glove what the file holds (rows, rate), what is
// missing from it (packets lost on the line, gaps with their cause) and how far the receive
// times stray from the glove's own clock. Computed from the recording file alone, through the
// recording reader, so that a report made at the stop and one made later from the same file
// agree. No windows.
#pragma once

#include "GloveTrack.h"

#include <string>
#include <string_view>
#include <vector>

namespace report {

struct Report {
    std::string source;  // the recording's file name, without its folder
    std::string program; // "Velmara 0.1"
    std::string started; // the recording's start, as its file says it
    std::string origin;  // wall clock of time 0 when the file states it, else empty
    // Whether the file notes packets lost on the line (files from before the receive-time
    // model do not: their losses show only as timing).
    bool lossesNoted = false;
    double durationS = 0;
    Options options;
    Verdict verdict = Verdict::Complete;
    std::vector<GloveReport> gloves;
};

// Reads the recording at `csvPath` and computes its report. False, with `error`, when the file
// cannot be read or is not a recording.
bool BuildReport(const std::string& csvPath, const Options& options, Report* out,
                 std::string* error);
// The same from the text of a recording; `source` names it in the report.
bool BuildReportFromText(std::string_view text, const std::string& source, const Options& options,
                         Report* out, std::string* error);

// One line for the top of the report, the status bar and standard error, e.g.
// "losses above threshold: glove 2 \"Left\" 3.40 s of gaps (56.7 %) (threshold 0.1 %)".
std::string VerdictLine(const Report& report);

} // namespace report
