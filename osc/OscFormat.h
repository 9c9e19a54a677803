// Pure helpers of the OSC stream: time tags and addresses.
#pragma once

#include <cstdint>
#include <string>

// An OSC time tag: seconds since 1900-01-01 and a binary fraction of a second.
struct NtpTime {
    uint32_t seconds = 0;
    uint32_t fraction = 0;
};

// Nanoseconds since the Unix epoch to an OSC time tag (1 ns steps stay strictly increasing).
NtpTime NtpFromUnixNs(int64_t unixNs);

// The prefix replaces the first address part: one or more "/name" parts of printable ASCII
// without the characters OSC reserves for patterns. Example: "/velmara", "/lab2".
bool IsValidPrefix(const std::string& prefix);

// "<prefix>/glove/<id>/<leaf>".
std::string GloveAddress(const std::string& prefix, int gloveId, const char* leaf);
