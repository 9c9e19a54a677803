// The recording commands on a real frame under the display: start into a file, the status bar
// line, a marker from the M key on the selected glove's next row, stop; a write failure ends
// with the operator message. And the status texts themselves.
#include "CsvReader.h"
#include "GuiTest.h"
#include "RecordingControl.h"
#include "RecordingTestSupport.h"
#include "ReplayBar.h"
#include "ReplayControl.h"
#include "ReportOutput.h"
#include "ReportText.h"
#include "SessionBar.h"
#include "SessionText.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/resource.h>

using namespace rectest;

namespace {

// Covers recording and replay from their wording to the working commands: first the texts made
// from plain status values, then RecordingControl on a frame with two simulated gloves, then
// ReplayControl on a frame of its own. Samples published by the gloves reach the recorder through
// their rings and become rows of a CSV file, which the tests load again to see what was kept and
// where the markers landed. Rows, keys, status lines and reports arrive while events are pumped,
// so a step waits for its effect before the next one starts.
TEST(SessionTextTest, NamesAndStatusLines) {
    EXPECT_EQ("velmara-20261216-013005.csv",
              DefaultRecordingName(wxDateTime(16, wxDateTime::Dec, 2026, 1, 30, 5)));
    // The status holds two flags, the time in nanoseconds, the rows, the bytes and the markers.
    // Time is cut to whole seconds, 65.5 s to 0:01:05, and 3723 s reads 1:02:03. Sizes are in
    // thousands: 3,912,345 bytes are 3.9 MB, while a single byte already counts as 1 kB. Without
    // markers that part is left out, and a failure replaces all the figures.
    struct Case {
        rec::RecorderStatus s;
        const char* text;
    } cases[] = {
        {{true, false, 65500000000LL, 37440, 3912345}, "Recording 0:01:05, 37,440 rows, 3.9 MB"},
        {{true, false, 3723000000000LL, 999, 1}, "Recording 1:02:03, 999 rows, 1 kB"},
        {{false, true, 1, 1, 1}, "Recording failed"},
        {{true, false, 2000000000LL, 5, 1000, 1}, "Recording 0:00:02, 5 rows, 1 kB, 1 marker"},
        {{true, false, 2000000000LL, 5, 1000, 12}, "Recording 0:00:02, 5 rows, 1 kB, 12 markers"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, RecordingStatusText(c.s));
    // Times are in microseconds. The position is cut to whole seconds, 12.5 s to 0:12, but the
    // length is rounded up, 89.1 s to 1:30; even 10 microseconds read as 0:01. Speed 0 stands for
    // as fast as possible, and an ended replay says so although its playing flag is still set.
    EXPECT_EQ("Replay 0:12 of 1:30 at 4x", ReplayStatusText(12500000, 89100000, 4, true, false));
    EXPECT_EQ("Replay 0:12 of 1:30, paused", ReplayStatusText(12500000, 89100000, 4, false, false));
    EXPECT_EQ("Replay 1:30 of 1:30, ended", ReplayStatusText(90000000, 90000000, 1, true, true));
    EXPECT_EQ("Replay 0:00 of 0:01 as fast as possible", ReplayStatusText(0, 10, 0, true, false));

    // The status bar's forms, longest first; the recording's state is in every one.
    const wxString dot = wxString::FromUTF8(" \xC2\xB7 ");
    // An empty list means there is nothing to show, as before the first recording. The shorter
    // forms give up the rows and the size first; the markers go last, and the state stays.
    struct Forms {
        rec::RecorderStatus s;
        std::vector<wxString> forms;
    } recordings[] = {
        {{false, false, 0, 0, 0, 0}, {}}, // none yet
        {{true, false, 65500000000LL, 37440, 3912345, 3},
         {"REC 0:01:05" + dot + "37,440 rows" + dot + "3.9 MB" + dot + "3 markers",
          "REC 0:01:05" + dot + "3 markers", "REC 0:01:05"}},
        {{false, false, 30200000000LL, 12000, 1234567, 0},
         {"Recording stopped at 0:00:30" + dot + "12,000 rows" + dot + "1.2 MB",
          "REC stopped at 0:00:30", "REC stopped"}},
        {{false, true, 1, 1, 1, 0}, {"Recording failed", "REC failed"}},
    };
    for (const Forms& f : recordings)
        EXPECT_EQ(f.forms, RecordingStatusForms(f.s));
    EXPECT_EQ((std::vector<wxString>{"Replay of a.csv: 0:12 of 1:30 at 4x",
                                     "Replay 0:12 of 1:30 at 4x", "Replay 0:12/1:30"}),
              ReplayStatusForms("a.csv", 12500000, 89100000, 4, true, false));
    // The shortest paused form puts "Paused" in the place of "Replay", so the state survives in
    // the narrowest field.
    EXPECT_EQ((std::vector<wxString>{"Replay of a.csv: 0:12 of 1:30, paused",
                                     "Replay 0:12 of 1:30, paused", "Paused 0:12/1:30"}),
              ReplayStatusForms("a.csv", 12500000, 89100000, 4, false, false));
    EXPECT_EQ("Replay ended", ReplayStatusForms("a.csv", 9, 9, 1, true, true).back());
    // The title takes the recording's time in seconds; -1 means that none runs and leaves the name
    // alone. The last argument adds the star.
    EXPECT_EQ(wxString::FromUTF8("\xE2\x97\x8F REC 0:01:05 \xE2\x80\x93 Velmara *"),
              WindowTitle("Velmara", 65, true));
    EXPECT_EQ("Velmara (read-only)", WindowTitle("Velmara (read-only)", -1, false));
}

// A frame with a File menu, two simulated gloves and the control under test. The callbacks read
// the fixture's members whenever they are called, so a test can change `selected` or `answer`
// while a recording runs and the control sees the new value the next time it asks.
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
        // The first callback describes the gloves, the second gives the rings their samples come
        // through, the third the selected glove's id. Ids 1 and 2 must mean the same glove in the
        // first two, since rows and markers are told apart by them.
        control = std::make_unique<RecordingControl>(
            frame,
            [this] {
                return std::vector<rec::GloveInfo>{a.info, b.info};
            },
            [this] {
                return std::vector<GloveStream>{
                    {1, a.ring, LinkState::Streaming, "/dev/pts/91", false, {}},
                    {2, b.ring, LinkState::Streaming, "/dev/pts/92", false, {}}};
            },
            [this] { return selected; }, clock);
        control->onNote = [this](const wxString& text) { notes.push_back(text); };
        // Answers in place of a question box, so that Toggle returns at once with the answer set
        // by the test.
        control->ask = [this](const wxString& question, const wxString&, const wxString&) {
            questions.push_back(question);
            return answer;
        };
        menu->Append(wxID_EXIT, "Exit");
        // Position 0 puts the commands in front of Exit, which was added first.
        control->InsertMenuItems(menu, 0);
        frame->Show();
        // The simulated keys go to the active window, so the frame is brought to the front.
        frame->Raise();
        ASSERT_TRUE(guitest::PumpUntil([&] { return frame->IsShownOnScreen(); }, 10000));
    }
    void TearDown() override {
        // The control goes first: it was handed the frame and has its items in the frame's menu.
        control.reset();
        frame->Destroy();
        guitest::Pump(50);
    }
    wxString Status() {
        // Without a status bar the cast gives null and the text is empty, so a wait on the status
        // goes on instead of failing on a null pointer. FullText is the field's longest text,
        // whatever the width shows.
        auto* bar = dynamic_cast<SessionBar*>(frame->GetStatusBar());
        return bar ? bar->FullText(SessionBar::kRecording) : wxString();
    }

