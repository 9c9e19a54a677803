/*
 * Draws one glove as an inline SVG of fixed size with three panels: packet rate over time, timing
 * errors, and finger ranges. GloveFigure joins the panels' strings; each panel function scales its
 * data into its own Box and emits shapes through Text, Rect and Line, which escape the text they
 * are given. SVG paints later elements over earlier ones, so the order of the appends is also the
 * layering. Colours come from the page's style sheet by class name. With nothing to plot, the
 * first two panels keep their title and frame and show a note.
 */
#include "ReportSvg.h"

#include "ReportText.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// In viewBox units, with x and y at the top left corner and y growing downwards. A box and the
// labels around it must fit within kFigureWidth by kFigureHeight: the lower panels end at 338 of
// 380, which leaves room for the axis text 16 below.
struct Box {
    double x, y, w, h;
};

// The rate strip and, below it, the histogram (left) and the finger ranges (right).
const Box kStrip{70, 34, 820, 130};
// The strip ends at 34 + 130 = 164 and its tick labels stand at 180; this panel's title stands at
// 228, clear of them.
const Box kHist{70, 238, 420, 100};
// The histogram ends at x = 490; the space up to 600 takes the finger names, which end at 594, and
// the start of the title at 540.
const Box kRanges{600, 238, 290, 100};

// One decimal is a tenth of a unit, fine enough to draw and short in long point lists. A NaN would
// come out as "null", which is no coordinate, so the panels must rule out empty spans before they
// scale.
std::string N(double v) {
    return Fixed(v, 1);
}

// `anchor` and `cls` go in unescaped, so pass literals; just `text` is escaped.
std::string Text(double x, double y, const std::string& text, const char* anchor = "start",
                 const char* cls = "") {
    return "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" text-anchor=\"" + anchor + "\" class=\"" +
           cls + "\">" + HtmlText(text) + "</text>";
}

// Negative sizes are an error in SVG, so they are drawn as 0. A title child is what browsers show
// as a tooltip.
std::string Rect(double x, double y, double w, double h, const char* cls,
                 const std::string& title = "") {
    std::string out = "<rect x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"" + N(std::max(w, 0.0)) +
                      "\" height=\"" + N(std::max(h, 0.0)) + "\" class=\"" + cls + "\"";
    if (title.empty())
        return out + "/>";
    return out + "><title>" + HtmlText(title) + "</title></rect>";
}

std::string Line(double x1, double y1, double x2, double y2, const char* cls,
                 const std::string& title = "") {
    std::string out = "<line x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" + N(x2) + "\" y2=\"" +
                      N(y2) + "\" class=\"" + cls + "\"";
    if (title.empty())
        return out + "/>";
    return out + "><title>" + HtmlText(title) + "</title></line>";
}

// Round steps of about a fifth of `span` for axis labels.
double AxisStep(double span) {
    const double raw = span / 5;
    // The power of ten at or below the raw step: a span of 60 gives raw 12 and p 10, and 20 is the
    // first of 10, 20 and 50 to reach 12. The span must be positive, as the logarithm of 0 is
    // minus infinity; Strip returns before that.
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * p >= raw)
            return m * p;
    // Reached when raw lies above 5 * p: a span of 300 gives raw 60, so the step is 100.
    return 10 * p;
}

