// A calibration profile: one subject's calibration of one hand, kept as a small text file that a
// person can read and edit (the angles, for instance), and applied to any glove later.
//
//   # Velmara calibration profile ...
//   format = 1
//   hand = Right
//   saved = 2027-01-02T05:15:26+01:00
//   glove = Demo right
//   device = /dev/ttyUSB0
//   thumb = 102 655 102.4 655.1 60
//   index = 98 702 98.25 701.5 90
//   ... middle, ring, little
//
// Each finger line, counted from the thumb so that it fits a glove of either hand: the range the
// percentages span (fmin fmax, raw counts), the raw readings held flat and bent (`- -` when the
// profile has no pose calibration) and the angle in degrees the bent reading stands for.
// The profile's name is its file's name; it is not repeated inside.
#pragma once

#include "PoseCalibration.h"

#include <string>
#include <string_view>

class DataGlove;
class GloveLink;

namespace calib {

constexpr int kProfileFingers = 5;
// The finger keys of the file, from the thumb.
extern const char* const kFingerKeys[kProfileFingers];

struct ProfileFinger {
    int fmin = 0;
    int fmax = 1024;
    bool posed = false; // flat and bent are known
    double flat = 0;
    double bent = 0;
    double angle = 90; // degrees at the bent reading
};

struct Profile {
    std::string name;                       // the file's name without ".profile"
    int hand = 0;                           // 0 Right, 1 Left: the hand it was taken from
    std::string saved;                      // local time with its offset, ISO 8601; may be empty
    std::string glove;                      // label of the glove it was taken from; may be empty
    std::string device;                     // that glove's device; may be empty
    ProfileFinger fingers[kProfileFingers]; // from the thumb
};

bool operator==(const Profile& a, const Profile& b);

// Values a profile holds: fmin and fmax within +-100000 and apart, readings within +-100000,
// the angle from 1 to 180 degrees.
std::string FormatProfile(const Profile& profile);
// On failure `error` names the line and what is wrong with it. `out->name` is left alone.
bool ParseProfile(std::string_view text, Profile* out, std::string* error);

// A profile from a glove of `hand`: its ranges and pose calibration in payload order; fingers
// without a pose calibration keep `defaultAngles` (from the thumb) for a later one.
Profile ProfileOfGlove(const std::string& name, int hand, const int fmin[kProfileFingers],
                       const int fmax[kProfileFingers], const PoseCalibration& pose,
                       const double defaultAngles[kProfileFingers]);

// The same from a glove as it is now: its ranges, the pose calibration its link carries (none
// without a link), its label and device, the time now; fingers without a pose calibration get
// the default angles.
Profile ProfileOfGlove(const std::string& name, const DataGlove& glove, const GloveLink* link);

// What the profile gives a glove of `hand`: ranges and pose calibration in payload order, the
// thumb where that hand has it.
struct ProfileForGlove {
    int fmin[kProfileFingers];
    int fmax[kProfileFingers];
    GloveCalibration calibration; // named after the profile
};
ProfileForGlove ForGlove(const Profile& profile, int hand);

// Whether the profile was taken from a glove of the same hand (the caller asks the operator
// before applying it to the other hand).
bool SameHand(const Profile& profile, int hand);

// Sets the glove's five ranges from the profile and gives the link (when there is one) its pose
// calibration under the profile's name.
void ApplyProfile(const Profile& profile, DataGlove& glove, GloveLink* link);

// Well-formed UTF-8 without control characters other than the tab: what a profile's lines and
// names may hold.
bool CleanText(std::string_view text);

// "2027-01-02T05:15:26+01:00" for now, local time.
std::string NowIso8601();

} // namespace calib
