/*
 * Runs the guided calibration as a state machine driven by glove readings and operator commands.
 * Add feeds the hold tracker and records a pose once the hand is still in a new position; Next
 * then asks for the following pose or, after the last, has the verdicts computed. Commands check
 * the phase first, so a call at the wrong moment returns false and changes nothing.
 */
#include "Wizard.h"

#include <algorithm>
#include <cmath>

namespace calib {

namespace {
constexpr double kHoldingFrom = 0.2; // two blocks agree: the hand is settling

bool Has(const std::vector<Pose>& poses, Pose p) {
    return std::find(poses.begin(), poses.end(), p) != poses.end();
}

// Swaps in the whole default list if either pose is lacking, since Judge gives no result without
// both.
WizardOptions Checked(WizardOptions options) {
    if (!Has(options.poses, Pose::Flat) || !Has(options.poses, Pose::Fist))
        options.poses = WizardOptions().poses;
    return options;
}
} // namespace

const char* PhaseName(Phase phase) {
    switch (phase) {
    case Phase::Pose:
        return "pose";
    case Phase::Holding:
        return "holding";
    case Phase::Recorded:
        return "recorded";
    case Phase::Result:
        return "result";
    case Phase::Accepted:
        return "accepted";
    case Phase::Cancelled:
        return "cancelled";
    }
    return "";
}

Wizard::Wizard(int hand, WizardOptions options)
    : m_hand(hand), m_options(Checked(std::move(options))), m_tracker(m_options.hold) {}

bool Wizard::Moved() const {
    if (m_recorded.empty())
        return true;
    const PoseStats& before = m_recorded.back().stats;
    // One finger is enough: with the default 40 counts, 500 to 540 is a move and 500 to 539 is
    // not.
    for (int j = 0; j < kFingers; ++j)
        if (std::fabs(m_hold.stats.mean[j] - before.mean[j]) >= m_options.moveCounts)
            return true;
    return false;
}

void Wizard::Add(const GloveSample& reading) {
    if (m_phase != Phase::Pose && m_phase != Phase::Holding)
        return;
    m_tracker.Add(reading);
    m_hold = m_tracker.State();
    const bool moved = Moved();
    m_unchanged = m_hold.still && !moved;
    if (m_hold.still && moved)
        Record();
    else
        m_phase = moved && m_hold.progress >= kHoldingFrom ? Phase::Holding : Phase::Pose;
}

void Wizard::Record() {
    m_recorded.push_back({CurrentPose(), m_hold.stats});
    m_unchanged = false;
    m_phase = Phase::Recorded;
}

// Old readings must go, or the stillness of the last pose would count towards this one.
void Wizard::AskAgain() {
    m_tracker.Clear();
    m_hold = HoldState();
    m_unchanged = false;
    m_phase = Phase::Pose;
}

bool Wizard::RecordNow() {
    if ((m_phase != Phase::Pose && m_phase != Phase::Holding) || !m_hold.still)
        return false;
    Record();
    return true;
}

bool Wizard::Next() {
    if (m_phase != Phase::Recorded)
        return false;
    if (m_step + 1 < Steps()) {
        ++m_step;
        AskAgain();
        return true;
    }
    // The return value needs no check: Checked ensured a flat hand and a fist, and every step has
    // been recorded by now.
    Judge(m_hand, m_recorded, m_options.angles, m_options.verdicts, &m_result);
    m_phase = Phase::Result;
    return true;
}

bool Wizard::Redo() {
    if (m_phase != Phase::Recorded)
        return false;
    // The pose before becomes the last again, so Moved compares with that one.
    m_recorded.pop_back();
    AskAgain();
    return true;
}

bool Wizard::Accept() {
    if (m_phase != Phase::Result)
        return false;
    // Changes the phase only; nothing is written to the glove here.
    m_phase = Phase::Accepted;
    return true;
}

bool Wizard::Cancel() {
    if (m_phase == Phase::Accepted || m_phase == Phase::Cancelled)
        return false;
    m_phase = Phase::Cancelled;
    return true;
}

} // namespace calib
