// NURBS curves and surfaces: evaluation against Open CASCADE, the shape-keeping operations, the
// closed form and the refusal of bad data.

#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/NurbsBundle.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kEvalTolerance = 1e-9;

// Distinct knots and multiplicities of a flat knot vector, as Open CASCADE takes them.
void Runs(const std::vector<double>& flat, TColStd_Array1OfReal*& knots, TColStd_Array1OfInteger*& mults) {
    std::vector<double> values;
    std::vector<int> counts;
    BSpline::KnotRuns(flat.data(), flat.size(), values, counts);
    knots = new TColStd_Array1OfReal(1, static_cast<int>(values.size()));
    mults = new TColStd_Array1OfInteger(1, static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        knots->SetValue(static_cast<int>(i) + 1, values[i]);
        mults->SetValue(static_cast<int>(i) + 1, counts[i]);
    }
}

// Random knots for n points of degree p: clamped or not, with some repeated interior knots.
std::vector<double> RandomKnots(std::mt19937& rng, int p, int n, bool clamped) {
    std::uniform_real_distribution<double> step(0.2, 1.5);
    std::vector<double> k;
    double value = -1.0;
    const int m = n + p + 1;
    while (static_cast<int>(k.size()) < m) {
        int run = 1;
        const int pos = static_cast<int>(k.size());
        if (clamped && (pos == 0 || pos == m - p - 1))
            run = p + 1;
        else if (pos > p && pos < m - p - 2 && rng() % 5 == 0)
            run = std::min(p, 2);
        run = std::min(run, m - pos);
        for (int i = 0; i < run; ++i) k.push_back(value);
        value += step(rng);
    }
    return k;
}

struct RandomCurve {
    int p;
    SArray<MbCartPoint3D> points;
    SArray<double> weights, knots;
};

RandomCurve MakeRandomCurve(std::mt19937& rng, bool rational, bool clamped) {
    std::uniform_real_distribution<double> coord(-50.0, 50.0), weight(0.3, 3.0);
    RandomCurve c;
    c.p = 1 + static_cast<int>(rng() % 5);
    const int n = c.p + 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) {
        c.points.Add(MbCartPoint3D(coord(rng), coord(rng), coord(rng)));
        c.weights.Add(rational ? weight(rng) : 1.0);
    }
    for (double k : RandomKnots(rng, c.p, n, clamped)) c.knots.Add(k);
    return c;
}

// The same curve as Open CASCADE's.
Handle(Geom_BSplineCurve) OcctCurve(const RandomCurve& c) {
    TColgp_Array1OfPnt poles(1, static_cast<int>(c.points.count));
    TColStd_Array1OfReal weights(1, static_cast<int>(c.points.count));
    for (uint32_t i = 0; i < c.points.count; ++i) {
        poles.SetValue(i + 1, gp_Pnt(c.points[i].x, c.points[i].y, c.points[i].z));
        weights.SetValue(i + 1, c.weights[i]);
    }
    TColStd_Array1OfReal* knots = nullptr;
    TColStd_Array1OfInteger* mults = nullptr;
    Runs(std::vector<double>(c.knots.items, c.knots.items + c.knots.count), knots, mults);
    Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(poles, weights, *knots, *mults, c.p);
    delete knots;
    delete mults;
    return curve;
}

double Scale(const gp_Vec& v) {
    return std::max(1.0, v.Magnitude());
}

void ExpectNear(const MbCartPoint3D& a, const gp_Pnt& b, double tol) {
    EXPECT_NEAR(a.x, b.X(), tol);
    EXPECT_NEAR(a.y, b.Y(), tol);
    EXPECT_NEAR(a.z, b.Z(), tol);
}

void ExpectNear(const MbVector3D& a, const gp_Vec& b, double tol) {
    const double s = tol * Scale(b);
    EXPECT_NEAR(a.x, b.X(), s);
    EXPECT_NEAR(a.y, b.Y(), s);
    EXPECT_NEAR(a.z, b.Z(), s);
}

// Largest distance between the two curves at samples of a's range (b at the same parameter).
double CurveGap(const MbCurve3D& a, const MbCurve3D& b, int samples = 40) {
    double gap = 0.0;
    for (int i = 0; i <= samples; ++i) {
        const double t = a.GetTMin() + (a.GetTMax() - a.GetTMin()) * i / samples;
        MbCartPoint3D p, q;
        a.PointOn(t, p);
        b.PointOn(t, q);
        gap = std::max(gap, p.DistanceToPoint(q));
    }
    return gap;
}

// Largest distance from samples of a to b, whatever b's parameter.
double CurveDistance(const MbCurve3D& a, const MbCurve3D& b, int samples = 40) {
    double gap = 0.0;
    for (int i = 0; i <= samples; ++i) {
        const double t = a.GetTMin() + (a.GetTMax() - a.GetTMin()) * i / samples;
        MbCartPoint3D p, q;
        a.PointOn(t, p);
        double s = 0.0;
        b.NearPointProjection(p, s, false);
        b.PointOn(s, q);
        gap = std::max(gap, p.DistanceToPoint(q));
    }
    return gap;
}

TEST(NurbsCurve, EvaluationEqualsOpenCascade) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 60; ++trial) {
        const bool rational = trial % 2 == 1, clamped = trial % 3 != 0;
        RandomCurve c = MakeRandomCurve(rng, rational, clamped);
        MbNurbs3D ours;
        ASSERT_TRUE(ours.Init(c.p + 1, false, c.points, c.weights, c.knots));
        const Handle(Geom_BSplineCurve) occ = OcctCurve(c);
        EXPECT_NEAR(ours.GetTMin(), occ->FirstParameter(), 1e-12);
        EXPECT_NEAR(ours.GetTMax(), occ->LastParameter(), 1e-12);
        for (int i = 0; i <= 20; ++i) {
            const double t = ours.GetTMin() + (ours.GetTMax() - ours.GetTMin()) * i / 20.0;
            MbCartPoint3D p;
            MbVector3D d1, d2;
            ours.Explore(t, p, d1, &d2);
            gp_Pnt q;
            gp_Vec e1, e2;
            occ->D2(t, q, e1, e2);
            ExpectNear(p, q, kEvalTolerance);
            ExpectNear(d1, e1, kEvalTolerance);
            ExpectNear(d2, e2, kEvalTolerance);
        }
    }
}

