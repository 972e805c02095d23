#include "SatFile.h"
#include "tests/solidport/GeometryDeviation.h"

#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISEdge.h"
#include "solidport/sat/ACISFace.h"
#include "solidport/sat/ACISPCurve.h"

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace {

MbPlacement3D Leaning() {
    return MbPlacement3D(MbCartPoint3D(1, -2, 3), MbVector3D(0, 1, 1), MbVector3D(1, 0, 0));
}

MbFace* FaceOn(const MbSolid& solid, MbeSpaceType kind) {
    for (std::size_t i = 0; i < solid.GetFacesCount(); ++i)
        if (solid.GetFace(i)->GetSurface().IsA() == kind) return solid.GetFace(i);
    return nullptr;
}

// Puts the face on another surface; its edges' 2D curves are carried over by the parameter map.
void ChangeCarrier(MbFace& face, MbSurface& surface, const MbMatrix& map) {
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
            MbOrientedEdge& edge = *face.GetLoop(l)->GetOrientedEdge(e);
            MbCurve* curve = edge.GetCurve2D()->Duplicate();
            curve->Transform(map);
            edge.SetCurve2D(curve);
        }
    face.ChangeCarrier(face.GetSurface(), surface);
}

// A box whose top is a biquadratic patch bulging upwards: its boundary rows are the top edges
// with their parameters, so the edges and their 2D curves stay as they are.
MbSolid* BulgedBox() {
    const double a = 10, b = 20, c = 30;
    MbSolid* solid = CreateBoxSolid(Leaning(), a, b, c);
    MbFace* top = nullptr;
    for (std::size_t i = 0; i < solid->GetFacesCount() && !top; ++i) {
        MbVector3D n;
        solid->GetFace(i)->Normal(1, 1, n);
        if (n * Leaning().axisZ > 0.9) top = solid->GetFace(i);
    }
    const auto& plane = static_cast<const MbPlane&>(top->GetSurface());
    Array2<MbCartPoint3D> net;
    Array2<double> weights;
    net.SetSize(3, 3);
    weights.SetSize(3, 3);
    double uMax = 0, vMax = 0;
    for (std::size_t e = 0; e < 4; ++e) {
        const MbCurve& curve = *top->GetLoop(0)->GetOrientedEdge(e)->GetCurve2D();
        MbCartPoint p;
        curve.PointOn(curve.GetTMin(), p);
        uMax = std::max(uMax, p.x), vMax = std::max(vMax, p.y);
    }
    for (std::uint32_t row = 0; row < 3; ++row)
        for (std::uint32_t column = 0; column < 3; ++column) {
            plane.PointOn(uMax * column / 2, vMax * row / 2, net(row, column));
            weights(row, column) = row == 1 && column == 1 ? 2.0 : 1.0;
        }
    MbVector3D normal;
    plane.Normal(0, 0, normal);
    net(1, 1) = net(1, 1) + normal * 4.0;
    SArray<double> uKnots(6, 1), vKnots(6, 1);
    for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) uKnots.Add(k * uMax), vKnots.Add(k * vMax);
    ChangeCarrier(*top, *new MbSplineSurface(3, 3, false, false, net, weights, uKnots, vKnots), MbMatrix());
    return solid;
}

// The bulged box with the edges of its top on both faces' surfaces: their 2D curves go out as
// parameter curves in the top's SAT parameters.
MbSolid* BulgedBoxWithSurfaceEdges() {
    MbSolid* solid = BulgedBox();
    std::map<MbCurveEdge*, std::vector<std::pair<const MbSurface*, const MbCurve*>>> sides;
    for (std::size_t f = 0; f < solid->GetFacesCount(); ++f) {
        const MbFace& face = *solid->GetFace(f);
        for (std::size_t e = 0; e < face.GetLoop(0)->GetEdgesCount(); ++e) {
            const MbOrientedEdge& use = *face.GetLoop(0)->GetOrientedEdge(e);
            auto& list = sides[&use.GetCurveEdge()];
            const std::pair<const MbSurface*, const MbCurve*> side(&face.GetSurface(), use.GetCurve2D());
            if (face.GetSurface().IsA() == st_SplineSurface)
                list.insert(list.begin(), side);
            else
                list.push_back(side);
        }
    }
    for (auto& [edge, list] : sides) {
        if (list.front().first->IsA() != st_SplineSurface) continue;
        auto* curve = new MbSurfaceIntersectionCurve(*list[0].first, *list[1].first);
        curve->Init(edge->GetCurve(), list[0].second, list[1].second, 0);
        edge->ChangeCurve(*curve);
    }
    return solid;
}

