#pragma once

// The surface that bounds a rolling-ball blend on one of its supports (type 89): the ruled
// surface of the rays from the spine through the contact curve of that support,
//   S(u, v) = P(u) + v (P(u) - C(u)) / r,
// P(u) the contact point at spine parameter u, C(u) the spine, r its distance from the support; v
// is the distance beyond the contact along the ray, over [-r, r]. It meets its support across the
// contact curve, so the edge between the blend and the support is their intersection. It holds
// one reference on the blend.

#include "hostapi/kernel/MbBlendedEdge.h"

class MbBlendBound : public MbSurface {
public:
    // boundary 0 bounds the blend on its first support, 1 on its second.
    MbBlendBound(const MbBlendedEdge& blend, int boundary);
    MbBlendBound(const MbBlendBound& other);
    ~MbBlendBound() override;
    MbBlendBound& operator=(const MbBlendBound&) = delete;

    MbeSpaceType IsA() const override { return st_BlendBound; }
    double GetUMin() const override { return blend_->GetVMin(); }
    double GetUMax() const override { return blend_->GetVMax(); }
    double GetVMin() const override { return -blend_->GetRadius(boundary_); }
    double GetVMax() const override { return blend_->GetRadius(boundary_); }
    bool IsUClosed() const override { return blend_->IsVClosed(); }
    bool IsVClosed() const override { return false; }
    void PointOn(double u, double v, MbCartPoint3D& p) const override;
    void DeriveU(double u, double v, MbVector3D& d) const override;
    void DeriveV(double u, double v, MbVector3D& d) const override;
    void DeriveUU(double u, double v, MbVector3D& d) const override;
    void DeriveVV(double, double, MbVector3D& d) const override { d = MbVector3D(); }
    void DeriveUV(double u, double v, MbVector3D& d) const override;
    void Explore(double u, double v, MbCartPoint3D& p, MbVector3D d[5], bool second = true) const override;
    MbSurface* Duplicate() const override { return new MbBlendBound(*this); }
    void Transform(const MbMatrix3D& m) override { blend_->Transform(m); }

    const MbBlendedEdge& GetBlend() const { return *blend_; }
    int GetBoundary() const { return boundary_; }

private:
    // The blend's parameter across the spine at this boundary's contact.
    double Across() const;

    MbBlendedEdge* blend_;
    int boundary_;
};
