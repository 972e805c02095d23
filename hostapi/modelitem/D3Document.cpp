/*
 * Reads model documents through one installed function and counts the holds on them in a registry
 * keyed by document pointer. A document just read is unregistered and belongs to the caller; once
 * registered, it is deleted by the UnRegisterDoc that brings its count to 0. The mass of a
 * component tree is summed here too.
 */
#include "hostapi/modelitem/D3Document.h"

#include "hostapi/kernel/occt/OcctBridge.h"

#include <map>

namespace {

D3Reader& Reader() {
    static D3Reader reader;
    return reader;
}

std::map<D3Document*, int>& Registry() {
    static std::map<D3Document*, int> registry;
    return registry;
}

} // namespace

// The document kind is settled here, so occurrences must be added to the top component before
// this.
D3Document::D3Document(D3Component& top) : ModelDocument(top.IsAssemblyNode() ? sdt_Assembly : sdt_Part), top_(&top) {
    top_->AddRef();
    modelFile = top.fileName;
    fileName = top.fileName;
}

D3Document::~D3Document() {
    for (SpcVisualDescription* d : descriptions) delete d;
    top_->Release();
}

IfComponent* D3Document::GetTopComponent() {
    top_->AddRef();
    return top_;
}

void SetD3Reader(D3Reader reader) {
    Reader() = std::move(reader);
}

D3Document* ReadAndCheckFile(const std::string& fullName, D3Document*, bool, bool, int, bool, bool) {
    if (!Reader()) return nullptr;
    return Reader()(fullName).release();
}

D3Document* FindRegisterDoc(const std::string& fullName, bool& found) {
    for (const auto& [doc, count] : Registry())
        if (doc->GetFileName() == fullName) {
            found = true;
            return doc;
        }
    found = false;
    return nullptr;
}

void RegisterDoc(D3Document* doc) {
    if (doc) ++Registry()[doc];
}

void UnRegisterDoc(D3Document* doc) {
    const auto it = Registry().find(doc);
    if (it == Registry().end()) return;
    if (--it->second == 0) {
        // Erased before the delete, so that no lookup made while the document is being destroyed
        // can find it.
        Registry().erase(it);
        delete doc;
    }
}

int RegisterCount(const D3Document* doc) {
    const auto it = Registry().find(const_cast<D3Document*>(doc));
    return it == Registry().end() ? 0 : it->second;
}

double CalckMass3DComponent(IfComponent* component) {
    if (!component) return 0.0;
    auto* self = static_cast<D3Component*>(component);
    double mass = 0.0;
    const double s = self->WorldPlacement().GetScale();
    for (MbSolid* solid : self->Solids()) {
        double volume = 0, area = 0;
        // Volume grows with the cube of the scale: at scale 2 a solid weighs 8 times as much. A
        // solid whose properties cannot be computed adds nothing.
        if (OcctBridge::MassProperties(*solid, volume, area)) mass += volume * s * s * s * self->density;
    }
    for (D3Component* c : self->Children()) mass += CalckMass3DComponent(c);
    return mass;
}

uint32_t GenerateGlobalUniqueName() {
    static uint32_t last = 0x10000u;
    return ++last;
}
