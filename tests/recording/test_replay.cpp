// Replay through the live path: a recording played into glove records and sample rings, and
// recorded again from those rings, gives back its rows at the recorded timing.
#include "CsvReader.h"
#include "RecordingTestSupport.h"
#include "ReplayPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

using namespace rectest;

namespace {

rec::Recording Load(const std::string& path) {
    rec::Recording r;
    std::string error;
    // An ASSERT can't be used in a function that returns a value, so a failed load is noted here
    // and the caller gets whatever was read. Callers check the row count before they index.
    EXPECT_TRUE(rec::LoadRecording(path, &r, &error)) << error;
    return r;
}

rec::Source SourceOf(const rec::ReplayPlayer& player) {
    return [&player] {
        std::vector<rec::SourceGlove> out;
        for (const auto& g : player.Gloves())
            out.push_back({g->info, {g->info.id, g->ring, LinkState::Streaming, "", true, {}}});
        return out;
    };
}

// Two moving hands recorded, replayed at 4x and recorded again.
TEST(ReplayTest, ReplayAtFourTimesReproducesTheRowsAndTheirTiming) {
    TempDir dir;
    StreamedGlove a(Info(1, "A", 1)), b(Info(2, "B", 2));
    TestSource source;
    source.Add(&a);
    source.Add(&b);
    std::string error;
    {
        rec::Recorder recorder(source.Callback());
        ASSERT_TRUE(recorder.Start(dir.path + "/first.csv", &error)) << error;
        std::atomic<bool> stop{false};
        std::thread hands([&] {
            const auto start = std::chrono::steady_clock::now();
            for (uint32_t n = 0; !stop; ++n) {
                const double t =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                // One loss on the line: 2 packets, the first due 1.2 ms before this one.
                (n % 2 ? a : b)
                    .Publish(glovesim::MovingSample(t * 3, n * 2654435761u), true, n == 301 ? 2 : 0,
                             1'200'000);
                std::this_thread::sleep_for(std::chrono::microseconds(900));
            }
        });
        ASSERT_TRUE(WaitFor([&] { return recorder.Status().durationNs > 1600000000LL; }));
        stop = true;
        hands.join();
        recorder.Stop();
    }
    const rec::Recording first = Load(dir.path + "/first.csv");
    ASSERT_GT(first.rows.size(), 400u);

    rec::ReplayPlayer player(first);
    player.SetSpeed(4);
    rec::Recorder again(SourceOf(player));
    ASSERT_TRUE(again.Start(dir.path + "/again.csv", &error)) << error;
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return player.Finished(); }));
    again.Stop();
    const rec::Recording second = Load(dir.path + "/again.csv");

    ASSERT_EQ(first.rows.size(), second.rows.size());
    ASSERT_EQ(2u, second.gloves.size());
    EXPECT_EQ(first.gloves[0].label, second.gloves[0].label);
    std::map<int, int> seen;
    int64_t worst = 0;
    for (std::size_t i = 0; i < first.rows.size(); ++i) {
        const rec::RecordedRow& x = first.rows[i];
        const rec::RecordedRow& y = second.rows[i];
        ASSERT_EQ(x.gloveId, y.gloveId) << "row " << i;
        ASSERT_EQ(x.seq, y.seq);
        for (int j = 0; j < 3; ++j)
            ASSERT_EQ(x.accRaw[j], y.accRaw[j]);
        for (int j = 0; j < 5; ++j)
            ASSERT_EQ(x.fingerRaw[j], y.fingerRaw[j]);
        // The first rows of a glove were computed with packets from before the recording.
        if (++seen[x.gloveId] >= 10) {
            for (int j = 0; j < 5; ++j)
                ASSERT_EQ(x.percent[j], y.percent[j]) << "row " << i;
            ASSERT_EQ(x.roll, y.roll);
            ASSERT_EQ(x.pitch, y.pitch);
            for (int j = 0; j < 3; ++j)
                ASSERT_EQ(x.acc[j], y.acc[j]);
        }
        const int64_t expected = (x.timeUs - first.rows[0].timeUs) / 4;
        worst = std::max<int64_t>(worst, std::llabs(y.timeUs - second.rows[0].timeUs - expected));
    }
    EXPECT_LT(worst, 100000) << "µs off the recorded timing at 4x";
    // The loss comes back before the same row, as long before it at the replay's speed.
    ASSERT_EQ(1u, first.lost.size());
    ASSERT_EQ(1u, second.lost.size());
    const rec::TimedNote &x = first.lost[0], &y = second.lost[0];
    EXPECT_EQ(x.gloveId, y.gloveId);
    EXPECT_EQ(2u, y.count);
    EXPECT_EQ(first.rows[x.beforeRow].seq, second.rows[y.beforeRow].seq);
    EXPECT_NEAR(1200 / 4, second.rows[y.beforeRow].timeUs - y.timeUs, 1);
    const double span = double(second.rows.back().timeUs - second.rows[0].timeUs);
    EXPECT_NEAR(double(first.rows.back().timeUs - first.rows[0].timeUs) / 4, span, 0.1 * span);
}

