// Streaming cost, side by side in one run: eight gloves published at the line rate (576 samples
// per second each) with the streamer off, then on, sending every packet to a receiver thread on
// 127.0.0.1 that counts the datagrams and the messages in them.
//
//   bench_osc [SECONDS per phase, default 10] [GLOVES, default 8] [RATE, default 0 = every packet]
#include "OscStreamer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
// Integer division gives 1736111 ns, a fraction of a nanosecond short of the exact period.
constexpr auto kLinePeriod = std::chrono::nanoseconds(1000000000 / 576);

// User plus system time over all threads of the process, so the publishing loop, the receiver and
// the streamer's worker are all in it.
double ProcessCpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

// utime + stime of this process's thread named `name`, in seconds; -1 when there is none.
double ThreadCpuSeconds(const char* name) {
    DIR* dir = opendir("/proc/self/task");
    double seconds = -1;
    // A failed opendir makes the condition null at once, and the result stays -1. The loop does
    // not stop at a match, so with several threads of that name the last one listed counts.
    while (dirent* e = dir ? readdir(dir) : nullptr) {
        if (e->d_name[0] == '.')
            continue;
        const std::string base = std::string("/proc/self/task/") + e->d_name;
        std::string comm;
        std::getline(std::ifstream(base + "/comm"), comm);
        if (comm != name)
            continue;
        std::string stat;
        std::getline(std::ifstream(base + "/stat"), stat);
        // The name stands in parentheses and may itself contain spaces or a ')', so fields are
        // counted from the last ')'. The +2 steps over it and the following space, onto the state
        // letter.
        const char* p = std::strrchr(stat.c_str(), ')') + 2;
        unsigned long long utime = 0, stime = 0;
        // Fields 3.. after the name: state, then 10 more before utime (field 14).
        std::sscanf(p, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime);
        // The kernel reports clock ticks: at 100 ticks per second, 250 ticks become 2.5 s.
        seconds = static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
    }
    if (dir)
        closedir(dir);
    return seconds;
}

// Binds to port 0 on the loopback address, so the kernel picks a free port, which getsockname
// reads back for the streamer's settings. The thread starts last in the constructor, when the
// socket is already bound.
struct Receiver {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    int port = 0;
    std::atomic<uint64_t> datagrams{0}, messages{0};
    std::atomic<bool> stop{false};
    std::thread thread;

    Receiver() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Asks for 4 MiB so that bursts can queue while the thread is busy; the kernel may grant
        // less.
        int size = 4 << 20;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread = std::thread([this] {
            std::vector<unsigned char> b(65536);
            while (!stop) {
                // The 50 ms time-out lets the thread notice stop even when nothing arrives, as in
                // the phase without streaming; a plain blocking recv would keep the destructor's
                // join waiting.
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, 50) <= 0)
                    continue;
                const ssize_t n = recv(fd, b.data(), b.size(), 0);
                if (n <= 0)
                    continue;
                ++datagrams;
                // The 8 bytes compared include the string's terminating zero. An 8-byte time tag
                // follows, so the first element starts at offset 16.
                if (n >= 16 && std::memcmp(b.data(), "#bundle", 8) == 0) {
                    for (ssize_t i = 16; i + 4 <= n;) {
                        // Each element is a big-endian 32-bit size followed by that many bytes: a
                        // size of 20 at offset 16 puts the next element at 40.
                        const uint32_t size = (uint32_t{b[i]} << 24) | (uint32_t{b[i + 1]} << 16) |
                                              (uint32_t{b[i + 2]} << 8) | b[i + 3];
                        ++messages;
                        i += 4 + size;
                    }
                } else {
                    ++messages;
                }
            }
        });
    }
    // The join must come before the close, since the thread uses fd until it ends.
    ~Receiver() {
        stop = true;
        thread.join();
        close(fd);
    }
};

// CPU figures are seconds used during the phase, and published counts samples over all gloves. The
// fields sent, errors and lost stay 0 when there is no streamer.
struct Phase {
    double processCpu, workerCpu, seconds;
    uint64_t published, datagrams, messages, sent, errors, lost;
};

