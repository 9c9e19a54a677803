// Throughput and cost of one sampling thread fed by the virtual glove over a pseudo-terminal:
//   1. flood: the glove sends as fast as the line takes it; packets per second decoded, with no
//      consumer of the glove's sample stream and with three consumers attached;
//   2. line rate: 576 packets/s (115200 baud 8N1, 20-byte packets); CPU time of the sampling
//      thread per 1000 packets;
//   3. the cost of publishing one sample into the stream, without a line.
// A frame stand-in takes the refresh notifications 60 times a second, as repaints would.
// Usage: bench_device [seconds per run, default 3]
#include "DataGlove.h"
#include "GloveLink.h"
#include "GloveSimulator.h"
#include "SamplingThread.h"
#include "ScratchDir.h"

#include <wx/app.h>
#include <wx/init.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <pthread.h>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class Frame : public wxEvtHandler {
public:
    Frame() : events(std::make_shared<LinkEvents>()) {
        Bind(wxEVT_THREAD, &Frame::OnRefresh, this);
        events->onDisplayValues = [this] {
            if (!pending.exchange(true))
                QueueEvent(new wxThreadEvent(wxEVT_THREAD));
        };
    }
    std::shared_ptr<LinkEvents> events;
    std::atomic<bool> pending{false};
    long refreshes = 0;

private:
    void OnRefresh(wxThreadEvent&) {
        pending = false;
        ++refreshes;
    }
};

// A reader of the glove's stream on its own thread that wakes every millisecond and takes all
// that is there, as a recorder or a network streamer would.
class Consumer {
public:
    explicit Consumer(std::shared_ptr<const SampleRing> ring)
        : m_cursor(std::move(ring)), m_thread([this] { Loop(); }) {}
    ~Consumer() {
        m_stop = true;
        m_thread.join();
    }
    uint64_t Read() const { return m_read; }
    uint64_t Lost() const { return m_lost; }

private:
    void Loop() {
        std::vector<GloveSample> batch(4096);
        while (!m_stop) {
            std::size_t n;
            while ((n = m_cursor.Read(batch.data(), batch.size())) > 0)
                m_read += n;
            m_lost = m_cursor.Lost();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    SampleCursor m_cursor;
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_read{0}, m_lost{0};
    std::thread m_thread;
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
    int consumers;
    uint64_t consumed, lost; // by all consumers together
};

Result Run(double rate, double seconds, int consumers) {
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
    Frame frame;
    auto link = std::make_shared<GloveLink>(glove, frame.events);
    link->SetOnDisplay(true);
    std::vector<std::unique_ptr<Consumer>> readers;
    for (int i = 0; i < consumers; ++i)
        readers.push_back(std::make_unique<Consumer>(link->Stream()));
    SamplingThread* t = link->Start();
    if (!t) {
        std::fprintf(stderr, "cannot create the sampling thread\n");
        std::exit(1);
    }

    // Warm up until packets flow, then measure.
    while (link->Stats().packets < 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const uint64_t p0 = link->Stats().packets;
    const auto tid = static_cast<pthread_t>(t->GetId());
    const double c0 = ThreadCpuSeconds(tid);
    const double g0 = ThreadCpuSeconds(simThread.native_handle());
    const auto w0 = Clock::now();
    const auto end = w0 + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    }
    const uint64_t p1 = link->Stats().packets;
    const double c1 = ThreadCpuSeconds(tid);
    const double g1 = ThreadCpuSeconds(simThread.native_handle());
    const double wall = std::chrono::duration<double>(Clock::now() - w0).count();

    link->Stop();
    t->Wait();
    const LinkStats stats = link->Stats();
    Result r;
    r.packets = p1 - p0;
    r.packetsPerSecond = r.packets / wall;
    r.cpuPer1000Ms = (c1 - c0) * 1e3 / (r.packets / 1000.0);
    r.cpuShare = (c1 - c0) / wall;
    r.gloveCpuShare = (g1 - g0) / wall;
    r.discarded = stats.discarded;
    r.timeouts = stats.timeouts;
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    r.refreshes = frame.refreshes;
    r.consumers = consumers;
    // Let the readers take the rest of the stream.
    const auto drain = Clock::now() + std::chrono::seconds(2);
    auto drained = [&] {
        for (const auto& c : readers)
            if (c->Read() + c->Lost() < stats.packets)
                return false;
        return true;
    };
    while (!drained() && Clock::now() < drain)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    r.consumed = r.lost = 0;
    for (const auto& c : readers) {
        r.consumed += c->Read();
        r.lost += c->Lost();
    }
    readers.clear();
    delete t;
    stopSim = true;
    simThread.join();
    return r;
}

// Publishing into a stream that three readers follow, without a line: ns per sample.
double PublishNs(uint64_t samples) {
    auto ring = std::make_shared<SampleRing>();
    std::vector<std::unique_ptr<Consumer>> readers;
    for (int i = 0; i < 3; ++i)
        readers.push_back(std::make_unique<Consumer>(ring));
    GloveSample s;
    const auto t0 = Clock::now();
    for (uint64_t i = 0; i < samples; ++i) {
        s.seq = i;
        s.timeNs = static_cast<int64_t>(i);
        ring->Publish(s);
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    return ns / static_cast<double>(samples);
}

void Print(const char* name, const Result& r) {
    std::printf("%-18s %7.0f packets/s (%.1fx line rate)  sampling thread: %.3f ms CPU per "
                "1000 packets, %.1f%% of a core; glove %.1f%%  [%llu packets, %llu discarded "
                "bytes, %llu time-outs, %ld refreshes; %d consumers read %llu, lost %llu]\n",
                name, r.packetsPerSecond, r.packetsPerSecond / 576.0, r.cpuPer1000Ms,
                r.cpuShare * 100, r.gloveCpuShare * 100, static_cast<unsigned long long>(r.packets),
                static_cast<unsigned long long>(r.discarded),
                static_cast<unsigned long long>(r.timeouts), r.refreshes, r.consumers,
                static_cast<unsigned long long>(r.consumed),
                static_cast<unsigned long long>(r.lost));
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    wxInitializer wx(argc, argv);
    if (!wx.IsOk() || seconds <= 0)
        return 1;
    const ScratchDir winDir("velmara-bench");
    setenv("WINDIR", winDir.Path().c_str(), 1);
    Print("flood, 0 consumers", Run(0, seconds, 0));
    Print("flood, 3 consumers", Run(0, seconds, 3));
    Print("line rate 576/s", Run(576, seconds, 3));
    std::printf("publish into a stream with 3 readers: %.1f ns per sample\n", PublishNs(20000000));
    return 0;
}
