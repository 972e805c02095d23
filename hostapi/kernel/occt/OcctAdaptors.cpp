/*
 * Answers Open CASCADE's geometry calls by evaluating the kernel's own curve or surface and
 * converting the results. Positions and the first two derivatives come straight from the held
 * object, while third derivatives come from DN, which takes differences of what D2 gives. Calls
 * that change the geometry go through Own first, so an object with other holders is duplicated
 * before it is altered. Iso curves of a surface are not evaluated directly: FitCurve samples them
 * and hands back a spline.
 */
#include "hostapi/kernel/occt/OcctAdaptors.h"

#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_NotImplemented.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Trsf.hxx>

#include <functional>

IMPLEMENT_STANDARD_RTTIEXT(OcctBridge::OcctCurveOf, Geom_Curve)
IMPLEMENT_STANDARD_RTTIEXT(OcctBridge::OcctSurfaceOf, Geom_Surface)

namespace OcctBridge {
namespace {

// Step of the central differences that give derivatives beyond the second.
constexpr double kDifferenceStep = 1.0e-5;
// Derivatives beyond this order are taken as zero (the differences would lose every digit).
constexpr int kMaxOrder = 3;
// Samples of the fitted iso curves.
constexpr int kIsoSamples = 33;

// Open CASCADE's transformation as our matrix on row vectors.
MbMatrix3D Matrix(const gp_Trsf& t) {
    MbMatrix3D m;
    // gp_Trsf works on column vectors and counts from 1, so each element is transposed on the way:
    // Value(1, 2) lands at (1, 0). Value already includes the scale factor in these three columns.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.SetEl(j, i, t.Value(i + 1, j + 1));
    const gp_XYZ& shift = t.TranslationPart();
    m.SetRow(3, MbVector3D(shift.X(), shift.Y(), shift.Z()));
    return m;
}

// A copy of an object that the holder alone may change.
template <class T> T* Own(MbRef<T>& held) {
    // A count above one means that someone else holds the object too. Assigning the duplicate
    // drops this holder's reference on the shared object, which stays unchanged; with a count of
    // one the object is changed in place.
    if (held->GetUseCount() > 1) held = MbRef<T>(held->Duplicate());
    return held.get();
}

// Interpolates evenly spaced samples, each tied to its own parameter, so the spline runs from t0
// to t1 and meets the source at the samples but only approximates it between them. Over 0 to 32
// the samples fall at 0, 1, 2 and so on. A failed interpolation gives a null handle, which callers
// must test for.
Handle(Geom_Curve) FitCurve(const std::function<MbCartPoint3D(double)>& at, double t0, double t1) {
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, kIsoSamples);
    Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, kIsoSamples);
    bool point = true;
    for (int i = 1; i <= kIsoSamples; ++i) {
        double t = t0 + (t1 - t0) * (i - 1) / (kIsoSamples - 1);
        points->SetValue(i, Pnt(at(t)));
        params->SetValue(i, t);
        // Stays true only while every sample so far coincides with the first one.
        point = point && points->Value(i).Distance(points->Value(1)) <= Precision::Confusion();
    }
    if (point) {
        // An iso line at a pole: a curve of no length, which Open CASCADE takes for a degenerate edge.
        TColgp_Array1OfPnt poles(1, 2);
        // Two equal poles with end knots of multiplicity two, the degree plus one, still make a
        // valid spline over t0 to t1. The interpolation below would refuse coincident neighbouring
        // points.
        poles.Init(points->Value(1));
        TColStd_Array1OfReal knots(1, 2);
        knots(1) = t0, knots(2) = t1;
        TColStd_Array1OfInteger mults(1, 2);
        mults.Init(2);
        return new Geom_BSplineCurve(poles, knots, mults, 1);
    }
    GeomAPI_Interpolate fit(points, params, Standard_False, Precision::Confusion());
    fit.Perform();
    return fit.IsDone() ? Handle(Geom_Curve)(fit.Curve()) : Handle(Geom_Curve)();
}

} // namespace

// MbRef needs a non-const pointer; the methods here that change the curve go through Own.
OcctCurveOf::OcctCurveOf(const MbCurve3D& curve) : curve_(const_cast<MbCurve3D*>(&curve)) {}

