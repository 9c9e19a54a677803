// One glove's part of a recording as the report needs it (row times, sequence numbers and the
// comment lines about it, in file order), and the figures computed from it. Pure: no files.
#pragma once

#include "PoseCalibration.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace report {

// 0.1 %: one packet in a thousand, or about 0.06 s of a minute.
constexpr double kDefaultMaxLossPct = 0.1;
constexpr double kNominalRateHz = 576; // 20-byte packets at 115200 baud 8N1

struct Options {
    // A glove whose packets lost, or whose gap time, exceed this share gives the verdict
    // "losses".
    double maxLossPct = kDefaultMaxLossPct;
    // A stretch without rows shorter than this (beyond what lost packets explain) is receive
    // jitter, not a gap. Below 0: 10 ms for a file whose times come from the glove's line (it
    // has an origin line), 100 ms for one whose times are plain receive times.
    double minGapS = -1;
    // A glove may take this long after its start to send its first packet.
    double startAllowanceS = 1.0;
    // When the recording ended, in µs since its start, as the recorder that made it knows;
    // -1: as far as the file tells (its end line, else its last line). A file cut short, or
    // one from before the end line, does not say how long the recording ran on after it.
    int64_t knownEndUs = -1;
};

enum class Verdict { Complete, Gaps, Losses };
const char* VerdictName(Verdict v); // "complete", "gaps", "losses"

struct Gap {
    double startS = 0;  // when the first missing packet was due
    double lengthS = 0; // until the next row (or the end of the recording)
    std::string cause;  // "pause", "unplug", "stop" or "silent"
};

struct Loss {
    double timeS = 0; // when the first of them was due
    uint64_t count = 0;
};

struct Marker {
    double timeS = 0;
    std::string text;
};

struct RangesAt {
    double timeS = 0; // in effect from then on
    int fmin[5] = {0, 0, 0, 0, 0};
    int fmax[5] = {1024, 1024, 1024, 1024, 1024};
};

// The pose calibration the angle columns come from, from `timeS` on (not valid: none).
struct PoseAt {
    double timeS = 0;
    PoseCalibration pose;
};

// Counts of values in `counts.size()` bins of `widthMs` from `fromMs` on.
struct Histogram {
    double fromMs = 0;
    double widthMs = 0;
    std::vector<uint64_t> counts;
};

// Rows per second in bins of `binS` from `fromS` on.
struct RateStrip {
    double fromS = 0;
    double binS = 0;
    std::vector<double> rateHz;
};

// A comment line about one glove, before its row number `beforeRow` (counted per glove).
struct Event {
    enum Kind { State, Lost, NotRecorded, Marker, Calibration, Pose };
    std::size_t beforeRow = 0;
    Kind kind = State;
    int64_t timeUs = 0;
    uint64_t count = 0;   // Lost, NotRecorded
    std::string text;     // State: the state word; Marker: its text
    RangesAt ranges;      // Calibration
    PoseCalibration pose; // Pose; its time is the row's it stands before
};

struct Track {
    int id = 0;
    std::string label;
    std::string hand;
    int comport = 0;
    std::string device;
    std::string profile;
    int64_t startUs = 0; // 0 for a glove at the start, else when it joined
    RangesAt ranges;     // from its glove line
    std::vector<int64_t> timeUs;
    std::vector<uint64_t> seq;
    std::vector<Event> events; // in file order
    std::vector<report::Marker> rowMarkers;
    int rawMin[5] = {1023, 1023, 1023, 1023, 1023};
    int rawMax[5] = {0, 0, 0, 0, 0};
    int64_t discardedBytes = -1; // -1: the file does not say
};

struct GloveReport {
    int id = 0;
    std::string label, hand, device, profile;
    int comport = 0;
    double startS = 0, endS = 0, durationS = 0;
    uint64_t rows = 0;
    double rateHz = 0;     // rows per second of the glove's duration
    double ratePct = 0;    // of the nominal rate
    double lineRateHz = 0; // packets per second on the fitted line; NaN without one
    uint64_t lost = 0;     // on the line, as the file notes them
    std::vector<Loss> losses;
    uint64_t notRecorded = 0; // read too late by the recorder
    double lossPct = 0;       // lost and not recorded, of the packets sent
    std::vector<Gap> gaps;
    double gapS = 0;
    double gapPct = 0; // of the duration
    int reconnects = 0;
    int64_t discardedBytes = -1;
    double timingRmsMs = 0, timingMaxMs = 0; // NaN without a fitted line
    Histogram timing;
    std::vector<RangesAt> calibration; // the ranges in effect, first at the glove's start
    std::vector<PoseAt> poses;         // as the file's pose lines say them; none without
    int rawMin[5] = {0, 0, 0, 0, 0}, rawMax[5] = {0, 0, 0, 0, 0};
    std::vector<report::Marker> markers;
    RateStrip rate;
    Verdict verdict = Verdict::Complete;
};

// The figures of one glove; `endUs` is the end of the recording.
GloveReport AnalyseTrack(const Track& track, int64_t endUs, const Options& options);

} // namespace report
