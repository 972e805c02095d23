#include "solidport/step_model/STEPCurve.h"

#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbOffsetCurve.h"
#include "hostapi/kernel/MbPlaneCurve.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/frame/NurbsKnots.h"
#include "solidport/frame/Resources.h"
#include "solidport/step_file/STEPEntities.h"
#include "solidport/step_model/STEPModelLog.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace {

bool Finite(const MbVector3D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

bool UnitDirection(STEPConverter& converter, STEPItem* item, uint32_t count, bool exact, MbVector3D& unit) {
    auto* direction = static_cast<STEPDirection*>(item);
    if (!direction || direction->direction_ratios.count < count ||
        (exact && direction->direction_ratios.count != count))
        return false;
    const StepRealList& ratios = direction->direction_ratios;
    unit = MbVector3D(ratios[0], ratios[1], count > 2 ? ratios[2] : 0.0);
    if (!Finite(unit)) return false;
    const double length = unit.Length();
    if (!(length > 0.0) || !std::isfinite(length)) {
        LogStepItemOnce(converter, textStepNoDirection,
                        direction->owner ? direction->owner->id : direction->id);
        return false;
    }
    unit = unit / length;
    return true;
}

namespace {

// The frame of an AXIS2_PLACEMENT_3D: location, Z along axis ((0,0,1) when absent), X along
// ref_direction made perpendicular to Z (a direction across Z when absent or parallel), Y = Z x X,
// all unit. False for a reference that does not resolve or a value list too short.
bool ReadFrame(STEPAxis2Placement3D& item, STEPConverter& converter, MbCartPoint3D& origin, MbVector3D& z,
               MbVector3D& x, MbVector3D& y) {
    auto* location = static_cast<STEPCartesianPoint*>(converter.FindItem(item.location, StepType::CARTESIAN_POINT));
    if (!location || location->coordinates.count < 3) return false;
    origin = MbCartPoint3D(location->coordinates[0], location->coordinates[1], location->coordinates[2]);
    z = MbVector3D(0, 0, 1);
    if (item.axis >= 0 &&
        !UnitDirection(converter, converter.FindItem(item.axis, StepType::DIRECTION), 3, false, z))
        return false;
    MbVector3D ref;
    if (item.ref_direction >= 0 &&
        !UnitDirection(converter, converter.FindItem(item.ref_direction, StepType::DIRECTION), 3, false, ref))
        return false;
    if (!Finite(origin - MbCartPoint3D()) || !Finite(z) || !Finite(ref) || !z.Normalize()) return false;
    x = ref - z * (ref * z);
    if (!x.Normalize()) {
        // The default of the schema: the axis most across Z.
        const double ax = std::fabs(z.x), ay = std::fabs(z.y), az = std::fabs(z.z);
        x = z;
        if (ay > ax && az > ax)
            x.x = 1.0;
        else if (ay <= ax && az > ay)
            x.y = 1.0;
        else
            x.z = 1.0;
        x = x - z * (x * z);
        if (!x.Normalize()) x = z.Perpendicular();
    }
    y = z | x;
    return true;
}

// The current representation's length factor; 1 without one.
double LengthFactor(STEPConverter& converter) {
    return converter.currentRepresentation ? converter.currentRepresentation->GetLengthFactor() : 1.0;
}

// Appends a numbered CARTESIAN_POINT of the point and answers its number.
int32_t AddPoint(STEPConverter& converter, const MbCartPoint3D& point) {
    auto* item = new STEPCartesianPoint(point);
    converter.AddItem(item);
    return item->id;
}

int32_t AddDirection(STEPConverter& converter, const MbVector3D& vector, bool negate) {
    auto* item = new STEPDirection(vector, negate);
    converter.AddItem(item);
    return item->id;
}

STEPCurve* CurvePart(STEPItem& item) {
    return static_cast<STEPCurve*>(item.GetPart(StepType::CURVE));
}

// The kernel curve of a referenced curve entity, converted first.
MbCurve3D* ReferencedCurve(STEPConverter& converter, int32_t id) {
    auto* curve = static_cast<STEPCurve*>(converter.FindItem(id, StepType::CURVE));
    return curve ? curve->curve3D.get() : nullptr;
}

} // namespace

void SplitKnots(const SArray<double>& vector, SArray<int>& multiplicities, SArray<double>& knots) {
    KnotMultiplicities(vector, multiplicities);
    knots.SetCapacity(0, true);
    // A single run (every knot equal) still names its knot, so the file reads back.
    uint32_t at = 0;
    for (uint32_t i = 0; i < multiplicities.count; ++i) {
        knots.Add(vector[at]);
        at += uint32_t(multiplicities[i]);
    }
}

void WriteAsComplex(STEPItem& item, std::initializer_list<STEPItem*> components) {
    auto* complex = new MultipleDerivedSTEP(kStepWriteAsComplexId);
    for (STEPItem* component : components) complex->AddComponent(component);
    item.owner = complex;
}

STEPCartesianPoint::STEPCartesianPoint(const MbCartPoint3D& point) {
    coordinates.Add(point.x);
    coordinates.Add(point.y);
    coordinates.Add(point.z);
}

STEPCartesianPoint::STEPCartesianPoint(const MbCartPoint& point) {
    coordinates.Add(point.x);
    coordinates.Add(point.y);
}

STEPDirection::STEPDirection(const MbVector3D& vector, bool negate) {
    const double sign = negate ? -1.0 : 1.0;
    direction_ratios.Add(vector.x * sign);
    direction_ratios.Add(vector.y * sign);
    direction_ratios.Add(vector.z * sign);
}

bool ReadAxis2Placement3D(MbPlacement3D& placement, STEPConverter& converter, int32_t number) {
    auto* item = static_cast<STEPAxis2Placement3D*>(converter.FindItem(number, StepType::AXIS2_PLACEMENT_3D));
    if (!item || !item->GetPart(StepType::PLACEMENT)) return false;
    MbCartPoint3D origin;
    MbVector3D z, x, y;
    if (!ReadFrame(*item, converter, origin, z, x, y)) return false;
    placement.origin = origin;
    placement.axisZ = z;
    placement.axisX = x;
    placement.axisY = y;
    return true;
}

bool AddAxis2Placement3D(const MbPlacement3D& placement, STEPConverter& converter, int32_t& number) {
    auto* item = new STEPAxis2Placement3D();
    converter.AddItem(item);
    number = item->id;
    item->SetFromPlacement(placement, converter);
    return true;
}

void STEPAxis2Placement3D::SetFromMatrix(const MbMatrix3D& matrix, STEPConverter& converter) {
    location = AddPoint(converter, MbCartPoint3D(matrix.El(3, 0), matrix.El(3, 1), matrix.El(3, 2)));
    axis = AddDirection(converter, matrix.GetRow(2), false);
    ref_direction = AddDirection(converter, matrix.GetRow(0), false);
}

void STEPAxis2Placement3D::SetFromPlacement(const MbPlacement3D& placement, STEPConverter& converter) {
    location = AddPoint(converter, placement.origin);
    axis = AddDirection(converter, placement.axisZ, placement.left);
    ref_direction = AddDirection(converter, placement.axisX, false);
}

bool STEPAxis2Placement3D::GetMatrix(MbMatrix3D& matrix, STEPConverter& converter, double factor) {
    MbCartPoint3D origin;
    MbVector3D z, x, y;
    if (!GetPart(StepType::PLACEMENT) || !ReadFrame(*this, converter, origin, z, x, y)) return false;
    matrix.SetRow(0, x);
    matrix.SetRow(1, y);
    matrix.SetRow(2, z);
    matrix.SetRow(3, MbVector3D(origin.x, origin.y, origin.z) * factor);
    matrix.SetScale(1.0);
    return true;
}

bool STEPAxis2Placement3D::GetPlacement(MbPlacement3D& placement, STEPConverter& converter, double factor) {
    MbCartPoint3D origin;
    MbVector3D z, x, y;
    if (!GetPart(StepType::PLACEMENT) || !ReadFrame(*this, converter, origin, z, x, y)) return false;
    placement.origin = MbCartPoint3D(origin.x * factor, origin.y * factor, origin.z * factor);
    placement.axisZ = z;
    placement.axisX = x;
    placement.axisY = y;
    return true;
}

STEPCurve* CreateSTEPCurve(STEPConverter& converter, MbCurve3D* curve, bool* reversed) {
    // A trimmed curve is written as its basis: the edge's vertices bound it in the file.
    while (curve && curve->IsA() == st_TrimmedCurve3D) {
        if (reversed && static_cast<MbTrimmedCurve3D*>(curve)->GetSense() < 0) *reversed = !*reversed;
        curve = const_cast<MbCurve3D*>(&curve->GetBasisCurve());
    }
    MbRef<MbCurve3D> space;
    if (curve && curve->IsA() == st_SurfaceIntersectionCurve) {
        space = const_cast<MbCurve3D*>(static_cast<MbSurfaceIntersectionCurve*>(curve)->CreateSpaceCrv());
        curve = space.get();
    }
    if (curve && curve->IsA() == st_ReparamCurve3D) curve = const_cast<MbCurve3D*>(&curve->GetBasisCurve());
    if (!curve) return nullptr;
    STEPCurve* item = nullptr;
    switch (curve->IsA()) {
    case st_Line3D:
    case st_LineSegment3D:
        item = new STEPLine(curve);
        break;
    case st_Circle3D:
    case st_Arc3D:
        item = new STEPCircle(curve);
        break;
    case st_Ellipse3D: {
        // An ellipse of equal axes (a circle read from another system) is written as a circle.
        const auto* ellipse = static_cast<const MbEllipse3D*>(curve);
        const double a = ellipse->GetMajorRadius(), b = ellipse->GetMinorRadius();
        if (std::fabs(a - b) <= Math3D::lengthEpsilon)
            item = new STEPCircle(curve);
        else
            item = new STEPEllipse(curve);
        break;
    }
    default:
        item = new STEPBSplineCurveWithKnots(curve);
        break;
    }
    converter.AddItem(item);
    return item;
}

void STEPLine::CreateFromModel(GConverter& converter) {
    if (!curve3D || pnt >= 0) return;
    auto& c = static_cast<STEPConverter&>(converter);
    MbCartPoint3D origin;
    curve3D->PointOn(0.0, origin);
    pnt = AddPoint(c, origin);
    auto* vector = new STEPVector();
    c.AddItem(vector);
    dir = vector->id;
    MbVector3D derivative;
    curve3D->FirstDer(0.0, derivative);
    const double length = derivative.Length();
    // A curve without direction at its start still gets a direction that can be read back.
    derivative = length > 0.0 && std::isfinite(length) ? derivative / length : MbVector3D(1, 0, 0);
    vector->magnitude = 1.0;
    vector->orientation = AddDirection(c, derivative, false);
}

void STEPLine::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    STEPCurve* curve = CurvePart(*this);
    if (!c.currentRepresentation || pnt < 0 || dir < 0 || !curve || curve->curve3D) return;
    auto* point = static_cast<STEPCartesianPoint*>(c.FindItem(pnt, StepType::CARTESIAN_POINT));
    auto* vector = static_cast<STEPVector*>(c.FindItem(dir, StepType::VECTOR));
    MbVector3D unit;
    if (!point || point->coordinates.count != 3 || !vector ||
        !UnitDirection(c, c.FindItem(vector->orientation, StepType::DIRECTION), 3, true, unit))
        return;
    const double f = LengthFactor(c);
    const MbCartPoint3D start(point->coordinates[0] * f, point->coordinates[1] * f, point->coordinates[2] * f);
    // The line's parameter runs at the vector's magnitude along its unit direction.
    const MbVector3D step = unit * (vector->magnitude * f);
    if (!Finite(start - MbCartPoint3D()) || !Finite(step)) return;
    // A vector of no length still gives the line's point; the edges' vertices set its extent.
    curve->curve3D = new MbLineSegment3D(start, start + (step.IsZero() ? MbVector3D(f, 0, 0) : step));
}

