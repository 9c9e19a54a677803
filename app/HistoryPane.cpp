/*
 * Moves samples from the gloves' streams into a store and points the panel at the selected glove's
 * trace. Follow decides which gloves the store keeps, Feed drains the new samples and ends in
 * ShowSelected, which changes the panel only when the glove, its trace or its hand type differs.
 * Feed runs from the display clock's frame check, from a slower job and from RefreshDisplay.
 * Markers are held here per glove and given to the canvas when the selection moves or one is
 * added.
 */
#include "HistoryPane.h"

#include "HistoryCanvas.h"
#include "HistoryPanel.h"
#include "Session.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <algorithm>
#include <set>

HistoryPane::HistoryPane(wxFrame* frame, wxAuiManager& mgr, Session& session, DisplayClock& clock)
    : m_frame(frame), m_mgr(mgr), m_session(session) {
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
    m_toggle = std::make_unique<PaneToggle>(frame, m_mgr, m_panel, ID_MENU_VIEW_HISTORY,
                                            _("History"), PaneToggle::Item::Show);
    m_session.Subscribe(this);
    // Subscribing only tells of later changes; the streams there already are taken up here.
    Follow();
    HistoryCanvas* canvas = m_panel->Canvas();
    m_charts = clock.Join(
        *canvas,
        [this, canvas] {
            // Fed before the canvas is asked whether it changed, so samples that came since the
            // last tick count for this frame.
            Feed();
            return canvas->FrameChanged();
        },
        [canvas](FramePath path) { canvas->DrawFrame(path); });
    m_feed = clock.Every(kTickMs, [this] { Feed(); });
}

HistoryPane::~HistoryPane() {
    m_session.Unsubscribe(this);
}

void HistoryPane::AddMenuItem(wxMenu* view) {
    m_toggle->AddTo(view);
    // No help text, as none of the menu items has one.
    view->AppendCheckItem(ID_MENU_VIEW_HISTORY_DEGREES, _("History in Degrees"));
    m_frame->Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& e) {
            // Switching to degrees also opens a closed pane, so the choice can be seen; switching
            // back leaves a closed pane closed.
            m_panel->Canvas()->SetDegrees(e.IsChecked());
            if (e.IsChecked() && !m_toggle->Shown())
                m_toggle->Show(true);
        },
        ID_MENU_VIEW_HISTORY_DEGREES);
}

void HistoryPane::SetStreamSource(StreamListing source) {
    m_source = std::move(source);
    Follow();
}

void HistoryPane::RefreshDisplay() {
    // The samples are taken at once, the drawing is only marked as due.
    Feed();
    m_charts.Mark();
}

void HistoryPane::Feed() {
    // The angles of the samples drained now come from each glove's calibration now: one
    // applied between two ticks reaches back at most a tick.
    for (const GloveStream& g : m_source ? m_source() : m_session.Streams())
        m_store.SetPose(g.gloveId, g.calibration.pose);
    // After the loop above, since draining turns samples into angles with the poses just set.
    m_store.Drain();
    ShowSelected();
}

void HistoryPane::Follow() {
    // A glove no longer sampling keeps its history (a chart shows its stop as a gap); a glove
    // removed from the project, or a replayed one whose replay ended, loses it.
    for (const GloveStream& g : m_source ? m_source() : m_session.Streams())
        if (g.ring)
            m_store.Follow(g.gloveId, g.ring);
    // Taken from the gloves to show, not from the streams, so a glove that merely stopped sampling
    // stays known.
    std::set<int> known;
    for (const SessionGlove& g : m_session.GlovesToShow())
        known.insert(g.record->id);
    for (const int id : m_store.Ids())
        if (!known.count(id)) {
            // The panel holds a plain pointer into the store, so it must let go of the trace
            // before Forget removes it.
            if (m_panel->Trace() == m_store.Find(id))
                m_panel->ShowTrace(nullptr, 0);
            m_store.Forget(id);
            m_markers.erase(id);
        }
}

void HistoryPane::GlovesChanged() {
    Follow();
    RefreshDisplay();
}

void HistoryPane::ReplayChanged() {
    Follow();
    RefreshDisplay();
}

void HistoryPane::ShowSelected() {
    const DataGlove* glove = m_session.GetProject().m_selectedGlove.load();
    const int type = glove ? glove->type : 0;
    const history::TraceHistory* trace = glove ? m_store.Find(glove->id) : nullptr;
    // -1 stands for no selection and matches the first value of m_shownId.
    const int id = glove ? glove->id : -1;
    // Markers are compared by glove id, apart from the trace: a newly selected glove may have no
    // trace yet, and the old glove's markers must still go.
    if (id != m_shownId) {
        m_shownId = id;
        const auto it = m_markers.find(id);
        m_panel->Canvas()->SetMarkers(it == m_markers.end() ? std::vector<HistoryMarker>()
                                                            : it->second);
    }
    // Feed comes here many times a second; without this return each call would set the same trace
    // again.
    if (trace == m_panel->Trace() && type == m_shownType)
        return;
    m_shownType = type;
    m_panel->ShowTrace(trace, type);
}

void HistoryPane::AddMarker(int gloveId, int64_t timeNs, const std::string& text) {
    // The first marker of a glove creates its list.
    std::vector<HistoryMarker>& markers = m_markers[gloveId];
    // The charts reach a minute back at most: older markers have nowhere to show.
    const int64_t horizon = timeNs - 61 * history::kSecondNs;
    // Measured from the new marker's time, with a second to spare: one at 100 s drops those before
    // 39 s.
    markers.erase(std::remove_if(markers.begin(), markers.end(),
                                 [&](const HistoryMarker& m) { return m.timeNs < horizon; }),
                  markers.end());
    markers.push_back({timeNs, text});
    // Markers of other gloves wait in the map until ShowSelected finds their glove selected.
    if (gloveId == m_shownId)
        m_panel->Canvas()->SetMarkers(markers);
}
