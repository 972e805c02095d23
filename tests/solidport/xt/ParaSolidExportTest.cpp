// Solids and assemblies written as transmit files: read back by the transmit import and compared
// with the originals (counts, vertex positions, and volumes that Open CASCADE measures on both
// and that closed forms give), and the files' own structure checked node by node.

#include "XtFile.h"
#include "tests/solidport/xt/XtTestSupport.h"
#include "tests/solidport/GeometryDeviation.h"
#include "tests/solidport/SampleName.h"

#include "hostapi/kernel/ExchangeGeometry.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/kernel/occt/OcctShape.h"
#include "solidport/frame/Convertor3D.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/step_file/STEPConverter.h"
#include "solidport/xt/ParaSolidAssembly.h"
#include "solidport/xt/ParaSolidAttribute.h"
#include "solidport/xt/ParaSolidBSpline.h"
#include "solidport/xt/ParaSolidCurves.h"
#include "solidport/xt/ParaSolidNodes.h"
#include "solidport/xt/ParaSolidSurfaces.h"
#include "solidport/xt/ParaSolidTopology.h"
#include "solidport/xt/ParaSolidTransform.h"

#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace {

std::size_t EdgeCount(const MbSolid& solid) {
    RPArray<MbCurveEdge> edges(0, 2);
    solid.GetShell()->GetEdgesArray(edges);
    return edges.count;
}

std::vector<MbCartPoint3D> Vertices(const MbSolid& solid) {
    RPArray<MbVertex> vertices(0, 2);
    solid.GetShell()->GetVerticesArray(vertices);
    std::vector<MbCartPoint3D> points;
    for (std::uint32_t i = 0; i < vertices.count; ++i) points.push_back(vertices[i]->GetCartPoint());
    return points;
}

SArray<MbLump> Lumps(std::initializer_list<std::pair<MbSolid*, MbMatrix3D>> items) {
    SArray<MbLump> lumps(0, 1);
    for (const auto& item : items) lumps.Add(MbLump(nullptr, AddRefItem(item.first), item.second));
    return lumps;
}

void Release(SArray<MbLump>& lumps) {
    for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
}

MbMatrix3D At(double x, double y, double z) {
    MbMatrix3D m;
    m.Move(MbVector3D(x, y, z));
    return m;
}

// Every reference of a node, for the check that each one names a node of the file.
class References final : public XtFieldSkipper {
public:
    void Ref(std::int32_t& value) override {
        if (value != 0) found.push_back(value);
    }
    std::vector<std::int32_t> found;
};

// The structure of a file read and built by the import: every reference resolves, fins pair up
// with opposite senses and the "+" fin is the edge's, fin rings close both ways, every vertex
// lies on the curves of its edges and every face has a built surface. A fin in no loop is the
// second fin of an edge that one face uses: it runs in no ring, and its partner is in a loop.
// A solid body's faces lie between a shell of a solid region and one of a void region; a sheet
// body's have the void on both sides, in one shell.
void CheckStructure(ParaSolidConverter& file) {
    const std::int32_t schema = file.Schema();
    std::size_t fins = 0, faces = 0;
    for (std::uint32_t i = 0; i < file.records.count; ++i) {
        auto* node = static_cast<ParaSolidBase*>(file.records[i]);
        References refs;
        refs.count = node->elementCount;
        node->VisitFields(refs, schema);
        for (std::int32_t ref : refs.found)
            EXPECT_GE(file.FindModelObject(BinaryObj::Key(ref)), 0)
                << "node " << node->nodeIndex << " names " << ref;
        if (auto* face = dynamic_cast<ParaSolidFace*>(node)) {
            ++faces;
            auto* surface = FindNodeAs<ParaSolidSurface>(file, face->surface);
            ASSERT_TRUE(surface && surface->nodeSurface) << "face " << face->nodeIndex;
            auto* back = FindNodeAs<ParaSolidShell>(file, face->shell);
            auto* front = FindNodeAs<ParaSolidShell>(file, face->front_shell);
            ASSERT_TRUE(back && front) << "face " << face->nodeIndex;
            auto* body = FindNodeAs<ParaSolidBody>(file, back->body);
            auto* backRegion = FindNodeAs<ParaSolidRegion>(file, back->region);
            auto* frontRegion = FindNodeAs<ParaSolidRegion>(file, front->region);
            ASSERT_TRUE(body && backRegion && frontRegion) << "face " << face->nodeIndex;
            EXPECT_EQ(frontRegion->type, 'V');
            if (body->body_type == sheetBody) {
                EXPECT_EQ(face->front_shell, face->shell) << "face " << face->nodeIndex;
                EXPECT_EQ(body->region, backRegion->nodeIndex);
            } else {
                EXPECT_EQ(backRegion->type, 'S');
            }
        }
        auto* fin = dynamic_cast<ParaSolidFin*>(node);
        if (!fin) continue;
        ++fins;
        if (fin->loop == 0) {
            EXPECT_EQ(fin->forward, 0);
            EXPECT_EQ(fin->backward, 0);
            auto* partner = FindNodeAs<ParaSolidFin>(file, fin->other);
            ASSERT_TRUE(partner && fin->edge) << "fin " << fin->nodeIndex;
            EXPECT_NE(partner->loop, 0);
        } else {
            auto* forward = FindNodeAs<ParaSolidFin>(file, fin->forward);
            ASSERT_TRUE(forward);
            EXPECT_EQ(forward->backward, fin->nodeIndex);
            EXPECT_EQ(forward->loop, fin->loop);
        }
        if (fin->edge == 0) {
            EXPECT_EQ(fin->sense, '?');
            continue;
        }
        auto* other = FindNodeAs<ParaSolidFin>(file, fin->other);
        auto* edge = FindNodeAs<ParaSolidEdge>(file, fin->edge);
        ASSERT_TRUE(other && edge) << "fin " << fin->nodeIndex;
        EXPECT_EQ(other->other, fin->nodeIndex);
        EXPECT_EQ(other->edge, fin->edge);
        EXPECT_NE(other->sense, fin->sense);
        auto* first = FindNodeAs<ParaSolidFin>(file, edge->fin);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->sense, '+');
        // An edge without a curve of its own (a tolerant one) is read along its "+" fin's.
        auto* curve = FindNodeAs<ParaSolidCurve>(file, edge->curve ? edge->curve : first->curve);
        auto* vertex = FindNodeAs<ParaSolidVertex>(file, fin->vertex);
        ASSERT_TRUE(curve && curve->kernelCurve && vertex && vertex->vertex) << "fin " << fin->nodeIndex;
        const MbCartPoint3D& p = vertex->vertex->GetCartPoint();
        double t = curve->kernelCurve->GetTMin();
        curve->kernelCurve->NearPointProjection(p, t, true);
        MbCartPoint3D on;
        curve->kernelCurve->PointOn(t, on);
        EXPECT_LT(on.DistanceToPoint(p), 1e-6) << "vertex " << vertex->nodeIndex << " off its curve";
    }
    EXPECT_GT(faces, 0u);
    EXPECT_GT(fins + faces, 0u);
}

