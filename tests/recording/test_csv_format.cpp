// The text of a recording: number formats, quoting, and the reader taking back what was
// written, and refusing what it cannot trust.
#include "CsvFormat.h"
#include "CsvReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// Seconds are written with six decimals, the nanoseconds rounded to the nearest microsecond: 1499
// ns becomes 1 µs and 1500 ns becomes 2.
TEST(CsvFormatTest, NumbersAreFixedAndLocaleFree) {
    struct Seconds {
        int64_t ns;
        const char* text;
    };
    for (const Seconds& c : std::initializer_list<Seconds>{{0, "0.000000"},
                                                           {1499, "0.000001"},
                                                           {1500, "0.000002"},
                                                           {-1500000, "-0.001500"},
                                                           {123456789012, "123.456789"},
                                                           {3600000000000, "3600.000000"}}) {
        std::string out;
        rec::AppendSeconds(out, c.ns);
        EXPECT_EQ(c.text, out) << c.ns;
    }
    struct Fixed {
        double v;
        const char* text;
    };
    // Four decimals, rounded: 0.00004 vanishes to 0.0000, while -0.00006 becomes -0.0001. Values
    // that are not finite are written as words, so a row keeps its column count.
    for (const Fixed& c : std::initializer_list<Fixed>{{0, "0.0000"},
                                                       {12.5, "12.5000"},
                                                       {-1.23456, "-1.2346"},
                                                       {0.00004, "0.0000"},
                                                       {-0.00006, "-0.0001"},
                                                       {100.0 / 3, "33.3333"},
                                                       {179.9945, "179.9945"},
                                                       {std::nan(""), "nan"},
                                                       {-HUGE_VAL, "-inf"}}) {
        std::string out;
        rec::AppendFixed4(out, c.v);
        EXPECT_EQ(c.text, out) << c.v;
    }
}

// A comma, a '#', a quote or a space at the edge makes the field quoted, and inner quotes are
// doubled. A line break becomes a space, so a record stays on one line; this comes before the
// decision to quote, which is why the trailing return ends up as a quoted trailing space while
// "two lines" needs no quotes. UTF-8 text passes unchanged.
TEST(CsvFormatTest, FieldsAreQuotedOnlyWhereCsvNeedsIt) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"fist", "fist"},
        {"", ""},
        {"subject 4, left", "\"subject 4, left\""},
        {"subject #4", "\"subject #4\""},
        {"say \"open\"", "\"say \"\"open\"\"\""},
        {"two\nlines", "two lines"},
        {"ends in a return\r", "\"ends in a return \""},
        {" padded", "\" padded\""},
        {"Glöve ✋", "Glöve ✋"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, rec::CsvField(c.in)) << c.in;
}

