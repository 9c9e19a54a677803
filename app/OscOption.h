// A UDP destination as the --osc HOST:PORT option names it.
#pragma once

#include <string>

struct HostPort {
    std::string host;
    int port = 0;
};

// "HOST:PORT", or "[IPv6]:PORT"; false with the reason in words otherwise.
bool ParseHostPort(const std::string& text, HostPort* out, std::string* error);
