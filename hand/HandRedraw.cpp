/*
 * Limits redrawing by two separate tests: whether the picture would visibly differ, and how long
 * to wait after the last one. The functions hold no state, so the caller keeps the drawn picture
 * and the running cost.
 */
#include "HandRedraw.h"

#include <algorithm>
#include <cmath>

namespace hand {

namespace {
bool Moved(double a, double b) {
    return std::fabs(a - b) >= kVisibleDeg;
}
} // namespace

int64_t FrameIntervalNs(int64_t drawCpuNs, int64_t periodNs) {
    if (periodNs <= 0)
        periodNs = kDefaultPeriodNs;
    // A period longer than kMaxFrameNs divides to 0; the floor of 1 keeps the clamp's bounds in
    // order.
    const int64_t most = std::max<int64_t>(1, kMaxFrameNs / periodNs);
    const double frames =
        std::ceil(double(std::max<int64_t>(drawCpuNs, 0)) / (kDrawShare * double(periodNs)));
    const int64_t k = std::clamp(int64_t(frames), int64_t(1), most);
    // At 60 Hz, 0.9 ms of drawing gives 2.7 frames, so k = 3 and the wait is 2.5 periods, about
    // 41.7 ms.
    return k * periodNs - periodNs / 2;
}

int64_t AverageCost(int64_t average, int64_t latest) {
    return average <= 0 ? latest : average + (latest - average) / 8;
}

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
    // The sizes are equal by now, so one index fits both lists.
    for (size_t i = 0; i < now.hands.size(); ++i)
        if (PoseMoved(drawn.hands[i], now.hands[i]))
            return true;
    return false;
}

} // namespace hand
