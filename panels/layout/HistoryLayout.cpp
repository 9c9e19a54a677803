/*
 * Turns the history pane's size, time window and value ranges into pixel positions, tick labels
 * and legend slots. ComputeHistoryLayout comes first: its plots are what the mapping and tick
 * functions work in, and its legend boxes and row counts feed LegendSlots and LegendTraceAt. Time
 * is handled in whole columns counted back from the plot's right edge, values through a ValueScale
 * that is either fixed (ChartScale) or fitted to the data (FitScale). Nothing is kept between
 * calls.
 */
#include "HistoryLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace display {

HistoryLayout ComputeHistoryLayout(int w, int h) {
    HistoryLayout l;
    const int left = kHistoryLabelWidth;
    const int right = w - kHistoryRightMargin;
    // Each chart: its legend rows and its plot; a gap between charts; the time row at the
    // bottom.
    const auto legendLeft = [](int c) {
        return c == kHistoryCharts - 1 ? kHistoryAccLegendLeft : kHistoryLegendLeft;
    };
    int legendRows = 0;
    for (int c = 0; c < kHistoryCharts; ++c) {
        // At w = 300 the first chart has 264 pixels for its legend, so 4 slots of 58 fit and its 5
        // traces need 2 rows. The outer max keeps the divisor below at 1 or more in a narrow pane.
        const int perRow = std::max(1, (right - legendLeft(c)) / kHistoryLegendSlot);
        l.chart[c].legendRows = (kHistoryChartTraces[c] + perRow - 1) / perRow;
        legendRows += l.chart[c].legendRows;
    }
    const int fixed = (kHistoryCharts - 1) * kHistoryChartGap + kHistoryTextRow;
    // Plots come first: in a pane too low for the legend's rows and readable plots, each
    // legend keeps one row and cuts its names short.
    constexpr int kMinPlot = 24;
    // The gaps and the time row take 28 pixels, so with 4 legend rows the pane must be at least 28
    // + 64 + 72 = 164 high to keep them all.
    if (h - legendRows * kHistoryTextRow - fixed < kHistoryCharts * kMinPlot) {
        legendRows = kHistoryCharts;
        for (HistoryChartBox& b : l.chart)
            b.legendRows = 1;
    }
    const int plotsHeight = h - legendRows * kHistoryTextRow - fixed;
    int y = 0;
    for (int c = 0; c < kHistoryCharts; ++c) {
        // The rows left over by the division go to the first charts, one each.
        const int ph = plotsHeight / kHistoryCharts + (c < plotsHeight % kHistoryCharts ? 1 : 0);
        HistoryChartBox& b = l.chart[c];
        const int legendHeight = b.legendRows * kHistoryTextRow;
        b.legend = {legendLeft(c), right, y, y + legendHeight};
        y += legendHeight;
        b.plot = {left, y, right - left, ph};
        b.valueLabels = {0, left - 4, y, y + ph};
        y += ph + kHistoryChartGap;
    }
    const PixelRect& last = l.chart[kHistoryCharts - 1].plot;
    l.timeLabels = {last.x, last.x + last.width, last.y + last.height,
                    last.y + last.height + kHistoryTextRow};
    return l;
}

// The scales are static, so the returned reference stays valid after the call. A chart index out
// of range gets the nearest chart's scale.
const ValueScale& ChartScale(int chart, bool fingerDegrees) {
    static const ValueScale scales[kHistoryCharts] = {
        {0, 100, {10, 25, 50, 100}},
        {-180, 180, {30, 45, 90, 180}},
        {-3, 3, {0.5f, 1, 1.5f, 3}},
    };
    static const ValueScale degrees{-20, 120, {10, 30, 60}};
    if (chart == 0 && fingerDegrees)
        return degrees;
    return scales[std::clamp(chart, 0, kHistoryCharts - 1)];
}

