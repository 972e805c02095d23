#include "solidport/iges_read/IGSSurface.h"

#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbMatrix.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/NurbsForms.h"
#include "shared/containers/Array2.h"
#include "solidport/frame/GConverter.h"
#include "solidport/iges_read/IGESRecords.h"
#include "solidport/iges_read/IGSSpaceCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

IGSSurface::~IGSSurface() {
    delete paramMap;
    ReleaseItem(domain);
    ReleaseItem(surface);
}

MbSurface& IGSSurface::Domain() const {
    return domain ? *domain : *surface;
}

void IGSSurface::Keep(GConverter& converter, MbSurface* built, bool written) {
    surface = AddRefItem(built);
    MbMatrix3D m;
    if (written ? ReadEntityMatrix(entity, m) : ReadModelMatrix(converter, entity, m)) surface->Transform(m);
    const double unit = FileUnit(converter);
    if (written && unit != 1.0) {
        surface->Transform(MbMatrix3D().Scale(unit));
        // A plane's parameters are lengths along its axes: in millimetres now, while the file's
        // curves in them stay in its units.
        if (surface->IsA() == st_Plane && hasParamSpace) {
            if (!paramMap) paramMap = new MbMatrix();
            paramMap->Scale(unit, unit);
        }
    }
    converter.AddFileObject(reinterpret_cast<BinaryObj::Key>(entity), index);
}

namespace {

// The unit of the last decimal place a real is written to, as the fewest significant digits that
// give it back show it; 0 for one of fewer than six, which a writer that rounds gives no shorter
// than its reals of other values: such a one is taken as exact (1., 0.5).
double LastPlace(double value) {
    constexpr int kShortest = 6;
    if (!std::isfinite(value) || value == 0.0) return 0.0;
    for (int digits = 1; digits <= std::numeric_limits<double>::max_digits10; ++digits) {
        char text[40];
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) != value) continue;
        if (digits < kShortest) return 0.0;
        return std::pow(10.0, std::floor(std::log10(std::fabs(value))) - digits + 1);
    }
    return 0.0;
}

// The curve of a referenced curve node in millimetres, built on demand; null when missing.
MbRef<MbCurve3D> ModelCurveOf(GConverter& converter, IfBasicIGES* record) {
    PArray<MbCurve3D> curves{1, 1, false};
    if (auto* node = dynamic_cast<IGSSpaceCurve*>(IGSBaseNode::Built(converter, record)))
        ModelCurvesOf(converter, node, curves);
    MbRef<MbCurve3D> curve(curves.count ? curves[0] : nullptr);
    ReleaseAll(curves);
    return curve;
}

// The surface node of a referenced surface, built on demand; null when missing or empty.
IGSSurface* SurfaceOf(GConverter& converter, IfBasicIGES* record) {
    auto* node = dynamic_cast<IGSSurface*>(IGSBaseNode::Built(converter, record));
    return node && node->surface ? node : nullptr;
}

} // namespace

namespace {

// The plane through a point with a normal (a, b, c) of the given length; its X axis is the world
// axis the normal is least along, made square to it.
MbPlane* PlaneThrough(const MbCartPoint3D& origin, double a, double b, double c, double length) {
    const MbVector3D n(a / length, b / length, c / length);
    MbVector3D r = MbPlacement3D().GetAxisY();
    if (std::fabs(b) > std::fabs(a) && std::fabs(b) > std::fabs(c))
        r = MbVector3D(1, 0, 0);
    else if (std::fabs(a) > std::fabs(b) && std::fabs(a) > std::fabs(c))
        r = MbVector3D(0, 1, 0);
    MbVector3D x = r - n * (r * n);
    x.Normalize();
    return new MbPlane(MbPlacement3D(origin, x, n | x, n, false));
}

} // namespace

void IGSIfPlaneIGES::CreateModel(GConverter& converter) {
    if (surface) return;
    auto* e = dynamic_cast<IfPlaneIGES*>(entity);
    if (!e) return;
    const double a = e->GetA(), b = e->GetB(), c = e->GetC();
    const double length = std::sqrt(a * a + b * b + c * c);
    if (!(length > Math3D::lengthEpsilon)) return;
    const MbCartPoint3D origin = MbCartPoint3D() + MbVector3D(a, b, c) * (e->GetD() / (length * length));
    hasParamSpace = false;
    Keep(converter, PlaneThrough(origin, a, b, c, length));
}

namespace {

constexpr double kDegree = Math::PI / 180.0;

// The frame of an analytic surface of a B-rep object: origin LOC, Z along AXIS, X along REFDIR
// made square to it (any square direction when the surface gives none, form 0); false when the
// entity lacks its point or axis.
bool AnalyticFrame(IfBasicIGES* location, IfBasicIGES* axis, IfBasicIGES* reference, MbPlacement3D& frame) {
    auto* point = dynamic_cast<IfPointIGES*>(location);
    auto* z = dynamic_cast<IfDirectionIGES*>(axis);
    if (!point || !z) return false;
    const MbCartPoint3D origin(point->GetX(), point->GetY(), point->GetZ());
    MbVector3D n(z->GetX(), z->GetY(), z->GetZ());
    if (!(n.Length() > Math3D::lengthEpsilon)) return false;
    n.Normalize();
    MbVector3D x;
    if (auto* r = dynamic_cast<IfDirectionIGES*>(reference)) x = MbVector3D(r->GetX(), r->GetY(), r->GetZ());
    x = x - n * (x * n);
    if (!(x.Length() > Math3D::lengthEpsilon)) {
        x = std::fabs(n.x) < 0.9 ? MbVector3D(1, 0, 0) : MbVector3D(0, 1, 0);
        x = x - n * (x * n);
    }
    x.Normalize();
    frame = MbPlacement3D(origin, x, n | x, n, false);
    return true;
}

// The entity's parameters to the kernel surface's: angles in degrees to radians; the second
// parameter a length (cylinder, cone) or an angle too (sphere, torus).
MbMatrix* DegreesMap(bool secondAngle) {
    auto* map = new MbMatrix();
    map->SetEl(0, 0, kDegree);
    if (secondAngle) map->SetEl(1, 1, kDegree);
    return map;
}

} // namespace

