// What an Overview tile says: every link state in the status bar's words with the live
// displays' reasons, a replayed glove, the time since the last packet, counts and angles, and
// the calibration state.
#include "TileText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A middle dot in UTF-8 with a blank on each side, the separator between the parts of a tile's
// line.
const std::string kDot = " \xC2\xB7 ";

// The shared starting point, with values picked to show rounding: 574.6 packets appear as 575,
// roll 12.4 as 12 and pitch -3.6 as -4. Type 1 reads as "Left", and the bars stand at 0, 10, 20,
// 30 and 40 percent.
TileInput Glove(LinkState state, double age) {
    TileInput in;
    in.gloveId = 4;
    in.label = "left 2";
    in.type = 1;
    in.comport = 12;
    in.view.state = state;
    in.view.age = age;
    in.view.packetsPerSecond = 574.6;
    in.view.discarded = 20;
    for (int i = 0; i < 5; ++i)
        in.values.percent[i] = 10.0f * i;
    in.values.roll = 12.4f;
    in.values.pitch = -3.6f;
    return in;
}

TEST(TileText, EveryStateItsWordIconRateAndReason) {
    const struct {
        LinkState link;
        // Seconds since the last packet, with -1 for none so far: a streaming glove then says "no
        // data yet" and a gone one "no packet yet". An age of 3.25 shows as 3.2 s in the rate cell
        // and as 3 s in the reason.
        double age;
        bool replay;
        const char* state;
        StateIcon icon;
        // Only the Silent and Gone rows trade the packet rate for the time since the last packet;
        // a stopped glove keeps its rate even at an age of 40 s.
        const char* rate;
        const char* reason;
    } cases[] = {
        {LinkState::Streaming, 0.01, false, "streaming", StateIcon::Streaming, "575/576 packets/s",
         ""},
        {LinkState::Streaming, -1, false, "no data yet", StateIcon::NoData, "575/576 packets/s",
         "No data yet"},
        {LinkState::Silent, 3.25, false, "no data", StateIcon::NoData, "last packet 3.2 s ago",
         "No data for 3 s"},
        {LinkState::Gone, 12.0, false, "gone, reconnecting", StateIcon::Gone,
         "last packet 12.0 s ago", "Device gone, reconnecting"},
        {LinkState::Gone, -1, false, "gone, reconnecting", StateIcon::Gone, "no packet yet",
         "Device gone, reconnecting"},
        {LinkState::Stopped, 40, false, "stopped", StateIcon::Stopped, "575/576 packets/s",
         "Stopped"},
        {LinkState::Opening, -1, false, "opening", StateIcon::NoData, "575/576 packets/s",
         "Opening the port"},
        {LinkState::Stopping, 0.2, false, "stopping", StateIcon::Stopping, "575/576 packets/s",
         "Stopping"},
        {LinkState::CannotOpen, -1, false, "cannot open", StateIcon::CannotOpen,
         "575/576 packets/s", "Cannot open the port"},
        // A replayed glove plays or is paused, whatever its packets' age.
        {LinkState::Streaming, 0.01, true, "playing", StateIcon::ReplayPlaying, "575/576 packets/s",
         ""},
        {LinkState::Stopped, 9, true, "paused", StateIcon::ReplayPaused, "575/576 packets/s",
         "Paused"},
    };
    for (const auto& c : cases) {
        TileInput in = Glove(c.link, c.age);
        in.replay = c.replay;
        const TileText t = MakeTileText(in);
        SCOPED_TRACE(c.state);
        EXPECT_EQ(t.state, c.state);
        EXPECT_EQ(t.icon, c.icon);
        EXPECT_EQ(t.rate, c.rate);
        EXPECT_EQ(t.reason, c.reason);
        // A tile is dimmed exactly when it has a reason to show.
        EXPECT_EQ(t.Dimmed(), !std::string(c.reason).empty());
        // Replay takes the place of the port name, although the input still carries port 12.
        EXPECT_EQ(t.handPort, c.replay ? "Left" + kDot + "replay" : "Left" + kDot + "COM12");
        EXPECT_EQ(t.gloveId, 4);
        EXPECT_EQ(t.label, "left 2");
    }
}

