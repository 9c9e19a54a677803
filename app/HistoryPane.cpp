#include "HistoryPane.h"

#include "HistoryPanel.h"
#include "Project.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <set>

HistoryPane::HistoryPane(wxFrame* frame, wxAuiManager& mgr, Project& project)
    : m_frame(frame), m_mgr(mgr), m_project(project), m_timer(this) {
    m_panel = new HistoryPanel(frame);
    m_mgr.AddPane(m_panel, wxAuiPaneInfo()
                               .Name("History")
                               .Caption(_("History"))
                               .Right()
                               .Layer(0)
                               .Row(0)
                               .Position(0)
                               .BestSize(380, 400)
                               .MinSize(240, 220)
                               .FloatingSize(640, 420));
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    m_timer.Start(kTickMs);
}

HistoryPane::~HistoryPane() {
    m_timer.Stop();
}

void HistoryPane::AddMenuItem(wxMenu* view) {
    view->Append(ID_MENU_VIEW_HISTORY, _("History"));
    m_frame->Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            m_mgr.GetPane(m_panel).Show();
            m_mgr.Update();
        },
        ID_MENU_VIEW_HISTORY);
}

void HistoryPane::SetStreamSource(StreamListing source) {
    m_source = std::move(source);
}

void HistoryPane::SetOtherIds(std::function<std::vector<int>()> ids) {
    m_otherIds = std::move(ids);
}

void HistoryPane::RefreshDisplay() {
    m_store.Drain();
    ShowSelected();
    m_panel->RefreshDisplay();
}

void HistoryPane::Tick() {
    if (m_source) {
        // A glove no longer sampling keeps its history (a chart shows its stop as a gap); a
        // glove removed from the project loses it.
        for (const GloveStream& g : m_source())
            if (g.ring)
                m_store.Follow(g.gloveId, g.ring);
        std::set<int> known;
        for (std::size_t i = 0; i < m_project.m_gloves.GetCount(); ++i)
            known.insert(m_project.m_gloves[i].id);
        if (m_otherIds)
            for (const int id : m_otherIds())
                known.insert(id);
        for (const int id : m_store.Ids())
            if (!known.count(id)) {
                if (m_panel->Trace() == m_store.Find(id))
                    m_panel->ShowTrace(nullptr, 0);
                m_store.Forget(id);
            }
    }
    RefreshDisplay();
}

void HistoryPane::ShowSelected() {
    const DataGlove* glove = m_project.m_selectedGlove.load();
    const int type = glove ? glove->type : 0;
    const history::TraceHistory* trace = glove ? m_store.Find(glove->id) : nullptr;
    if (trace == m_panel->Trace() && type == m_shownType)
        return;
    m_shownType = type;
    m_panel->ShowTrace(trace, type);
}
