/*
 * Keeps a tree of counted assemblies and parts in memory, filled through builders and read back
 * through the interfaces or a recursive walk. The model holds top-level documents, an assembly
 * holds occurrences, and an occurrence holds the document it places, so one document can stand in
 * several places. Texts set on a builder before its first insert pass to the occurrence that
 * insert makes. When there are several top-level documents, an export gets a gathered assembly
 * that refers to them.
 */
#include "hostapi/model/HostModel.h"

#include "hostapi/kernel/MbSolid.h"

#include <algorithm>

namespace {

int32_t NextDocumentKey() {
    static int32_t last = 0;
    return ++last;
}

template <class T> T* Referenced(T* object) {
    if (object) object->AddRef();
    return object;
}

} // namespace

void ModelText::Set(const char* text) {
    // The flag keeps null apart from an empty text, which would look the same in text_ alone.
    present_ = text != nullptr;
    text_ = text ? text : "";
}

const char* ModelProperties::GetTextLine(int index) {
    return index >= 0 && std::size_t(index) < lines_.size() ? lines_[std::size_t(index)].c_str() : nullptr;
}

void ModelProperties::CopyTexts(const ModelProperties& other) {
    name_ = other.name_;
    designation_ = other.designation_;
    author_ = other.author_;
    lines_ = other.lines_;
}

template <class Interface, int Id>
StructureDocument<Interface, Id>::StructureDocument(const char* name) : key_(NextDocumentKey()) {
    name_.Set(name);
}

template <class Interface, int Id> IfSomething* StructureDocument<Interface, Id>::QueryInterface(int id) {
    // The properties pass AddRef and Release on to this document, so the reference counted here
    // keeps the whole document alive.
    if (id == kIfModelInstanceProperties) return Referenced(&properties_);
    if (id != Id && id != kIfSomething) return nullptr;
    this->AddRef();
    return this;
}

// The template's members are defined in this file, so another kind of document needs its own
// instantiation here to link elsewhere.
template class StructureDocument<IfModelAssembly, kIfModelAssembly>;
template class StructureDocument<IfModelDetail, kIfModelDetail>;

ModelDetail::ModelDetail(MbSolid* solid, const char* name) : StructureDocument(name), solid_(AddRefItem(solid)) {}

ModelDetail::~ModelDetail() {
    ReleaseItem(solid_);
}

ModelOccurrence::ModelOccurrence(const MbPlacement3D& placement, ModelAssembly* assembly, ModelDetail* detail)
    : placement_(placement), assembly_(Referenced(assembly)), detail_(Referenced(detail)) {}

ModelOccurrence::~ModelOccurrence() {
    if (assembly_) assembly_->Release();
    if (detail_) detail_->Release();
}

IfSomething* ModelOccurrence::QueryInterface(int id) {
    if (id == kIfModelInstanceProperties) return Referenced(&properties_);
    if (id != kIfSomething) return nullptr;
    AddRef();
    return this;
}

int32_t ModelOccurrence::GetDocumentKey() {
    // Relies on Insert refusing a pair of nulls: without an assembly, the detail is used
    // unchecked.
    return assembly_ ? assembly_->Key() : detail_->Key();
}

IfSomething* ModelOccurrence::GetAssembly() {
    return Referenced(assembly_);
}

IfSomething* ModelOccurrence::GetDetail() {
    return Referenced(detail_);
}

ModelAssembly::~ModelAssembly() {
    for (ModelOccurrence* occurrence : occurrences_) occurrence->Release();
}

IfModelBuilder* ModelAssembly::GetBuilder() {
    return new ModelBuilder(*this);
}

IModelComponent* ModelAssembly::NextComponent() {
    // The position belongs to the assembly, not to the caller. With two occurrences, calls give
    // first, second, null, first; a loop left early makes the next one start midway.
    if (next_ >= occurrences_.size()) {
        next_ = 0;
        return nullptr;
    }
    return Referenced(occurrences_[next_++]);
}

bool ModelAssembly::Holds(const ModelAssembly* assembly) const {
    if (assembly == this) return true;
    return std::any_of(occurrences_.begin(), occurrences_.end(), [assembly](const ModelOccurrence* occurrence) {
        return occurrence->Assembly() && occurrence->Assembly()->Holds(assembly);
    });
}

ModelOccurrence* ModelAssembly::Insert(const MbPlacement3D& placement, ModelAssembly* assembly, ModelDetail* detail) {
    // Asks the incoming assembly whether it holds this one: if A holds B, inserting A into B is
    // refused. A cycle would make Holds and Walk recurse without end and keep the counts from
    // reaching zero. Inserting B into A twice is allowed.
    if ((!assembly && !detail) || (assembly && assembly->Holds(this))) return nullptr;
    occurrences_.push_back(new ModelOccurrence(placement, assembly, detail));
    return occurrences_.back();
}

