// Makes the recording the export's end-to-end checks read (the EDFlib read-back here, MNE and
// the Python reader in python/tests): two virtual gloves on pseudo-terminals sampled through
// their links and recorded as the program records them, with markers, packets broken on the
// line, and one glove stopped for a second and started again. Written to GLOVE_RECORDING.
#include "CsvReader.h"
#include "DeviceTestSupport.h"
#include "GloveSimulator.h"
#include "Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

struct Lane {
    int id;
    const char* label;
    int hand;
    int comport;
    uint64_t brokenEvery;
    std::unique_ptr<glovesim::GloveSimulator> sim;
    std::unique_ptr<devtest::SampledGlove> glove;
    std::thread runner;
};

rec::GloveInfo InfoOf(const Lane& lane) {
    rec::GloveInfo info;
    info.id = lane.id;
    info.label = lane.label;
    info.hand = lane.hand;
    info.comport = lane.comport;
    info.device = lane.glove->link->Status().device;
    const GloveValues v = lane.glove->glove.Snapshot();
    std::copy(v.fmin, v.fmin + 5, info.fmin);
    std::copy(v.fmax, v.fmax + 5, info.fmax);
    return info;
}

TEST(GloveRecording, MadeFromTheVirtualGlovesWithMarkersAndGaps) {
    ScopedWinDir dir;
    devtest::FrameStandIn frame;
    std::atomic<bool> stopSims{false};
    Lane lanes[2] = {{1, "left hand", 1, 71, 97, {}, {}, {}},
                     {2, "right, \"B\"", 0, 72, 0, {}, {}, {}}};
    for (Lane& lane : lanes) {
        glovesim::SimOptions opt;
        opt.brokenEvery = lane.brokenEvery;
        lane.sim = std::make_unique<glovesim::GloveSimulator>(opt, PortLinkPath(lane.comport),
                                                              [](const std::string&) {});
        ASSERT_TRUE(lane.sim->Start()) << lane.sim->Error();
        lane.runner = std::thread([&lane, &stopSims] { lane.sim->Run(stopSims); });
        lane.glove = std::make_unique<devtest::SampledGlove>(lane.comport);
        lane.glove->glove.id = lane.id;
        lane.glove->glove.type = lane.hand;
        const int fmin[5] = {50, 60, 70, 80, 90}, fmax[5] = {950, 940, 930, 920, 910};
        lane.glove->glove.SetRanges(fmin, fmax);
    }
    std::atomic<bool> listed[2] = {{true}, {true}};
    rec::Recorder recorder([&] {
        std::vector<rec::SourceGlove> out;
        for (int i = 0; i < 2; ++i)
            if (listed[i] && lanes[i].glove->link)
                out.push_back({InfoOf(lanes[i]), lanes[i].glove->link->Describe()});
        return out;
    });
    std::remove(GLOVE_RECORDING);
    for (Lane& lane : lanes)
        ASSERT_TRUE(lane.glove->Start(frame, SerialTimeouts{}));
    ASSERT_TRUE(devtest::WaitUntil([&] {
        return lanes[0].glove->Stats().packets > 20 && lanes[1].glove->Stats().packets > 20;
    }));
    std::string error;
    const uint64_t brokenBefore = lanes[0].sim->Stats().broken;
    ASSERT_TRUE(recorder.Start(GLOVE_RECORDING, &error)) << error;
    const auto packets = [&](int i) { return lanes[i].glove->Stats().packets; };
    const uint64_t at0 = packets(0);
    ASSERT_TRUE(devtest::WaitUntil([&] { return packets(0) > at0 + 300; }));
    recorder.AddMarker(1, "grasp");
    recorder.AddMarker(2, "release, \"quoted\"");
    // Glove 2 leaves the file for a second and comes back: a stretch without packets. The
    // recorder is told of each change, as the program's recording commands tell it.
    lanes[1].glove->Stop();
    listed[1] = false;
    recorder.Rescan();
    devtest::WaitUntil([] { return false; }, 1000);
    listed[1] = true;
    ASSERT_TRUE(lanes[1].glove->Start(frame, SerialTimeouts{}));
    recorder.Rescan();
    const uint64_t at1 = packets(1);
    ASSERT_TRUE(devtest::WaitUntil([&] { return packets(1) > at1 + 300; }));
    recorder.Rescan(); // streaming again
    recorder.AddMarker(1, "open");
    recorder.AddMarker(2, "");
    ASSERT_TRUE(devtest::WaitUntil([&] { return packets(1) > at1 + 400; }));
    recorder.Stop();
    const uint64_t brokenDuring = lanes[0].sim->Stats().broken - brokenBefore;
    for (Lane& lane : lanes)
        lane.glove->Stop();
    stopSims = true;
    for (Lane& lane : lanes)
        lane.runner.join();
    devtest::ProcessQueued();
    EXPECT_FALSE(recorder.Status().failed) << recorder.Error();
    EXPECT_GT(brokenDuring, 5u);
    // What the line lost while recording, for the checks of what the file says about it.
    std::FILE* f = std::fopen(GLOVE_RECORDING ".broken", "w");
    ASSERT_TRUE(f);
    std::fprintf(f, "%llu\n", static_cast<unsigned long long>(brokenDuring));
    std::fclose(f);

    // The file holds both gloves with the markers on their rows.
    rec::Recording r;
    ASSERT_TRUE(rec::LoadRecording(GLOVE_RECORDING, &r, &error)) << error;
    int rows[3] = {0, 0, 0};
    std::vector<std::string> markers;
    for (const rec::RecordedRow& row : r.rows) {
        ++rows[row.gloveId];
        if (!row.marker.empty())
            markers.push_back(row.marker);
    }
    EXPECT_GT(rows[1], 1000);
    EXPECT_GT(rows[2], 600);
    std::sort(markers.begin(), markers.end());
    EXPECT_EQ((std::vector<std::string>{"grasp", "marker 4", "open", "release, \"quoted\""}),
              markers);
}

} // namespace
