/*
 * Reads, writes and builds the intcurve subtypes from one table, whose rows give a subtype's
 * keyword, the way its kernel curve is built, the int_cur form it writes and its own fields in
 * file order. One shared class walks its row to make the slots, to read them and to write them, so
 * a subtype differs from its siblings by its row alone. In the stream the int_cur data comes
 * first, then the row's fields, filtered by the converter's version. On import the resulting curve
 * goes into the owning intcurve; the two offset builders defined here do nothing when the owner
 * already has one.
 */
#include "solidport/sat/ACISIntCurveTypes.h"

#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISLaw.h"

#include <cmath>
#include <initializer_list>

namespace {

// Kinds of the subtypes' own fields. range: an interval into the int_cur data's range; lineBreak
// is written only.
enum class Field : std::uint8_t {
    real,
    interval,
    range,
    side,
    hand,
    continuity,
    curve,
    law,
    lawList,
    lineBreak
};

// A field is present from version `from` and below version `below`; a real starts at `initial`.
struct FieldSpec {
    Field kind;
    // With the defaults a field is present at any version under 1 << 30. The upper bound is
    // exclusive: {Field::real, 0, 500} is read at version 499 and skipped at 500.
    std::int32_t from = 0;
    std::int32_t below = 1 << 30;
    double initial = 0;
};

// How the intcurve's kernel curve is built when the int_cur data brought none: on side 1, then on
// side 2; on the side the record names; on an offset of a side's surface (offintcur); along an
// offset of the base curve's surface (offsurfintcur).
enum class Build : std::uint8_t { bothSides, namedSide, offsetSurfaces, offsetCurve };

// The int_cur form a subtype writes: always the full form, or the summary when one was read.
enum class Form : std::uint8_t { full, summaryOrFull };

// Below sideVersion a record holds neither side nor hand. From 105 to 199 the choice is stored as
// an integer, from wordVersion on as a word.
constexpr std::int32_t sideVersion = 105;
constexpr std::int32_t wordVersion = 200;

// Shared by the four rows built on a named side. A version 104 record lacks the field, and
// firstSide then keeps its initial true.
const FieldSpec sideField{Field::side, sideVersion};

} // namespace

// Stands at global scope, outside the unnamed namespaces, because the class in the header declares
// it there and keeps a pointer to a row.
struct SubtypeRow {
    ACISWord keyword;
    Build build;
    Form form;
    // Copying a row copies only the view of its field array, so a copy must not outlive the row it
    // came from. The rows of the table keep their arrays for the whole run.
    std::initializer_list<FieldSpec> fields;
};

