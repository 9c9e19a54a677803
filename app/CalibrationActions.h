// What the calibration dialogs do to the session's gloves, without windows: accept a guided
// calibration, apply a profile, save a glove's calibration as a profile. The dialogs only ask
// the operator and show what these return.
//
// Accepting or applying on a glove whose Self Calibration is learning ends that learning first:
// it would otherwise go on widening the ranges just set with every packet. Pressing Self
// Calibration again starts it afresh, as always.
#pragma once

#include "ProfileStore.h"
#include "Wizard.h"

#include <string>

class Session;

namespace calibgui {

struct Applied {
    bool ok = false;
    bool learningEnded = false; // Self Calibration was learning and no longer is
    std::string problem;        // a whole sentence when not ok
};

// The glove a calibration may act on: a glove of the project (not a replayed one), by id.
// Null when there is none.
DataGlove* CalibratableGlove(Session& session, int gloveId);
// Whether the glove samples now, so that the guided calibration can read it; `why` says what
// to do when it does not.
bool CanCalibrate(Session& session, int gloveId, std::string* why);

// The wizard's result on glove `gloveId`: its ranges replaced where the result says so, its
// link given the pose calibration (no profile).
Applied AcceptResult(Session& session, int gloveId, const calib::CalibrationResult& result);
// The profile on glove `gloveId`, whichever hand (the caller asks first for the other one).
Applied ApplyProfileTo(Session& session, int gloveId, const calib::Profile& profile);
// Saves glove `gloveId`'s calibration as profile `name` (replacing one of that name only with
// `replace`); the glove's calibration is then named after it, as if it had been applied.
Applied SaveAsProfile(Session& session, int gloveId, const std::string& name,
                      calib::ProfileStore& store, bool replace);

// The name of payload finger `finger` on a glove of `hand`, as the finger panel names it.
const char* FingerName(int finger, int hand);

} // namespace calibgui
