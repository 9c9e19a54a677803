// The steps of the guided calibration, without windows: the dialog that shows them feeds the
// glove's readings in and calls the operator's commands; everything it shows comes from here.
//
//   Pose      the pose is asked for; the hand has not yet held a new pose
//   Holding   it holds a new pose and has been still for part of the last second
//   Recorded  held still for a whole second: the pose's readings are kept (Next or Redo)
//   Result    all poses recorded: the verdicts wait for Accept or Cancel
//   Accepted, Cancelled  the end
//
// After the first pose, a pose counts as new only once some finger reads at least 40 counts
// away from the pose before, so that the hand still held from the last step is not taken for
// the next pose at once. When the hand is still but unchanged (it has not moved yet, or its
// sensors do not respond), Unchanged() says so and RecordNow() records it all the same.
#pragma once

#include "Hold.h"
#include "Verdict.h"

#include <vector>

namespace calib {

enum class Phase { Pose, Holding, Recorded, Result, Accepted, Cancelled };
const char* PhaseName(Phase phase);

struct WizardOptions {
    // Must hold a flat hand and a fist; a list without them gets the default one.
    std::vector<Pose> poses = {Pose::Flat, Pose::Fist, Pose::ThumbAcross};
    HoldRule hold;
    VerdictRules verdicts;
    FingerAngles angles;
    double moveCounts = 40;
};

class Wizard {
public:
    explicit Wizard(int hand, WizardOptions options = {});

    // A reading of the glove, in time order. Taken only while a pose is asked for or held.
    void Add(const GloveSample& reading);

    Phase GetPhase() const { return m_phase; }
    int Step() const { return m_step; } // the pose asked for or just recorded, from 0
    int Steps() const { return static_cast<int>(m_options.poses.size()); }
    Pose CurrentPose() const { return PoseAt(m_step); }
    Pose PoseAt(int step) const { return m_options.poses[static_cast<std::size_t>(step)]; }
    int Hand() const { return m_hand; }
    const HoldState& Hold() const { return m_hold; }
    bool Unchanged() const { return m_unchanged; }

    // The operator's commands; each returns false (and changes nothing) where it does not
    // apply.
    bool RecordNow(); // Pose or Holding, with the hand still
    bool Next();      // Recorded: on to the next pose, or to the result after the last
    bool Redo();      // Recorded: forget this pose's readings and ask for it again
    bool Accept();    // Result
    bool Cancel();    // any phase before the end

    const std::vector<RecordedPose>& Recorded() const { return m_recorded; }
    // Valid in Result and Accepted.
    const CalibrationResult& Result() const { return m_result; }

private:
    bool Moved() const;
    void Record();
    void AskAgain();

    const int m_hand;
    WizardOptions m_options;
    Phase m_phase = Phase::Pose;
    int m_step = 0;
    HoldTracker m_tracker;
    HoldState m_hold;
    bool m_unchanged = false;
    std::vector<RecordedPose> m_recorded;
    CalibrationResult m_result;
};

} // namespace calib
