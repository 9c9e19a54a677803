/*
 * Shows up to two gloves, one per hand, by reading the session and pushing what it finds into two
 * columns of windows. Update is the common path: it reads the gloves, turns them into candidates,
 * settles the choice and the pair, then fills each chooser and column from those members. Session
 * notices, chooser events, showing the pane and a repeating clock job all lead there. The columns
 * must exist before the session is subscribed to, since a notice works on their windows.
 */
#include "BothHandsPane.h"

#include "AccPanel.h"
#include "FingerPanel.h"
#include "LinkView.h"
#include "StaleMark.h"

#include <algorithm>

#include <wx/aui/aui.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
// The strings are UTF-8; converting them by the current locale could garble labels and the dot in
// ChooserName.
wxString Text(const std::string& utf8) {
    return wxString::FromUTF8(utf8.c_str());
}

// A project glove labelled "A" on port 3 reads "A · COM3", a replayed one "Replay of A" with no
// port.
std::string ChooserName(const SessionGlove& g) {
    const std::string label = g.record->label.utf8_string();
    if (g.kind == SessionGlove::Kind::Replay)
        return "Replay of " + label;
    return label + " \xC2\xB7 COM" + std::to_string(g.record->comport);
}

// A project glove samples while its flag is set; a replayed one while the replay plays.
bool Sampling(const SessionGlove& g) {
    // The link is tested before its status is asked, so a replayed glove without a link counts as
    // not sampling.
    if (g.kind == SessionGlove::Kind::Replay)
        return g.link && g.link->Status().state == LinkState::Streaming;
    return g.record->sampling.load();
}

// What the finger panel heads the glove with and why its values are old, as the single-glove
// view says it of the selected glove.
display::ShownStatus StatusOf(const SessionGlove& g) {
    // Without a link a default view stands in, so the header can still be made from the record
    // alone.
    const LinkView v = g.link ? ViewOfLink(*g.link) : LinkView();
    const bool replay = g.kind == SessionGlove::Kind::Replay;
    const std::string label = g.record->label.utf8_string();
    display::ShownStatus s;
    s.header = replay ? display::ReplayHeader(label, g.record->type)
                      : display::GloveHeader(label, g.record->type, g.record->comport);
    s.reason = replay ? display::ReplayStaleReason(v.state) : display::StaleReason(v.state, v.age);
    s.replay = replay;
    return s;
}
} // namespace

