/*
 * Carries revolution, sum and offset surfaces between SAT fields and exact kernel surfaces. On
 * import a constructor reads the fields in file order, and CreateModel later builds the embedded
 * curves or base surface and gives the resulting kernel surface to the owner, unless the owner
 * already has one of that kind. For export, revolution and sum have constructors that derive the
 * fields from the owner's kernel surface and face ranges. WriteRecordData repeats the reader's
 * field order, and both sides switch at version 500 between plain ranges with discontinuities and
 * the newer common data.
 */
#include "solidport/sat/ACISRotsur.h"

#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISEntity.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISSurface.h"

#include <cmath>

namespace {

// Closure code of a curve: 2 periodic, 1 closed, 0 open.
std::int32_t Closure(const MbCurve3D& curve) {
    return curve.IsClosed() ? (curve.IsPeriodic() ? 2 : 1) : 0;
}

// Singularity code of a direction from its two ends.
std::int32_t Singularity(bool low, bool high) {
    // The two ends are added as bits: 0 for neither, 1 for the low end, 2 for the high end, 3 for
    // both.
    return (low ? 1 : 0) + (high ? 2 : 0);
}

// Where the surface has no normal direction.
bool DegenerateAt(const MbSurface& surface, double u, double v) {
    MbVector3D du, dv;
    surface.DeriveU(u, v, du);
    surface.DeriveV(u, v, dv);
    // The cross product of the two derivatives vanishes where one of them is zero, as at the apex
    // of a cone, or where they are parallel.
    return (du | dv).Length() < Math3D::lengthEpsilon;
}

// A copy of the curve moved by a vector and cut to [t1, t2]; null when that leaves no curve. A
// straight piece stays a segment, so that it is written as a straight.
MbCurve3D* MovedPiece(const MbCurve3D& curve, const MbVector3D& shift, double t1, double t2) {
    if (curve.IsA() == st_LineSegment3D || curve.IsA() == st_Line3D) {
        MbCartPoint3D p1, p2;
        curve.PointOn(t1, p1);
        curve.PointOn(t2, p2);
        return new MbLineSegment3D(p1 + shift, p2 + shift);
    }
    // Move changes a curve in place, so it works on a duplicate; the source still belongs to the
    // kernel surface being exported.
    MbCurve3D* copy = curve.Duplicate();
    copy->Move(shift);
    MbCurve3D* piece = copy->Trimmed(t1, t2, 1);
    copy->Release();
    return piece;
}

// Export: the profile ready for the record, in one NURBS curve where the kernel has an exact form;
// the reference held on the curve passes to the result.
MbCurve3D* ExportProfile(MbCurve3D* curve) {
    if (!curve || curve->IsA() == st_Nurbs3D) return curve;
    MbNurbs3D* nurbs = NurbsCurveOf(*curve, true);
    if (!nurbs) return curve;
    // The reference on the old curve is given up and one is taken on the new, so the caller
    // releases exactly once whichever curve it gets back. A curve without an exact NURBS form has
    // been returned unchanged above.
    curve->Release();
    return AddRefItem(nurbs);
}

// The reader's ranges before version 500: two interval fields, and the discontinuity arrays.
void ReadOldCommonData(ACISSplSur& record, ACISConverter& converter) {
    record.ReadRanges(converter);
    record.ReadDiscontinuities(converter);
}

// Must stay in step with the version test in the reading constructors, or the fields after it
// would be read from the wrong place.
void WriteCommonData(ACISSplSur& record, ACISConverter& converter) {
    if (converter.version >= 500) {
        record.WriteNone(converter);
    } else {
        record.WriteRanges(converter);
        record.WriteDiscontinuities(converter);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Revolution

ACISRotsur::ACISRotsur(ACISConverter& converter, ACISSpline& owner_) : ACISSplSur(&owner_) {
    profile.reset(ReadEmbeddedCurve(converter));
    axisPoint = converter.ReadPoint();
    axisDirection = converter.ReadVector();
    if (converter.version >= 500)
        Read(converter);
    else
        ReadOldCommonData(*this, converter);
    owner->pcurveFlag = 1;
}

ACISRotsur::ACISRotsur(ACISSpline& owner_) : ACISSplSur(&owner_) {
    owner->pcurveFlag = 1;
    double u[2], v[2];
    NormalizeParamRegSrf(*owner->faceSurface, u, v);
    const auto& revolution = static_cast<const MbRevolutionSurface&>(*owner->surface);
    MbCurve3D* turned = revolution.GetProfile().Duplicate();
    // The profile is turned to where the face begins, so that v can start at 0 in the record. A
    // face from v = 1 to v = 3 gets its profile turned by 1 and the owner's range 0 to 2.
    turned->Transform(revolution.Rotation(v[0]));
    MbCurve3D* curve = ExportProfile(AddRefItem(turned->Trimmed(u[0], u[1], 1)));
    turned->Release();
    // The profile stays null in this case, which CreateModel checks for.
    if (!curve) return;
    profile.reset(MakeSatCurve(*curve, true, false));
    if (curve->IsClosed()) uClosure = curve->IsPeriodic() ? 2 : 1;
    curve->Release();
    owner->SetParamRanges(profile->rangeStart, profile->rangeEnd, 0, v[1] - v[0], true);
    uRange[0] = owner->uRange[0], uRange[1] = owner->uRange[1];
    // The record describes the full turn, periodic in v, however little of it the face covers; the
    // face's own part is in the owner's ranges set above.
    vRange[0] = 0, vRange[1] = Math::PI2;
    uSingularity = Singularity(revolution.GetPoleUMin(), revolution.GetPoleUMax());
    vClosure = 2;
    axisPoint = revolution.GetAxis().GetOrigin();
    axisDirection = revolution.GetAxis().GetAxisZ();
}

ACISRotsur::~ACISRotsur() = default;

void ACISRotsur::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::rotsur);
}

void ACISRotsur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteEmbeddedCurve(sat, profile.get(), true);
    sat.WritePoint(axisPoint);
    sat.WriteVector(axisDirection);
    WriteCommonData(*this, sat);
}