// The wall clock is cut down to the millisecond and never rounded up, also before 1970: -1 ns
// belongs to 23:59:59.999 of the day before, where plain division toward zero would give midnight.
// The steady clock value follows as whole nanoseconds, sign included.
TEST(CsvFormatTest, OriginIsUtcWithMillisecondsAndTheSteadyClock) {
    const struct {
        int64_t unixNs, steadyNs;
        const char* line;
    } cases[] = {
        {1798262126123456789, 987654321, "# origin,2026-12-26T05:15:26.123Z,987654321"},
        {1798262126999999999, 5, "# origin,2026-12-26T05:15:26.999Z,5"}, // rounded down
        {0, -42, "# origin,1970-01-01T00:00:00.000Z,-42"},
        {-1, 0, "# origin,1969-12-31T23:59:59.999Z,0"},
    };
    // The zone belongs to the whole process, and tzset makes the C library read TZ again; that is
    // why each change of the variable is followed by it.
    setenv("TZ", "Europe/Berlin", 1); // UTC whatever the local zone
    tzset();
    for (const auto& c : cases)
        EXPECT_EQ(c.line, rec::OriginLine(c.unixNs, c.steadyNs));
    unsetenv("TZ");
    tzset();
    // The fields are the time in seconds, the glove's id and the number of packets lost.
    EXPECT_EQ("# lost,1.500000,3,7", rec::LineLossLine(1'500'000'000, 3, 7));
}

TEST(CsvFormatTest, IsoTimeCarriesTheUtcOffset) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // Both instants in this test are noon UTC. In July Berlin is on summer time, so the local time
    // reads 14:00 with +02:00.
    EXPECT_EQ("2026-07-01T14:00:00.250+02:00", rec::Iso8601(1782907200, 250));
    setenv("TZ", "America/St_Johns", 1);
    tzset();
    // A zone west of UTC with a half hour in its offset: 12:00 less 3:30 is 08:30, and the sign
    // must cover hours and minutes together.
    EXPECT_EQ("2026-01-01T08:30:00.000-03:30", rec::Iso8601(1767268800, 0));
    unsetenv("TZ");
    tzset();
}

// What the recorder writes, the reader gives back: labels, markers and values that need care.
TEST(CsvReaderTest, ReadsBackWhatWasWritten) {
    rec::GloveInfo a;
    a.id = 7;
    // The label holds both a comma and quotes, so the glove line is read back right only if
    // quoting and parsing agree.
    a.label = "Left, \"new\" glove";
    a.hand = 1;
    a.comport = 12;
    a.device = "/dev/ttyUSB0";
    for (int j = 0; j < 5; ++j) {
        a.fmin[j] = 10 * j;
        a.fmax[j] = 1000 - j;
    }
    // Copied before the ranges of `a` change below. Its label "1" looks like a number and its
    // device is empty; neither may shift the fields that follow.
    rec::GloveInfo b = a;
    b.id = 3;
    b.label = "1";
    b.hand = 0;
    b.device = "";
    // The header row ends in CR LF while the other lines end in LF, so the reader has to accept
    // both in one file.
    std::string text = rec::Preamble("Velmara", "0.1", "2026-12-16T01:20:00.000+00:00",
                                     rec::OriginLine(1797384000000000000, 123456789)) +
                       rec::GloveLine(a) + "\n" + rec::GloveLine(b) + "\n" + rec::kHeaderRow +
                       "\r\n";
    GloveSample s;
    s.seq = 41;
    s.accRaw[0] = -32767;
    s.accRaw[1] = 32767;
    s.accRaw[2] = 0;
    for (int j = 0; j < 5; ++j) {
        s.fingerRaw[j] = j == 4 ? 1023 : 200 * j;
        // Runs from about -12.3 to 107.7, so percentages below 0 and above 100 have to survive the
        // trip as well.
        s.percent[j] = -12.345678f + 30 * j;
    }
    s.roll = -179.99f;
    s.pitch = 0.00004f;
    s.acc[0] = -0.5f;
    const char* markers[] = {"", "fist, \"closed\"", "subject 4"};
    for (int i = 0; i < 3; ++i) {
        // The rows belong to gloves 7, 3 and 7, at 0, 1 and 2 ms plus 7 ns.
        rec::AppendRow(text, 1000000 * i + 7, i == 1 ? 3 : 7, s, markers[i]);
        ++s.seq;
        if (i == 0) {
            // Changed after the glove line and the first row were written. The new minimum of 511
            // therefore belongs in the calibration list, and the glove entry must keep its
            // starting value of 0, as checked further down.
            a.fmin[0] = 511;
            text += rec::CalibrationLine(1000, a) + "\n";
            text += rec::LineLossLine(900'000'000, 7, 3) + "\n";
        }
    }
    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::ParseRecording(text, &r, &error)) << error;
    EXPECT_EQ("Velmara 0.1", r.title);
    EXPECT_EQ("2026-12-16T01:20:00.000+00:00", r.started);
    EXPECT_EQ("2026-12-16T01:20:00.000Z", r.origin);
    EXPECT_EQ(123456789, r.originSteadyNs);
    ASSERT_EQ(1u, r.lost.size());
    // `beforeRow` is the index of the row that follows the line, which equals the number of rows
    // read so far. Position in the file decides, not time: this line says 0.9 s, later than any of
    // the three rows, and still stands before row 1.
    EXPECT_EQ(1u, r.lost[0].beforeRow);
    EXPECT_EQ(900000, r.lost[0].timeUs);
    EXPECT_EQ(7, r.lost[0].gloveId);
    EXPECT_EQ(3u, r.lost[0].count);
    ASSERT_EQ(2u, r.gloves.size());
    EXPECT_EQ(a.label, r.gloves[0].label);
    EXPECT_EQ(1, r.gloves[0].hand);
    EXPECT_EQ(12, r.gloves[0].comport);
    EXPECT_EQ("/dev/ttyUSB0", r.gloves[0].device);
    EXPECT_EQ(0, r.gloves[0].fmin[0]);
    EXPECT_EQ(996, r.gloves[0].fmax[4]);
    EXPECT_EQ("1", r.gloves[1].label);
    ASSERT_EQ(1u, r.calibrations.size());
    EXPECT_EQ(1u, r.calibrations[0].beforeRow);
    EXPECT_EQ(511, r.calibrations[0].ranges.fmin[0]);
    ASSERT_EQ(3u, r.rows.size());
    for (int i = 0; i < 3; ++i) {
        const rec::RecordedRow& row = r.rows[i];
        EXPECT_EQ(1000 * i, row.timeUs); // 7 ns round to 0 µs
        EXPECT_EQ(i == 1 ? 3 : 7, row.gloveId);
        EXPECT_EQ(41u + i, row.seq);
        EXPECT_EQ(-32767, row.accRaw[0]);
        EXPECT_EQ(32767, row.accRaw[1]);
        EXPECT_EQ(1023, row.fingerRaw[4]);
        EXPECT_EQ(400, row.fingerRaw[2]);
        // Percentages and angles are written with four decimals, so half a unit of the last one,
        // 0.00005, is the most they may differ. The -0.5 below is exact in four decimals and gets
        // a much tighter limit.
        for (int j = 0; j < 5; ++j)
            EXPECT_NEAR(s.percent[j], row.percent[j], 0.00005);
        EXPECT_NEAR(-179.99, row.roll, 0.00005);
        EXPECT_NEAR(-0.5, row.acc[0], 1e-9);
        EXPECT_EQ(markers[i], row.marker);
    }
}

