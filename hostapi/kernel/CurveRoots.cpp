/*
 * Locates zeros of a function along a parameter range and uses them to find where a profile meets
 * an axis. AxisRoots builds the function with its derivative and passes both to ScanRoots, with
 * SagStep setting the distance between scan points. ScanRoots hands promising points to NewtonRoot
 * and returns sorted, distinct roots, which AxisRoots then filters by their distance from the
 * axis. NormalDerivative takes part only when the profile is moved along surface normals. No state
 * is kept between calls.
 */
#include "hostapi/kernel/CurveRoots.h"

#include <algorithm>
#include <cmath>

double SagStep(const MbCurve3D& curve, double t, double sag, double minStep) {
    if (!(sag > 0.0)) return minStep;
    const double range = curve.GetTMax() - curve.GetTMin();
    MbVector3D d1, d2;
    curve.FirstDer(t, d1);
    curve.SecondDer(t, d2);
    const double speed = d1.Length();
    double step = range;
    if (speed > Math3D::absEpsilon) {
        const double k = (d1 | d2).Length() / (speed * speed * speed);
        // A straight stretch, or a point where the first derivative vanishes, leaves the step at
        // the whole range.
        if (k > Math3D::absEpsilon) {
            // The arc whose chord stands off it by the sag: 2 R acos(1 - sag / R).
            const double radius = 1.0 / k;
            // The clamp covers a sag above the diameter: with R = 0.1 and sag = 0.3 the argument
            // -2 becomes -1, giving the full circle, 0.628. With R = 1 the arc is 2 acos(0.7),
            // about 1.59.
            const double arc = 2.0 * radius * std::acos(std::max(-1.0, 1.0 - sag / radius));
            step = std::min(range, arc / speed);
        }
    }
    return std::isfinite(step) ? std::max(step, minStep) : minStep;
}

MbVector3D NormalDerivative(const MbSurface& surface, double u, double v, bool alongU) {
    MbVector3D su, sv, s2, suv;
    surface.DeriveU(u, v, su);
    surface.DeriveV(u, v, sv);
    surface.DeriveUV(u, v, suv);
    if (alongU)
        surface.DeriveUU(u, v, s2);
    else
        surface.DeriveVV(u, v, s2);
    const MbVector3D n = su | sv;
    const double length = n.Length();
    if (length < Math3D::absEpsilon) return MbVector3D();
    const MbVector3D dn = alongU ? (s2 | sv) + (su | suv) : (suv | sv) + (su | s2);
    const MbVector3D unit = n * (1.0 / length);
    // The part of dn along the normal only changes its length, so it is taken out before scaling;
    // what remains is the turning of the unit normal.
    return (dn - unit * (unit * dn)) * (1.0 / length);
}

bool NewtonRoot(const RootFunction& fn, double& t, double low, double high, int maxIterations) {
    for (int i = 0; i < maxIterations; ++i) {
        double f = 0.0, df = 0.0;
        if (!fn(t, f, df) || !(std::fabs(df) > Math3D::absEpsilon) || !std::isfinite(f)) return false;
        const double step = f / df;
        t = std::clamp(t - step, low, high);
        // The step is tested before clamping, so t held at a bound by a root outside the range
        // does not count as converged: for f = t - 3 on [0, 2], t stays at 2 with a step of -1
        // until the iterations run out.
        if (std::fabs(step) < Math3D::constParamEpsilon) return true;
    }
    return false;
}