void OcctCurveOf::Reverse() {
    Own(curve_)->Inverse();
}

Standard_Real OcctCurveOf::ReversedParameter(const Standard_Real U) const {
    // The reversal is tried on a duplicate, so the held curve keeps its direction. Reading the
    // start from the reversed copy keeps the result right even if Inverse changes the range: the
    // old end maps to the new start, and with both ranges 0 to 2 the parameter 0.5 becomes 1.5.
    MbRef<MbCurve3D> copy(curve_->Duplicate());
    copy->Inverse();
    return copy->GetTMin() + curve_->GetTMax() - U;
}

void OcctCurveOf::D0(const Standard_Real U, gp_Pnt& P) const {
    MbCartPoint3D p;
    curve_->PointOn(U, p);
    P = Pnt(p);
}

void OcctCurveOf::D1(const Standard_Real U, gp_Pnt& P, gp_Vec& V1) const {
    MbVector3D d;
    D0(U, P);
    curve_->FirstDer(U, d);
    V1 = Vec(d);
}

void OcctCurveOf::D2(const Standard_Real U, gp_Pnt& P, gp_Vec& V1, gp_Vec& V2) const {
    MbVector3D d;
    D1(U, P, V1);
    curve_->SecondDer(U, d);
    V2 = Vec(d);
}

void OcctCurveOf::D3(const Standard_Real U, gp_Pnt& P, gp_Vec& V1, gp_Vec& V2, gp_Vec& V3) const {
    D2(U, P, V1, V2);
    V3 = DN(U, 3);
}

gp_Vec OcctCurveOf::DN(const Standard_Real U, const Standard_Integer N) const {
    gp_Pnt p;
    gp_Vec v1, v2;
    if (N <= 2) {
        D2(U, p, v1, v2);
        return N == 1 ? v1 : v2;
    }
    if (N > kMaxOrder) return gp_Vec();
    // For N = 3 this is the second derivative at U + h less that at U - h, divided by 2h. Near an
    // end of the range one of the two parameters lies just beyond it.
    return (DN(U + kDifferenceStep, N - 1) - DN(U - kDifferenceStep, N - 1)) / (2 * kDifferenceStep);
}

void OcctCurveOf::Transform(const gp_Trsf& T) {
    Own(curve_)->Transform(Matrix(T));
}

Handle(Geom_Geometry) OcctCurveOf::Copy() const {
    // The local reference keeps the duplicate alive until the new adaptor has taken its own.
    MbRef<MbCurve3D> copy(curve_->Duplicate());
    return new OcctCurveOf(*copy);
}

OcctSurfaceOf::OcctSurfaceOf(const MbSurface& surface) : surface_(const_cast<MbSurface*>(&surface)) {}

// Open CASCADE's UReversed and VReversed reverse a copy in place, so they end in this exception as
// well.
void OcctSurfaceOf::UReverse() {
    throw Standard_NotImplemented("our surfaces are not reversed in place");
}
void OcctSurfaceOf::VReverse() {
    throw Standard_NotImplemented("our surfaces are not reversed in place");
}
Standard_Real OcctSurfaceOf::UReversedParameter(const Standard_Real U) const {
    // Mirrors the parameter within the range: over 1 to 5, U = 2 becomes 4.
    return surface_->GetUMin() + surface_->GetUMax() - U;
}
Standard_Real OcctSurfaceOf::VReversedParameter(const Standard_Real V) const {
    return surface_->GetVMin() + surface_->GetVMax() - V;
}

void OcctSurfaceOf::Bounds(Standard_Real& U1, Standard_Real& U2, Standard_Real& V1, Standard_Real& V2) const {
    U1 = surface_->GetUMin(), U2 = surface_->GetUMax(), V1 = surface_->GetVMin(), V2 = surface_->GetVMax();
}

// U stays fixed and v runs over its whole range, so the curve's parameter is the surface's v. The
// result may be null, as FitCurve's may.
Handle(Geom_Curve) OcctSurfaceOf::UIso(const Standard_Real U) const {
    return FitCurve(
        [&](double v) {
            MbCartPoint3D p;
            surface_->PointOn(U, v, p);
            return p;
        },
        surface_->GetVMin(), surface_->GetVMax());
}

