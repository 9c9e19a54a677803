// The three strip charts of one glove's history. Each chart keeps its plot as a ring of pixel
// columns tied to the clock, so a repaint draws only the columns that are new or got samples
// since the last one; the rest of the picture is copied.
#pragma once

#include "Decimate.h"
#include "FramePath.h"
#include "HistoryDraw.h"
#include "HistoryLayout.h"
#include "TraceHistory.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A marker set on the shown glove: a line across the charts at its time, its text at the top.
struct HistoryMarker {
    int64_t timeNs = 0; // steady clock, as the samples'
    std::string text;   // UTF-8
};

class HistoryCanvas : public wxWindow {
public:
    explicit HistoryCanvas(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~HistoryCanvas() override;

    // The history shown (not owned; null for none) and the hand type naming its fingers.
    void SetTrace(const history::TraceHistory* trace, int handType);
    const history::TraceHistory* Trace() const { return m_trace; }
    void SetWindowNs(int64_t windowNs);
    int64_t WindowNs() const { return m_windowNs; }
    // A paused chart stops at the time it was paused and shows the values under the pointer.
    void SetPaused(bool paused);
    bool Paused() const { return m_paused; }
    // Where "now" comes from: the samples' steady clock unless a test sets another.
    void SetClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }
    // Pointer x for the readouts while paused; -1 for none.
    void SetPointer(int x);
    // Each chart's scale fitted to the traces it shows in the window, or the fixed scales.
    void SetFit(bool fit);
    bool Fit() const { return m_fit; }
    // The finger chart in degrees from the pose calibration, or in percent.
    void SetDegrees(bool degrees);
    bool Degrees() const { return m_view.degrees; }
    // Hides a shown trace, shows a hidden one (a click on its legend entry does it).
    void ToggleTrace(int channel);
    const historydraw::ChartView& View() const { return m_view; }
    // The markers of the shown glove, oldest first.
    void SetMarkers(std::vector<HistoryMarker> markers);
    const std::vector<HistoryMarker>& Markers() const { return m_markers; }
    const display::HistoryLayout& Layout() const { return m_layout; }

    // Asks for a repaint when the charts can move.
    void RefreshDisplay();
    // One paint's work: brings the plots up to now and composes the picture on `target`.
    void PaintBuffered(wxDC& target, int w, int h);
    // The display clock's check: whether a frame now would change the charts (new samples,
    // time moving samples along, a picture to be made again). Draws nothing.
    bool FrameChanged() const;
    // The clock's draw: the plots brought up to now and copied straight onto the window (all
    // of it when the picture was made again), or asked of a paint.
    void DrawFrame(FramePath path);
    // The sample the readouts show for pointer x after the last paint, or null.
    const history::HistoryPoint* PointUnder(int x) const;
    // Plot columns drawn by the last paint, all charts together.
    int ColumnsDrawn() const { return m_columnsDrawn; }

    // Copies the w x h area at (sx, sy) of a kept picture onto a target at (x, y).
    using CopyTo = std::function<void(int x, int y, int w, int h, wxMemoryDC& source,
                                      const wxBitmap& bitmap, int sx, int sy)>;

    static constexpr int64_t kDefaultWindowNs = 10 * history::kSecondNs;
    // The charts end at the newest sample while it is at most this old, else at the clock.
    static constexpr int64_t kLiveLagNs = 40 * history::kSecondNs / 1000;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void Rebuild(int w, int h);
    // Where the charts end for the clock at `nowNs`, and the newest sample they can show.
    struct Edge {
        int64_t ns = 0;
        bool haveSamples = false;
        int64_t newestNs = 0;
    };
    Edge EdgeAt(int64_t nowNs) const;
    // Plot columns first..last of `chart` from its ring onto the window, whose oldest column
    // is leftCol.
    void CopyColumns(const CopyTo& copy, int chart, int64_t first, int64_t last, int64_t leftCol);
    // Brings the plots up to now and copies them through `copy`, with the frame around them
    // when `whole` or when the picture was made again; a paused chart's readouts go onto
    // `readouts`, and the markers too (none without it).
    void Compose(const CopyTo& copy, wxDC* readouts, int w, int h, bool whole);
    void DrawReadouts(wxDC& target, int64_t rightCol);
    void DrawMarkers(wxDC& target, int64_t rightCol);
    // The fitted scales for the window ending at `now`; at most a few times a second.
    void Refit(int64_t now);

    const history::TraceHistory* m_trace = nullptr;
    int m_handType = 0;
    int64_t m_windowNs = kDefaultWindowNs;
    bool m_paused = false;
    int64_t m_pausedAt = 0;
    int m_pointerX = -1;
    std::function<int64_t()> m_clock;
    bool m_fit = false;
    int64_t m_fittedAt = 0; // when the fitted scales were worked out last
    historydraw::ChartView m_view;
    std::vector<HistoryMarker> m_markers;

    // What the bitmaps hold. All GUI thread.
    bool m_stale = true;
    int m_w = 0, m_h = 0;
    display::HistoryLayout m_layout;
    int64_t m_colNs = 1;
    int64_t m_drawnRight = 0;       // column in each plot's last x
    int64_t m_drawnNewestNs = 0;    // newest sample drawn
    bool m_drawnAny = false;        // whether that sample exists
    int64_t m_drawnFlatSinceNs = 0; // the trace's run of equal values then
    wxBitmap m_frameBitmap;
    wxMemoryDC m_frameDC;
    wxBitmap m_ringBitmap[display::kHistoryCharts];
    wxMemoryDC m_ringDC[display::kHistoryCharts];
    history::Decimated m_decimated;
    int m_columnsDrawn = 0;
};
