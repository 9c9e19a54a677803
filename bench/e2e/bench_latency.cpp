// bench_e2e_latency: how long a glove's packet takes from the line to the screen, with the real
// main frame at its default size and both live displays visible. Virtual gloves stream in this
// process at the line rate and note when each packet's last byte went into the line; a probe
// on the display clock (or, on the paint path, around the finger panel's paint) notes when each
// finger frame was drawn and which packet it could show (the selected glove's decoded-packet
// count as the frame began). Latency = end of that frame minus the write time of that packet.
// Also reports the CPU time of the GUI thread.
//
// Needs a display: DISPLAY=:NN bench_e2e_latency [options]
//   --gloves N     gloves streaming at 576 packets/s each, 1 to 8 (default 1)
//   --selected I   which of them the displays show, from 0 (default 0)
//   --samples S    finger frames to record (default 3000)
//   --seconds T    record for T seconds instead of a number of frames
//   --xpid PID     the X server, to report its CPU time as well
//   --shown M      selected: the displays show the selected glove; none: no glove is on them
//                  (nothing new to draw, the cost of everything else)
//   --path P       direct: the clock's views draw straight onto their windows (X11, the
//                  default here); paint: through paint events, as on Wayland
//   --live-status  as-is: the status bar and the rows' states refreshed as built; off: taken
//                  away once the gloves sample, to see what they cost
#include "CpuTime.h"
#include "LatencyRun.h"
#include "PacedGloves.h"
#include "Probes.h"
#include "ScratchDir.h"

#include "AccPanel.h"
#include "FingerPanel.h"
#include "GloveListPanel.h"
#include "LiveStatus.h"
#include "Messages.h"
#include "MyFrame.h"
#include "SamplingThread.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <thread>

