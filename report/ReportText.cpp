/*
 * Turns numbers and strings into the text that the report writers insert. JsonString and HtmlText
 * both run their input through ValidUtf8 first and then escape it byte by byte; this works because
 * the bytes of a multi-byte UTF-8 character are all 0x80 or above and cannot be mistaken for a
 * quote or a bracket. Fixed uses to_chars, which ignores the locale.
 */
#include "ReportText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace report {

std::string Fixed(double v, int decimals) {
    if (!std::isfinite(v))
        return "null";
    if (v == 0)
        v = 0; // no "-0.000"
    // The largest double has 309 digits before the point; with the sign and the point, that leaves
    // 89 places for decimals.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string out(buf, r.ptr);
    // -0.0004 with 3 decimals becomes "-0.000" and loses its sign; "-0.001" contains another digit
    // and keeps it.
    if (out.find_first_not_of("-0.") == std::string::npos && out[0] == '-')
        out.erase(0, 1); // a small negative value rounded to zero
    return out;
}

std::string Count(uint64_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string ValidUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The lead byte gives the length. 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1
        // could only start overlong forms, so neither may lead.
        std::size_t len = c < 0x80                 ? 1
                          : c >= 0xC2 && c <= 0xDF ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 0;
        // A sequence cut off by the end of the string fails here, before its bytes are read.
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k)
            ok = (s[i + k] & 0xC0) == 0x80;
        // No overlong forms, no surrogates, nothing above U+10FFFF.
        if (ok && len == 3)
            ok = !(c == 0xE0 && s[i + 1] < 0xA0) && !(c == 0xED && s[i + 1] >= 0xA0);
        if (ok && len == 4)
            ok = !(c == 0xF0 && s[i + 1] < 0x90) && !(c == 0xF4 && s[i + 1] >= 0x90);
        if (ok) {
            out.append(text, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Skips just the bad byte, so that a valid character after it survives: 0xC3 followed
            // by "A" gives U+FFFD and "A".
            ++i;
        }
    }
    return out;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char ch : ValidUtf8(text)) {
        // Where char is signed, bytes from 0x80 up are negative and would be taken for control
        // characters below.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + '"';
}

// Apply it once per text: a second pass turns &lt; into &amp;lt;.
std::string HtmlText(const std::string& text) {
    std::string out;
    for (char ch : ValidUtf8(text)) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            // Control characters are not allowed in XML-parsable HTML.
            out += (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F ? ' ' : ch;
        }
    }
    return out;
}

} // namespace report
