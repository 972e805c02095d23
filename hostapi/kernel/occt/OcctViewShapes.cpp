#include "hostapi/kernel/occt/OcctViewShapes.h"

#include "hostapi/kernel/Hash32.h"
#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/occt/OcctAdaptors.h"
#include "hostapi/kernel/occt/OcctAddressMap.h"
#include "hostapi/kernel/occt/OcctPlacedCopy.h"
#include "hostapi/kernel/occt/OcctShape.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib.hxx>
#include <BRepTools_Modification.hxx>
#include <BRepTools_Modifier.hxx>
#include <BRep_Tool.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <map>

namespace OcctBridge {
namespace {

// Points of a curve that has no exact counterpart here.
constexpr int kInterpolationPoints = 65;

// Names items after the faces around them (by their places in the face list): the sorted face
// names folded, then the number of earlier items with the same faces, so that two edges between
// one pair of faces differ.
std::vector<MbName> NameByFaces(const ItemLists& around, TopAbs_ShapeEnum kind,
                                const std::vector<MbName>& faceNames) {
    // (main name, hash of the faces) of each item, then the number of earlier items with the same
    // pair, found in one sort of the pairs with the items' places.
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, std::size_t>> keys(around.size());
    std::vector<uint32_t> hashes;
    for (std::size_t i = 0; i < around.size(); ++i) {
        hashes.clear();
        uint32_t main = 0;
        for (const int f : around[i]) {
            hashes.push_back(faceNames[f].Hash());
            main = faceNames[f].GetMainName();
        }
        std::sort(hashes.begin(), hashes.end());
        uint32_t h = uint32_t(kind);
        for (uint32_t x : hashes) h = Hash32(h, x);
        keys[i] = {{main, h}, i};
    }
    std::vector<MbName> names(around.size());
    std::sort(keys.begin(), keys.end());
    for (std::size_t k = 0, occurrence = 0; k < keys.size(); ++k) {
        occurrence = k > 0 && keys[k].first == keys[k - 1].first ? occurrence + 1 : 0;
        const auto [main, h] = keys[k].first;
        names[keys[k].second] = MbName{main, occurrence ? Hash32(h, uint32_t(occurrence)) : h};
    }
    return names;
}

// Items numbered in the order they are first met, one number for each item as IsSame tells
// them apart (the same TShape at the same location): found by the TShape's address in a table
// kept at least half empty.
class ItemNumbers {
public:
    int Number(const TopoDS_Shape& item) {
        if (2 * (items.size() + 1) > slots_.size()) Grow();
        const TopoDS_TShape* key = item.TShape().get();
        for (std::size_t i = Start(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] < 0) {
                slots_[i] = int(items.size());
                items.push_back(item);
                return slots_[i];
            }
            const TopoDS_Shape& known = items[slots_[i]];
            if (known.TShape().get() == key && known.Location().IsEqual(item.Location())) return slots_[i];
        }
    }

    std::vector<TopoDS_Shape> items; // each as first met
private:
    std::size_t Start(const TopoDS_TShape* key) const { return AddressSlot(key, slots_.size()); }
    void Grow() {
        slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), -1);
        for (std::size_t n = 0; n < items.size(); ++n) {
            std::size_t i = Start(items[n].TShape().get());
            while (slots_[i] >= 0) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = int(n);
        }
    }
    std::vector<int> slots_; // item numbers, -1 where empty
};

// The lists of the ancestors that hold each item from (item, ancestor) pairs met: each
// ancestor once, in order.
ItemLists Places(std::vector<std::pair<int, int>>& met, std::size_t items) {
    std::sort(met.begin(), met.end());
    met.erase(std::unique(met.begin(), met.end()), met.end());
    ItemLists lists;
    lists.Gather(met, items);
    return lists;
}

