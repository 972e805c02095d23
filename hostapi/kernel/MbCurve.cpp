/*
 * Gives plane curves a default translation, routed through Transform, and a period wrap that maps
 * the range's end to its start.
 */
#include "hostapi/kernel/MbCurve.h"

#include <cmath>

void MbCurve::Move(const MbVector& v) {
    MbMatrix m;
    Transform(m.Move(v.x, v.y));
}

double MbCurve::NormalizeT(double t) const {
    if (!IsPeriodic()) return t;
    double tmin = GetTMin(), period = GetPeriod();
    if (period <= 0.0) return t;
    t -= std::floor((t - tmin) / period) * period;
    return t >= tmin + period ? t - period : t;
}
