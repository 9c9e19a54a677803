// The streamer against a receiver on 127.0.0.1: addresses, type tags and values of fixed
// samples, time tags, the rate limit and the status messages.
#include "OscReceiver.h"
#include "OscStreamer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>

namespace {
using namespace std::chrono_literals;

// A glove the test controls: its ring (the test publishes) and its link's state.
struct TestGlove {
    int id = 3;
    std::shared_ptr<SampleRing> ring = std::make_shared<SampleRing>();
    std::mutex mutex; // guards state, pose and lost
    LinkState state = LinkState::Streaming;
    PoseCalibration pose;
    uint64_t lost = 0;

    StreamListing Source() {
        return [this] {
            std::lock_guard<std::mutex> lock(mutex);
            GloveStream s;
            s.gloveId = id;
            s.ring = ring;
            s.state = state;
            s.calibration.pose = pose;
            s.lostOnLine = lost;
            return std::vector<GloveStream>{s};
        };
    }
    void SetState(LinkState s) {
        std::lock_guard<std::mutex> lock(mutex);
        state = s;
    }
    void SetPose(const PoseCalibration& p) {
        std::lock_guard<std::mutex> lock(mutex);
        pose = p;
    }
    void SetLost(uint64_t n) {
        std::lock_guard<std::mutex> lock(mutex);
        lost = n;
    }
};

GloveSample MakeSample(uint64_t seq, int64_t timeNs) {
    GloveSample s;
    s.seq = seq;
    s.timeNs = timeNs;
    const int k = static_cast<int>(seq);
    s.accRaw[0] = -32767 + k;
    s.accRaw[1] = 1200 + k;
    s.accRaw[2] = 32767 - k;
    for (int f = 0; f < 5; ++f) {
        s.fingerRaw[f] = 100 * f + k;
        s.percent[f] = 12.5f * f + 0.25f * static_cast<float>(k);
    }
    s.roll = -45.5f + k;
    s.pitch = 10.125f;
    s.acc[0] = -1.0f;
    s.acc[1] = 0.5f;
    s.acc[2] = 0.015625f * k;
    return s;
}

bool WaitFollowing(const OscStreamer& streamer, int n) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (streamer.Following() != n && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    return streamer.Following() == n;
}

double Seconds(const NtpTime& t) {
    return t.seconds + t.fraction / 4294967296.0;
}

auto CountOf(const char* leaf, std::size_t n) {
    return
        [leaf, n](const std::vector<ReceivedMessage>& m) { return WithLeaf(m, leaf).size() >= n; };
}
} // namespace

