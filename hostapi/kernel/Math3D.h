#pragma once

// Tolerances of the kernel (Math3D, lengths in millimetres) and of the 2D mathematics (Math).
// They are published here once; callers compare against them by name, never by value.

#include <cmath>

namespace Math3D {
inline constexpr double lengthEpsilon = 1.0e-7; // two points closer than this are one point
inline constexpr double lengthEpsilonByTwo = lengthEpsilon * 0.5;
inline constexpr double lengthMax = 1.0e7;          // no model length exceeds this
inline constexpr double absEpsilon = 1.0e-12;       // floating-point noise
inline constexpr double angleEpsilon = 1.0e-8;      // radians
inline constexpr double angleRegion = 1.0e-5;       // radians, coarse comparisons
inline constexpr double paramEpsilon = 1.0e-8;      // curve and surface parameters
inline constexpr double constParamEpsilon = 1.0e-9; // parameters fixed by construction
inline constexpr double paramRegion = 1.0e-5;       // parameters, coarse comparisons
inline constexpr double constDoubleRegion = 1.0e-6; // relative comparison of two reals
inline constexpr double determinantMin = 1.0e-12;   // below: a matrix is singular
inline constexpr double determinantMax = 1.0e12;    // above: a matrix is degenerate
inline constexpr double deltaMin = 1.0e-4;          // least step of iterative evaluations

// A difference of parameters on a periodic curve brought into (paramEpsilon, period]: the run from
// one parameter to the other in the positive direction, a whole period for equal ones (and for
// values that are not finite).
inline double PeriodicRun(double difference, double period) {
    if (!std::isfinite(difference) || !(period > 0.0)) return period;
    double run = difference - period * std::floor(difference / period);
    if (run >= 0.0 && run <= paramEpsilon) run += period;
    return run > 0.0 && run <= period ? run : period; // a difference too large keeps no digits
}
} // namespace Math3D

namespace Math {
inline constexpr double PI = 3.14159265358979323846;
inline constexpr double PI2 = 2.0 * PI;
inline constexpr double LengthEps = 1.0e-6; // 2D lengths
} // namespace Math
