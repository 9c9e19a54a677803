/*
 * Turns plain values about one glove into the finished strings and bar values of its tile.
 * MakeTileText does the assembling, calling the small formatters for counts, angles and
 * calibration, and TileLines then joins six of the fields into three lines. Nothing is kept
 * between calls, so equal inputs give equal text, and the comparison operator can tell whether a
 * tile's content changed.
 */
#include "TileText.h"

#include "StaleMark.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {
const char* const kSep = " \xC2\xB7 ";
const char* const kDegree = "\xC2\xB0";

// The range Reset gives every finger of a new glove.
constexpr int kDefaultMin = 0;
constexpr int kDefaultMax = 1024;

// A negative age stands for no packet so far; 3.24 gives "last packet 3.2 s ago".
std::string LastPacket(double age) {
    if (age < 0)
        return "no packet yet";
    char buf[48];
    std::snprintf(buf, sizeof buf, "last packet %.1f s ago", age);
    return buf;
}
} // namespace

// Compares field by field, so a field added to TileText must be added here too, or its changes go
// unnoticed.
bool TileText::operator==(const TileText& o) const {
    return gloveId == o.gloveId && label == o.label && handPort == o.handPort && state == o.state &&
           rate == o.rate && lost == o.lost && discarded == o.discarded && angles == o.angles &&
           calibration == o.calibration && reason == o.reason && icon == o.icon &&
           replay == o.replay && std::equal(std::begin(percent), std::end(percent), o.percent);
}

// Learning is tested first and wins over the ranges. After that, one finger off the default range
// is enough for "calibrated".
std::string CalibrationState(const GloveValues& values) {
    if (values.selfcalib)
        return "learning";
    for (int i = 0; i < DataGlove::kFingers; ++i)
        if (values.fmin[i] != kDefaultMin || values.fmax[i] != kDefaultMax)
            return "calibrated";
    return "default range";
}

std::string CompactCount(uint64_t n) {
    if (n < 1000)
        return std::to_string(n);
    static const char kUnits[] = {'k', 'M', 'G', 'T', 'P', 'E'};
    double v = static_cast<double>(n);
    // Counts below 1000 have returned already, so the loop runs at least once and the index is
    // never -1 when used.
    int unit = -1;
    // The limit is 999.5 because whole numbers are rounded when printed: 999499 becomes "999k",
    // while 999500 is divided once more and becomes "1.0M", not "1000k". Likewise 9949 gives
    // "9.9k" and 9950 gives "10k".
    while (v >= 999.5 && unit + 1 < static_cast<int>(sizeof kUnits)) {
        v /= 1000;
        ++unit;
    }
    char buf[16];
    // One decimal below ten ("1.2k"), whole numbers above; never "10.0k".
    if (v < 9.95)
        std::snprintf(buf, sizeof buf, "%.1f%c", v, kUnits[unit]);
    else
        std::snprintf(buf, sizeof buf, "%.0f%c", v, kUnits[unit]);
    return buf;
}

std::string Degrees(float value) {
    if (std::isnan(value))
        return std::string("-") + kDegree;
    // Rounding to an integer first removes the sign of zero: -0.4 gives "0", where printing the
    // float would give "-0".
    long whole = std::lround(value);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld", whole);
    return buf + std::string(kDegree);
}

TileText MakeTileText(const TileInput& in) {
    TileText t;
    t.gloveId = in.gloveId;
    t.label = in.label;
    t.replay = in.replay;
    const std::string hand = in.type == 0 ? "Right" : "Left";
    t.handPort =
        hand + kSep + (in.replay ? std::string("replay") : "COM" + std::to_string(in.comport));
    // A copy, because two of its flags are changed below. The icon is taken while the learning
    // flag is still as given, so the order matters.
    LinkView v = in.view;
    v.replay = in.replay;
    t.icon = IconOf(v);
    // The calibration cell tells of learning; the state word keeps to the link.
    v.learning = false;
    if (in.replay)
        t.state = v.state == LinkState::Streaming ? "playing" : "paused";
    else
        t.state = StateName(v);
    // A live glove gone quiet shows the age of its last packet instead of a rate; a replay keeps
    // the rate form even then.
    const bool quiet = v.state == LinkState::Silent || v.state == LinkState::Gone;
    if (quiet && !in.replay)
        t.rate = LastPacket(v.age);
    else
        t.rate = std::to_string(std::lround(v.packetsPerSecond)) + "/" +
                 std::to_string(kLinePacketsPerSecond) + " packets/s";
    t.lost = "lost " + CompactCount(v.lostOnLine);
    t.discarded = "discarded " + CompactCount(v.discarded) + " B";
    t.angles = "roll " + Degrees(in.values.roll) + "  pitch " + Degrees(in.values.pitch);
    t.calibration = CalibrationState(in.values);
    t.reason =
        in.replay ? display::ReplayStaleReason(v.state) : display::StaleReason(v.state, v.age);
    std::copy(std::begin(in.values.percent), std::end(in.values.percent), t.percent);
    return t;
}

std::array<std::string, 3> TileLines(const TileText& t) {
    return {t.handPort + kSep + t.state, t.rate + kSep + t.lost,
            t.discarded + kSep + t.calibration};
}
