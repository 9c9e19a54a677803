// The Overview pane in the real frame, with real threads on virtual gloves and real pointer and
// key events: tiles follow a pulled and replugged cable, a click on a tile, the arrow keys and
// Ctrl+1 to Ctrl+9 choose a glove exactly as a click on its row does, a double click starts and
// stops it.
#include "test_frame_support.h"

#include "FingerPanel.h"
#include "OverviewLayout.h"
#include "OverviewPane.h"
#include "OverviewPanel.h"
#include "PanelTestSupport.h"

#include <wx/dcmemory.h>
#include <wx/uiaction.h>

#include <tuple>

namespace {

const int kPortA = 4;
const int kPortB = 5;
const int kPortC = 6;
// Bounds for what the ten-a-second refresh brings about; generous for a busy machine.
const int kWaitMs = 8000;

// What a click on a row leaves behind, to compare with what the other ways leave.
struct Chosen {
    long row = -1;    // the list's selected row
    int listId = -1;  // the list's own record of it
    int session = -1; // the glove on the displays
    bool start = false, stop = false, selfCal = false;
    std::string header; // what the finger panel names
    bool operator==(const Chosen& o) const {
        return std::tie(row, listId, session, start, stop, selfCal, header) ==
               std::tie(o.row, o.listId, o.session, o.start, o.stop, o.selfCal, o.header);
    }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::ostream& operator<<(std::ostream& os, const Chosen& c) {
    return os << "row " << c.row << " list id " << c.listId << " session " << c.session
              << " start/stop/cal " << c.start << c.stop << c.selfCal << " '" << c.header << "'";
}

class FrameOverviewTest : public FrameTest {
protected:
    MyFrame* OpenWithGloves(int count) {
        {
            Project p;
            const int ports[] = {kPortA, kPortB, kPortC};
            const char* labels[] = {"alpha", "beta", "gamma"};
            for (int i = 0; i < count; ++i)
                p.AddGlove(labels[i], ports[i], i % 2);
            EXPECT_TRUE(p.Save());
        }
        MyFrame* frame = Open();
        // Room for the tiles and three rows of the list beside the live displays.
        frame->SetSize(1100, 760);
        ChooseMenu(frame, frame->Parts().overview->MenuId());
        EXPECT_TRUE(guitest::PumpUntil([&] { return Panel(frame)->IsShownOnScreen(); }, kWaitMs));
        guitest::Pump(200);
        return frame;
    }
    static OverviewPanel* Panel(MyFrame* frame) { return frame->Parts().overview->Panel(); }
    static int IdOfRow(MyFrame* frame, long row) {
        return static_cast<int>(frame->Parts().gloveList->m_list->GetItemData(row));
    }
    static const TileText* Tile(MyFrame* frame, int row) {
        return Panel(frame)->Shown(IdOfRow(frame, row));
    }
    // The colour at the foot of tile `index`'s first bar in the panel's picture now.
    static paneltest::Rgb BarFoot(MyFrame* frame, int index) {
        OverviewPanel* panel = Panel(frame);
        const wxSize size = panel->GetClientSize();
        wxBitmap bitmap(size.x, size.y, -1);
        {
            wxMemoryDC dc(bitmap);
            panel->Draw(dc);
        }
        const overview::PixelRect f = panel->BoxesOf(index).barFrame[0];
        return paneltest::At(bitmap.ConvertToImage(), f.x + f.width / 2, f.y + f.height - 3);
    }
    static Chosen ChosenNow(MyFrame* frame) {
        GloveListPanel* list = frame->Parts().gloveList;
        Chosen c;
        c.row = list->m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        c.listId = list->m_selectedId;
        c.session = frame->GetSession().SelectedId();
        c.start = list->m_startButton->IsEnabled();
        c.stop = list->m_stopButton->IsEnabled();
        c.selfCal = list->m_selfCalButton->IsEnabled();
        c.header = frame->Parts().finger->Status().header;
        return c;
    }
    // Real pointer events on the screen, as an operator's.
    bool ClickAt(wxWindow* window, const wxPoint& where, bool twice = false) {
        const wxPoint screen = window->ClientToScreen(where);
        // From somewhere else, as a hand moves: a tooltip shown where the pointer rests goes.
        m_sim.MouseMove(screen + wxPoint(7, 5));
        guitest::Pump(30);
        m_sim.MouseMove(screen);
        if (!guitest::PumpUntil([&] { return wxGetMouseState().GetPosition() == screen; }))
            return false;
        guitest::Pump(30);
        if (twice)
            m_sim.MouseDblClick();
        else
            m_sim.MouseClick();
        guitest::Pump(100);
        return true;
    }
    bool ClickTile(MyFrame* frame, int index, bool twice = false) {
        const wxRect r = Panel(frame)->TileRectInWindow(index);
        return ClickAt(Panel(frame), wxPoint(r.x + r.width / 3, r.y + r.height / 2), twice);
    }
    bool ClickRow(MyFrame* frame, long row) {
        wxListCtrl* list = frame->Parts().gloveList->m_list;
        wxRect r;
        return list->GetItemRect(row, r) && ClickAt(list, wxPoint(r.x + 30, r.y + r.height / 2));
    }
    void ClearChoice(MyFrame* frame) {
        frame->GetSession().ClearSelection();
        wxListCtrl* list = frame->Parts().gloveList->m_list;
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        frame->Parts().gloveList->m_selectedId = -1;
        guitest::Pump(50);
    }

