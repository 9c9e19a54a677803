// The recorder over glove streams fed by threads of their own, as links feed them: what the
// file holds, in which order, with markers and calibration changes, and how it ends on a write
// failure. Files are read back with the CSV reader (quoted fields, not comma splitting).
#include "CsvReader.h"
#include "RecordingTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace rectest;

namespace {

// `text` has the shape of `pattern`: d a digit, + a sign (+ or -), anything else itself.
bool LooksLike(const std::string& text, const std::string& pattern) {
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char p = pattern[i];
        const bool ok = p == 'd' ? c >= '0' && c <= '9' : p == '+' ? c == '+' || c == '-' : c == p;
        if (!ok)
            return false;
    }
    return true;
}

rec::Recording Parse(const std::string& path) {
    rec::Recording r;
    std::string error;
    EXPECT_TRUE(rec::LoadRecording(path, &r, &error)) << error;
    return r;
}

// Milliseconds since 1970 of "2026-12-16T02:20:03.250+01:00" or "...Z".
int64_t EpochMs(const std::string& iso) {
    std::tm t{};
    int ms = 0;
    EXPECT_EQ(7, std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%d.%d", &t.tm_year, &t.tm_mon, &t.tm_mday,
                             &t.tm_hour, &t.tm_min, &t.tm_sec, &ms))
        << iso;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    int64_t s = static_cast<int64_t>(timegm(&t));
    const std::size_t zone = iso.find_first_of("+-Z", 19);
    if (zone != std::string::npos && iso[zone] != 'Z') {
        const int hh = std::stoi(iso.substr(zone + 1, 2)), mm = std::stoi(iso.substr(zone + 4, 2));
        s -= (iso[zone] == '-' ? -1 : 1) * (hh * 3600 + mm * 60);
    }
    return s * 1000 + ms;
}

std::vector<const rec::RecordedRow*> RowsOf(const rec::Recording& r, int id) {
    std::vector<const rec::RecordedRow*> out;
    for (const auto& row : r.rows)
        if (row.gloveId == id)
            out.push_back(&row);
    return out;
}

// Gloves A and B in the source, and a recorder of them writing into a fresh directory: how most
// recordings here are made.
struct TwoGloveRecording {
    explicit TwoGloveRecording(rec::GloveInfo infoA = Info(1, "A", 1),
                               rec::GloveInfo infoB = Info(2, "B", 2),
                               rec::RecorderOptions options = {})
        : a(std::move(infoA)), b(std::move(infoB)), recorder(source.Callback(), options) {
        source.Add(&a);
        source.Add(&b);
    }
    // Starts the recording on file `name` of the directory; `error` says why it did not.
    bool Start(const std::string& name) {
        path = dir.path + "/" + name;
        return recorder.Start(path, &error);
    }

    TempDir dir;
    StreamedGlove a, b;
    TestSource source;
    rec::Recorder recorder; // first to go: it stops before the gloves it reads
    std::string path, error;
};

