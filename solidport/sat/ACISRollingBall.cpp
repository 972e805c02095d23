/*
 * Builds the surface a rolling ball leaves between two contact curves, all evaluated at the
 * spine's parameter. BuildRollingBallSurface samples the three curves, merges the parameters and
 * takes a Section at each; the section's arc is fitted with one common point count and its control
 * points go into ArcColumns. InterpolateArcColumns then fits each column along the spine and joins
 * the fits into a net. The common point count is what lets the arcs line up in columns.
 * BuildContactCurve stands apart and makes a contact curve on a surface support.
 */
#include "solidport/sat/ACISRollingBall.h"

#include "hostapi/kernel/CurveSampling.h"
#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/RefItem.h"
#include "shared/containers/Array2.h"
#include "solidport/sat/ACISBlendSupport.h"
#include "solidport/sat/ACISSurface.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// One cross-section: the ball's centre, the vectors to the two contact points (the second made
// perpendicular to the first and of the same length) and the angle between the contacts.
struct Section {
    MbCartPoint3D centre;
    MbVector3D first;
    MbVector3D second;
    // In radians, between zero and pi; a section whose contacts span no measurable arc keeps a
    // tiny positive value.
    double angle;
};

// Takes the contacts to be equally far from the centre, as on a ball; only then is the rebuilt
// second vector perpendicular to the first and as long. With first (2, 0, 0) and second (1, 1.732,
// 0) the cosine is 0.5 and the sine 0.866, so second becomes (0, 1.732, 0) / 0.866 = (0, 2, 0) and
// the angle 1.047.
Section SectionAt(const MbCurve3D& spine, const MbCurve3D& left, const MbCurve3D& right, double t) {
    Section section;
    MbCartPoint3D pl, pr;
    spine.PointOn(t, section.centre);
    left.PointOn(t, pl);
    right.PointOn(t, pr);
    section.first.Init(section.centre, pl);
    section.second.Init(section.centre, pr);
    // Stays in force when a contact falls on the centre or both lie in line with it, where
    // dividing by the lengths or the sine below is impossible.
    section.angle = Math3D::lengthEpsilon;
    const double la = section.first.Length(), lb = section.second.Length();
    if (la > Math3D::lengthEpsilon && lb > Math3D::lengthEpsilon) {
        const double s = (section.first | section.second).Length() / (la * lb);
        if (s > Math3D::lengthEpsilon) {
            const double cs = (section.first * section.second) / (la * lb);
            section.second = (section.second - section.first * cs) / s;
            // Rounding can lift the sine just above 1, for which asin has no result, so that case
            // is taken as a right angle. Since asin ends at pi / 2, a negative cosine selects the
            // supplement: sine 0.5 with cosine -0.866 gives 3.142 - 0.524 = 2.618.
            section.angle = s > 1.0 ? Math::PI / 2 : std::asin(s);
            if (cs < 0.0 && s <= 1.0) section.angle = Math::PI - section.angle;
        }
    }
    return section;
}

// The parameters at which a curve over [low, high] wants sampling.
SArray<double>* SampleParams(const MbCurve3D& curve) {
    auto params = std::make_unique<SArray<double>>();
    SArray<MbCartPoint3D> points;
    bool closed = false;
    // The sampled points are dropped; only the parameters are wanted, and the caller takes over
    // their list.
    CrtIntrpltnPr(3, Math::LengthEps, curve, points, *params, closed);
    return params.release();
}

} // namespace

MbSurfaceCurve* BuildContactCurve(ACISBlendsupport& support, const MbCurve3D& spine, double low,
                                  double high) {
    if (support.GetType() != ACISBlndSupSurface::type || !support.surfaceRecord ||
        !support.surfaceRecord->surface)
        return nullptr;
    const MbSurface& surface = *support.surfaceRecord->surface;
    MbRef<MbCurve> curve(support.bs2Curve.get());
    // The support's own 2D curve has precedence; the spine is projected only when there is none.
    if (!curve) {
        MbRef<MbTrimmedCurve3D> trimmed(new MbTrimmedCurve3D(spine, low, high, 1, true));
        MbCurve* projected = ProjectCurveOnSurface(surface, *trimmed);
        // Spine and contact curve are evaluated at the same t in SectionAt, so a projected curve
        // has to run over the spine's range, not one of its own.
        if (projected) SynchronizeParam(low, high, projected);
        curve = MbRef<MbCurve>(projected);
    }
    return curve ? new MbSurfaceCurve(surface, *curve, true) : nullptr;
}

bool BuildArcCurve(MbNurbs3D& arc, SArray<MbCartPoint3D>& points, SArray<double>& params,
                   const MbCartPoint3D& centre, const MbVector3D& first, const MbVector3D& second,
                   double angle, int n) {
    points.SetCapacity(std::uint32_t(n), true);
    params.SetCapacity(std::uint32_t(n), true);
    // The n points leave n - 1 gaps, hence the need for n >= 2. A right angle with n = 9 gives
    // steps of 1.571 / 8 = 0.196.
    const double step = angle / (n - 1);
    double theta = 0.0;
    points.Add(centre + first);
    params.Add(0.0);
    for (int k = 1; k < n; ++k) {
        theta += step;
        points.Add(centre + first * std::cos(theta) + second * std::sin(theta));
        params.Add(step >= Math3D::constParamEpsilon ? theta
                                                     : params[params.count - 1] + Math3D::constParamEpsilon);
    }
    return arc.CreateNURBS4(points, params, false);
}

