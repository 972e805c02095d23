#include "hostapi/kernel/occt/OcctShape.h"

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/occt/OcctAdaptors.h"
#include "hostapi/kernel/occt/OcctAddressMap.h"
#include "hostapi/kernel/occt/OcctFreeForm.h"
#include "hostapi/kernel/occt/OcctSeams.h"

#include <Adaptor3d_CurveOnSurface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepLib_ValidateEdge.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_GCurve.hxx>
#include <BRep_ListIteratorOfListOfCurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Bnd_Box2d.hxx>
#include <Extrema_LocateExtPC.hxx>
#include <Extrema_LocateExtPC2d.hxx>
#include <GProp_GProps.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Precision.hxx>
#include <ProjLib.hxx>
#include <ProjLib_Cone.hxx>
#include <ProjLib_Cylinder.hxx>
#include <ProjLib_Sphere.hxx>
#include <ProjLib_Torus.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <ShapeFix_Edge.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp.hxx>
#include <gp_Ax22d.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Elips2d.hxx>
#include <gp_Lin2d.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace OcctBridge {
namespace {

bool Perpendicular(const MbVector3D& a, const MbVector3D& b) {
    return std::fabs(a * b) <= Math3D::angleEpsilon * a.Length() * b.Length();
}
bool SameLength(double a, double b) {
    return std::fabs(a - b) <= Math3D::paramEpsilon * std::max(a, b);
}

// Open CASCADE's curve run the other way keeps alpha positive: s' = K - s.
void Reverse(OcctCurve& c) {
    double k = c.curve->ReversedParameter(0.0);
    c.curve = c.curve->Reversed();
    c.alpha = -c.alpha;
    c.beta = k - c.beta;
}

bool LineCurve(const MbCartPoint3D& origin, const MbVector3D& d, OcctCurve& out) {
    double len = d.Length();
    if (len < Math3D::lengthEpsilon) return false;
    out.curve = new Geom_Line(gp_Ax1(Pnt(origin), Dir(d)));
    out.alpha = len, out.beta = 0.0;
    return true;
}

bool Line3D(const MbCurve3D& c, OcctCurve& out) {
    const auto& line = static_cast<const MbLine3D&>(c);
    return LineCurve(line.GetOrigin(), line.GetDirection(), out);
}

bool Segment3D(const MbCurve3D& c, OcctCurve& out) {
    const auto& seg = static_cast<const MbLineSegment3D&>(c);
    return LineCurve(seg.GetPoint1(), seg.GetPoint2() - seg.GetPoint1(), out);
}

// centre + cos(t) a + sin(t) b with a, b perpendicular: a circle or an ellipse.
bool Conic3D(const MbCurve3D& c, OcctCurve& out) {
    const auto& e = static_cast<const MbEllipse3D&>(c);
    const MbPlacement3D& pl = e.GetPlacement();
    MbVector3D a = pl.axisX * e.GetMajorRadius(), b = pl.axisY * e.GetMinorRadius();
    double la = a.Length(), lb = b.Length();
    if (la < Math3D::lengthEpsilon || lb < Math3D::lengthEpsilon || !Perpendicular(a, b)) return false;
    gp_Pnt centre = Pnt(pl.origin);
    gp_Dir normal = Dir(a | b);
    out.alpha = 1.0, out.beta = 0.0;
    if (SameLength(la, lb)) {
        out.curve = new Geom_Circle(gp_Ax2(centre, normal, Dir(a)), la);
    } else if (la > lb) {
        out.curve = new Geom_Ellipse(gp_Ax2(centre, normal, Dir(a)), la, lb);
    } else {
        // Major axis along b: Open CASCADE's parameter is a quarter turn behind ours.
        out.curve = new Geom_Ellipse(gp_Ax2(centre, normal, Dir(b)), lb, la);
        out.beta = -0.5 * M_PI;
    }
    return true;
}

bool Trimmed3D(const MbCurve3D& c, OcctCurve& out) {
    const auto& trimmed = static_cast<const MbTrimmedCurve3D&>(c);
    out = MakeCurve(trimmed.GetBasisCurve());
    if (trimmed.GetSense() < 0) {
        // t_basis = -t
        out.alpha = -out.alpha;
        Reverse(out);
    }
    return true;
}

bool Reparam3D(const MbCurve3D& c, OcctCurve& out) {
    const auto& reparam = static_cast<const MbReparamCurve3D&>(c);
    out = MakeCurve(reparam.GetBasisCurve());
    double shift = reparam.GetBasisT(0.0), slope = reparam.GetBasisT(1.0) - shift;
    out.beta += out.alpha * shift;
    out.alpha *= slope;
    if (out.alpha < 0.0) Reverse(out);
    return out.alpha > 0.0;
}

// A straight 2D curve as origin + t d; false for the other kinds.
bool Straight2D(const MbCurve& curve, MbCartPoint& origin, MbVector& d) {
    if (curve.IsA() == pt_Line) {
        origin = static_cast<const MbLine&>(curve).GetOrigin();
        d = static_cast<const MbLine&>(curve).GetDirection();
        return true;
    }
    if (curve.IsA() == pt_LineSegment) {
        const auto& segment = static_cast<const MbLineSegment&>(curve);
        origin = segment.GetPoint1(), d = segment.GetPoint2() - segment.GetPoint1();
        return true;
    }
    return false;
}

// The curve of an edge between faces runs as its space curve.
bool IntersectionCurve3D(const MbCurve3D& c, OcctCurve& out) {
    const MbCurve3D* space = static_cast<const MbSurfaceIntersectionCurve&>(c).GetSpaceCurve();
    if (!space) return false;
    out = MakeCurve(*space);
    return true;
}

// The image of a straight line along one parameter of an elementary or B-spline surface is the
// surface's own parameter line, which Open CASCADE gives exactly.
bool SurfaceCurve3D(const MbCurve3D& c, OcctCurve& out) {
    const auto& on = static_cast<const MbSurfaceCurve&>(c);
    MbCartPoint origin;
    MbVector d;
    if (!Straight2D(on.GetCurve(), origin, d)) return false;
    const OcctSurface s = MakeSurface(on.GetSurface());
    if (!s.surface->IsKind(STANDARD_TYPE(Geom_ElementarySurface)) &&
        !s.surface->IsKind(STANDARD_TYPE(Geom_BSplineSurface)))
        return false;
    const gp_Pnt2d p = s.Map(origin);
    const gp_Vec2d v = s.MapVector(d);
    if (v.Y() == 0.0 && v.X() != 0.0)
        out.curve = s.surface->VIso(p.Y()), out.alpha = v.X(), out.beta = p.X();
    else if (v.X() == 0.0 && v.Y() != 0.0)
        out.curve = s.surface->UIso(p.X()), out.alpha = v.Y(), out.beta = p.Y();
    else
        return false;
    if (out.curve.IsNull()) return false;
    if (out.alpha < 0.0) Reverse(out);
    return true;
}

const std::pair<MbeSpaceType, CurveConverter> kCurveTable[] = {
    {st_SurfaceIntersectionCurve, IntersectionCurve3D},
    {st_SurfaceCurve, SurfaceCurve3D},
    {st_Line3D, Line3D},
    {st_LineSegment3D, Segment3D},
    {st_Circle3D, Conic3D},
    {st_Ellipse3D, Conic3D},
    {st_Arc3D, Conic3D},
    {st_TrimmedCurve3D, Trimmed3D},
    {st_ReparamCurve3D, Reparam3D},
    {st_Nurbs3D, NurbsCurve3D},
};

// A frame whose Y direction is y (the frame is indirect when y is against z x x).
gp_Ax3 Frame(const MbCartPoint3D& o, const MbVector3D& z, const MbVector3D& x, const MbVector3D& y) {
    gp_Ax3 frame(Pnt(o), Dir(z), Dir(x));
    if ((z | x) * y < 0.0) frame.YReverse();
    return frame;
}

// X and Y perpendicular and of one length, Z perpendicular to both (its length free).
bool RoundPlacement(const MbPlacement3D& pl) {
    return pl.CheckAxes(false) == 'N' || pl.CheckAxes(false) == 'R'
               ? Perpendicular(pl.axisZ, pl.axisX) && Perpendicular(pl.axisZ, pl.axisY) &&
                     pl.axisZ.Length() > 0.0
               : false;
}

bool Plane(const MbSurface& s, OcctSurface& out) {
    const MbPlacement3D& pl = static_cast<const MbPlane&>(s).GetPlacement();
    char axes = pl.CheckAxes(false);
    if (axes == 'I' || axes == 'E') return false;
    out.surface = new Geom_Plane(gp_Ax3(Pnt(pl.origin), Dir(pl.axisX | pl.axisY), Dir(pl.axisX)));
    out.au = pl.axisX.Length(), out.av = pl.axisY.Length();
    return true;
}

bool Cylinder(const MbSurface& s, OcctSurface& out) {
    const auto& cyl = static_cast<const MbCylinderSurface&>(s);
    const MbPlacement3D& pl = cyl.GetPlacement();
    MbVector3D a = pl.axisX * cyl.GetRadius(), b = pl.axisY * cyl.GetRadius(), h = pl.axisZ * cyl.GetHeight();
    if (!RoundPlacement(pl) || a.Length() < Math3D::lengthEpsilon || h.Length() < Math3D::lengthEpsilon)
        return false;
    out.surface = new Geom_CylindricalSurface(Frame(pl.origin, h, a, b), a.Length());
    out.av = h.Length();
    return true;
}

bool Cone(const MbSurface& s, OcctSurface& out) {
    const auto& cone = static_cast<const MbConeSurface&>(s);
    const MbPlacement3D& pl = cone.GetPlacement();
    if (!RoundPlacement(pl)) return false;
    double scale = pl.axisX.Length();
    MbVector3D x = pl.axisX / scale, y = pl.axisY / scale, h = pl.axisZ * cone.GetHeight();
    double r0 = cone.GetRadius() * scale, kr = cone.GetIncrement() * scale, kz = h.Length();
    if (kz < Math3D::lengthEpsilon) return false;
    if (r0 < 0.0) x = -x, y = -y, r0 = -r0, kr = -kr;
    gp_Ax3 frame = Frame(pl.origin, h, x, y);
    double angle = std::atan2(kr, kz);
    if (std::fabs(angle) < Precision::Angular()) {
        out.surface = new Geom_CylindricalSurface(frame, r0);
        out.av = kz;
    } else {
        out.surface = new Geom_ConicalSurface(frame, angle, r0);
        out.av = std::hypot(kr, kz);
    }
    return true;
}

bool Sphere(const MbSurface& s, OcctSurface& out) {
    const auto& sphere = static_cast<const MbSphereSurface&>(s);
    const MbPlacement3D& pl = sphere.GetPlacement();
    char axes = pl.CheckAxes();
    if (axes != 'N' && axes != 'R') return false;
    double r = sphere.GetRadius() * pl.axisX.Length();
    MbVector3D x = pl.axisX, y = pl.axisY, z = pl.axisZ;
    if (r < 0.0) x = -x, y = -y, z = -z, r = -r;
    if (r < Math3D::lengthEpsilon) return false;
    out.surface = new Geom_SphericalSurface(Frame(pl.origin, z, x, y), r);
    return true;
}

bool Torus(const MbSurface& s, OcctSurface& out) {
    const auto& torus = static_cast<const MbTorusSurface&>(s);
    const MbPlacement3D& pl = torus.GetPlacement();
    char axes = pl.CheckAxes();
    if (axes != 'N' && axes != 'R') return false;
    double scale = pl.axisX.Length();
    double major = torus.GetMajorRadius() * scale, minor = torus.GetMinorRadius() * scale;
    if (major < 0.0 || std::fabs(minor) < Math3D::lengthEpsilon) return false;
    if (minor < 0.0) {
        // r cos(v) = |r| cos(v + pi), r sin(v) = |r| sin(v + pi).
        minor = -minor;
        out.bv = M_PI;
    }
    out.surface = new Geom_ToroidalSurface(Frame(pl.origin, pl.axisZ, pl.axisX, pl.axisY), major, minor);
    return true;
}

const std::pair<MbeSpaceType, SurfaceConverter> kSurfaceTable[] = {
    {st_Plane, Plane},
    {st_CylinderSurface, Cylinder},
    {st_ConeSurface, Cone},
    {st_SphereSurface, Sphere},
    {st_TorusSurface, Torus},
    {st_SplineSurface, SplineSurface},
    {st_ExtrusionSurface, ExtrusionSurface},
    {st_RevolutionSurface, RevolutionSurface},
    {st_OffsetSurface, OffsetSurface},
};

// Points of a 2D curve fitted through samples, for the 2D forms that have no exact counterpart.
constexpr int kFitSamples = 33;

Handle(Geom2d_Curve)
    Fitted2D(const MbCurve& curve, const OcctCurve& e, const OcctSurface& f, double s0, double s1) {
    Handle(TColgp_HArray1OfPnt2d) points = new TColgp_HArray1OfPnt2d(1, kFitSamples);
    Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, kFitSamples);
    for (int i = 1; i <= kFitSamples; ++i) {
        double s = s0 + (s1 - s0) * (i - 1) / (kFitSamples - 1);
        MbCartPoint p;
        curve.PointOn((s - e.beta) / e.alpha, p);
        points->SetValue(i, f.Map(p));
        params->SetValue(i, s);
    }
    try {
        Geom2dAPI_Interpolate fit(points, params, Standard_False, Precision::Confusion());
        fit.Perform();
        if (fit.IsDone()) return Handle(Geom2d_Curve)(fit.Curve());
    } catch (const Standard_Failure&) {
    }
    // The interpolation refuses samples nearer each other than its tolerance (a curve a hundredth
    // of a micron long): straight pieces through them bound the face as well.
    if (!(s1 > s0)) return {};
    TColStd_Array1OfReal knots(1, kFitSamples);
    TColStd_Array1OfInteger mults(1, kFitSamples);
    for (int i = 1; i <= kFitSamples; ++i) {
        knots(i) = params->Value(i);
        mults(i) = i == 1 || i == kFitSamples ? 2 : 1;
    }
    return new Geom2d_BSplineCurve(points->Array1(), knots, mults, 1);
}