TEST(NurbsSurface, EvaluationEqualsOpenCascade) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-50.0, 50.0), weight(0.3, 3.0);
    for (int trial = 0; trial < 24; ++trial) {
        const bool rational = trial % 2 == 1, clamped = trial % 3 != 0;
        const int pu = 1 + static_cast<int>(rng() % 4), pv = 1 + static_cast<int>(rng() % 4);
        const int nu = pu + 1 + static_cast<int>(rng() % 4), nv = pv + 1 + static_cast<int>(rng() % 4);
        Array2<MbCartPoint3D> net;
        Array2<double> w;
        net.SetSize(nv, nu);
        w.SetSize(nv, nu);
        TColgp_Array2OfPnt poles(1, nu, 1, nv);
        TColStd_Array2OfReal weights(1, nu, 1, nv);
        for (int r = 0; r < nv; ++r)
            for (int c = 0; c < nu; ++c) {
                net(r, c) = MbCartPoint3D(coord(rng), coord(rng), coord(rng));
                w(r, c) = rational ? weight(rng) : 1.0;
                poles.SetValue(c + 1, r + 1, gp_Pnt(net(r, c).x, net(r, c).y, net(r, c).z));
                weights.SetValue(c + 1, r + 1, w(r, c));
            }
        const std::vector<double> uk = RandomKnots(rng, pu, nu, clamped),
                                  vk = RandomKnots(rng, pv, nv, clamped);
        SArray<double> uKnots, vKnots;
        for (double k : uk) uKnots.Add(k);
        for (double k : vk) vKnots.Add(k);
        MbSplineSurface ours(pu + 1, pv + 1, false, false, net, w, uKnots, vKnots);
        ASSERT_TRUE(ours.IsValid());
        TColStd_Array1OfReal *uKn = nullptr, *vKn = nullptr;
        TColStd_Array1OfInteger *uM = nullptr, *vM = nullptr;
        Runs(uk, uKn, uM);
        Runs(vk, vKn, vM);
        Handle(Geom_BSplineSurface) occ =
            new Geom_BSplineSurface(poles, weights, *uKn, *vKn, *uM, *vM, pu, pv);
        delete uKn, delete vKn, delete uM, delete vM;
        for (int i = 0; i <= 6; ++i)
            for (int j = 0; j <= 6; ++j) {
                const double u = ours.GetUMin() + (ours.GetUMax() - ours.GetUMin()) * i / 6.0;
                const double v = ours.GetVMin() + (ours.GetVMax() - ours.GetVMin()) * j / 6.0;
                MbCartPoint3D p;
                MbVector3D du, dv, duu, duv, dvv;
                ours.PointOn(u, v, p);
                ours.DeriveU(u, v, du);
                ours.DeriveV(u, v, dv);
                ours.DeriveUU(u, v, duu);
                ours.DeriveUV(u, v, duv);
                ours.DeriveVV(u, v, dvv);
                gp_Pnt q;
                gp_Vec eu, ev, euu, evv, euv;
                occ->D2(u, v, q, eu, ev, euu, evv, euv);
                ExpectNear(p, q, kEvalTolerance);
                ExpectNear(du, eu, kEvalTolerance);
                ExpectNear(dv, ev, kEvalTolerance);
                ExpectNear(duu, euu, kEvalTolerance);
                ExpectNear(duv, euv, kEvalTolerance);
                ExpectNear(dvv, evv, kEvalTolerance);
            }
    }
}

// Surfaces that share their parameters and net but not all their knots, evaluated in turn at the
// same points, each with fewer and then more derivatives: each answers by its own knots.
TEST(NurbsSurface, SurfacesSharingParametersEvaluateOnTheirOwnKnots) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> coord(-20.0, 20.0);
    constexpr int n = 6, p = 3;
    Array2<MbCartPoint3D> net;
    Array2<double> w;
    net.SetSize(n, n);
    w.SetSize(n, n);
    TColgp_Array2OfPnt poles(1, n, 1, n);
    TColStd_Array2OfReal weights(1, n, 1, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            net(r, c) = MbCartPoint3D(coord(rng), coord(rng), coord(rng));
            w(r, c) = 1.0 + 0.1 * ((r + c) % 3);
            poles.SetValue(c + 1, r + 1, gp_Pnt(net(r, c).x, net(r, c).y, net(r, c).z));
            weights.SetValue(c + 1, r + 1, w(r, c));
        }
    const std::vector<std::vector<double>> knotSets = {
        {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, {0, 0, 0, 0, 0.5, 2, 3, 3, 3, 3}, {0, 0, 0, 0, 1, 2.5, 3, 3, 3, 3}};
    std::vector<MbRef<MbSplineSurface>> ours;
    std::vector<Handle(Geom_BSplineSurface)> theirs;
    for (const std::vector<double>& k : knotSets) {
        SArray<double> knots;
        for (double x : k) knots.Add(x);
        ours.emplace_back(new MbSplineSurface(p + 1, p + 1, false, false, net, w, knots, knots));
        ASSERT_TRUE(ours.back()->IsValid());
        TColStd_Array1OfReal* values = nullptr;
        TColStd_Array1OfInteger* mults = nullptr;
        Runs(k, values, mults);
        theirs.push_back(new Geom_BSplineSurface(poles, weights, *values, *values, *mults, *mults, p, p));
        delete values, delete mults;
    }
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 12; ++j) {
            const double u = 0.25 * i, v = 0.25 * j;
            for (std::size_t s = 0; s < ours.size(); ++s) {
                MbCartPoint3D at;
                MbVector3D du, duv, dvv;
                ours[s]->PointOn(u, v, at);
                ours[s]->DeriveU(u, v, du);
                ours[s]->DeriveUV(u, v, duv);
                ours[s]->DeriveVV(u, v, dvv);
                gp_Pnt q;
                gp_Vec eu, ev, euu, evv, euv;
                theirs[s]->D2(u, v, q, eu, ev, euu, evv, euv);
                ExpectNear(at, q, kEvalTolerance);
                ExpectNear(du, eu, kEvalTolerance);
                ExpectNear(duv, euv, kEvalTolerance);
                ExpectNear(dvv, evv, kEvalTolerance);
            }
        }
}

