// bench_osc_latency: how long a glove's packet takes from the line to the OSC stream. Virtual
// gloves stream in this process at the line rate over pseudo-terminals and note when each
// packet's last byte went into the line; each glove's link samples it as the program does
// (sampling thread, line model, timed drain), the OSC streamer sends every sample to a UDP
// receiver on 127.0.0.1, which notes when each glove's fingers message arrived. Latency = that
// arrival minus the packet's write time. No display needed.
//
//   bench_osc_latency [GLOVES, default 1] [SECONDS, default 20]
#include "OscStreamer.h"
#include "PacedGloves.h"
#include "ScratchDir.h"
#include "Stats.h"

#include "DataGlove.h"
#include "GloveLink.h"
#include "SamplingThread.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Notes when each glove's fingers message arrives, per glove in order.
class Receiver {
public:
    explicit Receiver(int gloves) : m_arrivals(gloves) {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            std::perror("receiver socket");
            std::exit(1);
        }
        int size = 4 << 20;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~Receiver() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int Port() const { return m_port; }
    std::vector<int64_t> Arrivals(int glove) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals[glove];
    }

private:
    void Run() {
        char buf[2048];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            const int64_t now = e2e::NowNs();
            if (n <= 0)
                continue;
            // One sample, one bundle: "/velmara/glove/<id>/fingers" is in it.
            const std::string d(buf, static_cast<std::size_t>(n));
            const std::size_t at = d.find("/velmara/glove/");
            if (at == std::string::npos || d.find("/fingers", at) == std::string::npos)
                continue;
            const int id = std::atoi(d.c_str() + at + 15);
            std::lock_guard<std::mutex> lock(m_mutex);
            if (id >= 1 && id <= static_cast<int>(m_arrivals.size()))
                m_arrivals[id - 1].push_back(now);
        }
    }
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex; // guards m_arrivals
    std::vector<std::vector<int64_t>> m_arrivals;
    std::thread m_thread;
};

} // namespace

int main(int argc, char** argv) {
    const int gloves = argc > 1 ? std::atoi(argv[1]) : 1;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    wxInitializer wx;
    ScratchDir dir("velmara-osc-latency");
    ::setenv("WINDIR", dir.Path().c_str(), 1);

    std::vector<int> ports;
    for (int i = 1; i <= gloves; ++i)
        ports.push_back(i);
    e2e::PacedGloves lines(ports, 576, static_cast<std::size_t>(seconds + 5) * 576);
    if (!lines.Start()) {
        std::fprintf(stderr, "%s\n", lines.Error().c_str());
        return 1;
    }
    std::vector<std::unique_ptr<DataGlove>> records;
    std::vector<std::shared_ptr<GloveLink>> links;
    std::vector<SamplingThread*> threads;
    auto events = std::make_shared<LinkEvents>();
    for (int i = 1; i <= gloves; ++i) {
        records.push_back(std::make_unique<DataGlove>());
        records.back()->id = i;
        records.back()->comport = i;
        links.push_back(std::make_shared<GloveLink>(*records.back(), events));
        threads.push_back(links.back()->Start());
    }
    Receiver receiver(gloves);
    StreamSettings settings;
    settings.port = receiver.Port();
    auto streamer = std::make_unique<OscStreamer>(settings, [&links] {
        std::vector<GloveStream> out;
        for (const auto& link : links)
            out.push_back(link->Describe());
        return out;
    });
    std::this_thread::sleep_for(std::chrono::seconds(seconds + 1));
    lines.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the last packets go out
    streamer.reset();
    for (std::size_t i = 0; i < links.size(); ++i) {
        links[i]->Stop();
        threads[i]->Wait();
        delete threads[i];
    }

    std::vector<double> latencies;
    for (int g = 0; g < gloves; ++g) {
        const std::vector<int64_t> got = receiver.Arrivals(g);
        const uint64_t sent = lines.Sent(static_cast<std::size_t>(g));
        const uint64_t decoded = links[static_cast<std::size_t>(g)]->Packets();
        // The streamer follows a glove from a moment on: its bundles are the last ones.
        if (decoded != sent || got.size() > sent) {
            std::fprintf(stderr, "glove %d: %llu sent, %llu decoded, %zu streamed\n", g + 1,
                         static_cast<unsigned long long>(sent),
                         static_cast<unsigned long long>(decoded), got.size());
            return 1;
        }
        const uint64_t first = sent - got.size() + 1;
        for (std::size_t j = 0; j < got.size(); ++j) {
            const int64_t written = lines.WrittenAt(static_cast<std::size_t>(g), first + j);
            // The first second is start-up; leave it out.
            if (written > 0 && first + j > 576)
                latencies.push_back(static_cast<double>(got[j] - written) / 1e6);
        }
    }
    if (latencies.empty()) {
        std::fprintf(stderr, "no samples streamed\n");
        return 1;
    }
    std::printf("packet to OSC, %d glove(s), %zu samples: median %.2f ms, p90 %.2f ms, p99 %.2f "
                "ms, max %.2f ms\n",
                gloves, latencies.size(), e2e::Median(latencies), e2e::Percentile(latencies, 90),
                e2e::Percentile(latencies, 99), e2e::Percentile(latencies, 100));
    return 0;
}