    // The command of the menu item labelled `label`, as the menu sends it.
    void Choose(const wxString& label) {
        // GetItemLabelText leaves out the shortcut, so "Start Recording..." finds the item
        // labelled with Ctrl+R.
        for (const wxMenuItem* item : menu->GetMenuItems())
            if (item->GetItemLabelText() == label) {
                // The event goes straight to the frame, past the menu, so a greyed item would run
                // too; whether an item is on is asked through Enabled.
                wxCommandEvent event(wxEVT_MENU, item->GetId());
                frame->GetEventHandler()->ProcessEvent(event);
                return;
            }
        ADD_FAILURE() << "no item " << label.utf8_str().data();
    }
    bool Enabled(const wxString& label) {
        for (const wxMenuItem* item : menu->GetMenuItems())
            if (item->GetItemLabelText() == label)
                return item->IsEnabled();
        ADD_FAILURE() << "no item " << label.utf8_str().data();
        return false;
    }
    std::vector<std::string> MarkersIn(const std::string& path) {
        rec::Recording r;
        std::string error;
        EXPECT_TRUE(rec::LoadRecording(path, &r, &error)) << error;
        std::vector<std::string> markers;
        // Rows are read in file order, so the markers come back in the order in which they were
        // written.
        for (const auto& row : r.rows)
            if (!row.marker.empty())
                markers.push_back(row.marker);
        return markers;
    }
    // Publishes a row of each glove until the recorder has written them all.
    void PublishAndWait() {
        // One row of each glove makes two more than before. A recording has to be running, or the
        // wait ends in a failure after ten seconds. A marker waiting for the selected glove's next
        // row gets that row here.
        const uint64_t before = control->Recorder().Status().rows;
        a.Publish(FixedSample(100));
        b.Publish(FixedSample(200));
        ASSERT_TRUE(guitest::PumpUntil(
            [&] { return control->Recorder().Status().rows >= before + 2; }, 10000));
    }

