/*
 * Turns the command line into a LatencyOptions and, once a run is over, prints its figures to
 * standard output. ParseOptions reads name and value pairs; what it does not accept goes to Usage,
 * which prints to standard error and yields false. Report joins two records: the paints in
 * Measured, each carrying the packet count it saw, and the write times kept by PacedGloves, looked
 * up by that count. Both use CLOCK_MONOTONIC nanoseconds, so their differences are latencies.
 * Measured must be complete by then, as its time span divides every rate.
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

// The names serve both the report and ParseRefresh, so changing one here changes what the command
// line accepts; the usage text spells them out separately.
const char* RefreshName(Refresh r) {
    switch (r) {
    case Refresh::AsIs:
        return "as-is";
    case Refresh::None:
        return "none";
    case Refresh::WakeOnly:
        return "wake-only";
    case Refresh::UntilPainted:
        return "until-painted";
    case Refresh::EverySample:
        return "every-sample";
    }
    return "";
}

// Returns false so that a caller can print the text and fail in one statement.
bool Usage() {
    std::fprintf(stderr, "usage: bench_e2e_latency [--gloves 1..8] [--selected I] [--samples N] "
                         "[--seconds T] [--xpid PID] "
                         "[--refresh as-is|none|wake-only|until-painted|every-sample] "
                         "[--max-hz N] "
                         "[--frame-paint as-is|skip-live] [--panel-paint as-is|direct] "
                         "[--live-status as-is|off]\n");
    return false;
}

// Searches this array through RefreshName, so a new mode has to be added in both places. Without a
// match `opt` keeps its mode.
bool ParseRefresh(const std::string& s, LatencyOptions* opt) {
    const Refresh all[] = {Refresh::AsIs, Refresh::None, Refresh::WakeOnly, Refresh::UntilPainted,
                           Refresh::EverySample};
    for (Refresh r : all) {
        if (s == RefreshName(r)) {
            opt->refresh = r;
            return true;
        }
    }
    return false;
}

} // namespace

void Report(const LatencyOptions& opt, const Measured& w, const PacedGloves& gloves) {
    const double seconds = double(w.end - w.begin) / 1e9;
    std::vector<double> toEnd, toBegin, everyPacket, finger, acc, frame;
    double paintCpu = 0;
    std::size_t repeats = 0;
    // Starting from the first paint's own count keeps packets decoded before it out of
    // everyPacket. If the first paint saw 40 and the second 43, packets 41, 42 and 43 are all
    // timed to the end of the second.
    uint64_t previous = w.finger.empty() ? 0 : w.finger.front().packet;
    for (const PaintRecord& r : w.finger) {
        finger.push_back(Ms(r.end - r.begin));
        paintCpu += Ms(r.cpu);
        repeats += r.packet == previous;
        // The packets decoded since the previous paint began are first shown by this one.
        for (uint64_t k = previous + 1; k <= r.packet; ++k)
            if (const int64_t t = gloves.WrittenAt(std::size_t(opt.selected), k))
                everyPacket.push_back(Ms(r.end - t));
        // Set after the loop that needs the old count, and before the `continue`, so a paint
        // without a write time still moves the range on.
        previous = r.packet;
        const int64_t written = gloves.WrittenAt(std::size_t(opt.selected), r.packet);
        // Zero means no recorded write time, for instance for packet 0 or one beyond the capacity.
        // Subtracting it would give a huge false latency.
        if (written == 0)
            continue;
        // A packet written at 10 ms and painted from 12 to 15 ms adds 5 to toEnd and 2 to toBegin.
        toEnd.push_back(Ms(r.end - written));
        toBegin.push_back(Ms(r.begin - written));
    }
    // These paints share paintCpu with the finger panel but add no latencies.
    for (const PaintRecord& r : w.acc) {
        acc.push_back(Ms(r.end - r.begin));
        paintCpu += Ms(r.cpu);
    }
    // Kept apart from paintCpu because the report prints the two costs separately.
    double frameCpu = 0;
    for (const PaintRecord& r : w.frame) {
        frame.push_back(Ms(r.end - r.begin));
        frameCpu += Ms(r.cpu);
    }
    using e2e::Median;
    using e2e::Percentile;
    // The selected glove is counted from 0 in the options and from 1 in the output.
    std::printf("gloves %d at %.0f packets/s each, glove %d selected, refresh %s", opt.gloves,
                opt.rate, opt.selected + 1, RefreshName(opt.refresh));
    if (opt.maxHz > 0)
        std::printf(", at most %d Hz", opt.maxHz);
    std::printf(", frame paints %s, panel paints %s, status bar and row states %s\n",
                opt.skipLiveFramePaints ? "skip-live" : "as-is",
                opt.directPanelPaint ? "direct" : "as-is", opt.liveStatusOff ? "off" : "as-is");
    std::printf("frame %dx%d; shown: finger panel %dx%d, acceleration panel %dx%d\n", w.frameSize.x,
                w.frameSize.y, w.fingerSize.x, w.fingerSize.y, w.accSize.x, w.accSize.y);
    // Nanoseconds are divided by 1e3 and then by the count: 3000000 ns over 200 notifications is
    // 15.0 us each. With no notifications 0 is printed instead of dividing by zero.
    std::printf("finger paints %zu in %.1f s (%.1f/s), acceleration paints %zu; notifications "
                "handled %lld (%.1f/s, %.1f us each)\n",
                finger.size(), seconds, double(finger.size()) / seconds, acc.size(),
                (long long)w.notifications, double(w.notifications) / seconds,
                w.notifications ? double(w.notificationNs) / 1e3 / double(w.notifications) : 0.0);
    // Percentile returns 0 for an empty list, which would read as a measured latency, so without a
    // single matched paint the whole block is left out, paint times included.
    if (!toEnd.empty()) {
        std::printf("latency, last byte written -> end of finger paint:   median %6.2f ms  p90 "
                    "%6.2f ms  p99 %6.2f ms  max %6.2f ms  (%zu samples)\n",
                    Median(toEnd), Percentile(toEnd, 90), Percentile(toEnd, 99),
                    Percentile(toEnd, 100), toEnd.size());
        std::printf("latency, last byte written -> start of finger paint: median %6.2f ms  p90 "
                    "%6.2f ms  p99 %6.2f ms  max %6.2f ms\n",
                    Median(toBegin), Percentile(toBegin, 90), Percentile(toBegin, 99),
                    Percentile(toBegin, 100));
        std::printf("every packet, last byte written -> end of the first finger paint that can "
                    "show it: median %.2f ms  p99 %.2f ms  max %.2f ms  (%zu packets)\n",
                    Median(everyPacket), Percentile(everyPacket, 99), Percentile(everyPacket, 100),
                    everyPacket.size());
        std::printf("paint time: finger median %.3f ms p99 %.3f ms; acceleration median %.3f ms "
                    "p99 %.3f ms; paints without a newer packet: %zu\n",
                    Median(finger), Percentile(finger, 99), Median(acc), Percentile(acc, 99),
                    repeats);
    }
    std::printf("GUI thread CPU per second: live displays' paint handlers %.1f ms, frame paints "
                "(%zu, pane manager's dock art) %.1f ms\n",
                paintCpu / seconds, frame.size(), frameCpu / seconds);
    // The virtual gloves run in this process, so their share is taken out of its total: 8 s for
    // the process and 2 s for the gloves in a 10 s run print 60.0 and 20.0.
    std::printf("CPU (%% of one core): GUI thread %.1f; process without the virtual gloves %.1f; "
                "virtual gloves %.1f",
                100 * w.guiCpu / seconds, 100 * (w.processCpu - w.gloveCpu) / seconds,
                100 * w.gloveCpu / seconds);
    if (opt.xpid > 0)
        std::printf("; X server %.1f", 100 * w.xCpu / seconds);
    // The stalls come from the gloves' running total since they started, whereas the other two
    // counts are read from Measured.
    std::printf("\nline: bytes discarded %llu, read time-outs %llu, writes that found the line "
                "full %llu\n",
                (unsigned long long)w.discarded, (unsigned long long)w.timeouts,
                (unsigned long long)gloves.Stalls());
}

// Options set before a rejected one stay in `opt`; when one is repeated, the last value wins.
bool ParseOptions(int argc, char** argv, LatencyOptions* opt) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each name needs a value after it. With no arguments the loop never runs and the defaults
        // stand.
        if (i + 1 >= argc)
            return Usage();
        const std::string text = argv[++i];
        // Text values pass through here too, but their branches compare `text` and ignore the
        // number.
        const int v = std::atoi(text.c_str());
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
        else if (a == "--max-hz" && v > 0 && v <= 60)
            opt->maxHz = v;
        else if (a == "--frame-paint" && (text == "as-is" || text == "skip-live"))
            opt->skipLiveFramePaints = text == "skip-live";
        else if (a == "--panel-paint" && (text == "as-is" || text == "direct"))
            opt->directPanelPaint = text == "direct";
        else if (a == "--live-status" && (text == "as-is" || text == "off"))
            opt->liveStatusOff = text == "off";
        else if (a != "--refresh" || !ParseRefresh(text, opt))
            return Usage();
    }
    // Checked after the loop because the two options may come in either order: "--selected 2
    // --gloves 3" passes, while "--selected 2" alone fails against the default of one glove.
    if (opt->selected >= opt->gloves)
        return Usage();

    return true;
}

} // namespace e2e
