/*
 * Simulates packets sent at a steady rate over a serial line and a reader that takes them late and
 * in lumps, then scores the times a LineModel gives them. Run has SendAll lay out the whole line
 * first, then replays the reads over it on a simulated clock. One seeded generator feeds both
 * steps in turn, so the order of the draws is part of what a seed reproduces. Measure compares the
 * model's times with the sending times kept in the result.
 */
#include "LineScenario.h"

#include "PacketCodec.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>

namespace linesim {

namespace {
constexpr std::size_t kKernelShows = 4095; // a tty's line discipline buffer, less one
constexpr std::size_t kReadBuffer = 2048;
constexpr int64_t kReadCostNs = 20'000;
constexpr int64_t kWakeNs = 50'000;

// Spans are half-open: one at 1 s lasting 0.5 s holds 1.0 s but not 1.5 s. `endNs` is written only
// when the result is true.
bool In(const std::vector<Span>& spans, int64_t startNs, int64_t t, int64_t* endNs) {
    for (const Span& s : spans) {
        const int64_t from = startNs + static_cast<int64_t>(s.atS * 1e9);
        const int64_t to = from + static_cast<int64_t>(s.forS * 1e9);
        if (t >= from && t < to) {
            *endNs = to;
            return true;
        }
    }
    return false;
}

struct Sent {
    int64_t sentNs;
    int64_t arrivedNs;
    bool damaged;
    std::size_t cutBefore; // bytes of a cut packet that arrive just before this one
};
constexpr std::size_t kCutBytes = 7;

std::vector<Sent> SendAll(const Scenario& sc, std::mt19937& random, uint64_t* dropped) {
    const double interval = LineModel::kNominalIntervalNs * (1 + sc.clockError);
    const int64_t endNs = sc.startNs + static_cast<int64_t>(sc.seconds * 1e9);
    std::uniform_real_distribution<double> delay(0, sc.latencyNs);
    std::vector<Sent> out;
    int64_t pausedNs = 0;
    std::size_t nextPause = 0, nextDamage = 0;
    int64_t lastArrival = 0;
    std::size_t cut = 0;
    for (uint64_t k = 0;; ++k) {
        int64_t sent = sc.startNs + static_cast<int64_t>(std::llround(k * interval)) + pausedNs;
        // A pause shifts this packet and, through `pausedNs`, the later ones. Pauses and damage
        // times have to be in ascending order, and a packet takes at most one of each.
        if (nextPause < sc.pauses.size() &&
            sent >= sc.startNs + static_cast<int64_t>(sc.pauses[nextPause].atS * 1e9)) {
            const int64_t p = static_cast<int64_t>(sc.pauses[nextPause++].forS * 1e9);
            pausedNs += p;
            sent += p;
        }
        if (sent >= endNs)
            break;
        bool damaged = false;
        if (nextDamage < sc.damaged.size() &&
            sent >= sc.startNs + static_cast<int64_t>(sc.damaged[nextDamage] * 1e9)) {
            damaged = true;
            ++nextDamage;
        }
        // Drawn even for packets that are dropped or sent in bursts, so those settings do not
        // shift the random delays of the others.
        int64_t arrived = sent + static_cast<int64_t>(delay(random));
        // Held back to the next multiple of the burst period: with 16 ms, a packet sent at 20 ms
        // arrives at 32 ms, and one sent at 32 ms arrives at 48 ms.
        if (sc.burstNs > 0)
            arrived = (sent / sc.burstNs + 1) * sc.burstNs;
        int64_t droppedUntil;
        if (In(sc.dropped, sc.startNs, sent, &droppedUntil)) {
            // However many packets a gap swallows, one cut piece is left, and it arrives before
            // the next packet that gets through.
            cut = kCutBytes;
            ++*dropped;
            continue;
        }
        // Bytes on one line never overtake each other.
        lastArrival = std::max(lastArrival, arrived);
        out.push_back({sent, lastArrival, damaged, cut});
        cut = 0;
    }
    return out;
}
} // namespace

std::vector<Stamped> Run(const Scenario& sc, LineModel& model, uint64_t* lost) {
    std::mt19937 random(sc.seed);
    uint64_t dropped = 0;
    const std::vector<Sent> line = SendAll(sc, random, &dropped);
    std::uniform_int_distribution<int64_t> wake(0, kWakeNs);
    std::vector<std::size_t> end(line.size()); // stream offset after each packet's last byte
    for (std::size_t i = 0, at = 0; i < line.size(); ++i)
        end[i] = at += line[i].cutBefore + kPacketSize;
    std::vector<Stamped> out;
    out.reserve(line.size());
    std::size_t arrived = 0;  // packets in the kernel or read
    std::size_t consumed = 0; // bytes read
    std::size_t handed = 0;   // packets whose last byte was read
    std::size_t skipped = 0;  // bytes dropped by the scanner since the last packet handed out
    int64_t t = sc.startNs;
    while (handed < line.size()) {
        int64_t until;
        if (In(sc.stalls, sc.startNs, t, &until)) {
            t = until;
            continue;
        }
        while (arrived < line.size() && line[arrived].arrivedNs <= t)
            ++arrived;
        const std::size_t queued = (arrived ? end[arrived - 1] : 0) - consumed;
        // An empty queue means the packets that arrived were handed on too. As the outer loop
        // still has some to hand, `arrived` is a valid index here.
        if (queued == 0) { // poll: woken by the next arrival
            t = line[arrived].arrivedNs + wake(random);
            continue;
        }
        // With 5000 bytes queued the reader sees 4095, takes 2048 and knows of 2047 left, so the
        // count is not exact.
        const bool exact = queued <= kKernelShows;
        const std::size_t shown = std::min(queued, kKernelShows);
        const std::size_t got = std::min(shown, kReadBuffer);
        consumed += got;
        const int64_t readNs = t + kReadCostNs;
        const std::size_t left = shown - got;
        for (; handed < line.size() && end[handed] <= consumed; ++handed) {
            skipped += line[handed].cutBefore;
            // The model never sees a damaged packet; its bytes are carried over to the
            // `skippedBytes` of the next good one.
            if (line[handed].damaged) {
                skipped += kPacketSize;
                continue;
            }
            PacketArrival a;
            a.readNs = readNs;
            // Bytes behind the packet in this read plus those still visible in the kernel: 2048
            // read, packet end at 2000 and 2047 left give 2095.
            a.behindBytes = consumed - end[handed] + left;
            a.countExact = exact;
            a.skippedBytes = skipped;
            skipped = 0;
            out.push_back({line[handed].sentNs, readNs, model.Next(a)});
        }
        t = left == 0 ? readNs + sc.drainNs + wake(random) : readNs + 5'000;
    }
    // Packets missing from `out` are the damaged ones, so the total covers dropped and damaged
    // packets.
    if (lost)
        *lost = dropped + static_cast<uint64_t>(line.size() - out.size());
    return out;
}

Figures Measure(const Scenario& sc, const std::vector<Stamped>& run, int64_t afterNs,
                int64_t settleNs) {
    Figures f;
    f.minStepNs = std::numeric_limits<int64_t>::max();
    double sumSq = 0;
    std::size_t counted = 0;
    int64_t settleUntil = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const Stamped& s = run[i];
        f.lost += s.time.lost;
        if (s.time.newLine) {
            ++f.newLines;
            settleUntil = s.sentNs + settleNs;
        }
        if (i > 0)
            f.minStepNs = std::min(f.minStepNs, s.time.timeNs - run[i - 1].time.timeNs);
        f.causal = f.causal && s.time.timeNs <= s.readNs;
        // Errors are counted only after the start-up time and outside the settling time that
        // follows a new line; loss, steps and causality above cover the whole run.
        if (s.sentNs < sc.startNs + afterNs || s.sentNs < settleUntil)
            continue;
        const double e = static_cast<double>(s.time.timeNs - s.sentNs);
        f.maxErrorNs = std::max(f.maxErrorNs, std::fabs(e));
        sumSq += e * e;
        ++counted;
    }
    // Errors of 3 and 4 µs give the root of 25 / 2, about 3.5 µs. With nothing counted the result
    // is 0.
    f.rmsErrorNs = counted ? std::sqrt(sumSq / static_cast<double>(counted)) : 0;
    return f;
}

} // namespace linesim
