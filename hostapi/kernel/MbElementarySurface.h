#pragma once

// Analytic surfaces on a placement (axes as stored, see MbMatrix3D.h). With X, Y, Z the
// placement's axes and O its origin, e(u) = cos(u) X + sin(u) Y:
//
// MbPlane (46):           P = O + u X + v Y;  u, v in [-lengthMax, lengthMax] unless limited.
// MbCylinderSurface (48): P = O + r e(u) + v h Z;  u in [0, 2 pi], v in [0, 1].
// MbConeSurface (47):     P = O + (r + v h tan(angle)) e(u) + v h Z;  u in [0, 2 pi], v in the
//                         range given (the apex is at v = -r / (h tan(angle))).
// MbSphereSurface (49):   P = O + r cos(v) e(u) + r sin(v) Z;  u in [0, 2 pi] (longitude),
//                         v in [-pi/2, pi/2] (latitude), poles at both v ends.
// MbTorusSurface (50):    P = O + (R + r cos(v)) e(u) + r sin(v) Z;  u in [0, 2 pi], v in the
//                         range given ([-pi, pi] by default, v = 0 on the outer equator).
//
// The normal is DeriveU x DeriveV made unit: for a right-handed placement and positive r and h it
// points outward (away from the axis, the centre or the tube's core), for the plane along +Z.
//
// Transform maps the placement; a map that scales uniformly by k keeps the axes' lengths and
// multiplies the lengths (r, h, R) by k instead (the plane keeps its mapped axes).
//
// CheckType: 'I' degenerate (a zero axis or radius); 'N' unit perpendicular axes; 'R'
// perpendicular axes of one common length; 'O' perpendicular axes of different lengths; 'E' axes
// that are not perpendicular. The plane tests only X and Y.

#include "hostapi/kernel/MbSurface.h"

class MbElementarySurface : public MbSurface {
public:
    const MbPlacement3D& GetPlacement() const { return placement_; }
    double GetUMin() const override { return umin_; }
    double GetUMax() const override { return umax_; }
    double GetVMin() const override { return vmin_; }
    double GetVMax() const override { return vmax_; }
    // Limits the parameter range (a surface of revolution stays closed in u only over 2 pi).
    void SetLimitParam(double umin, double umax, double vmin, double vmax);
    virtual char CheckType() const { return IsDegenerate() ? 'I' : placement_.CheckAxes(); }
    void Transform(const MbMatrix3D& m) override;

protected:
    MbElementarySurface(const MbPlacement3D& placement, double umin, double umax, double vmin, double vmax)
        : placement_(placement), umin_(umin), umax_(umax), vmin_(vmin), vmax_(vmax) {}
    MbElementarySurface(const MbElementarySurface&) = default;
    // Multiplies the surface's lengths after a uniform scale was taken off the placement.
    virtual void ScaleLengths(double k) = 0;
    // A zero radius or height.
    virtual bool IsDegenerate() const { return false; }
    bool IsFullTurn() const;
    MbVector3D E(double u) const { return placement_.axisX * std::cos(u) + placement_.axisY * std::sin(u); }
    MbVector3D EDer(double u) const {
        return placement_.axisY * std::cos(u) - placement_.axisX * std::sin(u);
    }

    MbPlacement3D placement_;
    double umin_, umax_, vmin_, vmax_;
};

class MbPlane : public MbElementarySurface {
public:
    explicit MbPlane(const MbPlacement3D& placement);
    // The plane through three points: origin p0, X towards p1, Y in the plane of p2 (unit axes).
    MbPlane(const MbCartPoint3D& p0, const MbCartPoint3D& p1, const MbCartPoint3D& p2);

    MbeSpaceType IsA() const override { return st_Plane; }
    bool IsUClosed() const override { return false; }
    bool IsVClosed() const override { return false; }
    void PointOn(double u, double v, MbCartPoint3D& p) const override { p = placement_.PointOn(u, v); }
    void DeriveU(double, double, MbVector3D& d) const override { d = placement_.axisX; }
    void DeriveV(double, double, MbVector3D& d) const override { d = placement_.axisY; }
    void DeriveUU(double, double, MbVector3D& d) const override { d = MbVector3D(); }
    void DeriveVV(double, double, MbVector3D& d) const override { d = MbVector3D(); }
    void DeriveUV(double, double, MbVector3D& d) const override { d = MbVector3D(); }
    MbSurface* Duplicate() const override { return new MbPlane(*this); }
    bool NearPointProjection(const MbCartPoint3D& p, double& u, double& v, bool ext = false) const override;
    char CheckType() const override { return placement_.CheckAxes(false); }
    // The parameters scale with the axes, so the axes take the whole map.
    void Transform(const MbMatrix3D& m) override { placement_.Transform(m); }

protected:
    void ScaleLengths(double) override {}
};

class MbCylinderSurface : public MbElementarySurface {
public:
    MbCylinderSurface(double radius, double height, const MbPlacement3D& placement);

