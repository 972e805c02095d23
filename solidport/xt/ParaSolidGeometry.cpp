/*
 * Converts surfaces, curves and points between the modelling kernel and XT nodes, mostly for
 * export. The Make functions first ask the converter whether the object already has a node, so
 * shared geometry is reused and further faces or edges are linked to it. Otherwise they build a
 * node numbered with the list's current count, register the object under that index and append the
 * node. CreateFromModel later follows a node's owner to its body, where the node gets an id and a
 * place in the chain of its kind. Coordinates are scaled between kernel units and metres on the
 * way.
 */
#include "solidport/xt/ParaSolidGeometry.h"

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/ExchangeGeometry.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbPlaneCurve.h"
#include "hostapi/kernel/MbSurface.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/xt/ParaSolidBSpline.h"
#include "solidport/xt/ParaSolidCurves.h"
#include "solidport/xt/ParaSolidPlaneProfile.h"
#include "solidport/xt/ParaSolidSurfaces.h"
#include "solidport/xt/ParaSolidTopology.h"

#include <cmath>
#include <memory>

ParaSolidSurface::~ParaSolidSurface() {
    ReleaseItem(nodeSurface);
}

// The node holds its own counted reference, given up by the next call or by the destructor; null
// just clears the surface.
void ParaSolidSurface::SetSurface(MbSurface* surface) {
    ReleaseItem(nodeSurface);
    nodeSurface = surface ? AddRefItem(surface) : nullptr;
}

// The matrix is made on first use, so a null parameterMatrix means none was ever asked for.
// Calling this merely to look creates one.
MbMatrix& ParaSolidSurface::Matrix() {
    if (!parameterMatrix) parameterMatrix = std::make_unique<MbMatrix>();
    return *parameterMatrix;
}

ParaSolidCurve::~ParaSolidCurve() {
    ReleaseItem(kernelCurve);
    ReleaseItem(curve2D);
}

void ParaSolidCurve::SetCurve(MbCurve3D* curve) {
    ReleaseItem(kernelCurve);
    kernelCurve = curve ? AddRefItem(curve) : nullptr;
}

void ParaSolidCurve::SetCurve2D(MbCurve* curve) {
    ReleaseItem(curve2D);
    curve2D = curve ? AddRefItem(curve) : nullptr;
}

MbCartPoint3D ParaSolidPoint::Point() const {
    return XtPoint(pvec);
}

MbCartPoint3D XtPoint(const MbVector3D& metres) {
    const double f = ParaSolidConverter::importFactor;
    return MbCartPoint3D(metres.x * f, metres.y * f, metres.z * f);
}

// The comparison is exact because null is a marker value, not a computed one; a number merely
// close to it is still a real value.
bool IsNullReal(double value) {
    return value == ParaSolidConverter::nullReal;
}

// Builds unit axes from directions that need be neither unit nor perpendicular. The part of xAxis
// along z is subtracted and y is the cross product of z and x: axis (0,0,2) with xAxis (1,0,1)
// gives z (0,0,1), x (1,0,0), y (0,1,0). Only the origin is scaled, as the axes are directions. A
// zero axis, or an xAxis exactly parallel to it, is not divided by its length and leaves zero
// vectors in the placement.
MbPlacement3D XtPlacement(const MbVector3D& origin, const MbVector3D& axis, const MbVector3D& xAxis) {
    MbVector3D z = axis;
    const double zLength = z.Length();
    if (zLength > 0) z = z * (1.0 / zLength);
    MbVector3D x = xAxis - z * (xAxis * z);
    const double xLength = x.Length();
    if (xLength > 0) x = x * (1.0 / xLength);
    const MbVector3D y = z | x;
    return MbPlacement3D(XtPoint(origin), x, y, z, false);
}

// ---------------------------------------------------------------------------------------------
// Export

