/*
 * Splits HOST:PORT text into its two parts by syntax alone, without looking the host up, and
 * writes `out` only after each check has passed.
 */
#include "OscOption.h"

#include <cctype>

bool ParseHostPort(const std::string& text, HostPort* out, std::string* error) {
    std::string host;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        // "[::1]:9000" has its bracket at index 4, which gives the host "::1" and the port "9000";
        // the size test keeps text[close + 1] inside the string.
        const auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            *error = "expected [ADDRESS]:PORT";
            return false;
        }
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        // A second colon means an IPv6 address without brackets, where the end of the host would
        // be ambiguous.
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
    // The limits on length and digits come first, so std::stoi can neither throw nor overflow.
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