// Two gloves streaming fixed values on their own threads: head, exact values, order.
TEST(RecorderTest, TwoGlovesGiveExactRowsInTimeOrder) {
    TwoGloveRecording t(Info(1, "Left, \"A\"", 3), Info(2, "B", 4));
    const glovesim::Sample sa = FixedSample(100), sb = FixedSample(220);
    // The values a glove record computes from a window full of one packet.
    StreamedGlove expectA(t.a.info), expectB(t.b.info);
    for (int i = 0; i < DataGlove::kHistory; ++i) {
        expectA.Publish(sa);
        expectB.Publish(sb);
    }
    // Fill the sample windows first, so that every recorded row has the same computed values.
    for (int i = 0; i < DataGlove::kHistory; ++i) {
        t.a.Publish(sa);
        t.b.Publish(sb);
    }
    ASSERT_TRUE(t.Start("two.csv")) << t.error;
    {
        Streamer ta(t.a, sa, 900), tb(t.b, sb, 1100);
        ASSERT_TRUE(WaitFor([&] { return t.a.seq > 2300 && t.b.seq > 2300; }));
    }
    t.recorder.Stop();
    const rec::RecorderStatus status = t.recorder.Status();
    EXPECT_FALSE(status.running);
    EXPECT_FALSE(status.failed);

    const std::string text = ReadFile(t.path);
    const rec::Recording r = Parse(t.path);
    EXPECT_EQ(0u, text.find("# Velmara 0.1\n# started,"));
    EXPECT_TRUE(LooksLike(r.started, "dddd-dd-ddTdd:dd:dd.ddd+dd:dd")) << r.started;
    // The origin names the same moment in UTC, right after the start line, with the steady
    // clock of time_s = 0: each row's time_s is its sample's time less that.
    EXPECT_NE(std::string::npos, text.find("\n# origin," + r.origin + ","));
    EXPECT_LT(text.find("# started,"), text.find("# origin,"));
    EXPECT_TRUE(LooksLike(r.origin, "dddd-dd-ddTdd:dd:dd.dddZ")) << r.origin;
    EXPECT_EQ(EpochMs(r.started), EpochMs(r.origin));
    const int64_t wallNowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    EXPECT_LT(std::llabs(wallNowMs - EpochMs(r.origin)), 60'000);
    for (const StreamedGlove* g : {&t.a, &t.b}) {
        SampleCursor all(g->ring, false);
        std::vector<GloveSample> published(g->ring->Capacity());
        published.resize(all.Read(published.data(), published.size()));
        ASSERT_FALSE(published.empty());
        for (const auto* row : RowsOf(r, g->info.id)) {
            const uint64_t first = published.front().seq;
            ASSERT_GE(row->seq, first);
            ASSERT_LT(row->seq - first, published.size());
            const GloveSample& sample = published[row->seq - first];
            ASSERT_NEAR(static_cast<double>(sample.timeNs - r.originSteadyNs),
                        static_cast<double>(row->timeUs) * 1000, 500);
        }
    }
    EXPECT_NE(
        std::string::npos,
        text.find("\n# glove,1,\"Left, \"\"A\"\"\",Left,COM3,/dev/pts/13,50:950,60:930,70:910,"
                  "80:890,90:870\n# profile,1,none\n# pose,1,none\n"
                  "# glove,2,\"B\",Right,COM4,/dev/pts/14,"));
    EXPECT_NE(std::string::npos,
              text.find(std::string("\n") + rec::kHeaderRow + rec::kDegreeColumns + "\n"));
    ASSERT_EQ(2u, r.gloves.size());
    EXPECT_EQ("Left, \"A\"", r.gloves[0].label);

    EXPECT_EQ(status.rows, r.rows.size());
    EXPECT_EQ(status.bytes, text.size());
    int switches = 0;
    for (std::size_t i = 1; i < r.rows.size(); ++i) {
        ASSERT_LE(r.rows[i - 1].timeUs, r.rows[i].timeUs) << "row " << i;
        switches += r.rows[i].gloveId != r.rows[i - 1].gloveId;
    }
    EXPECT_GT(switches, 20) << "the two gloves' rows are not interleaved";
    EXPECT_GE(r.rows.front().timeUs, 0);
    EXPECT_LE(r.rows.back().timeUs, status.durationNs / 1000);

    for (const auto* g : {&expectA, &expectB}) {
        const glovesim::Sample& s = g == &expectA ? sa : sb;
        const GloveValues v = g->glove.Snapshot();
        const auto rows = RowsOf(r, g->info.id);
        ASSERT_GT(rows.size(), 200u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const rec::RecordedRow& row = *rows[i];
            ASSERT_EQ(rows[0]->seq + i, row.seq) << "glove " << g->info.id;
            for (int j = 0; j < 3; ++j) {
                ASSERT_EQ(s.acc[j], row.accRaw[j]);
                ASSERT_NEAR(v.acc[j], row.acc[j], 0.00005);
            }
            for (int j = 0; j < 5; ++j) {
                ASSERT_EQ(s.finger[j], row.fingerRaw[j]);
                ASSERT_NEAR(v.percent[j], row.percent[j], 0.00005);
            }
            ASSERT_NEAR(v.roll, row.roll, 0.00005);
            ASSERT_NEAR(v.pitch, row.pitch, 0.00005);
            ASSERT_EQ("", row.marker);
            for (double d : row.degrees)
                ASSERT_TRUE(std::isnan(d)) << "no pose calibration, no angles";
        }
        EXPECT_EQ(DataGlove::kHistory, static_cast<int>(rows[0]->seq)) << "rows before the start";
    }
}

// Rows whose averaging window is not full yet (after a start or reconnect) leave the averaged
// columns empty and keep the raw ones; the head says what the columns hold, the end when the
// recording stopped and how many rows each glove wrote.
TEST(RecorderTest, AveragesStayEmptyUntilTheWindowIsFullAndTheFileEndsWithItsFigures) {
    TwoGloveRecording t;
    ASSERT_TRUE(t.Start("window.csv")) << t.error;
    const glovesim::Sample s = FixedSample(300);
    for (int i = 0; i < 12; ++i) {
        t.a.Publish(s, i >= 9); // as a link marks the first nine after the port opened
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(WaitFor([&] { return t.recorder.Status().rows == 12; }));
    t.recorder.Stop();

    const std::string text = ReadFile(t.path);
    const rec::Recording r = Parse(t.path);
    const auto rows = RowsOf(r, 1);
    ASSERT_EQ(12u, rows.size());
    const GloveValues v = t.a.glove.Snapshot(); // the same fixed packet all along
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const rec::RecordedRow& row = *rows[i];
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(s.finger[j], row.fingerRaw[j]);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(s.acc[j], row.accRaw[j]);
        const double averaged[] = {row.percent[0], row.percent[4], row.roll,
                                   row.pitch,      row.acc[0],     row.acc[2]};
        for (const double x : averaged)
            EXPECT_EQ(i < 9, std::isnan(x)) << "empty exactly while the window fills";
        if (i >= 9) {
            EXPECT_NEAR(v.percent[2], row.percent[2], 0.00005);
            EXPECT_NEAR(v.roll, row.roll, 0.00005);
        }
    }
    // The raw fields of a first row, then ten empty averaged fields and the empty marker.
    const std::string raw = std::to_string(s.acc[0]) + "," + std::to_string(s.acc[1]) + "," +
                            std::to_string(s.acc[2]) + "," + std::to_string(s.finger[0]);
    EXPECT_NE(std::string::npos, text.find("," + raw + ",")) << text.substr(0, 2000);
    EXPECT_NE(std::string::npos, text.find(std::to_string(s.finger[4]) + ",,,,,,,,,,,"));

    for (const char* line :
         {"\n# nominal rate,576,packets per second per glove\n",
          "\n# smoothing,10,\"samples in the moving average of finger*_pct, roll, pitch and "
          "acc_*; empty until a start or reconnect has filled it\"\n",
          "\n# unit,time_s,s,the packet's time on its glove's line since the start of the "
          "recording\n",
          "\n# unit,finger*_pct,%,of the finger's calibrated range; below 0 or above 100 outside "
          "it\n",
          "\n# unit,roll,deg,averaged X acceleration x 180 / 32767\n",
          "\n# unit,acc_*,g,dynamic acceleration: window average minus newest sample x 2 / "
          "32767; 0 for a still hand however it is tilted\n"})
        EXPECT_NE(std::string::npos, text.find(line)) << line;
    EXPECT_LT(text.find("# unit,"), text.find(rec::kHeaderRow)) << "the head says it";

    // The end: when it stopped, then glove 1's figures (glove 2 wrote no row: no line).
    const auto us = [](int64_t t) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld.%06lld", static_cast<long long>(t / 1000000),
                      static_cast<long long>(t % 1000000));
        return std::string(buf);
    };
    const int64_t first = rows.front()->timeUs, last = rows.back()->timeUs;
    char rate[32];
    const long long tenths = std::llround(11 * 1e7 / static_cast<double>(last - first));
    std::snprintf(rate, sizeof rate, "%lld.%lld", tenths / 10, tenths % 10);
    ASSERT_GE(r.endedUs, last);
    EXPECT_LE(r.endedUs, t.recorder.Status().durationNs / 1000 + 1);
    const std::string end = "# ended," + us(r.endedUs) + "\n# statistics,1,12," + us(first) + "," +
                            us(last) + "," + rate + ",0\n";
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(end, text.substr(text.size() - end.size()));
    ASSERT_EQ(1u, r.statistics.size());
    EXPECT_EQ(1, r.statistics[0].gloveId);
    EXPECT_EQ(12u, r.statistics[0].rows);
    EXPECT_EQ(first * 1000, r.statistics[0].firstNs);
    EXPECT_EQ(last * 1000, r.statistics[0].lastNs);
    EXPECT_EQ(0u, r.statistics[0].notRecorded);
}

