#pragma once

// Conic arcs of the plane (pt_Arc): P(t) = centre + cos(t) A + sin(t) B on [t1, t2], A and B
// any two vectors (A, B perpendicular and of length r: a circle of radius r). An affine map
// keeps the form exactly, so a circle in a parameter plane stays exact under any parameter map.
// Closed when t2 - t1 is a full turn. Inverse negates B and takes the range [-t2, -t1].

#include "hostapi/kernel/MbCurve.h"

class MbArc : public MbCurve {
public:
    // The circle of a radius about a centre, counter-clockwise from the x direction.
    MbArc(const MbCartPoint& centre, double radius, double t1 = 0.0, double t2 = Math::PI2)
        : MbArc(centre, MbVector(radius, 0.0), MbVector(0.0, radius), t1, t2) {}
    MbArc(const MbCartPoint& centre, const MbVector& a, const MbVector& b, double t1, double t2)
        : centre_(centre), a_(a), b_(b), t1_(t1), t2_(t2) {}

    MbePlaneType IsA() const override { return pt_Arc; }
    double GetTMin() const override { return t1_; }
    double GetTMax() const override { return t2_; }
    bool IsClosed() const override;
    void PointOn(double t, MbCartPoint& p) const override;
    void FirstDer(double t, MbVector& d) const override;
    void SecondDer(double t, MbVector& d) const override;
    MbCurve* Duplicate() const override { return new MbArc(*this); }
    void Transform(const MbMatrix& m) override;
    MbCurve* Trimmed(double t1, double t2, int sense) const override;
    void Inverse() override;

    const MbCartPoint& GetCentre() const { return centre_; }
    const MbVector& GetAxisA() const { return a_; }
    const MbVector& GetAxisB() const { return b_; }

private:
    MbCartPoint centre_;
    MbVector a_, b_;
    double t1_, t2_;
};
