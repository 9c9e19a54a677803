// Conversions shared by the layout functions.
#pragma once

// Floating-point value to int, truncating toward zero.
inline int Trunc(double x) {
    return static_cast<int>(x);
}
