// A recording replayed through the main window: its gloves join the glove list as replays with
// ids of their own, stream into the displays, the status bar and the History pane, pause and
// end cleanly, never reach the project file, and a recording made meanwhile holds the same rows.
#include "test_frame_support.h"

#include "SessionBar.h"

#include "CommandIds.h"
#include "CsvReader.h"
#include "FingerPanel.h"
#include "HistoryPane.h"
#include "HistoryPanel.h"
#include "LiveStatus.h"
#include "RecordingControl.h"
#include "ReplayControl.h"
#include "ReplayGloves.h"

#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <deque>
#include <set>

namespace {

const int kWaitMs = 10000;

struct Glove {
    int id, fmin, fmax;
    const char* label;
};

// A recording as the program writes it: rows of `gloves` in turn, `stepUs` apart, with raw
// values that change on every row. The percentages are what a glove record computes: the mean
// of the last 10 raw values over the range, the first row standing in for the ones before it.
std::string WriteRecording(const std::string& path, const std::vector<Glove>& gloves, int rows,
                           int64_t stepUs) {
    std::string text = rec::Preamble("Velmara", "0.1", "2026-12-16T04:00:00.000+00:00");
    for (const Glove& g : gloves) {
        rec::GloveInfo info;
        info.id = g.id;
        info.label = g.label;
        info.comport = 10 + g.id;
        for (int j = 0; j < 5; ++j) {
            info.fmin[j] = g.fmin;
            info.fmax[j] = g.fmax;
        }
        text += rec::GloveLine(info) + "\n";
    }
    text += std::string(rec::kHeaderRow) + "\n";
    std::vector<std::deque<int>> windows(gloves.size() * 5);
    for (int i = 0; i < rows; ++i) {
        const std::size_t k = static_cast<std::size_t>(i) % gloves.size();
        const Glove& g = gloves[k];
        GloveSample s;
        s.seq = 500 + static_cast<uint64_t>(i / static_cast<int>(gloves.size()));
        for (int a = 0; a < 3; ++a)
            s.accRaw[a] = ((i * 331 + a * 4099) % 60000) - 30000;
        for (int j = 0; j < 5; ++j) {
            const int raw = (i * 37 + j * 211 + g.id * 97) % 1024;
            s.fingerRaw[j] = raw;
            std::deque<int>& w = windows[k * 5 + j];
            if (w.empty())
                w.assign(10, raw);
            w.pop_front();
            w.push_back(raw);
            double sum = 0;
            for (int v : w)
                sum += v;
            s.percent[j] = static_cast<float>((sum / 10 - g.fmin) * 100.0 / (g.fmax - g.fmin));
        }
        rec::AppendRow(text, int64_t{1000} * stepUs * i, g.id, s, "");
    }
    std::ofstream(path) << text;
    return path;
}

class FrameReplayTest : public FrameTest {
protected:
    MyFrame* OpenWith(const std::vector<const char*>& labels) {
        MyFrame* frame = Open();
        for (const char* label : labels)
            frame->GetSession().GetProject().AddGlove(label, 4, 0);
        frame->Parts().gloveList->RefreshList();
        // Room for the list's rows, which the Add Glove pane shares its dock with.
        frame->Parts().mgr->GetPane("Add Glove").Hide();
        frame->Parts().mgr->Update();
        guitest::Pump(100);
        return frame;
    }
    void Choose(MyFrame* frame, const char* menu, const char* item) {
        const int id = frame->GetMenuBar()->FindMenuItem(menu, item);
        ASSERT_NE(wxNOT_FOUND, id) << item;
        ChooseMenu(frame, id);
    }
    static wxString Cell(MyFrame* frame, int row, int column) {
        return frame->Parts().gloveList->m_list->GetItemText(row, column);
    }
    static bool RowShows(MyFrame* frame, int row, StateIcon icon) {
        return frame->Parts().status->Rows().IconAt(row) == static_cast<int>(icon);
    }
    // Clicks row `row` of the glove list as the operator does.
    static void Click(MyFrame* frame, int row) {
        wxListCtrl* list = frame->Parts().gloveList->m_list;
        list->EnsureVisible(row); // the pane shows few rows
        guitest::Pump(50);
        // The rows are drawn by the list's tallest child, below the column header.
        wxWindow* rows = list;
        for (wxWindow* child : list->GetChildren())
            if (child->GetSize().y > (rows == list ? 0 : rows->GetSize().y))
                rows = child;
        wxPoint where(20, -1);
        for (int y = 0; y < rows->GetClientSize().y && where.y < 0; ++y) {
            int flags = 0;
            if (list->HitTest(wxPoint(20, y), flags) == row)
                where.y = y + 3;
        }
        ASSERT_GE(where.y, 0) << "row " << row << " is not shown";
        const wxPoint at = rows->ClientToScreen(where);
        wxUIActionSimulator mouse;
        mouse.MouseMove(at);
        guitest::PumpUntil([&] { return wxGetMouseState().GetPosition() == at; }, kWaitMs);
        guitest::Pump(30); // enter and motion events reach the window before the press
        mouse.MouseClick();
        guitest::PumpUntil(
            [&] { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) == row; },
            kWaitMs);
    }
    std::string Path(const char* name) const { return m_dir.Dir() + "/" + name; }
};

