// Tools > Streaming...: where the stream goes, its rate and prefix, the remote-control
// listener, and the counters of both. Apply hands the settings to the hub and remembers them.
#pragma once

#include "OscSettings.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <string>

class OscHub;
class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class StreamingDialog : public wxDialog {
public:
    // `settingsPath` empty: settings are not remembered.
    StreamingDialog(wxWindow* parent, OscHub& hub, std::string settingsPath);

    // The settings as the controls show them.
    OscSettings FromControls() const;
    void ToControls(const OscSettings& settings);
    // Applies the controls; the problems (if any) stay visible in the dialog.
    void ApplyControls();
    void ShowCounters();

    wxCheckBox* m_streamOn = nullptr;
    wxTextCtrl* m_host = nullptr;
    wxSpinCtrl* m_port = nullptr;
    wxChoice* m_rate = nullptr;
    wxTextCtrl* m_prefix = nullptr;
    wxCheckBox* m_controlOn = nullptr;
    wxTextCtrl* m_controlAddress = nullptr;
    wxSpinCtrl* m_controlPort = nullptr;
    wxTextCtrl* m_controlAllowed = nullptr;
    wxStaticText* m_sent = nullptr;
    wxStaticText* m_errors = nullptr;
    wxStaticText* m_ignored = nullptr;
    wxStaticText* m_rejected = nullptr;
    wxStaticText* m_problems = nullptr;

private:
    OscHub& m_hub;
    const std::string m_settingsPath;
    wxTimer m_timer;
};

// The counters in words, as the dialog shows them.
std::string SentText(uint64_t bundles, uint64_t lost);
// "0", or "3 (last from 10.0.0.9)".
std::string RejectedText(uint64_t rejected, const std::string& lastHost);
