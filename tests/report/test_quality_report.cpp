// The report's figures on recordings whose content is known: a clean run, a pulled cable, lost
// packets, a pause, a stop, a glove that never sent, one that joined late, rows the recorder
// could not keep, and the end of the file.
#include "QualityReport.h"
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace reporttest;

namespace {

constexpr int64_t kS = 1000000000; // ns

// A gap starts one packet interval after the last row before it: packet 575 lies at 0.998264 s, so
// the gap behind it starts at 1.0 s. It lasts until the next row, or until the end of the
// recording if none follows.
struct GapWant {
    double startS, lengthS;
    const char* cause;
};

// The table fills these by position, so a new field belongs at the end with a default, as
// timingAtLeastMs has.
struct GloveWant {
    int id;
    uint64_t rows, lost, notRecorded;
    std::vector<GapWant> gaps;
    int reconnects;
    report::Verdict verdict;
    // From the glove's first row to one interval past its last: 1152 packets make 2.0 s, not the
    // 1.998 s between the outer rows. If a gap runs to the end of the recording, the time ends
    // there and no interval is added.
    double durationS;
    // NAN stands for a glove without rows, which has no timing at all.
    double timingMaxMs; // at most
    double timingAtLeastMs = 0;
};

// The text is a function, so each recording is built when its case runs and not during static
// initialization.
struct Case {
    const char* name;
    std::function<std::string()> text;
    report::Verdict verdict;
    std::vector<GloveWant> gloves;
    double maxLossPct = report::kDefaultMaxLossPct;
    // The end of the recording in microseconds as the recorder knows it; -1 leaves the end to what
    // the file says.
    int64_t knownEndUs = -1;
};

// The word decides the cause of the gap it falls into: "gone" and "cannot open" give "unplug",
// "not sampling" gives "stop", "silent" stays "silent". A gap with no such line is a "pause".
std::string State(int64_t ns, int id, const char* word) {
    return "state," + Seconds(ns) + "," + std::to_string(id) + "," + word;
}

std::string Lost(int64_t ns, int id, int count) {
    return "lost," + Seconds(ns) + "," + std::to_string(id) + "," + std::to_string(count);
}

// One glove: packets 0..575 (one second), `between` lines, then the next 576 packets from
// `resumeNs` on.
std::string TwoStretches(int64_t resumeNs, const std::vector<std::string>& between) {
    RecordingText r({Glove(1, "Right")});
    // The numbering runs on across the hole (575, then 576), so no packet counts as lost and only
    // the times and the state lines tell of the gap.
    uint64_t seq = r.Rows(1, 0, 0, 576, 0);
    for (const std::string& line : between)
        r.Line(line);
    // Rows adds k intervals to its start time, so taking 576 of them off puts packet 576 exactly
    // at `resumeNs`.
    r.Rows(1, resumeNs - 576 * kPeriodNs, 576, 1152, seq);
    return r.Text();
}

// Packets 0..1999 of glove 1 with one packet lost on the line at each of `lostAt`, each noted
// `later` rows after the hole (a loss the line model finds only later).
std::string LineLosses(const std::vector<int>& lostAt, int later = 0) {
    RecordingText r({Glove(1, "Right")});
    uint64_t seq = 0;
    for (int k = 0; k < 2000; ++k) {
        // The note carries the time of the hole even when it is written later. With `later` 20,
        // the loss of packet 250 is noted just before row 270 but stamped with packet 250's time.
        // A hole within `later` packets of the end would get no note.
        for (int at : lostAt)
            if (k == at + later)
                r.Line(Lost(at * kPeriodNs, 1, 1));
        // Only written rows take a number, so the lost packet leaves no jump in seq and the report
        // can learn of it from the note alone.
        if (std::find(lostAt.begin(), lostAt.end(), k) == lostAt.end())
            r.Row(1, k * kPeriodNs, seq++);
    }
    return r.Text();
}

// TwoStretches in a file whose times come from the glove's line (it has an origin line).
std::string OnTheLine(int64_t resumeNs) {
    std::string text = TwoStretches(resumeNs, {});
    // The origin line has to stand among the opening comments, before the first glove line. If no
    // glove line were found, insert would throw on npos.
    const std::size_t at = text.find("# glove,");
    return text.insert(at, "# origin,2027-01-02T05:00:00.000Z,1000\n");
}

// Two seconds of glove 1 from 10 ms on; every fourth packet arrives 0.1 ms late.
std::string Clean() {
    RecordingText r({Glove(1, "Right")});
    // Packets 1, 5, 9 and so on are late: 288 of the 1152 rows, which leaves 864 on time.
    r.Rows(1, 10000000, 0, 1152, 0, [](int k) { return k % 4 == 1 ? 100000 : 0; });
    return r.Text();
}

// Complete means nothing is missing. Gaps means something is, but its share stays within
// maxLossPct; Losses means the share is above it. The recording's verdict is that of its worst
// glove, so one glove with Losses outweighs a Complete one.
const Case kCases[] = {
    {"clean, every fourth receive time 0.1 ms late",
     [] { return Clean(); },
     report::Verdict::Complete,
     {{1, 1152, 0, 0, {}, 0, report::Verdict::Complete, 2.0, 0.076, 0.074}}},
    {"pulled cable: two seconds gone, then back",
     [] {
         // The gap is measured between rows, not state lines: it runs from 1.0 s to the row at 3.0
         // s, although "gone" comes at 1.05 s and "streaming" at 2.7 s. Coming back after "gone"
         // counts as one reconnect.
         return TwoStretches(3 * kS, {State(1050000000, 1, "gone"), State(2600000000, 1, "opening"),
                                      State(2700000000, 1, "streaming")});
     },
     report::Verdict::Losses,
     {{1, 1152, 0, 0, {{1.0, 2.0, "unplug"}}, 1, report::Verdict::Losses, 4.0, 0.001}}},
    {"damaged packets: four lost on the line, 0.2 %",
     [] {
         // Four of 2000 packets are 0.2 %, above the default threshold. The holes are single
         // packets, too short to be gaps, so the gap list stays empty.
         return LineLosses({250, 750, 1250, 1750});
     },
     report::Verdict::Losses,
     {{1, 1996, 4, 0, {}, 0, report::Verdict::Losses, 3.472222, 0.001}}},
    {"the same losses, each noted 20 rows after its hole",
     [] {
         return LineLosses({250, 750, 1250, 1750}, 20);
     },
     report::Verdict::Losses,
     {{1, 1996, 4, 0, {}, 0, report::Verdict::Losses, 3.472222, 0.001}}},
    {"the same losses under a threshold of 0.5 %",
     [] {
         return LineLosses({250, 750, 1250, 1750});
     },
     report::Verdict::Gaps,
     {{1, 1996, 4, 0, {}, 0, report::Verdict::Gaps, 3.472222, 0.001}},
     0.5},
    {"a pause: half a second without rows, no state change, no loss",
     [] { return TwoStretches(1500000000, {}); },
     report::Verdict::Losses,
     {{1, 1152, 0, 0, {{1.0, 0.5, "pause"}}, 0, report::Verdict::Losses, 2.5, 0.001}}},
    {"a pause under a threshold above its share of the time",
     [] { return TwoStretches(1500000000, {}); },
     report::Verdict::Gaps,
     {{1, 1152, 0, 0, {{1.0, 0.5, "pause"}}, 0, report::Verdict::Gaps, 2.5, 0.001}},
     50},
    {"a stop: the glove stopped sampling and started again",
     [] {
         // The same way back through "opening" and "streaming" as after a pulled cable, but it
         // follows "not sampling" and so is no reconnect.
         return TwoStretches(4 * kS,
                             {State(1100000000, 1, "not sampling"), State(3900000000, 1, "opening"),
                              State(3950000000, 1, "streaming")});
     },
     report::Verdict::Losses,
     {{1, 1152, 0, 0, {{1.0, 3.0, "stop"}}, 0, report::Verdict::Losses, 5.0, 0.001}}},
    {"a silent line that came back without a reconnect",
     [] {
         return TwoStretches(2 * kS,
                             {State(1600000000, 1, "silent"), State(2000000000, 1, "streaming")});
     },
     report::Verdict::Losses,
     {{1, 1152, 0, 0, {{1.0, 1.0, "silent"}}, 0, report::Verdict::Losses, 3.0, 0.001}}},
    {"with times from the glove's line, a 30 ms pause is a gap",
     [] { return OnTheLine(1030000000); },
     report::Verdict::Losses,
     {{1, 1152, 0, 0, {{1.0, 0.03, "pause"}}, 0, report::Verdict::Losses, 2.03, 0.001}}},
    {"with receive times, a 60 ms hole is timing, not a gap",
     [] { return TwoStretches(1060000000, {}); },
     report::Verdict::Complete,
     {{1, 1152, 0, 0, {}, 0, report::Verdict::Complete, 2.06, 30.5, 10}}},
    {"unplugged and never back, while the other glove records on",
     [] {
         // Glove 2 runs 20 µs behind glove 1, hence its gap start of 1.00002 s. Its gap ends with
         // the file, at glove 1's last row (packet 1727, 2.998264 s).
         RecordingText r({Glove(1, "Right"), Glove(2, "Left", 1, 4)});
         uint64_t a = 0, b = 0;
         for (int k = 0; k < 1728; ++k) { // three seconds of glove 1, one of glove 2
             r.Row(1, k * kPeriodNs, a++);
             if (k < 576)
                 r.Row(2, k * kPeriodNs + 20000, b++);
             if (k == 600)
                 r.Line(State(k * kPeriodNs, 2, "gone"));
         }
         return r.Text();
     },
     report::Verdict::Losses,
     {{1, 1728, 0, 0, {}, 0, report::Verdict::Complete, 3.0, 0.001},
      {2,
       576,
       0,
       0,
       {{1.00002, 1727 * 1736.111e-6 - 1.00002, "unplug"}},
       0,
       report::Verdict::Losses,
       1727 * 1736.111e-6 - 0.00002,
       0.001}}},
    {"a glove that could not be opened sends nothing",
     [] {
         RecordingText r({Glove(1, "Right"), Glove(3, "Spare", 0, 9)});
         // The state is stamped 0.5 s, yet the gap is wanted from 0: a glove listed in the opening
         // lines is expected to send from the start of the recording.
         r.Line(State(500000000, 3, "cannot open"));
         r.Rows(1, 0, 0, 1152, 0);
         return r.Text();
     },
     report::Verdict::Losses,
     {{1, 1152, 0, 0, {}, 0, report::Verdict::Complete, 2.0, 0.001},
      {3,
       0,
       0,
       0,
       {{0, 1151 * 1736.111e-6, "unplug"}},
       0,
       report::Verdict::Losses,
       1151 * 1736.111e-6,
       NAN}}},
    {"a glove that joined after a second starts then",
     [] {
         RecordingText r({Glove(1, "Right")});
         uint64_t seq = r.Rows(1, 0, 0, 576, 0);
         // GloveLine already begins with "# ", which Line adds again, so the first two characters
         // are cut off.
         r.Line(rec::GloveLine(Glove(2, "Late", 1, 5)).substr(2));
         r.Line(State(kS, 2, "opening"));
         uint64_t late = 0;
         for (int k = 576; k < 1152; ++k) {
             r.Row(1, k * kPeriodNs, seq++);
             // These rows begin at 1.02 s and the glove's time counts from there. The second
             // before it joined is neither a gap nor part of its 1.0 s.
             r.Row(2, k * kPeriodNs + 20000000, late++);
         }
         return r.Text();
     },
     report::Verdict::Complete,
     {{1, 1152, 0, 0, {}, 0, report::Verdict::Complete, 2.0, 0.001},
      {2, 576, 0, 0, {}, 0, report::Verdict::Complete, 1.0, 0.001}}},
    {"ten rows the recorder could not keep",
     [] {
         RecordingText r({Glove(1, "Right")});
         uint64_t seq = r.Rows(1, 0, 0, 500, 0);
         r.Line("not recorded," + Seconds(510 * kPeriodNs) + ",1,10");
         r.Rows(1, 0, 510, 1000, seq + 10);
         // Here seq jumps from 499 to 510, as the ten packets did reach the recorder's source.
         // They must count once, as not recorded, and not again as lost; their 17 ms hole is no
         // gap either.
         return r.Text();
     },
     report::Verdict::Losses,
     {{1, 990, 0, 10, {}, 0, report::Verdict::Losses, 1.736111, 0.001}}},
    {"unplugged and never back, the file ends with the state line, the recorder knows more",
     [] {
         RecordingText r({Glove(1, "Right")});
         r.Rows(1, 0, 0, 576, 0);
         // The last time in the file is 1.05 s. The known end of 3 s stretches the open gap to 2.0
         // s and the duration to 3.0 s.
         r.Line(State(1050000000, 1, "gone"));
         return r.Text();
     },
     report::Verdict::Losses,
     {{1, 576, 0, 0, {{1.0, 2.0, "unplug"}}, 0, report::Verdict::Losses, 3.0, 0.001}},
     report::kDefaultMaxLossPct,
     3000000},
    {"the file's end line lies a second after the last rows",
     [] {
         RecordingText r({Glove(1, "Right")});
         r.Rows(1, 0, 0, 576, 0);
         r.Line("ended," + Seconds(2 * kS));
         // A comment line of an unknown kind must neither fail the parse nor change a figure.
         r.Line("statistics of a kind the report does not read,1,2,3");
         return r.Text();
     },
     report::Verdict::Losses,
     {{1, 576, 0, 0, {{1.0, 1.0, "pause"}}, 0, report::Verdict::Losses, 2.0, 0.001}}},
};

TEST(QualityReportTest, FiguresOfKnownRecordings) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        report::Options options;
        options.maxLossPct = c.maxLossPct;
        options.knownEndUs = c.knownEndUs;
        report::Report r;
        std::string error;
        ASSERT_TRUE(report::BuildReportFromText(c.text(), "case.csv", options, &r, &error))
            << error;
        EXPECT_EQ(c.verdict, r.verdict) << report::VerdictLine(r);
        // Gloves are compared by index, so a case lists them in the order in which the file names
        // them. The assertion also keeps the loop below within both lists.
        ASSERT_EQ(c.gloves.size(), r.gloves.size());
        for (std::size_t i = 0; i < c.gloves.size(); ++i) {
            const GloveWant& want = c.gloves[i];
            const report::GloveReport& g = r.gloves[i];
            SCOPED_TRACE("glove " + std::to_string(want.id));
            EXPECT_EQ(want.id, g.id);
            EXPECT_EQ(want.rows, g.rows);
            EXPECT_EQ(want.lost, g.lost);
            EXPECT_EQ(want.notRecorded, g.notRecorded);
            EXPECT_EQ(want.reconnects, g.reconnects);
            EXPECT_EQ(want.verdict, g.verdict);
            // The wanted values are rounded: 576 intervals are 999,999,936 ns, not a full second,
            // and the file's times have their own rounding. A few microseconds cover both.
            EXPECT_NEAR(want.durationS, g.durationS, 3e-6);
            ASSERT_EQ(want.gaps.size(), g.gaps.size());
            double gapS = 0;
            for (std::size_t k = 0; k < want.gaps.size(); ++k) {
                EXPECT_NEAR(want.gaps[k].startS, g.gaps[k].startS, 2e-6);
                EXPECT_NEAR(want.gaps[k].lengthS, g.gaps[k].lengthS, 2e-6);
                EXPECT_EQ(want.gaps[k].cause, g.gaps[k].cause);
                gapS += want.gaps[k].lengthS;
            }
            EXPECT_NEAR(gapS, g.gapS, 4e-6);
            // A gap of 0.5 s in 2.5 s is 20 %, which is Losses by default but only Gaps under the
            // threshold of 50.
            EXPECT_NEAR(100 * gapS / want.durationS, g.gapPct, 1e-3);
            const uint64_t missing = want.lost + want.notRecorded;
            // The share is taken of all packets that should be there, not of the rows: 10 not
            // recorded beside 990 rows are 1 %.
            EXPECT_NEAR(missing ? 100.0 * missing / (want.rows + missing) : 0, g.lossPct, 1e-9);
            // NaN compares false with everything, so the bounds below would fail for a glove
            // without rows.
            if (std::isnan(want.timingMaxMs)) {
                EXPECT_TRUE(std::isnan(g.timingMaxMs));
            } else {
                EXPECT_LE(g.timingMaxMs, want.timingMaxMs);
                // The lower bound shows that lateness is reported and not smoothed away. In the
                // case of the 60 ms hole, a line midway between the two stretches lies 30 ms from
                // each, hence the limits of 10 and 30.5 ms.
                EXPECT_GE(g.timingMaxMs, want.timingAtLeastMs);
                EXPECT_LE(g.timingRmsMs, g.timingMaxMs);
            }
        }
    }
}

