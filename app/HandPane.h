// The frame's 3D Hand pane and what feeds it: the selected glove's values and its link's pose
// calibration, read from the session at each refresh. Docked at the bottom beside the
// Acceleration Panel, and hidden until View > 3D Hand shows it.
#pragma once

#include "DisplayClock.h"
#include "HandPanel.h"
#include "PaneToggle.h"
#include "SessionListener.h"

#include <memory>

class GloveLink;
class Session;
class wxAuiManager;
class wxFrame;
class wxMenu;

constexpr int ID_MENU_VIEW_HAND = 6130;

class HandPane : private SessionListener { // GUI thread only
public:
    // The hand is drawn at the ticks of `clock`, which outlives this.
    HandPane(wxFrame* frame, wxAuiManager& mgr, Session& session, DisplayClock& clock);
    ~HandPane() override;

    // Appends "3D Hand" to the View menu; the item shows the pane.
    void AddMenuItem(wxMenu* view);
    // The selected glove has new values.
    void RefreshDisplay() { m_panel->RefreshDisplay(); }
    void SetStatus(const display::ShownStatus& status) { m_panel->SetStatus(status); }

    handview::HandPanel* Panel() const { return m_panel; }

private:
    std::vector<hand::GloveReading> Readings();
    void SelectionChanged() override { m_panel->RefreshDisplay(); }
    void GlovesChanged() override { m_link.reset(); }

    wxAuiManager& m_mgr;
    Session& m_session;
    handview::HandPanel* m_panel = nullptr;
    std::unique_ptr<PaneToggle> m_toggle;
    // The selected glove's link as found last: looked up again when the selection moves on.
    std::shared_ptr<GloveLink> m_link;
};
