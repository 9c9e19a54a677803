#include "LinkView.h"

LinkView MakeView(LinkState state, OpenFailure failure, const LinkStats& stats, int64_t nowNs,
                  bool learning) {
    LinkView v;
    switch (state) {
    case LinkState::Stopped:
        v.feed = display::Feed::Stopped;
        break;
    case LinkState::Opening:
        v.feed = display::Feed::Opening;
        break;
    case LinkState::Streaming:
        v.feed = display::Feed::Streaming;
        break;
    case LinkState::Silent:
        v.feed = display::Feed::Silent;
        break;
    case LinkState::Gone:
        v.feed = display::Feed::Gone;
        break;
    case LinkState::CannotOpen:
        v.feed = display::Feed::CannotOpen;
        v.failure = OpenFailureText(failure);
        v.diagnosis = stats.lastError;
        break;
    case LinkState::Stopping:
        v.feed = display::Feed::Stopping;
        break;
    }
    v.age = stats.lastPacketNs > 0 ? static_cast<double>(nowNs - stats.lastPacketNs) / 1e9 : -1;
    v.packetsPerSecond = static_cast<double>(stats.packetsLastSecond);
    v.learning = learning;
    v.discarded = stats.discarded;
    v.lostOnLine = stats.lostOnLine;
    v.reconnects = stats.reconnects;
    return v;
}

std::string StateName(const LinkView& v) {
    std::string name;
    switch (v.feed) {
    case display::Feed::Streaming:
        name = v.age < 0 ? "no data yet" : "streaming";
        break;
    case display::Feed::Silent:
        name = "no data";
        break;
    case display::Feed::Stopped:
        name = "stopped";
        break;
    case display::Feed::Stopping:
        name = "stopping";
        break;
    case display::Feed::Opening:
        name = "opening";
        break;
    case display::Feed::Gone:
        name = "gone, reconnecting";
        break;
    case display::Feed::CannotOpen:
        name = v.failure.empty() ? "cannot open" : "cannot open: " + v.failure;
        break;
    }
    if (v.learning)
        name += ", learning ranges";
    return name;
}

StateIcon IconOf(const LinkView& v) {
    if (v.replay)
        return v.feed == display::Feed::Streaming ? StateIcon::ReplayPlaying
                                                  : StateIcon::ReplayPaused;
    switch (v.feed) {
    case display::Feed::Streaming:
        if (v.age < 0)
            return StateIcon::NoData;
        return v.learning ? StateIcon::Learning : StateIcon::Streaming;
    case display::Feed::Silent:
    case display::Feed::Opening:
        return StateIcon::NoData;
    case display::Feed::Gone:
        return StateIcon::Gone;
    case display::Feed::CannotOpen:
        return StateIcon::CannotOpen;
    case display::Feed::Stopping:
        return StateIcon::Stopping;
    case display::Feed::Stopped:
        break;
    }
    return StateIcon::Stopped;
}

display::Rgb8 IconColour(StateIcon icon) {
    static const display::Rgb8 kColours[kStateIcons] = {
        {110, 110, 110}, {0, 200, 0},   {255, 190, 0},   {255, 110, 0},   {220, 30, 30},
        {190, 190, 190}, {0, 200, 255}, {185, 135, 255}, {215, 195, 245},
    };
    return kColours[static_cast<int>(icon)];
}
