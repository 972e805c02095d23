#pragma once

// Base of the surfaces.
//
// Parametrisation: a surface is a map (u, v) -> point on [GetUMin(), GetUMax()] x [GetVMin(),
// GetVMax()]. Surfaces of revolution (cylinder, cone, sphere, torus) take u as the angle about
// the placement's Z axis, counted from its X axis towards its Y axis, u in [0, 2 pi], closed and
// periodic in u with the seam at u = 0. IsUClosed / IsVClosed: the opposite edges of the range
// coincide; IsUPeriodic / IsVPeriodic: the surface repeats beyond them. A pole is a range edge that
// collapses to one point (the sphere at v = -pi/2 and v = pi/2, a cone whose range reaches its
// apex); there Normal gives the limit of the normal.
//
// The normal is DeriveU x DeriveV made unit: the face using the surface says by its sense whether
// the material is on the other side.
//
// Ownership: surfaces are GeometricItem objects, counted as the curves are (see MbCurve3D.h). A
// surface built on other objects (basis curves, a basis surface) holds one reference on each.

#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/kernel/MbSpaceType.h"
#include "hostapi/kernel/RefItem.h"

class MbSurface : public GeometricItem {
public:
    virtual MbeSpaceType IsA() const = 0;

    virtual double GetUMin() const = 0;
    virtual double GetUMax() const = 0;
    virtual double GetVMin() const = 0;
    virtual double GetVMax() const = 0;
    virtual bool IsUClosed() const = 0;
    virtual bool IsVClosed() const = 0;
    virtual bool IsUPeriodic() const { return IsUClosed(); }
    virtual bool IsVPeriodic() const { return IsVClosed(); }
    double GetUPeriod() const { return IsUPeriodic() ? GetUMax() - GetUMin() : 0.0; }
    double GetVPeriod() const { return IsVPeriodic() ? GetVMax() - GetVMin() : 0.0; }
    // Range edges that collapse to a point.
    virtual bool GetPoleUMin() const { return false; }
    virtual bool GetPoleUMax() const { return false; }
    virtual bool GetPoleVMin() const { return false; }
    virtual bool GetPoleVMax() const { return false; }

    virtual void PointOn(double u, double v, MbCartPoint3D& p) const = 0;
    virtual void DeriveU(double u, double v, MbVector3D& d) const = 0;
    virtual void DeriveV(double u, double v, MbVector3D& d) const = 0;
    virtual void DeriveUU(double u, double v, MbVector3D& d) const = 0;
    virtual void DeriveVV(double u, double v, MbVector3D& d) const = 0;
    virtual void DeriveUV(double u, double v, MbVector3D& d) const = 0;
    // The point with Su and Sv in d[0..1], and with second false nothing more, else Suu, Suv and Svv
    // in d[2..4]: one evaluation where the kind shares its work between them.
    virtual void Explore(double u, double v, MbCartPoint3D& p, MbVector3D d[5], bool second = true) const;
    // The unit normal DeriveU x DeriveV; at a pole or a degenerate point the limit from inside
    // the range.
    virtual void Normal(double u, double v, MbVector3D& n) const;

    virtual MbSurface* Duplicate() const = 0;
    virtual void Transform(const MbMatrix3D& m) = 0;
    virtual void Move(const MbVector3D& v);
    // The same surface up to parametrisation, tested on a grid of points.
    virtual bool IsSame(const MbSurface& other, double accuracy = Math3D::lengthEpsilon) const;

    // The surface this one is built on (itself for surfaces that have none).
    virtual const MbSurface& GetBasisSurface() const { return *this; }

    // The parameters of the nearest point; with ext false they stay within the range. Closed
    // forms where the kind has them, otherwise the global search of NearPoint.h.
    virtual bool NearPointProjection(const MbCartPoint3D& p, double& u, double& v, bool ext = false) const;

protected:
    MbSurface() = default;
    MbSurface(const MbSurface&) = default;
};

// The parameter region of a surface as (u low, u high) and (v low, v high).
void NormalizeParamRegSrf(const MbSurface& surface, double uRange[2], double vRange[2]);
