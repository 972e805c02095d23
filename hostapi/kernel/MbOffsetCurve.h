#pragma once

// Offsets of curves of the plane: P(t) = B(t) + d N(t), N the unit normal to the left of the
// basis B's direction (its tangent turned a quarter turn counter-clockwise), d the signed
// distance; t is the basis parameter.
//
// pt_OffsetCurve: over the basis' whole range. pt_TrimmedOffsetCurve: over a part [t1, t2] of it
// (what Trimmed gives). Both hold one reference on the basis, shared or a copy; changing
// operations copy a shared basis first.
//
// Transform is exact for maps that keep shapes (turns, moves, uniform scales, mirrors: the
// distance scales, a mirror turns its sign); under other maps the offset of the mapped basis by
// the distance scaled by the root of the map's area factor stands in for the mapped curve.

#include "hostapi/kernel/MbCurve.h"

class MbOffsetCurve : public MbCurve {
public:
    MbOffsetCurve(const MbCurve& basis, double distance, bool same);
    MbOffsetCurve(const MbCurve& basis, double distance, double t1, double t2, bool same);
    MbOffsetCurve(const MbOffsetCurve& other);
    ~MbOffsetCurve() override;
    MbOffsetCurve& operator=(const MbOffsetCurve&) = delete;

    MbePlaneType IsA() const override { return trimmed_ ? pt_TrimmedOffsetCurve : pt_OffsetCurve; }
    double GetTMin() const override { return trimmed_ ? t1_ : basis_->GetTMin(); }
    double GetTMax() const override { return trimmed_ ? t2_ : basis_->GetTMax(); }
    bool IsClosed() const override;
    bool IsPeriodic() const override { return IsClosed() && basis_->IsPeriodic(); }
    void PointOn(double t, MbCartPoint& p) const override;
    void FirstDer(double t, MbVector& d) const override;
    // By central differences of the first derivative (the basis gives no third derivative).
    void SecondDer(double t, MbVector& d) const override;
    MbCurve* Duplicate() const override { return new MbOffsetCurve(*this); }
    void Transform(const MbMatrix& m) override;
    void Inverse() override;
    MbCurve* Trimmed(double t1, double t2, int sense) const override;

    const MbCurve& GetBasisCurve() const override { return *basis_; }
    double GetDistance() const { return distance_; }
    // The same points with the same parameter as a line segment or circular arc, where the basis
    // is straight or a circle and the offset does not pass its centre; null otherwise.
    MbCurve* Simplified() const;

private:
    // The basis, copied first when another holder shares it.
    MbCurve& OwnBasis();

    MbCurve* basis_;
    double distance_;
    bool trimmed_;
    double t1_, t2_;
};
