// Test stand-ins for the main frame around the glove management panels.
#pragma once

#include "AddGlovePanel.h"
#include "CommandIds.h"
#include "GloveListPanel.h"
#include "GuiTest.h"
#include "Project.h"
#include "Session.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Parent of the panels: records every notification (wxEVT_NULL command event) it receives and
// runs `onNotify` for it, as the main frame would, before the sending handler continues.
class NotifyRecorder : public wxFrame {
public:
    explicit NotifyRecorder(const wxSize& size = wxSize(400, 500))
        : wxFrame(nullptr, wxID_ANY, "panel test", wxPoint(0, 0), size) {
        Connect(wxID_ANY, wxEVT_NULL, wxCommandEventHandler(NotifyRecorder::OnNotify));
    }
    std::vector<int> notifications;
    std::function<void(int id)> onNotify;

private:
    void OnNotify(wxCommandEvent& e) {
        notifications.push_back(e.GetId());
        if (onNotify)
            onNotify(e.GetId());
    }
};

// A click as the operator makes it: only an enabled button can be clicked.
inline void Click(wxButton* button) {
    ASSERT_TRUE(button->IsEnabled()) << button->GetLabel().utf8_str().data() << " is disabled";
    wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
    ev.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(ev);
}

// Selects a row the way the list control does, which fires its item-selected event.
inline void SelectRow(wxListCtrl* list, long row) {
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    guitest::Pump(10);
}

inline long SelectedRow(wxListCtrl* list) {
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

inline wxString Cell(wxListCtrl* list, long row, int column) {
    return list->GetItemText(row, column);
}

// Destroys a top-level window and lets wx finish deleting it.
inline void DestroyFrame(wxFrame* frame) {
    frame->Destroy();
    guitest::PumpUntil([] { return wxTopLevelWindows.empty(); }, 20000);
}

// What the frame gives each panel right after making it.
inline void GiveSession(AddGlovePanel* panel, Session& session) {
    panel->SetSession(&session);
}
inline void GiveSession(GloveListPanel* panel, Session& session) {
    panel->SetSession(&session);
}

// One panel of type P on a NotifyRecorder, working on the test's own session.
template <class P> class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        guitest::ClearMessages();
        frame = new NotifyRecorder;
        panel = new P(frame, wxID_ANY, wxPoint(10, 10), wxSize(200, 200), 0);
        GiveSession(panel, session);
        frame->Show();
        guitest::Pump(20);
    }
    void TearDown() override { DestroyFrame(frame); }

    Session session;
    Project& project = session.GetProject();
    NotifyRecorder* frame = nullptr;
    P* panel = nullptr;
};

// Button states as (start, stop, selfcal) enabled.
struct ButtonStates {
    bool start, stop, selfCal;
    bool operator==(const ButtonStates& o) const {
        return start == o.start && stop == o.stop && selfCal == o.selfCal;
    }
};
inline std::ostream& operator<<(std::ostream& os, const ButtonStates& s) {
    return os << "start=" << s.start << " stop=" << s.stop << " selfcal=" << s.selfCal;
}
inline ButtonStates States(const GloveListPanel* p) {
    return {p->m_startButton->IsEnabled(), p->m_stopButton->IsEnabled(),
            p->m_selfCalButton->IsEnabled()};
}
constexpr ButtonStates kNotSampling{true, false, false};
// Sampling, but its link has no packets yet (or could not open): nothing to calibrate from.
constexpr ButtonStates kStarting{false, true, false};
// Sampling with packets arriving.
constexpr ButtonStates kSampling{false, true, true};