int ValueToY(float v, const ValueScale& scale, const PixelRect& plot) {
    const int bottom = plot.y + std::max(plot.height, 1) - 1;
    if (!(v < scale.max)) // also NaN: a reading that cannot be placed goes to an edge
        return plot.y;
    if (v <= scale.min)
        return bottom;
    // On a scale of 0..100 in a plot at y = 10 and 101 high, 25 gives f = 0.75 and row 10 + 75 =
    // 85. The early returns above keep f between 0 and 1.
    const double f = (static_cast<double>(scale.max) - v) / (scale.max - scale.min);
    return plot.y + static_cast<int>(std::lround(f * (bottom - plot.y)));
}

int64_t ColumnNs(int64_t windowNs, int plotWidth) {
    return std::max<int64_t>(1, windowNs / std::max(plotWidth, 1));
}

int ColumnToX(int64_t col, int64_t rightCol, const PixelRect& plot) {
    // The columns are subtracted as 64-bit values first; only their small distance is narrowed to
    // int. With a plot at x = 44, 100 wide, and rightCol 1000, column 990 lands on x = 133.
    return static_cast<int>(plot.x + plot.width - 1 - (rightCol - col));
}

// The exact inverse of ColumnToX. It does not clamp, so an x outside the plot gives a column
// outside the window.
int64_t XToColumn(int x, int64_t rightCol, const PixelRect& plot) {
    return rightCol - (plot.x + plot.width - 1 - x);
}

std::string FormatSeconds(double seconds, double step) {
    // TimeTicks passes a negative zero for its first tick, which would otherwise print as "-0 s".
    if (std::fabs(seconds) < 1e-9)
        return "0 s";
    const int decimals = step >= 1 ? 0 : 1;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f s", decimals, seconds);
    return buf;
}

