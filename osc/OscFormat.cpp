/*
 * Converts Unix times to OSC time tags, and checks and builds OSC addresses, without keeping any
 * state.
 */
#include "OscFormat.h"

#include <cstring>

namespace {
constexpr int64_t kNsPerSecond = 1000000000;
// Seconds from 1900-01-01 (the OSC epoch) to 1970-01-01.
constexpr int64_t kUnixToNtpSeconds = 2208988800;
} // namespace

NtpTime NtpFromUnixNs(int64_t unixNs) {
    int64_t seconds = unixNs / kNsPerSecond;
    int64_t rest = unixNs % kNsPerSecond;
    // Division truncates toward zero, so times before 1970 borrow a second: -1 ns becomes second
    // -1 with a rest of 999999999.
    if (rest < 0) {
        rest += kNsPerSecond;
        --seconds;
    }
    NtpTime t;
    // The cast keeps the low 32 bits, so the seconds wrap in 2036, as NTP's do.
    t.seconds = static_cast<uint32_t>(seconds + kUnixToNtpSeconds);
    // rest < 2^30, so the shift fits in 64 bits.
    t.fraction = static_cast<uint32_t>((static_cast<uint64_t>(rest) << 32) / kNsPerSecond);
    return t;
}

bool IsValidPrefix(const std::string& prefix) {
    if (prefix.size() < 2 || prefix.size() > 128 || prefix.front() != '/' || prefix.back() == '/')
        return false;
    char previous = 0;
    for (char c : prefix) {
        // The range test comes first because strchr would also match a zero byte, the string's own
        // terminator.
        if (c <= ' ' || c > '~' || std::strchr("#*,?[]{}", c) != nullptr)
            return false;
        if (c == '/' && previous == '/')
            return false;
        previous = c;
    }
    return true;
}

std::string GloveAddress(const std::string& prefix, int gloveId, const char* leaf) {
    return prefix + "/glove/" + std::to_string(gloveId) + "/" + leaf;
}
