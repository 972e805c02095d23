// The bridge's geometry maps: Open CASCADE's curve at alpha t + beta and surface at
// (au u + bu, av v + bv) are our curve at t and surface at (u, v).

#include "hostapi/kernel/occt/OcctShape.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "tests/hostapi/kernel/KernelFixtures.h"

#include <BRep_Tool.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Held3D {
    explicit Held3D(MbCurve3D* c) : curve(c) { curve->AddRef(); }
    ~Held3D() { curve->Release(); }
    MbCurve3D* curve;
};

TEST(OcctShapeTest, CurvesMapOntoOpenCascadeParameters) {
    const std::vector<std::pair<std::string, std::function<MbCurve3D*()>>> cases = {
        {"line", [] { return new MbLine3D(MbCartPoint3D(1, 2, 3), MbVector3D(0, 3, 4)); }},
        {"segment", [] { return new MbLineSegment3D(MbCartPoint3D(1, 2, 3), MbCartPoint3D(4, 0, 1)); }},
        {"left-handed circle", [] { return new MbCircle3D(Tilted(true), 2); }},
        {"ellipse along its minor axis", [] { return new MbEllipse3D(Tilted(), 1, 3); }},
        {"ellipse with a negative radius", [] { return new MbEllipse3D(Tilted(), -3, 1); }},
        {"arc", [] { return new MbArc3D(Tilted(), 2, 2.0); }},
        {"trimmed circle against it",
         [] { return new MbTrimmedCurve3D(MbCircle3D(Tilted(), 1), 1.0, 5.0, -1, false); }},
        {"trimmed segment against it",
         [] {
             return new MbTrimmedCurve3D(MbLineSegment3D(MbCartPoint3D(), MbCartPoint3D(1, 1, 0)), 0.8, 0.2,
                                         -1, false);
         }},
        {"reparametrised arc run backwards",
         [] { return new MbReparamCurve3D(MbArc3D(Tilted(), 2, 2.0), 2.0, 0.5, 0, 1, false); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        Held3D c(make());
        OcctBridge::OcctCurve occ = OcctBridge::MakeCurve(*c.curve);
        ASSERT_FALSE(occ.curve.IsNull());
        EXPECT_GT(occ.alpha, 0.0);
        for (int i = 0; i <= 6; ++i) {
            double t = c.curve->GetTMin() + (c.curve->GetTMax() - c.curve->GetTMin()) * i / 6;
            if (c.curve->IsA() == st_Line3D) t = -2 + i;
            MbCartPoint3D p;
            c.curve->PointOn(t, p);
            gp_Pnt q = occ.curve->Value(occ.alpha * t + occ.beta);
            EXPECT_LT(q.Distance(gp_Pnt(p.x, p.y, p.z)), 1e-9) << "t = " << t;
        }
    }
}

TEST(OcctShapeTest, SurfacesMapOntoOpenCascadeParameters) {
    MbPlacement3D stretched = Tilted();
    stretched.axisX = stretched.axisX * 2.0, stretched.axisY = stretched.axisY * 0.5;
    const std::vector<std::pair<std::string, std::function<MbSurface*()>>> cases = {
        {"plane on axes of other lengths", [=] { return new MbPlane(stretched); }},
        {"left-handed cylinder", [] { return new MbCylinderSurface(2, 3, Tilted(true)); }},
        {"cylinder of negative height", [] { return new MbCylinderSurface(2, -3, Tilted()); }},
        {"cone", [] { return new MbConeSurface(2, 0.4, 3, Tilted(), -1, 1); }},
        {"cone of negative radius", [] { return new MbConeSurface(-2, 0.4, 3, Tilted(), -1, 1); }},
        {"sphere of negative radius", [] { return new MbSphereSurface(-2, Tilted()); }},
        {"left-handed torus", [] { return new MbTorusSurface(5, 1, Tilted(true)); }},
        {"torus of negative minor radius", [] { return new MbTorusSurface(5, -1, Tilted()); }},
        {"elliptic cylinder", [=] { return new MbCylinderSurface(2, 3, stretched); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        MbSurface* s = make();
        s->AddRef();
        OcctBridge::OcctSurface occ = OcctBridge::MakeSurface(*s);
        ASSERT_FALSE(occ.surface.IsNull());
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) {
                // Over the range, the plane's within a few units of its origin.
                const double u0 = std::max(s->GetUMin(), -3.0), u1 = std::min(s->GetUMax(), 3.0);
                const double v0 = std::max(s->GetVMin(), -3.0), v1 = std::min(s->GetVMax(), 3.0);
                double u = u0 + (u1 - u0) * i / 4, v = v0 + (v1 - v0) * j / 4;
                MbCartPoint3D p;
                s->PointOn(u, v, p);
                gp_Pnt q = occ.surface->Value(occ.au * u + occ.bu, occ.av * v + occ.bv);
                EXPECT_LT(q.Distance(gp_Pnt(p.x, p.y, p.z)), 1e-9) << u << ", " << v;
            }
        s->Release();
    }
}

// A 2D curve of an edge on a face goes over through both maps: Open CASCADE's 2D curve at
// alpha t + beta is (au x + bu, av y + bv) of ours at t, to rounding (a B-spline of many spans
// included, which no resampling keeps, and one of cubic pieces joined end to end with a piece a
// hair long among them, as a refit cut beside a knot of the curve it follows leaves, whose knots
// cannot be removed: the sliver is cut out).
TEST(OcctShapeTest, Curves2DMapThroughEdgeAndFaceMaps) {
    // Each case with how near the two keep: to rounding but where a sliver is cut out, which stretches
    // the piece after it by its length.
    const std::vector<std::tuple<std::string, std::function<MbCurve*()>, double>> cases = {
        {"segment", [] { return new MbLineSegment(MbCartPoint(1, 2), MbCartPoint(-3, 0.5)); }, 1e-12},
        {"cubic through 121 points of a wave",
         [] {
             SArray<MbCartPoint> points;
             SArray<double> params;
             for (int i = 0; i <= 120; ++i) {
                 const double t = 0.25 * i;
                 points.Add(MbCartPoint(std::cos(t), std::sin(3 * t)));
                 params.Add(t);
             }
             auto* wave = new MbNurbs();
             EXPECT_TRUE(wave->CreateNURBS4(points, params, false));
             return wave;
         },
         1e-12},
        {"cubic pieces of a wave with a sliver",
         [] {
             // Each piece the cubic that meets the wave's points and slopes at its ends.
             const auto wave = [](double t) { return MbCartPoint(std::cos(t), std::sin(3 * t)); };
             const auto slope = [](double t) { return MbVector(-std::sin(t), 3 * std::cos(3 * t)); };
             std::vector<double> ends;
             for (int i = 0; i <= 40; ++i) ends.push_back(0.25 * i);
             ends.insert(ends.begin() + 21, ends[20] + 2e-10);
             SArray<MbCartPoint> points;
             SArray<double> weights, knots;
             points.Add(wave(ends[0]));
             for (int k = 0; k < 4; ++k) knots.Add(ends[0]);
             for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
                 const double a = ends[i], b = ends[i + 1], third = (b - a) / 3;
                 points.Add(wave(a) + slope(a) * third);
                 points.Add(wave(b) - slope(b) * third);
                 points.Add(wave(b));
                 for (int k = 0; k < (i + 2 < ends.size() ? 3 : 4); ++k) knots.Add(b);
             }
             for (uint32_t i = 0; i < points.count; ++i) weights.Add(1.0);
             auto* pieces = new MbNurbs();
             EXPECT_TRUE(pieces->Init(4, false, points, weights, knots));
             return pieces;
         },
         Precision::Confusion()},
        {"rational quadratic",
         [] {
             SArray<MbCartPoint> points;
             SArray<double> weights, knots;
             for (const MbCartPoint& p : {MbCartPoint(1, 0), MbCartPoint(1, 1), MbCartPoint(0, 1), MbCartPoint(-1, 1),
                                          MbCartPoint(-1, 0)})
                 points.Add(p);
             for (double w : {1.0, 0.5, 1.0, 0.7, 1.0}) weights.Add(w);
             for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 2.5, 2.5, 2.5}) knots.Add(k);
             auto* arc = new MbNurbs();
             EXPECT_TRUE(arc->Init(3, false, points, weights, knots));
             return arc;
         },
         1e-12},
    };
    OcctBridge::OcctCurve edgeMap;
    edgeMap.alpha = 2.5, edgeMap.beta = -1.25;
    OcctBridge::OcctSurface faceMap;
    faceMap.au = 25, faceMap.bu = 0.5, faceMap.av = 0.1, faceMap.bv = -3;
    for (const auto& [name, make, near] : cases) {
        SCOPED_TRACE(name);
        MbCurve* curve = make();
        curve->AddRef();
        const double t0 = curve->GetTMin(), t1 = curve->GetTMax();
        Handle(Geom2d_Curve) occ = OcctBridge::MakeCurve2D(*curve, edgeMap, faceMap, edgeMap.alpha * t0 + edgeMap.beta,
                                                           edgeMap.alpha * t1 + edgeMap.beta);
        ASSERT_FALSE(occ.IsNull());
        for (int i = 0; i <= 997; ++i) {
            const double t = t0 + (t1 - t0) * i / 997;
            MbCartPoint p;
            curve->PointOn(t, p);
            const gp_Pnt2d q = occ->Value(edgeMap.alpha * t + edgeMap.beta);
            EXPECT_LT(q.Distance(gp_Pnt2d(faceMap.au * p.x + faceMap.bu, faceMap.av * p.y + faceMap.bv)),
                      near)
                << "t = " << t;
        }
        curve->Release();
    }
}

