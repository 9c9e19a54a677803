#include "SampleRing.h"

#include <cassert>
#include <type_traits>

static_assert(std::is_trivially_copyable<GloveSample>::value, "samples are copied as words");

SampleRing::SampleRing(std::size_t capacityPowerOfTwo)
    : m_slots(new Slot[capacityPowerOfTwo]), m_mask(capacityPowerOfTwo - 1) {
    assert(capacityPowerOfTwo >= 2 && (capacityPowerOfTwo & m_mask) == 0);
    for (std::size_t i = 0; i < capacityPowerOfTwo; ++i)
        for (auto& w : m_slots[i].words)
            w.store(0, std::memory_order_relaxed);
}

void SampleRing::Publish(const GloveSample& sample) {
    uint64_t words[kWords] = {};
    std::memcpy(words, &sample, sizeof sample);
    const uint64_t index = m_head.load(std::memory_order_relaxed);
    Slot& slot = m_slots[index & m_mask];
    slot.version.store(2 * index + 1, std::memory_order_relaxed);
    // Release stores of the words: a reader that sees one of them also sees the odd version
    // stored before it (no fences, which ThreadSanitizer cannot follow).
    for (std::size_t i = 0; i < kWords; ++i)
        slot.words[i].store(words[i], std::memory_order_release);
    slot.version.store(2 * (index + 1), std::memory_order_release);
    m_head.store(index + 1, std::memory_order_release);
}

bool SampleRing::TryRead(uint64_t index, GloveSample& out) const {
    const Slot& slot = m_slots[index & m_mask];
    const uint64_t expected = 2 * (index + 1);
    if (slot.version.load(std::memory_order_acquire) != expected)
        return false;
    uint64_t words[kWords];
    for (std::size_t i = 0; i < kWords; ++i)
        words[i] = slot.words[i].load(std::memory_order_acquire);
    if (slot.version.load(std::memory_order_relaxed) != expected)
        return false; // overwritten while it was copied
    std::memcpy(&out, words, sizeof out);
    return true;
}

SampleCursor::SampleCursor(std::shared_ptr<const SampleRing> ring, bool fromNow)
    : m_ring(std::move(ring)) {
    const uint64_t head = m_ring->Published();
    const uint64_t held = m_ring->Capacity();
    m_next = fromNow ? head : (head > held ? head - held : 0);
}

SampleCursor SampleCursor::At(std::shared_ptr<const SampleRing> ring, uint64_t index) {
    SampleCursor cursor(std::move(ring));
    cursor.m_next = index;
    return cursor;
}

std::size_t SampleCursor::Read(GloveSample* out, std::size_t max) {
    std::size_t got = 0;
    while (got < max) {
        const uint64_t head = m_ring->Published();
        if (m_next >= head)
            break;
        // Keep one slot of margin: the writer may be filling the oldest slot right now.
        const uint64_t oldest = head > m_ring->Capacity() - 1 ? head - (m_ring->Capacity() - 1) : 0;
        if (m_next < oldest) {
            m_lost += oldest - m_next;
            m_next = oldest;
        }
        if (m_ring->TryRead(m_next, out[got])) {
            ++got;
            ++m_next;
        } else {
            // Overwritten meanwhile: the writer lapped us; count it lost and catch up.
            ++m_lost;
            ++m_next;
        }
    }
    return got;
}
