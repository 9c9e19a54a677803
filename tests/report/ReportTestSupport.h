// Recordings with known content, written with the recorder's own formatting: rows of one or
// more gloves at the line's packet interval, and the comment lines (states, losses, markers)
// a recording carries, so that every figure of their report is known in advance.
#pragma once

#include "CsvFormat.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace reporttest {

// The packet interval of the line in nanoseconds (576 packets per second).
constexpr int64_t kPeriodNs = 1736111;

rec::GloveInfo Glove(int id, const std::string& label, int hand = 0, int comport = 3);

class RecordingText {
public:
    explicit RecordingText(const std::vector<rec::GloveInfo>& gloves);
    // One row of glove `id` at `ns`, raw fingers `finger`..`finger`+4.
    RecordingText& Row(int id, int64_t ns, uint64_t seq, const std::string& marker = "",
                       int finger = 100);
    // Rows of glove `id` for the line's packets `from`..`to`-1, packet k at
    // `t0Ns` + k intervals (+ `jitterNs`(k)), numbered on from `seq`. Returns the next seq.
    uint64_t Rows(int id, int64_t t0Ns, int from, int to, uint64_t seq,
                  const std::function<int64_t(int)>& jitterNs = {});
    // Any comment line, e.g. "state,1.000000,1,gone" (without "# ").
    RecordingText& Line(const std::string& comment);
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// "1.000000" for a time in nanoseconds.
std::string Seconds(int64_t ns);

} // namespace reporttest
