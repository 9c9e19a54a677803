// What the report says beside its figures (markers, calibration, profile, origin), how its
// text is made safe and locale-free, where its files go and how they are written, and the
// writer that makes reports in the background.
#include "QualityReport.h"
#include "ReportOutput.h"
#include "ReportTestSupport.h"
#include "ReportText.h"
#include "ReportWriter.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace reporttest;

namespace {

// Binary mode keeps the bytes exactly as written, since the result is compared with a report
// string as a whole. A file that cannot be opened reads as an empty string, so a missing report
// shows up as a mismatch rather than a crash.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names are sorted because readdir promises no order and the callers compare whole lists.
// Names with a leading dot are skipped, which drops "." and ".." along with hidden files. A
// directory that cannot be opened gives an empty list.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// One recording carries every kind of extra line at a chosen place among its rows, so each
// expected time can be worked out from a row number times kPeriodNs. The label holds markup
// characters to show that the report keeps it as recorded.
TEST(ReportContentTest, MarkersCalibrationProfileAndOrigin) {
    rec::GloveInfo g = Glove(2, "Left <b>&", 1, 7);
    g.fmin[0] = 100;
    g.fmax[0] = 900;
    RecordingText r({g});
    r.Line("origin,2027-01-02T05:15:26.123Z,123456789");
    r.Line("profile,2,Lab A");
    rec::GloveInfo posed = g;
    posed.calibration.pose.valid = true;
    // Finger f gets flat 100 + f and flexed 900, so index 2 reads 102 and 900 further down. Index
    // 3 has 103 and 105, only 2 apart, and must come out without an angle although the pose as a
    // whole is valid.
    for (int f = 0; f < 5; ++f) {
        posed.calibration.pose.flat[f] = 100 + f;
        posed.calibration.pose.flexed[f] = f == 3 ? 105 : 900; // finger 4: too close, no angle
        posed.calibration.pose.flexedDeg[f] = 90.5;
    }
    r.Line(rec::PoseLine(posed).substr(2));
    // The end of the range is not included: this writes rows 0 to 99, the marked row 100 is
    // written by hand, and the later calls go on from 101 and 150. The returned sequence number is
    // handed on each time so that the numbering has no gap.
    uint64_t seq = r.Rows(2, 0, 0, 100, 0);
    r.Row(2, 100 * kPeriodNs, seq++, "fist", 300);
    rec::GloveInfo later = g;
    later.fmin[0] = 200;
    // This line stands between rows 100 and 101 but carries the time of row 110. The report must
    // go by the line's own time, and must keep the ranges the glove began with as the first
    // calibration entry.
    r.Line(rec::CalibrationLine(110 * kPeriodNs, later).substr(2));
    seq = r.Rows(2, 0, 101, 150, seq);
    // A pose line has no time of its own, so the report dates it by the next row, here row 150,
    // which is the 0.260 s in the HTML. The pose line ahead of all rows gets 0 in the same way.
    r.Line("pose,2,none");
    r.Rows(2, 0, 150, 200, seq);
    // The last row is number 199, so this marker lies 51 periods beyond the data and must still be
    // listed. It also shows that markers come from two sources: a row's own text ("fist") and a
    // line of their own.
    r.Line(rec::MarkerLine(250 * kPeriodNs, 2, "after the last row").substr(2));
    report::Report rep;
    std::string error;
    ASSERT_TRUE(report::BuildReportFromText(r.Text(), "a.csv", {}, &rep, &error)) << error;
    EXPECT_EQ("2027-01-02T05:15:26.123Z", rep.origin);
    EXPECT_TRUE(rep.lossesNoted);
    EXPECT_EQ("Velmara 0.1", rep.program);
    EXPECT_EQ("2027-01-02T05:00:00.000+00:00", rep.started);
    ASSERT_EQ(1u, rep.gloves.size());
    const report::GloveReport& out = rep.gloves[0];
    EXPECT_EQ("Left <b>&", out.label);
    EXPECT_EQ("Left", out.hand);
    EXPECT_EQ(7, out.comport);
    EXPECT_EQ("Lab A", out.profile);
    ASSERT_EQ(2u, out.calibration.size());
    EXPECT_EQ(100, out.calibration[0].fmin[0]);
    EXPECT_EQ(900, out.calibration[0].fmax[0]);
    EXPECT_EQ(200, out.calibration[1].fmin[0]);
    EXPECT_NEAR(110 * kPeriodNs * 1e-9, out.calibration[1].timeS, 1e-6);
    ASSERT_EQ(2u, out.poses.size());
    EXPECT_EQ(0.0, out.poses[0].timeS);
    ASSERT_TRUE(out.poses[0].pose.valid);
    EXPECT_EQ(102, out.poses[0].pose.flat[2]);
    EXPECT_EQ(900, out.poses[0].pose.flexed[2]);
    EXPECT_EQ(90.5, out.poses[0].pose.flexedDeg[2]);
    EXPECT_FALSE(out.poses[0].pose.HasAngle(3));
    EXPECT_NEAR(150 * kPeriodNs * 1e-9, out.poses[1].timeS, 1e-6);
    EXPECT_FALSE(out.poses[1].pose.valid);
    const std::string html = report::ToHtml(rep);
    EXPECT_NE(std::string::npos, html.find("pose calibration from 0.000 s: finger 1 100 flat to "
                                           "900 at 90.50 deg"));
    EXPECT_NE(std::string::npos, html.find("finger 4 no angle"));
    EXPECT_NE(std::string::npos, html.find("pose calibration from 0.260 s: none"));
    ASSERT_EQ(2u, out.markers.size());
    EXPECT_EQ("fist", out.markers[0].text);
    EXPECT_NEAR(100 * kPeriodNs * 1e-9, out.markers[0].timeS, 1e-6);
    EXPECT_EQ("after the last row", out.markers[1].text);
    // Raw fingers were 100..104 and, in the marked row, 300..304.
    EXPECT_EQ(100, out.rawMin[0]);
    EXPECT_EQ(300, out.rawMax[0]);
    EXPECT_EQ(104, out.rawMin[4]);
    EXPECT_EQ(304, out.rawMax[4]);

    // Without an origin or loss line the file cannot say what the line lost, and the verdict
    // says so instead of claiming no packet was lost.
    RecordingText old({Glove(1, "R")});
    old.Rows(1, 0, 0, 100, 0);
    // rep still holds the first report, where lossesNoted was true, so the check below also shows
    // that a build does not keep values from an earlier one.
    ASSERT_TRUE(report::BuildReportFromText(old.Text(), "old.csv", {}, &rep, &error)) << error;
    EXPECT_FALSE(rep.lossesNoted);
    EXPECT_EQ(report::Verdict::Complete, rep.verdict);
    EXPECT_NE(std::string::npos, report::VerdictLine(rep).find("does not note line losses"))
        << report::VerdictLine(rep);
}

TEST(ReportTextTest, NumbersAndSafeStrings) {
    // A value that rounds to zero loses its sign: -0.0001 at two decimals is "0.00", not "-0.00".
    // NaN and infinity become null because JSON has no number for them.
    struct Fix {
        double v;
        int decimals;
        const char* text;
    } fixes[] = {{1.23456, 3, "1.235"}, {-0.0001, 2, "0.00"}, {0, 1, "0.0"},
                 {576, 0, "576"},       {-2.5, 1, "-2.5"},    {1e12, 1, "1000000000000.0"},
                 {NAN, 2, "null"},      {INFINITY, 2, "null"}};
    for (const Fix& f : fixes)
        EXPECT_EQ(f.text, report::Fixed(f.v, f.decimals)) << f.v;
    // Each input is followed by its three expected forms. JSON escapes control characters but
    // leaves < and & alone; HTML does the reverse, keeping the tab and turning byte 1 into a
    // space. Broken UTF-8 gives one U+FFFD for each bad byte, so the two bytes of the cut sequence
    // give two and the three of the surrogate give three.
    struct Str {
        std::string in, utf8, json, html;
    } strs[] = {
        {"plain", "plain", "\"plain\"", "plain"},
        {"a\"b\\c", "a\"b\\c", "\"a\\\"b\\\\c\"", "a&quot;b\\c"},
        {"<x & 'y'>", "<x & 'y'>", "\"<x & 'y'>\"", "&lt;x &amp; &#39;y&#39;&gt;"},
        {"tab\there\x01", "tab\there\x01", "\"tab\\u0009here\\u0001\"", "tab\there "},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\"", "\xC3\xA9t\xC3\xA9"},
        // A lone continuation byte, a cut sequence, an overlong slash, a surrogate.
        {"a\x80z", "a\xEF\xBF\xBDz", "\"a\xEF\xBF\xBDz\"", "a\xEF\xBF\xBDz"},
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"",
         "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"",
         "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
         "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Str& s : strs) {
        EXPECT_EQ(s.utf8, report::ValidUtf8(s.in)) << s.in;
        EXPECT_EQ(s.json, report::JsonString(s.in)) << s.in;
        EXPECT_EQ(s.html, report::HtmlText(s.in)) << s.in;
    }
}