void IGSIfPlaneSurfaceIGES::CreateModel(GConverter& converter) {
    if (surface) return;
    auto* e = dynamic_cast<IfPlaneSurfaceIGES*>(entity);
    if (!e) return;
    // Form 1 gives the plane its parameters, lengths along REFDIR and square to it about the
    // normal, in which a trimmed surface's curves may bound a face on it.
    MbPlacement3D frame;
    if (entity->GetForm() == 1 && dynamic_cast<IfDirectionIGES*>(e->GetREFDIR()) &&
        AnalyticFrame(e->GetLOC(), e->GetNRML(), e->GetREFDIR(), frame)) {
        Keep(converter, new MbPlane(frame));
        return;
    }
    auto* location = dynamic_cast<IfPointIGES*>(e->GetLOC());
    auto* normal = dynamic_cast<IfDirectionIGES*>(e->GetNRML());
    if (!location || !normal) return;
    const double a = normal->GetX(), b = normal->GetY(), c = normal->GetZ();
    const double length = std::sqrt(a * a + b * b + c * c);
    if (!(length > Math3D::lengthEpsilon)) return;
    hasParamSpace = false;
    Keep(converter,
         PlaneThrough(MbCartPoint3D(location->GetX(), location->GetY(), location->GetZ()), a, b, c, length));
}

void IGSIfCylindricalSurfaceIGES::CreateModel(GConverter& converter) {
    if (surface) return;
    auto* e = dynamic_cast<IfRightCircularCylindricalSurfaceIGES*>(entity);
    MbPlacement3D frame;
    if (!e || !AnalyticFrame(e->GetLOC(), e->GetAXIS(), e->GetREFDIR(), frame)) return;
    const double radius = e->GetRADIUS();
    if (!(radius > Math3D::lengthEpsilon)) return;
    // v is the distance along the axis: a height of one length unit per unit of v.
    paramMap = DegreesMap(false);
    Keep(converter, new MbCylinderSurface(radius, 1.0, frame));
}

void IGSIfConicalSurfaceIGES::CreateModel(GConverter& converter) {
    if (surface) return;
    auto* e = dynamic_cast<IfRightCircularConicalSurfaceIGES*>(entity);
    MbPlacement3D frame;
    if (!e || !AnalyticFrame(e->GetLOC(), e->GetAXIS(), e->GetREFDIR(), frame)) return;
    const double radius = e->GetRADIUS(), angle = e->GetSANGLE() * kDegree;
    if (!(radius >= 0.0) || !(angle > Math3D::angleEpsilon) || !(angle < Math::PI / 2 - Math3D::angleEpsilon))
        return;
    // v runs along the generatrix from the circle of RADIUS at LOC, widening with it; the apex
    // lies at v = -RADIUS / sin(SANGLE).
    const double apex = -radius / std::sin(angle);
    paramMap = DegreesMap(false);
    Keep(converter, new MbConeSurface(radius, angle, std::cos(angle), frame, apex,
                                      apex + 2.0 * std::max(1.0, std::fabs(apex))));
}

void IGSIfSphericalSurfaceIGES::CreateModel(GConverter& converter) {
    if (surface) return;
    auto* e = dynamic_cast<IfSphericalSurfaceIGES*>(entity);
    MbPlacement3D frame;
    if (!e || !AnalyticFrame(e->GetLOC(), e->GetAXIS(), e->GetREFDIR(), frame)) return;
    const double radius = e->GetRADIUS();
    if (!(radius > Math3D::lengthEpsilon)) return;
    // u the longitude, v the latitude, in degrees.
    paramMap = DegreesMap(true);
    Keep(converter, new MbSphereSurface(radius, frame));
}

void IGSIfToroidalSurfaceIGES::CreateModel(GConverter& converter) {
    if (surface) return;
    auto* e = dynamic_cast<IfToroidalSurfaceIGES*>(entity);
    MbPlacement3D frame;
    if (!e || !AnalyticFrame(e->GetLOC(), e->GetAXIS(), e->GetREFDIR(), frame)) return;
    const double major = e->GetMAJRAD(), minor = e->GetMINRAD();
    if (!(minor > Math3D::lengthEpsilon) || !(major > 0.0)) return;
    // The entity's first parameter goes round the tube from its outer equator, its second round
    // the axis the other way from the kernel's u, both in degrees over a whole turn: the kernel's
    // u is a turn less the second, its v the first (a quarter turn of the parameter plane, which
    // keeps the side the normal points to).
    paramMap = new MbMatrix();
    paramMap->SetEl(0, 0, 0.0);
    paramMap->SetEl(1, 1, 0.0);
    paramMap->SetEl(1, 0, -kDegree);
    paramMap->SetEl(2, 0, Math::PI2);
    paramMap->SetEl(0, 1, kDegree);
    // A spindle torus (major radius below minor) is the outer part of its tube, where the tube
    // keeps to its own side of the axis.
    const double reach = major >= minor ? 0.0 : Math::PI - std::acos(major / minor);
    Keep(converter, reach > 0.0 ? new MbTorusSurface(major, minor, frame, -reach, reach)
                                : new MbTorusSurface(major, minor, frame, 0.0, Math::PI2));
}

void IGSSurface::FitAxialRange(MbFace& face) {
    MbSurface& s = face.GetSurface();
    if (s.IsA() != st_CylinderSurface && s.IsA() != st_ConeSurface) return;
    auto& elementary = static_cast<MbElementarySurface&>(s);
    const MbPlacement3D& frame = elementary.GetPlacement();
    // Axial length per unit of v.
    const double h = s.IsA() == st_CylinderSurface ? static_cast<MbCylinderSurface&>(s).GetHeight()
                                                   : static_cast<MbConeSurface&>(s).GetHeight();
    const double axis2 = frame.axisZ.Length2();
    if (!(h > 0.0) || !(axis2 > 0.0)) return;
    double low = std::numeric_limits<double>::max(), high = -low;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
            const MbCurve3D& curve = face.GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge().GetCurve();
            for (int i = 0; i <= 8; ++i) {
                MbCartPoint3D p;
                curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * i / 8, p);
                const double v = ((p - frame.origin) * frame.axisZ) / (axis2 * h);
                low = std::min(low, v), high = std::max(high, v);
            }
        }
    if (!(low <= high)) return;
    const double margin = std::max(high - low, 1.0) * 0.01;
    low = std::min(low - margin, s.GetVMin()), high = std::max(high + margin, s.GetVMax());
    if (s.IsA() == st_ConeSurface) {
        // The range keeps to the apex's side of the cone it starts on.
        const auto& cone = static_cast<const MbConeSurface&>(s);
        if (cone.GetIncrement() > 0)
            low = std::max(low, cone.GetApexParam());
        else
            high = std::min(high, cone.GetApexParam());
    }
    elementary.SetLimitParam(s.GetUMin(), s.GetUMax(), low, high);
}

