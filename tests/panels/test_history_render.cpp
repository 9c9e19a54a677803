// The history charts drawn off-screen: lines where the samples put them, spikes kept, gaps left
// open, repaints that draw only new columns and the pause; and shown, drawn by the display
// clock's two paths and after an expose.
#include "GuiTest.h"
#include "HistoryCanvas.h"
#include "HistoryDraw.h"
#include "HistoryLayout.h"
#include "HistoryPanel.h"
#include "PanelTestSupport.h"

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/tglbtn.h>

#include <cmath>
#include <cstdlib>

using namespace paneltest;
using namespace display;
using history::kSecondNs;

namespace {

// One second divided by 576, rounded down to whole nanoseconds.
constexpr int64_t kPeriodNs = 1736111; // 576/s
constexpr int64_t kT0 = 1000 * kSecondNs;

// The tolerance applies to each channel separately, so one channel that is too far off fails the
// match.
bool Near(const Rgb& c, const wxColour& want, int tol = 40) {
    return std::abs(c.r - want.Red()) <= tol && std::abs(c.g - want.Green()) <= tol &&
           std::abs(c.b - want.Blue()) <= tol;
}

// Thumb carries the signal; the other fingers, roll, pitch and the axes sit off the checked
// rows (fingers below 0, on the plot's bottom row).
GloveSample Sample(uint64_t seq, int64_t t, float thumb) {
    GloveSample s;
    s.seq = seq;
    s.timeNs = t;
    s.percent[0] = thumb;
    for (int f = 1; f < 5; ++f)
        s.percent[f] = -20;
    s.roll = 170;
    s.pitch = -170;
    for (float& a : s.acc)
        a = 2.9f;
    return s;
}

// Tests append samples to m_trace, set m_now and paint. The canvas gets a pointer to the trace and
// a clock that reads m_now, so time moves only when a test moves it. Both members outlive the
// canvas, which goes with its parent frame in TearDown.
class HistoryRender : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "history render");
        m_canvas = new HistoryCanvas(m_frame);
        m_canvas->SetClock([this] { return m_now; });
        m_canvas->SetTrace(&m_trace, 0);
    }
    void TearDown() override {
        m_frame->Destroy();
        // Destroy() on a frame only schedules the deletion, which happens once events are
        // processed.
        guitest::Pump(10);
    }
    // `seconds` of samples ending at kT0 whose thumb value is f(time before the end, in s).
    template <typename F> void Fill(double seconds, F f) {
        // The newest sample falls exactly on kT0 and the oldest one period short of `seconds`
        // before it. Numbers run on from m_seq without holes, so the canvas sees no lost packets.
        const int64_t n = static_cast<int64_t>(seconds * 576);
        for (int64_t i = 0; i < n; ++i) {
            const int64_t t = kT0 - (n - 1 - i) * kPeriodNs;
            m_trace.Append(Sample(m_seq++, t, f(static_cast<double>(kT0 - t) / 1e9)));
        }
        m_now = kT0;
    }
    wxImage Paint(int w, int h) {
        return Render(w, h, [&](wxMemoryDC& dc) { m_canvas->PaintBuffered(dc, w, h); });
    }
    // Rows of x in the thumb's colour, within chart 0's plot.
    std::vector<int> ThumbRows(const wxImage& img, const PixelRect& plot, int x, int hand = 0) {
        // Only y and height of `plot` are used; the column comes from `x`. Callers can therefore
        // pass a rectangle one row high to ask about a single row. The thumb is channel 0 on hand
        // 0 and channel 4 on hand 1.
        std::vector<int> rows;
        const wxColour thumb = historydraw::ChannelColour(hand == 0 ? 0 : 4, hand);
        for (int y = plot.y; y < plot.y + plot.height; ++y)
            if (Near(At(img, x, y), thumb))
                rows.push_back(y);
        return rows;
    }

    history::TraceHistory m_trace;
    uint64_t m_seq = 0;
    int64_t m_now = kT0;
    wxFrame* m_frame = nullptr;
    HistoryCanvas* m_canvas = nullptr;
};

