// The frame's Both Hands pane: a Left and a Right glove's finger and acceleration panels side by
// side, the left hand on the left, each column headed by its glove and by a chooser of which
// glove of that hand it shows. Its panels draw on the display clock at the display's pace while
// on screen, not at all while hidden. Docked along the bottom under everything, hidden until
// View > Both Hands.
#pragma once

#include "DisplayClock.h"
#include "HandPair.h"
#include "PaneToggle.h"
#include "Session.h"
#include "SessionListener.h"

#include <wx/event.h>

#include <memory>
#include <vector>

class AccPanel;
class FingerPanel;
class wxAuiManager;
class wxChoice;
class wxFrame;
class wxMenu;
class wxPanel;
class wxStaticText;

class BothHandsPane : public wxEvtHandler, private SessionListener { // GUI thread only
public:
    static constexpr int kStatusMs = 100; // the gloves, headers and reasons ten times a second

    // Creates the pane's windows in `frame`, puts its panels on `clock` and docks them, hidden.
    // The session and the clock outlive it.
    BothHandsPane(wxFrame* frame, wxAuiManager& mgr, Session& session, DisplayClock& clock);
    ~BothHandsPane() override;

    // Appends "Both Hands" to the View menu: a check item that shows or hides the pane.
    void AddMenuItem(wxMenu* view);
    int MenuId() const { return m_toggle->MenuId(); }
    void ShowPane(bool show) { m_toggle->Show(show); }
    bool PaneShown() const { return m_toggle->Shown(); }

    // Reads the session: the gloves each chooser lists, which two are shown, their headers and
    // why their values are old. While either samples, the clock is kept awake: their packets
    // do not wake it, only the selected glove's do.
    void Update();

    wxPanel* Panel() const { return m_panel; }
    FingerPanel* Finger(Hand h) const { return Col(h).finger; }
    AccPanel* Acc(Hand h) const { return Col(h).acc; }
    wxChoice* Chooser(Hand h) const { return Col(h).chooser; }
    wxStaticText* Missing(Hand h) const { return Col(h).missing; }
    wxStaticText* Title(Hand h) const { return Col(h).title; }
    // The gloves shown now, -1 for a hand without one.
    HandPair Shown() const { return m_pair; }

private:
    struct Column {
        wxChoice* chooser = nullptr;
        wxStaticText* title = nullptr; // the glove shown, as the finger panel heads it
        FingerPanel* finger = nullptr;
        AccPanel* acc = nullptr;
        wxStaticText* missing = nullptr; // in place of the panels when the hand has no glove
        std::vector<int> listed;         // the chooser's gloves after its first entry
    };
    const Column& Col(Hand h) const { return m_col[h == Hand::Left ? 0 : 1]; }
    Column& Col(Hand h) { return m_col[h == Hand::Left ? 0 : 1]; }
    void MakeColumn(Hand h, wxWindow* parent);
    void FillChooser(Hand h);
    void OnChoose(Hand h);
    void ShowHand(Hand h, bool& relayout);
    void Follow(bool shown);

    void GlovesChanged() override { Update(); }
    void LinkStatesChanged() override { Update(); }
    void ReplayChanged() override { Update(); }

    wxAuiManager& m_mgr;
    Session& m_session;
    DisplayClock& m_clock;
    wxPanel* m_panel = nullptr;
    Column m_col[2];
    DisplayClock::Job m_status; // while the pane is shown
    std::unique_ptr<PaneToggle> m_toggle;
    // The session's gloves as read at the last update (removed ones still stopping left out),
    // as the choosers see them; every update reads them afresh.
    std::vector<SessionGlove> m_gloves;
    std::vector<PairCandidate> m_candidates;
    PairChoice m_choice;
    HandPair m_pair;
};
