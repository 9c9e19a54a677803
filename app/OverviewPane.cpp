/*
 * Keeps the tiles of a docked panel in step with the session. Session notices and a repeating
 * clock job both end in Update, which asks the panel for its visible range, reads the gloves in it
 * and hands their texts over. ListGloves gives the panel the ids in the order of m_gloves, so a
 * tile's index is also an index into that list. Clicks come back from the panel as glove ids and
 * go on to the pane's own handlers.
 */
#include "OverviewPane.h"

#include "OverviewPanel.h"
#include "StatusText.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/menu.h>

OverviewPane::OverviewPane(wxFrame* frame, wxAuiManager& mgr, Session& session, DisplayClock& clock)
    : m_mgr(mgr), m_session(session), m_clock(clock) {
    const int menuId = wxWindow::NewControlId(); // before the pane's windows take theirs
    m_panel = new OverviewPanel(frame);
    m_panel->JoinClock(clock);
    // The outer layer at the right edge: the frame's whole height for a column of tiles.
    m_mgr.AddPane(m_panel, wxAuiPaneInfo()
                               .Name("Overview")
                               .Caption(_("Overview"))
                               .Right()
                               .Layer(1)
                               .Row(0)
                               .Position(0)
                               .BestSize(330, 480)
                               .MinSize(200, 120)
                               .FloatingSize(720, 420)
                               .Hide());
    // The owner's handler is looked up at the click, so it may be set or replaced after the pane
    // is built.
    m_panel->onSelect = [this](int id) {
        if (onSelect)
            onSelect(id);
    };
    m_panel->onToggle = [this](int id) {
        if (onToggle)
            onToggle(id);
    };
    m_panel->onViewChanged = [this] { Update(); };
    m_panel->tipOf = [this](int id) { return TipOf(id); };
    m_toggle = std::make_unique<PaneToggle>(frame, m_mgr, m_panel, menuId, _("Overview"),
                                            PaneToggle::Item::Check,
                                            [this](bool shown) { Follow(shown); });
    // Subscribed once the panel exists, because a notice goes straight to it; gloves already in
    // the session are listed by the call below.
    m_session.Subscribe(this);
    ListGloves();
}

OverviewPane::~OverviewPane() {
    // Notices and ticks call into this object, so both stop before the panel is let go.
    m_session.Unsubscribe(this);
    m_tick.Stop();
    // The panel is the frame's window and may outlive this object by a few events.
    m_panel->onSelect = nullptr;
    m_panel->onToggle = nullptr;
    m_panel->onViewChanged = nullptr;
    m_panel->tipOf = nullptr;
}

void OverviewPane::AddMenuItem(wxMenu* view) {
    m_toggle->AddTo(view);
}

void OverviewPane::Follow(bool shown) {
    if (shown) {
        ListGloves();
        // A second notice of being shown keeps the job that is already running.
        if (!m_tick.Running())
            m_tick = m_clock.Every(kTickMs, [this] { Update(); });
    } else {
        m_tick.Stop(); // a hidden pane costs nothing
    }
}

void OverviewPane::ListGloves() {
    // Both members are set before SetGloves, which calls Update through onViewChanged when the ids
    // differ; with the old count, Update would list the gloves again. The Update at the end covers
    // the case of unchanged ids whose links changed.
    m_gloves = m_session.GlovesToShow();
    m_projectCount = m_session.GetProject().m_gloves.GetCount();
    std::vector<int> ids;
    for (const SessionGlove& g : m_gloves)
        ids.push_back(g.record->id);
    m_panel->SetGloves(std::move(ids));
    Update();
}

void OverviewPane::Update() {
    if (!m_panel->IsShownOnScreen())
        return;
    if (m_session.GetProject().m_gloves.GetCount() != m_projectCount) {
        ListGloves(); // comes back here with the gloves as they are now
        return;
    }
    const auto [first, last] = m_panel->VisibleRange();
    std::vector<TileText> tiles;
    tiles.reserve(static_cast<std::size_t>(last - first));
    // The range counts the panel's ids; the second bound keeps the index inside m_gloves as well.
    for (int i = first; i < last && i < static_cast<int>(m_gloves.size()); ++i) {
        const SessionGlove& g = m_gloves[static_cast<std::size_t>(i)];
        TileInput in;
        in.gloveId = g.record->id;
        in.label = g.record->label.utf8_string();
        in.type = g.record->type;
        in.comport = g.record->comport;
        in.replay = g.kind == SessionGlove::Kind::Replay;
        // One short copy under the glove's lock: bars, angles and calibration of one sample.
        in.values = g.record->Snapshot();
        if (g.link) {
            const LinkStatus status = g.link->Status();
            in.view = MakeView(status.state, status.reason, g.link->Stats(), g.link->Clock()(),
                               in.values.selfcalib);
        }
        tiles.push_back(MakeTileText(in));
    }
    m_panel->ShowTiles(first, std::move(tiles), m_session.SelectedId());
}

wxString OverviewPane::TipOf(int id) const {
    for (const SessionGlove& g : m_gloves) {
        if (g.record->id != id)
            continue;
        const LinkView v = g.link ? ViewOfLink(*g.link) : LinkView();
        GloveIdentity identity{g.record->label.utf8_string(), g.record->comport,
                               DeviceOfLink(g.link.get(), g.record->comport)};
        identity.replay = g.kind == SessionGlove::Kind::Replay;
        // A replayed glove has no device to name, whatever its port led to.
        if (identity.replay)
            identity.device.clear();
        return wxString::FromUTF8(RowTipText(identity, v));
    }
    return wxString();
}
