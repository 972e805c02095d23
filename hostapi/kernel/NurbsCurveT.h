#pragma once

// The NURBS curve class of space (MbNurbs3D) and of the plane (MbNurbs) written once: Base is
// the curve base class, P, V and M its point, vector and matrix types, Self the final class.
// Storage, forms and the closed (periodic) convention are those of NurbsCurveData.h. A curve from
// the default constructor holds no geometry until an Init succeeds; Init refuses bad data and
// leaves the curve as it was.

#include "hostapi/kernel/NurbsCurveData.h"

inline void SetVectorFrom(MbVector3D& v, const double* c) {
    v.Init(c[0], c[1], c[2]);
}
inline void SetVectorFrom(MbVector& v, const double* c) {
    v.Init(c[0], c[1]);
}

template <class Base, class P, class V, class M, class Self> class NurbsCurveT : public Base {
public:
    using Data = NurbsCurveData<P>;
    static constexpr int D = Data::D;

    // order = degree + 1. closed with n + 2 (order - 1) + 1 knots gives the closed form; an open
    // knot vector (n + order knots) gives the open form whatever closed says.
    bool Init(int order, bool closed, const SArray<P>& points, const SArray<double>& weights,
              const SArray<double>& knots, NurbsCurveForm form = ncf_Unspecified) {
        if (weights.count != points.count) return false;
        if (!data_.Init(order, closed, points.items, weights.items, static_cast<int>(points.count),
                        knots.items, static_cast<int>(knots.count)))
            return false;
        form_ = form;
        return true;
    }
    // The transmit format's data: vertex values (the coordinates, then w when rational; rational
    // vertices are stored multiplied by their weight), distinct knots with multiplicities, and a
    // factor applied to the coordinates. A periodic curve may give n + order knots, n + 2 order - 1
    // (the closed form) or one period of n + 1 knots.
    bool InitParasolid(int order, bool periodic, bool rational, int vertexCount, const double* values,
                       int valueCount, const int* multiplicities, int multiplicityCount, const double* knots,
                       int knotCount, double factor) {
        Data data;
        if (!data.InitParasolid(order, periodic, rational, vertexCount, values, valueCount, multiplicities,
                                multiplicityCount, knots, knotCount, factor))
            return false;
        data_ = data;
        form_ = ncf_Unspecified;
        return true;
    }
    // Interpolating B-spline (cubic where there are four points or more) through the points at
    // the given increasing parameters; closed brings it into the closed form when its ends meet.
    bool CreateNURBS4(const SArray<P>& points, const SArray<double>& params, bool closed) {
        if (params.count != points.count) return false;
        Data data;
        if (!data.Interpolate(points.items, params.items, static_cast<int>(points.count))) return false;
        if (closed) data.UnClamped(true);
        data_ = data;
        form_ = ncf_Unspecified;
        return true;
    }

    double GetTMin() const override { return data_.TMin(); }
    double GetTMax() const override { return data_.TMax(); }
    bool IsClosed() const override { return data_.closed || data_.EndsMeet(ClosureEpsilon()); }
    bool IsPeriodic() const override { return data_.closed; }
    void PointOn(double t, P& p) const override { p = data_.PointAt(t); }
    void FirstDer(double t, V& d) const override { Derivative(t, 1, d); }
    void SecondDer(double t, V& d) const override { Derivative(t, 2, d); }
    Base* Duplicate() const override { return new Self(static_cast<const Self&>(*this)); }
    void Transform(const M& m) override {
        data_.MapPoints([&m](const P& p) { return m.TransformPoint(p); });
    }
    void Inverse() override { data_.Inverse(); }
    // A NURBS piece with the rules of MbCurve3D::Trimmed (the parameter of the trimmed curve).
    Base* Trimmed(double t1, double t2, int sense) const override {
        if (!data_.IsValid()) return nullptr;
        if (!data_.closed && std::fabs(t2 - t1) < Math3D::paramEpsilon) return nullptr;
        if (data_.closed) {
            // In the running direction t2 lies up to one period beyond t1.
            const double period = data_.TMax() - data_.TMin();
            const double dir = sense > 0 ? 1.0 : -1.0;
            double run = (t2 - t1) * dir;
            run -= std::floor(run / period) * period;
            if (run < Math3D::paramEpsilon) run = period;
            t2 = t1 + dir * run;
        }
        auto* piece = new Self();
        if (!Piece(std::min(t1, t2), std::max(t1, t2), *piece)) {
            delete piece;
            return nullptr;
        }
        if (t2 < t1) {
            // Against the curve the parameter runs from -t1 to -t2.
            piece->Inverse();
            piece->SetLimitParam(-t1, -t2);
        }
        return piece;
    }

    bool IsValid() const { return data_.IsValid(); }
    int GetOrder() const { return data_.degree + 1; }
    int GetDegree() const { return data_.degree; }
    NurbsCurveForm GetForm() const { return form_; }
    int GetPointsCount() const { return data_.Count(); }
    const P& GetPoint(int i) const { return data_.points[i]; }
    double GetWeight(int i) const { return data_.weights[i]; }
    int GetKnotsCount() const { return static_cast<int>(data_.knots.size()); }
    double GetKnot(int i) const { return data_.knots[i]; }
    void GetPoints(SArray<P>& points) const { CopyOut(data_.points, points); }
    void GetWeights(SArray<double>& weights) const { CopyOut(data_.weights, weights); }
    void GetKnots(SArray<double>& knots) const { CopyOut(data_.knots, knots); }
    bool IsRational() const { return data_.IsRational(); }
    bool IsDegenerate() const { return data_.IsDegenerate(ClosureEpsilon()); }

    // false: the clamped open form; true: the closed form when the ends meet.
    void UnClamped(bool closed) { data_.UnClamped(closed); }
    // Maps the parameter range linearly onto [t1, t2]; false (unchanged) unless t1 < t2.
    bool SetLimitParam(double t1, double t2) { return data_.SetLimitParam(t1, t2); }
    // The piece from t1 to t2 (t1 < t2; across the seam of a closed curve) into result.
    bool Piece(double t1, double t2, Self& result) const {
        Data data;
        if (!data_.Piece(t1, t2, data)) return false;
        result.data_ = data;
        result.form_ = ncf_Unspecified;
        return true;
    }
    // Appends a curve that starts where this one ends; the pieces are brought to the higher of
    // their degrees. With shiftParam the appended curve's parameters continue this range; without,
    // they must already do so.
    bool AddCurve(const Self& next, bool shiftParam) {
        return data_.Append(next.data_, shiftParam, ClosureEpsilon());
    }

    const Data& GetData() const { return data_; }
    Data& SetData() { return data_; }

protected:
    NurbsCurveT() = default;
    NurbsCurveT(const NurbsCurveT&) = default;

    bool Project(const P& p, double& t, bool ext) const { return data_.NearPointProjection(p, t, ext); }

private:
    static double ClosureEpsilon() { return D == 3 ? Math3D::lengthEpsilon : Math::LengthEps; }
    void Derivative(double t, int k, V& d) const {
        double v[3 * D];
        data_.Evaluate(t, k, v);
        SetVectorFrom(d, v + k * D);
    }
    template <class T> static void CopyOut(const std::vector<T>& from, SArray<T>& to) {
        to.SetCapacity(static_cast<uint32_t>(from.size()), true);
        for (const T& v : from) to.Add(v);
    }

    Data data_;
    NurbsCurveForm form_ = ncf_Unspecified;
};
