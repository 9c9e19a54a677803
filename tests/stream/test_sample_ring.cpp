// The per-glove sample ring: order, loss accounting and consistency under a racing writer.
#include "SampleRing.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Every field is derived from the index, so a torn copy is detectable.
GloveSample Make(uint64_t i) {
    GloveSample s;
    s.seq = i;
    s.timeNs = static_cast<int64_t>(i * 1736111);
    for (int a = 0; a < 3; ++a) {
        s.accRaw[a] = static_cast<int32_t>(i % 30000) - a;
        s.acc[a] = static_cast<float>(i % 1000) + a;
    }
    for (int f = 0; f < 5; ++f) {
        s.fingerRaw[f] = static_cast<int32_t>((i + f) % 1024);
        s.percent[f] = static_cast<float>((i + f) % 100);
    }
    s.roll = static_cast<float>(i % 180);
    s.pitch = -s.roll;
    return s;
}

bool Consistent(const GloveSample& s) {
    const GloveSample e = Make(s.seq);
    return std::memcmp(&s, &e, sizeof s) == 0;
}

TEST(SampleRing, ReadersFollowAtTheirOwnPaceAndAreToldWhatTheyLost) {
    auto ring = std::make_shared<SampleRing>(8);
    SampleCursor early(ring, /*fromNow=*/true);
    for (uint64_t i = 0; i < 5; ++i)
        ring->Publish(Make(i));
    SampleCursor late(ring, /*fromNow=*/true);     // sees only what follows
    SampleCursor backlog(ring, /*fromNow=*/false); // sees what is still held

    GloveSample out[32];
    ASSERT_EQ(early.Read(out, 3), 3u);
    EXPECT_EQ(out[0].seq, 0u);
    EXPECT_EQ(out[2].seq, 2u);
    EXPECT_EQ(late.Read(out, 32), 0u);
    ASSERT_EQ(backlog.Read(out, 32), 5u);
    EXPECT_EQ(out[0].seq, 0u);

    // 20 more: `early` (at 3) is lapped and must skip to what the ring still holds.
    for (uint64_t i = 5; i < 25; ++i)
        ring->Publish(Make(i));
    const std::size_t n = early.Read(out, 32);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(out[n - 1].seq, 24u);
    EXPECT_EQ(early.Lost() + n + 3, 25u);
    for (std::size_t k = 1; k < n; ++k)
        EXPECT_EQ(out[k].seq, out[k - 1].seq + 1);
    EXPECT_EQ(late.Read(out, 32) + late.Lost(), 20u);
}

TEST(SampleRing, RacingReadersNeverSeeATornOrReorderedSample) {
    auto ring = std::make_shared<SampleRing>(4); // tiny: readers are lapped all the time
    const uint64_t total = 2000000;
    std::atomic<bool> done{false};
    struct Result {
        uint64_t got = 0, lost = 0, torn = 0, disorder = 0;
    };
    std::vector<Result> results(2);
    std::vector<SampleCursor> cursors(2, SampleCursor(ring, false));
    std::vector<std::thread> readers;
    for (std::size_t i = 0; i < results.size(); ++i)
        readers.emplace_back([&done, &r = results[i], &c = cursors[i]] {
            GloveSample buf[16];
            uint64_t last = 0;
            bool first = true;
            for (;;) {
                const bool finished = done.load();
                const std::size_t n = c.Read(buf, 16);
                for (std::size_t k = 0; k < n; ++k) {
                    r.torn += !Consistent(buf[k]);
                    r.disorder += !first && buf[k].seq <= last;
                    last = buf[k].seq;
                    first = false;
                }
                r.got += n;
                if (finished && n == 0)
                    break;
            }
            r.lost = c.Lost();
        });
    for (uint64_t i = 0; i < total; ++i)
        ring->Publish(Make(i));
    done = true;
    for (auto& t : readers)
        t.join();
    for (const Result& r : results) {
        EXPECT_EQ(r.torn, 0u);
        EXPECT_EQ(r.disorder, 0u);
        EXPECT_EQ(r.got + r.lost, total); // every sample is either read or counted lost
    }
}

} // namespace
