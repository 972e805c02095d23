/*
 * Declares product and assembly records as plain data, with references kept as instance numbers
 * and not as pointers. Each Visit names the attributes of its own class level, and the reader and
 * writer both walk it, so the order of its calls is the order in the file and must not change.
 * Inherited attributes come first, through the generated ReadLevels and WriteLevels. Two classes
 * do more: one places lumps on export, and one links a relationship to its assembly usage on
 * import.
 */
#pragma once

#include "solidport/step_file/STEPRepresentationEntities.h"

// Products, their versions, definitions and contexts, the configuration-control data assigned to
// them, assembly usage, and the relationships and transformations between representations.

// A class whose only attributes are references.
#define STEP_REFS_ENTITY_1(cls, a)                                                                           \
    STEP_ENTITY(cls)                                                                                         \
public:                                                                                                      \
    template <class V> void Visit(V& v) {                                                                    \
        v.Ref(a);                                                                                            \
    }                                                                                                        \
    int32_t a = kStepNotSet;
// The argument names become the members, and their order is the file order: swapping a and b at a
// use swaps the two references in each file read or written.
#define STEP_REFS_ENTITY_2(cls, a, b)                                                                        \
    STEP_ENTITY(cls)                                                                                         \
public:                                                                                                      \
    template <class V> void Visit(V& v) {                                                                    \
        v.Ref(a);                                                                                            \
        v.Ref(b);                                                                                            \
    }                                                                                                        \
    int32_t a = kStepNotSet;                                                                                 \
    int32_t b = kStepNotSet;
// A class whose only attribute is a text.
#define STEP_TEXT_ENTITY(cls, a, nullText)                                                                   \
    STEP_ENTITY(cls)                                                                                         \
public:                                                                                                      \
    template <class V> void Visit(V& v) {                                                                    \
        v.Text(a, nullText);                                                                                 \
    }                                                                                                        \
    StepText a;
// A class whose only attribute is a list of references.
#define STEP_ITEMS_ENTITY(cls)                                                                               \
    STEP_ENTITY(cls)                                                                                         \
public:                                                                                                      \
    template <class V> void Visit(V& v) {                                                                    \
        v.Refs(items);                                                                                       \
    }                                                                                                        \
    StepIntList items;

// The attributes of STEPRepItem come before these two in a full instance. The base class also
// makes ModelClass count this one as used by the model conversion.
class STEPMappedItem : public STEPRepItem {
    STEP_REFS_ENTITY_2(STEPMappedItem, mapping_source, mapping_target)
public:
    // Export: places the caller's lump j through a new representation map over origin; answers
    // the number of the representation of the lump's solid (made on the solid's first use), or -1.
    int32_t MapLump(int32_t j, STEPConverter& converter, int32_t origin);
};

// MapLump makes a new one of these for a lump it places, tying the given origin to the
// representation being reused.
class STEPRepresentationMap : public STEPItem {
    STEP_REFS_ENTITY_2(STEPRepresentationMap, mapping_origin, mapped_representation)
};

class STEPProductDefinition : public STEPItem {
    STEP_ENTITY(STEPProductDefinition)
public:
    template <class V> void Visit(V& v) {
        v.Text(id);
        v.Text(description);
        v.Ref(formation);
        v.Ref(frame_of_reference);
    }
    // Hides the instance number STEPItem::id inside this class. The number has to be spelled
    // STEPItem::id, as the generated methods and ReadNew do; plain id means this text. The other
    // classes here with a text named id do the same.
    StepText id;
    StepText description;
    int32_t formation = kStepNotSet;
    int32_t frame_of_reference = kStepNotSet;
};

class STEPProductDefinitionFormation : public STEPItem {
    STEP_ENTITY(STEPProductDefinitionFormation)
public:
    template <class V> void Visit(V& v) {
        // The token is put in at writing when the text is null; the member itself stays null.
        v.Text(id, kTokAny);
        v.Text(description, kTokUnspecified);
        v.Ref(of_product);
    }
    StepText id;
    StepText description;
    int32_t of_product = kStepNotSet;
};

class STEPProductDefFrmWithSpecifiedSource : public STEPProductDefinitionFormation {
    STEP_ENTITY(STEPProductDefFrmWithSpecifiedSource)
public:
    // BOUGHT 0, NOT_KNOWN 1, MADE 2; any other code is written NOT_KNOWN.
    template <class V> void Visit(V& v) { v.Enum(make_or_buy, kSourceTable, -1, 1); }
    // Zero is a valid code, so an item made for export without setting this is written as BOUGHT.
    // The fallback to NOT_KNOWN covers just the codes outside the table.
    int32_t make_or_buy = 0;
};