// The counts of faces, edges and vertices, every vertex at one of the original's, validity as
// the original's and the volume.
void ExpectSolid(const MbSolid& original, const MbSolid& read, std::size_t faces, std::size_t edges,
                 std::size_t vertices, double volume) {
    EXPECT_EQ(read.GetFacesCount(), faces);
    EXPECT_EQ(EdgeCount(read), edges);
    const std::vector<MbCartPoint3D> before = Vertices(original), after = Vertices(read);
    EXPECT_EQ(after.size(), vertices);
    for (const MbCartPoint3D& p : after) {
        double nearest = HUGE_VAL;
        for (const MbCartPoint3D& q : before) nearest = std::min(nearest, p.DistanceToPoint(q));
        EXPECT_LT(nearest, 1e-9);
    }
    EXPECT_EQ(OcctBridge::CheckSolid(read), OcctBridge::CheckSolid(original));
    EXPECT_NEAR(Volume(original), volume, 1e-6 * volume);
    EXPECT_NEAR(Volume(read), volume, 1e-6 * volume);
}

// A solid of two shells: a box and a second box turned inside out within it (a cavity) or
// beside it (two parts).
MbSolid* TwoShells(bool cavity) {
    MbSolid* outer = CreateBoxSolid(MbPlacement3D(), 40, 30, 20);
    MbPlacement3D place;
    place.origin = cavity ? MbCartPoint3D(10, 10, 5) : MbCartPoint3D(60, 0, 0);
    MbSolid* inner = CreateBoxSolid(place, 10, 10, 10);
    if (cavity) inner->GetShell()->Reverse();
    outer->GetShell()->UnionWith(*inner->GetShell());
    delete inner;
    return outer;
}

// A solid mirrored in the YZ plane: its surfaces' placements become left-handed, and its faces
// are turned over so that the material stays inside.
MbSolid* Mirrored(MbSolid* solid) {
    MbMatrix3D mirror;
    mirror.SetEl(0, 0, -1);
    solid->Transform(mirror);
    solid->GetShell()->Reverse();
    return solid;
}

// A closed form with the counts it is read back with: seams come back where the kernel needs
// them between two loops (the cylinder's, the cone's to its apex); spheres and tori are written
// without loops and read as whole surfaces.
struct ClosedForm {
    const char* name;
    MbSolid* solid;
    std::size_t faces, edges, vertices;
    double volume;
};

// Each closed form written alone, read back and measured; the caller's solid is as it was.
void CheckClosedForms(std::initializer_list<ClosedForm> cases) {
    for (const ClosedForm& c : cases) {
        SCOPED_TRACE(c.name);
        SArray<MbLump> lumps = Lumps({{c.solid, MbMatrix3D()}});
        std::vector<MbFace*> facesBefore;
        for (std::size_t i = 0; i < c.solid->GetFacesCount(); ++i) facesBefore.push_back(c.solid->GetFace(i));
        {
            RoundTrip trip(lumps);
            ASSERT_TRUE(trip.written);
            EXPECT_TRUE(trip.imported) << trip.back->LogText();
            ASSERT_EQ(trip.back->lumps.count, 1u);
            CheckStructure(*trip.back->converter);
            ExpectSolid(*c.solid, *trip.back->lumps[0].solid, c.faces, c.edges, c.vertices, c.volume);
        }
        // One shell with its faces in their order.
        ASSERT_EQ(c.solid->GetFacesCount(), facesBefore.size());
        for (std::size_t i = 0; i < facesBefore.size(); ++i) EXPECT_EQ(c.solid->GetFace(i), facesBefore[i]);
        EXPECT_EQ(c.solid->GetUseCount(), 1u);
        Release(lumps);
    }
}

} // namespace

TEST(ParaSolidExport, ClosedFormsKeepTheirTopologyAndVolume) {
    const MbPlacement3D origin;
    CheckClosedForms({
        {"box", CreateBoxSolid(origin, 40, 30, 20), 6, 12, 8, 40 * 30 * 20},
        {"cylinder", CreateCylinderSolid(origin, 8, 25), 3, 3, 2, pi * 8 * 8 * 25},
        {"cone", CreateConeSolid(origin, 10, 4, 20), 3, 3, 2, pi * 20 * (100 + 40 + 16) / 3},
        {"pointed cone", CreateConeSolid(origin, 10, 0, 20), 2, 3, 2, pi * 20 * 100 / 3},
        {"sphere", CreateSphereSolid(origin, 10), 1, 0, 0, 4 * pi * 1000 / 3},
        {"torus", CreateTorusSolid(origin, 12, 3), 1, 0, 0, 2 * pi * pi * 12 * 9},
        {"cavity", TwoShells(true), 12, 24, 16, 40 * 30 * 20 - 1000},
        {"two boxes", TwoShells(false), 12, 24, 16, 40 * 30 * 20 + 1000},
    });
}

// Mirrored closed forms: their left-handed placements turn the written axes, parameter matrices
// and senses.
TEST(ParaSolidExport, MirroredClosedForms) {
    const MbPlacement3D origin;
    CheckClosedForms({
        {"cylinder", Mirrored(CreateCylinderSolid(origin, 8, 25)), 3, 3, 2, pi * 8 * 8 * 25},
        {"cone", Mirrored(CreateConeSolid(origin, 10, 4, 20)), 3, 3, 2, pi * 20 * (100 + 40 + 16) / 3},
        {"sphere", Mirrored(CreateSphereSolid(origin, 10)), 1, 0, 0, 4 * pi * 1000 / 3},
        {"torus", Mirrored(CreateTorusSolid(origin, 12, 3)), 1, 0, 0, 2 * pi * pi * 12 * 9},
    });
}

namespace {

// A closed form whose circles became B-curves, or whose face became a B-surface over the
// face's region.
struct SplineForm {
    const char* name;
    MbSolid* solid;
    std::vector<MbRef<MbNurbs3D>> curves;
    MbRef<MbSplineSurface> surface;
    double u[2] = {0, 0}, v[2] = {0, 0};
    double volume;
};

SplineForm WithSplineCircles(const char* name, MbSolid* solid, double volume) {
    SplineForm form{name, solid, {}, {}, {0, 0}, {0, 0}, volume};
    RPArray<MbCurveEdge> edges(0, 2);
    solid->GetShell()->GetEdgesArray(edges);
    for (std::uint32_t i = 0; i < edges.count; ++i)
        if (edges[i]->GetCurve().IsA() == st_Circle3D) {
            form.curves.emplace_back(NurbsCurveOf(edges[i]->GetCurve()));
            edges[i]->ChangeCurve(*form.curves.back());
        }
    return form;
}

SplineForm WithSplineFace(const char* name, MbSolid* solid, double volume) {
    SplineForm form{name, solid, {}, {}, {0, 0}, {0, 0}, volume};
    MbFace& face = *solid->GetFace(0);
    NormalizeParamRegSrf(face, form.u, form.v);
    form.surface = MbRef<MbSplineSurface>(
        NurbsSurfaceOf(face.GetSurface(), form.u[0], form.u[1], form.v[0], form.v[1], true));
    face.ChangeCarrier(face.GetSurface(), *form.surface);
    return form;
}

// The knots and vertices of one direction of a written B-surface against the spline it was
// made from: a closed direction periodic, its knots clamped at both ends of the period and one
// vertex per control point.
void ExpectDirection(ParaSolidConverter& file, bool closed, bool periodic, std::int32_t degree,
                     std::int32_t knotMult, std::int32_t vertices, int points, char start, char end) {
    EXPECT_EQ(periodic, closed);
    EXPECT_EQ(vertices, points);
    EXPECT_EQ(start, closed ? 'P' : 'B');
    EXPECT_EQ(end, start);
    auto* mults = FindNodeAs<ParaSolidKnotMult>(file, knotMult);
    ASSERT_TRUE(mults && !mults->values.empty());
    EXPECT_EQ(mults->values.front(), degree + 1);
    EXPECT_EQ(mults->values.back(), degree + 1);
}

} // namespace