TEST(TileText, CountsAnglesAndBars) {
    TileInput in = Glove(LinkState::Streaming, 0.01);
    in.type = 0;
    in.view.discarded = 123456;
    in.view.lostOnLine = 3;
    in.view.learning = true;
    // CalibrationStates below shows that this flag alone is enough for the word "learning".
    in.values.selfcalib = true;
    const TileText t = MakeTileText(in);
    EXPECT_EQ(t.handPort, "Right" + kDot + "COM12");
    EXPECT_EQ(t.lost, "lost 3");
    EXPECT_EQ(t.discarded, "discarded 123k B");
    // Rounded to the nearest degree, not cut off: -3.6 gives -4, where truncation would give -3.
    EXPECT_EQ(t.angles, "roll 12\xC2\xB0  pitch -4\xC2\xB0");
    EXPECT_EQ(t.state, "streaming") << "learning is the calibration cell's to tell";
    EXPECT_EQ(t.icon, StateIcon::Learning);
    EXPECT_EQ(t.calibration, "learning");
    const std::array<std::string, 3> lines = {"Right" + kDot + "COM12" + kDot + "streaming",
                                              "575/576 packets/s" + kDot + "lost 3",
                                              "discarded 123k B" + kDot + "learning"};
    // The three lines pair up six cells; angles, label and reason are not among them.
    EXPECT_EQ(TileLines(t), lines);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(t.percent[i], 10.0f * i);
    // Any shown difference makes a different tile, and only that.
    TileText same = MakeTileText(in);
    EXPECT_EQ(t, same);
    // This bar stood at 30, so a change of one percent on one finger is enough to make the tiles
    // unequal.
    in.values.percent[3] = 31;
    EXPECT_NE(t, MakeTileText(in));
}

TEST(TileText, CalibrationStates) {
    GloveValues v; // a new glove's ranges
    EXPECT_EQ(CalibrationState(v), "default range");
    // The other four fingers keep their default range; one changed limit is enough to leave
    // "default range".
    v.fmax[4] = 900;
    EXPECT_EQ(CalibrationState(v), "calibrated") << "one finger learnt";
    // The changed limit from the step before is still in place, so this also shows that learning
    // outranks "calibrated".
    v.selfcalib = true;
    EXPECT_EQ(CalibrationState(v), "learning");
}

// Counts below 1000 stand as they are; above that, one decimal is kept while the rounded figure is
// under 10. The unit is chosen after rounding: 9949 gives 9.9k but 9950 gives 10k, and 999500
// moves on to 1.0M instead of showing 1000k.
TEST(TileText, CompactCountsAndDegrees) {
    const struct {
        // Needs 64 bits: 4500000000 is already past the 32-bit range, and the last row is the
        // largest value the type holds.
        uint64_t n;
        const char* text;
    } counts[] = {{0, "0"},         {999, "999"},          {1000, "1.0k"},     {1249, "1.2k"},
                  {9949, "9.9k"},   {9950, "10k"},         {123456, "123k"},   {999499, "999k"},
                  {999500, "1.0M"}, {4500000000u, "4.5G"}, {UINT64_MAX, "18E"}};
    for (const auto& c : counts)
        EXPECT_EQ(CompactCount(c.n), c.text) << c.n;
    // Halves round away from zero, so 12.5 gives 13, and -0.4 must come out as 0 without a minus
    // sign.
    const struct {
        float v;
        const char* text;
    } degrees[] = {{0, "0"}, {-0.4f, "0"}, {12.5f, "13"}, {-3.6f, "-4"}, {179.9f, "180"}};
    for (const auto& d : degrees)
        EXPECT_EQ(Degrees(d.v), std::string(d.text) + "\xC2\xB0") << d.v;
    // NaN has no nearest whole number, so a dash takes the place of the figure and the degree sign
    // stays.
    EXPECT_EQ(Degrees(NAN), "-\xC2\xB0");
}

} // namespace
