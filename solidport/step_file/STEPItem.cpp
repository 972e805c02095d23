/*
 * Holds the ownership rules of items and their texts, the handling of complex instances, and the
 * generated read and write methods of the entity classes. Writing an item runs WriteRecordName,
 * then WriteRecordData, which opens a body and calls WriteLevels; that goes to the parent class
 * first and then to the class's own Visit through WriteParams. Reading takes the same path through
 * ReadLevels and ReadParams. A numbered item with an owner hands both record calls to its complex,
 * which writes one body per component.
 */
#include "solidport/step_file/STEPItem.h"

#include "solidport/step_file/STEPConverter.h"
#include "solidport/step_file/STEPEntities.h"

#include <cstring>
#include <type_traits>

// Copies the text before Reset frees the old one, so the argument may be the text already held.
// Null clears the text; an empty argument gets a one-byte array of its own, not the shared one.
void StepText::Assign(const char* text) {
    char* copy = nullptr;
    if (text) {
        const size_t n = std::strlen(text);
        copy = new char[n + 1];
        std::memcpy(copy, text, n + 1);
    }
    Reset(copy);
}

// The two id tests keep ownership one-way. A component read from a file has id -1 and so does not
// delete its complex, and a complex with a number of its own is not deleted through an item that
// points to it.
STEPItem::~STEPItem() {
    // A listed item written in complex form owns the complex made for that.
    if (id >= 0 && owner && owner->id < 0) delete owner;
}

// With an owner, the question goes to the complex, so a component can reach its siblings through
// itself. The match is then by exact type; without an owner an ancestor's type also matches.
STEPItem* STEPItem::GetPart(int t) {
    if (owner) return owner->GetPart(t);
    return IsKindOf(t) ? this : nullptr;
}

// Components without a number belong to the complex and go with it. Their owner still points here
// while they are deleted, but their negative id stops ~STEPItem from deleting this object a second
// time. Numbered ones are left alone.
MultipleDerivedSTEP::~MultipleDerivedSTEP() {
    for (uint32_t i = 0; i < components.count; ++i)
        if (components[i] && components[i]->id < 0) delete components[i];
    components.Flush(KeepItem);
}

void MultipleDerivedSTEP::CreateFromModel(GConverter& converter) {
    for (uint32_t i = 0; i < components.count; ++i) components[i]->CreateFromModel(converter);
}

// Components convert one by one in the order they were added.
void MultipleDerivedSTEP::CreateModel(GConverter& converter) {
    for (uint32_t i = 0; i < components.count; ++i) components[i]->CreateModel(converter);
}

// A complex instance has no keyword of its own, so its name is just the opening parenthesis.
// WriteRecordData writes the matching one at its end, so the two must be called as a pair, name
// first.
void MultipleDerivedSTEP::WriteRecordName(GConverter& converter) {
    static_cast<STEPConverter&>(converter).WriteOpen(false);
}

void MultipleDerivedSTEP::WriteRecordData(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    for (uint32_t i = 0; i < components.count; ++i) {
        if (i) c.NewLine(false);
        STEPItem* component = components[i];
        // Components need a negative id here: with a number, the generated method would pass the
        // call back to this complex and write a parenthesis in place of the keyword.
        component->WriteRecordName(c);
        c.WriteOpen(false);
        const bool saved = c.BeginBody();
        // WriteParams and not WriteLevels: each partial entity carries just the attributes of its
        // own class level, and WriteLevels would add the inherited ones as well.
        component->WriteParams(c);
        c.EndBody(saved);
        c.WriteClose();
    }
    c.WriteClose();
}

// Compares exact types, so a component of a derived class does not answer for its parent's type.
// The first match wins.
STEPItem* MultipleDerivedSTEP::GetPart(int t) {
    for (uint32_t i = 0; i < components.count; ++i)
        if (components[i]->GetType() == t) return components[i];
    return nullptr;
}

// Setting owner is what routes GetPart and InstanceNumber to the complex. The component must not
// be null, and if it has no number the complex deletes it from now on.
void MultipleDerivedSTEP::AddComponent(STEPItem* component) {
    component->owner = this;
    components.Add(component);
}

