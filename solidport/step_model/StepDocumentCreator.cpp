/*
 * Turns the representations, relationships and solids of a STEP file into a tree of part and
 * assembly documents, or, when the converter has no model structure, into a flat list of placed
 * lumps. CollectItem gathers items as they are read, and CreateModel then sorts out the shapes,
 * orients and sorts the relationships, and walks down from the roots. The walk goes through
 * MakeDocument and MakeShapeDocument in the first case, BuildLumps and AddShapeLumps in the
 * second. Both share the buildState of a shape, which tells what it holds and whether a parent has
 * already placed it. The binary searches rest on shapes_ and relationships_ being sorted first, so
 * the order of steps in CreateModel matters.
 */
#include "solidport/step_file/StepDocumentCreator.h"

#include "hostapi/kernel/MbLump.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/Resources.h"
#include "solidport/step_file/STEPEntities.h"
#include "solidport/step_model/STEPModelLog.h"
#include "solidport/step_model/STEPTopology.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Deepest nesting of representations followed; deeper is taken as a cycle.
constexpr int kMaxNesting = 64;

// The record numbered id with its part of type t, without building it.
STEPItem* ListedPart(STEPConverter& converter, int32_t id, int t) {
    if (id < 0) return nullptr;
    const int32_t index = converter.FindModelObject(BinaryObj::Key(uint32_t(id)));
    // Index 0 is refused along with the negative result for an unknown id, so callers see one null
    // for an unlisted id, an empty record or a record without the wanted part.
    if (index <= 0 || uint32_t(index) >= converter.records.count) return nullptr;
    auto* item = static_cast<STEPItem*>(converter.records[uint32_t(index)]);
    return item ? item->GetPart(t) : nullptr;
}

// A body: a solid B-rep, or a surface model (an open body).
STEPSolidModel* BodyPart(STEPItem* item) {
    STEPItem* body = item ? item->GetPart(StepType::MANIFOLD_SOLID_BREP) : nullptr;
    if (!body && item) body = item->GetPart(StepType::SHELL_BASED_SURFACE_MODEL);
    return static_cast<STEPSolidModel*>(body);
}

// An id is followed only if its record is a representation item at all; BodyPart then picks the
// solid, or failing that the surface model.
STEPSolidModel* ListedBody(STEPConverter& converter, int32_t id) {
    return BodyPart(ListedPart(converter, id, StepType::REPRESENTATION_ITEM));
}

// States 0 (assembly) and 1 (single part) are built and still free. Negative ones have nothing to
// place, and 2 or 3 are already taken.
bool Consumable(int32_t state) {
    return state == 0 || state == 1;
}

// Adding 2 keeps the parity, so the kind of shape can still be read afterwards: a single part goes
// from 1 to 3, an assembly from 0 to 2. A second call changes nothing, because 2 and 3 are no
// longer consumable.
void MarkConsumed(STEPShapeRepresentation& shape) {
    if (Consumable(shape.buildState)) shape.buildState += 2;
}

// The matrix of an AXIS2_PLACEMENT_3D item of a representation, lengths in its unit; the identity
// when there is none.
MbMatrix3D ItemMatrix(STEPConverter& converter, int32_t representation, int32_t item) {
    MbMatrix3D m;
    auto* rep = static_cast<STEPRepresentation*>(ListedPart(converter, representation, StepType::REPRESENTATION));
    if (!rep) return m;
    // The base version is named outright, so that a shape representation does not start building
    // its solids from here. It runs before the dimension and the length factor are asked for, as
    // in BuildSolids.
    rep->STEPRepresentation::CreateModel(converter);
    auto* placement = static_cast<STEPAxis2Placement3D*>(ListedPart(converter, item, StepType::AXIS2_PLACEMENT_3D));
    if (rep->GetDimension() == 3 && placement) placement->GetMatrix(m, converter, rep->GetLengthFactor());
    return m;
}

// From the frame at origin into the frame at target: first out of the origin frame, then into the
// target's place.
MbMatrix3D Between(const MbMatrix3D& origin, const MbMatrix3D& target) {
    // Points are row vectors, so the left factor acts first. With the origin frame moved to
    // (10,0,0) and the target frame to (0,5,0), the point (10,0,0) goes to (0,0,0) by the inverse
    // and then to (0,5,0).
    MbMatrix3D inverse;
    origin.Div(inverse);
    return inverse * target;
}

// Null when the relationship carries no transformation, or when its operator is not an item
// defined one; callers then leave the places as they are.
STEPItemDefinedTransformation* Transformation(STEPConverter& converter, STEPRepresentationRelationship& relationship) {
    auto* with = static_cast<STEPRepresentationRelationshipWithTransformation*>(
        relationship.GetPart(StepType::REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION));
    return with ? static_cast<STEPItemDefinedTransformation*>(
                      ListedPart(converter, with->transformation_operator, StepType::ITEM_DEFINED_TRANSFORMATION))
                : nullptr;
}

