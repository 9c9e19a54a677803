// One operator's session with the real program under a display: real pointer and key events
// into the real frame and panels, a virtual glove in its own process, and what the screen
// shows and the project file holds checked at each step.
#include "AddGlovePanel.h"
#include "ChildProcess.h"
#include "CommandIds.h"
#include "DrawTextInBox.h"
#include "FingerLayout.h"
#include "FingerPanel.h"
#include "GloveListPanel.h"
#include "GuiTest.h"
#include "MyFrame.h"
#include "Operator.h"
#include "ProgramTest.h"
#include "ScratchDir.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 15000;
constexpr int kPort = 9;
const char* const kLabel = "Bench left";
// What the virtual glove sends in every packet.
constexpr int kFingers[5] = {100, 300, 500, 700, 900};

// The five fingers as the displays should show them.
struct Shown {
    float percent[5];
    const char* text[5];
};
// Against the range 0..1024 of a new glove.
const Shown kUncalibrated = {{9.765625f, 29.296875f, 48.828125f, 68.359375f, 87.890625f},
                             {"9.77", "29.30", "48.83", "68.36", "87.89"}};
// After Self Calibration on steady readings each range ends at the reading on one side and at
// 511 or 512 on the other, so every finger is at one end of its range.
const Shown kCalibrated = {{0, 0, 0, 100, 100}, {"0.00", "0.00", "0.00", "100.00", "100.00"}};
constexpr int kLearntMin[5] = {100, 300, 500, 511, 511};
constexpr int kLearntMax[5] = {512, 512, 512, 700, 900};

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void PutInt(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The project file of one Left glove, id 1, on kPort, labelled kLabel, with the learnt ranges.
std::vector<uint8_t> ExpectedProjectFile() {
    std::vector<uint8_t> bytes;
    PutInt(bytes, 1); // glove count
    PutInt(bytes, 1); // id
    PutInt(bytes, kPort);
    PutInt(bytes, 1); // Left
    PutInt(bytes, static_cast<int32_t>(std::string(kLabel).size()));
    bytes.insert(bytes.end(), kLabel, kLabel + std::string(kLabel).size());
    bytes.push_back(0);
    for (int f = 0; f < 5; ++f) {
        PutInt(bytes, kLearntMin[f]);
        PutInt(bytes, kLearntMax[f]);
    }
    return bytes;
}

// Pixels of the w x h picture inside `box` that differ from the text drawn alone in that box
// on the panel's grey, at the size every value of the panel has (the one "100.00" fits).
int TextMismatch(const wxImage& screen, const display::TextBox& box, const wxString& text) {
    const int w = screen.GetWidth(), h = screen.GetHeight();
    wxBitmap bitmap(w, h, -1);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(70, 70, 70)));
        dc.Clear();
        const int size = FitSizeInBox(box.right - box.left, box.bottom - box.top, "100.00", dc);
        DrawTextInBox(box.left, box.right, box.top, box.bottom, text, &dc, wxColour(255, 255, 255),
                      size);
    }
    const wxImage want = bitmap.ConvertToImage();
    int differ = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            differ += want.GetRed(x, y) != screen.GetRed(x, y) ||
                      want.GetGreen(x, y) != screen.GetGreen(x, y) ||
                      want.GetBlue(x, y) != screen.GetBlue(x, y);
    return differ;
}

// Why the finger panel's picture does not show `want` (bars and numbers); empty when it does.
std::string Mismatch(const wxImage& screen, const Shown& want) {
    const int w = screen.GetWidth(), h = screen.GetHeight();
    const std::array<int, 5> tops = e2e::GreenTops(screen);
    std::string why;
    for (int c = 0; c < 5; ++c) {
        const display::PixelRect bar = display::FingerBar(c, want.percent[c], w, h);
        // The white outline is the bar's top row; the green fill starts below it. An empty
        // bar (0 %) has no fill.
        const int wantTop = bar.height > 1 ? bar.y + 1 : -1;
        if (tops[c] != wantTop)
            why += "bar " + std::to_string(c) + " green from y=" + std::to_string(tops[c]) +
                   ", want " + std::to_string(wantTop) + "; ";
        const int differ = TextMismatch(screen, display::FingerValueBox(c, w, h), want.text[c]);
        if (differ != 0)
            why += "value " + std::to_string(c) + " is not " + want.text[c] + " (" +
                   std::to_string(differ) + " pixels); ";
    }
    return why;
}