std::vector<GloveSample> Drain(const SampleRing& ring, SampleCursor& cursor) {
    std::vector<GloveSample> out(ring.Capacity());
    // The buffer starts at the ring's full capacity and is cut to the number of samples read. The
    // cursor is the caller's and moves on, so a second call returns only newer samples.
    out.resize(cursor.Read(out.data(), out.size()));
    return out;
}

// Pause holds the rows, Play goes on, a calibration change takes effect at its row, Restart
// plays from the first row again, and the fastest speed ignores the recorded timing.
TEST(ReplayTest, PauseRestartCalibrationAndFastestSpeed) {
    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::ParseRecording(SyntheticRecording(3000, 100), &r, &error)) << error;
    rec::ReplayPlayer player(r); // 30 s of recorded time
    ASSERT_EQ(1u, player.Gloves().size());
    const rec::ReplayGlove& g = *player.Gloves()[0];
    // Made before Play and left unread until the fastest run is over, so one Drain covers the rows
    // from before and after the pause.
    SampleCursor cursor(g.ring, false);
    // The 3000 rows are 10 ms apart and start at 0, so the last is at 2999 * 10000 µs.
    EXPECT_EQ(29990000, player.DurationUs());

    player.Play();
    ASSERT_TRUE(WaitFor([&] { return g.delivered >= 3; }));
    player.Pause();
    // Waits until the player reports the pause, so that the count taken next is a settled one.
    ASSERT_TRUE(WaitFor([&] { return !player.Playing(); }));
    const uint64_t held = g.delivered;
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // > 10 rows at 1x
    // One row may already be on its way when the pause takes hold, so a single extra delivery is
    // allowed.
    EXPECT_LE(g.delivered, held + 1) << "rows went on while paused";
    EXPECT_LT(player.PositionUs(), 10000 * int64_t(held + 2));

    player.SetSpeed(rec::ReplayPlayer::kFastest);
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return player.Finished(); })) << "fastest still waits";
    EXPECT_EQ(29990000, player.PositionUs());
    std::vector<GloveSample> got = Drain(*g.ring, cursor);
    ASSERT_EQ(3000u, got.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(i, got[i].seq);
        ASSERT_EQ(512, got[i].fingerRaw[3]);
        ASSERT_EQ(16384, got[i].accRaw[2]);
        // The raw finger value stays at 512 throughout, so the step from 50 to 0 comes from the
        // calibration change alone, and it must fall exactly at row 100.
        ASSERT_FLOAT_EQ(i < 100 ? 50.0f : 0.0f, got[i].percent[3]) << "row " << i;
        if (i) {
            // Even without waiting between rows, sample times must strictly increase.
            ASSERT_LT(got[i - 1].timeNs, got[i].timeNs);
        }
    }

    player.Restart();
    // Restart doesn't reset the delivered count, so the second pass is counted on top of the 3000
    // rows of the first.
    ASSERT_TRUE(WaitFor([&] { return g.delivered >= 3000 + 150; }));
    got = Drain(*g.ring, cursor);
    ASSERT_GE(got.size(), 150u);
    EXPECT_EQ(0u, got[0].seq);
    // The first pass ended with the changed ranges in force; without putting the original ones
    // back, the replay would start with the wrong percentages.
    EXPECT_FLOAT_EQ(50.0f, got[0].percent[0]) << "the first ranges again";
}

