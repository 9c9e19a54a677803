// The sample stream of one glove: one writer (its sampling thread) publishes into a fixed ring,
// any number of readers follow it at their own pace, each through its own cursor.
//
// Publishing never blocks, never allocates and never waits for a reader. A reader that falls
// behind by more than the ring loses the oldest samples and is told how many. Each slot is a
// sequence lock over atomic words, so a reader that races the writer retries instead of seeing a
// torn sample (and the race is not a data race).
#pragma once

#include "GloveSample.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class SampleRing {
public:
    // Holds 2^14 samples: over 28 s at the line's 576 packets per second.
    static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 14;

    explicit SampleRing(std::size_t capacityPowerOfTwo = kDefaultCapacity);
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    std::size_t Capacity() const { return m_mask + 1; }
    // How many samples were ever published; the next one gets this index. Any thread.
    uint64_t Published() const { return m_head.load(std::memory_order_acquire); }

    // The one writer only.
    void Publish(const GloveSample& sample);

    // Copies sample `index` into `out` when it is still in the ring and complete. Any thread.
    bool TryRead(uint64_t index, GloveSample& out) const;

private:
    static constexpr std::size_t kWords = (sizeof(GloveSample) + 7) / 8;
    struct Slot {
        // Odd while the writer fills the slot; otherwise 2 * (index + 1) of the sample it holds.
        std::atomic<uint64_t> version{0};
        std::atomic<uint64_t> words[kWords];
    };

    std::unique_ptr<Slot[]> m_slots;
    std::size_t m_mask;
    // Written by the writer only (release), read by anyone (acquire).
    std::atomic<uint64_t> m_head{0};
};

// One reader's place in one glove's stream. Used by one thread at a time.
class SampleCursor {
public:
    // Starts at the next sample to be published (fromNow) or at the oldest one still held.
    explicit SampleCursor(std::shared_ptr<const SampleRing> ring, bool fromNow = true);
    // Starts at sample `index`. One the ring no longer holds counts as lost at the first Read.
    static SampleCursor At(std::shared_ptr<const SampleRing> ring, uint64_t index);

    // Copies up to `max` samples in order into `out` and returns how many. Samples the ring
    // overwrote before this reader got them are skipped and added to Lost().
    std::size_t Read(GloveSample* out, std::size_t max);
    uint64_t Lost() const { return m_lost; }
    // Index of the next sample this cursor will read.
    uint64_t Next() const { return m_next; }
    const SampleRing& Ring() const { return *m_ring; }

private:
    std::shared_ptr<const SampleRing> m_ring;
    uint64_t m_next = 0;
    uint64_t m_lost = 0;
};
