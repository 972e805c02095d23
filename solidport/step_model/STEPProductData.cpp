/*
 * Builds the administrative data around a product definition: its formation and product, the
 * design and mechanical contexts, and the approvals, dates, people and security classification
 * assigned to them. BuildProductData drives it from the definition downwards, while FillOccurrence
 * does the smaller job for an assembly usage. Entities are added to the converter first and then
 * linked by instance number. The filling functions return early when their target already has
 * data, so a second call adds nothing. The organization, the default person and the usage counter
 * live in the converter's DefaultData and are shared by the whole file.
 */
#include "solidport/step_model/STEPProductData.h"

#include "hostapi/model/ModelStructure.h"
#include "solidport/step_file/STEPEntities.h"

#include <cstdio>
#include <string>

namespace {

using Properties = IfPtr<IfModelInstanceProperties, kIfModelInstanceProperties>;

// Looks the fixed text up by its kTok index, which must lie inside kStepTokens; there is no range
// check.
const char* Token(int index) {
    return kStepTokens[index].text;
}

// The instance number, also of classes that have an id attribute of their own.
int32_t Number(const STEPItem& item) {
    return item.id;
}

// The file's one ORGANIZATION and default PERSON, made on first use.
int32_t SharedOrganization(STEPConverter& c) {
    StepDefaultData& shared = c.DefaultData();
    // A negative number means not made yet; the first caller adds the entity and later callers get
    // the same number.
    if (shared.organizationId < 0) shared.organizationId = Number(*AddNewItem<STEPOrganization>(c));
    return shared.organizationId;
}

int32_t SharedPerson(STEPConverter& c) {
    StepDefaultData& shared = c.DefaultData();
    if (shared.personId < 0) shared.personId = Number(*AddNewItem<STEPPerson>(c));
    return shared.personId;
}

// Adds a date, a local time and a zone offset and links all three to the given item. Each call
// makes new ones, so no two DATE_AND_TIME items share parts.
void FillDateAndTime(STEPDateAndTime& dateAndTime, STEPConverter& c) {
    // A fixed date, whenever the export runs: files of one model compare equal.
    auto* date = AddNewItem<STEPCalendarDate>(c);
    date->year_component = 0;
    date->day_component = 1;
    date->month_component = 1;
    dateAndTime.date_component = date->id;
    auto* time = AddNewItem<STEPLocalTime>(c);
    time->hour_component = 0;
    time->minute_component = 0;
    time->second_component = 0.0;
    dateAndTime.time_component = time->id;
    auto* zone = AddNewItem<STEPCoordinatedUniversalTimeOffset>(c);
    zone->hour_offset = 0;
    zone->minute_offset = 0;
    zone->sense = 0;
    time->zone = zone->id;
}

// Links the item to a new person-and-organization pair and a new role. The organization is shared;
// the person is the document's author for a product and the shared default otherwise.
void AssignPersonAndOrganization(STEPCcDesignPsnAndOrgnAssignment& assignment, STEPItem& item, const char* role,
                                 STEPConverter& c, STEPRepresentation& rep) {
    assignment.items.Add(item.id);
    auto* link = AddNewItem<STEPPersonAndOrganization>(c);
    assignment.assigned_person_and_organization = link->id;
    link->the_organization = SharedOrganization(c);
    auto* roleItem = AddNewItem<STEPPersonAndOrganizationRole>(c);
    SetTextOnce(role, roleItem->name);
    assignment.role = roleItem->id;
    // The design owner of a host document is its author, when the host knows one.
    if (item.GetPart(StepType::PRODUCT) && rep.document) {
        Properties properties(rep.document.get());
        const char* author = properties ? properties->GetAuthor() : nullptr;
        // A null or empty author falls through to the shared person below.
        if (author && *author) {
            auto* person = AddNewItem<STEPPerson>(c);
            SetTextOnce(author, person->last_name);
            link->the_person = Number(*person);
        }
    }
    // Asked for last, so the default person is made only when something needs it.
    if (link->the_person < 0) link->the_person = SharedPerson(c);
}

// The assignment refers to the approval, but the approver and the date refer back to it. The
// approval must therefore be added first, so that its number exists for all of them.
void AssignApproval(STEPCcDesignApproval& assignment, STEPItem& item, STEPConverter& c) {
    assignment.items.Add(item.id);
    auto* approval = AddNewItem<STEPApproval>(c);
    assignment.assigned_approval = approval->id;
    approval->status = AddNewItem<STEPApprovalStatus>(c)->id;

    auto* person = AddNewItem<STEPApprovalPersonOrganization>(c);
    person->authorized_approval = approval->id;
    auto* link = AddNewItem<STEPPersonAndOrganization>(c);
    person->person_organization = link->id;
    link->the_organization = SharedOrganization(c);
    link->the_person = SharedPerson(c);
    auto* role = AddNewItem<STEPApprovalRole>(c);
    role->role.Reset(StepText::Empty());
    person->role = role->id;

    auto* dated = AddNewItem<STEPApprovalDateTime>(c);
    dated->dated_approval = approval->id;
    auto* dateAndTime = AddNewItem<STEPDateAndTime>(c);
    dated->date_time = dateAndTime->id;
    FillDateAndTime(*dateAndTime, c);
}

// The date and the role are new for each assignment; only the role text tells a creation date from
// a classification date.
void AssignDateAndTime(STEPCcDesignDateAndTimeAssignment& assignment, STEPItem& item, const char* role,
                       STEPConverter& c) {
    assignment.items.Add(item.id);
    auto* dateAndTime = AddNewItem<STEPDateAndTime>(c);
    assignment.assigned_date_and_time = dateAndTime->id;
    FillDateAndTime(*dateAndTime, c);
    auto* roleItem = AddNewItem<STEPDateTimeRole>(c);
    SetTextOnce(role, roleItem->name);
    assignment.role = roleItem->id;
}

// The classification is itself dated, approved and given an officer through the same helpers that
// serve products and definitions. None of those helpers classifies anything, so the chain ends
// here.
void AssignSecurityClassification(STEPCcDesignSecurityClassification& assignment, STEPItem& item,
                                  STEPConverter& c, STEPRepresentation& rep) {
    assignment.items.Add(item.id);
    auto* classification = AddNewItem<STEPSecurityClassification>(c);
    assignment.assigned_security_classification = classification->id;
    classification->name.Reset(StepText::Empty());
    classification->purpose.Reset(StepText::Empty());
    auto* level = AddNewItem<STEPSecurityClassificationLevel>(c);
    SetTextOnce(Token(kTokUnclassified), level->name);
    classification->security_level = level->id;
    AssignDateAndTime(*AddNewItem<STEPCcDesignDateAndTimeAssignment>(c), *classification,
                      Token(kTokClassificationDate), c);
    AssignApproval(*AddNewItem<STEPCcDesignApproval>(c), *classification, c);
    AssignPersonAndOrganization(*AddNewItem<STEPCcDesignPsnAndOrgnAssignment>(c), *classification,
                                Token(kTokClassificationOfficer), c, rep);
}

// The host's text lines with one LF between consecutive lines.
std::string JoinedLines(IfModelInstanceProperties& properties) {
    std::string text;
    // Stops at the first null line. An empty line is kept: "A", "", "B" gives A, two LFs, B, and
    // no LF follows the last line.
    for (int i = 0; const char* line = properties.GetTextLine(i); ++i) {
        if (i) text += '\n';
        text += line;
    }
    return text;
}

void FillProduct(STEPProduct& product, STEPConverter& c, STEPRepresentation& rep) {
    // BuildProductData adds the product's context only after this function has run, so an empty
    // list marks a product not yet filled.
    if (product.frame_of_reference.count) return;
    if (rep.document) {
        // A document that offers no properties leaves the designation, name and description unset.
        Properties properties(rep.document.get());
        if (properties) {
            SetTextOnce(properties->GetDesignation(), product.id);
            SetTextOnce(properties->GetName(), product.name);
            product.description.Assign(JoinedLines(*properties.get()).c_str());
        }
    } else {
        char number[16];
        // Without a document the product's own instance number serves as its id, so product number
        // 57 gets the id "57", distinct from that of other such products in the file.
        std::snprintf(number, sizeof number, "%d", Number(product));
        SetTextOnce(number, product.id);
        // Depends on the representation being named before its product structure is written, as
        // the lump export does.
        SetTextOnce(rep.name, product.name);
        product.description.Reset(StepText::Empty());
    }
    AssignPersonAndOrganization(*AddNewItem<STEPCcDesignPsnAndOrgnAssignment>(c), product, Token(kTokDesignOwner), c,
                                rep);
    AddNewItem<STEPProductRelatedProductCategory>(c)->products.Add(Number(product));
}

void BuildFormationData(STEPProductDefFrmWithSpecifiedSource& formation, STEPConverter& c, STEPRepresentation& rep) {
    // The id and description here are the formation's text attributes, not its instance number;
    // any one of the three being set means it was filled before.
    if (formation.of_product >= 0 || formation.id || formation.description) return;
    auto* product = AddNewItem<STEPProduct>(c);
    // The link goes in before the product is filled; BuildProductData later finds the product
    // through it.
    formation.of_product = Number(*product);
    FillProduct(*product, c, rep);
    AssignApproval(*AddNewItem<STEPCcDesignApproval>(c), formation, c);
    AssignPersonAndOrganization(*AddNewItem<STEPCcDesignPsnAndOrgnAssignment>(c), formation,
                                Token(kTokDesignSupplier), c, rep);
    AssignSecurityClassification(*AddNewItem<STEPCcDesignSecurityClassification>(c), formation, c, rep);
}

void FillApplicationContext(STEPApplicationContext& context, STEPConverter& c) {
    // The application text doubles as the mark that this context already has its protocol
    // definition.
    if (context.application) return;
    context.application.Assign(Token(kTokApplicationContext));
    auto* protocol = AddNewItem<STEPApplicationProtocolDefinition>(c);
    protocol->status.Assign(Token(kTokInternationalStandard));
    protocol->application_interpreted_model_schema_name.Assign(Token(kTokConfigControlDesign));
    protocol->application_protocol_year = 1994;
    // The protocol definition points to the context, not the reverse, so the context must have its
    // number already.
    protocol->application = context.id;
}

void FillContextFrame(STEPApplicationContextElement& element, STEPConverter& c) {
    // A context element that already has an application context keeps it. BuildProductData uses
    // this to give a second element the first one's context.
    if (element.frame_of_reference >= 0) return;
    auto* application = AddNewItem<STEPApplicationContext>(c);
    element.frame_of_reference = application->id;
    FillApplicationContext(*application, c);
}

} // namespace

