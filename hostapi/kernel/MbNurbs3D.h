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
    // The point and derivatives from one evaluation of the basis.
    void Explore(double t, MbCartPoint3D& p, MbVector3D& d1, MbVector3D* d2 = nullptr) const override {
        double v[9];
        GetData().Evaluate(t, d2 ? 2 : 1, v);
        p.Init(v[0], v[1], v[2]);
        d1.Init(v[3], v[4], v[5]);
        if (d2) d2->Init(v[6], v[7], v[8]);
    }
};