void STEPPolyline::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    STEPCurve* curve = CurvePart(*this);
    if (!c.currentRepresentation || !curve || curve->curve3D || points.count < 2 ||
        c.currentRepresentation->GetDimension() != 3)
        return;
    const double f = LengthFactor(c);
    SArray<MbCartPoint3D> corners(points.count, 1);
    for (uint32_t i = 0; i < points.count; ++i) {
        auto* point = static_cast<STEPCartesianPoint*>(c.FindItem(points[i], StepType::CARTESIAN_POINT));
        if (!point || point->coordinates.count != 3) return;
        const MbCartPoint3D p(point->coordinates[0] * f, point->coordinates[1] * f,
                              point->coordinates[2] * f);
        if (!Finite(p - MbCartPoint3D())) return;
        corners.Add(p);
    }
    if (corners.count == 2) {
        curve->curve3D = new MbLineSegment3D(corners[0], corners[1]);
        return;
    }
    // Its parameter runs from 0 at the first point by 1 to each next one.
    SArray<double> knots(corners.count + 2, 1), weights(corners.count, 1);
    weights.Fill(corners.count, 1.0);
    knots.Add(0.0);
    for (uint32_t i = 0; i < corners.count; ++i) knots.Add(double(i));
    knots.Add(double(corners.count - 1));
    auto* nurbs = new MbNurbs3D();
    if (nurbs->Init(2, false, corners, weights, knots, ncf_PolylineForm))
        curve->curve3D = nurbs;
    else
        delete nurbs;
}