// A file's 2D curve of an edge may end a hair short of the edge's range, which its vertices set:
// the check refuses a curve on a face that does not cover its edge. Its end knots move out to the
// range where the gap is a rounding of the parameters.
void CoverRange(const Handle(Geom2d_Curve) & uv, double s0, double s1) {
    const Handle(Geom2d_BSplineCurve) spline = Handle(Geom2d_BSplineCurve)::DownCast(uv);
    if (spline.IsNull() || spline->IsPeriodic()) return;
    const double near = Math3D::constDoubleRegion * std::max(1.0, std::fabs(s1 - s0));
    const int last = spline->NbKnots();
    const double first = spline->Knot(1), end = spline->Knot(last);
    if (first > s0 && first - s0 <= near && s0 < spline->Knot(2)) spline->SetKnot(1, s0);
    if (end < s1 && s1 - end <= near && s1 > spline->Knot(last - 1)) spline->SetKnot(last, s1);
}

} // namespace

OcctCurve MakeCurve(const MbCurve3D& curve) {
    OcctCurve out;
    for (const auto& [type, convert] : kCurveTable)
        if (type == curve.IsA() && convert(curve, out)) return out;
    return OcctCurve{new OcctCurveOf(curve)};
}

OcctSurface MakeSurface(const MbSurface& surface) {
    OcctSurface out;
    for (const auto& [type, convert] : kSurfaceTable)
        if (type == surface.IsA() && convert(surface, out)) return out;
    return OcctSurface{new OcctSurfaceOf(surface)};
}

Handle(Geom2d_Curve)
    MakeCurve2D(const MbCurve& curve, const OcctCurve& e, const OcctSurface& f, double s0, double s1) {
    auto map = [&f](const MbCartPoint& p) { return f.Map(p); };
    auto mapVec = [&f](const MbVector& v) { return f.MapVector(v); };
    MbCartPoint origin;
    MbVector d;
    if (Straight2D(curve, origin, d)) {
        // g(s) = M(origin + ((s - beta) / alpha) d) = q + s w
        gp_Vec2d w = mapVec(d) / e.alpha;
        gp_Pnt2d q = map(origin).Translated(-e.beta * w);
        if (w.Magnitude() < Precision::PConfusion()) return Fitted2D(curve, e, f, s0, s1);
        if (std::fabs(w.Magnitude() - 1.0) < Precision::PConfusion()) return new Geom2d_Line(q, gp_Dir2d(w));
        TColgp_Array1OfPnt2d poles(1, 2);
        poles(1) = q.Translated(s0 * w), poles(2) = q.Translated(s1 * w);
        TColStd_Array1OfReal knots(1, 2);
        knots(1) = s0, knots(2) = s1;
        TColStd_Array1OfInteger mults(1, 2);
        mults.Init(2);
        return new Geom2d_BSplineCurve(poles, knots, mults, 1);
    }
    if (curve.IsA() == pt_Arc && std::fabs(e.alpha - 1.0) < Precision::PConfusion()) {
        // cos(s - beta) A + sin(s - beta) B = cos(s) A'' + sin(s) B''
        const auto& arc = static_cast<const MbArc&>(curve);
        gp_Vec2d a = mapVec(arc.GetAxisA()), b = mapVec(arc.GetAxisB());
        double cb = std::cos(e.beta), sb = std::sin(e.beta);
        gp_Vec2d a2 = a * cb - b * sb, b2 = a * sb + b * cb;
        double la = a2.Magnitude(), lb = b2.Magnitude();
        if (la > Precision::Confusion() && std::fabs(a2.Dot(b2)) <= Math3D::angleEpsilon * la * lb &&
            SameLength(la, lb))
            return new Geom2d_Circle(gp_Ax22d(map(arc.GetCentre()), gp_Dir2d(a2), gp_Dir2d(b2)), la);
    }
    if (curve.IsA() == pt_Nurbs) {
        Handle(Geom2d_Curve) exact = NurbsCurve2D(static_cast<const MbNurbs&>(curve), e, f);
        if (!exact.IsNull()) {
            CoverRange(exact, s0, s1);
            return exact;
        }
    }
    return Fitted2D(curve, e, f, s0, s1);
}

