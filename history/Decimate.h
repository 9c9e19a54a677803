// Min/max per pixel column: every sample of a column counts, so a chart neither aliases nor
// loses a one-sample spike however many samples share a column.
#pragma once

#include "TraceHistory.h"

#include <cstdint>
#include <vector>

namespace history {

// What one trace does inside one column.
struct ColumnSpan {
    bool has = false;         // any sample in the column
    bool breakBefore = false; // the stream broke just before the column's first sample
    float first = 0, last = 0, min = 0, max = 0;
};

// Column k covers times [k * colNs, (k + 1) * colNs): columns are tied to the clock, so a
// column keeps its contents while the chart scrolls.
inline int64_t ColumnOf(int64_t timeNs, int64_t colNs) {
    return timeNs >= 0 ? timeNs / colNs : -((-timeNs + colNs - 1) / colNs);
}

struct Decimated {
    int64_t firstCol = 0;
    int count = 0;
    // spans[(k - firstCol) * kChannels + channel]
    std::vector<ColumnSpan> spans;
    // The last point before the first column, which a line from the first drawn sample may
    // start at: `hasLead` is false when there is none or the stream broke after it.
    bool hasLead = false;
    int64_t leadCol = 0;
    float lead[kChannels] = {};

    const ColumnSpan& At(int64_t col, int channel) const {
        return spans[static_cast<std::size_t>(col - firstCol) * kChannels + channel];
    }
};

// Spans of columns [firstCol, firstCol + count) of width colNs (> 0), from the samples up to
// `untilNs` (a chart's "now": later ones are not shown yet).
void DecimateColumns(const TraceHistory& trace, int64_t firstCol, int count, int64_t colNs,
                     int64_t untilNs, Decimated& out);

} // namespace history
