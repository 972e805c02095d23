/*
 * Turns the parameter text of one entity into a filled record. FindRecordKind finds the row for a
 * type in a table built from IGESRecords.def, and the row's function creates the record, fills it
 * and passes it to Finish. Records marked Scalars are filled by a generated ReadFields, while
 * those marked Own have a hand-written function here that checks counts from the file before
 * reading lists. Failures gather in the store's shared status, so many reads ignore their result
 * and leave it to More and Finish to stop the loop and drop the record. Resolving a pointer may
 * read another entity in between, through a reader of its own.
 */
#include "solidport/iges_read/ParameterReaders.h"

#include "solidport/iges_read/StoreIGES.h"

#include <algorithm>
#include <cstdlib>

// Text, entry and store are held by reference and must outlive the reader. The cursor reports into
// the store's own state, which is why Ok can look there.
EntityReader::EntityReader(StoreIGES& store, const std::string& text, const DirectoryEntryBlock& entry)
    : store(store), entry(entry), text(text), cursor(text, store.state) {}

// An earlier failure returns first, so its code is not replaced by igesBadInteger. Callers test
// their index before calling this, so a list whose last value ends the text does not fail.
bool EntityReader::More() {
    if (!Ok()) return false;
    return !cursor.AtEnd() || store.state.Fail(igesBadInteger, text);
}

// The status belongs to the whole store. An ordinary failure inside a referenced entity has been
// cleared again by ReadDirectoryEntry, but a refusal of the file stays set and fails the entity
// that held the pointer too.
bool EntityReader::Ok() const { return store.state.status == igesOk; }

// The result tells whether a pointer could be read, not whether it resolved: callers that need the
// record must test value as well.
bool EntityReader::Reference(IfBasicIGES*& value) {
    std::int32_t pointer = 0;
    value = nullptr;
    if (!Integer(pointer)) return false;
    // This may read the target entity at once, nested inside the present one. A pointer back to an
    // entity still being read gives null, which ends cycles, and so does a new entity beyond the
    // store's depth limit.
    if (pointer != 0 && Ok()) value = store.FindEntityByDE(pointer);
    return true;
}

// The value must still be consumed to keep the fields after it in step. Its target is not looked
// up, so it is not read on this account.
bool EntityReader::Skip() {
    std::int32_t pointer = 0;
    return Integer(pointer);
}

// The division comes first so that the product cannot overflow: once count is at most left /
// valuesPerItem, count * valuesPerItem is at most left. With 25 characters left, 8 items of 3
// values pass alone (24), but fail with 2 extra values (26).
bool EntityReader::Fits(std::int64_t count, std::int64_t valuesPerItem, std::int64_t extraValues) {
    const std::int64_t left = std::int64_t(cursor.Remaining());
    // Every value takes at least one character, its delimiter.
    if (count >= 0 && (valuesPerItem == 0 || count <= left / valuesPerItem) &&
        count * valuesPerItem + extraValues <= left)
        return true;
    return store.state.Fail(igesBadInteger, text);
}

// On failure this gives up the reference taken by NewRecord, so the caller must not touch the
// record afterwards.
IfBasicIGES* EntityReader::Finish(RWBasicIGES* record) {
    if (Ok()) return record;
    record->Release();
    return nullptr;
}