// Handed a record and a ring (a replay link's), the player decodes into that record and is the
// ring's one writer: every row lands in it once, as the row the delivery reports.
TEST(ReplayTest, RowsGoIntoTheRecordAndRingHandedIn) {
    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::ParseRecording(SyntheticRecording(500, 1000), &r, &error)) << error;
    DataGlove record;
    auto ring = std::make_shared<SampleRing>(1024);
    std::atomic<uint64_t> reported{0}, mismatched{0};
    rec::ReplayPlayer player(
        r,
        [&](const rec::GloveInfo&) {
            return rec::ReplayTarget{&record, ring};
        },
        [&](const rec::ReplayGlove& glove, const GloveSample& s) {
            GloveSample last;
            const bool same = glove.ring->TryRead(glove.ring->Published() - 1, last) &&
                              last.seq == s.seq && last.timeNs == s.timeNs;
            mismatched += !same;
            ++reported;
        });
    ASSERT_EQ(1u, player.Gloves().size());
    EXPECT_EQ(ring, player.Gloves()[0]->ring);
    EXPECT_EQ(&record, player.Gloves()[0]->record);
    player.SetSpeed(rec::ReplayPlayer::kFastest);
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return player.Finished(); }));
    EXPECT_EQ(500u, ring->Published());
    EXPECT_EQ(500u, reported.load());
    EXPECT_EQ(0u, mismatched.load());
    // The record took the rows: raw finger 512 over the recording's 0..1024 range is 50 %.
    EXPECT_FLOAT_EQ(50.0f, record.Snapshot().percent[3]);
}

// A recording with angles hands its profile and pose calibration to the replayed glove, each
// from its row on and again after a restart; one without them leaves the glove without any.
TEST(ReplayTest, ProfileAndPoseCalibrationFollowTheRows) {
    rec::GloveInfo g;
    g.id = 4;
    g.calibration.profile = "S01";
    g.calibration.pose.valid = true;
    for (int j = 0; j < 5; ++j) {
        g.calibration.pose.flat[j] = 100;
        g.calibration.pose.flexed[j] = 600;
        g.calibration.pose.flexedDeg[j] = 90;
    }
    rec::GloveInfo changed = g;
    changed.calibration.profile = "S02";
    changed.calibration.pose.flexedDeg[0] = 45;
    std::string text = rec::Preamble("Velmara", "0.1", "2026-12-16T01:00:00.000+00:00") +
                       rec::GloveLine(g) + "\n" + rec::ProfileLine(g) + "\n" + rec::PoseLine(g) +
                       "\n" + rec::kHeaderRow + rec::kDegreeColumns + "\n";
    GloveSample s;
    for (int i = 0; i < 200; ++i) {
        const rec::GloveInfo& now = i < 100 ? g : changed;
        if (i == 100)
            text += rec::ProfileLine(changed) + "\n" + rec::PoseLine(changed) + "\n";
        s.seq = i;
        rec::AppendRow(text, int64_t{1000000} * i, 4, s, "", &now.calibration.pose);
    }
    struct Heard {
        uint64_t seq;
        GloveCalibration calibration;
    };
    for (bool withAngles : {true, false}) {
        SCOPED_TRACE(withAngles ? "with angles" : "without");
        rec::Recording r;
        std::string error;
        ASSERT_TRUE(
            rec::ParseRecording(withAngles ? text : SyntheticRecording(200, 300), &r, &error))
            << error;
        std::mutex mutex; // guards heard
        std::vector<Heard> heard;
        rec::ReplayPlayer player(r, {}, [&](const rec::ReplayGlove& glove, const GloveSample& s) {
            std::lock_guard<std::mutex> lock(mutex);
            heard.push_back({s.seq, glove.calibration});
        });
        EXPECT_EQ(withAngles ? g.calibration : GloveCalibration(), player.Gloves()[0]->calibration);
        player.SetSpeed(rec::ReplayPlayer::kFastest);
        player.Play();
        ASSERT_TRUE(WaitFor([&] { return player.Finished(); }));
        player.Restart();
        ASSERT_TRUE(WaitFor([&] { return player.Gloves()[0]->delivered >= 201; }));
        player.Pause();
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_GE(heard.size(), 201u);
        for (std::size_t i = 0; i < heard.size(); ++i) {
            const GloveCalibration want = !withAngles          ? GloveCalibration()
                                          : heard[i].seq < 100 ? g.calibration
                                                               : changed.calibration;
            ASSERT_EQ(want, heard[i].calibration) << "row " << i << ", seq " << heard[i].seq;
        }
        EXPECT_EQ(0u, heard[200].seq); // the restart
    }
}

} // namespace

