// Drawing of the history charts, in the pieces the canvas repaints separately: the fixed frame
// (labels, legends, plot backgrounds) and a run of plot columns of one chart.
#pragma once

#include "Decimate.h"
#include "HistoryLayout.h"

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

namespace historydraw {

const wxColour kBackground(70, 70, 70);
const wxColour kPlotBackground(24, 24, 24);
const wxColour kGrid(60, 60, 60);
const wxColour kText(230, 230, 230);
const wxColour kHiddenText(130, 130, 130); // a hidden trace's legend entry
const wxColour kMarker(255, 255, 255);     // a marker's line and text

// Channels of chart c: [first, first + count).
struct ChartChannels {
    int first, count;
};
// With `fingerDegrees` the finger chart draws the angles instead of the percentages.
ChartChannels ChannelsOf(int chart, bool fingerDegrees = false);
wxColour ChannelColour(int channel, int handType);
// Legend name of a channel, in the finger panel's naming for the fingers.
wxString ChannelName(int channel, int handType);

// How the charts show their traces: the fingers in percent or in degrees, each chart's value
// scale (fixed, or fitted to what is shown) and the traces the operator hid (a bit per
// channel).
struct ChartView {
    explicit ChartView(bool fingerDegrees = false);
    bool degrees = false;
    display::ValueScale scales[display::kHistoryCharts];
    unsigned hidden = 0;
    ChartChannels Channels(int chart) const { return ChannelsOf(chart, degrees); }
    // A finger shown or hidden is so in percent and in degrees alike.
    bool Shows(int channel) const { return (hidden >> HiddenBit(channel) & 1u) == 0; }
    static int HiddenBit(int channel) {
        return channel >= history::kDeg0 ? channel - history::kDeg0 + history::kFinger0 : channel;
    }
    bool operator==(const ChartView& o) const;
};

// Everything but the traces: background, plot areas, value and time labels, legends (a hidden
// trace's entry faint, its swatch hollow).
void DrawFrame(wxDC& dc, int w, int h, const display::HistoryLayout& l, int64_t windowNs,
               int64_t colNs, int handType, const ChartView& view);
// The time row's ticks and labels, leaving out the labels that would touch `keepClear` (the
// pointer's time while paused).
void DrawTimeLabels(wxDC& dc, int w, const display::HistoryLayout& l, int64_t windowNs,
                    int64_t colNs, const wxRect& keepClear = wxRect());

// Clears columns [from, to] of chart `chart` in its column ring `ring` (the plot's size; column
// k sits at x = k mod width) and draws their traces from `d`, which must cover them, joined to
// the trace before them where the stream did not break.
void DrawColumns(wxDC& ring, int chart, int width, int height, const history::Decimated& d,
                 int64_t from, int64_t to, int handType, const ChartView& view);

// The labels' font: one size for every label of the charts.
const wxFont& LabelFont();
// Small text at (x, y) in the labels' font.
void DrawLabel(wxDC& dc, const wxString& text, int x, int y, const wxColour& colour);
// A legend entry's text right of its colour swatch, cut at the slot's right edge.
void DrawLegendLabel(wxDC& dc, const wxString& text, const display::TextBox& slot,
                     const wxColour& colour);

} // namespace historydraw