    MbeSpaceType IsA() const override { return st_CylinderSurface; }
    bool IsUClosed() const override { return IsFullTurn(); }
    bool IsVClosed() const override { return false; }
    void PointOn(double u, double v, MbCartPoint3D& p) const override;
    void DeriveU(double u, double v, MbVector3D& d) const override;
    void DeriveV(double u, double v, MbVector3D& d) const override;
    void DeriveUU(double u, double v, MbVector3D& d) const override;
    void DeriveVV(double u, double v, MbVector3D& d) const override;
    void DeriveUV(double u, double v, MbVector3D& d) const override;
    MbSurface* Duplicate() const override { return new MbCylinderSurface(*this); }
    bool NearPointProjection(const MbCartPoint3D& p, double& u, double& v, bool ext = false) const override;

    double GetRadius() const { return radius_; }
    double GetHeight() const { return height_; }

protected:
    void ScaleLengths(double k) override { radius_ *= k, height_ *= k; }
    bool IsDegenerate() const override;

private:
    double radius_, height_;
};

class MbConeSurface : public MbElementarySurface {
public:
    MbConeSurface(double radius, double angle, double height, const MbPlacement3D& placement, double vmin,
                  double vmax);

    MbeSpaceType IsA() const override { return st_ConeSurface; }
    bool IsUClosed() const override { return IsFullTurn(); }
    bool IsVClosed() const override { return false; }
    bool GetPoleVMin() const override;
    bool GetPoleVMax() const override;
    void PointOn(double u, double v, MbCartPoint3D& p) const override;
    void DeriveU(double u, double v, MbVector3D& d) const override;
    void DeriveV(double u, double v, MbVector3D& d) const override;
    void DeriveUU(double u, double v, MbVector3D& d) const override;
    void DeriveVV(double u, double v, MbVector3D& d) const override;
    void DeriveUV(double u, double v, MbVector3D& d) const override;
    MbSurface* Duplicate() const override { return new MbConeSurface(*this); }

    double GetRadius() const { return radius_; }                       // at v = 0
    double GetAngle() const { return angle_; }                         // half-angle
    double GetHeight() const { return height_; }                       // axial length per unit of v
    double GetIncrement() const { return height_ * std::tan(angle_); } // radius per unit of v
    double GetApexParam() const { return -radius_ / GetIncrement(); }

protected:
    void ScaleLengths(double k) override { radius_ *= k, height_ *= k; }
    bool IsDegenerate() const override;

private:
    double Rho(double v) const { return radius_ + v * GetIncrement(); }
    double radius_, angle_, height_;
};

class MbSphereSurface : public MbElementarySurface {
public:
    MbSphereSurface(double radius, const MbPlacement3D& placement);
    MbSphereSurface(const MbCartPoint3D& centre, double radius);

    MbeSpaceType IsA() const override { return st_SphereSurface; }
    bool IsUClosed() const override { return IsFullTurn(); }
    bool IsVClosed() const override { return false; }
    bool GetPoleVMin() const override;
    bool GetPoleVMax() const override;
    void PointOn(double u, double v, MbCartPoint3D& p) const override;
    void DeriveU(double u, double v, MbVector3D& d) const override;
    void DeriveV(double u, double v, MbVector3D& d) const override;
    void DeriveUU(double u, double v, MbVector3D& d) const override;
    void DeriveVV(double u, double v, MbVector3D& d) const override;
    void DeriveUV(double u, double v, MbVector3D& d) const override;
    void Normal(double u, double v, MbVector3D& n) const override;
    MbSurface* Duplicate() const override { return new MbSphereSurface(*this); }
    bool NearPointProjection(const MbCartPoint3D& p, double& u, double& v, bool ext = false) const override;

    double GetRadius() const { return radius_; }

protected:
    void ScaleLengths(double k) override { radius_ *= k; }
    bool IsDegenerate() const override;

private:
    double radius_;
};

class MbTorusSurface : public MbElementarySurface {
public:
    MbTorusSurface(double majorRadius, double minorRadius, const MbPlacement3D& placement,
                   double vmin = -Math::PI, double vmax = Math::PI);

    MbeSpaceType IsA() const override { return st_TorusSurface; }
    bool IsUClosed() const override { return IsFullTurn(); }
    bool IsVClosed() const override;
    void PointOn(double u, double v, MbCartPoint3D& p) const override;
    void DeriveU(double u, double v, MbVector3D& d) const override;
    void DeriveV(double u, double v, MbVector3D& d) const override;
    void DeriveUU(double u, double v, MbVector3D& d) const override;
    void DeriveVV(double u, double v, MbVector3D& d) const override;
    void DeriveUV(double u, double v, MbVector3D& d) const override;
    MbSurface* Duplicate() const override { return new MbTorusSurface(*this); }

    double GetMajorRadius() const { return major_; }
    double GetMinorRadius() const { return minor_; }

protected:
    void ScaleLengths(double k) override { major_ *= k, minor_ *= k; }
    bool IsDegenerate() const override;

private:
    double major_, minor_;
};
