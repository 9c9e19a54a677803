// bench_e2e_paint_parts: what parts of a live display's paint cost, to see what a cheaper paint
// could save: one text fitted and drawn by DrawTextInBox as every paint does now, the same
// text drawn with its fit worked out once beforehand, and the fresh off-screen bitmap with its
// copy that every paint makes, at the finger panel's size in the default frame.
// Needs a display: DISPLAY=:NN bench_e2e_paint_parts
#include "DrawTextInBox.h"
#include "TextFit.h"
#include "WxBenchmarkMain.h"

#include <wx/dcmemory.h>
#include <wx/font.h>

#include <benchmark/benchmark.h>

namespace {

// The finger panel's client size in the default 800x600 frame, and a caption box in it.
const int kW = 591, kH = 349;
const display::TextBox kBox{12, 106, 10, 40};

wxFont BoxFont(int pointSize) {
    return wxFont(pointSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

void BM_DrawTextInBox(benchmark::State& state) {
    wxBitmap bitmap(kW, kH, -1);
    wxMemoryDC dc(bitmap);
    const wxString text = state.range(0) ? "Thumb" : "63.27";
    for (auto _ : state)
        DrawTextInBox(kBox.left, kBox.right, kBox.top, kBox.bottom, text, &dc, *wxWHITE);
}
BENCHMARK(BM_DrawTextInBox)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The fit (two extents and two fonts) done once, as a display could keep it until a resize.
void BM_DrawTextFittedOnce(benchmark::State& state) {
    wxBitmap bitmap(kW, kH, -1);
    wxMemoryDC dc(bitmap);
    const wxString text = state.range(0) ? "Thumb" : "63.27";
    dc.SetFont(BoxFont(display::kMeasureFontSize));
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(text, &tw, &th);
    const wxFont font = BoxFont(display::UsableFontSize(
        display::FitFontSize(kBox.right - kBox.left, kBox.bottom - kBox.top, tw, th)));
    dc.SetFont(font);
    dc.GetTextExtent(text, &tw, &th);
    const display::PixelPoint at = display::CentredTextOrigin(kBox, tw, th);
    for (auto _ : state) {
        dc.SetFont(font);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(text, at.x, at.y);
    }
}
BENCHMARK(BM_DrawTextFittedOnce)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The off-screen bitmap each paint allocates, and its copy to the target.
void BM_FreshBitmapAndBlit(benchmark::State& state) {
    wxBitmap window(kW, kH, -1);
    wxMemoryDC target(window);
    for (auto _ : state) {
        wxBitmap bitmap(kW, kH, -1);
        wxMemoryDC memDC(bitmap);
        target.Blit(0, 0, kW, kH, &memDC, 0, 0, wxCOPY, false);
    }
}
BENCHMARK(BM_FreshBitmapAndBlit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return wxbench::Main(argc, argv);
}
