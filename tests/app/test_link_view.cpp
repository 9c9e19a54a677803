// The link view the frame shows, worked out from readings over time, and the status texts.
#include "LinkView.h"
#include "StatusLayout.h"
#include "StatusText.h"

#include <gtest/gtest.h>

namespace {

// Turns readings of a glove's link into what the status bar shows, and checks each stage with
// plain values: no port, window or running clock is needed. A state, a failure, the counters and
// the current time go into a LinkView; from the view come a state word, an icon and a list of
// texts ordered from longest to shortest. The layout then picks one text for each field, so that
// together they fill a given width. The tables below often change one view row by row, so fields a
// row does not set keep their earlier values.
TEST(LinkView, FollowsTheLinksStateAndCounters) {
    LinkStats stats;
    stats.packets = 5000;
    stats.packetsLastSecond = 575;
    stats.discarded = 7;
    stats.lostOnLine = 4;
    stats.reconnects = 2;
    stats.lastPacketNs = 10'000'000'000;
    // Both times are in nanoseconds: 13.5 s less the last packet's 10 s gives the age of 3.5 s
    // expected below.
    const int64_t now = 13'500'000'000;
    const struct {
        LinkState state;
        OpenFailure failure;
        const char* name;
    } cases[] = {
        {LinkState::Stopped, OpenFailure::None, "stopped"},
        {LinkState::Opening, OpenFailure::None, "opening"},
        {LinkState::Streaming, OpenFailure::None, "streaming"},
        {LinkState::Silent, OpenFailure::None, "no data"},
        {LinkState::Gone, OpenFailure::None, "gone, reconnecting"},
        {LinkState::CannotOpen, OpenFailure::PermissionDenied, "cannot open: permission denied"},
        {LinkState::CannotOpen, OpenFailure::NoSuchDevice, "cannot open: no such device"},
        {LinkState::Stopping, OpenFailure::None, "stopping"},
    };
    for (const auto& c : cases) {
        const LinkView v = MakeView(c.state, c.failure, stats, now, false);
        // For CannotOpen the name joins the state and the reason after a colon; the other states
        // have no failure to add.
        EXPECT_EQ(StateName(v), c.name);
        EXPECT_DOUBLE_EQ(v.age, 3.5) << c.name;
        EXPECT_DOUBLE_EQ(v.packetsPerSecond, 575) << c.name;
        EXPECT_EQ(v.discarded, 7u);
        EXPECT_EQ(v.lostOnLine, 4u);
        EXPECT_EQ(v.reconnects, 2u);
    }
    // A last packet time of zero means that none has come. The age must then be -1 and not 13.5 s,
    // since the texts below take a negative age for "no packet yet".
    stats.lastPacketNs = 0;
    EXPECT_DOUBLE_EQ(MakeView(LinkState::Opening, OpenFailure::None, stats, now, false).age, -1)
        << "no packet yet";
    EXPECT_TRUE(MakeView(LinkState::Streaming, OpenFailure::None, stats, now, true).learning);
}

TEST(StatusText, NamesEveryFigure) {
    LinkView v;
    v.state = LinkState::Streaming;
    v.age = 0.24;
    v.packetsPerSecond = 575.6;
    v.discarded = 1;
    v.lostOnLine = 3;
    v.reconnects = 2;
    // The rate is rounded to a whole number, 575.6 to 576, and the age to one decimal, 0.24 to
    // 0.2. The 576 after the slash is fixed: a rate of 575.2 further down reads 575/576. One
    // discarded byte takes the singular.
    EXPECT_EQ(GloveStatusText({"lab", 3, "/dev/ttyS2"}, v),
              "lab \xC2\xB7 COM3 /dev/ttyS2 \xC2\xB7 streaming \xC2\xB7 576/576 packets/s \xC2\xB7 "
              "1 byte discarded \xC2\xB7 3 lost on the line \xC2\xB7 2 reconnects \xC2\xB7 last "
              "packet 0.2 s ago");
    // A negative age changes the word only while the link streams: Streaming with -1 is "no data
    // yet", but CannotOpen with -1 stays "cannot open". The failure text is still empty here, so
    // no reason follows it.
    const struct {
        LinkState state;
        double age;
        bool learning;
        const char* word;
    } cases[] = {
        {LinkState::Streaming, -1, false, "no data yet"},
        {LinkState::Silent, 3, false, "no data"},
        {LinkState::Stopped, 3, false, "stopped"},
        {LinkState::Stopping, 3, false, "stopping"},
        {LinkState::Gone, 3, false, "gone, reconnecting"},
        {LinkState::CannotOpen, -1, false, "cannot open"},
        {LinkState::Streaming, 0, true, "streaming, learning ranges"},
    };
    for (const auto& c : cases) {
        v.state = c.state;
        v.age = c.age;
        v.learning = c.learning;
        EXPECT_EQ(StateName(v), c.word);
        // The space on each side belongs to the separators, so the word has to stand as a field
        // inside the line, neither first nor last.
        EXPECT_NE(GloveStatusText({"g", 1, ""}, v).find(std::string(" ") + c.word + " "),
                  std::string::npos)
            << c.word;
    }
    // The view still holds the last row, streaming and learning; only its age goes back to -1.
    v.age = -1;
    EXPECT_NE(GloveStatusText({"g", 1, ""}, v).find("no packet yet"), std::string::npos);
    // A permission problem comes with its fix; other failures do not.
    v.state = LinkState::CannotOpen;
    // The last table row left this set.
    v.learning = false;
    v.failure = "permission denied";
    // The expected text stops before the closing bracket, so only the hint's beginning is fixed.
    EXPECT_NE(GloveStatusText({"g", 1, "/dev/ttyUSB0"}, v)
                  .find("cannot open: permission denied (join the dialout group: sudo usermod "
                        "-aG dialout $USER"),
              std::string::npos);
    // The state is still CannotOpen, so the dialout hint does not come with every failed open.
    v.failure = "no such device";
    EXPECT_EQ(GloveStatusText({"g", 1, ""}, v).find("dialout"), std::string::npos);
    // The row's tooltip adds the diagnosis of a failed open, and only then.
    v.diagnosis = "COM1: /dev/ttyUSB0 is not there";
    EXPECT_EQ(RowTipText({"g", 1, ""}, v),
              GloveStatusText({"g", 1, ""}, v) + "\nCOM1: /dev/ttyUSB0 is not there");
    // The diagnosis stays set, yet the tip must equal the plain status text: an old diagnosis may
    // not show once the link streams again.
    v.state = LinkState::Streaming;
    v.failure.clear();
    EXPECT_EQ(RowTipText({"g", 1, ""}, v), GloveStatusText({"g", 1, ""}, v));
    EXPECT_EQ(SamplingCountText(0), "No glove sampling");
    EXPECT_EQ(SamplingCountText(1), "1 glove sampling");
    EXPECT_EQ(SamplingCountText(3), "3 gloves sampling");
    EXPECT_EQ(SaveNote(true, 1, "/w/mirel.ini"), "Saved 1 glove to /w/mirel.ini");
    // Zero is written as a figure here, while the sampling count says "No glove". A failed save
    // names no count, as the 2 in the next line shows.
    EXPECT_EQ(SaveNote(true, 0, "/w/mirel.ini"), "Saved 0 gloves to /w/mirel.ini");
    EXPECT_EQ(SaveNote(false, 2, "/w/mirel.ini"), "Could not save to /w/mirel.ini");
}

} // namespace