// Common start of the context records: name and frame_of_reference are read here, and the derived
// classes add at most one text after them.
class STEPApplicationContextElement : public STEPItem {
    STEP_ENTITY(STEPApplicationContextElement)
public:
    template <class V> void Visit(V& v) {
        v.Text(name, kTokNone);
        v.Ref(frame_of_reference);
    }
    StepText name;
    int32_t frame_of_reference = kStepNotSet;
};

class STEPProductDefinitionContext : public STEPApplicationContextElement {
    STEP_TEXT_ENTITY(STEPProductDefinitionContext, life_cycle_stage, kStepNullDollar)
};

// Even a class with no attributes needs its own empty Visit. With the inherited one, the parent's
// attributes would be walked twice for an instance; the static_assert in STEPItem.cpp turns that
// mistake into a compile error.
class STEPDesignContext : public STEPProductDefinitionContext {
    STEP_PLAIN_ENTITY(STEPDesignContext)
};

class STEPProduct : public STEPItem {
    STEP_ENTITY(STEPProduct)
public:
    template <class V> void Visit(V& v) {
        v.Text(id, kStepNullEmpty);
        v.Text(name, kTokNone);
        v.Text(description);
        v.Refs(frame_of_reference);
    }
    StepText id;
    StepText name;
    StepText description;
    // A list, unlike the single reference of the same name in the product definition and the
    // contexts, so it is visited with Refs.
    StepIntList frame_of_reference;
};

class STEPProductContext : public STEPApplicationContextElement {
    STEP_TEXT_ENTITY(STEPProductContext, discipline_type, kStepNullDollar)
};

// Adds no data, but its type is distinct, while IsKindOf also answers true for the product context
// and the context element above it.
class STEPMechanicalContext : public STEPProductContext {
    STEP_PLAIN_ENTITY(STEPMechanicalContext)
};

class STEPApplicationContext : public STEPItem {
    STEP_TEXT_ENTITY(STEPApplicationContext, application, kStepNullDollar)
};

class STEPApplicationProtocolDefinition : public STEPItem {
    STEP_ENTITY(STEPApplicationProtocolDefinition)
public:
    template <class V> void Visit(V& v) {
        v.Text(status);
        v.Text(application_interpreted_model_schema_name);
        v.Int(application_protocol_year);
        v.Ref(application);
    }
    StepText status;
    StepText application_interpreted_model_schema_name;
    // A plain integer with no set flag, so a year that was not given cannot be told from 0.
    int32_t application_protocol_year = 0;
    int32_t application = kStepNotSet;
};

class STEPOrganization : public STEPItem {
    STEP_ENTITY(STEPOrganization)
public:
    template <class V> void Visit(V& v) {
        v.Text(id, kTokUnspecified);
        v.Text(name, kTokUnspecified);
        v.Text(description, kTokUnspecified);
    }
    StepText id;
    StepText name;
    StepText description;
};

// On export a null id, last name or first name is written as the kTokUnspecified token. The three
// lists have no such replacement text.
class STEPPerson : public STEPItem {
    STEP_ENTITY(STEPPerson)
public:
    template <class V> void Visit(V& v) {
        v.Text(id, kTokUnspecified);
        v.Text(last_name, kTokUnspecified);
        v.Text(first_name, kTokUnspecified);
        v.Texts(middle_names);
        v.Texts(prefix_titles);
        v.Texts(suffix_titles);
    }
    StepText id;
    StepText last_name;
    StepText first_name;
    StepTextList middle_names;
    StepTextList prefix_titles;
    StepTextList suffix_titles;
};

class STEPPersonAndOrganization : public STEPItem {
    STEP_REFS_ENTITY_2(STEPPersonAndOrganization, the_person, the_organization)
};

class STEPPersonAndOrganizationRole : public STEPItem {
    STEP_TEXT_ENTITY(STEPPersonAndOrganizationRole, name, kStepNullDollar)
};

// Base level of an assignment: what is assigned and in which role. The derived class adds the list
// of items it applies to, so a full instance has these two references first and the list third.
class STEPPersonAndOrganizationAssignment : public STEPItem {
    STEP_REFS_ENTITY_2(STEPPersonAndOrganizationAssignment, assigned_person_and_organization, role)
};

class STEPCcDesignPsnAndOrgnAssignment : public STEPPersonAndOrganizationAssignment {
    STEP_ITEMS_ENTITY(STEPCcDesignPsnAndOrgnAssignment)
};

class STEPApprovalRole : public STEPItem {
    STEP_TEXT_ENTITY(STEPApprovalRole, role, kStepNullDollar)
};

class STEPApprovalStatus : public STEPItem {
    STEP_TEXT_ENTITY(STEPApprovalStatus, name, kTokNotYetApproved)
};

class STEPApproval : public STEPItem {
    STEP_ENTITY(STEPApproval)
public:
    template <class V> void Visit(V& v) {
        v.Ref(status);
        v.Text(level, kTokUnspecified);
    }
    int32_t status = kStepNotSet;
    StepText level;
};