// A glove that joins, a marker, a calibration change and a glove that stops, each at its point.
TEST(RecorderTest, MarkersCalibrationAndJoiningGlovesLandAtTheirRows) {
    TempDir dir;
    StreamedGlove a(Info(1, "A", 1)), b(Info(5, "B", 2));
    TestSource source;
    source.Add(&a);
    rec::Recorder recorder(source.Callback(), rec::RecorderOptions{"Velmara", "", 1000, 5, 30});
    std::string error;
    const std::string path = dir.path + "/marks.csv";
    ASSERT_TRUE(recorder.Start(path, &error)) << error;
    for (int i = 0; i < 10; ++i)
        a.Publish(FixedSample(i));
    // Each change of the source is told to the recorder, as the recording commands tell it.
    source.Add(&b, LinkState::Opening);
    recorder.Rescan();
    // The recorder reads B from its next scan on: wait until it has seen B's first row.
    ASSERT_TRUE(WaitFor([&] {
        b.Publish(FixedSample(500));
        return ReadFile(path).find("\n# glove,5,") != std::string::npos;
    }));
    const uint64_t markedSeq = b.seq;
    recorder.AddMarker(5, "fist, \"closed\"");
    recorder.AddMarker(1, "");
    b.Publish(FixedSample(600));
    a.Publish(FixedSample(700));
    const int newMin[5] = {1, 2, 3, 4, 5}, newMax[5] = {1001, 1002, 1003, 1004, 1005};
    source.SetRanges(1, newMin, newMax);
    recorder.Rescan();
    ASSERT_TRUE(WaitFor([&] { return ReadFile(path).find("# calibration") != std::string::npos; }));
    a.Publish(FixedSample(800));
    source.Remove(5);
    recorder.Rescan();
    // A glove no longer listed has stopped: the file says so in the links' own word.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(path).find(",5,stopped\n") != std::string::npos; }));
    recorder.AddMarker(5, "after the end"); // no row of glove 5 will take it
    recorder.Stop();

    const std::string text = ReadFile(path);
    const rec::Recording r = Parse(path);
    ASSERT_EQ(2u, r.gloves.size());
    EXPECT_EQ(5, r.gloves[1].id);
    EXPECT_NE(std::string::npos, text.find(",5,opening\n"));
    EXPECT_NE(std::string::npos, text.find("\n# marker,")) << "a marker no row took";
    EXPECT_NE(std::string::npos, text.find(",5,after the end\n"));
    int marked = 0;
    for (const auto& row : r.rows) {
        if (row.marker.empty())
            continue;
        ++marked;
        if (row.gloveId == 5) {
            EXPECT_EQ(markedSeq, row.seq);
            EXPECT_EQ("fist, \"closed\"", row.marker);
        } else {
            EXPECT_EQ(10u, row.seq);
            EXPECT_EQ(700, row.fingerRaw[0]);
            EXPECT_EQ("marker 2", row.marker); // the second marker of the recording
        }
    }
    EXPECT_EQ(2, marked);
    ASSERT_EQ(1u, r.calibrations.size());
    EXPECT_EQ(1, r.calibrations[0].ranges.id);
    EXPECT_EQ(1005, r.calibrations[0].ranges.fmax[4]);
    // The change is noted after the rows before it and before A's next row.
    const rec::RecordedRow& after = r.rows[r.calibrations[0].beforeRow];
    EXPECT_EQ(1, after.gloveId);
    EXPECT_EQ(11u, after.seq);
}

