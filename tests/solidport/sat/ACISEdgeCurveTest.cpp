#include "SatFile.h"

#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISEdge.h"
#include "solidport/sat/ACISPCurve.h"
#include "solidport/sat/ACISSurface.h"

#include <cmath>
#include <optional>

namespace {

// A surface record holding a plane z = height whose (u, v) is (x, y).
struct PlaneRecord {
    explicit PlaneRecord(bool keepsParameters, double height = 0) {
        geometry.SetSurface(new MbPlane(MbCartPoint3D(0, 0, height), MbCartPoint3D(1, 0, height),
                                        MbCartPoint3D(0, 1, height)));
        geometry.pcurveFlag = keepsParameters;
    }
    ACISSurfaceType geometry;
};

// A parameter curve record holding a straight 2D curve.
struct PCurveRecord {
    PCurveRecord(MbCartPoint from, MbCartPoint to) {
        record.parameterCurve = new MbLineSegment(from, to);
        record.parameterCurve->AddRef();
    }
    ACISPCurve record;
};

ACISCurveType& CurveRecord(ACISCurveType& record, MbCurve3D* curve) {
    record.SetCurve(curve);
    return record;
}

// The 2D curve runs with the 3D curve's parameter: surface(curve2D(t)) = curve3D(t).
void ExpectOnSurface(const MbSurface& surface, const MbCurve* curve2D, const MbCurve3D& space) {
    ASSERT_NE(curve2D, nullptr);
    EXPECT_NEAR(curve2D->GetTMin(), space.GetTMin(), 1e-9);
    EXPECT_NEAR(curve2D->GetTMax(), space.GetTMax(), 1e-9);
    for (int k = 0; k <= 4; ++k) {
        const double t = space.GetTMin() + (space.GetTMax() - space.GetTMin()) * k / 4;
        MbCartPoint uv;
        curve2D->PointOn(t, uv);
        MbCartPoint3D onSurface, onCurve;
        surface.PointOn(uv.x, uv.y, onSurface);
        space.PointOn(t, onCurve);
        EXPECT_LT(onSurface.DistanceToPoint(onCurve), 1e-6) << "t " << t;
    }
}

void ExpectEnds(const MbCurve3D& curve, const MbCartPoint3D& from, const MbCartPoint3D& to) {
    MbCartPoint3D start, end;
    curve.PointOn(curve.GetTMin(), start);
    curve.PointOn(curve.GetTMax(), end);
    EXPECT_LT(start.DistanceToPoint(from), 1e-9);
    EXPECT_LT(end.DistanceToPoint(to), 1e-9);
}

void ExpectPoint(const MbCurve& curve, double t, double u, double v) {
    MbCartPoint p;
    curve.PointOn(t, p);
    EXPECT_NEAR(p.x, u, 1e-9) << "t " << t;
    EXPECT_NEAR(p.y, v, 1e-9) << "t " << t;
}

const MbSurfaceIntersectionCurve* OnSurfaces(const MbCurve3D* curve) {
    return curve && curve->IsA() == st_SurfaceIntersectionCurve
               ? static_cast<const MbSurfaceIntersectionCurve*>(curve)
               : nullptr;
}

// An edge of one face carries the face's 2D curve on both sides; the 3D curve is the line cut
// to the segment between the points, whatever the line's own parametrisation.
TEST(ACISEdgeCurve, OneFaceEdgeCarriesTheFileCurveOnBothSides) {
    PlaneRecord plane(true);
    PCurveRecord pcurve(MbCartPoint(-1, 0), MbCartPoint(5, 0));
    ACISCurveType line;
    const MbCartPoint3D p(1, 0, 0), q(3, 0, 0);
    MbCurve3D* curve =
        MakeOneFaceEdgeCurve(CurveRecord(line, new MbLine3D(MbCartPoint3D(9, 0, 0), MbVector3D(-4, 0, 0))), p,
                             q, plane.geometry, &pcurve.record);
    ASSERT_NE(curve, nullptr);
    curve->AddRef();
    const MbSurfaceIntersectionCurve* edge = OnSurfaces(curve);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->GetBuildKind(), -1);
    EXPECT_EQ(edge->GetOneSurfacePnt(), plane.geometry.surface);
    EXPECT_EQ(edge->GetTwoSurfacePnt(), plane.geometry.surface);
    EXPECT_EQ(edge->GetCurveOne(), edge->GetCurveTwo());
    ASSERT_NE(edge->GetSpaceCurve(), nullptr);
    EXPECT_EQ(edge->GetSpaceCurve()->IsA(), st_LineSegment3D);
    ExpectEnds(*curve, p, q);
    ExpectOnSurface(*plane.geometry.surface, edge->GetCurveOne(), *curve);
    curve->Release();
}