// A circle on a plane whose 2D curve there is a file's cubic fit, straying 30 nm from it: the
// plane takes the circle's exact image, as the caps of a cylinder show against its closed-form
// volume. So does the circle as a rational spline, as a file may give it, where the fit keeps
// within a millionth of the circle's size (one farther off is a boundary of the file's own).
TEST(OcctShapeTest, CurveOnPlaneTakesItsExactImage) {
    struct Case {
        bool spline;
        double bump;
        int samples;
    };
    for (const Case& fitted : {Case{false, 2e-5, 32}, Case{true, 2e-8, 128}}) {
        const bool spline = fitted.spline;
        SCOPED_TRACE(spline ? "spline" : "circle");
        const double r = 1.5, h = 4;
        MbSolid* solid = CreateCylinderSolid(Tilted(), r, h);
        solid->AddRef();
        int fits = 0;
        for (std::size_t f = 0; f < solid->GetFacesCount(); ++f) {
            const MbFace& face = *solid->GetFace(f);
            if (face.GetSurface().IsA() != st_Plane) continue;
            const MbPlacement3D& plane = static_cast<const MbPlane&>(face.GetSurface()).GetPlacement();
            for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
                for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                    MbOrientedEdge& use = *face.GetLoop(l)->GetOrientedEdge(e);
                    if (spline) {
                        MbNurbs3D* form = NurbsCurveOf(use.GetCurveEdge().GetCurve(), true);
                        ASSERT_NE(form, nullptr);
                        ASSERT_TRUE(form->IsRational());
                        use.GetCurveEdge().ChangeCurve(*form);
                    }
                    const MbCurve3D& circle = use.GetCurveEdge().GetCurve();
                    // The images of points along the turn, pushed off the centre by up to a bump of
                    // the radius.
                    const auto image = [&](double t) {
                        MbCartPoint3D p;
                        circle.PointOn(t, p);
                        const MbVector3D off = p - plane.origin;
                        return MbCartPoint(off * plane.axisX / plane.axisX.Length2(),
                                           off * plane.axisY / plane.axisY.Length2());
                    };
                    const double t0 = circle.GetTMin(), turn = circle.GetTMax() - t0;
                    MbCartPoint centre;
                    for (int i = 0; i < 4; ++i)
                        centre = centre + (image(t0 + turn * i / 4) - MbCartPoint()) * 0.25;
                    SArray<MbCartPoint> points;
                    SArray<double> params;
                    for (int i = 0; i <= fitted.samples; ++i) {
                        const double t = t0 + turn * i / fitted.samples;
                        points.Add(centre + (image(t) - centre) * (1 + fitted.bump * std::sin(3 * t)));
                        params.Add(t);
                    }
                    auto* fit = new MbNurbs();
                    ASSERT_TRUE(fit->CreateNURBS4(points, params, false));
                    use.SetCurve2D(fit);
                    ++fits;
                }
        }
        ASSERT_EQ(fits, 2);
        OcctBridge::OcctSolid shape;
        std::string reason;
        ASSERT_TRUE(OcctBridge::MakeSolid(*solid, shape, reason)) << reason;
        for (const OcctBridge::OcctFace& face : shape.faces) {
            if (face.source->GetSurface().IsA() != st_Plane) continue;
            const Handle(Geom_Surface) surface = BRep_Tool::Surface(face.face);
            for (TopExp_Explorer edges(face.face, TopAbs_EDGE); edges.More(); edges.Next()) {
                const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
                double t0 = 0, t1 = 0, s0 = 0, s1 = 0;
                const Handle(Geom_Curve) space = BRep_Tool::Curve(edge, t0, t1);
                const Handle(Geom2d_Curve) uv = BRep_Tool::CurveOnSurface(edge, face.face, s0, s1);
                ASSERT_FALSE(uv.IsNull());
                for (int i = 0; i <= 100; ++i) {
                    const double t = t0 + (t1 - t0) * i / 100;
                    const gp_Pnt2d q = uv->Value(t);
                    EXPECT_LT(surface->Value(q.X(), q.Y()).Distance(space->Value(t)), 1e-12) << "t = " << t;
                }
            }
        }
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*solid, volume, area));
        EXPECT_NEAR(volume, kPi * r * r * h, 1e-12 * kPi * r * r * h);
        solid->Release();
    }
}

