/*
 * Builds two sets of classes from one description by expanding IGESRecords.def twice, with the
 * same parameter macros meaning different things each time. The first pass turns a parameter into
 * pure virtual accessors of an interface class; the second turns it into a public field plus the
 * overrides that reach it, in a record class derived from that interface. A new kind of parameter
 * therefore needs a definition in both passes with matching signatures, or the record does not
 * compile. Index accessors answer a fallback value when the index is out of range.
 */
#pragma once

// The IGES entity records and their entity interfaces, generated from IGESRecords.def.
// Each record derives from RWBasicIGES and from its entity interface; the builders reach the
// entity interface from a record's IfBasicIGES view by dynamic_cast, which gives null when the
// record is of another type.

#include "shared/containers/PArray.h"
#include "shared/containers/SArray.h"
#include "solidport/iges_read/RWBasicIGES.h"

#include <cstdint>
#include <string>
#include <vector>

// How reading an entity changes the store's flags.
enum StoreFlag { flagNone, flagSurface, flagAssembly, flagInstance, flagBRep };

namespace iges {

// The sign is tested before the cast, because a negative index would become a huge unsigned one.
// Both -1 and i == count give outside, so a stored value equal to outside can be told from a miss
// only by the list's count.
template <class T> T ListItem(const SArray<T>& list, std::int32_t i, T outside) {
    return i >= 0 && std::uint32_t(i) < list.count ? list[std::uint32_t(i)] : outside;
}

// A list of rows, one per first index; a value added to row i first creates the rows up to i.
template <class T> class RecordRows {
public:
    // Empty rows that Add created on the way are counted: after Add(2, x) on an empty table this
    // is 3, while Count(0) and Count(1) are 0.
    std::int32_t Count() const { return std::int32_t(rows.count); }
    std::int32_t Count(std::int32_t i) const { return Valid(i) ? std::int32_t(rows[std::uint32_t(i)]->count) : 0; }
    // Valid checks the row and ListItem the column; a miss in either gives T(), which is 0, 0.0 or
    // null for the element types used below.
    T Get(std::int32_t i, std::int32_t j) const { return Valid(i) ? ListItem(*rows[std::uint32_t(i)], j, T()) : T(); }
    void Add(std::int32_t i, T value) {
        // A negative row is dropped silently. Without this test the cast would make it a huge
        // index and the loop below would go on creating rows.
        if (i < 0) return;
        while (rows.count <= std::uint32_t(i)) rows.Add(new SArray<T>(1, 5));
        rows[std::uint32_t(i)]->Add(value);
    }

private:
    bool Valid(std::int32_t i) const { return i >= 0 && std::uint32_t(i) < rows.count; }
    PArray<SArray<T>> rows{5, 5};
};

} // namespace iges

// P is pasted into the names, so a list called Curve would get GetCurveCount, GetCurve and
// AddCurve. There is no replace or remove operation, so through the interface a list can only
// grow.
#define IGES_LIST_OPERATIONS(P, Element)                                                                  \
    virtual std::int32_t Get##P##Count() = 0;                                                            \
    virtual Element Get##P(std::int32_t i) = 0;                                                          \
    virtual void Add##P(Element value) = 0;
// The two count operations differ only in their arguments: without an index it counts rows, with
// one it counts the values of that row.
#define IGES_ROW_OPERATIONS(P, Element)                                                                   \
    virtual std::int32_t Get##P##Count() = 0;                                                            \
    virtual std::int32_t Get##P##Count(std::int32_t i) = 0;                                              \
    virtual Element Get##P(std::int32_t i, std::int32_t j) = 0;                                          \
    virtual void Add##P(std::int32_t i, Element value) = 0;

// The entity interfaces.
#define Real(P) virtual double Get##P() = 0; virtual void Set##P(double value) = 0;
// The initial value is dropped here because an interface has no field to start; the record pass
// uses it.
#define RealInit(P, v) Real(P)
#define Int(P) virtual std::int32_t Get##P() = 0; virtual void Set##P(std::int32_t value) = 0;
#define IntInit(P, v) Int(P)
#define Ref(P) virtual IfBasicIGES* Get##P() = 0; virtual void Set##P(IfBasicIGES* value) = 0;
#define Text(P) virtual const char* Get##P() = 0; virtual void Set##P(const char* value) = 0;
// Expands to nothing in the record pass too, so a parameter marked this way gets neither accessor
// nor field.
#define Skip(P)
// The room and step arguments matter only to the record's SArray, so this pass ignores them.
#define Reals(P, room, step) IGES_LIST_OPERATIONS(P, double)
// Callers of the interface do not see the gate, but the record tests its IP field at each Add and
// Get. IP must be set before values are added: with a gate of 2 and IP at 1, an added value is
// discarded and the count stays 0.
#define GatedReals(P, ip) IGES_LIST_OPERATIONS(P, double)
#define Ints(P, room, step) IGES_LIST_OPERATIONS(P, std::int32_t)
#define Refs(P, room, step) IGES_LIST_OPERATIONS(P, IfBasicIGES*)
#define Texts(P, room, step) IGES_LIST_OPERATIONS(P, const char*)
#define RealRows(P) IGES_ROW_OPERATIONS(P, double)
#define IntRows(P) IGES_ROW_OPERATIONS(P, std::int32_t)
#define RefRows(P) IGES_ROW_OPERATIONS(P, IfBasicIGES*)
// The destructor is protected and not virtual, so a record cannot be deleted through its entity
// interface; holders give it up with Release instead.
#define IGES_RECORD(type, Name, id, flag, reader, parameters)                                             \
    class If##Name##IGES : public IfSomething {                                                          \
    public:                                                                                               \
        parameters                                                                                        \
    protected:                                                                                            \
        ~If##Name##IGES() = default;                                                                      \
    };