    StreamedGlove a{Info(1, "left", 91)}, b{Info(2, "right", 92)};
    // The id of the right glove; -1 stands for no selection.
    int selected = 2;
    std::vector<wxString> notes;
    std::vector<wxString> questions;
    bool answer = false;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxMenu* menu = nullptr;
    // Declared before the control that is given it, so it is destroyed after it.
    DisplayClock clock;
    std::unique_ptr<RecordingControl> control;
    TempDir dir;
};

TEST_F(RecordingControlTest, MenuItemsStatusAndKeyMarker) {
    // Five commands and Exit.
    ASSERT_EQ(6u, menu->GetMenuItemCount());
    EXPECT_EQ("Exit", menu->FindItemByPosition(5)->GetItemLabel());
    EXPECT_EQ("Start Recording...\tCtrl+R", menu->FindItemByPosition(0)->GetItemLabel());
    EXPECT_EQ("Stop Recording", menu->FindItemByPosition(1)->GetItemLabel());
    EXPECT_EQ("Marker...", menu->FindItemByPosition(2)->GetItemLabel());
    EXPECT_EQ("Marker Keys...", menu->FindItemByPosition(3)->GetItemLabel());
    EXPECT_EQ("Open Last Report", menu->FindItemByPosition(4)->GetItemLabel());

    const std::string path = dir.path + "/gui.csv";
    ASSERT_TRUE(control->Start(path));
    ASSERT_TRUE(control->Recording());
    // Five rounds of two gloves make the ten rows awaited below.
    for (int i = 0; i < 5; ++i) {
        a.Publish(FixedSample(100));
        b.Publish(FixedSample(200));
    }
    ASSERT_TRUE(guitest::PumpUntil([&] { return control->Recorder().Status().rows >= 10; }, 10000));
    // The last digit of the seconds is left open, so the check holds for the first ten seconds of
    // the recording.
    ASSERT_TRUE(guitest::PumpUntil([&] { return Status().StartsWith("REC 0:00:0"); }, 5000))
        << Status();
    EXPECT_TRUE(Status().Contains(" rows \xC2\xB7 ")) << Status();
    EXPECT_TRUE(dynamic_cast<SessionBar*>(frame->GetStatusBar())->RecordingDot());

    // The key goes to the frame's focused window as an operator presses it.
    panel->SetFocus();
    ASSERT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == panel; }, 10000));
    wxUIActionSimulator keys;
    keys.Char('m');
    // The marker is stamped when the key arrives: wait for it before the next packets.
    ASSERT_TRUE(guitest::PumpUntil([&] { return control->MarkersSent() == 1; }, 10000));
    // The sequence number the right glove's next packet will carry, read before that packet is
    // published. The marker has to land on this very row, not on one already written.
    const uint64_t firstAfter = b.seq;
    a.Publish(FixedSample(110));
    b.Publish(FixedSample(210));
    answer = true;
    control->Toggle(); // Ctrl+R while recording offers to stop it
    EXPECT_FALSE(control->Recording());
    // Its report is being written meanwhile.
    EXPECT_TRUE(Status().StartsWith("Writing the report \xC2\xB7 Recording stopped at 0:00:0"))
        << Status();
    EXPECT_TRUE(Status().EndsWith(" \xC2\xB7 1 marker")) << Status();
    EXPECT_FALSE(dynamic_cast<SessionBar*>(frame->GetStatusBar())->RecordingDot());

    // The file is read right after the stop, without a wait: by then all rows must be in it, the
    // ten from before and the two after the marker.
    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::LoadRecording(path, &r, &error)) << error;
    ASSERT_EQ(12u, r.rows.size());
    ASSERT_EQ(2u, r.gloves.size());
    EXPECT_EQ("/dev/pts/92", r.gloves[1].device);
    EXPECT_EQ("right", r.gloves[1].label);
    // The marker belongs on one row only, of the selected glove 2. It has no text of its own, so
    // it is named by its number.
    int marked = 0;
    for (const auto& row : r.rows)
        if (!row.marker.empty()) {
            ++marked;
            EXPECT_EQ(2, row.gloveId);
            EXPECT_EQ(firstAfter, row.seq);
            EXPECT_EQ("marker 1", row.marker);
        }
    EXPECT_EQ(1, marked);
    EXPECT_TRUE(guitest::Messages().empty());
}

