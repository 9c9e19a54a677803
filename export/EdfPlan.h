// What one glove's EDF+ file holds, worked out from a recording without writing anything:
// where each row lands on the glove's 576 Hz line, the gaps where no packet is, the signals with
// their ranges, and the annotations. Pure functions, tested without a file.
#pragma once

#include "CsvReader.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace edfx {

constexpr int kSampleRate = 576; // packets a second on a glove's line (115200 baud, 20 bytes)
// Longest file made for one glove: a day on the line (the rows' times of a damaged file could
// otherwise ask for years of samples).
constexpr int64_t kMaxSamples = int64_t{24} * 3600 * kSampleRate;

// Samples without a packet, before the row they precede, by what the file says about them.
struct Gap {
    int64_t firstSample = 0;
    int64_t lostOnLine = 0;  // the glove sent them, they never arrived whole
    int64_t notRecorded = 0; // they arrived, the recorder fell behind and did not keep them
    int64_t noPackets = 0;   // time passed without packets: a pause, a pulled cable, no sampling
    int64_t Samples() const { return lostOnLine + notRecorded + noPackets; }
};

// One glove's rows on its line.
struct Placement {
    int gloveId = 0;
    std::vector<std::size_t> rows; // indices into Recording::rows, in file order
    std::vector<int64_t> samples;  // the sample each of those rows is, from 0, increasing
    std::vector<Gap> gaps;
    int64_t total = 0;   // samples from the first to the last row, gaps included
    int64_t startUs = 0; // time_s of sample 0, in µs since the recording's start
};

// Consecutive rows are consecutive samples, unless the file says packets are missing between
// them: "# lost" counts (line losses) and jumps of seq (samples the recorder did not keep).
// Time passing without packets (more than kMinPauseUs beyond what those explain) counts too
// where the times can be trusted for it: always in files whose times lie on the glove's line
// (those with an origin line), and in older files (times of the moment a packet was read, tens
// of ms off on a busy machine) only across a state change or a restart of the stream. False
// when the glove has no rows or the file would be longer than kMaxSamples; `error` says which.
constexpr int64_t kMinPauseUs = 10000;
bool PlaceSamples(const rec::Recording& r, int gloveId, Placement* out, std::string* error);

enum class SignalKind { FingerRaw, AccRaw, Percent, Roll, Pitch, DynamicAcc, Degrees };

struct Signal {
    Signal(SignalKind k, int i, std::string l, std::string u)
        : kind(k), index(i), label(std::move(l)), unit(std::move(u)) {}
    SignalKind kind;
    int index = 0;     // finger 0..4 or axis 0..2
    std::string label; // "L index raw"
    std::string unit;  // "%", "deg", "g" or empty for sensor counts
    int digitalMin = 0, digitalMax = 0;
    int physicalMin = 0, physicalMax = 0; // whole numbers: EDF keeps them as 8 characters
    std::string prefilter, transducer;
    // An averaged signal keeps its lowest digital value for samples the file gives no value
    // for; raw signals are exact counts (physical = digital).
    bool HasNoValueCode() const {
        return kind != SignalKind::FingerRaw && kind != SignalKind::AccRaw;
    }
    double Resolution() const {
        return double(physicalMax - physicalMin) / double(digitalMax - digitalMin);
    }
};

// "thumb" ... "little" for finger column j of a glove of hand `hand` (0 Right, 1 Left).
const char* FingerName(int hand, int finger);
// The ranges in effect at the glove's first row: its glove line and the calibration lines
// before that row.
rec::GloveInfo StartRanges(const rec::Recording& r, const Placement& p);
// Raw fingers and accelerometer, percentages, roll, pitch, dynamic acceleration, and the
// angles when the file has some for this glove. Ranges of averaged signals cover their values.
std::vector<Signal> Signals(const rec::Recording& r, const Placement& p);
// The digital value of `row` in `s`.
int DigitalValue(const Signal& s, const rec::RecordedRow& row);

struct Annotation {
    int64_t onsetUs = 0;     // from sample 0
    int64_t durationUs = -1; // -1: a moment
    std::string text;        // UTF-8, at most kAnnotationBytes
};
// EDFlib writes at most this many bytes of an annotation's text.
constexpr std::size_t kAnnotationBytes = 40;
// `text` cut to at most kAnnotationBytes at a character boundary, "..." marking the cut.
std::string AnnotationText(const std::string& text);

// Gaps ("BAD_gap lost on the line", "BAD_gap not recorded", "BAD_gap no packets", with their
// duration: analysis tools leave out segments whose name starts with BAD), markers at their
// row's sample, markers no row took, state changes and calibration changes at their time,
// profile and pose calibration changes at the row they apply from. In onset order.
std::vector<Annotation> Annotations(const rec::Recording& r, const Placement& p);

// The wall-clock time (µs since 1970, UTC) of time_s = 0: the origin line, else the start line.
// False when the file has neither or they cannot be read.
bool OriginUtcUs(const rec::Recording& r, int64_t* us);
// "2027-01-02T05:15:26.123Z" or "2026-12-16T01:20:03.250+01:00" as µs since 1970, UTC.
bool ParseIsoUtcUs(const std::string& text, int64_t* us);

} // namespace edfx
