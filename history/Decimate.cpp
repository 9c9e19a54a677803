/*
 * Folds a stretch of a trace into first, last, min and max values per column and channel. A binary
 * search finds the first sample of the stretch, the point before it becomes the lead, and one
 * forward pass does the rest. A gap flag per channel travels along that pass, so a missing value
 * breaks its own channel and leaves the others joined.
 */
#include "Decimate.h"

#include <algorithm>
#include <cmath>

namespace history {

void DecimateColumns(const TraceHistory& trace, int64_t firstCol, int count, int64_t colNs,
                     int64_t untilNs, Decimated& out) {
    out.firstCol = firstCol;
    out.count = std::max(count, 0);
    out.spans.assign(static_cast<std::size_t>(out.count) * kChannels, ColumnSpan{});
    out.hasLead = false;
    if (out.count == 0)
        return;
    const int64_t start = firstCol * colNs;
    std::size_t i = trace.LowerBound(start);
    if (i > 0 && i < trace.Size() && !trace.At(i).breakBefore) {
        const HistoryPoint& lead = trace.At(i - 1);
        out.hasLead = true;
        out.leadCol = ColumnOf(lead.timeNs, colNs);
        std::copy(lead.value, lead.value + kChannels, out.lead);
    }
    const int64_t endCol = firstCol + out.count;
    // A channel without a value (an angle of a finger without one) has no sample there: its
    // trace breaks across the stretch, and a column holding none of its values is empty.
    bool gap[kChannels] = {};
    if (out.hasLead)
        for (int c = 0; c < kChannels; ++c)
            gap[c] = std::isnan(out.lead[c]);
    for (; i < trace.Size(); ++i) {
        const HistoryPoint& p = trace.At(i);
        const int64_t col = ColumnOf(p.timeNs, colNs);
        if (col >= endCol || p.timeNs > untilNs)
            break;
        // col is at least firstCol because the search began at that column's start. With firstCol
        // 100, a sample in column 103 starts at index 3 * 15 = 45.
        ColumnSpan* spans = &out.spans[static_cast<std::size_t>(col - firstCol) * kChannels];
        for (int c = 0; c < kChannels; ++c) {
            const float v = p.value[c];
            if (std::isnan(v)) {
                gap[c] = true;
                continue;
            }
            ColumnSpan& s = spans[c];
            if (!s.has) {
                // A break is recorded only with the column's first value.
                s = {true, p.breakBefore || gap[c], v, v, v, v};
            } else {
                s.last = v;
                s.min = std::min(s.min, v);
                s.max = std::max(s.max, v);
            }
            gap[c] = false;
        }
    }
}

} // namespace history