namespace {

// The flat rectangle a bilinear patch may be: a plane over [0, la] x [0, lb] and the map of the
// patch's parameters onto it; null when the patch is not one.
MbPlane* FlatRectangle(IfRationalBSplineSurfaceIGES& e, MbMatrix*& map) {
    if (e.GetK1() != 1 || e.GetK2() != 1 || e.GetM1() != 1 || e.GetM2() != 1) return nullptr;
    for (int k = 1; k < 4; ++k)
        if (!(std::fabs(e.GetW(0) - e.GetW(k)) < Math3D::lengthEpsilon)) return nullptr;
    // A patch whose parameters span nothing has no affine map onto the plane.
    const double su = e.GetS(2) - e.GetS(1), tv = e.GetT(2) - e.GetT(1);
    if (su == 0.0 || tv == 0.0) return nullptr;
    auto corner = [&](int k) { return MbCartPoint3D(e.GetX(k), e.GetY(k), e.GetZ(k)); };
    const MbVector3D a = corner(1) - corner(0), b = corner(2) - corner(0), d = corner(3) - corner(0);
    const double la = a.Length(), lb = b.Length();
    if (!(la > 0.0 && lb > 0.0) || !(std::fabs(a * b) < Math3D::lengthEpsilon * la * lb)) return nullptr;
    const MbVector3D x = a * (1.0 / la), y = b * (1.0 / lb), z = (a | b).Normalized();
    if (!(std::fabs(d * x - la) < Math3D::lengthEpsilon) ||
        !(std::fabs(d * y - lb) < Math3D::lengthEpsilon) || !(std::fabs(d * z) < Math3D::lengthEpsilon))
        return nullptr;
    map = new MbMatrix();
    map->SetEl(0, 0, la / su);
    map->SetEl(2, 0, -e.GetS(1) * la / su);
    map->SetEl(1, 1, lb / tv);
    map->SetEl(2, 1, -e.GetT(1) * lb / tv);
    // The plane spans the patch, or the part U0..U1 by V0..V1 of it that the entity is.
    double x0 = (e.GetU0() - e.GetS(1)) * la / su, x1 = (e.GetU1() - e.GetS(1)) * la / su;
    double y0 = (e.GetV0() - e.GetT(1)) * lb / tv, y1 = (e.GetV1() - e.GetT(1)) * lb / tv;
    if (!CutsRange(x0, x1, 0.0, la)) x0 = 0.0, x1 = la;
    if (!CutsRange(y0, y1, 0.0, lb)) y0 = 0.0, y1 = lb;
    auto* plane = new MbPlane(MbPlacement3D(corner(0), x, y, z, false));
    plane->SetLimitParam(x0, x1, y0, y1);
    return plane;
}

} // namespace

namespace {

// Where an inner knot stands degree + 1 times (patches that the file joins at a knot of full
// multiplicity, as the standard allows) and the net's lines on both sides of it coincide, one knot
// and one of the two lines go: the same surface, joined in position. Along u the lines are columns,
// along v rows.
void MergeFullKnots(Array2<MbCartPoint3D>& points, Array2<double>& weights, SArray<double>& knots, int degree,
                    bool alongU) {
    const auto lines = [&] { return alongU ? points.columnCount : points.rowCount; };
    const auto across = [&] { return alongU ? points.rowCount : points.columnCount; };
    for (std::uint32_t i = std::uint32_t(degree) + 1; i + std::uint32_t(degree) + 1 < knots.count;) {
        std::uint32_t run = 1;
        while (i + run < knots.count && knots[i + run] == knots[i]) ++run;
        if (run != std::uint32_t(degree) + 1 || i >= lines()) {
            i += run;
            continue;
        }
        bool same = true;
        for (std::uint32_t k = 0; k < across() && same; ++k) {
            const std::uint32_t r0 = alongU ? k : i - 1, c0 = alongU ? i - 1 : k;
            const std::uint32_t r1 = alongU ? k : i, c1 = alongU ? i : k;
            same = points(r0, c0).DistanceToPoint(points(r1, c1)) < Math3D::lengthEpsilon &&
                   std::fabs(weights(r0, c0) - weights(r1, c1)) < Math::LengthEps;
        }
        if (!same) {
            i += run;
            continue;
        }
        if (alongU)
            points.RemoveColumn(i), weights.RemoveColumn(i);
        else
            points.RemoveRow(i), weights.RemoveRow(i);
        for (std::uint32_t k = i; k + 1 < knots.count; ++k) knots[k] = knots[k + 1];
        knots.count -= 1;
        i += run - 1;
    }
}

} // namespace