TEST(OscStreamer, SendsEachSampleAsOneTimeTaggedBundle) {
    OscReceiver receiver;
    TestGlove glove;
    glove.id = 12;
    StreamSettings settings;
    settings.port = receiver.Port();
    settings.prefix = "/lab2";
    OscStreamer streamer(settings, glove.Source());
    ASSERT_TRUE(WaitFollowing(streamer, 1));

    const int64_t t0 = 5000000000;
    const int64_t steps[] = {0, 1736111, 3472222, 5208333, 1000000000};
    for (std::size_t k = 0; k < std::size(steps); ++k)
        glove.ring->Publish(MakeSample(k, t0 + steps[k]));
    ASSERT_TRUE(receiver.WaitFor(CountOf("acc", std::size(steps))));

    const std::vector<ReceivedMessage> all = receiver.Messages();
    struct Expected {
        const char* leaf;
        const char* types;
    };
    const Expected layout[] = {
        {"fingers", "fffff"}, {"raw", "iiiiiiii"}, {"orientation", "ff"}, {"acc", "fff"}};
    for (const Expected& e : layout) {
        const auto got = WithLeaf(all, e.leaf);
        ASSERT_EQ(got.size(), std::size(steps)) << e.leaf;
        for (std::size_t k = 0; k < got.size(); ++k) {
            const GloveSample s = MakeSample(k, 0);
            EXPECT_EQ(got[k].path, std::string("/lab2/glove/12/") + e.leaf);
            EXPECT_EQ(got[k].types, e.types) << e.leaf;
            // One bundle per sample: the four messages share the datagram of fingers.
            EXPECT_EQ(got[k].datagram, WithLeaf(all, "fingers")[k].datagram) << e.leaf;
            const std::string leaf = e.leaf;
            std::vector<float> floats;
            std::vector<int32_t> ints;
            if (leaf == "fingers") {
                floats.assign(s.percent, s.percent + 5);
            } else if (leaf == "raw") {
                ints.assign(s.accRaw, s.accRaw + 3);
                ints.insert(ints.end(), s.fingerRaw, s.fingerRaw + 5);
            } else if (leaf == "orientation") {
                floats = {s.roll, s.pitch};
            } else {
                floats.assign(s.acc, s.acc + 3);
            }
            EXPECT_EQ(got[k].floats, floats) << leaf << " " << k;
            EXPECT_EQ(got[k].ints, ints) << leaf << " " << k;
        }
    }
    // The time tags follow the samples' times: increasing, with the samples' spacing.
    const auto fingers = WithLeaf(all, "fingers");
    for (std::size_t k = 1; k < fingers.size(); ++k) {
        const double spacing = Seconds(fingers[k].time) - Seconds(fingers[0].time);
        EXPECT_NEAR(spacing, steps[k] * 1e-9, 1e-6) << k;
    }
    // And they are wall-clock tags of about now, not of the steady clock's epoch.
    const double nowNtp =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() +
        2208988800.0;
    EXPECT_LT(std::fabs(Seconds(fingers[0].time) - nowNtp), 1e6);
    // The count follows the send, which may return after the receiver has the datagram.
    EXPECT_TRUE(receiver.WaitFor(
        [&](const std::vector<ReceivedMessage>&) { return streamer.BundlesSent() >= 5; }));
    EXPECT_EQ(streamer.BundlesSent(), std::size(steps));
    EXPECT_EQ(streamer.SendErrors(), 0u);
}

// Angles go out in the sample's bundle once the glove has a pose calibration, as degrees of the
// raw readings; a finger without an angle sends NaN.
TEST(OscStreamer, AnglesOnlyWithAPoseCalibration) {
    OscReceiver receiver;
    TestGlove glove;
    StreamSettings settings;
    settings.port = receiver.Port();
    OscStreamer streamer(settings, glove.Source());
    ASSERT_TRUE(WaitFollowing(streamer, 1));
    uint64_t seq = 0;
    int64_t t = 1000000000;
    for (; seq < 3; ++seq)
        glove.ring->Publish(MakeSample(seq, t += 1000000));
    ASSERT_TRUE(receiver.WaitFor(CountOf("acc", 3)));
    EXPECT_TRUE(WithLeaf(receiver.Messages(), "angles").empty());

    PoseCalibration pose;
    pose.valid = true;
    for (int j = 0; j < 5; ++j) {
        pose.flat[j] = 100 * j; // MakeSample's raw reading is 100 j + seq
        pose.flexed[j] = 100 * j + 400;
        pose.flexedDeg[j] = j == 0 ? 60 : 90;
    }
    pose.flexed[2] = pose.flat[2] + 5; // too close: no angle
    glove.SetPose(pose);
    streamer.Rescan(); // as the program tells it of every change
    // The streamer takes the new pose with its next look at the gloves: until then, samples.
    for (int tries = 0; tries < 6000 && WithLeaf(receiver.Messages(), "angles").empty(); ++tries) {
        glove.ring->Publish(MakeSample(seq++, t += 1000000));
        std::this_thread::sleep_for(5ms);
    }
    const std::size_t before = WithLeaf(receiver.Messages(), "angles").size();
    ASSERT_GT(before, 0u);
    const uint64_t first = seq;
    for (int k = 0; k < 3; ++k)
        glove.ring->Publish(MakeSample(seq++, t += 1000000));
    ASSERT_TRUE(receiver.WaitFor(CountOf("angles", before + 3)));
    const auto all = receiver.Messages();
    const auto angles = WithLeaf(all, "angles");
    const auto fingers = WithLeaf(all, "fingers");
    for (std::size_t k = before; k < before + 3; ++k) {
        EXPECT_EQ("/velmara/glove/3/angles", angles[k].path);
        ASSERT_EQ("fffff", angles[k].types);
        const double counts = double(first + (k - before)); // above flat, on every finger
        EXPECT_FLOAT_EQ(float(60 * counts / 400), angles[k].floats[0]);
        EXPECT_FLOAT_EQ(float(90 * counts / 400), angles[k].floats[1]);
        EXPECT_TRUE(std::isnan(angles[k].floats[2]));
        EXPECT_FLOAT_EQ(float(90 * counts / 400), angles[k].floats[4]);
        EXPECT_EQ(fingers[fingers.size() - 3 + (k - before)].datagram, angles[k].datagram);
    }
}

