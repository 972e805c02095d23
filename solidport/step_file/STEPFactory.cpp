#include "solidport/step_file/STEPConverter.h"

#include "solidport/step_file/STEPEntities.h"

#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/Resources.h"

#include <bitset>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

// A new item of class C with the given id, its attributes read: every class level for an
// instance (id >= 0), only its own for a component or a typed value.
template <class C> STEPItem* ReadNew(STEPConverter& c, int32_t id) {
    auto* item = new C();
    item->STEPItem::id = id;
    if (id >= 0)
        item->C::ReadLevels(c);
    else
        item->C::ReadParams(c);
    return item;
}

using ItemReader = STEPItem* (*)(STEPConverter&, int32_t);

// Readers by type id; entry 0 is unused.
const ItemReader kItemReaders[kStepTypeCount + 1] = {
    nullptr,
#define STEP_CLASS(type, keyword, cls, parent) ReadNew<cls>,
#include "solidport/step_file/STEPClasses.def"
#undef STEP_CLASS
};

// Whether the model conversion can use an instance of class C: every representation item (the
// geometry and topology it builds or takes values from) and every class that builds something
// itself. Known at compile time from the classes, so that a class given a conversion is counted
// at once.
template <class C> constexpr bool ModelClass() {
    return std::is_base_of_v<STEPRepItem, C> ||
           !std::is_same_v<decltype(&C::CreateModel), void (PseudoObj::*)(GConverter&)>;
}

constexpr bool kModelClasses[kStepTypeCount + 1] = {
    false,
#define STEP_CLASS(type, keyword, cls, parent) ModelClass<cls>(),
#include "solidport/step_file/STEPClasses.def"
#undef STEP_CLASS
};

// The data besides the model that nothing reads: configuration-control data, dates, approvals,
// security, categories, transformations given by function, and units and measures of the kinds
// whose values nothing uses. A faulty value in one of these is left out without a word; the
// values of every other class are named when they are dropped.
constexpr int kDataNothingReads[] = {
    StepType::APPLICATION_PROTOCOL_DEFINITION,
    StepType::ORGANIZATION,
    StepType::APPROVAL_ROLE,
    StepType::APPROVAL_STATUS,
    StepType::APPROVAL,
    StepType::APPROVAL_PERSON_ORGANIZATION,
    StepType::DATE_AND_TIME,
    StepType::DATE,
    StepType::CALENDAR_DATE,
    StepType::LOCAL_TIME,
    StepType::COORDINATED_UNIVERSAL_TIME_OFFSET,
    StepType::APPROVAL_DATE_TIME,
    StepType::APPROVAL_ASSIGNMENT,
    StepType::CC_DESIGN_APPROVAL,
    StepType::DATE_TIME_ROLE,
    StepType::DATE_AND_TIME_ASSIGNMENT,
    StepType::CC_DESIGN_DATE_AND_TIME_ASSIGNMENT,
    StepType::SECURITY_CLASSIFICATION_LEVEL,
    StepType::SECURITY_CLASSIFICATION,
    StepType::SECURITY_CLASSIFICATION_ASSIGNMENT,
    StepType::CC_DESIGN_SECURITY_CLASSIFICATION,
    StepType::PRODUCT_CATEGORY,
    StepType::PRODUCT_RELATED_PRODUCT_CATEGORY,
    StepType::FUNCTIONALLY_DEFINED_TRANSFORMATION,
    StepType::DIMENSIONAL_EXPONENTS,
    StepType::MASS_UNIT,
    StepType::AREA_UNIT,
    StepType::VOLUME_UNIT,
    StepType::COUNT_MEASURE,
    StepType::DESCRIPTIVE_MEASURE,
    StepType::SURFACE_PATCH,
};

constexpr bool NothingReadsAModelClass() {
    for (int t : kDataNothingReads)
        if (kModelClasses[t]) return false;
    return true;
}
static_assert(NothingReadsAModelClass(), "a class the model conversion uses is listed as data nothing reads");