namespace {

// Numbers a geometry node within the body its owner leads to and links it into the body's
// chain of its kind.
template <class Node>
void NumberInBody(ParaSolidConverter& converter, Node& node, std::int32_t ParaSolidBody::*first,
                  std::int32_t ParaSolidBody::*last) {
    // A nonzero id marks a node that is already numbered and chained, so a repeated call changes
    // nothing. Index 0 and negative values mean no owner.
    if (node.node_id != 0 || node.owner <= 0) return;
    ParaSolidBody* body = OwningBody(converter, node.owner);
    if (!body) return;
    node.node_id = body->NextId();
    LinkInChain(converter, body->*first, body->*last, node);
}

// A face joins the ring of faces on a surface written for another face.
void JoinFaces(ParaSolidConverter& converter, ParaSolidSurface& node, ParaSolidFace& face) {
    // While the body still owns the surface no face uses it yet, so this face becomes the owner
    // and starts with no ring. An owner that is neither body nor face leaves everything as it is.
    if (ExportedNode<ParaSolidBody>(converter, node.owner)) {
        node.owner = face.nodeIndex;
        return;
    }
    auto* first = ExportedNode<ParaSolidFace>(converter, node.owner);
    if (!first || first == &face) return;
    // A lone face has zero links rather than links to itself, so the second face must set both
    // directions on both faces.
    if (first->next_on_surface == 0) {
        first->next_on_surface = first->previous_on_surface = face.nodeIndex;
        face.next_on_surface = face.previous_on_surface = first->nodeIndex;
        return;
    }
    // The new face goes in just before the first one, at the end of the ring. With A and B linked,
    // adding C sets C between B and A, giving A, B, C and back to A.
    auto* before = ExportedNode<ParaSolidFace>(converter, first->previous_on_surface);
    face.next_on_surface = first->nodeIndex;
    face.previous_on_surface = first->previous_on_surface;
    first->previous_on_surface = face.nodeIndex;
    if (before) before->next_on_surface = face.nodeIndex;
}

// The node already written for a curve; an edge given joins the edges on it.
ParaSolidCurve* WrittenCurve(ParaSolidConverter& converter, const MbCurve3D& curve, ParaSolidEdge* edge) {
    auto* node = ExportedNode<ParaSolidCurve>(converter, converter.FindModelObject(&curve));
    if (!node || !edge) return node;
    // The first edge takes the curve over from the body. Later edges leave the owner alone and are
    // hung on the end of its chain, which is open, unlike the ring of faces on a surface.
    if (ExportedNode<ParaSolidBody>(converter, node->owner)) {
        node->owner = edge->nodeIndex;
    } else if (auto* last = ExportedNode<ParaSolidEdge>(converter, node->owner)) {
        // Stops at the last edge that can be resolved; the step limit keeps a chain that loops
        // from hanging the export.
        for (int steps = 0; last->next_on_curve && steps < 1 << 20; ++steps)
            if (auto* next = ExportedNode<ParaSolidEdge>(converter, last->next_on_curve))
                last = next;
            else
                break;
        // If the chain already ends in this edge, linking would make it point to itself.
        if (last != edge) {
            last->next_on_curve = edge->nodeIndex;
            edge->previous_on_curve = last->nodeIndex;
        }
    }
    return node;
}

ParaSolidCurve* Entered(ParaSolidConverter& converter, const MbCurve3D& curve, ParaSolidCurve* node) {
    // Null means the curve has no such XT form. Nothing is registered or appended then, so the
    // index stays free and the caller may try another form.
    if (!node) return nullptr;
    converter.AddModelObject(&curve, node->nodeIndex);
    AppendNode(converter, node);
    return node;
}

// A circle's placement with its axes reversed where the ellipse's radii are negative.
MbPlacement3D CirclePlacement(const MbEllipse3D& ellipse) {
    // Moving the minus sign from a radius to its axis keeps the points at the same parameters. One
    // reversal changes the handedness, hence the toggled left flag: radii -5 and 5 flip X and the
    // flag, while -5 and -5 flip both axes and restore the flag.
    MbPlacement3D p = ellipse.GetPlacement();
    if (ellipse.GetMajorRadius() < 0) p.axisX = -p.axisX, p.left = !p.left;
    if (ellipse.GetMinorRadius() < 0) p.axisY = -p.axisY, p.left = !p.left;
    return p;
}

// A circle (or arc) as a circle node when its axes are unit and perpendicular, as an ellipse
// node when they are not.
ParaSolidCurve* ConicNode(const MbCircle3D& circle, std::int32_t index, std::int32_t owner) {
    const char type = circle.CheckType();
    if (type == 'N') return new ParaSolidCircle(circle, index, owner);
    if (type == 'E' || type == 'R') return new ParaSolidEllipse(circle, index, owner);
    return nullptr;
}

} // namespace

void ParaSolidSurface::CreateFromModel(GConverter& converter) {
    NumberInBody(static_cast<ParaSolidConverter&>(converter), *this, &ParaSolidBody::surface,
                 &ParaSolidBody::lastSurface);
}

