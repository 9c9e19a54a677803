// The link view the frame shows, worked out from readings over time, and the status texts.
#include "LinkWatch.h"
#include "StatusText.h"

#include <gtest/gtest.h>

using display::Feed;

namespace {

// Makes a reading with flag and thread both up, so that a test varies just the packet count. The
// count is a running total, not an increment: 0, then 288, then 576 means 288 packets between
// neighbours.
LinkReading Streaming(uint64_t packets) {
    LinkReading r;
    r.sampling = true;
    r.threadRunning = true;
    r.packets = packets;
    return r;
}

// The feed is decided from flag and thread together: both down is stopped, thread alone is
// stopping, flag alone is cannot open. An age of -1 stands for no packet seen so far.
TEST(LinkWatch, FeedFollowsTheFlagTheThreadAndThePacketCount) {
    LinkReading stopped;
    LinkReading stopping;
    stopping.threadRunning = true;
    LinkReading failed;
    failed.sampling = true;
    // Each row: a reading at t = 0 (count 0), then one at t = 1 with this reading.
    const struct {
        const char* name;
        LinkReading second;
        Feed feed;
        double age;
    } cases[] = {
        {"packets moved", Streaming(576), Feed::Streaming, 0},
        {"no packet ever", Streaming(0), Feed::Streaming, -1},
        {"flag cleared, thread gone", stopped, Feed::Stopped, -1},
        {"flag cleared, thread still ending", stopping, Feed::Stopping, -1},
        {"flag set, thread ended", failed, Feed::CannotOpen, -1},
    };
    for (const auto& c : cases) {
        // A new watch for each row, since the view depends on earlier readings of the same glove.
        LinkWatch w;
        // Sets the baseline that the second reading is compared with. Against it a count of 576
        // has moved, so the age is 0, while a count still at 0 leaves the age at -1.
        w.Update(1, Streaming(0), 0);
        const LinkView v = w.Update(1, c.second, 1);
        EXPECT_EQ(v.feed, c.feed) << c.name;
        EXPECT_DOUBLE_EQ(v.age, c.age) << c.name;
    }
}

TEST(LinkWatch, SilenceAfterPacketsAndTheRateOverEachSecond) {
    LinkWatch w;
    w.Update(1, Streaming(0), 0.0);
    EXPECT_EQ(w.Update(1, Streaming(288), 0.5).feed, Feed::Streaming);
    // 576 packets since t = 0 over one second give a rate of 576. The count changed in this very
    // reading, hence the age of 0.
    LinkView v = w.Update(1, Streaming(576), 1.0);
    EXPECT_DOUBLE_EQ(v.packetsPerSecond, 576);
    EXPECT_DOUBLE_EQ(v.age, 0);
    // The count stops: still streaming at the stale limit, silent past it.
    v = w.Update(1, Streaming(576), 1.5);
    EXPECT_EQ(v.feed, Feed::Streaming);
    v = w.Update(1, Streaming(576), 2.1);
    EXPECT_EQ(v.feed, Feed::Silent);
    // The count last moved at t = 1.0, so the age is 2.1 - 1.0 = 1.1. That difference is not exact
    // in binary, hence the tolerance.
    EXPECT_NEAR(v.age, 1.1, 1e-9);
    EXPECT_EQ(display::StaleReason(v.feed, v.age), "No data for 1 s");
    EXPECT_NEAR(v.packetsPerSecond, 0, 1e-9);
    // Gloves are tracked apart; a forgotten one starts afresh.
    EXPECT_EQ(w.Last(2).feed, Feed::Stopped);
    // Last gives the stored view without a new reading. Glove 2 was never updated and reports
    // Stopped.
    EXPECT_EQ(w.Last(1).feed, Feed::Silent);
    w.Forget(1);
    EXPECT_DOUBLE_EQ(w.Last(1).age, -1);
}

// A second run counts from a low number again. Were its rate taken against the first run's 1000,
// the unsigned difference would wrap round.
TEST(LinkWatch, ANewRunStartsTheRateAfresh) {
    LinkWatch w;
    w.Update(1, Streaming(0), 0);
    w.Update(1, Streaming(1000), 1);
    LinkReading stopped;
    stopped.packets = 1000;
    EXPECT_DOUBLE_EQ(w.Update(1, stopped, 2).packetsPerSecond, 0);
    w.Update(1, Streaming(10), 3);
    // Measured from the new run's first reading: 586 - 10 = 576 packets between t = 3 and t = 4.
    EXPECT_DOUBLE_EQ(w.Update(1, Streaming(586), 4).packetsPerSecond, 576);
}

// Figures are rounded for display: 575.6 shows as 576 and an age of 0.24 as 0.2. A count of one
// takes the singular, as in "1 byte", and zero takes the plural.
TEST(StatusText, NamesEveryFigure) {
    LinkView v;
    v.feed = Feed::Streaming;
    v.age = 0.24;
    v.packetsPerSecond = 575.6;
    v.discarded = 1;
    v.reconnects = 2;
    EXPECT_EQ(GloveStatusText({"lab", 3, "/dev/ttyS2"}, v),
              "lab \xC2\xB7 COM3 /dev/ttyS2 \xC2\xB7 streaming \xC2\xB7 576/576 packets/s \xC2\xB7 "
              "1 byte discarded \xC2\xB7 2 reconnects \xC2\xB7 last packet 0.2 s ago");
    const struct {
        Feed feed;
        double age;
        bool learning;
        const char* state;
    } cases[] = {
        {Feed::Streaming, -1, false, "no data yet"},
        {Feed::Silent, 3, false, "no data"},
        {Feed::Stopped, 3, false, "stopped"},
        {Feed::Stopping, 3, false, "stopping"},
        {Feed::Gone, 3, false, "gone, reconnecting"},
        {Feed::CannotOpen, -1, false, "cannot open"},
        {Feed::Streaming, 0, true, "streaming, learning ranges"},
    };
    // The view keeps its rate and counters from above; a row replaces just the three fields that
    // choose the state.
    for (const auto& c : cases) {
        v.feed = c.feed;
        v.age = c.age;
        v.learning = c.learning;
        EXPECT_EQ(StateName(v), c.state);
        // The blanks on both sides show that the state stands as words of its own within the
        // longer line.
        EXPECT_NE(GloveStatusText({"g", 1, ""}, v).find(std::string(" ") + c.state + " "),
                  std::string::npos)
            << c.state;
    }
    v.age = -1;
    EXPECT_NE(GloveStatusText({"g", 1, ""}, v).find("no packet yet"), std::string::npos);
    EXPECT_EQ(SamplingCountText(0), "No glove sampling");
    EXPECT_EQ(SamplingCountText(1), "1 glove sampling");
    EXPECT_EQ(SamplingCountText(3), "3 gloves sampling");
    EXPECT_EQ(SaveNote(true, 1, "/w/mirel.ini"), "Saved 1 glove to /w/mirel.ini");
    EXPECT_EQ(SaveNote(true, 0, "/w/mirel.ini"), "Saved 0 gloves to /w/mirel.ini");
    // On failure the count is left out of the text, since nothing is known to be saved.
    EXPECT_EQ(SaveNote(false, 2, "/w/mirel.ini"), "Could not save to /w/mirel.ini");
}

} // namespace

