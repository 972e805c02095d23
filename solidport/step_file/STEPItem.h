#pragma once

#include "shared/containers/PArray.h"
#include "shared/containers/SArray.h"
#include "solidport/frame/PseudoObj.h"

#include <cstdint>

class GConverter;
class STEPConverter;
class MultipleDerivedSTEP;

// Special values of a reference attribute.
enum StepReference : int32_t {
    kStepUnset = -36,   // "$"
    kStepDerived = -42, // "*"
    kStepNotSet = -1,   // never given a value; written as "$"
};

// Values of an item's id besides instance numbers.
enum StepItemId : int32_t {
    kStepHeaderId = 0,      // header entity read from the HEADER section
    kStepComponentId = -1,  // not numbered: a component, an item before numbering
    kStepTypedValueId = -2, // typed parameter value held by the item whose attribute it is
    kStepWriteAsComplexId = -3,
};

// Type ids, named by keyword: StepType::CARTESIAN_POINT is 37.
struct StepType {
    enum : int {
#define STEP_CLASS(type, keyword, cls, parent) keyword = type,
#include "solidport/step_file/STEPClasses.def"
#undef STEP_CLASS
    };
};

// A text owned by the item that holds it (a new[] array with its zero byte); null when absent.
// Empty texts, the most common in files, all share one array that is never freed.
class StepText {
public:
    StepText() = default;
    explicit StepText(char* text) : text_(text) {}
    explicit StepText(const char* text) { Assign(text); }
    StepText(const StepText&) = delete;
    StepText& operator=(const StepText&) = delete;
    ~StepText() { Free(); }

    operator const char*() const { return text_; }
    const char* get() const { return text_; }
    // Takes over a new[] text, the shared empty text or null, freeing the one held.
    void Reset(char* text = nullptr) {
        Free();
        text_ = text;
    }
    void Assign(const char* text);
    static char* Empty() { return empty_; }

private:
    void Free() {
        if (text_ != empty_) delete[] text_;
    }

    static inline char empty_[1] = {0};
    char* text_ = nullptr;
};

// An integer or real that the schema makes optional: "$" in the file leaves it unset.
template <class T> struct StepOptional {
    T value = T();
    bool set = false;
    void operator=(T v) {
        value = v;
        set = true;
    }
};

using StepIntList = SArray<int>;
using StepRealList = SArray<double>;
using StepRefGrid = PArray<SArray<int>>;
using StepRealGrid = PArray<SArray<double>>;
using StepTextList = PArray<char>;

// Base of every entity object. The uniform operations of each class (type id, kind test, keyword,
// instance body from the class levels root first) are generated from STEPClasses.def; a class
// gives only its own attributes, in file order, through a Visit template that the reader and the
// writer both walk.
class STEPItem : public PseudoObj {
public:
    explicit STEPItem(int32_t id_ = kStepComponentId) : id(id_) {}
    ~STEPItem() override;
    STEPItem(const STEPItem&) = delete;
    STEPItem& operator=(const STEPItem&) = delete;

    // Writes the attributes this class level adds.
    virtual void WriteParams(STEPConverter&) {}
    // Reads the attributes this class level adds.
    virtual void ReadParams(STEPConverter&) {}
    // This item when it is of kind t, the component of exact type t of its complex instance,
    // or null.
    virtual STEPItem* GetPart(int t);
    virtual bool IsKindOf(int) { return false; }

    // Class levels root first; the generated classes extend these.
    void WriteLevels(STEPConverter&) {}
    void ReadLevels(STEPConverter&) {}
    template <class V> void Visit(V&) {}

    // The number a log line names the item by: its own, or its complex instance's.
    int32_t InstanceNumber() const;

    int32_t id;
    MultipleDerivedSTEP* owner = nullptr;
};

// A complex entity instance: one component per partial entity, in file order.
class MultipleDerivedSTEP : public STEPItem {
public:
    explicit MultipleDerivedSTEP(int32_t id_ = kStepComponentId) : STEPItem(id_), components(0, 3, false) {}
    ~MultipleDerivedSTEP() override;

    void CreateFromModel(GConverter& converter) override;
    void WriteRecordName(GConverter& converter) override;
    void WriteRecordData(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    int32_t GetType() override { return 0; }
    STEPItem* GetPart(int t) override;
    bool IsKindOf(int t) override { return GetPart(t) != nullptr; }

    void AddComponent(STEPItem* component);

    PArray<STEPItem> components;
};

// Declares the uniform operations of an entity class; the definitions come from STEPClasses.def.
// A class with attributes of its own defines `template <class V> void Visit(V& v)` beside it.
#define STEP_ENTITY(cls)                                                                                     \
public:                                                                                                      \
    static const int kType;                                                                                  \
    void WriteRecordName(GConverter& converter) override;                                                    \
    void WriteRecordData(GConverter& converter) override;                                                    \
    int32_t GetType() override;                                                                              \
    bool IsKindOf(int t) override;                                                                           \
    void WriteParams(STEPConverter& converter) override;                                                     \
    void ReadParams(STEPConverter& converter) override;                                                      \
    void WriteLevels(STEPConverter& converter);                                                              \
    void ReadLevels(STEPConverter& converter);

// An entity class that adds no attribute to its parent's.
#define STEP_PLAIN_ENTITY(cls)                                                                               \
    STEP_ENTITY(cls)                                                                                         \
    template <class V> void Visit(V&) {}
