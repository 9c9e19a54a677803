// The status bar's texts, built from plain values so they are checked without a display.
#pragma once

#include "LinkView.h"

#include <string>
#include <vector>

struct GloveIdentity {
    std::string label;
    int comport = 0;
    std::string device;  // the path the port number leads to
    bool replay = false; // a replayed glove: named "Replay of <label>", no port, no device
};

// "lab · COM3 /dev/ttyS2 · streaming · 575/576 packets/s · 0 bytes discarded · 0 reconnects ·
// last packet 0.2 s ago"
std::string GloveStatusText(const GloveIdentity& glove, const LinkView& v);
// The status bar's forms of the same, longest first: the whole text, then
// "lab · COM3 · streaming · 575/576 packets/s · 0 reconnects", then "lab · streaming · 575/s".
// A replayed glove: "Replay of lab · playing · ..." (or paused), without port and device.
std::vector<std::string> GloveStatusForms(const GloveIdentity& glove, const LinkView& v);
// A Glove List row's tooltip: the status text, and for a port that cannot be opened the
// diagnosis (which group to join, which program holds it) on a second line.
std::string RowTipText(const GloveIdentity& glove, const LinkView& v);
// "No glove sampling", "1 glove sampling", "3 gloves sampling".
std::string SamplingCountText(int sampling);
// The same and its short form ("3 sampling").
std::vector<std::string> SamplingCountForms(int sampling);
// The sign that streaming out or remote control is on, longest first ("OSC to host:port ·
// remote control on address:port", "OSC · remote control", "OSC · RC"); none when both are off.
std::vector<std::string> SignForms(bool streaming, const std::string& to, bool control,
                                   const std::string& on);
// "Saved 2 gloves to <path>", or the failure.
std::string SaveNote(bool ok, int gloves, const std::string& path);
