// The last minute of every sampling glove. Each glove's sample stream is followed through a
// cursor of its own and drained by whoever owns the store (the GUI thread, on a timer), so no
// thread beyond the sampling ones is involved and a sampling thread never waits for it.
#pragma once

#include "SampleRing.h"
#include "TraceHistory.h"

#include <map>
#include <memory>
#include <vector>

namespace history {

class HistoryStore { // one thread at a time (the GUI thread)
public:
    explicit HistoryStore(int64_t keepNs = 60 * kSecondNs, int64_t gapNs = kSecondNs / 10);

    // Follows glove `id`'s stream from the oldest sample it still holds. A different stream
    // for a glove already followed (a new link) continues its history after a break.
    void Follow(int id, std::shared_ptr<const SampleRing> stream);
    // The pose calibration the angles of glove `id`'s next drained samples come from.
    void SetPose(int id, const PoseCalibration& pose);
    // Stops following glove `id` and drops its history.
    void Forget(int id);
    // Ids of the gloves followed, ascending.
    std::vector<int> Ids() const;

    // Moves every new sample of every followed glove into its history; returns how many.
    std::size_t Drain();

    // The history of glove `id`, or null. Stays valid until Forget(id).
    const TraceHistory* Find(int id) const;
    // Samples glove `id`'s cursor reported lost (overwritten before they were drained).
    uint64_t Lost(int id) const;

private:
    struct Entry {
        Entry(std::shared_ptr<const SampleRing> s, int64_t keepNs, int64_t gapNs)
            : cursor(std::move(s), /*fromNow=*/false), trace(keepNs, gapNs) {}
        SampleCursor cursor;
        TraceHistory trace;
        PoseCalibration pose;
    };

    int64_t m_keepNs;
    int64_t m_gapNs;
    std::map<int, std::unique_ptr<Entry>> m_entries;
};

} // namespace history
