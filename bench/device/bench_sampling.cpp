// Throughput and cost of one sampling thread fed by the virtual glove over a pseudo-terminal:
//   1. flood: the glove sends as fast as the line takes it; packets per second decoded;
//   2. line rate: 576 packets/s (115200 baud 8N1, 20-byte packets); CPU time of the sampling
//      thread per 1000 packets.
// A frame stand-in takes the refresh notifications 60 times a second, as repaints would.
// Usage: bench_device [seconds per run, default 3]
#include "CommandIds.h"
#include "GloveSimulator.h"
#include "SamplingThread.h"

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <thread>
#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

class Frame : public wxEvtHandler {
public:
    Frame() {
        Bind(wxEventTypeTag<wxCommandEvent>(wxEVT_NULL), &Frame::OnRefresh, this,
             ID_REFRESH_DISPLAYS);
    }
    std::atomic<bool> pending{false};
    long refreshes = 0;

private:
    void OnRefresh(wxCommandEvent&) {
        pending = false;
        ++refreshes;
    }
};

double ThreadCpuSeconds(pthread_t thread) {
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return -1;
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

struct Result {
    double packetsPerSecond;
    double cpuPer1000Ms;
    double cpuShare;      // of one core
    double gloveCpuShare; // of one core, the simulated glove's thread
    uint64_t packets, discarded, timeouts;
    long refreshes;
};

Result Run(double rate, double seconds) {
    glovesim::SimOptions options;
    options.rate = rate;
    glovesim::GloveSimulator sim(options, PortLinkPath(1), [](const std::string&) {});
    if (!sim.Start()) {
        std::fprintf(stderr, "cannot start the glove: %s\n", sim.Error().c_str());
        std::exit(1);
    }
    std::atomic<bool> stopSim{false};
    std::thread simThread([&] { sim.Run(stopSim); });

    DataGlove glove;
    glove.comport = 1;
    glove.sampling = true;
    std::atomic<DataGlove*> selected{&glove};
    Frame frame;
    auto* t = new SamplingThread;
    t->m_glove = &glove;
    t->m_current = &selected;
    t->m_frame = &frame;
    t->m_refreshPending = &frame.pending;
    if (t->Create() != wxTHREAD_NO_ERROR) {
        std::fprintf(stderr, "cannot create the sampling thread\n");
        std::exit(1);
    }
    ++glove.users;
    t->m_running = true;
    t->Run();

    // Warm up until packets flow, then measure.
    while (t->m_stats.packets < 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const uint64_t p0 = t->m_stats.packets;
    const auto tid = static_cast<pthread_t>(t->GetId());
    const double c0 = ThreadCpuSeconds(tid);
    const double g0 = ThreadCpuSeconds(simThread.native_handle());
    const auto w0 = Clock::now();
    const auto end = w0 + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    }
    const uint64_t p1 = t->m_stats.packets;
    const double c1 = ThreadCpuSeconds(tid);
    const double g1 = ThreadCpuSeconds(simThread.native_handle());
    const double wall = std::chrono::duration<double>(Clock::now() - w0).count();

    glove.sampling = false;
    t->Wait();
    Result r;
    r.packets = p1 - p0;
    r.packetsPerSecond = r.packets / wall;
    r.cpuPer1000Ms = (c1 - c0) * 1e3 / (r.packets / 1000.0);
    r.cpuShare = (c1 - c0) / wall;
    r.gloveCpuShare = (g1 - g0) / wall;
    r.discarded = t->m_stats.discarded;
    r.timeouts = t->m_stats.timeouts;
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    r.refreshes = frame.refreshes;
    delete t;
    stopSim = true;
    simThread.join();
    return r;
}

void Print(const char* name, const Result& r) {
    std::printf("%-18s %7.0f packets/s (%.1fx line rate)  sampling thread: %.3f ms CPU per "
                "1000 packets, %.1f%% of a core; glove %.1f%%  [%llu packets, %llu discarded "
                "bytes, %llu time-outs, %ld refreshes]\n",
                name, r.packetsPerSecond, r.packetsPerSecond / 576.0, r.cpuPer1000Ms,
                r.cpuShare * 100, r.gloveCpuShare * 100, static_cast<unsigned long long>(r.packets),
                static_cast<unsigned long long>(r.discarded),
                static_cast<unsigned long long>(r.timeouts), r.refreshes);
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    wxInitializer wx(argc, argv);
    if (!wx.IsOk() || seconds <= 0)
        return 1;
    char dir[] = "/tmp/velmara-bench-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    setenv("WINDIR", dir, 1);
    Print("flood (no pacing)", Run(0, seconds));
    Print("line rate 576/s", Run(576, seconds));
    const std::string cleanup = std::string("rm -rf '") + dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
