// The fixture of the tests that sample one virtual glove through its link: a private WINDIR, a
// frame stand-in, the virtual glove plugged in at COM `Port` and the glove record sampled from
// it, shown on the displays (`selected`) from the start.
#pragma once

#include "DeviceTestSupport.h"
#include "VirtualPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace devtest {

template <int Port> class PluggedGloveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.Plug()) << device.Error();
        selected = &sampled.glove;
    }
    // Writes `count` packets of `s` to `port` in one go.
    static void Send(glovesim::VirtualPort& port, const glovesim::Sample& s, int count = 1) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < count; ++i) {
            const auto p = PacketBytes(s);
            bytes.insert(bytes.end(), p.begin(), p.end());
        }
        ASSERT_TRUE(port.WriteAll(bytes.data(), bytes.size()));
    }

    ScopedWinDir winDir;
    FrameStandIn frame;
    std::atomic<DataGlove*> selected{nullptr};
    glovesim::VirtualPort device{PortLinkPath(Port)};
    SampledGlove sampled{Port};
};

} // namespace devtest
