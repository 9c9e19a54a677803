// bench_e2e_latency: how long a glove's packet takes from the line to the screen, with the real
// main frame at its default size and both live displays visible. Virtual gloves stream in this
// process at the line rate and note when each packet's last byte went into the line; a probe
// around the finger panel's paint notes when each paint ended and which packet it could show
// (the selected glove's decoded-packet count as the paint began). Latency = end of that paint
// minus the write time of that packet. Also reports the CPU time of the GUI thread.
//
// Needs a display: DISPLAY=:NN bench_e2e_latency [options]
//   --gloves N     gloves streaming at 576 packets/s each, 1 to 8 (default 1)
//   --selected I   which of them the displays show, from 0 (default 0)
//   --samples S    finger paints to record (default 3000)
//   --seconds T    record for T seconds instead of a number of paints
//   --xpid PID     the X server, to report its CPU time as well
//   --refresh M    how the frame handles the refresh notifications; all but `as-is` replace
//                  its handler from outside, to see what another design would cost:
//                  as-is         the frame's own handler
//                  none          no glove selected: no notifications, nothing new to paint
//                  wake-only     handled, but nothing repainted (the cost of the wake-ups)
//                  until-painted the pending flag is cleared by the finger panel's paint
//                                rather than by the handler: one notification per frame
//                  every-sample  every notification is taken and lets the next one in, as
//                                before the refreshes were paced to the paints
//   --max-hz N     with until-painted: clear the flag only some time after a paint, to see
//                  what fewer paints per second would cost (a timer here, for measuring only)
//   --frame-paint  as-is: the frame paints as built (its pane manager draws the dock art for
//                  every region it is asked to paint); skip-live: paints of the frame whose
//                  clip lies wholly under the live displays are left out, to see what that
//                  would save
//   --live-status as-is: the status bar and the rows' states refreshed as built; off: taken
//                 away once the gloves sample, to see what they cost
//   --panel-paint  as-is: the live displays paint as built (picture drawn into a fresh
//                  off-screen bitmap, then copied to the window); direct: their Draw goes
//                  straight to the paint's dc, which GTK 3 already double-buffers
#include "ClipRegion.h"
#include "CpuTime.h"
#include "LatencyRun.h"
#include "PacedGloves.h"
#include "Probes.h"
#include "ScratchDir.h"

#include "AccPanel.h"
#include "CommandIds.h"
#include "FingerPanel.h"
#include "GloveListPanel.h"
#include "HistoryPane.h"
#include "LiveStatus.h"
#include "Messages.h"
#include "MyFrame.h"
#include "SamplingThread.h"
#include "SamplingThreads.h"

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

