// Surfaces made from other geometry nodes: offsets, extrusions, revolutions and rolling-ball
// blends.

#include "hostapi/kernel/CurveRoots.h"
#include "hostapi/kernel/MbBlendedEdge.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "solidport/xt/ParaSolidCurves.h"
#include "solidport/xt/ParaSolidSurfaces.h"

#include <algorithm>
#include <cmath>

namespace {

template <class Node> Node* BuiltNode(ParaSolidConverter& converter, std::int32_t index) {
    Node* node = FindNodeAs<Node>(converter, index);
    if (node) node->CreateModel(converter);
    return node;
}

// The part of a revolution's profile range that its offset keeps: where the offset profile
// passes through the axis the surface folds over itself.
bool OffsetRange(const MbRevolutionSurface& revolution, double distance, double& s, double& e) {
    const MbCurve3D& profile = revolution.GetProfile();
    const MbAxis3D& axis = revolution.GetAxis();
    const double umin = revolution.GetUMin(), umax = revolution.GetUMax();
    const std::vector<double> roots = AxisRoots(profile, axis, umin, umax, distance, &revolution);
    if (roots.empty()) return false;
    // The roots ordered along the axis: the lowest starts the kept part, the highest ends it.
    auto height = [&](double t) {
        MbCartPoint3D p;
        MbVector3D n;
        profile.PointOn(t, p);
        revolution.Normal(t, 0.0, n);
        return axis.GetAxisZ() * (MbVector3D(axis.GetOrigin(), p) + n * distance);
    };
    auto [low, high] = std::minmax_element(roots.begin(), roots.end(),
                                           [&](double a, double b) { return height(a) < height(b); });
    s = *low, e = *high;
    if (revolution.IsUClosed()) {
        const double q = umax - umin;
        for (double* v : {&s, &e}) {
            *v -= std::floor((*v - umin) / q) * q;
            if (*v > umax && std::fabs(*v - umax) > std::fabs(*v - q - umin)) *v -= q;
        }
        if (std::fabs(e - s) < Math3D::constParamEpsilon) e += q;
    } else if (std::fabs(e - s) < Math3D::constParamEpsilon) {
        // One root splits the range: the larger part is kept.
        if (umax - s < s - umin)
            e = s, s = umin;
        else
            e = umax;
    }
    if (s > e) std::swap(s, e);
    return e - s > Math3D::paramEpsilon;
}

} // namespace

void ParaSolidOffsetSurf::Build(ParaSolidConverter& converter) {
    auto* basis = BuiltNode<ParaSolidSurface>(converter, surface);
    if (!basis) return;
    exact = basis->exact;
    if (!basis->nodeSurface) return;
    double distance = offset * ParaSolidConverter::importFactor;
    if (!basis->IsPositive()) distance = -distance;
    if (basis->parameterMatrix) Matrix() = *basis->parameterMatrix;
    const MbSurface* base = basis->nodeSurface;
    MbRef<MbSurface> trimmed;
    double s = 0.0, e = 0.0;
    if (base->IsA() == st_RevolutionSurface) {
        const auto& revolution = static_cast<const MbRevolutionSurface&>(*base);
        if (OffsetRange(revolution, distance, s, e)) {
            MbRef<MbCurve3D> part(new MbTrimmedCurve3D(revolution.GetProfile(), s, e, 1, true));
            trimmed = MbRef<MbSurface>(new MbRevolutionSurface(*part, revolution.GetAxis(), revolution.GetVMin(),
                                                               revolution.GetVMax(), true));
            base = trimmed.get();
        }
    }
    SetSurface(new MbOffsetSurface(*base, distance, true));
}

void ParaSolidSweptSurf::Build(ParaSolidConverter& converter) {
    auto* curve = BuiltNode<ParaSolidCurve>(converter, section);
    if (!curve || !curve->kernelCurve || sweep.Length() < Math3D::absEpsilon) return;
    // Along a whole line, so that faces anywhere along the sweep lie on the surface.
    const MbLine3D line(MbCartPoint3D(), sweep * (1.0 / sweep.Length()));
    SetSurface(new MbExtrusionSurface(line, MbCartPoint3D(), *curve->kernelCurve, true));
    Matrix().SetEl(0, 0, KernelParameterScale(*curve));
    Matrix().SetEl(1, 1, ParaSolidConverter::importFactor);
}

void ParaSolidSpunSurf::Build(ParaSolidConverter& converter) {
    auto* curve = BuiltNode<ParaSolidCurve>(converter, profile);
    if (!curve || !curve->kernelCurve || axis.Length() < Math3D::absEpsilon) return;
    const MbCurve3D& k = *curve->kernelCurve;
    const double q = KernelParameterScale(*curve);
    const double kmin = k.GetTMin(), kmax = k.GetTMax();
    double s = kmin, e = kmax;
    bool trim = false;
    if (!IsNullReal(start_param) || !IsNullReal(end_param)) {
        if (!IsNullReal(start_param)) s = start_param * q;
        if (!IsNullReal(end_param)) e = end_param * q;
        trim = s != kmin || e != kmax;
    } else if (!IsNullReal(start.x) || !IsNullReal(end.x)) {
        if (!IsNullReal(start.x)) k.NearPointProjection(XtPoint(start), s, true);
        if (!IsNullReal(end.x)) k.NearPointProjection(XtPoint(end), e, true);
        trim = std::fabs(s - kmin) > Math3D::paramEpsilon || std::fabs(e - kmax) > Math3D::paramEpsilon;
    } else if (k.IsA() == st_Line3D) {
        s = 0.0, e = 1.0, trim = true;
    }
    MbRef<MbCurve3D> spun(trim && e > s ? k.Trimmed(s, e, 1) : nullptr);
    if (!spun) spun = MbRef<MbCurve3D>(const_cast<MbCurve3D*>(&k));
    Matrix().SetEl(0, 0, q);
    SetSurface(new MbRevolutionSurface(*spun, MbAxis3D(XtPoint(base), axis), 0.0, Math::PI2, true));
}

void ParaSolidBlendedEdge::Build(ParaSolidConverter& converter) {
    if (!surface_0 || !surface_1 || !spine || blend_type != 'R') return;
    auto* first = BuiltNode<ParaSolidSurface>(converter, surface_0);
    auto* second = BuiltNode<ParaSolidSurface>(converter, surface_1);
    auto* centre = BuiltNode<ParaSolidCurve>(converter, spine);
    if (!first || !second || !centre || !first->nodeSurface || !second->nodeSurface || !centre->kernelCurve) return;
    double r0 = range_0 * ParaSolidConverter::importFactor;
    if (!first->IsPositive()) r0 = -r0;
    SetSurface(MbBlendedEdge::Create(*first->nodeSurface, *second->nodeSurface, *centre->kernelCurve, r0));
}