bool Unconverted(int t) {
    static const std::bitset<kStepTypeCount + 1> unconverted = [] {
        std::bitset<kStepTypeCount + 1> set;
        for (int t : kDataNothingReads) set.set(size_t(t));
        return set;
    }();
    return t > 0 && t <= kStepTypeCount && unconverted.test(size_t(t));
}

bool IsMeasureValue(int t) {
    return t == StepType::LENGTH_MEASURE ||
           (t >= StepType::PLANE_ANGLE_MEASURE && t <= StepType::VOLUME_MEASURE);
}

} // namespace

bool StepTypeConverted(int t) {
    return !Unconverted(t);
}

int STEPConverter::LookupKeyword() {
    const SortNameStep key{uint8_t(length_), buffer_, 0};
    const int32_t found = keywordCache.FindSorted(key);
    if (found >= 0) return keywordCache[uint32_t(found)].typeId;
    // Each keyword of the table is compared once per converter: those passed over are cached.
    for (int t = int(keywordCache.count) + 1; t <= kStepTypeCount; ++t) {
        const StepToken& keyword = StepKeyword(t);
        uint32_t at = 0;
        keywordCache.AddSorted(SortNameStep{uint8_t(keyword.length), keyword.text, t}, at);
        if (keyword.length == length_ && std::memcmp(keyword.text, buffer_, size_t(length_)) == 0) return t;
    }
    return 0;
}

STEPItem* STEPConverter::CreateEntity(int32_t id, MultipleDerivedSTEP* complex) {
    bool unknown = false;
    return ReadInstance(id, complex, unknown);
}

STEPItem* STEPConverter::ReadInstance(int32_t id, MultipleDerivedSTEP* complex, bool& unknown) {
    unknown = false;
    ReadUntil('(', ';');
    if (!good_ || current_ != '(') return nullptr;
    if (length_ == 0) {
        // A complex instance; one inside another, or in place of a typed value, is a fault.
        if (complex || id < kStepComponentId) {
            SetFail();
            return nullptr;
        }
        auto* multi = new MultipleDerivedSTEP(id);
        while (good_) {
            bool skipped = false;
            STEPItem* component = ReadInstance(kStepComponentId, multi, skipped);
            if (component)
                multi->AddComponent(component);
            else if (!skipped)
                break;
        }
        SkipTo(';');
        return multi;
    }
    int t = LookupKeyword();
    if (id == kStepTypedValueId && !IsMeasureValue(t)) t = 0;
    STEPItem* item = t ? kItemReaders[t](*this, id) : nullptr;
    // An unknown partial entity is skipped; the complex instance goes on after it.
    unknown = !item && good_;
    if (complex) {
        SkipTo(')');
    } else if (id < kStepComponentId) {
        // A typed value ends with its own parenthesis, whatever it holds.
        SkipTo(')');
        if (good_ && current_ == ')') FinishValue();
        // A faulty value of a kind nothing reads is left out, as one of an unknown kind is.
        if (valueFault_ && item && Unconverted(item->GetType())) {
            valueFault_ = false;
            delete item;
            item = nullptr;
        }
    } else {
        SkipTo(';');
    }
    if (valueFault_ && id >= kStepComponentId) {
        // A value of the wrong kind loses its instance (a complex one its component) and what
        // refers to it, not the file; the loss is logged where the conversion would use it.
        valueFault_ = false;
        if (item && !Unconverted(item->GetType()) && !(progress && progress->IsCancelled())) {
            char line[256];
            std::snprintf(line, sizeof line, SolidportText(textStepBadValue).c_str(),
                          complex ? complex->id : id);
            LogLine(line);
        }
        delete item;
        item = nullptr;
        unknown = good_;
    }
    return item;
}

STEPItem* STEPConverter::ReadTypedValue(int bareType) {
    if (!SkipSpace()) return nullptr;
    const char c = current_;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
        pushback_ = true;
        return CreateEntity(kStepTypedValueId);
    }
    // A bare number in place of a typed value is kept as the measure's own kind of value.
    if (IsMeasureValue(bareType) && ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) {
        pushback_ = true;
        return kItemReaders[bareType](*this, kStepTypedValueId);
    }
    SkipToken();
    return nullptr;
}