// The notifications are command events of the null type.
const wxEventTypeTag<wxCommandEvent> kNotification(wxEVT_NULL);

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
        m_frame->Parts().finger->PushEventHandler(&m_finger);
        m_frame->Parts().acc->PushEventHandler(&m_acc);
        // Above the pane manager, which the frame pushed when it took it on.
        m_frame->PushEventHandler(&m_framePaints);
        if (g_opt.directPanelPaint) {
            m_finger.m_instead = [this](wxPaintEvent&) {
                return PaintDirect(m_frame->Parts().finger);
            };
            m_acc.m_instead = [this](wxPaintEvent&) { return PaintDirect(m_frame->Parts().acc); };
        }
        if (g_opt.skipLiveFramePaints)
            m_framePaints.m_instead = [this](wxPaintEvent&) { return OnlyUnderLiveDisplays(); };
        // Notifications are queued on the frame itself, past any pushed handler: a bound
        // handler runs before its event table and stands in for it.
        m_frame->Bind(kNotification, &LatencyApp::OnNotification, this, ID_REFRESH_DISPLAYS);
        SetTopWindow(m_frame);
        m_frame->Show();
        m_driver = std::thread([this] { Drive(); });
        return true;
    }

    int OnExit() override {
        if (m_driver.joinable())
            m_driver.join();
        g_measured.finger = m_finger.Records();
        g_measured.acc = m_acc.Records();
        g_measured.frame = m_framePaints.Records();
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
                   m_finger.Count() < std::size_t(g_opt.samples))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (m_finger.Count() < std::size_t(g_opt.samples))
                std::fprintf(stderr, "time-out: only %zu paints\n", m_finger.Count());
        }
        OnGui([this] { Finish(); });
    }

    void OnNotification(wxCommandEvent&) {
        const int64_t begin = e2e::NowNs();
        switch (g_opt.refresh) {
        case e2e::Refresh::AsIs:
        case e2e::Refresh::None:
            m_frame->RefreshDisplays();
            break;
        case e2e::Refresh::WakeOnly:
            m_frame->Parts().refreshGate->Handled(false);
            break;
        case e2e::Refresh::EverySample:
            m_frame->Parts().refreshGate->Painted();
            m_frame->Parts().finger->RefreshDisplay();
            m_frame->Parts().acc->RefreshDisplay();
            m_frame->Parts().history->RefreshDisplay();
            break;
        case e2e::Refresh::UntilPainted:
            m_frame->Parts().finger->RefreshDisplay();
            m_frame->Parts().acc->RefreshDisplay();
            break;
        }
        ++m_notifications;
        m_notificationNs += e2e::NowNs() - begin;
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
        m_finger.Watch(m_link.get());
        m_acc.Watch(m_link.get());
        if (g_opt.refresh == e2e::Refresh::UntilPainted && g_opt.maxHz > 0) {
            m_clearTimer.Bind(wxEVT_TIMER,
                              [this](wxTimerEvent&) { m_frame->Parts().refreshGate->Painted(); });
            // The paint lands on the next frame-clock tick after the flag is cleared.
            const int delayMs = std::max(1, 1000 / g_opt.maxHz - 4);
            m_finger.m_onPaint = [this, delayMs] { m_clearTimer.StartOnce(delayMs); };
        } else if (g_opt.refresh == e2e::Refresh::UntilPainted) {
            // Before the paint reads the values: a newer packet queues the next paint.
            m_finger.m_onPaint = [this] { m_frame->Parts().refreshGate->Painted(); };
        }
        if (g_opt.refresh == e2e::Refresh::None)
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
        m_notifications = m_notificationNs = 0;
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
        m_finger.Arm();
        m_acc.Arm();
        m_framePaints.Arm();
    }

    template <typename Panel> bool PaintDirect(Panel* panel) {
        const wxSize size = panel->GetClientSize();
        wxPaintDC dc(panel);
        if (size.x > 0 && size.y > 0)
            panel->Draw(dc, size.x, size.y);
        return true;
    }

    // True (and the paint consumed) when the frame is asked to paint only where the live
    // displays are. wxGTK reports just the bounding box of the damage, so the exact clip
    // rectangles are read from the paint's cairo context.
    bool OnlyUnderLiveDisplays() {
        wxPaintDC dc(m_frame);
        std::vector<wxRect> clip;
        if (!e2e::ClipRectangles(dc, &clip))
            return false;
        const wxRect finger = m_frame->Parts().finger->GetRect();
        const wxRect acc = m_frame->Parts().acc->GetRect();
        for (const wxRect& r : clip)
            if (!finger.Contains(r) && !acc.Contains(r))
                return false;
        return true;
    }

    void Finish() {
        e2e::Measured& w = g_measured;
        m_finger.Disarm();
        m_acc.Disarm();
        m_framePaints.Disarm();
        m_clearTimer.Stop();
        w.end = e2e::NowNs();
        w.guiCpu = SelfCpu(RUSAGE_THREAD) - w.guiCpu;
        w.processCpu = SelfCpu(RUSAGE_SELF) - w.processCpu;
        w.gloveCpu = e2e::ThreadCpuSeconds(m_gloves->ThreadId()) - w.gloveCpu;
        w.xCpu = e2e::ProcessCpuSeconds(g_opt.xpid) - w.xCpu;
        w.notifications = m_notifications;
        w.notificationNs = m_notificationNs;
        if (m_link) {
            const LinkStats stats = m_link->Stats();
            w.discarded = stats.discarded - w.discarded;
            w.timeouts = stats.timeouts - w.timeouts;
        }
        m_finger.m_onPaint = nullptr;
        m_frame->PopEventHandler();
        m_frame->Unbind(kNotification, &LatencyApp::OnNotification, this, ID_REFRESH_DISPLAYS);
        m_frame->Parts().acc->PopEventHandler();
        m_frame->Parts().finger->PopEventHandler();
        m_frame->Close();
    }

    e2e::PacedGloves* m_gloves;
    std::atomic<bool> m_ok{true};
    e2e::PaintProbe m_finger;
    e2e::PaintProbe m_acc;
    e2e::PaintProbe m_framePaints;
    wxTimer m_clearTimer;
    // GUI thread only.
    MyFrame* m_frame = nullptr;
    std::shared_ptr<GloveLink> m_link;
    int64_t m_notifications = 0;
    int64_t m_notificationNs = 0;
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
