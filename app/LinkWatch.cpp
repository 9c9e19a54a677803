/*
 * Derives each glove's LinkView from successive readings of its counters. Update compares a
 * reading with the Track kept for that id, which holds the last packet count, when it changed and
 * where the current rate window began. It therefore has to be called repeatedly, with `now` in
 * seconds on one clock that does not run backwards. Last repeats the newest view without a
 * reading, and the functions at the end turn a view into name, icon and colour.
 */
#include "LinkWatch.h"

namespace {
// The rate is the packets counted over at least this long, so it does not jump with each tick.
constexpr double kRateWindow = 1.0;
} // namespace

// The first call for an id creates its track.
LinkView LinkWatch::Update(int id, const LinkReading& r, double now) {
    Track& t = m_tracks[id];
    if (r.packets != t.packets) {
        t.packets = r.packets;
        t.lastPacket = now;
    }
    // Without a thread, or with a count below the window's base, the difference would mean
    // nothing; the window restarts here and the rate shows 0.
    if (!r.threadRunning || r.packets < t.rateBase) {
        // A new run starts its counters from zero.
        t.rateBase = r.packets;
        t.rateFrom = now;
        t.view.packetsPerSecond = 0;
    } else if (t.rateFrom < 0) {
        // A negative rateFrom means no window is open. This reading only opens one, since a rate
        // needs two.
        t.rateBase = r.packets;
        t.rateFrom = now;
    } else if (now - t.rateFrom >= kRateWindow) {
        // Divides by the time really elapsed, not by the nominal window: 1000 packets at 10.0 s
        // and 1605 at 11.1 s give 605 / 1.1 = 550. Until the next window is full, this rate stays
        // in the view.
        t.view.packetsPerSecond = static_cast<double>(r.packets - t.rateBase) / (now - t.rateFrom);
        t.rateBase = r.packets;
        t.rateFrom = now;
    }

    LinkView& v = t.view;
    // The order of the tests matters: the wish to sample comes first, then the thread, then the
    // age of the data. Silent needs an earlier packet, so a glove that has sent none stays
    // Streaming with age -1, which StateName calls "no data yet".
    if (!r.sampling)
        v.feed = r.threadRunning ? display::Feed::Stopping : display::Feed::Stopped;
    else if (!r.threadRunning)
        // Asked to sample with no thread left: the thread gave up on the port.
        v.feed = display::Feed::CannotOpen;
    else if (t.lastPacket >= 0 && now - t.lastPacket > display::kStaleAfterSeconds)
        v.feed = display::Feed::Silent;
    else
        v.feed = display::Feed::Streaming;
    v.age = t.lastPacket < 0 ? -1 : now - t.lastPacket;
    v.learning = r.learning;
    v.discarded = r.discarded;
    v.reconnects = r.reconnects;
    return v;
}

// Uses find because indexing the map would create a track for an unknown id. Such an id gets the
// default view: stopped, age -1.
LinkView LinkWatch::Last(int id) const {
    const auto it = m_tracks.find(id);
    return it == m_tracks.end() ? LinkView() : it->second.view;
}

// Does nothing for an unknown id. After it, an Update for the same id starts with a new track.
void LinkWatch::Forget(int id) {
    m_tracks.erase(id);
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
        name = "cannot open";
        break;
    }
    if (v.learning)
        name += ", learning ranges";
    return name;
}

StateIcon IconOf(const LinkView& v) {
    switch (v.feed) {
    case display::Feed::Streaming:
        // Tested before learning, so a glove without a first packet shows NoData even while it
        // learns.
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
        {110, 110, 110}, {0, 200, 0},     {255, 190, 0}, {255, 110, 0},
        {220, 30, 30},   {190, 190, 190}, {0, 200, 255},
    };
    return kColours[static_cast<int>(icon)];
}
