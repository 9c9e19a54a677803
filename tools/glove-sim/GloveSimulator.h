// A virtual glove on a pseudo-terminal: waits for "ssss", streams packets at a set rate until
// "eeee", and can add line faults (garbage bytes, broken headers, a pulled cable).
#pragma once

#include "GlovePacket.h"
#include "PoseScript.h"
#include "VirtualPort.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace glovesim {

struct SimOptions {
    double rate = 576;         // packets per second; 0 floods as fast as the line takes them
    bool moving = true;        // false: every packet carries `fixed`
    Sample fixed;              //
    uint64_t count = 0;        // stop streaming after this many good packets; 0 = no limit
    uint64_t garbageEvery = 0; // after every n-th packet, a few bytes that are not a header
    uint64_t brokenEvery = 0;  // every n-th packet goes out as 20 20 0A 14 + payload
    uint64_t unplugAfter = 0;  // pull the cable once after this many good packets; 0 = never
    int unplugMs = 2000;       // and plug it in again after this long
    // Scripted poses (from the first "ssss") instead of the moving hand or fixed values.
    bool posed = false;
    PoseScript poses;
    uint64_t pauseAfter = 0; // stop sending once after this many good packets; 0 = never
    int pauseMs = 300;       // and go on after this long, as a glove that paused
    // Packet k of a run is due at the run's start + k / rate. A glove far behind (its line was
    // blocked) carries on from now, unless it keeps to that schedule and sends what is due.
    bool keepSchedule = false;
};

// Counters readable from any thread.
struct SimStats {
    std::atomic<uint64_t> sent{0};         // good packets written completely
    std::atomic<uint64_t> broken{0};       // packets with a broken header written
    std::atomic<uint64_t> garbageBytes{0}; // garbage bytes written
    std::atomic<uint64_t> starts{0};       // "ssss" received
    std::atomic<uint64_t> stops{0};        // "eeee" received
    std::atomic<int> poseStep{0};          // the scripted pose held now, from 0
};

class GloveSimulator {
public:
    using Say = std::function<void(const std::string& line)>;
    GloveSimulator(SimOptions options, std::string linkPath, Say say);

    // Creates the device and its link; false with Error().
    bool Start();
    // Serves the line until `stop` is set, then unplugs, removes the link and reports the
    // summary. Call after a successful Start().
    void Run(const std::atomic<bool>& stop);

    const SimStats& Stats() const { return m_stats; }
    // The scripted pose held now ends at once (the last one never ends). Any thread, and
    // from a signal handler: it only counts the request, which Run takes promptly.
    void RequestNextPose() { m_poseRequests.fetch_add(1); }
    // When packet 0 of the current run was due (steady clock, ns); 0 before the first "ssss".
    // With keepSchedule and no pause, packet k is due k / rate after it.
    int64_t ScheduleStartNs() const { return m_scheduleStartNs.load(); }
    const std::string& Error() const { return m_port.Error(); }
    const std::string& DevicePath() const { return m_port.DevicePath(); }

private:
    using Clock = std::chrono::steady_clock;
    enum class Item { Good, Broken, Garbage };

    void ReadCommands();
    void QueueDue(Clock::time_point now);
    void Queue(Item kind);
    void Flush();
    void PullCable(const std::atomic<bool>& stop);
    void FollowScript(Clock::time_point now);
    double ScriptSeconds(Clock::time_point now) const;
    Clock::duration Wait(Clock::time_point now) const;
    Clock::time_point Due() const;
    bool CountReached() const { return m_options.count && m_queuedGood >= m_options.count; }

    SimOptions m_options;
    VirtualPort m_port;
    Say m_say;
    SimStats m_stats;

    bool m_streaming = false;
    bool m_pulled = false;
    char m_last4[4] = {0, 0, 0, 0};
    Clock::time_point m_begin;    // motion time origin
    Clock::time_point m_rateBase; // when packet m_rateIndex of this run is due
    uint64_t m_rateIndex = 0;
    std::atomic<int64_t> m_scheduleStartNs{0};
    bool m_paused = false;
    uint64_t m_generated = 0; // packets generated, good and broken
    uint64_t m_queuedGood = 0;
    uint32_t m_random = 12345;
    PosePlayer m_player;
    bool m_scriptStarted = false;
    Clock::time_point m_scriptBegin;
    std::atomic<unsigned> m_poseRequests{0};
    static_assert(std::atomic<unsigned>::is_always_lock_free, "taken in a signal handler");
    unsigned m_poseRequestsTaken = 0;
    int m_poseSaid = -1;            // the step last announced
    std::vector<uint8_t> m_pending; // bytes not yet taken by the line
    uint64_t m_written = 0;         // stream bytes written so far
    uint64_t m_queuedEnd = 0;       // stream offset after the last queued byte
    struct Queued {
        uint64_t end; // stream offset after the item's last byte
        Item kind;
        uint32_t size;
    };
    std::deque<Queued> m_items; // queued items not yet written completely
};

} // namespace glovesim