// Every optional line and column of the format, in one file, and a last line that a write cut
// short: the reader keeps what each says and ignores kinds it does not know.
TEST(CsvReaderTest, ReadsTheOptionalLinesAndColumns) {
    const std::string text =
        "# Velmara 0.2\n"
        "# started,2027-01-02T06:15:26.123+01:00\n"
        "# origin,2027-01-02T05:15:26.123Z,98765432101\n"
        "# glove,1,\"A\",Left,COM3,/dev/ttyUSB0,0:1024,0:1024,0:1024,0:1024,0:1024\n"
        "# profile,1,\"Anna, left\"\n"
        "# rate,576 packets/s nominal\n" +
        std::string(rec::kHeaderRow) + rec::kDegreeColumns +
        "\n"
        "0.001736,1,0,1,2,3,10,20,30,40,50,,,,,,,,,,,,,,,,\n"
        "# lost,0.003472,1,2\n"
        "# state,0.004000,1,silent,2 lost on the line\n"
        "0.006944,1,1,1,2,3,10,20,30,40,50,1.5,2,3,4,5,6,7,8,9,10,grasp,0.5,-1.25,,3,90\n"
        "# not recorded,0.008000,1,7\n"
        "# marker,0.009000,1,\"late, one\"\n"
        "# ended,0.010000\n"
        "# glove statistics,1,2,0\n"
        "0.020000,1,9,1,2,3,10,20,30,40,50,1.5,2,3,4,5,6,7,8,9,10,,0.5,-1.25,";
    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::ParseRecording(text, &r, &error)) << error;
    EXPECT_EQ("2027-01-02T05:15:26.123Z", r.origin);
    EXPECT_EQ(98765432101, r.originSteadyNs);
    ASSERT_EQ(1u, r.profiles.size());
    EXPECT_EQ(1, r.profiles[0].gloveId);
    EXPECT_EQ("Anna, left", r.profiles[0].name);
    EXPECT_TRUE(r.hasDegrees);
    EXPECT_EQ(10000, r.endedUs);
    EXPECT_EQ(16, r.cutLine);
    ASSERT_EQ(2u, r.rows.size());
    const rec::RecordedRow &first = r.rows[0], &second = r.rows[1];
    EXPECT_EQ(50, first.fingerRaw[4]);
    EXPECT_EQ(3, first.accRaw[2]);
    for (int j = 0; j < 5; ++j) {
        // An empty averaged field reads as NaN and not as 0, so that a missing average cannot be
        // taken for a measured zero.
        EXPECT_TRUE(std::isnan(first.percent[j])) << j;
        EXPECT_TRUE(std::isnan(first.degrees[j])) << j;
    }
    EXPECT_TRUE(std::isnan(first.roll) && std::isnan(first.pitch) && std::isnan(first.acc[2]));
    EXPECT_EQ(1.5, second.percent[0]);
    EXPECT_EQ(10, second.acc[2]);
    EXPECT_EQ("grasp", second.marker);
    EXPECT_EQ(0.5, second.degrees[0]);
    EXPECT_EQ(-1.25, second.degrees[1]);
    // One empty angle between filled ones: it alone is NaN, and the angles after it keep their
    // columns.
    EXPECT_TRUE(std::isnan(second.degrees[2]));
    EXPECT_EQ(90, second.degrees[4]);
    // Holds references to the lists inside `r`, so one loop can check the different kinds of line.
    // A kind without a text expects "" and one without a count expects 0. The state line's extra
    // field, "2 lost on the line", must not turn into a count.
    struct Note {
        const std::vector<rec::TimedNote>& notes;
        std::size_t beforeRow;
        int64_t timeUs;
        std::string text;
        uint64_t count;
    } notes[] = {
        {r.lost, 1, 3472, "", 2},
        {r.states, 1, 4000, "silent", 0},
        {r.notRecorded, 2, 8000, "", 7},
        {r.markers, 2, 9000, "late, one", 0},
    };
    for (const Note& n : notes) {
        SCOPED_TRACE(n.timeUs);
        // Stops here when the list is empty, since the checks below read its first element.
        ASSERT_EQ(1u, n.notes.size());
        EXPECT_EQ(n.beforeRow, n.notes[0].beforeRow);
        EXPECT_EQ(n.timeUs, n.notes[0].timeUs);
        EXPECT_EQ(1, n.notes[0].gloveId);
        EXPECT_EQ(n.text, n.notes[0].text);
        EXPECT_EQ(n.count, n.notes[0].count);
    }
}

