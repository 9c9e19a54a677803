// A glove's link over a real pseudo-terminal: its states, its counters across runs, the receive
// times it stamps, and the stream its consumers read.
#include "GloveLinks.h"
#include "PluggedGloveTest.h"
#include "VirtualPort.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <memory>
#include <thread>

using namespace std::chrono;
using namespace devtest;
using glovesim::Sample;
using glovesim::VirtualPort;

namespace {

const Sample kA{{1000, -2000, 16384}, {100, 300, 500, 700, 900}};
const Sample kB{{-5, 5, 20000}, {1023, 0, 512, 1, 1000}};

class GloveLinkTest : public PluggedGloveTest<2> {
protected:
    bool WaitForState(LinkState s, int timeoutMs = 5000) {
        return WaitUntil([&] { return sampled.link->State() == s; }, timeoutMs);
    }
    std::vector<GloveSample> ReadAll(SampleCursor& cursor) {
        std::vector<GloveSample> out(cursor.Ring().Capacity());
        out.resize(cursor.Read(out.data(), out.size()));
        return out;
    }
};

} // namespace

TEST_F(GloveLinkTest, StatesFollowTheLineThroughSilenceAndAnUnplug) {
    ASSERT_TRUE(sampled.Start(frame, {300, 100}));
    EXPECT_EQ(sampled.link->State(), LinkState::Opening);
    device.Receive(3000, "ssss");
    Send(device, kA, 5);
    ASSERT_TRUE(WaitForState(LinkState::Streaming));
    const int64_t streamingSince = sampled.link->Status().sinceNs;
    // Nothing for longer than half a second: silent, while still open.
    ASSERT_TRUE(WaitForState(LinkState::Silent));
    EXPECT_GE(sampled.link->Status().sinceNs - sampled.Stats().lastPacketNs, GloveLink::kSilentNs);
    EXPECT_GT(sampled.link->Status().sinceNs, streamingSince);
    Send(device, kA);
    ASSERT_TRUE(WaitForState(LinkState::Streaming));

    device.Unplug();
    ASSERT_TRUE(WaitForState(LinkState::Gone));
    VirtualPort replugged{PortLinkPath(2)};
    ASSERT_TRUE(replugged.Plug()) << replugged.Error();
    replugged.Receive(3000, "ssss");
    Send(replugged, kB, 3);
    ASSERT_TRUE(WaitForState(LinkState::Streaming));
    EXPECT_EQ(sampled.Stats().reconnects, 1u);

    sampled.Stop(); // checks that the link ends Stopped
    ProcessQueued();
    EXPECT_GE(frame.stateNotices.load(), 1);
    EXPECT_TRUE(frame.messages.empty());
}

// The device's name is fixed when the run opens it: when its link vanishes the run waits for
// that name to come back and opens nothing else meanwhile.
TEST_F(GloveLinkTest, AVanishedLinkIsWaitedForNeverReplaced) {
    ASSERT_TRUE(sampled.Start(frame, {200, 100}));
    device.Receive(3000, "ssss");
    Send(device, kA);
    ASSERT_TRUE(WaitForState(LinkState::Streaming));
    device.Unplug();
    device.RemoveLink();
    ASSERT_TRUE(WaitForState(LinkState::Gone));
    std::this_thread::sleep_for(milliseconds(700)); // several reopen attempts
    EXPECT_EQ(sampled.link->State(), LinkState::Gone);
    EXPECT_EQ(sampled.link->Status().device, PortLinkPath(2));

    VirtualPort back{PortLinkPath(2)};
    ASSERT_TRUE(back.Plug()) << back.Error();
    back.Receive(3000, "ssss");
    EXPECT_EQ(back.Received(), "ssss");
    sampled.Stop();
    back.Receive(300);
    EXPECT_EQ(back.Received(), "sssseeee") << "stop went elsewhere";
}

// Counters belong to the link, not to one run; sequence numbers go on where they stopped.
TEST_F(GloveLinkTest, StatisticsAndSequenceSurviveAStopAndAStart) {
    ASSERT_TRUE(sampled.Start(frame, {300, 100}));
    SampleCursor cursor(sampled.link->Stream());
    device.Receive(3000, "ssss");
    Send(device, kA, 5);
    const uint8_t noise[3] = {0x01, 0x02, 0x03};
    ASSERT_TRUE(device.WriteAll(noise, sizeof noise));
    Send(device, kA);
    ASSERT_TRUE(WaitUntil([&] { return sampled.Stats().packets == 6; }));
    sampled.Stop();
    EXPECT_EQ(sampled.Stats().packets, 6u) << "a stopped link keeps its counts";

    ASSERT_TRUE(sampled.Start(frame, {300, 100}));
    device.Receive(3000, "sssseeeessss");
    Send(device, kB, 4);
    ASSERT_TRUE(WaitUntil([&] { return sampled.Stats().packets == 10; }));
    const LinkStats st = sampled.Stats();
    EXPECT_EQ(st.discarded, 3u);
    EXPECT_EQ(st.reconnects, 0u);
    EXPECT_EQ(st.packetsLastSecond, 10u);
    EXPECT_TRUE(st.lastError.empty()) << st.lastError;
    const std::vector<GloveSample> got = ReadAll(cursor);
    ASSERT_EQ(got.size(), 10u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].seq, i);
        EXPECT_EQ(got[i].fingerRaw[0], i < 6 ? kA.finger[0] : kB.finger[0]) << i;
    }
    EXPECT_EQ(got.back().timeNs, st.lastPacketNs);
}