namespace {

// Reals, intervals and laws are addressed by their position among the row's fields of the same
// kind. A real inserted ahead of the others in offintcur or offsurfintcur would shift the indexes
// that the build methods use. offsetintcur has seven real slots: five for all versions and two for
// files below 202, where later files hold two laws instead.
const SubtypeRow subtypeRows[] = {
    {ACISWord::exactcur, Build::bothSides, Form::full, {{Field::range, 201}}},
    {ACISWord::surfintcur, Build::bothSides, Form::summaryOrFull, {}},
    {ACISWord::surfcur, Build::namedSide, Form::summaryOrFull, {sideField}},
    {ACISWord::bldcur, Build::namedSide, Form::summaryOrFull, {sideField}},
    {ACISWord::offintcur, Build::offsetSurfaces, Form::full, {{Field::real}, {Field::real}}},
    {ACISWord::projcur, Build::namedSide, Form::full, {{Field::curve}, {Field::interval}, sideField}},
    {ACISWord::lawintcur,
     Build::bothSides,
     Form::full,
     {{Field::real, 0, 500},
      {Field::real, 0, 500},
      {Field::lineBreak, 0, 500},
      {Field::law},
      {Field::lawList}}},
    {ACISWord::parcur, Build::namedSide, Form::summaryOrFull, {sideField}},
    {ACISWord::offsetintcur,
     Build::bothSides,
     Form::full,
     {{Field::curve},
      {Field::real},
      {Field::real},
      {Field::real},
      {Field::real},
      {Field::real},
      {Field::lineBreak},
      {Field::law, 202},
      {Field::law, 202},
      {Field::real, 0, 202},
      {Field::real, 0, 202}}},
    {ACISWord::subsetintcur, Build::bothSides, Form::full, {{Field::continuity}, {Field::curve}}},
    {ACISWord::blndsprngcur, Build::bothSides, Form::summaryOrFull, {{Field::hand, sideVersion}}},
    // Intervals A and B, the base curve, interval C, then distance, shift and scale.
    {ACISWord::offsurfintcur,
     Build::offsetCurve,
     Form::summaryOrFull,
     {{Field::lineBreak},
      {Field::interval},
      {Field::interval},
      {Field::lineBreak},
      {Field::curve},
      {Field::lineBreak},
      {Field::interval},
      {Field::real},
      {Field::real},
      {Field::real, 0, 1 << 30, 1.0}}},
    {ACISWord::parasil,
     Build::bothSides,
     Form::full,
     {{Field::real}, {Field::real}, {Field::real}, {Field::real}}},
    {ACISWord::perspsil, Build::bothSides, Form::full, {{Field::real}, {Field::real}, {Field::real}}},
};

// An unlisted keyword falls back to the exactcur row, with that row's keyword and fields. A new
// subtype therefore needs a row here as well as its entry in the header's list.
const SubtypeRow& RowOf(ACISWord keyword) {
    for (const SubtypeRow& row : subtypeRows)
        if (row.keyword == keyword) return row;
    return subtypeRows[0];
}

bool Present(const FieldSpec& field, std::int32_t version) {
    return version >= field.from && version < field.below;
}

// A flag of two words from version 200, an integer (not 0: the first) before it.
bool ReadFlag(ACISConverter& converter, ACISWord first, ACISWord second) {
    if (converter.version < wordVersion) return converter.ReadInteger() != 0;
    return ReadWordPair(converter, first, second);
}

// Mirror of ReadFlag: below version 200 true goes out as 1 and false as 0, which ReadFlag turns
// back into the same value.
void WriteFlag(ACISConverter& converter, bool value, ACISWord first, ACISWord second) {
    if (converter.version < wordVersion)
        converter.WriteInteger(value ? 1 : 0);
    else
        converter.WriteWord(value ? first : second);
}

// "curvature" 0, "tangent" 1, anything else 2; integers before version 200.
std::int32_t ReadContinuity(ACISConverter& converter) {
    std::int32_t kind = 2;
    if (converter.version < wordVersion) {
        kind = converter.ReadInteger();
    } else {
        converter.ReadToken();
        kind = converter.TokenIs(ACISWord::curvature) ? 0 : converter.TokenIs(ACISWord::tangent) ? 1 : 2;
    }
    // Integers from old files are folded as well: 7 becomes 2, so the writer has three cases to
    // tell apart.
    return kind == 0 || kind == 1 ? kind : 2;
}

// The third case needs no keyword: any text other than the two known words reads back as 2.
void WriteContinuity(ACISConverter& converter, std::int32_t kind) {
    if (converter.version < wordVersion)
        converter.WriteInteger(kind);
    else
        *converter.dataStream << (kind == 0   ? WordText(ACISWord::curvature)
                                  : kind == 1 ? WordText(ACISWord::tangent)
                                              : "unknown")
                              << ' ';
}

// A curve on the surface offset by the distance, along the parameter curve.
MbCurve3D* OffsetSurfaceCurve(const MbSurface& surface, double distance, const MbCurve& pcurve) {
    // The parameter curve is used unchanged, because an offset surface keeps the parameters of its
    // base: the point at (u, v) only moves along the normal.
    return new MbSurfaceCurve(*new MbOffsetSurface(surface, distance, true), pcurve, true);
}

} // namespace