// Gives the kind of value that a plain number stands for in each measure entity, in the form
// ReadTypedValue takes as bareType. Types not listed count as lengths.
int STEPMeasureWithUnit::BareValueType(int measureType) {
    switch (measureType) {
    case StepType::PLANE_ANGLE_MEASURE_WITH_UNIT:
        return StepType::PLANE_ANGLE_MEASURE;
    case StepType::MASS_MEASURE_WITH_UNIT:
        return StepType::MASS_MEASURE;
    case StepType::SOLID_ANGLE_MEASURE_WITH_UNIT:
        return StepType::SOLID_ANGLE_MEASURE;
    case StepType::AREA_MEASURE_WITH_UNIT:
        return StepType::AREA_MEASURE;
    case StepType::VOLUME_MEASURE_WITH_UNIT:
        return StepType::VOLUME_MEASURE;
    default:
        return StepType::LENGTH_MEASURE;
    }
}

// A held text, even an empty one, is written as it is; nullText matters just for a null one. A
// product category with neither text set writes the kTokDetail token for its name and an empty
// text for its description.
void StepWriteVisitor::Text(StepText& text, int nullText) {
    c.BeginAttribute(false);
    if (text)
        c.WriteString(text);
    else if (nullText == kStepNullEmpty)
        c.WriteString("");
    else
        c.WriteString(nullText >= 0 ? kStepTokens[nullText].text : nullptr);
}

// The value is written in place, keyword and then its own parenthesized body, and not as a
// reference. That nested body is why WriteRecordData saves the state from BeginBody and gives it
// back to EndBody. The second argument has no use in writing.
void StepWriteVisitor::Typed(std::unique_ptr<STEPItem>& value, int) {
    c.BeginAttribute(false);
    if (!value) return c.WriteReference(kStepUnset);
    value->WriteRecordName(c);
    value->WriteRecordData(c);
}

// The uniform operations of every entity class: an instance body is "(", the attributes of each
// class level root first, ")"; a listed item written in complex form goes through its complex.
#define STEP_CLASS(type, keyword, cls, parent)                                                               \
    static_assert(                                                                                           \
        std::is_base_of_v<parent, cls> &&                                                                    \
            std::is_same_v<decltype(&cls::Visit<StepReadVisitor>), void (cls::*)(StepReadVisitor&)>,         \
        #cls " derives from " #parent);                                                                      \
    const int cls::kType = type;                                                                             \
    int32_t cls::GetType() {                                                                                 \
        return type;                                                                                         \
    }                                                                                                        \
    bool cls::IsKindOf(int t) {                                                                              \
        return t == type || parent::IsKindOf(t);                                                             \
    }                                                                                                        \
    void cls::WriteRecordName(GConverter& converter) {                                                       \
        if (owner && STEPItem::id >= 0) return owner->WriteRecordName(converter);                            \
        static_cast<STEPConverter&>(converter).WriteKeyword(type);                                           \
    }                                                                                                        \
    void cls::WriteRecordData(GConverter& converter) {                                                       \
        if (owner && STEPItem::id >= 0) return owner->WriteRecordData(converter);                            \
        auto& c = static_cast<STEPConverter&>(converter);                                                    \
        if (GetType() != type) return WriteLevels(c);                                                        \
        c.WriteOpen(false);                                                                                  \
        const bool saved = c.BeginBody();                                                                    \
        WriteLevels(c);                                                                                      \
        c.EndBody(saved);                                                                                    \
        c.WriteClose();                                                                                      \
    }                                                                                                        \
    void cls::WriteLevels(STEPConverter& c) {                                                                \
        parent::WriteLevels(c);                                                                              \
        cls::WriteParams(c);                                                                                 \
    }                                                                                                        \
    void cls::ReadLevels(STEPConverter& c) {                                                                 \
        parent::ReadLevels(c);                                                                               \
        cls::ReadParams(c);                                                                                  \
    }                                                                                                        \
    void cls::WriteParams(STEPConverter& c) {                                                                \
        StepWriteVisitor v{c};                                                                               \
        Visit(v);                                                                                            \
    }                                                                                                        \
    void cls::ReadParams(STEPConverter& c) {                                                                 \
        StepReadVisitor v{c};                                                                                \
        Visit(v);                                                                                            \
    }
#include "solidport/step_file/STEPClasses.def"
#undef STEP_CLASS

// A component has no number of its own: one inside instance 45 has id -1 and answers 45.
int32_t STEPItem::InstanceNumber() const {
    return owner ? owner->id : id;
}
