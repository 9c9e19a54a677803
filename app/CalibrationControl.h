// The calibration commands of the main window: Tools > Calibrate Glove... (the guided
// calibration of the selected glove) and Tools > Calibration Profiles... . One guided
// calibration at a time; it is cancelled when the window closes.
#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <functional>
#include <string>

class CalibrationDialog;
class Session;
class wxFrame;
class wxMenu;

class CalibrationControl : public wxEvtHandler { // GUI thread only
public:
    CalibrationControl(wxFrame* frame, Session& session);
    ~CalibrationControl() override;

    // Appends the two items to `tools`.
    void AddMenuItems(wxMenu* tools);
    // The guided calibration of the selected glove, or what to do first in a message; brings
    // an open one to the front instead.
    void OpenWizard();
    void OpenProfiles();
    // Cancels an open guided calibration (the window closes).
    void Close();

    CalibrationDialog* Wizard() const { return m_wizard; }
    int CalibrateId() const { return m_calibrateId; }
    int ProfilesId() const { return m_profilesId; }

    // Where profiles are kept; the configuration folder's unless set.
    std::string profileDir;
    // A line for the status bar when a calibration ends.
    std::function<void(const wxString&)> onNote;

private:
    wxFrame* m_frame;
    Session& m_session;
    const int m_calibrateId;
    const int m_profilesId;
    CalibrationDialog* m_wizard = nullptr;
};