// A cylinder whose side is the revolution of its seam line about its axis: (angle, height)
// becomes (height, angle), and the surface's normal points inwards.
MbSolid* RevolvedCylinder() {
    MbSolid* solid = CreateCylinderSolid(Leaning(), 5, 12);
    MbFace& side = *FaceOn(*solid, st_CylinderSurface);
    const auto& cylinder = static_cast<const MbCylinderSurface&>(side.GetSurface());
    MbCartPoint3D p0, p1;
    cylinder.PointOn(0, 0, p0);
    cylinder.PointOn(0, 1, p1);
    auto* revolution = new MbRevolutionSurface(MbLineSegment3D(p0, p1), cylinder.GetPlacement().origin,
                                               cylinder.GetPlacement().axisZ, Math::PI2, false);
    MbMatrix swap;
    swap.SetEl(0, 0, 0), swap.SetEl(1, 0, 1), swap.SetEl(0, 1, 1), swap.SetEl(1, 1, 0);
    ChangeCarrier(side, *revolution, swap);
    side.SetSameSense(!side.IsSameSense());
    return solid;
}

MbFace* Face(MbSurface& surface, bool sense, std::initializer_list<std::pair<MbCurveEdge*, bool>> edges) {
    auto* loop = new MbLoop();
    for (const auto& [edge, orientation] : edges) loop->AddEdge(*new MbOrientedEdge(*edge, orientation));
    auto* face = new MbFace(surface, sense);
    face->AddLoop(*loop);
    return face;
}

// Half a cylinder: its round side turns a line by half a turn about the axis (its normal points
// inwards), a flat side through the axis, two half discs. Only the round side's edges have 2D
// curves: (line parameter, angle).
MbSolid* HalfCylinder() {
    const double r = 5, h = 12;
    const MbPlacement3D frame(Leaning().origin, Leaning().axisZ, Leaning().axisX);
    const MbCartPoint3D& o = frame.origin;
    const MbVector3D &x = frame.axisX, &y = frame.axisY, &z = frame.axisZ;
    const MbCartPoint3D pa0 = o + x * r, pb0 = o - x * r, pa1 = pa0 + z * h, pb1 = pb0 + z * h;
    auto *a0 = new MbVertex(pa0), *b0 = new MbVertex(pb0), *a1 = new MbVertex(pa1), *b1 = new MbVertex(pb1);
    auto* bottomArc = new MbCurveEdge(*a0, *b0, *new MbArc3D(MbPlacement3D(o, z, x), r, Math::PI), true);
    auto* topArc = new MbCurveEdge(*a1, *b1, *new MbArc3D(MbPlacement3D(o + z * h, z, x), r, Math::PI), true);
    auto* bottomLine = new MbCurveEdge(*b0, *a0, *new MbLineSegment3D(pb0, pa0), true);
    auto* topLine = new MbCurveEdge(*b1, *a1, *new MbLineSegment3D(pb1, pa1), true);
    auto* sideA = new MbCurveEdge(*a0, *a1, *new MbLineSegment3D(pa0, pa1), true);
    auto* sideB = new MbCurveEdge(*b0, *b1, *new MbLineSegment3D(pb0, pb1), true);
    auto* round = new MbRevolutionSurface(MbLineSegment3D(pa0, pa1), o, z, Math::PI, false);
    auto* shell = new MbFaceShell();
    MbFace* side = Face(*round, false, {{bottomArc, true}, {sideB, true}, {topArc, false}, {sideA, false}});
    const MbCartPoint starts[4] = {{0, 0}, {0, Math::PI}, {1, 0}, {0, 0}};
    const MbVector directions[4] = {{0, 1}, {1, 0}, {0, 1}, {1, 0}};
    for (int e = 0; e < 4; ++e)
        side->GetLoop(0)->GetOrientedEdge(std::size_t(e))->SetCurve2D(new MbLine(starts[e], directions[e]));
    shell->AddFace(*side);
    shell->AddFace(*Face(*new MbPlane(o, o + x, o - y), true, {{bottomLine, false}, {bottomArc, false}}));
    shell->AddFace(*Face(*new MbPlane(o + z * h, pa1, pa1 + y), true, {{topLine, true}, {topArc, true}}));
    shell->AddFace(*Face(*new MbPlane(o, pa0, o + z), true,
                         {{bottomLine, true}, {sideA, true}, {topLine, false}, {sideB, false}}));
    shell->SetClosed(true);
    return new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true));
}

