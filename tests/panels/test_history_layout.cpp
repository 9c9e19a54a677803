// History charts: placement, scales, time columns, ticks and the legend's fingers and colours.
#include "FingerLayout.h"
#include "HistoryLayout.h"
#include "LayoutPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

using namespace display;

namespace {

TEST(HistoryLayout, ThreeChartsStackedAt800x300) {
    // The plots get what the text leaves. Of 300 rows, 16 go to the time labels, 48 to three
    // legend rows and 12 to the two gaps of 6 between charts; the remaining 224 split into 75, 75
    // and 74.
    const HistoryLayout l = ComputeHistoryLayout(800, 300);
    const PixelRect plots[] = {{44, 16, 748, 75}, {44, 113, 748, 75}, {44, 210, 748, 74}};
    // The third legend starts at 72 instead of 28 because its unit text in front of the entries
    // takes more room. The plots still share one left edge at 44, so a moment in time falls on the
    // same x in all three.
    const TextBox legends[] = {{28, 792, 0, 16}, {28, 792, 97, 113}, {72, 792, 194, 210}};
    for (int c = 0; c < kHistoryCharts; ++c) {
        EXPECT_EQ(l.chart[c].plot, plots[c]) << c;
        EXPECT_EQ(l.chart[c].legend, legends[c]) << c;
        EXPECT_EQ(l.chart[c].valueLabels,
                  (TextBox{0, 40, plots[c].y, plots[c].y + plots[c].height}));
    }
    EXPECT_EQ(l.timeLabels, (TextBox{44, 792, 284, 300}));
}

TEST(HistoryLayout, FillsAnySizeWithoutOverlap) {
    for (const auto& [w, h] : {std::pair{800, 300}, {1920, 1080}, {333, 201}, {120, 90}}) {
        const HistoryLayout l = ComputeHistoryLayout(w, h);
        EXPECT_EQ(l.timeLabels.bottom, h) << w << "x" << h;
        // Seeded with the opposite extremes, so the first plot's height replaces both.
        int minH = h, maxH = 0;
        for (int c = 0; c < kHistoryCharts; ++c) {
            const PixelRect& p = l.chart[c].plot;
            // These checks tie each chart to its neighbours rather than to fixed numbers, so they
            // hold however many rows a legend takes at a given size: right edge at the margin,
            // legend directly on its plot, and one gap below the chart above.
            EXPECT_EQ(p.x + p.width, w - kHistoryRightMargin);
            EXPECT_EQ(l.chart[c].legend.bottom, p.y);
            if (c > 0) {
                const PixelRect& above = l.chart[c - 1].plot;
                EXPECT_EQ(l.chart[c].legend.top, above.y + above.height + kHistoryChartGap);
            }
            minH = std::min(minH, p.height);
            maxH = std::max(maxH, p.height);
        }
        EXPECT_LE(maxH - minH, 1) << "plots share the height evenly, " << w << "x" << h;
    }
}

TEST(HistoryLayout, ValuesToRows) {
    // With 101 rows, 10 to 110, there are 100 steps between the end rows, so 25 % lands at 110 -
    // 25 = 85. On the -3 to 3 scale, -1.5 is also a quarter of the way up and gives 85, as does
    // -90 on the angle scale. Values outside the scale stay on the nearest end row, and NaN must
    // give a valid row too: the top one.
    const PixelRect plot{0, 10, 50, 101};
    const ValueScale& fingers = ChartScale(0);
    const ValueScale& acc = ChartScale(2);
    const struct {
        const ValueScale* scale;
        float v;
        int y;
    } cases[] = {{&fingers, 100, 10}, {&fingers, 0, 110},  {&fingers, 50, 60},
                 {&fingers, 25, 85},  {&fingers, 150, 10}, {&fingers, -5, 110},
                 {&fingers, NAN, 10}, {&acc, 0, 60},       {&acc, 3, 10},
                 {&acc, -1.5f, 85},   {&acc, -9, 110},     {&ChartScale(1), -90, 85}};
    for (const auto& c : cases)
        EXPECT_EQ(ValueToY(c.v, *c.scale, plot), c.y) << c.v;
}

TEST(HistoryLayout, ColumnsAndPixels) {
    // The division rounds down: 10 s over 748 columns is 13368983.96 ns, kept as 13368983. A plot
    // with more columns than nanoseconds would come out at 0, so the result is held at 1 or more
    // for later divisions by it.
    EXPECT_EQ(ColumnNs(10000000000, 748), 13368983);
    EXPECT_EQ(ColumnNs(60000000000, 1868), 32119914);
    EXPECT_EQ(ColumnNs(5, 100), 1) << "never 0";
    EXPECT_EQ(ColumnNs(1000, 0), 1000) << "an empty plot does not divide by zero";
    const PixelRect plot{44, 0, 748, 10};
    // The newest column, here 1000, sits on the plot's last pixel, 44 + 748 - 1 = 791, and older
    // ones run left to 44. Column 1001 maps to 792, just past the plot: neither direction clamps,
    // which is what keeps them exact inverses.
    const struct {
        int64_t col;
        int x;
    } cases[] = {{1000, 791}, {999, 790}, {1000 - 747, 44}, {1001, 792}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColumnToX(c.col, 1000, plot), c.x) << c.col;
        EXPECT_EQ(XToColumn(c.x, 1000, plot), c.col) << c.x;
    }
}