void ParaSolidCurve::CreateFromModel(GConverter& converter) {
    NumberInBody(static_cast<ParaSolidConverter&>(converter), *this, &ParaSolidBody::curve, &ParaSolidBody::lastCurve);
}

// pvec is kept in metres, which is why Point() scales it back on reading.
ParaSolidPoint::ParaSolidPoint(const MbCartPoint3D& point, std::int32_t index, std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    owner = ownerIndex;
    pvec = XtMetres(point);
}

void ParaSolidPoint::CreateFromModel(GConverter& converter) {
    NumberInBody(static_cast<ParaSolidConverter&>(converter), *this, &ParaSolidBody::point, &ParaSolidBody::lastPoint);
}

MbVector3D XtMetres(const MbCartPoint3D& point) {
    const double f = ParaSolidConverter::exportFactor;
    return MbVector3D(point.x * f, point.y * f, point.z * f);
}

// Does not return null: a carrier without an analytic node falls back to a B-surface of
// faceSurface. When a node is found, owner is ignored and face, if given, joins the faces on it.
ParaSolidSurface* MakeSurfaceNode(ParaSolidConverter& converter, const MbSurface& faceSurface,
                                  const MbSurface& carrier, std::int32_t owner, ParaSolidFace* face) {
    // Both keys are needed because analytic nodes are registered under the carrier and B-surfaces
    // under the face's surface.
    std::int32_t known = converter.FindModelObject(&carrier);
    if (known < 0) known = converter.FindModelObject(&faceSurface);
    if (auto* node = ExportedNode<ParaSolidSurface>(converter, known)) {
        if (face) JoinFaces(converter, *node, *face);
        return node;
    }
    // The index is fixed before the node is built, so nothing may be appended to the converter
    // until this node is.
    const std::int32_t index = converter.GetCount();
    ParaSolidSurface* node = nullptr;
    switch (carrier.IsA()) {
    case st_Plane: {
        const char type = static_cast<const MbPlane&>(carrier).CheckType();
        if (type == 'N' || type == 'R' || type == 'O')
            node = new ParaSolidPlane(static_cast<const MbPlane&>(carrier), index, owner);
        break;
    }
    case st_CylinderSurface:
        if (static_cast<const MbCylinderSurface&>(carrier).CheckType() == 'N')
            node = new ParaSolidCylinder(static_cast<const MbCylinderSurface&>(carrier), index, owner);
        break;
    case st_ConeSurface:
        if (static_cast<const MbConeSurface&>(carrier).CheckType() == 'N') {
            // The cone is given the middle of the v range, taken from the face's own bounds when
            // there is a face: v from 2 to 6 gives 4. Later faces sharing the cone reuse the node
            // with the value from the first.
            double u[2], v[2];
            if (face && face->face)
                NormalizeParamRegSrf(*face->face, u, v);
            else
                NormalizeParamRegSrf(faceSurface, u, v);
            node = new ParaSolidCone(static_cast<const MbConeSurface&>(carrier), index, owner, (v[0] + v[1]) / 2);
        }
        break;
    case st_SphereSurface:
        if (static_cast<const MbSphereSurface&>(carrier).CheckType() == 'N')
            node = new ParaSolidSphere(static_cast<const MbSphereSurface&>(carrier), index, owner);
        break;
    case st_TorusSurface:
        if (static_cast<const MbTorusSurface&>(carrier).CheckType() == 'N')
            node = new ParaSolidTorus(static_cast<const MbTorusSurface&>(carrier), index, owner);
        break;
    case st_ExtrusionSurface: {
        const auto& extrusion = static_cast<const MbExtrusionSurface&>(carrier);
        // An extrusion that can be expressed as an offset surface is written as one, though still
        // registered under the extrusion. The local reference ends with this if statement.
        if (const MbRef<MbOffsetSurface> offset{ProfileOffsetSurface(extrusion)})
            node = new ParaSolidOffsetSurf(*offset, index, owner);
        else
            node = new ParaSolidSweptSurf(extrusion, index, owner);
        break;
    }
    case st_RevolutionSurface: {
        // The file's axis is a direction: an axis without one is written as a B-surface.
        const auto& revolution = static_cast<const MbRevolutionSurface&>(carrier);
        // Written as a negated less-than so that a length that is not a number also breaks out to
        // the B-surface, just as a zero axis does.
        if (!(std::fabs(revolution.GetAxis().GetAxisZ().Length() - 1.0) < Math3D::lengthEpsilon)) break;
        if (const MbRef<MbOffsetSurface> offset{ProfileOffsetSurface(revolution)})
            node = new ParaSolidOffsetSurf(*offset, index, owner);
        else
            node = new ParaSolidSpunSurf(revolution, index, owner, IsAxisInProfile(revolution));
        break;
    }
    case st_OffsetSurface:
        node = new ParaSolidOffsetSurf(static_cast<const MbOffsetSurface&>(carrier), index, owner);
        break;
    default:
        break;
    }
    if (node) {
        // Registering the carrier lets faces with different surfaces over the same carrier share
        // one analytic node.
        converter.AddModelObject(&carrier, index);
    } else {
        // The B-surface is made from this face's surface and bounds, so it is registered under
        // that surface and not under the carrier, which other faces may use differently.
        node = new ParaSolidBetaSurface(faceSurface, face ? face->face : nullptr, index, owner);
        converter.AddModelObject(&faceSurface, index);
    }
    AppendNode(converter, node);
    return node;
}

