// The two files of a report, REC.report.json and REC.report.html beside REC.csv.
#pragma once

#include "QualityReport.h"

#include <string>

namespace report {

// Every figure of the report (field names in the README).
std::string ToJson(const Report& report);
// One self-contained page: the verdict line, a table of the gloves and per glove one inline
// SVG figure (rate over time with the gaps shaded, the timing-error histogram, the finger
// ranges). It loads nothing from elsewhere and parses as XML as well as HTML.
std::string ToHtml(const Report& report);

struct ReportPaths {
    std::string json, html;
};
// "run.csv" gives "run.report.json" and "run.report.html"; a name without .csv keeps its
// whole name in front.
ReportPaths PathsFor(const std::string& csvPath);

// Writes both files, each through a temporary file renamed into place, so that a reader never
// sees half a report. False, with `error`, when one cannot be written.
bool WriteReportFiles(const std::string& csvPath, const Report& report, std::string* error);

} // namespace report
