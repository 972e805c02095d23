/*
 * Makes the attribute nodes of an export and the definitions they refer to. The list's block is
 * the way in: Enter chains attributes of one code behind the first of them and makes a definition
 * node when the code is new. That node starts with its code alone and takes its name, flags and
 * field type from a fixed table later, when its CreateFromModel runs.
 */
#include "solidport/xt/ParaSolidAttribute.h"

#include <cstring>

namespace {

// The system attribute definitions export writes.
struct SystemDefinition {
    std::int32_t code;
    const char* identifier;
    std::array<std::uint8_t, 8> bytes;
    // Bits 0-12: the definition's logicals in file order.
    std::uint16_t flags;
    std::uint8_t fieldType;
};

const SystemDefinition systemDefinitions[] = {
    {8001, "SDL/TYSA_COLOUR", {0, 0, 0, 0, 3, 5, 0, 0}, (1u << 4) | (1u << 6), 2},
    {8017, "SDL/TYSA_NAME", {0, 0, 0, 0, 0, 0, 0, 0}, 0x1FFF, 3},
};

} // namespace

ParaSolidAttribute::ParaSolidAttribute(std::int32_t index, std::int32_t nodeId, std::int32_t ownerIndex)
    : ParaSolidFieldNode(index) {
    node_id = nodeId;
    owner = ownerIndex;
}

ParaSolidAttribDef::ParaSolidAttribDef(std::int32_t index, std::int32_t code) : ParaSolidFieldNode(index) {
    definition_code = code;
}

void ParaSolidAttribDef::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    // The first run sets the identifier, so a second run appends no further node.
    if (!field_types.empty() || identifier) return;
    auto* name = new ParaSolidAttDefId(converter.GetCount());
    identifier = AppendNode(converter, name);
    for (const SystemDefinition& definition : systemDefinitions) {
        if (definition.code != definition_code) continue;
        name->values = definition.identifier;
        name->elementCount = static_cast<std::int32_t>(name->values.size());
        definition_bytes = definition.bytes;
        // Spreads the mask over the logicals, lowest bit first: the colour mask (1 << 4) | (1 <<
        // 6) sets flags[4] and flags[6] and clears the others.
        for (std::size_t bit = 0; bit < flags.size(); ++bit) flags[bit] = (definition.flags >> bit) & 1u;
        field_types.assign(1, definition.fieldType);
        elementCount = 1;
    }
}

ParaSolidList::ParaSolidList(std::int32_t index, std::int32_t ownerIndex) : ParaSolidFieldNode(index) {
    owner = ownerIndex;
}

void ParaSolidList::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    if (block) return;
    block = last_block = AppendNode(converter, new ParaSolidPointerLisBlock(converter.GetCount()));
}

ParaSolidPointerLisBlock::ParaSolidPointerLisBlock(std::int32_t index) : ParaSolidFieldNode(index) {
    elementCount = length;
    entries.assign(length, 0);
}

void ParaSolidPointerLisBlock::Enter(ParaSolidConverter& converter, ParaSolidAttribute& attribute, std::int32_t code,
                                     ParaSolidList& list) {
    // Holds one attribute for each definition, not every attribute: codes 8001, 8017, 8001 fill
    // two entries, and the third attribute is linked behind the first.
    for (ParaSolidAttribute* first : attributes) {
        auto* definition = ExportedNode<ParaSolidAttribDef>(converter, first->definition);
        if (!definition || definition->definition_code != code) continue;
        // The chain is followed to its end, so attributes keep the order in which they were
        // entered.
        ParaSolidAttribute* last = first;
        while (auto* next = ExportedNode<ParaSolidAttribute>(converter, last->next_of_type)) last = next;
        attribute.definition = first->definition;
        last->next_of_type = attribute.nodeIndex;
        attribute.previous_of_type = last->nodeIndex;
        return;
    }
    // Tested before the definition is made, so that a full block does not leave an unreferenced
    // node in the file.
    if (used >= length) return;
    attribute.definition = AppendNode(converter, new ParaSolidAttribDef(converter.GetCount(), code));
    entries[static_cast<std::size_t>(used++)] = attribute.nodeIndex;
    attributes.push_back(&attribute);
    ++list.used;
}