std::vector<TopoDS_Shape> ListOf(const TopTools_IndexedMapOfShape& map) {
    std::vector<TopoDS_Shape> list;
    list.reserve(map.Extent());
    for (int i = 1; i <= map.Extent(); ++i) list.push_back(map(i));
    return list;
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

// Seams and tangent edges are told from sharp ones by the continuity across them, which Open
// CASCADE finds for each edge between its faces; planes that meet at an angle need no search, nor
// does a plane square to the axis of a cylinder or cone (a cap), which it meets at an angle all
// round.
void EncodeRegularity(const ViewLump& lump) {
    const auto normal = [](const TopoDS_Face& face, gp_Dir& n) {
        const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
        if (!plane.IsNull()) n = plane->Position().Direction();
        return !plane.IsNull();
    };
    const auto axis = [](const TopoDS_Face& face, gp_Dir& a) {
        const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face);
        if (const Handle(Geom_CylindricalSurface) c = Handle(Geom_CylindricalSurface)::DownCast(surface);
            !c.IsNull()) {
            a = c->Axis().Direction();
            return true;
        }
        // A cone flat enough to lie along its caps is none.
        const Handle(Geom_ConicalSurface) c = Handle(Geom_ConicalSurface)::DownCast(surface);
        if (c.IsNull() || !(std::fabs(c->SemiAngle()) < 0.5 * M_PI - 1.0e-6)) return false;
        a = c->Axis().Direction();
        return true;
    };
    const auto apart = [&](const TopoDS_Face& f1, const TopoDS_Face& f2) {
        gp_Dir n1, n2;
        if (!normal(f1, n1)) return false;
        if (normal(f2, n2)) return !n1.IsParallel(n2, 1.0e-6);
        return axis(f2, n2) && n1.IsParallel(n2, 1.0e-6);
    };
    for (std::size_t e = 0; e < lump.placed->edges.size(); ++e) {
        const ItemLists::List around = lump.items->edgeFaces[e];
        if (around.empty() || around.size() > 2) continue;
        TopoDS_Edge edge = TopoDS::Edge(lump.placed->edges[e]);
        const TopoDS_Face& f1 = TopoDS::Face(lump.placed->faces[around.front()]);
        const TopoDS_Face& f2 = TopoDS::Face(lump.placed->faces[around.back()]);
        if (around.size() == 1 && !BRep_Tool::IsClosed(edge, f1)) continue;
        if (around.size() == 2 && (apart(f1, f2) || apart(f2, f1))) continue;
        BRepLib::EncodeRegularity(edge, f1, f2);
    }
}

// Open CASCADE's outliner traces silhouettes on a surface of another kind than its own by a walk
// that can fail, and the algorithm then drops the whole shape from the projection. Such surfaces
// (ours, evaluated through OcctSurfaceOf) go to it as B-splines within the kernel's length
// tolerance over the same parameters, so that the faces keep their curves of parameters.
class NativeSurfaces : public BRepTools_Modification {
public:
    Standard_Boolean NewSurface(const TopoDS_Face& face, Handle(Geom_Surface) & surface,
                                TopLoc_Location& location, Standard_Real& tolerance,
                                Standard_Boolean& reverseWires, Standard_Boolean& reverseFace) override {
        const Handle(Geom_Surface)& own = BRep_Tool::Surface(face, location);
        if (Handle(OcctSurfaceOf)::DownCast(own).IsNull()) return Standard_False;
        auto known = fitted_.find(own.get());
        if (known == fitted_.end()) known = fitted_.emplace(own.get(), Fit(own)).first;
        if (known->second.IsNull()) return Standard_False;
        surface = known->second;
        tolerance = BRep_Tool::Tolerance(face);
        reverseWires = reverseFace = Standard_False;
        return Standard_True;
    }
    Standard_Boolean NewCurve(const TopoDS_Edge&, Handle(Geom_Curve) &, TopLoc_Location&,
                              Standard_Real&) override {
        return Standard_False;
    }
    Standard_Boolean NewPoint(const TopoDS_Vertex&, gp_Pnt&, Standard_Real&) override {
        return Standard_False;
    }
    // The parameters are the same: the edges keep their curves on the face.
    Standard_Boolean NewCurve2d(const TopoDS_Edge& edge, const TopoDS_Face& face, const TopoDS_Edge&,
                                const TopoDS_Face&, Handle(Geom2d_Curve) & curve,
                                Standard_Real& tolerance) override {
        if (!Fitted(face)) return Standard_False;
        double t0, t1;
        curve = BRep_Tool::CurveOnSurface(edge, face, t0, t1);
        tolerance = BRep_Tool::Tolerance(edge);
        return !curve.IsNull();
    }
    Standard_Boolean NewParameter(const TopoDS_Vertex&, const TopoDS_Edge&, Standard_Real&,
                                  Standard_Real&) override {
        return Standard_False;
    }
    GeomAbs_Shape Continuity(const TopoDS_Edge& edge, const TopoDS_Face& f1, const TopoDS_Face& f2,
                             const TopoDS_Edge&, const TopoDS_Face&, const TopoDS_Face&) override {
        return BRep_Tool::Continuity(edge, f1, f2);
    }