namespace {

// A record starts with a count of 0, so the AddRef makes the one reference that ends up with the
// store's slot, or is dropped again by Finish. The record copies the entry here, so the entry's
// matrix must be resolved before.
template <class Record> Record* NewRecord(EntityReader& reader) {
    auto* record = new Record(reader.entry);
    record->AddRef();
    return record;
}

// Reads a count of items and checks that the text can hold them.
bool ReadCount(EntityReader& reader, std::int32_t& count, std::int64_t valuesPerItem, std::int64_t extra = 0) {
    // Fits runs only on a count that was really read. The extra values are those that follow the
    // count outside its items.
    return reader.Integer(count) && reader.Fits(count, valuesPerItem, extra);
}

// Appends count reals to a list, stopping at the first value that fails its reader. The count has
// passed Fits, so the room for it is taken at once.
void ReadReals(EntityReader& reader, std::int64_t count, SArray<double>& list) {
    // A negative count turned into an unsigned one would ask for a huge list, hence the floor of
    // 0.
    list.Reserve(std::uint32_t(std::max<std::int64_t>(count, 0)));
    for (std::int64_t i = 0; i < count && reader.More(); ++i) {
        double value = 0.0;
        if (!reader.Real(value)) return;
        list.Add(value);
    }
}

// Appends count points to three coordinate lists, stopping at the first triple that fails.
void ReadPoints(EntityReader& reader, std::int64_t count, SArray<double>& x, SArray<double>& y, SArray<double>& z) {
    for (SArray<double>* list : {&x, &y, &z}) list->Reserve(std::uint32_t(std::max<std::int64_t>(count, 0)));
    for (std::int64_t i = 0; i < count && reader.More(); ++i) {
        double a = 0.0, b = 0.0, c = 0.0;
        // The lists grow by whole triples, so they stay equally long and one index names the same
        // point in all three.
        if (!reader.cursor.ReadRealTriple(a, b, c)) return;
        x.Add(a), y.Add(b), z.Add(c);
    }
}

// Appends the records of count pointers to a list; pointers that are 0 or do not resolve are left out.
void ReadPointers(EntityReader& reader, std::int64_t count, SArray<IfBasicIGES*>& list) {
    // The list may end up shorter than count, and its positions then differ from the file's. Lists
    // that pair with others by position must not be read this way.
    for (std::int64_t i = 0; i < count && reader.More(); ++i) {
        IfBasicIGES* member = nullptr;
        if (reader.Reference(member) && member) list.Add(member);
    }
}

// The rows of the spline-surface coefficients, in the order of the file's 48 values.
template <class Record> struct RowsOf;

} // namespace

// First pass over the record table: each scalar column becomes one read, in the order of the
// table, which must therefore be the order of the values in the file. List columns expand to
// nothing here.
#define Real(P) reader.Real(P);
#define RealInit(P, v) reader.Real(P);
#define Int(P) reader.Integer(P);
#define IntInit(P, v) reader.Integer(P);
#define Ref(P) reader.Reference(P);
#define Text(P) reader.String(P);
#define Skip(P) reader.Skip();
#define Reals(P, room, step)
#define GatedReals(P, ip)
#define Ints(P, room, step)
#define Refs(P, room, step)
#define Texts(P, room, step)
#define RealRows(P)
#define IntRows(P)
#define RefRows(P)
#define IGES_FIELDS_Scalars(Name, parameters)                                                              \
    template <class Reader> void Name##IGES_RW::ReadFields(Reader& reader) { parameters }
#define IGES_FIELDS_Own(Name, parameters)
// The table's reader column is pasted onto IGES_FIELDS_, so Scalars yields a ReadFields definition
// and Own yields nothing.
#define IGES_RECORD(type, Name, id, flag, reader, parameters) IGES_FIELDS_##reader(Name, parameters)
#include "solidport/iges_read/IGESRecords.def"
#include "solidport/iges_read/IGESRecordsEnd.def"
#undef IGES_FIELDS_Scalars
#undef IGES_FIELDS_Own

#define Real(P)
#define RealInit(P, v)
#define Int(P)
#define IntInit(P, v)
#define Ref(P)
#define Text(P)
#define Skip(P)
#define Reals(P, room, step)
#define GatedReals(P, ip)
#define Ints(P, room, step)
#define Refs(P, room, step)
#define Texts(P, room, step)
// Second pass: only these columns leave anything, a member pointer and a comma each. The nullptr
// that follows them in RowsOf keeps the array from being empty for records without such columns.
#define RealRows(P) &Record::P,
#define IntRows(P)
#define RefRows(P)
#define IGES_RECORD(type, Name, id, flag, reader_, parameters)                                             \
    namespace {                                                                                           \
    template <> struct RowsOf<Name##IGES_RW> {                                                            \
        using Record = Name##IGES_RW;                                                                     \
        static constexpr iges::RecordRows<double> Record::* members[] = {parameters nullptr};             \
    };                                                                                                    \
    }