// Between two faces each side gets the curve of its own face; surfaces that do not keep their
// parameters give none, and the edge keeps the bare trimmed curve.
TEST(ACISEdgeCurve, TwoFaceEdgeTakesEachFacesCurve) {
    const MbCartPoint3D p(1, 0, 0), q(3, 0, 0);
    for (bool keeps : {true, false}) {
        SCOPED_TRACE(keeps ? "parameters kept" : "parameters not kept");
        PlaneRecord first(keeps), second(keeps, 0);
        PCurveRecord pcurve1(MbCartPoint(0, 0), MbCartPoint(4, 0)),
            pcurve2(MbCartPoint(4, 0), MbCartPoint(0, 0));
        ACISCurveType line;
        MbCurve3D* curve = MakeTwoFaceEdgeCurve(CurveRecord(line, new MbLine3D(p, q)), p, q, first.geometry,
                                                &pcurve1.record, second.geometry, &pcurve2.record);
        ASSERT_NE(curve, nullptr);
        curve->AddRef();
        ExpectEnds(*curve, p, q);
        const MbSurfaceIntersectionCurve* edge = OnSurfaces(curve);
        if (keeps) {
            ASSERT_NE(edge, nullptr);
            EXPECT_EQ(edge->GetBuildKind(), 0);
            EXPECT_EQ(edge->GetOneSurfacePnt(), first.geometry.surface);
            EXPECT_EQ(edge->GetTwoSurfacePnt(), second.geometry.surface);
            ExpectOnSurface(*first.geometry.surface, edge->GetCurveOne(), *curve);
            ExpectOnSurface(*second.geometry.surface, edge->GetCurveTwo(), *curve);
        } else {
            EXPECT_EQ(edge, nullptr);
            EXPECT_EQ(curve->IsA(), st_LineSegment3D);
        }
        curve->Release();
    }
}

// A parameter curve running against the edge is reversed where the file's record holds it, and
// its piece is cut at the mirrored parameters.
TEST(ACISEdgeCurve, ParameterCurveAgainstTheEdgeIsReversed) {
    PlaneRecord plane(true);
    PCurveRecord pcurve(MbCartPoint(4, 0), MbCartPoint(0, 0));
    ACISCurveType line;
    const MbCartPoint3D p(1, 0, 0), q(3, 0, 0);
    MbCurve3D* curve =
        MakeOneFaceEdgeCurve(CurveRecord(line, new MbLine3D(p, q)), p, q, plane.geometry, &pcurve.record);
    ASSERT_NE(curve, nullptr);
    curve->AddRef();
    ExpectPoint(*pcurve.record.parameterCurve, 0, 0, 0);
    ExpectPoint(*pcurve.record.parameterCurve, 1, 4, 0);
    const MbSurfaceIntersectionCurve* edge = OnSurfaces(curve);
    ASSERT_NE(edge, nullptr);
    ExpectOnSurface(*plane.geometry.surface, edge->GetCurveOne(), *curve);
    ExpectPoint(*edge->GetCurveOne(), curve->GetTMin(), 1, 0);
    ExpectPoint(*edge->GetCurveOne(), curve->GetTMax(), 3, 0);
    curve->Release();
}

// An edge whose two vertex points meet on a closed curve is the whole curve from that point.
TEST(ACISEdgeCurve, ClosedCircularEdgeIsTheWholeCircle) {
    for (bool twoFaces : {false, true}) {
        SCOPED_TRACE(twoFaces ? "two faces" : "one face");
        PlaneRecord plane(false);
        ACISCurveType circle;
        CurveRecord(circle, new MbCircle3D(MbPlacement3D(), 2));
        for (double angle : {0.0, 1.0}) {
            const MbCartPoint3D p(2 * std::cos(angle), 2 * std::sin(angle), 0);
            MbCurve3D* curve = twoFaces ? MakeTwoFaceEdgeCurve(circle, p, p, plane.geometry, nullptr,
                                                               plane.geometry, nullptr)
                                        : MakeOneFaceEdgeCurve(circle, p, p, plane.geometry, nullptr);
            ASSERT_NE(curve, nullptr);
            curve->AddRef();
            EXPECT_TRUE(curve->IsClosed());
            EXPECT_NEAR(curve->CalculateLength(curve->GetTMin(), curve->GetTMax()), 4 * Math::PI, 1e-6);
            ExpectEnds(*curve, p, p);
            curve->Release();
        }
    }
}

