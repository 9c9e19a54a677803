/*
 * Works out the words, boxes, colours and marks that tell how current a glove's values are. The
 * link state and the sample age choose the reason, where an empty string means live; a replay has
 * its own header and reason, since it has neither a port nor an age. The geometry is computed from
 * the display's size on each call, and no state is kept.
 */
#include "StaleMark.h"

#include "FingerLayout.h"
#include "Truncate.h"

#include <algorithm>
#include <cmath>

namespace display {
namespace {
constexpr int kRawTop = 1023;

std::string NoDataFor(double age) {
    if (age < 0)
        return "No data yet";
    // Whole seconds, never "0 s": by the time this shows, half a second has passed.
    const long seconds = std::max(1L, static_cast<long>(std::floor(age)));
    return "No data for " + std::to_string(seconds) + " s";
}
} // namespace

std::string StaleReason(LinkState state, double age) {
    switch (state) {
    case LinkState::Streaming:
        // An age of exactly 0.5 s is still live. A negative age fails the first test and so reads
        // "No data yet", even while streaming.
        return age >= 0 && age <= kStaleAfterSeconds ? std::string() : NoDataFor(age);
    case LinkState::Silent:
        return NoDataFor(age);
    case LinkState::Stopped:
        return "Stopped";
    case LinkState::Opening:
        return "Opening the port";
    case LinkState::Gone:
        return "Device gone, reconnecting";
    case LinkState::CannotOpen:
        return "Cannot open the port";
    case LinkState::Stopping:
        return "Stopping";
    }
    // Reached only by a value that is none of the enumerators above.
    return "Stopped";
}

std::string GloveHeader(const std::string& label, int handType, int comport) {
    return label + " \xC2\xB7 " + (handType == 0 ? "Right" : "Left") + " hand \xC2\xB7 COM" +
           std::to_string(comport);
}

std::string ReplayHeader(const std::string& label, int handType) {
    return "Replay of " + label + " \xC2\xB7 " + (handType == 0 ? "Right" : "Left") + " hand";
}

std::string ReplayStaleReason(LinkState state) {
    return state == LinkState::Streaming ? std::string() : std::string("Paused");
}

TextBox HeaderBox(int w, int h) {
    return {Trunc(0.10 * w), Trunc(0.92 * w), 1, Trunc(0.05 * h)};
}

TextBox ReasonBand(int w, int h) {
    return {w * 5 / 100, w * 95 / 100, h * 42 / 100, h * 56 / 100};
}

Rgb8 Dimmed(Rgb8 c, Rgb8 bg) {
    // Multiplies before dividing, as 2 / 5 alone is 0 in integers: 200 on 50 gives 50 + 300 / 5 =
    // 110.
    const auto mix = [](int v, int b) { return b + (v - b) * 2 / 5; };
    return {mix(c.r, bg.r), mix(c.g, bg.g), mix(c.b, bg.b)};
}

RangeBracket FingerRangeBracket(int column, int rawMin, int rawMax, int w, int h) {
    const PixelRect f = FingerFrame(column, w, h);
    // Inside the one-pixel outline: rows f.y + 1 (top) to f.y + f.height - 2 (foot).
    const int inner = f.height - 3;
    const auto row = [&](int raw) {
        const int v = std::clamp(raw, 0, kRawTop);
        // With a frame 103 high, inner is 100: raw 1023 lands on f.y + 1 and raw 0 on f.y + 101. A
        // frame too low for a scale puts every value on one row.
        return f.y + f.height - 2 - (inner > 0 ? v * inner / kRawTop : 0);
    };
    const int a = row(rawMin);
    const int b = row(rawMax);
    // Ordering the rows here keeps top above bottom even if rawMin is larger than rawMax.
    return {f.x - 4, f.x - 6, f.x - 2, std::min(a, b), std::max(a, b)};
}

} // namespace display