    bool Any() const {
        return std::any_of(fitted_.begin(), fitted_.end(), [](const auto& f) { return !f.second.IsNull(); });
    }

private:
    bool Fitted(const TopoDS_Face& face) const {
        TopLoc_Location location;
        const auto known = fitted_.find(BRep_Tool::Surface(face, location).get());
        return known != fitted_.end() && !known->second.IsNull();
    }
    // Null where no fit keeps to the tolerance. Continuity C1 asks no derivative beyond the
    // second, which our surfaces give exactly.
    static Handle(Geom_Surface) Fit(const Handle(Geom_Surface) & own) {
        constexpr int kMaxDegree = 9, kMaxSegments = 64;
        try {
            GeomConvert_ApproxSurface fit(own, Math3D::lengthEpsilon, GeomAbs_C1, GeomAbs_C1, kMaxDegree,
                                          kMaxDegree, kMaxSegments, 1);
            if (fit.IsDone() && fit.HasResult() && fit.MaxError() <= Math3D::lengthEpsilon)
                return fit.Surface();
        } catch (const Standard_Failure&) {
        }
        return Handle(Geom_Surface)();
    }

    std::map<const Geom_Surface*, Handle(Geom_Surface)> fitted_;
};

// The solid's shape with its surfaces in Open CASCADE's own kinds where a fit allows, and its faces
// in the shape's order with their names.
TopoDS_Shape ShapeForViews(const OcctSolid& solid, std::vector<std::pair<TopoDS_Shape, MbName>>& faces) {
    bool foreign = false;
    for (const OcctFace& face : solid.faces) {
        faces.emplace_back(face.face, face.source->GetName());
        foreign = foreign || !Handle(OcctSurfaceOf)::DownCast(face.map.surface).IsNull();
    }
    if (!foreign) return solid.solid;
    Handle(NativeSurfaces) native = new NativeSurfaces();
    BRepTools_Modifier modifier(solid.solid, native);
    if (!modifier.IsDone() || !native->Any()) return solid.solid;
    for (auto& face : faces) face.first = modifier.ModifiedShape(face.first);
    return modifier.ModifiedShape(solid.solid);
}

// A shape moved or copied with its items, in the same order.
template <class Carry> std::shared_ptr<const ViewShape> CarryShape(const ViewShape& own, const Carry& carry) {
    auto view = std::make_shared<ViewShape>();
    view->shape = carry(own.shape);
    for (auto [from, to] : {std::pair{&own.faces, &view->faces}, std::pair{&own.edges, &view->edges},
                            std::pair{&own.vertices, &view->vertices}}) {
        to->reserve(from->size());
        for (const TopoDS_Shape& item : *from) to->push_back(carry(item));
    }
    return view;
}

} // namespace

