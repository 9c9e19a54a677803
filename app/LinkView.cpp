/*
 * Turns a glove link's state and counters into what the operator reads: a word, an icon and its
 * colour. ViewOfLink gathers the live values and hands them to MakeView, which fills a plain
 * LinkView. StateName and IconOf then work from that struct alone, so they never touch the link,
 * and both read a negative age as no packet yet.
 */
#include "LinkView.h"

#include "DataGlove.h"
#include "SerialPort.h"

LinkView MakeView(LinkState state, OpenFailure failure, const LinkStats& stats, int64_t nowNs,
                  bool learning) {
    LinkView v;
    v.state = state;
    if (state == LinkState::CannotOpen) {
        v.failure = OpenFailureText(failure);
        v.diagnosis = stats.lastError;
    }
    // Nanoseconds become seconds: a packet 2,500,000,000 ns ago gives 2.5. A zero stamp means no
    // packet, and without this test the age would be the whole clock reading.
    v.age = stats.lastPacketNs > 0 ? static_cast<double>(nowNs - stats.lastPacketNs) / 1e9 : -1;
    v.packetsPerSecond = static_cast<double>(stats.packetsLastSecond);
    v.learning = learning;
    v.discarded = stats.discarded;
    v.lostOnLine = stats.lostOnLine;
    v.reconnects = stats.reconnects;
    return v;
}

LinkView ViewOfLink(const GloveLink& link) {
    const LinkStatus status = link.Status();
    LinkView v = MakeView(status.state, status.reason, link.Stats(), link.Clock()(),
                          link.Record().Snapshot().selfcalib);
    v.replay = link.Replay();
    return v;
}

std::string DeviceOfLink(const GloveLink* link, int comport) {
    // A link that reports no device name falls back to the port number, as a glove without a link
    // does.
    if (link) {
        const std::string device = link->Status().device;
        if (!device.empty())
            return device;
    }
    return SerialDevicePath(comport);
}

std::string StateName(const LinkView& v) {
    // The stored word, told more where the operator needs more: whether anything came yet, that
    // the program reconnects by itself, why a port cannot be opened.
    std::string name = LinkStateName(v.state);
    switch (v.state) {
    case LinkState::Streaming:
        if (v.age < 0)
            name = "no data yet";
        break;
    case LinkState::Silent:
        name = "no data";
        break;
    case LinkState::Gone:
        name += ", reconnecting";
        break;
    case LinkState::CannotOpen:
        if (!v.failure.empty())
            name += ": " + v.failure;
        break;
    case LinkState::Stopped:
    case LinkState::Opening:
    case LinkState::Stopping:
        break;
    }
    // Added to whatever state was named, so "no data, learning ranges" can occur, while IconOf
    // shows learning only for a streaming glove that has had a packet.
    if (v.learning)
        name += ", learning ranges";
    return name;
}

StateIcon IconOf(const LinkView& v) {
    // Tested before the states: for a replay, any state but Streaming counts as paused, even
    // CannotOpen.
    if (v.replay)
        return v.state == LinkState::Streaming ? StateIcon::ReplayPlaying : StateIcon::ReplayPaused;
    switch (v.state) {
    case LinkState::Streaming:
        if (v.age < 0)
            return StateIcon::NoData;
        return v.learning ? StateIcon::Learning : StateIcon::Streaming;
    case LinkState::Silent:
    case LinkState::Opening:
        return StateIcon::NoData;
    case LinkState::Gone:
        return StateIcon::Gone;
    case LinkState::CannotOpen:
        return StateIcon::CannotOpen;
    case LinkState::Stopping:
        return StateIcon::Stopping;
    case LinkState::Stopped:
        break;
    }
    return StateIcon::Stopped;
}

display::Rgb8 IconColour(StateIcon icon) {
    // Indexed by the enum's value, so the rows must keep the order of StateIcon: Gone is 3 and
    // takes {255, 110, 0}.
    static const display::Rgb8 kColours[kStateIcons] = {
        {110, 110, 110}, {0, 200, 0},   {255, 190, 0},   {255, 110, 0},   {220, 30, 30},
        {190, 190, 190}, {0, 200, 255}, {185, 135, 255}, {215, 195, 245},
    };
    return kColours[static_cast<int>(icon)];
}
