#pragma once

// Base of the curves of the plane (parameter curves on surfaces, sketch contours).
//
// Parametrisation, closure and ownership as for the curves of space (see MbCurve3D.h), with
// MatObj counting. A curve that lies in the parameter space of a face's surface (an oriented
// edge's 2D curve) has x = u and y = v of that surface.

#include "hostapi/kernel/MbCartPoint.h"
#include "hostapi/kernel/MbMatrix.h"
#include "hostapi/kernel/MbSpaceType.h"
#include "hostapi/kernel/RefItem.h"

class MbCurve : public MatObj {
public:
    virtual MbePlaneType IsA() const = 0;

    virtual double GetTMin() const = 0;
    virtual double GetTMax() const = 0;
    virtual bool IsClosed() const = 0;
    virtual bool IsPeriodic() const { return IsClosed(); }
    double GetPeriod() const { return IsPeriodic() ? GetTMax() - GetTMin() : 0.0; }

    virtual void PointOn(double t, MbCartPoint& p) const = 0;
    virtual void FirstDer(double t, MbVector& d) const = 0;
    virtual void SecondDer(double t, MbVector& d) const = 0;
    void GetLimitPoint(int number, MbCartPoint& p) const { PointOn(number == 1 ? GetTMin() : GetTMax(), p); }

    virtual MbCurve* Duplicate() const = 0;
    virtual void Transform(const MbMatrix& m) = 0;
    virtual void Move(const MbVector& v);
    virtual void Inverse() = 0;
    // The part from t1 to t2 with the rules of MbCurve3D::Trimmed, as a curve of the same kind
    // (its parameter may differ); null when it has no length.
    virtual MbCurve* Trimmed(double t1, double t2, int sense) const = 0;

    virtual const MbCurve& GetBasisCurve() const { return *this; }
    double NormalizeT(double t) const;

protected:
    MbCurve() = default;
    MbCurve(const MbCurve&) = default;
};

// The name some callers give the base of the 2D curves.
using MbCurve2D = MbCurve;