TEST_F(RecordingControlTest, WriteFailureTellsTheOperator) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again afterwards. A write past it raises
    // SIGXFSZ, or fails with EFBIG where that signal is ignored.
    small.rlim_cur = 20000;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    ASSERT_TRUE(control->Start(dir.path + "/small.csv"));
    // The rows outgrow the 20,000 bytes once they average more than 50 bytes each.
    for (int i = 0; i < 400; ++i)
        a.Publish(FixedSample(100 + i));
    // The result is kept and checked only after the limit is back: the limit holds for the whole
    // process, and a fatal assertion would leave the test before it was restored.
    const bool told = guitest::PumpUntil([&] { return !guitest::Messages().empty(); }, 10000);
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_TRUE(told);
    EXPECT_TRUE(guitest::Messages()[0].StartsWith("Recording stopped. Cannot write "))
        << guitest::Messages()[0];
    EXPECT_FALSE(control->Recording());
    // The report of the rows the file kept may have come meanwhile, in front.
    EXPECT_TRUE(Status().EndsWith("Recording failed")) << Status();
    // A file that cannot be created fails at once: Start returns false and its message is there
    // without pumping, the second after the write failure's.
    EXPECT_FALSE(control->Start(dir.path + "/missing/x.csv"));
    EXPECT_EQ(2u, guitest::Messages().size());
}