// Bezier nets of every degree about the one whose tables no longer lie in place, their poles on
// the bilinear patch (c / n, r / 2, c r / 2n): the surface is the patch itself, S(u, v) = (u, v, uv),
// with Su = (1, 0, v), Sv = (0, 1, u), Suv = (0, 0, 1) and no second derivative along u or v.
// Along its u edge the curve through (i / n, (i / n)^2) is x = t, y = t^2 + t (1 - t) / n. Each
// point is evaluated with fewer and then more derivatives, and at the same u on another v.
// The basis functions of degree p at t by their defining recursion, every function of each degree
// from its two of the degree below, on half-open spans (the last span closed at the range's end).
std::vector<double> CoxDeBoor(const std::vector<double>& knots, int p, double t) {
    const int m = int(knots.size()) - 1;
    const double end = knots.back();
    std::vector<double> n(m);
    for (int i = 0; i < m; ++i)
        n[i] = (knots[i] <= t && t < knots[i + 1]) || (t == end && knots[i] < t && t == knots[i + 1]) ? 1.0
                                                                                                      : 0.0;
    for (int k = 1; k <= p; ++k)
        for (int i = 0; i + k < m; ++i) {
            double value = 0.0;
            if (knots[i + k] > knots[i]) value += (t - knots[i]) / (knots[i + k] - knots[i]) * n[i];
            if (knots[i + k + 1] > knots[i + 1])
                value += (knots[i + k + 1] - t) / (knots[i + k + 1] - knots[i + 1]) * n[i + 1];
            n[i] = value;
        }
    return n;
}

// Points alone are asked far more often than derivatives and are worked out without the table of
// derivatives: the same numbers, to the last bit, as its first row, which searches rely on when they
// take a point tried with its derivatives for the point itself.
TEST(NurbsBasis, ValuesAloneAreTheFirstRowOfTheTable) {
    for (int p : {1, 2, 3, 13, BSpline::kInPlaceOrder, BSpline::kInPlaceOrder + 5}) {
        // Clamped ends, a double and a full inner knot, and uneven spans.
        std::vector<double> knots(p + 1, 0.0);
        for (double k : {0.1, 0.25, 0.25, 0.6}) knots.push_back(k);
        knots.insert(knots.end(), p, 0.8);
        knots.push_back(0.93);
        knots.insert(knots.end(), p + 1, 1.0);
        const int count = int(knots.size()) - p - 1;
        for (double t : {0.0, 0.05, 0.1, 0.25, 0.4, 0.8, 0.81, 0.999, 1.0}) {
            const int span = BSpline::FindSpan(knots, p, count, t);
            std::vector<double> values(p + 1), table(3 * (p + 1));
            BSpline::BasisDerivatives(knots, span, p, t, 0, values.data());
            BSpline::BasisDerivatives(knots, span, p, t, 2, table.data());
            const std::vector<double> defined = CoxDeBoor(knots, p, t);
            double sum = 0.0;
            for (int j = 0; j <= p; ++j) {
                EXPECT_EQ(values[j], table[j]) << "p " << p << " t " << t << " j " << j;
                EXPECT_NEAR(values[j], defined[span - p + j], 1e-13) << "p " << p << " t " << t << " j " << j;
                sum += values[j];
            }
            EXPECT_NEAR(sum, 1.0, 1e-13) << "p " << p << " t " << t;
        }
    }
}

TEST(NurbsSurface, HighDegreesEvaluateTheirClosedForms) {
    for (int n : {3, BSpline::kInPlaceOrder - 1, BSpline::kInPlaceOrder, BSpline::kInPlaceOrder + 1, 40}) {
        Array2<MbCartPoint3D> net;
        Array2<double> w;
        net.SetSize(3, n + 1);
        w.SetSize(3, n + 1);
        SArray<MbCartPoint3D> row;
        SArray<double> rowWeights, uKnots, vKnots, curveKnots;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c <= n; ++c)
                net(r, c) = MbCartPoint3D(double(c) / n, r / 2.0, c * r / (2.0 * n)), w(r, c) = 1;
        for (int c = 0; c <= n; ++c) {
            const double x = double(c) / n;
            row.Add(MbCartPoint3D(x, x * x, 0)), rowWeights.Add(1.0);
        }
        for (int k = 0; k <= n; ++k) uKnots.Add(0.0);
        for (int k = 0; k <= n; ++k) uKnots.Add(1.0);
        for (double k : {0, 0, 0, 1, 1, 1}) vKnots.Add(k);
        MbSplineSurface surface(n + 1, 3, false, false, net, w, uKnots, vKnots);
        MbNurbs3D curve;
        ASSERT_TRUE(surface.IsValid()) << n;
        ASSERT_TRUE(curve.Init(n + 1, false, row, rowWeights, uKnots)) << n;
        for (double u : {0.0, 0.13, 0.5, 0.77, 1.0})
            for (double v : {0.0, 0.4, 1.0}) {
                MbCartPoint3D at, full;
                MbVector3D d[5];
                surface.PointOn(u, v, at);
                surface.Explore(u, v, full, d);
                ExpectNear(at, gp_Pnt(u, v, u * v), kEvalTolerance);
                ExpectNear(full, gp_Pnt(u, v, u * v), kEvalTolerance);
                ExpectNear(d[0], gp_Vec(1, 0, v), kEvalTolerance);
                ExpectNear(d[1], gp_Vec(0, 1, u), kEvalTolerance);
                ExpectNear(d[2], gp_Vec(0, 0, 0), kEvalTolerance);
                ExpectNear(d[3], gp_Vec(0, 0, 1), kEvalTolerance);
                ExpectNear(d[4], gp_Vec(0, 0, 0), kEvalTolerance);
                MbCartPoint3D c;
                MbVector3D dc;
                curve.PointOn(u, c);
                curve.FirstDer(u, dc);
                ExpectNear(c, gp_Pnt(u, u * u + u * (1 - u) / n, 0), kEvalTolerance);
                ExpectNear(dc, gp_Vec(1, 2 * u + (1 - 2 * u) / n, 0), kEvalTolerance);
            }
    }
}