// A file's edge curve may lie off its faces by its writer's precision, at the pace of its 2D
// curves: here a circle of a cylinder widened, or moved across its plane, by a tenth of a micron,
// off the side along which its 2D curve runs (on the cap the circle's own image is taken). The 2D
// curve keeps about that distance at any pace, so it is kept as it is, the edge taking the
// distance as its tolerance, rather than fitted again into a curve of many spans as far off.
TEST(OcctShapeTest, EdgeOffItsFacesAtTheirPaceKeepsItsCurves) {
    const double r = 1.5, h = 4, off = 1e-4;
    struct Case {
        const char* name;
        bool widened;
    };
    for (const Case& moved : {Case{"widened", true}, Case{"moved across", false}}) {
        SCOPED_TRACE(moved.name);
        MbSolid* solid = CreateCylinderSolid(Tilted(), r, h);
        solid->AddRef();
        MbCurveEdge* changed = nullptr;
        for (std::size_t f = 0; f < solid->GetFacesCount() && !changed; ++f) {
            const MbFace& face = *solid->GetFace(f);
            if (face.GetSurface().IsA() == st_Plane)
                changed = &face.GetLoop(0)->GetOrientedEdge(0)->GetCurveEdge();
        }
        ASSERT_NE(changed, nullptr);
        const MbCurve3D& circle = changed->GetCurve();
        MbCartPoint3D centre, start;
        circle.PointOn(circle.GetTMin(), start);
        for (int i = 0; i < 4; ++i) {
            MbCartPoint3D p;
            circle.PointOn(circle.GetTMin() + (circle.GetTMax() - circle.GetTMin()) * i / 4, p);
            centre = centre + (p - MbCartPoint3D()) * 0.25;
        }
        MbMatrix3D map;
        if (moved.widened)
            map.Move(MbCartPoint3D() - centre).Scale(1 + off / r).Move(centre - MbCartPoint3D());
        else
            map.Move((start - centre) * (off / r));
        MbCurve3D* other = circle.Duplicate();
        other->Transform(map);
        changed->ChangeCurve(*other);
        OcctBridge::OcctSolid shape;
        std::string reason;
        ASSERT_TRUE(OcctBridge::MakeSolid(*solid, shape, reason)) << reason;
        int uses = 0;
        for (const OcctBridge::OcctFace& face : shape.faces)
            for (TopExp_Explorer edges(face.face, TopAbs_EDGE); edges.More(); edges.Next()) {
                const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
                double s0 = 0, s1 = 0;
                const Handle(Geom2d_Curve) uv = BRep_Tool::CurveOnSurface(edge, face.face, s0, s1);
                ASSERT_FALSE(uv.IsNull());
                // Lines on the side, circles on the caps: no fit.
                EXPECT_FALSE(uv->IsKind(STANDARD_TYPE(Geom2d_BSplineCurve)));
                double t0 = 0, t1 = 0;
                const Handle(Geom_Curve) space = BRep_Tool::Curve(edge, t0, t1);
                const Handle(Geom_Surface) surface = BRep_Tool::Surface(face.face);
                if (space->Value(t0).Distance(surface->Value(uv->Value(t0).X(), uv->Value(t0).Y())) < off / 2)
                    continue;
                ++uses;
                EXPECT_GE(BRep_Tool::Tolerance(edge), off);
                EXPECT_LE(BRep_Tool::Tolerance(edge), 1.1 * off);
            }
        EXPECT_EQ(uses, 1);
        EXPECT_TRUE(OcctBridge::CheckSolid(*solid, &reason)) << reason;
        solid->Release();
    }
}

