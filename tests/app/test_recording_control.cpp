// The recording commands on a real frame under the display: start into a file, the status bar
// line, a marker from the M key on the selected glove's next row, stop; a write failure ends
// with the operator message. And the status texts themselves.
#include "CsvReader.h"
#include "GuiTest.h"
#include "RecordingControl.h"
#include "RecordingTestSupport.h"
#include "ReplayControl.h"
#include "SessionText.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>

using namespace rectest;

namespace {

// The recorder's duration is in nanoseconds and the replay's times are in microseconds; the texts
// below depend on that difference.
TEST(SessionTextTest, NamesAndStatusLines) {
    // Each part of the date and time is padded to a fixed width, so names sort by time: 1:30:05
    // becomes 013005.
    EXPECT_EQ("velmara-20261216-013005.csv",
              DefaultRecordingName(wxDateTime(16, wxDateTime::Dec, 2026, 1, 30, 5)));
    // Seconds drop their fraction, so 65.5 s reads 0:01:05, and 3723 s is 1 h 2 min 3 s. Sizes are
    // decimal, 3912345 bytes giving 3.9 MB, and a single byte already shows as 1 kB. The failed
    // flag replaces the figures altogether.
    struct Case {
        rec::RecorderStatus s;
        const char* text;
    } cases[] = {
        {{true, false, 65500000000LL, 37440, 3912345}, "Recording 0:01:05, 37,440 rows, 3.9 MB"},
        {{true, false, 3723000000000LL, 999, 1}, "Recording 1:02:03, 999 rows, 1 kB"},
        {{false, true, 1, 1, 1}, "Recording failed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, RecordingStatusText(c.s));
    // The position rounds down and the total rounds up: 12.5 s reads 0:12 and 89.1 s reads 1:30.
    // That way even a recording of 10 microseconds has a length of 0:01. Speed 0 means as fast as
    // possible.
    EXPECT_EQ("Replay 0:12 of 1:30 at 4x", ReplayStatusText(12500000, 89100000, 4, true, false));
    EXPECT_EQ("Replay 0:12 of 1:30, paused", ReplayStatusText(12500000, 89100000, 4, false, false));
    EXPECT_EQ("Replay 1:30 of 1:30, ended", ReplayStatusText(90000000, 90000000, 1, true, true));
    EXPECT_EQ("Replay 0:00 of 0:01 as fast as possible", ReplayStatusText(0, 10, 0, true, false));
}

class RecordingControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        guitest::ClearMessages();
        frame = new wxFrame(nullptr, wxID_ANY, "recording");
        panel = new wxPanel(frame);
        menu = new wxMenu;
        auto* bar = new wxMenuBar;
        bar->Append(menu, "File");
        frame->SetMenuBar(bar);
        // The control asks for its gloves, live streams and selected glove through callbacks into
        // this fixture, so it must not outlive the fixture's fields.
        control = std::make_unique<RecordingControl>(
            frame,
            [this] {
                return std::vector<rec::GloveInfo>{a.info, b.info};
            },
            [this] {
                return std::vector<LiveStream>{{1, a.ring, "Streaming", "/dev/pts/91"},
                                               {2, b.ring, "Streaming", "/dev/pts/92"}};
            },
            [this] { return selected; });
        // Exit goes in first, so inserting at position 0 must push it down behind the recording
        // items.
        menu->Append(wxID_EXIT, "Exit");
        control->InsertMenuItems(menu, 0);
        frame->Show();
        frame->Raise();
        // The key test needs a frame that is really on the screen, because focus and simulated
        // input go through the display.
        ASSERT_TRUE(guitest::PumpUntil([&] { return frame->IsShownOnScreen(); }, 10000));
    }
    void TearDown() override {
        // The control goes first, as it works on this frame's menu and status bar. Destroy only
        // schedules the deletion of a top-level window; pumping events lets it happen before the
        // next test.
        control.reset();
        frame->Destroy();
        guitest::Pump(50);
    }
    // Reads the last field of the status bar. SetUp creates no bar, so an empty string stands for
    // none being there yet.
    wxString Status() {
        wxStatusBar* bar = frame->GetStatusBar();
        return bar ? bar->GetStatusText(bar->GetFieldsCount() - 1) : wxString();
    }

    StreamedGlove a{Info(1, "left", 91)}, b{Info(2, "right", 92)};
    // Glove b, the second one, is selected, so a marker that wrongly went to the first glove would
    // show.
    int selected = 2;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxMenu* menu = nullptr;
    std::unique_ptr<RecordingControl> control;
    TempDir dir;
};

TEST_F(RecordingControlTest, MenuItemsStatusAndKeyMarker) {
    // The three recording items and Exit.
    ASSERT_EQ(4u, menu->GetMenuItemCount());
    EXPECT_EQ("Exit", menu->FindItemByPosition(3)->GetItemLabel());
    EXPECT_EQ("Start Recording...\tCtrl+R", menu->FindItemByPosition(0)->GetItemLabel());
    EXPECT_EQ("Stop Recording", menu->FindItemByPosition(1)->GetItemLabel());
    EXPECT_EQ("Marker...", menu->FindItemByPosition(2)->GetItemLabel());

    const std::string path = dir.path + "/gui.csv";
    ASSERT_TRUE(control->Start(path));
    ASSERT_TRUE(control->Recording());
    for (int i = 0; i < 5; ++i) {
        a.Publish(FixedSample(100));
        b.Publish(FixedSample(200));
    }
    // Five packets from each of two gloves make 10 rows. Waiting for them to be written keeps them
    // ahead of the marker, whatever the pace of the writer.
    ASSERT_TRUE(guitest::PumpUntil([&] { return control->Recorder().Status().rows >= 10; }, 10000));
    // The prefix stops before the last digit of the seconds, so a slow run of up to nine seconds
    // still matches.
    ASSERT_TRUE(guitest::PumpUntil([&] { return Status().StartsWith("Recording 0:00:0"); }, 5000))
        << Status();
    EXPECT_TRUE(Status().Contains(" rows, ")) << Status();

    // The key goes to the frame's focused window as an operator presses it.
    panel->SetFocus();
    // Focus arrives with a later event. A key sent before that could go to another window.
    ASSERT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == panel; }, 10000));
    wxUIActionSimulator keys;
    keys.Char('m');
    // The marker is stamped when the key arrives: wait for it before the next packets.
    ASSERT_TRUE(guitest::PumpUntil([&] { return control->MarkersSent() == 1; }, 10000));
    // The number the next packet of glove 2 will carry; it has to be read before Publish moves it
    // on.
    const uint64_t firstAfter = b.seq;
    // Glove 1 also publishes after the key, and does so first, which shows that the marker waits
    // for the selected glove's row.
    a.Publish(FixedSample(110));
    b.Publish(FixedSample(210));
    control->Toggle(); // Ctrl+R while recording stops it
    EXPECT_FALSE(control->Recording());
    EXPECT_TRUE(Status().EndsWith(", stopped")) << Status();

    rec::Recording r;
    std::string error;
    // The file is read straight after the stop without pumping events, so the stop must have
    // written it out completely.
    ASSERT_TRUE(rec::LoadRecording(path, &r, &error)) << error;
    // 5 x 2 rows before the marker and 2 after it.
    ASSERT_EQ(12u, r.rows.size());
    ASSERT_EQ(2u, r.gloves.size());
    EXPECT_EQ("/dev/pts/92", r.gloves[1].device);
    EXPECT_EQ("right", r.gloves[1].label);
    int marked = 0;
    for (const auto& row : r.rows)
        if (!row.marker.empty()) {
            ++marked;
            EXPECT_EQ(2, row.gloveId);
            EXPECT_EQ(firstAfter, row.seq);
            EXPECT_EQ("marker 1", row.marker);
        }
    // The marker belongs to a single row and is not repeated on later ones.
    EXPECT_EQ(1, marked);
    EXPECT_TRUE(guitest::Messages().empty());
}

