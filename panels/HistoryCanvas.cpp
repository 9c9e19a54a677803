#include "HistoryCanvas.h"

#include "CopyArea.h"
#include "HistoryDraw.h"
#include "SteadyClock.h"
#include "WindowCairo.h"

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>

using namespace display;
using history::ColumnOf;

HistoryCanvas::HistoryCanvas(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS), m_clock(SteadyNowNs) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Resolved once: a paint's context takes the window's font, and the default one is looked
    // up in the theme each time.
    SetOwnFont(GetFont());
    Bind(wxEVT_PAINT, &HistoryCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &HistoryCanvas::OnSize, this);
    Bind(wxEVT_MOTION, &HistoryCanvas::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &HistoryCanvas::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &HistoryCanvas::OnLeftDown, this);
}

HistoryCanvas::~HistoryCanvas() {
    // A bitmap may not stay selected into a DC while it is destroyed, so every DC lets go first.
    m_frameDC.SelectObject(wxNullBitmap);
    for (auto& dc : m_ringDC)
        dc.SelectObject(wxNullBitmap);
}

void HistoryCanvas::SetTrace(const history::TraceHistory* trace, int handType) {
    m_trace = trace;
    m_handType = handType;
    // The rings hold the old trace and the frame holds names and colours of the old hand, so both
    // are redrawn in full.
    m_stale = true;
    Refresh(false);
}

void HistoryCanvas::SetWindowNs(int64_t windowNs) {
    m_windowNs = windowNs;
    // A column stands for a different span of time now, so the column numbers in the rings no
    // longer mean anything.
    m_stale = true;
    Refresh(false);
}

void HistoryCanvas::SetPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_paused = paused;
    m_pausedAt = EdgeAt(m_clock()).ns;
    if (!paused)
        m_pointerX = -1;
    Refresh(false);
}

void HistoryCanvas::SetFit(bool fit) {
    if (fit == m_fit)
        return;
    m_fit = fit;
    m_fittedAt = 0;
    if (!fit) {
        const unsigned hidden = m_view.hidden;
        m_view = historydraw::ChartView(m_view.degrees);
        m_view.hidden = hidden;
    }
    m_stale = true;
    Refresh(false);
}

void HistoryCanvas::SetDegrees(bool degrees) {
    if (degrees == m_view.degrees)
        return;
    const unsigned hidden = m_view.hidden;
    m_view = historydraw::ChartView(degrees);
    m_view.hidden = hidden;
    m_fittedAt = 0;
    m_stale = true;
    Refresh(false);
}

void HistoryCanvas::ToggleTrace(int channel) {
    if (channel < 0 || channel >= history::kChannels)
        return;
    m_view.hidden ^= 1u << historydraw::ChartView::HiddenBit(channel);
    m_fittedAt = 0;
    m_stale = true;
    Refresh(false);
}

void HistoryCanvas::SetMarkers(std::vector<HistoryMarker> markers) {
    m_markers = std::move(markers);
    Refresh(false);
}

void HistoryCanvas::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    for (int c = 0; c < kHistoryCharts; ++c) {
        const int trace = LegendTraceAt(m_layout, c, event.GetX(), event.GetY());
        if (trace >= 0) {
            ToggleTrace(m_view.Channels(c).first + trace);
            return;
        }
    }
}

void HistoryCanvas::Refit(int64_t now) {
    // A fitted scale that moves is a whole new picture: worked out a few times a second only.
    constexpr int64_t kRefitNs = history::kSecondNs / 4;
    if (!m_fit || (m_fittedAt != 0 && now - m_fittedAt < kRefitNs && now >= m_fittedAt))
        return;
    m_fittedAt = now;
    historydraw::ChartView fitted = m_view;
    for (int c = 0; c < kHistoryCharts; ++c) {
        const historydraw::ChartChannels ch = m_view.Channels(c);
        float lo = 0, hi = 0;
        bool any = false;
        if (m_trace)
            for (std::size_t i = m_trace->LowerBound(now - m_windowNs);
                 i < m_trace->Size() && m_trace->At(i).timeNs <= now; ++i)
                for (int k = 0; k < ch.count; ++k) {
                    if (!m_view.Shows(ch.first + k))
                        continue;
                    const float v = m_trace->At(i).value[ch.first + k];
                    if (!std::isfinite(v))
                        continue;
                    lo = any ? std::min(lo, v) : v;
                    hi = any ? std::max(hi, v) : v;
                    any = true;
                }
        fitted.scales[c] = FitScale(lo, hi, FitMinSpan(c));
    }
    if (!(fitted == m_view)) {
        m_view = fitted;
        m_stale = true;
    }
}