// A glove's pose calibration gives its rows their angles (of each row's raw readings); one
// applied while recording is noted where it takes effect and the rows from there on use it; a
// glove without one leaves the angle columns empty.
TEST(RecorderTest, AnglesFollowTheGlovesPoseCalibration) {
    PoseCalibration first, second;
    first.valid = second.valid = true;
    for (int j = 0; j < 5; ++j) { // FixedSample(i) reads i + 150 j on finger j
        first.flat[j] = 150 * j + 0.25;
        first.flexed[j] = 150 * j + 400.5;
        first.flexedDeg[j] = j == 0 ? 60 : 90;
        second.flat[j] = 150 * j + 100;
        second.flexed[j] = 150 * j - 200; // a reversed sensor
        second.flexedDeg[j] = 75.5;
    }
    first.flexed[3] = first.flat[3] + 3; // no angle for this finger
    rec::GloveInfo withPose = Info(1, "A", 1);
    withPose.calibration = {"S01", first};
    TwoGloveRecording t(withPose, Info(2, "B", 2), rec::RecorderOptions{"Velmara", "", 100, 5, 30});
    ASSERT_TRUE(t.Start("angles.csv")) << t.error;
    for (int i = 0; i < 10; ++i) {
        t.a.Publish(FixedSample(i));
        t.b.Publish(FixedSample(i));
    }
    t.source.SetCalibration(1, {"S02, \"b\"", second});
    t.recorder.Rescan(); // the source tells of its change
    ASSERT_TRUE(
        WaitFor([&] { return ReadFile(t.path).find("# profile,1,\"S02") != std::string::npos; }));
    for (int i = 0; i < 10; ++i)
        t.a.Publish(FixedSample(100 + i));
    t.source.SetCalibration(1, {});
    t.recorder.Rescan();
    ASSERT_TRUE(
        WaitFor([&] { return ReadFile(t.path).find("# profile,1,none") != std::string::npos; }));
    for (int i = 0; i < 5; ++i)
        t.a.Publish(FixedSample(200 + i));
    t.recorder.Stop();

    const std::string text = ReadFile(t.path);
    const rec::Recording r = Parse(t.path);
    EXPECT_NE(std::string::npos,
              text.find("\n# profile,1,S01\n# pose,1,0.2500:400.5000:60.0000,150.2500:550.5000:"
                        "90.0000,300.2500:700.5000:90.0000,450.2500:453.2500:90.0000,600.2500:"
                        "1000.5000:90.0000\n# glove,2,"));
    EXPECT_NE(std::string::npos, text.find("\n# profile,2,none\n# pose,2,none\n"));
    ASSERT_TRUE(r.hasDegrees);
    ASSERT_EQ(2u, r.gloves.size());
    EXPECT_EQ("S01", r.gloves[0].calibration.profile);
    EXPECT_EQ(first, r.gloves[0].calibration.pose);
    EXPECT_FALSE(r.gloves[1].calibration.pose.valid);
    ASSERT_EQ(4u, r.profiles.size());
    ASSERT_EQ(4u, r.poses.size());
    EXPECT_EQ("S02, \"b\"", r.profiles[2].name);
    EXPECT_EQ(second, r.poses[2].pose);
    EXPECT_EQ("none", r.profiles[3].name);
    EXPECT_FALSE(r.poses[3].pose.valid);
    // Each change sits right before the first row that uses it.
    EXPECT_EQ(10u, r.rows[r.poses[2].beforeRow].seq);
    EXPECT_EQ(20u, r.rows[r.poses[3].beforeRow].seq);
    EXPECT_EQ(r.poses[2].beforeRow, r.profiles[2].beforeRow);

    int withAngles = 0;
    for (const rec::RecordedRow& row : r.rows) {
        const PoseCalibration* pose = row.gloveId == 2 || row.seq >= 20 ? nullptr
                                      : row.seq < 10                    ? &first
                                                                        : &second;
        for (int j = 0; j < 5; ++j) {
            if (!pose || !pose->HasAngle(j)) {
                EXPECT_TRUE(std::isnan(row.degrees[j])) << row.gloveId << "/" << row.seq;
                continue;
            }
            ++withAngles;
            EXPECT_NEAR(pose->Degrees(j, row.fingerRaw[j]), row.degrees[j], 0.005 + 1e-9)
                << row.gloveId << "/" << row.seq << " finger " << j;
        }
    }
    EXPECT_EQ(10 * 4 + 10 * 5, withAngles);
}

