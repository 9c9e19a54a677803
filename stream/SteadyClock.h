// The program's one clock for sample times, pacing and ages: the steady clock in nanoseconds.
// Every glove is stamped from it, so the rows of two gloves interleave in the order they arrived.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

inline int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A clock in nanoseconds; SteadyNowNs unless a test injects its own.
using NanoClock = std::function<int64_t()>;
