#pragma once

// The nearest point of a curve or a surface, found globally: the parameter range is cut where the
// object changes its piece (the knots of NURBS, of the curves a swept surface is made of, quarter
// turns of circles), every piece is bounded from its samples, and clamped Newton steps run from
// the pieces that can still hold a nearer point than the best found, nearest first. Closed and
// periodic directions are searched across their seam and the result brought into the range.

#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbSurface.h"

#include <vector>

// The parameters in [t1, t2] where the curve changes its piece, t1 and t2 included, increasing.
std::vector<double> ParameterBreaks(const MbCurve3D& curve, double t1, double t2);
// The same along one direction of a surface over its whole range.
std::vector<double> ParameterBreaks(const MbSurface& surface, bool alongU);

// The parameter of the nearest point; with ext false it stays within the range of a curve that
// is not periodic. False for a curve that does not evaluate.
bool NearestPointOn(const MbCurve3D& curve, const MbCartPoint3D& p, double& t, bool ext);
// A nearest point found by Newton steps from t alone, for a point known to lie near there (a point
// of another curve along the same track); distance is the point's from the curve.
bool NearestPointFrom(const MbCurve3D& curve, const MbCartPoint3D& p, double& t, bool ext, double& distance);
// The parameters of the nearest point of the surface, likewise; past the range of a spline surface
// the search keeps within one range's width of it.
bool NearestPointOn(const MbSurface& surface, const MbCartPoint3D& p, double& u, double& v, bool ext);
// A nearest point found by Newton steps from (u, v) alone, for a point known to lie near there
// (the next sample along a curve on the surface); distance is the point's from the surface.
bool NearestPointFrom(const MbSurface& surface, const MbCartPoint3D& p, double& u, double& v, bool ext,
                      double& distance);
// Whether (u, v) lies within the surface's range, periodic directions always.
bool WithinRange(const MbSurface& surface, double u, double v);
// The nearest point of a curve's next sample, from the foot (u, v) of the sample before, which lay
// `near` from the surface: Newton steps from there while the point keeps about as near, else the
// search over the whole surface, which alone runs for a negative near (no sample before) and on
// the analytic surfaces (they project their own way). distance is the point's from the surface.
bool NearestPointBeside(const MbSurface& surface, const MbCartPoint3D& p, double& u, double& v, bool ext,
                        double near, double& distance);

// The feet of a curve's samples taken in turn, each by NearestPointBeside from the foot before.
// Where the whole search keeps finding the foot the steps found (a curve lying off its surface, or
// past the range of one that is not closed, doubts every step), the steps alone are taken for
// the next samples, twice as many after each such agreement up to seven, while the distance keeps
// its pace, and then checked again.
class NearestPointWalk {
public:
    NearestPointWalk(const MbSurface& surface, bool ext) : surface_(surface), ext_(ext) {}
    // The foot of the next sample; (u, v) holds the foot of the sample before, on the first call
    // anything.
    bool Next(const MbCartPoint3D& p, double& u, double& v);
    // The last sample's distance from the surface.
    double Distance() const { return distance_; }

private:
    const MbSurface& surface_;
    bool ext_;
    double distance_ = -1.0, pace_ = 0.0;
    int run_ = 0, trusted_ = 0;
};

// While one lives on a thread, the searches of spline surfaces there keep the grids of the last few
// nets they searched: a reader projects many points of one face's loops in turn, and sampling the
// whole net again for each costs more than its search. A job holds one for its length, so that the
// grids and the copies of their nets go with it; one made within another adds nothing.
class KeptSearchGrids {
public:
    KeptSearchGrids();
    ~KeptSearchGrids();
    KeptSearchGrids(const KeptSearchGrids&) = delete;
    KeptSearchGrids& operator=(const KeptSearchGrids&) = delete;

private:
    bool outermost_;
};
