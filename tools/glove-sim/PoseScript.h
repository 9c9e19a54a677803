// Scripted poses of the virtual glove: a hand that is laid flat, closed to a fist, the thumb
// laid across the palm, ... each held for a given time or until the glove is told to move on,
// with a finger that can be made dead, reversed or noisy. What the guided calibration is tried
// and tested with.
//
//   --poses flat:4,fist:4,thumb:4    timed steps (seconds from the first "ssss")
//   --poses flat,fist,thumb          each step held until the next-pose request (SIGUSR1)
//
// A step moves from the pose before in 0.3 s. The last step is held for good.
#pragma once

#include "GlovePacket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glovesim {

enum class HandPose { Flat, Fist, ThumbAcross, Moving };
// "flat", "fist", "thumb", "move": the script's words.
const char* HandPoseWord(HandPose pose);

struct PoseStep {
    HandPose pose = HandPose::Flat;
    double seconds = -1; // < 0: until the next-pose request
};

enum class FingerFault { None, Dead, Reversed, Noisy };

struct PoseScript {
    std::vector<PoseStep> steps;
    int hand = 0; // 0 Right (thumb sent first), 1 Left (thumb sent last)
    // Payload order, finger1..finger5 as a recording's columns.
    FingerFault faults[5] = {FingerFault::None, FingerFault::None, FingerFault::None,
                             FingerFault::None, FingerFault::None};
};

// "flat:4,fist,thumb:2.5"; false with `why` for anything else.
bool ParsePoseSteps(const std::string& text, std::vector<PoseStep>* out, std::string* why);
// "2" or "2,4": finger numbers 1..5; false for anything else.
bool ParseFingerNumbers(const std::string& text, std::vector<int>* out);

// The raw readings of a still hand in `pose`, counted from the thumb, before any fault: what
// a well-fitted glove reads flat, in a fist and with the thumb across the palm.
struct PoseReadings {
    int finger[5];
};
PoseReadings ReadingsOf(HandPose pose);

// Plays a script: which step is held at a time, and the sample the glove sends then.
class PosePlayer {
public:
    explicit PosePlayer(PoseScript script);

    // The step held `t` seconds after the start (times in order, from 0).
    int StepAt(double t);
    // The next-pose request: the step held at `t` ends now (the last one never ends).
    void Advance(double t);
    // The glove's sample at `t`, with jitter drawn from `noise`.
    Sample At(double t, uint32_t noise);

    const PoseScript& Script() const { return m_script; }

    static constexpr double kMoveSeconds = 0.3;

private:
    // Brings m_step up to `t`: timed steps that have ended give way to the next one.
    void Catch(double t);
    // The step after this one begins at `t`, moving from where this one is then.
    void NextStep(double t);
    // Readings of step `i` at `t` seconds into it, counted from the thumb, without faults.
    void PoseValues(int i, double intoStep, double t, double out[5]) const;

    PoseScript m_script;
    int m_step = 0;
    double m_stepBegin = 0;
    double m_from[5] = {0, 0, 0, 0, 0}; // where the step's move began, from the thumb
};

} // namespace glovesim