void STEPCircle::CreateFromModel(GConverter& converter) {
    STEPCurve* curve = CurvePart(*this);
    auto* conic = static_cast<STEPConic*>(GetPart(StepType::CONIC));
    if (!curve || !curve->curve3D || !conic || conic->position >= 0) return;
    const MbCurve3D& kernel = *curve->curve3D;
    if (kernel.IsA() != st_Circle3D && kernel.IsA() != st_Arc3D && kernel.IsA() != st_Ellipse3D) return;
    const auto& circle = static_cast<const MbEllipse3D&>(kernel);
    radius = circle.GetMajorRadius();
    AddAxis2Placement3D(circle.GetPlacement(), static_cast<STEPConverter&>(converter), conic->position);
}

void STEPEllipse::CreateFromModel(GConverter& converter) {
    STEPCurve* curve = CurvePart(*this);
    auto* conic = static_cast<STEPConic*>(GetPart(StepType::CONIC));
    if (!curve || !curve->curve3D || !conic || conic->position >= 0 || curve->curve3D->IsA() != st_Ellipse3D) return;
    const auto& ellipse = static_cast<const MbEllipse3D&>(*curve->curve3D);
    semi_axis_1 = ellipse.GetMajorRadius();
    semi_axis_2 = ellipse.GetMinorRadius();
    AddAxis2Placement3D(ellipse.GetPlacement(), static_cast<STEPConverter&>(converter), conic->position);
}

namespace {

// The placement of a conic being imported, its origin scaled; false when it cannot be read.
bool ConicPlacement(STEPItem& item, STEPConverter& converter, MbPlacement3D& placement) {
    STEPCurve* curve = CurvePart(item);
    auto* conic = static_cast<STEPConic*>(item.GetPart(StepType::CONIC));
    if (!converter.currentRepresentation || !curve || curve->curve3D || !conic || conic->position < 0) return false;
    if (!ReadAxis2Placement3D(placement, converter, conic->position)) return false;
    const double f = LengthFactor(converter);
    placement.origin = MbCartPoint3D(placement.origin.x * f, placement.origin.y * f, placement.origin.z * f);
    return true;
}

} // namespace

void STEPCircle::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    MbPlacement3D placement;
    if (!ConicPlacement(*this, c, placement)) return;
    const double r = radius * LengthFactor(c);
    if (!(r > 0.0) || !std::isfinite(r)) return;
    CurvePart(*this)->curve3D = new MbCircle3D(placement, r);
}

void STEPEllipse::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    MbPlacement3D placement;
    if (!ConicPlacement(*this, c, placement)) return;
    const double f = LengthFactor(c);
    const double a = semi_axis_1 * f, b = semi_axis_2 * f;
    if (!(a > 0.0) || !(b > 0.0) || !std::isfinite(a) || !std::isfinite(b)) return;
    CurvePart(*this)->curve3D = new MbEllipse3D(placement, a, b);
}

namespace {

// How deep surface curves over surface curves are followed: a file may refer in a circle.
constexpr int kMostNestedSurfaceCurves = 8;

// A HYPERBOLA or PARABOLA being imported: its placement (origin scaled) and lengths, and the
// parameter of the schema's form at a point of it, in closed form.
struct OpenConic {
    MbPlacement3D placement;
    double a = 0.0, b = 0.0; // a hyperbola's semi-axes; a parabola's focal distance, in both
    bool parabola = false;

    bool Read(STEPConverter& converter, STEPItem& item) {
        if (!ConicPlacement(item, converter, placement)) return false;
        const double f = LengthFactor(converter);
        if (auto* hyperbola = static_cast<STEPHyperbola*>(item.GetPart(StepType::HYPERBOLA))) {
            a = hyperbola->semi_axis * f, b = hyperbola->semi_imag_axis * f;
        } else if (auto* p = static_cast<STEPParabola*>(item.GetPart(StepType::PARABOLA))) {
            a = b = p->focal_dist * f;
            parabola = true;
        } else {
            return false;
        }
        return a > Math3D::lengthEpsilon && b > Math3D::lengthEpsilon && std::isfinite(a) && std::isfinite(b);
    }
    // Along Y a hyperbola runs as b sinh t, a parabola as 2 f t.
    double Parameter(const MbCartPoint3D& p) const {
        return ParameterAt((p - placement.origin) * placement.axisY);
    }
    double ParameterAt(double y) const { return parabola ? 0.5 * y / b : std::asinh(y / b); }
    // The piece from t1 to t2, run that way.
    MbCurve3D* Piece(double t1, double t2) const {
        MbNurbs3D* piece = parabola ? ParabolaNurbs(placement, a, std::min(t1, t2), std::max(t1, t2))
                                    : HyperbolaNurbs(placement, a, b, std::min(t1, t2), std::max(t1, t2));
        if (piece && t2 < t1) piece->Inverse();
        return piece;
    }
};

// The open conic that a curve entity is, or a surface curve over it is; false for any other.
bool ReadOpenConic(STEPConverter& converter, STEPItem& item, OpenConic& conic) {
    STEPItem* at = &item;
    for (int depth = 0; at && depth < kMostNestedSurfaceCurves; ++depth) {
        auto* surfaceCurve = static_cast<STEPSurfaceCurve*>(at->GetPart(StepType::SURFACE_CURVE));
        if (!surfaceCurve) return conic.Read(converter, *at);
        at = converter.FindItem(surfaceCurve->curve_3d, StepType::CURVE);
    }
    return false;
}

} // namespace