// Every stop writes the report beside the recording; the recording's field then says its
// verdict, and a click on the field, like File > Open Last Report, opens it in the browser.
TEST_F(RecordingControlTest, EachStopWritesItsReportAndTheFieldOpensIt) {
    std::vector<wxString> opened;
    // Catches the address instead of starting a browser; true means that one was started.
    control->Reports().open = [&](const wxString& url) {
        opened.push_back(url);
        return true;
    };
    EXPECT_FALSE(Enabled("Open Last Report"));
    std::vector<std::string> htmls;
    // Two recordings, so that the last report is seen to move on from the first to the second.
    for (const char* name : {"first", "second"}) {
        SCOPED_TRACE(name);
        const std::string csv = dir.path + "/" + name + ".csv";
        ASSERT_TRUE(control->Start(csv));
        for (int i = 0; i < 3; ++i)
            PublishAndWait();
        Choose("Stop Recording");
        // The report is written after the stop, while the field says so; the wait is for the text
        // that replaces that notice.
        ASSERT_TRUE(guitest::PumpUntil([&] { return Status().StartsWith("Report: "); }, 20000))
            << Status();
        ASSERT_FALSE(control->Reports().Results().empty());
        const report::WriteResult& done = control->Reports().Results().back();
        ASSERT_TRUE(done.ok) << done.error;
        EXPECT_EQ(csv, done.csvPath);
        EXPECT_EQ(dir.path + "/" + name + ".report.html", done.htmlPath);
        // What the field says is the report's verdict, as the file has it.
        report::Report again;
        std::string error;
        // The report is built a second time from the CSV file alone, so the verdict shown is held
        // against one worked out independently of the control.
        ASSERT_TRUE(report::BuildReport(csv, {}, &again, &error)) << error;
        EXPECT_EQ(again.verdict, done.verdict);
        // The verdict is the index, so these texts must stay in the order of its enumerators.
        const char* said[] = {"Report: complete", "Report: gaps", "Report: losses above threshold"};
        const wxString want = said[static_cast<int>(done.verdict)];
        EXPECT_TRUE(Status().StartsWith(want + " \xC2\xB7 Recording stopped at 0:00:0"))
            << Status();
        // Skipping seven characters passes over the leading "Report:"; a second one behind it
        // would mean that the notice of an earlier report was still in the field.
        EXPECT_EQ(wxNOT_FOUND, Status().Mid(7).Find("Report")) << Status();
        // However narrow the field, the verdict shows; the tip says what a click opens.
        auto* bar = dynamic_cast<SessionBar*>(frame->GetStatusBar());
        EXPECT_TRUE(bar->Shown(SessionBar::kRecording).StartsWith(want))
            << bar->Shown(SessionBar::kRecording);
        EXPECT_TRUE(bar->TipOf(SessionBar::kRecording)
                        .StartsWith(wxString::FromUTF8(done.verdictLine) + "\nClick to open " +
                                    wxString::FromUTF8(done.htmlPath)))
            << bar->TipOf(SessionBar::kRecording);
        // The verdict's line is escaped as the page escapes it; unescaped text could miss a match.
        EXPECT_NE(std::string::npos,
                  ReadFile(done.htmlPath).find(">" + report::HtmlText(done.verdictLine) + "</p>"));
        EXPECT_EQ(wxString::FromUTF8(done.htmlPath), control->Reports().LastReport());
        EXPECT_TRUE(Enabled("Open Last Report"));
        htmls.push_back(done.htmlPath);
    }
    Choose("Open Last Report");
    ASSERT_EQ(1u, opened.size());
    // The second recording's page opens, not the first one's.
    EXPECT_EQ(wxFileName::FileNameToURL(wxFileName(wxString::FromUTF8(htmls[1]))), opened[0]);
    EXPECT_TRUE(opened[0].StartsWith("file://")) << opened[0];

    // A click into the recording's field, as the operator makes it.
    auto* bar = dynamic_cast<SessionBar*>(frame->GetStatusBar());
    wxRect field;
    ASSERT_TRUE(bar->FieldRect(SessionBar::kRecording, field));
    wxUIActionSimulator mouse;
    // The simulator works in screen coordinates, the field's rectangle in the bar's own. The pump
    // lets the move arrive before the click.
    mouse.MouseMove(bar->ClientToScreen(field.GetPosition() + wxPoint(5, field.height / 2)));
    guitest::Pump(100);
    mouse.MouseClick();
    ASSERT_TRUE(guitest::PumpUntil([&] { return opened.size() == 2; }, 10000));
    EXPECT_EQ(opened[0], opened[1]);
    // A click on another field opens nothing.
    bar->SetForms(SessionBar::kGlove, {"the glove field"});
    guitest::Pump(100);
    ASSERT_TRUE(bar->FieldRect(SessionBar::kGlove, field));
    mouse.MouseMove(bar->ClientToScreen(field.GetPosition() + wxPoint(5, field.height / 2)));
    guitest::Pump(100);
    mouse.MouseClick();
    // There is no event to wait for when nothing should happen, so a fixed pause gives a wrong
    // opening the time to show.
    guitest::Pump(300);
    EXPECT_EQ(2u, opened.size());
    EXPECT_TRUE(guitest::Messages().empty());

    // A browser that cannot be started, and a report that went away, are said.
    control->Reports().open = [](const wxString&) { return false; };
    Choose("Open Last Report");
    ASSERT_EQ(1u, guitest::Messages().size());
    EXPECT_TRUE(guitest::Messages()[0].StartsWith("No browser could be started"))
        << guitest::Messages()[0];
    // The opener still answers false, yet the message now speaks of the missing file: the file is
    // looked for before a browser is tried.
    ASSERT_EQ(0, std::remove(htmls[1].c_str()));
    Choose("Open Last Report");
    ASSERT_EQ(2u, guitest::Messages().size());
    EXPECT_TRUE(guitest::Messages()[1].Contains("is not there any more")) << guitest::Messages()[1];
}

// Start Recording... while a recording runs never ends it: the item is off, a start from
// elsewhere is refused, and Ctrl+R only offers the stop. The items are on only when they can
// do something.
TEST_F(RecordingControlTest, ARunningRecordingIsNeverCutShortByAStart) {
    struct Items {
        bool start, stop, marker;
        bool operator==(const Items& o) const {
            return start == o.start && stop == o.stop && marker == o.marker;
        }
    };
    // The items are brought up to date by UpdateMenuItems, so it runs before each reading.
    // Comparing the three together shows a wrong combination, not just one wrong item.
    const auto items = [&] {
        control->UpdateMenuItems();
        return Items{Enabled("Start Recording..."), Enabled("Stop Recording"),
                     Enabled("Marker...")};
    };
    EXPECT_TRUE((items() == Items{true, false, false}));
    control->Marker("early");
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ("No recording runs: no marker set", notes.back());

    const std::string first = dir.path + "/first.csv", second = dir.path + "/second.csv";
    ASSERT_TRUE(control->Start(first));
    EXPECT_TRUE((items() == Items{false, true, true}));
    // The callback now reports no selected glove. The recording goes on and can be stopped, but a
    // marker has no row to go to.
    selected = -1;
    EXPECT_TRUE((items() == Items{false, true, false})) << "no glove to mark";
    control->Marker("nobody");
    EXPECT_EQ("No glove selected: no marker set", notes.back());
    // A refused marker must not use up a number, neither without a recording nor without a glove.
    EXPECT_EQ(0, control->MarkersSent());
    selected = 2;

    EXPECT_FALSE(control->Start(second)) << "a remote start while recording";
    EXPECT_TRUE(control->Recording());
    EXPECT_EQ(first, control->Recorder().Path());
    // The refusal comes before the file is created, so no empty second.csv is left behind.
    EXPECT_FALSE(wxFileExists(second));
    answer = false;
    // The question names the file that is running, and a no leaves the recording as it was; the
    // rows published next prove that it still writes.
    control->Toggle();
    ASSERT_EQ(1u, questions.size());
    EXPECT_TRUE(questions[0].Contains("first.csv")) << questions[0];
    EXPECT_TRUE(control->Recording()) << "Keep Recording";
    PublishAndWait();
    answer = true;
    control->Toggle();
    EXPECT_FALSE(control->Recording());
    EXPECT_TRUE((items() == Items{true, false, false}));
}

