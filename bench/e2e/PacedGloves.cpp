/*
 * Streams packets over pseudo-terminals and records when each was fully written. Start plugs the
 * ports and launches Run, whose single thread polls for commands, picks the glove whose packet is
 * due first, and sleeps or writes. Other threads learn of a packet through its glove's `sent`
 * counter, published after the write time is stored. Stop ends and joins the thread.
 */
#include "PacedGloves.h"

#include "GlovePacket.h"
#include "SerialPort.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace e2e {

namespace {
constexpr int64_t kMs = 1000000;
// How often the thread looks for "ssss" and "eeee" from the program.
constexpr int64_t kCommandPeriod = 5 * kMs;
// Further behind than this (the machine stalled), a glove carries on from now instead of
// sending a burst that no real line could carry.
constexpr int64_t kMaxLag = 100 * kMs;

// The deadline is absolute, so resuming after a signal does not lengthen the wait.
void SleepUntil(int64_t ns) {
    timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}
} // namespace

int64_t NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

PacedGloves::PacedGloves(const std::vector<int>& ports, double rate, std::size_t capacity)
    : m_rate(rate), m_capacity(capacity) {
    for (int port : ports) {
        m_gloves.push_back(std::make_unique<Glove>(PortLinkPath(port)));
        // Sized once, so the streaming thread never reallocates it while others read.
        m_gloves.back()->writtenAt.assign(capacity, 0);
    }
}

PacedGloves::~PacedGloves() {
    Stop();
}

bool PacedGloves::Start() {
    for (auto& g : m_gloves) {
        if (!g->port.Plug()) {
            m_error = g->port.Error();
            return false;
        }
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

// May be called again, as the destructor does: a joined thread is no longer joinable.
void PacedGloves::Stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

uint64_t PacedGloves::Sent(std::size_t g) const {
    // Pairs with the release store in WritePacket, making the write times of the counted packets
    // visible.
    return m_gloves[g]->sent.load(std::memory_order_acquire);
}

int64_t PacedGloves::WrittenAt(std::size_t g, uint64_t k) const {
    if (k == 0 || k > m_capacity || k > Sent(g))
        return 0;
    return m_gloves[g]->writtenAt[k - 1];
}

void PacedGloves::Run() {
    m_tid = static_cast<int>(::gettid());
    int64_t nextCheck = 0;
    while (!m_stop.load()) {
        int64_t now = NowNs();
        if (now >= nextCheck) {
            for (auto& g : m_gloves)
                ReadCommands(*g, now);
            nextCheck = now + kCommandPeriod;
        }
        // Starting from the next command check limits each sleep to about 5 ms; `which` stays past
        // the end when no packet is due before it.
        int64_t due = nextCheck;
        std::size_t which = m_gloves.size();
        for (std::size_t i = 0; i < m_gloves.size(); ++i) {
            if (m_gloves[i]->streaming && DueAt(*m_gloves[i]) < due) {
                due = DueAt(*m_gloves[i]);
                which = i;
            }
        }
        // Starting over after the sleep lets a due command check run before the write.
        if (due > now) {
            SleepUntil(due);
            continue;
        }
        if (which < m_gloves.size())
            WritePacket(*m_gloves[which], which);
    }
}

void PacedGloves::ReadCommands(Glove& g, int64_t now) {
    char buf[256];
    ssize_t n;
    while ((n = ::read(g.port.MasterFd(), buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            // The last four bytes carry over between reads, so a command split across two is still
            // found.
            std::memmove(g.last4, g.last4 + 1, 3);
            g.last4[3] = buf[i];
            // A repeated start while streaming leaves the schedule alone.
            if (std::memcmp(g.last4, "ssss", 4) == 0 && !g.streaming) {
                g.streaming = true;
                g.base = now;
                g.next = 0;
            } else if (std::memcmp(g.last4, "eeee", 4) == 0) {
                g.streaming = false;
            }
        }
    }
}

int64_t PacedGloves::DueAt(const Glove& g) const {
    // Computed from the base each time, so rounding does not add up: at 576 packets/s, packet 3 is
    // due 5208333 ns after it.
    return g.base + static_cast<int64_t>(double(g.next) * 1e9 / m_rate);
}

void PacedGloves::WritePacket(Glove& g, std::size_t index) {
    const int64_t now = NowNs();
    if (now - DueAt(g) > kMaxLag) {
        g.base = now;
        g.next = 0;
    }
    // `next` restarts with each run, while `sent` keeps counting across runs.
    ++g.next;
    const uint64_t k = g.sent.load(std::memory_order_relaxed);
    const WirePacket p =
        EncodePacket(glovesim::MovingSample(double(now) / 1e9, uint32_t(k * 8 + index)));
    std::size_t done = 0;
    while (done < p.size() && !m_stop.load()) {
        const ssize_t n = ::write(g.port.MasterFd(), p.data() + done, p.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return; // the line is gone; this packet never arrives
        ++m_stalls;
        // Waits at most 100 ms, so the loop soon sees a stop request even if the line stays full.
        pollfd pfd{g.port.MasterFd(), POLLOUT, 0};
        ::poll(&pfd, 1, 100);
    }
    if (done < p.size())
        return;
    // Packets beyond the capacity are still counted, just not timed.
    if (k < m_capacity)
        g.writtenAt[k] = NowNs();
    g.sent.store(k + 1, std::memory_order_release);
}

} // namespace e2e