#include "solidport/iges_read/IGESRecords.def"
#include "solidport/iges_read/IGESRecordsEnd.def"

// The record classes: the fields, public so that the readers fill them, and the operations.
#define IGES_VALUE(P, Type, initial)                                                                       \
    Type Get##P() override { return P; }                                                                 \
    void Set##P(Type value) override { P = value; }                                                      \
    Type P = initial;
// Element is passed to ListItem explicitly so that outside converts to it. With deduction, the
// nullptr used by Refs would conflict with IfBasicIGES* and the call would not compile.
#define IGES_LIST(P, Element, room, step, outside)                                                        \
    std::int32_t Get##P##Count() override { return std::int32_t(P.count); }                              \
    Element Get##P(std::int32_t i) override { return iges::ListItem<Element>(P, i, outside); }           \
    void Add##P(Element value) override { P.Add(value); }                                                \
    SArray<Element> P{room, step};
// Only forwards, since RecordRows does the range checks and fixes the fallback at T(); that is why
// there is no outside argument as in IGES_LIST.
#define IGES_ROWS(P, Element)                                                                              \
    std::int32_t Get##P##Count() override { return P.Count(); }                                          \
    std::int32_t Get##P##Count(std::int32_t i) override { return P.Count(i); }                           \
    Element Get##P(std::int32_t i, std::int32_t j) override { return P.Get(i, j); }                      \
    void Add##P(std::int32_t i, Element value) override { P.Add(i, value); }                             \
    iges::RecordRows<Element> P;
// The names take their second meaning from here on, so the interface pass's definitions must be
// undefined by now: a macro cannot be redefined with a different body.
#define Skip(P)
#define Real(P) IGES_VALUE(P, double, 0.0)
#define RealInit(P, v) IGES_VALUE(P, double, v)
#define Int(P) IGES_VALUE(P, std::int32_t, 0)
#define IntInit(P, v) IGES_VALUE(P, std::int32_t, v)
#define Ref(P) IGES_VALUE(P, IfBasicIGES*, nullptr)
// A null value is stored as an empty text, so Get never answers null. The pointer it returns
// belongs to the field and is good only until the text is next changed.
#define Text(P)                                                                                            \
    const char* Get##P() override { return P.c_str(); }                                                  \
    void Set##P(const char* value) override { P = value ? value : ""; }                                 \
    std::string P;
#define Reals(P, room, step) IGES_LIST(P, double, room, step, 0.0)
#define Ints(P, room, step) IGES_LIST(P, std::int32_t, room, step, 0)
#define Refs(P, room, step) IGES_LIST(P, IfBasicIGES*, room, step, nullptr)
// Copious data: a list is open only when IP is at least its gate; a closed list answers -1.0e32.
#define GatedReals(P, ip)                                                                                  \
    std::int32_t Get##P##Count() override { return std::int32_t(P.count); }                              \
    double Get##P(std::int32_t i) override { return IP >= ip ? iges::ListItem(P, i, -1.0e32) : -1.0e32; } \
    void Add##P(double value) override {                                                                  \
        if (IP >= ip) P.Add(value);                                                                       \
    }                                                                                                     \
    SArray<double> P{3, 3};
// An index out of range answers null, while a stored empty text answers "", so the two can be told
// apart. Room and step are unused because a std::vector holds the texts; adding another text may
// move them and invalidate pointers obtained earlier.
#define Texts(P, room, step)                                                                               \
    std::int32_t Get##P##Count() override { return std::int32_t(P.size()); }                             \
    const char* Get##P(std::int32_t i) override {                                                         \
        return i >= 0 && std::size_t(i) < P.size() ? P[std::size_t(i)].c_str() : nullptr;                \
    }                                                                                                     \
    void Add##P(const char* value) override { P.emplace_back(value ? value : ""); }                      \
    std::vector<std::string> P;
#define RealRows(P) IGES_ROWS(P, double)
#define IntRows(P) IGES_ROWS(P, std::int32_t)
#define RefRows(P) IGES_ROWS(P, IfBasicIGES*)
// The three overrides serve calls made through either base, so both views of a record share one
// implementation. The macro's reader argument also replaces the parameter name in ReadFields, so
// it must be something that can stand there.
#define IGES_RECORD(type, Name, id, flag, reader, parameters)                                             \
    class Name##IGES_RW final : public RWBasicIGES, public If##Name##IGES {                              \
    public:                                                                                               \
        static constexpr std::int32_t entityType = type;                                                  \
        static constexpr std::int32_t interfaceId = id;                                                   \
        explicit Name##IGES_RW(const DirectoryEntryBlock& entry) : RWBasicIGES(entry) {}                  \
        IfSomething* QueryInterface(std::int32_t query) override { return Query(query, id); }             \
        std::int32_t AddRef() override { return Add(); }                                                  \
        std::int32_t Release() override { return Drop(); }                                                \
        /* Reads the values in the order of the parameter list (records read as Scalars). */              \
        template <class Reader> void ReadFields(Reader& reader);                                          \
        parameters                                                                                        \
    };
#include "solidport/iges_read/IGESRecords.def"
#include "solidport/iges_read/IGESRecordsEnd.def"
#undef IGES_VALUE
#undef IGES_LIST
#undef IGES_ROWS
#undef IGES_LIST_OPERATIONS
#undef IGES_ROW_OPERATIONS

// The matrix record of an entity given as any view, or null when it has none or it is no 124.
IfTransformMatrixIGES* GetEntityMatrix(IfSomething* object);
