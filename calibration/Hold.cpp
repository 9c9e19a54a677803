#include "Hold.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace calib {

namespace {
struct Block {
    int count = 0;
    int64_t oldestNs = 0;
    double sum[kFingers] = {0, 0, 0, 0, 0};
    double sumSq[kFingers] = {0, 0, 0, 0, 0};
    double Mean(int j) const { return sum[j] / count; }
    double Deviation(int j) const {
        return std::sqrt(std::max(0.0, sumSq[j] - sum[j] * sum[j] / count) / (count - 1));
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// `at(i)` gives reading i of `count`, oldest first.
template <typename At> HoldState Evaluate(At at, std::size_t count, const HoldRule& rule) {
    HoldState state;
    if (count == 0 || rule.blocks < 1 || rule.windowNs < rule.blocks || rule.minPerBlock < 2)
        return state;
    const int64_t end = at(count - 1).timeNs;
    const int64_t blockNs = rule.windowNs / rule.blocks;
    // Block 0 is the newest: readings less than blockNs older than the newest one.
    std::vector<Block> blocks(static_cast<std::size_t>(rule.blocks));
    for (std::size_t i = count; i-- > 0;) {
        const GloveSample& r = at(i);
        const int64_t b = (end - r.timeNs) / blockNs;
        if (b >= rule.blocks)
            break;
        if (b < 0)
            continue;
        Block& block = blocks[static_cast<std::size_t>(b)];
        ++block.count;
        block.oldestNs = r.timeNs;
        for (int j = 0; j < kFingers; ++j) {
            const double v = r.fingerRaw[j];
            block.sum[j] += v;
            block.sumSq[j] += v * v;
        }
    }

    // Mean and spread over the blocks that have readings; the jitter is the median of the
    // blocks' own deviations, so that neither a slow drift nor the end of a move into the pose
    // at the window's edge counts as noise.
    int used = 0;
    double total[kFingers] = {0, 0, 0, 0, 0};
    double lo[kFingers], hi[kFingers];
    std::vector<double> deviations[kFingers];
    for (const Block& block : blocks) {
        if (block.count < rule.minPerBlock)
            continue;
        for (int j = 0; j < kFingers; ++j) {
            total[j] += block.sum[j];
            lo[j] = used ? std::min(lo[j], block.Mean(j)) : block.Mean(j);
            hi[j] = used ? std::max(hi[j], block.Mean(j)) : block.Mean(j);
            deviations[j].push_back(block.Deviation(j));
        }
        used += block.count;
    }
    if (used == 0)
        return state;
    state.stats.count = used;
    const double perBlock = double(used) / deviations[0].size();
    for (int j = 0; j < kFingers; ++j) {
        state.stats.mean[j] = total[j] / used;
        state.stats.noise[j] = Median(deviations[j]);
        state.spread[j] = hi[j] - lo[j];
        state.limit[j] = std::max(rule.maxSpread,
                                  rule.noiseAllowance * state.stats.noise[j] / std::sqrt(perBlock));
    }

    // How far back from the newest reading the block means stay within every finger's limit.
    int held = 0;
    int64_t heldFromNs = end;
    for (const Block& block : blocks) {
        if (block.count < rule.minPerBlock)
            break;
        bool inside = true;
        for (int j = 0; j < kFingers; ++j) {
            lo[j] = held ? std::min(lo[j], block.Mean(j)) : block.Mean(j);
            hi[j] = held ? std::max(hi[j], block.Mean(j)) : block.Mean(j);
            inside = inside && hi[j] - lo[j] < state.limit[j];
        }
        if (!inside)
            break;
        ++held;
        heldFromNs = block.oldestNs;
    }
    // The oldest block must reach back at least half its length: a second less half a block.
    const double needNs = rule.windowNs - blockNs / 2.0;
    state.progress = std::min(1.0, (end - heldFromNs) / needNs);
    state.still = held == rule.blocks && state.progress >= 1;
    if (!state.still)
        state.progress = std::min(state.progress, 0.99);
    return state;
}
} // namespace

HoldState EvaluateHold(const GloveSample* readings, std::size_t count, const HoldRule& rule) {
    return Evaluate([readings](std::size_t i) -> const GloveSample& { return readings[i]; }, count,
                    rule);
}

void HoldTracker::Add(const GloveSample& reading) {
    if (!m_readings.empty() && reading.timeNs < m_readings.back().timeNs)
        m_readings.clear();
    m_readings.push_back(reading);
    while (reading.timeNs - m_readings.front().timeNs >= m_rule.windowNs)
        m_readings.pop_front();
}

HoldState HoldTracker::State() const {
    return Evaluate([this](std::size_t i) -> const GloveSample& { return m_readings[i]; },
                    m_readings.size(), m_rule);
}

} // namespace calib
