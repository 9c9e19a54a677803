// The glove list's row tooltips: each glove's device and whether it is there, looked up when the
// pointer reaches the row.
#include "test_glovelist_fixture.h"

#include "FakeSerialTree.h"

#include <wx/tooltip.h>
#include <wx/uiaction.h>

namespace {

wxWindow* RowsOf(wxListCtrl* list) {
    wxWindow* rows = list; // the tallest child: the column header above it is one line high
    for (wxWindow* child : list->GetChildren())
        if (child->GetSize().y > (rows == list ? 0 : rows->GetSize().y))
            rows = child;
    return rows;
}

wxString TipOf(wxWindow* w) {
    return w->GetToolTip() ? w->GetToolTip()->GetTip() : wxString();
}

class GloveListDeviceTest : public PanelTest<GloveListPanel> {
protected:
    void SetUp() override {
        tree.AddUsb("ttyUSB0", "0403", "6001", "FTDI", "FT232R", "A1B2C3", "usb-FTDI-A1B2C3");
        tree.Link(tree.ById("usb-FTDI-A1B2C3"), tree.Ports() + "/COM3");
        PanelTest<GloveListPanel>::SetUp();
        frame->SetClientSize(400, 500);
        panel->SetSize(0, 0, 380, 480);
        panel->m_deviceRoots = tree.Roots();
        project.AddGlove("Right hand", 3, 0);
        project.AddGlove("Left hand", 4, 1);
        panel->RefreshList();
        ASSERT_TRUE(guitest::PumpUntil([&] {
            panel->Refresh();
            return panel->m_list->GetSize().y > 200 && panel->m_list->IsShownOnScreen();
        }));
    }
    // Moves the real pointer onto `row` and returns the tooltip its rows window shows then.
    // The pointer first leaves the list, so that a tooltip shown under it cannot catch the move.
    wxString Hover(long row) {
        wxRect r;
        EXPECT_TRUE(panel->m_list->GetItemRect(row, r)); // in the list's coordinates
        wxUIActionSimulator sim;
        sim.MouseMove(panel->m_removeButton->GetScreenRect().GetBottomRight() - wxPoint(5, 5));
        guitest::Pump(100);
        const wxPoint at =
            panel->m_list->ClientToScreen(r.GetPosition() + wxPoint(10, r.height / 2));
        sim.MouseMove(at);
        sim.MouseMove(at + wxPoint(2, 0));
        wxWindow* rows = RowsOf(panel->m_list);
        guitest::PumpUntil([&] { return TipOf(rows).EndsWith(panel->DeviceTipOf(row)); }, 5000);
        return TipOf(rows);
    }
    devtest::FakeSerialTree tree;
};

TEST_F(GloveListDeviceTest, RowTooltipNamesTheDeviceAndWhetherItIsThereNow) {
    ASSERT_TRUE(guitest::PumpUntil([&] { return panel->m_list->IsShownOnScreen(); }));
    const std::string usb0 = tree.Dev() + "/ttyUSB0";
    EXPECT_EQ(panel->DeviceTipOf(0).utf8_string(),
              "COM 3: USB Serial \u2014 FTDI FT232R, serial A1B2C3 (" + usb0 +
                  ") on COM 3, present");
    EXPECT_EQ(panel->DeviceTipOf(1).utf8_string(),
              "COM 4: " + tree.Dev() + "/ttyS3, not there (no device picked)");
    EXPECT_EQ(panel->DeviceTipOf(2), "");

    EXPECT_EQ(Hover(0), panel->DeviceTipOf(0));
    EXPECT_EQ(Hover(1), panel->DeviceTipOf(1));
    // Unplugged while the program runs: the next look at the row says so.
    tree.RemoveNode("ttyUSB0");
    tree.RemoveSysEntry("ttyUSB0");
    EXPECT_EQ(Hover(0).utf8_string(),
              "COM 3: " + tree.ById("usb-FTDI-A1B2C3") + ", not plugged in");
}

// With the frame's link figures, one tooltip holds both: figures first, then the device line.
TEST_F(GloveListDeviceTest, RowTooltipPutsTheLinkFiguresAboveTheDevice) {
    ASSERT_TRUE(guitest::PumpUntil([&] { return panel->m_list->IsShownOnScreen(); }));
    panel->m_rowStatusTip = [](long row) { return wxString::Format("figures of row %ld", row); };
    EXPECT_EQ(Hover(1), "figures of row 1\n" + panel->DeviceTipOf(1));
    EXPECT_EQ(Hover(0), "figures of row 0\n" + panel->DeviceTipOf(0));
}

} // namespace