TEST(NurbsCurve, ShapeKeepingOperations) {
    std::mt19937 rng(3);
    for (int trial = 0; trial < 30; ++trial) {
        RandomCurve c = MakeRandomCurve(rng, trial % 2 == 1, trial % 3 == 0);
        MbNurbs3D original;
        ASSERT_TRUE(original.Init(c.p + 1, false, c.points, c.weights, c.knots));

        MbNurbs3D unclamped(original);
        unclamped.UnClamped(false);
        EXPECT_LT(CurveGap(original, unclamped), 1e-9);
        EXPECT_EQ(unclamped.GetKnot(0), unclamped.GetKnot(c.p)); // clamped ends

        MbNurbs3D inverted(original);
        inverted.Inverse();
        for (int i = 0; i <= 10; ++i) {
            const double t = original.GetTMin() + (original.GetTMax() - original.GetTMin()) * i / 10.0;
            MbCartPoint3D p, q;
            original.PointOn(t, p);
            inverted.PointOn(original.GetTMin() + original.GetTMax() - t, q);
            EXPECT_LT(p.DistanceToPoint(q), 1e-9);
        }

        MbNurbs3D limited(original);
        ASSERT_TRUE(limited.SetLimitParam(0.0, 1.0));
        EXPECT_EQ(limited.GetTMin(), 0.0);
        EXPECT_EQ(limited.GetTMax(), 1.0);
        for (int i = 0; i <= 10; ++i) {
            MbCartPoint3D p, q;
            original.PointOn(original.GetTMin() + (original.GetTMax() - original.GetTMin()) * i / 10.0, p);
            limited.PointOn(i / 10.0, q);
            EXPECT_LT(p.DistanceToPoint(q), 1e-9);
        }
        EXPECT_LT(CurveDistance(original, original), 1e-7);
        EXPECT_FALSE(limited.SetLimitParam(1.0, 1.0));

        MbMatrix3D m;
        m.Rotate(MbVector3D(1, 2, 3), 0.7).Move(MbVector3D(5, -4, 3));
        MbNurbs3D moved(original);
        moved.Transform(m);
        for (int i = 0; i <= 10; ++i) {
            const double t = original.GetTMin() + (original.GetTMax() - original.GetTMin()) * i / 10.0;
            MbCartPoint3D p, q;
            original.PointOn(t, p);
            moved.PointOn(t, q);
            EXPECT_LT(m.TransformPoint(p).DistanceToPoint(q), 1e-9);
        }
    }
}

// Raising the degree and bringing two curves onto one knot vector keep each curve: the bundle's
// points at a share of the range are Open CASCADE's points of the original curve at that share.
TEST(NurbsCurve, DegreeElevationAndCompatibilityKeepTheCurves) {
    std::mt19937 rng(11);
    const auto bundle = [](const RandomCurve& c) {
        MbNurbs3D ours;
        EXPECT_TRUE(ours.Init(c.p + 1, false, c.points, c.weights, c.knots));
        return ours.GetData().ToBundle();
    };
    // The bundle's point at the share f of its range against the curve's at the same share.
    const auto gap = [](const NurbsBundle& b, const Handle(Geom_BSplineCurve) & curve) {
        MbNurbs3D back;
        back.SetData().FromBundle(b, false);
        double worst = 0.0;
        for (int i = 0; i <= 24; ++i) {
            const double f = i / 24.0;
            MbCartPoint3D p;
            back.PointOn(back.GetTMin() + (back.GetTMax() - back.GetTMin()) * f, p);
            const gp_Pnt q = curve->Value(curve->FirstParameter() +
                                          (curve->LastParameter() - curve->FirstParameter()) * f);
            worst = std::max(worst, p.DistanceToPoint(MbCartPoint3D(q.X(), q.Y(), q.Z())));
        }
        return worst;
    };
    for (int trial = 0; trial < 24; ++trial) {
        const RandomCurve c = MakeRandomCurve(rng, trial % 2 == 1, trial % 3 == 0);
        const RandomCurve d = MakeRandomCurve(rng, trial % 4 == 1, trial % 3 != 0);
        NurbsBundle raised = bundle(c);
        raised.ElevateDegree();
        raised.ElevateDegree();
        EXPECT_EQ(raised.degree, c.p + 2);
        EXPECT_EQ(raised.knots.front(), raised.knots[std::size_t(raised.degree)]); // clamped
        EXPECT_LT(gap(raised, OcctCurve(c)), 1e-9);

        NurbsBundle a = bundle(c), b = bundle(d);
        ASSERT_TRUE(NurbsBundle::MakeCompatible(a, b));
        EXPECT_EQ(a.degree, std::max(c.p, d.p));
        EXPECT_EQ(a.degree, b.degree);
        EXPECT_EQ(a.knots, b.knots);
        EXPECT_EQ(a.Count(), b.Count());
        EXPECT_EQ(a.knots.front(), 0.0);
        EXPECT_EQ(a.knots.back(), 1.0);
        EXPECT_LT(gap(a, OcctCurve(c)), 1e-9);
        EXPECT_LT(gap(b, OcctCurve(d)), 1e-9);
    }
}

