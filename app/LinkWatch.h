// What the frame tells the operator about each glove's link, worked out from what it can read
// twice a second: the glove's sampling flag, whether its thread still runs and the thread's
// counters. No windows, so it is checked without a display.
#pragma once

#include "StaleMark.h"

#include <cstdint>
#include <map>
#include <string>

// One look at a glove, taken on the GUI thread.
struct LinkReading {
    bool sampling = false;      // the glove's flag: the operator asked for sampling
    bool threadRunning = false; // a sampling thread for the glove has not ended yet
    bool learning = false;      // self-calibration is learning the ranges
    uint64_t packets = 0;
    uint64_t discarded = 0;
    uint64_t reconnects = 0;
};

struct LinkView {
    display::Feed feed = display::Feed::Stopped;
    double age = -1;             // seconds since the packet count last moved; -1: never seen
    double packetsPerSecond = 0; // over the last second or so
    bool learning = false;
    uint64_t discarded = 0;
    uint64_t reconnects = 0;
};

// The packet rate of the serial line at its fixed speed.
constexpr int kLinePacketsPerSecond = 576;

class LinkWatch {
public:
    // The view of glove `id` after reading `r` at time `now` (seconds, any steady origin).
    LinkView Update(int id, const LinkReading& r, double now);
    // The last view computed for `id`; a stopped glove never seen when there is none.
    LinkView Last(int id) const;
    void Forget(int id);

private:
    struct Track {
        uint64_t packets = 0;
        double lastPacket = -1; // when the count was last seen to move
        uint64_t rateBase = 0;
        double rateFrom = -1;
        LinkView view;
    };
    std::map<int, Track> m_tracks;
};

// Short state name for the status bar and the row tooltips: "streaming", "no data",
// "stopped", "stopping", "cannot open", "gone, reconnecting", with ", learning ranges" added
// while self-calibration learns.
std::string StateName(const LinkView& v);

// The state icons of the glove list, one per thing the operator must tell apart at a glance.
enum class StateIcon { Stopped, Streaming, NoData, Gone, CannotOpen, Stopping, Learning };
constexpr int kStateIcons = 7;
StateIcon IconOf(const LinkView& v);
// The icon's fill colour: grey, green, amber, orange, red, light grey, cyan.
display::Rgb8 IconColour(StateIcon icon);
