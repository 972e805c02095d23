/*
 * Carries a rigid motion into the geometry of a shape, so that the result needs no location,
 * either in a deep copy or in place. Make copies the shape recursively and records each finished
 * item, surface and curve in maps, so that what was shared stays shared; Copied then looks items
 * up in them and depends on a Make that returned true. MoveInPlace uses none of these maps and
 * transforms the listed items' own geometry. Both return false for located shapes, meshed faces
 * and curve representations they do not handle.
 */
#include "hostapi/kernel/occt/OcctPlacedCopy.h"

#include <BRep_Curve3D.hxx>
#include <BRep_CurveOn2Surfaces.hxx>
#include <BRep_CurveOnClosedSurface.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TFace.hxx>
#include <BRep_TVertex.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <cmath>

namespace OcctBridge {

namespace {

// Only a rigid motion keeps the parameters of every surface and curve; a scale off 1 by rounding
// moves none of them measurably.
bool Rigid(const gp_Trsf& motion) {
    // At this bound a point 10000 from the scaling centre shifts by 1e-8, below Open CASCADE's
    // usual 1e-7 confusion distance.
    constexpr double kUnitScale = 1.0e-12;
    return !motion.IsNegative() && std::fabs(motion.ScaleFactor() - 1.0) <= kUnitScale;
}

} // namespace

// A located shape is refused because its points sit at L p: moving the geometry beneath gives L M
// p where M L p is wanted, and the two generally differ. A null from Copy, at whatever depth, or
// an exception ends in the same cleanup, and shape_ is set on success alone.
bool PlacedCopy::Make(const TopoDS_Shape& shape, const gp_Trsf& motion) {
    if (!Rigid(motion) || !shape.Location().IsIdentity()) return false;
    motion_ = motion;
    items_.Clear();
    surfaces_.Clear();
    curves_.Clear();
    Handle(TopoDS_TShape) copy;
    try {
        copy = Copy(shape);
    } catch (const Standard_Failure&) {
        // A curve or surface that cannot be moved leaves the shape to be located.
    }
    if (copy.IsNull()) {
        items_.Clear();
        surfaces_.Clear();
        curves_.Clear();
        return false;
    }
    shape_ = shape;
    shape_.TShape(copy);
    return true;
}

// Moves exactly the listed items without descending into them, so the caller lists every vertex,
// edge and face itself. Each vertex must be listed once, as vertices are not made unique the way
// the geometry is.
bool PlacedCopy::MoveInPlace(const TopoDS_Shape& shape, const std::vector<const TopoDS_Shape*>& items,
                             const gp_Trsf& motion) {
    if (!Rigid(motion) || !shape.Location().IsIdentity()) return false;
    // Everything is looked at before anything moves.
    std::vector<Geom_Geometry*> geometry;
    std::vector<BRep_TVertex*> points;
    const auto add = [&geometry](Geom_Geometry* g) {
        if (g) geometry.push_back(g);
    };
    for (const TopoDS_Shape* item : items) {
        if (!item->Location().IsIdentity()) return false;
        switch (item->ShapeType()) {
        case TopAbs_VERTEX: {
            auto* vertex = static_cast<BRep_TVertex*>(item->TShape().get());
            if (!vertex->Points().IsEmpty()) return false;
            points.push_back(vertex);
            break;
        }
        case TopAbs_EDGE:
            for (const Handle(BRep_CurveRepresentation) & c :
                 static_cast<const BRep_TEdge*>(item->TShape().get())->Curves()) {
                if (!c->Location().IsIdentity()) return false;
                if (c->IsCurve3D()) {
                    add(c->Curve3D().get());
                } else if (c->IsCurveOnSurface()) {
                    // This branch takes seam edges too. The 2D curves stay as they are, since a
                    // rigid motion keeps the surface's parameters.
                    add(c->Surface().get());
                } else if (c->IsRegularity()) {
                    if (!c->Location2().IsIdentity()) return false;
                    add(c->Surface().get());
                    add(c->Surface2().get());
                } else {
                    return false;
                }
            }
            break;
        case TopAbs_FACE: {
            const auto* face = static_cast<const BRep_TFace*>(item->TShape().get());
            // The nodes of a triangulation are points of their own and would stay behind when the
            // surface moves.
            if (!face->Location().IsIdentity() || face->NbTriangulations() > 0) return false;
            add(face->Surface().get());
            break;
        }
        default:
            break;
        }
    }
    // A surface is gathered once from its face and again from each edge lying on it. With three
    // such edges there are four equal pointers; left so, a shift by 5 would move the surface by
    // 20.
    std::sort(geometry.begin(), geometry.end());
    geometry.erase(std::unique(geometry.begin(), geometry.end()), geometry.end());
    for (Geom_Geometry* g : geometry) g->Transform(motion);
    for (BRep_TVertex* vertex : points) vertex->Pnt(vertex->Pnt().Transformed(motion));
    return true;
}

// The item must be one the last successful Make copied, as the entry found is used directly.
// Orientation and location stay those of the item passed in.
TopoDS_Shape PlacedCopy::Copied(const TopoDS_Shape& item) const {
    TopoDS_Shape copy = item;
    copy.TShape(*items_.Find(item.TShape().get()));
    return copy;
}

// Returns the copy already made if the item was met before: a box's 12 edges, each held by two
// faces, give 12 copies and not 24. Null means that the item or something under it cannot be
// copied, and it passes up through every caller.
Handle(TopoDS_TShape) PlacedCopy::Copy(const TopoDS_Shape& item) {
    const TopoDS_TShape* key = item.TShape().get();
    if (const Handle(TopoDS_TShape)* known = items_.Find(key)) return *known;
    Handle(TopoDS_TShape) copy;
    switch (item.ShapeType()) {
    case TopAbs_VERTEX:
        copy = Vertex(item);
        break;
    case TopAbs_EDGE:
        copy = Edge(item);
        break;
    case TopAbs_FACE:
        copy = Face(item);
        break;
    default:
        copy = key->EmptyCopy();
    }
    if (copy.IsNull()) return copy;
    // The items under it, each as it is held (orientation), none of them located.
    TopoDS_Shape holder;
    holder.TShape(copy);
    TopoDS_Builder builder;
    for (TopoDS_Iterator it(item, Standard_False, Standard_False); it.More(); it.Next()) {
        const TopoDS_Shape& child = it.Value();
        if (!child.Location().IsIdentity()) return {};
        Handle(TopoDS_TShape) under = Copy(child);
        if (under.IsNull()) return under;
        TopoDS_Shape held = child;
        held.TShape(under);
        builder.Add(holder, held);
    }
    // The flags go on after the children, because the builder refuses to add to a shape that is
    // not free and marks it modified. Checked follows Modified because setting Modified clears it.
    copy->Free(key->Free());
    copy->Locked(key->Locked());
    copy->Modified(key->Modified());
    copy->Checked(key->Checked());
    copy->Orientable(key->Orientable());
    copy->Closed(key->Closed());
    copy->Infinite(key->Infinite());
    copy->Convex(key->Convex());
    return items_[key] = copy;
}

Handle(TopoDS_TShape) PlacedCopy::Vertex(const TopoDS_Shape& vertex) {
    const auto* old = static_cast<const BRep_TVertex*>(vertex.TShape().get());
    // Parameters of the vertex on curves and surfaces are not kept by the solids converted here.
    if (!old->Points().IsEmpty()) return {};
    Handle(BRep_TVertex) copy = new BRep_TVertex();
    copy->Pnt(old->Pnt().Transformed(motion_));
    copy->Tolerance(old->Tolerance());
    return copy;
}

// Rebuilds each representation on moved geometry with the old 2D curves and ranges. The
// closed-surface case is tested first, since such a curve also answers yes as a curve on surface
// and would lose its second 2D curve there.
Handle(TopoDS_TShape) PlacedCopy::Edge(const TopoDS_Shape& edge) {
    const auto* old = static_cast<const BRep_TEdge*>(edge.TShape().get());
    Handle(BRep_TEdge) copy = new BRep_TEdge();
    copy->Tolerance(old->Tolerance());
    copy->SameParameter(old->SameParameter());
    copy->SameRange(old->SameRange());
    copy->Degenerated(old->Degenerated());
    BRep_ListOfCurveRepresentation& curves = copy->ChangeCurves();
    const TopLoc_Location here;
    for (const Handle(BRep_CurveRepresentation) & c : old->Curves()) {
        if (!c->Location().IsIdentity()) return {};
        if (c->IsCurve3D()) {
            const auto& g = static_cast<const BRep_Curve3D&>(*c);
            Handle(BRep_Curve3D) moved = new BRep_Curve3D(Moved(g.Curve3D()), here);
            moved->SetRange(g.First(), g.Last());
            curves.Append(moved);
        } else if (c->IsCurveOnClosedSurface()) {
            const auto& g = static_cast<const BRep_CurveOnClosedSurface&>(*c);
            if (!g.Location2().IsIdentity()) return {};
            Handle(BRep_CurveOnClosedSurface) moved = new BRep_CurveOnClosedSurface(
                g.PCurve(), g.PCurve2(), Moved(g.Surface()), here, g.Continuity());
            // Setting the range recomputes the end points from the 2D curves, so the stored ones
            // are put back after it.
            moved->SetRange(g.First(), g.Last());
            gp_Pnt2d a, b;
            g.UVPoints(a, b);
            moved->SetUVPoints(a, b);
            g.UVPoints2(a, b);
            moved->SetUVPoints2(a, b);
            curves.Append(moved);
        } else if (c->IsCurveOnSurface()) {
            const auto& g = static_cast<const BRep_CurveOnSurface&>(*c);
            Handle(BRep_CurveOnSurface) moved = new BRep_CurveOnSurface(g.PCurve(), Moved(g.Surface()), here);
            moved->SetRange(g.First(), g.Last());
            gp_Pnt2d a, b;
            g.UVPoints(a, b);
            moved->SetUVPoints(a, b);
            curves.Append(moved);
        } else if (c->IsRegularity()) {
            if (!c->Location2().IsIdentity()) return {};
            curves.Append(new BRep_CurveOn2Surfaces(Moved(c->Surface()), Moved(c->Surface2()), here, here,
                                                    c->Continuity()));
        } else {
            return {};
        }
    }
    return copy;
}

Handle(TopoDS_TShape) PlacedCopy::Face(const TopoDS_Shape& face) {
    const auto* old = static_cast<const BRep_TFace*>(face.TShape().get());
    if (!old->Location().IsIdentity() || old->NbTriangulations() > 0) return {};
    Handle(BRep_TFace) copy = new BRep_TFace();
    copy->Surface(Moved(old->Surface()));
    copy->Tolerance(old->Tolerance());
    copy->NaturalRestriction(old->NaturalRestriction());
    return copy;
}

// One moved surface per old one is needed for more than memory: Open CASCADE finds an edge's 2D
// curve on a face by the identity of the surface, so separate copies for face and edge would leave
// the curve unfound.
Handle(Geom_Surface) PlacedCopy::Moved(const Handle(Geom_Surface) & surface) {
    if (surface.IsNull()) return surface;
    Handle(Geom_Surface)& moved = surfaces_[surface.get()];
    if (moved.IsNull()) moved = Handle(Geom_Surface)::DownCast(surface->Transformed(motion_));
    return moved;
}

Handle(Geom_Curve) PlacedCopy::Moved(const Handle(Geom_Curve) & curve) {
    // A degenerated edge can hold a null 3D curve, which is passed on as null.
    if (curve.IsNull()) return curve;
    Handle(Geom_Curve)& moved = curves_[curve.get()];
    if (moved.IsNull()) moved = Handle(Geom_Curve)::DownCast(curve->Transformed(motion_));
    return moved;
}

} // namespace OcctBridge