MbCurve3D* OpenConicPiece(STEPConverter& converter, STEPItem& curve, const MbCartPoint3D& first,
                          const MbCartPoint3D& second) {
    OpenConic conic;
    if (!ReadOpenConic(converter, curve, conic)) return nullptr;
    return conic.Piece(conic.Parameter(first), conic.Parameter(second));
}

MbCurve3D* OpenConicAcross(STEPConverter& converter, STEPItem& curve) {
    OpenConic conic;
    if (!ReadOpenConic(converter, curve, conic)) return nullptr;
    const double f = LengthFactor(converter);
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (uint32_t i = 0; i < converter.records.count; ++i) {
        auto* item = dynamic_cast<STEPItem*>(converter.records[i]);
        auto* point =
            item ? static_cast<STEPCartesianPoint*>(item->GetPart(StepType::CARTESIAN_POINT)) : nullptr;
        if (!point || point->coordinates.count != 3) continue;
        const MbCartPoint3D p(point->coordinates[0] * f, point->coordinates[1] * f,
                              point->coordinates[2] * f);
        const double y = (p - conic.placement.origin) * conic.placement.axisY;
        if (!std::isfinite(y)) continue;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    if (!(low <= high)) return nullptr;
    const double reach = high - low + conic.b;
    return conic.Piece(conic.ParameterAt(low - reach), conic.ParameterAt(high + reach));
}

bool SplineKnots(STEPItem& item, const SArray<int>* multiplicities, const SArray<double>* knots, int d, int n,
                 int uniformType, int quasiUniformType, int bezierType, SArray<double>& result) {
    result.SetCapacity(uint32_t(std::max(0, n + d + 1)), true);
    if (multiplicities && knots && multiplicities->count >= 2 && multiplicities->count == knots->count) {
        int64_t total = 0;
        for (uint32_t i = 0; i < multiplicities->count; ++i) {
            const int m = (*multiplicities)[i];
            total += m;
            // A count that cannot be right is refused before it is expanded.
            if (m < 1 || total > int64_t(n) + d + 1) return result.SetCapacity(0, true), true;
            for (int k = 0; k < m; ++k) result.Add((*knots)[i]);
        }
        return true;
    }
    if (item.GetPart(uniformType)) {
        for (int i = 0; i <= n + d; ++i) result.Add(double(i));
        return true;
    }
    if (item.GetPart(quasiUniformType)) {
        for (int i = 0; i <= d; ++i) result.Add(0.0);
        for (int i = 1; i < n - d; ++i) result.Add(double(i));
        for (int i = 0; i <= d; ++i) result.Add(double(n - d));
        return true;
    }
    if (item.GetPart(bezierType)) {
        for (int i = 0; i <= d; ++i) result.Add(0.0);
        double b = 1.0;
        for (int i = 1; i < n - d; b += 1.0)
            for (int k = 0; k < d; ++k, ++i) result.Add(b);
        for (int i = 0; i <= d; ++i) result.Add(b);
        return true;
    }
    return false;
}

bool SplineKnotsFit(const SArray<double>& knots, int d, int n) {
    if (d < 1 || n <= d || int64_t(knots.count) != int64_t(n) + d + 1) return false;
    for (uint32_t i = 0; i < knots.count; ++i)
        if (!std::isfinite(knots[i]) || (i && knots[i] < knots[i - 1])) return false;
    // The range between the end knots must not be empty.
    return knots[uint32_t(n)] > knots[uint32_t(d)];
}

void WrapPeriodicKnots(SArray<double>& knots, int d, int n) {
    const double period = knots[uint32_t(n)] - knots[0];
    SArray<double> open(uint32_t(n + 2 * d + 1), 1);
    for (int i = n - d; i < n; ++i) open.Add(knots[uint32_t(i)] - period);
    for (int i = 0; i <= n; ++i) open.Add(knots[uint32_t(i)]);
    for (int i = 1; i <= d; ++i) open.Add(knots[uint32_t(i)] + period);
    knots.Assign(open);
}

bool RepeatsPoint(const MbCartPoint3D& p, double wp, const MbCartPoint3D& q, double wq) {
    const double scale = std::max({1.0, std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
    return p.DistanceToPoint(q) <= std::max(Math3D::lengthEpsilon, 1e-12 * scale) &&
           std::fabs(wp - wq) <= 1e-12 * std::max(wp, wq);
}

bool SplineWeightsFit(const SArray<double>& weights) {
    for (uint32_t i = 0; i < weights.count; ++i)
        if (!(weights[i] > 0.0) || !std::isfinite(weights[i])) return false;
    return true;
}

namespace {

bool SameEnds(const MbCartPoint3D& a, const MbCartPoint3D& b) {
    return std::fabs(a.x - b.x) < Math3D::lengthEpsilon && std::fabs(a.y - b.y) < Math3D::lengthEpsilon &&
           std::fabs(a.z - b.z) < Math3D::lengthEpsilon;
}

bool SameEnds(const MbCartPoint& a, const MbCartPoint& b) {
    return std::fabs(a.x - b.x) < Math3D::lengthEpsilon && std::fabs(a.y - b.y) < Math3D::lengthEpsilon;
}

// The attributes of a B-spline item from the NURBS form of its kernel curve (3D, or 2D in a
// surface's parameters), put onto the range [0, 1].
// Space curves come here on [0, 1]; 2D curves keep the parameters of the curve they stand beside.
template <class Nurbs> void FillBSplineCurve(STEPItem& item, STEPConverter& c, Nurbs& nurbs, bool closed) {
    nurbs.UnClamped(false);
    const int n = nurbs.GetPointsCount();
    bool rational = false;
    for (int i = 1; i < n; ++i) rational = rational || nurbs.GetWeight(i) != nurbs.GetWeight(0);
    if (rational && !item.owner) {
        WriteAsComplex(item, {new STEPBoundedCurve(), new STEPBSplineCurve(), new STEPBSplineCurveWithKnots(),
                              new STEPCurve(), new STEPGeomRepItem(), new STEPRationalBSplineCurve(),
                              new STEPRepItem(StepText::Empty())});
    }
    auto* spline = static_cast<STEPBSplineCurve*>(item.GetPart(StepType::B_SPLINE_CURVE));
    if (!spline) return;
    spline->degree = nurbs.GetDegree();
    for (int i = 0; i < n; ++i) {
        auto* point = new STEPCartesianPoint(nurbs.GetPoint(i));
        c.AddItem(point);
        spline->control_points_list.Add(point->id);
    }
    spline->closed_curve = closed || SameEnds(nurbs.GetPoint(0), nurbs.GetPoint(n - 1));
    if (auto* withKnots = static_cast<STEPBSplineCurveWithKnots*>(item.GetPart(StepType::B_SPLINE_CURVE_WITH_KNOTS))) {
        SArray<double> vector;
        nurbs.GetKnots(vector);
        SplitKnots(vector, withKnots->knot_multiplicities, withKnots->knots);
    }
    if (auto* weights = static_cast<STEPRationalBSplineCurve*>(item.GetPart(StepType::RATIONAL_B_SPLINE_CURVE)))
        for (int i = 0; i < n; ++i) weights->weights_data.Add(nurbs.GetWeight(i));
}

} // namespace

MbNurbs3D* WrittenSplineCurve(const MbCurve3D& curve) {
    MbNurbs3D* nurbs =
        curve.IsA() == st_Nurbs3D ? static_cast<MbNurbs3D*>(curve.Duplicate()) : WritableNurbsCurveOf(curve);
    if (nurbs && nurbs->IsValid()) {
        nurbs->UnClamped(false);
        if (nurbs->SetLimitParam(0.0, 1.0)) return nurbs;
    }
    delete nurbs;
    return nullptr;
}

MbNurbs3D* WrittenSplineOf(STEPCurve& item) {
    if (!item.curve3D || !item.IsKindOf(StepType::B_SPLINE_CURVE)) return nullptr;
    auto& spline = static_cast<STEPBSplineCurve&>(item);
    if (!spline.writtenForm) spline.writtenForm = WrittenSplineCurve(*item.curve3D);
    return spline.writtenForm.get();
}

bool CurveWritable(STEPCurve& item) {
    return !item.IsKindOf(StepType::B_SPLINE_CURVE) || WrittenSplineOf(item);
}

void STEPBSplineCurve::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    auto* spline = static_cast<STEPBSplineCurve*>(GetPart(StepType::B_SPLINE_CURVE));
    if (spline && (spline->degree > 0 || spline->control_points_list.count)) return;
    if (!owner && id < 0) return;
    if (curve3D) {
        // A copy: the form is kept for the 2D curves of the edge, and the fill changes its knots.
        const MbNurbs3D* written = WrittenSplineOf(*this);
        MbRef<MbNurbs3D> nurbs(written ? static_cast<MbNurbs3D*>(written->Duplicate()) : nullptr);
        if (nurbs) FillBSplineCurve(*this, c, *nurbs, curve3D->IsClosed());
    } else if (curve2D) {
        MbRef<MbNurbs> nurbs(curve2D->IsA() == pt_Nurbs ? static_cast<MbNurbs*>(curve2D->Duplicate())
                                                        : NurbsCurveOf(*curve2D));
        if (nurbs && nurbs->IsValid()) FillBSplineCurve(*this, c, *nurbs, false);
    }
}

void STEPBSplineCurve::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    STEPCurve* curve = CurvePart(*this);
    auto* spline = static_cast<STEPBSplineCurve*>(GetPart(StepType::B_SPLINE_CURVE));
    // A complex instance is built once, by its B_SPLINE_CURVE component.
    if (!c.currentRepresentation || !curve || curve->curve3D || curve->curve2D || !spline || spline != this) return;
    if (spline->degree < 1 || spline->control_points_list.count < 2) return;
    const int dim = c.currentRepresentation->GetDimension();
    if (dim != 3 && dim != 2) return;
    const double f = LengthFactor(c);
    const int d = spline->degree;
    SArray<MbCartPoint3D> points(spline->control_points_list.count, 1);
    for (uint32_t i = 0; i < spline->control_points_list.count; ++i) {
        auto* point = static_cast<STEPCartesianPoint*>(c.FindItem(spline->control_points_list[i], StepType::CARTESIAN_POINT));
        if (!point || point->coordinates.count < uint32_t(dim)) continue;
        points.Add(MbCartPoint3D(point->coordinates[0] * f, point->coordinates[1] * f,
                                 dim == 3 ? point->coordinates[2] * f : 0.0));
    }
    int n = int(points.count);
    if (n < d) return;
    auto* withKnots = static_cast<STEPBSplineCurveWithKnots*>(GetPart(StepType::B_SPLINE_CURVE_WITH_KNOTS));
    SArray<double> knots;
    if (!SplineKnots(*this, withKnots ? &withKnots->knot_multiplicities : nullptr, withKnots ? &withKnots->knots : nullptr,
                     d, n, StepType::UNIFORM_CURVE, StepType::QUASI_UNIFORM_CURVE, StepType::BEZIER_CURVE, knots)) {
        LogStepItem(c, textStepCurveKnots, InstanceNumber());
        return;
    }
    SArray<double> weights(uint32_t(n), 1);
    auto* rational = static_cast<STEPRationalBSplineCurve*>(GetPart(StepType::RATIONAL_B_SPLINE_CURVE));
    if (rational && rational->weights_data.count == uint32_t(n))
        weights.Assign(rational->weights_data);
    else
        weights.Fill(uint32_t(n), 1.0);
    bool fit = points.count == spline->control_points_list.count;
    // A closed curve in its periodic form gives each point once and the knots of one period, one
    // more than the points: its open form repeats the first d points at the end.
    if (fit && spline->closed_curve && int64_t(knots.count) == int64_t(n) + 1 && n > d &&
        weights.count == uint32_t(n)) {
        WrapPeriodicKnots(knots, d, n);
        for (int i = 0; i < d; ++i) {
            const MbCartPoint3D point = points[uint32_t(i)];
            const double weight = weights[uint32_t(i)];
            points.Add(point);
            weights.Add(weight);
        }
        n += d;
    }
    fit = fit && SplineKnotsFit(knots, d, n) && SplineWeightsFit(weights);
    for (uint32_t i = 0; fit && i < points.count; ++i) fit = Finite(points[i] - MbCartPoint3D());
    // The closed form: the points that repeat the first ones are dropped and the knots extended
    // by the period. A clamped vector gives the same curve in the open form, and so do points that
    // do not repeat (a curve whose ends meet, not periodic).
    bool closed = false;
    if (fit && spline->closed_curve && int(knots.count) > 2 * d) {
        const double v = knots[uint32_t(d)];
        int m = 0;
        for (int i = d - 1; i >= 0 && knots[uint32_t(i)] == v; --i) ++m;
        const int keep = n - d + m;
        bool wraps = m < d;
        for (int i = keep; wraps && i < n; ++i)
            wraps = RepeatsPoint(points[uint32_t(i)], weights[uint32_t(i)], points[uint32_t(i - keep)],
                                 weights[uint32_t(i - keep)]);
        if (wraps) {
            closed = true;
            n = int(UnclampPeriodicKnots(d, knots, uint32_t(n)));
            points.SetCapacity(uint32_t(n), false);
            weights.SetCapacity(uint32_t(n), false);
        }
    }
    if (!fit) {
        LogStepItem(c, textStepBadSpline, InstanceNumber());
        return;
    }
    if (dim == 3) {
        auto* nurbs = new MbNurbs3D();
        if (nurbs->Init(d + 1, closed, points, weights, knots))
            curve->curve3D = nurbs;
        else {
            delete nurbs;
            LogStepItem(c, textStepBadSpline, InstanceNumber());
        }
        return;
    }
    SArray<MbCartPoint> flat(points.count, 1);
    for (uint32_t i = 0; i < points.count; ++i) flat.Add(MbCartPoint(points[i].x, points[i].y));
    auto* nurbs = new MbNurbs();
    if (nurbs->Init(d + 1, closed, flat, weights, knots) && !nurbs->IsDegenerate())
        curve->curve2D = nurbs;
    else
        delete nurbs;
}

namespace {

// The curve run the other way: a copy, so the curve it came from keeps its sense.
MbCurve3D* Reversed(const MbCurve3D& curve) {
    MbCurve3D* copy = curve.Duplicate();
    copy->Inverse();
    return copy;
}

// The basis curve's parameter at a trim of a trimmed curve: the projection of its point, else
// its parameter, which the file counts as the kernel does (a line's from its point by its
// vector, a conic's angle in the file's angle unit, a spline's on its knots).
bool TrimParameter(STEPConverter& c, const MbCurve3D& basis, const StepTrimming& trim, double& t) {
    auto* point = static_cast<STEPCartesianPoint*>(c.FindItem(trim.point, StepType::CARTESIAN_POINT));
    if (point && point->coordinates.count == 3) {
        const double f = LengthFactor(c);
        const MbCartPoint3D p(point->coordinates[0] * f, point->coordinates[1] * f,
                              point->coordinates[2] * f);
        if (basis.NearPointProjection(p, t, basis.IsA() == st_Line3D)) return true;
    }
    if (!trim.hasParameter) return false;
    const bool conic = basis.IsA() == st_Circle3D || basis.IsA() == st_Ellipse3D;
    t = trim.parameter * (conic ? c.currentRepresentation->GetAngleFactor() : 1.0);
    return std::isfinite(t);
}

// The piece of a composite curve's segment as a NURBS curve in the segment's own sense: a
// trimmed parent between its trims, any other parent (a bounded curve) whole.
MbNurbs3D* SegmentPiece(STEPConverter& c, const STEPCompositeCurveSegment& segment) {
    auto* parent = static_cast<STEPCurve*>(c.FindItem(segment.parent_curve, StepType::CURVE));
    if (!parent || !parent->curve3D) return nullptr;
    MbNurbs3D* piece = nullptr;
    auto* trimmed = static_cast<STEPTrimmedCurve*>(parent->GetPart(StepType::TRIMMED_CURVE));
    MbCurve3D* basis = trimmed ? ReferencedCurve(c, trimmed->basis_curve) : nullptr;
    double t1 = 0.0, t2 = 0.0;
    if (basis && TrimParameter(c, *basis, trimmed->trim_1, t1) &&
        TrimParameter(c, *basis, trimmed->trim_2, t2)) {
        if (!trimmed->sense_agreement) std::swap(t1, t2);
        // A closed basis is trimmed across its seam where the trims say so.
        if (t2 <= t1 && basis->IsPeriodic()) t2 += basis->GetPeriod();
        piece = t1 < t2 ? NurbsCurveOf(*basis, t1, t2) : nullptr;
        if (piece && !trimmed->sense_agreement) piece->Inverse();
    } else if (!trimmed) {
        piece = NurbsCurveOf(*parent->curve3D);
    }
    if (piece && !segment.same_sense) piece->Inverse();
    return piece;
}

} // namespace

void STEPTrimmedCurve::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    STEPCurve* curve = CurvePart(*this);
    if (!c.currentRepresentation || !curve || curve->curve3D || basis_curve < 0) return;
    MbCurve3D* basis = ReferencedCurve(c, basis_curve);
    if (basis) curve->curve3D = sense_agreement ? basis : Reversed(*basis);
}