TEST_F(FrameReplayTest, ReplayedGlovesStreamBesideTheProjectAndLeaveCleanly) {
    MyFrame* frame = OpenWith({"alpha", "beta"});
    ChooseMenu(frame, ID_MENU_SAVE);
    const std::vector<uint8_t> saved = ReadFileBytes(m_dir.ProjectFile());
    ASSERT_FALSE(saved.empty());
    wxMenu* file = frame->Parts().fileMenu;
    const size_t items = file->GetMenuItemCount();
    // Export Recording... and Exit follow it.
    EXPECT_EQ("Replay Recording...", file->FindItemByPosition(items - 3)->GetItemLabelText());

    // Ids 1 and 2, as the project's: 10 ms apart, so it plays for the whole test.
    const std::string path = WriteRecording(
        Path("session.csv"), {{1, 0, 1024, "left one"}, {2, 100, 900, "right one"}}, 6000, 10000);
    EXPECT_FALSE(frame->Parts().mgr->GetPane("Replay").IsShown());
    ASSERT_TRUE(frame->Parts().replay->Open(path));
    EXPECT_TRUE(frame->Parts().mgr->GetPane("Replay").IsShown()) << "its seek bar comes with it";
    wxListCtrl* list = frame->Parts().gloveList->m_list;
    ASSERT_EQ(4, list->GetItemCount());
    // A replayed glove's port column says so (no port, never a device), its icon is its own.
    struct Row {
        int row;
        const char* label;
        const char* port;
        const char* id;
    } rows[] = {{0, "alpha", "4", "1"},
                {1, "beta", "4", "2"},
                {2, "left one", "replay", "3"},
                {3, "right one", "replay", "4"}};
    for (const Row& r : rows) {
        EXPECT_EQ(r.label, Cell(frame, r.row, 0));
        EXPECT_EQ(r.port, Cell(frame, r.row, 2));
        EXPECT_EQ(r.id, Cell(frame, r.row, 3));
    }
    ASSERT_TRUE(guitest::PumpUntil(
        [&] {
            return RowShows(frame, 2, StateIcon::ReplayPlaying) &&
                   RowShows(frame, 3, StateIcon::ReplayPlaying);
        },
        kWaitMs));
    EXPECT_TRUE(RowShows(frame, 0, StateIcon::Stopped));
    const wxString tip = frame->Parts().status->Rows().TipAt(2);
    EXPECT_TRUE(tip.StartsWith("Replay of left one \xC2\xB7 playing")) << tip;
    EXPECT_TRUE(tip.Contains("replay of session.csv")) << tip;
    EXPECT_FALSE(tip.Contains("COM")) << tip;

    // The finger panel draws the selected replayed glove's values as they change (at the
    // display clock's ticks).
    struct Painted {
        std::set<float> values;
    };
    auto painted = std::make_shared<Painted>();
    FingerPanel* panel = frame->Parts().finger;
    Project* project = &frame->GetSession().GetProject();
    frame->Parts().clock->onDrawn = [painted, project, panel](wxWindow& window) {
        if (const DataGlove* g = project->m_selectedGlove.load(); g && &window == panel)
            painted->values.insert(g->Snapshot().percent[0]);
    };
    Click(frame, 2);
    const DataGlove* shown = frame->GetSession().GetProject().m_selectedGlove.load();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(3, shown->id);
    EXPECT_TRUE(guitest::PumpUntil([&] { return painted->values.size() >= 5; }, kWaitMs));
    EXPECT_EQ("Replay of left one \xC2\xB7 Right hand", panel->Status().header);
    EXPECT_TRUE(panel->Status().replay);
    EXPECT_EQ("", panel->Status().reason);
    EXPECT_FALSE(frame->Parts().gloveList->m_startButton->IsEnabled());
    auto* bar = dynamic_cast<SessionBar*>(frame->GetStatusBar());
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->FullText(SessionBar::kReplay).StartsWith("Replay of session.csv: 0:0"))
        << bar->FullText(SessionBar::kReplay);
    ASSERT_TRUE(guitest::PumpUntil(
        [&] { return bar->FullText(SessionBar::kGlove).StartsWith("Replay of left one"); },
        kWaitMs))
        << bar->FullText(SessionBar::kGlove);
    EXPECT_FALSE(bar->FullText(SessionBar::kGlove).Contains("COM"));
    EXPECT_EQ("No glove sampling", bar->FullText(SessionBar::kCount)) << "a replay plays";
    const history::HistoryStore& store = frame->Parts().history->Store();
    ASSERT_TRUE(guitest::PumpUntil(
        [&] {
            return store.Find(3) && store.Find(3)->Size() > 20 &&
                   frame->Parts().history->Panel()->Trace() == store.Find(3);
        },
        kWaitMs));

    Choose(frame, "Replay", "Pause / Play");
    EXPECT_TRUE(
        guitest::PumpUntil([&] { return RowShows(frame, 2, StateIcon::ReplayPaused); }, kWaitMs));
    EXPECT_TRUE(bar->FullText(SessionBar::kReplay).EndsWith(", paused"));
    EXPECT_TRUE(guitest::PumpUntil([&] { return panel->Status().reason == "Paused"; }, kWaitMs))
        << panel->Status().reason;
    Choose(frame, "Replay", "Pause / Play");
    EXPECT_TRUE(
        guitest::PumpUntil([&] { return RowShows(frame, 2, StateIcon::ReplayPlaying); }, kWaitMs));

    // Saving writes the project's gloves only, so the file and the title mark stay as they were.
    ChooseMenu(frame, ID_MENU_SAVE);
    EXPECT_EQ(saved, ReadFileBytes(m_dir.ProjectFile()));
    EXPECT_FALSE(frame->Parts().status->Unsaved());
    frame->GetSession().GetProject().AddGlove("gamma", 6, 1);
    EXPECT_EQ(5, frame->GetSession().GetProject().m_gloves.Last().id)
        << "the replay's ids stay its own";

    Choose(frame, "Replay", "End Replay");
    EXPECT_FALSE(frame->Parts().mgr->GetPane("Replay").IsShown());
    EXPECT_EQ(nullptr, frame->GetSession().GetProject().m_selectedGlove.load());
    EXPECT_EQ(3, list->GetItemCount());
    EXPECT_EQ("gamma", Cell(frame, 2, 0));
    for (const auto& link : frame->GetSession().Links().All())
        EXPECT_FALSE(link->Replay()) << link->GloveId();
    EXPECT_EQ(nullptr, store.Find(3));
    EXPECT_EQ("", bar->FullText(SessionBar::kReplay));
    EXPECT_EQ("", bar->Shown(SessionBar::kReplay));

    // Another replay opened over a playing one takes its place, ids included; the frame is
    // then closed while it plays (TearDown): the player stops before its records go.
    ASSERT_TRUE(frame->Parts().replay->Open(path));
    ASSERT_TRUE(frame->Parts().replay->Open(path));
    EXPECT_EQ(5, list->GetItemCount());
    EXPECT_EQ("6", Cell(frame, 3, 3));
    EXPECT_EQ("7", Cell(frame, 4, 3));
}