// A file may give the 2D curves of one loop on a closed surface in different turns, its seam
// where it belongs (the curves of a cone's side running on from the seam at the start of the
// turn, written a turn back): the side of a cylinder whose two circles' curves lie a turn on, or
// a turn back, is valid and holds the cylinder's volume.
TEST(OcctShapeTest, CurvesOfALoopInOtherTurnsArePlacedByItsSeam) {
    const double r = 1.5, h = 4;
    for (const double turns : {1.0, -1.0}) {
        SCOPED_TRACE(turns);
        MbSolid* solid = CreateCylinderSolid(Tilted(), r, h);
        solid->AddRef();
        int moved = 0;
        for (std::size_t f = 0; f < solid->GetFacesCount(); ++f) {
            const MbFace& face = *solid->GetFace(f);
            if (face.GetSurface().IsA() == st_Plane) continue;
            for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
                for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                    MbOrientedEdge& use = *face.GetLoop(l)->GetOrientedEdge(e);
                    if (use.GetCurveEdge().IsSeam()) continue;
                    MbCurve* curve = use.GetCurve2D()->Duplicate();
                    curve->Move(MbVector(turns * 2 * kPi, 0));
                    use.SetCurve2D(curve);
                    ++moved;
                }
        }
        ASSERT_EQ(moved, 2);
        std::string reason;
        double volume = 0;
        EXPECT_TRUE(OcctBridge::CheckAndMeasure(*solid, &reason, volume, nullptr)) << reason;
        EXPECT_NEAR(volume, kPi * r * r * h, 1e-9 * kPi * r * r * h);
        solid->Release();
    }
}