// Marker... asks for a text: Cancel or Escape sets nothing, OK sets what was typed (letters
// and digits stay in the field, they are not marker keys there).
TEST_F(RecordingControlTest, MarkerDialogCancelSetsNothing) {
    const std::string path = dir.path + "/dialog.csv";
    ASSERT_TRUE(control->Start(path));
    struct Case {
        const char* typed; // then the key below
        int key;
        const char* marker; // null: none
    };
    // Cancelling uses no number. So "arm 2" is marker 1 in spite of its text, and the empty entry
    // after it becomes "marker 2".
    const Case cases[] = {{"fist", WXK_ESCAPE, nullptr},
                          {"arm 2", WXK_RETURN, "arm 2"},
                          {"", WXK_RETURN, "marker 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = control->MarkersSent();
        bool typed = false;
        // Choose does not return while the dialog is open, so the typing has to come from a timer
        // that fires inside the dialog's own event loop.
        wxTimer typist;
        typist.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxTextEntryDialog* dialog = nullptr;
            // Only a dialog that is on the screen counts, so one already closed is not typed into.
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxTextEntryDialog*>(w); d && d->IsShownOnScreen())
                    dialog = d;
            wxTextCtrl* entry = nullptr;
            for (wxWindow* child : dialog ? dialog->GetChildren() : wxWindowList())
                if (auto* t = dynamic_cast<wxTextCtrl*>(child))
                    entry = t;
            if (!entry)
                return; // not up yet: the timer comes back
            if (wxWindow::FindFocus() != entry) {
                dialog->Raise();
                entry->SetFocus();
                return; // typed once the focus is there
            }
            // Stopped before the keys are sent, so that a tick during the typing cannot enter the
            // text twice.
            typist.Stop();
            typed = true;
            wxUIActionSimulator keys;
            keys.Text(c.typed);
            keys.Char(c.key);
        });
        typist.Start(50);
        Choose("Marker..."); // returns when the dialog has closed
        typist.Stop();
        // Without this, a dialog that closed without any typing would pass the Escape case
        // unnoticed.
        ASSERT_TRUE(typed);
        EXPECT_EQ(before + (c.marker ? 1 : 0), control->MarkersSent());
        // Gives the marker just set its row before the next dialog opens.
        PublishAndWait();
    }
    // Stop ends the recording without the question that Toggle asks.
    control->Stop();
    EXPECT_EQ((std::vector<std::string>{"arm 2", "marker 2"}), MarkersIn(path));
}

