// Reads a recording made by this program: its glove lines, calibration changes and rows.
// The input is outside data (any file an operator picks), so every field is checked.
#pragma once

#include "CsvFormat.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rec {

// Splits CSV text into records: fields separated by commas, quoted fields with "" for a quote
// and line breaks inside, records ended by \n or \r\n.
class CsvRecords {
public:
    explicit CsvRecords(std::string_view text) : m_text(text) {}
    // The next record's fields; false at the end or on a broken quote (then Error() is set).
    bool Next(std::vector<std::string>& fields);
    // When the record about to be read starts with "# ": its text after "# ", to the line end.
    bool NextIsComment(std::string* text);
    int Line() const { return m_line; } // line number of the record last read, from 1
    const std::string& Error() const { return m_error; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 0;
    int m_nextLine = 1;
    std::string m_error;
};

// The averaged values (percent, roll, pitch, acc) and the angles are NaN where the file leaves
// them empty (the averaging window was not yet full; the glove has no pose calibration).
struct RecordedRow {
    int64_t timeUs = 0; // since the recording started
    int gloveId = 0;
    uint64_t seq = 0;
    int accRaw[3] = {0, 0, 0};
    int fingerRaw[5] = {0, 0, 0, 0, 0};
    double percent[5] = {0, 0, 0, 0, 0};
    double roll = 0;
    double pitch = 0;
    double acc[3] = {0, 0, 0};
    std::string marker;
    double degrees[5] = {NAN, NAN, NAN, NAN, NAN};
};

// A calibration that took effect before row `beforeRow`.
struct CalibrationChange {
    std::size_t beforeRow = 0;
    int64_t timeUs = 0;
    GloveInfo ranges; // id, fmin and fmax
};

// A timed comment line of one glove ("# state", "# marker", "# lost", "# not recorded"), read
// before row `beforeRow`.
struct TimedNote {
    std::size_t beforeRow = 0;
    int64_t timeUs = 0;
    int gloveId = 0;
    std::string text;   // the state word or the marker's text
    uint64_t count = 0; // packets, for the loss lines
};

struct GloveProfile {
    std::size_t beforeRow = 0; // applied from this row on
    int gloveId = 0;
    std::string name; // "none" when the glove had no profile applied
};

// A "# pose" line: from row `beforeRow` on, the glove's angles come from `pose` (not valid:
// the glove has no pose calibration).
struct PoseChange {
    std::size_t beforeRow = 0;
    int gloveId = 0;
    PoseCalibration pose;
};

struct Recording {
    std::string title;   // "Velmara 0.1"
    std::string started; // ISO 8601
    // The wall clock (UTC, ISO 8601) and the steady clock of time_s = 0; empty and 0 in files
    // written before receive times were taken from the glove's line.
    std::string origin;
    int64_t originSteadyNs = 0;
    std::vector<GloveInfo> gloves;
    std::vector<GloveProfile> profiles;
    std::vector<PoseChange> poses;
    std::vector<CalibrationChange> calibrations;
    std::vector<TimedNote> states;
    std::vector<TimedNote> markers;     // markers no row took
    std::vector<TimedNote> lost;        // packets lost on the line, the first due at timeUs
    std::vector<TimedNote> notRecorded; // samples the recorder could not keep up with
    bool hasDegrees = false;            // the rows carry the five finger angles
    int64_t endedUs = -1;               // from "# ended"; -1 when the file does not say
    // The "# statistics" lines at the end, one per glove that wrote rows (times in ns since
    // the start, to the µs); empty in files without them.
    std::vector<GloveTally> statistics;
    std::vector<RecordedRow> rows;      // empty when a RowSink took them
    std::size_t rowCount = 0;           // rows read
    // A last line cut short without its line end (the program stopped in the middle of a
    // write) is left out; its line number, or 0.
    int cutLine = 0;
};

// Takes each row in file order instead of `rows`; `soFar` holds every line before it (its
// `rowCount` is the row's index). Lets a reader of a long recording keep only what it needs.
using RowSink = std::function<void(const RecordedRow& row, const Recording& soFar)>;

// Parses a whole recording. On failure `error` names the line and what is wrong with it.
bool ParseRecording(std::string_view text, Recording* out, std::string* error,
                    const RowSink& sink = RowSink());
bool LoadRecording(const std::string& path, Recording* out, std::string* error,
                   const RowSink& sink = RowSink());

} // namespace rec