// A sink takes the rows one by one instead of the row list, and sees every line before each
// of them; what the reader keeps besides the rows is the same.
TEST(CsvReaderTest, FeedsASinkRowByRow) {
    // The end of a row from the comma after its sequence number, shared by the three rows so that
    // they differ only in time, glove and number.
    const std::string row = ",1,2,3,4,5,6,7,8,1.0,2,3,4,5,6,7,8,9,10,\n";
    const std::string text =
        "# Velmara 0.1\n# glove,4,\"A\",Left,COM3,,0:1024,0:1024,0:1024,0:1024,0:1024\n" +
        std::string(rec::kHeaderRow) + "\n0.001000,4,0" + row +
        "# state,0.002000,4,gone\n# lost,0.002500,4,3\n0.003000,9,1" + row +
        "# calibration,0.003500,4,1:2,0:1,0:1,0:1,0:1\n0.004000,4,2" + row;
    rec::Recording whole, streamed;
    std::string error;
    ASSERT_TRUE(rec::ParseRecording(text, &whole, &error)) << error;
    // Per row: its time, and the states, losses and calibrations read before it.
    std::vector<std::array<int64_t, 4>> seen;
    ASSERT_TRUE(rec::ParseRecording(text, &streamed, &error,
                                    [&](const rec::RecordedRow& r, const rec::Recording& soFar) {
                                        // Nothing has been added to `seen` for this row yet, so
                                        // `rowCount` must be the number of rows before the current
                                        // one: 0, 1 and 2 over the three calls.
                                        EXPECT_EQ(seen.size(), soFar.rowCount);
                                        seen.push_back({r.timeUs, int64_t(soFar.states.size()),
                                                        int64_t(soFar.lost.size()),
                                                        int64_t(soFar.calibrations.size())});
                                    }))
        << error;
    // The state and lost lines stand between the first and second row, so the second row is the
    // first to see them. The calibration line comes after the second row and shows up only at the
    // third.
    const std::vector<std::array<int64_t, 4>> want{
        {1000, 0, 0, 0}, {3000, 1, 1, 0}, {4000, 1, 1, 1}};
    EXPECT_EQ(want, seen);
    // With a sink the rows are not stored, but they are still counted, so `rowCount` and not the
    // size of `rows` tells how many were read.
    EXPECT_TRUE(streamed.rows.empty());
    EXPECT_EQ(3u, streamed.rowCount);
    EXPECT_EQ(3u, whole.rowCount);
    for (const rec::Recording* r : {&whole, &streamed}) {
        ASSERT_EQ(1u, r->lost.size());
        EXPECT_EQ(1u, r->lost[0].beforeRow);
        ASSERT_EQ(1u, r->calibrations.size());
        EXPECT_EQ(2u, r->calibrations[0].beforeRow);
        // Glove 9 has rows but no line: it gets a plain one, also when a sink takes the rows.
        ASSERT_EQ(2u, r->gloves.size());
        EXPECT_EQ(9, r->gloves[1].id);
    }
}