namespace {

// The rows fix which reading wins. Learning changes the icon of a streaming link but not of a
// stopped one, and an age of -1 turns streaming into NoData. The replay flag goes before the age:
// a streaming replay with -1 still shows ReplayPlaying.
TEST(StateIcons, EveryStateTheOperatorMustTellApartHasItsOwnIcon) {
    const struct {
        LinkState state;
        double age;
        bool learning;
        StateIcon icon;
        // The default lets the rows of live gloves leave this value out.
        bool replay = false;
    } cases[] = {
        {LinkState::Stopped, 1, false, StateIcon::Stopped},
        {LinkState::Stopped, 1, true, StateIcon::Stopped},
        {LinkState::Streaming, 0, false, StateIcon::Streaming},
        {LinkState::Streaming, 0, true, StateIcon::Learning},
        {LinkState::Streaming, -1, false, StateIcon::NoData},
        {LinkState::Silent, 2, false, StateIcon::NoData},
        {LinkState::Opening, -1, false, StateIcon::NoData},
        {LinkState::Gone, 2, false, StateIcon::Gone},
        {LinkState::CannotOpen, -1, false, StateIcon::CannotOpen},
        {LinkState::Stopping, 1, false, StateIcon::Stopping},
        // A replay's glove plays or is paused (ended), never like a live glove.
        {LinkState::Streaming, 0, false, StateIcon::ReplayPlaying, true},
        {LinkState::Streaming, -1, false, StateIcon::ReplayPlaying, true},
        {LinkState::Stopped, 1, false, StateIcon::ReplayPaused, true},
    };
    for (const auto& c : cases) {
        LinkView v;
        v.state = c.state;
        v.age = c.age;
        v.learning = c.learning;
        v.replay = c.replay;
        // Compared as numbers, so that a mismatch prints readable values.
        EXPECT_EQ(static_cast<int>(IconOf(v)), static_cast<int>(c.icon))
            << static_cast<int>(c.state);
    }
    // Colours differ pairwise, so no two states look alike.
    for (int a = 0; a < kStateIcons; ++a)
        for (int b = a + 1; b < kStateIcons; ++b)
            EXPECT_FALSE(IconColour(static_cast<StateIcon>(a)) ==
                         IconColour(static_cast<StateIcon>(b)))
                << a << " vs " << b;
}

} // namespace

