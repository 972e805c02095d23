/*
 * Lets Open CASCADE's algorithms work on kernel geometry through the Geom_Curve and Geom_Surface
 * interfaces. Ranges, closedness and periodicity are asked of the held object at each call and not
 * stored, so they follow any change made to it. Both classes declare C2 continuity, in step with
 * the two orders of derivatives that the kernel supplies directly. The small converters at the top
 * carry points and vectors across, and the evaluation methods use them.
 */
#pragma once

// Open CASCADE geometry that evaluates our own curves and surfaces with our parametrisation: the
// exact counterpart of every kind that has no native one in Open CASCADE (and of analytic kinds
// on placements it cannot express). Each holds one reference on the object it evaluates.

#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbSurface.h"

#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

namespace OcctBridge {

inline gp_Pnt Pnt(const MbCartPoint3D& p) {
    return gp_Pnt(p.x, p.y, p.z);
}
inline gp_Vec Vec(const MbVector3D& v) {
    return gp_Vec(v.x, v.y, v.z);
}
// gp_Dir scales the vector to unit length and throws on one of zero length, so the caller must
// rule that out first.
inline gp_Dir Dir(const MbVector3D& v) {
    return gp_Dir(v.x, v.y, v.z);
}

// The curve adaptor can be reversed in place, unlike the surface adaptor, whose reversing methods
// throw.
class OcctCurveOf : public Geom_Curve {
public:
    explicit OcctCurveOf(const MbCurve3D& curve);

    void Reverse() override;
    Standard_Real ReversedParameter(const Standard_Real U) const override;
    Standard_Real FirstParameter() const override { return curve_->GetTMin(); }
    Standard_Real LastParameter() const override { return curve_->GetTMax(); }
    Standard_Boolean IsClosed() const override { return curve_->IsClosed(); }
    // Open CASCADE takes the period as the last parameter less the first, so a periodic curve's
    // range must span exactly one period.
    Standard_Boolean IsPeriodic() const override { return curve_->IsPeriodic(); }
    GeomAbs_Shape Continuity() const override { return GeomAbs_C2; }
    // Must agree with Continuity: answering true for 3 would promise a smoothness that the
    // differences in DN do not prove.
    Standard_Boolean IsCN(const Standard_Integer N) const override { return N <= 2; }
    void D0(const Standard_Real U, gp_Pnt& P) const override;
    void D1(const Standard_Real U, gp_Pnt& P, gp_Vec& V1) const override;
    void D2(const Standard_Real U, gp_Pnt& P, gp_Vec& V1, gp_Vec& V2) const override;
    void D3(const Standard_Real U, gp_Pnt& P, gp_Vec& V1, gp_Vec& V2, gp_Vec& V3) const override;
    gp_Vec DN(const Standard_Real U, const Standard_Integer N) const override;
    void Transform(const gp_Trsf& T) override;
    Handle(Geom_Geometry) Copy() const override;

    DEFINE_STANDARD_RTTIEXT(OcctCurveOf, Geom_Curve)

private:
    // May be shared with holders outside this class, so it is changed only after the
    // implementation has made sure of sole ownership.
    MbRef<MbCurve3D> curve_;
};

class OcctSurfaceOf : public Geom_Surface {
public:
    explicit OcctSurfaceOf(const MbSurface& surface);

    void UReverse() override;
    Standard_Real UReversedParameter(const Standard_Real U) const override;
    void VReverse() override;
    Standard_Real VReversedParameter(const Standard_Real V) const override;
    void Bounds(Standard_Real& U1, Standard_Real& U2, Standard_Real& V1, Standard_Real& V2) const override;
    Standard_Boolean IsUClosed() const override { return surface_->IsUClosed(); }
    Standard_Boolean IsVClosed() const override { return surface_->IsVClosed(); }
    // As with curves, the period is taken from the range, here the one that Bounds gives for this
    // direction.
    Standard_Boolean IsUPeriodic() const override { return surface_->IsUPeriodic(); }
    Standard_Boolean IsVPeriodic() const override { return surface_->IsVPeriodic(); }
    // Unlike the evaluation methods, the iso curves are fitted splines, exact only at their
    // samples, and the handle is null when the fit fails.
    Handle(Geom_Curve) UIso(const Standard_Real U) const override;
    Handle(Geom_Curve) VIso(const Standard_Real V) const override;
    GeomAbs_Shape Continuity() const override { return GeomAbs_C2; }
    Standard_Boolean IsCNu(const Standard_Integer N) const override { return N <= 2; }
    Standard_Boolean IsCNv(const Standard_Integer N) const override { return N <= 2; }
    void D0(const Standard_Real U, const Standard_Real V, gp_Pnt& P) const override;
    void D1(const Standard_Real U, const Standard_Real V, gp_Pnt& P, gp_Vec& D1U, gp_Vec& D1V) const override;
    void D2(const Standard_Real U, const Standard_Real V, gp_Pnt& P, gp_Vec& D1U, gp_Vec& D1V, gp_Vec& D2U,
            gp_Vec& D2V, gp_Vec& D2UV) const override;
    void D3(const Standard_Real U, const Standard_Real V, gp_Pnt& P, gp_Vec& D1U, gp_Vec& D1V, gp_Vec& D2U,
            gp_Vec& D2V, gp_Vec& D2UV, gp_Vec& D3U, gp_Vec& D3V, gp_Vec& D3UUV, gp_Vec& D3UVV) const override;
    gp_Vec DN(const Standard_Real U, const Standard_Real V, const Standard_Integer Nu,
              const Standard_Integer Nv) const override;
    void Transform(const gp_Trsf& T) override;
    Handle(Geom_Geometry) Copy() const override;

    DEFINE_STANDARD_RTTIEXT(OcctSurfaceOf, Geom_Surface)

private:
    // Shared with other holders until Transform needs to change it; Copy gives the new adaptor a
    // duplicate instead of this reference.
    MbRef<MbSurface> surface_;
};

} // namespace OcctBridge
