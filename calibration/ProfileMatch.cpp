/*
 * Pairs gloves with profiles of the same hand, writing glove id and profile index to `out`. A
 * first pass refuses two profiles of one hand, so a glove can match one profile at most. A second
 * pass collects the gloves per profile and stops at the first profile that fits none.
 */
#include "ProfileMatch.h"

namespace calib {

namespace {
const char* HandWord(int hand) {
    return hand == 0 ? "Right" : "Left";
}
} // namespace

bool MatchProfiles(const std::vector<Profile>& profiles, const std::vector<RunGlove>& gloves,
                   std::vector<ProfileChoice>* out, std::string* why) {
    out->clear();
    for (std::size_t i = 0; i < profiles.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (SameHand(profiles[k], profiles[i].hand)) {
                *why = "'" + profiles[k].name + "' and '" + profiles[i].name +
                       "' are both profiles of a " + HandWord(profiles[i].hand) +
                       " hand; name one per hand";
                return false;
            }
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        bool fits = false;
        for (const RunGlove& g : gloves)
            if (SameHand(profiles[i], g.hand)) {
                // Two gloves of the same hand both get this profile; `i` is valid only for the
                // `profiles` passed in.
                out->push_back({g.id, i});
                fits = true;
            }
        if (fits)
            continue;
        std::string hands;
        for (const RunGlove& g : gloves)
            hands += (hands.empty() ? "" : ", ") + std::to_string(g.id) + " " + HandWord(g.hand);
        *why = "'" + profiles[i].name + "' is a profile of a " + HandWord(profiles[i].hand) +
               " hand and no glove of the run is one (its gloves: " +
               (hands.empty() ? std::string("none") : hands) + ")";
        return false;
    }
    return true;
}

} // namespace calib
