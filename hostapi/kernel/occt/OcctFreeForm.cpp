#include "hostapi/kernel/occt/OcctFreeForm.h"
#include "hostapi/kernel/occt/OcctAdaptors.h"

#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/NurbsBundle.h"

#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace OcctBridge {
namespace {

// Distinct knots and their multiplicities of a flat knot vector.
void Runs(const std::vector<double>& flat, TColStd_Array1OfReal& knots, TColStd_Array1OfInteger& mults) {
    std::vector<double> values;
    std::vector<int> counts;
    BSpline::KnotRuns(flat.data(), flat.size(), values, counts);
    knots.Resize(1, static_cast<int>(values.size()), false);
    mults.Resize(1, static_cast<int>(values.size()), false);
    for (size_t i = 0; i < values.size(); ++i) {
        knots.SetValue(static_cast<int>(i) + 1, values[i]);
        mults.SetValue(static_cast<int>(i) + 1, counts[i]);
    }
}

// The curve without its span [Knot(j), Knot(j + 1)], a sliver between two interior knots: both
// knots raised to the degree, the curve runs through a pole at each, and the pieces before and
// after the sliver join at the first, the knots after it kept. Null where the joined curve leaves
// the curve by more than the confusion tolerance.
Handle(Geom2d_BSplineCurve) WithoutSliver(const Handle(Geom2d_BSplineCurve) & curve, int j) {
    const int degree = curve->Degree();
    const Handle(Geom2d_BSplineCurve) raised = Handle(Geom2d_BSplineCurve)::DownCast(curve->Copy());
    const double from = raised->Knot(j), to = raised->Knot(j + 1);
    try {
        raised->IncreaseMultiplicity(j, degree);
        raised->IncreaseMultiplicity(j + 1, degree);
    } catch (const Standard_Failure&) {
        return {};
    }
    const int knotCount = raised->NbKnots(), poleCount = raised->NbPoles();
    if (knotCount != curve->NbKnots() || raised->Knot(j) != from || raised->Knot(j + 1) != to) return {};
    // The pole the curve passes at the sliver's start; the sliver's own poles follow it.
    int joint = -degree;
    for (int k = 1; k <= j; ++k) joint += raised->Multiplicity(k);
    TColgp_Array1OfPnt2d poles(1, poleCount - degree);
    TColStd_Array1OfReal weights(1, poleCount - degree), knots(1, knotCount - 1);
    TColStd_Array1OfInteger mults(1, knotCount - 1);
    // The piece after keeps its shape with its weights scaled to the joint's.
    const double scale = raised->Weight(joint) / raised->Weight(joint + degree);
    for (int i = 1, k = 1; i <= poleCount; ++i) {
        if (i > joint && i <= joint + degree) continue;
        poles.SetValue(k, raised->Pole(i));
        weights.SetValue(k++, raised->Weight(i) * (i > joint ? scale : 1.0));
    }
    for (int i = 1, k = 1; i <= knotCount; ++i) {
        if (i == j + 1) continue;
        knots.SetValue(k, raised->Knot(i));
        mults.SetValue(k++, raised->Multiplicity(i));
    }
    Handle(Geom2d_BSplineCurve) joined;
    try {
        joined = new Geom2d_BSplineCurve(poles, weights, knots, mults, degree);
    } catch (const Standard_Failure&) {
        return {};
    }
    // Checked on every span but the sliver.
    constexpr int kSpanSamples = 8;
    for (int span = 1; span < knotCount; ++span) {
        if (span == j) continue;
        const double a = curve->Knot(span), b = curve->Knot(span + 1);
        for (int k = 0; k <= kSpanSamples; ++k) {
            const double t = a + (b - a) * k / kSpanSamples;
            if (!(curve->Value(t).Distance(joined->Value(t)) <= Precision::Confusion())) return {};
        }
    }
    return joined;
}

// Knots a few nanometres of parameter apart (pieces joined end to end by a writer, or a piece of
// a refit cut beside a knot of the curve it follows) make Open CASCADE's same-parameter pass split
// the curve there and ask for memory without bound. Such a knot is removed where the curve stays
// within the confusion tolerance; else the sliver between two interior knots is cut out where the
// curve stays so; else the curve is not used.
bool DropCrowdedKnots(Handle(Geom2d_BSplineCurve) & curve) {
    const double gap = 1e-7 * std::max(1.0, curve->LastParameter() - curve->FirstParameter());
    for (int i = 2; i < curve->NbKnots();) {
        const bool before = curve->Knot(i) - curve->Knot(i - 1) < gap,
                   after = curve->Knot(i + 1) - curve->Knot(i) < gap;
        if (!before && !after) {
            ++i;
            continue;
        }
        if (curve->RemoveKnot(i, 0, Precision::Confusion())) continue;
        const int sliver = after ? i : i - 1;
        if (sliver < 2 || sliver + 1 >= curve->NbKnots()) return false;
        const Handle(Geom2d_BSplineCurve) cut = WithoutSliver(curve, sliver);
        if (cut.IsNull()) return false;
        curve = cut;
    }
    return curve->NbKnots() < 2 || curve->Knot(2) - curve->Knot(1) >= gap;
}

} // namespace