// One canvas goes through all the cases, so anything it keeps from the previous size or window
// must not show up in the next picture. At 1920 wide and 2 s a column lasts 1.07 ms, less than the
// 1.74 ms between samples, so some columns hold no sample and are filled only by the line running
// through them.
TEST_F(HistoryRender, RampDrawsAStraightLineInEveryWindowAndSize) {
    const struct {
        int w, h, windowS;
    } cases[] = {{800, 300, 10}, {800, 300, 2}, {800, 300, 60}, {1920, 1080, 60}, {1920, 1080, 2}};
    // The ramp falls from 95 now to 15 a minute ago. It is shallow enough to cross less than one
    // row per column in every case, which is what allows the thin-line check below.
    const auto ramp = [](double ago) { return static_cast<float>(95 - ago * 80 / 60); };
    Fill(60, ramp);
    for (const auto& c : cases) {
        m_canvas->SetWindowNs(c.windowS * kSecondNs);
        const wxImage img = Paint(c.w, c.h);
        const PixelRect plot = ComputeHistoryLayout(c.w, c.h).chart[0].plot;
        const int64_t colNs = ColumnNs(c.windowS * kSecondNs, plot.width);
        for (const double frac : {0.05, 0.3, 0.5, 0.7, 0.95}) {
            const int x = plot.x + static_cast<int>(frac * plot.width);
            // Columns are counted back from the right edge, which stands for now. At 800 x 300 and
            // 10 s, frac 0.5 gives x 418, 373 columns or 4.99 s back, where the ramp reads 88.35,
            // about 8.6 rows below the plot's top.
            const int64_t cols = plot.x + plot.width - 1 - x;
            const double ago = static_cast<double>(cols * colNs) / 1e9;
            const int y = ValueToY(ramp(ago), ChartScale(0), plot);
            const std::vector<int> rows = ThumbRows(img, plot, x);
            ASSERT_FALSE(rows.empty()) << c.w << "x" << c.h << " " << c.windowS << " s, x " << x;
            EXPECT_LE(std::abs(rows.front() - y), 1) << c.windowS << " s, x " << x;
            EXPECT_LE(rows.back() - rows.front(), 2)
                << "a thin line, " << c.windowS << " s, x " << x;
        }
        // No column left out: each lies somewhere in the plots' column rings.
        int missing = 0;
        for (int x = plot.x; x < plot.x + plot.width; ++x)
            missing += ThumbRows(img, plot, x).empty() ? 1 : 0;
        EXPECT_EQ(missing, 0) << c.w << "x" << c.h << " " << c.windowS << " s";
    }
}

// At 800 wide a column of the one-minute window covers 80 ms, about 46 samples, and at 1920 about
// 18. Averaging them or picking one per column would lose the single sample at 90, so each column
// has to keep its extremes.
TEST_F(HistoryRender, OneSampleSpikeSurvivesAFullMinute) {
    const int64_t n = 60 * 576;
    const int64_t spikeAgo = 12345; // samples before the newest
    Fill(60, [&](double) { return 20.0f; });
    history::TraceHistory spiked;
    for (std::size_t i = 0; i < m_trace.Size(); ++i) {
        GloveSample s = Sample(i, m_trace.At(i).timeNs, 20);
        // Index 22214 of 34560. It keeps its sequence number and time, so only the value differs
        // from its neighbours.
        if (static_cast<int64_t>(i) == n - 1 - spikeAgo)
            s.percent[0] = 90;
        spiked.Append(s);
    }
    m_canvas->SetTrace(&spiked, 0);
    m_canvas->SetWindowNs(60 * kSecondNs);
    for (const wxSize size : {wxSize(800, 300), wxSize(1920, 1080)}) {
        const wxImage img = Paint(size.x, size.y);
        const PixelRect plot = ComputeHistoryLayout(size.x, size.y).chart[0].plot;
        const int top = ValueToY(90, ChartScale(0), plot);
        // The spike is 21.43 s old, which is 267 columns at 800 wide, so x is 524. Columns are
        // numbered from absolute time, not from the newest sample, so the real one can be a pixel
        // away from this quotient; the checks below accept x - 1 to x + 1.
        const int x = plot.x + plot.width - 1 -
                      static_cast<int>(spikeAgo * kPeriodNs / ColumnNs(60 * kSecondNs, plot.width));
        int spikeColumns = 0;
        for (int cx = plot.x; cx < plot.x + plot.width; ++cx)
            if (!ThumbRows(img, {cx, top, 1, 1}, cx).empty())
                ++spikeColumns;
        EXPECT_GE(spikeColumns, 1) << size.x;
        EXPECT_LE(spikeColumns, 2) << "the spike and at most its neighbour, " << size.x;
        // Passes when at least one of the three columns has the thumb's colour on the spike's row.
        EXPECT_FALSE(ThumbRows(img, {x - 1, top, 3, 1}, x).empty() &&
                     ThumbRows(img, {x - 1, top, 3, 1}, x - 1).empty() &&
                     ThumbRows(img, {x - 1, top, 3, 1}, x + 1).empty())
            << "the spike is where it happened";
        const std::vector<int> rows = ThumbRows(img, plot, x);
        bool reachesTop = false;
        for (int cx = x - 1; cx <= x + 1; ++cx)
            for (int y : ThumbRows(img, plot, cx))
                reachesTop = reachesTop || y <= top + 1;
        // The stroke may stop one row below the exact position of 90.
        EXPECT_TRUE(reachesTop) << size.x;
    }
}