// Packets a link found lost on the line are noted before the first row after them, at the time
// the first of them was due; the rows' seq goes on counting rows.
TEST(RecorderTest, LossesOnTheLineAreNotedBeforeTheRowAfterThem) {
    TwoGloveRecording t;
    ASSERT_TRUE(t.Start("lost.csv")) << t.error;
    for (int i = 0; i < 40; ++i) {
        if (i == 17)
            t.a.Publish(FixedSample(i), true, 3, 4'000'000);
        else
            (i % 2 ? t.a : t.b).Publish(FixedSample(i));
        std::this_thread::sleep_for(std::chrono::microseconds(2000));
    }
    t.recorder.Stop();
    const std::string text = ReadFile(t.path);
    const rec::Recording r = Parse(t.path);
    ASSERT_EQ(1u, r.lost.size());
    const rec::TimedNote& loss = r.lost[0];
    EXPECT_EQ(1, loss.gloveId);
    EXPECT_EQ(3u, loss.count);
    ASSERT_LT(loss.beforeRow, r.rows.size());
    const rec::RecordedRow& after = r.rows[loss.beforeRow];
    EXPECT_EQ(1, after.gloveId);
    EXPECT_NEAR(static_cast<double>(after.timeUs - loss.timeUs), 4000, 1);
    // The line sits right before that row, and no row of the glove lies between.
    const std::size_t at = text.find("# lost,");
    ASSERT_NE(std::string::npos, at);
    const std::size_t next = text.find('\n', at) + 1;
    std::string rowStart;
    rec::AppendSeconds(rowStart, after.timeUs * 1000);
    rowStart += ",1," + std::to_string(after.seq) + ",";
    EXPECT_EQ(rowStart, text.substr(next, rowStart.size()));
    const auto rowsOfA = RowsOf(r, 1);
    for (std::size_t i = 1; i < rowsOfA.size(); ++i)
        EXPECT_EQ(rowsOfA[i - 1]->seq + 1, rowsOfA[i]->seq);
}

