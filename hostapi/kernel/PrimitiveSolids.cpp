/*
 * Builds boundary solids for the box, cylinder, cone, sphere and torus. Each creator returns null
 * for degenerate sizes before it allocates anything, then makes vertices, the edges between them,
 * faces whose loops use those edges, and a closed shell. A face that wraps around its surface is
 * cut open along a seam edge, which its loop uses twice in opposite directions. Neighbouring faces
 * share the same edge objects, and that sharing is what joins them.
 */
#include "hostapi/kernel/PrimitiveSolids.h"

#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>

// The order of the uses becomes the order of the loop. Each 2D curve must run in its edge's own
// direction even where orientation is false: the flag alone expresses the reversal.
MbFace* MakeFace(MbSurface& surface, const std::vector<EdgeUse>& loop, bool sense) {
    auto* face = new MbFace(surface, sense);
    auto* l = new MbLoop();
    for (const EdgeUse& use : loop) {
        auto* oe = new MbOrientedEdge(*use.edge, use.orientation);
        oe->SetCurve2D(use.curve2D);
        l->AddEdge(*oe);
    }
    face->AddLoop(*l);
    return face;
}

// The shell is marked closed without a check, so the faces passed in must already use every edge
// once in each direction.
MbSolid* MakeSolid(const std::vector<MbFace*>& faces) {
    auto* shell = new MbFaceShell();
    for (MbFace* face : faces) shell->AddFace(*face);
    shell->SetClosed(true);
    return new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true));
}

namespace {

// The placement's directions as a right-handed orthonormal frame.
MbPlacement3D UnitFrame(const MbPlacement3D& place) {
    // Only the origin, Z and X are handed on, so the Y direction and handedness of the given
    // placement are dropped.
    return MbPlacement3D(place.origin, place.axisZ, place.axisX);
}

// An edge that is one point (a pole) and its 2D curve along the pole's side of the parameter range.
MbCurveEdge* PoleEdge(MbVertex& v) {
    // Both ends are the same vertex and the curve has no length. The edge still gives the loop a
    // side where the surface shrinks to a point, so the loop closes in (u, v).
    return new MbCurveEdge(v, v, *new MbLineSegment3D(v.GetCartPoint(), v.GetCartPoint()), true);
}

const MbCartPoint kOrigin2D(0.0, 0.0);

// A solid of revolution about Z bounded by the circles of radius r0 at z = 0 and r1 at z = h.
MbSolid* CreateRevolved(const MbPlacement3D& place, double r0, double r1, double h) {
    // The radii are not interchangeable: r1 = 0 gives an apex at the top, while r0 = 0 gives null.
    if (r0 <= Math3D::lengthEpsilon || r1 < 0.0 || h <= Math3D::lengthEpsilon) return nullptr;
    const MbPlacement3D frame = UnitFrame(place);
    const MbCartPoint3D& o = frame.origin;
    const MbVector3D &x = frame.axisX, &z = frame.axisZ;
    const MbCartPoint3D topCentre = o + z * h;
    const bool pointed = r1 <= Math3D::lengthEpsilon;

    auto* v0 = new MbVertex(o + x * r0);
    auto* v1 = new MbVertex(topCentre + x * (pointed ? 0.0 : r1));
    // The circle's X direction points at v0, so the circle starts and ends at the foot of the
    // seam.
    auto* bottom = new MbCurveEdge(*v0, *v0, *new MbCircle3D(MbPlacement3D(o, z, x), r0), true);
    auto* top = pointed
                    ? PoleEdge(*v1)
                    : new MbCurveEdge(*v1, *v1, *new MbCircle3D(MbPlacement3D(topCentre, z, x), r1), true);
    auto* seam =
        new MbCurveEdge(*v0, *v1, *new MbLineSegment3D(v0->GetCartPoint(), v1->GetCartPoint()), true);

    // Equal radii within the tolerance take a cylinder. Otherwise the angle is signed and negative
    // when the solid narrows upwards: r0 = 10, r1 = 5, h = 5 gives atan(-1) = -pi/4.
    MbSurface* lateral = std::fabs(r1 - r0) <= Math3D::lengthEpsilon
                             ? static_cast<MbSurface*>(new MbCylinderSurface(r0, h, frame))
                             : new MbConeSurface(r0, std::atan((r1 - r0) / h), h, frame, 0.0, 1.0);
    const double pi2 = Math::PI2;
    // The 2D curve follows the edge's parameter: on a circle a line of unit direction makes u the
    // angle, while the pole's segment is matched by a segment.
    MbCurve* topCurve2D =
        pointed ? static_cast<MbCurve*>(new MbLineSegment(MbCartPoint(0, 1), MbCartPoint(pi2, 1)))
                : new MbLine(MbCartPoint(0, 1), MbVector(1, 0));
    // The loop runs anticlockwise round the rectangle u in [0, 2 pi], v in [0, 1], where v = 1 is
    // the top whatever h is. The seam goes up at u = 2 pi and comes down at u = 0.
    MbFace* side =
        MakeFace(*lateral, {{bottom, true, new MbLine(kOrigin2D, MbVector(1, 0))},
                            {seam, true, new MbLineSegment(MbCartPoint(pi2, 0), MbCartPoint(pi2, 1))},
                            {top, false, topCurve2D},
                            {seam, false, new MbLineSegment(kOrigin2D, MbCartPoint(0, 1))}});
    // The bottom disk faces -Z: its plane's Y axis is -Y, so the circle reads (r cos t, -r sin t).
    MbFace* base =
        MakeFace(*new MbPlane(MbPlacement3D(o, -z, x)),
                 {{bottom, false, new MbArc(kOrigin2D, MbVector(r0, 0), MbVector(0, -r0), 0.0, pi2)}});
    // An apex has no disk to cover, so the side and the base already close the shell.
    if (pointed) return MakeSolid({side, base});
    MbFace* cap =
        MakeFace(*new MbPlane(MbPlacement3D(topCentre, z, x)), {{top, true, new MbArc(kOrigin2D, r1)}});
    return MakeSolid({side, base, cap});
}

} // namespace