namespace {

// Learning changes the icon just while packets stream: a stopped glove with the mark set still
// shows Stopped. Streaming with an age of -1 shares the NoData icon with a silent or opening link.
TEST(StateIcons, EveryStateTheOperatorMustTellApartHasItsOwnIcon) {
    const struct {
        Feed feed;
        double age;
        bool learning;
        StateIcon icon;
    } cases[] = {
        {Feed::Stopped, 1, false, StateIcon::Stopped},
        {Feed::Stopped, 1, true, StateIcon::Stopped},
        {Feed::Streaming, 0, false, StateIcon::Streaming},
        {Feed::Streaming, 0, true, StateIcon::Learning},
        {Feed::Streaming, -1, false, StateIcon::NoData},
        {Feed::Silent, 2, false, StateIcon::NoData},
        {Feed::Opening, -1, false, StateIcon::NoData},
        {Feed::Gone, 2, false, StateIcon::Gone},
        {Feed::CannotOpen, -1, false, StateIcon::CannotOpen},
        {Feed::Stopping, 1, false, StateIcon::Stopping},
    };
    for (const auto& c : cases) {
        LinkView v;
        v.feed = c.feed;
        v.age = c.age;
        v.learning = c.learning;
        // Compared as integers so that a failure prints readable numbers.
        EXPECT_EQ(static_cast<int>(IconOf(v)), static_cast<int>(c.icon))
            << static_cast<int>(c.feed);
    }
    // Colours differ pairwise, so no two states look alike.
    for (int a = 0; a < kStateIcons; ++a)
        for (int b = a + 1; b < kStateIcons; ++b)
            EXPECT_FALSE(IconColour(static_cast<StateIcon>(a)) ==
                         IconColour(static_cast<StateIcon>(b)))
                << a << " vs " << b;
}

} // namespace