// The half cylinder with the edges of its round side on intersection curves: the round side's
// 2D curves go out as parameter curves.
MbSolid* HalfCylinderWithSurfaceEdges() {
    MbSolid* solid = HalfCylinder();
    const MbFace& round = *FaceOn(*solid, st_RevolutionSurface);
    for (std::size_t e = 0; e < round.GetLoop(0)->GetEdgesCount(); ++e) {
        const MbOrientedEdge& use = *round.GetLoop(0)->GetOrientedEdge(e);
        MbCurveEdge& edge = const_cast<MbCurveEdge&>(use.GetCurveEdge());
        const MbOrientedEdge* other = edge.GetUse(0) == &use ? edge.GetUse(1) : edge.GetUse(0);
        // The 2D line over the edge's parameters, bounded as the edge.
        auto* onRound = new MbNurbs();
        NurbsCurveOf(*use.GetCurve2D(), edge.GetCurve().GetTMin(), edge.GetCurve().GetTMax(), *onRound);
        auto* curve = new MbSurfaceIntersectionCurve(round.GetSurface(), other->GetFace()->GetSurface());
        curve->Init(edge.GetCurve(), onRound, nullptr, 0);
        edge.ChangeCurve(*curve);
    }
    return solid;
}

// The fields of record n of an exported file after its keyword and attribute.
std::vector<double> RecordNumbers(const std::string& text, std::int32_t n, std::string& keyword) {
    const std::size_t at = text.find("\n-" + std::to_string(n) + " ");
    std::istringstream in(text.substr(at + 1, text.find('#', at) - at - 1));
    std::string number, attribute, token;
    in >> number >> keyword >> attribute;
    std::vector<double> values;
    while (in >> token)
        if (token != "F" && token != "I") values.push_back(std::stod(token));
    return values;
}

// A box whose first side is the sum of two of its edges, an extrusion or an expansion surface:
// the plane's (u, v) over (a, b) becomes (u / a, v / b).
MbSolid* SummedBox(bool extrusion) {
    const double a = 10, b = 20, c = 30;
    MbSolid* solid = CreateBoxSolid(Leaning(), a, b, c);
    MbFace& side = *FaceOn(*solid, st_Plane);
    const auto& plane = static_cast<const MbPlane&>(side.GetSurface());
    double size[2] = {0, 0};
    for (std::size_t e = 0; e < 4; ++e) {
        const MbCurve& curve = *side.GetLoop(0)->GetOrientedEdge(e)->GetCurve2D();
        MbCartPoint p;
        curve.PointOn(curve.GetTMin(), p);
        size[0] = std::max(size[0], p.x), size[1] = std::max(size[1], p.y);
    }
    MbCartPoint3D p0, p1, p2;
    plane.PointOn(0, 0, p0);
    plane.PointOn(size[0], 0, p1);
    plane.PointOn(0, size[1], p2);
    const MbLineSegment3D first(p0, p1), second(p0, p2);
    MbSurface* sum = extrusion ? static_cast<MbSurface*>(new MbExtrusionSurface(first, p2 - p0, false))
                               : new MbExpansionSurface(p0, first, second, false, false);
    MbMatrix scale;
    scale.SetEl(0, 0, 1 / size[0]), scale.SetEl(1, 1, 1 / size[1]);
    ChangeCarrier(side, *sum, scale);
    return solid;
}

struct FreeFormCase {
    const char* name;
    std::function<MbSolid*()> make;
    MbeSpaceType kind;
    const char* subtype;
    MbeSpaceType readKind;
};

