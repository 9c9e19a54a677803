/*
 * Words a glove's identity and link figures for the status bar and the row tooltips, along with
 * the sampling count, the streaming and control signs and the save result. GloveStatusText gives
 * the full line, which GloveStatusForms offers as its longest form and RowTipText extends with a
 * diagnosis. The functions keep no state and return UTF-8, as the separator is a multi-byte
 * character.
 */
#include "StatusText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
const char* const kSep = " \xC2\xB7 ";

// Only exactly 1 takes the singular, so zero reads "0 reconnects".
std::string Plural(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

// Any state other than Stopped counts as playing.
std::string ReplayState(const LinkView& v) {
    return v.state == LinkState::Stopped ? "paused" : "playing";
}

std::string Rate(const LinkView& v) {
    return std::to_string(std::lround(v.packetsPerSecond));
}
} // namespace

std::string GloveStatusText(const GloveIdentity& g, const LinkView& v) {
    // A replay has no port, so its line leaves out the port, device and line-error figures. In
    // both branches a negative age means that no packet has come yet.
    if (g.replay)
        return "Replay of " + g.label + kSep + ReplayState(v) + kSep + Rate(v) + "/" +
               std::to_string(kLinePacketsPerSecond) + " packets/s" + kSep +
               (v.age < 0 ? std::string("no packet yet")
                          : "last packet " + Seconds(v.age) + " ago");
    std::string text = g.label + kSep + "COM" + std::to_string(g.comport);
    if (!g.device.empty())
        text += " " + g.device;
    text += kSep + StateName(v);
    // The hint depends on this exact failure text; for another failure the line shows the state's
    // name alone.
    if (v.state == LinkState::CannotOpen && v.failure == "permission denied")
        text += " (join the dialout group: sudo usermod -aG dialout $USER, then log in again)";
    const long rate = std::lround(v.packetsPerSecond);
    text +=
        kSep + std::to_string(rate) + "/" + std::to_string(kLinePacketsPerSecond) + " packets/s";
    text += kSep + Plural(v.discarded, "byte discarded", "bytes discarded");
    text += kSep + std::to_string(v.lostOnLine) + " lost on the line";
    text += kSep + Plural(v.reconnects, "reconnect", "reconnects");
    text += kSep +
            (v.age < 0 ? std::string("no packet yet") : "last packet " + Seconds(v.age) + " ago");
    return text;
}

// Each later form drops detail: for a live glove the second loses the device, the byte and loss
// counts and the packet's age, the third also the port and the reconnects. The last is the least
// the layout will show, so it keeps the name and state.
std::vector<std::string> GloveStatusForms(const GloveIdentity& g, const LinkView& v) {
    const std::string rate = Rate(v);
    if (g.replay)
        return {GloveStatusText(g, v),
                "Replay of " + g.label + kSep + ReplayState(v) + kSep + rate + "/s",
                "Replay of " + g.label + kSep + ReplayState(v)};
    return {GloveStatusText(g, v),
            g.label + kSep + "COM" + std::to_string(g.comport) + kSep + StateName(v) + kSep + rate +
                "/" + std::to_string(kLinePacketsPerSecond) + " packets/s" + kSep +
                Plural(v.reconnects, "reconnect", "reconnects"),
            g.label + kSep + StateName(v) + kSep + rate + "/s"};
}

std::vector<std::string> SamplingCountForms(int sampling) {
    // A negative count is shown as 0 in the short form, matching the long form's "No glove
    // sampling".
    return {SamplingCountText(sampling), std::to_string(std::max(sampling, 0)) + " sampling"};
}

// Addresses appear only in the longest form. With both signs on, the shortest is "OSC · RC"; with
// neither, the list is empty and the field is hidden.
std::vector<std::string> SignForms(bool streaming, const std::string& to, bool control,
                                   const std::string& on) {
    if (streaming && control)
        return {"OSC to " + to + kSep + "remote control on " + on,
                std::string("OSC") + kSep + "remote control", std::string("OSC") + kSep + "RC"};
    if (streaming)
        return {"OSC to " + to, "OSC"};
    if (control)
        return {"Remote control on " + on, "Remote control", "RC"};
    return {};
}

std::string SamplingCountText(int sampling) {
    if (sampling <= 0)
        return "No glove sampling";
    // The count is positive here, so the cast to unsigned cannot wrap.
    return Plural(static_cast<uint64_t>(sampling), "glove", "gloves") + " sampling";
}

// On failure the glove count is ignored, and an empty path is replaced by general words.
std::string SaveNote(bool ok, int gloves, const std::string& path) {
    if (!ok)
        return "Could not save to " + (path.empty() ? std::string("the project file") : path);
    return "Saved " + Plural(static_cast<uint64_t>(gloves), "glove", "gloves") + " to " + path;
}

std::string RowTipText(const GloveIdentity& glove, const LinkView& v) {
    std::string tip = GloveStatusText(glove, v);
    // The diagnosis gets a line of its own, and only while a failure is present; one without a
    // failure is not shown.
    if (!v.failure.empty() && !v.diagnosis.empty())
        tip += "\n" + v.diagnosis;
    return tip;
}