BothHandsPane::BothHandsPane(wxFrame* frame, wxAuiManager& mgr, Session& session,
                             DisplayClock& clock)
    : m_mgr(mgr), m_session(session), m_clock(clock) {
    const int menuId = wxWindow::NewControlId(); // before the pane's windows take theirs
    m_panel = new wxPanel(frame, wxID_ANY);
    m_panel->SetBackgroundColour(wxColour(70, 70, 70));
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    // The order of this loop is the order of the columns on screen.
    for (const Hand h : {Hand::Left, Hand::Right}) {
        MakeColumn(h, m_panel);
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* chooserRow = new wxBoxSizer(wxHORIZONTAL);
        auto* caption = new wxStaticText(m_panel, wxID_ANY,
                                         h == Hand::Left ? _("Left glove:") : _("Right glove:"));
        caption->SetForegroundColour(wxColour(255, 255, 255));
        chooserRow->Add(caption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        chooserRow->Add(Col(h).chooser, 1, wxALIGN_CENTER_VERTICAL);
        column->Add(chooserRow, 0, wxEXPAND | wxALL, 4);
        column->Add(Col(h).title, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
        column->Add(Col(h).missing, 0, wxEXPAND | wxALL, 12);
        column->Add(Col(h).finger, 3, wxEXPAND);
        column->Add(Col(h).acc, 2, wxEXPAND | wxTOP, 2);
        // Each column has its border towards the middle only: 2 pixels right of the left one and 2
        // left of the right one leave a gap of 4.
        columns->Add(column, 1, wxEXPAND | (h == Hand::Left ? wxRIGHT : wxLEFT), 2);
    }
    m_panel->SetSizer(columns);

    // The outer layer along the bottom: the frame's whole width for two hands side by side.
    m_mgr.AddPane(m_panel, wxAuiPaneInfo()
                               .Name("Both Hands")
                               .Caption(_("Both Hands"))
                               .Bottom()
                               .Layer(2)
                               .Row(0)
                               .Position(0)
                               .BestSize(800, 320)
                               .MinSize(400, 240)
                               .FloatingSize(900, 480)
                               .Hide());
    // Follow starts and stops the status job through this callback, so the job runs only while the
    // pane is shown.
    m_toggle = std::make_unique<PaneToggle>(frame, m_mgr, m_panel, menuId, _("Both Hands"),
                                            PaneToggle::Item::Check,
                                            [this](bool shown) { Follow(shown); });
    // Subscribed last, when every window and the toggle exist; the Update after it fills the
    // columns without waiting for a first notice.
    m_session.Subscribe(this);
    Update();
}

BothHandsPane::~BothHandsPane() {
    // Notices and the status job both run Update, so both end before the columns are emptied
    // below.
    m_session.Unsubscribe(this);
    m_status.Stop();
    // The panels are the frame's windows and may paint after this object went: with no
    // record to read, they draw an empty hand.
    for (const Hand h : {Hand::Left, Hand::Right}) {
        Col(h).finger->ShowGlove(nullptr);
        Col(h).acc->ShowGlove(nullptr);
    }
}

// Makes the windows of one column but places none of them; the constructor puts them into sizers
// afterwards. The parent window owns them, and Column keeps plain pointers.
void BothHandsPane::MakeColumn(Hand h, wxWindow* parent) {
    Column& c = Col(h);
    c.chooser = new wxChoice(parent, wxID_ANY);
    c.chooser->Bind(wxEVT_CHOICE, [this, h](wxCommandEvent&) { OnChoose(h); });
    // Small first sizes: the sizer shares the pane's height out 3 to 2 from these.
    c.finger = new FingerPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(120, 60), 0);
    c.acc = new AccPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(120, 40), 0);
    c.finger->m_project = &m_session.GetProject();
    c.acc->m_project = &m_session.GetProject();
    c.finger->ShowGlove(nullptr);
    c.acc->ShowGlove(nullptr);
    c.finger->JoinClock(m_clock);
    c.acc->JoinClock(m_clock);
    // Readable at any size of the pane, where the finger panel's own header may not be.
    c.title = new wxStaticText(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxST_ELLIPSIZE_END);
    c.title->SetForegroundColour(wxColour(255, 255, 255));
    c.title->SetFont(c.title->GetFont().Bold());
    c.missing = new wxStaticText(parent, wxID_ANY, wxEmptyString);
    c.missing->SetForegroundColour(wxColour(255, 255, 255));
    // The panels start shown and this text hidden. ShowHand relies on the two being opposite: it
    // looks at the finger panel alone and switches all three.
    c.missing->Hide();
}

void BothHandsPane::AddMenuItem(wxMenu* view) {
    m_toggle->AddTo(view);
}

void BothHandsPane::Follow(bool shown) {
    if (shown) {
        // Run before the job is set up, so a pane just shown does not wait for a tick to be
        // current.
        Update();
        // Showing a pane that is shown already refreshes it and leaves the running job alone.
        if (!m_status.Running())
            m_status = m_clock.Every(kStatusMs, [this] { Update(); });
    } else {
        m_status.Stop(); // a hidden pane reads nothing
    }
}

