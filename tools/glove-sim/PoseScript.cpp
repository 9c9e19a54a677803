/*
 * Parses pose scripts and plays them back as glove samples. For each request the player first
 * catches up with the asked time, then works out the current step's readings counted from the
 * thumb, and last puts them in payload order with faults and jitter added. The step index, the
 * step's start time and the readings it started from carry over between calls, and steps only go
 * forward, so times must be asked for in order.
 */
#include "PoseScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace glovesim {

namespace {
// One g on Z: a hand held level, palm down.
constexpr int kLevel[3] = {0, 0, 16384};

int Clamp(double v, int lo, int hi) {
    return static_cast<int>(std::lround(std::clamp(v, double(lo), double(hi))));
}

// Thumb-first index of payload finger `j` on a glove of `hand` (its own inverse).
int FromThumb(int hand, int j) {
    // On a left glove payload finger 0 is number 4 from the thumb, and payload finger 4 is the
    // thumb itself.
    return hand == 0 ? j : 4 - j;
}

bool PoseOfWord(const std::string& word, HandPose* out) {
    for (HandPose p : {HandPose::Flat, HandPose::Fist, HandPose::ThumbAcross, HandPose::Moving})
        if (word == HandPoseWord(p)) {
            *out = p;
            return true;
        }
    return false;
}
} // namespace

const char* HandPoseWord(HandPose pose) {
    switch (pose) {
    case HandPose::Flat:
        return "flat";
    case HandPose::Fist:
        return "fist";
    case HandPose::ThumbAcross:
        return "thumb";
    case HandPose::Moving:
        return "move";
    }
    return "";
}

bool ParsePoseSteps(const std::string& text, std::vector<PoseStep>* out, std::string* why) {
    out->clear();
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        PoseStep step;
        const std::size_t colon = part.find(':');
        if (!PoseOfWord(part.substr(0, colon), &step.pose)) {
            *why = "unknown pose '" + part.substr(0, colon) + "' (flat, fist, thumb or move)";
            return false;
        }
        if (colon != std::string::npos) {
            const std::string number = part.substr(colon + 1);
            char* end = nullptr;
            step.seconds = std::strtod(number.c_str(), &end);
            // Written as !(x > 0) so that NaN, which strtod accepts, is refused too. A non-zero
            // *end means text follows the number, as in "4s".
            if (number.empty() || *end || !(step.seconds > 0) || step.seconds > 86400) {
                *why = "'" + part + "': a pose is held for more than 0 and at most 86400 s";
                return false;
            }
        }
        out->push_back(step);
    }
    // getline gives no empty last part for "flat,", so the trailing comma needs its own test;
    // "flat,,fist" has already failed above on its empty word.
    if (out->empty() || (!text.empty() && text.back() == ',')) {
        *why = "give at least one pose, like flat:4,fist:4,thumb:4";
        return false;
    }
    return true;
}

bool ParseFingerNumbers(const std::string& text, std::vector<int>* out) {
    out->clear();
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        if (part.size() != 1 || part[0] < '1' || part[0] > '5')
            return false;
        out->push_back(part[0] - '0');
    }
    // Empty text leaves the list empty, and && then keeps back() from being called on an empty
    // string.
    return !out->empty() && text.back() != ',';
}

PoseReadings ReadingsOf(HandPose pose) {
    switch (pose) {
    case HandPose::Fist: // the thumb lies over the fingers, bent less than in thumb-across
        return {{560, 860, 880, 850, 820}};
    case HandPose::ThumbAcross:
        return {{780, 170, 150, 160, 170}};
    case HandPose::Flat:
    case HandPose::Moving:
        break;
    }
    return {{150, 130, 120, 140, 160}};
}

PosePlayer::PosePlayer(PoseScript script) : m_script(std::move(script)) {
    // With at least one step present, m_step is a valid index from the start.
    if (m_script.steps.empty())
        m_script.steps.push_back({HandPose::Flat, -1});
}

