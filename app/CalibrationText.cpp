/*
 * Turns the state of a calibration wizard and its finished result into the text an operator reads.
 * The functions keep no state and change nothing they are given, so they can be called again on
 * every refresh. StatusLine picks its sentence by the wizard's phase and asks MovingFingers for
 * the culprits while a hold is running. Once there is a result, RowOf, AdviceText and AnglesLine
 * each format a part of it, sharing the small number and list helpers at the top.
 */
#include "CalibrationText.h"

#include "CalibrationActions.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace calibgui {

namespace {
std::string Lower(std::string s) {
    // The cast is needed: tolower is defined only for unsigned char values and EOF, and a plain
    // char may be negative.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "index", "index and middle", "thumb, index and ring".
std::string List(const std::vector<std::string>& names) {
    std::string out;
    // The separator goes in front of each name: of three, the second gets ", " and the third,
    // being last, " and ".
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

std::string Whole(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}
} // namespace

std::string StepTitle(const calib::Wizard& wizard) {
    return "Step " + std::to_string(wizard.Step() + 1) + " of " + std::to_string(wizard.Steps()) +
           ": " + calib::PoseName(wizard.CurrentPose());
}

std::string MovingFingers(const calib::HoldState& hold, int hand) {
    if (hold.stats.count == 0)
        return std::string();
    std::vector<std::string> names;
    // The negated test counts a spread equal to its limit, or one that is not a number, as moving.
    for (int j = 0; j < calib::kFingers; ++j)
        if (!(hold.spread[j] < hold.limit[j]))
            names.push_back(Lower(FingerName(j, hand)));
    return List(names);
}

std::string StatusLine(const calib::Wizard& wizard) {
    using calib::Phase;
    // Read ahead of the switch, so CurrentPose is called in every phase, Result and Cancelled
    // included.
    const std::string pose = calib::PoseName(wizard.CurrentPose());
    switch (wizard.GetPhase()) {
    case Phase::Pose:
        if (wizard.Unchanged())
            return "The hand is still but reads as in the pose before: make the " + pose +
                   ", or press Record Anyway if the hand is already in it.";
        return "Make the " + pose + " and hold the hand still.";
    case Phase::Holding: {
        // Rounded down, so 0.999 shows 99 % and 100 % appears only once the hold is complete.
        const int percent = static_cast<int>(std::floor(wizard.Hold().progress * 100));
        const std::string moving = MovingFingers(wizard.Hold(), wizard.Hand());
        return "Hold still... " + std::to_string(percent) + " %" +
               (moving.empty() ? "" : " (" + moving + " still moving)");
    }
    case Phase::Recorded:
        // This test also guards PoseAt below: after the last step there is no next pose to name.
        if (wizard.Step() + 1 < wizard.Steps())
            return "Recorded the " + pose + ". Press Next for the " +
                   calib::PoseName(wizard.PoseAt(wizard.Step() + 1)) + ", or Redo to record " +
                   "it again.";
        return "Recorded the " + pose +
               ". Press Next to see the result, or Redo to record it "
               "again.";
    case Phase::Result:
        return "Check each finger's verdict, then Accept to use these ranges, or Cancel to keep "
               "the ones the glove has.";
    case Phase::Accepted:
        return "Accepted.";
    case Phase::Cancelled:
        return "Cancelled: the glove's calibration is as it was.";
    }
    return std::string();
}

std::string CountsText(double counts) {
    // Rounding comes before the choice of sign, so 0.4 gives "0" and not "+0".
    const long v = std::lround(counts);
    return (v > 0 ? "+" : "") + std::to_string(v);
}

std::string ShareText(double share) {
    char text[32];
    // The switch is at 9.95 because "%.1f" would round from there to "10.0": 9.94 gives "9.9 %",
    // 9.96 gives "10 %".
    const double percent = share * 100;
    std::snprintf(text, sizeof text, percent < 9.95 ? "%.1f %%" : "%.0f %%", percent);
    return text;
}

ResultRow RowOf(const calib::FingerResult& f, int finger, int hand) {
    char noise[32];
    std::snprintf(noise, sizeof noise, "%.1f", f.noise);
    // Filled by position: all seven fields are strings, so a swapped pair would still compile and
    // land in the wrong column.
    return {FingerName(finger, hand),     Whole(f.flat),      Whole(f.flexed),
            CountsText(f.range),          ShareText(f.share), noise,
            calib::VerdictName(f.verdict)};
}

std::string AdviceText(const calib::CalibrationResult& result) {
    std::string out;
    for (int j = 0; j < calib::kFingers; ++j) {
        const calib::Verdict v = result.fingers[j].verdict;
        if (v == calib::Verdict::Ok)
            continue;
        out += (out.empty() ? "" : "\n") + std::string(FingerName(j, result.hand)) + ", " +
               calib::VerdictName(v) + ": " + calib::VerdictAdvice(v);
    }
    if (out.empty())
        return "Every finger is ok: Accept to use these ranges.";
    return out;
}

std::string AnglesLine(const calib::CalibrationResult& result) {
    // The thumb's angle, then the fingers' when they share one (the defaults do).
    const int thumb = ThumbIndex(result.hand);
    std::string fingers;
    bool same = true;
    // Negative means no finger's angle taken yet, which relies on bent angles not being negative.
    double first = -1;
    for (int j = 0; j < calib::kFingers; ++j) {
        if (j == thumb)
            continue;
        if (first < 0)
            first = result.pose.flexedDeg[j];
        same = same && result.pose.flexedDeg[j] == first;
        fingers += (fingers.empty() ? "" : ", ") + Lower(FingerName(j, result.hand)) + " " +
                   Whole(result.pose.flexedDeg[j]) + "\u00b0";
    }
    // The shared angle stands alone only if all the non-thumb angles are exactly equal; with 90
    // and 85 each finger is listed by name.
    const std::string bent = same ? Whole(first) + "\u00b0" : fingers;
    return "Angles: 0\u00b0 flat, " + bent + " bent (thumb " + Whole(result.pose.flexedDeg[thumb]) +
           "\u00b0); a profile can change them.";
}

} // namespace calibgui