namespace {

// Whether the 2D curve runs on the surface along the space curve at the same parameters: for a
// line or a conic along a line or conic of the surface, or the sine curve below, a few samples
// tell.
bool RunsOn(const Handle(Geom2d_Curve) & uv, const Handle(Geom_Surface) & surface,
            const Handle(Geom_Curve) & curve, double s0, double s1) {
    constexpr int kChecks = 8;
    for (int i = 0; i <= kChecks; ++i) {
        const double s = s0 + (s1 - s0) * i / kChecks;
        const gp_Pnt2d p = uv->Value(s);
        if (surface->Value(p.X(), p.Y()).Distance(curve->Value(s)) > 0.1 * Precision::Confusion())
            return false;
    }
    return true;
}

// c + d s + p cos s + q sin s over [s0, s1] in quintic pieces, each matching the value and the
// first two derivatives at its ends: the error of a piece of length h stays below
// h^6 |p, q| / 46080, taken here under a thousandth of the tolerance.
Handle(Geom2d_Curve)
    Sinusoid2D(const gp_XY& c, const gp_XY& d, const gp_XY& p, const gp_XY& q, double s0, double s1) {
    const double size = std::max(p.Modulus() + q.Modulus(), Precision::Confusion());
    const double step = std::pow(46080.0 * 1e-3 * Precision::Confusion() / size, 1.0 / 6.0);
    const int pieces = std::max(4, int(std::ceil((s1 - s0) / step)));
    const double h = (s1 - s0) / pieces;
    const auto f = [&](double s, int order) {
        const double cs = std::cos(s), sn = std::sin(s);
        switch (order) {
        case 0:
            return c + d * s + p * cs + q * sn;
        case 1:
            return d - p * sn + q * cs;
        default:
            return -(p * cs + q * sn);
        }
    };
    TColgp_Array1OfPnt2d poles(1, 5 * pieces + 1);
    TColStd_Array1OfReal knots(1, pieces + 1);
    TColStd_Array1OfInteger mults(1, pieces + 1);
    for (int k = 0; k <= pieces; ++k) {
        const double a = s0 + h * k;
        knots(k + 1) = a, mults(k + 1) = k == 0 || k == pieces ? 6 : 5;
        poles(5 * k + 1) = gp_Pnt2d(f(a, 0));
        if (k == pieces) break;
        const double b = a + h;
        poles(5 * k + 2) = gp_Pnt2d(f(a, 0) + f(a, 1) * (h / 5));
        poles(5 * k + 3) = gp_Pnt2d(f(a, 0) + f(a, 1) * (2 * h / 5) + f(a, 2) * (h * h / 20));
        poles(5 * k + 4) = gp_Pnt2d(f(b, 0) - f(b, 1) * (2 * h / 5) + f(b, 2) * (h * h / 20));
        poles(5 * k + 5) = gp_Pnt2d(f(b, 0) - f(b, 1) * (h / 5));
    }
    return new Geom2d_BSplineCurve(poles, knots, mults, 5);
}

// The 2D curve of an ellipse that lies on a cylinder: round the axis its angle runs with its
// parameter, along it its height as a sine.
Handle(Geom2d_Curve) EllipseOnCylinder(const gp_Elips& e, const gp_Cylinder& cylinder, double s0, double s1) {
    const gp_Ax3& frame = cylinder.Position();
    const gp_Vec x(frame.XDirection()), y(frame.YDirection()), z(frame.Direction());
    const gp_Vec o(frame.Location(), e.Location());
    const gp_Vec a = gp_Vec(e.XAxis().Direction()) * e.MajorRadius(),
                 b = gp_Vec(e.YAxis().Direction()) * e.MinorRadius();
    // Seen along the axis the centre lies on it and a and b are of the cylinder's radius and at
    // right angles: the angle is then the parameter plus a constant, turned either way.
    const double r = cylinder.Radius(), tolerance = Precision::Confusion();
    const gp_XY ax(a.Dot(x), a.Dot(y)), bx(b.Dot(x), b.Dot(y));
    if (std::hypot(o.Dot(x), o.Dot(y)) > tolerance || std::fabs(ax.Modulus() - r) > tolerance ||
        std::fabs(bx.Modulus() - r) > tolerance || std::fabs(ax.Dot(bx)) > tolerance * r)
        return {};
    const double turn = ax.Crossed(bx) > 0.0 ? 1.0 : -1.0;
    double u0 = std::atan2(ax.Y(), ax.X());
    // u(s) = u0 + turn s, with u(s0) in [0, 2 pi).
    u0 -= 2.0 * M_PI * std::floor((u0 + turn * s0) / (2.0 * M_PI));
    return Sinusoid2D(gp_XY(u0, o.Dot(z)), gp_XY(turn, 0.0), gp_XY(0.0, a.Dot(z)), gp_XY(0.0, b.Dot(z)), s0,
                      s1);
}

// The 2D line of a line or circle along a parameter line of the surface; null where it runs along
// none (a circle of a sphere about another axis than the sphere's).
template <class Projector, class Surface, class Curve>
Handle(Geom2d_Curve) ParameterLine2D(const Surface& surface, const Curve& curve) {
    Projector projector(surface, curve);
    if (!projector.IsDone() || projector.GetType() != GeomAbs_Line) return {};
    return new Geom2d_Line(projector.Line());
}

// The image on a plane of a spline curve whose poles lie in it: the poles in the plane's
// coordinates, with the curve's knots and weights, since a spline's points follow its poles
// through an affine map. Null for a spline off the plane.
Handle(Geom2d_Curve) SplineOnPlane(const Geom_BSplineCurve& spline, const gp_Pln& pln) {
    const gp_Ax3& frame = pln.Position();
    const gp_Vec x(frame.XDirection()), y(frame.YDirection());
    TColgp_Array1OfPnt2d poles(1, spline.NbPoles());
    for (int i = 1; i <= spline.NbPoles(); ++i) {
        const gp_Pnt& pole = spline.Pole(i);
        if (pln.Distance(pole) > 0.1 * Precision::Confusion()) return {};
        const gp_Vec d(frame.Location(), pole);
        poles(i) = gp_Pnt2d(d.Dot(x), d.Dot(y));
    }
    TColStd_Array1OfReal knots(1, spline.NbKnots());
    TColStd_Array1OfInteger mults(1, spline.NbKnots());
    spline.Knots(knots);
    spline.Multiplicities(mults);
    if (!spline.IsRational())
        return new Geom2d_BSplineCurve(poles, knots, mults, spline.Degree(), spline.IsPeriodic());
    TColStd_Array1OfReal weights(1, spline.NbPoles());
    spline.Weights(weights);
    return new Geom2d_BSplineCurve(poles, weights, knots, mults, spline.Degree(), spline.IsPeriodic());
}

// The 2D curve of a line, circle or ellipse of an edge on a plane, cylinder, cone, sphere or torus
// in closed form where it has one (a line or conic along a line or conic of the surface), or as the
// sine curve of an ellipse on a cylinder, and that of a spline curve in a plane; null otherwise.
Handle(Geom2d_Curve)
    Analytic2D(const Handle(Geom_Curve) & curve, const Handle(Geom_Surface) & surface, double s0, double s1) {
    const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(curve);
    const Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(curve);
    const Handle(Geom_Ellipse) ellipse = Handle(Geom_Ellipse)::DownCast(curve);
    const Handle(Geom_BSplineCurve) spline = Handle(Geom_BSplineCurve)::DownCast(curve);
    const auto plane = Handle(Geom_Plane)::DownCast(surface);
    if (line.IsNull() && circle.IsNull() && ellipse.IsNull() && (spline.IsNull() || plane.IsNull()))
        return {};
    Handle(Geom2d_Curve) uv;
    if (!plane.IsNull()) {
        const gp_Pln pln = plane->Pln();
        // Only a curve in the plane has an image there: that of a line across the plane, or of a
        // conic standing on it, degenerates. Three of its points tell.
        for (const double s : {s0, 0.5 * (s0 + s1), s1})
            if (pln.Distance(curve->Value(s)) > 0.1 * Precision::Confusion()) return {};
        if (!line.IsNull()) uv = new Geom2d_Line(ProjLib::Project(pln, line->Lin()));
        if (!circle.IsNull()) uv = new Geom2d_Circle(ProjLib::Project(pln, circle->Circ()));
        if (!ellipse.IsNull()) uv = new Geom2d_Ellipse(ProjLib::Project(pln, ellipse->Elips()));
        if (!spline.IsNull()) uv = SplineOnPlane(*spline, pln);
    } else if (const auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(surface); !cylinder.IsNull()) {
        const gp_Cylinder cyl = cylinder->Cylinder();
        if (!line.IsNull()) uv = ParameterLine2D<ProjLib_Cylinder>(cyl, line->Lin());
        if (!circle.IsNull()) uv = ParameterLine2D<ProjLib_Cylinder>(cyl, circle->Circ());
        if (!ellipse.IsNull()) uv = EllipseOnCylinder(ellipse->Elips(), cyl, s0, s1);
    } else if (const auto cone = Handle(Geom_ConicalSurface)::DownCast(surface); !cone.IsNull()) {
        if (!line.IsNull()) uv = ParameterLine2D<ProjLib_Cone>(cone->Cone(), line->Lin());
        if (!circle.IsNull()) uv = ParameterLine2D<ProjLib_Cone>(cone->Cone(), circle->Circ());
    } else if (const auto sphere = Handle(Geom_SphericalSurface)::DownCast(surface); !sphere.IsNull()) {
        if (!circle.IsNull()) uv = ParameterLine2D<ProjLib_Sphere>(sphere->Sphere(), circle->Circ());
    } else if (const auto torus = Handle(Geom_ToroidalSurface)::DownCast(surface); !torus.IsNull()) {
        if (!circle.IsNull()) uv = ParameterLine2D<ProjLib_Torus>(torus->Torus(), circle->Circ());
    }
    return !uv.IsNull() && RunsOn(uv, surface, curve, s0, s1) ? uv : Handle(Geom2d_Curve)();
}

// Whether a 2D curve on a plane keeps within a thousandth of the extent of another over
// [s0, s1]: a fit of the other's image rather than a curve of other data.
bool RunsNear(const Handle(Geom2d_Curve) & fit, const Handle(Geom2d_Curve) & exact, double s0, double s1) {
    constexpr int kSamples = 8;
    double extent = 0.0, off = 0.0;
    const gp_Pnt2d first = exact->Value(s0);
    for (int i = 0; i <= kSamples; ++i) {
        const double s = s0 + (s1 - s0) * i / kSamples;
        const gp_Pnt2d p = exact->Value(s);
        extent = std::max(extent, p.Distance(first));
        off = std::max(off, p.Distance(fit->Value(s)));
    }
    return off <= 1e-3 * extent;
}

// A tolerance measured from sampled distances keeps a margin over the largest one found.
constexpr double kToleranceMargin = 1.05;
// The largest distance, beside an edge's extent, at which its curves on faces are kept as given.
constexpr double kKeptDistance = 1e-6;

// Whether a 2D curve keeps to the exact image of its edge's spline as near as curves on faces are
// kept as given: the same boundary, which the image gives exactly and lighter. A file's curve
// farther off bounds the face itself, its edge's curve an approximation within the file's
// uncertainty. Each sample's nearest point of the image is found from the same parameter, the
// two curves running at about one pace.
bool HoldsToImage(const Handle(Geom2d_Curve) & given, const Handle(Geom2d_Curve) & image, double s0,
                  double s1) {
    constexpr int kSamples = 32;
    const Geom2dAdaptor_Curve exact(image, s0, s1);
    const gp_Pnt2d first = image->Value(s0);
    double extent = 0.0, off = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        // Off the even split at which a fit may have been laid through the image.
        const double s = s0 + (s1 - s0) * (i + 0.37) / kSamples;
        const gp_Pnt2d p = given->Value(s);
        extent = std::max(extent, image->Value(s).Distance(first));
        Extrema_LocateExtPC2d nearest(p, exact, s, Precision::PConfusion());
        if (!nearest.IsDone()) return false;
        off = std::max(off, std::sqrt(nearest.SquareDistance()));
    }
    return off <= kKeptDistance * extent;
}
// The largest at which they are kept where no curves at one pace can be fitted to them.
constexpr double kLooseDistance = 1e-4;

struct EdgeData {
    TopoDS_Edge edge;
    OcctCurve map;
    double s0 = 0.0, s1 = 0.0;
    TopoDS_Vertex first, last; // at s0 and s1
};

// An edge in a face, and what the checks of tolerance read of it: its curve on the face and the
// face's surface, where they were made here (the rest is the edge's data); the checks read the
// shape for edges that Open CASCADE made or gave their curves later.
struct EdgeOnFace {
    EdgeOnFace(const TopoDS_Edge& e, const TopoDS_Face& f, const EdgeData* d = nullptr,
               const Handle(Geom2d_Curve) & c = {}, const Handle(Geom_Surface) & s = {})
        : edge(e), face(f), data(d), uv(c), surface(s) {}

    TopoDS_Edge edge;
    TopoDS_Face face;
    const EdgeData* data;
    Handle(Geom2d_Curve) uv;
    Handle(Geom_Surface) surface;
};

// The curves of an edge in a face, its range and its ends.
struct EdgeCurves {
    Handle(Geom_Curve) space;
    Handle(Geom2d_Curve) uv;
    Handle(Geom_Surface) surface;
    double t0 = 0.0, t1 = 0.0;
    TopoDS_Vertex first, last;
};

EdgeCurves CurvesOf(const EdgeOnFace& use) {
    EdgeCurves c;
    if (use.data && !use.uv.IsNull()) {
        c.space = use.data->map.curve, c.uv = use.uv, c.surface = use.surface;
        c.t0 = use.data->s0, c.t1 = use.data->s1;
        c.first = use.data->first, c.last = use.data->last;
        return c;
    }
    double p0 = 0.0, p1 = 0.0;
    c.space = BRep_Tool::Curve(use.edge, c.t0, c.t1);
    c.uv = BRep_Tool::CurveOnSurface(use.edge, use.face, p0, p1);
    c.surface = BRep_Tool::Surface(use.face);
    TopExp::Vertices(use.edge, c.first, c.last);
    return c;
}

// One use of an edge in the face being built.
struct EdgeUse {
    const MbCurveEdge* edge;
    bool along;
    const MbCurve* curve2D;
};

class SolidMaker {
public:
    explicit SolidMaker(std::string& reason) : reason_(reason) {}

