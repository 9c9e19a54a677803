#include "GlovePacket.h"

#include <algorithm>
#include <cmath>

namespace glovesim {

namespace {
constexpr double kPi = 3.14159265358979323846;
// One g in accelerometer units; the receiver shows roll and pitch as 180 degrees per 32767.
constexpr double kGravity = 16384.0;

int Clamp(double v, int lo, int hi) {
    return static_cast<int>(std::lround(std::clamp(v, double(lo), double(hi))));
}
} // namespace

Sample MovingSample(double t, uint32_t noise) {
    Sample s;
    // Fingers close and open at slightly different paces, thumb slowest.
    static const double hz[5] = {0.35, 0.5, 0.55, 0.6, 0.65};
    for (int j = 0; j < 5; ++j) {
        const double phase = 2 * kPi * hz[j] * t + j * 0.6;
        s.finger[j] = Clamp(512 + 450 * std::sin(phase), 0, 1023);
    }
    // Tilt: roll up to 60 degrees, pitch up to 35 degrees; gravity projects onto the axes.
    const double roll = (60.0 * kPi / 180) * std::sin(2 * kPi * 0.2 * t);
    const double pitch = (35.0 * kPi / 180) * std::sin(2 * kPi * 0.13 * t + 1.0);
    const int jitter[3] = {int(noise % 61) - 30, int((noise >> 8) % 61) - 30,
                           int((noise >> 16) % 61) - 30};
    s.acc[0] = Clamp(kGravity * std::sin(roll) + jitter[0], -32767, 32767);
    s.acc[1] = Clamp(kGravity * std::sin(pitch) + jitter[1], -32767, 32767);
    s.acc[2] = Clamp(kGravity * std::cos(roll) * std::cos(pitch) + jitter[2], -32767, 32767);
    return s;
}

} // namespace glovesim