#include "solidport/iges_read/IGESRecords.def"
#include "solidport/iges_read/IGESRecordsEnd.def"

namespace {

void ReadParameters(ContourIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    if (ReadCount(reader, n, 1)) ReadPointers(reader, n, record.DE);
}

// Returns false when the layout IP is unknown: the entity is then left out.
bool ReadCopiousData(CopiousDataIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    // A failed read returns true because the status already holds the failure and Finish will
    // release the record. False is kept for an unknown layout, which sets no failure.
    if (!reader.Integer(record.IP) || !reader.Integer(n)) return true;
    const int ip = record.IP;
    if (ip < 1 || ip > 3) return false;
    // Layout 1 has pairs and one shared value ZT in front, layout 2 triples, layout 3 six values
    // per point. Ten points thus need 21, 30 or 60 values.
    if (!reader.Fits(n, ip == 1 ? 2 : ip == 2 ? 3 : 6, ip == 1 ? 1 : 0)) return true;
    if (ip == 1) reader.Real(record.ZT);
    for (std::int32_t i = 0; i < n && reader.More(); ++i) {
        double v[6] = {};
        for (int k = 0; k < (ip == 1 ? 2 : ip == 2 ? 3 : 6); ++k) reader.Real(v[k]);
        record.AddX(v[0]);
        record.AddY(v[1]);
        if (ip >= 2) record.AddZ(v[2]);
        if (ip == 3) record.AddI(v[3]), record.AddJ(v[4]), record.AddK(v[5]);
    }
    return true;
}

void ReadParameters(SplineIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    // Each segment takes one break value and 12 coefficients, and one more break closes the last:
    // 2 segments need 3 + 24 = 27 values, which is 2 * 13 + 1.
    if (!reader.Integer(record.CTYPE) || !reader.Integer(record.H) || !reader.Integer(record.NDIM) ||
        !ReadCount(reader, n, 13, 1))
        return;
    ReadReals(reader, std::int64_t(n) + 1, record.T);
    // The file gives per segment A, B, C, D of X, then of Y, then of Z.
    SArray<double> SplineIGES_RW::* const lists[12] = {
        &SplineIGES_RW::AX, &SplineIGES_RW::BX, &SplineIGES_RW::CX, &SplineIGES_RW::DX,
        &SplineIGES_RW::AY, &SplineIGES_RW::BY, &SplineIGES_RW::CY, &SplineIGES_RW::DY,
        &SplineIGES_RW::AZ, &SplineIGES_RW::BZ, &SplineIGES_RW::CZ, &SplineIGES_RW::DZ};
    for (std::int32_t i = 0; i < n && reader.More(); ++i)
        for (auto list : lists) {
            double value = 0.0;
            reader.Real(value);
            (record.*list).Add(value);
        }
    // These two were not counted by Fits. Whatever follows them in the text stays unread.
    reader.Real(record.TPX0);
    reader.Real(record.TPX1);
}

void ReadParameters(ParametricSplineSurfaceIGES_RW& record, EntityReader& reader) {
    if (!reader.Integer(record.CTYPE) || !reader.Integer(record.PTYPE) || !reader.Integer(record.M) ||
        !reader.Integer(record.N))
        return;
    const std::int64_t rows = std::int64_t(record.M) + 1, columns = std::int64_t(record.N) + 1;
    // The total is rows breaks, columns breaks and 48 coefficients for each of rows * columns
    // patches. M = 1 and N = 2 give 2 + 3 + 288 = 293 values, which is 2 * 145 + 3. A negative M
    // or N is passed as -1, so that Fits refuses it.
    if (!reader.Fits(std::min(record.M, record.N) < 0 ? -1 : rows, 48 * columns + 1, columns)) return;
    ReadReals(reader, rows, record.TU);
    ReadReals(reader, columns, record.TV);
    // The table must list exactly 48 RealRows columns for this record, in file order: k indexes
    // them directly, and the entry after them is the closing nullptr.
    const auto& members = RowsOf<ParametricSplineSurfaceIGES_RW>::members;
    for (std::int64_t u = 0; u < rows && reader.Ok(); ++u)
        for (std::int64_t v = 0; v < columns && reader.More(); ++v)
            for (int k = 0; k < 48; ++k) {
                double value = 0.0;
                reader.Real(value);
                (record.*members[k]).Add(std::int32_t(u), value);
            }
}

void ReadParameters(TransformMatrixIGES_RW& record, EntityReader& reader) {
    // Twelve values at most, not a count from the file: missing ones are simply not there.
    for (int i = 0; i < 12; ++i) {
        double value = 0.0;
        if (!reader.Real(value)) break;
        record.AddElement(value);
    }
    // The form comes from the directory entry, not from the parameter text.
    record.MatrixForm = reader.entry.form;
}

void ReadParameters(RationalBSplineCurveIGES_RW& record, EntityReader& reader) {
    if (!reader.Integer(record.K) || !reader.Integer(record.M) || !reader.Integer(record.PROP1) ||
        !reader.Integer(record.PROP2) || !reader.Integer(record.PROP3) || !reader.Integer(record.PROP4))
        return;
    const std::int64_t points = std::int64_t(record.K) + 1;
    // K + 1 points need K + M + 2 knots, K + 1 weights and 3 coordinates each. K = 3 and M = 3
    // give 8 + 4 + 12 = 24 values, which is 4 * 5 + 4. The five reals after the points are not
    // part of the check.
    if (!reader.Fits(record.M < 0 ? -1 : points, 5, std::int64_t(record.M) + 1)) return;
    ReadReals(reader, points + record.M + 1, record.T);
    ReadReals(reader, points, record.W);
    ReadPoints(reader, points, record.X, record.Y, record.Z);
    reader.Real(record.V0), reader.Real(record.V1);
    reader.Real(record.XNORM), reader.Real(record.YNORM), reader.Real(record.ZNORM);
}

void ReadParameters(RationalBSplineSurfaceIGES_RW& record, EntityReader& reader) {
    using R = RationalBSplineSurfaceIGES_RW;
    // The order of this list is the order of the values in the file.
    for (std::int32_t R::*field : {&R::K1, &R::K2, &R::M1, &R::M2, &R::PROP1, &R::PROP2, &R::PROP3, &R::PROP4,
                                   &R::PROP5})
        if (!reader.Integer(record.*field)) return;
    const std::int64_t k1 = std::int64_t(record.K1) + 1, k2 = std::int64_t(record.K2) + 1;
    const bool negative = std::min({record.M1, record.M2, record.K1, record.K2}) < 0;
    // Both knot lists, the weights and the points are counted together: with all four numbers at 3
    // that is 8 + 8 + 16 + 48 = 80 values, or 4 * 17 + 12. Having passed, k1 * k2 below can
    // neither overflow nor exceed the text.
    if (!reader.Fits(negative ? -1 : k1, 1 + 4 * k2, k2 + std::int64_t(record.M1) + record.M2 + 2))
        return;
    ReadReals(reader, k1 + record.M1 + 1, record.S);
    ReadReals(reader, k2 + record.M2 + 1, record.T);
    ReadReals(reader, k1 * k2, record.W);
    ReadPoints(reader, k1 * k2, record.X, record.Y, record.Z);
    reader.Real(record.U0), reader.Real(record.U1), reader.Real(record.V0), reader.Real(record.V1);
}

// Each model-space curve keeps its sense and its own parameter-space curves together.
void ReadParameters(BoundaryIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    if (!reader.Integer(record.TYPE) || !reader.Integer(record.PREF) || !reader.Reference(record.SPTR) ||
        !ReadCount(reader, n, 3))
        return;
    for (std::int32_t i = 0; i < n && reader.More(); ++i) {
        IfBasicIGES* curve = nullptr;
        std::int32_t sense = 0, k = 0;
        reader.Reference(curve), reader.Integer(sense);
        if (!ReadCount(reader, k, 1)) return;
        // A curve that does not resolve is added as null, so that i names the same curve here and
        // in the rows of parameter-space curves below.
        record.AddCRVPT(curve), record.AddSENSE(sense);
        for (std::int32_t j = 0; j < k && reader.More(); ++j) {
            IfBasicIGES* image = nullptr;
            reader.Reference(image);
            record.AddPSCPT(i, image);
        }
    }
}

void ReadParameters(BoundedSurfaceIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    if (reader.Integer(record.TYPE) && reader.Reference(record.SPTR) && ReadCount(reader, n, 1))
        ReadPointers(reader, n, record.BDPT);
}

void ReadParameters(TrimmedParametricSurfaceIGES_RW& record, EntityReader& reader) {
    std::int32_t n2 = 0;
    // The count covers the inner boundaries only, and the outer one stands before them: n2 = 2
    // means 3 pointers. ReadPointers leaves out an outer pointer of 0, so the first entry of
    // Boundary need not be the outer one.
    if (reader.Reference(record.PTS) && reader.Integer(record.N1) && ReadCount(reader, n2, 1, 1))
        ReadPointers(reader, std::int64_t(n2) + 1, record.Boundary);
}

// Items and their matrices pair by position, so a pointer that does not resolve keeps its place.
void ReadParameters(SolidAssemblyIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    // The file gives all items first and then all matrices, so 3 items take 6 values and need two
    // loops.
    if (!ReadCount(reader, n, 2)) return;
    for (std::int32_t i = 0; i < n && reader.More(); ++i) {
        IfBasicIGES* item = nullptr;
        reader.Reference(item);
        record.AddItem(item);
    }
    for (std::int32_t i = 0; i < n && reader.More(); ++i) {
        IfBasicIGES* matrix = nullptr;
        reader.Reference(matrix);
        record.AddItemMatrix(matrix);
    }
}

void ReadParameters(ManifoldSolidBRepIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    if (!reader.Reference(record.SHELL) || !reader.Integer(record.SOF) || !ReadCount(reader, n, 2)) return;
    for (std::int32_t i = 0; i < n && reader.More(); ++i) {
        IfBasicIGES* shell = nullptr;
        std::int32_t flag = 0;
        reader.Reference(shell);
        reader.Integer(flag);
        // The flag is read before the shell is tested, to keep the text in step. Shell and flag
        // are then dropped together, so the two lists stay paired.
        if (shell) record.AddVOID(shell), record.AddVOFL(flag);
    }
}

void ReadParameters(TextIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    // Twelve values make one text: eight numbers of its layout, three coordinates and the string.
    if (!ReadCount(reader, n, 12)) return;
    for (std::int32_t i = 0; i < n && reader.More(); ++i) {
        std::int32_t nc = 0, fc = 0, m = 0, vh = 0;
        double wt = 0.0, ht = 0.0, sl = 0.0, a = 0.0, xs = 0.0, ys = 0.0, zs = 0.0;
        std::string text;
        reader.Integer(nc), reader.Real(wt), reader.Real(ht), reader.Integer(fc), reader.Real(sl);
        reader.Real(a), reader.Integer(m), reader.Integer(vh);
        reader.cursor.ReadRealTriple(xs, ys, zs);
        reader.String(text);
        // The lists grow together, one entry per text. For the font code below, INT32_MIN is
        // handled apart because its absolute value does not fit 32 bits.
        record.AddNC(nc), record.AddWT(wt), record.AddHT(ht);
        // A negative font code points to a font definition, which is not read: its number is kept.
        record.AddFC(fc == INT32_MIN ? INT32_MAX : std::abs(fc));
        record.AddSL(sl), record.AddA(a), record.AddM(m), record.AddVH(vh);
        record.AddXS(xs), record.AddYS(ys), record.AddZS(zs), record.AddTEXT(text.c_str());
    }
}

void ReadParameters(LeaderIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    // The five extra values are the three reals read here and the first point. The n points after
    // it take two values each.
    if (!ReadCount(reader, n, 2, 5) || !reader.Real(record.AH) || !reader.Real(record.AW) ||
        !reader.Real(record.ZT))
        return;
    // The bound is inclusive because the first point is not counted: n = 2 reads 3 points. The
    // 64-bit index lets the loop end even at the largest n.
    for (std::int64_t i = 0; i <= n && reader.More(); ++i) {
        double x = 0.0, y = 0.0;
        reader.cursor.ReadRealPair(x, y);
        record.AddX(x), record.AddY(y);
    }
}

void ReadParameters(SectionAreaIGES_RW& record, EntityReader& reader) {
    IfBasicIGES* exterior = nullptr;
    std::int32_t n = 0;
    // The exterior curve goes in front of the curves read at the end, which are appended to the
    // same list. If it does not resolve, the list starts with the first of those.
    reader.Reference(exterior);
    if (exterior) record.AddCurve(exterior);
    reader.Integer(record.PTRN);
    reader.cursor.ReadRealTriple(record.PX, record.PY, record.PZ);
    reader.Real(record.DIST), reader.Real(record.ANGL);
    if (ReadCount(reader, n, 1)) ReadPointers(reader, n, record.Curve);
}

void ReadParameters(SubfigureIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    if (reader.Integer(record.DEPTH) && reader.String(record.NAME) && ReadCount(reader, n, 1))
        ReadPointers(reader, n, record.DE);
}

void ReadParameters(BlockIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    if (ReadCount(reader, n, 1)) ReadPointers(reader, n, record.DE);
}

void ReadParameters(SingularSubfigureInstanceIGES_RW& record, EntityReader& reader) {
    bool empty = false;
    if (reader.Reference(record.DE) && reader.cursor.ReadRealTriple(record.X, record.Y, record.Z))
        reader.cursor.ReadReal(record.S, empty);
}

void ReadParameters(VertexListIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    if (!ReadCount(reader, n, 3)) return;
    // No triple is left out in the middle, so a vertex keeps the position it has in the file.
    ReadPoints(reader, n, record.X, record.Y, record.Z);
}

// The five values of an edge stay together: pointers that do not resolve are kept as nulls.
void ReadParameters(EdgeListIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    if (!ReadCount(reader, n, 5)) return;
    for (std::int32_t i = 0; i < n && reader.More(); ++i) {
        IfBasicIGES *curve = nullptr, *start = nullptr, *end = nullptr;
        std::int32_t sv = 0, tv = 0;
        reader.Reference(curve), reader.Reference(start), reader.Integer(sv);
        reader.Reference(end), reader.Integer(tv);
        record.AddCURV(curve), record.AddSVP(start), record.AddSV(sv), record.AddTVP(end), record.AddTV(tv);
    }
}

void ReadParameters(LoopIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    // Five is the least an edge use takes: four values and the count k of its parameter curves.
    // Each of those adds a flag and a pointer, so k = 1 makes seven.
    if (!ReadCount(reader, n, 5)) return;
    for (std::int32_t i = 0; i < n && reader.More(); ++i) {
        std::int32_t type = 0, index = 0, orientation = 0, k = 0;
        IfBasicIGES* edge = nullptr;
        reader.Integer(type), reader.Reference(edge), reader.Integer(index), reader.Integer(orientation);
        if (!ReadCount(reader, k, 2)) return;
        // An edge that does not resolve is kept as null, since i also numbers the rows of flags
        // and curves filled below.
        record.AddTYPE(type), record.AddEDGE(edge), record.AddNDX(index), record.AddOF(orientation);
        for (std::int32_t j = 0; j < k && reader.More(); ++j) {
            std::int32_t flag = 0;
            IfBasicIGES* curve = nullptr;
            reader.Integer(flag), reader.Reference(curve);
            record.AddISOP(i, flag), record.AddCURV(i, curve);
        }
    }
}

void ReadParameters(FaceIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    // OF stands between the count and the loop pointers, so it is the one extra value in the check
    // and must be read before them.
    if (reader.Reference(record.SURF) && ReadCount(reader, n, 1, 1) && reader.Integer(record.OF))
        ReadPointers(reader, n, record.LOOP);
}

void ReadParameters(ShellIGES_RW& record, EntityReader& reader) {
    std::int32_t n = 0;
    if (!ReadCount(reader, n, 2)) return;
    for (std::int32_t i = 0; i < n && reader.More(); ++i) {
        IfBasicIGES* face = nullptr;
        std::int32_t flag = 0;
        reader.Reference(face), reader.Integer(flag);
        // Faces that do not resolve stay as nulls, so FACE and OF keep pairing by position.
        record.AddFACE(face), record.AddOF(flag);
    }
}

template <class Record> IfBasicIGES* ReadScalars(EntityReader& reader) {
    Record* record = NewRecord<Record>(reader);
    record->ReadFields(reader);
    return reader.Finish(record);
}

// The overload of ReadParameters is chosen by the record class, so a table row marked Own needs
// one, or a specialization like the one below.
template <class Record> IfBasicIGES* ReadOwn(EntityReader& reader) {
    Record* record = NewRecord<Record>(reader);
    ReadParameters(*record, reader);
    return reader.Finish(record);
}

// Copious data with an unknown layout is left out.
template <> IfBasicIGES* ReadOwn<CopiousDataIGES_RW>(EntityReader& reader) {
    // This specialization must stand before the table that takes its address. An unknown layout
    // returns null with the status still good, which costs just this entity.
    CopiousDataIGES_RW* record = NewRecord<CopiousDataIGES_RW>(reader);
    if (ReadCopiousData(*record, reader)) return reader.Finish(record);
    record->Release();
    return nullptr;
}

#define IGES_READER_Scalars(Name) &ReadScalars<Name##IGES_RW>
#define IGES_READER_Own(Name) &ReadOwn<Name##IGES_RW>
#define IGES_RECORD(type, Name, id, flag, reader, parameters) {type, id, flag, #Name, IGES_READER_##reader(Name)},
// Third pass over the record table. Its rows must ascend by type, because FindRecordKind searches
// by halving and could miss types if a row stood out of order.
const IGESRecordKind kinds[] = {
#include "solidport/iges_read/IGESRecords.def"
};
#include "solidport/iges_read/IGESRecordsEnd.def"
#undef IGES_READER_Scalars
#undef IGES_READER_Own

} // namespace

