// What the live displays add around the values: a header naming the glove shown, the line
// saying why the values are not live, dimmed colours, and the learnt-range marks on the bars.
// Plain data and arithmetic, so it is checked without a display.
#pragma once

#include "DisplayShapes.h"
#include "LinkState.h"

#include <string>

namespace display {

// The newest sample of a streaming glove may be this old before the values count as stale.
constexpr double kStaleAfterSeconds = 0.5;

// What the frame tells a live display about the glove it shows. The default (no header, not
// dimmed) draws the picture exactly as without it.
struct ShownStatus {
    std::string header;  // names the glove; empty draws no header
    std::string reason;  // why the values are old; empty means they are live
    bool replay = false; // a replayed glove: drawn in the replay's colour, never as a live one
    bool operator==(const ShownStatus& o) const {
        return header == o.header && reason == o.reason && replay == o.replay;
    }
    bool operator!=(const ShownStatus& o) const { return !(*this == o); }
};

// Why the values are not live, or "" when they are, for the state of the shown glove's link.
// `age` is the time since the newest sample in seconds; negative when the glove has sent none
// since the program started.
std::string StaleReason(LinkState state, double age);

// "<label> · Right hand · COM3": the glove shown, as the glove list names it.
std::string GloveHeader(const std::string& label, int handType, int comport);
// "Replay of <label> · Right hand": a replayed glove has no port.
std::string ReplayHeader(const std::string& label, int handType);
// A replayed glove's values are old only while the replay is paused (or has ended): "Paused".
std::string ReplayStaleReason(LinkState state);

// The header line along the top of the finger panel, above the captions.
TextBox HeaderBox(int w, int h);
// The band across the middle of either display that carries the reason.
TextBox ReasonBand(int w, int h);

struct Rgb8 {
    int r = 0;
    int g = 0;
    int b = 0;
};
inline bool operator==(const Rgb8& a, const Rgb8& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
// A colour moved toward the background so that it reads as old: 2/5 of its distance remains.
Rgb8 Dimmed(Rgb8 colour, Rgb8 background);

// The learnt range of one finger beside its frame, clear of the bar: a vertical spine from the
// row of `rawMax` down to the row of `rawMin` with a tick at either end. Raw sensor values map
// 0 to the frame's inside foot row and 1023 to its inside top row, clamped to that scale.
struct RangeBracket {
    int spineX = 0;
    int tickLeft = 0;  // ticks run from here ...
    int tickRight = 0; // ... to here, ending a pixel left of the frame
    int top = 0;       // row of the larger value
    int bottom = 0;    // row of the smaller value
};
RangeBracket FingerRangeBracket(int column, int rawMin, int rawMax, int w, int h);

} // namespace display