// A face on part of a turn of a cylinder (as a file's surface of revolution through a quarter
// turn reads) whose edges come without 2D curves: Open CASCADE repeats the cylinder whatever part
// ours spans, and the projection of the edge at the turn's end lands a turn back, at u = 0. The
// loop is closed where the face lies all the same: the quarter of a cylinder is valid and holds
// its volume.
TEST(OcctShapeTest, ProjectionsOntoPartOfATurnLieInTheFacesTurn) {
    const double r = 1.5, h = 4;
    const MbPlacement3D frame(Tilted().origin, Tilted().axisZ, Tilted().axisX);
    const MbCartPoint3D& o = frame.origin;
    const MbVector3D &x = frame.axisX, &y = frame.axisY, &z = frame.axisZ;
    auto* a0 = new MbVertex(o + x * r);
    auto* a1 = new MbVertex(o + x * r + z * h);
    auto* b0 = new MbVertex(o - y * r);
    auto* b1 = new MbVertex(o - y * r + z * h);
    auto* c0 = new MbVertex(o);
    auto* c1 = new MbVertex(o + z * h);
    const auto line = [](MbVertex& from, MbVertex& to) {
        return new MbCurveEdge(from, to, *new MbLineSegment3D(from.GetCartPoint(), to.GetCartPoint()), true);
    };
    const auto arc = [&](MbVertex& from, MbVertex& to, double height) {
        const MbCircle3D circle(MbPlacement3D(o + z * height, z, x), r);
        return new MbCurveEdge(from, to, *new MbArc3D(circle, 1.5 * kPi, 2 * kPi), true);
    };
    MbCurveEdge *sideA = line(*a0, *a1), *sideB = line(*b0, *b1), *bottom = arc(*b0, *a0, 0),
                *top = arc(*b1, *a1, h), *bottomA = line(*c0, *a0), *bottomB = line(*c0, *b0),
                *topA = line(*c1, *a1), *topB = line(*c1, *b1), *axis = line(*c0, *c1);
    auto* cylinder = new MbCylinderSurface(r, h, frame);
    cylinder->SetLimitParam(1.5 * kPi, 2 * kPi, 0, 1);
    MbSolid* solid = MakeSolid(
        {MakeFace(*cylinder, {{bottom, true, nullptr},
                              {sideA, true, nullptr},
                              {top, false, nullptr},
                              {sideB, false, nullptr}}),
         MakeFace(*new MbPlane(MbPlacement3D(o, z, x)),
                  {{bottomA, true, nullptr}, {bottom, false, nullptr}, {bottomB, false, nullptr}}, false),
         MakeFace(*new MbPlane(MbPlacement3D(o + z * h, z, x)),
                  {{topB, true, nullptr}, {top, true, nullptr}, {topA, false, nullptr}}),
         MakeFace(*new MbPlane(MbPlacement3D(o, y, z)), {{axis, true, nullptr},
                                                         {topA, true, nullptr},
                                                         {sideA, false, nullptr},
                                                         {bottomA, false, nullptr}}),
         MakeFace(*new MbPlane(MbPlacement3D(o, -x, z)), {{bottomB, true, nullptr},
                                                          {sideB, true, nullptr},
                                                          {topB, false, nullptr},
                                                          {axis, false, nullptr}})});
    solid->AddRef();
    std::string reason;
    double volume = 0;
    EXPECT_TRUE(OcctBridge::CheckAndMeasure(*solid, &reason, volume, nullptr)) << reason;
    EXPECT_NEAR(volume, kPi * r * r * h / 4, 1e-9 * kPi * r * r * h);
    solid->Release();
}

