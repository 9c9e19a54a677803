/*
 * Drives DataGlove with hand-made 17-byte payloads and checks the decoded history and the values
 * computed from it. MakePayload and Uniform build a payload, Decode or Feed pushes it in, and the
 * tests then read the history arrays directly or take a Snapshot. The window has ten rows, newest
 * in row 9, with three axes or five fingers to a row, so ten equal packets make the average equal
 * the input. Self calibration learns only from packets decoded after it is started. The last test
 * runs Decode and Snapshot on two threads.
 */
#include "DataGlove.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>

namespace {
using Payload = std::array<unsigned char, 17>;

// Words go low byte first: 0x8123 becomes 0x23, 0x81. The axes fill bytes 0 to 5, the fingers
// bytes 6 to 15, and byte 16 stays 0.
Payload MakePayload(int accWord[3], int finger[5]) {
    Payload p{};
    for (int j = 0; j < 3; ++j) {
        p[2 * j] = accWord[j] & 0xFF;
        p[2 * j + 1] = (accWord[j] >> 8) & 0xFF;
    }
    for (int j = 0; j < 5; ++j) {
        p[6 + 2 * j] = finger[j] & 0xFF;
        p[7 + 2 * j] = (finger[j] >> 8) & 0xFF;
    }
    return p;
}

Payload Uniform(int accWord, int finger) {
    int a[3] = {accWord, accWord, accWord};
    int f[5] = {finger, finger, finger, finger, finger};
    return MakePayload(a, f);
}

void Feed(DataGlove& g, const Payload& p, int times) {
    for (int i = 0; i < times; ++i)
        g.Decode(p.data());
}
} // namespace

TEST(DataGloveDecode, AccelerometerWordsFollowTheGlovesSignConvention) {
    // A word with its top bit set stands for word - 0xFFFF: 0x8000 gives 32768 - 65535 = -32767.
    // So 0x0000 and 0xFFFF both mean 0, and the range is symmetric.
    struct Case {
        int word;
        int expected;
    } cases[] = {{0x0000, 0}, {0x7FFF, 32767},  {0x8000, -32767},
                 {0xFFFF, 0}, {0x8001, -32766}, {0x0100, 256}};
    for (const Case& c : cases) {
        DataGlove g;
        g.Decode(Uniform(c.word, 0).data());
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(g.acchist[9 * 3 + axis], c.expected) << std::hex << c.word;
    }
}

TEST(DataGloveDecode, FingerUsesTenBitsAndIgnoresTheRestOfTheHighByte) {
    // Only the low two bits of the high byte count: 0xFE03 & 0x3FF = 0x203 = 515, the same as for
    // 0x0203.
    struct Case {
        int word;
        int expected;
    } cases[] = {{0xFFFF, 1023}, {0x0000, 0},   {0xFC00, 0},
                 {0x0203, 515},  {0xFE03, 515}, {0x03FF, 1023}};
    for (const Case& c : cases) {
        DataGlove g;
        g.Decode(Uniform(0, c.word).data());
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(g.fingerhist[9 * 5 + f], c.expected) << std::hex << c.word;
    }
}

TEST(DataGloveDecode, ByteSixteenChangesNothing) {
    // Masking gives the 16-bit word 63536, which decodes to 63536 - 65535 = -1999, so negative
    // samples are covered too.
    int a[3] = {100, -2000 & 0xFFFF, 0x8123};
    int f[5] = {1, 200, 300, 900, 1023};
    Payload p = MakePayload(a, f);
    DataGlove g1, g2;
    p[16] = 0x00;
    Feed(g1, p, 3);
    p[16] = 0xFF;
    Feed(g2, p, 3);
    const GloveValues v1 = g1.Snapshot(), v2 = g2.Snapshot();
    EXPECT_EQ(0, std::memcmp(g1.fingerhist, g2.fingerhist, sizeof g1.fingerhist));
    EXPECT_EQ(0, std::memcmp(g1.acchist, g2.acchist, sizeof g1.acchist));
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(v1.percent[f], v2.percent[f]);
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(v1.acc[a], v2.acc[a]);
    EXPECT_EQ(v1.roll, v2.roll);
    EXPECT_EQ(v1.pitch, v2.pitch);
}

TEST(DataGloveDecode, WindowShiftsOldestOutAndKeepsRowsInOrder) {
    DataGlove g;
    for (int i = 1; i <= 12; ++i)
        g.Decode(Uniform(i, i).data());
    // Rows hold packets 3..12, oldest first; nothing beyond row 9 is touched.
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(g.fingerhist[row * 5 + 2], row + 3);
        EXPECT_EQ(g.acchist[row * 3 + 1], row + 3);
    }
    EXPECT_EQ(g.fingerhist[50], 0);
    EXPECT_EQ(g.acchist[30], 0);
}