const IGESRecordKind* FindRecordKind(std::int32_t type) {
    const auto* end = std::end(kinds);
    const auto* kind =
        std::lower_bound(std::begin(kinds), end, type, [](const IGESRecordKind& k, std::int32_t t) { return k.type < t; });
    // The search gives the first row whose type is not below the wanted one, so a gap lands on the
    // next row: with rows 5 and 9 side by side, 7 would find 9. Hence the test for equality.
    return kind != end && kind->type == type ? kind : nullptr;
}

std::int32_t GetEntityType(IfSomething* object) {
    if (!object) return 0;
    // QueryInterface adds a reference, so it must be matched by the Release below. The cast is
    // right because RWBasicIGES::Query hands out the IfBasicIGES part of the record.
    auto* basic = static_cast<IfBasicIGES*>(object->QueryInterface(idBasicIGES));
    if (!basic) return 0;
    const std::int32_t type = basic->GetType();
    basic->Release();
    return type;
}

IfTransformMatrixIGES* GetEntityMatrix(IfSomething* object) {
    if (!object) return nullptr;
    auto* basic = static_cast<IfBasicIGES*>(object->QueryInterface(idBasicIGES));
    if (!basic) return nullptr;
    // The matrix is returned without a reference of its own: it lives as long as its store, and
    // the caller must not release it. The pointer in the entry may name a record of another type,
    // in which case the cast gives null.
    auto* matrix = dynamic_cast<IfTransformMatrixIGES*>(basic->GetMatrix());
    basic->Release();
    return matrix;
}
