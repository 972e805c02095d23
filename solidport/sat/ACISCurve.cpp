/*
 * Turns SAT curve records into kernel curves on import and kernel curves into SAT records on
 * export. When reading, ACISCurve picks a geometry object by kind, and that object's constructor
 * takes its fields from the token stream in file order. When writing, MakeSatCurve looks through
 * wrapper curves for an ellipse or a line and otherwise falls back to an intcurve. The ellipse and
 * straight objects write their own fields first and leave the range to the base class. Sense and
 * range belong together: SetRange reads the sense, so the sense must be final before it is called.
 */
#include "solidport/sat/ACISCurve.h"

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSurface.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "solidport/sat/ACISBs3Curve.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISIntCurve.h"

#include <cmath>

namespace {

constexpr double pi = Math::PI;

// Ellipse data in SAT form: the radii and axes as written, or false when the curve has none.
struct EllipseData {
    double a = 0, b = 0;
    MbVector3D x, y;
};

// On success both radii are positive and the axes need not be unit length; the writer works their
// lengths into the ratio. The type test comes first because the cast below is unchecked.
bool GetEllipseData(const MbCurve3D& curve, EllipseData& data) {
    const MbeSpaceType kind = curve.IsA();
    if (kind != st_Circle3D && kind != st_Ellipse3D && kind != st_Arc3D) return false;
    const auto& ellipse = static_cast<const MbEllipse3D&>(curve);
    data.a = ellipse.GetMajorRadius();
    data.b = kind == st_Ellipse3D ? ellipse.GetMinorRadius() : data.a;
    data.x = ellipse.GetPlacement().axisX;
    data.y = ellipse.GetPlacement().axisY;
    const auto radiusValid = [](double r) {
        return std::fabs(r) >= Math3D::lengthEpsilon && std::fabs(r) <= Math3D::lengthMax;
    };
    const double lx = data.x.Length(), ly = data.y.Length();
    // Since lx is already known to be nonzero here, lx * ly == 0 rejects a zero second axis, and
    // also a product too small to represent. The writer divides by lx * a, so neither may be zero.
    if (!radiusValid(data.a) || !radiusValid(data.b) || lx == 0 || lx > Math3D::lengthMax || lx * ly == 0 ||
        ly > Math3D::lengthMax)
        return false;
    // The SAT parameter is the kernel's minus pi: a positive radius is written on the negated axis.
    if (data.a > 0)
        data.x = -data.x;
    else
        data.a = -data.a;
    // Either branch yields minus the signed product of radius and axis. With axis (1,0,0), radius
    // 5 gives 5 on (-1,0,0), and radius -5 gives 5 on (1,0,0). Each axis is handled by the sign of
    // its own radius.
    if (data.b > 0)
        data.y = -data.y;
    else
        data.b = -data.b;
    return true;
}

// A SAT ellipse stores a normal, a major axis and a ratio, so its second axis is always
// perpendicular to the first. Skewed axes cannot be expressed that way, and MakeSatCurve sends
// such curves to an intcurve. The curve passed in must be an MbEllipse3D or derived from it.
bool HasOrthogonalAxes(const MbCurve3D& curve) {
    const MbPlacement3D& placement = static_cast<const MbEllipse3D&>(curve).GetPlacement();
    return placement.axisX.Orthogonal(placement.axisY);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Curve geometry base

ACISCurveType::ACISCurveType()
    : curve(nullptr), surface1(nullptr), pcurve1(nullptr), surface2(nullptr), pcurve2(nullptr), rangeStart(0),
      rangeEnd(0), startBounded(0), endBounded(0), sense(1), onSurfaces(0) {}

ACISCurveType::~ACISCurveType() {
    ReleaseItem(curve);
    ReleaseItem(surface1);
    ReleaseItem(pcurve1);
    ReleaseItem(surface2);
    ReleaseItem(pcurve2);
}

// The flag is set before the work, so a second call does nothing. The curves are inverted in
// place, which other holders of the same objects will see.
void ACISCurveType::ApplySense() {
    if (sense) return;
    sense = 1;
    if (curve) curve->Inverse();
    if (pcurve1) pcurve1->Inverse();
    if (pcurve2) pcurve2->Inverse();
}

void ACISCurveType::SetCurve(MbCurve3D* kernelCurve) {
    // The new reference is taken before the old one is dropped, so setting the curve already held
    // cannot destroy it. Null just clears the field.
    if (kernelCurve) kernelCurve->AddRef();
    if (curve) curve->Release();
    curve = kernelCurve;
}

void ACISCurveType::SetRange(double start, double end, bool bounded) {
    startBounded = endBounded = bounded;
    if (sense) {
        rangeStart = start, rangeEnd = end;
    } else {
        // A reversed curve runs its parameter the other way: 2 to 5 becomes -5 to -2, which keeps
        // the start below the end.
        rangeStart = -end, rangeEnd = -start;
    }
}

void ACISCurveType::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(Keyword());
}

void ACISCurveType::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    // Files before version 106 have no range field, and ReadRange uses the same limit. A segment
    // bounded from 0 to 5 gives "F 0 F 5", an unbounded curve "I I".
    if (sat.version < 106) return;
    const auto writeEnd = [&](std::uint8_t bounded, double value) {
        *sat.dataStream << (bounded ? "F " : "I ");
        if (bounded) sat.WriteReal(value);
    };
    writeEnd(startBounded, rangeStart);
    writeEnd(endBounded, rangeEnd);
}