const FreeFormCase freeFormCases[] = {
    {"NURBS face", BulgedBox, st_SplineSurface, "exactsur", st_SplineSurface},
    {"revolution face", HalfCylinder, st_RevolutionSurface, "rotsur", st_RevolutionSurface},
    {"extrusion face", [] { return SummedBox(true); }, st_ExtrusionSurface, "sumsur", st_ExtrusionSurface},
    // Its second curve is straight, so it comes back as an extrusion.
    {"expansion face", [] { return SummedBox(false); }, st_ExpansionSurface, "sumsur", st_ExtrusionSurface},
    {"revolution face over the whole turn", RevolvedCylinder, st_RevolutionSurface, "exactsur",
     st_SplineSurface},
};

// Solids with a free-form face go out as SAT and come back valid, with their volume, and with a
// surface of the kind the subtype builds through the points of the face's surface. A face over
// the whole turn of a revolution goes out as a rational B-spline surface whose parameters do not
// run with its circular edges.
TEST(ACISFreeForm, FacesRoundTrip) {
    for (const FreeFormCase& test : freeFormCases) {
        SCOPED_TRACE(test.name);
        MbSolid* solid = test.make();
        solid->AddRef();
        std::string reason;
        ASSERT_TRUE(OcctBridge::CheckSolid(*solid, &reason)) << reason;
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*solid, volume, area));

        SArray<MbLump> lumps(0, 1);
        lumps.Add(MbLump(nullptr, solid, MbMatrix3D()));
        const std::string text = ExportSat(lumps);
        EXPECT_NE(text.find(std::string("spline-surface $-1 forward { ") + test.subtype + " "),
                  std::string::npos)
            << text;

        SatFile file(text);
        EXPECT_TRUE(file.Import()) << file.LogText() << text;
        ASSERT_EQ(file.lumps.count, 1u) << text;
        const MbSolid& read = *file.lumps[0].solid;
        EXPECT_EQ(read.GetFacesCount(), solid->GetFacesCount());
        const MbFace* before = FaceOn(*solid, test.kind);
        const MbFace* after = FaceOn(read, test.readKind);
        ASSERT_NE(after, nullptr) << text;
        EXPECT_LT(Deviation(before->GetSurface(), after->GetSurface()), 1e-6);
        EXPECT_TRUE(OcctBridge::CheckSolid(read, &reason)) << reason << "\n" << text;
        double readVolume = 0, readArea = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(read, readVolume, readArea)) << text;
        EXPECT_NEAR(readVolume, volume, 1e-6 * volume);
        EXPECT_NEAR(readArea, area, 1e-6 * area);
        solid->Release();
    }
}

// Edges on two surfaces write their 2D curves as parameter curves in the SAT parameters of the
// B-spline surface written: read back, they lie on the surface read along the face's edges.
TEST(ACISFreeForm, ParameterCurvesFollowTheSurfaceWritten) {
    MbSolid* solid = BulgedBoxWithSurfaceEdges();
    solid->AddRef();
    SArray<MbLump> lumps(0, 1);
    lumps.Add(MbLump(nullptr, solid, MbMatrix3D()));
    const std::string text = ExportSat(lumps);

    SatFile file(text);
    EXPECT_TRUE(file.Import()) << file.LogText() << text;
    ASSERT_EQ(file.lumps.count, 1u);
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(*file.lumps[0].solid, &reason)) << reason;
    const MbFace* top = FaceOn(*file.lumps[0].solid, st_SplineSurface);
    const MbFace* before = FaceOn(*solid, st_SplineSurface);
    ASSERT_NE(top, nullptr);
    int pcurves = 0;
    for (std::uint32_t i = 0; i < file.converter->records.count; ++i) {
        auto* pcurve = dynamic_cast<ACISPCurve*>(file.converter->records[i]);
        if (!pcurve || !pcurve->parameterCurve) continue;
        ++pcurves;
        const MbCurve& uv = *pcurve->parameterCurve;
        for (int k = 0; k <= 4; ++k) {
            MbCartPoint at;
            uv.PointOn(uv.GetTMin() + (uv.GetTMax() - uv.GetTMin()) * k / 4, at);
            MbCartPoint3D p;
            top->GetSurface().PointOn(at.x, at.y, p);
            double nearest = 1e9;
            for (std::size_t e = 0; e < before->GetLoop(0)->GetEdgesCount(); ++e) {
                const MbCurve3D& edge = before->GetLoop(0)->GetOrientedEdge(e)->GetCurveEdge().GetCurve();
                double t = edge.GetTMin();
                MbCartPoint3D q;
                edge.NearPointProjection(p, t);
                edge.PointOn(t, q);
                nearest = std::min(nearest, p.DistanceToPoint(q));
            }
            EXPECT_LT(nearest, 1e-6) << at.x << " " << at.y;
        }
    }
    EXPECT_EQ(pcurves, 4) << text;
    solid->Release();
}