std::string Strip(const GloveReport& g) {
    const Box& b = kStrip;
    std::string out = Text(b.x, b.y - 10, "Packets per second over time (s)", "start", "title");
    out += Rect(b.x, b.y, b.w, b.h, "frame");
    const double span = g.endS - g.startS;
    // Written as a negated comparison so that a NaN span is caught too; `span <= 0` would let it
    // through to the divisions below.
    if (!(span > 0) || g.rate.rateHz.empty())
        return out + Text(b.x + b.w / 2, b.y + b.h / 2, "no rows to show", "middle", "note");
    // The scale leaves a quarter above the nominal rate and grows for faster bins: with a nominal
    // 576 it is 720, and a bin of 800 raises it to 840.
    double top = kNominalRateHz * 1.25;
    for (double r : g.rate.rateHz)
        top = std::max(top, r * 1.05);
    // Maps startS to the left edge and endS to the right one: for 10 s to 20 s, 15 s lands at 70 +
    // 0.5 * 820 = 480. Nothing is clamped, so a time outside the span falls outside the frame.
    const auto X = [&](double s) { return b.x + (s - g.startS) / span * b.w; };
    // Flipped because y grows downwards: a rate of 0 lies on the bottom edge and `top` on the
    // upper one.
    const auto Y = [&](double hz) { return b.y + b.h - hz / top * b.h; };
    for (const Gap& gap : g.gaps) {
        // A gap of 0.01 s in 600 s would be about 0.014 units wide and vanish, hence the minimum
        // of 1.
        const double w = std::max(1.0, gap.lengthS / span * b.w);
        out += Rect(X(gap.startS), b.y, w, b.h, "gap",
                    "gap of " + Fixed(gap.lengthS, 3) + " s at " + Fixed(gap.startS, 3) +
                        " s: " + gap.cause);
        if (w > 80) // wide enough to say what it is
            out += Text(X(gap.startS) + w / 2, b.y + 16,
                        gap.cause + ", " + Fixed(gap.lengthS, 2) + " s", "middle", "gaptext");
    }
    out += Line(b.x, Y(kNominalRateHz), b.x + b.w, Y(kNominalRateHz), "nominal");
    // The label is a literal and has to be changed together with kNominalRateHz, which places it.
    out += Text(b.x - 4, Y(kNominalRateHz) + 4, "576", "end", "axis");
    out += Text(b.x - 4, b.y + 10, Fixed(top, 0), "end", "axis");
    out += Text(b.x - 4, b.y + b.h, "0", "end", "axis");
    std::string points;
    // Two points per bin at the same height draw steps rather than slopes: one-second bins of 570
    // and 0 from time 0 run (0, 570), (1, 570), (1, 0), (2, 0).
    for (std::size_t i = 0; i < g.rate.rateHz.size(); ++i) {
        const double from = g.rate.fromS + i * g.rate.binS;
        // The last bin may be cut short by the end of the rows; a full width would carry the line
        // past the frame.
        const double to = i + 1 < g.rate.rateHz.size() ? from + g.rate.binS : g.endS;
        points += N(X(from)) + "," + N(Y(g.rate.rateHz[i])) + " " + N(X(to)) + "," +
                  N(Y(g.rate.rateHz[i])) + " ";
    }
    out += "<polyline points=\"" + points + "\" class=\"rate\"/>";
    for (const Loss& l : g.losses)
        out += Line(X(l.timeS), b.y + b.h - 8, X(l.timeS), b.y + b.h, "loss",
                    Count(l.count, "packet") + " lost at " + Fixed(l.timeS, 3) + " s");
    for (const Marker& m : g.markers)
        out += Line(X(m.timeS), b.y, X(m.timeS), b.y + b.h, "marker",
                    "marker at " + Fixed(m.timeS, 3) + " s: " + m.text);
    const double step = AxisStep(span);
    // Counted, not summed: a step below the times' precision must not loop for ever.
    const double firstTick = std::ceil(g.startS / step);
    for (int k = 0; k <= 10; ++k) {
        const double s = (firstTick + k) * step;
        // The small allowance keeps a tick that rounding has put just past endS. As a step is at
        // least a fifth of the span, this normally ends the loop after six ticks at most.
        if (s > g.endS + step * 1e-6)
            break;
        out += Line(X(s), b.y + b.h, X(s), b.y + b.h + 4, "tick") +
               Text(X(s), b.y + b.h + 16, Fixed(s, step < 1 ? 1 : 0), "middle", "axis");
    }
    return out;
}