void HistoryCanvas::SetPointer(int x) {
    // Stored while running too, so a pause shows the values under a resting pointer at once.
    m_pointerX = x;
    if (m_paused)
        Refresh(false);
}

void HistoryCanvas::RefreshDisplay() {
    if (!m_trace || m_paused || !IsShownOnScreen())
        return;
    const wxSize size = GetClientSize();
    // Markers cross the bands between the plots and move with them.
    if (m_stale || size.x != m_w || size.y != m_h || !m_markers.empty()) {
        Refresh(false);
        return;
    }
    // Time moves only the plots; the frame around them stays as it is.
    for (const HistoryChartBox& chart : m_layout.chart)
        if (chart.plot.width > 0 && chart.plot.height > 0) {
            RefreshRect(wxRect(chart.plot.x, chart.plot.y, chart.plot.width, chart.plot.height),
                        false);
        }
}

void HistoryCanvas::OnPaint(wxPaintEvent& WXUNUSED(event)) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    PaintBuffered(dc, size.x, size.y);
}

void HistoryCanvas::OnSize(wxSizeEvent& event) {
    Refresh(false);
    event.Skip();
}

void HistoryCanvas::OnMotion(wxMouseEvent& event) {
    SetPointer(event.GetX());
    event.Skip();
}

void HistoryCanvas::OnLeave(wxMouseEvent& event) {
    SetPointer(-1);
    event.Skip();
}

void HistoryCanvas::Rebuild(int w, int h) {
    m_w = w;
    m_h = h;
    m_layout = ComputeHistoryLayout(w, h);
    const int plotW = m_layout.chart[0].plot.width;
    m_colNs = ColumnNs(m_windowNs, plotW);
    m_frameDC.SelectObject(wxNullBitmap);
    m_frameBitmap.Create(w, h, -1);
    m_frameDC.SelectObject(m_frameBitmap);
    historydraw::DrawFrame(m_frameDC, w, h, m_layout, m_windowNs, m_colNs, m_handType, m_view);
    for (int c = 0; c < kHistoryCharts; ++c) {
        const PixelRect& p = m_layout.chart[c].plot;
        m_ringDC[c].SelectObject(wxNullBitmap);
        if (p.width > 0 && p.height > 0) {
            m_ringBitmap[c].Create(p.width, p.height, -1);
            m_ringDC[c].SelectObject(m_ringBitmap[c]);
        }
    }
    m_stale = false;
}

namespace {
HistoryCanvas::CopyTo OntoDC(wxDC& target) {
    return [&target](int x, int y, int w, int h, wxMemoryDC& source, const wxBitmap& bitmap, int sx,
                     int sy) { CopyArea(target, x, y, w, h, source, bitmap, sx, sy); };
}
} // namespace

void HistoryCanvas::PaintBuffered(wxDC& target, int w, int h) {
    Compose(OntoDC(target), &target, w, h, true);
}

HistoryCanvas::Edge HistoryCanvas::EdgeAt(int64_t nowNs) const {
    Edge e;
    e.ns = nowNs;
    const std::size_t shown = m_trace ? m_trace->LowerBound(nowNs + 1) : 0;
    e.haveSamples = shown > 0;
    e.newestNs = e.haveSamples ? m_trace->At(shown - 1).timeNs : 0;
    // A live stream's tip: its newest sample is a few milliseconds behind the clock on its way
    // here, and an edge at the clock would show an empty column at each column's start.
    if (e.haveSamples && nowNs - e.newestNs <= kLiveLagNs)
        e.ns = e.newestNs;
    return e;
}