// The two gaps differ in kind. Across the stop the sequence numbers run on, so only the 3 s
// without samples gives it away. The lost packets last just 35 ms, under three columns, and show
// mainly as a jump of 20 in the numbers. The window is the canvas's default of 10 s.
TEST_F(HistoryRender, GapsAreNotBridged) {
    // 10 s window at 800 x 300: 20 until 7 s ago, nothing until 4 s ago, then 80; and from
    // 4 s ago a jump of 20 lost packets 2 s ago, before which it reads 80 and after 40.
    const int64_t stopAt = kT0 - 7 * kSecondNs, resumeAt = kT0 - 4 * kSecondNs;
    const int64_t lossAt = kT0 - 2 * kSecondNs;
    uint64_t seq = 0;
    for (int64_t t = kT0 - 10 * kSecondNs; t <= stopAt; t += kPeriodNs)
        m_trace.Append(Sample(seq++, t, 20));
    for (int64_t t = resumeAt; t <= kT0; t += kPeriodNs) {
        if (t >= lossAt && t < lossAt + 20 * kPeriodNs) {
            // The number advances although nothing is appended, which is how a lost packet looks
            // to the reader of the trace.
            ++seq;
            continue;
        }
        m_trace.Append(Sample(seq++, t, t < lossAt ? 80.0f : 40.0f));
    }
    m_now = kT0;
    const wxImage img = Paint(800, 300);
    const PixelRect plot = ComputeHistoryLayout(800, 300).chart[0].plot;
    const int64_t colNs = ColumnNs(10 * kSecondNs, plot.width);
    // Turns a time into a pixel through absolute column numbers with the column of kT0 on the
    // right edge, so no rounding of a time difference comes in.
    const auto xAt = [&](int64_t t) {
        return ColumnToX(history::ColumnOf(t, colNs), history::ColumnOf(kT0, colNs), plot);
    };
    // Nothing between the stop and the restart.
    for (int x = xAt(stopAt) + 1; x < xAt(resumeAt); ++x)
        EXPECT_TRUE(ThumbRows(img, plot, x).empty()) << "stopped glove, x " << x;
    // The lost packets: no column joins 80 and 40, none is drawn at 60.
    const int mid = ValueToY(60, ChartScale(0), plot);
    // A line joining 80 and 40 would have to cross the row of 60. Looking three rows to either
    // side catches a stroke that does not hit that row exactly.
    for (int x = xAt(lossAt) - 1; x <= xAt(lossAt + 20 * kPeriodNs) + 1; ++x)
        EXPECT_TRUE(ThumbRows(img, {x, mid - 3, 1, 7}, x).empty()) << "lost packets, x " << x;
    // Both sides are drawn, right up to the gaps.
    EXPECT_FALSE(ThumbRows(img, plot, xAt(stopAt)).empty());
    EXPECT_FALSE(ThumbRows(img, plot, xAt(resumeAt)).empty());
    // One column outside the gap, because the column holding its edge may be only partly covered
    // by samples.
    EXPECT_FALSE(ThumbRows(img, plot, xAt(lossAt) - 1).empty());
    EXPECT_FALSE(ThumbRows(img, plot, xAt(lossAt + 20 * kPeriodNs) + 1).empty());
}