// With the link's clock injected: packets that were waiting on the line arrive in one read and
// are placed on the line back from it, one packet interval apart.
TEST_F(GloveLinkTest, StampsComeFromTheInjectedClock) {
    const int64_t kNow = 50'000'000'000;
    sampled.clock = [kNow] { return kNow; };
    Send(device, kA, 10); // waiting before the link opens
    ASSERT_TRUE(sampled.Start(frame, {300, 100}));
    SampleCursor cursor(sampled.link->Stream(), false);
    ASSERT_TRUE(WaitUntil([&] { return sampled.Stats().packets == 10; }));
    std::vector<GloveSample> got = ReadAll(cursor);
    ASSERT_EQ(got.size(), 10u);
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(static_cast<double>(got[i].timeNs),
                    kNow - static_cast<double>(9 - i) * LineModel::kNominalIntervalNs, 1.0)
            << "packet " << i;
    EXPECT_EQ(kPacketIntervalNs, 1'736'111); // 20 bytes of 10 bits at 115200 baud
    sampled.Stop();
}

// A consumer that never reads costs the sampling thread nothing; when it finally reads it gets
// the newest samples in order and learns how many it missed.
TEST_F(GloveLinkTest, AConsumerThatNeverReadsSlowsNothingAndLearnsWhatItLost) {
    sampled.ringCapacity = 64;
    ASSERT_TRUE(sampled.Start(frame, {300, 100}));
    SampleCursor idle(sampled.link->Stream());
    device.Receive(3000, "ssss");
    for (int i = 0; i < 10; ++i)
        Send(device, i % 2 ? kA : kB, 50);
    ASSERT_TRUE(WaitUntil([&] { return sampled.Stats().packets == 500; }));
    EXPECT_EQ(sampled.Stats().discarded, 0u);
    const std::vector<GloveSample> got = ReadAll(idle);
    ASSERT_FALSE(got.empty());
    EXPECT_LE(got.size(), 64u);
    EXPECT_EQ(idle.Lost() + got.size(), 500u);
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].seq, 500 - got.size() + i);
}

// Two consumers see the same samples: the same sequence numbers, the raw values sent, and the
// values the glove record computed for each packet.
TEST_F(GloveLinkTest, TwoConsumersSeeTheSameSamples) {
    ASSERT_TRUE(sampled.Start(frame, {300, 100}));
    SampleCursor first(sampled.link->Stream());
    SampleCursor second(sampled.link->Stream());
    device.Receive(3000, "ssss");
    std::vector<Payload> sent;
    for (int i = 0; i < 100; ++i) {
        Send(device, i % 3 ? kA : kB);
        sent.push_back(PayloadOf(i % 3 ? kA : kB));
    }
    ASSERT_TRUE(WaitUntil([&] { return sampled.Stats().packets == 100; }));
    // One reads in small bites while the other takes all at once.
    std::vector<GloveSample> a, b = ReadAll(second);
    GloveSample bite[7];
    for (std::size_t n; (n = first.Read(bite, 7)) > 0;)
        a.insert(a.end(), bite, bite + n);
    ASSERT_EQ(a.size(), 100u);
    ASSERT_EQ(b.size(), 100u);
    DataGlove reference;
    for (std::size_t i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].seq, i);
        EXPECT_EQ(b[i].seq, i);
        EXPECT_EQ(a[i].timeNs, b[i].timeNs);
        const Sample& s = i % 3 ? kA : kB;
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(a[i].fingerRaw[j], s.finger[j]);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(b[i].accRaw[j], s.acc[j]);
        reference.Decode(sent[i].data());
        const GloveValues v = reference.Snapshot();
        EXPECT_FLOAT_EQ(a[i].percent[2], v.percent[2]);
        EXPECT_FLOAT_EQ(b[i].roll, v.roll);
        EXPECT_FLOAT_EQ(b[i].acc[2], v.acc[2]);
    }
    EXPECT_EQ(first.Lost(), 0u);
    EXPECT_EQ(second.Lost(), 0u);
}

