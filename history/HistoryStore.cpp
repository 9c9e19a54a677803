/*
 * Pairs, for each glove id, a cursor on the sample ring with the trace its samples are appended
 * to. Follow creates or rewires such an entry, and Drain moves samples from ring to trace, so a
 * trace grows only when Drain is called. Entries sit behind unique_ptr, which keeps a trace's
 * address fixed until Forget erases it.
 */
#include "HistoryStore.h"

#include <algorithm>
#include <iterator>

namespace history {

HistoryStore::HistoryStore(int64_t keepNs, int64_t gapNs) : m_keepNs(keepNs), m_gapNs(gapNs) {}

void HistoryStore::Follow(int id, std::shared_ptr<const SampleRing> stream) {
    if (!stream)
        return;
    auto it = m_entries.find(id);
    if (it == m_entries.end()) {
        m_entries.emplace(id, std::make_unique<Entry>(std::move(stream), m_keepNs, m_gapNs));
        return;
    }
    Entry& e = *it->second;
    // The same ring keeps its cursor; a new one would go back to the oldest sample.
    if (&e.cursor.Ring() == stream.get())
        return;
    // The history stays (its address too, for whoever shows it); only the cursor changes.
    e.cursor = SampleCursor(std::move(stream), /*fromNow=*/false);
    // Otherwise a new stream whose first number happens to follow the last one could join the old
    // run.
    e.trace.MarkBreak();
}

void HistoryStore::SetPose(int id, const PoseCalibration& pose) {
    const auto it = m_entries.find(id);
    // A pose for an id without an entry is not kept, so Follow comes first.
    if (it != m_entries.end())
        it->second->pose = pose;
}

void HistoryStore::Forget(int id) {
    m_entries.erase(id);
}

std::vector<int> HistoryStore::Ids() const {
    std::vector<int> ids;
    for (const auto& [id, entry] : m_entries)
        ids.push_back(id);
    return ids;
}

std::size_t HistoryStore::Drain() {
    std::size_t total = 0;
    GloveSample buf[256];
    for (auto& [id, entry] : m_entries) {
        // At most one ring's worth per call, so a fast writer cannot keep the caller here.
        std::size_t left = entry->cursor.Ring().Capacity();
        while (left > 0) {
            const std::size_t n = entry->cursor.Read(buf, std::min(left, std::size(buf)));
            if (n == 0)
                break;
            for (std::size_t i = 0; i < n; ++i)
                entry->trace.Append(buf[i], entry->pose);
            total += n;
            left -= n;
        }
    }
    return total;
}

const TraceHistory* HistoryStore::Find(int id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second->trace;
}

uint64_t HistoryStore::Lost(int id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? 0 : it->second->cursor.Lost();
}

} // namespace history