void IGSIfRationalBSplineSurfaceIGES::CreateModel(GConverter& converter) {
    if (surface) return;
    auto* e = dynamic_cast<IfRationalBSplineSurfaceIGES*>(entity);
    if (!e) return;
    const std::int32_t k1 = e->GetK1(), k2 = e->GetK2(), m1 = e->GetM1(), m2 = e->GetM2();
    if (k1 < 1 || k2 < 1 || m1 < 1 || m2 < 1) return;
    const std::int64_t columns = std::int64_t(k1) + 1, rows = std::int64_t(k2) + 1;
    if (e->GetSCount() != k1 + m1 + 2 || e->GetTCount() != k2 + m2 + 2 || e->GetXCount() != rows * columns ||
        e->GetYCount() != rows * columns || e->GetZCount() != rows * columns ||
        e->GetWCount() != rows * columns)
        return;
    if (MbPlane* plane = FlatRectangle(*e, paramMap)) {
        Keep(converter, plane);
        return;
    }
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(std::uint32_t(rows), std::uint32_t(columns));
    weights.SetSize(std::uint32_t(rows), std::uint32_t(columns));
    // The file's first index runs fastest: element i + j (K1 + 1) is point (i, j).
    for (std::uint32_t j = 0; j < rows; ++j)
        for (std::uint32_t i = 0; i < columns; ++i) {
            const std::int32_t n = std::int32_t(i + j * columns);
            points(j, i) = MbCartPoint3D(e->GetX(n), e->GetY(n), e->GetZ(n));
            weights(j, i) = e->GetW(n);
        }
    SArray<double> uKnots, vKnots;
    for (std::int32_t i = 0; i < e->GetSCount(); ++i) uKnots.Add(e->GetS(i));
    for (std::int32_t i = 0; i < e->GetTCount(); ++i) vKnots.Add(e->GetT(i));
    MergeFullKnots(points, weights, uKnots, m1, true);
    MergeFullKnots(points, weights, vKnots, m2, false);
    auto* built = new MbSplineSurface();
    if (!built->Init(m1 + 1, m2 + 1, false, false, points, weights, uKnots, vKnots)) {
        delete built;
        return;
    }
    // A closed direction goes into the kernel's periodic form, so that boundaries given across its
    // seam (u below the range's start, say) lie on the surface as the file means.
    if (e->GetPROP1() || e->GetPROP4()) built->UnClampedU(true);
    if (e->GetPROP2() || e->GetPROP5()) built->UnClampedV(true);
    Keep(converter, built);
    // The entity is the part U0..U1 by V0..V1 of its spline (a closed direction keeps its whole
    // period), in the parameters its trimming curves are given in.
    double u0 = e->GetU0(), u1 = e->GetU1(), v0 = e->GetV0(), v1 = e->GetV1();
    const bool cutU = !built->IsUPeriodic() && CutsRange(u0, u1, built->GetUMin(), built->GetUMax());
    const bool cutV = !built->IsVPeriodic() && CutsRange(v0, v1, built->GetVMin(), built->GetVMax());
    if (cutU || cutV)
        domain = AddRefItem(static_cast<MbSurface*>(
            built->Piece(cutU ? u0 : built->GetUMin(), cutU ? u1 : built->GetUMax(),
                         cutV ? v0 : built->GetVMin(), cutV ? v1 : built->GetVMax())));
}

namespace {

// The sixteen coefficients of one coordinate of patch (i, j) of a 114, in the record's order.
using CoefficientRow = double (IfParametricSplineSurfaceIGES::*)(std::int32_t, std::int32_t);
const CoefficientRow coefficients[3][16] = {
    {&IfParametricSplineSurfaceIGES::GetAX, &IfParametricSplineSurfaceIGES::GetBX,
     &IfParametricSplineSurfaceIGES::GetCX, &IfParametricSplineSurfaceIGES::GetDX,
     &IfParametricSplineSurfaceIGES::GetEX, &IfParametricSplineSurfaceIGES::GetFX,
     &IfParametricSplineSurfaceIGES::GetGX, &IfParametricSplineSurfaceIGES::GetHX,
     &IfParametricSplineSurfaceIGES::GetKX, &IfParametricSplineSurfaceIGES::GetLX,
     &IfParametricSplineSurfaceIGES::GetMX, &IfParametricSplineSurfaceIGES::GetNX,
     &IfParametricSplineSurfaceIGES::GetPX, &IfParametricSplineSurfaceIGES::GetQX,
     &IfParametricSplineSurfaceIGES::GetRX, &IfParametricSplineSurfaceIGES::GetSX},
    {&IfParametricSplineSurfaceIGES::GetAY, &IfParametricSplineSurfaceIGES::GetBY,
     &IfParametricSplineSurfaceIGES::GetCY, &IfParametricSplineSurfaceIGES::GetDY,
     &IfParametricSplineSurfaceIGES::GetEY, &IfParametricSplineSurfaceIGES::GetFY,
     &IfParametricSplineSurfaceIGES::GetGY, &IfParametricSplineSurfaceIGES::GetHY,
     &IfParametricSplineSurfaceIGES::GetKY, &IfParametricSplineSurfaceIGES::GetLY,
     &IfParametricSplineSurfaceIGES::GetMY, &IfParametricSplineSurfaceIGES::GetNY,
     &IfParametricSplineSurfaceIGES::GetPY, &IfParametricSplineSurfaceIGES::GetQY,
     &IfParametricSplineSurfaceIGES::GetRY, &IfParametricSplineSurfaceIGES::GetSY},
    {&IfParametricSplineSurfaceIGES::GetAZ, &IfParametricSplineSurfaceIGES::GetBZ,
     &IfParametricSplineSurfaceIGES::GetCZ, &IfParametricSplineSurfaceIGES::GetDZ,
     &IfParametricSplineSurfaceIGES::GetEZ, &IfParametricSplineSurfaceIGES::GetFZ,
     &IfParametricSplineSurfaceIGES::GetGZ, &IfParametricSplineSurfaceIGES::GetHZ,
     &IfParametricSplineSurfaceIGES::GetKZ, &IfParametricSplineSurfaceIGES::GetLZ,
     &IfParametricSplineSurfaceIGES::GetMZ, &IfParametricSplineSurfaceIGES::GetNZ,
     &IfParametricSplineSurfaceIGES::GetPZ, &IfParametricSplineSurfaceIGES::GetQZ,
     &IfParametricSplineSurfaceIGES::GetRZ, &IfParametricSplineSurfaceIGES::GetSZ}};

// Point and derivatives of a bicubic patch at the offsets (s, t) from its corner.
struct PatchValue {
    MbCartPoint3D p;
    MbVector3D ps, pt, pst;
};

PatchValue EvalSplinePatch(IfParametricSplineSurfaceIGES& e, std::int32_t i, std::int32_t j, double s,
                           double t) {
    if (std::fabs(s) < Math3D::lengthEpsilon) s = 0.0;
    if (std::fabs(t) < Math3D::lengthEpsilon) t = 0.0;
    double value[4][3] = {};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 16; ++k) {
            const int a = k % 4, b = k / 4;
            const double coefficient = (e.*coefficients[c][k])(i, j);
            const double sa = std::pow(s, a), tb = std::pow(t, b);
            const double dsa = a ? a * std::pow(s, a - 1) : 0.0, dtb = b ? b * std::pow(t, b - 1) : 0.0;
            value[0][c] += coefficient * sa * tb;
            value[1][c] += coefficient * dsa * tb;
            value[2][c] += coefficient * sa * dtb;
            value[3][c] += coefficient * dsa * dtb;
        }
    return {{value[0][0], value[0][1], value[0][2]},
            {value[1][0], value[1][1], value[1][2]},
            {value[2][0], value[2][1], value[2][2]},
            {value[3][0], value[3][1], value[3][2]}};
}