struct TrimCase {
    const char* name;
    bool cylinder;
    double a, b;
    bool whole;                 // the curve itself
    std::optional<double> from; // u at the piece's start, none when no piece can be made
    double to;                  // u at its end
};

// A 2D line along u over one turn of a cylinder, t in [0, 1]: its ends differ by one u period.
// On a plane, which closes in neither direction, the same line cannot be cut backwards.
TEST(ACISEdgeCurve, TrimParameterCurve) {
    const TrimCase cases[] = {
        {"whole range", true, 0, 1, true, 0, 2 * Math::PI},
        {"inside the range", true, 0.25, 0.75, false, Math::PI / 2, 3 * Math::PI / 2},
        {"a full turn at a = b", true, 0.25, 0.25, false, Math::PI / 2, Math::PI / 2 + 2 * Math::PI},
        {"a = b out of range", true, 1.25, 1.25, false, Math::PI / 2, Math::PI / 2 + 2 * Math::PI},
        {"b behind a", true, 0.75, 0.25, false, 3 * Math::PI / 2, 2 * Math::PI + Math::PI / 2},
        {"b behind a on a plane", false, 0.75, 0.25, false, std::nullopt, 0},
    };
    for (const TrimCase& test : cases) {
        SCOPED_TRACE(test.name);
        MbSurface* surface = test.cylinder
                                 ? static_cast<MbSurface*>(new MbCylinderSurface(1, 3, MbPlacement3D()))
                                 : new MbPlane(MbPlacement3D());
        surface->AddRef();
        if (test.cylinder) {
            EXPECT_NEAR(surface->GetUMin(), 0, 1e-12);
            EXPECT_NEAR(surface->GetUMax(), 2 * Math::PI, 1e-12);
        }
        auto* line = new MbLineSegment(MbCartPoint(0, 1), MbCartPoint(2 * Math::PI, 1));
        line->AddRef();
        MbCurve* piece = TrimParameterCurve(*surface, *line, test.a, test.b);
        if (!test.from) {
            EXPECT_EQ(piece, nullptr);
        } else {
            ASSERT_NE(piece, nullptr);
            piece->AddRef();
            EXPECT_EQ(piece == line, test.whole);
            ExpectPoint(*piece, piece->GetTMin(), *test.from, 1);
            ExpectPoint(*piece, piece->GetTMax(), test.to, 1);
            // Straight on: the middle lies half way.
            ExpectPoint(*piece, 0.5 * (piece->GetTMin() + piece->GetTMax()), 0.5 * (*test.from + test.to), 1);
            piece->Release();
        }
        line->Release();
        surface->Release();
    }
}

// A face on a B-spline surface whose coedges carry parameter curves: every oriented edge takes
// the file's curve, running with its edge (one of them is given against it), and no 2D curve is
// fitted in its place.
TEST(ACISEdgeCurve, FileParameterCurvesReachTheOrientedEdges) {
    SatFile file(SatFile::Fixture("pcurve_sheet.sat"));
    ASSERT_TRUE(file.Import()) << file.LogText();
    ASSERT_EQ(file.lumps.count, 1u);
    const MbSolid& solid = *file.lumps[0].solid;
    ASSERT_EQ(solid.GetFacesCount(), 1u);
    const MbFace& face = *solid.GetFace(0);
    ASSERT_EQ(face.GetLoopsCount(), 1u);
    const MbLoop& loop = *face.GetLoop(0);
    ASSERT_EQ(loop.GetEdgesCount(), 4u);
    for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e) {
        SCOPED_TRACE(e);
        const MbOrientedEdge& use = *loop.GetOrientedEdge(e);
        const MbCurve3D& curve = use.GetCurveEdge().GetCurve();
        const MbSurfaceIntersectionCurve* edge = OnSurfaces(&curve);
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->GetBuildKind(), -1);
        ASSERT_NE(use.GetCurve2D(), nullptr);
        EXPECT_EQ(use.GetCurve2D(), edge->GetCurveOne());
        EXPECT_EQ(use.GetCurve2D()->IsA(), pt_Nurbs);
        ExpectOnSurface(face.GetSurface(), use.GetCurve2D(), curve);
    }
}

} // namespace