TEST(ReportFilesTest, PathsBesideTheRecording) {
    // Only a final .csv is cut, in either case, so x.csv.bak keeps its whole name and the dot in
    // the directory a.b is no extension. A file named just .csv is kept whole too, as cutting it
    // would leave no name.
    struct Case {
        const char* csv;
        const char* json;
        const char* html;
    } cases[] = {
        {"run.csv", "run.report.json", "run.report.html"},
        {"/data/a.b/RUN.CSV", "/data/a.b/RUN.report.json", "/data/a.b/RUN.report.html"},
        {"/data/notes", "/data/notes.report.json", "/data/notes.report.html"},
        {"/data/.csv", "/data/.csv.report.json", "/data/.csv.report.html"},
        {"x.csv.bak", "x.csv.bak.report.json", "x.csv.bak.report.html"},
    };
    for (const Case& c : cases) {
        const report::ReportPaths p = report::PathsFor(c.csv);
        EXPECT_EQ(c.json, p.json);
        EXPECT_EQ(c.html, p.html);
    }
}

TEST(ReportFilesTest, WritesBothFilesOrSaysWhyNot) {
    ScratchDir dir("velmara-report");
    RecordingText r({Glove(1, "R")});
    r.Rows(1, 0, 0, 50, 0);
    const std::string csv = dir.File("run.csv");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before WriteReport opens it.
    std::ofstream(csv) << r.Text();
    // This file is in the way on purpose: a plain file from an earlier run must be replaced,
    // unlike the directory further down.
    std::ofstream(dir.File("run.report.html")) << "an older report";

    const report::WriteResult done = report::WriteReport(csv, {});
    ASSERT_TRUE(done.ok) << done.error;
    EXPECT_EQ(report::Verdict::Complete, done.verdict);
    EXPECT_EQ(dir.File("run.report.html"), done.htmlPath);
    const std::vector<std::string> want{"run.csv", "run.report.html", "run.report.json"};
    EXPECT_EQ(want, Names(dir.Path())); // no temporary file left behind
    report::Report rep;
    std::string error;
    // Building again from the same path must give the same text byte for byte, so this holds only
    // while a report contains nothing that changes from one build to the next, such as the time of
    // writing.
    ASSERT_TRUE(report::BuildReport(csv, {}, &rep, &error));
    EXPECT_EQ(report::ToJson(rep), ReadAll(done.jsonPath));
    EXPECT_EQ(report::ToHtml(rep), ReadAll(done.htmlPath));

    // A report that cannot take the place of what is there: nothing half-written stays.
    ASSERT_EQ(0, mkdir(dir.File("blocked.report.json").c_str(), 0755));
    std::ofstream(dir.File("blocked.csv")) << r.Text();
    const report::WriteResult refused = report::WriteReport(dir.File("blocked.csv"), {});
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(std::string::npos,
              refused.error.find("Cannot write " + dir.File("blocked.report.json")))
        << refused.error;
    EXPECT_NE(std::string::npos, refused.error.find("directory")) << refused.error;
    const report::WriteResult missing = report::WriteReport(dir.File("none.csv"), {});
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(std::string::npos, missing.error.find("Cannot open")) << missing.error;
    std::ofstream(dir.File("bad.csv")) << "not a recording\n";
    const report::WriteResult bad = report::WriteReport(dir.File("bad.csv"), {});
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(std::string::npos, bad.error.find("not the column header")) << bad.error;
    // Only the JSON name was blocked, yet blocked.report.html must be absent as well: the two
    // files appear together or not at all. The missing and the malformed recording leave no report
    // either.
    const std::vector<std::string> after{"bad.csv", "blocked.csv",     "blocked.report.json",
                                         "run.csv", "run.report.html", "run.report.json"};
    EXPECT_EQ(after, Names(dir.Path()));
}

