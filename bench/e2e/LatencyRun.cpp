/*
 * Turns the command line into the options of one latency run and, after the run, prints what was
 * measured. ParseOptions fills the options and reports failure through its result. Report takes
 * those options, the recorded frames and the virtual gloves, and joins them by packet number: each
 * frame carries the count of packets decoded as it began, and the gloves know when that packet was
 * written. Both times come from CLOCK_MONOTONIC, so their difference is a latency.
 */
#include "LatencyRun.h"

#include "PacedGloves.h"
#include "Stats.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace e2e {

namespace {

double Ms(int64_t ns) {
    return double(ns) / 1e6;
}

// Returns false so that ParseOptions can print the usage and fail in one statement.
bool Usage() {
    std::fprintf(stderr, "usage: bench_e2e_latency [--gloves 1..8] [--selected I] [--samples N] "
                         "[--seconds T] [--xpid PID] [--shown selected|none] "
                         "[--path direct|paint] [--live-status as-is|off]\n");
    return false;
}

} // namespace

// Needs w.end later than w.begin, because the rates and CPU shares divide by the time between
// them.
void Report(const LatencyOptions& opt, const Measured& w, const PacedGloves& gloves) {
    const double seconds = double(w.end - w.begin) / 1e9;
    std::vector<double> toEnd, toBegin, everyPacket, finger, acc;
    double paintCpu = 0;
    std::size_t repeats = 0;
    // The first frame is the baseline: packets decoded up to it get no entry in everyPacket, since
    // an earlier, unrecorded frame may already have shown them.
    uint64_t previous = w.finger.empty() ? 0 : w.finger.front().packet;
    for (const PaintRecord& r : w.finger) {
        finger.push_back(Ms(r.end - r.begin));
        paintCpu += Ms(r.cpu);
        repeats += r.packet == previous;
        // The packets decoded since the previous paint began are first shown by this one.
        for (uint64_t k = previous + 1; k <= r.packet; ++k)
            if (const int64_t t = gloves.WrittenAt(std::size_t(opt.selected), k))
                everyPacket.push_back(Ms(r.end - t));
        // Must follow the loop above, which needs the old value. With previous at 10 and a frame
        // at 13, packets 11, 12 and 13 are all measured to this frame's end, while toEnd gets only
        // packet 13.
        previous = r.packet;
        const int64_t written = gloves.WrittenAt(std::size_t(opt.selected), r.packet);
        // Zero means no write time is known; subtracting it would record the clock's whole reading
        // as a latency.
        if (written == 0)
            continue;
        toEnd.push_back(Ms(r.end - written));
        toBegin.push_back(Ms(r.begin - written));
    }
    for (const PaintRecord& r : w.acc) {
        acc.push_back(Ms(r.end - r.begin));
        paintCpu += Ms(r.cpu);
    }
    using e2e::Median;
    using e2e::Percentile;
    // The temporary string behind c_str() lives until the whole printf call has finished.
    std::printf("gloves %d at %.0f packets/s each, %s, frames drawn %s, status bar and row "
                "states %s\n",
                opt.gloves, opt.rate,
                opt.noneShown ? "none shown"
                              : ("glove " + std::to_string(opt.selected + 1) + " shown").c_str(),
                opt.paintPath ? "through paints" : "straight onto the windows",
                opt.liveStatusOff ? "off" : "as-is");
    // A panel that was not on screen when recording began is printed as 0x0.
    std::printf("frame %dx%d; shown: finger panel %dx%d, acceleration panel %dx%d\n", w.frameSize.x,
                w.frameSize.y, w.fingerSize.x, w.fingerSize.y, w.accSize.x, w.accSize.y);
    std::printf("finger frames %zu in %.1f s (%.1f/s), acceleration frames %zu; display clock "
                "frames %lld (%.1f/s)\n",
                finger.size(), seconds, double(finger.size()) / seconds, acc.size(),
                (long long)w.frames, double(w.frames) / seconds);
    // Percentile 100 gives the maximum: with 3000 samples the rank is 3000, the last sorted value.
    if (!toEnd.empty()) {
        std::printf("latency, last byte written -> end of finger frame:   median %6.2f ms  p90 "
                    "%6.2f ms  p99 %6.2f ms  max %6.2f ms  (%zu samples)\n",
                    Median(toEnd), Percentile(toEnd, 90), Percentile(toEnd, 99),
                    Percentile(toEnd, 100), toEnd.size());
        std::printf("latency, last byte written -> start of finger frame: median %6.2f ms  p90 "
                    "%6.2f ms  p99 %6.2f ms  max %6.2f ms\n",
                    Median(toBegin), Percentile(toBegin, 90), Percentile(toBegin, 99),
                    Percentile(toBegin, 100));
        std::printf("every packet, last byte written -> end of the first finger frame that can "
                    "show it: median %.2f ms  p99 %.2f ms  max %.2f ms  (%zu packets)\n",
                    Median(everyPacket), Percentile(everyPacket, 99), Percentile(everyPacket, 100),
                    everyPacket.size());
        std::printf("frame time: finger median %.3f ms p99 %.3f ms; acceleration median %.3f ms "
                    "p99 %.3f ms; frames without a newer packet: %zu\n",
                    Median(finger), Percentile(finger, 99), Median(acc), Percentile(acc, 99),
                    repeats);
    }
    std::printf("GUI thread CPU per second: live displays' frames %.1f ms\n", paintCpu / seconds);
    // The virtual gloves stream inside this process, so their share is subtracted to leave the
    // application's own. 3 CPU seconds over a 10 s run print as 30.0. The line stays open for the
    // X server's figure; the next printf begins with the newline.
    std::printf("CPU (%% of one core): GUI thread %.1f; process without the virtual gloves %.1f; "
                "virtual gloves %.1f",
                100 * w.guiCpu / seconds, 100 * (w.processCpu - w.gloveCpu) / seconds,
                100 * w.gloveCpu / seconds);
    if (opt.xpid > 0)
        std::printf("; X server %.1f", 100 * w.xCpu / seconds);
    std::printf("\nline: bytes discarded %llu, read time-outs %llu, writes that found the line "
                "full %llu\n",
                (unsigned long long)w.discarded, (unsigned long long)w.timeouts,
                (unsigned long long)gloves.Stalls());
}