// The marker keys as an operator presses them, wherever the focus is: Ctrl+M from any window,
// M and the number keys only where no text field takes them; a number key sets its text.
TEST_F(RecordingControlTest, MarkerKeysFromEveryWindow) {
    // The texts are indexed from zero: entry 2 belongs to key 3.
    MarkerTexts texts;
    texts[2] = "grasp";
    control->SetKeyTexts(texts);
    auto* field = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(120, 30));
    // A window without a parent, so keys pressed in it do not reach the frame by way of its
    // parents.
    auto* other = new wxDialog(nullptr, wxID_ANY, "another window");
    auto* button = new wxButton(other, wxID_ANY, "a button");
    other->Show();
    const std::string path = dir.path + "/keys.csv";
    ASSERT_TRUE(control->Start(path));
    struct Case {
        wxWindow* focus;
        int key;
        int modifiers;
        const char* marker; // null: none
    };
    // Every marker takes the next number, with or without a text: "grasp" is the second, so key 4,
    // which has no text, gives "marker 3". The two keys the text field swallows take none, and
    // Ctrl+M there is number 4.
    const Case cases[] = {
        {panel, 'm', wxMOD_NONE, "marker 1"},  {panel, '3', wxMOD_NONE, "grasp"},
        {panel, '4', wxMOD_NONE, "marker 3"},  {field, 'm', wxMOD_NONE, nullptr},
        {field, '3', wxMOD_NONE, nullptr},     {field, 'm', wxMOD_CONTROL, "marker 4"},
        {button, 'm', wxMOD_NONE, "marker 5"}, {button, 'm', wxMOD_CONTROL, "marker 6"},
        {button, '3', wxMOD_NONE, "grasp"},
    };
    std::vector<std::string> want;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + " mod " +
                     std::to_string(c.modifiers) + " on " +
                     wxString(c.focus->GetClassInfo()->GetClassName()).utf8_string());
        wxTopLevelWindow* top = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(c.focus));
        top->Raise();
        c.focus->SetFocus();
        // Focus changes take effect through events; a key sent too early would go to the window of
        // the row before.
        ASSERT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == c.focus; }, 10000));
        const int before = control->MarkersSent();
        wxUIActionSimulator keys;
        keys.Char(c.key, c.modifiers);
        if (c.marker) {
            ASSERT_TRUE(
                guitest::PumpUntil([&] { return control->MarkersSent() == before + 1; }, 10000));
            // One without a text is named by its number alone.
            const wxString unnamed = wxString::Format("marker %d", before + 1);
            // The note quotes a marker's text only when it has one: "Marker 3 at 0:00:" but
            // "Marker 2 'grasp' at 0:00:". The seconds are left open.
            const wxString start =
                unnamed == c.marker
                    ? wxString::Format("Marker %d at 0:00:", before + 1)
                    : wxString::Format("Marker %d '%s' at 0:00:", before + 1, c.marker);
            EXPECT_TRUE(notes.back().StartsWith(start)) << notes.back();
            want.push_back(c.marker);
            PublishAndWait();
        } else {
            // The field takes the key (focusing it selected what it held); a marker would have
            // been set on the way there, before the field saw it.
            EXPECT_TRUE(guitest::PumpUntil(
                [&] { return field->GetValue() == wxString(static_cast<wxChar>(c.key)); }, 10000))
                << field->GetValue();
            EXPECT_EQ(before, control->MarkersSent());
        }
    }
    other->Destroy();
    control->Stop();
    // The list was gathered in the order of the key presses, and the file must have the same
    // order, with no marker lost or doubled.
    EXPECT_EQ(want, MarkersIn(path));
}

} // namespace

namespace {

// The replay commands on a frame of their own: a bad file is refused with its reason; a good
// one plays into the record the frame gave for its glove, at the speed chosen in the menu, and
// restarts.
TEST(ReplayControlTest, OpensPlaysAndRestartsFromTheMenu) {
    guitest::ClearMessages();
    TempDir dir;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "replay");
    auto* file = new wxMenu;
    file->Append(wxID_EXIT, "Exit");
    auto* bar = new wxMenuBar;
    bar->Append(file, "File");
    frame->SetMenuBar(bar);
    DataGlove record;
    // Atomic, so that the count holds even if the replay's callback runs on another thread than
    // the test that reads it.
    std::atomic<int> rows{0};
    // The first callback gives the glove with id 4 a record to play into and any other a null. The
    // second adds one for each row played into that record, as the comparison counts as 0 or 1.
    auto control = std::make_unique<ReplayControl>(
        frame,
        [&](const rec::GloveInfo& g) {
            return rec::ReplayTarget{g.id == 4 ? &record : nullptr, nullptr};
        },
        [&](const rec::ReplayGlove& g, const GloveSample&) { rows += g.record == &record; });
    control->InsertMenuItems(file, 0);
    frame->Show();
    const auto choose = [&](const char* menu, const char* item) {
        const int id = bar->FindMenuItem(menu, item);
        ASSERT_NE(wxNOT_FOUND, id) << item;
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    };
    EXPECT_EQ("Replay Recording...", file->FindItemByPosition(0)->GetItemLabel());