// An edge whose face keeps its parameter curves has a bounded curve, and the parameter curve runs
// over the edge's range: at each of its parameters it gives the point the file's curve gives there
// (centre + major cos s + minor sin s for an ellipse, on the line for a straight).
TEST(ACISFreeForm, ParameterCurvesRunOverTheirEdgesRange) {
    MbSolid* solid = HalfCylinderWithSurfaceEdges();
    solid->AddRef();
    SArray<MbLump> lumps(0, 1);
    lumps.Add(MbLump(nullptr, solid, MbMatrix3D()));
    const std::string text = ExportSat(lumps);
    solid->Release();

    // The records as read, before the faces' build turns the parameter curves with their coedges.
    SatFile file(text);
    ASSERT_TRUE(file.ReadHeader());
    ASSERT_TRUE(file.ReadRecords()) << file.LogText();
    int pcurves = 0, ellipses = 0;
    for (std::uint32_t i = 0; i < file.converter->records.count; ++i) {
        auto* coedge = dynamic_cast<ACISCoEdge*>(file.converter->records[i]);
        if (!coedge || coedge->pcurve < 0) continue;
        SCOPED_TRACE("coedge " + std::to_string(i));
        auto* pcurve = dynamic_cast<ACISPCurve*>(file.converter->records[std::uint32_t(coedge->pcurve)]);
        auto* edge = dynamic_cast<ACISEdge*>(file.converter->records[std::uint32_t(coedge->edge)]);
        ASSERT_TRUE(pcurve && edge);
        pcurve->CreateModel(*file.converter);
        ASSERT_TRUE(pcurve->parameterCurve && pcurve->surface);
        ++pcurves;
        auto* curve = dynamic_cast<ACISCurve*>(file.converter->records[std::uint32_t(edge->curve)]);
        ASSERT_TRUE(curve && curve->geometry);
        const ACISCurveType& range = *curve->geometry;
        EXPECT_TRUE(range.startBounded && range.endBounded) << text;
        const MbCurve& uv = *pcurve->parameterCurve;
        const double sign = coedge->sense ? 1 : -1;
        EXPECT_NEAR(uv.GetTMin(), coedge->sense ? range.rangeStart : -range.rangeEnd, 1e-12);
        EXPECT_NEAR(uv.GetTMax(), coedge->sense ? range.rangeEnd : -range.rangeStart, 1e-12);
        std::string keyword;
        const std::vector<double> f = RecordNumbers(text, edge->curve, keyword);
        for (int k = 0; k <= 8; ++k) {
            const double p = uv.GetTMin() + (uv.GetTMax() - uv.GetTMin()) * k / 8, s = sign * p;
            MbCartPoint at;
            uv.PointOn(p, at);
            MbCartPoint3D q;
            pcurve->surface->PointOn(at.x, at.y, q);
            if (keyword == "ellipse-curve") {
                const MbCartPoint3D c(f[0], f[1], f[2]);
                const MbVector3D n(f[3], f[4], f[5]), major(f[6], f[7], f[8]);
                const MbVector3D minor = (n | major) * f[9];
                EXPECT_LT(q.DistanceToPoint(c + major * std::cos(s) + minor * std::sin(s)), 1e-7) << s;
            } else {
                ASSERT_EQ(keyword, "straight-curve");
                const MbCartPoint3D root(f[0], f[1], f[2]);
                MbVector3D d(f[3], f[4], f[5]);
                d = d / d.Length();
                const MbVector3D off = q - root;
                EXPECT_LT((off - d * (off * d)).Length(), 1e-7) << s;
            }
        }
        if (keyword == "ellipse-curve") ++ellipses;
    }
    EXPECT_EQ(pcurves, 4) << text;
    EXPECT_EQ(ellipses, 2) << text;
}

} // namespace