// A curve cut at several parameters and each piece run over a stretch of another range: at a
// share of its stretch it is Open CASCADE's original curve at the same share of the piece, the
// cuts' knots land exactly on the stretches' ends, and a piece of no length is refused.
TEST(NurbsCurve, RetimedPiecesKeepTheCurve) {
    std::mt19937 rng(17);
    for (int trial = 0; trial < 24; ++trial) {
        const RandomCurve c = MakeRandomCurve(rng, trial % 2 == 1, trial % 3 == 0);
        MbNurbs3D original;
        ASSERT_TRUE(original.Init(c.p + 1, false, c.points, c.weights, c.knots));
        const Handle(Geom_BSplineCurve) occt = OcctCurve(c);
        const double lo = original.GetTMin(), span = original.GetTMax() - lo;
        // Cuts at uneven shares, the first and last inside the range.
        const std::vector<double> shares = {0.05, 0.2, 0.23, 0.5, 0.71, 0.9};
        std::vector<double> at, onto;
        for (std::size_t i = 0; i < shares.size(); ++i) {
            at.push_back(lo + span * shares[i]);
            onto.push_back(10.0 + 3.0 * double(i) + 0.5 * double(i % 2));
        }
        NurbsBundle bundle = original.GetData().ToBundle();
        ASSERT_TRUE(bundle.Retime(at, onto));
        EXPECT_EQ(bundle.knots.front(), onto.front());
        EXPECT_EQ(bundle.knots.back(), onto.back());
        for (double k : onto) EXPECT_GE(std::count(bundle.knots.begin(), bundle.knots.end(), k), c.p) << k;
        MbNurbs3D retimed;
        retimed.SetData().FromBundle(bundle, false);
        for (std::size_t i = 0; i + 1 < at.size(); ++i)
            for (int j = 0; j <= 8; ++j) {
                const double f = j / 8.0;
                MbCartPoint3D p;
                retimed.PointOn(onto[i] + (onto[i + 1] - onto[i]) * f, p);
                ExpectNear(p, occt->Value(at[i] + (at[i + 1] - at[i]) * f), 1e-9);
            }
        NurbsBundle empty = original.GetData().ToBundle();
        EXPECT_FALSE(empty.Retime({at[0], at[1], at[1], at[2]}, {0.0, 1.0, 2.0, 3.0}));
    }
}

// Pieces of different degrees, rational or not, joined end to end: the joined curve is each piece
// in turn, at the piece's own parameter moved to continue the range before it, as Open CASCADE
// evaluates the piece (point and first derivative).
TEST(NurbsCurve, PiecesOfDifferentDegreesJoin) {
    std::mt19937 rng(19);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<RandomCurve> pieces;
        for (int i = 0; i < 4; ++i) {
            RandomCurve c = MakeRandomCurve(rng, (trial + i) % 2 == 1, (trial + i) % 3 == 0);
            if (i == 0 && trial % 2 == 0) c.p = 1; // a straight piece first
            if (c.p == 1) {
                c.points.SetCapacity(2, false), c.weights.SetCapacity(2, false);
                c.knots.SetCapacity(0, true);
                for (double k : {0.0, 0.0, 40.0, 40.0}) c.knots.Add(k);
            }
            if (!pieces.empty()) {
                // Moved to start where the one before ends.
                MbNurbs3D before, here;
                ASSERT_TRUE(before.Init(pieces.back().p + 1, false, pieces.back().points,
                                        pieces.back().weights, pieces.back().knots));
                ASSERT_TRUE(here.Init(c.p + 1, false, c.points, c.weights, c.knots));
                MbCartPoint3D end, start;
                before.PointOn(before.GetTMax(), end);
                here.PointOn(here.GetTMin(), start);
                for (uint32_t k = 0; k < c.points.count; ++k) c.points[k] = c.points[k] + (end - start);
            }
            pieces.push_back(c);
        }
        MbNurbs3D joined;
        ASSERT_TRUE(
            joined.Init(pieces[0].p + 1, false, pieces[0].points, pieces[0].weights, pieces[0].knots));
        int highest = pieces[0].p;
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            MbNurbs3D next;
            ASSERT_TRUE(
                next.Init(pieces[i].p + 1, false, pieces[i].points, pieces[i].weights, pieces[i].knots));
            ASSERT_TRUE(joined.AddCurve(next, true)) << "trial " << trial << " piece " << i;
            highest = std::max(highest, pieces[i].p);
        }
        EXPECT_EQ(joined.GetDegree(), highest);
        double at = joined.GetTMin();
        for (const RandomCurve& c : pieces) {
            const Handle(Geom_BSplineCurve) theirs = OcctCurve(c);
            const double t0 = theirs->FirstParameter(), t1 = theirs->LastParameter();
            for (int k = 0; k <= 30; ++k) {
                const double t = t0 + (t1 - t0) * k / 30.0;
                gp_Pnt q;
                gp_Vec dq;
                theirs->D1(t, q, dq);
                MbCartPoint3D p;
                MbVector3D dp;
                // The joint itself belongs to either side; the derivatives there are one-sided.
                const double s = at + (t - t0) + (k == 0 ? 1e-12 : (k == 30 ? -1e-12 : 0.0));
                joined.PointOn(s, p);
                joined.FirstDer(s, dp);
                ExpectNear(p, q, 1e-8);
                ExpectNear(dp, dq, 1e-6);
            }
            at += t1 - t0;
        }
        EXPECT_NEAR(joined.GetTMax(), at, 1e-9 * std::max(1.0, std::fabs(at)));
    }
    // A piece that does not start at the end is refused, whatever its degree.
    MbNurbs3D line, cubic;
    SArray<MbCartPoint3D> two, four;
    SArray<double> w2, w4, k2, k4;
    for (double x : {0.0, 10.0}) two.Add(MbCartPoint3D(x, 0, 0)), w2.Add(1.0);
    for (double x : {11.0, 12.0, 13.0, 14.0}) four.Add(MbCartPoint3D(x, 1, 0)), w4.Add(1.0);
    for (double k : {0.0, 0.0, 1.0, 1.0}) k2.Add(k);
    for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) k4.Add(k);
    ASSERT_TRUE(line.Init(2, false, two, w2, k2));
    ASSERT_TRUE(cubic.Init(4, false, four, w4, k4));
    EXPECT_FALSE(line.AddCurve(cubic, true));
    EXPECT_EQ(line.GetDegree(), 1);
}

