/*
 * Converts spline surfaces between the kernel and their SAT text, in one layout for versions from
 * 103 and an all-number header for older ones. Reading gathers degree, closure, end letters and
 * knots per direction, derives the size of the control net from the knots, then reads the points
 * and builds the surface. Writing first turns the record's surface into a B-spline over its
 * parameter range, then puts out header, knots and points in the order the reader expects. Any
 * change to one side's field order has to be made on the other.
 */
#include "solidport/sat/ACISBs3Surface.h"

#include "hostapi/kernel/NurbsForms.h"
#include "solidport/frame/NurbsKnots.h"
#include "solidport/sat/ACISBs3Curve.h"
#include "solidport/sat/ACISBsCurveField.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISSurface.h"

namespace {

// Singularity of one direction as the field writes it, by code.
constexpr ACISWord kSingularityWords[] = {ACISWord::none, ACISWord::low, ACISWord::high, ACISWord::both};

// What the field says about one parameter direction, filled step by step by the readers below. The
// degree must be in place before the knots are read, and the closure before the singularity word.
struct Direction {
    int degree = 0;
    // 0 open, 1 closed, 2 periodic.
    int closure = 0;
    // End letters for SetOriginal: 'D' for a collapsed end, otherwise a letter chosen by the
    // closure. They stay '?' for files before version 103, whose singularity numbers are skipped.
    char lowEnd = '?';
    char highEnd = '?';
    SArray<double> knots{0, 16};
};

using bsfield::Fail;

bool ReadDegree(ACISConverter& converter, Direction& direction) {
    direction.degree = converter.ReadInteger();
    if (direction.degree > 0 && direction.degree <= bsfield::maxDegree) return true;
    Fail(converter);
    return false;
}

// From version 103: a closure word; another word fails.
bool ReadClosure(ACISConverter& converter, Direction& direction) {
    const int closure = bsfield::ReadClosure(converter);
    if (closure < 0) return false;
    direction.closure = closure;
    return true;
}

// From version 103: the end letters of a singularity word; an unknown word leaves them '?'.
void ReadSingularity(ACISConverter& converter, Direction& direction) {
    // Indexed by closure, so ReadClosure has to run first for the same direction.
    static constexpr char plainEnd[] = {'B', 'C', 'P'};
    converter.ReadToken();
    if (converter.TokenIs(ACISWord::both)) {
        direction.lowEnd = direction.highEnd = 'D';
    } else if (converter.TokenIs(ACISWord::low)) {
        direction.lowEnd = 'D', direction.highEnd = 'B';
    } else if (converter.TokenIs(ACISWord::high)) {
        direction.lowEnd = 'B', direction.highEnd = 'D';
    } else if (converter.TokenIs(ACISWord::none)) {
        direction.lowEnd = direction.highEnd = plainEnd[direction.closure];
    }
}

// A direction's knot list; its knots may not promise more control lines than the file holds.
bool ReadKnots(ACISConverter& converter, std::int32_t pairs, Direction& direction, bool rational) {
    // A rational point carries a weight as well, so it needs more text, and the same remaining
    // input allows fewer knots.
    return ReadKnotList(converter, pairs, direction.degree,
                        rational ? kMinPointText + kMinRealText : kMinPointText, direction.knots);
}

// The result indexes kSingularityWords: a collapsed upper end alone gives 2, both ends give 3.
int Singularity(bool low, bool high) {
    return (low ? 1 : 0) + (high ? 2 : 0);
}

} // namespace

