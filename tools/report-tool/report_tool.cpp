// velmara-report: the quality report of a recording made earlier, the same two files the
// program writes when a recording stops.
#include "ReportOutput.h"
#include "ReportText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char kUsage[] = R"(usage: velmara-report [--max-loss P] [--quiet] REC.csv

Reads a recording made by Velmara and writes its quality report beside it: REC.report.json
(every figure) and REC.report.html (one page for a browser). Prints the verdict line.

  --max-loss P   a glove that lost more than P % of its packets, or spent more than P % of
                 its time in gaps, makes the verdict "losses" (default 0.1)
  --quiet        print nothing but errors

Exit status: 0 complete or gaps within the threshold, 3 losses above it, 2 a bad command
line or a file that is not a recording, 1 the report could not be written.
)";

// The reason and the help text go to stderr with status 2, while --help prints the same text to
// stdout and returns 0.
int Usage(const char* why) {
    std::fprintf(stderr, "velmara-report: %s\n%s", why, kUsage);
    return 2;
}

// The whole text must be a number: "5%" stops strtod at the percent sign and is refused. Empty
// text needs its own test because end then points at the terminator, and NaN needs isfinite
// because it passes both range comparisons. *out is written only on success.
bool ParsePercent(const char* text, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (!*text || *end || !std::isfinite(v) || v < 0 || v > 100)
        return false;
    *out = v;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    report::Options options;
    bool quiet = false;
    std::string csv;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--max-loss") {
            // The bounds test comes first so that ++i never steps past the last argument. The
            // increment also consumes the value, so in "--max-loss 5 a.csv" the 5 is not taken for
            // the recording.
            if (i + 1 == argc || !ParsePercent(argv[++i], &options.maxLossPct))
                return Usage("--max-loss needs a percentage from 0 to 100");
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage(("unknown option " + arg).c_str());
        } else if (!csv.empty()) {
            return Usage("one recording at a time");
        } else {
            // An empty argument leaves csv empty and so ends in "no recording given" unless a name
            // follows.
            csv = arg;
        }
    }
    if (csv.empty())
        return Usage("no recording given");

    report::Report r;
    std::string error;
    if (!report::BuildReport(csv, options, &r, &error)) {
        std::fprintf(stderr, "velmara-report: %s\n", error.c_str());
        return 2;
    }
    if (!report::WriteReportFiles(csv, r, &error)) {
        std::fprintf(stderr, "velmara-report: %s\n", error.c_str());
        return 1;
    }
    // A losses verdict is printed even with --quiet, and on stderr.
    const std::string line = report::VerdictLine(r);
    if (r.verdict == report::Verdict::Losses)
        std::fprintf(stderr, "%s\n", line.c_str());
    else if (!quiet)
        std::printf("%s\n", line.c_str());
    if (!quiet)
        std::printf("%s\n", report::PathsFor(csv).html.c_str());
    // Status 3 still means that both report files were written, unlike 1 and 2.
    return r.verdict == report::Verdict::Losses ? 3 : 0;
}
