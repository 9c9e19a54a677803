// The text of a recording: comment lines, the column header and one data row per sample.
// Pure functions, locale-independent (a decimal comma would break every reader of the file).
#pragma once

#include "GloveSample.h"
#include "PoseCalibration.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace rec {

// Everything about one glove the file states once, at the start or when the glove joins.
struct GloveInfo {
    int id = 0;
    std::string label; // UTF-8
    int hand = 0;      // 0 Right, 1 Left
    int comport = 0;
    std::string device; // what the port leads to, e.g. /dev/ttyUSB0; may be empty
    int fmin[5] = {0, 0, 0, 0, 0};
    int fmax[5] = {1024, 1024, 1024, 1024, 1024};
    // The profile applied (empty: none) and the pose calibration the angle columns come from.
    GloveCalibration calibration;
};

extern const char kHeaderRow[]; // without the line end
// The finger angles' columns, appended to kHeaderRow when a recording carries them.
extern const char kDegreeColumns[];
const char* HandName(int hand);

// Quotes a field when it holds a comma, a quote, a # (readers told that # starts a comment
// still read it whole) or leading/trailing space.
// Other control characters become spaces: a row stays one line.
std::string CsvField(const std::string& text);
// Seconds with exactly 6 decimals from a signed count of nanoseconds (rounded to the µs).
void AppendSeconds(std::string& out, int64_t ns);
// Fixed 4 decimals; "nan", "inf" or "-inf" for values that are not finite.
void AppendFixed4(std::string& out, double v);
// Fixed 2 decimals, the same way.
void AppendFixed2(std::string& out, double v);

// "2026-12-16T01:20:03.250+01:00": local time with its offset from UTC.
std::string Iso8601(std::time_t seconds, int millis);

// "# Velmara 0.1" then "# started,<iso time>", the origin line when given, and the line that
// names the glove fields.
std::string Preamble(const std::string& program, const std::string& version,
                     const std::string& startIso, const std::string& origin = std::string());
// "# origin,<UTC ISO 8601 with milliseconds>Z,<steady ns>": the wall clock and the steady clock
// (SteadyClock.h) of time_s = 0, to line the file up with others recorded on the same PC.
std::string OriginLine(int64_t unixNs, int64_t steadyNs);
// What the columns hold: "# nominal rate,...", "# smoothing,...", then one "# unit,..." line per
// column group; each line ends with its line end.
std::string ColumnNotes();
// "# glove,<id>,<label>,<hand>,COM<n>,<device>,<min>:<max> x5"
std::string GloveLine(const GloveInfo& g);
// "# calibration,<time_s>,<id>,<min>:<max> x5"
std::string CalibrationLine(int64_t sinceStartNs, const GloveInfo& g);
// "# profile,<id>,<profile name or none>": after the glove line, and again when another
// profile or pose calibration is applied while recording.
std::string ProfileLine(const GloveInfo& g);
// "# pose,<id>,<flat>:<flexed>:<degrees> x5" (raw counts held flat and bent, the angle at
// bent), or "# pose,<id>,none": after each profile line, what the angle columns come from.
std::string PoseLine(const GloveInfo& g);
// "# state,<time_s>,<id>,<state>"
std::string StateLine(int64_t sinceStartNs, int gloveId, const std::string& state);
// "# marker,<time_s>,<id>,<text>": a marker no row of its glove took before the end.
std::string MarkerLine(int64_t sinceStartNs, int gloveId, const std::string& text);
// "# not recorded,<time_s>,<id>,<count>": samples the ring overwrote before the recorder read
// them (the recorder fell behind; the link lost nothing).
std::string LostLine(int64_t sinceStartNs, int gloveId, uint64_t count);
// "# lost,<time_s>,<id>,<count>": packets the glove sent that never arrived, the first of them
// due at time_s; written before the first row after them (seq counts rows received).
std::string LineLossLine(int64_t sinceStartNs, int gloveId, uint64_t count);
// "# ended,<time_s>": the recording was stopped and its file completed.
std::string EndedLine(int64_t sinceStartNs);
// One glove's rows in the whole file, for its statistics line at the end.
struct GloveTally {
    int gloveId = 0;
    uint64_t rows = 0;
    int64_t firstNs = 0, lastNs = 0; // since the start: the first and the last row
    uint64_t notRecorded = 0;        // samples the recorder lost (its "# not recorded" lines)
};
// "# statistics,<id>,<rows>,<first time_s>,<last time_s>,<rows per second>,<not recorded>";
// the rate over first..last with one decimal, empty for fewer than two rows.
std::string StatisticsLine(const GloveTally& t);
// Appends one data row with its line end. With a pose calibration the row carries the five
// finger angles of this sample's raw readings, empty for a finger without an angle (and all
// five for a glove without a pose calibration); without one it ends at the marker. The averaged
// columns (percentages, roll, pitch, accelerations) stay empty while the sample's averaging
// window is not full.
void AppendRow(std::string& out, int64_t sinceStartNs, int gloveId, const GloveSample& s,
               const std::string& marker, const PoseCalibration* pose = nullptr);

} // namespace rec
