/*
 * Carries 2D parameter curves to and from the bs2_curve field. Writing takes a B-spline from
 * NurbsForm, adjusts it in place and hands it to the shared bsfield writer; reading is left wholly
 * to the matching bsfield reader.
 */
#include "solidport/sat/ACISBs2Curve.h"

#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbNurbs.h"
#include "solidport/sat/ACISBsCurveField.h"

MbNurbs* NurbsForm(const MbCurve& curve) {
    const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
    auto nurbs = std::make_unique<MbNurbs>();
    bool made = false;
    switch (curve.IsA()) {
    case pt_Nurbs:
        // A duplicate, because WriteBs2Curve reverses, maps and rescales the result in place and
        // must leave the caller's curve alone.
        return static_cast<MbNurbs*>(curve.Duplicate());
    case pt_Line:
    case pt_LineSegment:
        made = bsfield::Segment(curve, t1, t2, *nurbs);
        break;
    case pt_Arc: {
        const auto& arc = static_cast<const MbArc&>(curve);
        made = bsfield::ConicArc(arc.GetCentre(), arc.GetAxisA(), arc.GetAxisB(), t1, t2, *nurbs);
        break;
    }
    default:
        break;
    }
    return made ? nurbs.release() : nullptr;
}

bool WriteBs2Curve(ACISConverter& converter, const MbCurve* curve, const MbMatrix* map, const double* range,
                   bool forward) {
    MbRef<MbNurbs> nurbs(curve ? NurbsForm(*curve) : nullptr);
    if (!nurbs) {
        bsfield::WriteNoCurve(converter);
        return false;
    }
    nurbs->UnClamped(false);
    // Reversal comes first, so the mapping and the range apply to the curve in its written
    // direction.
    if (!forward) nurbs->Inverse();
    if (map) nurbs->Transform(*map);
    if (range) nurbs->SetLimitParam(range[0], range[1]);
    bsfield::Write(converter, *nurbs, curve->IsClosed());
    return true;
}

MbNurbs* ReadBs2Curve(ACISConverter& converter) {
    return bsfield::Read<MbNurbs>(converter);
}