// Written out by hand because the reference macros go up to two attributes and this record has
// three.
class STEPApprovalPersonOrganization : public STEPItem {
    STEP_ENTITY(STEPApprovalPersonOrganization)
public:
    template <class V> void Visit(V& v) {
        v.Ref(person_organization);
        v.Ref(authorized_approval);
        v.Ref(role);
    }
    int32_t person_organization = kStepNotSet;
    int32_t authorized_approval = kStepNotSet;
    int32_t role = kStepNotSet;
};

class STEPDateAndTime : public STEPItem {
    STEP_REFS_ENTITY_2(STEPDateAndTime, date_component, time_component)
};

class STEPDate : public STEPItem {
    STEP_ENTITY(STEPDate)
public:
    template <class V> void Visit(V& v) { v.Int(year_component); }
    int32_t year_component = 0;
};

// The inherited year comes first, then the day, then the month: the values 2024, 15, 3 give
// year_component 2024, day_component 15 and month_component 3.
class STEPCalendarDate : public STEPDate {
    STEP_ENTITY(STEPCalendarDate)
public:
    template <class V> void Visit(V& v) {
        v.Int(day_component);
        v.Int(month_component);
    }
    int32_t day_component = 0;
    int32_t month_component = 0;
};

class STEPLocalTime : public STEPItem {
    STEP_ENTITY(STEPLocalTime)
public:
    template <class V> void Visit(V& v) {
        v.Int(hour_component);
        v.Optional(minute_component);
        v.Optional(second_component);
        v.Ref(zone);
    }
    int32_t hour_component = 0;
    // The set flag keeps a given 0 apart from an absent value. From (14,$,$,#12) the hour is 14,
    // the minute and second stay unset, and zone is 12.
    StepOptional<int32_t> minute_component;
    StepOptional<double> second_component;
    int32_t zone = kStepNotSet;
};

class STEPCoordinatedUniversalTimeOffset : public STEPItem {
    STEP_ENTITY(STEPCoordinatedUniversalTimeOffset)
public:
    // AHEAD 0, BEHIND 1, EXACT 2.
    template <class V> void Visit(V& v) {
        v.Int(hour_offset);
        v.Optional(minute_offset);
        v.Enum(sense, kAheadBehindTable);
    }
    int32_t hour_offset = 0;
    StepOptional<int32_t> minute_offset;
    // The initial 0 means AHEAD, so code that builds an offset behind UTC has to set this;
    // hour_offset is a separate attribute.
    int32_t sense = 0;
};

class STEPApprovalDateTime : public STEPItem {
    STEP_REFS_ENTITY_2(STEPApprovalDateTime, date_time, dated_approval)
};

// Holds the approval alone; the derived class adds the items approved, which follow it in the
// file. The date and security assignments are split into base and derived levels in the same way.
class STEPApprovalAssignment : public STEPItem {
    STEP_REFS_ENTITY_1(STEPApprovalAssignment, assigned_approval)
};

class STEPCcDesignApproval : public STEPApprovalAssignment {
    STEP_ITEMS_ENTITY(STEPCcDesignApproval)
};

class STEPDateTimeRole : public STEPItem {
    STEP_TEXT_ENTITY(STEPDateTimeRole, name, kStepNullDollar)
};

class STEPDateAndTimeAssignment : public STEPItem {
    STEP_REFS_ENTITY_2(STEPDateAndTimeAssignment, assigned_date_and_time, role)
};

class STEPCcDesignDateAndTimeAssignment : public STEPDateAndTimeAssignment {
    STEP_ITEMS_ENTITY(STEPCcDesignDateAndTimeAssignment)
};

class STEPSecurityClassificationLevel : public STEPItem {
    STEP_TEXT_ENTITY(STEPSecurityClassificationLevel, name, kStepNullDollar)
};

// The level is a reference to a record of its own, not a text, so it comes through Ref after the
// two texts.
class STEPSecurityClassification : public STEPItem {
    STEP_ENTITY(STEPSecurityClassification)
public:
    template <class V> void Visit(V& v) {
        v.Text(name);
        v.Text(purpose);
        v.Ref(security_level);
    }
    StepText name;
    StepText purpose;
    int32_t security_level = kStepNotSet;
};

class STEPSecurityClassificationAssignment : public STEPItem {
    STEP_REFS_ENTITY_1(STEPSecurityClassificationAssignment, assigned_security_classification)
};

class STEPCcDesignSecurityClassification : public STEPSecurityClassificationAssignment {
    STEP_ITEMS_ENTITY(STEPCcDesignSecurityClassification)
};

