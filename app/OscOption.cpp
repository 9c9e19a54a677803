#include "OscOption.h"

#include <cctype>
#include <cstring>

bool ParseHostPort(const std::string& text, HostPort* out, std::string* error) {
    std::string host;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            *error = "expected [ADDRESS]:PORT";
            return false;
        }
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        if (colon == std::string::npos || text.find(':') != colon) {
            *error = "expected HOST:PORT";
            return false;
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (host.empty()) {
        *error = "the host is missing";
        return false;
    }
    for (char c : host)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '[' || c == ']') {
            *error = "the host contains '" + std::string(1, c) + "'";
            return false;
        }
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) < 1 ||
        std::stoi(port) > 65535) {
        *error = "the port must be a number from 1 to 65535";
        return false;
    }
    out->host = host;
    out->port = std::stoi(port);
    return true;
}

OscOptionResult FindOscOption(int argc, const char* const* argv, HostPort* out,
                              std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        std::string value;
        if (std::strcmp(arg, "--osc") == 0) {
            if (i + 1 >= argc) {
                *error = "--osc needs HOST:PORT";
                return OscOptionResult::Invalid;
            }
            value = argv[i + 1];
        } else if (std::strncmp(arg, "--osc=", 6) == 0) {
            value = arg + 6;
        } else {
            continue;
        }
        if (!ParseHostPort(value, out, error)) {
            *error = "--osc " + value + ": " + *error;
            return OscOptionResult::Invalid;
        }
        return OscOptionResult::Valid;
    }
    return OscOptionResult::Absent;
}