namespace {

// Seeking goes to the first row at or after the time asked, in the state a play from the start
// would have there: the ranges of that point and an averaging window of the glove's own last
// row (finger 1 rises by 2 a row, so a window from anywhere else shows in its percentage).
TEST(ReplayTest, SeekGoesToItsRowWithTheStateAPlayHasThere) {
    rec::GloveInfo g;
    g.id = 4;
    g.label = "rising";
    std::string text = rec::Preamble("Velmara", "0.1", "2026-12-16T01:00:00.000+00:00") +
                       rec::GloveLine(g) + "\n" + rec::kHeaderRow + "\n";
    for (int i = 0; i < 400; ++i) {
        if (i == 200) {
            g.fmax[0] = 512;
            text += rec::CalibrationLine(int64_t{10000000} * i, g) + "\n";
        }
        GloveSample s;
        s.seq = i;
        s.fingerRaw[0] = 2 * i;
        rec::AppendRow(text, int64_t{10000000} * i, 4, s, "");
    }
    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::ParseRecording(text, &r, &error)) << error;
    rec::ReplayPlayer player(r);
    const rec::ReplayGlove& glove = *player.Gloves()[0];
    SampleCursor cursor(glove.ring, false);

    struct Case {
        int64_t toUs;
        uint64_t row; // the first played
        int fmax;     // finger 1's range then
    } cases[] = {{3000000, 300, 512}, {495000, 50, 1024}, {2000000, 200, 512}, {0, 0, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toUs);
        player.Pause();
        player.Seek(c.toUs);
        ASSERT_TRUE(WaitFor(
            [&] { return player.PositionUs() == (c.row > 0 ? 10000 * int64_t(c.row - 1) : 0); }));
        Drain(*glove.ring, cursor);
        const uint64_t before = glove.delivered;
        player.Play();
        ASSERT_TRUE(WaitFor([&] { return glove.delivered > before; }));
        player.Pause();
        const std::vector<GloveSample> got = Drain(*glove.ring, cursor);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(c.row, got[0].seq);
        // Nine copies of the row before (or of the first row) and this row's own reading.
        const double earlier = c.row > 0 ? 2.0 * (c.row - 1) : 0.0;
        const double average = (9 * earlier + 2.0 * c.row) / 10;
        EXPECT_NEAR(average * 100 / c.fmax, got[0].percent[0], 0.01);
    }
    player.Seek(int64_t{60} * 1000000); // past the end
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return player.Finished(); }));
    EXPECT_EQ(3990000, player.PositionUs());
}

} // namespace

namespace {

// The markers of the rows played reach the marker sink in order, with the rows' stamps.
TEST(ReplayTest, PlayedMarkersReachTheSink) {
    rec::GloveInfo g;
    g.id = 4;
    std::string text = rec::Preamble("Velmara", "0.1", "2026-12-16T01:00:00.000+00:00") +
                       rec::GloveLine(g) + "\n" + rec::kHeaderRow + "\n";
    for (int i = 0; i < 10; ++i) {
        GloveSample s;
        s.seq = i;
        rec::AppendRow(text, int64_t{10000000} * i, 4, s, i == 3 ? "fist" : i == 7 ? "open" : "");
    }
    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::ParseRecording(text, &r, &error)) << error;
    rec::ReplayPlayer player(r);
    std::mutex lock;
    std::vector<std::pair<std::string, int64_t>> got; // guarded by lock
    std::vector<uint64_t> seqs;
    player.SetMarkerSink(
        [&](const rec::ReplayGlove& glove, const rec::RecordedRow& row, int64_t timeNs) {
            std::lock_guard<std::mutex> guard(lock);
            EXPECT_EQ(4, glove.info.id);
            got.push_back({row.marker, timeNs});
            seqs.push_back(row.seq);
        });
    player.SetSpeed(rec::ReplayPlayer::kFastest);
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return player.Finished(); }));
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("fist", got[0].first);
    EXPECT_EQ("open", got[1].first);
    EXPECT_LT(got[0].second, got[1].second);
    EXPECT_EQ((std::vector<uint64_t>{3, 7}), seqs);
}

} // namespace
