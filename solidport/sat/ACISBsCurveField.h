#pragma once

// The B-spline curve field in both its forms, written once: bs3_curve (MbNurbs3D) and bs2_curve
// (MbNurbs) differ only in the number of coordinates. Used by ACISBs3Curve.cpp and
// ACISBs2Curve.cpp; the degree limit, closure words and failing share with ACISBs3Surface.cpp.

#include "hostapi/kernel/Math3D.h"
#include "solidport/sat/ACISBs3Curve.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISFields.h"

#include <cmath>
#include <type_traits>

namespace bsfield {

constexpr int maxDegree = 299;
constexpr ACISWord closureWords[] = {ACISWord::open, ACISWord::closed, ACISWord::periodic};

inline void Fail(ACISConverter& converter) {
    if (!converter.dataStream->fail()) converter.dataStream->setstate(std::ios::failbit);
}

// From version 103: the kind word, "nurbs" (rational) or "nubs"; false for "nullbs", the field
// of no curve, and for another word, which fails the stream.
inline bool ReadKind(ACISConverter& converter, bool& rational) {
    const int kind = ReadWordOf(converter, {ACISWord::nullbs, ACISWord::nubs, ACISWord::nurbs});
    if (kind < 0) Fail(converter);
    rational = kind == 2;
    return kind > 0;
}

// From version 103: a closure word as its code 0 to 2; another word fails and gives -1.
inline int ReadClosure(ACISConverter& converter) {
    const int closure = ReadWordOf(converter, {closureWords[0], closureWords[1], closureWords[2]});
    if (closure < 0) Fail(converter);
    return closure;
}

// "nullbs", or -1 before version 103.
inline void WriteNoCurve(ACISConverter& converter) {
    if (converter.version >= 103)
        converter.WriteWord(ACISWord::nullbs);
    else
        converter.WriteInteger(-1);
}

// The arc of the conic centre + a cos t + b sin t from t1 to t2 (t1 < t2) as a rational quadratic
// B-spline: one span per quarter turn at most, the middle point on the tangents' crossing.
template <class Nurbs, class P, class V>
bool ConicArc(const P& centre, const V& a, const V& b, double t1, double t2, Nurbs& nurbs) {
    const int spans = std::max(1, int(std::ceil((t2 - t1) / (Math::PI / 2) - Math3D::paramEpsilon)));
    const double step = (t2 - t1) / spans, weight = std::cos(step / 2);
    SArray<P> points(std::uint32_t(2 * spans + 1), 1);
    SArray<double> weights(std::uint32_t(2 * spans + 1), 1), knots(std::uint32_t(2 * spans + 4), 1);
    const auto at = [&](double t, double scale) {
        return centre + (a * std::cos(t) + b * std::sin(t)) * scale;
    };
    for (int i = 0; i < 3; ++i) knots.Add(0.0);
    for (int span = 0; span < spans; ++span) {
        const double start = t1 + span * step;
        points.Add(at(start, 1.0));
        weights.Add(1.0);
        points.Add(at(start + step / 2, 1.0 / weight));
        weights.Add(weight);
        knots.Add(span + 1.0);
        if (span + 1 < spans) knots.Add(span + 1.0);
    }
    points.Add(at(t2, 1.0));
    weights.Add(1.0);
    knots.Add(double(spans));
    knots.Add(double(spans));
    return nurbs.Init(3, false, points, weights, knots);
}

// The straight piece of a line between two of its parameters, of degree 1.
template <class Nurbs, class Line> bool Segment(const Line& line, double t1, double t2, Nurbs& nurbs) {
    using P = std::decay_t<decltype(nurbs.GetPoint(0))>;
    SArray<P> points(2, 1);
    SArray<double> weights(2, 1), knots(4, 1);
    for (double t : {t1, t2}) {
        P point;
        line.PointOn(t, point);
        points.Add(point);
        weights.Add(1.0);
    }
    for (double knot : {0.0, 0.0, 1.0, 1.0}) knots.Add(knot);
    return nurbs.Init(2, false, points, weights, knots);
}

// The field of a prepared B-spline (clamped, oriented and parametrised as it is to be written);
// sourceClosed tells a periodic curve from one whose piece only closes.
template <class Nurbs> void Write(ACISConverter& converter, const Nurbs& nurbs, bool sourceClosed) {
    constexpr int dim = Nurbs::D;
    using Traits = typename Nurbs::Data::Traits;
    const int count = nurbs.GetPointsCount();
    bool rational = false;
    for (int i = 1; i < count; ++i) rational = rational || nurbs.GetWeight(i) != nurbs.GetWeight(0);
    bool ends = true;
    for (int c = 0; c < dim; ++c)
        ends = ends && std::fabs(Traits::Get(nurbs.GetPoint(0), c) -
                                 Traits::Get(nurbs.GetPoint(count - 1), c)) < Math3D::lengthEpsilon;
    const int closure = ends ? (sourceClosed ? 2 : 1) : 0;
    const int degree = nurbs.GetDegree();
    SArray<double> knots(0, 16);
    nurbs.GetKnots(knots);
    if (converter.version >= 103) {
        converter.WriteWord(rational ? ACISWord::nurbs : ACISWord::nubs);
        converter.WriteInteger(degree);
        converter.WriteWord(closureWords[closure]);
    } else {
        for (int head : {0, 0, dim, degree, int(knots.count) - 2 * degree - 1, rational ? 1 : 0, closure})
            converter.WriteInteger(head);
    }
    WriteKnotList(converter, knots);
    std::ostream& out = *converter.dataStream;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < dim; ++c) {
            if (c != 0) out << ' ';
            WriteBareReal(converter, Traits::Get(nurbs.GetPoint(i), c));
        }
        if (rational) {
            out << ' ';
            WriteBareReal(converter, nurbs.GetWeight(i));
        }
        out << kACISLineBreak;
    }
}

