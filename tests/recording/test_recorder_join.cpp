// Gloves that join a running recording: the samples they publish before the recorder's next look
// at its source are rows too, and whatever the recorder could not read is counted as not
// recorded, never dropped without a word.
#include "CsvReader.h"
#include "RecordingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace rectest;

namespace {

struct JoinCase {
    const char* name;
    int beforeStart; // published before the recording started, unlisted: never rows
    int firstRun;    // published while listed, then the glove stops (is no longer listed)
    int joined;      // published before the recorder lists the glove (again)
};

void PrintTo(const JoinCase& c, std::ostream* os) {
    *os << c.name;
}

class RecorderJoinTest : public testing::TestWithParam<JoinCase> {};

TEST_P(RecorderJoinTest, EverySampleSinceTheJoinIsARowOrCounted) {
    const JoinCase c = GetParam();
    TempDir dir;
    StreamedGlove a(Info(1, "A", 1)), b(Info(5, "B", 2));
    TestSource source;
    source.Add(&a);
    rec::Recorder recorder(source.Callback(), rec::RecorderOptions{"Velmara", "", 20, 5, 5});
    for (int i = 0; i < c.beforeStart; ++i)
        b.Publish(FixedSample(i));
    std::string error;
    const std::string path = dir.path + "/join.csv";
    ASSERT_TRUE(recorder.Start(path, &error)) << error;
    a.Publish(FixedSample(1));
    if (c.firstRun > 0) {
        source.Add(&b);
        recorder.Rescan();
        for (int i = 0; i < c.firstRun; ++i)
            b.Publish(FixedSample(i));
        ASSERT_TRUE(WaitFor([&] { return recorder.Status().rows == 1u + c.firstRun; }));
        source.Remove(5);
        recorder.Rescan();
        // Stopped and written out: the recorder is done with that stream for now.
        ASSERT_TRUE(
            WaitFor([&] { return ReadFile(path).find(",5,stopped\n") != std::string::npos; }));
    }
    // The glove publishes before the recorder is told of it (as a rescan told late would).
    for (int i = 0; i < c.joined; ++i)
        b.Publish(FixedSample(i));
    source.Add(&b);
    recorder.Rescan();
    const uint64_t published = b.seq;
    const uint64_t held = b.ring->Capacity() - 1;
    const uint64_t missed = c.joined > int(held) ? c.joined - held : 0;
    const uint64_t rowsOfB = c.firstRun + c.joined - missed;
    // Seen while it runs (not only at the stop, which looks once more).
    ASSERT_TRUE(WaitFor([&] { return recorder.Status().rows == 1 + rowsOfB; }))
        << recorder.Status().rows << " rows";
    recorder.Stop();

    rec::Recording r;
    ASSERT_TRUE(rec::LoadRecording(path, &r, &error)) << error;
    std::vector<uint64_t> seqs;
    for (const auto& row : r.rows)
        if (row.gloveId == 5)
            seqs.push_back(row.seq);
    uint64_t notRecorded = 0;
    for (const rec::TimedNote& n : r.notRecorded)
        notRecorded += n.gloveId == 5 ? n.count : 0;
    EXPECT_EQ(missed, notRecorded);
    ASSERT_EQ(rowsOfB, seqs.size());
    EXPECT_EQ(c.beforeStart + missed, seqs.front()) << "the first sample since the start";
    for (std::size_t i = 1; i < seqs.size(); ++i)
        ASSERT_EQ(seqs[i - 1] + 1, seqs[i]) << "no gap and no row twice, at row " << i;
    EXPECT_EQ(published - 1, seqs.back());
    const auto tally = std::find_if(r.statistics.begin(), r.statistics.end(),
                                    [](const rec::GloveTally& t) { return t.gloveId == 5; });
    ASSERT_NE(r.statistics.end(), tally);
    EXPECT_EQ(seqs.size(), tally->rows);
    EXPECT_EQ(missed, tally->notRecorded);
}

INSTANTIATE_TEST_SUITE_P(Joins, RecorderJoinTest,
                         testing::Values(JoinCase{"FreshGlove", 0, 0, 40},
                                         JoinCase{"SampledBeforeTheStart", 12, 0, 40},
                                         JoinCase{"SamplesAgainAfterItStopped", 0, 25, 40},
                                         JoinCase{"MoreThanItsRingHolds", 0, 0, 5000}),
                         [](const testing::TestParamInfo<JoinCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// The glove's line can put a packet that arrived just after the start a little before it: that
// packet left the glove before the recording began and is not one of its rows (no row has a
// negative time).
TEST(RecorderStart, SampleStampedBeforeTheStartIsNoRow) {
    TempDir dir;
    StreamedGlove a(Info(1, "A", 1));
    TestSource source;
    source.Add(&a);
    rec::Recorder recorder(source.Callback(), rec::RecorderOptions{"Velmara", "", 20, 5, 5});
    std::string error;
    const std::string path = dir.path + "/start.csv";
    ASSERT_TRUE(recorder.Start(path, &error)) << error;
    GloveSample early;
    early.seq = a.seq++;
    early.timeNs = SteadyNowNs() - 20'000'000; // on the line 20 ms ago, read now
    a.ring->Publish(early);
    a.Publish(FixedSample(1));
    a.Publish(FixedSample(2));
    ASSERT_TRUE(WaitFor([&] { return recorder.Status().rows == 2u; }))
        << recorder.Status().rows << " rows";
    recorder.Stop();

    rec::Recording r;
    ASSERT_TRUE(rec::LoadRecording(path, &r, &error)) << error;
    ASSERT_EQ(2u, r.rows.size());
    EXPECT_EQ(1u, r.rows[0].seq);
    for (const auto& row : r.rows)
        EXPECT_GE(row.timeUs, 0) << "seq " << row.seq;
}

} // namespace