void ACISRotsur::CreateModel(GConverter& converter) {
    // A surface already in place is kept, so a repeated call does not build a second one.
    if (owner->surface && owner->surface->IsA() == st_RevolutionSurface) return;
    if (!profile) return;
    profile->CreateModel(converter);
    if (!profile->curve) return;
    profile->ApplySense();
    owner->SetSurface(new MbRevolutionSurface(*profile->curve, axisPoint, axisDirection, Math::PI2, true));
}

// ---------------------------------------------------------------------------------------------
// Sum

ACISSumsur::ACISSumsur(ACISConverter& converter, ACISSpline& owner_) : ACISSplSur(&owner_) {
    firstCurve.reset(ReadEmbeddedCurve(converter));
    secondCurve.reset(ReadEmbeddedCurve(converter));
    referencePoint = converter.ReadPoint();
    if (converter.version >= 500)
        Read(converter);
    else
        ReadOldCommonData(*this, converter);
    owner->pcurveFlag = 1;
}

ACISSumsur::ACISSumsur(ACISSpline& owner_) : ACISSplSur(&owner_) {
    owner->pcurveFlag = 1;
    double u[2], v[2];
    NormalizeParamRegSrf(*owner->faceSurface, u, v);
    const auto& sum = static_cast<const MbExpansionSurface&>(*owner->surface);
    MbCartPoint3D a, b;
    sum.GetCurveA().PointOn(u[0], a);
    sum.GetCurveB().PointOn(v[0], b);
    // A point of the surface is A(u) + B(v) - R. Each curve is moved by the other's start minus R,
    // which puts both on the surface, meeting at the face's corner. Along one axis, with R = 1, A
    // starting at 2 and B at 5, A moves by 4 and B by 1; both then start at 6, which is 2 + 5 - 1.
    // With that corner as the new reference the sum gives the same surface.
    MbCurve3D* curveA = AddRefItem(MovedPiece(sum.GetCurveA(), b - sum.GetReference(), u[0], u[1]));
    MbCurve3D* curveB = AddRefItem(MovedPiece(sum.GetCurveB(), a - sum.GetReference(), v[0], v[1]));
    if (curveA && curveB) {
        firstCurve.reset(MakeSatCurve(*curveA, true, false));
        secondCurve.reset(MakeSatCurve(*curveB, true, false));
        owner->SetParamRanges(firstCurve->rangeStart, firstCurve->rangeEnd, secondCurve->rangeStart,
                              secondCurve->rangeEnd, true);
        uRange[0] = owner->uRange[0], uRange[1] = owner->uRange[1];
        vRange[0] = owner->vRange[0], vRange[1] = owner->vRange[1];
        uClosure = Closure(*curveA);
        vClosure = Closure(*curveB);
        const double uMid = (u[0] + u[1]) * 0.5, vMid = (v[0] + v[1]) * 0.5;
        // Each border is probed at the middle of the other direction, away from the corners, where
        // a neighbouring border could also be degenerate.
        uSingularity = Singularity(DegenerateAt(sum, u[0], vMid), DegenerateAt(sum, u[1], vMid));
        vSingularity = Singularity(DegenerateAt(sum, uMid, v[0]), DegenerateAt(sum, uMid, v[1]));
        // The start of the moved second curve is the corner shared with the first, hence the new
        // reference point.
        curveB->PointOn(curveB->GetTMin(), referencePoint);
    }
    // Released outside the branch, since one piece may exist when the other could not be made.
    ReleaseItem(curveA);
    ReleaseItem(curveB);
}

