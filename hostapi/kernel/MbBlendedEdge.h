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
//
// A spine at unequal distances r0 and r1 from the supports touches them at A (first) and B
// (second) at those distances. Over the same u the section is then the conic through A and B
// that touches both supports there: the rational quadratic arc with the control points A, P, B,
// P where the supports' tangent lines in the section cross, and the weight cos(a/2) for the turn
// a from A - C to B - C (with equal distances it is the ball's circle):
//   S(u, v) = ((1-q)^2 A + 2 q (1-q) w P + q^2 B) / ((1-q)^2 + 2 q (1-q) w + q^2),  q = su / turn.

#include "hostapi/kernel/MbSurface.h"
#include "hostapi/kernel/MbSweptSurface.h"

class MbBlendedEdge : public MbSurface {
public:
    MbBlendedEdge(const MbEvolutionSurface& pipe, bool reversed);
    MbBlendedEdge(const MbBlendedEdge& other);
    ~MbBlendedEdge() override;
    MbBlendedEdge& operator=(const MbBlendedEdge&) = delete;

    // Null where the spine or a projection cannot be sampled, or the contacts meet the spine.
    // range0 and range1 are the signed distances of the spine from the surfaces along their normals.
    static MbBlendedEdge* Create(const MbSurface& surface0, const MbSurface& surface1, const MbCurve3D& spine,
                                 double range0, double range1);
    // A ball rolling on one support about the spine: its whole turn from the contact.
    static MbBlendedEdge* Create(const MbSurface& surface0, const MbCurve3D& spine, double range0);

    MbeSpaceType IsA() const override { return st_BlendedEdge; }
    double GetUMin() const override { return reversed_ ? -pipe_->GetUMax() : pipe_->GetUMin(); }
    double GetUMax() const override { return reversed_ ? -pipe_->GetUMin() : pipe_->GetUMax(); }
    double GetVMin() const override { return pipe_->GetVMin(); }
    double GetVMax() const override { return pipe_->GetVMax(); }
    bool IsUClosed() const override { return false; }
    bool IsVClosed() const override { return pipe_->IsVClosed(); }
    void PointOn(double u, double v, MbCartPoint3D& p) const override;
    void DeriveU(double u, double v, MbVector3D& d) const override;
    void DeriveV(double u, double v, MbVector3D& d) const override;
    void DeriveUU(double u, double v, MbVector3D& d) const override;
    void DeriveVV(double u, double v, MbVector3D& d) const override;
    void DeriveUV(double u, double v, MbVector3D& d) const override;
    void Explore(double u, double v, MbCartPoint3D& p, MbVector3D d[5], bool second = true) const override;
    MbSurface* Duplicate() const override { return new MbBlendedEdge(*this); }
    void Transform(const MbMatrix3D& m) override;

    const MbEvolutionSurface& GetPipe() const { return *pipe_; }
    // Whether the section is the ball's circle: u is then an angle about the spine, and its
    // points repeat with each whole turn.
    bool IsCircular() const { return !second_; }
    // The spine's distance from the first (boundary 0) or the second support.
    double GetRadius(int boundary = 0) const { return boundary == 0 || !second_ ? pipe_->GetRadius() : radius1_; }

private:
    static MbBlendedEdge* Make(const MbSurface& surface0, const MbSurface* surface1, const MbCurve3D& spine,
                               double range0, double range1);
    double U(double u) const { return reversed_ ? -u : u; }
    // The conic section's point (order 0) or its order-th derivative in u.
    MbVector3D Conic(double u, double v, int order) const;
    double Step() const { return (GetVMax() - GetVMin()) * 1.0e-5; }

    MbEvolutionSurface* pipe_;
    bool reversed_;
    // The second contact of a spine at unequal distances, its distance and the turn between the contacts.
    MbCurve3D* second_ = nullptr;
    double radius1_ = 0.0;
    double turn_ = 0.0;
};
