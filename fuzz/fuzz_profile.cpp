// Feeds arbitrary bytes to the calibration profile reader: it refuses with a reason or accepts,
// and what it accepts, written again, reads back to the same profile and the same text.
#include "Profile.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    calib::Profile first;
    std::string error;
    if (!calib::ParseProfile(text, &first, &error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    const std::string written = calib::FormatProfile(first);
    calib::Profile again;
    if (!calib::ParseProfile(written, &again, &error) || !(again == first) ||
        calib::FormatProfile(again) != written)
        std::abort();
    // What the profile gives a glove of either hand stays within what the file allowed.
    for (int hand : {0, 1}) {
        const calib::ProfileForGlove g = calib::ForGlove(first, hand);
        for (int j = 0; j < calib::kProfileFingers; ++j)
            if (g.fmin[j] == g.fmax[j] || g.calibration.pose.flexedDeg[j] < 1 ||
                g.calibration.pose.flexedDeg[j] > 180)
                std::abort();
    }
    return 0;
}