template <class Nurbs> Nurbs* Read(ACISConverter& converter) {
    constexpr int dim = Nurbs::D;
    using Traits = typename Nurbs::Data::Traits;
    bool rational = false, periodic = false;
    int degree = 0;
    std::ios& stream = *converter.dataStream;
    if (converter.version < 103) {
        if (converter.ReadInteger() < 0 && !stream.fail()) return nullptr;
        converter.ReadInteger();
        const bool dimensionOk = converter.ReadInteger() == dim;
        degree = converter.ReadInteger();
        converter.ReadInteger();
        rational = converter.ReadInteger() != 0;
        periodic = converter.ReadInteger() > 0;
        if (stream.fail()) return nullptr;
        if (!dimensionOk) degree = 0;
    } else {
        if (!ReadKind(converter, rational)) return nullptr;
        degree = converter.ReadInteger();
        const int closure = ReadClosure(converter);
        if (closure < 0) return nullptr;
        periodic = closure == 2;
    }
    if (degree <= 0 || degree > maxDegree) {
        Fail(converter);
        return nullptr;
    }
    SArray<double> knots(0, 16);
    if (!ReadKnotList(converter, converter.ReadInteger(), degree, dim * kMinRealText, knots)) return nullptr;
    const int order = degree + 1;
    const std::int64_t count = std::int64_t(knots.count) - order;
    if (count < 1) {
        Fail(converter);
        return nullptr;
    }
    using P = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<Nurbs>().GetPoint(0))>>;
    // The arrays grow with the points that arrive; the first room is only a guess.
    const auto room = std::uint32_t(std::min<std::int64_t>(count, 1 << 12));
    SArray<P> points(room, 1);
    SArray<double> weights(room, 1);
    for (std::int64_t i = 0; i < count; ++i) {
        P point;
        for (int c = 0; c < dim; ++c) Traits::Set(point, c, converter.ReadReal());
        const double weight = rational ? converter.ReadReal() : 1.0;
        if (stream.fail()) return nullptr;
        if (!converter.StepProgress(converter.position)) {
            Fail(converter);
            return nullptr;
        }
        points.Add(point);
        weights.Add(weight);
    }
    auto* nurbs = new Nurbs();
    if (!nurbs->Init(order, false, points, weights, knots)) {
        delete nurbs;
        Fail(converter);
        return nullptr;
    }
    nurbs->UnClamped(periodic);
    return nurbs;
}

} // namespace bsfield
