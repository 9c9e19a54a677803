#include "FrameOsc.h"

#include "GloveListPanel.h"
#include "MyFrame.h"
#include "StreamingDialog.h"

#include <wx/log.h>

FrameOsc::FrameOsc(MyFrame& frame, StreamSourceList sources)
    : m_frame(frame), m_hub(&frame, this, std::move(sources)) {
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

// Recording and markers arrive with the recording feature; until then they are only logged.
void FrameOsc::StartRecording(const std::string& fileName) {
    wxLogVerbose("remote control: recording is not available (%s)", wxString::FromUTF8(fileName));
}

void FrameOsc::StopRecording() {
    wxLogVerbose("remote control: recording is not available");
}

void FrameOsc::PlaceMarker(const std::string& text) {
    wxLogVerbose("remote control: no recording for the marker %s", wxString::FromUTF8(text));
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

StreamSourceList LinkSources(const GloveLinks& links) {
    return [&links] {
        std::vector<StreamSource> sources;
        for (const std::shared_ptr<GloveLink>& link : links.All()) {
            const LinkState state = link->State();
            if (state != LinkState::Stopped)
                sources.push_back({link->GloveId(), link->Stream(), LinkStateName(state)});
        }
        return sources;
    };
}
