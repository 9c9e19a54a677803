/*
 * Opens the calibration dialogs from two menu commands bound on the frame. The guided one is
 * modeless, so m_wizard remembers it until its onEnded callback clears the pointer; the profiles
 * one is modal and lives on the stack.
 */
#include "CalibrationControl.h"

#include "CalibrationActions.h"
#include "CalibrationDialog.h"
#include "Messages.h"
#include "ProfilesDialog.h"
#include "Session.h"

#include <wx/frame.h>
#include <wx/menu.h>

CalibrationControl::CalibrationControl(wxFrame* frame, Session& session)
    : profileDir(calib::ProfileStore::DefaultDir()), m_frame(frame), m_session(session),
      m_calibrateId(wxWindow::NewControlId()), m_profilesId(wxWindow::NewControlId()) {
    m_frame->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OpenWizard(); }, m_calibrateId);
    m_frame->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OpenProfiles(); }, m_profilesId);
}

CalibrationControl::~CalibrationControl() {
    Close();
}

void CalibrationControl::AddMenuItems(wxMenu* tools) {
    tools->Append(m_calibrateId, _("Calibrate Glove..."));
    tools->Append(m_profilesId, _("Calibration Profiles..."));
}

void CalibrationControl::OpenWizard() {
    if (m_wizard) {
        m_wizard->Raise();
        return;
    }
    // The dialog keeps this id, so selecting another glove later does not change which one it
    // calibrates.
    const int id = m_session.SelectedId();
    std::string why;
    if (!calibgui::CanCalibrate(m_session, id, &why)) {
        ShowMessage(wxString::FromUTF8(why));
        return;
    }
    // Nothing deletes it here: the dialog destroys itself when it ends.
    m_wizard = new CalibrationDialog(m_frame, m_session, id, profileDir);
    m_wizard->onEnded = [this](bool, const wxString& note) {
        m_wizard = nullptr;
        if (!note.empty() && onNote)
            onNote(note);
    };
    m_wizard->Show();
}

void CalibrationControl::OpenProfiles() {
    ProfilesDialog dialog(m_frame, m_session, profileDir);
    dialog.onNote = onNote;
    dialog.ShowModal();
}

void CalibrationControl::Close() {
    if (m_wizard) {
        // Cancelled as by its Cancel button; it is gone once the window goes.
        CalibrationDialog* open = m_wizard;
        // Closing runs onEnded, which clears m_wizard before Close returns; hence the local
        // pointer.
        open->Close(true);
        m_wizard = nullptr;
    }
}
