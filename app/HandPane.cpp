/*
 * Docks the hand panel and serves it through a callback: the panel asks Readings, which takes a
 * snapshot of the selected glove and adds the pose calibration of its link. The link is cached
 * between calls and dropped when the session's gloves change.
 */
#include "HandPane.h"

#include "HandReading.h"
#include "Session.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/menu.h>

HandPane::HandPane(wxFrame* frame, wxAuiManager& mgr, Session& session, DisplayClock& clock)
    : m_mgr(mgr), m_session(session) {
    m_panel = new handview::HandPanel(frame);
    // The callback holds this object's pointer, so the destructor has to take it back.
    m_panel->SetSource([this] { return Readings(); });
    m_mgr.AddPane(m_panel, wxAuiPaneInfo()
                               .Name("3D Hand")
                               .Caption(_("3D Hand"))
                               .Bottom()
                               .Layer(0)
                               .Row(0)
                               .Position(2) // after the replay's pane when both show
                               .BestSize(360, 260)
                               .MinSize(240, 200)
                               .FloatingSize(480, 420)
                               .Hide());
    m_toggle = std::make_unique<PaneToggle>(frame, m_mgr, m_panel, ID_MENU_VIEW_HAND, _("3D Hand"),
                                            PaneToggle::Item::Show);
    m_session.Subscribe(this);
    m_panel->JoinClock(clock);
}

HandPane::~HandPane() {
    m_session.Unsubscribe(this);
    // The panel is the frame's window and may outlive this object by a few events.
    m_panel->SetSource({});
}

void HandPane::AddMenuItem(wxMenu* view) {
    m_toggle->AddTo(view);
}

std::vector<hand::GloveReading> HandPane::Readings() {
    const DataGlove* glove = m_session.GetProject().m_selectedGlove.load();
    // No selection gives an empty list rather than a default hand.
    if (!glove)
        return {};
    // The cached link holds only while its record is the selected glove. On a change it is cleared
    // before the search, so a glove not found there can't keep the previous glove's calibration.
    if (!m_link || &m_link->Record() != glove) {
        m_link.reset();
        for (const SessionGlove& g : m_session.Gloves())
            if (g.record == glove)
                m_link = g.link;
    }
    // A glove without a link is read with the default calibration.
    const PoseCalibration pose = m_link ? m_link->Calibration().pose : PoseCalibration();
    // One short copy under the glove's lock, as the other displays take it.
    return {handview::ReadingOf(glove->Snapshot(), glove->type, pose)};
}
