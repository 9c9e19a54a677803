// Which profile each glove of a run gets when profiles are named for the run as a whole (the
// command line's --profile): the one of its hand.
#pragma once

#include "Profile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace calib {

struct RunGlove {
    int id = 0;
    int hand = 0; // 0 Right, any other Left
};

struct ProfileChoice {
    int gloveId = 0;
    std::size_t profile = 0; // index into the profiles matched
};

// Each glove gets the profile of its hand, a glove of a hand without one gets none. Refused,
// with `why`, when two profiles are of one hand or a profile fits no glove of the run.
bool MatchProfiles(const std::vector<Profile>& profiles, const std::vector<RunGlove>& gloves,
                   std::vector<ProfileChoice>* out, std::string* why);

} // namespace calib
