// Export: the caller's lumps, or the host's assembly or part, as shape representations with the
// product structure around each and one world placement and context per file.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbModshSolids.h"
#include "hostapi/model/ModelStructure.h"
#include "solidport/frame/Resources.h"
#include "solidport/step_file/STEPEntities.h"
#include "solidport/step_model/STEPProductData.h"

#include <cstdio>

namespace {

// The body's B-rep: a surface model of an open body, else a solid with its cavities when it has
// any. Readers take a solid's shell for closed.
int32_t AddSolidBRep(STEPConverter& c, MbSolid* solid) {
    // An open body takes the surface model, since a solid entity would claim a closed shell.
    if (IsOpenBody(*solid)) {
        auto* model = new STEPShellBasedSurfaceModel(solid);
        c.AddItem(model);
        return model->id;
    }
    // The variant with cavities is built first only to count its void shells. With none, it is
    // deleted before AddItem has seen it, so only the entity kept is added to the file.
    STEPMfSolidBRep* brep = new STEPBRepWithVoids(solid);
    if (static_cast<STEPBRepWithVoids*>(brep)->voidShells.count == 0) {
        delete brep;
        brep = new STEPMfSolidBRep(solid);
    }
    c.AddItem(brep);
    return brep->id;
}

// Gives the record of an instance number, or null when the number maps to no index inside the
// record list. Callers test for null before filling the record.
STEPItem* Record(STEPConverter& c, int32_t number) {
    const int32_t index = c.MapIndex(number);
    return index >= 0 && uint32_t(index) < c.records.count ? static_cast<STEPItem*>(c.records[uint32_t(index)])
                                                          : nullptr;
}

// A NEXT_ASSEMBLY_USAGE_OCCURRENCE of child in parent, when both describe products.
void AddUsage(STEPConverter& c, STEPRepresentation& parent, STEPRepresentation& child, IfSomething* component,
              STEPItem* shape) {
    // productLink is set by WriteProductStructure, so both representations must have been through
    // CreateFromModel by now.
    if (!parent.productLink || !child.productLink) return;
    auto* usage = AddNewItem<STEPNextAssemblyUsageOccurrence>(c);
    // The qualified id is the instance number; a product definition also has a text attribute
    // called id, which hides it.
    usage->relating_product_definition = parent.productLink->STEPItem::id;
    usage->related_product_definition = child.productLink->STEPItem::id;
    FillOccurrence(*usage, c, parent, component);
    // The occurrence's shape describes this usage, not the child product, so two uses of one part
    // keep separate shapes. Lumps pass null here.
    if (shape) static_cast<STEPPropertyDefinition*>(shape)->definition = usage->STEPItem::id;
}

// Assembly step: one component occurrence of the host's assembly.
void ExportOccurrence(STEPConverter& c, STEPRepresentation& rep, IModelComponent& component) {
    auto* placement = AddNewItem<STEPAxis2Placement3D>(c);
    // Appended behind the world placement that WriteSharedContext put first, so items[0] of the
    // parent stays its own origin.
    rep.items.Add(placement->id);
    MbPlacement3D place;
    component.GetPlacement(place);
    placement->SetFromPlacement(place, c);

    // One complex instance of three components, added in alphabetical order of their entity names
    // as STEP's external mapping asks. Only the whole has the number that others refer to.
    auto* relation = AddNewItem<MultipleDerivedSTEP>(c);
    auto* related = new STEPRepresentationRelationship();
    auto* transformed = new STEPRepresentationRelationshipWithTransformation();
    relation->AddComponent(related);
    relation->AddComponent(transformed);
    relation->AddComponent(new STEPShapeRepresentationRelationship());
    auto* dependent = AddNewItem<STEPContextDependentShapeRepresentation>(c);
    auto* shape = AddNewItem<STEPProductDefinitionShape>(c);
    dependent->representation_relation = relation->id;
    dependent->represented_product_relation = shape->id;
    auto* transformation = AddNewItem<STEPItemDefinedTransformation>(c);
    transformed->transformation_operator = transformation->id;
    // Side 2 is the parent and side 1 the child: rep_2 goes with the component's placement in the
    // parent, rep_1 with the child's own origin. Swapping one pair alone would invert the
    // transformation.
    transformation->transform_item_2 = placement->id;
    related->rep_2 = rep.id;

    // Keyed by document, so a part used several times is written once: three uses of one document
    // give one representation, three placements and three usages.
    const auto key = BinaryObj::Key(uint32_t(component.GetDocumentKey()));
    STEPRepresentation* child = nullptr;
    const int32_t found = c.FindFileObject(key);
    if (found < 0) {
        IfSomething* document = component.IsAssembly() ? component.GetAssembly() : component.GetDetail();
        if (!document) return;
        auto* created = new STEPShapeRepresentation(document);
        c.AddItem(created);
        // The new representation took its own reference in its constructor, so the one obtained
        // here can go.
        document->Release();
        related->rep_1 = created->id;
        // The document's whole tree takes the numbers that follow.
        created->CreateFromModel(c);
        c.AddFileObject(key, created->id);
        child = created;
    } else {
        related->rep_1 = found;
        if (STEPItem* record = Record(c, found)) {
            // Returns at once for a representation that is already filled, because its context is
            // set by then.
            record->CreateFromModel(c);
            child = static_cast<STEPRepresentation*>(record->GetPart(StepType::REPRESENTATION));
        }
    }
    if (!child) return;
    // The child's first item is the world placement, its origin; it exists only once the child's
    // CreateFromModel has run.
    if (child->items.count) transformation->transform_item_1 = child->items[0];
    AddUsage(c, rep, *child, &component, shape);
}

void ExportAssembly(STEPConverter& c, STEPRepresentation& rep, IfModelAssembly& assembly) {
    SetTextOnce(assembly.GetName(), rep.name);
    while (IModelComponent* next = assembly.NextComponent()) {
        IfHold<IModelComponent> component(next);
        if (!component->IsExcluded()) ExportOccurrence(c, rep, *next);
    }
}

} // namespace