// The profile and pose lines the recorder writes give each glove the calibration it starts
// with (those before its first row) and the changes later on, each before the row it applies to.
TEST(CsvReaderTest, ProfileAndPoseLinesGiveEachGlovesCalibration) {
    rec::GloveInfo a, b;
    a.id = 1;
    a.calibration.profile = "Anna, right";
    a.calibration.pose.valid = true;
    // Fractions such as .125 and .5 are exact in binary, so the pose can be compared for equality
    // after the trip through text, provided the pose line keeps three decimals. Finger 0 gets its
    // own full angle of 60, to be used in the last check of this test.
    for (int j = 0; j < 5; ++j) {
        a.calibration.pose.flat[j] = 100.125 + j;
        a.calibration.pose.flexed[j] = 700.5 - 2 * j;
        a.calibration.pose.flexedDeg[j] = j == 0 ? 60 : 90;
    }
    b.id = 2;
    GloveSample s;
    // Glove 2 starts with neither profile nor pose, and its pose line carries an additional field
    // at the end, which the reader has to ignore.
    std::string text = rec::Preamble("Velmara", "0.1", "2026-12-16T01:20:00.000+00:00") +
                       rec::GloveLine(a) + "\n" + rec::ProfileLine(a) + "\n" + rec::PoseLine(a) +
                       "\n" + rec::GloveLine(b) + "\n" + rec::ProfileLine(b) + "\n" +
                       rec::PoseLine(b) + ",a later field\n" + rec::kHeaderRow +
                       rec::kDegreeColumns + "\n";
    rec::AppendRow(text, 1000, 1, s, "", &a.calibration.pose);
    rec::AppendRow(text, 1500, 2, s, "", &b.calibration.pose);
    // Glove 2 takes over the pose of glove 1 after its own first row, but without a profile name.
    rec::GloveInfo changed = b;
    changed.calibration = a.calibration;
    changed.calibration.profile = "";
    text += rec::ProfileLine(changed) + "\n" + rec::PoseLine(changed) + "\n";
    rec::AppendRow(text, 2000, 2, s, "", &changed.calibration.pose);
    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::ParseRecording(text, &r, &error)) << error;
    ASSERT_EQ(2u, r.gloves.size());
    EXPECT_EQ(a.calibration, r.gloves[0].calibration);
    EXPECT_EQ(GloveCalibration(), r.gloves[1].calibration); // a change after its first row
    ASSERT_EQ(3u, r.poses.size());
    ASSERT_EQ(3u, r.profiles.size());
    // The poses are listed in file order: glove 1, glove 2, then the change, which has two rows
    // ahead of it.
    EXPECT_EQ(2u, r.poses[2].beforeRow);
    EXPECT_EQ(2, r.poses[2].gloveId);
    EXPECT_EQ(a.calibration.pose, r.poses[2].pose);
    // An empty profile name is written as a word, and the list of profile lines gives back that
    // word.
    EXPECT_EQ("none", r.profiles[2].name);
    EXPECT_FALSE(r.poses[1].pose.valid);
    ASSERT_EQ(3u, r.rows.size());
    // Glove 2 had no valid pose when this row was written, so its angles are empty in the text and
    // NaN when read.
    EXPECT_TRUE(std::isnan(r.rows[1].degrees[0]));
    // The angle is (raw - flat) * full angle / (flexed - flat). Raw is 0 here, so -100.125 * 60 /
    // 600.375 gives about -10.006: a finger below its flat reading gets a negative angle and is
    // not held at 0.
    EXPECT_NEAR(-100.125 * 60 / (700.5 - 100.125), r.rows[2].degrees[0], 0.005);
}

