#include "hostapi/kernel/occt/OcctViewShapes.h"

#include "hostapi/kernel/Hash32.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/occt/OcctPlacedCopy.h"
#include "hostapi/kernel/occt/OcctShape.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <map>

namespace OcctBridge {
namespace {

// Points of a curve that has no exact counterpart here.
constexpr int kInterpolationPoints = 65;

// Names items after the faces around them: the sorted face names folded, then the number of
// earlier items with the same faces, so that two edges between one pair of faces differ.
void NameByFaces(const TopTools_IndexedMapOfShape& items, TopAbs_ShapeEnum kind, const ViewLump& lump,
                 std::vector<MbName>& names) {
    TopTools_IndexedDataMapOfShapeListOfShape vertexFaces;
    if (kind == TopAbs_VERTEX)
        TopExp::MapShapesAndUniqueAncestors(lump.shape, kind, TopAbs_FACE, vertexFaces);
    const TopTools_IndexedDataMapOfShapeListOfShape& around =
        kind == TopAbs_EDGE ? lump.edgeFaces : vertexFaces;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> seen;
    names.assign(items.Extent(), MbName{});
    for (int i = 1; i <= items.Extent(); ++i) {
        std::vector<uint32_t> hashes;
        uint32_t main = 0;
        if (const TopTools_ListOfShape* faces = around.Seek(items(i)))
            for (const TopoDS_Shape& face : *faces) {
                const int f = lump.faces.FindIndex(face);
                if (f == 0) continue;
                hashes.push_back(lump.faceNames[f - 1].Hash());
                main = lump.faceNames[f - 1].GetMainName();
            }
        std::sort(hashes.begin(), hashes.end());
        uint32_t h = uint32_t(kind);
        for (uint32_t x : hashes) h = Hash32(h, x);
        const uint32_t occurrence = seen[{main, h}]++;
        names[i - 1] = MbName{main, occurrence ? Hash32(h, occurrence) : h};
    }
}

MbCurve* Interpolated(const BRepAdaptor_Curve& c) {
    SArray<MbCartPoint> points(kInterpolationPoints, 1);
    SArray<double> params(kInterpolationPoints, 1);
    const double t0 = c.FirstParameter(), t1 = c.LastParameter();
    for (int i = 0; i < kInterpolationPoints; ++i) {
        const double t = t0 + (t1 - t0) * i / (kInterpolationPoints - 1);
        const gp_Pnt p = c.Value(t);
        points.Add(MbCartPoint(p.X(), p.Y()));
        params.Add(t);
    }
    auto* nurbs = new MbNurbs();
    if (!nurbs->CreateNURBS4(points, params, false)) {
        delete nurbs;
        return nullptr;
    }
    return nurbs;
}

MbCurve* BSpline(const Handle(Geom_BSplineCurve) & b) {
    SArray<MbCartPoint> points(b->NbPoles(), 1);
    SArray<double> weights(b->NbPoles(), 1);
    SArray<double> knots(b->NbPoles() + b->Degree() + 1, 1);
    for (int i = 1; i <= b->NbPoles(); ++i) {
        points.Add(MbCartPoint(b->Pole(i).X(), b->Pole(i).Y()));
        weights.Add(b->Weight(i));
    }
    for (int i = 1; i <= b->NbKnots(); ++i)
        for (int m = 0; m < b->Multiplicity(i); ++m) knots.Add(b->Knot(i));
    auto* nurbs = new MbNurbs();
    if (!nurbs->Init(b->Degree() + 1, false, points, weights, knots)) {
        delete nurbs;
        return nullptr;
    }
    return nurbs;
}

// The items of a shape as they are in its moved or copied form, in the same order.
template <class Carry>
void CarryItems(const TopTools_IndexedMapOfShape& items, const Carry& carry,
                TopTools_IndexedMapOfShape& moved) {
    for (int i = 1; i <= items.Extent(); ++i) moved.Add(carry(items(i)));
}

template <class Carry>
void CarryItems(const TopTools_IndexedDataMapOfShapeListOfShape& items, const Carry& carry,
                TopTools_IndexedDataMapOfShapeListOfShape& moved) {
    for (int i = 1; i <= items.Extent(); ++i) {
        TopTools_ListOfShape around;
        for (const TopoDS_Shape& s : items(i)) around.Append(carry(s));
        moved.Add(carry(items.FindKey(i)), around);
    }
}

template <class Carry> void CarryLump(const ViewLump& own, const Carry& carry, ViewLump& view) {
    view.shape = carry(own.shape);
    CarryItems(own.faces, carry, view.faces);
    CarryItems(own.edges, carry, view.edges);
    CarryItems(own.vertices, carry, view.vertices);
    CarryItems(own.edgeFaces, carry, view.edgeFaces);
    CarryItems(own.vertexEdges, carry, view.vertexEdges);
}

} // namespace

gp_Trsf Trsf(const MbMatrix3D& m) {
    const double s = m.GetScale();
    gp_Trsf t;
    t.SetValues(s * m.El(0, 0), s * m.El(1, 0), s * m.El(2, 0), m.El(3, 0), //
                s * m.El(0, 1), s * m.El(1, 1), s * m.El(2, 1), m.El(3, 1), //
                s * m.El(0, 2), s * m.El(1, 2), s * m.El(2, 2), m.El(3, 2));
    return t;
}

gp_Ax2 ViewFrame(const MbPlacement3D& place) {
    const MbCartPoint3D& o = place.GetOrigin();
    const MbVector3D& z = place.GetAxisZ();
    const MbVector3D& x = place.GetAxisX();
    return gp_Ax2(gp_Pnt(o.x, o.y, o.z), gp_Dir(z.x, z.y, z.z), gp_Dir(x.x, x.y, x.z));
}

bool MakeViewLumps(const SArray<MbLump>& lumps, std::vector<ViewLump>& out) {
    // A solid placed several times is converted and named once; its lumps share the shape, and
    // lumps at one place share one placed shape.
    struct Prepared {
        ViewLump own;
        std::vector<std::pair<MbMatrix3D, std::size_t>> placed; // placement, index in out
    };
    std::map<const MbSolid*, Prepared> prepared;
    out.reserve(out.size() + lumps.count);
    for (uint32_t i = 0; i < lumps.count; ++i) {
        const MbLump& lump = lumps[i];
        if (!lump.solid) return false;
        auto known = prepared.find(lump.solid);
        if (known == prepared.end()) {
            OcctSolid solid;
            std::string why;
            if (!MakeSolid(*lump.solid, solid, why)) return false;
            // Seams and tangent edges are told from sharp ones by the continuity across them.
            BRepLib::EncodeRegularity(solid.solid);
            known = prepared.try_emplace(lump.solid).first;
            ViewLump& own = known->second.own;
            own.shape = solid.solid;
            TopExp::MapShapes(own.shape, TopAbs_FACE, own.faces);
            own.faceNames.assign(own.faces.Extent(), MbName{});
            for (const OcctFace& face : solid.faces)
                if (const int f = own.faces.FindIndex(face.face))
                    own.faceNames[f - 1] = face.source->GetName();
            NameItems(own);
            TopExp::MapShapesAndUniqueAncestors(own.shape, TopAbs_VERTEX, TopAbs_EDGE, own.vertexEdges);
        }
        const ViewLump& own = known->second.own;
        auto& placed = known->second.placed;
        const auto same = std::find_if(placed.begin(), placed.end(),
                                       [&](const auto& p) { return p.first == lump.placement; });
        // Filled in place: the item maps do not move, they copy.
        ViewLump& view = out.emplace_back();
        const ViewLump& from = same != placed.end() ? out[same->second] : own;
        if (same != placed.end() || lump.placement.IsSingle()) {
            view.shape = from.shape;
            view.faces = from.faces;
            view.edges = from.edges;
            view.vertices = from.vertices;
            view.edgeFaces = from.edgeFaces;
            view.vertexEdges = from.vertexEdges;
        } else {
            // The items of the placed shape are the solid's own placed, in the same order: copies
            // with their geometry moved, cheaply where the motion is rigid. A shape is not located
            // by a motion that scales or mirrors.
            const gp_Trsf motion = Trsf(lump.placement);
            PlacedCopy copy;
            if (copy.Make(own.shape, motion)) {
                CarryLump(
                    own, [&copy](const TopoDS_Shape& s) { return copy.Copied(s); }, view);
            } else {
                try {
                    const BRepBuilderAPI_Transform moved(own.shape, motion, Standard_True);
                    CarryLump(
                        own, [&moved](const TopoDS_Shape& s) { return moved.ModifiedShape(s); }, view);
                } catch (const Standard_Failure&) {
                    out.pop_back();
                    return false;
                }
            }
            placed.emplace_back(lump.placement, out.size() - 1);
        }
        view.component = lump.component;
        view.faceNames = own.faceNames;
        view.edgeNames = own.edgeNames;
        view.vertexNames = own.vertexNames;
    }
    return true;
}

void NameItems(ViewLump& lump) {
    TopExp::MapShapes(lump.shape, TopAbs_EDGE, lump.edges);
    TopExp::MapShapes(lump.shape, TopAbs_VERTEX, lump.vertices);
    TopExp::MapShapesAndUniqueAncestors(lump.shape, TopAbs_EDGE, TopAbs_FACE, lump.edgeFaces);
    NameByFaces(lump.edges, TopAbs_EDGE, lump, lump.edgeNames);
    NameByFaces(lump.vertices, TopAbs_VERTEX, lump, lump.vertexNames);
}

MbCurve* PlaneCurve(const TopoDS_Shape& shape) {
    const TopoDS_Edge& edge = TopoDS::Edge(shape);
    BRepAdaptor_Curve c(edge);
    const double t0 = c.FirstParameter(), t1 = c.LastParameter();
    const gp_Pnt a = c.Value(t0), b = c.Value(t1);
    switch (c.GetType()) {
    case GeomAbs_Line:
        return new MbLineSegment(MbCartPoint(a.X(), a.Y()), MbCartPoint(b.X(), b.Y()));
    case GeomAbs_Circle:
    case GeomAbs_Ellipse: {
        gp_Ax2 frame;
        double ra, rb;
        if (c.GetType() == GeomAbs_Circle) {
            frame = c.Circle().Position();
            ra = rb = c.Circle().Radius();
        } else {
            frame = c.Ellipse().Position();
            ra = c.Ellipse().MajorRadius();
            rb = c.Ellipse().MinorRadius();
        }
        const gp_Dir& x = frame.XDirection();
        const gp_Dir& y = frame.YDirection();
        return new MbArc(MbCartPoint(frame.Location().X(), frame.Location().Y()),
                         MbVector(x.X() * ra, x.Y() * ra), MbVector(y.X() * rb, y.Y() * rb), t0, t1);
    }
    case GeomAbs_BSplineCurve: {
        Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(c.BSpline()->Copy());
        // Our knots are the open form's.
        if (b->IsPeriodic()) b->SetNotPeriodic();
        if (t0 > b->FirstParameter() || t1 < b->LastParameter()) b->Segment(t0, t1);
        if (MbCurve* exact = BSpline(b)) return exact;
        return Interpolated(c);
    }
    default:
        return Interpolated(c);
    }
}

} // namespace OcctBridge