namespace {

e2e::LatencyOptions g_opt;

double SelfCpu(int who) {
    rusage ru{};
    getrusage(who, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

e2e::Measured g_measured;

class LatencyApp : public wxApp {
public:
    explicit LatencyApp(e2e::PacedGloves* gloves) : m_gloves(gloves) {}

    bool OnInit() override {
        SetMessageSink([](const wxString& text) {
            std::fprintf(stderr, "message: %s\n", text.utf8_str().data());
        });
        delete wxLog::SetActiveTarget(new wxLogStderr);
        m_frame = new MyFrame();
        for (int i = 0; i < g_opt.gloves; ++i)
            m_frame->GetSession().GetProject().AddGlove(wxString::Format("glove%d", i + 1), i + 1,
                                                        i % 2);
        m_frame->Parts().gloveList->RefreshList();
        DisplayClock& clock = *m_frame->Parts().clock;
        if (g_opt.paintPath) {
            clock.SetPath(FramePath::Paint);
            m_frame->Parts().finger->PushEventHandler(&m_fingerPaints);
            m_frame->Parts().acc->PushEventHandler(&m_accPaints);
        }
        m_fingerFrames = std::make_unique<e2e::FrameProbe>(m_frame->Parts().finger);
        m_accFrames = std::make_unique<e2e::FrameProbe>(m_frame->Parts().acc);
        clock.onFrameStart = [this] {
            m_fingerFrames->FrameStart();
            m_accFrames->FrameStart();
        };
        clock.onDrawn = [this](wxWindow& window) {
            m_fingerFrames->Drawn(window);
            m_accFrames->Drawn(window);
        };
        SetTopWindow(m_frame);
        m_frame->Show();
        m_driver = std::thread([this] { Drive(); });
        return true;
    }

    int OnExit() override {
        if (m_driver.joinable())
            m_driver.join();
        g_measured.finger = g_opt.paintPath ? m_fingerPaints.Records() : m_fingerFrames->Records();
        g_measured.acc = g_opt.paintPath ? m_accPaints.Records() : m_accFrames->Records();
        g_measured.ok = m_ok && m_link;
        return wxApp::OnExit();
    }

private:
    void OnGui(std::function<void()> step) { m_frame->CallAfter(std::move(step)); }

    // Runs on its own thread: hands the steps to the GUI thread and waits between them.
    void Drive() {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        OnGui([this] { StartAll(); });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(g_opt.timeoutS);
        const uint64_t warm = uint64_t(g_opt.rate * g_opt.warmupMs / 1000);
        while (m_ok && std::chrono::steady_clock::now() < limit &&
               m_gloves->Sent(std::size_t(g_opt.selected)) < warm + 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        OnGui([this] { Arm(); });
        if (g_opt.seconds > 0) {
            std::this_thread::sleep_for(std::chrono::seconds(g_opt.seconds));
        } else {
            while (m_ok && std::chrono::steady_clock::now() < limit &&
                   FingerCount() < std::size_t(g_opt.samples))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (FingerCount() < std::size_t(g_opt.samples))
                std::fprintf(stderr, "time-out: only %zu frames\n", FingerCount());
        }
        OnGui([this] { Finish(); });
    }

    // Read by the driver thread.
    std::size_t FingerCount() const {
        return g_opt.paintPath ? m_fingerPaints.Count() : m_fingerFrames->Count();
    }

    void SelectRow(int row) {
        m_frame->Parts().gloveList->m_list->SetItemState(row, wxLIST_STATE_SELECTED,
                                                         wxLIST_STATE_SELECTED);
    }

    // As the operator does: select each glove's row and press Start Sampling, then select the
    // glove to watch.
    void StartAll() {
        Project& project = m_frame->GetSession().GetProject();
        for (int i = 0; i < g_opt.gloves; ++i) {
            SelectRow(i);
            if (project.m_selectedGlove.load() != &project.m_gloves.Item(size_t(i))) {
                std::fprintf(stderr, "selecting row %d did not select its glove\n", i);
                m_ok = false;
                return;
            }
            wxButton* start = m_frame->Parts().gloveList->m_startButton;
            wxCommandEvent press(wxEVT_BUTTON, start->GetId());
            press.SetEventObject(start);
            start->GetEventHandler()->ProcessEvent(press);
        }
        SelectRow(g_opt.selected);
        DataGlove* watched = project.m_selectedGlove.load();
        if (watched)
            m_link = m_frame->GetSession().Links().Find(watched->id);
        if (!m_link || !m_link->Running() || m_frame->GetSession().ThreadCount() != g_opt.gloves) {
            std::fprintf(stderr, "sampling did not start for every glove\n");
            m_ok = false;
            return;
        }
        m_fingerPaints.Watch(m_link.get());
        m_accPaints.Watch(m_link.get());
        m_fingerFrames->Watch(m_link.get());
        m_accFrames->Watch(m_link.get());
        if (g_opt.noneShown)
            m_frame->GetSession().Links().ShowOnDisplay(-1);
        if (g_opt.liveStatusOff) {
            m_frame->Parts().status->Suspend(); // its timer stops, it follows nothing more
            // Without it the displays show no header and no stale mark.
            m_frame->Parts().finger->SetStatus(display::ShownStatus());
            m_frame->Parts().acc->SetStatus(display::ShownStatus());
        }
    }

    void Arm() {
        if (!m_link)
            return;
        e2e::Measured& w = g_measured;
        const LinkStats stats = m_link->Stats();
        w.discarded = stats.discarded;
        w.timeouts = stats.timeouts;
        w.guiCpu = SelfCpu(RUSAGE_THREAD);
        w.processCpu = SelfCpu(RUSAGE_SELF);
        w.gloveCpu = e2e::ThreadCpuSeconds(m_gloves->ThreadId());
        w.xCpu = e2e::ProcessCpuSeconds(g_opt.xpid);
        w.frameSize = m_frame->GetSize();
        w.fingerSize = m_frame->Parts().finger->IsShownOnScreen()
                           ? m_frame->Parts().finger->GetClientSize()
                           : wxSize();
        w.accSize = m_frame->Parts().acc->IsShownOnScreen() ? m_frame->Parts().acc->GetClientSize()
                                                            : wxSize();
        w.begin = e2e::NowNs();
        m_fingerPaints.Arm();
        m_accPaints.Arm();
        m_fingerFrames->Arm();
        m_accFrames->Arm();
    }

    void Finish() {
        e2e::Measured& w = g_measured;
        m_fingerPaints.Disarm();
        m_accPaints.Disarm();
        m_fingerFrames->Disarm();
        m_accFrames->Disarm();
        w.end = e2e::NowNs();
        w.guiCpu = SelfCpu(RUSAGE_THREAD) - w.guiCpu;
        w.processCpu = SelfCpu(RUSAGE_SELF) - w.processCpu;
        w.gloveCpu = e2e::ThreadCpuSeconds(m_gloves->ThreadId()) - w.gloveCpu;
        w.xCpu = e2e::ProcessCpuSeconds(g_opt.xpid) - w.xCpu;
        w.frames = m_fingerFrames->Frames();
        if (m_link) {
            const LinkStats stats = m_link->Stats();
            w.discarded = stats.discarded - w.discarded;
            w.timeouts = stats.timeouts - w.timeouts;
        }
        DisplayClock& clock = *m_frame->Parts().clock;
        clock.onFrameStart = nullptr;
        clock.onDrawn = nullptr;
        if (g_opt.paintPath) {
            m_frame->Parts().acc->PopEventHandler();
            m_frame->Parts().finger->PopEventHandler();
        }
        m_frame->Close();
    }

    e2e::PacedGloves* m_gloves;
    std::atomic<bool> m_ok{true};
    // On the paint path: around the paint events. GUI thread only.
    e2e::PaintProbe m_fingerPaints;
    e2e::PaintProbe m_accPaints;
    // On the display clock.
    std::unique_ptr<e2e::FrameProbe> m_fingerFrames;
    std::unique_ptr<e2e::FrameProbe> m_accFrames;
    // GUI thread only.
    MyFrame* m_frame = nullptr;
    std::shared_ptr<GloveLink> m_link;
    std::thread m_driver;
};

} // namespace

int main(int argc, char** argv) {
    if (!e2e::ParseOptions(argc, argv, &g_opt))
        return 2;

    // A private Windows directory: the project file and the port links live there.
    const ScratchDir winDir("velmara-e2e");
    setenv("WINDIR", winDir.Path().c_str(), 1);
    std::vector<int> ports;
    for (int i = 0; i < g_opt.gloves; ++i)
        ports.push_back(i + 1);
    e2e::PacedGloves gloves(ports, g_opt.rate, std::size_t(g_opt.rate * (g_opt.timeoutS + 10)));
    int rc = 1;
    if (!gloves.Start()) {
        std::fprintf(stderr, "%s\n", gloves.Error().c_str());
    } else {
        wxApp::SetInstance(new LatencyApp(&gloves));
        int wxArgc = 1; // the options above are not the library's
        rc = wxEntry(wxArgc, argv);
        gloves.Stop();
        if (rc == 0 && g_measured.ok)
            e2e::Report(g_opt, g_measured, gloves);
        else
            rc = rc ? rc : 1;
    }
    gloves.Stop();
    return rc;
}