TEST(NurbsSurface, ShapeKeepingOperations) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(-20.0, 20.0), weight(0.5, 2.0);
    Array2<MbCartPoint3D> net;
    Array2<double> w;
    net.SetSize(5, 6);
    w.SetSize(5, 6);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
            net(r, c) = MbCartPoint3D(coord(rng), coord(rng), coord(rng)), w(r, c) = weight(rng);
    SArray<double> uk, vk;
    for (double k : {0.0, 0.5, 1.0, 1.5, 2.5, 3.0, 3.5, 4.5, 5.0}) uk.Add(k); // unclamped, degree 2
    for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 3.0, 3.0, 3.0, 3.0}) vk.Add(k); // clamped, degree 3
    MbSplineSurface original(3, 4, false, false, net, w, uk, vk);
    ASSERT_TRUE(original.IsValid());

    MbSplineSurface changed(original);
    changed.UnClampedU(false);
    changed.UnClampedV(false);
    const MbMatrix map = changed.SetLimitParam(0.0, 1.0, 10.0, 20.0);
    EXPECT_EQ(changed.GetUMin(), 0.0);
    EXPECT_EQ(changed.GetVMax(), 20.0);
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            const MbCartPoint uv(original.GetUMin() + (original.GetUMax() - original.GetUMin()) * i / 8.0,
                                 original.GetVMin() + (original.GetVMax() - original.GetVMin()) * j / 8.0);
            const MbCartPoint mapped = map.TransformPoint(uv);
            MbCartPoint3D p, q;
            original.PointOn(uv.x, uv.y, p);
            changed.PointOn(mapped.x, mapped.y, q);
            EXPECT_LT(p.DistanceToPoint(q), 1e-9);
        }

    MbSplineSurface* piece = original.Piece(1.2, 2.7, 0.5, 2.0);
    ASSERT_NE(piece, nullptr);
    MbCartPoint3D p, q;
    original.PointOn(2.0, 1.1, p);
    piece->PointOn(2.0, 1.1, q);
    EXPECT_LT(p.DistanceToPoint(q), 1e-9);
    delete piece;

    MbNurbs3D* iso = original.CurveU(1.7);
    ASSERT_NE(iso, nullptr);
    original.PointOn(2.2, 1.7, p);
    iso->PointOn(2.2, q);
    EXPECT_LT(p.DistanceToPoint(q), 1e-9);
    delete iso;
}

