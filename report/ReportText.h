// Text pieces of the report: numbers without the locale (a decimal comma would break every
// reader of the JSON), counted nouns, and strings made safe for JSON and HTML.
#pragma once

#include <cstdint>
#include <string>

namespace report {

// `v` with exactly `decimals` decimals; "null" when it is not a finite number.
std::string Fixed(double v, int decimals);
// "1 gap", "3 gaps".
std::string Count(uint64_t n, const std::string& noun);

// Bytes that are not UTF-8 become U+FFFD: labels and markers come from files of any origin.
std::string ValidUtf8(const std::string& text);
// A JSON string literal, quotes included.
std::string JsonString(const std::string& text);
// Text for HTML content and quoted attribute values.
std::string HtmlText(const std::string& text);

} // namespace report
