// The program's one clock for sample times, pacing and ages: the steady clock in nanoseconds.
// Every glove is stamped from it, so the rows of two gloves interleave in the order they arrived.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

inline int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A clock in nanoseconds; SteadyNowNs unless a test injects its own.
using NanoClock = std::function<int64_t()>;

// The wall clock and the steady clock read together: the pair maps a sample time to UTC.
struct ClockPair {
    int64_t unixNs = 0;   // nanoseconds since 1970-01-01 UTC
    int64_t steadyNs = 0; // SteadyNowNs() at the same moment
    // The UTC time of steady time `ns` through this pair.
    int64_t UnixOf(int64_t ns) const { return unixNs + (ns - steadyNs); }
};
// Reads both clocks; the steady reading is the middle of two around the wall reading.
ClockPair ReadClockPair();

// "2027-01-02T05:15:26.123Z": UTC with milliseconds (rounded down) of Unix nanoseconds.
std::string UtcIso8601Ms(int64_t unixNs);