// One call may pass several steps: with flat:4,fist:4,thumb:4 a first call at t = 9 starts the
// fist at 4 and the thumb at 8. The loop ends at the last step without reading its time.
void PosePlayer::Catch(double t) {
    while (m_step + 1 < static_cast<int>(m_script.steps.size())) {
        const double seconds = m_script.steps[static_cast<std::size_t>(m_step)].seconds;
        if (seconds < 0 || t < m_stepBegin + seconds)
            return;
        // The next step starts at the planned end, not at `t`, so late calls do not shift the rest
        // of the script.
        NextStep(m_stepBegin + seconds);
    }
}

void PosePlayer::NextStep(double t) {
    // Taken into a local array because PoseValues still reads m_from when the old step is cut
    // short during its own move.
    double from[5];
    PoseValues(m_step, t - m_stepBegin, t, from);
    ++m_step;
    m_stepBegin = t;
    std::copy(from, from + 5, m_from);
}

int PosePlayer::StepAt(double t) {
    Catch(t);
    return m_step;
}

void PosePlayer::Advance(double t) {
    Catch(t);
    if (m_step + 1 < static_cast<int>(m_script.steps.size()))
        NextStep(t);
}

void PosePlayer::PoseValues(int i, double intoStep, double t, double out[5]) const {
    const HandPose pose = m_script.steps[static_cast<std::size_t>(i)].pose;
    if (pose == HandPose::Moving) {
        const Sample moving = MovingSample(t, 0);
        for (int a = 0; a < 5; ++a)
            out[a] = moving.finger[FromThumb(m_script.hand, a)];
    } else {
        const PoseReadings r = ReadingsOf(pose);
        for (int a = 0; a < 5; ++a)
            out[a] = r.finger[a];
    }
    // The first step has no pose to come from. From flat to fist, the finger next to the thumb is
    // at 130 + (860 - 130) * 0.5 = 495 after 0.15 s.
    if (i > 0 && intoStep < kMoveSeconds) {
        const double k = std::max(0.0, intoStep) / kMoveSeconds;
        for (int a = 0; a < 5; ++a)
            out[a] = m_from[a] + (out[a] - m_from[a]) * k;
    }
}

Sample PosePlayer::At(double t, uint32_t noise) {
    Catch(t);
    double v[5];
    PoseValues(m_step, t - m_stepBegin, t, v);
    const PoseReadings flat = ReadingsOf(HandPose::Flat);
    const PoseReadings fist = ReadingsOf(HandPose::Fist);
    Sample s;
    for (int j = 0; j < 5; ++j) {
        const int a = FromThumb(m_script.hand, j);
        double reading = v[a];
        // Each finger looks at the noise from another bit on, giving -2 to 2: noise 100 gives
        // finger 0 100 % 5 - 2 = -2 and finger 1 12 % 5 - 2 = 0.
        int jitter = static_cast<int>((noise >> (j * 3)) % 5) - 2;
        switch (m_script.faults[j]) {
        case FingerFault::Dead: // the reading never follows the finger
            reading = flat.finger[a];
            break;
        case FingerFault::Reversed: // fitted back to front: falls as the finger bends
            reading = flat.finger[a] + fist.finger[a] - reading;
            break;
        case FingerFault::Noisy:
            jitter = static_cast<int>((noise >> (j * 3)) % 61) - 30;
            break;
        case FingerFault::None:
            break;
        }
        // The limits matter for a reversed thumb laid across the palm: 150 + 560 - 780 = -70 goes
        // out as 0.
        s.finger[j] = Clamp(reading + jitter, 0, 1023);
    }
    for (int axis = 0; axis < 3; ++axis)
        s.acc[axis] =
            Clamp(kLevel[axis] + static_cast<int>((noise >> (8 * axis)) % 61) - 30, -32767, 32767);
    return s;
}

} // namespace glovesim