    wxUIActionSimulator m_sim;
};

TEST_F(FrameOverviewTest, TilesFollowAPulledAndReplugedCable) {
    glovesim::SimOptions o = VirtualGlove::Fixed();
    o.unplugAfter = 400;
    o.unplugMs = 2500;
    VirtualGlove sim(kPortA, o);
    ASSERT_TRUE(sim.Ok()) << sim.Error();
    MyFrame* frame = OpenWithGloves(2);
    ASSERT_EQ(Panel(frame)->Gloves().size(), 2u);
    StartFromList(frame, 0);

    const auto state = [&](int row) {
        const TileText* t = Tile(frame, row);
        return t ? t->state : std::string("no tile");
    };
    ASSERT_TRUE(guitest::PumpUntil([&] { return state(0) == "streaming"; }, kWaitMs)) << state(0);
    EXPECT_EQ(Tile(frame, 0)->icon, StateIcon::Streaming);
    EXPECT_EQ(Tile(frame, 0)->reason, "");
    EXPECT_TRUE(Contains(Tile(frame, 0)->rate, "/576 packets/s")) << Tile(frame, 0)->rate;
    EXPECT_EQ(state(1), "stopped");
    EXPECT_EQ(Tile(frame, 1)->reason, "Stopped");
    // The record's own values (a fixed glove's, once its averages are full), with its
    // calibration state.
    const DataGlove& alpha = frame->GetSession().GetProject().m_gloves.Item(0);
    EXPECT_TRUE(guitest::PumpUntil(
        [&] {
            const GloveValues v = alpha.Snapshot();
            return std::equal(v.percent, v.percent + 5, Tile(frame, 0)->percent) &&
                   v.percent[4] > v.percent[0];
        },
        kWaitMs));
    EXPECT_EQ(Tile(frame, 0)->calibration, "default range");

    ASSERT_TRUE(guitest::PumpUntil([&] { return state(0) == "gone, reconnecting"; }, kWaitMs))
        << state(0);
    const TileText gone = *Tile(frame, 0);
    EXPECT_EQ(gone.icon, StateIcon::Gone);
    EXPECT_EQ(gone.reason, "Device gone, reconnecting");
    EXPECT_TRUE(Contains(gone.rate, "last packet ")) << gone.rate;
    // Drawn dimmed: the first bar's green is faint now, and full again once it streams.
    EXPECT_EQ(BarFoot(frame, 0), (paneltest::Rgb{42, 144, 42}));
    ASSERT_TRUE(guitest::PumpUntil([&] { return state(0) == "streaming"; }, 3 * kWaitMs))
        << "after the cable came back: " << state(0);
    EXPECT_EQ(Tile(frame, 0)->reason, "");
    EXPECT_TRUE(guitest::PumpUntil(
        [&] {
            return BarFoot(frame, 0) == paneltest::Rgb{0, 255, 0};
        },
        kWaitMs))
        << BarFoot(frame, 0);
}

TEST_F(FrameOverviewTest, ClicksKeysAndCtrlDigitsChooseAsARowClickDoes) {
    VirtualGlove sim(kPortA, VirtualGlove::Fixed());
    ASSERT_TRUE(sim.Ok()) << sim.Error();
    MyFrame* frame = OpenWithGloves(3);
    StartFromList(frame, 0); // one sampling glove: its buttons differ from the others'
    ASSERT_TRUE(guitest::PumpUntil(
        [&] { return Tile(frame, 0) && Tile(frame, 0)->state == "streaming"; }, kWaitMs));
    const auto chosen = [&](long row) {
        return guitest::PumpUntil(
            [&] { return frame->GetSession().SelectedId() == IdOfRow(frame, row); }, kWaitMs);
    };

    Chosen byRow[3];
    for (long row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        ClearChoice(frame);
        ASSERT_TRUE(ClickRow(frame, row));
        ASSERT_TRUE(chosen(row));
        guitest::Pump(100);
        byRow[row] = ChosenNow(frame);
        EXPECT_EQ(byRow[row].row, row);

        ClearChoice(frame);
        ASSERT_TRUE(ClickTile(frame, static_cast<int>(row)));
        ASSERT_TRUE(chosen(row));
        guitest::Pump(100);
        EXPECT_EQ(ChosenNow(frame), byRow[row]) << "a click on the tile";
    }
    EXPECT_TRUE(byRow[0].stop && !byRow[1].stop) << "the sampling glove's buttons differ";

    // The tiles take the keys once clicked; the keys walk the grid as it is laid out.
    ASSERT_TRUE(ClickTile(frame, 0));
    ASSERT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == Panel(frame); }));
    const overview::TileGrid& g = Panel(frame)->Grid();
    const struct {
        int key;
        long row;
    } keys[] = {{g.columns > 1 ? WXK_RIGHT : WXK_DOWN, 1}, {WXK_END, 2}, {WXK_HOME, 0}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        m_sim.Char(k.key);
        ASSERT_TRUE(chosen(k.row));
        guitest::Pump(100);
        EXPECT_EQ(ChosenNow(frame), byRow[k.row]);
    }

    // Ctrl+1 to Ctrl+9 choose the glove of that row, from wherever the focus is.
    const struct {
        int digit;
        long row;
    } digits[] = {{'2', 1}, {'3', 2}, {'1', 0}};
    for (const auto& d : digits) {
        SCOPED_TRACE(d.digit);
        ClearChoice(frame);
        m_sim.Char(d.digit, wxMOD_CONTROL);
        ASSERT_TRUE(chosen(d.row));
        guitest::Pump(100);
        EXPECT_EQ(ChosenNow(frame), byRow[d.row]);
    }
    m_sim.Char('9', wxMOD_CONTROL);
    guitest::Pump(200);
    EXPECT_EQ(ChosenNow(frame), byRow[0]) << "no ninth glove: nothing changes";
}