std::vector<double> ScanRoots(const RootFunction& fn, double t1, double t2, const std::function<double(double)>& step,
                              int maxIterations) {
    std::vector<double> roots;
    if (!(t2 > t1)) return roots;
    const double minStep = (t2 - t1) * Math3D::paramRegion;
    auto stepAt = [&](double t) {
        const double s = step(t);
        return std::isfinite(s) ? std::max(s, minStep) : minStep;
    };
    const double endStep = stepAt(t2);
    double previous = 0.0;
    bool havePrevious = false;
    double t = t1;
    for (int point = 0; point < maxScanPoints; ++point) {
        const double scanStep = stepAt(t);
        double f = 0.0, df = 0.0;
        if (fn(t, f, df)) {
            const bool signChange = havePrevious && (f < 0.0) != (previous < 0.0);
            // A flat derivative gets twice the scan step, which fails the length test below, so
            // only a sign change or an exact zero can then start Newton.
            const double newton = std::fabs(df) > Math3D::absEpsilon ? f / df : scanStep * 2.0;
            if (std::fabs(newton) < scanStep || signChange || f == 0.0) {
                double root = std::clamp(t - newton, t1, t2);
                if (NewtonRoot(fn, root, t1, t2, maxIterations)) roots.push_back(root);
            }
            // A point where fn fails leaves the previous value in place, so a sign change across
            // such a gap is still noticed.
            previous = f, havePrevious = true;
        }
        if (t >= t2) break;
        const double next = t + scanStep;
        // Avoids a tiny last step: with t2 = 10 and an end step of 1, a next point of 9.8 jumps to
        // 10, while 9.6 is still visited.
        t = next > t2 - 0.3 * endStep ? t2 : next;
    }
    // Neighbouring scan points can converge to the same root. Sorting must come first, since the
    // comparison takes b - a without a sign check and sees only adjacent values.
    std::sort(roots.begin(), roots.end());
    const double same = (t2 - t1) * Math3D::paramRegion;
    roots.erase(std::unique(roots.begin(), roots.end(), [same](double a, double b) { return b - a < same; }),
                roots.end());
    return roots;
}

std::vector<double> AxisRoots(const MbCurve3D& profile, const MbAxis3D& axis, double t1, double t2,
                              double distance, const MbSurface* normals, double tolerance) {
    const MbCartPoint3D& p0 = axis.GetOrigin();
    const MbVector3D& a = axis.GetAxisZ();
    // The offset point's vector from the axis, and the parts of its derivative.
    auto radial = [&](double t, MbVector3D* tangent, MbVector3D* second, MbVector3D* moved) {
        MbCartPoint3D p;
        MbVector3D d1, d2;
        profile.Explore(t, p, d1, &d2);
        MbVector3D offset(p0, p);
        MbVector3D movedDer = d1;
        // The profile's parameter serves as the surface's u, with v fixed at 0; the derivative
        // must include the normal's turning to match the moved point.
        if (normals && distance != 0.0) {
            MbVector3D n;
            normals->Normal(t, 0.0, n);
            offset = offset + n * distance;
            movedDer = movedDer + NormalDerivative(*normals, t, 0.0, true) * distance;
        }
        if (tangent) *tangent = d1;
        if (second) *second = d2;
        if (moved) *moved = movedDer;
        // Removing the axial part this way relies on the axis direction having unit length.
        return offset - a * (a * offset);
    };
    RootFunction g = [&](double t, double& f, double& df) {
        MbVector3D d1, d2, moved;
        const MbVector3D w = radial(t, &d1, &d2, &moved);
        const MbVector3D across = moved - a * (a * moved);
        // For an unmoved profile this is half the derivative of the squared distance from the
        // axis, so it also vanishes at nearest and farthest points that do not touch the axis.
        f = w * d1;
        df = w * d2 + across * d1;
        return true;
    };
    const double sag = 0.3;
    const double minStep = (t2 - t1) * Math3D::paramRegion;
    std::vector<double> roots = ScanRoots(
        g, t1, t2, [&](double t) { return SagStep(profile, t, sag, minStep); }, 18);
    // Drops those other extremes: for x = 0.5 + cos t, z = sin t about the z axis, t = 0 is a root
    // of g at distance 1.5 and goes, while t = 2π/3 has x = 0 and stays.
    roots.erase(std::remove_if(roots.begin(), roots.end(),
                               [&](double t) {
                                   const MbVector3D w = radial(t, nullptr, nullptr, nullptr);
                                   return !(std::fabs(w.x) < tolerance && std::fabs(w.y) < tolerance &&
                                            std::fabs(w.z) < tolerance);
                               }),
                roots.end());
    return roots;
}