class OperatorSession : public e2e::ProgramTest {
protected:
    OperatorSession() : ProgramTest("velmara-e2e", kTimeoutMs) {}

    void StartGlove() {
        std::vector<std::string> args = {"--port", std::to_string(kPort), "--rate",   "200",
                                         "--acc",  "1000,-2000,16384",    "--fingers"};
        std::string fingers;
        for (int v : kFingers)
            fingers += (fingers.empty() ? "" : ",") + std::to_string(v);
        args.push_back(fingers);
        ProgramTest::StartGlove(args);
    }

    // Opens the frame as the program does and waits until it can take input.
    void OpenFrame() {
        m_frame = new MyFrame();
        m_frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
            ++m_menusOpened;
            e.Skip();
        });
        m_frame->Show();
        m_frame->Raise();
        ASSERT_TRUE(guitest::PumpUntil(
            [&] {
                return m_frame->IsShownOnScreen() &&
                       m_frame->Parts().finger->GetClientSize().GetHeight() > 100;
            },
            kTimeoutMs));
        guitest::Pump(300); // the panes' first paints and layout
    }

    // Clicks the value cell of the grid's row `name`, which opens its editor.
    void ClickValueCell(const char* name) {
        wxPropertyGrid* grid = m_frame->Parts().addGlove->m_grid;
        wxPGProperty* p = grid->GetProperty(name);
        ASSERT_NE(nullptr, p) << name;
        const wxRect row = grid->GetPropertyRect(p, p);
        ASSERT_TRUE(
            m_hands.Click(grid, wxPoint(grid->GetSplitterPosition() + 20, row.y + row.height / 2)));
        ASSERT_TRUE(guitest::PumpUntil([&] { return grid->GetSelection() == p; }, kTimeoutMs));
        guitest::Pump(100);
    }

    // F10 opens the menu bar's first menu, File, with no item highlighted yet; the arrow keys
    // then step over separators and disabled items, as for the operator.
    void ChooseFileMenuItem(int id) {
        int steps = 0;
        bool found = false;
        for (const wxMenuItem* item : m_frame->Parts().fileMenu->GetMenuItems()) {
            if (item->IsSeparator() || !item->IsEnabled())
                continue;
            ++steps;
            if ((found = item->GetId() == id))
                break;
        }
        ASSERT_TRUE(found) << "no enabled File menu item " << id;
        const int before = m_menusOpened;
        m_hands.Key(WXK_F10);
        ASSERT_TRUE(guitest::PumpUntil([&] { return m_menusOpened > before; }, kTimeoutMs));
        for (int i = 0; i < steps; ++i)
            m_hands.Key(WXK_DOWN);
        m_hands.Key(WXK_RETURN);
    }

    wxImage FingerPicture() { return e2e::CaptureClient(m_frame->Parts().finger); }

    // Waits until the finger panel shows `want`; fails with what it shows instead.
    void ExpectFingersShow(const Shown& want) {
        std::string why;
        const bool shown = guitest::PumpUntil(
            [&] {
                why = Mismatch(FingerPicture(), want);
                return why.empty();
            },
            kTimeoutMs);
        EXPECT_TRUE(shown) << why;
    }

    int m_menusOpened = 0;
};