void STEPCompositeCurve::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    STEPCurve* curve = CurvePart(*this);
    if (!c.currentRepresentation || !curve || curve->curve3D || !segments.count) return;
    auto segment = [&c](int32_t id) {
        return static_cast<STEPCompositeCurveSegment*>(c.FindItem(id, StepType::COMPOSITE_CURVE_SEGMENT));
    };
    if (segments.count == 1) {
        // One segment is its parent curve, which the edges bound as they do any curve.
        STEPCompositeCurveSegment* only = segment(segments[0]);
        MbCurve3D* parent = only ? ReferencedCurve(c, only->parent_curve) : nullptr;
        if (parent) curve->curve3D = only->same_sense ? parent : Reversed(*parent);
        return;
    }
    // Several are joined end to end, on the highest degree among them.
    MbRef<MbNurbs3D> joined;
    for (uint32_t i = 0; i < segments.count; ++i) {
        STEPCompositeCurveSegment* next = segment(segments[i]);
        MbRef<MbNurbs3D> piece(next ? SegmentPiece(c, *next) : nullptr);
        // A piece missing, or not starting where the one before ends, gives no curve.
        if (!piece || (joined && !joined->AddCurve(*piece, true))) return;
        if (!joined) joined = piece;
    }
    curve->curve3D = joined.get();
}