    bool Make(const MbSolid& solid, OcctSolid& out, bool tolerances) {
        const MbFaceShell* shell = solid.GetShell();
        if (!shell || shell->GetFacesCount() == 0) return Fail("the solid has no faces");
        // Room for the uses of faces of a few edges each. The edges made keep their places (the
        // uses point at them): their table has room for an edge at every place in a loop.
        uses_.reserve(8 * shell->GetFacesCount());
        std::size_t places = 0;
        for (std::size_t i = 0; i < shell->GetFacesCount(); ++i)
            for (std::size_t l = 0; l < shell->GetFace(i)->GetLoopsCount(); ++l)
                places += shell->GetFace(i)->GetLoop(l)->GetEdgesCount();
        edges_.Reserve(places);
        vertices_.Reserve(places);
        surfaces_.Reserve(shell->GetFacesCount());
        out.faces.reserve(shell->GetFacesCount());
        for (std::size_t i = 0; i < shell->GetFacesCount(); ++i) {
            const MbFace& face = *shell->GetFace(i);
            TopoDS_Face f;
            OcctSurface surface;
            if (!MakeFace(face, f, surface)) return false;
            out.faces.push_back({f, &face, surface});
        }
        // The faces made, by their sources.
        std::vector<std::pair<const MbFace*, std::size_t>> made;
        made.reserve(out.faces.size());
        for (std::size_t i = 0; i < out.faces.size(); ++i) made.emplace_back(out.faces[i].source, i);
        std::sort(made.begin(), made.end());
        const auto madeOf = [&](const MbFace* face) {
            const auto at = std::lower_bound(made.begin(), made.end(), std::pair(face, std::size_t(0)));
            return at != made.end() && at->first == face ? out.faces[at->second].face : TopoDS_Face();
        };
        edges_.ForEach([this](const void*, EdgeData& data) {
            if (data.map.curve.IsNull()) builder_.Range(data.edge, data.s0, data.s1);
        });
        // One analysis per surface: its search grid and poles serve every edge on it.
        std::map<const Geom_Surface*, Handle(ShapeAnalysis_Surface)> analyses;
        std::optional<ShapeFix_Edge> fixer;
        for (const auto& [edge, face] : missing2D_) {
            if (!fixer) fixer.emplace();
            const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face);
            Handle(ShapeAnalysis_Surface)& analysis = analyses[surface.get()];
            if (analysis.IsNull()) analysis = new ShapeAnalysis_Surface(surface);
            fixer->FixAddPCurve(edge, face, Standard_False, analysis);
        }
        // A projection lands anywhere in a turn of a periodic surface, and a file's curve may lie
        // in another turn than its neighbours: the loops are set closed and in the face's range.
        std::set<std::pair<const TopoDS_TShape*, const TopoDS_TShape*>> projected;
        for (const auto& [edge, face] : projected_)
            projected.emplace(edge.TShape().get(), face.TShape().get());
        for (const OcctFace& face : out.faces) PlaceProjected(face, projected);
        // Loops that meet at a pole apart in the parameters are closed there; loops that wind
        // around a closed direction with no seam between them are joined by one, or capped by one
        // to a pole.
        for (OcctFace& face : out.faces) {
            SpanClosedSpline(face);
            std::vector<TopoDS_Edge> poles;
            ClosePoles(face.face, poles);
            std::vector<TopoDS_Edge> seams;
            double low[2], high[2];
            Range(face, low, high);
            JoinWindingLoops(face.face, Period(*face.source, face.map, true),
                             Period(*face.source, face.map, false), low, high, seams, poles);
            for (const TopoDS_Edge& seam : seams) {
                uses_.emplace_back(TopoDS::Edge(seam.Oriented(TopAbs_FORWARD)), face.face);
                uses_.emplace_back(TopoDS::Edge(seam.Oriented(TopAbs_REVERSED)), face.face);
            }
            for (const TopoDS_Edge& pole : poles) uses_.emplace_back(pole, face.face);
            if (seams.empty() && poles.empty()) BoundHoles(face);
        }
        // The outer boundary and each cavity are shells of their own: the edge-connected parts.
        MbRef<MbFaceShell> outer(new MbFaceShell());
        for (std::size_t i = 0; i < shell->GetFacesCount(); ++i) outer->AddFace(*shell->GetFace(i));
        RPArray<MbFaceShell> cavities(0, 1);
        DetachShells(*outer, cavities, true);
        std::vector<MbRef<MbFaceShell>> parts{outer};
        for (std::uint32_t i = 0; i < cavities.count; ++i) parts.emplace_back(cavities[i]);
        builder_.MakeSolid(out.solid);
        for (const MbRef<MbFaceShell>& part : parts) {
            TopoDS_Shell sh;
            builder_.MakeShell(sh);
            for (std::size_t i = 0; i < part->GetFacesCount(); ++i)
                builder_.Add(sh, madeOf(part->GetFace(i)));
            sh.Closed(cavities.count ? part->IsClosed() : shell->IsClosed());
            builder_.Add(out.solid, sh);
        }
        // Edges take the tolerance their curves keep on their faces (a file's approximated
        // intersection curves lie near, not on, both surfaces); lines and circles that keep to
        // their faces' curves by a bound need no search. An edge kept so is left alone by the
        // pass, so the answer holds for the measure below as well.
        std::vector<EdgeCurves> curves;
        curves.reserve(uses_.size());
        std::vector<std::size_t> searched;
        for (std::size_t i = 0; i < uses_.size(); ++i) {
            const EdgeOnFace& use = uses_[i];
            const bool degenerated = BRep_Tool::Degenerated(use.edge);
            curves.push_back(CurvesOf(use));
            if (!degenerated && KeepsTolerance(use.edge, curves.back())) continue;
            searched.push_back(i);
        }
        // The rest keep their curves and take the distance these keep from each other, as long
        // as it is small beside the edge: curves at one pace. Fitting them again at the least
        // tolerance would make curves of hundreds of poles that every later check pays for.
        std::set<const TopoDS_TShape*> fitted;
        for (const std::size_t i : searched)
            if (fitted.insert(uses_[i].edge.TShape().get()).second) FitCurves(uses_[i].edge, curves[i]);
        for (const std::size_t i : searched) {
            curves[i] = CurvesOf(EdgeOnFace(uses_[i].edge, uses_[i].face));
            if (tolerances && !BRep_Tool::Degenerated(uses_[i].edge))
                ReachCurve(uses_[i].edge, uses_[i].face);
        }
        CoverCurveEnds(curves);
        if (tolerances) CoverCrossingsAtVertices(curves);
        return true;
    }

