// One glove: configuration, calibration ranges, sample windows and derived values.
#pragma once

#include "GloveSample.h"
#include "PacketCodec.h"

#include <wx/string.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>

// A consistent copy of the values the displays and the project file read.
struct GloveValues {
    float percent[5] = {0, 0, 0, 0, 0};
    float roll = 0;
    float pitch = 0;
    float acc[3] = {0, 0, 0};
    int fmin[5] = {0, 0, 0, 0, 0};
    int fmax[5] = {1024, 1024, 1024, 1024, 1024};
    bool selfcalib = false;
};

inline bool operator==(const GloveValues& a, const GloveValues& b) {
    const auto same = [](const auto& x, const auto& y) {
        return std::equal(std::begin(x), std::end(x), std::begin(y));
    };
    return same(a.percent, b.percent) && a.roll == b.roll && a.pitch == b.pitch &&
           same(a.acc, b.acc) && same(a.fmin, b.fmin) && same(a.fmax, b.fmax) &&
           a.selfcalib == b.selfcalib;
}
inline bool operator!=(const GloveValues& a, const GloveValues& b) {
    return !(a == b);
}

class DataGlove {
public:
    static constexpr int kFingers = 5;
    static constexpr int kAxes = 3;
    static constexpr int kPayloadSize = static_cast<int>(kPacketPayloadSize);
    static constexpr int kHistory = 2000;
    // The averaging window's length: `numsamples` from Reset on, never changed.
    static constexpr int kWindow = 10;

    DataGlove();
    DataGlove(const DataGlove& other);
    DataGlove& operator=(const DataGlove& other);

    int Reset();
    // Called by the glove's sampling thread with the 17 payload bytes of one packet.
    int Decode(const unsigned char* payload);
    // The same, and fills `sample` with the packet's raw values and the values computed from it,
    // all taken under one hold of the lock.
    int Decode(const unsigned char* payload, GloveSample& sample);

    // Consistent copy for readers on other threads; holds the lock only while copying.
    GloveValues Snapshot() const;
    // Self-calibration restarts from 511..512 and learns from the following packets.
    void StartSelfCalibration();
    // Learning ends (the operator accepted a measured calibration, which it would go on
    // widening); the ranges stay as they are. True when it was learning.
    bool EndSelfCalibration();
    void SetRanges(const int mins[kFingers], const int maxs[kFingers]);

    // Set on the GUI thread before any thread streams the glove; never changed while it does.
    wxString label;
    int id = 0;
    int comport = 0;
    int type = 0;

    // Written by the GUI thread (Start/Stop/close), read by the sampling thread before each packet.
    std::atomic<bool> sampling{false};

    // Everything from here to the end is guarded by `lock`: the sampling thread holds it for one
    // sample's update inside Decode; other threads hold it only to copy or set values.
    mutable std::mutex lock;
    bool selfcalib = false;
    int fmin[kFingers];
    int fmax[kFingers];
    float percent[kFingers];
    float roll = 0;
    float pitch = 0;
    float acc[kAxes];
    int numsamples = 10;
    int fingerhist[kHistory];
    int acchist[kHistory];

private:
    void CopyFrom(const DataGlove& other);
    void DecodeLocked(const GloveRaw& raw);
    // Recomputes the shown values from the windows; `lock` is held by the caller (Decode).
    int Compute();
};
