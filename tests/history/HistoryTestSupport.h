// Samples for the history tests: a 576/s stream whose values are derived from the index.
#pragma once

#include "GloveSample.h"

#include <cstdint>

namespace historytest {

constexpr int64_t kPeriodNs = 1736111; // 576 samples per second
constexpr int64_t kStartNs = 5000000000;

inline GloveSample Sample(uint64_t seq, int64_t timeNs, float value) {
    GloveSample s;
    s.seq = seq;
    s.timeNs = timeNs;
    for (int f = 0; f < 5; ++f)
        s.percent[f] = value + f;
    s.roll = value + 5;
    s.pitch = value + 6;
    for (int a = 0; a < 3; ++a)
        s.acc[a] = value + 7 + a;
    return s;
}

// Sample i of an unbroken stream.
inline GloveSample Steady(uint64_t i, float value = 0) {
    return Sample(i, kStartNs + static_cast<int64_t>(i) * kPeriodNs, value);
}

} // namespace historytest
