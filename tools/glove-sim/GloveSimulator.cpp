/*
 * Serves a virtual glove from a single loop: it looks for "ssss" and "eeee" in what the host
 * sends, encodes the packets that are due into a byte queue, and writes as much of that queue as
 * the line accepts. A second queue records where each packet or piece of garbage ends in the byte
 * stream, so that it is counted only once its last byte is written. Start has to succeed before
 * Run, which then keeps the calling thread until the stop flag is set. Statistics and pose
 * requests are the state shared with other threads meanwhile.
 */
#include "GloveSimulator.h"

#include <algorithm>
#include <cstring>
#include <poll.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace glovesim {

namespace {
// Enough to keep the line busy when flooding, small enough that "eeee" stops it promptly.
constexpr std::size_t kQueueLimit = 4096;
// Longest sleep, so that commands and a stop request are seen promptly.
constexpr auto kMaxWait = std::chrono::milliseconds(50);

// Counts from the steady clock's own epoch, so the number compares only with other readings of
// that clock, not with the time of day.
int64_t SteadyNs(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
} // namespace

// `options` is copied, not moved, into m_options because m_player is built from it as well.
GloveSimulator::GloveSimulator(SimOptions options, std::string linkPath, Say say)
    : m_options(options), m_port(std::move(linkPath)), m_say(std::move(say)),
      m_player(options.poses) {}

bool GloveSimulator::Start() {
    if (!m_port.Plug())
        return false;
    m_begin = Clock::now();
    m_say("glove on " + m_port.DevicePath() + " via " + m_port.LinkPath() + ", waiting for ssss");
    return true;
}

// Commands are read first in each round, so an "eeee" that has arrived stops the stream before
// more packets are queued.
void GloveSimulator::Run(const std::atomic<bool>& stop) {
    while (!stop.load()) {
        ReadCommands();
        const auto now = Clock::now();
        if (m_options.posed)
            FollowScript(now);
        if (m_streaming)
            QueueDue(now);
        Flush();
        // Zero means the cable is never pulled, and m_pulled limits it to once. After the pull
        // `now` is stale, so the round starts afresh.
        if (m_options.unplugAfter && !m_pulled && m_stats.sent >= m_options.unplugAfter) {
            PullCable(stop);
            continue;
        }
        const auto wait = Wait(now);
        if (wait > Clock::duration::zero()) {
            // To the microsecond: a packet's moment is when it goes into the line.
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            const timespec ts{static_cast<time_t>(ns / 1000000000),
                              static_cast<long>(ns % 1000000000)};
            // POLLOUT is asked for only with bytes pending; otherwise a line with room would end
            // every wait at once and the loop would spin.
            pollfd p{m_port.MasterFd(), short(POLLIN | (m_pending.empty() ? 0 : POLLOUT)), 0};
            ::ppoll(&p, 1, &ts, nullptr); // EINTR from a stop signal simply ends the wait
        }
    }
    ReadCommands(); // a command that came with the stop request still gets its line
    m_port.Unplug();
    m_port.RemoveLink();
    m_say("packets sent: " + std::to_string(m_stats.sent.load()));
    if (m_stats.broken)
        m_say("broken packets sent: " + std::to_string(m_stats.broken.load()));
    if (m_stats.garbageBytes)
        m_say("garbage bytes sent: " + std::to_string(m_stats.garbageBytes.load()));
}

void GloveSimulator::ReadCommands() {
    char buf[256];
    ssize_t n;
    // Reads until nothing is left, which relies on a non-blocking descriptor: a blocking one would
    // hold up the whole loop here.
    while ((n = ::read(m_port.MasterFd(), buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            // A sliding window over the last four bytes. It outlives the call, so a command split
            // between two reads is still found.
            std::memmove(m_last4, m_last4 + 1, 3);
            m_last4[3] = buf[i];
            if (std::memcmp(m_last4, "ssss", 4) == 0) {
                ++m_stats.starts;
                m_say("received ssss");
                // Clearing the window keeps bytes from being used twice: "sssss" is one start, not
                // two.
                std::memset(m_last4, 0, 4);
                if (!m_scriptStarted) {
                    m_scriptStarted = true;
                    m_scriptBegin = Clock::now();
                }
                // A repeated "ssss" while streaming is counted as a start but leaves the packet
                // schedule alone.
                if (!m_streaming) {
                    m_streaming = true;
                    m_rateBase = Clock::now();
                    m_rateIndex = 0;
                    m_scheduleStartNs = SteadyNs(m_rateBase);
                    m_say("packet 0 due at " + std::to_string(m_scheduleStartNs.load()) +
                          " ns (steady clock)");
                }
            } else if (std::memcmp(m_last4, "eeee", 4) == 0) {
                ++m_stats.stops;
                m_say("received eeee");
                std::memset(m_last4, 0, 4);
                // Only new packets stop; bytes already queued are still written by Flush.
                m_streaming = false;
            }
        }
    }
}

void GloveSimulator::QueueDue(Clock::time_point now) {
    // The limit is tested before each packet, so the queue may end slightly above it: with no rate
    // set and 20-byte packets it stops at 205 packets, 4100 bytes.
    while (!CountReached() && m_pending.size() < kQueueLimit) {
        if (m_options.pauseAfter && !m_paused && m_queuedGood >= m_options.pauseAfter) {
            m_paused = true;
            // Moving the base delays every later packet equally, so the stream resumes at its
            // normal spacing without catching up.
            m_rateBase += std::chrono::milliseconds(m_options.pauseMs);
        }
        if (m_options.rate > 0) {
            const auto due = Due();
            if (due > now)
                break;
            // Far behind (the line was blocked): carry on from now rather than burst.
            if (!m_options.keepSchedule && now - due > std::chrono::milliseconds(100)) {
                m_rateBase = now;
                m_rateIndex = 0;
            }
            ++m_rateIndex;
        }
        ++m_generated;
        // Broken packets take a turn in the schedule: with brokenEvery at 10, packets 10, 20 and
        // 30 are broken. Garbage comes on top, after the packet. Testing for zero first also
        // avoids a modulo by zero.
        const bool broken = m_options.brokenEvery && m_generated % m_options.brokenEvery == 0;
        Queue(broken ? Item::Broken : Item::Good);
        if (m_options.garbageEvery && m_generated % m_options.garbageEvery == 0)
            Queue(Item::Garbage);
    }
}

void GloveSimulator::Queue(Item kind) {
    uint32_t size = 0;
    m_random = m_random * 1664525u + 1013904223u;
    if (kind == Item::Garbage) {
        size = 1 + (m_random >> 24) % 7;
        for (uint32_t i = 0; i < size; ++i) {
            m_random = m_random * 1664525u + 1013904223u;
            uint8_t b = static_cast<uint8_t>(m_random >> 24);
            m_pending.push_back(b == 0x20 ? 0x21 : b); // never the first header byte
        }
    } else {
        const auto now = Clock::now();
        const double t = std::chrono::duration<double>(now - m_begin).count();
        const WirePacket p =
            EncodePacket(m_options.posed    ? m_player.At(ScriptSeconds(now), m_random)
                         : m_options.moving ? MovingSample(t, m_random)
                                            : m_options.fixed);
        if (kind == Item::Broken)
            m_pending.push_back(0x20); // the receiver loses this packet while resynchronising
        else
            ++m_queuedGood;
        m_pending.insert(m_pending.end(), p.begin(), p.end());
        size = kind == Item::Broken ? kPacketSize + 1 : kPacketSize;
    }
    // Ends are running totals over the whole stream: a good packet of 20 bytes and then a broken
    // one of 21 end at 20 and 41.
    m_queuedEnd += size;
    m_items.push_back({m_queuedEnd, kind, size});
}

void GloveSimulator::Flush() {
    if (m_pending.empty())
        return;
    const ssize_t n = ::write(m_port.MasterFd(), m_pending.data(), m_pending.size());
    if (n <= 0)
        return; // the line is full (EAGAIN): poll waits for room
    m_pending.erase(m_pending.begin(), m_pending.begin() + n);
    m_written += static_cast<uint64_t>(n);
    // A write may stop inside a packet. With ends at 20 and 40 and 30 bytes written, the first is
    // counted and the second waits for its remaining 10 bytes.
    while (!m_items.empty() && m_items.front().end <= m_written) {
        const Queued q = m_items.front();
        m_items.pop_front();
        if (q.kind == Item::Good)
            ++m_stats.sent;
        else if (q.kind == Item::Broken)
            ++m_stats.broken;
        else
            m_stats.garbageBytes += q.size;
    }
}

void GloveSimulator::PullCable(const std::atomic<bool>& stop) {
    m_pulled = true;
    m_port.Unplug();
    m_streaming = false;
    // Bytes still queued never reach the line.
    m_pending.clear();
    m_items.clear();
    // The next item's end must continue from what was really written; otherwise its count would
    // come late by the number of bytes dropped.
    m_queuedEnd = m_written;
    m_queuedGood = m_stats.sent;
    m_say("unplugged for " + std::to_string(m_options.unplugMs) + " ms");
    const auto back = Clock::now() + std::chrono::milliseconds(m_options.unplugMs);
    // Sleeps in short slices so that a stop request does not have to wait for the whole outage.
    while (!stop.load() && Clock::now() < back)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (stop.load())
        return;
    if (!m_port.Plug()) {
        m_say("cannot plug in again: " + m_port.Error());
        return;
    }
    // Half a command from before the pull must not combine with the first bytes after it.
    std::memset(m_last4, 0, 4);
    m_say("plugged in again on " + m_port.DevicePath() + ", waiting for ssss");
}

double GloveSimulator::ScriptSeconds(Clock::time_point now) const {
    return m_scriptStarted ? std::chrono::duration<double>(now - m_scriptBegin).count() : 0;
}

void GloveSimulator::FollowScript(Clock::time_point now) {
    const double t = ScriptSeconds(now);
    // A request before the first "ssss" moves the script on from its start.
    for (const unsigned asked = m_poseRequests.load(); m_poseRequestsTaken != asked;
         ++m_poseRequestsTaken)
        m_player.Advance(t);
    const int step = m_player.StepAt(t);
    m_stats.poseStep = step;
    if (step != m_poseSaid && m_scriptStarted) {
        m_poseSaid = step;
        const auto& steps = m_player.Script().steps;
        m_say("pose " + std::string(HandPoseWord(steps[static_cast<std::size_t>(step)].pose)) +
              " (" + std::to_string(step + 1) + " of " + std::to_string(steps.size()) + ")");
    }
}

GloveSimulator::Clock::time_point GloveSimulator::Due() const {
    // Computed from the base each time instead of adding up intervals, so rounding does not
    // accumulate: at 576 per second, packet 288 is due 0.5 s after the base. The rate must be
    // above zero.
    return m_rateBase + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(m_rateIndex / m_options.rate));
}

GloveSimulator::Clock::duration GloveSimulator::Wait(Clock::time_point now) const {
    if (!m_port.IsPlugged() || !m_pending.empty() || !m_streaming || CountReached())
        return kMaxWait; // with bytes pending, poll wakes as soon as the line takes more
    if (m_options.rate <= 0)
        return Clock::duration::zero();
    // An overdue packet gives zero, so Run loops without sleeping; one due in 2 s gives 50 ms and
    // is looked at again then.
    return std::clamp<Clock::duration>(Due() - now, Clock::duration::zero(), kMaxWait);
}

} // namespace glovesim
