// Tools > Calibrate Glove...: the guided calibration of one sampling glove. Each step shows the
// pose in words and as a drawing, the glove's readings live, and how long the hand has been
// held still; the pose is recorded once it was held for a second. The end shows per finger
// the range, its share of the sensor's span, the noise while held and the verdict with what to
// do. Accept replaces the glove's ranges (and may save them as a profile); Cancel, the close
// box or Escape leave everything as it was.
//
// Modeless, so that the main window stays in view. It reads the glove's stream at its own
// pace and acts on the glove only through the session, by the glove's id: a glove removed
// meanwhile ends it with nothing changed.
#pragma once

#include "ProfileStore.h"
#include "SampleRing.h"
#include "SessionListener.h"
#include "Wizard.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>

class PoseView;
class Session;
class wxButton;
class wxGauge;
class wxListCtrl;
class wxSimplebook;
class wxStaticText;
class wxTextCtrl;

class CalibrationDialog : public wxDialog, private SessionListener {
public:
    // GUI thread. The session outlives the dialog; the glove must be a sampling project glove
    // (calibgui::CanCalibrate).
    CalibrationDialog(wxWindow* parent, Session& session, int gloveId, std::string profileDir);
    ~CalibrationDialog() override;

    // Takes the glove's new readings and shows where the calibration is; the dialog's timer
    // calls it.
    void Poll();
    const calib::Wizard& GetWizard() const { return m_wizard; }
    int GloveId() const { return m_gloveId; }
    bool Ended() const { return m_ended; }

    // Once, when it ends, before the window goes: whether it was accepted, and a line for the
    // status bar.
    std::function<void(bool accepted, const wxString& note)> onEnded;
    // A yes/no question; a message box unless set otherwise.
    std::function<bool(const wxString& question, const wxString& yes, const wxString& no)> ask;

    static constexpr int kPollMs = 50;

    wxStaticText* m_title = nullptr;
    wxStaticText* m_learning = nullptr;
    wxSimplebook* m_pages = nullptr;
    wxStaticText* m_step = nullptr;
    wxStaticText* m_instruction = nullptr;
    PoseView* m_view = nullptr;
    wxGauge* m_hold = nullptr;
    wxStaticText* m_status = nullptr;
    wxButton* m_recordNow = nullptr;
    wxButton* m_redo = nullptr;
    wxButton* m_next = nullptr;
    wxListCtrl* m_results = nullptr;
    wxStaticText* m_advice = nullptr;
    wxStaticText* m_angles = nullptr;
    wxTextCtrl* m_profileName = nullptr;
    wxButton* m_accept = nullptr;
    wxButton* m_cancel = nullptr;

private:
    void MakeControls(const wxString& gloveLabel);
    void ShowPhase();
    void ShowResult();
    void OnAccept();
    void OnCancel();
    // Ends the dialog once: stops reading, tells the owner, and goes.
    void End(bool accepted, const wxString& note);
    // Why the readings do not come now (empty when they do).
    wxString NoDataReason() const;
    void GlovesChanged() override;

    Session& m_session;
    const int m_gloveId;
    const int m_hand;
    calib::Wizard m_wizard;
    calib::ProfileStore m_store;
    std::unique_ptr<SampleCursor> m_cursor;
    wxTimer m_timer;
    bool m_ended = false;
    calib::Phase m_shownPhase = calib::Phase::Cancelled; // none shown yet
    int m_shownStep = -1;
};