// ---------------------------------------------------------------------------------------------

ACISIntCurSubtype::ACISIntCurSubtype(ACISIntcurve& owner_, ACISWord keyword)
    : ACISIntCur(owner_), firstSide(true), leftHand(true), continuity(0), row(&RowOf(keyword)) {
    // Nothing is read on this path, so the slots keep their initial values; an offsurfintcur
    // starts with scale 1 rather than 0.
    InitFields();
}

// The base constructor consumes the int_cur data before the body runs, which leaves the stream at
// the first own field. InitFields must precede ReadFields, which stores reals, intervals and laws
// into existing slots by index and does not grow those lists.
ACISIntCurSubtype::ACISIntCurSubtype(ACISConverter& converter, ACISIntcurve& owner_, ACISWord keyword)
    : ACISIntCur(converter, owner_), firstSide(true), leftHand(true), continuity(0), row(&RowOf(keyword)) {
    InitFields();
    ReadFields(converter);
}

// Defined here, where ACISLaw is a complete type; the class header only declares it, and
// unique_ptr needs the full type to delete it.
ACISIntCurSubtype::~ACISIntCurSubtype() = default;

// One slot per real, interval and law of the row, at its initial value.
void ACISIntCurSubtype::InitFields() {
    // Slots are made whatever the version. An offsurfintcur gets three reals and three intervals,
    // so its builder can use reals[2] and intervals[2] without checking sizes.
    for (const FieldSpec& field : row->fields) {
        if (field.kind == Field::real) reals.push_back(field.initial);
        if (field.kind == Field::interval) intervals.emplace_back();
        if (field.kind == Field::law) laws.emplace_back();
    }
}

ACISWord ACISIntCurSubtype::Keyword() const {
    return row->keyword;
}

void ACISIntCurSubtype::ReadFields(ACISConverter& converter) {
    // Each counter also moves past an absent field, so an index means the same field at any
    // version. For offsetintcur at version 202 the reals fill slots 0 to 4, while 5 and 6 are
    // passed over and stay 0.
    std::size_t real = 0, interval = 0, law = 0;
    // Takes the end flags of a range field, which are not kept; the writer gives both ends of the
    // range as bounded.
    std::uint8_t rangeBounded[2];
    for (const FieldSpec& field : row->fields) {
        const bool present = Present(field, converter.version);
        switch (field.kind) {
        case Field::real:
            if (present) reals[real] = converter.ReadReal();
            ++real;
            break;
        case Field::interval:
            if (present) {
                Interval& into = intervals[interval];
                converter.ReadInterval(into.value[0], into.value[1], into.bounded[0], into.bounded[1]);
            }
            ++interval;
            break;
        case Field::range:
            if (present) converter.ReadInterval(range[0], range[1], rangeBounded[0], rangeBounded[1]);
            break;
        case Field::side:
            if (present) firstSide = ReadFlag(converter, ACISWord::surf1, ACISWord::surf2);
            break;
        case Field::hand:
            if (present) leftHand = ReadFlag(converter, ACISWord::left, ACISWord::right);
            break;
        case Field::continuity:
            if (present) continuity = ReadContinuity(converter);
            break;
        case Field::curve:
            if (present) curve.reset(ReadEmbeddedCurve(converter));
            break;
        case Field::law:
            if (present) laws[law].reset(ReadLaw(converter));
            ++law;
            break;
        case Field::lawList:
            if (present) {
                // The count comes from the file, so the loop also ends when the stream fails, and
                // a negative count reads nothing. A null law is stored as a null entry and so
                // keeps its place in the list.
                const std::int32_t count = converter.ReadInteger();
                for (std::int32_t i = 0; i < count && !converter.dataStream->fail(); ++i)
                    lawList.emplace_back(ReadLaw(converter));
            }
            break;
        case Field::lineBreak:
            break;
        }
    }
}