// Closed splines are written periodic: B-curves (the circles of a cylinder) with their first
// vertices repeated after the last, as many as the degree; B-surfaces (a torus, closed both ways)
// with the clamped knots of one period, whose repeat at the end of the period is dropped, and one
// vertex per control point. Read back, the curves and surfaces lie on the originals, the rings are
// whole circles and the volumes are the closed forms'.
TEST(ParaSolidExport, PeriodicSplines) {
    const MbPlacement3D origin;
    SplineForm cases[] = {
        WithSplineCircles("cylinder", CreateCylinderSolid(origin, 8, 25), pi * 8 * 8 * 25),
        WithSplineFace("torus", CreateTorusSolid(origin, 12, 3), 2 * pi * pi * 12 * 9),
    };
    for (SplineForm& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.surface || c.curves.size() == 2);
        SArray<MbLump> lumps = Lumps({{c.solid, MbMatrix3D()}});
        RoundTrip trip(lumps);
        ASSERT_TRUE(trip.imported) << trip.back->LogText();
        CheckStructure(*trip.back->converter);
        ParaSolidConverter& file = *trip.back->converter;
        std::size_t bCurves = 0, bSurfaces = 0;
        for (std::uint32_t i = 0; i < file.records.count; ++i) {
            if (auto* node = dynamic_cast<ParaSolidBetaCurve*>(file.records[i])) {
                ++bCurves;
                auto* form = FindNodeAs<ParaSolidNURBSCurve>(file, node->nurbs);
                ASSERT_TRUE(form && node->kernelCurve);
                EXPECT_TRUE(form->closed && form->periodic);
                // The knots cover the vertices, of which the last (degree many) repeat the first.
                auto* mults = FindNodeAs<ParaSolidKnotMult>(file, form->knot_mult);
                auto* values = FindNodeAs<ParaSolidBSplineVertices>(file, form->bspline_vertices);
                ASSERT_TRUE(mults && values);
                int knots = 0;
                for (std::int32_t m : mults->values) knots += m;
                EXPECT_EQ(knots, form->n_vertices + form->degree + 1);
                const std::size_t dim = std::size_t(form->vertex_dim),
                                  n = std::size_t(form->n_vertices - form->degree);
                ASSERT_EQ(values->values.size(), std::size_t(form->n_vertices) * dim);
                for (std::size_t k = n; k < std::size_t(form->n_vertices); ++k)
                    for (std::size_t e = 0; e < dim; ++e)
                        EXPECT_EQ(values->values[k * dim + e], values->values[(k - n) * dim + e]);
                double gap = HUGE_VAL;
                for (const auto& original : c.curves)
                    gap = std::min(gap, Deviation(*original, *node->kernelCurve));
                EXPECT_LT(gap, 1e-9);
            }
            if (auto* node = dynamic_cast<ParaSolidBetaSurface*>(file.records[i])) {
                ++bSurfaces;
                auto* form = FindNodeAs<ParaSolidNURBSSurf>(file, node->nurbs);
                auto* ends = FindNodeAs<ParaSolidSurfaceData>(file, node->data);
                ASSERT_TRUE(form && ends && node->nodeSurface && c.surface);
                ExpectDirection(file, c.surface->IsUClosed(), form->u_periodic, form->u_degree,
                                form->u_knot_mult, form->n_u_vertices, c.surface->GetPointsUCount(),
                                ends->original_u_start, ends->original_u_end);
                ExpectDirection(file, c.surface->IsVClosed(), form->v_periodic, form->v_degree,
                                form->v_knot_mult, form->n_v_vertices, c.surface->GetPointsVCount(),
                                ends->original_v_start, ends->original_v_end);
                EXPECT_LT(Deviation(*c.surface, *node->nodeSurface, 12), 1e-9);
            }
        }
        EXPECT_EQ(bCurves, c.curves.size());
        EXPECT_EQ(bSurfaces, c.surface ? 1u : 0u);
        ASSERT_EQ(trip.back->lumps.count, 1u);
        const MbSolid& read = *trip.back->lumps[0].solid;
        RPArray<MbCurveEdge> rings(0, 2);
        read.GetShell()->GetEdgesArray(rings);
        for (std::uint32_t i = 0; i < rings.count; ++i) {
            const MbCurve3D& curve = rings[i]->GetCurve();
            if (&rings[i]->GetBegVertex() != &rings[i]->GetEndVertex() || rings[i]->IsPole()) continue;
            EXPECT_NEAR(curve.CalculateLength(curve.GetTMin(), curve.GetTMax()), 2 * pi * 8, 1e-6);
        }
        EXPECT_EQ(OcctBridge::CheckSolid(read), OcctBridge::CheckSolid(*c.solid));
        EXPECT_NEAR(Volume(read), c.volume, 1e-6 * c.volume);
        EXPECT_NEAR(Volume(read), Volume(*c.solid), 1e-9 * c.volume);
        Release(lumps);
    }
}

