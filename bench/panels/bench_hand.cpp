// One picture of the 3D Hand pane, shown on screen: the pose changes at every iteration, so
// every iteration draws (GL straight into the window, then the swap). CPU is the whole
// process's, the renderer's threads included. Run under Xvfb:
//   DISPLAY=:60 ./build/bench/panels/bench_hand
//   DISPLAY=:60 LP_NUM_THREADS=4 ./build/bench/panels/bench_hand   # llvmpipe with 4 threads
#include "GlSupport.h"
#include "HandPanel.h"
#include "WxBenchmarkMain.h"

#include <wx/evtloop.h>
#include <wx/frame.h>

namespace {

void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        else
            wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
}

void BM_HandPicture(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench hand");
    auto* pane = new handview::HandPanel(frame);
    hand::GloveReading reading;
    pane->SetSource([&] { return std::vector<hand::GloveReading>{reading}; });
    frame->SetClientSize(w, h + 30);
    frame->Show();
    for (int i = 0; i < 500 && pane->Draws() == 0 && pane->Canvas(); ++i)
        Pump(1);
    if (!pane->Canvas() || pane->Draws() == 0) {
        state.SkipWithError("the pane drew nothing (no GL?)");
        frame->Destroy();
        return;
    }
    // Each call long after the last on the pane's clock: every change is drawn at once.
    int64_t now = SteadyNowNs();
    pane->SetClock([&] { return now += 1'000'000'000; });
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int j = 0; j < 5; ++j)
            reading.percent[j] = float((step * 7 + j * 13) % 100);
        reading.roll = float(step % 90);
        pane->RefreshDisplay();
    }
    state.SetLabel(pane->Canvas()->Describe());
    state.counters["draws"] = double(pane->Draws());
    // The time the pane keeps between pictures at the cost it measured.
    state.counters["frame_ms"] = double(pane->FrameIntervalNs()) / 1e6;
    frame->Destroy();
    Pump(5);
}
BENCHMARK(BM_HandPicture)
    ->Args({380, 200})
    ->Args({800, 600})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // As the program does; LP_NUM_THREADS=N in the environment puts N threads back.
    handview::PreferOneThreadSoftwareRendering();
    return wxbench::Main(argc, argv);
}
