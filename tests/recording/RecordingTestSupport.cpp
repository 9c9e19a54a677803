/*
 * Feeds recorder tests with glove data and checks on the results without hardware. StreamedGlove
 * turns a simulated sample into a wire packet, decodes it and puts it in its ring; TestSource
 * hands that ring to the recorder through a callback, with a mutex between the test's changes and
 * the recorder's reads. Streamer repeats the publishing on its own thread. A glove must outlive
 * its Streamer, and a TestSource the callbacks it gave out.
 */
#include "RecordingTestSupport.h"

#include "CsvFormat.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace rectest {

StreamedGlove::StreamedGlove(rec::GloveInfo i) : info(std::move(i)) {
    glove.id = info.id;
    // Reads `info`, not `i`, which has been moved from by now.
    glove.SetRanges(info.fmin, info.fmax);
}

void StreamedGlove::Publish(const glovesim::Sample& s, bool windowFull, uint32_t lost,
                            int64_t lostAgoNs) {
    const WirePacket p = EncodePacket(s);
    GloveSample out;
    // The counter advances before the sample reaches the ring, so a test reading `seq` may be one
    // ahead of what is published.
    out.seq = seq++;
    // The payload starts after the packet's first three bytes.
    glove.Decode(p.data() + 3, out); // raw values and the record's values, as a link has them
    out.timeNs = SteadyNowNs();
    out.windowFull = windowFull;
    out.lost = lost;
    out.lostFromNs = out.timeNs - lostAgoNs;
    ring->Publish(out);
}

// The callback returns a copy of the list made under the lock, so later changes show up at the
// next call.
rec::Source TestSource::Callback() {
    return [this] {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_gloves;
    };
}

void TestSource::Add(StreamedGlove* g, LinkState state) {
    std::lock_guard<std::mutex> guard(m_mutex);
    GloveStream stream;
    stream.gloveId = g->info.id;
    stream.ring = g->ring;
    stream.state = state;
    m_gloves.push_back({g->info, stream});
}

void TestSource::Remove(int id) {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto it = m_gloves.begin(); it != m_gloves.end(); ++it)
        if (it->info.id == id) {
            // Erasing invalidates `it`, hence the return straight after.
            m_gloves.erase(it);
            return;
        }
}

// Changes only what the source reports; the DataGlove that decodes the samples keeps its ranges.
// An unknown id changes nothing.
void TestSource::SetRanges(int id, const int fmin[5], const int fmax[5]) {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto& g : m_gloves)
        if (g.info.id == id)
            for (int j = 0; j < 5; ++j) {
                g.info.fmin[j] = fmin[j];
                g.info.fmax[j] = fmax[j];
            }
}

void TestSource::SetCalibration(int id, const GloveCalibration& calibration) {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto& g : m_gloves)
        if (g.info.id == id)
            g.info.calibration = calibration;
}

// `m_stop` is declared before `m_thread`, so it is initialised before the thread first reads it.
Streamer::Streamer(StreamedGlove& g, glovesim::Sample s, int periodUs)
    : m_thread([this, &g, s, periodUs] {
          while (!m_stop) {
              g.Publish(s);
              std::this_thread::sleep_for(std::chrono::microseconds(periodUs));
          }
      }) {}

Streamer::~Streamer() {
    Stop();
}

// May be called again, as the destructor does: a joined thread is no longer joinable.
void Streamer::Stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

rec::GloveInfo Info(int id, const std::string& label, int comport) {
    rec::GloveInfo g;
    g.id = id;
    g.label = label;
    g.comport = comport;
    g.hand = id % 2;
    g.device = "/dev/pts/" + std::to_string(comport + 10);
    for (int j = 0; j < 5; ++j) {
        g.fmin[j] = 50 + 10 * j;
        g.fmax[j] = 950 - 20 * j;
    }
    return g;
}

glovesim::Sample FixedSample(int base) {
    glovesim::Sample s;
    for (int j = 0; j < 5; ++j)
        s.finger[j] = base + 150 * j;
    s.acc[0] = 1000 + base;
    s.acc[1] = -2000 - base;
    s.acc[2] = 16384;
    return s;
}

// A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A recording made here: one glove, `n` rows 10 ms apart, raw fingers at 512, ranges 0..1024,
// and from row `calibrateAt` on the range 512..1024.
std::string SyntheticRecording(int n, int calibrateAt) {
    rec::GloveInfo g;
    g.id = 4;
    g.label = "synthetic";
    std::string text = rec::Preamble("Velmara", "0.1", "2026-12-16T01:00:00.000+00:00") +
                       rec::GloveLine(g) + "\n" + rec::kHeaderRow + "\n";
    GloveSample s;
    for (int j = 0; j < 5; ++j)
        s.fingerRaw[j] = 512;
    s.accRaw[2] = 16384;
    for (int i = 0; i < n; ++i) {
        // The calibration line precedes row `calibrateAt`; an index outside 0..n-1 writes none.
        if (i == calibrateAt) {
            for (int j = 0; j < 5; ++j)
                g.fmin[j] = 512;
            text += rec::CalibrationLine(int64_t{10000000} * i, g) + "\n";
        }
        s.seq = i;
        rec::AppendRow(text, int64_t{10000000} * i, 4, s, "");
    }
    return text;
}

// Tests `done` before the clock, so it runs at least once even with `ms` at 0.
bool WaitFor(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace rectest