// The canvas keeps its last picture and shifts it as time passes. Drawing less is only right if
// the result equals a full paint, so the test checks both the count and the pixels.
TEST_F(HistoryRender, RepaintDrawsOnlyNewColumnsAndMatchesAFullPaint) {
    const auto wave = [](double ago) { return static_cast<float>(50 + 40 * std::sin(ago * 3)); };
    // Twice the 10 s window, so old samples still fill the left edge after the picture has moved
    // on.
    Fill(20, wave);
    Paint(800, 300);
    // Read before the next paint, because the count covers the latest paint only.
    const int full = m_canvas->ColumnsDrawn();
    // Half a second later, with its samples.
    const int64_t later = kT0 + kSecondNs / 2;
    // The argument of the wave turns negative here, so the curve continues smoothly past kT0. Half
    // a second adds 288 samples and 37.4 columns. The last old column may have been only partly
    // filled at the first paint and has to be drawn again.
    for (int64_t t = kT0 + kPeriodNs; t <= later; t += kPeriodNs)
        m_trace.Append(Sample(m_seq++, t, wave(static_cast<double>(kT0 - t) / 1e9)));
    m_now = later;
    const wxImage scrolled = Paint(800, 300);
    const int incremental = m_canvas->ColumnsDrawn();
    EXPECT_EQ(full, 3 * 748);
    EXPECT_LE(incremental, 3 * 40) << "about 37 new columns a chart, and the last old one";
    // The same picture as a canvas that draws everything at that time.
    HistoryCanvas fresh(m_frame);
    // This canvas has painted nothing yet, so it cannot reuse a picture. It lives on the stack and
    // leaves its parent when the test body ends, before TearDown destroys the frame.
    fresh.SetClock([&] { return later; });
    fresh.SetTrace(&m_trace, 0);
    const wxImage whole =
        Render(800, 300, [&](wxMemoryDC& dc) { fresh.PaintBuffered(dc, 800, 300); });
    int differing = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 800; ++x)
            if (!Near(At(scrolled, x, y),
                      wxColour(At(whole, x, y).r, At(whole, x, y).g, At(whole, x, y).b), 8)) {
                ++differing;
                ADD_FAILURE() << x << "," << y << ": " << At(scrolled, x, y) << " scrolled, "
                              << At(whole, x, y) << " whole";
            }
    EXPECT_EQ(differing, 0);
    // A moment later with no new column: nothing to draw, still the same picture.
    Paint(800, 300);
    EXPECT_EQ(m_canvas->ColumnsDrawn(), 0);
}