void ItemLists::Gather(const std::vector<std::pair<int, int>>& pairs, std::size_t items) {
    start.assign(items + 1, 0);
    for (const auto& [item, value] : pairs) ++start[item + 1];
    for (std::size_t i = 0; i < items; ++i) start[i + 1] += start[i];
    values.resize(start.back());
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const auto& [item, value] : pairs) values[fill[item]++] = value;
}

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
    // A solid placed several times is converted and named once; its lumps share its items, and
    // lumps at one place share one placed shape. The solid's shape lies where its first lump
    // places it: moved there, not copied, and copied from there for the other places.
    struct Prepared {
        ViewLump own;
        bool moved = false;
        MbMatrix3D at; // the place of the moved shape
        std::vector<std::pair<MbMatrix3D, std::shared_ptr<const ViewShape>>> placed;
        // The places in the order of their moves along x, so that a place is looked for among
        // those about its own x alone: (x, index in placed).
        std::vector<std::pair<double, std::size_t>> byX;
        PlacedCopy copy; // makes every copy of the shape

        // The shape already placed at a place (as the matrices compare), or null.
        const std::shared_ptr<const ViewShape>* Find(const MbMatrix3D& place) const {
            const double x = place.El(3, 0);
            std::size_t first = placed.size();
            for (auto it = std::lower_bound(byX.begin(), byX.end(),
                                            std::pair(x - Math3D::paramEpsilon, std::size_t(0)));
                 it != byX.end() && it->first <= x + Math3D::paramEpsilon; ++it)
                if (it->second < first && placed[it->second].first == place) first = it->second;
            return first < placed.size() ? &placed[first].second : nullptr;
        }
        void Add(const MbMatrix3D& place, const std::shared_ptr<const ViewShape>& shape) {
            const std::pair<double, std::size_t> key(place.El(3, 0), placed.size());
            byX.insert(std::upper_bound(byX.begin(), byX.end(), key), key);
            placed.emplace_back(place, shape);
        }
    };
    std::map<const MbSolid*, Prepared> prepared;
    out.reserve(out.size() + lumps.count);
    for (uint32_t i = 0; i < lumps.count; ++i) {
        const MbLump& lump = lumps[i];
        if (!lump.solid) return false;
        auto known = prepared.find(lump.solid);
        const bool first = known == prepared.end();
        if (first) {
            OcctSolid solid;
            std::string why;
            if (!MakeSolid(*lump.solid, solid, why)) return false;
            std::vector<std::pair<TopoDS_Shape, MbName>> named;
            TopoDS_Shape shape;
            try {
                shape = ShapeForViews(solid, named);
            } catch (const Standard_Failure&) {
                return false;
            }
            TopTools_IndexedMapOfShape faces;
            TopExp::MapShapes(shape, TopAbs_FACE, faces);
            std::vector<MbName> faceNames(faces.Extent());
            for (const auto& [face, name] : named)
                if (const int f = faces.FindIndex(face)) faceNames[f - 1] = name;
            known = prepared.try_emplace(lump.solid).first;
            known->second.own = NamedLump(nullptr, shape, faces, std::move(faceNames));
            EncodeRegularity(known->second.own);
        }
        Prepared& solid = known->second;
        ViewLump& view = out.emplace_back(solid.own);
        view.component = lump.component;
        if (lump.placement.IsSingle() && !solid.moved) continue;
        if (const std::shared_ptr<const ViewShape>* same = solid.Find(lump.placement)) {
            view.placed = *same;
            continue;
        }
        gp_Trsf motion = Trsf(lump.placement);
        if (first) {
            const ViewShape& own = *solid.own.placed;
            std::vector<const TopoDS_Shape*> items;
            items.reserve(own.faces.size() + own.edges.size() + own.vertices.size());
            for (const auto* list : {&own.faces, &own.edges, &own.vertices})
                for (const TopoDS_Shape& item : *list) items.push_back(&item);
            try {
                solid.moved = PlacedCopy::MoveInPlace(own.shape, items, motion);
            } catch (const Standard_Failure&) {
                // Moved in part: the shape is of no use.
                out.pop_back();
                return false;
            }
            if (solid.moved) {
                solid.at = lump.placement;
                solid.Add(lump.placement, view.placed);
                continue;
            }
        }
        if (solid.moved) motion.Multiply(Trsf(solid.at).Inverted());
        // The items of the placed shape are the solid's own placed, in the same order: copies
        // with their geometry moved, cheaply where the motion is rigid. A shape is not located
        // by a motion that scales or mirrors.
        PlacedCopy& copy = solid.copy;
        if (copy.Make(solid.own.placed->shape, motion)) {
            view.placed =
                CarryShape(*solid.own.placed, [&copy](const TopoDS_Shape& s) { return copy.Copied(s); });
        } else {
            try {
                const BRepBuilderAPI_Transform moved(solid.own.placed->shape, motion, Standard_True);
                view.placed = CarryShape(*solid.own.placed,
                                         [&moved](const TopoDS_Shape& s) { return moved.ModifiedShape(s); });
            } catch (const Standard_Failure&) {
                out.pop_back();
                return false;
            }
        }
        solid.Add(lump.placement, view.placed);
    }
    return true;
}

