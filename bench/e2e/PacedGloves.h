// Virtual gloves for latency measurements: every glove streams packets on its own
// pseudo-terminal at a fixed rate, all from one thread, and the moment each packet's last byte
// went into the line is recorded (CLOCK_MONOTONIC), so a paint can be traced to its packet.
#pragma once

#include "VirtualPort.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// Nanoseconds on CLOCK_MONOTONIC.
int64_t NowNs();

class PacedGloves {
public:
    // One glove per entry of `ports` (COM numbers); each keeps the write times of its first
    // `capacity` packets.
    PacedGloves(const std::vector<int>& ports, double rate, std::size_t capacity);
    ~PacedGloves();
    PacedGloves(const PacedGloves&) = delete;
    PacedGloves& operator=(const PacedGloves&) = delete;

    // Creates every port and starts the streaming thread; false with Error().
    bool Start();
    void Stop();

    // Packets of glove `g` written completely so far.
    uint64_t Sent(std::size_t g) const;
    // When the k-th packet (from 1) of glove `g` was written completely; 0 when it was not
    // (yet) or lies beyond the capacity. Reliable for any k <= Sent(g).
    int64_t WrittenAt(std::size_t g, uint64_t k) const;
    // Writes that found the line full: the receiver did not keep up.
    uint64_t Stalls() const { return m_stalls; }
    const std::string& Error() const { return m_error; }
    // Kernel id of the streaming thread, for its CPU time; 0 before it runs.
    int ThreadId() const { return m_tid; }

private:
    struct Glove {
        explicit Glove(const std::string& link) : port(link) {}
        glovesim::VirtualPort port;
        bool streaming = false;
        char last4[4] = {0, 0, 0, 0};
        int64_t base = 0;  // when packet 0 of this run was due
        uint64_t next = 0; // index of the next packet of this run
        std::atomic<uint64_t> sent{0};
        std::vector<int64_t> writtenAt; // [k-1]: glove thread writes, readers after Sent() >= k
    };

    void Run();
    void ReadCommands(Glove& g, int64_t now);
    int64_t DueAt(const Glove& g) const;
    void WritePacket(Glove& g, std::size_t index);

    std::vector<std::unique_ptr<Glove>> m_gloves;
    double m_rate;
    std::size_t m_capacity;
    std::string m_error;
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_stalls{0};
    std::atomic<int> m_tid{0};
    std::thread m_thread;
};

} // namespace e2e
