#pragma once

// Base of the curves of space.
//
// Parametrisation: a curve is a map t -> point on [GetTMin(), GetTMax()], with tmin < tmax. The
// analytic kinds evaluate beyond their range (a line continues, a circle repeats). A closed curve
// (IsClosed) ends where it starts; a periodic one (IsPeriodic) repeats with GetPeriod() = tmax -
// tmin, so any t is valid on it. Derivatives are with respect to t.
//
// Ownership: curves are GeometricItem objects. A fresh curve (constructor, Duplicate, Trimmed)
// holds no reference; a holder calls AddRef when it keeps one and Release when it lets it go. A
// curve that keeps another (a trimmed curve's basis) holds one reference on it.
//
// Changing operations (Transform, Move, Inverse) act in place on this object only: when the
// curve is shared, every holder sees the change.

#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/kernel/MbSpaceType.h"
#include "hostapi/kernel/RefItem.h"

class MbCurve3D : public GeometricItem {
public:
    virtual MbeSpaceType IsA() const = 0;

    virtual double GetTMin() const = 0;
    virtual double GetTMax() const = 0;
    virtual bool IsClosed() const = 0;
    virtual bool IsPeriodic() const { return IsClosed(); }
    double GetPeriod() const { return IsPeriodic() ? GetTMax() - GetTMin() : 0.0; }

    virtual void PointOn(double t, MbCartPoint3D& p) const = 0;
    virtual void FirstDer(double t, MbVector3D& d) const = 0;
    virtual void SecondDer(double t, MbVector3D& d) const = 0;
    // Point and derivatives at once.
    virtual void Explore(double t, MbCartPoint3D& p, MbVector3D& d1, MbVector3D* d2 = nullptr) const;
    // The unit tangent; a zero vector where the curve has no direction.
    MbVector3D Tangent(double t) const;

    // number 1: the start point, 2: the end point.
    void GetLimitPoint(int number, MbCartPoint3D& p) const {
        PointOn(number == 1 ? GetTMin() : GetTMax(), p);
    }

    // A new, independent copy (no shared parts but the basis of curves that refer to others,
    // which is duplicated as well).
    virtual MbCurve3D* Duplicate() const = 0;
    virtual void Transform(const MbMatrix3D& m) = 0;
    virtual void Move(const MbVector3D& v);
    // Reverses the direction in place; the range stays of the same length (see each kind).
    virtual void Inverse() = 0;
    // The same curve up to parametrisation (geometric equality within Math3D::lengthEpsilon).
    virtual bool IsSame(const MbCurve3D& other, double accuracy = Math3D::lengthEpsilon) const;

    // The part from t1 to t2 as a new curve (an MbTrimmedCurve3D over a copy of this curve unless
    // the kind gives itself a closer form). sense > 0 runs along this curve, < 0 against it. On a
    // periodic curve t2 is taken modulo the period in the running direction: t1 == t2 gives the
    // whole period, t1 > t2 with sense > 0 wraps across the seam. On other curves the direction
    // follows the sign of t2 - t1. Null when the part has no length.
    virtual MbCurve3D* Trimmed(double t1, double t2, int sense) const;

    // The curve this one is built on (itself for curves that have none).
    virtual const MbCurve3D& GetBasisCurve() const { return *this; }

    // The parameter of the nearest point; with ext false it stays within the range. Closed forms
    // where the kind has them, otherwise the global search of NearPoint.h.
    virtual bool NearPointProjection(const MbCartPoint3D& p, double& t, bool ext = false) const;
    // Length by Gauss integration over [t1, t2].
    virtual double CalculateLength(double t1, double t2) const;
    // Brings t into the range of a periodic curve; other curves leave it as it is.
    double NormalizeT(double t) const;

protected:
    MbCurve3D() = default;
    MbCurve3D(const MbCurve3D&) = default;
};
