#include "OscHub.h"

#include <wx/event.h>

void CarryOut(const ControlCommand& command, RemoteActions& actions) {
    switch (command.kind) {
    case ControlKind::RecordStart:
        actions.StartRecording(command.text);
        break;
    case ControlKind::RecordStop:
        actions.StopRecording();
        break;
    case ControlKind::Marker:
        actions.PlaceMarker(command.text);
        break;
    case ControlKind::SampleStart:
        actions.StartSampling(command.gloveId);
        break;
    case ControlKind::SampleStop:
        actions.StopSampling(command.gloveId);
        break;
    }
}

OscHub::OscHub(wxEvtHandler* gui, RemoteActions* actions, StreamListing streams)
    : m_streams(std::move(streams)), m_control([gui, actions](const ControlCommand& command) {
          // On the listener's thread: only queue it. The queued call dies with `gui`.
          gui->CallAfter([actions, command] { CarryOut(command, *actions); });
      }) {}

OscHub::~OscHub() {
    m_control.Stop();
    m_streamer.reset();
}

std::string OscHub::Apply(const OscSettings& settings) {
    std::string problems;
    const bool streamChanged = settings.streaming != m_current.streaming ||
                               settings.stream.host != m_current.stream.host ||
                               settings.stream.port != m_current.stream.port ||
                               settings.stream.maxRate != m_current.stream.maxRate ||
                               settings.stream.prefix != m_current.stream.prefix;
    if (streamChanged || (settings.streaming && !m_streamer)) {
        m_streamer.reset();
        if (settings.streaming) {
            const std::string invalid = ValidateStreamSettings(settings.stream);
            if (invalid.empty())
                m_streamer = std::make_unique<OscStreamer>(settings.stream, m_streams);
            else
                problems = "Streaming: " + invalid + ".";
        }
    }
    const bool controlChanged = settings.control != m_current.control ||
                                settings.controlAddress != m_current.controlAddress ||
                                settings.controlPort != m_current.controlPort;
    if (controlChanged || (settings.control && !m_control.Running())) {
        m_control.Stop();
        std::string error;
        if (settings.control &&
            !m_control.Start(settings.controlAddress, settings.controlPort, &error))
            problems +=
                (problems.empty() ? "" : "\n") + std::string("Remote control: ") + error + ".";
    }
    m_current = settings;
    return problems;
}
