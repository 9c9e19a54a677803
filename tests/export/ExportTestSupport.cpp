/*
 * Builds a recording as text and hands it to the program's reader, with sensor values that are
 * plain functions of seq, so a test can work out what a row held without storing it. Glove lines
 * go to the head, rows and comment lines to the body in call order, and Text() joins the two with
 * the column header between them. A Glove() call may therefore come after rows, while
 * WithoutDegrees() affects just the rows written after it.
 */
#include "ExportTestSupport.h"

#include "CsvFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace exporttest {

double CsvValue(const edfx::Signal& s, const rec::RecordedRow& row) {
    switch (s.kind) {
    case edfx::SignalKind::FingerRaw:
        return row.fingerRaw[s.index];
    case edfx::SignalKind::AccRaw:
        return row.accRaw[s.index];
    case edfx::SignalKind::Percent:
        return row.percent[s.index];
    case edfx::SignalKind::Roll:
        return row.roll;
    case edfx::SignalKind::Pitch:
        return row.pitch;
    case edfx::SignalKind::DynamicAcc:
        return row.acc[s.index];
    case edfx::SignalKind::Degrees:
        return row.degrees[s.index];
    }
    return NAN;
}
RecordingText::RecordingText(bool withOrigin, bool withDegrees) : m_degrees(withDegrees) {
    m_head = rec::Preamble("Velmara", "0.1", "2027-01-02T06:15:26.123+01:00");
    // The origin lies 2 ms after the start line (05:15:26.125 against .123 UTC), so a test can
    // tell which of the two was used.
    if (withOrigin)
        m_head += "# origin,2027-01-02T05:15:26.125Z,5000000000\n";
}

RecordingText& RecordingText::Glove(int id, const std::string& label, int hand, int comport,
                                    const std::string& device) {
    rec::GloveInfo g;
    g.id = id;
    g.label = label;
    g.hand = hand;
    g.comport = comport;
    g.device = device;
    // Ranges differ by finger, 100:900, 101:899 and so on to 104:896, so mixed-up fingers show.
    for (int j = 0; j < 5; ++j) {
        g.fmin[j] = 100 + j;
        g.fmax[j] = 900 - j;
    }
    m_head += rec::GloveLine(g) + "\n";
    return *this;
}

// Stays within 0 to 1023: seq 10 and finger 2 give 70 + 400 = 470.
int FingerRawOf(uint64_t seq, int finger) {
    return static_cast<int>((seq * 7 + 200 * finger) % 1024);
}

// The remainder is 0 to 65534, so the result is -32767 to 32767 and -32768 does not occur.
int AccRawOf(uint64_t seq, int axis) {
    const int v = static_cast<int>((seq * 131 + 9000 * axis) % 65535) - 32767;
    return v;
}

// Runs from -10 to 117.875, so values below 0 and above 100 occur too.
double PercentOf(uint64_t seq, int finger) {
    return std::round((double(FingerRawOf(seq, finger)) / 8.0 - 10.0) * 10000) / 10000;
}

double DegreesOf(uint64_t seq, int finger) {
    return std::round((double(FingerRawOf(seq, finger)) / 10.0 - 5.0) * 10000) / 10000;
}

int64_t LineUs(int64_t t0Us, int64_t k) {
    return t0Us + std::llround(double(k) * 1e6 / 576);
}

RecordingText& RecordingText::Row(int64_t timeUs, int glove, uint64_t seq,
                                  const std::string& marker) {
    GloveSample s;
    s.seq = seq;
    for (int j = 0; j < 5; ++j) {
        s.fingerRaw[j] = FingerRawOf(seq, j);
        s.percent[j] = static_cast<float>(PercentOf(seq, j));
    }
    for (int j = 0; j < 3; ++j) {
        s.accRaw[j] = AccRawOf(seq, j);
        s.acc[j] = static_cast<float>(AccRawOf(seq, j) / 32767.0 * 2);
    }
    s.roll = static_cast<float>(AccRawOf(seq, 0) * 180.0 / 32767.0);
    s.pitch = static_cast<float>(AccRawOf(seq, 1) * 180.0 / 32767.0);
    rec::AppendRow(m_body, timeUs * 1000, glove, s, marker);
    if (m_degrees) {
        // The angle fields follow the finished row, so its line end is taken off and put back
        // after them.
        m_body.pop_back(); // the line end
        for (int j = 0; j < 5; ++j) {
            m_body += ',';
            // The comma is written either way, which keeps the column count; seq 0, 3, 6 ... leave
            // the angles empty for any glove.
            if (seq % 3 &&
                std::find(m_noDegrees.begin(), m_noDegrees.end(), glove) == m_noDegrees.end())
                rec::AppendFixed4(m_body, DegreesOf(seq, j));
        }
        m_body += '\n';
    }
    return *this;
}

RecordingText& RecordingText::EmptyRow(int64_t timeUs, int glove, uint64_t seq) {
    std::string text;
    rec::AppendSeconds(text, timeUs * 1000);
    text += "," + std::to_string(glove) + "," + std::to_string(seq);
    for (int j = 0; j < 3; ++j)
        text += "," + std::to_string(AccRawOf(seq, j));
    for (int j = 0; j < 5; ++j)
        text += "," + std::to_string(FingerRawOf(seq, j));
    // 11 commas open the empty fields: five percent, roll, pitch, three accelerations and the
    // marker; five angles make it 16.
    text += std::string(m_degrees ? 16 : 11, ',') + "\n";
    m_body += text;
    return *this;
}

RecordingText& RecordingText::WithoutDegrees(int glove) {
    m_noDegrees.push_back(glove);
    return *this;
}

RecordingText& RecordingText::Line(const std::string& comment) {
    m_body += "# " + comment + "\n";
    return *this;
}

std::string RecordingText::Text() const {
    return m_head + rec::kHeaderRow + (m_degrees ? rec::kDegreeColumns : "") + "\n" + m_body;
}

rec::Recording RecordingText::Parse() const {
    rec::Recording r;
    std::string error;
    EXPECT_TRUE(rec::ParseRecording(Text(), &r, &error)) << error;
    return r;
}

} // namespace exporttest
