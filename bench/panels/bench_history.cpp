// Cost of one paint of the history pane's charts with a full 60 s window of samples (34,560 a
// trace), onto a window-sized memory target:
//  - Frame: the display's pace, 1/60 s later with the 9 or 10 samples that arrived meanwhile;
//    the charts draw their new columns and copy the rest;
//  - Full: everything drawn again (after a resize, a new window length or another glove).
// Needs a display: DISPLAY=:NN bench_history
#include "HistoryCanvas.h"
#include "TraceHistory.h"
#include "WxBenchmarkMain.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int64_t kPeriodNs = 1736111; // 576/s
constexpr int64_t kFrameNs = history::kSecondNs / 60;

struct Stream {
    history::TraceHistory trace;
    uint64_t seq = 0;
    int64_t now = 100 * history::kSecondNs;
    // Samples up to `now`: all ten values move, with an occasional spike.
    void Until(int64_t until) {
        for (int64_t t = static_cast<int64_t>(seq) * kPeriodNs; t <= until;
             t = static_cast<int64_t>(seq) * kPeriodNs) {
            GloveSample s;
            s.seq = seq;
            s.timeNs = t;
            const double x = static_cast<double>(t) / 1e9;
            for (int f = 0; f < 5; ++f)
                s.percent[f] = static_cast<float>(50 + 40 * std::sin(x * (1 + f) + f));
            s.percent[1] += seq % 997 == 0 ? 40 : 0;
            s.roll = static_cast<float>(120 * std::sin(x));
            s.pitch = static_cast<float>(60 * std::cos(x * 1.3));
            for (int a = 0; a < 3; ++a)
                s.acc[a] = static_cast<float>(std::sin(x * 7 + a) * (seq % 3));
            trace.Append(s);
            ++seq;
        }
        now = until;
    }
};

template <bool kFull> void BM_HistoryPaint(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    Stream stream;
    stream.seq = static_cast<uint64_t>((stream.now - 61 * history::kSecondNs) / kPeriodNs);
    stream.Until(stream.now);
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    HistoryCanvas* canvas = new HistoryCanvas(frame);
    canvas->SetClock([&] { return stream.now; });
    canvas->SetTrace(&stream.trace, 0);
    canvas->SetWindowNs(60 * history::kSecondNs);
    wxBitmap window(w, h, -1);
    wxMemoryDC target(window);
    canvas->PaintBuffered(target, w, h);
    for (auto _ : state) {
        state.PauseTiming();
        stream.Until(stream.now + kFrameNs);
        if (kFull)
            canvas->SetWindowNs(60 * history::kSecondNs);
        state.ResumeTiming();
        canvas->PaintBuffered(target, w, h);
    }
    state.counters["columns"] = canvas->ColumnsDrawn();
    state.counters["samples"] = static_cast<double>(stream.trace.Size());
    target.SelectObject(wxNullBitmap);
    delete frame;
}

BENCHMARK_TEMPLATE(BM_HistoryPaint, false)
    ->Name("HistoryPaint/Frame")
    ->Args({800, 300})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_HistoryPaint, true)
    ->Name("HistoryPaint/Full")
    ->Args({800, 300})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return wxbench::Main(argc, argv);
}