// Whether a relationship names the assembly first: its usage occurrence says which product is the
// parent, and rep_1 is the representation of that product.
bool ParentFirst(STEPConverter& converter, STEPRepresentationRelationship& relationship) {
    // The usage occurrence is filled in by STEPContextDependentShapeRepresentation::CreateModel,
    // so those items have to be handled before the relationships are oriented. Without one the
    // answer is false and OrientRelationships goes by the shapes instead.
    auto* usage = relationship.usageOccurrence
                      ? static_cast<STEPProductDefinitionRelationship*>(
                            relationship.usageOccurrence->GetPart(StepType::PRODUCT_DEFINITION_RELATIONSHIP))
                      : nullptr;
    if (!usage) return false;
    auto* first = static_cast<STEPRepresentation*>(ListedPart(converter, relationship.rep_1, StepType::REPRESENTATION));
    auto* second =
        static_cast<STEPRepresentation*>(ListedPart(converter, relationship.rep_2, StepType::REPRESENTATION));
    auto linked = [](STEPRepresentation* rep, int32_t definition) {
        // The cast reaches the record number in the STEPItem base, which is what the relating and
        // related references hold.
        return rep && rep->productLink && static_cast<STEPItem*>(rep->productLink)->id == definition;
    };
    // Both ends must agree with the usage; a match at one end alone does not turn the relationship
    // round.
    return linked(first, usage->relating_product_definition) && linked(second, usage->related_product_definition);
}

// The shape representation a mapped item of shape places, with its map; null for none, for the
// shape itself, and (logged) past the deepest nesting.
STEPShapeRepresentation* MappedShape(STEPConverter& converter, STEPMappedItem& mapped,
                                     const STEPShapeRepresentation& shape, int depth, STEPRepresentationMap*& map) {
    // The map is handed back through the reference even when the result is null, so callers test
    // the returned shape before they use the map.
    map =
        static_cast<STEPRepresentationMap*>(ListedPart(converter, mapped.mapping_source, StepType::REPRESENTATION_MAP));
    auto* target = map ? static_cast<STEPShapeRepresentation*>(ListedPart(converter, map->mapped_representation,
                                                                          StepType::ADVANCED_BREP_SHAPE_REPRESENTATION))
                       : nullptr;
    // This catches a shape that maps itself directly. A longer loop, such as A to B to A, runs on
    // until the depth reaches kMaxNesting.
    if (!target || target == &shape) return nullptr;
    if (depth >= kMaxNesting) {
        LogStepItem(converter, textStepCycle, mapped.owner ? mapped.owner->id : mapped.id);
        return nullptr;
    }
    return target;
}

// Moves the lumps from index from to the end and leaves earlier ones alone. The new matrix goes on
// the right, so it acts after the placements that deeper levels have already applied.
void PlaceAddedLumps(SArray<MbLump>& lumps, uint32_t from, const MbMatrix3D& m) {
    for (uint32_t i = from; i < lumps.count; ++i) lumps[i].placement = lumps[i].placement * m;
}

} // namespace

// Keeps at most 255 bytes and swaps unwanted characters for spaces one for one, so the length
// stays. As a file name "a/b" becomes "a b"; otherwise it is kept. A null text, or one of spaces
// alone, leaves present_ false. The text comes from a C string and holds no zero byte, which
// strchr would otherwise match as its terminator.
CleanName::CleanName(const char* text, bool fileName) : text_(text ? std::string(text).substr(0, 255) : std::string()) {
    for (char& c : text_)
        if (c == '\t' || c == '\n' || c == '\r' || (fileName && std::strchr("/\\|*?:\"", c))) c = ' ';
    present_ = text_.find_first_not_of(' ') != std::string::npos;
}