bool HistoryCanvas::FrameChanged() const {
    const wxSize size = GetClientSize();
    if (m_stale || size.x != m_w || size.y != m_h)
        return true;
    if (m_paused)
        return false; // a paused chart changes by its own refreshes
    const Edge e = EdgeAt(m_clock());
    const int64_t rightCol = ColumnOf(e.ns, m_colNs);
    const int plotW = m_layout.chart[0].plot.width;
    if (e.haveSamples != m_drawnAny || e.newestNs != m_drawnNewestNs) {
        // A still hand: the same run of equal values across the whole window, drawn and now,
        // ending at the edge both times, looks the same wherever it has scrolled to.
        const int64_t runNs = m_trace->FlatSinceNs();
        const bool still = m_drawnAny && e.haveSamples && runNs == m_drawnFlatSinceNs &&
                           runNs <= (m_drawnRight - plotW) * m_colNs &&
                           ColumnOf(m_drawnNewestNs, m_colNs) == m_drawnRight &&
                           ColumnOf(e.newestNs, m_colNs) == rightCol && rightCol >= m_drawnRight;
        return !still;
    }
    if (rightCol == m_drawnRight)
        return false;
    // Time alone moves the charts; it changes pixels only while a sample is in view.
    return e.haveSamples && ColumnOf(e.newestNs, m_colNs) > m_drawnRight - plotW;
}

void HistoryCanvas::DrawFrame(FramePath path) {
    if (path == FramePath::Paint) {
        RefreshDisplay();
        return;
    }
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // Markers and readouts are drawn with a drawing context; the bare surface serves only
    // plain copies.
    if (WindowCairo cr(*this); cr && m_markers.empty() && !m_paused) {
        Compose([&cr](int x, int y, int w, int h, wxMemoryDC&, const wxBitmap& bitmap, int sx,
                      int sy) { CopyArea(cr.get(), x, y, w, h, bitmap, sx, sy); },
                nullptr, size.x, size.y, false);
        return;
    }
    wxClientDC dc(this);
    Compose(OntoDC(dc), &dc, size.x, size.y, false);
}

void HistoryCanvas::Compose(const CopyTo& copy, wxDC* readouts, int w, int h, bool whole) {
    if (w <= 0 || h <= 0)
        return;
    const Edge e = EdgeAt(m_paused ? m_pausedAt : m_clock());
    const int64_t now = e.ns;
    Refit(now);
    bool full = m_stale || w != m_w || h != m_h;
    whole = whole || full;
    if (full)
        Rebuild(w, h);
    const int plotW = m_layout.chart[0].plot.width;
    const int64_t rightCol = ColumnOf(now, m_colNs);
    const int64_t leftCol = rightCol - plotW + 1;
    full = full || rightCol < m_drawnRight || rightCol - m_drawnRight >= plotW;
    const bool scrolled = full || rightCol != m_drawnRight;
    // Markers cross the bands between the plots: where they moved, the frame goes back under.
    whole = whole || (scrolled && !m_markers.empty());
    // Columns to draw: all of them, or those past the last paint and those new samples fell in.
    int64_t from = full ? leftCol : m_drawnRight + 1;
    // The newest sample this paint can show: none later than now (a paused chart stays put).
    const bool haveSamples = e.haveSamples;
    const int64_t newestNs = e.newestNs;
    if (!full && haveSamples && !m_drawnAny)
        from = leftCol;
    else if (!full && haveSamples && newestNs != m_drawnNewestNs)
        from = std::min(from, ColumnOf(m_drawnNewestNs, m_colNs));
    from = std::max(from, leftCol);
    m_columnsDrawn = 0;
    if (plotW > 0 && from <= rightCol) {
        const int count = static_cast<int>(rightCol - from + 1);
        static const history::TraceHistory kNone;
        history::DecimateColumns(m_trace ? *m_trace : kNone, from, count, m_colNs, now,
                                 m_decimated);
        for (int c = 0; c < kHistoryCharts; ++c) {
            const PixelRect& p = m_layout.chart[c].plot;
            if (p.height > 0)
                historydraw::DrawColumns(m_ringDC[c], c, p.width, p.height, m_decimated, from,
                                         rightCol, m_handType, m_view);
        }
        m_columnsDrawn = count * kHistoryCharts;
    }
    m_drawnRight = rightCol;
    m_drawnAny = haveSamples;
    m_drawnNewestNs = newestNs;
    m_drawnFlatSinceNs = m_trace ? m_trace->FlatSinceNs() : 0;

    // Compose: the frame around the plots (each pixel is copied once), then each plot's ring
    // from its oldest column on.
    int bandTop = 0;
    for (int c = 0; c < kHistoryCharts; ++c) {
        const PixelRect& p = m_layout.chart[c].plot;
        if (p.width <= 0 || p.height <= 0)
            continue;
        if (whole) {
            copy(0, bandTop, w, p.y - bandTop, m_frameDC, m_frameBitmap, 0, bandTop);
            copy(0, p.y, p.x, p.height, m_frameDC, m_frameBitmap, 0, p.y);
            copy(p.x + p.width, p.y, w - p.x - p.width, p.height, m_frameDC, m_frameBitmap,
                 p.x + p.width, p.y);
        }
        bandTop = p.y + p.height;
        // The plot from its oldest column on; unscrolled, only the columns drawn just now.
        const int64_t first = whole || scrolled ? leftCol : std::max(from, leftCol);
        CopyColumns(copy, c, first, rightCol, leftCol);
    }
    if (whole)
        copy(0, bandTop, w, h - bandTop, m_frameDC, m_frameBitmap, 0, bandTop);
    if (!readouts)
        return;
    // Copied columns cover the markers they cross: drawn again over every frame.
    DrawMarkers(*readouts, rightCol);
    if (m_paused)
        DrawReadouts(*readouts, rightCol);
}

