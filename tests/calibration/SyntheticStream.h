// Synthetic glove readings for the calibration tests: held poses, moves between them, gaps,
// with seeded Gaussian jitter, at the line's 576 readings a second, rounded and clipped to the
// sensor's 0..1023 like real readings.
#pragma once

#include "GloveSample.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

using Fingers = std::array<double, 5>;

class SyntheticStream {
public:
    explicit SyntheticStream(uint32_t seed = 1, double rate = 576) : m_random(seed), m_rate(rate) {}

    // `seconds` of readings moving linearly from `from` to `to`, jitter `sigma` counts.
    SyntheticStream& Move(const Fingers& from, const Fingers& to, double seconds,
                          const Fingers& sigma = {1, 1, 1, 1, 1}) {
        const int n = static_cast<int>(seconds * m_rate + 0.5);
        for (int i = 0; i < n; ++i) {
            GloveSample s;
            s.seq = m_seq++;
            s.timeNs = m_timeNs;
            m_timeNs += static_cast<int64_t>(1e9 / m_rate);
            for (int j = 0; j < 5; ++j) {
                const double v =
                    from[j] + (to[j] - from[j]) * i / n +
                    (sigma[j] > 0 ? std::normal_distribution<double>(0, sigma[j])(m_random) : 0);
                s.fingerRaw[j] =
                    static_cast<int32_t>(std::min(1023.0, std::max(0.0, std::round(v))));
            }
            m_samples.push_back(s);
        }
        return *this;
    }
    SyntheticStream& Hold(const Fingers& at, double seconds,
                          const Fingers& sigma = {1, 1, 1, 1, 1}) {
        return Move(at, at, seconds, sigma);
    }
    SyntheticStream& Gap(double seconds) {
        m_timeNs += static_cast<int64_t>(seconds * 1e9);
        return *this;
    }
    // A single reading of `value` on finger `finger`, the others at `at`.
    SyntheticStream& Spike(const Fingers& at, int finger, double value) {
        Fingers v = at;
        v[finger] = value;
        return Move(v, v, 1 / m_rate, {0, 0, 0, 0, 0});
    }

    const std::vector<GloveSample>& Samples() const { return m_samples; }

private:
    std::mt19937 m_random;
    double m_rate;
    int64_t m_timeNs = 1'000'000'000;
    uint64_t m_seq = 0;
    std::vector<GloveSample> m_samples;
};