TEST(HistoryLayout, TimeTicksFromTheRightEdge) {
    // The step is the smallest round one whose ticks are at least 60 pixels apart. 10 s over 748
    // pixels gives 74.8 a second, so 1 s fits; 60 s over the same width gives 12.5 a second, so 5
    // s (62 pixels) is the first that does. Labels take their decimals from the step, hence "-2.0
    // s" beside steps of 0.2 s.
    const struct {
        int64_t windowS;
        int width;
        const char* secondLabel;
        std::size_t count;
        const char* lastLabel;
    } cases[] = {
        {10, 748, "-1 s", 11, "-10 s"}, {2, 748, "-0.2 s", 11, "-2.0 s"},
        {60, 748, "-5 s", 13, "-60 s"}, {60, 1868, "-2 s", 31, "-60 s"},
        {5, 300, "-1 s", 6, "-5 s"},    {30, 100, "-30 s", 2, "-30 s"},
    };
    for (const auto& c : cases) {
        const PixelRect plot{44, 0, c.width, 10};
        const int64_t windowNs = c.windowS * 1000000000;
        const int64_t colNs = ColumnNs(windowNs, c.width);
        const auto ticks = TimeTicks(windowNs, colNs, plot, 60);
        ASSERT_EQ(ticks.size(), c.count) << c.windowS << " s over " << c.width;
        EXPECT_EQ(ticks[0].label, "0 s");
        EXPECT_EQ(ticks[0].pos, 44 + c.width - 1);
        EXPECT_EQ(ticks[1].label, c.secondLabel);
        EXPECT_EQ(ticks.back().label, c.lastLabel);
        for (std::size_t k = 1; k < ticks.size(); ++k) {
            // Positions are whole pixels, so rounding can bring two ticks one pixel closer than
            // the spacing asked for.
            EXPECT_GE(ticks[k - 1].pos - ticks[k].pos, 60 - 1) << k;
            // The far end of the window is a full plot width back, which counted from the last
            // pixel would be one left of the plot (791 - 748 = 43). Its tick still has to land
            // inside.
            EXPECT_GE(ticks[k].pos, plot.x);
        }
    }
    EXPECT_TRUE(TimeTicks(1000000000, 1, {0, 0, 0, 10}, 60).empty());
}

TEST(HistoryLayout, ValueTicksAtTheFinestReadableStep) {
    // Labels need 16 rows each. At 75 rows a step of 25 % covers 74 / 4 = 18.5 rows and fits; at
    // 30 rows a step of 50 would cover only 14.5, so just the two ends remain.
    const struct {
        int chart, height;
        std::vector<std::string> labels;
    } cases[] = {
        {0, 75, {"0", "25", "50", "75", "100"}},
        {0, 30, {"0", "100"}},
        {1, 75, {"-180", "-90", "0", "90", "180"}},
        {2, 75, {"-3.0", "-1.5", "0.0", "1.5", "3.0"}},
        {2,
         300,
         {"-3.0", "-2.5", "-2.0", "-1.5", "-1.0", "-0.5", "0.0", "0.5", "1.0", "1.5", "2.0", "2.5",
          "3.0"}},
    };
    for (const auto& c : cases) {
        const PixelRect plot{44, 20, 100, c.height};
        const auto ticks = ValueTicks(ChartScale(c.chart), plot, 16);
        std::vector<std::string> labels;
        for (const AxisTick& t : ticks)
            labels.push_back(t.label);
        EXPECT_EQ(labels, c.labels) << "chart " << c.chart << ", " << c.height << " rows";
        EXPECT_EQ(ticks.front().pos, 20 + c.height - 1) << "lowest value on the bottom row";
        EXPECT_EQ(ticks.back().pos, 20) << "highest on the top row";
    }
}

