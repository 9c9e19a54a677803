// A recording turned into EDF+ files, one per glove, through EDFlib: every row a sample on the
// glove's 576 Hz line, raw counts exact, averaged values at the resolution each signal's header
// states, gaps, markers, states and calibration changes as annotations. The CSV stays the
// recording; this reads it and writes beside it. No windows.
#pragma once

#include "CsvReader.h"
#include "EdfPlan.h"

#include <functional>
#include <string>
#include <vector>

namespace edfx {

struct ExportedFile {
    int gloveId = 0;
    std::string path;
    int64_t samples = 0; // on the line, gaps included
    std::size_t gaps = 0;
    std::size_t annotations = 0;
};

// Called now and then with the share done (0 to 1); returning false stops the export.
using Progress = std::function<bool(double done)>;

// "<folder>/REC-glove<id>.edf" for "<folder>/REC.csv".
std::string EdfPathFor(const std::string& csvPath, int gloveId);
// The files ExportEdf(r, csvPath, ...) writes: one per glove that has rows, in the file's order.
std::vector<std::string> EdfPathsFor(const rec::Recording& r, const std::string& csvPath);

// Writes `p`'s glove of `r` to `path` (through a temporary file beside it, so that a failed or
// stopped export leaves no partial file under that name).
bool WriteGloveEdf(const rec::Recording& r, const Placement& p, const std::string& path,
                   const Progress& progress, ExportedFile* out, std::string* error);

// One file per glove that has rows, at EdfPathFor(csvPath, id). On failure `error` names the
// glove and the reason; files already written stay.
bool ExportEdf(const rec::Recording& r, const std::string& csvPath, const Progress& progress,
               std::vector<ExportedFile>* files, std::string* error);

} // namespace edfx
