// The link view the frame shows, worked out from readings over time, and the status texts.
#include "LinkView.h"
#include "StatusText.h"

#include <gtest/gtest.h>

using display::Feed;

namespace {

TEST(LinkView, FollowsTheLinksStateAndCounters) {
    LinkStats stats;
    stats.packets = 5000;
    stats.packetsLastSecond = 575;
    stats.discarded = 7;
    stats.reconnects = 2;
    // Both times are in nanoseconds and the age is in seconds: 13.5 s - 10 s = 3.5.
    stats.lastPacketNs = 10'000'000'000;
    const int64_t now = 13'500'000'000;
    const struct {
        LinkState state;
        OpenFailure failure;
        Feed feed;
        const char* name;
    } cases[] = {
        {LinkState::Stopped, OpenFailure::None, Feed::Stopped, "stopped"},
        {LinkState::Opening, OpenFailure::None, Feed::Opening, "opening"},
        {LinkState::Streaming, OpenFailure::None, Feed::Streaming, "streaming"},
        {LinkState::Silent, OpenFailure::None, Feed::Silent, "no data"},
        {LinkState::Gone, OpenFailure::None, Feed::Gone, "gone, reconnecting"},
        {LinkState::CannotOpen, OpenFailure::PermissionDenied, Feed::CannotOpen,
         "cannot open: permission denied"},
        {LinkState::CannotOpen, OpenFailure::NoSuchDevice, Feed::CannotOpen,
         "cannot open: no such device"},
        {LinkState::Stopping, OpenFailure::None, Feed::Stopping, "stopping"},
    };
    // The counters and the age must come through in every state, even Stopped. Only CannotOpen is
    // paired with a failure here, and its text follows the state's name after a colon.
    for (const auto& c : cases) {
        const LinkView v = MakeView(c.state, c.failure, stats, now, false);
        EXPECT_EQ(v.feed, c.feed) << c.name;
        EXPECT_EQ(StateName(v), c.name);
        EXPECT_DOUBLE_EQ(v.age, 3.5) << c.name;
        EXPECT_DOUBLE_EQ(v.packetsPerSecond, 575) << c.name;
        EXPECT_EQ(v.discarded, 7u);
        EXPECT_EQ(v.reconnects, 2u);
    }
    // A time of 0 stands for no packet received, so the age must be the marker -1 and not the 13.5
    // s that the subtraction would give.
    stats.lastPacketNs = 0;
    EXPECT_DOUBLE_EQ(MakeView(LinkState::Opening, OpenFailure::None, stats, now, false).age, -1)
        << "no packet yet";
    EXPECT_TRUE(MakeView(LinkState::Streaming, OpenFailure::None, stats, now, true).learning);
}

TEST(StatusText, NamesEveryFigure) {
    // The one view is reused through the whole test, so each later check starts from whatever the
    // earlier ones left in it.
    LinkView v;
    v.feed = Feed::Streaming;
    v.age = 0.24;
    v.packetsPerSecond = 575.6;
    v.discarded = 1;
    v.reconnects = 2;
    // The rate 575.6 is rounded to 576 and the age 0.24 to 0.2; a count of 1 takes the singular
    // "byte". The bytes C2 B7 are the UTF-8 middle dot, and the space after each one also ends the
    // hex escape.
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
    // The failure text is still empty here, so CannotOpen reads just "cannot open". An age of -1
    // turns Streaming into "no data yet", while Silent, which has had a packet, reads "no data".
    // The spaces around the searched text make it match whole words within the line.
    for (const auto& c : cases) {
        v.feed = c.feed;
        v.age = c.age;
        v.learning = c.learning;
        EXPECT_EQ(StateName(v), c.state);
        EXPECT_NE(GloveStatusText({"g", 1, ""}, v).find(std::string(" ") + c.state + " "),
                  std::string::npos)
            << c.state;
    }
    // The feed is still Streaming and learning from the last case; only the age changes, which
    // replaces the "last packet ... ago" figure.
    v.age = -1;
    EXPECT_NE(GloveStatusText({"g", 1, ""}, v).find("no packet yet"), std::string::npos);
    // A permission problem comes with its fix; other failures do not.
    v.feed = Feed::CannotOpen;
    // The last case of the loop left this set.
    v.learning = false;
    v.failure = "permission denied";
    // The hint is expected as literal text, with $USER left for the operator's shell to expand.
    EXPECT_NE(GloveStatusText({"g", 1, "/dev/ttyUSB0"}, v)
                  .find("cannot open: permission denied (join the dialout group: sudo usermod "
                        "-aG dialout $USER"),
              std::string::npos);
    v.failure = "no such device";
    EXPECT_EQ(GloveStatusText({"g", 1, ""}, v).find("dialout"), std::string::npos);
    // The row's tooltip adds the diagnosis of a failed open, and only then.
    v.diagnosis = "COM1: /dev/ttyUSB0 is not there";
    // The feed is still CannotOpen, so the tooltip is the status line with the diagnosis on a line
    // of its own below it.
    EXPECT_EQ(RowTipText({"g", 1, ""}, v),
              GloveStatusText({"g", 1, ""}, v) + "\nCOM1: /dev/ttyUSB0 is not there");
    // The diagnosis stays filled in on purpose of this check: once the link streams and the
    // failure is cleared, leftover text must not reach the tooltip.
    v.feed = Feed::Streaming;
    v.failure.clear();
    EXPECT_EQ(RowTipText({"g", 1, ""}, v), GloveStatusText({"g", 1, ""}, v));
    EXPECT_EQ(SamplingCountText(0), "No glove sampling");
    EXPECT_EQ(SamplingCountText(1), "1 glove sampling");
    EXPECT_EQ(SamplingCountText(3), "3 gloves sampling");
    // The count is the number of gloves written, with the plural for 0. When saving fails, the
    // note leaves the count out, so the 2 below does not appear.
    EXPECT_EQ(SaveNote(true, 1, "/w/mirel.ini"), "Saved 1 glove to /w/mirel.ini");
    EXPECT_EQ(SaveNote(true, 0, "/w/mirel.ini"), "Saved 0 gloves to /w/mirel.ini");
    EXPECT_EQ(SaveNote(false, 2, "/w/mirel.ini"), "Could not save to /w/mirel.ini");
}

} // namespace

namespace {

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
    // Each case gets a fresh view, so nothing carries over. Learning changes the icon only while
    // packets stream: a stopped glove with the flag still set keeps the Stopped icon. Streaming
    // with an age of -1 shows NoData, as the link has delivered nothing yet.
    for (const auto& c : cases) {
        LinkView v;
        v.feed = c.feed;
        v.age = c.age;
        v.learning = c.learning;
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