// A clamped cubic whose ends meet: the closed form keeps the shape, repeats beyond the range,
// and writes back to the same knots and points.
TEST(NurbsCurve, ClosedFormRoundTrip) {
    SArray<MbCartPoint3D> pts;
    SArray<double> w, k;
    const MbCartPoint3D ring[] = {{10, 0, 0},  {10, 10, 1}, {0, 12, 2}, {-10, 10, 0},
                                  {-12, 0, 1}, {-5, -9, 0}, {10, 0, 0}};
    for (const auto& p : ring) pts.Add(p), w.Add(1.0);
    for (double v : {0.0, 0.0, 0.0, 0.0, 1.0, 2.0, 3.0, 4.0, 4.0, 4.0, 4.0}) k.Add(v);
    MbNurbs3D open;
    ASSERT_TRUE(open.Init(4, false, pts, w, k));
    EXPECT_TRUE(open.IsClosed());
    EXPECT_FALSE(open.IsPeriodic());

    MbNurbs3D closed(open);
    closed.UnClamped(true);
    EXPECT_TRUE(closed.IsPeriodic());
    EXPECT_EQ(closed.GetKnotsCount(), 14); // n + 2p + 1
    EXPECT_EQ(closed.GetKnot(13), 7.0);
    EXPECT_LT(CurveGap(open, closed), 1e-12);
    MbCartPoint3D a, b;
    closed.PointOn(1.3, a);
    closed.PointOn(1.3 + 4.0, b);
    EXPECT_LT(a.DistanceToPoint(b), 1e-12);

    // The same closed form given to Init directly.
    SArray<double> k14;
    closed.GetKnots(k14);
    MbNurbs3D direct;
    ASSERT_TRUE(direct.Init(4, true, pts, w, k14));
    EXPECT_TRUE(direct.IsPeriodic());

    closed.UnClamped(false);
    ASSERT_EQ(closed.GetKnotsCount(), 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(closed.GetKnot(i), k[i]);
    ASSERT_EQ(closed.GetPointsCount(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_LT(closed.GetPoint(i).DistanceToPoint(pts[i]), 1e-12);

    // A piece across the seam, and a trimmed curve against the direction.
    MbNurbs3D periodic(open);
    periodic.UnClamped(true);
    MbNurbs3D piece;
    ASSERT_TRUE(periodic.Piece(3.5, 5.0, piece));
    EXPECT_EQ(piece.GetTMin(), 3.5);
    EXPECT_EQ(piece.GetTMax(), 5.0);
    periodic.PointOn(4.6, a);
    piece.PointOn(4.6, b);
    EXPECT_LT(a.DistanceToPoint(b), 1e-9);
    MbCurve3D* back = periodic.Trimmed(1.0, 3.0, -1);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->GetTMin(), -1.0, 1e-12);
    EXPECT_NEAR(back->GetTMax(), 1.0, 1e-12); // -3 + one period
    back->PointOn(-1.0 + 1.5, a);             // runs back from 1.0 by 1.5 across the seam
    periodic.PointOn(-0.5 + 4.0, b);
    EXPECT_LT(a.DistanceToPoint(b), 1e-9);
    delete back;

    // A whole turn from the seam, where a point on it projects to the range's end up to rounding.
    for (double seam : {4.0, std::nextafter(4.0, 0.0), std::nextafter(4.0, 5.0)}) {
        MbCurve3D* turn = periodic.Trimmed(seam, seam, 1);
        ASSERT_NE(turn, nullptr) << seam;
        EXPECT_NEAR(turn->GetTMax() - turn->GetTMin(), 4.0, 1e-12);
        turn->PointOn(turn->GetTMin() + 1.3, a);
        periodic.PointOn(1.3, b);
        EXPECT_LT(a.DistanceToPoint(b), 1e-9);
        delete turn;
    }
}

TEST(NurbsCurve, InitRefusesBadData) {
    struct Case {
        const char* what;
        int order;
        std::vector<double> knots;
        std::vector<double> weights;
        int points;
    };
    const Case cases[] = {
        {"decreasing knots", 3, {0, 0, 0, 2, 1, 3, 3, 3}, {1, 1, 1, 1, 1}, 5},
        {"too few knots", 3, {0, 0, 0, 1, 2, 2, 2}, {1, 1, 1, 1, 1}, 5},
        {"too many knots", 3, {0, 0, 0, 1, 2, 3, 3, 3, 3}, {1, 1, 1, 1, 1}, 5},
        {"empty range", 3, {0, 0, 0, 0, 0, 1, 1, 1}, {1, 1, 1, 1, 1}, 5},
        {"inner knot repeated past the degree", 3, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {1, 1, 1, 1, 1, 1}, 6},
        {"not a number", 3, {0, 0, 0, NAN, 2, 3, 3, 3}, {1, 1, 1, 1, 1}, 5},
        {"zero weight", 3, {0, 0, 0, 1, 2, 3, 3, 3}, {1, 1, 0, 1, 1}, 5},
        {"negative weight", 3, {0, 0, 0, 1, 2, 3, 3, 3}, {1, -1, 1, 1, 1}, 5},
        {"order one", 1, {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}, 5},
        {"fewer points than the order", 4, {0, 0, 0, 0, 1, 1, 1}, {1, 1, 1}, 3},
        {"weights and points differ", 3, {0, 0, 0, 1, 2, 3, 3, 3}, {1, 1, 1, 1}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SArray<MbCartPoint3D> pts;
        SArray<double> w, k;
        for (int i = 0; i < c.points; ++i) pts.Add(MbCartPoint3D(i, i * i, 0));
        for (double v : c.weights) w.Add(v);
        for (double v : c.knots) k.Add(v);
        MbNurbs3D curve;
        EXPECT_FALSE(curve.Init(c.order, false, pts, w, k));
        EXPECT_FALSE(curve.IsValid());
        MbCartPoint3D p(1, 2, 3);
        curve.PointOn(0.5, p); // an empty curve answers the origin, never reads its arrays
        EXPECT_EQ(p.x, 0.0);
    }
    {
        // A valid curve asked at a parameter that is not a number stays within its arrays.
        SArray<MbCartPoint3D> pts;
        SArray<double> w, k;
        for (int i = 0; i < 4; ++i) pts.Add(MbCartPoint3D(i, 0, 0)), w.Add(1.0);
        for (double v : {0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0}) k.Add(v);
        MbNurbs3D good;
        ASSERT_TRUE(good.Init(3, false, pts, w, k));
        MbCartPoint3D p;
        good.PointOn(NAN, p);
        double t = 0.0;
        good.NearPointProjection(MbCartPoint3D(NAN, 0, 0), t, false);
    }
    // A surface refuses a knot vector that does not fit its net, and stays empty.
    Array2<MbCartPoint3D> net;
    Array2<double> w;
    net.SetSize(3, 3);
    w.SetSize(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) net(r, c) = MbCartPoint3D(r, c, 0), w(r, c) = 1.0;
    SArray<double> good, bad;
    for (double v : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) good.Add(v);
    for (double v : {0.0, 0.0, 1.0, 1.0, 1.0}) bad.Add(v);
    EXPECT_TRUE(MbSplineSurface(3, 3, false, false, net, w, good, good).IsValid());
    EXPECT_FALSE(MbSplineSurface(3, 3, false, false, net, w, bad, good).IsValid());
    w(1, 1) = -1.0;
    EXPECT_FALSE(MbSplineSurface(3, 3, false, false, net, w, good, good).IsValid());
}

TEST(NurbsCurve, TransmitFormAndInterpolation) {
    // A rational quadratic quarter circle in metres, vertices stored multiplied by the weight.
    const double h = std::sqrt(0.5);
    const double values[] = {1, 0, 0, 1, h, h, 0, h, 0, 1, 0, 1};
    const int mults[] = {3, 3};
    const double knots[] = {0.0, 1.0};
    MbNurbs3D arc;
    ASSERT_TRUE(arc.InitParasolid(3, false, true, 3, values, 12, mults, 2, knots, 2, 1000.0));
    for (double t : {0.0, 0.3, 0.7, 1.0}) {
        MbCartPoint3D p;
        arc.PointOn(t, p);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1000.0, 1e-9);
    }
    EXPECT_FALSE(arc.InitParasolid(3, false, true, 3, values, 11, mults, 2, knots, 2, 1000.0));
    const int badMults[] = {4, 3};
    EXPECT_FALSE(arc.InitParasolid(3, false, true, 3, values, 12, badMults, 2, knots, 2, 1000.0));

    SArray<MbCartPoint> pts;
    SArray<double> params;
    for (int i = 0; i < 9; ++i) pts.Add(MbCartPoint(i, std::sin(i * 0.7))), params.Add(i * i * 0.1 + i);
    MbNurbs curve;
    ASSERT_TRUE(curve.CreateNURBS4(pts, params, false));
    EXPECT_EQ(curve.GetDegree(), 3);
    for (int i = 0; i < 9; ++i) {
        MbCartPoint p;
        curve.PointOn(params[i], p);
        EXPECT_LT(p.DistanceToPoint(pts[i]), 1e-9);
    }
    params[4] = params[3];
    EXPECT_FALSE(curve.CreateNURBS4(pts, params, false));

    // Many points with uneven spacing: the banded solution still passes through all of them.
    SArray<MbCartPoint3D> helix;
    SArray<double> at;
    for (int i = 0; i < 800; ++i) {
        const double t = i * 0.05 + 0.02 * std::sin(i * 1.3);
        helix.Add(MbCartPoint3D(10 * std::cos(t), 10 * std::sin(t), 0.5 * t)), at.Add(t);
    }
    MbNurbs3D long3D;
    ASSERT_TRUE(long3D.CreateNURBS4(helix, at, false));
    for (uint32_t i = 0; i < helix.count; i += 7) {
        MbCartPoint3D p;
        long3D.PointOn(at[i], p);
        EXPECT_LT(p.DistanceToPoint(helix[i]), 1e-8);
    }
}

} // namespace

namespace {

// A band whose far edge stands off its near one by less than the gap closes, the two edges meeting
// halfway; one off by more, with weights that differ there, or too narrow for the gap stays open.
TEST(NurbsSurface, EdgesWithinAGapClose) {
    Array2<MbCartPoint3D> net;
    Array2<double> w;
    net.SetSize(5, 2);
    w.SetSize(5, 2);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c) {
            const double angle = Math::PI2 * r / 4.0;
            net(r, c) = MbCartPoint3D(10 * std::cos(angle), 10 * std::sin(angle), 5.0 * c);
            w(r, c) = 1.0;
        }
    SArray<double> uk, vk;
    for (double k : {0.0, 0.0, 1.0, 1.0}) uk.Add(k);
    for (double k : {0.0, 0.0, 0.0, 1.0, 2.0, 3.0, 3.0, 3.0}) vk.Add(k);
    struct Case {
        double offset, weight, gap;
        bool closes;
    };
    for (const Case& c : {Case{4e-5, 1.0, 5e-5, true}, Case{4e-5, 1.0, 1e-5, false},
                          Case{4e-5, 1.001, 5e-5, false}, Case{4e-5, 1.0, 0.5, false}}) {
        SCOPED_TRACE(c.gap);
        Array2<MbCartPoint3D> moved = net;
        Array2<double> weights = w;
        for (int col = 0; col < 2; ++col) moved(4, col).y += c.offset, weights(4, col) = c.weight;
        MbSplineSurface surface(2, 3, false, false, moved, weights, uk, vk);
        ASSERT_TRUE(surface.IsValid());
        EXPECT_FALSE(surface.IsVClosed());
        EXPECT_EQ(surface.CloseEdgesWithin(c.gap), c.closes);
        EXPECT_EQ(surface.IsVClosed(), c.closes);
        EXPECT_FALSE(surface.IsUClosed());
        MbCartPoint3D low, high;
        surface.PointOn(0.5, surface.GetVMin(), low);
        surface.PointOn(0.5, surface.GetVMax(), high);
        if (c.closes) {
            EXPECT_NEAR(low.y, c.offset / 2, 1e-12);
        }
        EXPECT_NEAR(low.DistanceToPoint(high), c.closes ? 0.0 : c.offset, 1e-12);
    }
}

// A closed direction as the exchange readers hand it over (the repeated rows removed, the knots
// kept) is the open surface with those rows; projections cross its seam.
TEST(NurbsSurface, ClosedDirectionAndProjection) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> coord(-10.0, 10.0);
    Array2<MbCartPoint3D> open, closed;
    Array2<double> w6, w4;
    open.SetSize(6, 4);
    w6.SetSize(6, 4);
    closed.SetSize(4, 4);
    w4.SetSize(4, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const double angle = Math::PI2 * r / 4.0;
            closed(r, c) = MbCartPoint3D((10 + c) * std::cos(angle), (10 + c) * std::sin(angle),
                                         c * 3.0 + coord(rng) * 0.1);
            w4(r, c) = 1.0 + 0.1 * c;
        }
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) open(r, c) = closed(r % 4, c), w6(r, c) = w4(r % 4, c);
    SArray<double> uk, vk;
    for (double k : {0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0}) uk.Add(k);
    for (double k : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0}) vk.Add(k);
    MbSplineSurface openSurface(3, 3, false, false, open, w6, uk, vk);
    MbSplineSurface closedSurface(3, 3, false, true, closed, w4, uk, vk);
    ASSERT_TRUE(openSurface.IsValid());
    ASSERT_TRUE(closedSurface.IsValid());
    EXPECT_TRUE(closedSurface.IsVPeriodic());
    EXPECT_TRUE(closedSurface.IsVClosed());
    EXPECT_FALSE(closedSurface.IsUClosed());
    EXPECT_EQ(closedSurface.GetVMin(), 2.0);
    EXPECT_EQ(closedSurface.GetVMax(), 6.0);
    for (double u : {0.0, 0.7, 2.0})
        for (double v : {2.0, 3.3, 5.99}) {
            MbCartPoint3D p, q, r;
            openSurface.PointOn(u, v, p);
            closedSurface.PointOn(u, v, q);
            closedSurface.PointOn(u, v + 4.0, r); // one period on
            EXPECT_LT(p.DistanceToPoint(q), 1e-12);
            EXPECT_LT(q.DistanceToPoint(r), 1e-12);
        }
    // Points next to the seam project to their own parameters, on the right side of it.
    for (double v : {2.0 + 1e-6, 6.0 - 1e-6, 4.1})
        for (double u : {0.3, 1.6}) {
            MbCartPoint3D p;
            closedSurface.PointOn(u, v, p);
            double pu = -1, pv = -1;
            ASSERT_TRUE(closedSurface.NearPointProjection(p, pu, pv, false));
            EXPECT_NEAR(pu, u, Math3D::paramEpsilon);
            EXPECT_NEAR(pv, v, Math3D::paramEpsilon);
        }
    // The clamped form of the closed direction, and back.
    MbSplineSurface clamped(closedSurface);
    clamped.UnClampedV(false);
    EXPECT_FALSE(clamped.IsVPeriodic());
    MbCartPoint3D p, q;
    clamped.PointOn(1.1, 4.4, p);
    closedSurface.PointOn(1.1, 4.4, q);
    EXPECT_LT(p.DistanceToPoint(q), 1e-9);
    clamped.UnClampedV(true);
    EXPECT_TRUE(clamped.IsVPeriodic());
    clamped.PointOn(1.1, 4.4 + 4.0, p);
    EXPECT_LT(p.DistanceToPoint(q), 1e-9);

    // The transmit form: vertices by u index, then v index, in metres.
    std::vector<double> values;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 6; ++r) {
            const MbCartPoint3D& pt = open(r, c);
            const double w = w6(r, c);
            values.insert(values.end(), {pt.x * 0.001 * w, pt.y * 0.001 * w, pt.z * 0.001 * w, w});
        }
    const int uMults[] = {3, 1, 3}, vMults[] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const double uDistinct[] = {0.0, 1.0, 2.0}, vDistinct[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    MbSplineSurface fromFile;
    ASSERT_TRUE(fromFile.InitParasolid(false, false, true, 3, 3, 4, 6, values.data(),
                                       static_cast<int>(values.size()), uMults, 3, vMults, 9, uDistinct, 3,
                                       vDistinct, 9, 1000.0));
    fromFile.PointOn(1.1, 4.4, p);
    EXPECT_LT(p.DistanceToPoint(q), 1e-9);
    EXPECT_FALSE(fromFile.InitParasolid(false, false, true, 3, 3, 4, 6, values.data(), 95, uMults, 3, vMults,
                                        9, uDistinct, 3, vDistinct, 9, 1000.0));
}

} // namespace
