// Where rows land on a glove's 576 Hz line and which gaps an analyst is shown, what the signals
// and annotations of a glove's file are, and the start time: worked out from recordings written
// as the recorder writes them.
#include "EdfPlan.h"
#include "ExportTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using exporttest::LineUs;
using exporttest::RecordingText;

namespace {

// The first missing sample and the gap's length split by cause. The three counts add up to the
// whole gap: {2, 0, 4, 24} covers samples 2 to 29.
struct GapWant {
    int64_t first, lost, notRecorded, noPackets;
};

// One recording to place and what must come of it. With an origin line the row times count as
// places on the line; without one they are loose read times, and seq or a state change has to show
// a gap.
struct PlaceCase {
    const char* name;
    bool origin;
    std::function<void(RecordingText&)> rows; // glove 1 unless said otherwise
    std::vector<int64_t> samples;             // empty: 0, 1, 2 ... for every row
    std::vector<GapWant> gaps;
    int64_t startUs = -1; // -1: the first row's time
};

// n rows on the line from t0, seq from `seq`, the clock `rate` times the nominal one.
void Line(RecordingText& t, int64_t t0, int n, uint64_t seq, double rate = 1, int glove = 1) {
    // Dividing by rate stretches the steps of a slow clock: at 0.98, row 599 comes about 12 steps
    // (21 ms) later than nominal, and still no gap may appear.
    for (int k = 0; k < n; ++k)
        t.Row(t0 + std::llround(k * 1e6 / 576 / rate), glove, seq + k);
}

TEST(EdfPlan, RowsLandOnTheLineAndEveryGapIsCounted) {
    const PlaceCase cases[] = {
        {"steady line", true, [](RecordingText& t) { Line(t, 1000, 6, 0); }, {}, {}},
        {"glove clock 2 % slow",
         true,
         [](RecordingText& t) { Line(t, 1000, 600, 0, 0.98); },
         {},
         {}},
        {"glove clock 2 % fast",
         true,
         [](RecordingText& t) { Line(t, 1000, 600, 0, 1.02); },
         {},
         {}},
        {"three lost on the line",
         true,
         [](RecordingText& t) {
             // seq runs on from 12 to 13 across the loss, so the three missing samples are known
             // from the lost line, stamped with the time of sample 3.
             Line(t, 0, 3, 10);
             t.Line("lost,0.005208,1,3");
             t.Row(LineUs(0, 6), 1, 13).Row(LineUs(0, 7), 1, 14);
         },
         {0, 1, 2, 6, 7},
         {{3, 3, 0, 0}}},
        {"a loss noted after the row it precedes still counts once",
         true,
         [](RecordingText& t) {
             // The same loss with its line written one row late. It must join the gap already seen
             // before sample 6 and not open a second one before sample 7.
             Line(t, 0, 3, 10);
             t.Row(LineUs(0, 6), 1, 13);
             t.Line("lost,0.005208,1,3");
             t.Row(LineUs(0, 7), 1, 14);
         },
         {0, 1, 2, 6, 7},
         {{3, 3, 0, 0}}},
        {"a pause of 0.3 s",
         true,
         [](RecordingText& t) {
             // 0.3 s is 172.8 steps, so the row after sample 1 rounds to 174 and samples 2 to 173
             // are missing.
             Line(t, 0, 2, 0);
             Line(t, LineUs(0, 1) + 300000, 2, 2);
         },
         {0, 1, 174, 175},
         {{2, 0, 0, 172}}},
        {"not recorded (seq jumps) with more time than that on the line",
         true,
         [](RecordingText& t) {
             // seq 2 to 5 are missing, which explains 4 of the 28 empty samples; the other 24
             // count as time without packets.
             Line(t, 0, 2, 0);
             t.Row(LineUs(0, 30), 1, 6);
         },
         {0, 1, 30},
         {{2, 0, 4, 24}}},
        {"stamps up to 9 ms off their line are no pause",
         true,
         [](RecordingText& t) {
             // 3 ms is 1.7 steps and 9 ms is 5.2 steps, yet the rows keep the places their count
             // gives: 2 for the first, and 6 for the last after two lost samples.
             Line(t, 0, 2, 0);
             t.Row(LineUs(0, 2) + 3000, 1, 2).Row(LineUs(0, 3), 1, 3);
             t.Line("lost,0.006944,1,2");
             t.Row(LineUs(0, 6) + 9000, 1, 4);
         },
         {0, 1, 2, 3, 6},
         {{4, 2, 0, 0}}},
        {"older file: read times off by tens of ms are not gaps",
         false,
         [](RecordingText& t) {
             // The jump from 40001 to 421000 is 0.38 s, more than the pause that counts in a file
             // with an origin. Here seq runs on unbroken, so the rows stay next to each other.
             const int64_t times[] = {0, 0, 1, 40000, 40001, 421000, 421001, 423000};
             for (int k = 0; k < 8; ++k)
                 t.Row(times[k], 1, k);
         },
         {},
         {}},
        {"older file: a state change lets the time count",
         false,
         [](RecordingText& t) {
             // The state lines say the glove was away, so now the 2 s do count: 1152 steps after
             // sample 1 is 1153.
             Line(t, 0, 2, 0);
             t.Line("state,0.500000,1,gone");
             t.Line("state,1.900000,1,streaming");
             t.Row(LineUs(0, 1) + 2000000, 1, 2);
         },
         {0, 1, 1153},
         {{2, 0, 0, 1151}}},
        {"older file: samples not recorded",
         false,
         [](RecordingText& t) {
             // seq goes from 1 to 7, so five samples are missing and the row lands on 7, although
             // 9 ms alone would be about step 5.
             Line(t, 0, 2, 0);
             t.Row(9000, 1, 7);
         },
         {0, 1, 7},
         {{2, 0, 5, 0}}},
        {"older file: a new stream (seq starts again) a second later",
         false,
         [](RecordingText& t) {
             // seq falls from 501 to 0, so it cannot give the distance; the time does, with 1 s or
             // 576 steps after sample 1.
             Line(t, 0, 2, 500);
             Line(t, LineUs(0, 1) + 1000000, 2, 0);
         },
         {0, 1, 577, 578},
         {{2, 0, 0, 575}}},
        {"lost before the first row: the file starts at the first packet due",
         true,
         [](RecordingText& t) {
             // The first row comes 3472 µs, two steps, after the lost line's time. The two lost
             // packets take samples 0 and 1, and the file starts at 10000 µs.
             t.Line("lost,0.010000,1,2");
             Line(t, 13472, 2, 0);
         },
         {2, 3},
         {{0, 2, 0, 0}},
         10000},
        {"another glove's rows and losses do not count",
         true,
         [](RecordingText& t) {
             // Glove 2 has jumping seq, uneven times and a loss after each row of glove 1. None of
             // it may move glove 1's samples or open a gap there.
             for (int k = 0; k < 4; ++k) {
                 t.Row(LineUs(0, k), 1, k);
                 t.Line("lost," + std::to_string(LineUs(0, k) / 1e6 + 0.0001) + ",2,5");
                 t.Row(LineUs(0, k) + 100 + 5000 * k, 2, 3 * k);
             }
         },
         {},
         {}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingText text(c.origin);
        text.Glove(1, "A", 1, 3).Glove(2, "B", 0, 4);
        c.rows(text);
        const rec::Recording r = text.Parse();
        edfx::Placement p;
        std::string error;
        ASSERT_TRUE(edfx::PlaceSamples(r, 1, &p, &error)) << error;
        std::vector<int64_t> want = c.samples;
        // Without a list, placed row k is expected at sample k.
        if (want.empty())
            for (std::size_t k = 0; k < p.rows.size(); ++k)
                want.push_back(static_cast<int64_t>(k));
        EXPECT_EQ(want, p.samples);
        // The line ends right after the last row, with nothing added behind it.
        EXPECT_EQ(want.back() + 1, p.total);
        // ASSERT, because the loop below indexes both lists by the same i.
        ASSERT_EQ(c.gaps.size(), p.gaps.size());
        for (std::size_t i = 0; i < c.gaps.size(); ++i) {
            EXPECT_EQ(c.gaps[i].first, p.gaps[i].firstSample) << i;
            EXPECT_EQ(c.gaps[i].lost, p.gaps[i].lostOnLine) << i;
            EXPECT_EQ(c.gaps[i].notRecorded, p.gaps[i].notRecorded) << i;
            EXPECT_EQ(c.gaps[i].noPackets, p.gaps[i].noPackets) << i;
        }
        EXPECT_EQ(c.startUs < 0 ? r.rows[p.rows[0]].timeUs : c.startUs, p.startUs);
    }
}

TEST(EdfPlan, RefusesGlovesWithoutRowsAndFilesLongerThanADay) {
    RecordingText text(true);
    text.Glove(1, "A", 1, 3).Glove(2, "B", 0, 4);
    // The braces make the product 64-bit: 25 h in microseconds is 90,000,000,000, too large for a
    // 32-bit int.
    text.Row(0, 1, 0).Row(int64_t{25} * 3600 * 1000000, 1, 1);
    // Glove 3's rows span just 2 ms; the lost count, the largest int64_t, is what makes its file
    // too long. Adding it to a sample number would overflow, so the limit has to be checked
    // without that sum.
    text.Row(0, 3, 0).Row(1000, 3, 1).Line("lost,0.002,3,9223372036854775807").Row(2000, 3, 2);
    const rec::Recording r = text.Parse();
    struct Case {
        int glove;
        const char* error;
    } cases[] = {{1, "more than 24 hours"}, {2, "glove 2 has no rows"}, {3, "more than 24 hours"}};
    for (const Case& c : cases) {
        edfx::Placement p;
        std::string error;
        EXPECT_FALSE(edfx::PlaceSamples(r, c.glove, &p, &error)) << c.glove;
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    }
}

// Places a glove that is expected to succeed; it uses EXPECT because gtest's ASSERT cannot be used
// in a function that returns a value.
edfx::Placement Placed(const rec::Recording& r, int glove) {
    edfx::Placement p;
    std::string error;
    EXPECT_TRUE(edfx::PlaceSamples(r, glove, &p, &error)) << error;
    return p;
}

TEST(EdfPlan, SignalsNameHandAndFingerAndKeepTheirValues) {
    for (bool degrees : {false, true}) {
        SCOPED_TRACE(degrees);
        RecordingText text(true, degrees);
        text.Glove(1, "A", 1, 3).Glove(2, "B", 0, 4);
        // Per finger the raw value at 0 degrees, the raw value at the full angle, and that angle.
        // 0:5:90 has a span of just 5 counts and is expected to give no angle.
        text.Line("pose,1,120:890:90,200:700:80,0:5:90,0:0:0,-10:1000:95.5");
        // Row 0 has no averaged values, which brings every averaged signal through the no-value
        // branch below.
        text.EmptyRow(0, 1, 0);
        for (int k = 1; k < 300; ++k)
            text.Row(LineUs(0, k), 1, k).Row(LineUs(0, k) + 10, 2, k);
        const rec::Recording r = text.Parse();
        const edfx::Placement left = Placed(r, 1), right = Placed(r, 2);
        const std::vector<edfx::Signal> ls = edfx::Signals(r, left), rs = edfx::Signals(r, right);
        ASSERT_EQ(degrees ? 23u : 18u, ls.size());
        const char* leftLabels[] = {"L little raw", "L ring raw",  "L middle raw", "L index raw",
                                    "L thumb raw",  "L acc X raw", "L acc Y raw",  "L acc Z raw",
                                    "L little %",   "L ring %",    "L middle %",   "L index %",
                                    "L thumb %",    "L roll",      "L pitch",      "L dyn acc X",
                                    "L dyn acc Y",  "L dyn acc Z", "L little deg", "L ring deg",
                                    "L middle deg", "L index deg", "L thumb deg"};
        // Raw signals come first, then averaged ones, then angles. Without the angles ls holds 18
        // entries and the loop ends before the last five labels.
        for (std::size_t i = 0; i < ls.size(); ++i) {
            EXPECT_EQ(leftLabels[i], ls[i].label);
            EXPECT_LE(ls[i].label.size(), 16u); // what an EDF label holds
        }
        // The finger columns run from little to thumb on the left hand and from thumb to little on
        // the right, so column 0 is the right thumb and column 4, signal 12, the right little
        // finger.
        EXPECT_EQ("R thumb raw", rs[0].label);
        EXPECT_EQ("R little %", rs[12].label);
        // substr(3) leaves the first three characters out of the comparison; 100:900 is the first
        // range Glove() writes.
        EXPECT_EQ("calibrated 100:900 at start; -32768: no value", ls[8].transducer.substr(3));
        EXPECT_EQ("%", ls[8].unit);
        if (degrees) {
            const std::string noValue = "; -32768: no value";
            EXPECT_EQ("0 deg at 120, 90 deg at 890 at start" + noValue, ls[18].transducer);
            EXPECT_EQ("0 deg at 200, 80 deg at 700 at start" + noValue, ls[19].transducer);
            EXPECT_EQ("no angle at start" + noValue, ls[20].transducer); // a dead sensor
            EXPECT_EQ("0 deg at -10, 95.5 deg at 1000 at start" + noValue, ls[22].transducer);
        }
        EXPECT_EQ("deg", ls[13].unit);
        EXPECT_EQ("g", ls[15].unit);
        for (std::size_t k = 0; k < left.rows.size(); ++k) {
            const rec::RecordedRow& row = r.rows[left.rows[k]];
            for (const edfx::Signal& s : ls) {
                const int d = edfx::DigitalValue(s, row);
                ASSERT_GE(d, s.digitalMin);
                ASSERT_LE(d, s.digitalMax);
                // The scaling an EDF reader applies: steps above the digital minimum times the
                // size of a step, added to the physical minimum.
                const double back = s.physicalMin + (d - s.digitalMin) * s.Resolution();
                const double v = exporttest::CsvValue(s, row);
                if (!s.HasNoValueCode()) {
                    ASSERT_EQ(v, back) << s.label; // exact counts
                } else if (std::isnan(v)) {
                    // The lowest digital value is kept for "no value", so an empty field must give
                    // it and a real value must not, even at the bottom of its range.
                    ASSERT_EQ(s.digitalMin, d) << s.label << " row " << k;
                } else {
                    ASSERT_NE(s.digitalMin, d) << s.label << " row " << k;
                    // Rounding to the nearest step is off by half a step at most; 1e-9 allows for
                    // floating-point error.
                    ASSERT_NEAR(v, back, s.Resolution() / 2 + 1e-9) << s.label << " row " << k;
                }
            }
        }
    }
}

TEST(EdfPlan, AnnotationsShowGapsMarkersStatesAndCalibration) {
    RecordingText text(true);
    text.Glove(1, "A", 0, 3);
    // The lost line is stamped with sample 2, so the third row stands at sample 4.
    text.Row(LineUs(0, 0), 1, 0, "start").Row(LineUs(0, 1), 1, 1);
    text.Line("lost,0.003472,1,2");
    text.Row(LineUs(0, 4), 1, 2, "a marker text that is rather long, longer than forty bytes");
    // States and calibrations carry a time of their own, here inside the long gap after sample 4.
    // Their onset is the last row's sample time plus the time passed since that row.
    text.Line("state,0.010000,1,silent");
    text.Line("calibration,0.020000,1,100:900,99:950,102:898,103:897,104:896");
    // Profile and pose lines carry no time, so they take the place of the next row, sample 78.
    text.Line("profile,1,Bob");
    text.Line("pose,1,none"); // as at the start: nothing to say
    text.Line("pose,1,120:890:90,200:700:80,0:5:90,0:0:0,-10:1000:95.5");
    // 100 ms is 57.6 steps, so the row rounds from 77.6 to sample 78 and samples 5 to 77, 73 of
    // them, are empty.
    text.Row(LineUs(0, 20) + 100000, 1, 3);
    text.Line("marker,0.200000,1,\"late, one\"");
    // Belongs to glove 2 and must not appear among glove 1's annotations.
    text.Line("marker,0.200000,2,other glove");
    const rec::Recording r = text.Parse();
    const edfx::Placement p = Placed(r, 1);
    ASSERT_EQ((std::vector<int64_t>{0, 1, 4, 78}), p.samples);
    const auto us = [](int64_t k) { return std::llround(k * 1e6 / 576); };
    // -1 means no duration. A gap's length is the difference of two rounded times, so it ends
    // exactly where the next sample begins. The calibration names the one finger that changed,
    // 101:899 to 99:950.
    const std::vector<edfx::Annotation> want = {
        {0, -1, "start"},
        {us(2), us(4) - us(2), "BAD_gap lost on the line"},
        {us(4), -1, "a marker text that is rather long, lo..."},
        {us(5), us(5 + 73) - us(5), "BAD_gap no packets"},
        {us(4) + 10000 - LineUs(0, 4), -1, "state silent"},
        {us(4) + 20000 - LineUs(0, 4), -1, "calibration R index 99:950"},
        {us(78), -1, "profile Bob"},
        {us(78), -1, "pose calibration changed"},
        // After the glove's last row: at the end of its file.
        {us(79), -1, "late, one"},
    };
    const std::vector<edfx::Annotation> got = edfx::Annotations(r, p);
    ASSERT_EQ(want.size(), got.size());
    std::vector<edfx::Annotation> sorted = want;
    // Stable, so that "profile Bob" stays ahead of the pose change, both being at sample 78.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.onsetUs < b.onsetUs; });
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sorted[i].text, got[i].text);
        EXPECT_EQ(sorted[i].onsetUs, got[i].onsetUs);
        EXPECT_EQ(sorted[i].durationUs, got[i].durationUs);
    }
}

