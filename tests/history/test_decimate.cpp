// Min/max per column: column edges, spikes, breaks and the point a trace continues from.
#include "Decimate.h"
#include "HistoryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace history;
using namespace historytest;

namespace {

// Checks how a trace is reduced to a min/max span per chart column and channel. The tests append
// samples to a TraceHistory, call DecimateColumns for a range of column numbers, and read the
// spans back through Decimated::At, which takes the absolute column number and not an offset into
// the range. Columns are counted from time zero, so ColumnOf ties a sample's time to its column. A
// sample from before the range can supply the lead point, unless a break cuts the trace. kNoEnd
// turns off the end-time limit.
constexpr int64_t kNoEnd = INT64_MAX;

TEST(Decimate, ColumnOfRoundsTowardMinusInfinity) {
    struct Case {
        int64_t t, col, expected;
    };
    // Plain integer division truncates toward zero and would put -1 in column 0 together with 0 to
    // 9. The expected column is -1; -10 sits exactly on an edge and stays in -1, and -11 falls to
    // -2.
    const Case cases[] = {{0, 10, 0},   {9, 10, 0},    {10, 10, 1},  {25, 10, 2},
                          {-1, 10, -1}, {-10, 10, -1}, {-11, 10, -2}};
    for (const Case& c : cases)
        EXPECT_EQ(ColumnOf(c.t, c.col), c.expected) << c.t << " / " << c.col;
}

TEST(Decimate, SingleSpikeSurvivesAFullMinuteOnAWideChart) {
    TraceHistory t;
    const uint64_t n = 60 * 576; // 34,560 samples into 1,920 columns: 18 a column
    const uint64_t spikeAt = 20011;
    for (uint64_t i = 0; i < n; ++i)
        t.Append(Steady(i, i == spikeAt ? 100.0f : (i % 2 ? 1.0f : -1.0f)));
    const int64_t colNs = 60 * kSecondNs / 1920;
    // A column is 31,250,000 ns wide, so the first sample at 5 s lies exactly on the edge of
    // column 160. Sample 20011 comes 34.741 s later, 1,111 whole columns on, which puts the spike
    // in column 1271.
    const int64_t first = ColumnOf(t.At(0).timeNs, colNs);
    const int64_t spikeCol = ColumnOf(Steady(spikeAt).timeNs, colNs);
    Decimated d;
    // One column more is asked for than the samples fill, so empty columns are skipped below.
    DecimateColumns(t, first, 1921, colNs, kNoEnd, d);
    int withData = 0;
    for (int64_t col = first; col < first + 1921; ++col) {
        const ColumnSpan& s = d.At(col, kFinger0);
        if (!s.has)
            continue;
        ++withData;
        EXPECT_EQ(s.max, col == spikeCol ? 100.0f : 1.0f) << col;
        EXPECT_EQ(s.min, -1.0f) << "both extremes of the alternating signal, column " << col;
        EXPECT_EQ(d.At(col, kAccX + 2).max, s.max + 9) << "every channel decimated alike";
    }
    EXPECT_GE(withData, 1919);
}

TEST(Decimate, ColumnEdgesFirstLastAndEmptyColumns) {
    // colNs 10: samples at 95..122 with values = time; column 10 stays empty.
    TraceHistory t(1000);
    uint64_t seq = 0;
    for (int64_t time : {95, 99, 100, 103, 109, 121, 122})
        t.Append(Sample(seq++, time, static_cast<float>(time)));
    Decimated d;
    DecimateColumns(t, 10, 3, 10, kNoEnd, d); // columns 10, 11, 12 -> times 100..129
    ASSERT_EQ(d.count, 3);
    const ColumnSpan& c10 = d.At(10, kFinger0);
    EXPECT_TRUE(c10.has);
    EXPECT_EQ(c10.first, 100.0f) << "a sample on the edge belongs to the later column";
    EXPECT_EQ(c10.last, 109.0f);
    EXPECT_EQ(c10.min, 100.0f);
    EXPECT_EQ(c10.max, 109.0f);
    EXPECT_FALSE(d.At(11, kFinger0).has);
    EXPECT_EQ(d.At(12, kFinger0).first, 121.0f);
    EXPECT_EQ(d.At(12, kFinger0).last, 122.0f);
    ASSERT_TRUE(d.hasLead) << "99 continues into 100";
    EXPECT_EQ(d.leadCol, 9);
    EXPECT_EQ(d.lead[kFinger0], 99.0f);
    EXPECT_EQ(d.lead[kRoll], 104.0f);
    // Samples after the chart's "now" are left for later.
    DecimateColumns(t, 10, 3, 10, 121, d);
    // The end time is inclusive: with 121 the sample at 121 is kept and the one at 122 left out.
    // With 120 the column is empty again, although d was filled before.
    EXPECT_EQ(d.At(12, kFinger0).last, 121.0f);
    DecimateColumns(t, 10, 3, 10, 120, d);
    EXPECT_FALSE(d.At(12, kFinger0).has);
    EXPECT_EQ(d.At(10, kFinger0).last, 109.0f);
}

TEST(Decimate, BreaksStopTheTraceFromContinuing) {
    struct Case {
        const char* what;
        int64_t times[4];
        uint64_t seqs[4];
        bool hasLead;         // into column 10 from before it
        bool breakAtColumn12; // first sample of column 12 starts a new segment
    };
    // The breaks come from jumps in seq alone. In the last row the jump falls on 118, the second
    // sample of column 11, and column 12 has no samples, which is why the check below looks at has
    // first.
    const Case cases[] = {
        {"unbroken", {95, 105, 115, 125}, {0, 1, 2, 3}, true, false},
        {"lost packet before column 10", {95, 105, 115, 125}, {0, 5, 6, 7}, false, false},
        {"lost packet before column 12", {95, 105, 115, 125}, {0, 1, 2, 9}, true, true},
        {"lost packet inside column 11", {95, 105, 111, 118}, {0, 1, 2, 9}, true, false},
    };
    for (const Case& c : cases) {
        TraceHistory t(1000);
        for (int k = 0; k < 4; ++k)
            t.Append(Sample(c.seqs[k], c.times[k], 0));
        Decimated d;
        DecimateColumns(t, 10, 3, 10, kNoEnd, d);
        EXPECT_EQ(d.hasLead, c.hasLead) << c.what;
        EXPECT_EQ(d.At(12, kRoll).has && d.At(12, kRoll).breakBefore, c.breakAtColumn12) << c.what;
    }
}

TEST(Decimate, ValuesAChannelLacksLeaveItsColumnsEmptyAndBreakItsTrace) {
    // colNs 10; one angle channel: a value, none in column 11, values again in column 12.
    TraceHistory t(1000);
    const struct {
        int64_t time;
        float deg;
    } points[] = {{95, NAN}, {101, 5}, {105, NAN}, {111, NAN}, {115, NAN}, {121, 7}, {125, 8}};
    // One degree a count above 100 where the sample has an angle; none (no calibration) else.
    PoseCalibration pose;
    pose.valid = true;
    pose.flat[0] = 100;
    pose.flexed[0] = 700;
    pose.flexedDeg[0] = 600;
    uint64_t seq = 0;
    for (const auto& p : points) {
        GloveSample s = Sample(seq++, p.time, 1);
        // Raw 105 becomes (105 - 100) / 600 * 600 = 5 degrees. The sequence numbers run on without
        // a gap, so a break seen below can come from missing angles alone.
        s.fingerRaw[0] = 100 + (std::isnan(p.deg) ? 0 : static_cast<int>(p.deg));
        t.Append(s, std::isnan(p.deg) ? PoseCalibration() : pose);
    }
    Decimated d;
    DecimateColumns(t, 10, 3, 10, kNoEnd, d);
    const ColumnSpan& c10 = d.At(10, kDeg0);
    EXPECT_TRUE(c10.has);
    EXPECT_EQ(c10.min, 5.0f) << "the missing value is left out, not taken for a number";
    EXPECT_EQ(c10.max, 5.0f);
    EXPECT_TRUE(c10.breakBefore) << "nothing before it to join";
    EXPECT_FALSE(d.At(11, kDeg0).has);
    const ColumnSpan& c12 = d.At(12, kDeg0);
    EXPECT_TRUE(c12.has);
    EXPECT_TRUE(c12.breakBefore) << "no line across the stretch without values";
    EXPECT_EQ(c12.first, 7.0f);
    EXPECT_EQ(c12.last, 8.0f);
    // The percentages of the same samples are whole.
    EXPECT_TRUE(d.At(11, kFinger0).has);
    EXPECT_FALSE(d.At(12, kFinger0).breakBefore);
}

TEST(Decimate, EmptyHistoryAndRangesOutsideIt) {
    TraceHistory empty;
    Decimated d;
    DecimateColumns(empty, 0, 4, 10, kNoEnd, d);
    // Spans are laid out for the requested range even when there is no data, so At can be read for
    // the columns in it.
    EXPECT_EQ(d.spans.size(), 4u * kChannels);
    EXPECT_FALSE(d.At(3, kFinger0).has);
    EXPECT_FALSE(d.hasLead);

    TraceHistory t(1000);
    t.Append(Sample(0, 50, 1));
    DecimateColumns(t, 10, 4, 10, kNoEnd, d); // after the only sample: nothing to continue into
    EXPECT_FALSE(d.At(10, kFinger0).has);
    EXPECT_FALSE(d.hasLead);
    DecimateColumns(t, 0, 0, 10, kNoEnd, d);
    EXPECT_EQ(d.count, 0);
}

} // namespace