TEST_F(HistoryRender, PauseFreezesAndReadsTheValuesUnderThePointer) {
    Fill(20, [](double ago) { return static_cast<float>(100 - ago * 5); });
    Paint(800, 300);
    m_canvas->SetPaused(true);
    const wxImage frozen = Paint(800, 300);
    for (int64_t t = kT0 + kPeriodNs; t <= kT0 + kSecondNs; t += kPeriodNs)
        m_trace.Append(Sample(m_seq++, t, 50));
    m_now = kT0 + kSecondNs;
    const wxImage still = Paint(800, 300);
    const PixelRect plot = ComputeHistoryLayout(800, 300).chart[0].plot;
    EXPECT_EQ(ThumbRows(still, plot, plot.x + plot.width - 1),
              ThumbRows(frozen, plot, plot.x + plot.width - 1));
    // Under the pointer, 5 s before the pause: 75 %, in the legend.
    const int64_t colNs = ColumnNs(10 * kSecondNs, plot.width);
    const int x = plot.x + plot.width - 1 - static_cast<int>(5 * kSecondNs / colNs);
    m_canvas->SetPointer(x);
    const wxImage reading = Paint(800, 300);
    const history::HistoryPoint* p = m_canvas->PointUnder(x);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->value[history::kFinger0], 75, 0.1);
    EXPECT_EQ(m_canvas->PointUnder(plot.x - 1), nullptr);
    // The readings stand beside the pointer, each in its trace's colour (the thumb's first),
    // the pointer's time in the time row.
    int thumbText = 0;
    for (int y = plot.y; y < plot.y + 14; ++y)
        for (int lx = x + 4; lx < x + 90; ++lx)
            thumbText += Near(At(reading, lx, y), historydraw::ChannelColour(0, 0), 60) &&
                         !(At(reading, lx, y) == At(still, lx, y));
    EXPECT_GT(thumbText, 10) << "the thumb's reading beside the pointer";
    const TextBox times = ComputeHistoryLayout(800, 300).timeLabels;
    int changed = 0;
    for (int y = times.top; y < times.bottom; ++y)
        for (int lx = x - 30; lx < x + 30; ++lx)
            changed += !(At(reading, lx, y) == At(still, lx, y));
    EXPECT_GT(changed, 20) << "the pointer's time under it";
    EXPECT_TRUE(Near(At(reading, x, plot.y + 2), historydraw::kText, 10)) << "pointer line";
    // Running again catches up with the samples that came meanwhile: the end now reads 50.
    m_canvas->SetPaused(false);
    const wxImage running = Paint(800, 300);
    EXPECT_EQ(ThumbRows(running, plot, plot.x + plot.width - 2),
              std::vector<int>{ValueToY(50, ChartScale(0), plot)});
}

TEST_F(HistoryRender, LeftHandKeepsEachFingersColour) {
    Fill(10, [](double) { return 50.0f; });
    m_canvas->SetTrace(&m_trace, 1); // column 0 is the little finger
    const wxImage img = Paint(800, 300);
    const PixelRect plot = ComputeHistoryLayout(800, 300).chart[0].plot;
    const int y = ValueToY(50, ChartScale(0), plot);
    // 300 columns into the plot is about 6 s ago, well inside the 10 s of samples. Channel 0
    // carries the signal on either hand; what changes is the finger it belongs to, and so its
    // colour.
    const Rgb c = At(img, plot.x + 300, y);
    EXPECT_TRUE(Near(c, historydraw::ChannelColour(0, 1), 10)) << c;
    const TraceColour little = FingerColour(4);
    EXPECT_TRUE(Near(c, wxColour(little.r, little.g, little.b), 10)) << c;
}

// Events are built by hand and handled synchronously, so each effect can be checked on the next
// line.
TEST_F(HistoryRender, PanelWindowChoiceAndSpaceBar) {
    HistoryPanel* panel = new HistoryPanel(m_frame);
    EXPECT_EQ(panel->Canvas()->WindowNs(), 10 * kSecondNs);
    EXPECT_EQ(panel->WindowChoice()->GetStringSelection(), "10 s");
    // SetSelection() does not send an event, so the choice event that a user's click would cause
    // follows separately.
    panel->WindowChoice()->SetSelection(4);
    wxCommandEvent choice(wxEVT_CHOICE, panel->WindowChoice()->GetId());
    choice.SetInt(4);
    choice.SetEventObject(panel->WindowChoice());
    panel->WindowChoice()->ProcessWindowEvent(choice);
    EXPECT_EQ(panel->Canvas()->WindowNs(), 60 * kSecondNs);

    wxKeyEvent space(wxEVT_CHAR_HOOK);
    space.m_keyCode = WXK_SPACE;
    panel->Canvas()->SetFocus();
    panel->ProcessWindowEvent(space);
    EXPECT_TRUE(panel->Canvas()->Paused());
    // The button has to follow the space bar, or its look would contradict the canvas.
    EXPECT_TRUE(panel->PauseButton()->GetValue());
    panel->ProcessWindowEvent(space);
    EXPECT_FALSE(panel->Canvas()->Paused());
    wxCommandEvent click(wxEVT_TOGGLEBUTTON, panel->PauseButton()->GetId());
    // A toggle event carries the button's new state in its integer, 1 meaning pressed. The second
    // space left the canvas running, so this click pauses it again.
    click.SetInt(1);
    click.SetEventObject(panel->PauseButton());
    panel->PauseButton()->ProcessWindowEvent(click);
    EXPECT_TRUE(panel->Canvas()->Paused());
}