Phase Run(bool streaming, double seconds, int gloves, int rate) {
    std::vector<std::shared_ptr<SampleRing>> rings;
    for (int g = 0; g < gloves; ++g)
        rings.push_back(std::make_shared<SampleRing>());
    // Declared after the rings and before the streamer, so on return the streamer is destroyed
    // first, while its destination socket and the rings its callback refers to still exist.
    Receiver receiver;
    std::unique_ptr<OscStreamer> streamer;
    if (streaming) {
        StreamSettings s;
        s.port = receiver.port;
        s.maxRate = rate;
        streamer = std::make_unique<OscStreamer>(s, [&rings] {
            std::vector<GloveStream> list(rings.size());
            for (std::size_t g = 0; g < rings.size(); ++g) {
                list[g].gloveId = static_cast<int>(g + 1);
                list[g].ring = rings[g];
                list[g].state = LinkState::Streaming;
            }
            return list;
        });
        // Publishing starts only once every glove is followed, which keeps the streamer's start-up
        // out of the measured time. This wait has no time limit.
        while (streamer->Following() != gloves)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double cpu0 = ProcessCpuSeconds();
    // With streaming off no thread has this name and the value is -1; workerCpu is then set to 0
    // without using it.
    const double worker0 = ThreadCpuSeconds("osc-stream");
    const auto start = Clock::now();
    auto next = start;
    uint64_t seq = 0;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        GloveSample sample;
        sample.seq = seq++;
        sample.timeNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                .count();
        for (int f = 0; f < 5; ++f)
            sample.percent[f] = 10.0f * f;
        for (auto& ring : rings)
            ring->Publish(sample);
        // The deadline advances from the previous deadline, not from the current time, so a late
        // wake-up is made up by shorter sleeps and the average rate holds.
        next += kLinePeriod;
        std::this_thread::sleep_until(next);
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    Phase p{};
    p.seconds = elapsed;
    // CPU is read before the 300 ms wait below, so that it covers the same span as elapsed; the
    // receiver's counters are read after it.
    p.processCpu = ProcessCpuSeconds() - cpu0;
    p.workerCpu = streaming ? ThreadCpuSeconds("osc-stream") - worker0 : 0;
    // Each round publishes one sample to every ring: 5760 rounds with 8 gloves make 46080.
    p.published = seq * gloves;
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the last datagrams land
    p.datagrams = receiver.datagrams;
    p.messages = receiver.messages;
    if (streamer) {
        p.sent = streamer->BundlesSent() + streamer->StatusSent();
        p.errors = streamer->SendErrors();
        p.lost = streamer->SamplesLost();
    }
    return p;
}
} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const int gloves = argc > 2 ? std::atoi(argv[2]) : 8;
    const int rate = argc > 3 ? std::atoi(argv[3]) : 0;
    std::printf("%d gloves at 576 samples/s each, %.0f s per phase, rate %s\n", gloves, seconds,
                rate == 0 ? "every packet" : std::to_string(rate).c_str());
    // Both phases run the same publishing loop and receiver, so their difference is what streaming
    // adds.
    const Phase off = Run(false, seconds, gloves, rate);
    const Phase on = Run(true, seconds, gloves, rate);
    for (const Phase* p : {&off, &on})
        std::printf(
            "streaming %-3s: process CPU %5.1f %% of one core, worker %5.1f %%, samples "
            "published %7.0f/s, datagrams received %7.0f/s, messages %7.0f/s, "
            "sent %llu, send errors %llu, lost %llu\n",
            p == &off ? "off" : "on", 100 * p->processCpu / p->seconds,
            100 * p->workerCpu / p->seconds, p->published / p->seconds, p->datagrams / p->seconds,
            p->messages / p->seconds, static_cast<unsigned long long>(p->sent),
            static_cast<unsigned long long>(p->errors), static_cast<unsigned long long>(p->lost));
    // Each phase is divided by its own length first: 0.2 s of CPU in 10 s off and 0.5 s in 10 s on
    // give 3 %.
    std::printf("extra CPU of streaming: %.1f %% of one core (receiver thread included)\n",
                100 * (on.processCpu / on.seconds - off.processCpu / off.seconds));
    return 0;
}
