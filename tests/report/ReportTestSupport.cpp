/*
 * Builds the text of a recording in memory for tests whose report is known in advance. The
 * constructor must come first, as it writes the preamble, the glove lines and the column header.
 * Rows and comment lines then follow in the order of the calls, whatever times they carry.
 */
#include "ReportTestSupport.h"

namespace reporttest {

rec::GloveInfo Glove(int id, const std::string& label, int hand, int comport) {
    rec::GloveInfo g;
    g.id = id;
    g.label = label;
    g.hand = hand;
    g.comport = comport;
    return g;
}

RecordingText::RecordingText(const std::vector<rec::GloveInfo>& gloves) {
    m_text = rec::Preamble("Velmara", "0.1", "2027-01-02T05:00:00.000+00:00");
    for (const rec::GloveInfo& g : gloves)
        m_text += rec::GloveLine(g) + "\n";
    m_text += std::string(rec::kHeaderRow) + "\n";
}

RecordingText& RecordingText::Row(int id, int64_t ns, uint64_t seq, const std::string& marker,
                                  int finger) {
    GloveSample s;
    s.seq = seq;
    for (int j = 0; j < 5; ++j)
        s.fingerRaw[j] = finger + j;
    rec::AppendRow(m_text, ns, id, s, marker);
    return *this;
}

uint64_t RecordingText::Rows(int id, int64_t t0Ns, int from, int to, uint64_t seq,
                             const std::function<int64_t(int)>& jitterNs) {
    // The time comes from k and not from the rows written, so skipping packets leaves a hole in
    // time.
    for (int k = from; k < to; ++k)
        Row(id, t0Ns + k * kPeriodNs + (jitterNs ? jitterNs(k) : 0), seq++);
    return seq;
}

RecordingText& RecordingText::Line(const std::string& comment) {
    m_text += "# " + comment + "\n";
    return *this;
}

std::string Seconds(int64_t ns) {
    std::string out;
    rec::AppendSeconds(out, ns);
    return out;
}

} // namespace reporttest