// Merges the Bezier lines at each inner break of one direction (alongU: the columns) where the
// patches meet in position (multiplicity 3) or also in tangent (2), and gives the knots. Patches
// meet where their lines lie within the tolerance: each patch's corners are evaluated from its own
// coefficients, which writers round, and the two meet at the middle.
void MergeJoints(std::vector<std::vector<MbCartPoint3D>>& net, bool alongU, const std::vector<double>& breaks,
                 double tolerance, SArray<double>& knots) {
    auto count = [&] { return alongU ? net[0].size() : net.size(); };
    auto lines = [&] { return alongU ? net.size() : net[0].size(); };
    auto at = [&](std::size_t line, std::size_t k) -> MbCartPoint3D& {
        return alongU ? net[line][k] : net[k][line];
    };
    auto remove = [&](std::size_t k) {
        if (alongU)
            for (auto& row : net) row.erase(row.begin() + std::ptrdiff_t(k));
        else
            net.erase(net.begin() + std::ptrdiff_t(k));
    };
    for (int r = 0; r < 4; ++r) knots.Add(breaks.front());
    std::size_t c = 3;
    for (std::size_t k = 1; k + 1 < breaks.size() && c + 2 < count(); ++k) {
        bool c0 = true, c1 = true;
        for (std::size_t line = 0; line < lines() && c0; ++line)
            c0 = at(line, c).DistanceToPoint(at(line, c + 1)) <= tolerance;
        if (c0)
            for (std::size_t line = 0; line < lines(); ++line) {
                MbCartPoint3D& next = at(line, c + 1);
                next = next + (at(line, c) - next) * 0.5;
            }
        for (std::size_t line = 0; line < lines() && c0 && c1; ++line) {
            const MbVector3D a = (at(line, c) - at(line, c - 1)) * (breaks[k + 1] - breaks[k]);
            const MbVector3D b = (at(line, c + 2) - at(line, c + 1)) * (breaks[k] - breaks[k - 1]);
            c1 = (a - b).Length() < Math3D::angleEpsilon * a.Length() * b.Length();
        }
        int m = 4;
        if (c0) remove(c), m = 3;
        if (c0 && c1) remove(c), m = 2;
        for (int r = 0; r < m; ++r) knots.Add(breaks[k]);
        c += std::size_t(m);
    }
    for (int r = 0; r < 4; ++r) knots.Add(breaks.back());
}

} // namespace

void IGSIfParametricSplineSurfaceIGES::CreateModel(GConverter& converter) {
    if (surface) return;
    auto* e = dynamic_cast<IfParametricSplineSurfaceIGES*>(entity);
    if (!e) return;
    const std::int32_t m = e->GetM(), n = e->GetN();
    if (m < 1 || n < 1 || e->GetTUCount() != m + 1 || e->GetTVCount() != n + 1) return;
    // Every patch needs its coefficients (the last coordinate's last one is read last).
    if (e->GetSZCount() < m || e->GetSZCount(m - 1) < n) return;
    std::vector<double> tu, tv;
    for (std::int32_t i = 0; i <= m; ++i) tu.push_back(e->GetTU(i));
    for (std::int32_t j = 0; j <= n; ++j) tv.push_back(e->GetTV(j));
    // The Bezier net of every patch from its corners' points and derivatives.
    std::vector<std::vector<MbCartPoint3D>> net(std::size_t(4 * n),
                                                std::vector<MbCartPoint3D>(std::size_t(4 * m)));
    for (std::int32_t i = 0; i < m; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            const double su = tu[std::size_t(i) + 1] - tu[std::size_t(i)],
                         sv = tv[std::size_t(j) + 1] - tv[std::size_t(j)];
            const double du = su * 0.3333333333333333, dv = sv * 0.3333333333333333, duv = du * dv;
            const PatchValue q[2][2] = {
                {EvalSplinePatch(*e, i, j, 0, 0), EvalSplinePatch(*e, i, j, 0, sv)},
                {EvalSplinePatch(*e, i, j, su, 0), EvalSplinePatch(*e, i, j, su, sv)}};
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b) {
                    const PatchValue& c = q[a][b];
                    // a: the corner along u (0 start, 1 end), b along v; inner points step inwards.
                    const double ou = a ? -du : du, ov = b ? -dv : dv, ouv = (a == b ? 1.0 : -1.0) * duv;
                    const std::size_t col = std::size_t(4 * i + 3 * a), row = std::size_t(4 * j + 3 * b);
                    const std::size_t col1 = a ? col - 1 : col + 1, row1 = b ? row - 1 : row + 1;
                    net[row][col] = c.p;
                    net[row][col1] = c.p + c.ps * ou;
                    net[row1][col] = c.p + c.pt * ov;
                    net[row1][col1] = c.p + c.ps * ou + c.pt * ov + c.pst * ouv;
                }
        }
    SArray<double> uKnots, vKnots;
    const double tolerance = FileTolerance(converter);
    MergeJoints(net, true, tu, tolerance, uKnots);
    MergeJoints(net, false, tv, tolerance, vKnots);
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(std::uint32_t(net.size()), std::uint32_t(net[0].size()));
    weights.SetSize(std::uint32_t(net.size()), std::uint32_t(net[0].size()));
    for (std::size_t r = 0; r < net.size(); ++r)
        for (std::size_t c = 0; c < net[r].size(); ++c) {
            points(std::uint32_t(r), std::uint32_t(c)) = net[r][c];
            weights(std::uint32_t(r), std::uint32_t(c)) = 1.0;
        }
    auto* built = new MbSplineSurface();
    if (!built->Init(4, 4, false, false, points, weights, uKnots, vKnots)) {
        delete built;
        return;
    }
    Keep(converter, built);
}

