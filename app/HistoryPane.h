// The frame's History pane and what feeds it: the last minute of every sampling glove, drained
// from the gloves' sample streams on the GUI thread, and the selected glove's history shown.
#pragma once

#include "GloveStream.h"
#include "HistoryStore.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

class HistoryPanel;
class Project;
class wxAuiManager;
class wxFrame;
class wxMenu;

constexpr int ID_MENU_VIEW_HISTORY = 6120;

class HistoryPane : public wxEvtHandler { // GUI thread only
public:
    // Creates the panel in `frame` and docks it right of the centre pane, shown.
    HistoryPane(wxFrame* frame, wxAuiManager& mgr, Project& project);
    ~HistoryPane() override;

    // Appends "History" to the View menu; the item shows the pane again when it was closed.
    void AddMenuItem(wxMenu* view);
    // The streams to follow (every listed one that has a ring); asked at every tick.
    void SetStreamSource(StreamListing source);
    // Ids of gloves shown beside the project's (a replay's); their history stays while listed.
    void SetOtherIds(std::function<std::vector<int>()> ids);
    // New samples of the selected glove: take them and repaint (at the display's pace).
    void RefreshDisplay();
    // One tick: follow the gloves that sample, take their samples, show the selected glove's.
    void Tick();

    HistoryPanel* Panel() const { return m_panel; }
    const history::HistoryStore& Store() const { return m_store; }

    static constexpr int kTickMs = 100; // the streams hold 28 s: nothing is lost meanwhile

private:
    void ShowSelected();

    wxFrame* m_frame;
    wxAuiManager& m_mgr;
    Project& m_project;
    HistoryPanel* m_panel = nullptr;
    history::HistoryStore m_store;
    StreamListing m_source;
    std::function<std::vector<int>()> m_otherIds;
    wxTimer m_timer;
    int m_shownType = 0; // hand type the panel names the fingers for
};