TEST_F(OperatorSession, AddSampleCalibrateSaveAndClose) {
    StartGlove();
    OpenFrame();
    ASSERT_FALSE(HasFatalFailure());
    AddGlovePanel* add = m_frame->Parts().addGlove;
    GloveListPanel* list = m_frame->Parts().gloveList;
    wxPropertyGrid* grid = add->m_grid;

    // The new glove's entry: label, Left, the port.
    ClickValueCell("Label");
    m_hands.Type(kLabel);
    ClickValueCell("glovetype");
    m_hands.Key(WXK_DOWN);
    ASSERT_TRUE(guitest::PumpUntil([&] { return grid->GetPropertyValueAsLong("glovetype") == 1; },
                                   kTimeoutMs));
    ClickValueCell("comport");
    m_hands.Key(WXK_END);
    for (int i = 0; i < 4; ++i)
        m_hands.Key(WXK_BACK);
    m_hands.Type(std::to_string(kPort));
    ASSERT_TRUE(m_hands.ClickCentre(add->m_addButton));
    ASSERT_TRUE(guitest::PumpUntil([&] { return list->m_list->GetItemCount() == 1; }, kTimeoutMs))
        << "messages: " << guitest::Messages().size();
    EXPECT_TRUE(guitest::Messages().empty());
    EXPECT_EQ(list->m_list->GetItemText(0, 0), kLabel);
    EXPECT_EQ(list->m_list->GetItemText(0, 1), "Left");
    EXPECT_EQ(list->m_list->GetItemText(0, 2), std::to_string(kPort));

    // Select the row, start sampling: the bars and numbers follow the glove.
    wxRect row;
    ASSERT_TRUE(list->m_list->GetItemRect(0, row));
    ASSERT_TRUE(m_hands.Click(list->m_list, row.GetPosition() + wxPoint(10, row.height / 2)));
    ASSERT_TRUE(guitest::PumpUntil([&] { return list->m_selectedId == 1; }, kTimeoutMs));
    ASSERT_TRUE(m_hands.ClickCentre(list->m_startButton));
    ASSERT_TRUE(guitest::PumpUntil([&] { return m_glove->Said("received ssss"); }, kTimeoutMs))
        << m_glove->Output();
    ExpectFingersShow(kUncalibrated);

    // Self Calibration learns the ranges from the steady readings.
    ASSERT_TRUE(m_hands.ClickCentre(list->m_selfCalButton));
    DataGlove& glove = m_frame->GetSession().GetProject().m_gloves.Item(0);
    auto learnt = [&] {
        const GloveValues v = glove.Snapshot();
        for (int f = 0; f < 5; ++f)
            if (v.fmin[f] != kLearntMin[f] || v.fmax[f] != kLearntMax[f])
                return false;
        return v.selfcalib;
    };
    EXPECT_TRUE(guitest::PumpUntil(learnt, kTimeoutMs));
    ExpectFingersShow(kCalibrated);

    // Stop: the glove is told to stop.
    ASSERT_TRUE(m_hands.ClickCentre(list->m_stopButton));
    EXPECT_TRUE(guitest::PumpUntil([&] { return m_glove->Said("received eeee"); }, kTimeoutMs))
        << m_glove->Output();

    // File / Save Data from the keyboard writes the project file.
    const std::string file = m_dir + "/mirel.ini";
    ASSERT_NE(0, access(file.c_str(), F_OK));
    ChooseFileMenuItem(ID_MENU_SAVE);
    m_hands.Key(WXK_RETURN);
    EXPECT_TRUE(guitest::PumpUntil([&] { return access(file.c_str(), F_OK) == 0; }, kTimeoutMs));
    EXPECT_EQ(ReadBytes(file), ExpectedProjectFile());

    // File / Exit closes the window, which saves again.
    ASSERT_EQ(0, unlink(file.c_str()));
    ChooseFileMenuItem(ID_MENU_EXIT);
    EXPECT_TRUE(guitest::PumpUntil([&] { return !m_frame; }, kTimeoutMs));
    EXPECT_EQ(ReadBytes(file), ExpectedProjectFile());
    EXPECT_TRUE(guitest::Messages().empty());
}

} // namespace