TEST(EdfPlan, AnnotationTextsAreCutAtACharacterBoundary) {
    // Up to 40 bytes stay whole; longer texts keep at most 37 and get "...". The last two cases
    // have 41 bytes with a character lying across byte 37, so the cut moves back to 36 and 35 and
    // the character goes as a whole.
    const struct {
        std::string in, out;
    } cases[] = {
        {"grasp", "grasp"},
        {std::string(40, 'a'), std::string(40, 'a')},
        {std::string(41, 'a'), std::string(37, 'a') + "..."},
        {std::string(36, 'a') + "\xC3\xBC" + "bcd", std::string(36, 'a') + "..."},
        {std::string(35, 'a') + "\xE2\x82\xAC" + "bcd", std::string(35, 'a') + "..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.out, edfx::AnnotationText(c.in)) << c.in;
        EXPECT_LE(edfx::AnnotationText(c.in).size(), edfx::kAnnotationBytes);
    }
}

TEST(EdfPlan, StartTimesReadAsUtc) {
    // The first two texts are the same moment in two zones, and 01:45 at -03:30 is again 05:15
    // UTC. Refused are a point without digits, a blank for the T, month 13, an offset without its
    // colon and a time without a zone.
    const struct {
        const char* text;
        bool ok;
        int64_t us;
    } cases[] = {
        {"2027-01-02T05:15:26.123Z", true, 1798866926123000},
        {"2027-01-02T06:15:26.123+01:00", true, 1798866926123000},
        {"2027-01-02T01:45:26.123456-03:30", true, 1798866926123456},
        {"2027-01-02T05:15:26Z", true, 1798866926000000},
        {"2027-01-02T05:15:26.Z", false, 0},
        {"2027-01-02 05:15:26Z", false, 0},
        {"2027-13-02T05:15:26Z", false, 0},
        {"2027-01-02T05:15:26+0100", false, 0},
        {"2027-01-02T05:15:26", false, 0},
    };
    for (const auto& c : cases) {
        int64_t us = 0;
        EXPECT_EQ(c.ok, edfx::ParseIsoUtcUs(c.text, &us)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.us, us) << c.text;
        }
    }
    // The origin line wins over the start line; without it the start line serves.
    int64_t us = 0;
    // The origin ends in .125 and the start line in .123, so the last three digits of the
    // milliseconds tell which line was read.
    RecordingText withOrigin(true), without(false);
    ASSERT_TRUE(edfx::OriginUtcUs(withOrigin.Row(0, 1, 0).Parse(), &us));
    EXPECT_EQ(1798866926125000, us);
    ASSERT_TRUE(edfx::OriginUtcUs(without.Row(0, 1, 0).Parse(), &us));
    EXPECT_EQ(1798866926123000, us);
}

} // namespace
