#pragma once

// The surface at a constant distance along the normal of a base surface (type 69):
//   S(u, v) = B(u, v) + d N(u, v),
// N the base's unit normal (see MbSurface.h), with the base's parameters, range and closure. A
// positive distance goes to the side the normal points to. The first derivatives are exact; the
// second ones are central differences of the first. It holds one reference on the base (shared
// with same true, duplicated otherwise).

#include "hostapi/kernel/MbSurface.h"

class MbOffsetSurface : public MbSurface {
public:
    MbOffsetSurface(const MbSurface& base, double distance, bool same);
    MbOffsetSurface(const MbOffsetSurface& other);
    ~MbOffsetSurface() override;
    MbOffsetSurface& operator=(const MbOffsetSurface&) = delete;

    MbeSpaceType IsA() const override { return st_OffsetSurface; }
    double GetUMin() const override { return base_->GetUMin(); }
    double GetUMax() const override { return base_->GetUMax(); }
    double GetVMin() const override { return base_->GetVMin(); }
    double GetVMax() const override { return base_->GetVMax(); }
    bool IsUClosed() const override { return base_->IsUClosed(); }
    bool IsVClosed() const override { return base_->IsVClosed(); }
    bool IsUPeriodic() const override { return base_->IsUPeriodic(); }
    bool IsVPeriodic() const override { return base_->IsVPeriodic(); }
    // A pole of the base stays one where the normal does not turn about it (a sphere's, not a
    // cone's apex): tested on the offset's own points.
    bool GetPoleUMin() const override;
    bool GetPoleUMax() const override;
    bool GetPoleVMin() const override;
    bool GetPoleVMax() const override;
    void PointOn(double u, double v, MbCartPoint3D& p) const override;
    void DeriveU(double u, double v, MbVector3D& d) const override;
    void DeriveV(double u, double v, MbVector3D& d) const override;
    void DeriveUU(double u, double v, MbVector3D& d) const override;
    void DeriveVV(double u, double v, MbVector3D& d) const override;
    void DeriveUV(double u, double v, MbVector3D& d) const override;
    void Explore(double u, double v, MbCartPoint3D& p, MbVector3D d[5], bool second = true) const override;
    void Normal(double u, double v, MbVector3D& n) const override { base_->Normal(u, v, n); }
    MbSurface* Duplicate() const override { return new MbOffsetSurface(*this); }
    void Transform(const MbMatrix3D& m) override;

    const MbSurface& GetBaseSurface() const { return *base_; }
    double GetDistance() const { return distance_; }

private:
    // The first derivatives at (u, v), and the point where asked, from one look at the base.
    void FirstDers(double u, double v, MbCartPoint3D* p, MbVector3D& du, MbVector3D& dv) const;
    double Beside(double u, double v, bool alongU, MbVector3D plus[2], MbVector3D minus[2]) const;

    MbSurface* base_;
    double distance_;
};