TEST(ReportWriterTest, WritesEveryReportAskedForBeforeItGoes) {
    ScratchDir dir("velmara-report");
    std::vector<std::string> csvs;
    for (int i = 0; i < 3; ++i) {
        RecordingText r({Glove(1, "R")});
        r.Rows(1, 0, 0, 20000, 0); // long enough that the later ones are still queued
        csvs.push_back(dir.File("run" + std::to_string(i) + ".csv"));
        std::ofstream(csvs.back()) << r.Text();
    }
    // Both are declared outside the writer's block because the callback uses them until the writer
    // is destroyed. The mutex is needed as the callback may run on the writer's thread while the
    // test reads the list.
    std::mutex lock;
    std::vector<std::string> written;
    {
        report::ReportWriter writer([&](const report::WriteResult& result) {
            // A failure records its error text instead of the path, so the comparison of the lists
            // prints the reason.
            std::lock_guard<std::mutex> guard(lock);
            written.push_back(result.ok ? result.csvPath : result.error);
        });
        writer.Add(csvs[0], {});
        // Wait must return only after the callback for the first report has run, otherwise the
        // list could still be empty at the next check.
        writer.Wait();
        {
            std::lock_guard<std::mutex> guard(lock);
            EXPECT_EQ(std::vector<std::string>{csvs[0]}, written);
        }
        EXPECT_FALSE(writer.Busy());
        writer.Add(csvs[1], {});
        writer.Add(csvs[2], {});
    } // the writer goes with two reports asked for
    // No lock is taken here: the writer is gone, so no callback can still be running. Comparing
    // whole lists also requires the reports to finish in the order they were added.
    EXPECT_EQ(csvs, written);
    for (const std::string& csv : csvs)
        EXPECT_EQ(0, access(report::PathsFor(csv).html.c_str(), R_OK)) << csv;
}

} // namespace