namespace {

// The unit direction in which an offset curve leaves its basis at a tangent T: V x T, V being the
// ref_direction; false where they are parallel.
bool OffsetNormal(const MbVector3D& tangent, const MbVector3D& v, MbVector3D& normal) {
    normal = v | tangent;
    return tangent.Length() > Math3D::lengthEpsilon &&
           normal.Length() > Math3D::angleEpsilon * tangent.Length() && normal.Normalize();
}

// A step of a basis' parameter that stands for "just before" or "just after" a point of it.
double SideStep(double t0, double t1) {
    return 1e-9 * std::max(1.0, t1 - t0);
}

// The parameters inside the basis' range where its tangent turns at once: the knots of a NURBS
// repeated as often as its degree, where the directions just before and after differ by more than
// the rounding of a smooth join.
std::vector<double> Corners(const MbCurve3D& basis) {
    std::vector<double> corners;
    if (basis.IsA() != st_Nurbs3D) return corners;
    const auto& nurbs = static_cast<const MbNurbs3D&>(basis);
    const double t0 = nurbs.GetTMin(), t1 = nurbs.GetTMax(), step = SideStep(t0, t1);
    for (int i = 0; i < nurbs.GetKnotsCount();) {
        const double knot = nurbs.GetKnot(i);
        int m = 0;
        for (; i < nurbs.GetKnotsCount() && nurbs.GetKnot(i) == knot; ++i) ++m;
        if (m < nurbs.GetDegree() || !(knot > t0 + step) || !(knot < t1 - step)) continue;
        MbVector3D before, after;
        nurbs.FirstDer(knot - step, before);
        nurbs.FirstDer(knot + step, after);
        if (before.Normalize() && after.Normalize() &&
            std::atan2((before | after).Length(), before * after) > Math3D::angleRegion)
            corners.push_back(knot);
    }
    return corners;
}

// The offset of the basis over [a, b] by d along v x T, fitted through its points; its tangent is
// taken just inside the ends, so that a piece between corners keeps its own side there. Null where
// the tangent runs along v or the fit does not reach the tolerance.
MbNurbs3D* FittedOffset(const MbCurve3D& basis, double a, double b, double d, const MbVector3D& v) {
    const double step = SideStep(a, b);
    bool along = true;
    auto point = [&](double t, MbCartPoint3D& p) {
        MbVector3D dt, n;
        basis.PointOn(t, p);
        basis.FirstDer(std::clamp(t, a + step, b - step), dt);
        if (OffsetNormal(dt, v, n))
            p = p + n * d;
        else
            along = false;
    };
    auto* fitted = new MbNurbs3D();
    if (!(b > a) || !NurbsFitOf(point, a, b, kNurbsApproximationTolerance, *fitted) || !along) {
        delete fitted;
        return nullptr;
    }
    return fitted;
}

// The unit offset direction v x T of the basis just before (or after) t.
bool SideNormal(const MbCurve3D& basis, double t, bool after, const MbVector3D& v, MbVector3D& normal) {
    MbVector3D dt;
    const double step = SideStep(basis.GetTMin(), basis.GetTMax());
    basis.FirstDer(after ? t + step : t - step, dt);
    return OffsetNormal(dt, v, normal);
}

// Around a corner of the basis the offsets of the pieces on either side are joined by the arc of
// radius |d| about the corner, turning about v as the basis' tangent turns there: the offset's points
// keep the distance from the basis. False where the normals give no turn to follow.
bool JoinAtCorner(MbNurbs3D& joined, const MbCartPoint3D& corner, const MbVector3D& before,
                  const MbVector3D& after, double d, const MbVector3D& v) {
    const double turn = std::atan2((before | after) * v, before * after);
    if (std::fabs(turn) <= Math3D::angleRegion) return true;
    MbPlacement3D frame;
    frame.origin = corner;
    frame.axisX = before * (d > 0.0 ? 1.0 : -1.0);
    frame.axisZ = turn > 0.0 ? v : -v;
    frame.axisY = frame.axisZ | frame.axisX;
    const MbArc3D arc(frame, std::fabs(d), std::fabs(turn));
    MbRef<MbNurbs3D> form(NurbsCurveOf(arc));
    return form && joined.AddCurve(*form, true);
}

// The offset of the basis by d along v x T (v unit). A straight basis moves as a whole; a circle
// square to v keeps its centre and changes its radius (the offset of each point lies on its
// radius); any other basis is fitted through its offset points over the basis' range, piece by piece
// between the corners of a basis that has them, the pieces joined by arcs about the corners (so
// that past its first corner the offset's parameter runs on past the basis'). Null where the
// tangent runs along v, or the offset does not fit.
MbCurve3D* OffsetCurve(const MbCurve3D& basis, double d, const MbVector3D& v) {
    if (d == 0.0) return basis.Duplicate();
    const double t0 = basis.GetTMin(), t1 = basis.GetTMax();
    MbVector3D tangent, normal;
    basis.FirstDer(t0, tangent);
    switch (basis.IsA()) {
    case st_Line3D:
    case st_LineSegment3D: {
        if (!OffsetNormal(tangent, v, normal)) return nullptr;
        MbCurve3D* moved = basis.Duplicate();
        moved->Move(normal * d);
        return moved;
    }
    case st_Circle3D:
    case st_Ellipse3D: {
        const auto& conic = static_cast<const MbEllipse3D&>(basis);
        const MbPlacement3D& frame = conic.GetPlacement();
        const MbVector3D axis = frame.axisX | frame.axisY;
        const double r = conic.GetMajorRadius();
        if (conic.GetMinorRadius() != r || (axis | v).Length() > Math3D::angleEpsilon * axis.Length()) break;
        // v x T points to the centre where v runs along X x Y, whatever the radius' sign.
        const double grown = r - (axis * v > 0.0 ? d : -d) * (r > 0.0 ? 1.0 : -1.0);
        if (std::fabs(grown) < Math3D::lengthEpsilon) return nullptr;
        return new MbCircle3D(frame, grown);
    }
    default:
        break;
    }
    std::vector<double> ends = Corners(basis);
    ends.insert(ends.begin(), t0);
    ends.push_back(t1);
    MbRef<MbNurbs3D> joined;
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        MbRef<MbNurbs3D> piece(FittedOffset(basis, ends[i], ends[i + 1], d, v));
        if (!piece) return nullptr;
        if (!joined) {
            joined = piece;
            continue;
        }
        MbCartPoint3D corner;
        MbVector3D before, after;
        basis.PointOn(ends[i], corner);
        if (!SideNormal(basis, ends[i], false, v, before) || !SideNormal(basis, ends[i], true, v, after) ||
            !JoinAtCorner(*joined, corner, before, after, d, v) || !joined->AddCurve(*piece, true))
            return nullptr;
    }
    if (basis.IsClosed()) {
        // A closed basis may turn where it closes as well.
        MbCartPoint3D corner;
        MbVector3D before, after;
        basis.PointOn(t0, corner);
        if (SideNormal(basis, t1, false, v, before) && SideNormal(basis, t0, true, v, after) &&
            !JoinAtCorner(*joined, corner, before, after, d, v))
            return nullptr;
        joined->UnClamped(true);
    }
    return new MbNurbs3D(*joined);
}

