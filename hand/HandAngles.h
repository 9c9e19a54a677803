// How far each finger of the 3D hand bends, from what a glove reads. Plain data and arithmetic.
//
// A finger's angle is the flexion of its knuckle in degrees, 0 with the hand flat; the joints
// after it follow in fixed shares (HandSkeleton.h). Two ways to get it:
//  - calibrated: the pose calibration's degrees where the glove has one for that finger;
//    otherwise its percentage of the learnt range, 100 % standing for kBentDeg (the angles a
//    profile starts from: 60 degrees for the thumb, 90 for the fingers);
//  - raw: the sensor's reading alone, 0 counts flat and 1023 counts kBentDeg, whatever the
//    ranges and the calibration say. It shows what the sensor sends before any calibration.
// Both use the reading behind the shown percentage (the average of the last samples), so the
// hand moves as the finger bars do. Angles are clamped to what a hand can show
// (kMinDeg..kMaxDeg); a reading that gives no number (an empty range) draws the finger flat.
#pragma once

#include "PoseCalibration.h"

namespace hand {

constexpr int kFingers = 5;
// Full flexion without a pose calibration, counted from the thumb.
constexpr double kBentDeg[kFingers] = {60, 90, 90, 90, 90};
constexpr double kMinDeg = -20; // a little overstretched ...
constexpr double kMaxDeg = 110; // ... to past a fist
constexpr double kRawFullScale = 1023;

enum class Bend { Calibrated, Raw };

// A glove's values as its record holds them; finger arrays in payload order.
struct GloveReading {
    int handType = 0; // 0 Right, any other Left (the glove record's type)
    float percent[kFingers] = {0, 0, 0, 0, 0};
    int fmin[kFingers] = {0, 0, 0, 0, 0};
    int fmax[kFingers] = {1024, 1024, 1024, 1024, 1024};
    float roll = 0;  // degrees, as the roll dial shows it
    float pitch = 0; // degrees, as the pitch dial shows it
    PoseCalibration pose;
};

// What the hand is drawn from.
struct HandPose {
    bool left = false;
    double fingerDeg[kFingers] = {0, 0, 0, 0, 0}; // counted from the thumb
    double rollDeg = 0;
    double pitchDeg = 0;
};

// The raw reading behind finger `payload`'s percentage: fmin + percent * (fmax - fmin) / 100.
double ReadingOf(const GloveReading& reading, int payload);
// Finger `fromThumb`'s angle (0 thumb .. 4 little) in degrees, clamped.
double FingerDegrees(const GloveReading& reading, int fromThumb, Bend bend);
// The whole hand; a roll or pitch that is no number counts as 0.
HandPose PoseOf(const GloveReading& reading, Bend bend);

} // namespace hand
