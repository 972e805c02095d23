#pragma once

// NURBS curve of the plane (pt_Nurbs); the operations are those of NurbsCurveT.h.

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/NurbsCurveT.h"

class MbNurbs : public NurbsCurveT<MbCurve, MbCartPoint, MbVector, MbMatrix, MbNurbs> {
public:
    MbNurbs() = default;
    MbNurbs(const MbNurbs&) = default;
    MbNurbs& operator=(const MbNurbs&) = delete;

    MbePlaneType IsA() const override { return pt_Nurbs; }
    // Samples on every span, then Newton steps; across the seam of a closed curve.
    bool NearPointProjection(const MbCartPoint& p, double& t, bool ext = false) const {
        return Project(p, t, ext);
    }
};