namespace {

// A cylinder (radius r, height h) stretched to an ellipse twice as wide along x, whose side is two
// half faces on two surfaces of the same shape, meeting along two generators whose curves are
// intersections of the two surfaces with their 2D curves: edges between two faces without a
// crease, on surfaces that the file only approximates (B-surfaces of elliptic cylinders). The back
// half's surface may be wider by gap (before the stretch): the generators then lie on the front
// surface and 2 gap (along x) off the back one.
MbSolid* SplitEllipticCylinder(double r, double h, double gap) {
    const MbCartPoint3D o, top(0, 0, h);
    const MbVector3D x(1, 0, 0), z(0, 0, 1);
    auto* a0 = new MbVertex(MbCartPoint3D(r, 0, 0));
    auto* b0 = new MbVertex(MbCartPoint3D(-r, 0, 0));
    auto* a1 = new MbVertex(MbCartPoint3D(r, 0, h));
    auto* b1 = new MbVertex(MbCartPoint3D(-r, 0, h));
    // Half circles from angle 0 to pi (front, +y) and from pi to 2 pi (back).
    auto arc = [&](const MbCartPoint3D& centre, MbVertex& from, MbVertex& to, bool front) {
        return new MbCurveEdge(from, to, *new MbArc3D(MbPlacement3D(centre, z, front ? x : -x), r, pi), true);
    };
    MbCurveEdge* bottomFront = arc(o, *a0, *b0, true);
    MbCurveEdge* bottomBack = arc(o, *b0, *a0, false);
    MbCurveEdge* topFront = arc(top, *a1, *b1, true);
    MbCurveEdge* topBack = arc(top, *b1, *a1, false);
    auto* lineA =
        new MbCurveEdge(*a0, *a1, *new MbLineSegment3D(a0->GetCartPoint(), a1->GetCartPoint()), true);
    auto* lineB =
        new MbCurveEdge(*b0, *b1, *new MbLineSegment3D(b0->GetCartPoint(), b1->GetCartPoint()), true);
    const MbPlacement3D frame(o, z, x);
    auto* front = new MbCylinderSurface(r, h, frame);
    auto* back = new MbCylinderSurface(r + gap, h, frame);
    auto* shell = new MbFaceShell();
    // 2D curves: lines of the side's parameters, half ellipses of the disks' planes.
    auto along = [](double u, double v) { return new MbLine(MbCartPoint(u, v), MbVector(1, 0)); };
    auto up = [](double u) { return new MbLineSegment(MbCartPoint(u, 0), MbCartPoint(u, 1)); };
    auto half = [](double ax, double by) {
        return new MbArc(MbCartPoint(), MbVector(ax, 0), MbVector(0, by), 0, pi);
    };
    shell->AddFace(*MakeFace(*front, {{bottomFront, true, along(0, 0)},
                                      {lineB, true, up(pi)},
                                      {topFront, false, along(0, 1)},
                                      {lineA, false, up(0)}}));
    shell->AddFace(*MakeFace(*back, {{bottomBack, true, along(pi, 0)},
                                     {lineA, true, up(2 * pi)},
                                     {topBack, false, along(pi, 1)},
                                     {lineB, false, up(pi)}}));
    // The bottom disk faces -z: its plane's y axis is -y.
    shell->AddFace(*MakeFace(*new MbPlane(MbPlacement3D(o, -z, x)),
                             {{bottomBack, false, half(-r, r)}, {bottomFront, false, half(r, -r)}}));
    shell->AddFace(*MakeFace(*new MbPlane(MbPlacement3D(top, z, x)),
                             {{topFront, true, half(r, r)}, {topBack, true, half(-r, -r)}}));
    shell->SetClosed(true);
    auto* solid = new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true));
    MbMatrix3D stretch;
    stretch.SetEl(0, 0, 2);
    solid->Transform(stretch);
    // The generators become intersections of the two side surfaces, as moved.
    for (MbCurveEdge* line : {lineA, lineB}) {
        const MbOrientedEdge& onFront = *line->GetUse(0);
        const MbOrientedEdge& onBack = *line->GetUse(1);
        auto* meeting = new MbSurfaceIntersectionCurve(onFront.GetFace()->GetSurface(), *onFront.GetCurve2D(),
                                                       onBack.GetFace()->GetSurface(), *onBack.GetCurve2D(),
                                                       0, false, false);
        line->ChangeCurve(*meeting);
    }
    return solid;
}

} // namespace

// Edges between two faces without a crease, whose curves are intersections of surfaces that the
// file only approximates, are written tolerant: no curve, a tolerance in metres (the surfaces'
// gap along them), and on each fin a trimmed curve over an SP-curve, a B-curve of the plane in the
// B-surface's parameters; their vertices get tolerances. Read back along the fins' curves, the
// solid is valid, the edges lie on the generators and the volume is the elliptic cylinder's.
TEST(ParaSolidExport, TolerantIntersectionEdges) {
    const double r = 5, h = 12, gap = 1e-4;
    // Surfaces apart by a gap: the edges' tolerance is that gap, stretched, in metres.
    {
        SArray<MbLump> lumps = Lumps({{SplitEllipticCylinder(r, h, gap), MbMatrix3D()}});
        RoundTrip trip(lumps);
        int tolerantEdges = 0;
        for (std::uint32_t i = 0; i < trip.back->converter->records.count; ++i)
            if (auto* edge = dynamic_cast<ParaSolidEdge*>(trip.back->converter->records[i]))
                if (edge->curve == 0) {
                    ++tolerantEdges;
                    EXPECT_NEAR(edge->tolerance, 2 * gap * 1e-3, 1e-12);
                }
        EXPECT_EQ(tolerantEdges, 2);
        Release(lumps);
    }
    MbSolid* solid = SplitEllipticCylinder(r, h, 0.0);
    ASSERT_TRUE(OcctBridge::CheckSolid(*solid));
    SArray<MbLump> lumps = Lumps({{solid, MbMatrix3D()}});
    RoundTrip trip(lumps);
    ASSERT_TRUE(trip.imported) << trip.back->LogText();
    CheckStructure(*trip.back->converter);
    ParaSolidConverter& file = *trip.back->converter;
    int tolerantEdges = 0, finCurves = 0, tolerantVertices = 0;
    for (std::uint32_t i = 0; i < file.records.count; ++i) {
        PseudoObj* node = file.records[i];
        if (auto* edge = dynamic_cast<ParaSolidEdge*>(node)) {
            if (edge->curve != 0) continue;
            ++tolerantEdges;
            EXPECT_FALSE(IsNullReal(edge->tolerance));
            EXPECT_LT(edge->tolerance, 1e-9);
        }
        if (auto* vertex = dynamic_cast<ParaSolidVertex*>(node))
            if (!IsNullReal(vertex->tolerance)) ++tolerantVertices;
        auto* fin = dynamic_cast<ParaSolidFin*>(node);
        if (!fin || fin->curve == 0) continue;
        ++finCurves;
        auto* trimmed = dynamic_cast<ParaSolidTrimmedCurve*>(FindNodeAs<ParaSolidCurve>(file, fin->curve));
        ASSERT_TRUE(trimmed);
        EXPECT_EQ(trimmed->owner, fin->nodeIndex);
        auto* spCurve =
            dynamic_cast<ParaSolidSpCurve*>(FindNodeAs<ParaSolidCurve>(file, trimmed->basis_curve));
        ASSERT_TRUE(spCurve);
        auto* loop = FindNodeAs<ParaSolidLoop>(file, fin->loop);
        auto* face = loop ? FindNodeAs<ParaSolidFace>(file, loop->face) : nullptr;
        ASSERT_TRUE(face);
        EXPECT_EQ(spCurve->surface, face->surface);
        EXPECT_EQ(FindNodeAs<ParaSolidSurface>(file, face->surface)->Code(), 124);
        auto* bCurve = dynamic_cast<ParaSolidBetaCurve*>(FindNodeAs<ParaSolidCurve>(file, spCurve->b_curve));
        auto* form = bCurve ? FindNodeAs<ParaSolidNURBSCurve>(file, bCurve->nurbs) : nullptr;
        ASSERT_TRUE(form);
        EXPECT_EQ(form->vertex_dim, form->rational ? 3 : 2);
        // The fin's piece ends at its vertex.
        auto* vertex = FindNodeAs<ParaSolidVertex>(file, fin->vertex);
        ASSERT_TRUE(vertex && vertex->vertex);
        EXPECT_LT(XtPoint(trimmed->point_2).DistanceToPoint(vertex->vertex->GetCartPoint()), 1e-6);
    }
    EXPECT_EQ(tolerantEdges, 2);
    EXPECT_EQ(finCurves, 4);
    EXPECT_EQ(tolerantVertices, 4);
    ASSERT_EQ(trip.back->lumps.count, 1u);
    const MbSolid& read = *trip.back->lumps[0].solid;
    EXPECT_TRUE(OcctBridge::CheckSolid(read));
    const double volume = pi * 2 * r * r * h;
    EXPECT_NEAR(Volume(*solid), volume, 1e-6 * volume);
    EXPECT_NEAR(Volume(read), volume, 1e-6 * volume);
    RPArray<MbCurveEdge> edges(0, 2);
    read.GetShell()->GetEdgesArray(edges);
    int generators = 0;
    for (std::uint32_t i = 0; i < edges.count; ++i) {
        const MbCurve3D& curve = edges[i]->GetCurve();
        MbCartPoint3D p, q;
        curve.PointOn(curve.GetTMin(), p);
        curve.PointOn(curve.GetTMax(), q);
        if (std::fabs(std::fabs(q.z - p.z) - h) > 1e-6) continue;
        ++generators;
        const MbLineSegment3D line(MbCartPoint3D(p.x, 0, 0), MbCartPoint3D(p.x, 0, h));
        EXPECT_LT(Deviation(curve, line), 1e-6);
    }
    EXPECT_EQ(generators, 2);
    Release(lumps);
}