TEST_F(FrameOverviewTest, DoubleClickAndEnterStartAndStop) {
    VirtualGlove sim(kPortB, VirtualGlove::Fixed());
    ASSERT_TRUE(sim.Ok()) << sim.Error();
    MyFrame* frame = OpenWithGloves(2);
    DataGlove& beta = frame->GetSession().GetProject().m_gloves.Item(1);
    const auto state = [&] {
        const TileText* t = Tile(frame, 1);
        return t ? t->state : std::string("no tile");
    };
    ASSERT_TRUE(ClickTile(frame, 1, true));
    EXPECT_TRUE(guitest::PumpUntil([&] { return state() == "streaming"; }, kWaitMs)) << state();
    EXPECT_TRUE(beta.sampling);
    EXPECT_EQ(frame->GetSession().SelectedId(), beta.id);
    EXPECT_TRUE(frame->Parts().gloveList->m_stopButton->IsEnabled());
    guitest::Pump(1000); // past the toolkit's double-click time: not a third click
    ASSERT_TRUE(ClickTile(frame, 1, true));
    EXPECT_TRUE(guitest::PumpUntil([&] { return state() == "stopped"; }, kWaitMs)) << state();
    EXPECT_FALSE(beta.sampling);

    // Enter on the chosen tile does the same; the stopped run has to let go first.
    ASSERT_TRUE(guitest::PumpUntil([&] { return !frame->GetSession().Running(beta.id); }));
    ASSERT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == Panel(frame); }));
    m_sim.Char(WXK_RETURN);
    EXPECT_TRUE(guitest::PumpUntil([&] { return state() == "streaming"; }, kWaitMs)) << state();
    m_sim.Char(WXK_RETURN);
    EXPECT_TRUE(guitest::PumpUntil([&] { return state() == "stopped"; }, kWaitMs)) << state();
}

} // namespace
