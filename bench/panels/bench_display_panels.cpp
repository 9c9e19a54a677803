// Cost of one paint of each live display with a glove selected: the picture drawn into a fresh
// off-screen bitmap and copied with one Blit, here onto a window-sized memory target.
// Needs a display: DISPLAY=:NN bench_display_panels
#include "AccLayout.h"
#include "AccPanel.h"
#include "FingerPanel.h"
#include "Project.h"
#include "WxBenchmarkMain.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <benchmark/benchmark.h>

#include <type_traits>

namespace {

void FillGlove(DataGlove& glove) {
    std::lock_guard<std::mutex> guard(glove.lock);
    const float percent[] = {100, 57.3f, 25, -0.004f, 123.456f};
    for (int j = 0; j < DataGlove::kFingers; ++j)
        glove.percent[j] = percent[j];
    glove.roll = 30;
    glove.pitch = -12.345f;
    glove.acc[0] = 1.5f;
    glove.acc[1] = -1.5f;
    glove.acc[2] = 0.4f;
}

template <typename Panel> void BM_Paint(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    Project project;
    project.AddGlove("bench", 1, 0);
    FillGlove(project.m_gloves[0]);
    project.m_selectedGlove = &project.m_gloves[0];
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    Panel* panel = new Panel(frame, -1, wxPoint(10, 10), wxSize(200, 200), 0);
    panel->m_project = &project;
    if constexpr (std::is_same_v<Panel, AccPanel>)
        panel->m_gaugeDiameter = display::GaugeDiameter(w, h);
    wxBitmap window(w, h, -1);
    wxMemoryDC target(window);
    for (auto _ : state)
        panel->PaintBuffered(target, w, h);
    target.SelectObject(wxNullBitmap);
    project.m_selectedGlove = nullptr;
    delete frame;
}

BENCHMARK_TEMPLATE(BM_Paint, FingerPanel)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Paint, AccPanel)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return wxbench::Main(argc, argv);
}
