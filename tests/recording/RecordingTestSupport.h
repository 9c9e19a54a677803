// A glove stream without a serial port: payloads built as a glove sends them go through a real
// glove record's Decode and into a sample ring, stamped and numbered the way a link does it.
#pragma once

#include "DataGlove.h"
#include "GlovePacket.h"
#include "Recorder.h"
#include "SampleRing.h"
#include "ScratchDir.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rectest {

struct StreamedGlove {
    explicit StreamedGlove(rec::GloveInfo info);
    // Decodes one packet of `s` and publishes the sample, stamped now, its averaging window full
    // or not as the link marks it; `lost` packets lost on the line before it, the first due
    // `lostAgoNs` before it. The ring's one writer only.
    void Publish(const glovesim::Sample& s, bool windowFull = true, uint32_t lost = 0,
                 int64_t lostAgoNs = 0);
    rec::GloveInfo info;
    std::shared_ptr<SampleRing> ring = std::make_shared<SampleRing>(1 << 12);
    DataGlove glove;
    std::atomic<uint64_t> seq{0}; // written by the publishing thread, read by the test
};

// What a recording's source reports, changed by the test while the recorder runs.
class TestSource {
public:
    rec::Source Callback();
    void Add(StreamedGlove* g, LinkState state = LinkState::Streaming);
    void Remove(int id);
    void SetRanges(int id, const int fmin[5], const int fmax[5]);
    void SetCalibration(int id, const GloveCalibration& calibration);

private:
    std::mutex m_mutex; // guards m_gloves
    std::vector<rec::SourceGlove> m_gloves;
};

// Publishes `s` into `g` about every `periodUs` on a thread of its own until stopped.
class Streamer {
public:
    Streamer(StreamedGlove& g, glovesim::Sample s, int periodUs);
    ~Streamer();
    void Stop();

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

rec::GloveInfo Info(int id, const std::string& label, int comport);
glovesim::Sample FixedSample(int base);
std::string ReadFile(const std::string& path);
// A fresh directory, removed with the object.
struct TempDir {
    ScratchDir dir{"velmara-rec"};
    const std::string path = dir.Path();
};
// A recording made here: one glove (id 4), `n` rows 10 ms apart, raw fingers at 512, ranges
// 0..1024, and from row `calibrateAt` on the range 512..1024.
std::string SyntheticRecording(int n, int calibrateAt);
// Waits up to `ms` for `done`; the machine is busy, so keep `ms` generous.
bool WaitFor(const std::function<bool()>& done, int ms = 10000);

} // namespace rectest
