// Conversions shared by the layout functions.
#pragma once

#include <climits>

// Floating-point value to int, truncating toward zero. Values beyond int (a percentage from an
// extreme range in the project file) saturate, and NaN gives 0, instead of being undefined.
inline int Trunc(double x) {
    if (!(x == x))
        return 0;
    if (x >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (x <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(x);
}