// A click on a legend entry hides its trace and another shows it again; the entry stays,
// faint. Fit moves the scale to the values shown.
TEST_F(HistoryRender, HiddenTracesAndTheFittedScale) {
    Fill(12, [](double) { return 50.0f; });
    const HistoryLayout l = ComputeHistoryLayout(800, 300);
    const PixelRect plot = l.chart[0].plot;
    const int x = plot.x + plot.width - 5;
    Paint(800, 300);
    EXPECT_EQ(ThumbRows(Paint(800, 300), plot, x),
              std::vector<int>{ValueToY(50, ChartScale(0), plot)});

    const auto slot = LegendSlots(l.chart[0].legend, 5, l.chart[0].legendRows)[0];
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(wxPoint(slot.left + 20, (slot.top + slot.bottom) / 2));
    m_canvas->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(m_canvas->View().Shows(history::kFinger0));
    EXPECT_TRUE(m_canvas->View().Shows(history::kFinger0 + 1));
    const wxImage hidden = Paint(800, 300);
    EXPECT_TRUE(ThumbRows(hidden, plot, x).empty()) << "a hidden trace is not drawn";
    m_canvas->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(m_canvas->View().Shows(history::kFinger0));

    m_canvas->SetFit(true);
    Paint(800, 300);
    EXPECT_NEAR(-40, m_canvas->View().scales[0].min, 1e-4) << "the thumb and the others at -20";
    EXPECT_NEAR(60, m_canvas->View().scales[0].max, 1e-4);
    for (int f = 1; f < 5; ++f)
        m_canvas->ToggleTrace(history::kFinger0 + f);
    const wxImage fitted = Paint(800, 300);
    const ValueScale& scale = m_canvas->View().scales[0];
    EXPECT_NEAR(47, scale.min, 1e-4) << "the thumb alone, held still at 50 %";
    EXPECT_NEAR(53, scale.max, 1e-4);
    EXPECT_EQ(ThumbRows(fitted, plot, x), std::vector<int>{ValueToY(50, scale, plot)});
    m_canvas->SetFit(false);
    EXPECT_EQ(ChartScale(0).max, m_canvas->View().scales[0].max);
}

// A marker is a dashed line across the three charts at its time, with its text at the top.
TEST_F(HistoryRender, MarkersStandWhereTheyWereSet) {
    Fill(12, [](double) { return -20.0f; });
    const HistoryLayout l = ComputeHistoryLayout(800, 300);
    const int64_t colNs = ColumnNs(10 * kSecondNs, l.chart[0].plot.width);
    const wxImage before = Paint(800, 300);
    m_canvas->SetMarkers({{kT0 - 4 * kSecondNs, "grasp"}});
    const wxImage marked = Paint(800, 300);
    const PixelRect& first = l.chart[0].plot;
    const int x = ColumnToX(history::ColumnOf(kT0 - 4 * kSecondNs, colNs),
                            history::ColumnOf(kT0, colNs), first);
    for (int c = 0; c < kHistoryCharts; ++c) {
        const PixelRect& p = l.chart[c].plot;
        int lit = 0;
        for (int y = p.y + 14; y < p.y + p.height; ++y)
            lit += Near(At(marked, x, y), historydraw::kMarker, 30);
        EXPECT_GT(lit, (p.height - 14) / 4) << "chart " << c;
        EXPECT_FALSE(Near(At(before, x, p.y + p.height / 2), historydraw::kMarker, 30));
    }
    int text = 0;
    for (int y = first.y; y < first.y + 12; ++y)
        for (int tx = x + 2; tx < x + 40; ++tx)
            text += !(At(marked, tx, y) == At(before, tx, y));
    EXPECT_GT(text, 15) << "its text beside the line";
}