TEST(OscStreamer, RateLimitPerGlove) {
    // 1200 samples 1 ms apart: 1.2 s of a fast glove.
    constexpr int kSamples = 1200;
    constexpr int64_t kSpacingNs = 1000000;
    for (int rate : kStreamRates) {
        OscReceiver receiver;
        TestGlove glove;
        StreamSettings settings;
        settings.port = receiver.Port();
        settings.maxRate = rate;
        OscStreamer streamer(settings, glove.Source());
        ASSERT_TRUE(WaitFollowing(streamer, 1));
        // In steps that the receiver drains, so that loopback buffers never overflow.
        for (int k = 0; k < kSamples; ++k) {
            glove.ring->Publish(MakeSample(k, 1000000000 + k * kSpacingNs));
            if (k % 100 == 99) {
                const uint64_t published = static_cast<uint64_t>(k) + 1;
                ASSERT_TRUE(receiver.WaitFor([&](const std::vector<ReceivedMessage>& m) {
                    return streamer.SamplesRead() == published &&
                           WithLeaf(m, "acc").size() == streamer.BundlesSent();
                }));
            }
        }
        ASSERT_TRUE(receiver.WaitFor([&](const std::vector<ReceivedMessage>& m) {
            return WithLeaf(m, "acc").size() == streamer.BundlesSent();
        }));
        const auto fingers = WithLeaf(receiver.Messages(), "fingers");
        if (rate == 0) {
            EXPECT_EQ(fingers.size(), std::size_t{kSamples});
            continue;
        }
        // Never more than `rate` in any second, and not far below it.
        const double gap = 1.0 / rate;
        for (std::size_t k = 1; k < fingers.size(); ++k)
            EXPECT_GE(Seconds(fingers[k].time) - Seconds(fingers[k - 1].time), gap - 1e-6)
                << "rate " << rate << " at " << k;
        const double span = kSamples * kSpacingNs * 1e-9;
        EXPECT_LE(fingers.size(), std::size_t(std::ceil(span * rate))) << rate;
        EXPECT_GE(fingers.size(), std::size_t(span * rate * 0.85)) << rate;
    }
}

