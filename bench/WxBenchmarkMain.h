// main() of a benchmark that draws with wxWidgets: the library is started (which needs a
// display) before the benchmarks run and cleaned up after them.
#pragma once

#include <wx/app.h>
#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace wxbench {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

inline int Main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot initialise wxWidgets (is DISPLAY set?)\n");
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

} // namespace wxbench