Handle(Geom_Curve) OcctSurfaceOf::VIso(const Standard_Real V) const {
    return FitCurve(
        [&](double u) {
            MbCartPoint3D p;
            surface_->PointOn(u, V, p);
            return p;
        },
        surface_->GetUMin(), surface_->GetUMax());
}

void OcctSurfaceOf::D0(const Standard_Real U, const Standard_Real V, gp_Pnt& P) const {
    MbCartPoint3D p;
    surface_->PointOn(U, V, p);
    P = Pnt(p);
}

void OcctSurfaceOf::D1(const Standard_Real U, const Standard_Real V, gp_Pnt& P, gp_Vec& D1U,
                       gp_Vec& D1V) const {
    // One look at the surface for the point and both derivatives: a swept surface finds its frame
    // along the spine once for all three.
    MbCartPoint3D p;
    // Explore is handed room for five vectors, of which only the first two, along U and V, are
    // read.
    MbVector3D d[5];
    surface_->Explore(U, V, p, d, false);
    P = Pnt(p), D1U = Vec(d[0]), D1V = Vec(d[1]);
}

void OcctSurfaceOf::D2(const Standard_Real U, const Standard_Real V, gp_Pnt& P, gp_Vec& D1U, gp_Vec& D1V,
                       gp_Vec& D2U, gp_Vec& D2V, gp_Vec& D2UV) const {
    MbVector3D uu, vv, uv;
    D1(U, V, P, D1U, D1V);
    surface_->DeriveUU(U, V, uu);
    surface_->DeriveVV(U, V, vv);
    surface_->DeriveUV(U, V, uv);
    D2U = Vec(uu), D2V = Vec(vv), D2UV = Vec(uv);
}

void OcctSurfaceOf::D3(const Standard_Real U, const Standard_Real V, gp_Pnt& P, gp_Vec& D1U, gp_Vec& D1V,
                       gp_Vec& D2U, gp_Vec& D2V, gp_Vec& D2UV, gp_Vec& D3U, gp_Vec& D3V, gp_Vec& D3UUV,
                       gp_Vec& D3UVV) const {
    D2(U, V, P, D1U, D1V, D2U, D2V, D2UV);
    D3U = DN(U, V, 3, 0), D3V = DN(U, V, 0, 3), D3UUV = DN(U, V, 2, 1), D3UVV = DN(U, V, 1, 2);
}

gp_Vec OcctSurfaceOf::DN(const Standard_Real U, const Standard_Real V, const Standard_Integer Nu,
                         const Standard_Integer Nv) const {
    if (Nu + Nv <= 2) {
        gp_Pnt p;
        gp_Vec du, dv, duu, dvv, duv;
        D2(U, V, p, du, dv, duu, dvv, duv);
        if (Nu == 1 && Nv == 0) return du;
        if (Nu == 0 && Nv == 1) return dv;
        if (Nu == 2) return duu;
        if (Nv == 2) return dvv;
        return duv;
    }
    if (Nu + Nv > kMaxOrder) return gp_Vec();
    const double h = kDifferenceStep;
    // Lowers the order in U first and turns to V only when none is left: (2, 1) takes differences
    // of (1, 1) along U, (1, 2) those of (0, 2) along U, and (0, 3) those of (0, 2) along V.
    if (Nu > 0) return (DN(U + h, V, Nu - 1, Nv) - DN(U - h, V, Nu - 1, Nv)) / (2 * h);
    return (DN(U, V + h, Nu, Nv - 1) - DN(U, V - h, Nu, Nv - 1)) / (2 * h);
}

void OcctSurfaceOf::Transform(const gp_Trsf& T) {
    // Once Own has made a duplicate, this adaptor no longer evaluates the object it was built on.
    Own(surface_)->Transform(Matrix(T));
}

Handle(Geom_Geometry) OcctSurfaceOf::Copy() const {
    MbRef<MbSurface> copy(surface_->Duplicate());
    return new OcctSurfaceOf(*copy);
}

} // namespace OcctBridge