// Splits a text at its line breaks. Null or empty text gives no lines, and a break at the very end
// adds no empty last line.
std::vector<std::string> DescriptionLines(const char* text) {
    std::vector<std::string> lines;
    if (!text) return lines;
    std::string line;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n' || *c == '\r') {
            // Two different break characters in a row are one break, two equal ones are two:
            // "a\r\nb" gives "a" and "b", while "a\n\nb" gives "a", "" and "b". Reading c[1] stays
            // inside the text, since at worst it is the closing zero.
            if ((c[1] == '\n' || c[1] == '\r') && c[1] != *c) ++c;
            lines.push_back(line);
            line.clear();
            continue;
        }
        line += *c;
        // A line that reaches 255 characters is the last one taken; the rest of the text is
        // dropped.
        if (line.size() == 255) {
            lines.push_back(line);
            return lines;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

StepDocumentCreator::StepDocumentCreator() = default;
StepDocumentCreator::~StepDocumentCreator() = default;

// Sorts one read item into the lists CreateModel works from. The lists hold plain pointers and
// ids, so the items must outlive this object's use of them. Nothing is ordered or checked against
// other items yet, as those may still be unread.
void StepDocumentCreator::CollectItem(STEPItem* item) {
    // A surface model counts where a representation lists it: one of a representation of a kind
    // not read (a non-manifold one) is no body of the file.
    if (item->GetPart(StepType::MANIFOLD_SOLID_BREP)) solids_.push_back(item->id);
    if (auto* rep = static_cast<STEPRepresentation*>(item->GetPart(StepType::REPRESENTATION)))
        for (uint32_t i = 0; i < rep->items.count; ++i) listed_.push_back(rep->items[i]);
    if (item->GetType() == StepType::ADVANCED_BREP_SHAPE_REPRESENTATION ||
        item->GetType() == StepType::MANIFOLD_SURFACE_SHAPE_REPRESENTATION ||
        item->GetType() == StepType::SHAPE_REPRESENTATION) {
        shapes_.push_back(static_cast<STEPShapeRepresentation*>(item));
    } else if (item->GetPart(StepType::REPRESENTATION_RELATIONSHIP) &&
               item->GetPart(StepType::SHAPE_REPRESENTATION_RELATIONSHIP)) {
        // The stored pointer is the relationship part of a combined record, not the record itself.
        // That is why the log calls ask for its owner's id first.
        relationships_.push_back(
            static_cast<STEPRepresentationRelationship*>(item->GetPart(StepType::REPRESENTATION_RELATIONSHIP)));
    } else if (auto* assignment = static_cast<STEPCcDesignPsnAndOrgnAssignment*>(
                   item->GetPart(StepType::CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT))) {
        if (assignment->items.count) assignments_.push_back(assignment);
    }
}

// When several assignments name the same item, the first one collected wins.
STEPItem* StepDocumentCreator::FindAssignment(int32_t number) const {
    for (STEPItem* assignment : assignments_) {
        const StepIntList& items = static_cast<STEPCcDesignPsnAndOrgnAssignment*>(assignment)->items;
        if (items.Find(number) >= 0) return assignment;
    }
    return nullptr;
}

// Follows the references from the representation's product link to the product, and from there to
// the person assigned to it. The document must already be set. A gap before the product writes
// nothing; a gap on the way to the person loses just the author.
void StepDocumentCreator::WriteProperties(STEPConverter& converter, STEPRepresentation& rep) {
    if (!rep.productLink) return;
    auto* formation = static_cast<STEPProductDefinitionFormation*>(
        converter.FindItem(rep.productLink->formation, StepType::PRODUCT_DEFINITION_FORMATION));
    auto* product =
        formation ? static_cast<STEPProduct*>(converter.FindItem(formation->of_product, StepType::PRODUCT)) : nullptr;
    if (!product) return;
    PropertiesPtr properties(rep.document.get());
    if (!properties) return;
    properties->SetDesignation(CleanName(product->id, false).get());
    properties->SetName(CleanName(product->name, false).get());
    for (const std::string& line : DescriptionLines(product->description)) properties->AddTextLine(line.c_str());
    // Assignments refer to records by number, and product->id is the product's own text
    // identifier, hence InstanceNumber here.
    STEPItem* assignment = FindAssignment(product->InstanceNumber());
    auto* owner = assignment ? static_cast<STEPPersonAndOrganizationAssignment*>(
                                   assignment->GetPart(StepType::PERSON_AND_ORGANIZATION_ASSIGNMENT))
                             : nullptr;
    auto* personAndOrganization =
        owner ? static_cast<STEPPersonAndOrganization*>(
                    converter.FindItem(owner->assigned_person_and_organization, StepType::PERSON_AND_ORGANIZATION))
              : nullptr;
    auto* person =
        personAndOrganization
            ? static_cast<STEPPerson*>(converter.FindItem(personAndOrganization->the_person, StepType::PERSON))
            : nullptr;
    if (person) properties->SetAuthor(CleanName(person->last_name, false).get());
}

// A binary search, valid once CreateModel has sorted shapes_ by id. Shapes dropped there as mere
// frames are not found, which makes the walks treat them as inner nodes of the structure.
STEPShapeRepresentation* StepDocumentCreator::FindShape(int32_t number) const {
    auto at = std::lower_bound(shapes_.begin(), shapes_.end(), number,
                               [](const STEPShapeRepresentation* s, int32_t n) { return s->id < n; });
    return at != shapes_.end() && (*at)->id == number ? *at : nullptr;
}

// Afterwards rep_1 is the child and rep_2 the parent, which the sort and both walks rely on. For
// example, rep_1 = 10 (assembly) and rep_2 = 20 (part) with a matching usage become 20 and 10.
// Without a matching usage, a shape found at rep_2 is moved to the child's place.
void StepDocumentCreator::OrientRelationships(STEPConverter& converter,
                                              std::vector<STEPRepresentationRelationship*>& shapeRelationships) {
    for (STEPRepresentationRelationship* relationship : relationships_) {
        if (ParentFirst(converter, *relationship)) {
            std::swap(relationship->rep_1, relationship->rep_2);
            // The two placements change sides with the representations, because RelationshipMatrix
            // reads the first in the units of rep_1 and the second in those of rep_2.
            if (auto* transformation = Transformation(converter, *relationship))
                std::swap(transformation->transform_item_1, transformation->transform_item_2);
            if (FindShape(relationship->rep_1)) shapeRelationships.push_back(relationship);
        } else if (FindShape(relationship->rep_2)) {
            shapeRelationships.push_back(relationship);
            std::swap(relationship->rep_1, relationship->rep_2);
            // The transformation's items follow the representations they belong to.
            if (auto* transformation = Transformation(converter, *relationship))
                std::swap(transformation->transform_item_1, transformation->transform_item_2);
        } else if (FindShape(relationship->rep_1)) {
            shapeRelationships.push_back(relationship);
        }
    }
}

// Gives the matrix from the child's frame into the parent's. Without a transformation m is left
// untouched, so callers pass in an identity.
void StepDocumentCreator::RelationshipMatrix(STEPConverter& converter, STEPRepresentationRelationship& relationship,
                                             MbMatrix3D& m) {
    STEPItemDefinedTransformation* transformation = Transformation(converter, relationship);
    if (!transformation) return;
    m = Between(ItemMatrix(converter, relationship.rep_1, transformation->transform_item_1),
                ItemMatrix(converter, relationship.rep_2, transformation->transform_item_2));
}

// Adds the lumps of everything below the representation number, placed in its coordinates. The
// children are one unbroken run in relationships_, which is sorted by parent, and lower_bound
// finds its start.
void StepDocumentCreator::BuildLumps(STEPConverter& converter, int32_t number, int depth) {
    auto first = std::lower_bound(relationships_.begin(), relationships_.end(), number,
                                  [](const STEPRepresentationRelationship* r, int32_t n) { return r->rep_2 < n; });
    for (auto it = first; it != relationships_.end() && (*it)->rep_2 == number; ++it) {
        STEPRepresentationRelationship& relationship = **it;
        // walking_ holds the relationships on the way down to this point, not those merely seen
        // before. A subassembly used in two places is therefore expanded twice, while one that
        // contains itself is logged and skipped.
        if (depth >= kMaxNesting || std::find(walking_.begin(), walking_.end(), &relationship) != walking_.end()) {
            LogStepItem(converter, textStepCycle, relationship.owner ? relationship.owner->id : relationship.id);
            continue;
        }
        walking_.push_back(&relationship);
        // Marks where this child's lumps begin. If the count goes from 3 to 5, lumps 3 and 4 are
        // moved by this relationship's matrix and lumps 0 to 2 stay put.
        const uint32_t from = converter.lumps->count;
        if (STEPShapeRepresentation* shape = FindShape(relationship.rep_1)) {
            AddShapeLumps(converter, *shape, depth + 1);
            // Without this mark the last loop of CreateModel would add the shape again, unplaced.
            MarkConsumed(*shape);
        } else {
            BuildLumps(converter, relationship.rep_1, depth + 1);
        }
        walking_.pop_back();
        if (converter.lumps->count == from) continue;
        MbMatrix3D m;
        RelationshipMatrix(converter, relationship, m);
        PlaceAddedLumps(*converter.lumps, from, m);
    }
}

void StepDocumentCreator::AddShapeLumps(STEPConverter& converter, STEPShapeRepresentation& shape, int depth) {
    auto* rep = static_cast<STEPRepresentation*>(shape.GetPart(StepType::REPRESENTATION));
    if (!rep) return;
    // Solids stand in the representation's coordinates; its placement items only mark frames
    // that relationships and mapped items carry onto each other.
    for (uint32_t i = 0; i < rep->items.count; ++i) {
        const int32_t number = rep->items[i];
        if (auto* brep = ListedBody(converter, number)) {
            if (!brep->solid) continue;
            // The lump is given a bare pointer, so it gets a reference of its own beside the one
            // the body keeps. Several lumps may share one solid this way.
            brep->solid->AddRef();
            converter.lumps->Add(MbLump(nullptr, brep->solid.get(), MbMatrix3D()));
        } else if (auto* mapped = static_cast<STEPMappedItem*>(ListedPart(converter, number, StepType::MAPPED_ITEM))) {
            STEPRepresentationMap* map = nullptr;
            STEPShapeRepresentation* target = MappedShape(converter, *mapped, shape, depth, map);
            if (!target) continue;
            const uint32_t from = converter.lumps->count;
            AddShapeLumps(converter, *target, depth + 1);
            if (converter.lumps->count == from) continue;
            // From the mapped representation's origin frame to the target frame in this one.
            const MbMatrix3D m = Between(ItemMatrix(converter, map->mapped_representation, map->mapping_origin),
                                         ItemMatrix(converter, shape.id, mapped->mapping_target));
            PlaceAddedLumps(*converter.lumps, from, m);
        }
    }
}

namespace {

// Row 3 of the matrix is the origin and rows 0 to 2 are the axes. A negative determinant means a
// mirrored frame, which the last argument passes on.
MbPlacement3D PlacementOf(const MbMatrix3D& m) {
    return MbPlacement3D(MbCartPoint3D(m.El(3, 0), m.El(3, 1), m.El(3, 2)), m.GetRow(0), m.GetRow(1), m.GetRow(2),
                         m.Determinant3() < 0);
}

// Inserts an existing document once more.
void InsertAgain(IfModelBuilder* builder, const MbPlacement3D& placement, IfSomething* document) {
    // With no builder there is no parent to insert into, and the document already exists, so
    // nothing is left to do.
    if (!builder) return;
    DetailPtr detail(document);
    if (detail) return builder->InsertDetail(placement, detail.get());
    AssemblyPtr assembly(document);
    builder->InsertAssembly(placement, assembly.get());
}

// Null for a part or for no document. A builder that is returned must be released by the caller.
IfModelBuilder* BuilderOf(IfSomething* document) {
    AssemblyPtr assembly(document);
    return assembly ? assembly->GetBuilder() : nullptr;
}

// The instance name of the occurrence the builder inserts next: the name of the relationship's
// assembly usage occurrence.
void NameNextOccurrence(IfModelBuilder& builder, STEPRepresentationRelationship& relationship) {
    // The name is set on the builder itself, so this has to come before the call that inserts the
    // occurrence. Without a usage or a usable name nothing is set.
    auto* usage = relationship.usageOccurrence
                      ? static_cast<STEPProductDefinitionRelationship*>(
                            relationship.usageOccurrence->GetPart(StepType::PRODUCT_DEFINITION_RELATIONSHIP))
                      : nullptr;
    const CleanName name(usage ? usage->name.get() : nullptr, false);
    if (!name.get()) return;
    PropertiesPtr properties(&builder);
    if (properties) properties->SetName(name.get());
}

void ReleaseBuilder(IfModelBuilder* builder) {
    if (builder) builder->Release();
}

} // namespace

// Makes the document of the representation number and, below it, those of its children. With a
// builder the document goes into the parent at placement; without one it becomes a document of the
// model structure itself.
void StepDocumentCreator::MakeDocument(STEPConverter& converter, int32_t number, const MbPlacement3D& placement,
                                       IfModelBuilder* builder, int depth) {
    auto* rep = static_cast<STEPRepresentation*>(converter.FindItem(number, StepType::REPRESENTATION));
    if (!rep) return;
    // One representation gives one document. A further use adds an occurrence of it and does not
    // walk the children again.
    if (rep->document) return InsertAgain(builder, placement, rep->document.get());
    const CleanName name(rep->name, true);
    auto first = std::lower_bound(relationships_.begin(), relationships_.end(), number,
                                  [](const STEPRepresentationRelationship* r, int32_t n) { return r->rep_2 < n; });
    if (first == relationships_.end() || (*first)->rep_2 != number) {
        // A representation of nothing: an empty part.
        rep->document.Reset(builder ? builder->NewDetail(placement, nullptr, name.get())
                                    : converter.modelStructure->NewDetail(nullptr, name.get()));
        WriteProperties(converter, *rep);
        return;
    }
    const bool several = first + 1 != relationships_.end() && (*(first + 1))->rep_2 == number;
    for (auto it = first; it != relationships_.end() && (*it)->rep_2 == number; ++it) {
        STEPRepresentationRelationship& relationship = **it;
        if (depth >= kMaxNesting || std::find(walking_.begin(), walking_.end(), &relationship) != walking_.end()) {
            LogStepItem(converter, textStepCycle, relationship.owner ? relationship.owner->id : relationship.id);
            continue;
        }
        // An assembly is made once, at the first child that needs it: when there are several
        // children, or when this one brings a transformation. A single child without a
        // transformation needs no level of its own, so the representation's name and place go to
        // the part.
        if (!rep->document &&
            (several || relationship.GetPart(StepType::REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION))) {
            rep->document.Reset(builder ? builder->NewSubAssembly(placement, name.get())
                                        : converter.modelStructure->NewAssembly(name.get()));
            WriteProperties(converter, *rep);
        }
        MbMatrix3D m;
        RelationshipMatrix(converter, relationship, m);
        IfModelBuilder* inner = BuilderOf(rep->document.get());
        // The name must be on the builder before the child is inserted below.
        if (inner) NameNextOccurrence(*inner, relationship);
        walking_.push_back(&relationship);
        if (STEPShapeRepresentation* shape = FindShape(relationship.rep_1)) {
            // Without an assembly of its own the representation passes its place to the part.
            MakeShapeDocument(converter, *shape, inner ? PlacementOf(m) : placement, inner ? inner : builder, rep,
                              depth + 1);
            MarkConsumed(*shape);
        } else {
            MakeDocument(converter, relationship.rep_1, PlacementOf(m), inner, depth + 1);
        }
        walking_.pop_back();
        ReleaseBuilder(inner);
    }
}

// Makes a part from a shape with one body, or an assembly from one with several bodies or mapped
// items. When naming has no document yet, it supplies the name and receives the document in place
// of the shape's own representation. A shape whose build gave nothing is passed over.
void StepDocumentCreator::MakeShapeDocument(STEPConverter& converter, STEPShapeRepresentation& shape,
                                            const MbPlacement3D& placement, IfModelBuilder* builder,
                                            STEPRepresentation* naming, int depth) {
    auto* rep = static_cast<STEPRepresentation*>(shape.GetPart(StepType::REPRESENTATION));
    if (!rep || shape.buildState < 0) return;
    STEPRepresentation* named = naming && !naming->document ? naming : rep;
    if (rep->document) return InsertAgain(builder, placement, rep->document.get());
    const CleanName name(named->name, true);
    // Odd states, 1 and 3, are shapes with exactly one body and no mapped item. The test works
    // whether or not the shape has been marked consumed.
    if (shape.buildState % 2) {
        for (uint32_t i = 0; i < rep->items.count; ++i) {
            auto* brep = ListedBody(converter, rep->items[i]);
            if (!brep) continue;
            named->document.Reset(builder ? builder->NewDetail(placement, brep->solid.get(), name.get())
                                          : converter.modelStructure->NewDetail(brep->solid.get(), name.get()));
            WriteProperties(converter, *named);
            return;
        }
        return;
    }
    named->document.Reset(builder ? builder->NewSubAssembly(placement, name.get())
                                  : converter.modelStructure->NewAssembly(name.get()));
    WriteProperties(converter, *named);
    AssemblyPtr assembly(named->document.get());
    if (!assembly) return;
    for (uint32_t i = 0; i < rep->items.count; ++i) {
        const int32_t number = rep->items[i];
        // Bodies already stand in the representation's coordinates, so they go in at the default
        // placement.
        const MbPlacement3D here;
        if (auto* brep = ListedBody(converter, number)) {
            IfModelBuilder* inner = assembly->GetBuilder();
            if (!inner) continue;
            // A body that already has a part document is inserted again, so a body met twice gives
            // one part with two occurrences.
            if (brep->document)
                InsertAgain(inner, here, brep->document.get());
            else
                brep->document.Reset(inner->NewDetail(here, brep->solid.get(), nullptr));
            inner->Release();
        } else if (auto* mapped = static_cast<STEPMappedItem*>(ListedPart(converter, number, StepType::MAPPED_ITEM))) {
            STEPRepresentationMap* map = nullptr;
            STEPShapeRepresentation* target = MappedShape(converter, *mapped, shape, depth, map);
            if (!target) continue;
            IfModelBuilder* inner = assembly->GetBuilder();
            if (!inner) continue;
            const MbMatrix3D m = Between(ItemMatrix(converter, map->mapped_representation, map->mapping_origin),
                                         ItemMatrix(converter, shape.id, mapped->mapping_target));
            // No naming is passed, so the mapped shape names and keeps its own document, and a
            // second mapping of it finds that document and inserts it again.
            MakeShapeDocument(converter, *target, PlacementOf(m), inner, nullptr, depth + 1);
            inner->Release();
        }
    }
}

// Does nothing if lumps are already there. Otherwise the order is fixed: frame-only shapes go
// before the plain ones build their solids, stray solids join before FinishReadSolids, and sorting
// comes before any lookup.
void StepDocumentCreator::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (c.lumps->count) return;
    // A plain shape representation takes part as a shape only where it lists a solid that no
    // advanced B-rep representation lists (some systems write a plain one beside the advanced one,
    // others only a plain one), or places representations by mapped items; the others are the
    // frames of assemblies.
    std::vector<int32_t> advancedSolids;
    for (STEPShapeRepresentation* shape : shapes_)
        if (shape->GetType() != StepType::SHAPE_REPRESENTATION)
            for (uint32_t i = 0; i < shape->items.count; ++i) advancedSolids.push_back(shape->items[i]);
    std::sort(advancedSolids.begin(), advancedSolids.end());
    // Say an advanced representation lists solid 40. A plain one listing 40 and a placement is
    // then a frame and is dropped, while a plain one listing solid 41 stays a shape. A mapped item
    // keeps it as well.
    auto frameOnly = [&](STEPShapeRepresentation* shape) {
        if (shape->GetType() != StepType::SHAPE_REPRESENTATION) return false;
        for (uint32_t i = 0; i < shape->items.count; ++i) {
            const int32_t item = shape->items[i];
            if (ListedPart(c, item, StepType::MAPPED_ITEM)) return false;
            if (ListedBody(c, item) &&
                !std::binary_search(advancedSolids.begin(), advancedSolids.end(), item))
                return false;
        }
        return true;
    };
    shapes_.erase(std::remove_if(shapes_.begin(), shapes_.end(), frameOnly), shapes_.end());
    for (STEPShapeRepresentation* shape : shapes_)
        if (shape->GetType() == StepType::SHAPE_REPRESENTATION) shape->BuildSolids(c);
    AddUnlistedSolids(c);
    if (!FinishReadSolids(c)) return;
    if (c.progress) {
        c.progress->Start(100, 1, SolidportText(textStepModel).c_str());
        c.progress->Step(100);
    }
    // FindShape searches by halves from here on, first of all in OrientRelationships.
    std::sort(shapes_.begin(), shapes_.end(),
              [](const STEPShapeRepresentation* a, const STEPShapeRepresentation* b) { return a->id < b->id; });
    // A relationship to a representation of a kind not read relates nothing here.
    relationships_.erase(std::remove_if(relationships_.begin(), relationships_.end(),
                                        [&c](const STEPRepresentationRelationship* r) {
                                            return !ListedPart(c, r->rep_1, StepType::REPRESENTATION) ||
                                                   !ListedPart(c, r->rep_2, StepType::REPRESENTATION);
                                        }),
                         relationships_.end());
    if (!relationships_.empty()) {
        std::vector<STEPRepresentationRelationship*> shapeRelationships;
        OrientRelationships(c, shapeRelationships);
        // Taken after orientation, since before it rep_1 may still be the parent.
        std::vector<int32_t> children;
        for (const STEPRepresentationRelationship* r : relationships_) children.push_back(r->rep_1);
        std::sort(children.begin(), children.end());
        // Brings the children of one parent together, as the lower_bound calls need. Child and
        // parent pairs (7,2), (6,1), (5,1) become (5,1), (6,1), (7,2); equal pairs keep their
        // order.
        std::stable_sort(relationships_.begin(), relationships_.end(),
                         [](const STEPRepresentationRelationship* a, const STEPRepresentationRelationship* b) {
                             return a->rep_2 != b->rep_2 ? a->rep_2 < b->rep_2 : a->rep_1 < b->rep_1;
                         });
        // Every parent that is no one's child is a root.
        for (size_t i = 0; i < relationships_.size(); ++i) {
            const int32_t parent = relationships_[i]->rep_2;
            // A parent with several children is started once, at the first of its run. A ring that
            // no outside parent leads into has no root, so it is not walked from here; its shapes
            // can still come in by the last loop.
            if (i && relationships_[i - 1]->rep_2 == parent) continue;
            if (std::binary_search(children.begin(), children.end(), parent)) continue;
            if (c.modelStructure)
                MakeDocument(c, parent, MbPlacement3D(), nullptr, 0);
            else
                BuildLumps(c, parent, 0);
        }
    }
    // Shape representations no structure placed come in where they stand.
    for (STEPShapeRepresentation* shape : shapes_) {
        // Passes over shapes that hold nothing as well as those a relationship or a mapped item
        // has already placed.
        if (!Consumable(shape->buildState)) continue;
        if (c.modelStructure)
            MakeShapeDocument(c, *shape, MbPlacement3D(), nullptr, nullptr, 0);
        else
            AddShapeLumps(c, *shape, 0);
    }
}