// The two null texts are written differently: the name becomes the kTokDetail token, the
// description an empty text. The derived category adds its product references as a third
// attribute.
class STEPProductCategory : public STEPItem {
    STEP_ENTITY(STEPProductCategory)
public:
    template <class V> void Visit(V& v) {
        v.Text(name, kTokDetail);
        v.Text(description, kStepNullEmpty);
    }
    StepText name;
    StepText description;
};

class STEPProductRelatedProductCategory : public STEPProductCategory {
    STEP_ENTITY(STEPProductRelatedProductCategory)
public:
    template <class V> void Visit(V& v) { v.Refs(products); }
    StepIntList products;
};

// The usageOccurrence pointer is left out of Visit because it is no attribute of the file: it is
// neither read nor written. Since it does not own its target, it must not be used after that item
// is deleted.
class STEPRepresentationRelationship : public STEPItem {
    STEP_ENTITY(STEPRepresentationRelationship)
public:
    template <class V> void Visit(V& v) {
        v.Text(name, kStepNullEmpty);
        v.Text(description, kStepNullEmpty);
        v.Ref(rep_1);
        v.Ref(rep_2);
    }
    // The NEXT_ASSEMBLY_USAGE_OCCURRENCE linked to it on import; not owned.
    STEPItem* usageOccurrence = nullptr;
    StepText name;
    StepText description;
    int32_t rep_1 = kStepNotSet;
    int32_t rep_2 = kStepNotSet;
};

class STEPShapeRepresentationRelationship : public STEPRepresentationRelationship {
    STEP_PLAIN_ENTITY(STEPShapeRepresentationRelationship)
};

// As a component of a complex instance this reads just transformation_operator, since components
// go through ReadParams. Its inherited rep_1 and rep_2 then stay kStepNotSet; the values are in
// the component that carries the base level, reached through GetPart.
class STEPRepresentationRelationshipWithTransformation : public STEPRepresentationRelationship {
    STEP_REFS_ENTITY_1(STEPRepresentationRelationshipWithTransformation, transformation_operator)
};

class STEPItemDefinedTransformation : public STEPItem {
    STEP_ENTITY(STEPItemDefinedTransformation)
public:
    template <class V> void Visit(V& v) {
        v.Text(name, kStepNullEmpty);
        v.Text(description, kStepNullEmpty);
        v.Ref(transform_item_1);
        v.Ref(transform_item_2);
    }
    StepText name;
    StepText description;
    // The order of the pair matters, as the two items stand for the two sides of the
    // transformation; exchanging them would reverse its direction.
    int32_t transform_item_1 = kStepNotSet;
    int32_t transform_item_2 = kStepNotSet;
};

class STEPFunctionallyDefinedTransformation : public STEPItem {
    STEP_ENTITY(STEPFunctionallyDefinedTransformation)
public:
    template <class V> void Visit(V& v) {
        v.Text(name);
        v.Text(description);
    }
    StepText name;
    StepText description;
};

// Its own CreateModel makes ModelClass true for this class although it is no representation item.
// Its type therefore cannot be added to kDataNothingReads without failing the static_assert there.
class STEPContextDependentShapeRepresentation : public STEPItem {
    STEP_REFS_ENTITY_2(STEPContextDependentShapeRepresentation, representation_relation,
                       represented_product_relation)
    // Import: links its relationship to the assembly usage occurrence.
    void CreateModel(GConverter& converter) override;
};

class STEPProductDefinitionRelationship : public STEPItem {
    STEP_ENTITY(STEPProductDefinitionRelationship)
public:
    template <class V> void Visit(V& v) {
        v.Text(id, kTokAny);
        v.Text(name, kStepNullEmpty);
        v.Text(description, kStepNullEmpty);
        v.Ref(relating_product_definition);
        v.Ref(related_product_definition);
    }
    StepText id;
    StepText name;
    StepText description;
    // In an assembly usage the relating definition is the assembly and the related one is the
    // component placed in it.
    int32_t relating_product_definition = kStepNotSet;
    int32_t related_product_definition = kStepNotSet;
};

class STEPProductDefinitionUsage : public STEPProductDefinitionRelationship {
    STEP_PLAIN_ENTITY(STEPProductDefinitionUsage)
};

// Adds its text after the five attributes inherited from the relationship, so reference_designator
// is the sixth value of a full instance.
class STEPAssemblyComponentUsage : public STEPProductDefinitionUsage {
    STEP_TEXT_ENTITY(STEPAssemblyComponentUsage, reference_designator, kStepNullDollar)
};

// Takes all its data from the levels above. From ('1','bolt','',#10,#20,$) the text id is 1, the
// name is bolt, relating_product_definition is 10 and related_product_definition is 20. IsKindOf
// also answers true for each of the three usage and relationship classes it derives from.
class STEPNextAssemblyUsageOccurrence : public STEPAssemblyComponentUsage {
    STEP_PLAIN_ENTITY(STEPNextAssemblyUsageOccurrence)
};