// The clamped open form keeps our parameter, so the map is the identity.
bool NurbsCurve3D(const MbCurve3D& curve, OcctCurve& out) {
    MbNurbs3D copy(static_cast<const MbNurbs3D&>(curve));
    copy.UnClamped(false);
    if (!copy.IsValid()) return false;
    const auto& d = copy.GetData();
    const int n = d.Count();
    TColgp_Array1OfPnt poles(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int i = 0; i < n; ++i) {
        poles.SetValue(i + 1, Pnt(d.points[i]));
        weights.SetValue(i + 1, d.weights[i]);
    }
    TColStd_Array1OfReal knots(1, 1);
    TColStd_Array1OfInteger mults(1, 1);
    Runs(d.knots, knots, mults);
    try {
        out.curve = new Geom_BSplineCurve(poles, weights, knots, mults, d.degree);
    } catch (const Standard_Failure&) {
        return false;
    }
    out.alpha = 1.0, out.beta = 0.0;
    return true;
}

Handle(Geom2d_Curve)
    NurbsCurve2D(const MbNurbs& curve, const OcctCurve& edgeMap, const OcctSurface& faceMap) {
    MbNurbs copy(curve);
    copy.UnClamped(false);
    if (!copy.IsValid() || !(edgeMap.alpha > 0.0)) return Handle(Geom2d_Curve)();
    const auto& d = copy.GetData();
    const int n = d.Count();
    TColgp_Array1OfPnt2d poles(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int i = 0; i < n; ++i) {
        const MbCartPoint& p = d.points[i];
        poles.SetValue(i + 1, faceMap.Map(p));
        weights.SetValue(i + 1, d.weights[i]);
    }
    std::vector<double> flat(d.knots);
    for (double& k : flat) k = edgeMap.alpha * k + edgeMap.beta;
    TColStd_Array1OfReal knots(1, 1);
    TColStd_Array1OfInteger mults(1, 1);
    Runs(flat, knots, mults);
    try {
        Handle(Geom2d_BSplineCurve) out = new Geom2d_BSplineCurve(poles, weights, knots, mults, d.degree);
        return DropCrowdedKnots(out) ? out : Handle(Geom2d_BSplineCurve)();
    } catch (const Standard_Failure&) {
        return Handle(Geom2d_Curve)();
    }
}

bool SplineSurface(const MbSurface& surface, OcctSurface& out) {
    MbSplineSurface copy(static_cast<const MbSplineSurface&>(surface));
    copy.UnClampedU(false);
    copy.UnClampedV(false);
    if (!copy.IsValid()) return false;
    const int nu = copy.GetPointsUCount(), nv = copy.GetPointsVCount();
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    TColStd_Array2OfReal weights(1, nu, 1, nv);
    for (int r = 0; r < nv; ++r)
        for (int c = 0; c < nu; ++c) {
            poles.SetValue(c + 1, r + 1, Pnt(copy.GetPoint(r, c)));
            weights.SetValue(c + 1, r + 1, copy.GetWeight(r, c));
        }
    TColStd_Array1OfReal uKnots(1, 1), vKnots(1, 1);
    TColStd_Array1OfInteger uMults(1, 1), vMults(1, 1);
    Runs(copy.UKnots(), uKnots, uMults);
    Runs(copy.VKnots(), vKnots, vMults);
    try {
        out.surface = new Geom_BSplineSurface(poles, weights, uKnots, vKnots, uMults, vMults,
                                              copy.GetUOrder() - 1, copy.GetVOrder() - 1);
    } catch (const Standard_Failure&) {
        return false;
    }
    out.au = 1.0, out.bu = 0.0, out.av = 1.0, out.bv = 0.0;
    return true;
}