// Every fourth packet 0.1 ms late: a line a quarter of that late fits the rest, so three rows
// in four lie 0.025 ms early and one 0.075 ms late (RMS 0.0433 ms).
TEST(QualityReportTest, TimingIsTheDistanceFromTheGlovesLine) {
    report::Report r;
    std::string error;
    ASSERT_TRUE(report::BuildReportFromText(Clean(), "clean.csv", {}, &r, &error)) << error;
    ASSERT_EQ(1u, r.gloves.size());
    const report::GloveReport& g = r.gloves[0];
    EXPECT_NEAR(std::sqrt(0.075 * 0.075 / 4 + 3 * 0.025 * 0.025 / 4), g.timingRmsMs, 0.0005);
    EXPECT_NEAR(0.075, g.timingMaxMs, 0.001);
    EXPECT_NEAR(576.0, g.lineRateHz, 0.01);
    EXPECT_NEAR(576.0, g.rateHz, 0.1);
    EXPECT_NEAR(100.0, g.ratePct, 0.02);
    // The histogram holds every row, three quarters of them around -0.025 ms.
    uint64_t total = 0, early = 0;
    for (std::size_t i = 0; i < g.timing.counts.size(); ++i) {
        total += g.timing.counts[i];
        const double centre = g.timing.fromMs + (i + 0.5) * g.timing.widthMs;
        // The value may fall on the edge between two bins, each centre then half a width away.
        // Allowing 0.6 of a width takes in both.
        if (std::fabs(centre + 0.025) <= g.timing.widthMs * 0.6)
            early += g.timing.counts[i];
    }
    // Equal totals show that no row fell outside the histogram's range.
    EXPECT_EQ(g.rows, total);
    EXPECT_EQ(864u, early);
    // The strip says 576 per second all along.
    ASSERT_FALSE(g.rate.rateHz.empty());
    // The tolerance is 1 / binS, one packet more or less in a bin, plus 0.5: bins of half a second
    // may differ by 2.5 per second.
    for (double hz : g.rate.rateHz)
        EXPECT_NEAR(576.0, hz, 576.0 / (g.rate.binS * 576) + 0.5);
}

} // namespace