TEST_F(RecordingControlTest, WriteFailureTellsTheOperator) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit on file size is lowered, so it can be raised again without privileges.
    // It holds for the whole process, not just for the recording.
    small.rlim_cur = 20000;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    ASSERT_TRUE(control->Start(dir.path + "/small.csv"));
    // 400 rows take more than the 20000 bytes allowed, so a write fails while the recording runs.
    for (int i = 0; i < 400; ++i)
        a.Publish(FixedSample(100 + i));
    // The result is kept rather than asserted at once, so that a timeout cannot leave the test
    // before the old limit is back.
    const bool told = guitest::PumpUntil([&] { return !guitest::Messages().empty(); }, 10000);
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_TRUE(told);
    EXPECT_TRUE(guitest::Messages()[0].StartsWith("Recording stopped. Cannot write "))
        << guitest::Messages()[0];
    EXPECT_FALSE(control->Recording());
    EXPECT_EQ("Recording failed", Status());
    // The folder does not exist, so here the start itself is refused. It adds a second message to
    // the one from the failed write.
    EXPECT_FALSE(control->Start(dir.path + "/missing/x.csv"));
    EXPECT_EQ(2u, guitest::Messages().size());
}

} // namespace

namespace {

// The replay commands on a frame of their own: a bad file is refused with its reason; a good
// one plays into the record the frame gave for its glove, at the speed chosen in the menu, and
// restarts.
TEST(ReplayControlTest, OpensPlaysAndRestartsFromTheMenu) {
    // Messages are shared between tests, and the counts below rely on an empty list.
    guitest::ClearMessages();
    TempDir dir;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "replay");
    auto* file = new wxMenu;
    file->Append(wxID_EXIT, "Exit");
    auto* bar = new wxMenuBar;
    bar->Append(file, "File");
    frame->SetMenuBar(bar);
    DataGlove record;
    std::atomic<int> rows{0};
    // The first callback hands out a record for glove id 4 and null for other ids. The second
    // counts a row only if it was played into that record.
    auto control = std::make_unique<ReplayControl>(
        frame, [&](const rec::GloveInfo& g) { return g.id == 4 ? &record : nullptr; },
        [&](const rec::ReplayGlove& g) { rows += g.record == &record; });
    control->InsertMenuItems(file, 0);
    frame->Show();
    // Finds an item by its labels and sends its command straight to the frame, without opening the
    // menu. The bar above holds just File, so the Replay menu comes from the control.
    const auto choose = [&](const char* menu, const char* item) {
        const int id = bar->FindMenuItem(menu, item);
        ASSERT_NE(wxNOT_FOUND, id) << item;
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    };
    EXPECT_EQ("Replay Recording...", file->FindItemByPosition(0)->GetItemLabel());