// The same NURBS with its control points moved by map into another space (a 2D curve into the
// plane z = 0 of space, and back); weights and knots kept. Null where the kernel refuses it.
template <class To, class From, class Map> To* Remapped(const From& curve, Map map) {
    SArray<std::decay_t<decltype(curve.GetPoint(0))>> from;
    SArray<std::decay_t<decltype(map(curve.GetPoint(0)))>> points(uint32_t(curve.GetPointsCount()), 1);
    SArray<double> weights, knots;
    curve.GetPoints(from);
    curve.GetWeights(weights);
    curve.GetKnots(knots);
    for (uint32_t i = 0; i < from.count; ++i) points.Add(map(from[i]));
    auto* to = new To();
    if (to->Init(curve.GetOrder(), curve.IsPeriodic(), points, weights, knots)) return to;
    delete to;
    return nullptr;
}

} // namespace

MbCurve* OffsetCurve2D(const MbCurve& basis, double d) {
    if (d == 0.0) return basis.Duplicate();
    // The offset of a 2D curve lies to the left of its tangent: that of space along z x T.
    const MbOffsetCurve exact(basis, d, false);
    if (MbCurve* simple = exact.Simplified()) return simple;
    // A spline is lifted as a spline, so that its corners show; any other basis (an ellipse) as
    // the curve of the plane z = 0, which keeps its parameter.
    MbRef<MbCurve3D> lifted(basis.IsA() == pt_Nurbs
                                ? static_cast<MbCurve3D*>(Remapped<MbNurbs3D>(
                                      static_cast<const MbNurbs&>(basis),
                                      [](const MbCartPoint& p) { return MbCartPoint3D(p.x, p.y, 0.0); }))
                                : new MbPlaneCurve(MbPlacement3D(), basis, true));
    MbRef<MbCurve3D> offset(lifted ? OffsetCurve(*lifted, d, MbVector3D(0, 0, 1)) : nullptr);
    if (!offset || offset->IsA() != st_Nurbs3D) return nullptr;
    return Remapped<MbNurbs>(static_cast<const MbNurbs3D&>(*offset),
                             [](const MbCartPoint3D& p) { return MbCartPoint(p.x, p.y); });
}

void STEPOffsetCurve3d::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    STEPCurve* curve = CurvePart(*this);
    if (!c.currentRepresentation || !curve || curve->curve3D || basis_curve < 0) return;
    MbCurve3D* basis = ReferencedCurve(c, basis_curve);
    MbVector3D v;
    if (!basis || !UnitDirection(c, c.FindItem(ref_direction, StepType::DIRECTION), 3, false, v)) return;
    const double d = distance * LengthFactor(c);
    if (!std::isfinite(d)) return;
    curve->curve3D = OffsetCurve(*basis, d, v);
}

void STEPSurfaceCurve::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    STEPCurve* curve = CurvePart(*this);
    auto* surfaceCurve = static_cast<STEPSurfaceCurve*>(GetPart(StepType::SURFACE_CURVE));
    if (!c.currentRepresentation || !curve || curve->curve3D || !surfaceCurve || surfaceCurve->curve_3d < 0) return;
    curve->curve3D = ReferencedCurve(c, surfaceCurve->curve_3d);
}