// S(u, v) = A(u) + B(v) - ref with B straight: the curve A moved to B's start, extruded along B's
// direction; Open CASCADE's v is the distance along it.
bool ExtrusionSurface(const MbSurface& surface, OcctSurface& out) {
    const auto& ext = static_cast<const MbExtrusionSurface&>(surface);
    const MbVector3D d = ext.GetDirection();
    const double len = d.Length();
    if (len < Math3D::lengthEpsilon) return false;
    MbCartPoint3D b0;
    ext.GetCurveB().PointOn(0.0, b0);
    MbCurve3D* moved = ext.GetCurveA().Duplicate();
    moved->AddRef();
    moved->Move(b0 - ext.GetReference());
    const OcctCurve basis = MakeCurve(*moved);
    moved->Release();
    if (basis.curve.IsNull()) return false;
    try {
        out.surface = new Geom_SurfaceOfLinearExtrusion(basis.curve, gp_Dir(d.x, d.y, d.z));
    } catch (const Standard_Failure&) {
        return false;
    }
    out.au = basis.alpha, out.bu = basis.beta, out.av = len, out.bv = 0.0;
    return true;
}

// S(u, v) = the profile's point at u turned by v about the axis: Open CASCADE turns its profile by
// its u, so its u is our v and its v the profile's parameter.
bool RevolutionSurface(const MbSurface& surface, OcctSurface& out) {
    const auto& rev = static_cast<const MbRevolutionSurface&>(surface);
    const OcctCurve profile = MakeCurve(rev.GetProfile());
    const MbAxis3D& axis = rev.GetAxis();
    const MbVector3D& d = axis.GetAxisZ();
    if (profile.curve.IsNull() || d.Length() < Math3D::lengthEpsilon) return false;
    try {
        // The profile's own range only: a converted curve may stand for more (a whole ellipse
        // for an arc of it), and a face that covers its surface takes the surface's range. A
        // straight profile is its whole line: a file's line has no ends, its faces reach past the
        // unit of its parameter, and Open CASCADE's volume over a face reaching past the ends of a
        // turned segment comes out parts in ten thousand off.
        const double s1 = profile.alpha * rev.GetUMin() + profile.beta,
                     s2 = profile.alpha * rev.GetUMax() + profile.beta;
        Handle(Geom_Curve) turned = profile.curve;
        if (Handle(Geom_Line)::DownCast(turned).IsNull() &&
            (std::fabs(s1 - turned->FirstParameter()) > Precision::PConfusion() ||
             std::fabs(s2 - turned->LastParameter()) > Precision::PConfusion()))
            turned = new Geom_TrimmedCurve(turned, s1, s2);
        out.surface =
            new Geom_SurfaceOfRevolution(turned, gp_Ax1(Pnt(axis.GetOrigin()), gp_Dir(d.x, d.y, d.z)));
    } catch (const Standard_Failure&) {
        return false;
    }
    out.au = 1.0, out.bu = 0.0, out.av = profile.alpha, out.bv = profile.beta;
    out.swapped = true;
    return true;
}

// Whether Open CASCADE's surface runs through our surface's points at mapped parameters.
bool SamePoints(const MbSurface& surface, const OcctSurface& form) {
    constexpr int kSamples = 5;
    for (int i = 0; i < kSamples; ++i)
        for (int j = 0; j < kSamples; ++j) {
            const double u = surface.GetUMin() +
                             (surface.GetUMax() - surface.GetUMin()) * (i + 0.3) / kSamples,
                         v = surface.GetVMin() +
                             (surface.GetVMax() - surface.GetVMin()) * (j + 0.3) / kSamples;
            MbCartPoint3D p;
            surface.PointOn(u, v, p);
            const gp_Pnt2d at = form.Map(MbCartPoint(u, v));
            gp_Pnt q;
            try {
                q = form.surface->Value(at.X(), at.Y());
            } catch (const Standard_Failure&) {
                return false;
            }
            if (!(q.Distance(Pnt(p)) <= Precision::Confusion())) return false;
        }
    return true;
}

// An offset curve closes only where its ends are the same point to the last bit: a closed B-spline
// is given its periodic form, whose ends are.
Handle(Geom_Curve) ClosedForOffset(const Handle(Geom_Curve) & curve) {
    const auto spline = Handle(Geom_BSplineCurve)::DownCast(curve);
    if (spline.IsNull() || !spline->IsClosed() || spline->IsPeriodic()) return curve;
    const auto periodic = Handle(Geom_BSplineCurve)::DownCast(spline->Copy());
    try {
        periodic->SetPeriodic();
        return Handle(Geom_Curve)(periodic);
    } catch (const Standard_Failure&) {
        return curve;
    }
}

