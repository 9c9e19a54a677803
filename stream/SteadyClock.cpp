/*
 * Pairs the wall clock with the steady clock and formats Unix nanoseconds as UTC text, so that a
 * steady sample time can pass through ClockPair::UnixOf and then UtcIso8601Ms to become a
 * printable time.
 */
#include "SteadyClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

ClockPair ReadClockPair() {
    const int64_t before = SteadyNowNs();
    const int64_t unix = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    const int64_t after = SteadyNowNs();
    return {unix, before + (after - before) / 2};
}

std::string UtcIso8601Ms(int64_t unixNs) {
    // Floor division, so that times before 1970 still name the millisecond they fall in.
    int64_t ms = unixNs / 1000000;
    // Division truncates toward zero: -1 ns gives ms 0 with remainder -1, so ms must drop to -1.
    if (unixNs % 1000000 < 0)
        --ms;
    int64_t seconds = ms / 1000;
    int millis = static_cast<int>(ms % 1000);
    // With ms -1, seconds is 0 and millis -1; the borrow makes that second -1, millisecond 999.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &utc);
    char text[48];
    std::snprintf(text, sizeof text, "%s.%03dZ", date, millis);
    return text;
}