// Adds only the root representation: one for the host's document, or one for all the lumps. The
// rest of the file grows from that root's CreateFromModel.
void STEPConverter::CollectObjects() {
    delete sharedSolids;
    sharedSolids = new ACISModshSolids();
    // The shared numbers belong to one file. Kept from an earlier run, they would point at
    // instances the new file does not have.
    defaultData_.reset();
    if (modelStructure && !modelStructure->UseLumps()) {
        IfSomething* document = modelStructure->IsAssembly() ? modelStructure->GetAssembly() : modelStructure->GetDetail();
        if (!document) return;
        AddItem(new STEPShapeRepresentation(document));
        document->Release();
        return;
    }
    if (!lumps || lumps->count == 0) return;
    sharedSolids->InitBreak(*lumps);
    // Only a lone body placed once can make the root a surface representation; with several lumps
    // the root merely maps others, so ForBody gets null.
    const bool oneBody = lumps->count == 1 && (*lumps)[0].placement.IsSingle();
    AddItem(STEPAdvancedBRepShapeRep::ForBody(-1, oneBody ? (*lumps)[0].solid : nullptr));
}

void STEPConverter::WriteSharedContext(STEPRepresentation& rep) {
    StepDefaultData& shared = DefaultData();
    // Makes the placement the first item of an empty representation. Callers rely on this:
    // ExportOccurrence reads items[0] as the child's origin, and the lump export takes the last
    // item as its mapping origin.
    if (rep.items.count == 0) {
        if (shared.worldPlacementId < 0) {
            auto* world = AddNewItem<STEPAxis2Placement3D>(*this);
            shared.worldPlacementId = world->id;
            world->SetFromMatrix(MbMatrix3D(), *this);
        }
        rep.items.Add(shared.worldPlacementId);
    }
    // A context set by the caller is kept. Otherwise the first representation makes the shared one
    // and later ones reuse its number.
    if (rep.context_of_items >= 0) return;
    if (shared.contextId < 0) {
        auto* context = AddNewItem<MultipleDerivedSTEP>(*this);
        context->AddComponent(new STEPGeometricRepContext(3, nullptr, nullptr));
        context->AddComponent(new STEPGlobalUncertaintyAssignedCon(nullptr, nullptr));
        context->AddComponent(new STEPGlobalUnitAssignedCon(nullptr, nullptr));
        context->AddComponent(new STEPRepresentationContext(nullptr, nullptr));
        shared.contextId = context->id;
    }
    rep.context_of_items = shared.contextId;
}

void STEPConverter::WriteProductStructure(STEPRepresentation& rep) {
    if (rep.productLink) return;
    auto* link = AddNewItem<STEPShapeDefinitionRep>(*this);
    auto* shape = AddNewItem<STEPProductDefinitionShape>(*this);
    link->definition = shape->id;
    link->used_representation = rep.id;
    auto* definition = new STEPProductDefinition();
    // Set before the product data is built; it also serves as the guard above and as the child or
    // parent product in AddUsage.
    rep.productLink = definition;
    AddItem(definition);
    shape->definition = definition->STEPItem::id;
    BuildProductData(*definition, *this, rep);
}

