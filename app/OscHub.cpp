/*
 * Runs an outgoing stream and an incoming remote control, which Apply starts, restarts or stops as
 * the settings change. The streamer fetches its list through a callback that copies m_streams
 * under m_streamsLock; SetStreams replaces that list and asks for a rescan. Commands travel the
 * other way: the listener's thread hands them to Queue, which posts them to the GUI thread, where
 * CarryOut turns them into calls on RemoteActions.
 */
#include "OscHub.h"

#include "ProgramLog.h"

#include <wx/event.h>

std::string RejectedNote(const std::string& host) {
    return "Remote control: ignored commands from " + host +
           ", which is not on the allow-list (Tools > Streaming...)";
}

void CarryOut(const ControlCommand& command, RemoteActions& actions, ControlServer& control) {
    switch (command.kind) {
    case ControlKind::RecordStart: {
        const std::string used = actions.StartRecording(command.text);
        if (!used.empty())
            control.Reply(command.from, "/velmara/record/file", used);
        break;
    }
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

OscHub::OscHub(wxEvtHandler* gui, RemoteActions* actions)
    : m_gui(gui), m_actions(actions),
      m_control([this](const ControlCommand& command) { Queue(command); },
                // On the listener's thread, as the log allows.
                [](const std::string& host) { LogLine(RejectedNote(host)); }) {}

void OscHub::SetStreams(std::vector<GloveStream> streams) {
    {
        std::lock_guard<std::mutex> guard(m_streamsLock);
        m_streams.swap(streams);
    }
    // Called after the lock is released, because the streamer's callback takes the same mutex,
    // which is not recursive.
    if (m_streamer)
        m_streamer->Rescan();
}

void OscHub::Queue(const ControlCommand& command) {
    // On the listener's thread: only queue it. The queued call dies with the GUI's handler, and
    // does nothing once the hub has gone.
    std::weak_ptr<int> alive = m_alive;
    // `this` may be gone when the call runs, so the captured weak pointer is tested before any
    // member is touched.
    m_gui->CallAfter([this, alive, command] {
        if (alive.lock())
            CarryOut(command, *m_actions, m_control);
    });
}

OscHub::~OscHub() {
    // Both end here, while the list, the lock and the handler that their callbacks use still
    // exist.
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
    // The second condition allows a retry: m_current also keeps settings that failed, so applying
    // the same ones again shows no change although no streamer runs.
    if (streamChanged || (settings.streaming && !m_streamer)) {
        m_streamer.reset();
        if (settings.streaming) {
            const std::string invalid = ValidateStreamSettings(settings.stream);
            if (invalid.empty())
                m_streamer = std::make_unique<OscStreamer>(settings.stream, [this] {
                    std::lock_guard<std::mutex> guard(m_streamsLock);
                    return m_streams;
                });
            else
                problems = "Streaming: " + invalid + ".";
        }
    }
    const bool controlChanged = settings.control != m_current.control ||
                                settings.controlAddress != m_current.controlAddress ||
                                settings.controlPort != m_current.controlPort ||
                                settings.controlAllowed != m_current.controlAllowed;
    if (controlChanged || (settings.control && !m_control.Running())) {
        m_control.Stop();
        std::string error;
        SenderFilter filter;
        // The order matters: a list that does not parse ends the test before Start, so the
        // listener stays stopped. With control off neither call is made, and the Stop above is all
        // that happens.
        if (settings.control &&
            (!ParseAllowList(settings.controlAllowed, &filter.hosts, &error) ||
             !m_control.Start(settings.controlAddress, settings.controlPort, &error, filter)))
            problems +=
                (problems.empty() ? "" : "\n") + std::string("Remote control: ") + error + ".";
    }
    m_current = settings;
    return problems;
}