    const std::string bad = dir.path + "/bad.csv", good = dir.path + "/good.csv";
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // they are opened for replay.
    std::ofstream(bad) << "a,b\n";
    // 300 rows, with other ranges from row 100 on; the two percentages checked below tell which of
    // them apply.
    std::ofstream(good) << SyntheticRecording(300, 100);
    EXPECT_FALSE(control->Open(bad));
    ASSERT_EQ(1u, guitest::Messages().size());
    EXPECT_EQ("Cannot replay: " + bad + ", line 1: not the column header of a Velmara recording",
              guitest::Messages()[0]);

    // The speed is chosen before a file is open and must hold for the replay opened next.
    choose("Replay", "As Fast as Possible");
    ASSERT_TRUE(control->Open(good));
    ASSERT_TRUE(guitest::PumpUntil([&] { return control->Player()->Finished(); }, 10000));
    EXPECT_EQ(300, rows.load());
    EXPECT_FLOAT_EQ(0.0f, record.Snapshot().percent[2]) << "the calibration from row 100 on";
    auto* status = dynamic_cast<SessionBar*>(frame->GetStatusBar());
    ASSERT_NE(nullptr, status);
    // The ended replay reads 0:02 of 0:03 since the position is cut to whole seconds and the
    // length rounded up: a recording between two and three seconds long gives both figures at its
    // end.
    ASSERT_TRUE(guitest::PumpUntil(
        [&] {
            return status->FullText(SessionBar::kReplay) ==
                   "Replay of good.csv: 0:02 of 0:03, ended";
        },
        5000))
        << status->FullText(SessionBar::kReplay);

    choose("Replay", "Speed 4x");
    choose("Replay", "Restart");
    // The count goes on from the first run's 300, so 320 is twenty rows into the second, ahead of
    // row 100 where the ranges change. The record must then show 50 percent again and not the 0 it
    // ended with: a restart brings back the first ranges too.
    ASSERT_TRUE(guitest::PumpUntil([&] { return rows >= 320; }, 10000));
    EXPECT_FALSE(control->Player()->Finished());
    EXPECT_FLOAT_EQ(50.0f, record.Snapshot().percent[2]) << "the first ranges again";
    choose("Replay", "Pause / Play");
    ASSERT_TRUE(guitest::PumpUntil([&] { return !control->Player()->Playing(); }, 5000));

    // The seek bar: a click at its middle moves the replay there, paused as it was; its
    // position line and the Pause button follow.
    ReplayBar* seek = control->MakeBar(frame);
    EXPECT_EQ(seek, control->MakeBar(frame)) << "made once";
    seek->Slider()->SetValue(ReplayBar::kSteps / 2);
    // Setting a slider's value from code sends no event, so the one a user's move would cause is
    // made by hand.
    wxCommandEvent moved(wxEVT_SLIDER, seek->Slider()->GetId());
    moved.SetEventObject(seek->Slider());
    moved.SetInt(ReplayBar::kSteps / 2);
    seek->Slider()->GetEventHandler()->ProcessEvent(moved);
    const int64_t half = control->Player()->DurationUs() / 2;
    // The replay has to come within 20 ms of the middle. Half of a length between two and three
    // seconds is at least 1 s and at most 1.5 s, hence the "0:01" in the position line.
    ASSERT_TRUE(guitest::PumpUntil(
        [&] { return std::llabs(control->Player()->PositionUs() - half) <= 20000; }, 5000))
        << control->Player()->PositionUs() << " for " << half;
    EXPECT_FALSE(control->Player()->Playing());
    ASSERT_TRUE(
        guitest::PumpUntil([&] { return seek->Position()->GetLabel() == "0:01 of 0:03"; }, 5000))
        << seek->Position()->GetLabel();
    EXPECT_EQ("Play", seek->PauseButton()->GetLabel());
    const auto enabled = [&](const char* item) {
        // An item that is not found counts as off.
        const int id = bar->FindMenuItem("Replay", item);
        return id != wxNOT_FOUND && bar->FindItem(id)->IsEnabled();
    };
    control->UpdateMenuItems();
    EXPECT_TRUE(enabled("Pause / Play") && enabled("Restart") && enabled("End Replay"));
    // Ending drops the player altogether, so Player is null from here on. The items follow only at
    // the next UpdateMenuItems.
    choose("Replay", "End Replay");
    EXPECT_EQ(nullptr, control->Player());
    control->UpdateMenuItems();
    EXPECT_FALSE(enabled("Pause / Play") || enabled("Restart") || enabled("End Replay"))
        << "they can do nothing without a replay";
    // Released before the frame, which it was handed and whose menus hold its items.
    control.reset();
    frame->Destroy();
    guitest::Pump(50);
}

} // namespace