void ACISIntCurSubtype::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(row->keyword);
}

// Must follow ReadFields step by step: same row, same version test, same counters. The version
// tested is the one being written, so an offsetintcur read at 201 and written at 202 drops its
// last two reals and puts out two null laws instead.
void ACISIntCurSubtype::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    if (row->form == Form::full)
        WriteFull(sat);
    else
        WriteSummaryOrFull(sat);
    std::ostream& out = *sat.dataStream;
    std::size_t real = 0, interval = 0, law = 0;
    for (const FieldSpec& field : row->fields) {
        const bool present = Present(field, sat.version);
        switch (field.kind) {
        case Field::real:
            if (present) sat.WriteReal(reals[real]);
            ++real;
            break;
        case Field::interval:
            if (present) {
                const Interval& from = intervals[interval];
                WriteIntervalEnd(sat, from.bounded[0], from.value[0]);
                WriteIntervalEnd(sat, from.bounded[1], from.value[1]);
            }
            ++interval;
            break;
        case Field::range:
            if (present) {
                WriteIntervalEnd(sat, true, range[0]);
                WriteIntervalEnd(sat, true, range[1]);
            }
            break;
        case Field::side:
            if (present) WriteFlag(sat, firstSide, ACISWord::surf1, ACISWord::surf2);
            break;
        case Field::hand:
            if (present) WriteFlag(sat, leftHand, ACISWord::left, ACISWord::right);
            break;
        case Field::continuity:
            if (present) WriteContinuity(sat, continuity);
            break;
        case Field::curve:
            if (present) WriteEmbeddedCurve(sat, curve.get());
            break;
        case Field::law:
            if (present) WriteLaw(sat, laws[law].get());
            ++law;
            break;
        case Field::lawList:
            if (present) {
                // The size includes null entries, since WriteLaw puts out a null law for each and
                // the reader expects one law per count.
                WriteBareInteger(sat, std::int64_t(lawList.size()));
                out << kACISLineBreak;
                for (const auto& each : lawList) WriteLaw(sat, each.get());
            }
            break;
        case Field::lineBreak:
            if (present) out << kACISLineBreak;
            break;
        }
    }
}

void ACISIntCurSubtype::CreateModel(GConverter& converter) {
    // Has to come first: it puts the kernel surfaces into the owner, and the steps below build on
    // them.
    ACISIntCur::CreateModel(converter);
    switch (row->build) {
    case Build::bothSides:
        // The fit works on the approximating curve, so it runs before the side curves, which are
        // made only while the owner has no curve. For the same reason side 1 wins over side 2.
        FitOntoSurfaces();
        BuildFirstSurfaceCurve();
        BuildSecondSurfaceCurve();
        break;
    case Build::namedSide:
        // Before version 105 no side is named and both are tried, side 1 first. The version test
        // is needed for side 2, since firstSide is still true for such records and would rule it
        // out.
        if (SAT(converter).version < sideVersion || firstSide) BuildFirstSurfaceCurve();
        if (SAT(converter).version < sideVersion || !firstSide) BuildSecondSurfaceCurve();
        break;
    case Build::offsetSurfaces:
        BuildOnOffsetSurfaces();
        break;
    case Build::offsetCurve:
        // The owner's own sides are preferred; the offset of the base curve's surface is used only
        // if the owner still has no curve after them.
        BuildFirstSurfaceCurve();
        BuildSecondSurfaceCurve();
        BuildAlongOffsetCurve(converter);
        break;
    }
}

// offintcur: surface 1 offset by the first distance, else surface 2 by the second.
void ACISIntCurSubtype::BuildOnOffsetSurfaces() {
    // A side counts only with both its surface and its parameter curve. If neither pair is
    // complete, the owner is left without a curve.
    if (owner->curve) return;
    if (owner->surface1 && owner->pcurve1)
        owner->SetCurve(OffsetSurfaceCurve(*owner->surface1, reals[0], *owner->pcurve1));
    else if (owner->surface2 && owner->pcurve2)
        owner->SetCurve(OffsetSurfaceCurve(*owner->surface2, reals[1], *owner->pcurve2));
}