// The fingers in degrees: each trace where its angle puts it on the degrees' scale, nothing where
// the glove had no pose calibration yet, and back to percent.
TEST_F(HistoryRender, FingersInDegreesWhereTheGloveHadAnAngle) {
    PoseCalibration pose; // thumb: 100 counts flat, 700 at 60 degrees
    pose.valid = true;
    for (int f = 0; f < 5; ++f) {
        pose.flat[f] = 100;
        pose.flexed[f] = f == 0 ? 700 : 110; // the others have no angle
        pose.flexedDeg[f] = 60;
    }
    // 10 s: no calibration for the first 4 s, then the thumb's raw reading climbs from 100
    // (0 degrees) by 100 counts a second (10 degrees a second).
    const int64_t n = 10 * 576;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t t = kT0 - (n - 1 - i) * kPeriodNs;
        const double ago = static_cast<double>(kT0 - t) / 1e9;
        GloveSample s = Sample(m_seq++, t, 50);
        s.fingerRaw[0] = 100 + static_cast<int>(std::lround((6 - ago) * 100));
        m_trace.Append(s, ago > 6 ? PoseCalibration() : pose);
    }
    m_now = kT0;
    const HistoryLayout l = ComputeHistoryLayout(800, 300);
    const PixelRect plot = l.chart[0].plot;
    const int64_t colNs = ColumnNs(10 * kSecondNs, plot.width);
    const auto xAgo = [&](double ago) {
        return plot.x + plot.width - 1 - static_cast<int>(ago * 1e9 / colNs);
    };
    EXPECT_EQ(ThumbRows(Paint(800, 300), plot, xAgo(3)),
              std::vector<int>{ValueToY(50, ChartScale(0), plot)})
        << "in percent first";

    m_canvas->SetDegrees(true);
    const wxImage img = Paint(800, 300);
    const ValueScale& degrees = ChartScale(0, true);
    for (const double ago : {5.0, 3.0, 1.0, 0.2}) {
        const std::vector<int> rows = ThumbRows(img, plot, xAgo(ago));
        ASSERT_FALSE(rows.empty()) << ago << " s ago";
        const int y = ValueToY(static_cast<float>((6 - ago) * 10), degrees, plot);
        EXPECT_LE(std::abs(rows.front() - y), 2) << ago << " s ago";
        EXPECT_LE(rows.back() - rows.front(), 3) << ago << " s ago";
    }
    EXPECT_TRUE(ThumbRows(img, plot, xAgo(8)).empty()) << "no angle before the calibration";
    const wxColour index = historydraw::ChannelColour(history::kDeg0 + 1, 0);
    int indexPixels = 0;
    for (int x = plot.x; x < plot.x + plot.width; ++x)
        for (int y = plot.y; y < plot.y + plot.height; ++y)
            indexPixels += Near(At(img, x, y), index, 20);
    EXPECT_EQ(indexPixels, 0) << "a finger without an angle draws nothing";

    // Back to percent: the thumb at 50 % all along.
    m_canvas->SetDegrees(false);
    EXPECT_EQ(ThumbRows(Paint(800, 300), plot, xAgo(8)),
              std::vector<int>{ValueToY(50, ChartScale(0), plot)});
}

// What a shown window holds now.
wxImage Capture(wxWindow& window) {
    const wxSize size = window.GetClientSize();
    wxBitmap bitmap(size.x, size.y, -1);
    {
        wxMemoryDC mem(bitmap);
        wxClientDC client(&window);
        mem.Blit(0, 0, size.x, size.y, &client, 0, 0);
    }
    return bitmap.ConvertToImage();
}

