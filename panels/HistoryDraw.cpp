#include "HistoryDraw.h"

#include "FingerLayout.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/translation.h>

#include <algorithm>
#include <cmath>

using namespace display;
using history::ColumnSpan;
using history::kChannels;

namespace historydraw {
namespace {
wxColour FromTrace(TraceColour c) {
    return wxColour(c.r, c.g, c.b);
}

} // namespace

const wxFont& LabelFont() {
    static const wxFont font(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    return font;
}

ChartView::ChartView(bool fingerDegrees) : degrees(fingerDegrees) {
    for (int c = 0; c < kHistoryCharts; ++c)
        scales[c] = ChartScale(c, fingerDegrees);
}

bool ChartView::operator==(const ChartView& o) const {
    for (int c = 0; c < kHistoryCharts; ++c)
        if (scales[c].min != o.scales[c].min || scales[c].max != o.scales[c].max ||
            scales[c].steps != o.scales[c].steps)
            return false;
    return hidden == o.hidden && degrees == o.degrees;
}

ChartChannels ChannelsOf(int chart, bool fingerDegrees) {
    static const ChartChannels charts[kHistoryCharts] = {
        {history::kFinger0, 5}, {history::kRoll, 2}, {history::kAccX, 3}};
    if (chart == 0 && fingerDegrees)
        return {history::kDeg0, 5};
    return charts[chart];
}

namespace {
// A finger's angle trace looks and is named as its percentage trace.
int FingerChannel(int channel) {
    return channel >= history::kDeg0 ? channel - history::kDeg0 + history::kFinger0 : channel;
}
} // namespace

wxColour ChannelColour(int channel, int handType) {
    channel = FingerChannel(channel);
    if (channel < history::kRoll)
        return FromTrace(FingerColour(FingerOfColumn(channel, handType)));
    if (channel < history::kAccX)
        return FromTrace(AngleColour(channel - history::kRoll));
    return FromTrace(AxisColour(channel - history::kAccX));
}

wxString ChannelName(int channel, int handType) {
    channel = FingerChannel(channel);
    static const char* const others[] = {"Roll", "Pitch", "X", "Y", "Z"};
    const char* name = channel < history::kRoll ? FingerCaption(channel, true, handType)
                                                : others[channel - history::kRoll];
    return wxGetTranslation(wxString::FromUTF8(name));
}

void DrawLabel(wxDC& dc, const wxString& text, int x, int y, const wxColour& colour) {
    dc.SetFont(LabelFont());
    dc.SetTextForeground(colour);
    dc.DrawText(text, x, y);
}

void DrawLegendLabel(wxDC& dc, const wxString& text, const TextBox& slot, const wxColour& colour) {
    // Kept inside its slot: a narrow pane cuts a name short rather than run it into the next.
    wxDCClipper clip(dc,
                     wxRect(slot.left, slot.top, slot.right - slot.left, slot.bottom - slot.top));
    DrawLabel(dc, text, slot.left + 16, slot.top + 1, colour);
}

void DrawFrame(wxDC& dc, int w, int h, const HistoryLayout& l, int64_t windowNs, int64_t colNs,
               int handType, const ChartView& view) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kBackground));
    dc.DrawRectangle(0, 0, w, h);
    dc.SetFont(LabelFont());
    // The accelerations are the dynamic ones: a still hand reads 0 however it is tilted.
    static const char* const units[kHistoryCharts] = {"%", "deg", "dyn. acc. (g)"};
    for (int c = 0; c < kHistoryCharts; ++c) {
        const HistoryChartBox& b = l.chart[c];
        if (b.plot.width <= 0 || b.plot.height <= 0)
            continue;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kPlotBackground));
        dc.DrawRectangle(b.plot.x, b.plot.y, b.plot.width, b.plot.height);
        dc.SetPen(wxPen(kText));
        for (const AxisTick& t : ValueTicks(view.scales[c], b.plot, kHistoryTextRow)) {
            dc.DrawLine(b.plot.x - 3, t.pos, b.plot.x, t.pos);
            const wxSize ext = dc.GetTextExtent(t.label);
            const int y =
                std::clamp(t.pos - ext.y / 2, b.plot.y - 2, b.plot.y + b.plot.height - ext.y + 2);
            DrawLabel(dc, t.label, b.valueLabels.right - ext.x, y, kText);
        }
        // The fingers' angles in the unit of the roll and pitch chart.
        DrawLabel(dc, c == 0 && view.degrees ? units[1] : units[c], 2, b.legend.top + 1, kText);
        const ChartChannels ch = view.Channels(c);
        const auto slots = LegendSlots(b.legend, ch.count, b.legendRows);
        for (int i = 0; i < ch.count; ++i) {
            const int channel = ch.first + i;
            const wxColour colour = ChannelColour(channel, handType);
            // A hidden trace keeps its entry, faint and hollow, so a click brings it back.
            const bool shown = view.Shows(channel);
            dc.SetPen(shown ? *wxTRANSPARENT_PEN : wxPen(colour));
            dc.SetBrush(shown ? wxBrush(colour) : *wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(slots[i].left + 2, slots[i].top + 6, 10, 4);
            DrawLegendLabel(dc, ChannelName(channel, handType), slots[i],
                            shown ? colour : kHiddenText);
        }
    }
    DrawTimeLabels(dc, w, l, windowNs, colNs);
}