ParaSolidCurve* MakeCurveNode(ParaSolidConverter& converter, const MbCurve3D& curve, std::int32_t owner,
                              ParaSolidEdge* edge) {
    // An existing node is returned with the edge joined to it; owner applies only to a new node.
    if (ParaSolidCurve* node = WrittenCurve(converter, curve, edge)) return node;
    const std::int32_t index = converter.GetCount();
    switch (curve.IsA()) {
    case st_Line3D:
        return Entered(converter, curve, new ParaSolidLine(static_cast<const MbLine3D&>(curve), index, owner));
    case st_LineSegment3D:
        return Entered(converter, curve, new ParaSolidLine(static_cast<const MbLineSegment3D&>(curve), index, owner));
    case st_Circle3D:
        return Entered(converter, curve, ConicNode(static_cast<const MbCircle3D&>(curve), index, owner));
    case st_Arc3D: {
        const auto& arc = static_cast<const MbArc3D&>(curve);
        // The arc's limits are dropped, since the node describes the full circle. It is registered
        // under the arc, so another arc of the same circle gets a node of its own.
        MbCircle3D circle(arc.GetPlacement(), arc.GetRadius());
        return Entered(converter, curve, ConicNode(circle, index, owner));
    }
    case st_Ellipse3D: {
        const auto& ellipse = static_cast<const MbEllipse3D&>(curve);
        const char type = ellipse.CheckType();
        // A circular ellipse may still have negative radii, so the signs go into the placement and
        // the radius is taken as absolute.
        if (type == 'C') {
            const MbCircle3D circle(CirclePlacement(ellipse), std::fabs(ellipse.GetMajorRadius()));
            return Entered(converter, curve, new ParaSolidCircle(circle, index, owner));
        }
        if (type == 'E' || type == 'N') return Entered(converter, curve, new ParaSolidEllipse(ellipse, index, owner));
        return nullptr;
    }
    case st_Nurbs3D:
        return Entered(converter, curve, new ParaSolidBetaCurve(static_cast<const MbNurbs3D&>(curve), index, owner));
    case st_PlaneCurve: {
        // A 2D segment or circular arc is the line or circle it lies on, with the same parameter.
        const MbRef<MbCurve3D> same(static_cast<const MbPlaneCurve&>(curve).SpaceCurve());
        if (!same) return nullptr;
        if (same->IsA() == st_LineSegment3D)
            return Entered(converter, curve,
                           new ParaSolidLine(static_cast<const MbLineSegment3D&>(*same), index, owner));
        // The cast relies on SpaceCurve returning only a segment or a circle; a further kind there
        // needs its own branch here.
        return Entered(converter, curve, ConicNode(static_cast<const MbCircle3D&>(*same), index, owner));
    }
    default:
        return nullptr;
    }
}

ParaSolidCurve* MakeSplineCurveNode(ParaSolidConverter& converter, const MbCurve3D& curve, std::int32_t owner,
                                    ParaSolidEdge* edge) {
    if (ParaSolidCurve* node = WrittenCurve(converter, curve, edge)) return node;
    // The spline form is deleted on return, so the node must not keep a pointer to it. The node is
    // registered under the original curve, so a later MakeCurveNode call finds it too.
    std::unique_ptr<MbNurbs3D> form(NurbsCurveOf(curve));
    if (!form) return nullptr;
    return Entered(converter, curve, new ParaSolidBetaCurve(*form, converter.GetCount(), owner));
}

