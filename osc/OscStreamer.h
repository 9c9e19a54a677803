// Streams the samples of every sampling glove (every listed stream whose link is not stopped) to
// one OSC destination over UDP.
//
// A worker thread follows each glove's sample ring through its own cursor, so the sampling
// threads never wait for it. Per glove and sample it sends one bundle, time-tagged with the
// sample's time: fingers (fffff), raw (iiiiiiii), orientation (ff), acc (fff), and for a glove
// with a pose calibration angles (fffff: degrees of the sample's raw readings, NaN for a finger
// without an angle). The glove's link state goes out as status (s, its LinkStateName), with the
// packets lost on the line so far as lost (i) in the same bundle, when either changes and once
// a second. A destination that cannot be reached only raises the error counter.
#pragma once

#include "GloveStream.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct StreamSettings {
    std::string host = "127.0.0.1";
    int port = 9000;
    // Sample sets per second and glove at most; 0 sends every packet.
    int maxRate = 0;
    std::string prefix = "/velmara";
};

// The rates the operator can choose from, 0 meaning every packet.
constexpr int kStreamRates[] = {0, 120, 60, 30};

class OscStreamer {
public:
    // Starts the worker. The settings must be valid (see ValidateStreamSettings). `streams` is
    // called on the worker thread when it starts and after each Rescan, so it must be safe from
    // any thread.
    OscStreamer(StreamSettings settings, StreamListing streams);
    ~OscStreamer(); // stops and joins the worker
    OscStreamer(const OscStreamer&) = delete;
    OscStreamer& operator=(const OscStreamer&) = delete;

    const StreamSettings& Settings() const { return m_settings; }
    // Any thread: the listed streams or their states changed; the worker asks again at once.
    void Rescan();

    // Counters, readable from any thread.
    // Samples taken from the rings and sent or skipped; counted after the other counters.
    uint64_t SamplesRead() const { return m_samplesRead.load(); }
    uint64_t BundlesSent() const { return m_bundlesSent.load(); }
    uint64_t StatusSent() const { return m_statusSent.load(); }
    uint64_t SendErrors() const { return m_sendErrors.load(); }
    uint64_t SamplesLost() const { return m_samplesLost.load(); } // overrun in a ring
    // How many gloves the worker follows right now.
    int Following() const { return m_following.load(); }

private:
    void Run();

    const StreamSettings m_settings;
    const StreamListing m_streams;
    // Counters: written by the worker only, atomics for the readers.
    std::atomic<uint64_t> m_samplesRead{0};
    std::atomic<uint64_t> m_bundlesSent{0};
    std::atomic<uint64_t> m_statusSent{0};
    std::atomic<uint64_t> m_sendErrors{0};
    std::atomic<uint64_t> m_samplesLost{0};
    std::atomic<int> m_following{0};
    // m_stop and m_rescan are guarded by m_mutex; the worker sleeps on m_wake between passes.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_rescan = true; // the listing changed since the worker asked it last
    std::thread m_worker;
};

// An empty string for valid settings, else what is wrong, in words for the operator.
std::string ValidateStreamSettings(const StreamSettings& settings);
