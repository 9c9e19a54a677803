// What one Overview tile says about its glove, from plain values: the words and figures of the
// status bar, the live displays' reason for old values, the calibration state and the finger
// values the bars show. No windows, so it is checked without a display.
#pragma once

#include "DataGlove.h"
#include "LinkView.h"

#include <array>
#include <string>

struct TileInput {
    int gloveId = 0;
    std::string label;
    int type = 0; // 0 Right, else Left
    int comport = 0;
    bool replay = false;
    LinkView view;
    GloveValues values;
};

struct TileText {
    int gloveId = 0;
    std::string label;
    std::string handPort;    // "Right · COM3", "Left · replay"
    std::string state;       // the status bar's word: "streaming", "gone, reconnecting", "paused"
    std::string rate;        // "575/576 packets/s"; silent or gone: "last packet 3.2 s ago"
    std::string lost;        // "lost 0": packets the glove sent that never arrived
    std::string discarded;   // "discarded 12 B": bytes thrown away by the header scan
    std::string angles;      // "roll 12°  pitch -3°"
    std::string calibration; // "learning", "calibrated" or "default range"
    std::string reason;      // why the values are old; empty when live
    StateIcon icon = StateIcon::Stopped;
    bool replay = false;
    float percent[DataGlove::kFingers] = {0, 0, 0, 0, 0};

    bool Dimmed() const { return !reason.empty(); }
    bool operator==(const TileText& o) const;
    bool operator!=(const TileText& o) const { return !(*this == o); }
};

TileText MakeTileText(const TileInput& in);
// The three lines under a tile's label: "Right · COM3 · streaming", "575/576 packets/s ·
// lost 0", "discarded 12 B · calibrated".
std::array<std::string, 3> TileLines(const TileText& t);

// "learning" while self-calibration widens the ranges, "default range" while every finger
// still has the range a new glove starts with, else "calibrated".
std::string CalibrationState(const GloveValues& values);
// A count in at most four characters and a unit letter: 999, 1.2k, 12k, 999k, 1.2M ...
std::string CompactCount(uint64_t n);
// "12°", "-3°": whole degrees, never "-0°".
std::string Degrees(float value);