TEST_F(FrameReplayTest, ReplayWhileRecordingGivesTheSameRowsAgain) {
    MyFrame* frame = OpenWith({"alpha"});
    const int kRows = 600;
    const std::string original = WriteRecording(
        Path("original.csv"), {{1, 0, 1024, "left one"}, {2, 100, 900, "right one"}}, kRows, 2000);
    Choose(frame, "Replay", "As Fast as Possible");
    ASSERT_TRUE(frame->Parts().replay->Open(original));
    ReplayControl& replay = *frame->Parts().replay;
    ASSERT_TRUE(guitest::PumpUntil([&] { return replay.Player()->Finished(); }, kWaitMs));

    const std::string again = Path("again.csv");
    ASSERT_TRUE(frame->Parts().recording->Start(again));
    Choose(frame, "Replay", "Restart");
    ASSERT_TRUE(guitest::PumpUntil(
        [&] {
            return replay.Player()->Finished() &&
                   frame->Parts().recording->Recorder().Status().rows >=
                       static_cast<uint64_t>(kRows);
        },
        kWaitMs));
    frame->Parts().recording->Stop();

    rec::Recording a, b;
    std::string error;
    ASSERT_TRUE(rec::LoadRecording(original, &a, &error)) << error;
    ASSERT_TRUE(rec::LoadRecording(again, &b, &error)) << error;
    for (const rec::GloveInfo& g : a.gloves) {
        const int id = frame->GetSession().Replay().IdOf(g.id);
        ASSERT_NE(1, id) << "the project's glove keeps its id";
        const auto it = std::find_if(b.gloves.begin(), b.gloves.end(),
                                     [&](const rec::GloveInfo& h) { return h.id == id; });
        ASSERT_NE(b.gloves.end(), it) << g.label;
        EXPECT_EQ(g.label, it->label);
        EXPECT_EQ(g.fmin[4], it->fmin[4]);
        EXPECT_EQ(g.fmax[4], it->fmax[4]);
    }
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        const rec::RecordedRow &x = a.rows[i], &y = b.rows[i];
        ASSERT_EQ(frame->GetSession().Replay().IdOf(x.gloveId), y.gloveId) << "row " << i;
        EXPECT_EQ(x.seq, y.seq) << "row " << i;
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(x.accRaw[j], y.accRaw[j]) << "row " << i;
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(x.fingerRaw[j], y.fingerRaw[j]) << "row " << i;
            EXPECT_NEAR(x.percent[j], y.percent[j], 2e-4) << "row " << i << " finger " << j;
        }
        if (i > 0) {
            EXPECT_GE(y.timeUs, b.rows[i - 1].timeUs) << "row " << i;
        }
    }
}

} // namespace