// A vertex 1 micrometre off the ends of its edges' curves gets that gap as its tolerance (in
// metres), and the edges at it are written tolerant: each as a trimmed curve over its line, cut
// at the edge's ends, and a geometric owner of it. The others stay exact.
TEST(ParaSolidExport, VertexOffItsCurvesSpreadsTolerance) {
    MbSolid* solid = CreateBoxSolid(MbPlacement3D(), 40, 30, 20);
    RPArray<MbVertex> vertices(0, 2);
    solid->GetShell()->GetVerticesArray(vertices);
    MbVertex& moved = *vertices[0];
    const MbCartPoint3D corner = moved.GetCartPoint();
    moved.SetCartPoint(corner + MbVector3D(0, 0, 0.001));
    SArray<MbLump> lumps = Lumps({{solid, MbMatrix3D()}});
    RoundTrip trip(lumps);
    ASSERT_TRUE(trip.imported) << trip.back->LogText();
    ParaSolidConverter& file = *trip.back->converter;
    int tolerant = 0, trimmed = 0, owners = 0;
    for (std::uint32_t i = 0; i < file.records.count; ++i) {
        PseudoObj* node = file.records[i];
        if (auto* vertex = dynamic_cast<ParaSolidVertex*>(node)) {
            if (IsNullReal(vertex->tolerance)) continue;
            ++tolerant;
            EXPECT_NEAR(vertex->tolerance, 1e-6, 1e-12);
        }
        if (auto* curve = dynamic_cast<ParaSolidTrimmedCurve*>(node)) {
            ++trimmed;
            auto* basis = FindNodeAs<ParaSolidCurve>(file, curve->basis_curve);
            ASSERT_TRUE(basis && basis->Code() == 30);
            auto* edge = FindNodeAs<ParaSolidEdge>(file, curve->owner);
            ASSERT_TRUE(edge);
            EXPECT_EQ(edge->curve, curve->nodeIndex);
            EXPECT_NE(basis->geometric_owner, 0);
        }
        if (dynamic_cast<ParaSolidGeometricOwner*>(node)) ++owners;
    }
    EXPECT_EQ(tolerant, 1);
    EXPECT_EQ(trimmed, 3);
    EXPECT_EQ(owners, 3);
    ASSERT_EQ(trip.back->lumps.count, 1u);
    EXPECT_EQ(EdgeCount(*trip.back->lumps[0].solid), 12u);
    moved.SetCartPoint(corner);
    Release(lumps);
}

// Lumps A, B, A: two bodies named after the lumps that first place them, three instances, the
// third placing the first body and linked to the first instance; read back as three placed lumps
// of two solids.
TEST(ParaSolidExport, RepeatedSolidsShareOneNamedBody) {
    MbSolid* a = CreateBoxSolid(MbPlacement3D(), 40, 30, 20);
    MbSolid* b = CreateCylinderSolid(MbPlacement3D(), 8, 25);
    MbMatrix3D turned = At(0, 0, 50);
    turned.SetEl(0, 0, 0), turned.SetEl(0, 1, 1), turned.SetEl(1, 0, -1), turned.SetEl(1, 1, 0);
    SArray<MbLump> lumps = Lumps({{a, MbMatrix3D()}, {b, At(100, 0, 0)}, {a, turned}});
    RoundTrip trip(lumps);
    ASSERT_TRUE(trip.written);
    ASSERT_TRUE(trip.imported) << trip.back->LogText();
    ParaSolidConverter& file = *trip.back->converter;
    CheckStructure(file);
    std::vector<ParaSolidBody*> bodies;
    std::vector<ParaSolidInstance*> instances;
    for (std::uint32_t i = 0; i < file.records.count; ++i) {
        if (auto* body = dynamic_cast<ParaSolidBody*>(file.records[i])) bodies.push_back(body);
        if (auto* instance = dynamic_cast<ParaSolidInstance*>(file.records[i])) instances.push_back(instance);
    }
    ASSERT_EQ(bodies.size(), 2u);
    ASSERT_EQ(instances.size(), 3u);
    const char* names[] = {"Деталь-0", "Деталь-1"};
    for (std::size_t k = 0; k < 2; ++k) {
        auto* name = FindNodeAs<ParaSolidAttribute>(file, bodies[k]->attributes_features);
        ASSERT_TRUE(name && name->fields.size() == 1);
        auto* text = FindNodeAs<ParaSolidCharValues>(file, name->fields[0]);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->values, names[k]);
        auto* definition = FindNodeAs<ParaSolidAttribDef>(file, name->definition);
        ASSERT_TRUE(definition);
        EXPECT_EQ(definition->definition_code, 8017);
    }
    EXPECT_EQ(instances[0]->part, bodies[0]->nodeIndex);
    EXPECT_EQ(instances[1]->part, bodies[1]->nodeIndex);
    EXPECT_EQ(instances[2]->part, bodies[0]->nodeIndex);
    EXPECT_EQ(instances[0]->next_of_part, instances[2]->nodeIndex);
    EXPECT_EQ(instances[2]->prev_of_part, instances[0]->nodeIndex);
    EXPECT_EQ(instances[0]->next_in_part, instances[1]->nodeIndex);
    EXPECT_EQ(instances[2]->prev_in_part, instances[1]->nodeIndex);
    EXPECT_EQ(bodies[0]->ref_instance, instances[0]->nodeIndex);
    EXPECT_NE(instances[0]->transform, instances[2]->transform);

    ASSERT_EQ(trip.back->lumps.count, 3u);
    EXPECT_EQ(trip.back->lumps[0].solid, trip.back->lumps[2].solid);
    EXPECT_NE(trip.back->lumps[0].solid, trip.back->lumps[1].solid);
    for (std::uint32_t i = 0; i < 3; ++i)
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_NEAR(trip.back->lumps[i].placement.El(row, column), lumps[i].placement.El(row, column),
                            1e-12);
    EXPECT_NEAR(Volume(*trip.back->lumps[0].solid), 24000, 24000 * 1e-9);
    EXPECT_NEAR(Volume(*trip.back->lumps[1].solid), pi * 64 * 25, 1e-6);
    Release(lumps);
}