// The first text wins: a null source or a member that already has text changes nothing, so callers
// can offer a preferred name first and a fallback later.
void SetTextOnce(const char* source, StepText& member) {
    if (source && !member) member.Assign(source);
}

void BuildProductData(STEPProductDefinition& definition, STEPConverter& c, STEPRepresentation& rep) {
    // Either link being set means the definition was built before; going on would add a second
    // product.
    if (definition.formation >= 0 || definition.frame_of_reference >= 0) return;
    definition.id.Reset(StepText::Empty());
    definition.description.Assign(Token(kTokUnspecified));

    auto* formation = AddNewItem<STEPProductDefFrmWithSpecifiedSource>(c);
    formation->make_or_buy = 1;
    definition.formation = Number(*formation);
    BuildFormationData(*formation, c, rep);

    auto* design = AddNewItem<STEPDesignContext>(c);
    definition.frame_of_reference = design->id;
    SetTextOnce(Token(kTokDetailedDesign), design->name);
    // Must come before the mechanical context copies frame_of_reference below, or there would be
    // no number to share.
    FillContextFrame(*design, c);
    SetTextOnce(Token(kTokDesign), design->life_cycle_stage);

    auto* mechanical = AddNewItem<STEPMechanicalContext>(c);
    // The formation holds only the product's number, so the product is fetched from the records to
    // receive its context. GetPart picks out the PRODUCT part of the record.
    if (formation->of_product >= 0)
        if (auto* product = static_cast<STEPProduct*>(
                static_cast<STEPItem*>(c.records[uint32_t(c.MapIndex(formation->of_product))])->GetPart(StepType::PRODUCT)))
            product->frame_of_reference.Add(mechanical->id);
    // Both contexts of one product definition refer to one application context.
    mechanical->frame_of_reference = design->frame_of_reference;
    // Returns at once after the copy above, and makes an application context only if the design
    // context had none.
    FillContextFrame(*mechanical, c);
    SetTextOnce(Token(kTokMechanical), mechanical->discipline_type);

    AssignDateAndTime(*AddNewItem<STEPCcDesignDateAndTimeAssignment>(c), definition, Token(kTokCreationDate), c);
    AssignApproval(*AddNewItem<STEPCcDesignApproval>(c), definition, c);
    auto* creator = AddNewItem<STEPCcDesignPsnAndOrgnAssignment>(c);
    AssignPersonAndOrganization(*creator, definition, Token(kTokCreator), c, rep);
    // One creator assignment covers both items, the definition and its formation, instead of a
    // second set of person and role entities.
    creator->items.Add(Number(*formation));
}

void FillOccurrence(STEPNextAssemblyUsageOccurrence& usage, STEPConverter& c, STEPRepresentation& rep,
                    IfSomething* component) {
    // The qualified id is the usage's text identifier, not its instance number; once it is set,
    // the usage keeps its number, name and classification.
    if (usage.STEPProductDefinitionRelationship::id) return;
    char number[12];
    // The counter is raised before use and shared by the whole file, so usages stay distinct
    // across different parents. Twelve characters hold any 32-bit int with its sign and
    // terminator.
    std::snprintf(number, sizeof number, "%d", ++c.DefaultData().usageCounter);
    usage.STEPProductDefinitionRelationship::id.Assign(number);
    // Usages made from lumps have no host component and stay unnamed.
    if (component) {
        Properties properties(component);
        if (properties) SetTextOnce(properties->GetName(), usage.name);
    }
    AssignSecurityClassification(*AddNewItem<STEPCcDesignSecurityClassification>(c), usage, c, rep);
}