bool ArcColumns::Add(const MbNurbs3D& arc) {
    const std::uint32_t m = arc.IsValid() ? std::uint32_t(arc.GetPointsCount()) : 0;
    if (m == 0 || (columns_.count != 0 && m != columns_.count)) return false;
    // Makes columns for the first arc only; for later ones the count already equals m and the loop
    // does not run.
    for (std::uint32_t j = columns_.count; j < m; ++j) columns_.Add(new SArray<MbCartPoint3D>(samples_, 1));
    for (std::uint32_t j = 0; j < m; ++j) columns_[j]->Add(arc.GetPoint(int(j)));
    return true;
}

MbSplineSurface* InterpolateArcColumns(const ArcColumns& columns, const SArray<double>& samples,
                                       const MbNurbs3D& arc, RollingBallFault& fault) {
    // Before each stage fault is set to the reason that stage would fail with, so the plain null
    // returns below already carry the right one. It becomes none only after the surface has proved
    // valid.
    fault = RollingBallFault::emptyNet;
    const std::uint32_t cols = columns.Count();
    if (samples.count == 0 || cols == 0) return nullptr;
    fault = RollingBallFault::unevenArcs;
    for (std::uint32_t j = 0; j < cols; ++j)
        if (columns.Column(j).count != samples.count) return nullptr;
    fault = RollingBallFault::refused;
    MbNurbs3D along;
    Array2<MbCartPoint3D> net;
    Array2<double> weights;
    for (std::uint32_t j = 0; j < cols; ++j) {
        if (!along.CreateNURBS4(columns.Column(j), samples, false)) return nullptr;
        // The net can be sized only now, when the first fit shows how many points run along the
        // spine. Rows follow the spine and columns the arc.
        if (j == 0) {
            net.SetSize(std::uint32_t(along.GetPointsCount()), cols);
            weights.SetSize(std::uint32_t(along.GetPointsCount()), cols);
        }
        // Every column runs through the same parameters, so every fit has as many points.
        if (std::uint32_t(along.GetPointsCount()) != net.rowCount) return nullptr;
        for (std::uint32_t i = 0; i < net.rowCount; ++i) {
            net(i, j) = along.GetPoint(int(i));
            weights(i, j) = 1.0;
        }
    }
    SArray<double> uKnots, vKnots;
    // One knot list has to serve all arcs in u, and it comes from the arc passed in, whose range
    // the caller has set beforehand. In v the last column's fit is still in along, and its knots
    // stand for the others, which ran through the same samples.
    arc.GetKnots(uKnots);
    along.GetKnots(vKnots);
    auto surface = std::make_unique<MbSplineSurface>(arc.GetOrder(), along.GetOrder(), false, false, net,
                                                     weights, uKnots, vKnots);
    if (!surface->IsValid()) return nullptr;
    surface->UnClampedU(true);
    surface->UnClampedV(true);
    fault = RollingBallFault::none;
    return surface.release();
}

MbSplineSurface* BuildRollingBallSurface(const MbCurve3D& spine, const MbCurve3D& left,
                                         const MbCurve3D& right, double crossLow, double crossHigh,
                                         double spineLow, double spineHigh, RollingBallFault& fault) {
    fault = RollingBallFault::noSamples;
    PArray<SArray<double>> lists(3, 1, true);
    {
        MbRef<MbTrimmedCurve3D> trimmed(new MbTrimmedCurve3D(spine, spineLow, spineHigh, 1, true));
        lists.Add(SampleParams(*trimmed));
        for (const MbCurve3D* contact : {&left, &right}) {
            // Swapping the basis curve keeps the trimming range, so all three curves are sampled
            // over the same stretch of the spine.
            trimmed->SetBasisCurve(const_cast<MbCurve3D&>(*contact));
            lists.Add(SampleParams(*trimmed));
        }
    }
    SArray<double> merged;
    if (!CreateStepParams(lists, merged)) return nullptr;
    SetLimitParam(merged, spineLow, spineHigh);

    // The sections are computed before any arc is fitted, because the point count depends on the
    // widest angle among them.
    std::vector<Section> sections;
    sections.reserve(merged.count);
    double largest = 0.0;
    for (std::uint32_t i = 0; i < merged.count; ++i) {
        sections.push_back(SectionAt(spine, left, right, merged[i]));
        largest = std::max(largest, sections.back().angle);
    }
    // About five points per radian of the widest section, used for narrower ones too so that the
    // fits have equal size. A widest angle of 1.571 gives int(9.85) = 9; a nearly flat one gives
    // 2, the least BuildArcCurve accepts.
    const int n = std::max(2, int(largest * 5 + 2));

    MbNurbs3D arc;
    SArray<MbCartPoint3D> points;
    SArray<double> params;
    ArcColumns columns(merged.count);
    for (const Section& section : sections) {
        const bool fitted = BuildArcCurve(arc, points, params, section.centre, section.first, section.second,
                                          section.angle, n);
        if (!fitted || !columns.Add(arc)) {
            // A successful fit refused while there are no columns can only be one without control
            // points; other failures count as uneven arcs.
            fault =
                fitted && columns.Count() == 0 ? RollingBallFault::emptyNet : RollingBallFault::unevenArcs;
            return nullptr;
        }
    }
    // The arc still holds the last section's fit. Its range is set here because its knots become
    // the u knots of the whole surface.
    arc.SetLimitParam(crossLow, crossHigh);
    return InterpolateArcColumns(columns, merged, arc, fault);
}