ModelBuilder::ModelBuilder(ModelAssembly& assembly) : assembly_(assembly) {
    assembly_.AddRef();
}

ModelBuilder::~ModelBuilder() {
    if (last_) last_->Release();
    assembly_.Release();
}

IfSomething* ModelBuilder::QueryInterface(int id) {
    // The answer changes with the first insert, and a pointer got earlier stays on the old texts,
    // so query again after each insert.
    if (id == kIfModelInstanceProperties) return Referenced(last_ ? &last_->Properties() : &next_);
    if (id != kIfSomething) return nullptr;
    AddRef();
    return this;
}

void ModelBuilder::Inserted(ModelOccurrence* occurrence) {
    // A refused insert leaves the last occurrence and the waiting texts as they were.
    if (!occurrence) return;
    if (last_) last_->Release();
    else occurrence->Properties().CopyTexts(next_);
    last_ = Referenced(occurrence);
}

IfSomething* ModelBuilder::NewSubAssembly(const MbPlacement3D& placement, const char* name) {
    auto* made = new ModelAssembly(name);
    // The occurrence takes its own reference, so the one from creation is left for the caller.
    Inserted(assembly_.Insert(placement, made, nullptr));
    return made;
}

void ModelBuilder::InsertAssembly(const MbPlacement3D& placement, IfModelAssembly* assembly) {
    Inserted(assembly_.Insert(placement, dynamic_cast<ModelAssembly*>(assembly), nullptr));
}

IfSomething* ModelBuilder::NewDetail(const MbPlacement3D& placement, MbSolid* solid, const char* name) {
    auto* made = new ModelDetail(solid, name);
    Inserted(assembly_.Insert(placement, nullptr, made));
    return made;
}

void ModelBuilder::InsertDetail(const MbPlacement3D& placement, IfModelDetail* detail) {
    Inserted(assembly_.Insert(placement, nullptr, dynamic_cast<ModelDetail*>(detail)));
}

HostModel::~HostModel() {
    Clear();
}

void HostModel::Clear() {
    for (IfSomething* document : documents_) document->Release();
    documents_.clear();
    if (gathered_) gathered_->Release();
    gathered_ = nullptr;
    gatheredCount_ = 0;
}

IfSomething* HostModel::Keep(IfSomething* document) {
    // The list takes a second reference; the first goes to the caller, whose Release leaves the
    // document in the model.
    documents_.push_back(Referenced(document));
    return document;
}

IfSomething* HostModel::NewAssembly(const char* name) {
    return Keep(new ModelAssembly(name));
}

IfSomething* HostModel::NewDetail(MbSolid* solid, const char* name) {
    return Keep(new ModelDetail(solid, name));
}

bool HostModel::IsAssembly() {
    return documents_.size() > 1 || (documents_.size() == 1 && dynamic_cast<ModelAssembly*>(documents_[0]));
}

IfSomething* HostModel::GetAssembly() {
    if (!IsAssembly()) return nullptr;
    if (documents_.size() == 1) return Referenced(documents_[0]);
    // Comparing counts is enough because the list only grows, until Clear drops the gathered
    // assembly too. After gathering two documents, adding a third gives 2 against 3 and a rebuild.
    if (!gathered_ || gatheredCount_ != documents_.size()) {
        if (gathered_) gathered_->Release();
        gathered_ = new ModelAssembly(nullptr);
        for (IfSomething* document : documents_)
            gathered_->Insert(MbPlacement3D(), dynamic_cast<ModelAssembly*>(document),
                              dynamic_cast<ModelDetail*>(document));
        gatheredCount_ = documents_.size();
    }
    return Referenced(static_cast<IfSomething*>(gathered_));
}

IfSomething* HostModel::GetDetail() {
    return documents_.size() == 1 && dynamic_cast<ModelDetail*>(documents_[0]) ? Referenced(documents_[0]) : nullptr;
}

namespace {

void Walk(const ModelVisit& at, const std::function<void(const ModelVisit&)>& visit) {
    visit(at);
    auto* assembly = dynamic_cast<ModelAssembly*>(at.document);
    if (!assembly) return;
    for (ModelOccurrence* occurrence : assembly->Occurrences()) {
        ModelVisit below;
        below.depth = at.depth + 1;
        below.component = occurrence;
        below.document = occurrence->Assembly() ? static_cast<IfSomething*>(occurrence->Assembly())
                                                : static_cast<IfSomething*>(occurrence->Detail());
        MbMatrix3D local;
        occurrence->Placement().GetMatrixFrom(local);
        // Matrices act on row vectors, so the occurrence's own placement applies first, then its
        // parent's. The reverse order would go wrong once a parent is rotated.
        below.place = local * at.place;
        Walk(below, visit);
    }
}

} // namespace

void WalkModel(const HostModel& model, const std::function<void(const ModelVisit&)>& visit) {
    for (IfSomething* document : model.Documents()) {
        ModelVisit top;
        top.document = document;
        Walk(top, visit);
    }
}