void HistoryCanvas::CopyColumns(const CopyTo& copy, int chart, int64_t first, int64_t last,
                                int64_t leftCol) {
    const PixelRect& p = m_layout.chart[chart].plot;
    if (first > last)
        return;
    // Column k sits at ring x k mod width and at plot x k - leftCol: at most two runs.
    int x = p.x + static_cast<int>(first - leftCol);
    int ringX = static_cast<int>(((first % p.width) + p.width) % p.width);
    int count = static_cast<int>(last - first + 1);
    while (count > 0) {
        const int run = std::min(count, p.width - ringX);
        copy(x, p.y, run, p.height, m_ringDC[chart], m_ringBitmap[chart], ringX, 0);
        x += run;
        count -= run;
        ringX = 0;
    }
}

const history::HistoryPoint* HistoryCanvas::PointUnder(int x) const {
    const PixelRect& first = m_layout.chart[0].plot;
    if (!m_trace || x < first.x || x >= first.x + first.width)
        return nullptr;
    const int64_t col = XToColumn(x, m_drawnRight, first);
    // The middle of the column's time span.
    const int64_t t = col * m_colNs + m_colNs / 2;
    // Up to a few packet periods away, so the sparse columns of a short window still read.
    const int64_t reach = std::max<int64_t>(m_colNs, 5 * history::kSecondNs / 1000);
    const std::size_t i = m_trace->Nearest(t, reach);
    // An index past the end means that no sample is within reach.
    return i < m_trace->Size() ? &m_trace->At(i) : nullptr;
}

void HistoryCanvas::DrawMarkers(wxDC& target, int64_t rightCol) {
    const PixelRect& first = m_layout.chart[0].plot;
    const PixelRect& last = m_layout.chart[kHistoryCharts - 1].plot;
    if (m_markers.empty() || first.width <= 0 || first.height <= 0)
        return;
    target.SetPen(wxPen(historydraw::kMarker, 1, wxPENSTYLE_SHORT_DASH));
    int textRight = -1; // texts that would overlap the one before stay out
    for (const HistoryMarker& m : m_markers) {
        const int x = ColumnToX(ColumnOf(m.timeNs, m_colNs), rightCol, first);
        if (x < first.x || x >= first.x + first.width)
            continue;
        target.DrawLine(x, first.y, x, last.y + last.height);
        const wxString text = wxString::FromUTF8(m.text);
        target.SetFont(historydraw::LabelFont());
        const wxSize ext = target.GetTextExtent(text);
        const int tx = std::min(x + 2, first.x + first.width - ext.x);
        if (tx <= textRight)
            continue;
        target.SetPen(*wxTRANSPARENT_PEN);
        target.SetBrush(wxBrush(historydraw::kPlotBackground));
        target.DrawRectangle(tx - 1, first.y + 1, ext.x + 2, ext.y);
        historydraw::DrawLabel(target, text, tx, first.y + 1, historydraw::kMarker);
        textRight = tx + ext.x;
        target.SetPen(wxPen(historydraw::kMarker, 1, wxPENSTYLE_SHORT_DASH));
    }
}