// offsurfintcur: the base curve's parameter curve on its surface offset by the distance, then
// reparametrised by shift and scale over interval C.
void ACISIntCurSubtype::BuildAlongOffsetCurve(GConverter& converter) {
    if (owner->curve || !curve) return;
    // The base curve has to be built and its sense applied before its kernel curve, surfaces and
    // parameter curves are examined below.
    curve->CreateModel(converter);
    curve->ApplySense();
    const MbSurface* surface = nullptr;
    const MbCurve* pcurve = nullptr;
    // A base curve that is itself a surface curve brings its surface and parameter curve along.
    // Otherwise the first side with both parts serves, and without one the owner gets no curve.
    if (curve->curve && curve->curve->IsA() == st_SurfaceCurve) {
        const auto& onSurface = static_cast<const MbSurfaceCurve&>(*curve->curve);
        surface = &onSurface.GetSurface();
        pcurve = &onSurface.GetCurve();
    } else if (curve->surface1 && curve->pcurve1) {
        surface = curve->surface1;
        pcurve = curve->pcurve1;
    } else if (curve->surface2 && curve->pcurve2) {
        surface = curve->surface2;
        pcurve = curve->pcurve2;
    } else {
        return;
    }
    const double distance = reals[0], shift = reals[1], scale = reals[2];
    owner->SetCurve(OffsetSurfaceCurve(*surface, distance, *pcurve));

    // Returns when scale is 1 and shift 0 within tolerance, and when scale is close to zero, since
    // it is a divisor below. Being a negated test, it also returns for a NaN scale, whose
    // comparisons are false.
    if (!(std::fabs(scale) > Math3D::lengthEpsilon &&
          (std::fabs(shift) > Math3D::paramEpsilon || std::fabs(scale - 1) > Math3D::paramEpsilon)))
        return;
    const Interval& c = intervals[2];
    // An unbounded end of interval C falls back to the matching end of the offset curve.
    const double t0 = c.bounded[0] ? c.value[0] : owner->curve->GetTMin();
    const double t1 = c.bounded[1] ? c.value[1] : owner->curve->GetTMax();
    MbCurve3D* piece = owner->curve->Trimmed(t0, t1, 1);
    // Without a trimmed piece the owner keeps the whole offset curve with its own parameters.
    if (!piece) return;
    // The new range starts at t0 - shift and spans (t1 - t0) / scale. With t0 = 0, t1 = 10, shift
    // = 2 and scale = 2 it runs from -2 to 3; with scale = -2 it runs from -2 down to -7.
    const double a = t0 - shift, b = a + (t1 - t0) / scale;
    const double p0 = piece->GetTMin(), p1 = piece->GetTMax();
    // When b lies below a, as -7 does below -2, the range is passed in ascending order and the
    // piece's ends are swapped with it: p1, p0, -7, -2. Thus a still pairs with p0 and b with p1.
    owner->SetCurve(a < b ? new MbReparamCurve3D(*piece, p0, p1, a, b, true)
                          : new MbReparamCurve3D(*piece, p1, p0, b, a, true));
}

ACISIntcurveType* ReadIntcurveSubtype(ACISConverter& converter, ACISIntcurve& owner) {
// Expands to one test per entry of the header's list, and the first match returns. Base goes
// unused here, but the list passes three arguments.
#define VELMAR_INTCURVE_SUBTYPE_READ(Class, Base, word)                                                      \
    if (converter.TokenIs(ACISWord::word)) return new Class(converter, owner);
    VELMAR_INTCURVE_SUBTYPES(VELMAR_INTCURVE_SUBTYPE_READ)
#undef VELMAR_INTCURVE_SUBTYPE_READ
    return nullptr;
}
