// The latency benchmark's options, what one run measured, and its report.
#pragma once

#include "Probes.h"

#include <wx/gdicmn.h>

#include <cstdint>
#include <vector>

namespace e2e {

class PacedGloves;

struct LatencyOptions {
    int gloves = 1;
    int selected = 0;
    int samples = 3000;
    int seconds = 0;
    int xpid = 0;
    bool noneShown = false; // no glove on the displays
    bool paintPath = false; // the clock's views draw through paints, as on Wayland
    bool liveStatusOff = false;
    double rate = 576;
    int warmupMs = 1000;
    int timeoutS = 300;
};

// What was measured between arming and disarming the probes; kept outside the application
// object, which the library deletes before wxEntry returns.
struct Measured {
    bool ok = false;
    int64_t begin = 0, end = 0;
    double guiCpu = 0, processCpu = 0, gloveCpu = 0, xCpu = 0;
    int64_t frames = 0; // frames the display clock ran
    uint64_t discarded = 0, timeouts = 0;
    std::vector<e2e::PaintRecord> finger, acc;
    wxSize frameSize, fingerSize, accSize; // as the displays were shown
};

// False (after printing the usage) for options it does not know.
bool ParseOptions(int argc, char** argv, LatencyOptions* opt);
void Report(const LatencyOptions& opt, const Measured& w, const PacedGloves& gloves);

} // namespace e2e