void HistoryCanvas::DrawReadouts(wxDC& target, int64_t rightCol) {
    const PixelRect& first = m_layout.chart[0].plot;
    if (m_pointerX < first.x || m_pointerX >= first.x + first.width)
        return;
    const int64_t col = XToColumn(m_pointerX, rightCol, first);
    const history::HistoryPoint* p = PointUnder(m_pointerX);

    // Beside the pointer, one line a trace in its colour, right of it where there is room.
    for (int c = 0; c < kHistoryCharts; ++c) {
        const HistoryChartBox& b = m_layout.chart[c];
        if (b.plot.height <= 0)
            continue;
        target.SetPen(wxPen(historydraw::kText));
        target.DrawLine(m_pointerX, b.plot.y, m_pointerX, b.plot.y + b.plot.height);
        const historydraw::ChartChannels ch = m_view.Channels(c);
        std::vector<std::pair<wxString, wxColour>> lines;
        for (int k = 0; k < ch.count; ++k) {
            const int channel = ch.first + k;
            if (!m_view.Shows(channel))
                continue;
            // No value: no sample there, or a finger without an angle.
            const bool has = p && !std::isnan(p->value[channel]);
            const wxString value = has ? wxString(FormatReading(p->value[channel])) : "-";
            lines.push_back({historydraw::ChannelName(channel, m_handType) + " " + value,
                             historydraw::ChannelColour(channel, m_handType)});
        }
        if (lines.empty())
            continue;
        target.SetFont(historydraw::LabelFont());
        int width = 0;
        const int lineHeight = target.GetCharHeight();
        for (const auto& line : lines)
            width = std::max(width, target.GetTextExtent(line.first).x);
        const int boxW = width + 6, boxH = lineHeight * static_cast<int>(lines.size()) + 4;
        int x = m_pointerX + 4;
        if (x + boxW > m_w)
            x = std::max(0, m_pointerX - 4 - boxW);
        const int y = std::clamp(b.plot.y, 0, std::max(0, m_h - boxH));
        target.SetPen(wxPen(historydraw::kGrid));
        target.SetBrush(wxBrush(historydraw::kBackground));
        target.DrawRectangle(x, y, boxW, boxH);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            historydraw::DrawLabel(target, lines[i].first, x + 3,
                                   y + 2 + lineHeight * static_cast<int>(i), lines[i].second);
        }
    }
    // The pointer's time in the time row, the tick labels it would touch left out.
    const TextBox& row = m_layout.timeLabels;
    const wxString when(FormatSeconds(static_cast<double>((col - rightCol) * m_colNs) / 1e9, 0.1));
    target.SetFont(historydraw::LabelFont());
    const wxSize ext = target.GetTextExtent(when);
    const int x = std::clamp(m_pointerX - ext.x / 2, 0, std::max(0, m_w - ext.x));
    const wxRect label(x - 3, row.top, ext.x + 6, row.bottom - row.top);
    target.SetPen(*wxTRANSPARENT_PEN);
    target.SetBrush(wxBrush(historydraw::kBackground));
    target.DrawRectangle(0, row.top, m_w, row.bottom - row.top);
    historydraw::DrawTimeLabels(target, m_w, m_layout, m_windowNs, m_colNs, label);
    target.SetPen(wxPen(historydraw::kText));
    target.SetBrush(wxBrush(historydraw::kPlotBackground));
    target.DrawRectangle(label);
    historydraw::DrawLabel(target, when, x, row.top + 2, historydraw::kText);
}