void DrawTimeLabels(wxDC& dc, int w, const HistoryLayout& l, int64_t windowNs, int64_t colNs,
                    const wxRect& keepClear) {
    const PixelRect& last = l.chart[kHistoryCharts - 1].plot;
    if (last.width <= 0)
        return;
    dc.SetFont(LabelFont());
    dc.SetPen(wxPen(kText));
    for (const AxisTick& t : TimeTicks(windowNs, colNs, last, 60)) {
        const wxSize ext = dc.GetTextExtent(t.label);
        const int x = std::clamp(t.pos - ext.x / 2, 0, w - ext.x);
        const wxRect label(x - 2, l.timeLabels.top, ext.x + 4,
                           l.timeLabels.bottom - l.timeLabels.top);
        if (!keepClear.IsEmpty() && label.Intersects(keepClear))
            continue;
        dc.DrawLine(t.pos, l.timeLabels.top, t.pos, l.timeLabels.top + 3);
        DrawLabel(dc, t.label, x, l.timeLabels.top + 3, kText);
    }
}

void DrawColumns(wxDC& ring, int chart, int width, int height, const history::Decimated& d,
                 int64_t from, int64_t to, int handType, const ChartView& view) {
    if (width <= 0 || height <= 0 || to < from)
        return;
    // Traces run along pixel rows and columns: no smoothing, so a column is exactly the
    // samples' extent and a repaint of some columns gives the pixels a full one would.
    if (wxGraphicsContext* gc = ring.GetGraphicsContext())
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
    const PixelRect plot{0, 0, width, height};
    const ValueScale& scale = view.scales[chart];
    // Columns in ring coordinates, unwrapped: `from` at its ring position, the rest following.
    const int base = static_cast<int>(((from % width) + width) % width);
    const auto xOf = [&](int64_t col) { return base + static_cast<int>(col - from); };
    const int count = static_cast<int>(to - from + 1);
    const int offsets[] = {0, -width, width};
    // The run starts inside the ring: its copy one width to the left reaches into it only when
    // the run wraps, the one to the right never (that one is for joins from before the run).
    const auto inRing = [&](int x0, int x1) { return x1 >= 0 && x0 < width; };

    ring.SetPen(*wxTRANSPARENT_PEN);
    ring.SetBrush(wxBrush(kPlotBackground));
    for (const int off : offsets)
        if (inRing(base + off, base + off + count - 1))
            ring.DrawRectangle(base + off, 0, count, height);
    // Grid rows as one-row rectangles: a line would reach a column past the run.
    ring.SetBrush(wxBrush(kGrid));
    for (const AxisTick& t : ValueTicks(scale, plot, kHistoryTextRow))
        for (const int off : offsets)
            if (inRing(base + off, base + off + count - 1))
                ring.DrawRectangle(base + off, t.pos, count, 1);

    // Each column is a one-pixel-wide bar over the samples' extent, stretched to where the
    // column before it ended so that the trace is continuous; empty columns between two
    // samples of one segment are crossed by a line. Bars of one trace are filled as one path.
    wxGraphicsContext* gc = ring.GetGraphicsContext();
    const ChartChannels ch = view.Channels(chart);
    for (int i = 0; i < ch.count; ++i) {
        const int channel = ch.first + i;
        if (!view.Shows(channel))
            continue;
        const wxColour colour = ChannelColour(channel, handType);
        const auto y = [&](float v) { return ValueToY(v, scale, plot); };
        wxGraphicsPath bars = gc ? gc->CreatePath() : wxGraphicsPath();
        wxGraphicsPath joins = gc ? gc->CreatePath() : wxGraphicsPath();
        bool joined = false;
        if (!gc) {
            ring.SetPen(wxPen(colour, 1));
            ring.SetBrush(wxBrush(colour));
        }
        bool havePrev = d.hasLead && d.leadCol < from && !std::isnan(d.lead[channel]);
        int prevX = havePrev ? xOf(d.leadCol) : 0;
        int prevY = havePrev ? y(d.lead[channel]) : 0;
        for (int64_t col = from; col <= to; ++col) {
            const ColumnSpan& s = d.At(col, channel);
            if (!s.has)
                continue;
            if (s.breakBefore)
                havePrev = false;
            const int x = xOf(col);
            int top = y(s.max), bottom = y(s.min);
            if (havePrev && prevX == x - 1) {
                top = std::min(top, prevY);
                bottom = std::max(bottom, prevY);
            }
            for (const int off : offsets) {
                if (inRing(x + off, x + off)) {
                    if (gc)
                        bars.AddRectangle(x + off, top, 1, bottom - top + 1);
                    else
                        ring.DrawRectangle(x + off, top, 1, bottom - top + 1);
                }
                if (havePrev && prevX < x - 1) {
                    joined = true;
                    if (gc) {
                        joins.MoveToPoint(prevX + off + 0.5, prevY + 0.5);
                        joins.AddLineToPoint(x + off + 0.5, y(s.first) + 0.5);
                    } else {
                        ring.DrawLine(prevX + off, prevY, x + off, y(s.first));
                    }
                }
            }
            havePrev = true;
            prevX = x;
            prevY = y(s.last);
        }
        if (gc) {
            gc->SetBrush(wxBrush(colour));
            gc->FillPath(bars, wxWINDING_RULE);
            if (joined) {
                gc->SetPen(wxPen(colour, 1));
                gc->StrokePath(joins);
            }
        }
    }
}

} // namespace historydraw