namespace {

// The curve a ruled surface is ruled along, as one clamped NURBS bundle over the curve's own
// parameter (a composite's members one after the other); false when a curve has no exact form.
bool RuledCurve(GConverter& converter, IfBasicIGES* record, NurbsBundle& out) {
    PArray<MbCurve3D> curves{5, 5, false};
    ModelCurvesOf(converter, IGSBaseNode::Built(converter, record), curves);
    bool made = curves.count > 0;
    for (std::uint32_t i = 0; i < curves.count && made; ++i) {
        MbNurbs3D nurbs;
        made = NurbsCurveOf(*curves[i], nurbs, true);
        if (!made) break;
        NurbsBundle piece = nurbs.GetData().ToBundle();
        made = piece.Piece(piece.TMin(), piece.TMax());
        if (i == 0) {
            out = piece;
            continue;
        }
        made = made && out.Append(piece);
    }
    ReleaseAll(curves);
    return made;
}

// Form 0 joins the points of the two curves at equal shares of their lengths: where equal shares
// of their parameters are not that, each curve is run by its length.
bool RuledByLength(NurbsBundle& first, NurbsBundle& second) {
    MbNurbs3D a, b;
    a.SetData().FromBundle(first, false);
    b.SetData().FromBundle(second, false);
    if (LengthSharesAlike(a, b, kOntoSurfaceTolerance)) return true;
    MbNurbs3D byLengthA, byLengthB;
    if (!NurbsByLength(a, kOntoSurfaceTolerance, byLengthA) ||
        !NurbsByLength(b, kOntoSurfaceTolerance, byLengthB))
        return false;
    first = byLengthA.GetData().ToBundle();
    second = byLengthB.GetData().ToBundle();
    return true;
}

} // namespace

void IGSIfRuledSurfaceIGES::CreateModel(GConverter& converter) {
    if (surface) return;
    auto* e = dynamic_cast<IfRuledSurfaceIGES*>(entity);
    if (!e) return;
    NurbsBundle first, second;
    if (!RuledCurve(converter, e->GetDE1(), first) || !RuledCurve(converter, e->GetDE2(), second)) return;
    // DIRFLG 1: the second curve is ruled against its own direction.
    if (e->GetDIRFLG() == 1) second.Reverse();
    if (entity->GetForm() == 0 && !RuledByLength(first, second)) return;
    // The points of the two curves joined at equal shares of their parameters, u and v both over
    // [0, 1]: one degree and one knot vector for both make it a B-spline of degree 1 in v, exactly.
    if (!NurbsBundle::MakeCompatible(first, second)) return;
    const int dim = first.dim, n = first.Count();
    const std::vector<double>& a = first.rows[0];
    std::vector<double>& b = second.rows[0];
    // Weights in one proportion along both curves are made equal (the second curve unchanged), so
    // that v runs evenly along every ruling; otherwise each ruling is still the segment between its
    // two points, at another pace.
    const double ratio = a[std::size_t(dim - 1)] / b[std::size_t(dim - 1)];
    bool proportional = true;
    for (int i = 0; i < n && proportional; ++i) {
        const double wa = a[std::size_t(i * dim + dim - 1)], wb = b[std::size_t(i * dim + dim - 1)];
        proportional = std::fabs(wa - ratio * wb) <= Math::LengthEps * wa;
    }
    if (proportional)
        for (double& value : b) value *= ratio;
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(2, std::uint32_t(n));
    weights.SetSize(2, std::uint32_t(n));
    for (std::uint32_t r = 0; r < 2; ++r)
        for (int i = 0; i < n; ++i) {
            const std::vector<double>& row = r ? b : a;
            const double w = row[std::size_t(i * dim + dim - 1)];
            weights(r, std::uint32_t(i)) = w;
            points(r, std::uint32_t(i)) =
                MbCartPoint3D(row[std::size_t(i * dim)] / w, row[std::size_t(i * dim + 1)] / w,
                              row[std::size_t(i * dim + 2)] / w);
        }
    SArray<double> uKnots, vKnots;
    for (const double k : first.knots) uKnots.Add(k);
    for (const double k : {0.0, 0.0, 1.0, 1.0}) vKnots.Add(k);
    MbRef<MbSplineSurface> built(new MbSplineSurface());
    if (built->Init(first.degree + 1, 2, false, false, points, weights, uKnots, vKnots))
        Keep(converter, built.get(), false);
}

