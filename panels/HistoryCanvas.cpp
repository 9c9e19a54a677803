#include "HistoryCanvas.h"

#include "CopyArea.h"
#include "HistoryDraw.h"
#include "SteadyClock.h"

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/pen.h>

#include <algorithm>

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
}

HistoryCanvas::~HistoryCanvas() {
    m_frameDC.SelectObject(wxNullBitmap);
    for (auto& dc : m_ringDC)
        dc.SelectObject(wxNullBitmap);
}

void HistoryCanvas::SetTrace(const history::TraceHistory* trace, int handType) {
    m_trace = trace;
    m_handType = handType;
    m_stale = true;
    Refresh(false);
}

void HistoryCanvas::SetWindowNs(int64_t windowNs) {
    m_windowNs = windowNs;
    m_stale = true;
    Refresh(false);
}

void HistoryCanvas::SetPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_paused = paused;
    m_pausedAt = m_clock();
    if (!paused)
        m_pointerX = -1;
    Refresh(false);
}

void HistoryCanvas::SetPointer(int x) {
    m_pointerX = x;
    if (m_paused)
        Refresh(false);
}

void HistoryCanvas::RefreshDisplay() {
    if (!m_trace || m_paused || !IsShownOnScreen())
        return;
    const wxSize size = GetClientSize();
    if (m_stale || size.x != m_w || size.y != m_h) {
        Refresh(false);
        m_awaitingPaint = true;
        return;
    }
    // Time moves only the plots; the frame around them stays as it is.
    for (const HistoryChartBox& chart : m_layout.chart)
        if (chart.plot.width > 0 && chart.plot.height > 0) {
            RefreshRect(wxRect(chart.plot.x, chart.plot.y, chart.plot.width, chart.plot.height),
                        false);
            m_awaitingPaint = true;
        }
}

void HistoryCanvas::OnPaint(wxPaintEvent& WXUNUSED(event)) {
    m_awaitingPaint = false;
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
    historydraw::DrawFrame(m_frameDC, w, h, m_layout, m_windowNs, m_colNs, m_handType);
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

void HistoryCanvas::PaintBuffered(wxDC& target, int w, int h) {
    if (w <= 0 || h <= 0)
        return;
    const int64_t now = m_paused ? m_pausedAt : m_clock();
    bool full = m_stale || w != m_w || h != m_h;
    if (full)
        Rebuild(w, h);
    const int plotW = m_layout.chart[0].plot.width;
    const int64_t rightCol = ColumnOf(now, m_colNs);
    const int64_t leftCol = rightCol - plotW + 1;
    full = full || rightCol < m_drawnRight || rightCol - m_drawnRight >= plotW;
    // Columns to draw: all of them, or those past the last paint and those new samples fell in.
    int64_t from = full ? leftCol : m_drawnRight + 1;
    // The newest sample this paint can show: none later than now (a paused chart stays put).
    const std::size_t shown = m_trace ? m_trace->LowerBound(now + 1) : 0;
    const bool haveSamples = shown > 0;
    const int64_t newestNs = haveSamples ? m_trace->At(shown - 1).timeNs : 0;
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
                                         rightCol, m_handType);
        }
        m_columnsDrawn = count * kHistoryCharts;
    }
    m_drawnRight = rightCol;
    m_drawnAny = haveSamples;
    m_drawnNewestNs = newestNs;

    // Compose: the frame around the plots (each pixel is copied once), then each plot's ring
    // from its oldest column on.
    int bandTop = 0;
    for (int c = 0; c < kHistoryCharts; ++c) {
        const PixelRect& p = m_layout.chart[c].plot;
        if (p.width <= 0 || p.height <= 0)
            continue;
        CopyArea(target, 0, bandTop, w, p.y - bandTop, m_frameDC, m_frameBitmap, 0, bandTop);
        CopyArea(target, 0, p.y, p.x, p.height, m_frameDC, m_frameBitmap, 0, p.y);
        CopyArea(target, p.x + p.width, p.y, w - p.x - p.width, p.height, m_frameDC, m_frameBitmap,
                 p.x + p.width, p.y);
        bandTop = p.y + p.height;
        const int start = static_cast<int>(((leftCol % p.width) + p.width) % p.width);
        CopyArea(target, p.x, p.y, p.width - start, p.height, m_ringDC[c], m_ringBitmap[c], start,
                 0);
        if (start > 0)
            CopyArea(target, p.x + p.width - start, p.y, start, p.height, m_ringDC[c],
                     m_ringBitmap[c], 0, 0);
    }
    CopyArea(target, 0, bandTop, w, h - bandTop, m_frameDC, m_frameBitmap, 0, bandTop);
    if (m_paused)
        DrawReadouts(target, rightCol);
}

const history::HistoryPoint* HistoryCanvas::PointUnder(int x) const {
    const PixelRect& first = m_layout.chart[0].plot;
    if (!m_trace || x < first.x || x >= first.x + first.width)
        return nullptr;
    const int64_t col = XToColumn(x, m_drawnRight, first);
    const int64_t t = col * m_colNs + m_colNs / 2;
    // Up to a few packet periods away, so the sparse columns of a short window still read.
    const int64_t reach = std::max<int64_t>(m_colNs, 5 * history::kSecondNs / 1000);
    const std::size_t i = m_trace->Nearest(t, reach);
    return i < m_trace->Size() ? &m_trace->At(i) : nullptr;
}

void HistoryCanvas::DrawReadouts(wxDC& target, int64_t rightCol) {
    const PixelRect& first = m_layout.chart[0].plot;
    if (m_pointerX < first.x || m_pointerX >= first.x + first.width)
        return;
    const int64_t col = XToColumn(m_pointerX, rightCol, first);
    const history::HistoryPoint* p = PointUnder(m_pointerX);

    target.SetPen(wxPen(historydraw::kText));
    for (int c = 0; c < kHistoryCharts; ++c) {
        const HistoryChartBox& b = m_layout.chart[c];
        if (b.plot.height <= 0)
            continue;
        target.DrawLine(m_pointerX, b.plot.y, m_pointerX, b.plot.y + b.plot.height);
        const historydraw::ChartChannels ch = historydraw::ChannelsOf(c);
        const auto slots = LegendSlots(b.legend, ch.count);
        for (int k = 0; k < ch.count; ++k) {
            const int channel = ch.first + k;
            const wxString value = p ? wxString(FormatReading(p->value[channel])) : "-";
            const wxString text = historydraw::ChannelName(channel, m_handType) + " " + value;
            target.SetPen(*wxTRANSPARENT_PEN);
            target.SetBrush(wxBrush(historydraw::kBackground));
            target.DrawRectangle(slots[k].left + 14, slots[k].top,
                                 slots[k].right - slots[k].left - 14,
                                 slots[k].bottom - slots[k].top);
            historydraw::DrawLegendLabel(target, text, slots[k],
                                         historydraw::ChannelColour(channel, m_handType));
        }
        target.SetPen(wxPen(historydraw::kText));
    }
    const TextBox& row = m_layout.timeLabels;
    const wxString when(FormatSeconds(static_cast<double>((col - rightCol) * m_colNs) / 1e9, 0.1));
    target.SetPen(*wxTRANSPARENT_PEN);
    target.SetBrush(wxBrush(historydraw::kBackground));
    const int x = std::clamp(m_pointerX - 25, 0, std::max(0, m_w - 50));
    target.DrawRectangle(x, row.top + 3, 50, row.bottom - row.top - 3);
    historydraw::DrawLabel(target, when, x + 2, row.top + 3, historydraw::kText);
}
