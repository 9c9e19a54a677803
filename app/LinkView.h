// What the frame tells the operator about each glove's link, from the link's state and
// counters. No windows, so it is checked without a display.
#pragma once

#include "GloveLink.h"
#include "StaleMark.h"

#include <cstdint>
#include <string>

struct LinkView {
    LinkState state = LinkState::Stopped; // the link's own, as stored and sent
    double age = -1; // seconds since the newest packet; -1: none this run of the program
    double packetsPerSecond = 0; // over the last second
    bool learning = false;
    bool replay = false; // a replay's glove: it plays or is paused, it never samples
    uint64_t discarded = 0;
    uint64_t lostOnLine = 0; // packets the glove sent that never arrived
    uint64_t reconnects = 0;
    std::string failure;   // why the port cannot be opened ("permission denied"); else empty
    std::string diagnosis; // with a failure: port, device, reason and fix in a sentence or two
};

// The packet rate of the serial line at its fixed speed.
constexpr int kLinePacketsPerSecond = 576;

// The view of a link in `state` with `stats`, at `nowNs` on the link's clock.
LinkView MakeView(LinkState state, OpenFailure failure, const LinkStats& stats, int64_t nowNs,
                  bool learning);
// The view of `link` now (its record's learning flag read under the record's lock).
LinkView ViewOfLink(const GloveLink& link);
// The device `link` opens (and reopens while the glove is gone); for a glove without a link,
// the device its port number stands for.
std::string DeviceOfLink(const GloveLink* link, int comport);

// Short state name for the status bar and the row tooltips: "streaming", "no data",
// "stopped", "stopping", "cannot open: <why>", "gone, reconnecting", with ", learning ranges" added
// while self-calibration learns.
std::string StateName(const LinkView& v);

// The state icons of the glove list, one per thing the operator must tell apart at a glance.
// A replayed glove has its own two, a play and a pause sign in the replay's violet.
enum class StateIcon {
    Stopped,
    Streaming,
    NoData,
    Gone,
    CannotOpen,
    Stopping,
    Learning,
    ReplayPlaying,
    ReplayPaused
};
constexpr int kStateIcons = 9;
StateIcon IconOf(const LinkView& v);
// The icon's fill colour: grey, green, amber, orange, red, light grey, cyan, violet, pale
// violet.
display::Rgb8 IconColour(StateIcon icon);