namespace {

// A surface of revolution whose generatrix is a segment or a circular arc in a half-plane of the
// axis is a cylinder, cone, sphere or torus: those are built as the kernel's own analytic surfaces,
// whose seams and poles every exporter and Open CASCADE take exactly, while a general surface of
// revolution has its poles at the ends of u. Null when the surface is none of them, or its points
// do not come out the same at the mapped parameters; map takes the entity's parameters (t, angle)
// to the analytic surface's, sameSense whether the two normals agree.
MbElementarySurface* AnalyticOfRevolution(const MbRevolutionSurface& revolution, const MbCartPoint3D& o,
                                          const MbVector3D& axis, MbMatrix& map, bool& sameSense) {
    const MbCurve3D& generatrix = revolution.GetProfile();
    const double t0 = generatrix.GetTMin(), t1 = generatrix.GetTMax();
    constexpr int n = 16;
    const MbVector3D z = axis.Normalized();
    std::vector<MbCartPoint3D> points(n + 1);
    MbVector3D x;
    double size = 0.0;
    for (int k = 0; k <= n; ++k) {
        generatrix.PointOn(t0 + (t1 - t0) * k / n, points[k]);
        const MbVector3D r = points[k] - o, radial = r - z * (r * z);
        size = std::max(size, r.Length());
        if (radial.Length() > x.Length()) x = radial;
    }
    if (!(x.Length() > Math3D::lengthEpsilon)) return nullptr;
    x.Normalize();
    const double tolerance = kOntoSurfaceTolerance * std::max(1.0, size);
    // Coordinates in the half-plane: distance from the axis and height along it.
    auto half = [&](const MbCartPoint3D& p) { return MbCartPoint((p - o) * x, (p - o) * z); };
    const MbCartPoint a = half(points[0]), b = half(points[n / 3]), c = half(points[2 * n / 3]),
                      e = half(points[n]);
    const MbVector ab(b.x - a.x, b.y - a.y), ac(c.x - a.x, c.y - a.y);
    MbPlacement3D frame;
    std::function<double(const MbCartPoint&)> vOf;
    MbElementarySurface* surface = nullptr;
    // Three points apart on it (the ends of a whole circle meet) tell a segment from an arc.
    if (std::fabs(ab.x * ac.y - ab.y * ac.x) <= tolerance * std::max(ab.Length(), ac.Length())) {
        // A segment: the placement at its end farther from the axis, Z towards the other end.
        const bool fromStart = a.x >= e.x;
        const MbCartPoint& near = fromStart ? a : e;
        const MbCartPoint& far = fromStart ? e : a;
        const double height = std::fabs(far.y - near.y);
        if (!(height > tolerance)) return nullptr;
        const MbVector3D zz = far.y > near.y ? z : -z;
        frame = MbPlacement3D(o + z * near.y, zz, x);
        if (std::fabs(far.x - near.x) <= tolerance)
            surface = new MbCylinderSurface(near.x, height, frame);
        else
            surface =
                new MbConeSurface(near.x, std::atan((far.x - near.x) / height), height, frame, 0.0, 1.0);
        vOf = [near, height](const MbCartPoint& p) { return std::fabs(p.y - near.y) / height; };
    } else {
        // A circular arc: its centre from three of its points (the arc may be a whole circle).
        const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
        if (d == 0.0) return nullptr;
        auto square = [](const MbCartPoint& m) { return m.x * m.x + m.y * m.y; };
        const MbCartPoint centre(
            (square(a) * (b.y - c.y) + square(b) * (c.y - a.y) + square(c) * (a.y - b.y)) / d,
            (square(a) * (c.x - b.x) + square(b) * (a.x - c.x) + square(c) * (b.x - a.x)) / d);
        const double radius = centre.DistanceToPoint(a);
        frame = MbPlacement3D(o + z * centre.y, z, x);
        if (std::fabs(centre.x) <= tolerance) {
            surface = new MbSphereSurface(radius, frame);
            vOf = [centre](const MbCartPoint& m) { return std::atan2(m.y - centre.y, m.x); };
        } else if (centre.x > radius + tolerance) {
            surface = new MbTorusSurface(centre.x, radius, frame);
            vOf = [centre](const MbCartPoint& m) { return std::atan2(m.y - centre.y, m.x - centre.x); };
        } else {
            return nullptr;
        }
    }
    // u = +-angle + whole turns, within [0, 2 pi) at its start; v affine in t.
    const double sa = revolution.GetVMin(), ta = revolution.GetVMax();
    const double su = frame.axisZ * z > 0.0 ? 1.0 : -1.0;
    const double cu = -std::floor(std::min(su * sa, su * ta) / Math::PI2) * Math::PI2;
    const double v0 = vOf(a), step = (t1 - t0) / n;
    double dv = vOf(half(points[1])) - v0;
    dv -= std::round(dv / Math::PI2) * Math::PI2;
    const double sv = dv / step, cv = v0 - sv * t0;
    const double va = sv * t0 + cv, vb = sv * t1 + cv;
    double vmin = std::min(va, vb), vmax = std::max(va, vb);
    if (surface->IsA() == st_SphereSurface)
        vmin = std::max(vmin, -0.5 * Math::PI), vmax = std::min(vmax, 0.5 * Math::PI);
    surface->SetLimitParam(su * sa + cu, su * ta + cu, vmin, vmax);
    map.SetEl(0, 0, 0.0), map.SetEl(1, 0, su), map.SetEl(2, 0, cu);
    map.SetEl(0, 1, sv), map.SetEl(1, 1, 0.0), map.SetEl(2, 1, cv);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            const double t = t0 + (t1 - t0) * i / 4, angle = sa + (ta - sa) * j / 4;
            MbCartPoint3D p, q;
            revolution.PointOn(t, angle, p);
            surface->PointOn(su * angle + cu, sv * t + cv, q);
            if (!(p.DistanceToPoint(q) <= tolerance)) {
                delete surface;
                return nullptr;
            }
        }
    const double tm = (t0 + t1) * 0.5, am = (sa + ta) * 0.5;
    MbVector3D n1, n2;
    revolution.Normal(tm, am, n1);
    surface->Normal(su * am + cu, sv * tm + cv, n2);
    sameSense = n1 * n2 >= 0.0;
    return surface;
}

} // namespace

