// Cost of one display-clock tick of a live display showing a moving hand: the panel on a shown
// window, new values before every tick, the tick's check and its draw (what changed redrawn in
// the kept picture and copied onto the window, straight or through a paint's invalidation).
// Needs a display: DISPLAY=:NN bench_clock_frame
#include "AccPanel.h"
#include "DisplayClock.h"
#include "FingerPanel.h"
#include "GuiPump.h"
#include "Project.h"
#include "WxBenchmarkMain.h"

#include <wx/frame.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A hand moving through every finger, the dials and the bars.
void Move(DataGlove& glove, double phase) {
    std::lock_guard<std::mutex> guard(glove.lock);
    for (int j = 0; j < DataGlove::kFingers; ++j)
        glove.percent[j] = static_cast<float>(50 + 45 * std::sin(phase + j));
    glove.roll = static_cast<float>(170 * std::sin(phase * 0.7));
    glove.pitch = static_cast<float>(80 * std::cos(phase * 0.5));
    for (int a = 0; a < DataGlove::kAxes; ++a)
        glove.acc[a] = static_cast<float>(2.5 * std::sin(phase * 1.3 + a));
}

template <typename Panel> void BM_Tick(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const auto path = static_cast<FramePath>(state.range(2));
    Project project;
    project.AddGlove("bench", 1, 0);
    DataGlove& glove = project.m_gloves[0];
    Move(glove, 0);
    project.m_selectedGlove = &glove;
    DisplayClock clock;
    clock.SetPath(path);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* panel = new Panel(frame, -1, wxPoint(0, 0), wxSize(w, h), 0);
    panel->m_project = &project;
    frame->SetClientSize(w, h);
    frame->Show();
    guitest::PumpUntil([&] { return panel->GetClientSize() == wxSize(w, h); }, 5000);
    guitest::Pump(200);
    panel->JoinClock(clock);
    double phase = 0;
    for (auto _ : state) {
        phase += 0.05; // about what a hand moves in one frame
        Move(glove, phase);
        clock.Wake();
        clock.Tick();
        if (path == FramePath::Paint)
            frame->Update(); // the paint the tick asked for
        // Frames come a display period apart, with the main loop reading the X connection
        // between them: only then are the shared-memory images the copies go through known
        // to be free again, as in the program.
        state.PauseTiming();
        guitest::Pump(2);
        state.ResumeTiming();
    }
    project.m_selectedGlove = nullptr;
    frame->Destroy();
    guitest::Pump(50);
}

constexpr int kDirect = static_cast<int>(FramePath::Direct);
constexpr int kPaint = static_cast<int>(FramePath::Paint);

BENCHMARK_TEMPLATE(BM_Tick, FingerPanel)
    ->ArgNames({"w", "h", "paint"})
    ->Args({340, 330, kDirect})
    ->Args({340, 330, kPaint})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Tick, AccPanel)
    ->ArgNames({"w", "h", "paint"})
    ->Args({800, 200, kDirect})
    ->Args({800, 200, kPaint})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return wxbench::Main(argc, argv);
}