namespace {

// The middle dot takes two bytes in UTF-8, so this is four bytes but three characters; Measure
// below counts the characters.
const char* const kDot = " \xC2\xB7 ";

// The short forms of the status bar's texts: what fits at 800 pixels.
TEST(StatusText, ShortFormsKeepTheFiguresThatMatter) {
    LinkView v;
    v.state = LinkState::Streaming;
    v.age = 0.04;
    v.packetsPerSecond = 575.2;
    const std::vector<std::string> live =
        GloveStatusForms({"Demo right", 21, "/home/lab/.config/velmara/ports/COM21"}, v);
    // Fatal, because the lines below index up to live[2].
    ASSERT_EQ(3u, live.size());
    // The first form is the full status text itself. The second drops the device path, the
    // discarded bytes and the age; the third also drops the port and the reconnects and shortens
    // the rate to "575/s".
    EXPECT_EQ(GloveStatusText({"Demo right", 21, "/home/lab/.config/velmara/ports/COM21"}, v),
              live[0]);
    EXPECT_EQ(std::string("Demo right") + kDot + "COM21" + kDot + "streaming" + kDot +
                  "575/576 packets/s" + kDot + "0 reconnects",
              live[1]);
    EXPECT_EQ(std::string("Demo right") + kDot + "streaming" + kDot + "575/s", live[2]);

    // The replay flag sits in the identity, not in the view. The port number and the device are
    // set all the same, so the search for "COM" below proves that they are left out.
    GloveIdentity replayed{"Demo right", 21, "/dev/pts/4"};
    replayed.replay = true;
    for (const LinkState s : {LinkState::Streaming, LinkState::Stopped}) {
        v.state = s;
        const char* state = s == LinkState::Streaming ? "playing" : "paused";
        const std::vector<std::string> forms = GloveStatusForms(replayed, v);
        ASSERT_EQ(3u, forms.size());
        EXPECT_EQ(std::string("Replay of Demo right") + kDot + state + kDot + "575/576 packets/s" +
                      kDot + "last packet 0.0 s ago",
                  forms[0]);
        EXPECT_EQ(std::string("Replay of Demo right") + kDot + state, forms[2]);
        for (const std::string& f : forms)
            EXPECT_EQ(std::string::npos, f.find("COM")) << "a replay has no port: " << f;
    }

    // The extra brackets keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"No glove sampling", "0 sampling"}), SamplingCountForms(0));
    EXPECT_EQ((std::vector<std::string>{"2 gloves sampling", "2 sampling"}), SamplingCountForms(2));
    // With both signs off the list is empty, which hides the field.
    EXPECT_TRUE(SignForms(false, "127.0.0.1:9000", false, "127.0.0.1:9001").empty());
    EXPECT_EQ((std::vector<std::string>{"OSC to 10.0.0.2:9000", "OSC"}),
              SignForms(true, "10.0.0.2:9000", false, "127.0.0.1:9001"));
    EXPECT_EQ(
        (std::vector<std::string>{"Remote control on 127.0.0.1:9001", "Remote control", "RC"}),
        SignForms(false, "10.0.0.2:9000", true, "127.0.0.1:9001"));
    // With both on, each form names both signs, so even the shortest, "OSC" and "RC", tells that
    // the two are running.
    EXPECT_EQ((std::vector<std::string>{
                  std::string("OSC to 10.0.0.2:9000") + kDot + "remote control on 127.0.0.1:9001",
                  std::string("OSC") + kDot + "remote control", std::string("OSC") + kDot + "RC"}),
              SignForms(true, "10.0.0.2:9000", true, "127.0.0.1:9001"));
}

// Seven pixels a character: near enough the status bar's font to weigh the texts.
int Measure(const std::string& text) {
    int chars = 0;
    // A UTF-8 continuation byte has 10 as its top bits, so masking with 0xC0 leaves 0x80 and it
    // adds nothing. The separator kDot thus weighs 21 pixels, not 28.
    for (const char c : text)
        chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80; // UTF-8 code points
    return 7 * chars;
}

// The bar's layout at 800 pixels (and at 1920): which form of each field shows. The recording's
// state always shows, the shown glove's state and rate next, the rest as room allows.
TEST(StatusLayout, WhatShowsAt800Pixels) {
    const std::vector<std::string> glove = {
        std::string("Demo right") + kDot + "COM21 /home/lab/.config/velmara/ports/COM21" + kDot +
            "streaming" + kDot + "575/576 packets/s" + kDot + "0 bytes discarded" + kDot +
            "0 reconnects" + kDot + "last packet 0.0 s ago",
        std::string("Demo right") + kDot + "COM21" + kDot + "streaming" + kDot +
            "575/576 packets/s" + kDot + "0 reconnects",
        std::string("Demo right") + kDot + "streaming" + kDot + "575/s"};
    const std::vector<std::string> count = {"2 gloves sampling", "2 sampling"};
    const std::vector<std::string> signs = {
        std::string("OSC to 127.0.0.1:9000") + kDot + "remote control on 127.0.0.1:9001",
        std::string("OSC") + kDot + "remote control", std::string("OSC") + kDot + "RC"};
    const std::vector<std::string> replay = {"Replay of session-20270102.csv: 0:12 of 1:30 at 4x",
                                             "Replay 0:12 of 1:30 at 4x", "Replay 0:12/1:30"};
    const std::vector<std::string> recording = {
        std::string("REC 0:01:05") + kDot + "37,440 rows" + kDot + "3.9 MB" + kDot + "3 markers",
        std::string("REC 0:01:05") + kDot + "3 markers", "REC 0:01:05"};
    const std::vector<std::string> stopped = {std::string("Recording stopped at 0:00:30") + kDot +
                                                  "12,000 rows" + kDot + "1.2 MB",
                                              "REC stopped at 0:00:30", "REC stopped"};
    const std::vector<std::string> none;
    struct Case {
        const char* what;
        int width;
        std::vector<std::string> forms[kSessionFields];
        // Handed to SessionBarFields with the grip: 12 in the rows with a running recording, 0 in
        // the others.
        int dot;
        int form[kSessionFields]; // glove, count, signs, replay, recording; -1 hidden
    };
    // In Measure's pixels the glove's forms take 1029, 455 and 210. One live glove at 800 gets the
    // 455 form beside the count's 119. With everything on, the texts chosen take 210 + 70 + 56 +
    // 175 + 161 = 672; the 455 form would make that 917. A stopped recording keeps its full 357,
    // which with 119 and 455 would be 931, so the glove falls to 210. At 1920 the choice takes
    // 1785, and the longest signs or replay text would pass the width.
    const Case cases[] = {
        {"one live glove", 800, {glove, count, none, none, none}, 0, {1, 0, -1, -1, -1}},
        {"everything on", 800, {glove, count, signs, replay, recording}, 12, {2, 1, 2, 1, 1}},
        {"a recording stopped", 800, {glove, count, none, none, stopped}, 0, {2, 0, -1, -1, 0}},
        {"everything on, wide",
         1920,
         {glove, count, signs, replay, recording},
         12,
         {0, 0, 1, 1, 0}},
    };
    const int grip = 23;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<StatusFieldForms> fields = SessionBarFields(c.forms, c.dot, grip);
        // The plan gets the measuring function as an argument, so the choice can be checked
        // without a font or a window.
        const StatusPlan plan = PlanStatusBar(fields, c.width, kSessionPadding, Measure);
        ASSERT_EQ(static_cast<std::size_t>(kSessionFields), plan.form.size());
        int total = 0;
        for (int i = 0; i < kSessionFields; ++i) {
            EXPECT_EQ(c.form[i], plan.form[i]) << "field " << i;
            total += plan.widths[i];
            // A hidden field must take no width. The continue also keeps -1 from being used as an
            // index into the forms below.
            if (plan.form[i] < 0) {
                EXPECT_EQ(0, plan.widths[i]) << "field " << i;
                continue;
            }
            // Room for the text shown, whole.
            EXPECT_GE(plan.widths[i],
                      Measure(c.forms[i][plan.form[i]]) + kSessionPadding + fields[i].extra)
                << "field " << i;
        }
        EXPECT_EQ(c.width, total) << "the glove's field takes what is left";
    }
}

} // namespace