TEST(HistoryLayout, Formats) {
    // A tiny negative left over from floating-point steps must read "0 s", without a sign or
    // decimals. FormatReading does keep the sign of a value that rounds to zero.
    const struct {
        double s, step;
        const char* text;
    } cases[] = {{0, 1, "0 s"}, {-1e-12, 0.1, "0 s"}, {-0.5, 0.5, "-0.5 s"}, {-30, 10, "-30 s"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatSeconds(c.s, c.step), c.text);
    EXPECT_EQ(FormatReading(45.26f), "45.3");
    EXPECT_EQ(FormatReading(-0.04f), "-0.0");
}

TEST(HistoryLayout, LegendFollowsTheFingerPanelAndEachFingerKeepsItsColour) {
    for (const int hand : {0, 1}) {
        std::set<std::tuple<int, int, int>> colours;
        for (int col = 0; col < kFingerColumns; ++col) {
            // Hand 1 has its columns mirrored, so column 0 is the little finger there and column 4
            // the thumb. Colours are looked up by finger, not by column, which keeps a finger's
            // colour the same on both hands.
            const int finger = FingerOfColumn(col, hand);
            // The finger's name in thumb-first order is the finger panel's caption.
            EXPECT_STREQ(FingerCaption(finger, true, 0), FingerCaption(col, true, hand))
                << "hand " << hand << ", column " << col;
            const TraceColour c = FingerColour(finger);
            colours.insert({c.r, c.g, c.b});
        }
        EXPECT_EQ(colours.size(), 5u) << "five distinguishable traces";
    }
    const TraceColour thumbRight = FingerColour(FingerOfColumn(0, 0));
    const TraceColour thumbLeft = FingerColour(FingerOfColumn(4, 1));
    EXPECT_EQ(std::tie(thumbRight.r, thumbRight.g, thumbRight.b),
              std::tie(thumbLeft.r, thumbLeft.g, thumbLeft.b));
    const auto slots = LegendSlots({44, 792, 0, 16}, 5);
    ASSERT_EQ(slots.size(), 5u);
    // 748 pixels over five slots is 149.6 each, so the first ends at 44 + 149 = 193. The slots
    // share their edges and the last ends exactly at 792, so rounding leaves no dead pixels
    // between entries.
    EXPECT_EQ(slots[0], (TextBox{44, 193, 0, 16}));
    EXPECT_EQ(slots[4].right, 792);
    for (std::size_t i = 1; i < slots.size(); ++i)
        EXPECT_EQ(slots[i].left, slots[i - 1].right);
    // In two rows: three and two, the second row under the first.
    const auto wrapped = LegendSlots({28, 232, 0, 32}, 5, 2);
    ASSERT_EQ(wrapped.size(), 5u);
    // Both rows use the width of the fuller one: 204 pixels over three entries is 68 each. The two
    // entries below therefore line up with the first two above and leave the third place empty.
    EXPECT_EQ(wrapped[0], (TextBox{28, 96, 0, 16}));
    EXPECT_EQ(wrapped[2], (TextBox{164, 232, 0, 16}));
    EXPECT_EQ(wrapped[3], (TextBox{28, 96, 16, 32}));
    EXPECT_EQ(wrapped[4], (TextBox{96, 164, 16, 32}));
}

// The legend of a narrow pane wraps so that every name shows whole (the History pane's default
// width at 800 x 600 is about 240 pixels); a low pane keeps one row a chart for its plots. A
// click on an entry names its trace.
TEST(HistoryLayout, LegendWrapsInANarrowPane) {
    struct Case {
        int w, h;
        int rows[kHistoryCharts];
    } cases[] = {
        {800, 300, {1, 1, 1}}, // thirteen names fit a row
        {240, 300, {2, 1, 2}}, // three a row: fingers 3 + 2, the axes after their unit 2 + 1
        {150, 400, {5, 2, 3}}, // one a row
        {150, 180, {1, 1, 1}}, // too low for that: the plots keep their room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const HistoryLayout l = ComputeHistoryLayout(c.w, c.h);
        for (int ch = 0; ch < kHistoryCharts; ++ch) {
            EXPECT_EQ(c.rows[ch], l.chart[ch].legendRows) << "chart " << ch;
            // The legend box grows with its rows, and the plots give up that height.
            EXPECT_EQ(c.rows[ch] * kHistoryTextRow,
                      l.chart[ch].legend.bottom - l.chart[ch].legend.top);
            const auto slots =
                LegendSlots(l.chart[ch].legend, kHistoryChartTraces[ch], l.chart[ch].legendRows);
            for (std::size_t i = 0; i < slots.size(); ++i) {
                // Only the 150 x 180 pane is exempt from the least slot width: it keeps one row,
                // so five finger entries share 114 pixels, about 22 each.
                if (c.rows[ch] > 1 || c.w >= 240) {
                    EXPECT_GE(slots[i].right - slots[i].left, kHistoryLegendSlot);
                }
                // The middle of each slot must lead back to that slot's own index, which ties the
                // click lookup to the same slots the legend is laid out in, wrapped rows included.
                const int x = (slots[i].left + slots[i].right) / 2;
                const int y = (slots[i].top + slots[i].bottom) / 2;
                EXPECT_EQ(static_cast<int>(i), LegendTraceAt(l, ch, x, y));
            }
        }
        EXPECT_EQ(c.h, l.timeLabels.bottom);
        // The point (2, 2) lies left of the legend's box, which starts at 28, so the lookup
        // answers -1.
        EXPECT_EQ(-1, LegendTraceAt(l, 0, 2, 2)) << "the unit is no entry";
    }
}

// A fitted scale holds the values shown with a margin, never less than the chart's least span,
// and ends on round steps.
TEST(HistoryLayout, FittedScales) {
    // A tenth of the span is added at each side, then the ends move out to whole steps: 40..60
    // becomes 38..62 and then 35..65. A span below the minimum is widened about its middle, so
    // 49.9..50.1 becomes 47.5..52.5 and then 47..53.
    struct Case {
        float lo, hi, minSpan;
        float min, max;
    } cases[] = {
        {40, 60, 5, 35, 65},       // 24 with margins: steps of 5
        {49.9f, 50.1f, 5, 47, 53}, // a still finger: 5 % at least, steps of 1
        {-0.02f, 0.03f, 0.05f, -0.03f, 0.04f},
        {-170, 170, 5, -300, 300}, // steps of 100
        {1, 0, 5, -3, 3},          // nothing shown: around 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        const ValueScale s = FitScale(c.lo, c.hi, c.minSpan);
        // Steps such as 0.01 have no exact float value, so the ends are compared with a tolerance.
        EXPECT_NEAR(c.min, s.min, 1e-4);
        EXPECT_NEAR(c.max, s.max, 1e-4);
        // A low end above the high end means no values were shown, so there is nothing for the
        // scale to contain; the least span still applies.
        if (c.lo <= c.hi) {
            EXPECT_LE(s.min, c.lo);
            EXPECT_GE(s.max, c.hi);
        }
        EXPECT_GE(s.max - s.min, c.minSpan);
        // A fitted scale brings its own tick steps, and at least one tick must come out of them on
        // a 100-row plot.
        ASSERT_FALSE(s.steps.empty());
        EXPECT_FALSE(ValueTicks(s, PixelRect{0, 0, 10, 100}, 16).empty());
    }
    // The least spans differ by chart because the units do: 5 for the finger percentages, 0.05 for
    // acceleration, the same values the cases above pass in.
    EXPECT_FLOAT_EQ(5, FitMinSpan(0));
    EXPECT_FLOAT_EQ(0.05f, FitMinSpan(2));
}

} // namespace
