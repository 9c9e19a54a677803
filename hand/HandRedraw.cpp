#include "HandRedraw.h"

#include <cmath>

namespace hand {

namespace {
bool Moved(double a, double b) {
    return std::fabs(a - b) >= kVisibleDeg;
}
} // namespace

bool PoseMoved(const HandPose& drawn, const HandPose& now) {
    if (drawn.left != now.left)
        return true;
    for (int a = 0; a < kFingers; ++a)
        if (Moved(drawn.fingerDeg[a], now.fingerDeg[a]))
            return true;
    return Moved(drawn.rollDeg, now.rollDeg) || Moved(drawn.pitchDeg, now.pitchDeg);
}

bool NeedsDraw(const HandPicture& drawn, const HandPicture& now) {
    if (drawn.w != now.w || drawn.h != now.h || drawn.view != now.view || drawn.bend != now.bend ||
        drawn.header != now.header || drawn.reason != now.reason ||
        drawn.hands.size() != now.hands.size())
        return true;
    for (size_t i = 0; i < now.hands.size(); ++i)
        if (PoseMoved(drawn.hands[i], now.hands[i]))
            return true;
    return false;
}

} // namespace hand