// Python's csv module reads the file as the recorder meant it: labels and markers with commas
// and quotes, every row complete.
TEST(RecorderTest, StandardCsvReaderAgrees) {
    TwoGloveRecording t(Info(1, "Hand, \"left\"", 1));
    ASSERT_TRUE(t.Start("python.csv")) << t.error;
    for (int i = 0; i < 30; ++i)
        (i % 3 ? t.a : t.b).Publish(FixedSample(i));
    t.recorder.AddMarker(2, "fist, \"closed\" #1");
    for (int i = 0; i < 30; ++i)
        (i % 3 ? t.a : t.b).Publish(FixedSample(i));
    t.recorder.Stop();

    FILE* out = popen(("python3 " CHECK_RECORDING_PY " '" + t.path + "' 2>&1").c_str(), "r");
    ASSERT_NE(nullptr, out);
    std::string said;
    char buf[256];
    while (std::fgets(buf, sizeof buf, out))
        said += buf;
    ASSERT_EQ(0, pclose(out)) << said;
    EXPECT_EQ("glove 1 Hand, \"left\"\n"
              "glove 2 B\n"
              "rows 1 40 0 39\n"
              "rows 2 20 0 19\n"
              "marker 2 10 fist, \"closed\" #1\n",
              said);
}

// A write that fails ends the recording with its reason and leaves whole rows only.
TEST(RecorderTest, WriteFailureStopsWithMessageAndKeepsWholeRows) {
    enum class Limit { FileSize, SmallDisk };
    for (Limit limit : {Limit::FileSize, Limit::SmallDisk}) {
        SCOPED_TRACE(limit == Limit::FileSize ? "file size limit" : "small tmpfs");
        TempDir dir;
        std::string path = dir.path + "/full.csv";
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        if (limit == Limit::FileSize) {
            rlimit small = old;
            small.rlim_cur = 100 * 1024 + 37; // not at a line end
            ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
        } else if (mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=96k") != 0) {
            std::printf("no small tmpfs here (needs mount rights): that case is skipped\n");
            continue;
        }
        StreamedGlove a(Info(1, "A", 1));
        TestSource source;
        source.Add(&a);
        rec::Recorder recorder(source.Callback(), rec::RecorderOptions{"Velmara", "", 50, 2, 5});
        std::atomic<int> failures{0};
        recorder.onFailed = [&](const std::string&) { ++failures; };
        std::string error;
        ASSERT_TRUE(recorder.Start(path, &error)) << error;
        {
            Streamer t(a, FixedSample(300), 200);
            EXPECT_TRUE(WaitFor([&] { return recorder.Status().failed; }));
        }
        recorder.Stop();
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(1, failures.load());
        EXPECT_FALSE(recorder.Status().running);
        const std::string message = recorder.Error();
        EXPECT_NE(std::string::npos, message.find("Recording stopped"));
        EXPECT_NE(std::string::npos,
                  message.find(limit == Limit::FileSize ? "larger than" : "disk is full"))
            << message;
        EXPECT_NE(std::string::npos, message.find(path));
        const std::string text = ReadFile(path);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ('\n', text.back());
        const rec::Recording r = Parse(path);
        EXPECT_GT(r.rows.size(), 100u);
        EXPECT_EQ(recorder.Status().bytes, text.size());
        for (std::size_t i = 1; i < r.rows.size(); ++i)
            ASSERT_EQ(r.rows[i - 1].seq + 1, r.rows[i].seq);
        if (limit == Limit::SmallDisk)
            umount(dir.path.c_str());
    }
}

