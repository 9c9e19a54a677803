// The frame's History pane and what feeds it: the last minute of every sampling glove, drained
// from the gloves' sample streams on the GUI thread, and the selected glove's history shown.
// Which streams it follows and which glove it shows follow the session's changes. The charts
// are a view of the display clock, whose ticks take the new samples before they draw; a slow
// job of the clock takes them while no view moves.
#pragma once

#include "DisplayClock.h"
#include "GloveStream.h"
#include "HistoryCanvas.h"
#include "HistoryStore.h"
#include "PaneToggle.h"
#include "SessionListener.h"

#include <wx/event.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class HistoryPanel;
class Session;
class wxAuiManager;
class wxFrame;
class wxMenu;

constexpr int ID_MENU_VIEW_HISTORY = 6120;
constexpr int ID_MENU_VIEW_HISTORY_DEGREES = 6121;

class HistoryPane : public wxEvtHandler, private SessionListener { // GUI thread only
public:
    // Creates the panel in `frame` and docks it right of the centre pane, shown. The session
    // and the clock outlive the pane.
    HistoryPane(wxFrame* frame, wxAuiManager& mgr, Session& session, DisplayClock& clock);
    ~HistoryPane() override;

    // Appends "History" to the View menu, which shows the pane again when it was closed, and
    // "History in Degrees", which switches its finger chart between percent and degrees (a
    // menu item: the pane's row of controls is full at its narrowest).
    void AddMenuItem(wxMenu* view);
    // The streams to follow (every listed one that has a ring): the session's unless set;
    // asked whenever the session's gloves or links change.
    void SetStreamSource(StreamListing source);
    // New samples of the selected glove: take them; the charts draw at the clock's next tick.
    void RefreshDisplay();
    // Follows the listed streams; a glove that has left the session loses its history.
    void Follow();
    // A marker on glove `gloveId` at `timeNs` (the samples' steady clock): a line across its
    // charts with the text. Kept as long as the history reaches back.
    void AddMarker(int gloveId, int64_t timeNs, const std::string& text);

    HistoryPanel* Panel() const { return m_panel; }
    const history::HistoryStore& Store() const { return m_store; }

    // The feed's pace while the clock rests: the streams hold 28 s, nothing is lost meanwhile.
    static constexpr int kTickMs = 100;

private:
    void Feed();
    void ShowSelected();
    void GlovesChanged() override;
    void LinkStatesChanged() override { Follow(); }
    void SelectionChanged() override { RefreshDisplay(); }
    void ReplayChanged() override;

    wxFrame* m_frame;
    wxAuiManager& m_mgr;
    Session& m_session;
    HistoryPanel* m_panel = nullptr;
    std::unique_ptr<PaneToggle> m_toggle;
    history::HistoryStore m_store;
    StreamListing m_source;
    DisplayClock::Membership m_charts;
    DisplayClock::Job m_feed;
    int m_shownType = 0; // hand type the panel names the fingers for
    std::map<int, std::vector<HistoryMarker>> m_markers; // per glove id, oldest first
    int m_shownId = -1;                                  // whose markers the charts show
};