// Options may come in any order, and a repeated one overwrites the earlier value. On failure,
// values already read stay in opt.
bool ParseOptions(int argc, char** argv, LatencyOptions* opt) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Every option takes a value, so a name in last place is refused before argv is read past
        // its end.
        if (i + 1 >= argc)
            return Usage();
        const std::string text = argv[++i];
        const int v = std::atoi(text.c_str());
        // A value out of range matches no later branch either: "--gloves 9" falls through to the
        // usage.
        if (a == "--gloves" && v >= 1 && v <= 8)
            opt->gloves = v;
        else if (a == "--selected" && v >= 0)
            opt->selected = v;
        else if (a == "--samples" && v > 0)
            opt->samples = v;
        else if (a == "--seconds" && v > 0)
            opt->seconds = v;
        else if (a == "--xpid" && v > 0)
            opt->xpid = v;
        else if (a == "--shown" && (text == "selected" || text == "none"))
            opt->noneShown = text == "none";
        else if (a == "--path" && (text == "direct" || text == "paint"))
            opt->paintPath = text == "paint";
        else if (a == "--live-status" && (text == "as-is" || text == "off"))
            opt->liveStatusOff = text == "off";
        else
            return Usage();
    }
    // Checked after the loop because --gloves may follow --selected: "--selected 3 --gloves 4" is
    // valid, while "--selected 1" alone fails against the default of one glove.
    if (opt->selected >= opt->gloves)
        return Usage();

    return true;
}

} // namespace e2e