// What the shown canvas holds against a fresh canvas, shown at the same size, that draws
// everything at the same time in its first paint (texts drawn onto a window come out as the
// screen renders them, so the two are compared on screen): pixels off by more than a rounding
// step.
int DifferingFromWhole(HistoryCanvas& shown, const history::TraceHistory& trace, int64_t now,
                       const std::vector<HistoryMarker>& markers) {
    const wxImage onScreen = Capture(shown);
    const wxSize size = shown.GetClientSize();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "whole");
    auto* fresh = new HistoryCanvas(frame);
    fresh->SetClock([now] { return now; });
    fresh->SetTrace(&trace, 0);
    fresh->SetMarkers(markers);
    int paints = 0;
    fresh->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    });
    frame->SetClientSize(size);
    fresh->SetSize(0, 0, size.x, size.y);
    frame->Show();
    EXPECT_TRUE(guitest::PumpUntil([&] { return paints > 0; }));
    guitest::Pump(50);
    const wxImage whole = Capture(*fresh);
    frame->Destroy();
    guitest::Pump(10);
    int differing = 0;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const Rgb w = At(whole, x, y);
            if (!Near(At(onScreen, x, y), wxColour(w.r, w.g, w.b), 8) && differing++ < 5)
                ADD_FAILURE() << x << "," << y << ": " << At(onScreen, x, y) << " shown, " << w
                              << " whole";
        }
    return differing;
}

// Frames drawn straight onto the window (with and without markers, which take the other way of
// drawing there) and through paints leave on screen what a full paint draws; so does an expose
// after another window covered it.
TEST_F(HistoryRender, ClockFramesAndExposesOnScreenMatchAFullPaint) {
    const auto wave = [](double ago) { return static_cast<float>(50 + 40 * std::sin(ago * 3)); };
    Fill(20, wave);
    int paints = 0;
    m_canvas->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    });
    m_frame->SetClientSize(800, 300);
    m_canvas->SetSize(0, 0, 800, 300);
    m_frame->Show();
    ASSERT_TRUE(guitest::PumpUntil([&] { return paints > 0; }));
    guitest::Pump(100);
    const struct {
        const char* what;
        FramePath path;
        bool marker;
    } rows[] = {{"straight onto the window", FramePath::Direct, false},
                {"straight onto the window, with a marker", FramePath::Direct, true},
                {"through paints", FramePath::Paint, false},
                {"through paints, with a marker", FramePath::Paint, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<HistoryMarker> markers;
        if (r.marker)
            markers.push_back({m_now - 2 * kSecondNs, "grasp"});
        m_canvas->SetMarkers(markers);
        guitest::Pump(50);
        // A few frames, each a fifth of a second later with its samples.
        for (int frame = 0; frame < 3; ++frame) {
            const int64_t later = m_now + kSecondNs / 5;
            for (int64_t t = m_now + kPeriodNs; t <= later; t += kPeriodNs)
                m_trace.Append(Sample(m_seq++, t, wave(static_cast<double>(kT0 - t) / 1e9)));
            m_now = later;
            ASSERT_TRUE(m_canvas->FrameChanged());
            const int before = paints;
            m_canvas->DrawFrame(r.path);
            if (r.path == FramePath::Paint) {
                ASSERT_TRUE(guitest::PumpUntil([&] { return paints > before; }));
            }
            guitest::Pump(30);
            EXPECT_FALSE(m_canvas->FrameChanged()) << "frame " << frame << " left work undone";
            EXPECT_EQ(DifferingFromWhole(*m_canvas, m_trace, m_now, markers), 0)
                << "frame " << frame;
        }
    }
    auto* cover =
        new wxFrame(nullptr, wxID_ANY, "cover", m_frame->GetPosition(), m_frame->GetSize());
    cover->SetBackgroundColour(wxColour(255, 0, 255));
    cover->Show();
    guitest::Pump(200);
    const int before = paints;
    cover->Destroy();
    ASSERT_TRUE(guitest::PumpUntil([&] { return paints > before; }))
        << "no expose came after the cover went";
    guitest::Pump(50);
    EXPECT_EQ(DifferingFromWhole(*m_canvas, m_trace, m_now, m_canvas->Markers()), 0)
        << "after the expose";
}

} // namespace