// One lump placed away from the origin is written as an assembly of one instance, so its
// placement comes back instead of being dropped.
TEST(ParaSolidExport, OnePlacedLumpKeepsItsPlacement) {
    MbMatrix3D placed = At(10, 20, 30);
    placed.SetEl(1, 1, -1), placed.SetEl(2, 2, -1);
    SArray<MbLump> lumps = Lumps({{CreateBoxSolid(MbPlacement3D(), 4, 3, 2), placed}});
    RoundTrip trip(lumps);
    ASSERT_TRUE(trip.imported);
    ASSERT_EQ(trip.back->lumps.count, 1u);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(trip.back->lumps[0].placement.El(row, column), placed.El(row, column), 1e-12);
    Release(lumps);

    // One lump at the origin is a body alone.
    SArray<MbLump> alone = Lumps({{CreateBoxSolid(MbPlacement3D(), 4, 3, 2), MbMatrix3D()}});
    RoundTrip body(alone);
    ASSERT_TRUE(body.imported);
    EXPECT_EQ(static_cast<ParaSolidBase*>(body.back->converter->records[0])->Code(), 12);
    for (std::uint32_t i = 0; i < body.back->converter->records.count; ++i)
        EXPECT_NE(static_cast<ParaSolidBase*>(body.back->converter->records[i])->Code(), 10);
    Release(alone);

    // No lump: no file, and success.
    SArray<MbLump> none(0, 1);
    const std::string path = XtFile::NewPath("xt_export_", ".x_t");
    FileNameSource source(path);
    EXPECT_TRUE(Convertor3D().ExportXT(&source, none, nullptr));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The host's demo model (one box placed twice, a cylinder, a frustum, a sphere and a torus, each
// placed apart): six instances of five bodies, read back as the same placed solids.
TEST(ParaSolidExport, DemoModel) {
    const MbPlacement3D origin;
    MbSolid* box = CreateBoxSolid(origin, 40, 30, 20);
    SArray<MbLump> lumps = Lumps({{box, MbMatrix3D()},
                                  {box, At(0, 0, 40)},
                                  {CreateCylinderSolid(origin, 8, 25), At(70, 15, 0)},
                                  {CreateConeSolid(origin, 10, 4, 20), At(110, 15, 0)},
                                  {CreateSphereSolid(origin, 10), At(20, 70, 10)},
                                  {CreateTorusSolid(origin, 12, 3), At(70, 70, 3)}});
    const double volumes[] = {
        24000, 24000, pi * 64 * 25, pi * 20 * (100 + 40 + 16) / 3, 4 * pi * 1000 / 3, 2 * pi * pi * 12 * 9};
    RoundTrip trip(lumps);
    ASSERT_TRUE(trip.imported) << trip.back->LogText();
    CheckStructure(*trip.back->converter);
    ASSERT_EQ(trip.back->lumps.count, 6u);
    EXPECT_EQ(trip.back->lumps[0].solid, trip.back->lumps[1].solid);
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(Volume(*trip.back->lumps[i].solid), volumes[i], 1e-6 * volumes[i]) << i;
        EXPECT_NEAR(trip.back->lumps[i].placement.El(3, 0), lumps[i].placement.El(3, 0), 1e-12) << i;
        EXPECT_NEAR(trip.back->lumps[i].placement.El(3, 1), lumps[i].placement.El(3, 1), 1e-12) << i;
        EXPECT_NEAR(trip.back->lumps[i].placement.El(3, 2), lumps[i].placement.El(3, 2), 1e-12) << i;
    }
    Release(lumps);
}

// Transforms of placements: the rotation column by column, the translation in metres, a uniform
// scale taken out as the scale, and the flags of what the placement does.
TEST(ParaSolidExport, TransformsFromPlacements) {
    auto diagonal = [](double x, double y, double z) {
        MbMatrix3D m;
        m.SetEl(0, 0, x), m.SetEl(1, 1, y), m.SetEl(2, 2, z);
        return m;
    };
    MbMatrix3D mirrorTurn;
    mirrorTurn.SetEl(0, 0, 0), mirrorTurn.SetEl(0, 1, 1), mirrorTurn.SetEl(1, 0, 1),
        mirrorTurn.SetEl(1, 1, 0);
    MbMatrix3D scaledTurn;
    scaledTurn.SetEl(0, 0, 0), scaledTurn.SetEl(0, 1, 3), scaledTurn.SetEl(1, 0, -3),
        scaledTurn.SetEl(1, 1, 0);
    scaledTurn.SetEl(2, 2, 3);
    const struct {
        const char* name;
        MbMatrix3D matrix;
        XtRotation rotation;
        MbVector3D translation;
        double scale;
        int flag;
    } cases[] = {
        {"translation", At(10, 0, 0), {1, 0, 0, 0, 1, 0, 0, 0, 1}, MbVector3D(0.01, 0, 0), 1, 1},
        {"uniform scale", diagonal(2, 2, 2), {1, 0, 0, 0, 1, 0, 0, 0, 1}, MbVector3D(), 2, 4},
        {"mirror with turn", mirrorTurn, {0, 1, 0, 1, 0, 0, 0, 0, 1}, MbVector3D(), 1, 2 | 8},
        {"diagonal mirror", diagonal(-2, 2, 2), {1, 0, 0, 0, 1, 0, 0, 0, 1}, MbVector3D(), 2, 4},
        {"turn by 3", scaledTurn, {0, -1, 0, 1, 0, 0, 0, 0, 1}, MbVector3D(), 3, 2 | 4},
        {"stretch", diagonal(1, 2, 1), {1, 0, 0, 0, 2, 0, 0, 0, 1}, MbVector3D(), 1, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParaSolidTransform transform(c.matrix, 5, 2, 7);
        for (std::size_t i = 0; i < 9; ++i)
            EXPECT_NEAR(transform.rotation_matrix[i], c.rotation[i], 1e-15) << i;
        EXPECT_NEAR(transform.translation_vector.x, c.translation.x, 1e-15);
        EXPECT_NEAR(transform.scale, c.scale, 1e-15);
        EXPECT_EQ(transform.flag, c.flag);
        EXPECT_EQ(transform.node_id, 7);
        EXPECT_EQ(transform.owner, 2);
    }
}

namespace {

// A sample read into lumps by the reader of its extension, from a copy in the temporary folder
// (readers write their logs beside the file).
bool ReadSample(const std::filesystem::path& sample, SArray<MbLump>& lumps) {
    const std::string extension = sample.extension().string();
    const std::string copy = XtFile::NewPath("xt_sample_", extension);
    std::filesystem::copy_file(sample, copy, std::filesystem::copy_options::overwrite_existing);
    FileNameSource source(copy);
    FileStream data, log;
    bool ok = false;
    if (extension == ".sat") {
        ok = ACISConverter(lumps, data, log, nullptr, nullptr).Import(&source, nullptr);
    } else if (extension == ".stp" || extension == ".step") {
        ok = STEPConverter(lumps, data, log, nullptr).Import(&source, nullptr);
    } else {
        ok = ParaSolidConverter(lumps, data, log, nullptr).Import(&source, nullptr);
    }
    std::filesystem::remove(copy);
    std::filesystem::remove(std::filesystem::path(copy).replace_extension(".log"));
    return ok || lumps.count > 0;
}

// A sheet as Open CASCADE sees it: its faces and loops, its area and the lengths of its edges
// (each edge once), sorted.
struct SheetMeasure {
    int faces = 0, loops = 0;
    double area = 0;
    std::vector<double> edges;
};

SheetMeasure MeasureSheet(const TopoDS_Shape& shape) {
    SheetMeasure m;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) ++m.faces;
    for (TopExp_Explorer it(shape, TopAbs_WIRE); it.More(); it.Next()) ++m.loops;
    GProp_GProps area;
    BRepGProp::SurfaceProperties(shape, area, 1.0e-9, Standard_True);
    m.area = area.Mass();
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        GProp_GProps length;
        BRepGProp::LinearProperties(edges(i), length);
        m.edges.push_back(length.Mass());
    }
    std::sort(m.edges.begin(), m.edges.end());
    return m;
}