void STEPAdvancedBRepShapeRep::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    SArray<MbLump>& lumps = *c.lumps;
    // A representation with a context or items is already filled. This also covers the B-rep that
    // STEPShapeRepresentation::CreateFromModel fills itself, which must not be filled again from
    // the lumps.
    if (context_of_items >= 0 || items.count || lumps.count == 0) return;
    // A buildState of 0 or more is the lump index of a child made by MapLump; -1 marks the root,
    // which holds a solid itself only for one lump placed once.
    const bool oneSolid = buildState >= 0 || (lumps.count == 1 && lumps[0].placement.IsSingle());
    char text[35];
    std::snprintf(text, sizeof text, SolidportText(oneSolid ? textStepDetailName : textStepAssemblyName).c_str(), id);
    // The name must be set before WriteProductStructure, because FillProduct copies it into the
    // product.
    SetTextOnce(text, name);
    c.WriteSharedContext(*this);
    c.WriteProductStructure(*this);
    if (oneSolid) {
        const uint32_t index = buildState >= 0 ? uint32_t(buildState) : 0;
        // Inserted at the front, so the solid precedes the world placement.
        if (index < lumps.count && lumps[index].solid) items.InsertAt(0, AddSolidBRep(c, lumps[index].solid));
        return;
    }
    // Read before the loop inserts anything, while the world placement is the last item. With
    // three lumps the items end as mapped 0, mapped 1, mapped 2, world placement.
    const int32_t origin = items[items.count - 1];
    for (uint32_t j = 0; j < lumps.count; ++j) {
        auto* mapped = AddNewItem<STEPMappedItem>(c);
        items.InsertAt(j, mapped->id);
        const int32_t number = mapped->MapLump(int32_t(j), c, origin);
        STEPItem* record = number >= 0 ? Record(c, number) : nullptr;
        if (!record) continue;
        // Filling the child now gives it the productLink AddUsage needs. For lumps A, B, A the
        // third pass finds A filled already, so there are two child representations but three
        // usages.
        record->CreateFromModel(c);
        if (auto* child = static_cast<STEPRepresentation*>(record->GetPart(StepType::REPRESENTATION)))
            AddUsage(c, *this, *child, nullptr, nullptr);
    }
}

STEPAdvancedBRepShapeRep* STEPAdvancedBRepShapeRep::ForBody(int32_t lumpIndex, const MbSolid* body) {
    if (body && IsOpenBody(*body)) return new STEPManifoldSurfaceShapeRep(lumpIndex);
    return new STEPAdvancedBRepShapeRep(lumpIndex);
}

int32_t STEPMappedItem::MapLump(int32_t j, STEPConverter& c, int32_t origin) {
    // A mapped item is mapped once; a bad index or a second call gives -1 and changes nothing.
    if (j < 0 || uint32_t(j) >= c.lumps->count || mapping_source >= 0 || mapping_target >= 0) return -1;
    const MbLump& lump = (*c.lumps)[uint32_t(j)];
    auto* map = AddNewItem<STEPRepresentationMap>(c);
    mapping_source = map->id;
    auto* target = AddNewItem<STEPAxis2Placement3D>(c);
    mapping_target = target->id;
    target->SetFromMatrix(lump.placement, c);
    map->mapping_origin = origin;
    // Lumps with the same solid share one representation and differ only in their mapping target.
    // The map and target above are therefore made for each lump, before this lookup.
    const int32_t found = c.FindModelObject(lump.solid);
    if (found >= 0) return map->mapped_representation = found;
    auto* shape = STEPAdvancedBRepShapeRep::ForBody(j, lump.solid);
    c.AddItem(shape);
    map->mapped_representation = shape->id;
    c.AddModelObject(lump.solid, shape->id);
    return shape->id;
}

STEPShapeRepresentation::STEPShapeRepresentation(IfSomething* hostDocument) {
    if (!hostDocument || document) return;
    // The representation holds a reference of its own, so callers release theirs right after
    // construction.
    hostDocument->AddRef();
    document.Reset(hostDocument);
}

void STEPShapeRepresentation::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    auto* rep = static_cast<STEPRepresentation*>(GetPart(StepType::REPRESENTATION));
    // Needs a document, and runs once: the context set just below makes later calls return here.
    if (!rep || !rep->document || rep->context_of_items >= 0 || rep->items.count) return;
    c.WriteSharedContext(*rep);
    c.WriteProductStructure(*rep);
    AssemblyPtr assembly(rep->document.get());
    if (assembly) return ExportAssembly(c, *rep, *assembly.get());
    DetailPtr detail(rep->document.get());
    if (!detail) return;
    SetTextOnce(detail->GetName(), rep->name);
    MbSolid* solid = detail->GetSolid();
    // A part without a solid or shell still keeps its placement, context and product, so an
    // assembly can refer to it.
    if (!solid || !solid->GetShell()) return;
    c.sharedSolids->Break(*solid);
    auto* relation = AddNewItem<STEPShapeRepresentationRelationship>(c);
    auto* brep = STEPAdvancedBRepShapeRep::ForBody(-1, solid);
    c.AddItem(brep);
    relation->rep_1 = rep->id;
    relation->rep_2 = brep->id;
    IfPtr<IfModelInstanceProperties, kIfModelInstanceProperties> properties(rep->document.get());
    if (properties) SetTextOnce(properties->GetName(), brep->name);
    // Sharing the context keeps both representations in one coordinate system, and stops the
    // B-rep's own CreateFromModel from filling it again.
    brep->context_of_items = rep->context_of_items;
    brep->items.Add(AddSolidBRep(c, solid));
}
