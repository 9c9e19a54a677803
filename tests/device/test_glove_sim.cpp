// The virtual glove: how its hand moves, and its port.
#include "GlovePacket.h"
#include "ScratchDir.h"
#include "VirtualPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using glovesim::Sample;

TEST(GloveSimPacket, MovingHandSweepsTheFingersAndTilts) {
    int lo[5] = {1023, 1023, 1023, 1023, 1023}, hi[5] = {0, 0, 0, 0, 0};
    int minX = 32767, maxX = -32767;
    for (int i = 0; i < 2000; ++i) {
        const Sample s = glovesim::MovingSample(i * 0.005, static_cast<uint32_t>(i * 2654435761u));
        for (int j = 0; j < 5; ++j) {
            ASSERT_GE(s.finger[j], 0);
            ASSERT_LE(s.finger[j], 1023);
            lo[j] = std::min(lo[j], s.finger[j]);
            hi[j] = std::max(hi[j], s.finger[j]);
        }
        minX = std::min(minX, s.acc[0]);
        maxX = std::max(maxX, s.acc[0]);
    }
    for (int j = 0; j < 5; ++j)
        EXPECT_GT(hi[j] - lo[j], 700) << "finger " << j << " hardly moves in 10 s";
    EXPECT_LT(minX, -10000);
    EXPECT_GT(maxX, 10000);
}

// The virtual glove must never take over a port name that leads to a real device (or to
// another virtual glove), but may reuse a link that a vanished virtual glove left behind.
TEST(GloveSimPort, KeepsOffPortsThatLeadToADevice) {
    const ScratchDir dir("velmara-simport");
    const std::string link = dir.File("COM7");
    {
        ASSERT_EQ(::symlink("/dev/null", link.c_str()), 0);
        glovesim::VirtualPort port(link);
        EXPECT_FALSE(port.Plug());
        EXPECT_NE(port.Error().find("/dev/null"), std::string::npos) << port.Error();
    }
    char target[64] = {};
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0) << "the link was removed";
    EXPECT_STREQ(target, "/dev/null");
    {
        glovesim::VirtualPort first(link + "b");
        ASSERT_TRUE(first.Plug()) << first.Error();
        glovesim::VirtualPort second(link + "b");
        EXPECT_FALSE(second.Plug()) << "a second glove took over a running one's port";
    }
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink("/dev/pts/999999 (unplugged)", link.c_str()), 0);
    {
        glovesim::VirtualPort port(link);
        EXPECT_TRUE(port.Plug()) << port.Error();
    }
}