namespace {

// A replay's link: fed by the replay, never by a thread of its own, kept beside the project's
// links until the replay ends, and read by consumers like any other stream.
TEST(ReplayLinkTest, FedByTheReplayKeptUntilItEnds) {
    GloveLinks links;
    int refreshes = 0;
    links.Events().onDisplayValues = [&] { ++refreshes; };
    DataGlove projectGlove;
    projectGlove.id = 1;
    links.Attach(projectGlove);
    auto record = std::make_unique<DataGlove>();
    record->id = 2;
    const std::shared_ptr<GloveLink> replay = links.AttachReplay(std::move(record), "replay of a");
    EXPECT_TRUE(replay->Replay());
    EXPECT_EQ("replay of a", replay->Status().device);
    EXPECT_EQ(nullptr, replay->Start()) << "no sampling thread for a replayed glove";
    EXPECT_EQ(LinkState::Stopped, replay->State());

    links.ShowOnDisplay(2);
    SampleCursor cursor(replay->Stream());
    // The player writes the link's own stream; a live link offers none to write.
    const std::shared_ptr<SampleRing> ring = replay->ReplayRing();
    ASSERT_NE(nullptr, ring);
    EXPECT_EQ(replay->Stream(), ring);
    EXPECT_EQ(nullptr, links.Find(1)->ReplayRing());
    GloveSample s;
    s.seq = 77;
    s.fingerRaw[2] = 640;
    ring->Publish(s);
    replay->Replayed(s);
    EXPECT_EQ(LinkState::Streaming, replay->State());
    EXPECT_EQ(1u, replay->Packets());
    EXPECT_EQ(1, refreshes);
    GloveSample read;
    ASSERT_EQ(1u, cursor.Read(&read, 1));
    EXPECT_EQ(77u, read.seq);
    EXPECT_EQ(640, read.fingerRaw[2]);
    replay->SetReplayPlaying(false);
    EXPECT_EQ(LinkState::Stopped, replay->State());

    links.Keep({}); // the project's glove went; the replay's stays
    ASSERT_EQ(1u, links.All().size());
    EXPECT_EQ(replay, links.Find(2));
    links.DropReplays();
    EXPECT_TRUE(links.All().empty());
    EXPECT_EQ(2, replay->Record().id) << "a consumer's copy keeps the record";
}

} // namespace

// A project may hold thousands of gloves that never sample: one that only exists keeps no
// stream, so its record and link cost a few kilobytes (the record's prescribed sample windows
// are most of it); the stream comes with the first start and stays the same across restarts.
TEST_F(GloveLinkTest, AnIdleGloveKeepsNoStreamUntilItFirstStarts) {
    constexpr int kGloves = 500;
    constexpr std::size_t kMaxBytesPerIdleGlove = 24 * 1024;
    auto events = std::make_shared<LinkEvents>();
    std::vector<std::unique_ptr<DataGlove>> records;
    std::vector<std::shared_ptr<GloveLink>> links;
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < kGloves; ++i) {
        records.push_back(std::make_unique<DataGlove>());
        records.back()->id = i + 1;
        links.push_back(std::make_shared<GloveLink>(*records.back(), events));
    }
    const std::size_t perGlove = (mallinfo2().uordblks - before) / kGloves;
    EXPECT_LE(perGlove, kMaxBytesPerIdleGlove);
    for (const auto& link : links)
        ASSERT_EQ(link->Stream(), nullptr);

    EXPECT_EQ(sampled.link, nullptr);
    ASSERT_TRUE(sampled.Start(frame, {300, 100}));
    const std::shared_ptr<const SampleRing> stream = sampled.link->Stream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Capacity(), SampleRing::kDefaultCapacity);
    sampled.Stop();
    ASSERT_TRUE(sampled.Start(frame, {300, 100}));
    EXPECT_EQ(sampled.link->Stream(), stream) << "a restart keeps the stream";
}

// No memory for a glove's stream: the start is refused in words (the link says why), the glove
// is not marked as sampling and no thread runs. The sanitizers end the process on such a
// request instead of failing it, so it is left to the plain build.
TEST_F(GloveLinkTest, NoMemoryForTheStreamRefusesTheStartInWords) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators end the process on an impossible request";
#else
    sampled.ringCapacity = std::size_t{1} << 50; // beyond any address space
    EXPECT_FALSE(sampled.Start(frame, {300, 100}));
    EXPECT_EQ(sampled.link->Stream(), nullptr);
    EXPECT_EQ(sampled.Stats().lastError, "not enough memory for this glove's samples");
    EXPECT_FALSE(sampled.glove.sampling);
    EXPECT_FALSE(sampled.link->Running());
    EXPECT_EQ(sampled.link->State(), LinkState::Stopped);
#endif
}
