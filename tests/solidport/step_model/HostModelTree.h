#pragma once

// The host's model structure read back through the interfaces an export walks: every document
// with its name and properties, every occurrence with its instance name, placement in its
// assembly and place in the model.

#include "hostapi/kernel/MbSolid.h"
#include "hostapi/model/HostModel.h"

#include <string>
#include <vector>

// A document or an occurrence as the host model answers it through its interfaces.
struct ModelNode {
    bool assembly = false;
    std::string document; // the document's own name
    std::string name, designation, author, instance;
    std::vector<std::string> lines;
    MbPlacement3D placement; // in the parent
    MbMatrix3D world;        // into the model
    MbSolid* solid = nullptr;
    int32_t key = 0;
    std::vector<ModelNode> children;
};

inline std::string TextOrNull(const char* text) {
    return text ? text : "(null)";
}

inline ModelNode ReadNode(IfSomething* document, const MbMatrix3D& world) {
    ModelNode node;
    node.world = world;
    AssemblyPtr assembly(document);
    DetailPtr detail(document);
    node.assembly = bool(assembly);
    node.document = TextOrNull(assembly ? assembly->GetName() : detail ? detail->GetName() : nullptr);
    if (detail) node.solid = detail->GetSolid();
    if (PropertiesPtr properties{document}) {
        node.name = TextOrNull(properties->GetName());
        node.designation = TextOrNull(properties->GetDesignation());
        node.author = TextOrNull(properties->GetAuthor());
        for (int i = 0; properties->GetTextLine(i); ++i) node.lines.push_back(properties->GetTextLine(i));
    }
    if (!assembly) return node;
    while (IModelComponent* component = assembly->NextComponent()) {
        MbPlacement3D placement;
        component->GetPlacement(placement);
        MbMatrix3D local;
        placement.GetMatrixFrom(local);
        IfHolder child(component->IsAssembly() ? component->GetAssembly() : component->GetDetail());
        ModelNode read = ReadNode(child.get(), local * world);
        read.placement = placement;
        read.key = component->GetDocumentKey();
        PropertiesPtr properties(component);
        read.instance = TextOrNull(properties ? properties->GetName() : nullptr);
        node.children.push_back(std::move(read));
        component->Release();
    }
    return node;
}

inline std::vector<ModelNode> ReadModel(const HostModel& model) {
    std::vector<ModelNode> roots;
    for (IfSomething* document : model.Documents()) roots.push_back(ReadNode(document, MbMatrix3D()));
    return roots;
}
