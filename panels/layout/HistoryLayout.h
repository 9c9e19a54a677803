// Geometry of the history pane's strip charts: three charts stacked in the client area, each
// with a legend row above its plot and value labels at its left, one time-label row under the
// last. Time runs in whole columns tied to the clock; values map to rows on fixed scales.
#pragma once

#include "DisplayShapes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace display {

constexpr int kHistoryCharts = 3;
constexpr int kHistoryLabelWidth = 44; // value labels left of a plot
constexpr int kHistoryRightMargin = 8;
constexpr int kHistoryTextRow = 16; // legend rows and the time-label row
constexpr int kHistoryChartGap = 6;
// The legend starts right of the unit ("%", "deg", "g") and gives each trace's name at least
// this much room, in as many rows as that takes.
constexpr int kHistoryLegendLeft = 28;
// The accelerations' legend starts after their longer unit, "dyn. acc. (g)".
constexpr int kHistoryAccLegendLeft = 72;
constexpr int kHistoryLegendSlot = 58;
// How many traces each chart has: five fingers, roll and pitch, three axes.
constexpr int kHistoryChartTraces[3] = {5, 2, 3};

struct HistoryChartBox {
    PixelRect plot;
    TextBox legend; // above the plot, legendRows text rows high
    int legendRows = 1;
    TextBox valueLabels; // left of the plot, as tall as it
};

struct HistoryLayout {
    HistoryChartBox chart[kHistoryCharts];
    TextBox timeLabels; // under the last plot, as wide as it
};

// For a w x h canvas. Plots of a canvas too small for them have zero or negative sizes.
HistoryLayout ComputeHistoryLayout(int w, int h);

// A chart's fixed value scale and the tick steps it may use, finest first.
struct ValueScale {
    float min, max;
    std::vector<float> steps;
};
// 0: finger flexion 0..100 % (in degrees -20..120, a fist's 90 and beyond), 1: roll and pitch
// -180..180 degrees, 2: acceleration -3..3 g.
const ValueScale& ChartScale(int chart, bool fingerDegrees = false);

// Row of value v: max on the plot's top row, min on its bottom row; values beyond the scale
// stay on the edge rows.
int ValueToY(float v, const ValueScale& scale, const PixelRect& plot);

// Nanoseconds per column for a window of windowNs over `plotWidth` columns (at least 1 ns).
int64_t ColumnNs(int64_t windowNs, int plotWidth);
// The plot's last column shows column `rightCol`.
int ColumnToX(int64_t col, int64_t rightCol, const PixelRect& plot);
int64_t XToColumn(int x, int64_t rightCol, const PixelRect& plot);

struct AxisTick {
    int pos; // x for time ticks, y for value ticks
    std::string label;
};
// Ticks back from the plot's right edge ("0 s", "-2 s", ...), at the finest step that leaves
// `minSpacing` pixels between them.
std::vector<AxisTick> TimeTicks(int64_t windowNs, int64_t colNs, const PixelRect& plot,
                                int minSpacing);
// Ticks at the multiples of the finest of the scale's steps that leaves `minSpacing` rows.
std::vector<AxisTick> ValueTicks(const ValueScale& scale, const PixelRect& plot, int minSpacing);

// "-1.5 s", "0 s", "-30 s": as many decimals as the step needs.
std::string FormatSeconds(double seconds, double step);
// A trace's value under the pointer: one decimal.
std::string FormatReading(float v);

// `n` equal slots of a legend box in `rows` rows, left to right and then down.
std::vector<TextBox> LegendSlots(const TextBox& legend, int n, int rows = 1);
// The trace whose legend slot holds (x, y): its index within chart `chart`, or -1.
int LegendTraceAt(const HistoryLayout& l, int chart, int x, int y);

// A scale fitted to the values shown: [lo, hi] with a tenth of the span as margin, at least
// `minSpan` wide, its ends on multiples of a round step, and the steps its ticks may use.
ValueScale FitScale(float lo, float hi, float minSpan);
// The smallest span a fitted scale of chart c shows: 5 %, 5 degrees, 0.05 g.
float FitMinSpan(int chart);

// Colours of the traces, one per finger whichever hand: thumb, index, middle, ring, little.
struct TraceColour {
    int r, g, b;
};
TraceColour FingerColour(int finger);
// The finger shown in column `column` of the finger panel for a hand of type `handType`
// (0 thumb .. 4 little), so legend, trace and colour follow the finger panel's naming.
int FingerOfColumn(int column, int handType);
TraceColour AngleColour(int which); // 0 roll, 1 pitch
TraceColour AxisColour(int axis);   // 0 X, 1 Y, 2 Z

} // namespace display
