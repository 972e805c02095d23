#pragma once

// NURBS curve of space (type 22); the operations are those of NurbsCurveT.h.

#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/NurbsCurveT.h"

class MbNurbs3D : public NurbsCurveT<MbCurve3D, MbCartPoint3D, MbVector3D, MbMatrix3D, MbNurbs3D> {
public:
    MbNurbs3D() = default;
    MbNurbs3D(const MbNurbs3D&) = default;
    MbNurbs3D& operator=(const MbNurbs3D&) = delete;

    MbeSpaceType IsA() const override { return st_Nurbs3D; }
    // Samples on every span, then Newton steps; across the seam of a closed curve.
    bool NearPointProjection(const MbCartPoint3D& p, double& t, bool ext = false) const override {
        return Project(p, t, ext);
    }
};
