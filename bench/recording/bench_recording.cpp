// bench_recording [SECONDS] [GLOVES]: the recorder over GLOVES streams fed like links feed them
// (a glove record's Decode per packet, a sample ring per glove), writing to a file in $TMPDIR.
//  1. flood: every ring filled at once, then the time until all rows are in the file;
//  2. line rate: GLOVES threads at 576 packets/s each for SECONDS, process CPU with and without
//     a recording, side by side in one run, and the file's bytes per glove-hour.
#include "DataGlove.h"
#include "GlovePacket.h"
#include "Recorder.h"
#include "SampleRing.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

struct Stream {
    explicit Stream(int id, std::size_t capacity) : ring(std::make_shared<SampleRing>(capacity)) {
        info.id = id;
        info.label = "glove " + std::to_string(id);
        info.comport = id;
        glove.id = id;
    }
    void Publish(double t, uint32_t noise) {
        const glovesim::Sample s = glovesim::MovingSample(t, noise);
        const WirePacket p = EncodePacket(s);
        GloveSample out;
        out.seq = seq++;
        glove.Decode(p.data() + 3, out);
        out.timeNs = SteadyNowNs();
        ring->Publish(out);
    }
    rec::GloveInfo info;
    std::shared_ptr<SampleRing> ring;
    DataGlove glove;
    uint64_t seq = 0;
};

rec::Source SourceOf(std::vector<std::unique_ptr<Stream>>& streams) {
    return [&streams] {
        std::vector<rec::SourceGlove> out;
        for (auto& s : streams)
            out.push_back({s->info, {s->info.id, s->ring, LinkState::Streaming, "", false, {}}});
        return out;
    };
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/" + name;
}

void Flood(int gloves) {
    const std::size_t perGlove = std::size_t{1} << 16;
    std::vector<std::unique_ptr<Stream>> streams;
    for (int g = 0; g < gloves; ++g)
        streams.push_back(std::make_unique<Stream>(g + 1, perGlove * 2));
    rec::Recorder recorder(SourceOf(streams));
    std::string error;
    const std::string path = TempPath("velmara-bench-flood.csv");
    if (!recorder.Start(path, &error, rec::CreateMode::Replace)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    for (std::size_t i = 0; i < perGlove; ++i)
        for (auto& s : streams)
            s->Publish(i / 576.0, uint32_t(i * 2654435761u));
    const double start = Now();
    const double cpu0 = CpuSeconds();
    recorder.Stop(); // writes everything that is left, then closes
    const double secs = Now() - start;
    const double cpu = CpuSeconds() - cpu0;
    const rec::RecorderStatus st = recorder.Status();
    std::printf("flood: %llu rows of %d gloves written in %.3f s: %.0f rows/s, %.1f MB/s, "
                "CPU %.3f s (lost %s)\n",
                static_cast<unsigned long long>(st.rows), gloves, secs, st.rows / secs,
                st.bytes / secs / 1e6, cpu, st.rows == perGlove * gloves ? "none" : "some");
    std::remove(path.c_str());
}

// Returns the process CPU seconds used while `gloves` threads publish at 576/s for `seconds`.
double LineRate(int gloves, double seconds, bool record, double* bytesPerGloveHour) {
    std::vector<std::unique_ptr<Stream>> streams;
    for (int g = 0; g < gloves; ++g)
        streams.push_back(std::make_unique<Stream>(g + 1, SampleRing::kDefaultCapacity));
    rec::Recorder recorder(SourceOf(streams));
    std::string error;
    const std::string path = TempPath("velmara-bench-rate.csv");
    if (record && !recorder.Start(path, &error, rec::CreateMode::Replace)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    std::atomic<bool> stop{false};
    const double cpu0 = CpuSeconds();
    std::vector<std::thread> threads;
    for (auto& s : streams)
        threads.emplace_back([&stop, &s] {
            const auto period = std::chrono::nanoseconds(1000000000 / 576);
            auto next = std::chrono::steady_clock::now();
            for (uint32_t n = 0; !stop; ++n) {
                s->Publish(n / 576.0, n * 2654435761u);
                next += period;
                std::this_thread::sleep_until(next);
            }
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& t : threads)
        t.join();
    recorder.Stop();
    const double cpu = CpuSeconds() - cpu0;
    if (record) {
        struct stat st {};
        stat(path.c_str(), &st);
        uint64_t rows = recorder.Status().rows;
        *bytesPerGloveHour = double(st.st_size) / rows * 576 * 3600;
        std::printf("line rate, recording: %llu rows, %lld bytes\n",
                    static_cast<unsigned long long>(rows), static_cast<long long>(st.st_size));
        std::remove(path.c_str());
    }
    return cpu;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    const int gloves = argc > 2 ? std::atoi(argv[2]) : 8;
    Flood(gloves);
    double perHour = 0;
    // Alternating, so that a change in the machine's load touches both alike.
    double off = 0, on = 0;
    for (int round = 0; round < 2; ++round) {
        off += LineRate(gloves, seconds / 2, false, nullptr);
        on += LineRate(gloves, seconds / 2, true, &perHour);
    }
    std::printf("line rate, %d gloves x 576/s for 2 x %.0f s each: CPU %.3f s without recording, "
                "%.3f s with: +%.2f %% of a core\n",
                gloves, seconds / 2, off, on, 100 * (on - off) / seconds);
    std::printf("file size: %.1f MB per glove-hour at 576 packets/s\n", perHour / 1e6);
    return 0;
}
