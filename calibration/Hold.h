// Whether a hand holds a pose: the rule the guided calibration waits on before it records one.
//
// The last second of readings is cut into ten blocks of 0.1 s. The hand holds still when every
// block has readings (the oldest reaching back at least 0.95 s) and, for every finger, the
// highest and lowest block mean lie less than 8 counts apart: 0.8 % of the sensor's 0..1023
// span, so that a drift of 10 counts a second already fails it. Block means average the
// sensor's own jitter away, so a noisy sensor does not read as a moving hand; for a very noisy
// one the limit grows to five times the jitter left in a block mean, so that it cannot keep
// the hand from ever counting as still.
#pragma once

#include "GloveSample.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace calib {

constexpr int kFingers = 5;
// The sensor's span of raw counts (10-bit readings).
constexpr double kSensorSpan = 1023;

struct HoldRule {
    int64_t windowNs = 1'000'000'000;
    int blocks = 10;
    double maxSpread = 8;      // counts, between the block means of one finger
    double noiseAllowance = 5; // times the jitter expected in a block mean
    int minPerBlock = 5;       // a block with fewer readings is a gap in the stream
};

// One finger set's readings over a held window.
struct PoseStats {
    double mean[kFingers] = {0, 0, 0, 0, 0}; // raw counts
    // Jitter: the median of the 0.1 s blocks' standard deviations, raw counts.
    double noise[kFingers] = {0, 0, 0, 0, 0};
    int count = 0; // readings used
};

struct HoldState {
    bool still = false;
    // How much of the hold the rule asks for has passed, from the newest reading back (0..1);
    // 1 exactly when `still`.
    double progress = 0;
    double spread[kFingers] = {0, 0, 0, 0, 0}; // over the whole window's blocks
    double limit[kFingers] = {0, 0, 0, 0, 0};  // the spread each finger must stay below
    PoseStats stats;                           // over the whole window
};

// The rule over readings in time order; the window ends at the newest one.
HoldState EvaluateHold(const GloveSample* readings, std::size_t count, const HoldRule& rule = {});

// Keeps the last window of a stream and evaluates the rule over it.
class HoldTracker {
public:
    explicit HoldTracker(HoldRule rule = {}) : m_rule(rule) {}
    // A reading older than the newest one kept (a restarted stream) starts the window afresh.
    void Add(const GloveSample& reading);
    void Clear() { m_readings.clear(); }
    HoldState State() const;
    const HoldRule& Rule() const { return m_rule; }

private:
    HoldRule m_rule;
    std::deque<GloveSample> m_readings;
};

} // namespace calib