TEST(OscStreamer, StatusOnChangeAndEverySecond) {
    OscReceiver receiver;
    TestGlove glove;
    StreamSettings settings;
    settings.port = receiver.Port();
    OscStreamer streamer(settings, glove.Source());
    auto statuses = [](const std::vector<ReceivedMessage>& m) {
        std::vector<std::string> out;
        for (const ReceivedMessage& s : WithLeaf(m, "status")) {
            EXPECT_EQ(s.path, "/velmara/glove/3/status");
            EXPECT_EQ(s.types, "s");
            out.push_back(s.strings.at(0));
        }
        return out;
    };
    // At once when followed, then again a second later without a change.
    ASSERT_TRUE(receiver.WaitFor(
        [&](const std::vector<ReceivedMessage>& m) { return statuses(m).size() >= 2; }));
    auto first = WithLeaf(receiver.Messages(), "status");
    EXPECT_EQ(statuses(receiver.Messages())[1], "streaming");
    // A second apart by the sender's clock (the upper bound leaves room for a busy machine).
    EXPECT_GE(Seconds(first[1].time) - Seconds(first[0].time), 0.999);
    EXPECT_LT(Seconds(first[1].time) - Seconds(first[0].time), 1.5);
    // A change goes out well before the next periodic one.
    const auto changedAt = std::chrono::steady_clock::now();
    glove.SetState(LinkState::Silent);
    streamer.Rescan();
    ASSERT_TRUE(receiver.WaitFor(
        [&](const std::vector<ReceivedMessage>& m) { return statuses(m).back() == "silent"; }));
    EXPECT_LT(std::chrono::steady_clock::now() - changedAt, 900ms);

    // Each status carries the packets lost on the line so far, in the same bundle; a new loss
    // goes out at once too.
    auto losses = [](const std::vector<ReceivedMessage>& m) {
        std::vector<int32_t> out;
        for (const ReceivedMessage& s : WithLeaf(m, "lost")) {
            EXPECT_EQ(s.path, "/velmara/glove/3/lost");
            EXPECT_EQ(s.types, "i");
            out.push_back(s.ints.at(0));
        }
        return out;
    };
    const auto lostAt = std::chrono::steady_clock::now();
    glove.SetLost(7);
    streamer.Rescan();
    ASSERT_TRUE(receiver.WaitFor(
        [&](const std::vector<ReceivedMessage>& m) { return losses(m).back() == 7; }));
    EXPECT_LT(std::chrono::steady_clock::now() - lostAt, 900ms);
    const auto all = receiver.Messages();
    const auto status = WithLeaf(all, "status"), lost = WithLeaf(all, "lost");
    ASSERT_EQ(status.size(), lost.size());
    for (std::size_t k = 0; k < status.size(); ++k)
        EXPECT_EQ(status[k].datagram, lost[k].datagram);
    EXPECT_EQ(losses(all).front(), 0);
    // A stopped link is listed but not followed: it sends nothing more.
    glove.SetState(LinkState::Stopped);
    streamer.Rescan();
    EXPECT_TRUE(WaitFollowing(streamer, 0));
}

TEST(OscStreamer, UnreachableDestinationOnlyCounts) {
    // A name that cannot resolve fails every send without waiting on the network.
    TestGlove glove;
    StreamSettings settings;
    settings.host = "host.invalid."; // absolute: no search domain is tried
    OscStreamer streamer(settings, glove.Source());
    ASSERT_TRUE(WaitFollowing(streamer, 1));
    for (int k = 0; k < 500; ++k)
        glove.ring->Publish(MakeSample(k, k * 2000000));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (streamer.SamplesRead() < 500 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(streamer.SamplesRead(), 500u);
    EXPECT_EQ(streamer.BundlesSent(), 0u);
    EXPECT_GE(streamer.SendErrors(), 500u);
    EXPECT_EQ(streamer.SamplesLost(), 0u);
}

TEST(OscStreamer, SettingsChecks) {
    struct Case {
        const char* host;
        int port;
        int rate;
        const char* prefix;
        bool valid;
    };
    const Case cases[] = {
        {"127.0.0.1", 9000, 0, "/velmara", true},   {"lab-pc.local", 1, 30, "/lab2", true},
        {"", 9000, 0, "/velmara", false},           {"127.0.0.1", 0, 0, "/velmara", false},
        {"127.0.0.1", 65536, 0, "/velmara", false}, {"127.0.0.1", 9000, 100, "/velmara", false},
        {"127.0.0.1", 9000, 0, "velmara", false},
    };
    for (const Case& c : cases) {
        StreamSettings s{c.host, c.port, c.rate, c.prefix};
        EXPECT_EQ(ValidateStreamSettings(s).empty(), c.valid) << c.host << ":" << c.port;
    }
}
