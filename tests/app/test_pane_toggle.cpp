// The View-menu item of one docked pane, on a frame of its own: a check item that follows the
// pane (also when the pane's close button hid it) and tells the view, and a plain item that only
// brings a closed pane back.
#include "GuiTest.h"
#include "PaneToggle.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kMenuId = 7001;

class PaneToggleTest : public ::testing::Test {
protected:
    // A frame with a centre pane and one pane docked beside it, hidden unless `shown`.
    void Open(PaneToggle::Item item, bool shown) {
        m_frame =
            new wxFrame(nullptr, wxID_ANY, "pane toggle", wxDefaultPosition, wxSize(600, 400));
        m_mgr.SetManagedWindow(m_frame);
        m_mgr.AddPane(new wxPanel(m_frame), wxAuiPaneInfo().Name("centre").CenterPane());
        m_pane = new wxPanel(m_frame);
        wxAuiPaneInfo info =
            wxAuiPaneInfo().Name("side").Caption("Side").Right().BestSize(200, 200);
        m_mgr.AddPane(m_pane, shown ? info : info.Hide());
        m_toggle = std::make_unique<PaneToggle>(m_frame, m_mgr, m_pane, kMenuId, "Side", item,
                                                [this](bool s) { heard.push_back(s); });
        m_view = new wxMenu;
        m_toggle->AddTo(m_view);
        auto* bar = new wxMenuBar;
        bar->Append(m_view, "&View");
        m_frame->SetMenuBar(bar);
        m_mgr.Update();
        m_frame->Show();
        ASSERT_TRUE(guitest::PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
        heard.clear();
    }
    void TearDown() override {
        m_toggle.reset();
        if (m_frame) {
            m_mgr.UnInit();
            m_frame->Destroy();
            guitest::Pump(30);
        }
    }
    void Choose(int checked) {
        m_view->SendEvent(kMenuId, checked);
        guitest::Pump(30);
    }
    void OpenMenu() {
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, m_view);
        m_frame->ProcessWindowEvent(open);
    }
    void CloseButton() {
        m_mgr.ClosePane(m_mgr.GetPane(m_pane));
        m_mgr.Update();
        guitest::Pump(30);
    }
    wxMenuItem* Item() const { return m_view->FindItem(kMenuId); }

    wxFrame* m_frame = nullptr;
    wxAuiManager m_mgr;
    wxPanel* m_pane = nullptr;
    wxMenu* m_view = nullptr;
    std::unique_ptr<PaneToggle> m_toggle;
    std::vector<bool> heard; // what the view was told, in order
};

TEST_F(PaneToggleTest, ACheckItemShowsHidesAndFollowsThePane) {
    Open(PaneToggle::Item::Check, false);
    ASSERT_NE(nullptr, Item());
    EXPECT_EQ(wxITEM_CHECK, Item()->GetKind());
    EXPECT_EQ("Side", Item()->GetItemLabelText());
    OpenMenu();
    EXPECT_FALSE(Item()->IsChecked());

    Choose(1);
    EXPECT_TRUE(m_toggle->Shown());
    EXPECT_TRUE(m_pane->IsShown());
    EXPECT_TRUE(Item()->IsChecked());
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard.back());

    // The close button hides the pane behind the item's back: the view hears it at once, the
    // item when the menu opens next.
    heard.clear();
    CloseButton();
    ASSERT_FALSE(m_pane->IsShown());
    ASSERT_FALSE(heard.empty());
    EXPECT_FALSE(heard.back());
    EXPECT_FALSE(m_toggle->Shown());
    OpenMenu();
    EXPECT_FALSE(Item()->IsChecked());

    m_toggle->Show(true); // as a caller other than the menu does
    EXPECT_TRUE(Item()->IsChecked());
    heard.clear();
    Choose(0);
    EXPECT_FALSE(m_toggle->Shown());
    EXPECT_FALSE(m_pane->IsShown());
    EXPECT_FALSE(Item()->IsChecked());
    ASSERT_FALSE(heard.empty());
    EXPECT_FALSE(heard.back());
}

// A plain item only shows: chosen on a shown pane it changes nothing, on a closed one it brings
// the pane back where it was.
TEST_F(PaneToggleTest, APlainItemBringsAClosedPaneBack) {
    Open(PaneToggle::Item::Show, true);
    ASSERT_NE(nullptr, Item());
    EXPECT_EQ(wxITEM_NORMAL, Item()->GetKind());
    const int direction = m_mgr.GetPane(m_pane).dock_direction;
    const wxRect before = m_mgr.GetPane(m_pane).rect;
    Choose(-1);
    EXPECT_TRUE(m_toggle->Shown());
    EXPECT_EQ(before, m_mgr.GetPane(m_pane).rect);

    CloseButton();
    ASSERT_FALSE(m_toggle->Shown());
    Choose(-1);
    EXPECT_TRUE(m_toggle->Shown());
    EXPECT_TRUE(m_pane->IsShown());
    EXPECT_EQ(direction, m_mgr.GetPane(m_pane).dock_direction);
    EXPECT_EQ(before, m_mgr.GetPane(m_pane).rect);
}

} // namespace
