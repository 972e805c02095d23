/*
 * Moves 3D B-spline curves between the kernel and the bs3_curve field, and holds helpers that go
 * with them: knot lists, which the surface field uses too, tests for varying weights and collapsed
 * surface ends, and a counted list of reals. Curve writing adjusts a B-spline made from the kernel
 * curve and passes it to bsfield::Write. ReadKnotList and WriteKnotList mirror each other: the
 * writer drops one knot from each end run and the reader puts it back.
 */
#include "solidport/sat/ACISBs3Curve.h"

#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/frame/NurbsKnots.h"
#include "solidport/sat/ACISBsCurveField.h"
#include "solidport/sat/ACISEntity.h"

namespace {

constexpr std::int32_t maxKnotPairs = 1000000;
constexpr std::int32_t maxArrayCount = 1000000;

} // namespace

MbNurbs3D* NurbsForm(const MbCurve3D& curve) {
    return NurbsCurveOf(curve, true);
}

bool WriteBs3Curve(ACISConverter& converter, const MbCurve3D* curve, const double* range, bool forward,
                   bool exactOnly) {
    MbRef<MbNurbs3D> nurbs(curve ? NurbsCurveOf(*curve, exactOnly) : nullptr);
    if (!nurbs) {
        bsfield::WriteNoCurve(converter);
        return false;
    }
    nurbs->UnClamped(false);
    if (!forward) nurbs->Inverse();
    if (range) nurbs->SetLimitParam(range[0], range[1]);
    // A null curve has already left through the null B-spline, so curve can be used here.
    // Closedness is asked of the source curve, not of the B-spline.
    bsfield::Write(converter, *nurbs, curve->IsClosed());
    return true;
}

MbNurbs3D* ReadBs3Curve(ACISConverter& converter) {
    return bsfield::Read<MbNurbs3D>(converter);
}

bool HasVaryingWeights(const SArray<double>& weights) {
    // The negated comparison makes a NaN count as varying. Fewer than two weights give false.
    for (std::uint32_t i = 1; i < weights.count; ++i)
        if (!(std::fabs(weights[0] - weights[i]) < Math::LengthEps)) return true;
    return false;
}

void ProbeSurfaceDegeneracy(const MbSurface& surface, std::int32_t& uCode, std::int32_t& vCode) {
    // An isoline shorter than the 2D length tolerance is a point; one the kernel cannot make says
    // nothing about its end.
    const auto degenerate = [](MbCurve3D* isoline) {
        MbRef<MbCurve3D> held(isoline);
        return held && held->CalculateLength(held->GetTMin(), held->GetTMax()) < Math::LengthEps;
    };
    const double u0 = surface.GetUMin(), u1 = surface.GetUMax(), v0 = surface.GetVMin(),
                 v1 = surface.GetVMax();
    // These isolines hold u fixed and run along v; if both the one at u0 and the one at u1
    // collapse, the code is 1 + 2 = 3.
    if (uCode == -1)
        uCode = (degenerate(CurveV(surface, u0, v0, v1)) ? 1 : 0) +
                (degenerate(CurveV(surface, u1, v0, v1)) ? 2 : 0);
    if (vCode == -1)
        vCode = (degenerate(CurveU(surface, v0, u0, u1)) ? 1 : 0) +
                (degenerate(CurveU(surface, v1, u0, u1)) ? 2 : 0);
}

// The list has to come in empty, since the end knots are taken from its two ends. For degree 3 the
// pairs (0, 3), (1, 1), (2, 3) give seven knots; repeating the first and last makes nine, which
// stand for 9 - 3 - 1 = 5 control points.
bool ReadKnotList(ACISConverter& converter, std::int32_t pairs, int degree, std::int64_t pointText,
                  SArray<double>& knots) {
    if (pairs <= 1 || pairs >= maxKnotPairs) {
        bsfield::Fail(converter);
        return false;
    }
    // Every control point the knots promise needs its text in the rest of the file.
    const std::int64_t limit = RemainingInput(converter) / pointText + degree + 1;
    for (std::int32_t i = 0; i < pairs; ++i) {
        const double knot = converter.ReadReal();
        const std::int32_t multiplicity = converter.ReadInteger();
        if (converter.dataStream->fail()) return false;
        // Checked before the copies are added, so the list cannot outgrow what the rest of the
        // input could back.
        if (multiplicity <= 0 || multiplicity > degree || std::int64_t(knots.count) + multiplicity > limit ||
            !converter.StepProgress(converter.position)) {
            bsfield::Fail(converter);
            return false;
        }
        for (std::int32_t k = 0; k < multiplicity; ++k) knots.Add(knot);
    }
    const double first = knots[0], last = knots[knots.count - 1];
    knots.InsertAt(0, first);
    knots.Add(last);
    return true;
}

void WriteKnotList(ACISConverter& converter, const SArray<double>& knots, bool withCount) {
    SArray<int> runs(0, 16);
    KnotMultiplicities(knots, runs);
    std::ostream& out = *converter.dataStream;
    if (withCount) {
        WriteBareInteger(converter, runs.count);
        out << kACISLineBreak;
    }
    std::uint32_t first = 0;
    for (std::uint32_t i = 0; i < runs.count; ++i) {
        // Each end run goes out one shorter: 0 0 0 0 1 2 2 2 2 becomes the pairs (0, 3), (1, 1),
        // (2, 3).
        const bool end = i == 0 || i + 1 == runs.count;
        converter.WriteReal(knots[first]);
        WriteBareInteger(converter, runs[i] - (end ? 1 : 0));
        out << (i + 1 == runs.count || (!end && i % 5 == 0) ? kACISLineBreak : " ");
        first += std::uint32_t(runs[i]);
    }
}

void ACISArDouble::Read(ACISConverter& converter) {
    const std::int32_t count = converter.ReadInteger();
    if (!converter.dataStream->good() || count <= 0 || count >= maxArrayCount) return;
    for (std::int32_t i = 0; i < count && converter.dataStream->good(); ++i) {
        const double value = converter.ReadReal();
        // A value that merely reached the end of the input is kept; the loop condition then stops
        // the reading, so fewer than count values may be added.
        if (converter.dataStream->fail()) return;
        values.Add(value);
    }
}

void ACISArDouble::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    std::ostream& out = *sat.dataStream;
    sat.WriteInteger(values.count);
    for (std::uint32_t i = 0; i < values.count; ++i) {
        WriteBareReal(sat, values[i]);
        if (i > 0 && i % 10 == 0) out << kACISLineBreak;
        out << ' ';
    }
    out << kACISLineBreak;
}