MbSolid* CreateBoxSolid(const MbPlacement3D& place, double a, double b, double c) {
    if (a <= Math3D::lengthEpsilon || b <= Math3D::lengthEpsilon || c <= Math3D::lengthEpsilon)
        return nullptr;
    const MbPlacement3D frame = UnitFrame(place);
    const std::array<MbVector3D, 3> dirs = {frame.axisX, frame.axisY, frame.axisZ};
    const std::array<double, 3> sizes = {a, b, c};
    // Corner k has the offsets (bit 0, bit 1, bit 2) of k along X, Y, Z.
    std::array<MbVertex*, 8> corners;
    // For example, k = 5 is binary 101 and lies at (a, 0, c).
    for (int k = 0; k < 8; ++k)
        corners[k] = new MbVertex(frame.PointOn((k & 1) * a, ((k >> 1) & 1) * b, ((k >> 2) & 1) * c));

    // Each face: the axis it is normal to, its side, and the axes of u and v (u x v outward).
    struct FaceSpec {
        int fixed, side, u, v;
    };
    // For example, {2, 0, 1, 0} is the face z = 0 with u along Y and v along X, and Y x X = -Z
    // points out of the box.
    const FaceSpec specs[6] = {{2, 0, 1, 0}, {2, 1, 0, 1}, {1, 0, 0, 2},
                               {1, 1, 2, 0}, {0, 0, 2, 1}, {0, 1, 1, 2}};
    // Keyed by the two corner numbers, smaller first, so the 24 uses by the six faces find 12
    // shared edges.
    std::map<std::pair<int, int>, MbCurveEdge*> edges;
    std::array<MbFace*, 6> faces;
    for (int f = 0; f < 6; ++f) {
        const FaceSpec& s = specs[f];
        // Sets one bit per axis: on the face z = c, {2, 1, 0, 1}, the loop is corners 4, 5, 7, 6.
        auto corner = [&](int i, int j) { return (s.side << s.fixed) | (i << s.u) | (j << s.v); };
        const MbCartPoint uv[4] = {{0, 0}, {sizes[s.u], 0}, {sizes[s.u], sizes[s.v]}, {0, sizes[s.v]}};
        const int loop[4] = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
        // With its origin at the loop's first corner and X along u, the plane's parameters are
        // plain lengths along the two sides, as uv assumes.
        MbPlacement3D plane(corners[loop[0]]->GetCartPoint(), dirs[s.u] | dirs[s.v], dirs[s.u]);
        auto* face = new MbFace(*new MbPlane(plane), true);
        auto* l = new MbLoop();
        for (int i = 0; i < 4; ++i) {
            int from = loop[i], to = loop[(i + 1) % 4];
            // An edge runs from its lower corner to its higher one. The face z = c takes edge 5-7
            // forward and the face x = a takes it from 7 to 5, so the two uses are opposed.
            bool forward = from < to;
            std::pair<int, int> key(std::min(from, to), std::max(from, to));
            // The lookup inserts a null on first use, and the reference lets the new edge be
            // stored straight into the map.
            MbCurveEdge*& edge = edges[key];
            if (!edge) {
                MbVertex &v0 = *corners[key.first], &v1 = *corners[key.second];
                edge =
                    new MbCurveEdge(v0, v1, *new MbLineSegment3D(v0.GetCartPoint(), v1.GetCartPoint()), true);
            }
            auto* oe = new MbOrientedEdge(*edge, forward);
            // The ends are swapped for a reversed use to keep the 2D curve in the edge's
            // direction. On the face z = c, the step from 7 to 6 gets a curve from (0, b) to (a,
            // b).
            const MbCartPoint& p0 = uv[forward ? i : (i + 1) % 4];
            const MbCartPoint& p1 = uv[forward ? (i + 1) % 4 : i];
            oe->SetCurve2D(new MbLineSegment(p0, p1));
            l->AddEdge(*oe);
        }
        face->AddLoop(*l);
        faces[f] = face;
    }
    return MakeSolid({faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]});
}