void StepDocumentCreator::AddUnlistedSolids(STEPConverter& converter) {
    // A solid that only entities of kinds not read list (or none) has no context to give its
    // units: it stands in the default ones, as the part of a representation of its own.
    std::sort(listed_.begin(), listed_.end());
    for (const int32_t number : solids_) {
        if (std::binary_search(listed_.begin(), listed_.end(), number)) continue;
        // The stand-alone representation borrows the solid's number as its id and lists that one
        // solid. shapes_ gets a plain pointer while unlisted_ owns the object; moving the
        // unique_ptr leaves the object where it is, so the pointer stays good.
        auto shape = std::make_unique<STEPAdvancedBRepShapeRep>();
        shape->id = number;
        shape->items.Add(number);
        shape->BuildSolids(converter);
        if (!Consumable(shape->buildState)) continue;
        shapes_.push_back(shape.get());
        unlisted_.push_back(std::move(shape));
    }
}

// Ties a relationship to the assembly usage it stands for, which later decides which side is the
// parent and what the occurrence is called. The first usage found is kept.
void STEPContextDependentShapeRepresentation::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    auto* relationship = static_cast<STEPRepresentationRelationship*>(
        c.FindItem(representation_relation, StepType::REPRESENTATION_RELATIONSHIP));
    if (!relationship || relationship->usageOccurrence) return;
    STEPItem* shape = c.FindItem(represented_product_relation, StepType::PRODUCT_DEFINITION_SHAPE);
    auto* property =
        shape ? static_cast<STEPPropertyDefinition*>(shape->GetPart(StepType::PROPERTY_DEFINITION)) : nullptr;
    if (property)
        relationship->usageOccurrence = c.FindItem(property->definition, StepType::NEXT_ASSEMBLY_USAGE_OCCURRENCE);
}