// In older files the fields keep their constructor values, that is, unbounded at both ends.
void ACISCurveType::ReadRange(ACISConverter& converter) {
    if (converter.version >= 106) converter.ReadInterval(rangeStart, rangeEnd, startBounded, endBounded);
}

// ---------------------------------------------------------------------------------------------
// Ellipse

ACISEllipse::ACISEllipse(ACISConverter& converter) {
    const MbCartPoint3D centre = converter.ReadPoint();
    const MbVector3D normal = converter.ReadVector();
    const MbVector3D major = converter.ReadVector();
    const double ratio = converter.ReadReal();
    ReadRange(converter);
    // Values from a failed read must not become a curve. The object then stays without one, which
    // ACISEdge::CreateModel checks for.
    if (!converter.dataStream->good()) return;
    // The kernel's parameter is the file's: profiles and sweeps built on the curve sit where the
    // file's parameter curves say.
    const double a = major.Length();
    // A zero major axis is left as it is instead of being divided by its length.
    const MbVector3D x = a != 0 ? major / a : major;
    const MbVector3D yRaw = normal | x;
    const double yLength = yRaw.Length();
    const MbVector3D y = yLength != 0 ? yRaw / yLength : yRaw;
    // The length of the cross product goes into the minor radius because y was scaled to unit
    // length. With a unit normal, a major axis of length 10 and ratio 0.5 give radii 10 and 5.
    SetCurve(new MbEllipse3D(MbPlacement3D(centre, x, y, normal, false), a, ratio * a * yLength));
}

ACISEllipse::ACISEllipse(MbEllipse3D& ellipse, bool forward, bool bounded, const double* trim,
                         int trimSense) {
    SetCurve(&ellipse);
    sense = forward;
    if (!trim) {
        startBounded = endBounded = bounded;
        // The full turn is symmetric about 0, so negating and swapping it for a reversed curve
        // would change nothing.
        rangeStart = -pi, rangeEnd = pi;
        return;
    }
    // A negative trim sense runs from trim[0] down to trim[1], so the sense flips and the ends
    // swap. Trim (3, 1) on a forward curve becomes reversed with 1 to 3, stored as pi - 3 to pi -
    // 1.
    if (trimSense < 0) sense = !sense;
    const double t1 = trimSense >= 0 ? trim[0] : trim[1];
    const double t2 = trimSense >= 0 ? trim[1] : trim[0];
    SetRange(t1 - pi, t2 - pi, bounded);
}