private:
    // Places the 2D curves projected onto the face, those given staying where they are unless they
    // meet only in other turns.
    static void
    PlaceProjected(const OcctFace& face,
                   const std::set<std::pair<const TopoDS_TShape*, const TopoDS_TShape*>>& projected) {
        // A surface closed without being periodic to Open CASCADE (a B-spline whose ends meet) wants
        // its loops closed within its range as much as a periodic one; one that Open CASCADE repeats
        // takes projections into any turn, however little of a turn ours spans.
        const Handle(Geom_Surface)& s = face.map.surface;
        const double period[2] = {s->IsUPeriodic() ? s->UPeriod() : Period(*face.source, face.map, true),
                                  s->IsVPeriodic() ? s->VPeriod() : Period(*face.source, face.map, false)};
        double low[2], high[2];
        Range(face, low, high);
        PlaceLoops(face.face, period, low, high, [&](const TopoDS_Edge& edge) {
            return !projected.count({edge.TShape().get(), face.face.TShape().get()});
        });
    }

    // The range of the face's surface in Open CASCADE's parameters.
    static void Range(const OcctFace& face, double low[2], double high[2]) {
        const MbSurface& own = face.source->GetSurface();
        const gp_Pnt2d a = face.map.Map(MbCartPoint(own.GetUMin(), own.GetVMin())),
                       b = face.map.Map(MbCartPoint(own.GetUMax(), own.GetVMax()));
        low[0] = std::min(a.X(), b.X()), low[1] = std::min(a.Y(), b.Y());
        high[0] = std::max(a.X(), b.X()), high[1] = std::max(a.Y(), b.Y());
    }

    // The period of Open CASCADE's u (or v) on the face's surface, 0 where it is not closed.
    static double Period(const MbFace& face, const OcctSurface& map, bool occtU) {
        const MbSurface& s = face.GetSurface();
        const bool ourU = occtU != map.swapped;
        if (!(ourU ? s.IsUClosed() : s.IsVClosed())) return 0.0;
        const double span = ourU ? s.GetUMax() - s.GetUMin() : s.GetVMax() - s.GetVMin();
        return std::fabs((occtU ? map.au : map.av) * span);
    }

    // Whether every curve of the edge on a face spans the range of its curve in space.
    static bool OneRange(const TopoDS_Edge& edge) {
        double t0 = 0.0, t1 = 0.0;
        BRep_Tool::Range(edge, t0, t1);
        const Handle(BRep_TEdge) data = Handle(BRep_TEdge)::DownCast(edge.TShape());
        for (BRep_ListIteratorOfListOfCurveRepresentation it(data->Curves()); it.More(); it.Next()) {
            const Handle(BRep_GCurve) curve = Handle(BRep_GCurve)::DownCast(it.Value());
            if (curve.IsNull() || !curve->IsCurveOnSurface()) continue;
            if (std::fabs(curve->First() - t0) > Precision::PConfusion() ||
                std::fabs(curve->Last() - t1) > Precision::PConfusion())
                return false;
        }
        return true;
    }

    // Measures how far an edge's curves on its faces keep from its curve in space at the same
    // parameters, and has them checked at that distance where it is below a millionth of the
    // edge's extent: they are kept where they hold to it, fitted again where not. Curves farther
    // off that keep the edge's pace are kept at their distance too. Elsewhere they are fitted at
    // the least tolerance, or kept at their distance where the fit comes no nearer.
    void FitCurves(const TopoDS_Edge& edge, const EdgeCurves& curves) {
        double tolerance = 0.0, extent = 0.0, distance = 0.0;
        const bool measured = !curves.space.IsNull() && !BRep_Tool::Degenerated(edge) && OneRange(edge);
        bool near = false;
        if (measured) {
            const gp_Pnt a = curves.space->Value(curves.t0), b = curves.space->Value(curves.t1),
                         m = curves.space->Value(0.5 * (curves.t0 + curves.t1));
            extent = std::max({a.Distance(b), a.Distance(m), b.Distance(m)});
            distance = KeptDistance(edge);
            near = distance <= kKeptDistance * extent;
            if (near) {
                tolerance = kToleranceMargin * distance;
            } else if (KeepsPace(edge, curves)) {
                builder_.UpdateEdge(edge, kToleranceMargin * distance);
                return;
            }
        }
        // The curves as they are, taken back where the fit keeps no nearer to the edge than they
        // do: its curves of many spans of high degree would only cost every later check and
        // integration.
        const std::vector<CurveOnFace> given =
            measured && !near ? CurvesOnFaces(edge) : std::vector<CurveOnFace>();
        builder_.SameRange(edge, Standard_False);
        builder_.SameParameter(edge, Standard_False);
        BRepLib::SameParameter(edge, std::max(Precision::Confusion(), tolerance));
        if (BRep_Tool::SameParameter(edge)) {
            if (!given.empty() && BRep_Tool::Tolerance(edge) >= distance)
                PutBack(edge, given, kToleranceMargin * distance);
            return;
        }
        if (!measured) return;
        // The fit found no curves at one pace within the least tolerance (a curve of a file that
        // keeps near its surface by its writer's precision, not by ours): the curves are kept as
        // they are, at the distance they keep, while that is small beside the edge.
        distance = KeptDistance(edge);
        if (!(distance <= kLooseDistance * extent)) return;
        builder_.UpdateEdge(edge, kToleranceMargin * distance);
    }

    // One curve of an edge on a face (two on a closed face), with its range.
    struct CurveOnFace {
        Handle(Geom_Surface) surface;
        TopLoc_Location location;
        Handle(Geom2d_Curve) uv, uv2;
        double first = 0.0, last = 0.0;
    };

    static std::vector<CurveOnFace> CurvesOnFaces(const TopoDS_Edge& edge) {
        std::vector<CurveOnFace> curves;
        const Handle(BRep_TEdge) data = Handle(BRep_TEdge)::DownCast(edge.TShape());
        for (BRep_ListIteratorOfListOfCurveRepresentation it(data->Curves()); it.More(); it.Next()) {
            const Handle(BRep_GCurve) on = Handle(BRep_GCurve)::DownCast(it.Value());
            if (on.IsNull() || !on->IsCurveOnSurface()) continue;
            CurveOnFace& c = curves.emplace_back();
            c.surface = on->Surface(), c.location = on->Location();
            c.uv = Handle(Geom2d_Curve)::DownCast(on->PCurve()->Copy());
            if (on->IsCurveOnClosedSurface()) c.uv2 = Handle(Geom2d_Curve)::DownCast(on->PCurve2()->Copy());
            c.first = on->First(), c.last = on->Last();
        }
        return curves;
    }

    // Gives the edge its curves on faces back, at one pace with its curve within the tolerance.
    void PutBack(const TopoDS_Edge& edge, const std::vector<CurveOnFace>& curves, double tolerance) {
        // Each curve for the edge's own sense, the second one of a closed face for its other.
        const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
        for (const CurveOnFace& c : curves) {
            if (c.uv2.IsNull())
                builder_.UpdateEdge(forward, c.uv, c.surface, c.location, tolerance);
            else
                builder_.UpdateEdge(forward, c.uv, c.uv2, c.surface, c.location, tolerance);
            builder_.Range(forward, c.surface, c.location, c.first, c.last);
        }
        Handle(BRep_TEdge)::DownCast(edge.TShape())->Tolerance(tolerance);
        builder_.SameRange(edge, Standard_True);
        builder_.SameParameter(edge, Standard_True);
    }

    // Whether the edge's curves on its faces keep to its curve in space nearly as well at its pace
    // as at all: a file's edge curve off its faces by its writer's precision keeps that distance
    // from any 2D curve, and the fit for one pace only replaces such curves by ones of many spans
    // of high degree, as far off, that every later check and integration pays for. Sampled, the
    // largest distance at one parameter is at most twice the largest from the edge's curve, which
    // no fit brings lower.
    static bool KeepsPace(const TopoDS_Edge& edge, const EdgeCurves& curves) {
        constexpr int kSamples = 24;
        constexpr double kPaceShare = 2.0;
        const GeomAdaptor_Curve space(curves.space, curves.t0, curves.t1);
        const Handle(BRep_TEdge) data = Handle(BRep_TEdge)::DownCast(edge.TShape());
        double atPace = 0.0, apart = 0.0;
        for (BRep_ListIteratorOfListOfCurveRepresentation it(data->Curves()); it.More(); it.Next()) {
            const Handle(BRep_GCurve) on = Handle(BRep_GCurve)::DownCast(it.Value());
            if (on.IsNull() || !on->IsCurveOnSurface()) continue;
            const gp_Trsf& place = on->Location().Transformation();
            for (int k = 0; k < (on->IsCurveOnClosedSurface() ? 2 : 1); ++k) {
                const Handle(Geom2d_Curve)& uv = k ? on->PCurve2() : on->PCurve();
                for (int i = 0; i < kSamples; ++i) {
                    // Off the even split at which a fit may have been laid through the edge.
                    const double t = curves.t0 + (curves.t1 - curves.t0) * (i + 0.37) / kSamples;
                    const gp_Pnt2d q = uv->Value(t);
                    const gp_Pnt p = on->Surface()->Value(q.X(), q.Y()).Transformed(place);
                    const Extrema_LocateExtPC nearest(p, space, t, Precision::PConfusion());
                    if (!nearest.IsDone()) return false;
                    atPace = std::max(atPace, p.Distance(curves.space->Value(t)));
                    apart = std::max(apart, std::sqrt(nearest.SquareDistance()));
                }
            }
        }
        return atPace <= kPaceShare * apart + Precision::Confusion();
    }

    // The distance an edge's curves on its faces keep from its curve in space at the same
    // parameters, the edge marked as having them so.
    static double KeptDistance(const TopoDS_Edge& edge) {
        BRep_Builder builder;
        builder.SameRange(edge, Standard_True);
        builder.SameParameter(edge, Standard_True);
        double distance = 0.0;
        ShapeAnalysis_Edge().CheckSameParameter(edge, distance);
        return distance;
    }

    // The fit above leaves an edge at the tolerance it asked for however far its curves keep apart
    // where it judged them near enough at its own points (a file's curve on a face that keeps to
    // the edge's curve by its writer's precision between them), and on a plane however far its
    // curve lies off the plane (a file's planar B-spline edges keep their writer's rounding): the
    // edge takes the distance its curves keep, measured at the points the B-rep check measures it
    // (a search for the largest distance between them costs a thousand evaluations of the curve).
    // Its vertices follow.
    void ReachCurve(const TopoDS_Edge& edge, const TopoDS_Face& face) {
        double t0 = 0.0, t1 = 0.0, s0 = 0.0, s1 = 0.0;
        const Handle(Geom_Curve) space = BRep_Tool::Curve(edge, t0, t1);
        const Handle(Geom2d_Curve) uv = BRep_Tool::CurveOnSurface(edge, face, s0, s1);
        if (space.IsNull() || uv.IsNull()) return;
        BRepLib_ValidateEdge measure(
            new GeomAdaptor_Curve(space, t0, t1),
            new Adaptor3d_CurveOnSurface(new Geom2dAdaptor_Curve(uv, s0, s1),
                                         new GeomAdaptor_Surface(BRep_Tool::Surface(face))),
            BRep_Tool::SameParameter(edge));
        measure.Process();
        if (measure.IsDone() && measure.GetMaxDistance() > BRep_Tool::Tolerance(edge))
            builder_.UpdateEdge(edge, kToleranceMargin * measure.GetMaxDistance());
    }

    // Whether an edge's curve keeps within its tolerance of its curve on a face, told without
    // the search where their difference runs as d + u t (a line along a line of a plane or of a
    // cylinder or cone), or as d + u cos t + v sin t (a circle along a circle of a plane, or along
    // a parameter line of a surface of revolution that is a circle): its values at two or three
    // parameters bound it.
    static bool KeepsTolerance(const TopoDS_Edge& edge, const EdgeCurves& curves) {
        const Handle(Geom_Curve)& space = curves.space;
        const Handle(Geom2d_Curve)& uv = curves.uv;
        const Handle(Geom_Surface)& surface = curves.surface;
        const double t0 = curves.t0, t1 = curves.t1;
        if (space.IsNull() || uv.IsNull()) return false;
        // One kind at most: the kinds after the surface's own are not asked.
        const bool plane = surface->IsKind(STANDARD_TYPE(Geom_Plane));
        const bool ruled = !plane && (surface->IsKind(STANDARD_TYPE(Geom_CylindricalSurface)) ||
                                      surface->IsKind(STANDARD_TYPE(Geom_ConicalSurface)));
        const bool round = !plane && !ruled &&
                           (surface->IsKind(STANDARD_TYPE(Geom_SphericalSurface)) ||
                            surface->IsKind(STANDARD_TYPE(Geom_ToroidalSurface)));
        bool straight = false, circular = false;
        if (const Handle(Geom2d_Line) line = Handle(Geom2d_Line)::DownCast(uv); !line.IsNull()) {
            const gp_Dir2d& d = line->Direction();
            const bool alongU = d.IsParallel(gp::DX2d(), Precision::Angular());
            const bool alongV = d.IsParallel(gp::DY2d(), Precision::Angular());
            straight = plane || (ruled && alongV);
            circular = (ruled && alongU) || (round && (alongU || alongV));
        } else {
            circular = plane && uv->IsKind(STANDARD_TYPE(Geom2d_Circle));
        }
        const double tolerance = BRep_Tool::Tolerance(edge);
        const auto off = [&](double t) {
            const gp_Pnt2d p = uv->Value(t);
            return gp_Vec(surface->Value(p.X(), p.Y()), space->Value(t));
        };
        if (straight && space->IsKind(STANDARD_TYPE(Geom_Line)))
            return std::max(off(t0).Magnitude(), off(t1).Magnitude()) <= tolerance;
        if (circular && space->IsKind(STANDARD_TYPE(Geom_Circle))) {
            const gp_Vec a = off(0.0), b = off(0.5 * M_PI), c = off(M_PI);
            const gp_Vec d = 0.5 * (a + c);
            return d.Magnitude() + 0.5 * (a - c).Magnitude() + (b - d).Magnitude() <= tolerance;
        }
        return false;
    }

    // Each vertex's tolerance made to reach the ends of its edges' curves, in space and on every
    // face, and no less than their tolerances: Open CASCADE's rule for the tolerances of a shape.
    void CoverCurveEnds(const std::vector<EdgeCurves>& curves) {
        struct Ends {
            TopoDS_Vertex vertex;
            double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
            double tolerance = 0.0;
            void Add(const gp_Pnt& p) {
                for (int k = 0; k < 3; ++k)
                    low[k] = std::min(low[k], p.Coord(k + 1)), high[k] = std::max(high[k], p.Coord(k + 1));
            }
        };
        // The ends of the uses by vertex, each vertex's in the order met.
        std::vector<std::pair<const TopoDS_TShape*, uint32_t>> met; // (vertex, 2 use + which end)
        met.reserve(2 * uses_.size());
        for (std::size_t i = 0; i < uses_.size(); ++i) {
            met.emplace_back(curves[i].first.TShape().get(), uint32_t(2 * i));
            met.emplace_back(curves[i].last.TShape().get(), uint32_t(2 * i + 1));
        }
        std::sort(met.begin(), met.end());
        for (std::size_t k = 0; k < met.size();) {
            Ends at;
            for (const std::size_t first = k; k < met.size() && met[k].first == met[first].first; ++k) {
                const std::size_t i = met[k].second / 2;
                const EdgeCurves& c = curves[i];
                const bool last = met[k].second % 2;
                const TopoDS_Vertex& vertex = last ? c.last : c.first;
                const double t = last ? c.t1 : c.t0;
                if (at.vertex.IsNull()) at.vertex = vertex, at.Add(BRep_Tool::Pnt(vertex));
                at.tolerance = std::max(at.tolerance, BRep_Tool::Tolerance(uses_[i].edge));
                if (!c.space.IsNull()) at.Add(c.space->Value(t));
                if (c.uv.IsNull()) continue;
                const gp_Pnt2d p = c.uv->Value(t);
                at.Add(c.surface->Value(p.X(), p.Y()));
            }
            double tolerance =
                std::max(at.tolerance,
                         std::hypot(at.high[0] - at.low[0], at.high[1] - at.low[1], at.high[2] - at.low[2]));
            tolerance += 2.0 * Epsilon(tolerance);
            if (tolerance > BRep_Tool::Tolerance(at.vertex)) builder_.UpdateVertex(at.vertex, tolerance);
        }
    }

    // Two edges of a face whose 2D curves miss each other's ends at their vertex (a vertex a little
    // off the curves of a file), or meet there along one line, cross near it, and the check takes a
    // crossing for the meeting only within the vertex's tolerance: the tolerance is made to reach
    // the crossing, found within the stretch of either edge next to the vertex.
    void CoverCrossingsAtVertices(const std::vector<EdgeCurves>& curves) {
        // The ends of the uses by face and vertex: (face, vertex, 2 use + which end).
        std::vector<std::tuple<const TopoDS_TShape*, const TopoDS_TShape*, uint32_t>> met;
        met.reserve(2 * uses_.size());
        for (std::size_t i = 0; i < uses_.size(); ++i) {
            if (curves[i].uv.IsNull() || curves[i].space.IsNull()) continue;
            const TopoDS_TShape* face = uses_[i].face.TShape().get();
            met.emplace_back(face, curves[i].first.TShape().get(), uint32_t(2 * i));
            met.emplace_back(face, curves[i].last.TShape().get(), uint32_t(2 * i + 1));
        }
        std::sort(met.begin(), met.end());
        for (std::size_t k = 0; k < met.size();) {
            std::size_t end = k + 1;
            while (end < met.size() && std::get<0>(met[end]) == std::get<0>(met[k]) &&
                   std::get<1>(met[end]) == std::get<1>(met[k]))
                ++end;
            for (std::size_t a = k; a < end; ++a)
                for (std::size_t b = a + 1; b < end; ++b)
                    CoverCrossing(curves, std::get<2>(met[a]), std::get<2>(met[b]));
            k = end;
        }
    }

    // The share of an edge's range next to a vertex where a crossing of its 2D curve with a
    // neighbour's is taken for their meeting there.
    static constexpr double kMeetingShare = 0.125;
    // The sine of the angle below which two 2D curves meet along one line.
    static constexpr double kAlongOneLine = 1.0e-2;

    void CoverCrossing(const std::vector<EdgeCurves>& curves, uint32_t endA, uint32_t endB) {
        const EdgeCurves &a = curves[endA / 2], &b = curves[endB / 2];
        if (uses_[endA / 2].edge.IsSame(uses_[endB / 2].edge)) return;
        const bool lastA = endA % 2, lastB = endB % 2;
        const double ta = lastA ? a.t1 : a.t0, tb = lastB ? b.t1 : b.t0;
        // Curves that meet at their ends cross nowhere near them, unless they meet there along one
        // line (one runs on where the other stops, or back along it), where a hair's difference
        // makes them cross beside the vertex.
        gp_Pnt2d pa, pb;
        gp_Vec2d da, db;
        a.uv->D1(ta, pa, da);
        b.uv->D1(tb, pb, db);
        CoverGap(a.surface, pa, pb, lastA ? a.last : a.first);
        const double sine = std::fabs(da.Crossed(db)) / (da.Magnitude() * db.Magnitude());
        // Curves that leave their vertex at a small angle may run within their tolerance of each
        // other for a stretch (a narrow spike of a face) and cross there: what lies between them
        // there is thinner than the edges, and the crossing is their meeting all the same.
        const bool sliver = pa.Distance(pb) <= Precision::PConfusion() && !(sine <= kAlongOneLine);
        if (sliver && !(sine <= kSliverAngle)) return;
        // The whole curves within their own ranges, which may end short of the edges', as the check
        // meets them: where two curves run along one line their crossings near the vertex are a
        // matter of rounding, and a search on shorter pieces finds others than the check does.
        const auto whole = [](const EdgeCurves& c) -> Handle(Geom2d_Curve) {
            double from = c.t0, to = c.t1;
            if (!c.uv->IsPeriodic())
                from = std::max(from, c.uv->FirstParameter()), to = std::min(to, c.uv->LastParameter());
            if (!(to - from > Precision::PConfusion())) return {};
            return new Geom2d_TrimmedCurve(c.uv, from, to);
        };
        const Handle(Geom2d_Curve) wholeA = whole(a), wholeB = whole(b);
        if (wholeA.IsNull() || wholeB.IsNull()) return;
        // Only crossings within the stretch of both edges next to the vertex are taken for the
        // meeting; others are the loop's own fault.
        const auto near = [](const EdgeCurves& c, bool last, double t) {
            return std::fabs(t - (last ? c.t1 : c.t0)) <= kMeetingShare * (c.t1 - c.t0);
        };
        const Geom2dAPI_InterCurveCurve crossings(wholeA, wholeB, Precision::PConfusion());
        const double tolerance =
            std::max(BRep_Tool::Tolerance(uses_[endA / 2].edge), BRep_Tool::Tolerance(uses_[endB / 2].edge));
        const TopoDS_Vertex& vertex = lastA ? a.last : a.first;
        const gp_Pnt at = BRep_Tool::Pnt(vertex);
        double reach = 0.0;
        const auto cover = [&](const IntRes2d_IntersectionPoint& crossing) {
            const double onA = InRange(a, crossing.ParamOnFirst()),
                         onB = InRange(b, crossing.ParamOnSecond());
            if (!near(a, lastA, onA) || !near(b, lastB, onB)) return;
            if (sliver && !KeepTogether(a, ta, onA, wholeB, tolerance)) return;
            const gp_Pnt2d p = crossing.Value();
            reach = std::max({reach, at.Distance(a.space->Value(onA)), at.Distance(b.space->Value(onB)),
                              at.Distance(a.surface->Value(p.X(), p.Y()))});
        };
        for (int i = 1; i <= crossings.NbPoints(); ++i) cover(crossings.Intersector().Point(i));
        // Curves that leave their vertex touching (two circles tangent there) run within the
        // search's precision of each other for a stretch: its ends are their crossings.
        for (int i = 1; i <= crossings.NbSegments(); ++i) {
            const IntRes2d_IntersectionSegment& along = crossings.Intersector().Segment(i);
            if (along.HasFirstPoint()) cover(along.FirstPoint());
            if (along.HasLastPoint()) cover(along.LastPoint());
        }
        // With the margin a curve's end takes to reach its vertex.
        if (1.5 * reach > BRep_Tool::Tolerance(vertex)) builder_.UpdateVertex(vertex, 1.5 * reach);
    }

    // A parameter of an edge's 2D curve within the edge's range: the search gives those of a
    // periodic curve (a circle's arc past its start) within the curve's first period.
    static double InRange(const EdgeCurves& c, double t) {
        if (!c.uv->IsPeriodic()) return t;
        const double period = c.uv->Period();
        return t + period * std::round((0.5 * (c.t0 + c.t1) - t) / period);
    }

    // The sine of the angle above which two 2D curves leaving one vertex part too fast to run
    // within their tolerance of each other for a stretch worth a look.
    static constexpr double kSliverAngle = 0.1;
    // Points along a stretch of a 2D curve where its distance from another is measured.
    static constexpr int kSliverSamples = 16;

    // Whether a's 2D curve from `from` to `to` keeps within the tolerance of b's on their surface.
    static bool KeepTogether(const EdgeCurves& a, double from, double to, const Handle(Geom2d_Curve) & b,
                             double tolerance) {
        for (int k = 1; k < kSliverSamples; ++k) {
            const gp_Pnt2d p = a.uv->Value(from + (to - from) * k / kSliverSamples);
            const Geom2dAPI_ProjectPointOnCurve foot(p, b);
            if (foot.NbPoints() == 0) return false;
            const gp_Pnt2d q = b->Value(foot.LowerDistanceParameter());
            if (a.surface->Value(p.X(), p.Y()).Distance(a.surface->Value(q.X(), q.Y())) > tolerance)
                return false;
        }
        return true;
    }

    // The share of a surface's range within which two ends of 2D curves at one vertex are taken
    // to meet; ends farther apart lie on the two sides of a seam.
    static constexpr double kGapShare = 1.0e-2;

    // Two 2D curves that end a hair apart at their vertex meet there for the check only where the
    // vertex's tolerance, turned into the surface's parameters at the surface's fastest pace,
    // reaches across the gap: on a surface that is slow where the curves meet that is more than
    // the gap their points leave in space.
    void CoverGap(const Handle(Geom_Surface) & surface, const gp_Pnt2d& pa, const gp_Pnt2d& pb,
                  const TopoDS_Vertex& vertex) {
        const double du = std::fabs(pa.X() - pb.X()), dv = std::fabs(pa.Y() - pb.Y());
        if (du + dv <= Precision::PConfusion()) return;
        double u1 = 0.0, u2 = 0.0, v1 = 0.0, v2 = 0.0;
        surface->Bounds(u1, u2, v1, v2);
        if (!(du < kGapShare * (u2 - u1) && dv < kGapShare * (v2 - v1))) return;
        const GeomAdaptor_Surface adaptor(surface);
        const double ru = adaptor.UResolution(1.0), rv = adaptor.VResolution(1.0);
        if (!(ru > 0.0 && rv > 0.0)) return;
        const double reach = std::max(du / ru, dv / rv);
        if (std::isfinite(reach) && 1.5 * reach > BRep_Tool::Tolerance(vertex))
            builder_.UpdateVertex(vertex, 1.5 * reach);
    }

    bool Fail(const std::string& why) {
        reason_ = why;
        return false;
    }

    TopoDS_Vertex Vertex(const MbVertex& v) {
        if (const TopoDS_Vertex* known = vertices_.Find(&v)) return *known;
        TopoDS_Vertex vertex;
        builder_.MakeVertex(vertex, Pnt(v.GetCartPoint()), Precision::Confusion());
        return vertices_[&v] = vertex;
    }

    // Widens a vertex's tolerance to reach a curve end that misses it.
    void Reach(const TopoDS_Vertex& vertex, const MbVertex& v, double t, const MbCurve3D& curve) {
        MbCartPoint3D p;
        curve.PointOn(t, p);
        double gap = p.DistanceToPoint(v.GetCartPoint());
        if (gap > Precision::Confusion()) builder_.UpdateVertex(vertex, 1.5 * gap);
    }

    EdgeData& Edge(const MbCurveEdge& edge) {
        if (EdgeData* known = edges_.Find(&edge)) return *known;
        EdgeData data;
        const MbCurve3D& curve = edge.GetCurve();
        const double tmin = curve.GetTMin(), tmax = curve.GetTMax();
        const MbVertex& first = edge.IsSameSense() ? edge.GetBegVertex() : edge.GetEndVertex();
        const MbVertex& last = edge.IsSameSense() ? edge.GetEndVertex() : edge.GetBegVertex();
        TopoDS_Vertex v0 = Vertex(first), v1 = Vertex(last);
        if (edge.IsPole()) {
            builder_.MakeEdge(data.edge);
            builder_.Degenerated(data.edge, Standard_True);
        } else {
            data.map = MakeCurve(curve);
            builder_.MakeEdge(data.edge, data.map.curve, Precision::Confusion());
            Reach(v0, first, tmin, curve);
            Reach(v1, last, tmax, curve);
        }
        data.s0 = data.map.alpha * tmin + data.map.beta;
        data.s1 = data.map.alpha * tmax + data.map.beta;
        // The range before any curve on a face: each takes it when it is added.
        if (!data.map.curve.IsNull()) builder_.Range(data.edge, data.s0, data.s1);
        data.first = v0, data.last = v1;
        builder_.Add(data.edge, v0.Oriented(TopAbs_FORWARD));
        builder_.Add(data.edge, v1.Oriented(TopAbs_REVERSED));
        return edges_[&edge] = data;
    }

    const OcctSurface& Surface(const MbSurface& surface) {
        if (const OcctSurface* known = surfaces_.Find(&surface)) return *known;
        OcctSurface made = MakeSurface(surface);
        return surfaces_[&surface] = std::move(made);
    }

    // A surface closed without repeating to Open CASCADE (a B-spline whose ends meet) holds one 2D
    // curve of an edge on it: faces on it that share an edge where it closes (two halves of its
    // turn) want that curve at either end, so each face after the first takes a copy of its own.
    OcctSurface FaceSurface(const MbSurface& surface) {
        const bool taken = surfaces_.Find(&surface) != nullptr;
        OcctSurface made = Surface(surface);
        const Handle(Geom_Surface)& s = made.surface;
        if (taken && (surface.IsUClosed() || surface.IsVClosed()) && !s->IsUPeriodic() && !s->IsVPeriodic())
            made.surface = Handle(Geom_Surface)::DownCast(s->Copy());
        return made;
    }

    // Whether the face keeps the normal of Open CASCADE's surface (loops run the surface's way).
    static bool Sense(const MbFace& face, const OcctSurface& surface) {
        return face.IsSameSense() != surface.swapped;
    }

    // A face without loops covers its whole surface: only a surface closed both ways, or closed one
    // way between two poles, bounds itself (a full torus, a full sphere, a whole turn of a profile
    // from the axis back to it); Open CASCADE gives it its seam and pole edges.
    bool MakeWholeFace(const MbFace& face, const OcctSurface& surface, TopoDS_Face& f) {
        const MbSurface& carrier = face.GetSurface();
        if (!BoundsItself(carrier)) return Fail("a face without loops on an open surface");
        const Handle(Geom_Surface)& s = surface.surface;
        if (carrier.IsUClosed() && carrier.IsVClosed() && !(s->IsUClosed() && s->IsVClosed())) {
            // Open CASCADE finds closed only ends that are the same point to the last bit (those
            // of an offset curve are not): the two seams are made here.
            MakeTwoSeamFace(s, f);
        } else {
            BRepBuilderAPI_MakeFace maker(s, Precision::Confusion());
            if (!maker.IsDone()) return Fail("a face without loops could not be bounded");
            f = maker.Face();
        }
        if (!Sense(face, surface)) f.Reverse();
        for (TopExp_Explorer edges(f, TopAbs_EDGE); edges.More(); edges.Next())
            uses_.emplace_back(TopoDS::Edge(edges.Current()), f);
        return true;
    }

    // A surface that bounds itself: closed both ways, or closed one way between two poles.
    static bool BoundsItself(const MbSurface& carrier) {
        const bool uBounded = carrier.IsUClosed() || (carrier.GetPoleUMin() && carrier.GetPoleUMax());
        const bool vBounded = carrier.IsVClosed() || (carrier.GetPoleVMin() && carrier.GetPoleVMax());
        return uBounded && vBounded && (carrier.IsUClosed() || carrier.IsVClosed());
    }

    // A face on a surface that bounds itself whose loops all run round holes (a sphere less a cap)
    // covers the rest of the surface. Open CASCADE bounds a face by its wires alone: the surface's
    // own seam and pole edges are added as the outer one, on a periodic surface put across the gap
    // between the holes so that they cross none.
    void BoundHoles(OcctFace& face) {
        if (!BoundsItself(face.source->GetSurface())) return;
        GProp_GProps props;
        BRepGProp::SurfaceProperties(face.face, props);
        if (!(props.Mass() < 0.0)) return;
        // The face's wires are kept in its surface's sense, as the outer one is made.
        TopoDS_Face forward = TopoDS::Face(face.face.Oriented(TopAbs_FORWARD));
        DropCuts(forward);
        TopoDS_Wire outer;
        double low[2], high[2], first[2], last[2];
        BRepTools::UVBounds(face.face, low[0], high[0], low[1], high[1]);
        const Handle(Geom_Surface)& s = face.map.surface;
        s->Bounds(first[0], last[0], first[1], last[1]);
        const bool periodic[2] = {s->IsUPeriodic(), s->IsVPeriodic()};
        // The integrations find a B-spline's spans within its range: its seam stays where the range
        // starts where that lies between the holes.
        const bool spline = s->IsKind(STANDARD_TYPE(Geom_BSplineSurface));
        for (int k = 0; k < 2; ++k) {
            if (!periodic[k] || (spline && low[k] >= first[k] - Precision::PConfusion() &&
                                 high[k] <= last[k] + Precision::PConfusion()))
                continue;
            const double gap = (k ? s->VPeriod() : s->UPeriod()) - (high[k] - low[k]);
            if (!(gap > Precision::PConfusion())) return;
            first[k] = low[k] - 0.5 * gap;
        }
        if (periodic[0] && periodic[1]) {
            outer = TwoSeamWire(s, forward, first[0], first[1]);
        } else if (periodic[0] && !s->IsVClosed()) {
            outer = PoleSeamWire(s, forward, first[0]);
        } else {
            BRepBuilderAPI_MakeFace whole(s, Precision::Confusion());
            if (!whole.IsDone()) return;
            outer = BRepTools::OuterWire(whole.Face());
        }
        builder_.Add(forward, outer);
        for (TopExp_Explorer edges(outer, TopAbs_EDGE); edges.More(); edges.Next())
            uses_.emplace_back(TopoDS::Edge(edges.Current()), face.face);
    }

    // A face on a B-spline that closes without repeating to Open CASCADE, whose loops leave its
    // range by more than a rounding along a closed direction (its seams within the range, holes
    // across the range's start), would be bounded where the spline does not reach: it takes the
    // spline made periodic there, starting where its loops allow.
    void SpanClosedSpline(OcctFace& face) {
        const Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(face.map.surface);
        if (spline.IsNull() || !(spline->IsUClosed() || spline->IsVClosed()) ||
            (spline->IsUPeriodic() && spline->IsVPeriodic()))
            return;
        for (TopExp_Explorer edges(face.face, TopAbs_EDGE); edges.More(); edges.Next()) {
            double t0 = 0.0, t1 = 0.0;
            if (BRep_Tool::CurveOnSurface(TopoDS::Edge(edges.Current()), face.face, t0, t1).IsNull()) return;
        }
        // The loops' own reach: Open CASCADE's bounds of a face keep within a spline that does not
        // repeat, and would hide a hole across its range's end.
        Bnd_Box2d box;
        for (TopExp_Explorer edges(face.face, TopAbs_EDGE); edges.More(); edges.Next()) {
            double t0 = 0.0, t1 = 0.0;
            const Handle(Geom2d_Curve) uv =
                BRep_Tool::CurveOnSurface(TopoDS::Edge(edges.Current()), face.face, t0, t1);
            BndLib_Add2dCurve::AddOptimal(uv, t0, t1, 0.0, box);
        }
        if (box.IsVoid()) return;
        double low[2], high[2], first[2], last[2];
        box.Get(low[0], low[1], high[0], high[1]);
        spline->Bounds(first[0], last[0], first[1], last[1]);
        const TopoDS_Face forward = TopoDS::Face(face.face.Oriented(TopAbs_FORWARD));
        for (int k = 0; k < 2; ++k) {
            const double slack = kRangeRounding * (last[k] - first[k]);
            if (low[k] < first[k] - slack || high[k] > last[k] + slack)
                MakePeriodic(face, forward, k, low[k], high[k]);
        }
    }

    // How far, as a share of a spline's range, a face's loops may stray past it by rounding.
    static constexpr double kRangeRounding = 1.0e-6;

    // Puts the face on a copy of its B-spline surface made periodic along u (k 0) or v (k 1),
    // where the spline closes there: the same geometry, its range starting at a knot between low
    // and high, the bounds of the face's loops, a period on (the knot nearest the middle of the
    // gap, one put there where the gap has none, or where the loops start when they span the whole
    // period), and the edges' 2D curves moved by whole periods into that range; the integrations
    // then find the spline's spans there. False where the face is left as it was.
    bool MakePeriodic(OcctFace& face, const TopoDS_Face& forward, int k, double low, double high) {
        const Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(face.map.surface);
        if (spline.IsNull() || (k ? spline->IsVPeriodic() || !spline->IsVClosed()
                                  : spline->IsUPeriodic() || !spline->IsUClosed()))
            return false;
        const Handle(Geom_BSplineSurface) periodic = Handle(Geom_BSplineSurface)::DownCast(spline->Copy());
        if (k)
            periodic->SetVPeriodic();
        else
            periodic->SetUPeriodic();
        const double period = k ? periodic->VPeriod() : periodic->UPeriod(), gap = period - (high - low);
        const double rounding = kRangeRounding * period;
        if (!(gap > -rounding)) return false;
        const double middle = high + 0.5 * gap;
        const auto knotInGap = [&] {
            int origin = 0;
            double best = std::max(0.5 * gap, rounding);
            // The last knot is the first a period on.
            const int knots = k ? periodic->NbVKnots() : periodic->NbUKnots();
            for (int i = 1; i < knots; ++i) {
                const double knot = k ? periodic->VKnot(i) : periodic->UKnot(i);
                const double off = std::fabs(std::remainder(knot - middle, period));
                if (off <= best) best = off, origin = i;
            }
            return origin;
        };
        int origin = knotInGap();
        if (!origin) {
            // A knot put in the middle of a gap between the spline's knots leaves it as it is.
            const double start = k ? periodic->VKnot(1) : periodic->UKnot(1);
            const double at = middle - period * std::floor((middle - start) / period);
            if (k)
                periodic->InsertVKnot(at, 1, Precision::PConfusion());
            else
                periodic->InsertUKnot(at, 1, Precision::PConfusion());
            origin = knotInGap();
        }
        if (!origin) return false;
        if (k)
            periodic->SetVOrigin(origin);
        else
            periodic->SetUOrigin(origin);
        double first[2], last[2];
        periodic->Bounds(first[0], last[0], first[1], last[1]);
        // The whole face moves by the periods that bring its loops' start into the range.
        const double turns = std::ceil((first[k] - low - rounding) / period);
        const gp_Vec2d shift = k ? gp_Vec2d(0.0, turns * period) : gp_Vec2d(turns * period, 0.0);
        const auto moved = [&shift](const Handle(Geom2d_Curve) & uv) {
            const Handle(Geom2d_Curve) copy = Handle(Geom2d_Curve)::DownCast(uv->Copy());
            copy->Translate(shift);
            return copy;
        };
        struct Curves {
            TopoDS_Edge edge;
            Handle(Geom2d_Curve) forward, reversed; // reversed only for a seam
        };
        std::vector<Curves> curves;
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(forward, TopAbs_EDGE, edges);
        for (int i = 1; i <= edges.Extent(); ++i) {
            const TopoDS_Edge edge = TopoDS::Edge(edges(i).Oriented(TopAbs_FORWARD));
            double t0 = 0.0, t1 = 0.0;
            const Handle(Geom2d_Curve) uv = BRep_Tool::CurveOnSurface(edge, forward, t0, t1);
            if (uv.IsNull()) return false;
            Curves c{edge, moved(uv), {}};
            if (BRep_Tool::IsClosed(edge, forward)) {
                const Handle(Geom2d_Curve) other =
                    BRep_Tool::CurveOnSurface(TopoDS::Edge(edge.Reversed()), forward, t0, t1);
                if (other.IsNull()) return false;
                c.reversed = moved(other);
            }
            curves.push_back(c);
        }
        // Each edge keeps its 2D curves by surface: those on the spline given up go with it.
        for (const Curves& c : curves)
            builder_.UpdateEdge(c.edge, Handle(Geom2d_Curve)(), forward, BRep_Tool::Tolerance(c.edge));
        builder_.UpdateFace(forward, periodic, TopLoc_Location(), BRep_Tool::Tolerance(forward));
        for (const Curves& c : curves)
            if (c.reversed.IsNull())
                builder_.UpdateEdge(c.edge, c.forward, forward, BRep_Tool::Tolerance(c.edge));
            else
                builder_.UpdateEdge(c.edge, c.forward, c.reversed, forward, BRep_Tool::Tolerance(c.edge));
        for (EdgeOnFace& use : uses_)
            if (use.face.IsSame(forward)) {
                double t0 = 0.0, t1 = 0.0;
                use.uv = BRep_Tool::CurveOnSurface(use.edge, use.face, t0, t1);
                use.surface = periodic;
            }
        face.map.surface = periodic;
        return true;
    }

    // A cut from a hole to the surface's own boundary, an edge run there and back along one 2D
    // curve (a sphere less a cap bounded by the cap's rim and a meridian from it to a pole), is
    // left out of the face's wires: the outer wire made for the holes runs where it ends, and the
    // two would meet there.
    void DropCuts(TopoDS_Face& forward) {
        std::vector<std::pair<TopoDS_Wire, TopoDS_Wire>> replaced;
        for (TopoDS_Iterator wires(forward); wires.More(); wires.Next()) {
            if (wires.Value().ShapeType() != TopAbs_WIRE) continue;
            std::vector<TopoDS_Edge> edges;
            for (TopoDS_Iterator it(wires.Value()); it.More(); it.Next())
                edges.push_back(TopoDS::Edge(it.Value()));
            std::vector<bool> cut(edges.size(), false);
            for (std::size_t i = 0; i < edges.size(); ++i)
                for (std::size_t j = i + 1; j < edges.size() && !cut[i]; ++j)
                    if (!cut[j] && edges[i].IsSame(edges[j]) &&
                        edges[i].Orientation() != edges[j].Orientation() && RunsBackAlong(edges[i], forward))
                        cut[i] = cut[j] = true;
            if (std::find(cut.begin(), cut.end(), true) == cut.end()) continue;
            TopoDS_Wire wire;
            builder_.MakeWire(wire);
            for (std::size_t i = 0; i < edges.size(); ++i)
                if (!cut[i]) builder_.Add(wire, edges[i]);
            wire.Closed(Standard_True);
            replaced.emplace_back(TopoDS::Wire(wires.Value()), wire);
        }
        for (const auto& [old, wire] : replaced) {
            builder_.Remove(forward, old);
            if (TopoDS_Iterator(wire).More()) builder_.Add(forward, wire);
        }
    }

    // Whether the edge's two uses on the face lie on one 2D curve.
    static bool RunsBackAlong(const TopoDS_Edge& edge, const TopoDS_Face& face) {
        double a0 = 0.0, a1 = 0.0, b0 = 0.0, b1 = 0.0;
        const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
        const Handle(Geom2d_Curve)
            a = BRep_Tool::CurveOnSurface(forward, face, a0, a1),
            b = BRep_Tool::CurveOnSurface(TopoDS::Edge(forward.Reversed()), face, b0, b1);
        if (a.IsNull() || b.IsNull()) return false;
        for (const double share : {0.0, 0.5, 1.0})
            if (a->Value(a0 + (a1 - a0) * share).Distance(b->Value(b0 + (b1 - b0) * share)) >
                Precision::PConfusion())
                return false;
        return true;
    }

    // A face over the whole of a surface closed both ways: one vertex, and one seam edge each way
    // along the parameter lines through it, each with its two parameter lines.
    void MakeTwoSeamFace(const Handle(Geom_Surface) & s, TopoDS_Face& f) {
        double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
        s->Bounds(u1, u2, v1, v2);
        builder_.MakeFace(f, s, Precision::Confusion());
        builder_.Add(f, TwoSeamWire(s, f, u1, v1));
    }

    // The wire round the periods of a surface closed both ways from (u1, v1), anticlockwise: the
    // seam along u forward on its side v1 and back on v2, the one along v forward on u2 and back on
    // u1, meeting at one vertex.
    TopoDS_Wire TwoSeamWire(const Handle(Geom_Surface) & s, const TopoDS_Face& f, double u1, double v1) {
        const double u2 = u1 + s->UPeriod(), v2 = v1 + s->VPeriod();
        const double tolerance = Precision::Confusion();
        TopoDS_Vertex corner;
        builder_.MakeVertex(corner, s->Value(u1, v1), tolerance);
        const auto seam = [&](const Handle(Geom_Curve) & curve, double t1, double t2, const gp_Pnt2d& along,
                              const gp_Dir2d& direction, const gp_Vec2d& across) {
            TopoDS_Edge edge;
            builder_.MakeEdge(edge, curve, tolerance);
            builder_.UpdateEdge(edge, new Geom2d_Line(along.Translated(across), direction),
                                new Geom2d_Line(along, direction), f, tolerance);
            builder_.Add(edge, corner.Oriented(TopAbs_FORWARD));
            builder_.Add(edge, corner.Oriented(TopAbs_REVERSED));
            builder_.Range(edge, t1, t2);
            return edge;
        };
        const TopoDS_Edge alongU =
            seam(s->VIso(v1), u1, u2, gp_Pnt2d(0, v2), gp_Dir2d(1, 0), gp_Vec2d(0, v1 - v2));
        const TopoDS_Edge alongV =
            seam(s->UIso(u1), v1, v2, gp_Pnt2d(u1, 0), gp_Dir2d(0, 1), gp_Vec2d(u2 - u1, 0));
        TopoDS_Wire wire;
        builder_.MakeWire(wire);
        builder_.Add(wire, alongU.Oriented(TopAbs_FORWARD));
        builder_.Add(wire, alongV.Oriented(TopAbs_FORWARD));
        builder_.Add(wire, alongU.Oriented(TopAbs_REVERSED));
        builder_.Add(wire, alongV.Oriented(TopAbs_REVERSED));
        wire.Closed(Standard_True);
        return wire;
    }

    // The wire round a surface closed along u between poles at both ends of v, from u1,
    // anticlockwise: the pole at v1 forward, the seam up on its side u1 + period, the pole at v2
    // back and the seam down on u1.
    TopoDS_Wire PoleSeamWire(const Handle(Geom_Surface) & s, const TopoDS_Face& f, double u1) {
        double b[4];
        s->Bounds(b[0], b[1], b[2], b[3]);
        const double v1 = b[2], v2 = b[3], u2 = u1 + s->UPeriod();
        const double tolerance = Precision::Confusion();
        TopoDS_Vertex low, high;
        builder_.MakeVertex(low, s->Value(u1, v1), tolerance);
        builder_.MakeVertex(high, s->Value(u1, v2), tolerance);
        TopoDS_Edge seam;
        builder_.MakeEdge(seam, s->UIso(u1), tolerance);
        builder_.UpdateEdge(seam, new Geom2d_Line(gp_Pnt2d(u2, 0), gp_Dir2d(0, 1)),
                            new Geom2d_Line(gp_Pnt2d(u1, 0), gp_Dir2d(0, 1)), f, tolerance);
        builder_.Add(seam, low.Oriented(TopAbs_FORWARD));
        builder_.Add(seam, high.Oriented(TopAbs_REVERSED));
        builder_.Range(seam, v1, v2);
        const auto pole = [&](const TopoDS_Vertex& at, double v) {
            TopoDS_Edge edge;
            builder_.MakeEdge(edge);
            builder_.UpdateEdge(edge, new Geom2d_Line(gp_Pnt2d(0, v), gp_Dir2d(1, 0)), f, tolerance);
            builder_.Degenerated(edge, Standard_True);
            builder_.Add(edge, at.Oriented(TopAbs_FORWARD));
            builder_.Add(edge, at.Oriented(TopAbs_REVERSED));
            builder_.Range(edge, u1, u2);
            return edge;
        };
        TopoDS_Wire wire;
        builder_.MakeWire(wire);
        builder_.Add(wire, pole(low, v1).Oriented(TopAbs_FORWARD));
        builder_.Add(wire, seam.Oriented(TopAbs_FORWARD));
        builder_.Add(wire, pole(high, v2).Oriented(TopAbs_REVERSED));
        builder_.Add(wire, seam.Oriented(TopAbs_REVERSED));
        wire.Closed(Standard_True);
        return wire;
    }

    bool MakeFace(const MbFace& face, TopoDS_Face& f, OcctSurface& used) {
        used = FaceSurface(face.GetSurface());
        const OcctSurface* surface = &used;
        if (face.GetLoopsCount() == 0) return MakeWholeFace(face, *surface, f);
        builder_.MakeFace(f, surface->surface, Precision::Confusion());
        const bool sense = Sense(face, *surface);
        // The uses of the edges in the loops' order, and their places in it sorted by edge: the
        // uses of one edge lie together there, in the loops' order. Both lists keep their room
        // from face to face.
        std::vector<EdgeUse>& uses = faceUses_;
        std::vector<std::pair<const MbCurveEdge*, uint32_t>>& byEdge = faceUsesByEdge_;
        uses.clear();
        for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
            const MbLoop& loop = *face.GetLoop(l);
            TopoDS_Wire w;
            builder_.MakeWire(w);
            for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e) {
                const MbOrientedEdge& oe = *loop.GetOrientedEdge(e);
                EdgeData& data = Edge(oe.GetCurveEdge());
                builder_.Add(w, data.edge.Oriented(oe.IsAlongCurve() ? TopAbs_FORWARD : TopAbs_REVERSED));
                uses.push_back({&oe.GetCurveEdge(), oe.IsAlongCurve(), oe.GetCurve2D()});
            }
            w.Closed(Standard_True);
            // A face against its surface keeps its loops in the surface's sense, turned over.
            builder_.Add(f, sense ? w : TopoDS::Wire(w.Reversed()));
        }
        // Each use of an edge in the face, a seam's in both directions, for the tolerances: the
        // curve that the face's side of each gives.
        const TopoDS_Face oriented = TopoDS::Face(f.Oriented(sense ? TopAbs_FORWARD : TopAbs_REVERSED));
        const auto use = [&](const EdgeData& data, TopAbs_Orientation side, const Handle(Geom2d_Curve) & uv) {
            uses_.emplace_back(TopoDS::Edge(data.edge.Oriented(side)), oriented, &data, uv, surface->surface);
        };
        byEdge.clear();
        for (uint32_t i = 0; i < uses.size(); ++i) byEdge.emplace_back(uses[i].edge, i);
        std::sort(byEdge.begin(), byEdge.end());
        // Each edge at its first use, so that what is made of the uses depends on the shape alone.
        for (uint32_t i = 0; i < uses.size(); ++i) {
            const MbCurveEdge* edge = uses[i].edge;
            const auto first = std::lower_bound(byEdge.begin(), byEdge.end(), std::pair(edge, uint32_t(0)));
            if (first->second != i) continue;
            auto last = first;
            while (last != byEdge.end() && last->first == edge) ++last;
            const std::size_t count = std::size_t(last - first);
            const auto list = [&](std::size_t k) -> const EdgeUse& { return uses[first[k].second]; };
            EdgeData& data = edges_[edge];
            auto curve2D = [&](const EdgeUse& use) {
                return use.curve2D ? MakeCurve2D(*use.curve2D, data.map, *surface, data.s0, data.s1)
                                   : Handle(Geom2d_Curve)();
            };
            if (count == 2) {
                // The first 2D curve belongs to the use that runs forward in the face as stored.
                bool firstForward = list(0).along == sense;
                Handle(Geom2d_Curve) c0 = curve2D(list(0)), c1 = curve2D(list(1));
                if (c0.IsNull() || c1.IsNull()) return Fail("a seam edge lacks its 2D curves");
                const Handle(Geom2d_Curve)& first = firstForward ? c0 : c1, &second = firstForward ? c1 : c0;
                builder_.UpdateEdge(data.edge, first, second, f, Precision::Confusion());
                use(data, TopAbs_FORWARD, sense ? first : second);
                use(data, TopAbs_REVERSED, sense ? second : first);
            } else if (count == 1) {
                Handle(Geom2d_Curve) c = curve2D(list(0));
                // A line or conic on a plane has its image there in closed form, exactly: a
                // file's fit of it strays from the edge and would be fitted again at great cost.
                // So has a spline in the plane, taken where the curve keeps to it.
                if (!c.IsNull() && !data.map.curve.IsNull() && surface->surface->IsKind(STANDARD_TYPE(Geom_Plane)))
                    if (const Handle(Geom2d_Curve) exact =
                            Analytic2D(data.map.curve, surface->surface, data.s0, data.s1);
                        !exact.IsNull() && (exact->IsKind(STANDARD_TYPE(Geom2d_BSplineCurve))
                                                ? HoldsToImage(c, exact, data.s0, data.s1)
                                                : RunsNear(c, exact, data.s0, data.s1)))
                        c = exact;
                if (c.IsNull() && !Handle(OcctSurfaceOf)::DownCast(surface->surface).IsNull()) {
                    // Open CASCADE sees our own surfaces only through their points, over their
                    // whole (perhaps unbounded) range: the kernel projects onto them instead.
                    const MbRef<MbCurve> own(
                        CurveOntoSurface(face.GetSurface(), edge->GetCurve(), Math3D::lengthEpsilon, 1));
                    if (own) c = MakeCurve2D(*own, data.map, *surface, data.s0, data.s1);
                }
                const bool given = !c.IsNull();
                if (!given && !data.map.curve.IsNull())
                    c = Analytic2D(data.map.curve, surface->surface, data.s0, data.s1);
                if (!given) projected_.emplace_back(data.edge, f);
                if (c.IsNull())
                    missing2D_.emplace_back(data.edge, f);
                else
                    builder_.UpdateEdge(data.edge, c, f, Precision::Confusion());
                use(data, TopAbs_FORWARD, c);
            } else {
                return Fail("an edge is used more than twice by one face");
            }
        }
        f.Orientation(sense ? TopAbs_FORWARD : TopAbs_REVERSED);
        return true;
    }

    std::string& reason_;
    BRep_Builder builder_;
    AddressMap<TopoDS_Vertex> vertices_; // by the vertex they come from
    AddressMap<EdgeData> edges_;         // by the edge, each in place from first to last
    AddressMap<OcctSurface> surfaces_;   // by the surface
    std::vector<std::pair<TopoDS_Edge, TopoDS_Face>> missing2D_;
    // Edges on faces whose 2D curves were made here, by projection or in closed form.
    std::vector<std::pair<TopoDS_Edge, TopoDS_Face>> projected_;
    std::vector<EdgeOnFace> uses_;  // every edge on every face
    std::vector<EdgeUse> faceUses_; // of the face being made
    std::vector<std::pair<const MbCurveEdge*, uint32_t>> faceUsesByEdge_;
};

} // namespace

bool MakeSolid(const MbSolid& solid, OcctSolid& out, std::string& reason, bool tolerances) {
    try {
        return SolidMaker(reason).Make(solid, out, tolerances);
    } catch (const Standard_Failure& failure) {
        reason = FailureText(failure);
    } catch (const std::exception& error) {
        reason = error.what();
    }
    return false;
}

std::string FailureText(const Standard_Failure& failure) {
    const char* text = failure.GetMessageString();
    return std::string("Open CASCADE: ") + failure.DynamicType()->Name() +
           (text && *text ? std::string(": ") + text : std::string());
}

} // namespace OcctBridge
