// The words and numbers of the guided calibration's dialog, without windows: the step's title,
// the line that tells the operator what happens now, the result table's cells and the advice
// under it.
#pragma once

#include "Wizard.h"

#include <string>

namespace calibgui {

// "Step 2 of 3: fist".
std::string StepTitle(const calib::Wizard& wizard);
// What the operator is to do now, for the phase the wizard is in; `hand` names the fingers.
std::string StatusLine(const calib::Wizard& wizard);
// The fingers whose readings still move too much for the hold, by name ("index and middle");
// empty when none does or the hold has no readings yet.
std::string MovingFingers(const calib::HoldState& hold, int hand);

// One finger's row of the result table.
struct ResultRow {
    std::string finger, flat, bent, range, share, noise, verdict;
};
ResultRow RowOf(const calib::FingerResult& f, int finger, int hand);
// "+580" / "-300" / "0": signed whole counts.
std::string CountsText(double counts);
// "57 %", "3.5 %" below 10 %: a share of the sensor's span (0..1).
std::string ShareText(double share);
// One line per finger that is not ok: "Index, dead: <what to do>"; a sentence saying all is
// well when every finger is ok.
std::string AdviceText(const calib::CalibrationResult& result);
// What the degrees will be: "Angles: 0° flat, 90° bent (thumb 60°)".
std::string AnglesLine(const calib::CalibrationResult& result);

} // namespace calibgui