ACISEllipse::ACISEllipse(MbArc3D& arc, bool forward, bool bounded) {
    SetCurve(&arc);
    sense = forward;
    // The angle is brought into (0, 2 pi], so an angle of 0 counts as a full turn. An angle of
    // -pi/2 becomes 3 pi/2 and gives the range -pi to pi/2.
    double angle = arc.GetAngle();
    while (angle <= 0) angle += Math::PI2;
    while (angle > Math::PI2) angle -= Math::PI2;
    SetRange(-pi, angle - pi, bounded);
}

void ACISEllipse::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    EllipseData data;
    if (!curve || !GetEllipseData(*curve, data)) {
        sat.WriteWord(ACISWord::null_curve);
        return;
    }
    const double lx = data.x.Length(), ly = data.y.Length();
    sat.WritePoint(static_cast<const MbEllipse3D*>(curve)->GetPlacement().origin);
    // Negating both axes leaves their cross product unchanged. For a reversed curve the factors
    // swap, which turns the normal round and matches the negated range.
    sat.WriteDirection(sense ? data.x | data.y : data.y | data.x);
    sat.WriteVector(data.x * data.a);
    // This is the ratio of the true half-axis lengths, since the major axis is written as x times
    // a. Values within paramRegion of 1 are written as exactly 1, so rounding does not show in a
    // circle.
    const double ratio = (ly * data.b) / (lx * data.a);
    sat.WriteReal(std::fabs(1 - ratio) < Math3D::paramRegion ? 1.0 : ratio);
    ACISCurveType::WriteRecordData(converter);
}

// ---------------------------------------------------------------------------------------------
// Straight

ACISStraight::ACISStraight(ACISConverter& converter) {
    const MbCartPoint3D root = converter.ReadPoint();
    const MbVector3D direction = converter.ReadVector();
    ReadRange(converter);
    if (converter.dataStream->good()) SetCurve(new MbLine3D(root, direction));
}

ACISStraight::ACISStraight(MbLine3D& line, bool forward, bool bounded, const double* trim, int trimSense) {
    SetCurve(&line);
    sense = forward;
    // The range is measured in length, while the kernel's parameter counts multiples of the
    // direction vector. With a direction of length 2, trim 1 to 3 becomes 2 to 6.
    const double length = line.GetDirection().Length();
    if (!trim) {
        SetRange(line.GetTMin() * length, line.GetTMax() * length, bounded);
        return;
    }
    if (trimSense < 0) sense = !sense;
    SetRange(std::min(trim[0], trim[1]) * length, std::max(trim[0], trim[1]) * length, bounded);
}

ACISStraight::ACISStraight(MbLineSegment3D& segment, bool forward, bool bounded) {
    SetCurve(&segment);
    sense = forward;
    // Lengths count from the first point, which is also the root written. A reversed segment of
    // length 5 gets -5 to 0 on the negated direction and so covers the same piece.
    SetRange(0, segment.GetPoint1().DistanceToPoint(segment.GetPoint2()), bounded);
}

void ACISStraight::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    MbCartPoint3D root;
    MbVector3D direction;
    // Evaluating the curve at parameter 0 serves lines and segments alike without a cast. A curve
    // must be set.
    curve->PointOn(0, root);
    curve->FirstDer(0, direction);
    sat.WritePoint(root);
    sat.WriteVector(sense ? direction : -direction);
    ACISCurveType::WriteRecordData(converter);
}

// ---------------------------------------------------------------------------------------------
// Factory and entity