ViewLump NamedLump(const void* component, const TopoDS_Shape& shape, const TopTools_IndexedMapOfShape& faces,
                   std::vector<MbName> faceNames) {
    // One walk of the shape, depth first with the vertices of an edge after the edge, numbers the
    // edges and vertices as Open CASCADE's search of it would and notes the face and the edge
    // each is met under: a search for each kind and ancestor would cost an explorer apiece.
    ItemNumbers edges, vertices;
    auto items = std::make_shared<ViewItems>();
    std::vector<std::pair<int, int>> edgeFaces, vertexEdges, vertexFaces; // (item, ancestor) met
    // Room for faces of four edges, each edge met under two faces with its two vertices.
    edgeFaces.reserve(8 * std::size_t(faces.Extent()));
    vertexEdges.reserve(16 * std::size_t(faces.Extent()));
    vertexFaces.reserve(16 * std::size_t(faces.Extent()));
    const auto walk = [&](const auto& self, const TopoDS_Shape& item, int face, int edge) -> void {
        switch (item.ShapeType()) {
        case TopAbs_FACE:
            face = faces.FindIndex(item) - 1;
            break;
        case TopAbs_EDGE:
            edge = edges.Number(item);
            if (face >= 0) edgeFaces.emplace_back(edge, face);
            break;
        case TopAbs_VERTEX: {
            const int v = vertices.Number(item);
            if (face >= 0) vertexFaces.emplace_back(v, face);
            if (edge >= 0) vertexEdges.emplace_back(v, edge);
            return;
        }
        default:
            break;
        }
        for (TopoDS_Iterator it(item); it.More(); it.Next()) self(self, it.Value(), face, edge);
    };
    walk(walk, shape, -1, -1);
    items->edgeFaces = Places(edgeFaces, edges.items.size());
    items->vertexEdges = Places(vertexEdges, vertices.items.size());
    const ItemLists facesAtVertices = Places(vertexFaces, vertices.items.size());
    items->faceNames = std::move(faceNames);
    items->edgeNames = NameByFaces(items->edgeFaces, TopAbs_EDGE, items->faceNames);
    items->vertexNames = NameByFaces(facesAtVertices, TopAbs_VERTEX, items->faceNames);
    auto placed = std::make_shared<ViewShape>();
    placed->shape = shape;
    placed->faces = ListOf(faces);
    placed->edges = std::move(edges.items);
    placed->vertices = std::move(vertices.items);
    return ViewLump{component, std::move(placed), std::move(items)};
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
