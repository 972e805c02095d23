#pragma once

// Straight curves of the plane.
//
// MbLine (pt_Line): P(t) = origin + t * direction, the direction as given; range
//   [-Math3D::lengthMax, Math3D::lengthMax] divided by its length. Used for parameter curves
//   whose parameter must equal that of the edge's curve (a seam line on [0, 1], an iso line
//   u = const on [0, 2 pi]...).
// MbLineSegment (pt_LineSegment): P(t) = p1 + t (p2 - p1) on [0, 1].

#include "hostapi/kernel/MbCurve.h"

#include <utility>

class MbLine : public MbCurve {
public:
    MbLine(const MbCartPoint& origin, const MbVector& direction) : origin_(origin), direction_(direction) {}

    MbePlaneType IsA() const override { return pt_Line; }
    double GetTMin() const override;
    double GetTMax() const override;
    bool IsClosed() const override { return false; }
    void PointOn(double t, MbCartPoint& p) const override { p = origin_ + direction_ * t; }
    void FirstDer(double, MbVector& d) const override { d = direction_; }
    void SecondDer(double, MbVector& d) const override { d = MbVector(); }
    MbCurve* Duplicate() const override { return new MbLine(*this); }
    void Transform(const MbMatrix& m) override;
    MbCurve* Trimmed(double t1, double t2, int sense) const override;
    void Inverse() override { direction_ = -direction_; }

    const MbCartPoint& GetOrigin() const { return origin_; }
    const MbVector& GetDirection() const { return direction_; }

private:
    MbCartPoint origin_;
    MbVector direction_;
};

class MbLineSegment : public MbCurve {
public:
    MbLineSegment(const MbCartPoint& p1, const MbCartPoint& p2) : point1_(p1), point2_(p2) {}

    MbePlaneType IsA() const override { return pt_LineSegment; }
    double GetTMin() const override { return 0.0; }
    double GetTMax() const override { return 1.0; }
    bool IsClosed() const override { return false; }
    void PointOn(double t, MbCartPoint& p) const override { p = point1_ + (point2_ - point1_) * t; }
    void FirstDer(double, MbVector& d) const override { d = point2_ - point1_; }
    void SecondDer(double, MbVector& d) const override { d = MbVector(); }
    MbCurve* Duplicate() const override { return new MbLineSegment(*this); }
    void Transform(const MbMatrix& m) override;
    MbCurve* Trimmed(double t1, double t2, int sense) const override;
    void Inverse() override { std::swap(point1_, point2_); }

    const MbCartPoint& GetPoint1() const { return point1_; }
    const MbCartPoint& GetPoint2() const { return point2_; }

private:
    MbCartPoint point1_, point2_;
};