// The offset of a linear extrusion is the extrusion of its curve's offset square to the direction:
// the surface's normal, the curve's tangent across the direction, does not vary along it. So made,
// a face on it is integrated along its boundary as a face on an extrusion is, where Open CASCADE's
// integration over the offset of the extrusion comes out a percent off.
bool ExtrudedOffset(const MbOffsetSurface& offset, const OcctSurface& basis, OcctSurface& out) {
    const auto extrusion = Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(basis.surface);
    if (extrusion.IsNull()) return false;
    const Handle(Geom_Curve) curve = ClosedForOffset(extrusion->BasisCurve());
    for (double sign : {1.0, -1.0}) {
        try {
            out = basis;
            out.surface =
                new Geom_SurfaceOfLinearExtrusion(new Geom_OffsetCurve(curve, sign * offset.GetDistance(),
                                                                       extrusion->Direction(), Standard_True),
                                                  extrusion->Direction());
        } catch (const Standard_Failure&) {
            return false;
        }
        if (SamePoints(offset, out)) return true;
    }
    return false;
}

// The offset of a turned profile that lies in a plane through the axis is the turn of the
// profile's offset in that plane: unlike Open CASCADE's offset of the turn, it closes where the
// profile does.
bool TurnedOffset(const MbOffsetSurface& offset, const OcctSurface& basis, OcctSurface& out) {
    const auto turn = Handle(Geom_SurfaceOfRevolution)::DownCast(basis.surface);
    if (turn.IsNull()) return false;
    const Handle(Geom_Curve) profile = ClosedForOffset(turn->BasisCurve());
    const gp_Ax1 axis = turn->Axis();
    // The normal of the profile's plane, from the profile's point farthest from the axis.
    gp_Vec normal;
    constexpr int kSamples = 16;
    for (int i = 0; i <= kSamples; ++i) {
        const gp_Pnt p =
            profile->Value(profile->FirstParameter() +
                           (profile->LastParameter() - profile->FirstParameter()) * i / kSamples);
        const gp_Vec n = gp_Vec(axis.Direction()).Crossed(gp_Vec(axis.Location(), p));
        if (n.Magnitude() > normal.Magnitude()) normal = n;
    }
    if (normal.Magnitude() < Precision::Confusion()) return false;
    for (double sign : {1.0, -1.0}) {
        try {
            out = basis;
            out.surface = new Geom_SurfaceOfRevolution(
                new Geom_OffsetCurve(profile, sign * offset.GetDistance(), gp_Dir(normal), Standard_True),
                axis);
        } catch (const Standard_Failure&) {
            return false;
        }
        if (SamePoints(offset, out)) return true;
    }
    return false;
}

// The offset of a basis that has a form of Open CASCADE's own is Open CASCADE's offset of that
// form: it then knows where the basis' spans meet, which its integration must not step across as
// if the surface were smooth there. Either form must close where ours does and run through our
// points; otherwise the surface goes over as it is.
bool OffsetSurface(const MbSurface& surface, OcctSurface& out) {
    const auto& offset = static_cast<const MbOffsetSurface&>(surface);
    const OcctSurface basis = MakeSurface(offset.GetBaseSurface());
    if (basis.surface.IsNull() || basis.surface->IsKind(STANDARD_TYPE(OcctSurfaceOf))) return false;
    if (TurnedOffset(offset, basis, out) || ExtrudedOffset(offset, basis, out)) return true;
    try {
        out = basis;
        out.surface = new Geom_OffsetSurface(basis.surface, offset.GetDistance(), Standard_True);
    } catch (const Standard_Failure&) {
        return false;
    }
    const bool uClosed = out.swapped ? surface.IsVClosed() : surface.IsUClosed(),
               vClosed = out.swapped ? surface.IsUClosed() : surface.IsVClosed();
    if (out.surface->IsUClosed() != uClosed || out.surface->IsVClosed() != vClosed) return false;
    if (SamePoints(offset, out)) return true;
    out.surface = new Geom_OffsetSurface(basis.surface, -offset.GetDistance(), Standard_True);
    return SamePoints(offset, out);
}

} // namespace OcctBridge
