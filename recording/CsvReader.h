// Reads a recording made by this program: its glove lines, calibration changes and rows.
// The input is outside data (any file an operator picks), so every field is checked.
#pragma once

#include "CsvFormat.h"

#include <cstdint>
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
};

// A calibration that took effect before row `beforeRow`.
struct CalibrationChange {
    std::size_t beforeRow = 0;
    GloveInfo ranges; // id, fmin and fmax
};

struct Recording {
    std::string title;   // "Velmara 0.1"
    std::string started; // ISO 8601
    std::vector<GloveInfo> gloves;
    std::vector<CalibrationChange> calibrations;
    std::vector<RecordedRow> rows;
};

// Parses a whole recording. On failure `error` names the line and what is wrong with it.
bool ParseRecording(std::string_view text, Recording* out, std::string* error);
bool LoadRecording(const std::string& path, Recording* out, std::string* error);

} // namespace rec