MbSplineSurface* ReadBs3Surface(ACISConverter& converter) {
    Direction u, v;
    bool rational = false;
    if (converter.version >= 103) {
        if (!bsfield::ReadKind(converter, rational)) return nullptr;
        if (!ReadDegree(converter, u) || !ReadDegree(converter, v)) return nullptr;
        // The word for the rational direction is skipped: a rational net has a weight at every
        // point, whichever direction it names.
        if (rational) converter.ReadToken();
        if (!ReadClosure(converter, u) || !ReadClosure(converter, v)) return nullptr;
        ReadSingularity(converter, u);
        ReadSingularity(converter, v);
        // Here both pair counts stand before both knot lists, while the older form puts each count
        // directly before its own list.
        const std::int32_t uPairs = converter.ReadInteger();
        const std::int32_t vPairs = converter.ReadInteger();
        if (!ReadKnots(converter, uPairs, u, rational) || !ReadKnots(converter, vPairs, v, rational))
            return nullptr;
    } else {
        // A negative first number is how the older form says that there is no surface, so this
        // returns null without failing the stream.
        if (converter.ReadInteger() < 0) return nullptr;
        converter.ReadInteger();
        if (converter.ReadInteger() != 3) {
            Fail(converter);
            return nullptr;
        }
        if (!ReadDegree(converter, u) || !ReadDegree(converter, v)) return nullptr;
        converter.ReadInteger();
        converter.ReadInteger();
        const bool uRational = converter.ReadInteger() != 0;
        const bool vRational = converter.ReadInteger() != 0;
        rational = uRational || vRational;
        // A periodic direction, written as 2, is taken as closed. Nothing is lost for the surface
        // built below, which only asks whether the closure is above 0.
        u.closure = converter.ReadInteger() > 0 ? 1 : 0;
        v.closure = converter.ReadInteger() > 0 ? 1 : 0;
        converter.ReadInteger();
        converter.ReadInteger();
        if (!ReadKnots(converter, converter.ReadInteger(), u, rational) ||
            !ReadKnots(converter, converter.ReadInteger(), v, rational))
            return nullptr;
    }

    // A clamped vector has degree + 1 more knots than control points: nine knots of degree 3 give
    // 5 columns. Columns run along u and rows along v.
    const std::int64_t columns = std::int64_t(u.knots.count) - u.degree - 1;
    const std::int64_t rows = std::int64_t(v.knots.count) - v.degree - 1;
    std::int64_t points = 0;
    // Each knot list was checked alone, but the product of the two counts can still be far larger
    // than the input. Checking it before SetSize keeps a bad header from causing a huge
    // allocation; dividing the remaining input, rather than multiplying the points, avoids an
    // overflow.
    if (columns < 1 || rows < 1 || __builtin_mul_overflow(columns, rows, &points) ||
        points > RemainingInput(converter) / kMinPointText) {
        Fail(converter);
        return nullptr;
    }
    Array2<MbCartPoint3D> net;
    Array2<double> weights;
    net.SetSize(std::uint32_t(rows), std::uint32_t(columns));
    weights.SetSize(std::uint32_t(rows), std::uint32_t(columns));
    for (std::uint32_t row = 0; row < net.rowCount; ++row)
        for (std::uint32_t column = 0; column < net.columnCount; ++column) {
            // The u index runs fastest, as in the writer. Points without a weight in the text get
            // 1.0.
            net(row, column) = converter.ReadPoint();
            weights(row, column) = rational ? converter.ReadReal() : 1.0;
            if (converter.dataStream->fail()) return nullptr;
            if (!converter.StepProgress(converter.position)) {
                Fail(converter);
                return nullptr;
            }
        }

    UnclampPeriodicNurbs(net, weights, u.closure > 0, u.degree, u.knots, v.closure > 0, v.degree, v.knots);
    // The kernel takes orders, one above the degrees in the file: a cubic direction passes 4.
    auto* surface = new MbSplineSurface(u.degree + 1, v.degree + 1, u.closure > 0, v.closure > 0, net,
                                        weights, u.knots, v.knots);
    if (!surface->IsValid()) {
        // Knots or weights the kernel cannot evaluate: a surface at the origin would pass for one.
        delete surface;
        Fail(converter);
        return nullptr;
    }
    surface->SetOriginal(u.lowEnd, u.highEnd, v.lowEnd, v.highEnd);
    return surface;
}