ACISSumsur::~ACISSumsur() = default;

void ACISSumsur::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::sumsur);
}

void ACISSumsur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteLineBreak(sat);
    WriteEmbeddedCurve(sat, firstCurve.get(), true);
    WriteEmbeddedCurve(sat, secondCurve.get(), true);
    sat.WritePoint(referencePoint);
    WriteLineBreak(sat);
    WriteCommonData(*this, sat);
}

void ACISSumsur::CreateModel(GConverter& converter) {
    if (owner->surface &&
        (owner->surface->IsA() == st_ExtrusionSurface || owner->surface->IsA() == st_ExpansionSurface))
        return;
    if (!firstCurve || !secondCurve) return;
    firstCurve->CreateModel(converter);
    secondCurve->CreateModel(converter);
    if (!firstCurve->curve || !secondCurve->curve) return;
    firstCurve->ApplySense();
    MbSurface* sum = nullptr;
    // Only an unbounded line makes an extrusion surface; a line segment has another type and goes
    // the expansion way.
    if (secondCurve->curve->IsA() == st_Line3D) {
        sum = new MbExtrusionSurface(static_cast<const MbLine3D&>(*secondCurve->curve), referencePoint,
                                     *firstCurve->curve, true);
    } else {
        secondCurve->ApplySense();
        sum = new MbExpansionSurface(referencePoint, *firstCurve->curve, *secondCurve->curve, true, true);
    }
    owner->SetSurface(sum);
}

// ---------------------------------------------------------------------------------------------
// Offset

ACISOffsur::ACISOffsur(ACISConverter& converter, ACISSpline& owner_) : ACISSplSur(&owner_), distance(0) {
    baseSurface.reset(ReadEmbeddedSurface(converter));
    distance = converter.ReadReal();
    // Older files hold the four range ends here, ahead of the sense fields, while the common data
    // of newer ones follows after them.
    if (converter.version < 500)
        for (double* end : {&uRange[0], &uRange[1], &vRange[0], &vRange[1]}) *end = converter.ReadReal();
    const bool reversed = converter.version < 200
                              ? converter.ReadInteger() != 0
                              : ReadWordPair(converter, ACISWord::reversed, ACISWord::forward);
    // Reversing the base turns its normal, so the distance has to change sign together with the
    // owner's sense: a distance of 3 becomes -3. The second word, present from version 202 on,
    // turns the sense alone; if both say reversed, the owner's sense ends as it began and only the
    // distance stays negated.
    if (reversed) {
        owner->forward = !owner->forward;
        distance = -distance;
    }
    if (converter.version >= 202 && ReadWordPair(converter, ACISWord::reversed, ACISWord::forward))
        owner->forward = !owner->forward;
    if (converter.version >= 500) Read(converter);
}

ACISOffsur::~ACISOffsur() = default;

void ACISOffsur::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::offsur);
}

void ACISOffsur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    WriteEmbeddedSurface(sat, baseSurface.get(), true);
    WriteBareReal(sat, distance);
    WriteLineBreak(sat);
    if (sat.version < 500)
        for (double end : {uRange[0], uRange[1], vRange[0], vRange[1]}) sat.WriteReal(end);
    // The sense is written as forward because the reader has already worked any reversal into the
    // distance and the owner's flag; writing it again would apply it twice.
    if (sat.version < 200)
        sat.WriteInteger(0);
    else
        sat.WriteWord(ACISWord::forward);
    if (sat.version >= 202) sat.WriteWord(ACISWord::forward);
    if (sat.version >= 500) WriteNone(sat);
}

void ACISOffsur::CreateModel(GConverter& converter) {
    if (owner->surface && owner->surface->IsA() == st_OffsetSurface) return;
    if (!baseSurface) return;
    baseSurface->CreateModel(converter);
    if (baseSurface->surface) owner->SetSurface(new MbOffsetSurface(*baseSurface->surface, distance, true));
    // Taken only after the base has been built, and also when the base gave no kernel surface.
    owner->mapping = baseSurface->mapping;
    owner->pcurveFlag = baseSurface->pcurveFlag;
}
