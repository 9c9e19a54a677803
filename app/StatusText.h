// The status bar's texts, built from plain values so they are checked without a display.
#pragma once

#include "LinkView.h"

#include <string>

struct GloveIdentity {
    std::string label;
    int comport = 0;
    std::string device; // the path the port number leads to
};

// "lab · COM3 /dev/ttyS2 · streaming · 575/576 packets/s · 0 bytes discarded · 0 reconnects ·
// last packet 0.2 s ago"
std::string GloveStatusText(const GloveIdentity& glove, const LinkView& v);
// A Glove List row's tooltip: the status text, and for a port that cannot be opened the
// diagnosis (which group to join, which program holds it) on a second line.
std::string RowTipText(const GloveIdentity& glove, const LinkView& v);
// "No glove sampling", "1 glove sampling", "3 gloves sampling".
std::string SamplingCountText(int sampling);
// "Saved 2 gloves to <path>", or the failure.
std::string SaveNote(bool ok, int gloves, const std::string& path);