// A rational spline ball closed round its axis without repeating (its first and last lines of
// poles meet, as a file gives a periodic spline), u once round in three spans, cut into faces by
// circles of its parameters: a face over the whole ball less three holes, and the holes. One hole
// lies across the end of the range, past it in u; no knot lies in the gap between the holes. The
// spline is taken periodic from a knot put in that gap, so that the seam and poles bounding the
// face by the holes cross none of them: the ball is valid and holds its volume and area.
TEST(OcctShapeTest, HolesPastTheEndOfAClosedSplineAreBoundAcrossTheGap) {
    const double radius = 5, h = std::sqrt(0.5), third = 2 * kPi / 3;
    // Three arcs of 120 degrees round, two of 90 from pole to pole: (x, y, weight), (radial, z, weight).
    const double ring[7][3] = {{1, 0, 1},    {0.5, std::sqrt(3.0) / 2, 0.5}, {-0.5, std::sqrt(3.0) / 2, 1},
                               {-1, 0, 0.5}, {-0.5, -std::sqrt(3.0) / 2, 1}, {0.5, -std::sqrt(3.0) / 2, 0.5},
                               {1, 0, 1}};
    const double meridian[5][3] = {{0, -1, 1}, {1, -1, h}, {1, 0, 1}, {1, 1, h}, {0, 1, 1}};
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(5, 7);
    weights.SetSize(5, 7);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 7; ++i) {
            // The middle poles of the 120 degree arcs lie twice as far out as the circle.
            const double out = ring[i][2] < 1 ? 2.0 : 1.0, k = radius * meridian[j][0] * out;
            points(j, i) = MbCartPoint3D(k * ring[i][0], k * ring[i][1], radius * meridian[j][1]);
            weights(j, i) = ring[i][2] * meridian[j][2];
        }
    SArray<double> uKnots, vKnots;
    for (double k : {0.0, 0.0, 0.0, third, third, 2 * third, 2 * third, 3 * third, 3 * third, 3 * third})
        uKnots.Add(k);
    for (double k : {-kPi / 2, -kPi / 2, -kPi / 2, 0.0, 0.0, kPi / 2, kPi / 2, kPi / 2}) vKnots.Add(k);
    auto* ball = new MbSplineSurface(3, 3, false, false, points, weights, uKnots, vKnots);
    ASSERT_TRUE(ball->IsUClosed());
    ASSERT_FALSE(ball->IsUPeriodic());
    // Each hole's circle in the parameters, its edge the curve it gives on the ball; the first one
    // round u = 2 pi, from 2 pi - 0.25 to 2 pi + 0.25; the gap between the holes' reach runs from
    // there to 1 + 2 pi, where the spline has no knot.
    const struct { double u, v, r; } holes[] = {{2 * kPi, 0.0, 0.25}, {2.0, 0.1, 1.0}, {4.2, -0.1, 1.0}};
    std::vector<MbFace*> faces;
    auto* rest = new MbFace(*ball, true);
    for (const auto& hole : holes) {
        const MbArc circle(MbCartPoint(hole.u, hole.v), hole.r);
        const MbSurfaceCurve track(*ball, circle, false);
        MbCartPoint3D start;
        track.PointOn(track.GetTMin(), start);
        auto* vertex = new MbVertex(start);
        auto* edge = new MbCurveEdge(*vertex, *vertex, *track.Duplicate(), true);
        faces.push_back(MakeFace(*ball, {{edge, true, circle.Duplicate()}}));
        auto* loop = new MbLoop();
        auto* use = new MbOrientedEdge(*edge, false);
        use->SetCurve2D(circle.Duplicate());
        loop->AddEdge(*use);
        rest->AddLoop(*loop);
    }
    faces.push_back(rest);
    MbSolid* solid = MakeSolid(faces);
    solid->AddRef();
    std::string reason;
    double volume = 0, area = 0;
    EXPECT_TRUE(OcctBridge::CheckAndMeasure(*solid, &reason, volume, &area)) << reason;
    EXPECT_NEAR(volume, 4 * kPi * radius * radius * radius / 3, 1e-7 * radius * radius * radius);
    EXPECT_NEAR(area, 4 * kPi * radius * radius, 1e-7 * radius * radius);
    solid->Release();
}

} // namespace
