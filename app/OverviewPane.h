// The frame's Overview pane: a tile for every glove of the project and of the replay, in list
// order, saying what the status bar says of its link, with its five fingers, roll and pitch.
// It reads the gloves at most ten times a second (a job of the display clock), only while it is
// on screen, and builds the texts of the tiles in view only. Docked at the right edge, hidden until
// View > Overview.
#pragma once

#include "DisplayClock.h"
#include "PaneToggle.h"
#include "Session.h"
#include "SessionListener.h"

#include <wx/event.h>

#include <functional>
#include <memory>
#include <vector>

class OverviewPanel;
class wxAuiManager;
class wxFrame;
class wxMenu;

class OverviewPane : public wxEvtHandler, private SessionListener { // GUI thread only
public:
    static constexpr int kTickMs = 100; // at most ten updates a second

    // Creates the panel in `frame` and docks it, hidden. The session and the clock outlive the
    // pane.
    OverviewPane(wxFrame* frame, wxAuiManager& mgr, Session& session, DisplayClock& clock);
    ~OverviewPane() override;

    // Appends "Overview" to the View menu: a check item that shows or hides the pane.
    void AddMenuItem(wxMenu* view);
    int MenuId() const { return m_toggle->MenuId(); }
    void ShowPane(bool show) { m_toggle->Show(show); }
    bool PaneShown() const { return m_toggle->Shown(); }

    // Reads the gloves in view and hands the panel what changed; the clock's job calls it.
    void Update();

    OverviewPanel* Panel() const { return m_panel; }

    // What a click and a double click on a tile ask for (the frame's Glove List does both).
    std::function<void(int id)> onSelect;
    std::function<void(int id)> onToggle;

private:
    void GlovesChanged() override { ListGloves(); }
    void LinkStatesChanged() override { ListGloves(); }
    void SelectionChanged() override { Update(); }
    void ReplayChanged() override { ListGloves(); }
    void ListGloves();
    void Follow(bool shown);
    wxString TipOf(int id) const;

    wxAuiManager& m_mgr;
    Session& m_session;
    OverviewPanel* m_panel = nullptr;
    DisplayClock& m_clock;
    DisplayClock::Job m_tick; // running while the pane is shown
    std::unique_ptr<PaneToggle> m_toggle;
    // The gloves the tiles show, as the session listed them last (removed ones still stopping
    // left out), and how many project gloves that was: a project emptied without a notice
    // (the close sequence) is noticed by the count.
    std::vector<SessionGlove> m_gloves;
    std::size_t m_projectCount = 0;
};
