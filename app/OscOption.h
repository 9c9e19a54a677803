// The --osc HOST:PORT command-line option: stream every sampling glove at every packet for this
// run. Checked before the toolkit starts, so a bad value ends the program without a display.
#pragma once

#include <string>

struct HostPort {
    std::string host;
    int port = 0;
};

// "HOST:PORT", or "[IPv6]:PORT"; false with the reason in words otherwise.
bool ParseHostPort(const std::string& text, HostPort* out, std::string* error);

enum class OscOptionResult { Absent, Valid, Invalid };

// Looks for "--osc VALUE" or "--osc=VALUE" in argv. Invalid: `error` says why.
OscOptionResult FindOscOption(int argc, const char* const* argv, HostPort* out, std::string* error);