    const std::string bad = dir.path + "/bad.csv", good = dir.path + "/good.csv";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is opened for replay.
    std::ofstream(bad) << "a,b\n";
    std::ofstream(good) << SyntheticRecording(300, 100);
    EXPECT_FALSE(control->Open(bad));
    ASSERT_EQ(1u, guitest::Messages().size());
    EXPECT_EQ("Cannot replay: " + bad + ", line 1: not the column header of a Velmara recording",
              guitest::Messages()[0]);

    // Chosen while nothing is open: the speed has to carry over to the player that Open creates.
    choose("Replay", "As Fast as Possible");
    ASSERT_TRUE(control->Open(good));
    ASSERT_TRUE(guitest::PumpUntil([&] { return control->Player()->Finished(); }, 10000));
    EXPECT_EQ(300, rows.load());
    EXPECT_FLOAT_EQ(0.0f, record.Snapshot().percent[2]) << "the calibration from row 100 on";
    ASSERT_TRUE(guitest::PumpUntil(
        [&] { return frame->GetStatusBar()->GetStatusText(0) == "Replay 0:02 of 0:03, ended"; },
        5000))
        << frame->GetStatusBar()->GetStatusText(0);

    choose("Replay", "Speed 4x");
    choose("Replay", "Restart");
    // The counter runs on from the first pass, so 320 means 20 rows after the restart. At 4x the
    // recording of about 3 s lasts some 0.75 s, which leaves time to check before row 100 changes
    // the calibration.
    ASSERT_TRUE(guitest::PumpUntil([&] { return rows >= 320; }, 10000));
    EXPECT_FALSE(control->Player()->Finished());
    EXPECT_FLOAT_EQ(50.0f, record.Snapshot().percent[2]) << "the first ranges again";
    // The item toggles, and the replay is playing at this point, so it pauses.
    choose("Replay", "Pause / Play");
    ASSERT_TRUE(guitest::PumpUntil([&] { return !control->Player()->Playing(); }, 5000));
    choose("Replay", "End Replay");
    EXPECT_EQ(nullptr, control->Player());
    control.reset();
    frame->Destroy();
    guitest::Pump(50);
}

} // namespace