std::string HistogramPanel(const GloveReport& g) {
    const Box& b = kHist;
    std::string out = Text(b.x, b.y - 10,
                           "Receive time minus the glove's line (ms): RMS " +
                               Fixed(g.timingRmsMs, 3) + ", max " + Fixed(g.timingMaxMs, 3),
                           "start", "title");
    out += Rect(b.x, b.y, b.w, b.h, "frame");
    const report::Histogram& h = g.timing;
    uint64_t most = 0;
    for (uint64_t c : h.counts)
        most = std::max(most, c);
    // Also keeps the divisions by the bin count and by `most` below from dividing by zero.
    if (h.counts.empty() || most == 0)
        return out + Text(b.x + b.w / 2, b.y + b.h / 2, "no fitted line", "middle", "note");
    const double w = b.w / h.counts.size();
    for (std::size_t i = 0; i < h.counts.size(); ++i) {
        // A square-root scale keeps the rare far values visible beside the crowd at zero.
        const double height = std::sqrt(double(h.counts[i]) / most) * b.h;
        const double from = h.fromMs + i * h.widthMs;
        // With 10000 in the fullest bin, a bin of 100 is 10 units high instead of the 1 that a
        // linear scale would give. Half a unit is left between bars, but a bar stays at least 0.5
        // wide when there are many bins.
        out += Rect(b.x + i * w, b.y + b.h - height, std::max(w - 0.5, 0.5), height, "bar",
                    Fixed(from, 3) + " to " + Fixed(from + h.widthMs, 3) +
                        " ms: " + std::to_string(h.counts[i]));
    }
    const double to = h.fromMs + h.counts.size() * h.widthMs;
    out += Text(b.x, b.y + b.h + 16, Fixed(h.fromMs, 2), "start", "axis");
    // A fixed label, right as long as the bins lie evenly around zero, for instance from -2 to 2.
    out += Text(b.x + b.w / 2, b.y + b.h + 16, "0", "middle", "axis");
    out += Text(b.x + b.w, b.y + b.h + 16, Fixed(to, 2), "end", "axis");
    return out;
}

std::string Ranges(const GloveReport& g) {
    const Box& b = kRanges;
    std::string out =
        Text(b.x - 60, b.y - 10, "Finger ranges in use (bars), raw values seen (lines)", "start",
             "title");
    // Needs at least one entry, as back() on an empty vector is undefined. Ranges that changed
    // during the recording show with their last values.
    const RangesAt& used = g.calibration.back();
    const double rowH = b.h / 5;
    // Values beyond the 0 to 1024 scale stop at the edge of the track; 512 lands at 600 + 145 =
    // 745.
    const auto X = [&](double raw) { return b.x + std::clamp(raw, 0.0, 1024.0) / 1024 * b.w; };
    for (int f = 0; f < 5; ++f) {
        const double y = b.y + f * rowH;
        out += Text(b.x - 6, y + rowH * 0.65, "finger " + std::to_string(f + 1), "end", "axis");
        out += Rect(b.x, y + 3, b.w, rowH - 6, "track");
        out +=
            Rect(X(used.fmin[f]), y + 3, X(used.fmax[f]) - X(used.fmin[f]), rowH - 6, "range",
                 "range " + std::to_string(used.fmin[f]) + " to " + std::to_string(used.fmax[f]));
        if (g.rows)
            out += Line(X(g.rawMin[f]), y + rowH / 2, X(g.rawMax[f]), y + rowH / 2, "seen",
                        "raw values " + std::to_string(g.rawMin[f]) + " to " +
                            std::to_string(g.rawMax[f]));
    }
    out += Text(b.x, b.y + b.h + 16, "0", "start", "axis");
    out += Text(b.x + b.w, b.y + b.h + 16, "1024", "end", "axis");
    return out;
}

} // namespace

// The viewBox repeats the width and height, so one drawing unit is one CSS pixel.
std::string GloveFigure(const GloveReport& g) {
    return "<svg class=\"glove\" width=\"" + std::to_string(kFigureWidth) + "\" height=\"" +
           std::to_string(kFigureHeight) + "\" viewBox=\"0 0 " + std::to_string(kFigureWidth) +
           " " + std::to_string(kFigureHeight) + "\" role=\"img\" aria-label=\"glove " +
           std::to_string(g.id) + "\">" + Strip(g) + HistogramPanel(g) + Ranges(g) + "</svg>";
}

} // namespace report