void IGSIfSurfaceOfRevolutionIGES::CreateModel(GConverter& converter) {
    if (surface) return;
    auto* e = dynamic_cast<IfSurfaceOfRevolutionIGES*>(entity);
    if (!e) return;
    const MbRef<MbCurve3D> axisCurve = ModelCurveOf(converter, e->GetL());
    const MbRef<MbCurve3D> generatrix = ModelCurveOf(converter, e->GetC());
    if (!axisCurve || !generatrix) return;
    MbCartPoint3D origin;
    MbVector3D direction;
    axisCurve->PointOn(axisCurve->GetTMin(), origin);
    axisCurve->FirstDer(axisCurve->GetTMin(), direction);
    if (direction.Length() == 0.0) return;
    // The axis through its point beside the generatrix's start: the axis line may start far off
    // (a unit along the axis, a metre in a file in metres), and a small profile's heights measured
    // from there lose their last digits.
    MbCartPoint3D start;
    generatrix->PointOn(generatrix->GetTMin(), start);
    const MbVector3D along = direction.Normalized();
    origin = origin + along * ((start - origin) * along);
    auto turn = [](double angle) {
        while (angle < 0.0) angle += Math::PI2;
        while (angle > Math::PI2) angle -= Math::PI2;
        return angle;
    };
    const double sa = turn(e->GetSA());
    double ta = turn(e->GetTA());
    // Writers give a full turn as 2 pi to six digits (6.28318), or as 2 pi to 4 pi each to their
    // digits (6.2831853 to 12.566371, or 6.28319 to 12.5664, 2.5e-5 past a turn): angles a whole
    // turn apart to a hair, or to the last places they are written to, are one all the same.
    const double turnDigits = std::max(1.0e-5, LastPlace(e->GetSA()) + LastPlace(e->GetTA()));
    const double apart = ta - sa - Math::PI2 * std::round((ta - sa) / Math::PI2);
    if (std::fabs(apart) < turnDigits)
        ta = sa + Math::PI2;
    else if (ta < sa)
        ta += Math::PI2;
    // The parameter curves run over the angles as written: where those are a turn apart only to
    // their digits, the angles are stretched onto the turn, so that a curve from the start to the
    // end goes round once exactly (not a hair past, overlapping itself) and the end is the seam.
    MbMatrix angles;
    const double written = e->GetTA() - e->GetSA();
    const bool stretched = std::fabs(written - Math::PI2) < turnDigits && written != Math::PI2;
    if (stretched) {
        angles.SetEl(1, 1, Math::PI2 / written);
        angles.SetEl(2, 1, sa - e->GetSA() * Math::PI2 / written);
    }
    // The writer made its curves on the surface about the axis it had, which its two points give
    // only to their last places: turned by those over the axis's length, the surface swings off
    // them in proportion to the distance from the axis, as far as the generatrix reaches. The
    // places are those of the points as the file writes them, in its units.
    PArray<MbCurve3D> writtenAxis{1, 1, false};
    CurvesOf(Built(converter, e->GetL()), writtenAxis);
    MbCartPoint3D ends[2];
    writtenAxis[0]->PointOn(writtenAxis[0]->GetTMin(), ends[0]);
    writtenAxis[0]->PointOn(writtenAxis[0]->GetTMax(), ends[1]);
    ReleaseAll(writtenAxis);
    const double fileUnit = FileUnit(converter), length = ends[0].DistanceToPoint(ends[1]) * fileUnit;
    double place = 0.0, reach = 0.0;
    for (const MbCartPoint3D& end : ends)
        for (const double c : {end.x, end.y, end.z}) place = std::max(place, LastPlace(c) * fileUnit);
    constexpr int kSamples = 32;
    const MbVector3D unit = direction.Normalized();
    const double t0 = generatrix->GetTMin(), t1 = generatrix->GetTMax();
    for (int i = 0; i <= kSamples; ++i) {
        MbCartPoint3D p;
        generatrix->PointOn(t0 + (t1 - t0) * i / kSamples, p);
        reach = std::max(reach, (MbVector3D(origin, p) | unit).Length());
    }
    if (length > 0.0) slip = place * (1.0 + std::sqrt(3.0) * reach / length);
    MbRef<MbRevolutionSurface> revolution(
        new MbRevolutionSurface(*generatrix, MbAxis3D(origin, direction), sa, ta, true));
    MbMatrix map;
    if (MbElementarySurface* analytic =
            AnalyticOfRevolution(*revolution, origin, direction, map, sameSense)) {
        paramMap = new MbMatrix(angles * map);
        Keep(converter, analytic, false);
    } else {
        if (stretched) paramMap = new MbMatrix(angles);
        Keep(converter, revolution.get(), false);
    }
}

void IGSIfTabulatedCylinderIGES::CreateModel(GConverter& converter) {
    if (surface) return;
    auto* e = dynamic_cast<IfTabulatedCylinderIGES*>(entity);
    if (!e) return;
    const MbRef<MbCurve3D> directrix = ModelCurveOf(converter, e->GetDE());
    if (!directrix) return;
    MbCartPoint3D start;
    directrix->PointOn(directrix->GetTMin(), start);
    // The entity runs u over [0, 1] along the whole directrix; the kernel surface over the
    // directrix's own range.
    const double t1 = directrix->GetTMin(), t2 = directrix->GetTMax();
    paramMap = new MbMatrix();
    paramMap->SetEl(0, 0, t2 - t1);
    paramMap->SetEl(2, 0, t1);
    const double unit = FileUnit(converter);
    const MbCartPoint3D end(e->GetLX() * unit, e->GetLY() * unit, e->GetLZ() * unit);
    Keep(converter, new MbExtrusionSurface(*directrix, end - start, true), false);
}

void IGSIfOffsetSurfaceIGES::CreateModel(GConverter& converter) {
    if (surface) return;
    auto* e = dynamic_cast<IfOffsetSurfaceIGES*>(entity);
    if (!e) return;
    IGSSurface* base = SurfaceOf(converter, e->GetSURFACE());
    if (!base) return;
    converter.FindFileObject(e->GetSURFACE(), true);
    const MbSurface& s = *base->surface;
    // The distance runs along the base entity's own normal, and against it where the indicator
    // lies on the other side of the base all over: writers give the indicator as the normal at a
    // point of their own choosing, which on a curved base may lie on the far side of an axis from
    // another of its points (a part of a cylinder whose indicator is the normal half a turn on).
    const MbVector3D indicator(e->GetNX(), e->GetNY(), e->GetNZ());
    bool against = true;
    constexpr int samples = 4;
    for (int i = 0; i <= samples && against; ++i)
        for (int j = 0; j <= samples && against; ++j) {
            MbVector3D normal;
            s.Normal(s.GetUMin() + (s.GetUMax() - s.GetUMin()) * i / samples,
                     s.GetVMin() + (s.GetVMax() - s.GetVMin()) * j / samples, normal);
            // A pole has no normal to go by.
            if (normal.Length() > Math::LengthEps)
                against = (base->sameSense ? 1.0 : -1.0) * (normal * indicator) < 0.0;
        }
    // The kernel's offset runs along the kernel surface's normal.
    const double distance =
        (against ? -e->GetD() : e->GetD()) * (base->sameSense ? 1.0 : -1.0) * FileUnit(converter);
    hasParamSpace = base->hasParamSpace;
    sameSense = base->sameSense;
    slip = base->slip;
    if (base->paramMap) paramMap = new MbMatrix(*base->paramMap);
    Keep(converter, new MbOffsetSurface(s, distance, true), false);
}