std::string FormatReading(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

std::vector<AxisTick> TimeTicks(int64_t windowNs, int64_t colNs, const PixelRect& plot,
                                int minSpacing) {
    static const int64_t kStepsMs[] = {100, 200, 500, 1000, 2000, 5000, 10000, 15000, 30000};
    std::vector<AxisTick> ticks;
    if (plot.width <= 0 || colNs <= 0)
        return ticks;
    // The coarsest step stands when none of them leaves enough room.
    int64_t stepNs = kStepsMs[std::size(kStepsMs) - 1] * 1000000;
    for (const int64_t ms : kStepsMs)
        if (ms * 1000000 / colNs >= minSpacing) {
            stepNs = ms * 1000000;
            break;
        }
    const int right = plot.x + plot.width - 1;
    for (int64_t k = 0; k * stepNs <= windowNs; ++k) {
        const int x = right - static_cast<int>(k * stepNs / colNs);
        if (x < plot.x - 1)
            break;
        // The window's far end may fall a column short of the plot: it is still its left edge.
        ticks.push_back({std::max(x, plot.x), FormatSeconds(-static_cast<double>(k * stepNs) / 1e9,
                                                            static_cast<double>(stepNs) / 1e9)});
    }
    return ticks;
}

std::vector<AxisTick> ValueTicks(const ValueScale& scale, const PixelRect& plot, int minSpacing) {
    std::vector<AxisTick> ticks;
    if (plot.height <= 1)
        return ticks;
    const double rowsPerUnit = (plot.height - 1) / static_cast<double>(scale.max - scale.min);
    float step = scale.steps.back();
    // The first step wide enough wins, so the steps must be in ascending order. At one row per
    // unit and a spacing of 20, the steps 10, 25, 50, 100 give 25.
    for (const float s : scale.steps)
        if (s * rowsPerUnit >= minSpacing) {
            step = s;
            break;
        }
    // As many decimals as the step needs: 0.5 one, 0.02 two.
    int decimals = 0;
    // The tolerance absorbs the error of a step stored as float; the cap of 3 ends the loop for
    // steps that never come out whole.
    while (decimals < 3 && std::fabs(step * std::pow(10.0, decimals) -
                                     std::round(step * std::pow(10.0, decimals))) > 1e-4)
        ++decimals;
    // Counting in whole multiples keeps rounding errors from adding up and puts a tick on 0 when
    // the scale holds it: -20..120 at step 30 gives 0, 30, 60, 90, 120.
    for (int k = static_cast<int>(std::ceil(scale.min / step)); k * step <= scale.max; ++k) {
        const float v = k * step;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
        ticks.push_back({ValueToY(v, scale, plot), buf});
    }
    return ticks;
}

std::vector<TextBox> LegendSlots(const TextBox& legend, int n, int rows) {
    std::vector<TextBox> slots;
    rows = std::max(rows, 1);
    // Rounded up, so 5 slots in 2 rows stand as 3 and 2.
    const int perRow = std::max(1, (n + rows - 1) / rows);
    const int width = legend.right - legend.left;
    const int rowHeight = (legend.bottom - legend.top) / rows;
    for (int i = 0; i < n; ++i) {
        const int col = i % perRow, top = legend.top + (i / perRow) * rowHeight;
        // Both edges come from the full width, so neighbours share an edge and no pixels are lost:
        // 100 wide with 3 per row splits at 33 and 66.
        slots.push_back({legend.left + width * col / perRow,
                         legend.left + width * (col + 1) / perRow, top, top + rowHeight});
    }
    return slots;
}

int LegendTraceAt(const HistoryLayout& l, int chart, int x, int y) {
    if (chart < 0 || chart >= kHistoryCharts)
        return -1;
    const HistoryChartBox& b = l.chart[chart];
    const auto slots = LegendSlots(b.legend, kHistoryChartTraces[chart], b.legendRows);
    // Right and bottom edges are exclusive, so a point on a shared edge belongs to one slot only.
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (x >= slots[i].left && x < slots[i].right && y >= slots[i].top && y < slots[i].bottom)
            return static_cast<int>(i);
    return -1;
}

float FitMinSpan(int chart) {
    static const float spans[kHistoryCharts] = {5, 5, 0.05f};
    return spans[std::clamp(chart, 0, kHistoryCharts - 1)];
}

// minSpan must be above 0: with lo equal to hi, a zero span would put the logarithm of 0 into the
// step.
ValueScale FitScale(float lo, float hi, float minSpan) {
    if (!(lo <= hi)) // none shown (or NaN): the span around 0
        lo = hi = 0;
    const float mid = (lo + hi) / 2;
    const float span = std::max(hi - lo, minSpan) * 1.2f; // a tenth of margin either side
    // A round step: the largest of 1, 2, 5 x 10^k that gives at least four of them.
    const double raw = span / 4.0;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    // For 20..60 the span with margin is 48 and raw is 12, so the step is 10 and the ends move out
    // from 16 and 64 to 10 and 70.
    double step = decade;
    for (const double m : {2.0, 5.0, 10.0})
        if (decade * m <= raw)
            step = decade * m;
    ValueScale s;
    s.min = static_cast<float>(std::floor((mid - span / 2) / step) * step);
    s.max = static_cast<float>(std::ceil((mid + span / 2) / step) * step);
    // Tick steps run from half the round step to five times it, finest first as ValueTicks needs:
    // 5, 10, 20, 50 for a step of 10.
    for (const double m : {1.0, 2.0, 4.0, 10.0})
        s.steps.push_back(static_cast<float>(step * m / 2));
    return s;
}

TraceColour FingerColour(int finger) {
    static const TraceColour colours[5] = {
        {235, 90, 80}, {245, 165, 40}, {225, 220, 70}, {80, 205, 120}, {90, 155, 245}};
    return colours[std::clamp(finger, 0, 4)];
}

int FingerOfColumn(int column, int handType) {
    // Type 0 has the thumb in column 0; any other type is mirrored, so column 0 is finger 4. The
    // column is not clamped here.
    return handType == 0 ? column : 4 - column;
}

TraceColour AngleColour(int which) {
    return which == 0 ? TraceColour{240, 120, 210} : TraceColour{110, 220, 235};
}

TraceColour AxisColour(int axis) {
    static const TraceColour colours[3] = {{240, 110, 100}, {120, 215, 110}, {110, 150, 245}};
    return colours[std::clamp(axis, 0, 2)];
}

} // namespace display