// The faces of a primitive that a test keeps, as a sheet of faces of their own.
MbSolid* SheetOf(MbSolid* solid, const std::function<bool(const MbFace&)>& keep) {
    MbFaceShell* shell = solid->GetShell()->Duplicate();
    for (std::size_t i = shell->GetFacesCount(); i-- > 0;)
        if (!keep(*shell->GetFace(i))) shell->DeleteFace(i);
    shell->SetClosed(shell->CheckClosed());
    solid->AddRef();
    solid->Release();
    return AddRefItem(new MbSolid(shell, nullptr));
}

} // namespace

// A sheet (faces that close no volume) written as a transmit file is a sheet body whose boundary
// edges have a second fin in no loop, of the other sense, the edge naming its "+" fin, and it
// comes back with every face, loop and edge: faces of the kernel's primitives, judged by closed
// forms, and a lone trimmed face read from IGES and a STEP file's surface model, judged by Open
// CASCADE's reading of those files.
TEST(ParaSolidExport, SheetsReadBackWithEveryEdge) {
    const auto kind = [](MbeSpaceType type) {
        return [type](const MbFace& face) { return face.GetSurface().IsA() == type; };
    };
    std::vector<std::pair<const char*, SheetMeasure>> expected;
    std::vector<MbSolid*> sheets;
    // A cube's face, the cube without one face, a cylinder's side with its seam.
    int kept = 0;
    sheets.push_back(
        SheetOf(CreateBoxSolid(MbPlacement3D(), 20, 20, 20), [&](const MbFace&) { return kept++ == 0; }));
    expected.push_back({"face of a cube", {1, 1, 400, std::vector<double>(4, 20)}});
    kept = 0;
    sheets.push_back(
        SheetOf(CreateBoxSolid(MbPlacement3D(), 20, 20, 20), [&](const MbFace&) { return kept++ > 0; }));
    expected.push_back({"open cube", {5, 5, 2000, std::vector<double>(12, 20)}});
    sheets.push_back(SheetOf(CreateCylinderSolid(MbPlacement3D(), 8, 25), kind(st_CylinderSurface)));
    expected.push_back({"side of a cylinder", {1, 1, 2 * pi * 8 * 25, {25, 2 * pi * 8, 2 * pi * 8}}});
    // Two shells apart: a cylinder's two ends.
    sheets.push_back(SheetOf(CreateCylinderSolid(MbPlacement3D(), 8, 25), kind(st_Plane)));
    expected.push_back({"ends of a cylinder", {2, 2, 2 * pi * 8 * 8, {2 * pi * 8, 2 * pi * 8}}});

    // The surface model of a STEP file beside its solid, judged by Open CASCADE's reading of the
    // file's faces outside solids.
    const std::filesystem::path stepModel =
        std::filesystem::path(VELMAR_SAMPLES_DIR) / "step/trj6_c1-ct-203.stp";
    if (std::filesystem::exists(stepModel)) {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        STEPControl_Reader occt;
        ASSERT_EQ(occt.ReadFile(stepModel.c_str()), IFSelect_RetDone);
        occt.TransferRoots();
        TopoDS_Compound loose;
        BRep_Builder builder;
        builder.MakeCompound(loose);
        for (TopExp_Explorer it(occt.OneShape(), TopAbs_FACE, TopAbs_SOLID); it.More(); it.Next())
            builder.Add(loose, it.Current());
        expected.push_back({"surface model from STEP", MeasureSheet(loose)});
        SArray<MbLump> read(0, 1);
        ASSERT_TRUE(ReadSample(stepModel, read));
        for (std::uint32_t i = 0; i < read.count; ++i)
            if (IsOpenBody(*read[i].solid)) sheets.push_back(AddRefItem(read[i].solid));
        Release(read);
        ASSERT_EQ(sheets.size(), expected.size());
    }

    const std::filesystem::path igesFace =
        std::filesystem::path(VELMAR_SAMPLES_DIR) / "more/iges/bug24012_face.igs";
    if (std::filesystem::exists(igesFace)) {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        IGESControl_Reader occt;
        ASSERT_EQ(occt.ReadFile(igesFace.c_str()), IFSelect_RetDone);
        occt.TransferRoots();
        expected.push_back({"trimmed face from IGES", MeasureSheet(occt.OneShape())});
        // Our import writes its log beside the file: read a copy.
        const std::string copy = XtFile::NewPath("xt_sheet_", ".igs");
        std::filesystem::copy_file(igesFace, copy);
        FileNameSource source(copy);
        SArray<MbLump> read(0, 1);
        Convertor3D().ImportIGES(&source, read, nullptr);
        std::filesystem::remove(copy);
        std::filesystem::remove(copy + ".log");
        ASSERT_EQ(read.count, 1u);
        sheets.push_back(read[0].solid);
    }

    for (std::size_t k = 0; k < sheets.size(); ++k) {
        SCOPED_TRACE(expected[k].first);
        SArray<MbLump> lumps = Lumps({{sheets[k], MbMatrix3D()}});
        sheets[k]->Release();
        RoundTrip trip(lumps);
        Release(lumps);
        ASSERT_TRUE(trip.written);
        EXPECT_TRUE(trip.imported) << trip.back->LogText();
        ASSERT_EQ(trip.back->lumps.count, 1u);
        auto* body = static_cast<ParaSolidBody*>(trip.back->converter->FindNode(1, 12));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->body_type, sheetBody);
        CheckStructure(*trip.back->converter);

        OcctBridge::OcctSolid shape;
        std::string reason;
        ASSERT_TRUE(OcctBridge::MakeSolid(*trip.back->lumps[0].solid, shape, reason)) << reason;
        const SheetMeasure back = MeasureSheet(shape.solid);
        const SheetMeasure& want = expected[k].second;
        EXPECT_EQ(back.faces, want.faces);
        EXPECT_EQ(back.loops, want.loops);
        EXPECT_NEAR(back.area, want.area, 1e-6 * want.area);
        ASSERT_EQ(back.edges.size(), want.edges.size());
        for (std::size_t e = 0; e < want.edges.size(); ++e)
            EXPECT_NEAR(back.edges[e], want.edges[e], 1e-6 * want.edges[e]) << e;
    }
}