TEST(DataGloveCompute, AveragesRampUpFromResetZeros) {
    DataGlove g;
    g.Decode(Uniform(0, 1000).data());
    // One packet of 1000 among nine zero rows averages to 100: 100/1024 of the range.
    EXPECT_FLOAT_EQ(g.Snapshot().percent[0], static_cast<float>(100.0 * 100 / 1024));
    // Ten packets push the 1000 out of the window, leaving 512 / 1024 = 50% on the default range.
    Feed(g, Uniform(0, 512), 10);
    EXPECT_FLOAT_EQ(g.Snapshot().percent[4], 50.0f);
}

TEST(DataGloveCompute, RollPitchAndDynamicAcceleration) {
    DataGlove g;
    // With a steady input the average equals the newest sample, so the dynamic part is exactly 0.
    Feed(g, Uniform(1234, 0), 10);
    GloveValues v = g.Snapshot();
    for (float a : v.acc)
        EXPECT_EQ(a, 0.0f);

    // Average 16383.5 on X gives a roll of 90.
    DataGlove h;
    // Alternating the two values averages to 16383.5, exactly half of 32767, which no single
    // integer sample can give. The 16384 must come last, because acc is measured against the
    // newest sample.
    int ax[3] = {16383, 0, 0}, ax2[3] = {16384, 0, 0}, f[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        h.Decode(MakePayload(ax, f).data());
        h.Decode(MakePayload(ax2, f).data());
    }
    v = h.Snapshot();
    EXPECT_FLOAT_EQ(v.roll, 90.0f);
    EXPECT_FLOAT_EQ(v.pitch, 0.0f);
    // acc is the window average minus the newest sample: (16383.5 - 16384) * 2 / 32767.
    EXPECT_FLOAT_EQ(v.acc[0], static_cast<float>(2 * (16383.5f - 16384) / 32767.0));

    // Right after Reset one full-scale sample gives a large deviation of the other sign.
    DataGlove k;
    k.Decode(Uniform(0x7FFF, 0).data());
    // The average is 32767 / 10 = 3276.7, so the result is 2 * (0.1 - 1) = -1.8.
    EXPECT_FLOAT_EQ(k.Snapshot().acc[2], static_cast<float>(2 * (3276.7f - 32767) / 32767.0));
}

TEST(DataGloveCompute, SelfCalibrationLearnsBeforePercent) {
    DataGlove g;
    Feed(g, Uniform(0, 700), 9);
    // Starting resets the ranges but keeps the window, so the nine earlier samples still count in
    // the next average.
    g.StartSelfCalibration();
    // Nine samples of 700 and one of 706 average 700.6: fmax becomes 700 first, and the
    // percentage against the widened range 511..700 is then slightly above 100.
    g.Decode(Uniform(0, 706).data());
    GloveValues v = g.Snapshot();
    // The limits are whole numbers, so 700.6 is kept as 700. That lost fraction is what lifts the
    // percentage above 100: 189.6 / 189.
    EXPECT_EQ(v.fmax[0], 700);
    EXPECT_EQ(v.fmin[0], 511);
    EXPECT_FLOAT_EQ(v.percent[0], static_cast<float>((700.6f - 511) * 100.0 / 189));
    EXPECT_GT(v.percent[0], 100.0f);
}

TEST(DataGloveCompute, SelfCalibrationNeverNarrowsAndStartsFrom511To512) {
    DataGlove g;
    g.StartSelfCalibration();
    GloveValues v = g.Snapshot();
    EXPECT_TRUE(v.selfcalib);
    EXPECT_EQ(v.fmin[3], 511);
    EXPECT_EQ(v.fmax[3], 512);
    Feed(g, Uniform(0, 1000), 10);
    Feed(g, Uniform(0, 100), 10);
    // These averages climb from 150 to 600, inside the learnt 100..1000, so the range stays and
    // 600 reads as 500 / 900, about 55.6%.
    Feed(g, Uniform(0, 600), 10);
    v = g.Snapshot();
    // The first average (one 1000 among nine zero rows) is 100, the lowest seen.
    EXPECT_EQ(v.fmin[1], 100);
    EXPECT_EQ(v.fmax[1], 1000);
    EXPECT_FLOAT_EQ(v.percent[1], static_cast<float>(500 * 100.0 / 900));
}