// While it runs: the file grows within a second or so without a stop, and the status moves.
TEST(RecorderTest, WritesWhileRunningAndReportsStatus) {
    TempDir dir;
    StreamedGlove a(Info(1, "A", 1));
    TestSource source;
    source.Add(&a);
    rec::Recorder recorder(source.Callback());
    std::string error;
    const std::string path = dir.path + "/live.csv";
    ASSERT_TRUE(recorder.Start(path, &error)) << error;
    const std::size_t head = ReadFile(path).size();
    EXPECT_EQ(head, recorder.Status().bytes);
    Streamer t(a, FixedSample(10), 2000);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(path).size() > head + 1000; }));
    // The counters follow each write at once, but a busy machine may pause the worker between
    // the two.
    EXPECT_TRUE(WaitFor([&] { return recorder.Status().rows > 5; }));
    const rec::RecorderStatus s = recorder.Status();
    EXPECT_TRUE(s.running);
    EXPECT_GT(s.rows, 5u);
    EXPECT_GT(s.bytes, head);
    EXPECT_GT(s.durationNs, 0);
    t.Stop();
    recorder.Stop();
    EXPECT_FALSE(recorder.Status().running);
    EXPECT_EQ(recorder.Status().rows, Parse(path).rows.size());
    // A path that cannot be created is refused at the start, with its reason.
    EXPECT_FALSE(recorder.Start(dir.path + "/no/such/dir.csv", &error));
    EXPECT_NE(std::string::npos, error.find("No such file")) << error;
}