// The box written with a fixed clock and file name is the golden file, whose first nodes are
// numbered as they are appended: body, list, shell, pointer block, void shell, void region,
// solid region, face, its colour attribute, the colour definition, its values, the second face,
// the first face's loop.
TEST(ParaSolidExport, BoxGoldenFile) {
    const std::filesystem::path folder =
        std::filesystem::path(XtFile::NewPath("xt_golden_", "")).concat("-golden");
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "box.x_t").string();
    SArray<MbLump> lumps = Lumps({{CreateBoxSolid(MbPlacement3D(), 40, 30, 20), MbMatrix3D()}});
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    FileNameSource source(path);
    EXPECT_TRUE(Convertor3D().ExportXT(&source, lumps, nullptr));
    unsetenv("SOURCE_DATE_EPOCH");
    const std::string text = XtFile::Text(path);
    std::filesystem::remove_all(folder);
    Release(lumps);
    EXPECT_EQ(text, XtFile::Fixture("box_golden.x_t"));

    XtFile file(text);
    ASSERT_TRUE(file.ReadHeader());
    ASSERT_TRUE(file.ReadRecords());
    const std::int32_t codes[] = {12, 70, 13, 74, 13, 19, 19, 14, 81, 80, 83, 14, 15};
    for (std::int32_t i = 0; i < 13; ++i) {
        auto* node = static_cast<ParaSolidBase*>(file.converter->records[static_cast<std::uint32_t>(i)]);
        EXPECT_EQ(node->Code(), codes[i]) << "node " << i + 1;
        EXPECT_EQ(node->nodeIndex, i + 1);
    }
    EXPECT_NE(text.find("DATE=Tue Nov 14 22:13:20 2023;"), std::string::npos);
    EXPECT_NE(text.find("KEY=box;"), std::string::npos);
    EXPECT_NE(text.find("FILE=box.x_t;"), std::string::npos);
}

// A block of a body's list holds at most 20 definitions: a twenty-first kind of attribute gets
// none and no entry; a second attribute of a kind joins the first's chain.
TEST(ParaSolidExport, AttributeBlockOfTwenty) {
    MbSolid* solid = AddRefItem(CreateBoxSolid(MbPlacement3D(), 1, 1, 1));
    SArray<MbLump> lumps(0, 1);
    FileStream data, log;
    auto converterOwner = std::make_unique<ParaSolidConverter>(lumps, data, log, nullptr);
    ParaSolidConverter& converter = *converterOwner;
    auto* body = new ParaSolidBody(*solid, converter.GetCount(), 0, nullptr);
    AppendNode(converter, body);
    body->CreateFromModel(converter);
    auto values = [](std::int32_t index, const void*) -> ParaSolidBase* {
        return new ParaSolidRealValues(index);
    };
    std::vector<std::int32_t> attributes;
    for (std::int32_t code = 1; code <= 21; ++code)
        attributes.push_back(body->AddAttribute(converter, body->nodeIndex, code, values, nullptr));
    const std::int32_t again = body->AddAttribute(converter, body->nodeIndex, 3, values, nullptr);
    auto* list = ExportedNode<ParaSolidList>(converter, body->attribute_chains);
    auto* block = ExportedNode<ParaSolidPointerLisBlock>(converter, list->block);
    EXPECT_EQ(list->used, 20);
    EXPECT_EQ(block->used, 20);
    EXPECT_EQ(block->entries[19], attributes[19]);
    EXPECT_EQ(ExportedNode<ParaSolidAttribute>(converter, attributes[20])->definition, 0);
    auto* third = ExportedNode<ParaSolidAttribute>(converter, attributes[2]);
    auto* later = ExportedNode<ParaSolidAttribute>(converter, again);
    EXPECT_EQ(third->next_of_type, again);
    EXPECT_EQ(later->previous_of_type, third->nodeIndex);
    EXPECT_EQ(later->definition, third->definition);
    converterOwner.reset();
    solid->Release();
}

namespace {

std::vector<std::filesystem::path> Samples() {
    const std::filesystem::path root(VELMAR_SAMPLES_DIR);
    std::vector<std::filesystem::path> samples;
    for (const char* folder : {"sat", "sat_twins", "step", "xt"}) {
        if (!std::filesystem::is_directory(root / folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".sat" || extension == ".stp" || extension == ".step" || extension == ".x_t")
                samples.push_back(entry.path());
        }
    }
    // A further file: rings between faces that each need a seam (a bent pipe).
    if (std::filesystem::exists(root / "more/step/ec_exhaust-A.stp"))
        samples.push_back(root / "more/step/ec_exhaust-A.stp");
    std::sort(samples.begin(), samples.end());
    return samples;
}

// The folder goes into the name too: samples of one name come from several systems.
std::string FolderSampleName(const testing::TestParamInfo<std::filesystem::path>& info) {
    return TestNameOf(info.param.parent_path().filename().string() + "_" + info.param.filename().string());
}

class ParaSolidSampleExport : public testing::TestWithParam<std::filesystem::path> {};

} // namespace

// Every SAT, STEP and transmit sample read, written as transmit and read again: as many solids,
// each with its faces, as valid as before and of the same volume.
TEST_P(ParaSolidSampleExport, WrittenAndReadAgain) {
    SArray<MbLump> lumps(0, 1);
    if (!ReadSample(GetParam(), lumps) || lumps.count == 0) {
        Release(lumps);
        GTEST_SKIP() << "no solid read";
    }
    RoundTrip trip(lumps);
    ASSERT_TRUE(trip.written);
    EXPECT_TRUE(trip.imported) << trip.back->LogText();
    ASSERT_EQ(trip.back->lumps.count, lumps.count);
    CheckStructure(*trip.back->converter);
    // The further file's parts, metres long with B-spline faces, integrate to a few parts in 1e9.
    const double tolerance = GetParam().parent_path().parent_path().filename() == "more" ? 1e-8 : 1e-9;
    for (std::uint32_t i = 0; i < lumps.count; ++i) {
        const MbSolid& before = *lumps[i].solid;
        const MbSolid& after = *trip.back->lumps[i].solid;
        EXPECT_EQ(after.GetFacesCount(), before.GetFacesCount()) << "solid " << i;
        double v0 = 0, a0 = 0, v1 = 0, a1 = 0;
        if (!OcctBridge::MassProperties(before, v0, a0)) continue;
        EXPECT_TRUE(OcctBridge::MassProperties(after, v1, a1)) << "solid " << i;
        EXPECT_NEAR(v1, v0, tolerance * std::fabs(v0)) << "solid " << i;
        EXPECT_EQ(OcctBridge::CheckSolid(after), OcctBridge::CheckSolid(before)) << "solid " << i;
    }
    Release(lumps);
}

INSTANTIATE_TEST_SUITE_P(Samples, ParaSolidSampleExport, testing::ValuesIn(Samples()), FolderSampleName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ParaSolidSampleExport);

// A value node is written once: its characters follow the count and index without blanks, and a
// second write finds them freed.
TEST(ParaSolidExport, ValueArraysFreedOnceWritten) {
    ParaSolidCharValues name(5);
    name.values = "Деталь";
    name.elementCount = 6;
    const std::string text = WrittenText([&](ParaSolidConverter& xt) {
        name.WriteRecordData(xt);
        name.WriteRecordData(xt);
    });
    EXPECT_EQ(text, "6 5 Деталь0 5 ");
    EXPECT_TRUE(name.values.empty());
}