// Peels wrappers off a curve and returns the innermost one reached, with start and end restated as
// its parameters. sense is false when the input runs against the returned curve; two reversals
// cancel out. The depth limit ends the search on overly deep nesting.
const MbCurve3D* UnwrapCurve(const MbCurve3D& curve, double& start, double& end, bool& sense) {
    const MbCurve3D* at = &curve;
    start = curve.GetTMin();
    end = curve.GetTMax();
    sense = true;
    for (int depth = 0; depth < 64; ++depth) {
        const MbeSpaceType kind = at->IsA();
        if (kind == st_SurfaceIntersectionCurve) {
            auto& intersection = const_cast<MbSurfaceIntersectionCurve&>(static_cast<const MbSurfaceIntersectionCurve&>(*at));
            // start and end pass through unchanged, so the space curve has to share the
            // intersection curve's parameter. Build kind 1, or no space curve, ends the unwrapping
            // here.
            const MbCurve3D* space = intersection.GetBuildKind() != 1 ? intersection.CreateSpaceCrv() : nullptr;
            if (!space) break;
            at = space;
        } else if (kind == st_TrimmedCurve3D) {
            const auto& trimmed = static_cast<const MbTrimmedCurve3D&>(*at);
            double a = trimmed.ParameterInto(start), b = trimmed.ParameterInto(end);
            // Direction comes from the sense flag and not from comparing a with b, because a trim
            // across the seam of a closed curve can have a greater than b without being reversed.
            if (trimmed.GetSense() < 0) std::swap(a, b), sense = !sense;
            start = a, end = b;
            at = &trimmed.GetBasisCurve();
        } else if (kind == st_ReparamCurve3D) {
            const auto& reparam = static_cast<const MbReparamCurve3D&>(*at);
            double a = reparam.GetBasisT(start), b = reparam.GetBasisT(end);
            if (a > b) std::swap(a, b), sense = !sense;
            start = a, end = b;
            at = &reparam.GetBasisCurve();
        } else {
            break;
        }
    }
    // Brings the range to increasing order with start inside the curve's domain; end may pass its
    // upper limit. On a domain of 0 to 6.28, 5 to 1 becomes 5 to 7.28, and -1 to 2 becomes 5.28 to
    // 8.28.
    if (at->IsClosed() && at->IsPeriodic()) {
        const double period = at->GetTMax() - at->GetTMin();
        if (period > 0) {
            if (start >= end) end += period;
            for (int turns = 0; at->GetTMin() > start + Math3D::paramEpsilon && turns < 1000; ++turns)
                start += period, end += period;
            for (int turns = 0; at->GetTMax() < start - Math3D::paramEpsilon && turns < 1000; ++turns)
                start -= period, end -= period;
        }
    }
    return at;
}

void AddGeometricOwner(ParaSolidConverter& converter, std::int32_t& geometricOwner, std::int32_t dependent,
                       std::int32_t shared) {
    auto* added = new ParaSolidGeometricOwner(converter.GetCount());
    added->owner = dependent;
    added->shared_geometry = shared;
    // Linked to itself, the new owner is already a valid ring of one if geometricOwner names no
    // existing owner.
    added->next = added->previous = added->nodeIndex;
    if (auto* ring = ExportedNode<ParaSolidGeometricOwner>(converter, geometricOwner)) {
        // Inserted after the ring's current owner.
        ParaSolidGeometricOwner* after = ring;
        // Walks the previous links right round to the node that follows the ring's current owner.
        // For a ring of one that is the owner itself, so the four assignments below also turn A
        // alone into A, B and back to A.
        for (int steps = 0; after->previous != ring->nodeIndex && steps < 1 << 20; ++steps) {
            auto* before = ExportedNode<ParaSolidGeometricOwner>(converter, after->previous);
            if (!before) break;
            after = before;
        }
        ring->next = added->nodeIndex;
        added->previous = ring->nodeIndex;
        after->previous = added->nodeIndex;
        added->next = after->nodeIndex;
    }
    // The newest owner becomes the entry to the ring, so the next call inserts after it and the
    // ring keeps the order of the calls.
    geometricOwner = AppendNode(converter, added);
}