void STEPShapeRepresentation::CreateModel(GConverter& converter) {
    // A plain one builds its solids only when the document creator finds them nowhere else.
    if (GetType() == StepType::SHAPE_REPRESENTATION) return STEPRepresentation::CreateModel(converter);
    BuildSolids(converter);
}

// Builds the listed bodies and settles buildState: 1 for exactly one body and no mapped item, 0
// for any other mix, -2 when there is nothing to place. One solid beside one mapped item gives 0,
// hence an assembly.
void STEPShapeRepresentation::BuildSolids(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (buildState != -1) return;
    // Set before any work, so that a call coming back to this shape through its own items returns
    // at once, and so that the early returns below leave it as having nothing to place.
    buildState = -2;
    auto* rep = static_cast<STEPRepresentation*>(GetPart(StepType::REPRESENTATION));
    if (!rep) return;
    rep->STEPRepresentation::CreateModel(c);
    const int32_t dimension = rep->GetDimension();
    if (dimension != 3 && dimension != 2) return;
    // Looking up an item may build another representation inside this one. The current
    // representation and the loss counts are therefore saved and put back: if the outer one had
    // lost 2 faces and this one loses 1, this one logs 1 and the outer goes on from 2.
    STEPRepresentation* previous = c.currentRepresentation;
    const int32_t lostFaces = c.lostFaces, lostEdges = c.lostEdges;
    c.currentRepresentation = rep;
    c.lostFaces = c.lostEdges = 0;
    int solids = 0, mapped = 0;
    for (uint32_t i = 0; i < rep->items.count; ++i) {
        const int32_t number = rep->items[i];
        if (number < 0 || c.FindModelObject(BinaryObj::Key(uint32_t(number))) < 0) continue;
        if (c.FindItem(number, StepType::MANIFOLD_SOLID_BREP) ||
            ListedPart(c, number, StepType::SHELL_BASED_SURFACE_MODEL)) {
            ++solids;
        } else if (auto* mappedItem = static_cast<STEPMappedItem*>(ListedPart(c, number, StepType::MAPPED_ITEM))) {
            auto* map = static_cast<STEPRepresentationMap*>(
                c.FindItem(mappedItem->mapping_source, StepType::REPRESENTATION_MAP));
            auto* target = map ? static_cast<STEPShapeRepresentation*>(c.FindItem(
                                     map->mapped_representation, StepType::ADVANCED_BREP_SHAPE_REPRESENTATION))
                               : nullptr;
            // A mapped shape comes in through the one that maps it, so it must not also be placed
            // on its own.
            if (target) MarkConsumed(*target);
            ++mapped;
        }
    }
    if (c.lostFaces || c.lostEdges) LogStepItem(c, textStepLostGeometry, id, c.lostFaces, c.lostEdges);
    c.currentRepresentation = previous;
    c.lostFaces = lostFaces;
    c.lostEdges = lostEdges;
    if (solids || mapped) buildState = solids == 1 && !mapped ? 1 : 0;
}
