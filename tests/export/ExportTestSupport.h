// Recordings written as text the way the recorder writes them, row by row, with the comment
// lines wherever a test wants them, and read back with the program's reader.
#pragma once

#include "CsvReader.h"
#include "EdfPlan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace exporttest {

class RecordingText {
public:
    // A file with an origin line (times on the glove's line) or without one (older files).
    explicit RecordingText(bool withOrigin, bool withDegrees = false);
    RecordingText& Glove(int id, const std::string& label, int hand, int comport,
                         const std::string& device = "/dev/ttyUSB0");
    // A row whose raw values follow from `seq` (see RawOf), averaged values from `seq` too.
    RecordingText& Row(int64_t timeUs, int glove, uint64_t seq, const std::string& marker = "");
    // A row whose averaged fields are empty.
    RecordingText& EmptyRow(int64_t timeUs, int glove, uint64_t seq);
    RecordingText& Line(const std::string& comment); // "# " + comment
    // Rows of `glove` leave the angle fields empty (a glove without a pose calibration).
    RecordingText& WithoutDegrees(int glove);
    std::string Text() const;
    rec::Recording Parse() const;

private:
    std::string m_head, m_body;
    bool m_degrees;
    std::vector<int> m_noDegrees;
};

// The raw values and averaged values Row() writes for `seq`.
int FingerRawOf(uint64_t seq, int finger);
int AccRawOf(uint64_t seq, int axis);
double PercentOf(uint64_t seq, int finger);
double DegreesOf(uint64_t seq, int finger);
// The CSV's value of `row` that signal `s` carries, picked here apart from the export's own
// choice of column.
double CsvValue(const edfx::Signal& s, const rec::RecordedRow& row);
// The µs of sample `k` on a 576 Hz line starting at `t0Us`, rounded as the file rounds.
int64_t LineUs(int64_t t0Us, int64_t k);

} // namespace exporttest
