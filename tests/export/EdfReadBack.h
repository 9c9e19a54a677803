// An EDF+ file read whole with EDFlib's own reader, and the checks every exported file must pass
// against the recording it came from.
#pragma once

#include "CsvReader.h"
#include "EdfPlan.h"

#include <edflib.h>

#include <string>
#include <vector>

namespace exporttest {

struct EdfContents {
    edf_hdr_struct header{};
    std::vector<std::vector<int>> digital;     // per signal, every sample
    std::vector<std::vector<double>> physical; // the same through the header's scaling
    std::vector<edf_annotation_struct> annotations;
};

// False (with the reason) when EDFlib cannot open or read the file.
bool ReadEdf(const std::string& path, EdfContents* out, std::string* error);

// Labels, rate, every raw count exact, averaged values within half their resolution, gap
// samples holding the last values, the annotations of the plan (and the padding at the end), the
// header's start time. Reports through gtest failures.
void ExpectFileMatches(const rec::Recording& r, int gloveId, const EdfContents& edf);

} // namespace exporttest