TEST(CsvReaderTest, RefusesWhatIsNotARecording) {
    const std::string head = std::string(rec::kHeaderRow) + "\n";
    // A valid row: time, id, sequence number, three raw accelerations, five raw fingers, ten
    // averaged values and an empty marker. The marker's comma must be there even when the marker
    // is empty; one of the cases below fails just for leaving it out.
    const std::string good = "0.000000,1,0,1,2,3,4,5,6,7,8,1.0,2,3,4,5,6,7,8,9,10,\n";
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "line 0: no column header"},
        {"a,b,c\n", "line 1: not the column header"},
        {"# Velmara 0.1\n" + head + good + "0.1,1,1,1,2,3,4,5,6,7,1024,1,2,3,4,5,6,7,8,9,10,\n",
         "line 4: a row"},
        {head + good + "0.1,1,1,1,2,3,4,5,6,7,8,1,2,3,4,5,6,7,8,9,10\n", "line 3: a row"},
        {head + "0.1,1,1,1,2,3,4,5,6,7,8,1,2,3,4,5,6,7,8,9,1e3,\n", "line 2: a row"},
        {head + "0.1,1,1,40000,2,3,4,5,6,7,8,1,2,3,4,5,6,7,8,9,1,\n", "line 2: a row"},
        {head + "x,1,1,1,2,3,4,5,6,7,8,1,2,3,4,5,6,7,8,9,1,\n", "line 2: a row"},
        {head + good + "0.2,1,2,1,2,3,4,5,6,7,8,1,2,3,4,5,6,7,8,9,1,\"open\n", "quoted field"},
        {"# glove,1,\"a\",Middle,COM1,,0:1,0:1,0:1,0:1,0:1\n" + head, "line 1: a glove line"},
        {head + "# calibration,0.5,1,0:1\n", "line 2: a calibration line"},
        {head + "# lost,0.5,1,x\n", "line 2: a lost line"},
        {head + "# not recorded,0.5,1\n", "line 2: a not recorded line"},
        {head + "# marker,x,1,grasp\n", "line 2: a marker line"},
        {head + "# state,0.5,-1,streaming\n", "line 2: a state line"},
        {"# origin,,5\n" + head, "line 1: an origin line"},
        {"# profile,x,anna\n" + head, "line 1: a profile line"},
        {"# pose,1,1:2:3,1:2:3,1:2:3,1:2:3\n" + head, "line 1: a pose line"},
        {"# pose,1,1:2:3,1:2:3,1:2:3,1:2:3,1:2\n" + head, "line 1: a pose line"},
        {"# pose,1,1:2:3,1:2:3,1:2:3,1:2:3,1:2:x\n" + head, "line 1: a pose line"},
        {"# pose,1,1:2:3:4,1:2:3,1:2:3,1:2:3,1:2:3\n" + head, "line 1: a pose line"},
        {"# pose,1,nothing\n" + head, "line 1: a pose line"},
        {head + "# ended,soon\n", "line 2: an ended line"},
        // Raw columns are always filled; only averaged ones may be empty.
        {head + "0.1,1,1,1,2,3,,5,6,7,8,1,2,3,4,5,6,7,8,9,10,\n", "line 2: a row"},
        // Angles only under their header, and then in every row.
        {head + "0.1,1,1,1,2,3,4,5,6,7,8,1,2,3,4,5,6,7,8,9,10,,1,2,3,4,5\n", "line 2: a row"},
        {std::string(rec::kHeaderRow) + rec::kDegreeColumns + "\n" + good, "line 2: a row"},
        {"# origin,2027-01-02T05:15:26.123Z\n" + head, "line 1: an origin line"},
        {"# origin,2027-01-02T05:15:26.123Z,12x\n" + head, "line 1: an origin line"},
        {head + "# lost,0.5,1\n", "line 2: a lost line"},
        {head + "# lost,half,1,3\n", "line 2: a lost line"},
    };
    // A recording must be refused as a whole even when good rows come before the bad line. Among
    // the limits tested are a raw finger of 1024, one above the highest value accepted, an
    // acceleration of 40000, beyond 16 signed bits, and a number written with an exponent.
    for (const Case& c : cases) {
        rec::Recording r;
        std::string error;
        EXPECT_FALSE(rec::ParseRecording(c.text, &r, &error)) << c.text;
        // Looks for the expected part anywhere in the message, so the wording around it may change
        // without breaking the test.
        EXPECT_NE(std::string::npos, error.find(c.error)) << c.text << " gave: " << error;
    }
}

} // namespace