// Expects clamped end knots, because WriteKnotList takes one off each end run; the overload for a
// record calls UnClampedV(false) and UnClampedU(false) beforehand. A periodic flag counts only
// where the B-spline itself is closed in that direction.
void WriteBs3Surface(ACISConverter& converter, const MbSplineSurface& nurbs, bool uPeriodic, bool vPeriodic) {
    const std::int32_t rows = nurbs.GetPointsVCount(), columns = nurbs.GetPointsUCount();
    bool rowsConstant = true, columnsConstant = true;
    for (std::int32_t row = 0; row < rows; ++row)
        for (std::int32_t column = 0; column < columns; ++column) {
            const double w = nurbs.GetWeight(row, column);
            // With the rows (1, 1) and (2, 2) the weight changes only from row to row:
            // rowsConstant holds, columnsConstant does not, and the surface is rational in v
            // alone. If both hold, all weights are equal and cancel out, so even a common weight
            // of 2 is written as non-rational.
            rowsConstant = rowsConstant && w == nurbs.GetWeight(row, 0);
            columnsConstant = columnsConstant && w == nurbs.GetWeight(0, column);
        }
    const int uDegree = nurbs.GetUOrder() - 1, vDegree = nurbs.GetVOrder() - 1;
    const int uClosure = nurbs.IsUClosed() ? (uPeriodic ? 2 : 1) : 0;
    const int vClosure = nurbs.IsVClosed() ? (vPeriodic ? 2 : 1) : 0;
    const int uSingularity = Singularity(nurbs.GetPoleUMin(), nurbs.GetPoleUMax());
    const int vSingularity = Singularity(nurbs.GetPoleVMin(), nurbs.GetPoleVMax());
    const bool rational = !(rowsConstant && columnsConstant);
    SArray<double> uKnots(0, 16), vKnots(0, 16);
    SArray<int> uRuns(0, 16), vRuns(0, 16);
    nurbs.GetUKnots(uKnots);
    KnotMultiplicities(uKnots, uRuns);
    nurbs.GetVKnots(vKnots);
    KnotMultiplicities(vKnots, vRuns);

    std::ostream& out = *converter.dataStream;
    if (converter.version >= 103) {
        converter.WriteWord(rational ? ACISWord::nurbs : ACISWord::nubs);
        converter.WriteInteger(uDegree);
        converter.WriteInteger(vDegree);
        if (rational) out << (rowsConstant ? "v" : columnsConstant ? "u" : WordText(ACISWord::both)) << ' ';
        converter.WriteWord(bsfield::closureWords[uClosure]);
        converter.WriteWord(bsfield::closureWords[vClosure]);
        converter.WriteWord(kSingularityWords[uSingularity]);
        converter.WriteWord(kSingularityWords[vSingularity]);
        converter.WriteInteger(uRuns.count);
        WriteBareInteger(converter, vRuns.count);
        out << kACISLineBreak;
        WriteKnotList(converter, uKnots, false);
        WriteKnotList(converter, vKnots, false);
    } else {
        // The order matches the older branch of ReadBs3Surface. The two numbers after the degrees
        // count the knot spans when inner knots are simple: nine clamped knots of degree 3 give 9
        // - 6 - 1 = 2.
        for (int head : {0, 0, 3, uDegree, vDegree, int(uKnots.count) - 2 * uDegree - 1,
                         int(vKnots.count) - 2 * vDegree - 1, rowsConstant ? 0 : 1, columnsConstant ? 0 : 1,
                         uClosure, vClosure, uSingularity, vSingularity})
            converter.WriteInteger(head);
        WriteKnotList(converter, uKnots);
        WriteKnotList(converter, vKnots);
    }
    for (std::int32_t row = 0; row < rows; ++row)
        for (std::int32_t column = 0; column < columns; ++column) {
            const MbCartPoint3D& p = nurbs.GetPoint(row, column);
            converter.WriteReal(p.x);
            converter.WriteReal(p.y);
            // The last number of a line is written bare, before the line break: the weight for a
            // rational surface, z for any other.
            if (rational) converter.WriteReal(p.z);
            WriteBareReal(converter, rational ? nurbs.GetWeight(row, column) : p.z);
            out << kACISLineBreak;
        }
}

void WriteBs3Surface(ACISConverter& converter, ACISSurfaceType& record) {
    MbSplineSurface* nurbs = nullptr;
    if (record.surface) {
        // A record read from a file has no face surface: its surface is written whole.
        double uRange[2], vRange[2];
        NormalizeParamRegSrf(record.faceSurface ? *record.faceSurface : *record.surface, uRange, vRange);
        nurbs = NurbsSurfaceOf(*record.surface, uRange[0], uRange[1], vRange[0], vRange[1]);
    }
    if (!nurbs) {
        // Both forms of "no surface" are ones the reader knows: the word from version 103, a
        // negative first number before it.
        if (converter.version >= 103)
            converter.WriteWord(ACISWord::nullbs);
        else
            converter.WriteInteger(-1);
        return;
    }
    // Holds the B-spline while it is changed and written; the Release at the end is its
    // counterpart.
    nurbs->AddRef();
    nurbs->UnClampedV(false);
    nurbs->UnClampedU(false);
    // Writing changes the record too: the mapping onto the record's own parameter ranges is kept
    // in it. It is set only when there is a B-spline to write, so on the early return above it
    // keeps its former value.
    record.mapping =
        nurbs->SetLimitParam(record.uRange[0], record.uRange[1], record.vRange[0], record.vRange[1]);
    WriteBs3Surface(converter, *nurbs, record.surface->IsUClosed(), record.surface->IsVClosed());
    nurbs->Release();
}