// Equal radii make the shared builder choose the cylinder surface and add both disks.
MbSolid* CreateCylinderSolid(const MbPlacement3D& place, double r, double h) {
    return CreateRevolved(place, r, r, h);
}

MbSolid* CreateConeSolid(const MbPlacement3D& place, double r0, double r1, double h) {
    return CreateRevolved(place, r0, r1, h);
}

MbSolid* CreateSphereSolid(const MbPlacement3D& place, double r) {
    if (r <= Math3D::lengthEpsilon) return nullptr;
    const MbPlacement3D frame = UnitFrame(place);
    const MbCartPoint3D& o = frame.origin;
    const MbVector3D &x = frame.axisX, &y = frame.axisY, &z = frame.axisZ;
    auto* south = new MbVertex(o - z * r);
    auto* north = new MbVertex(o + z * r);
    // The meridian u = 0 from south to north: its parameter t is the latitude + pi/2.
    auto* seam =
        new MbCurveEdge(*south, *north, *new MbArc3D(MbPlacement3D(o, -z, x, -y, false), r, Math::PI), true);
    // Here u is the longitude and v the latitude from -half to half. The loop follows the south
    // pole, climbs the seam at u = 2 pi, returns along the north pole and descends at u = 0.
    const double pi2 = Math::PI2, half = 0.5 * Math::PI;
    MbFace* face =
        MakeFace(*new MbSphereSurface(r, frame),
                 {{PoleEdge(*south), true, new MbLineSegment(MbCartPoint(0, -half), MbCartPoint(pi2, -half))},
                  {seam, true, new MbLine(MbCartPoint(pi2, -half), MbVector(0, 1))},
                  {PoleEdge(*north), false, new MbLineSegment(MbCartPoint(0, half), MbCartPoint(pi2, half))},
                  {seam, false, new MbLine(MbCartPoint(0, -half), MbVector(0, 1))}});
    return MakeSolid({face});
}

MbSolid* CreateTorusSolid(const MbPlacement3D& place, double R, double r) {
    // The tube must stay clear of the axis, since the inner equator's radius R - r has to be
    // positive.
    if (r <= Math3D::lengthEpsilon || R <= r + Math3D::lengthEpsilon) return nullptr;
    const MbPlacement3D frame = UnitFrame(place);
    const MbCartPoint3D& o = frame.origin;
    const MbVector3D &x = frame.axisX, &y = frame.axisY, &z = frame.axisZ;
    // The one vertex is where both circles start and end: R = 10, r = 3 puts it at 7 along X.
    auto* v = new MbVertex(o + x * (R - r));
    // The inner equator (v = -pi, parameter u) and the meridian circle u = 0 (parameter v + pi).
    auto* equator = new MbCurveEdge(*v, *v, *new MbCircle3D(MbPlacement3D(o, z, x), R - r), true);
    // The circle starts towards the axis and goes down first: a quarter turn from the vertex it is
    // at z = -r, where v = -pi/2.
    auto* meridian =
        new MbCurveEdge(*v, *v, *new MbCircle3D(MbPlacement3D(o + x * R, -x, -z, -y, false), r), true);
    const double pi = Math::PI, pi2 = Math::PI2;
    MbFace* face = MakeFace(*new MbTorusSurface(R, r, frame),
                            {{equator, true, new MbLine(MbCartPoint(0, -pi), MbVector(1, 0))},
                             {meridian, true, new MbLine(MbCartPoint(pi2, -pi), MbVector(0, 1))},
                             {equator, false, new MbLine(MbCartPoint(0, pi), MbVector(1, 0))},
                             {meridian, false, new MbLine(MbCartPoint(0, -pi), MbVector(0, 1))}});
    // One face is enough, because its loop uses each of the two circles once in each direction.
    return MakeSolid({face});
}
