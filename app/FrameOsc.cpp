#include "FrameOsc.h"

#include "RecordingControl.h"
#include "Session.h"
#include "SessionText.h"
#include "StreamingDialog.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

FrameOsc::FrameOsc(wxWindow* window, Session& session, RecordingControl& recording)
    : m_window(window), m_session(session), m_recording(recording), m_hub(window, this) {
    TakeStreams();
    m_session.Subscribe(this);
    const std::string problems = m_hub.Apply(LoadOscSettings(OscSettingsPath()));
    if (!problems.empty())
        wxLogWarning("%s", wxString::FromUTF8(problems));
}

FrameOsc::~FrameOsc() {
    m_session.Unsubscribe(this);
}

void FrameOsc::TakeStreams() {
    m_hub.SetStreams(m_session.Streams());
}

void FrameOsc::OpenDialog() {
    StreamingDialog dialog(m_window, m_hub, OscSettingsPath());
    dialog.ShowModal();
}

void FrameOsc::StreamForThisRun(const HostPort& to) {
    OscSettings settings = m_hub.Current();
    settings.streaming = true;
    settings.stream.host = to.host;
    settings.stream.port = to.port;
    settings.stream.maxRate = 0;
    const std::string problems = m_hub.Apply(settings);
    if (!problems.empty())
        wxLogWarning("%s", wxString::FromUTF8(problems));
}

// As File > Start Recording does once a name is chosen. No name: the usual one; a relative name
// lands in the documents folder, where the menu's dialog starts. A name already taken is never
// written over: the recording goes into the next free one, which the sender is told.
std::string FrameOsc::StartRecording(const std::string& fileName) {
    wxFileName file(fileName.empty() ? DefaultRecordingName(wxDateTime::Now())
                                     : wxString::FromUTF8(fileName));
    if (file.IsRelative())
        file.MakeAbsolute(wxStandardPaths::Get().GetDocumentsDir());
    if (!m_recording.Start(file.GetFullPath(), rec::CreateMode::NextFree))
        return std::string();
    return m_recording.Path().utf8_string();
}

void FrameOsc::StopRecording() {
    if (m_recording.Recording())
        m_recording.Stop();
}

void FrameOsc::PlaceMarker(const std::string& text) {
    m_recording.Marker(wxString::FromUTF8(text));
}

// As the glove list's Start and Stop buttons do, for any glove of the project.
void FrameOsc::StartSampling(int gloveId) {
    m_session.Start(gloveId);
}

void FrameOsc::StopSampling(int gloveId) {
    m_session.Stop(gloveId);
}
