#pragma once

// The surface of a ball of constant radius rolling between two surfaces (type 88): the pipe of the
// ball's radius about the path of its centre (the spine) between the two curves where the ball
// touches the surfaces, u the angle from the first contact towards the second, v the spine's
// parameter:
//   S(u, v) = C(v) + r (cos(su) e1(v) + sin(su) e2(v)),
// e1 towards the first contact, e2 = T x e1, s = +1 or -1. The sign makes the normal continue
// the supports' normals: it points to the spine when the ball lies on the positive side of the
// first support (a positive range), away from it otherwise. The contact curves are the spine's
// projections onto the supports, fitted through samples of the spine. It holds one reference on
// the pipe it is made of (shared when given; a copy duplicates it).

#include "hostapi/kernel/MbSurface.h"
#include "hostapi/kernel/MbSweptSurface.h"

class MbBlendedEdge : public MbSurface {
public:
    MbBlendedEdge(const MbEvolutionSurface& pipe, bool reversed);
    MbBlendedEdge(const MbBlendedEdge& other);
    ~MbBlendedEdge() override;
    MbBlendedEdge& operator=(const MbBlendedEdge&) = delete;

    // Null where the spine or a projection cannot be sampled, or the contacts meet the spine.
    // range0 is the signed distance of the spine from the first surface along its normal.
    static MbBlendedEdge* Create(const MbSurface& surface0, const MbSurface& surface1, const MbCurve3D& spine,
                                 double range0);
    // A ball rolling on one support about the spine: its whole turn from the contact.
    static MbBlendedEdge* Create(const MbSurface& surface0, const MbCurve3D& spine, double range0);

    MbeSpaceType IsA() const override { return st_BlendedEdge; }
    double GetUMin() const override { return reversed_ ? -pipe_->GetUMax() : pipe_->GetUMin(); }
    double GetUMax() const override { return reversed_ ? -pipe_->GetUMin() : pipe_->GetUMax(); }
    double GetVMin() const override { return pipe_->GetVMin(); }
    double GetVMax() const override { return pipe_->GetVMax(); }
    bool IsUClosed() const override { return false; }
    bool IsVClosed() const override { return pipe_->IsVClosed(); }
    void PointOn(double u, double v, MbCartPoint3D& p) const override { pipe_->PointOn(U(u), v, p); }
    void DeriveU(double u, double v, MbVector3D& d) const override;
    void DeriveV(double u, double v, MbVector3D& d) const override { pipe_->DeriveV(U(u), v, d); }
    void DeriveUU(double u, double v, MbVector3D& d) const override { pipe_->DeriveUU(U(u), v, d); }
    void DeriveVV(double u, double v, MbVector3D& d) const override { pipe_->DeriveVV(U(u), v, d); }
    void DeriveUV(double u, double v, MbVector3D& d) const override;
    MbSurface* Duplicate() const override { return new MbBlendedEdge(*this); }
    void Transform(const MbMatrix3D& m) override { pipe_->Transform(m); }

    const MbEvolutionSurface& GetPipe() const { return *pipe_; }
    double GetRadius() const { return pipe_->GetRadius(); }

private:
    static MbBlendedEdge* Make(const MbSurface& surface0, const MbSurface* surface1, const MbCurve3D& spine,
                               double range0);
    double U(double u) const { return reversed_ ? -u : u; }

    MbEvolutionSurface* pipe_;
    bool reversed_;
};