// No start ever writes over a file: a plain start refuses an existing name (a symbolic link
// too), a start that may pick a name takes the next free one, and a replace never removes a
// file that a running recording writes.
TEST(RecorderTest, NeverWritesOverAnExistingFile) {
    TempDir dir;
    StreamedGlove a(Info(1, "A", 1));
    TestSource source;
    source.Add(&a);
    const std::string kept = "# someone else's data\n1,2,3\n";
    const std::string taken = dir.path + "/run.csv";
    const std::string victim = dir.path + "/victim.txt";
    const std::string link = dir.path + "/link.csv";
    for (const std::string& p : {taken, victim}) {
        std::ofstream(p) << kept;
    }
    ASSERT_EQ(0, symlink(victim.c_str(), link.c_str()));
    struct Case {
        std::string path;
        rec::CreateMode mode;
        std::string used; // empty: refused
    } cases[] = {
        {taken, rec::CreateMode::New, ""},
        {link, rec::CreateMode::New, ""},
        {taken, rec::CreateMode::NextFree, dir.path + "/run-2.csv"},
        {taken, rec::CreateMode::NextFree, dir.path + "/run-3.csv"},
        {dir.path + "/plain", rec::CreateMode::NextFree, dir.path + "/plain"},
        {dir.path + "/plain", rec::CreateMode::NextFree, dir.path + "/plain-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        rec::Recorder recorder(source.Callback());
        std::string error;
        EXPECT_EQ(!c.used.empty(), recorder.Start(c.path, &error, c.mode)) << error;
        if (c.used.empty()) {
            EXPECT_NE(std::string::npos, error.find("exists already")) << error;
        } else {
            EXPECT_EQ(c.used, recorder.Path());
        }
        recorder.Stop();
        EXPECT_EQ(kept, ReadFile(taken));
        EXPECT_EQ(kept, ReadFile(victim));
    }

    // Two recorders on one path: the second is refused, also when it asks to replace, and the
    // first one's file stays whole.
    const std::string shared = dir.path + "/shared.csv";
    rec::Recorder first(source.Callback()), second(source.Callback());
    std::string error;
    ASSERT_TRUE(first.Start(shared, &error)) << error;
    Streamer t(a, FixedSample(100), 2000);
    EXPECT_TRUE(rec::RecordingInUse(shared));
    EXPECT_FALSE(second.Start(shared, &error));
    EXPECT_NE(std::string::npos, error.find("exists already")) << error;
    EXPECT_FALSE(second.Start(shared, &error, rec::CreateMode::Replace));
    EXPECT_NE(std::string::npos, error.find("being written")) << error;
    EXPECT_TRUE(WaitFor([&] { return first.Status().rows > 20; }));
    t.Stop();
    first.Stop();
    EXPECT_FALSE(rec::RecordingInUse(shared));
    const rec::Recording r = Parse(shared);
    EXPECT_EQ(first.Status().rows, r.rows.size());
    EXPECT_EQ(std::string::npos, ReadFile(shared).find('\0'));
    // Once it has ended, a replace removes it and starts afresh.
    ASSERT_TRUE(second.Start(shared, &error, rec::CreateMode::Replace)) << error;
    second.Stop();
    EXPECT_EQ(0u, Parse(shared).rows.size());
}

} // namespace
