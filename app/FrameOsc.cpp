#include "FrameOsc.h"

#include "GloveListPanel.h"
#include "MyFrame.h"
#include "RecordingControl.h"
#include "SessionText.h"
#include "StreamingDialog.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

FrameOsc::FrameOsc(MyFrame& frame, StreamListing streams)
    : m_frame(frame), m_hub(&frame, this, std::move(streams)) {
    const std::string problems = m_hub.Apply(LoadOscSettings(OscSettingsPath()));
    if (!problems.empty())
        wxLogWarning("%s", wxString::FromUTF8(problems));
}

void FrameOsc::OpenDialog() {
    StreamingDialog dialog(&m_frame, m_hub, OscSettingsPath());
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
// lands in the documents folder, where the menu's dialog starts.
void FrameOsc::StartRecording(const std::string& fileName) {
    wxFileName file(fileName.empty() ? DefaultRecordingName(wxDateTime::Now())
                                     : wxString::FromUTF8(fileName));
    if (file.IsRelative())
        file.MakeAbsolute(wxStandardPaths::Get().GetDocumentsDir());
    m_frame.m_recording->Start(file.GetFullPath());
}

void FrameOsc::StopRecording() {
    if (m_frame.m_recording->Recording())
        m_frame.m_recording->Stop();
}

void FrameOsc::PlaceMarker(const std::string& text) {
    m_frame.m_recording->Marker(wxString::FromUTF8(text));
}

// As the glove list's Start and Stop buttons do, for any glove of the project.
void FrameOsc::StartSampling(int gloveId) {
    DataGlove* glove = m_frame.m_project.FindGlove(gloveId);
    if (glove == nullptr)
        return;
    const std::shared_ptr<GloveLink> link = m_frame.m_links.Find(gloveId);
    if (link && link->Running())
        return; // sampling already, or its previous run has not let go yet
    glove->sampling = true;
    m_frame.StartSamplingOf(glove);
    m_frame.m_gloveListPanel->ShowLinkStates();
}

void FrameOsc::StopSampling(int gloveId) {
    DataGlove* glove = m_frame.m_project.FindGlove(gloveId);
    if (glove == nullptr)
        return;
    if (const std::shared_ptr<GloveLink> link = m_frame.m_links.Find(gloveId))
        link->Stop();
    glove->sampling = false;
    m_frame.m_gloveListPanel->ShowLinkStates();
}