ACISCurveType* MakeSatCurve(MbCurve3D& curve, bool forward, bool bounded) {
    switch (curve.IsA()) {
    case st_Line3D:
        return new ACISStraight(static_cast<MbLine3D&>(curve), forward, bounded, nullptr, 1);
    case st_LineSegment3D:
        return new ACISStraight(static_cast<MbLineSegment3D&>(curve), forward, bounded);
    case st_Circle3D:
    case st_Ellipse3D:
        if (HasOrthogonalAxes(curve))
            return new ACISEllipse(static_cast<MbEllipse3D&>(curve), forward, bounded, nullptr, 1);
        break;
    case st_Arc3D:
        if (HasOrthogonalAxes(curve)) return new ACISEllipse(static_cast<MbArc3D&>(curve), forward, bounded);
        break;
    // Only a line, circle or ellipse directly under the trim is written analytically; any other
    // basis makes the whole trimmed curve an intcurve.
    case st_TrimmedCurve3D: {
        auto& trimmed = static_cast<MbTrimmedCurve3D&>(curve);
        auto& basis = const_cast<MbCurve3D&>(trimmed.GetBasisCurve());
        const double trim[2] = {trimmed.GetTrimParam1(), trimmed.GetTrimParam2()};
        if (basis.IsA() == st_Line3D)
            return new ACISStraight(static_cast<MbLine3D&>(basis), forward, bounded, trim,
                                    trimmed.GetSense());
        if ((basis.IsA() == st_Ellipse3D || basis.IsA() == st_Circle3D) && HasOrthogonalAxes(basis))
            return new ACISEllipse(static_cast<MbEllipse3D&>(basis), forward, bounded, trim,
                                   trimmed.GetSense());
        break;
    }
    case st_ReparamCurve3D:
        // The basis curve is written in its own parameter, and the reparametrisation is dropped.
        return MakeSatCurve(const_cast<MbCurve3D&>(curve.GetBasisCurve()), forward, bounded);
    case st_SurfaceIntersectionCurve: {
        auto& intersection = static_cast<MbSurfaceIntersectionCurve&>(curve);
        const MbCurve3D* space = intersection.CreateSpaceCrv();
        if (!space) break;
        // A curve on a free-form surface has no exact B-spline: its surfaces carry it.
        if (!MbRef<MbNurbs3D>(NurbsForm(*space)) && intersection.GetCurveOne())
            return new ACISIntcurve(intersection, forward);
        // The space curve goes through the factory again, so an intersection that is really a line
        // is written as a straight.
        return MakeSatCurve(const_cast<MbCurve3D&>(*space), forward, bounded);
    }
    default:
        break;
    }
    return new ACISIntcurve(curve, forward);
}

ACISCurve::ACISCurve(ACISConverter& converter, std::int32_t geometryKind)
    : ACISEntity(converter), geometry(nullptr) {
    switch (geometryKind) {
    case ellipseKind:
        geometry = new ACISEllipse(converter);
        break;
    case straightKind:
        geometry = new ACISStraight(converter);
        break;
    case intcurveKind:
        geometry = new ACISIntcurve(converter);
        break;
    default:
        // An unknown kind fails the stream, which stops the record loop, and geometry stays null.
        // The other methods test for that.
        if (converter.dataStream->good()) converter.dataStream->setstate(std::ios::failbit);
    }
}

ACISCurve::ACISCurve(MbCurve3D& curve, bool forward, bool bounded)
    : geometry(MakeSatCurve(curve, forward, bounded)) {}

ACISCurve::~ACISCurve() {
    delete geometry;
}

void ACISCurve::WriteRecordName(GConverter& converter) {
    // The keyword is put out without WriteWord, whose trailing blank would split the name: ellipse
    // gives "ellipse-curve".
    const ACISWord keyword = geometry ? geometry->Keyword() : ACISWord::null_curve;
    *SAT(converter).dataStream << WordText(keyword) << '-';
    SAT(converter).WriteWord(ACISWord::curve);
}

void ACISCurve::WriteRecordData(GConverter& converter) {
    // The entity's fields come before the geometry's, in the order the reading constructor takes
    // them.
    ACISEntity::WriteRecordData(converter);
    if (geometry) geometry->WriteRecordData(converter);
}

void ACISCurve::CreateModel(GConverter& converter) {
    if (geometry) geometry->CreateModel(converter);
}