TEST(DataGloveCompute, EndedLearningKeepsItsRangesAndWidensNoMore) {
    DataGlove g;
    // The return value tells whether learning was on, so a second call in a row gives false as
    // well.
    EXPECT_FALSE(g.EndSelfCalibration()) << "a new glove does not learn";
    g.StartSelfCalibration();
    Feed(g, Uniform(0, 700), 10);
    EXPECT_TRUE(g.EndSelfCalibration());
    // Both feeds go outside the learnt range, one above and one below, so either limit would move
    // if learning still ran.
    Feed(g, Uniform(0, 1000), 10);
    Feed(g, Uniform(0, 20), 10);
    const GloveValues v = g.Snapshot();
    EXPECT_FALSE(v.selfcalib);
    // Learnt from the averages 70, 140 .. 700 (the window filling up), then no more.
    EXPECT_EQ(v.fmin[2], 70);
    EXPECT_EQ(v.fmax[2], 700);
    EXPECT_FLOAT_EQ(v.percent[2], static_cast<float>((20 - 70) * 100.0 / 630));
    EXPECT_FALSE(g.EndSelfCalibration());
    // Self Calibration starts it afresh as before.
    g.StartSelfCalibration();
    Feed(g, Uniform(0, 900), 10);
    EXPECT_EQ(g.Snapshot().fmax[2], 900);
}

TEST(DataGloveCompute, PercentIsUnclampedAndAnEmptyRangeGivesZero) {
    DataGlove g;
    // Finger 0 lies below its range: (50 - 100) / 100 is -50%. Finger 1 lies above: (300 - 100) /
    // 100 is 200%. Finger 2 has equal limits, where the division would be by zero, so 0 is
    // expected.
    int lo[5] = {100, 100, 500, 0, 0}, hi[5] = {200, 200, 500, 1024, 1024};
    g.SetRanges(lo, hi);
    int a[3] = {0, 0, 0}, f[5] = {50, 300, 700, 512, 512};
    Feed(g, MakePayload(a, f), 10);
    GloveValues v = g.Snapshot();
    EXPECT_FLOAT_EQ(v.percent[0], -50.0f);
    EXPECT_FLOAT_EQ(v.percent[1], 200.0f);
    EXPECT_EQ(v.percent[2], 0.0f);
}

TEST(DataGloveReset, RestoresEverythingButIdentity) {
    DataGlove g;
    g.label = "left hand";
    g.id = 7;
    g.comport = 4;
    g.type = 1;
    g.sampling = true;
    g.StartSelfCalibration();
    // Fills part of the window and moves the ranges, so that the checks after Reset have something
    // to see undone.
    Feed(g, Uniform(0x1234, 800), 4);
    g.Reset();
    EXPECT_EQ(g.label, "left hand");
    EXPECT_EQ(g.id, 7);
    EXPECT_EQ(g.comport, 4);
    EXPECT_EQ(g.type, 1);
    EXPECT_FALSE(g.sampling);
    GloveValues v = g.Snapshot();
    EXPECT_FALSE(v.selfcalib);
    // Back to the full range 0..1024, not the 511..512 from which self calibration starts.
    EXPECT_EQ(v.fmin[0], 0);
    EXPECT_EQ(v.fmax[4], 1024);
    EXPECT_EQ(v.roll, 0.0f);
    EXPECT_EQ(g.numsamples, 10);
    EXPECT_EQ(g.fingerhist[9 * 5], 0);
    EXPECT_EQ(g.acchist[9 * 3], 0);
}

// A reader copies under the record's lock while Decode runs: every snapshot it takes
// must come from a whole packet (all five fingers equal), never a half-updated one.
TEST(DataGloveConcurrency, SnapshotsAreNeverTorn) {
    DataGlove g;
    // All fingers share one range, so equal raw values give exactly equal percentages and any
    // difference means a mixed snapshot.
    int lo[5] = {0, 0, 0, 0, 0}, hi[5] = {1000, 1000, 1000, 1000, 1000};
    g.SetRanges(lo, hi);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // The finger value changes with every packet, so a snapshot mixing two packets can show up
        // as unequal fingers.
        for (int i = 0; i < 20000; ++i)
            g.Decode(Uniform(i & 0x7FFF, i % 1024).data());
        done = true;
    });
    int torn = 0;
    while (!done) {
        const GloveValues v = g.Snapshot();
        for (int f = 1; f < 5; ++f)
            torn += v.percent[f] != v.percent[0];
    }
    // The thread uses g and done by reference and must be joined before they go out of scope;
    // destroying a joinable std::thread would also end the program.
    writer.join();
    EXPECT_EQ(torn, 0);
}