void BothHandsPane::Update() {
    m_gloves = m_session.GlovesToShow();
    m_candidates.clear();
    for (const SessionGlove& g : m_gloves)
        m_candidates.push_back({g.record->id, g.record->type, Sampling(g), ChooserName(g)});
    // The order matters: the last choice is first settled against the gloves present now, and only
    // that result decides the pair.
    m_choice = KeptChoice(m_candidates, m_choice);
    m_pair = ResolvePair(m_candidates, m_choice);
    bool relayout = false;
    for (const Hand h : {Hand::Left, Hand::Right}) {
        FillChooser(h);
        ShowHand(h, relayout);
    }
    // Both hands report into one flag, so a change in both columns costs a single layout.
    if (relayout)
        m_panel->Layout();
    // Only a sampling glove of the pair counts; a third one that samples without being shown here
    // does not keep the clock awake.
    const bool moving =
        std::any_of(m_candidates.begin(), m_candidates.end(), [this](const PairCandidate& c) {
            return c.sampling && (c.id == m_pair.left || c.id == m_pair.right);
        });
    // Notices run Update while the pane is hidden too, so visibility is asked here before the
    // clock is woken.
    if (moving && m_panel->IsShownOnScreen())
        m_clock.Wake();
}

void BothHandsPane::FillChooser(Hand h) {
    Column& c = Col(h);
    const std::vector<PairCandidate> ofHand = GlovesOf(m_candidates, h);
    std::vector<int> ids;
    wxArrayString names;
    names.Add(Text(FirstSamplingText(h)));
    for (const PairCandidate& g : ofHand) {
        ids.push_back(g.id);
        names.Add(Text(g.name));
    }
    // Filled again only when its entries change: an open list is not taken from the operator.
    bool same = ids == c.listed && c.chooser->GetCount() == names.size();
    // Names are compared as well as ids: a renamed glove, or one on another port, keeps its id but
    // needs a new entry.
    for (unsigned i = 0; same && i < names.size(); ++i)
        same = c.chooser->GetString(i) == names[i];
    // Setting the entries loses the selection, which the end of this method puts back.
    if (!same) {
        c.chooser->Set(names);
        c.listed = ids;
    }
    // Entry 0 is the first-sampling choice, so glove i of the list is entry i + 1: with ids 4 and
    // 7 and a choice of 7, the index is 2. A choice that is not listed leaves 0.
    int index = 0;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == m_choice[h])
            index = static_cast<int>(i) + 1;
    // SetSelection sends no choice event, so this does not come back through OnChoose.
    if (c.chooser->GetSelection() != index)
        c.chooser->SetSelection(index);
}

void BothHandsPane::OnChoose(Hand h) {
    const int index = Col(h).chooser->GetSelection();
    const std::vector<int>& listed = Col(h).listed;
    // The reverse of FillChooser's numbering: entry 2 of ids 4 and 7 gives 7. Entry 0, or -1 when
    // nothing is selected, gives kFirstSampling.
    m_choice[h] = index >= 1 && index <= static_cast<int>(listed.size())
                      ? listed[static_cast<std::size_t>(index - 1)]
                      : kFirstSampling;
    Update();
}

void BothHandsPane::ShowHand(Hand h, bool& relayout) {
    Column& c = Col(h);
    const SessionGlove* shown = nullptr;
    // The pointer found here leads into m_gloves and holds only until the next Update reads the
    // gloves again. It stays null when no glove has the pair's id.
    for (const SessionGlove& g : m_gloves)
        if (g.record->id == m_pair[h])
            shown = &g;
    const bool have = shown != nullptr;
    c.finger->ShowGlove(have ? shown->record : nullptr);
    c.acc->ShowGlove(have ? shown->record : nullptr);
    const display::ShownStatus status = have ? StatusOf(*shown) : display::ShownStatus();
    const wxString title = Text(status.header);
    // Labels are set only when they differ, since this runs ten times a second and setting one
    // repaints it.
    if (c.title->GetLabel() != title)
        c.title->SetLabel(title);
    if (have) {
        c.finger->SetStatus(status);
        c.acc->SetStatus(status);
    } else {
        const wxString missing = Text(MissingText(m_candidates, m_pair, h));
        if (c.missing->GetLabel() != missing)
            c.missing->SetLabel(missing);
    }
    // True only when the hand gains or loses its glove; going from one glove to another needs no
    // new layout.
    if (c.finger->IsShown() != have) {
        c.finger->Show(have);
        c.acc->Show(have);
        c.missing->Show(!have);
        relayout = true;
    }
}
