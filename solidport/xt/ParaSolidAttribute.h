#pragma once

#include "solidport/xt/ParaSolidFields.h"

// Attributes, their definitions, lists, groups and value arrays. A read file's nodes of these
// kinds are kept but build nothing. Export writes the colours of faces and the names of bodies
// as attributes of two system definitions.

XT_NODE_CLASS(ParaSolidAttribute, ParaSolidArrayBase, XtAttributeFields, 81)
    ParaSolidAttribute(std::int32_t index, std::int32_t nodeId, std::int32_t owner);
};
// Export: a system definition (8001 colour, 8017 name) gets its name and fields from the table
// of system definitions when its CreateFromModel runs.
XT_NODE_CLASS(ParaSolidAttribDef, ParaSolidArrayBase, XtAttribDefFields, 80)
    ParaSolidAttribDef(std::int32_t index, std::int32_t code);
    void CreateFromModel(GConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidList, ParaSolidBase, XtListFields, 70)
    ParaSolidList(std::int32_t index, std::int32_t owner);
    // Makes the list's block when it has none.
    void CreateFromModel(GConverter& converter) override;
};
XT_NODE_CLASS(ParaSolidPointerLisBlock, ParaSolidArrayBase, XtPointerLisBlockFields, 74)
    static constexpr std::int32_t length = 20;
    explicit ParaSolidPointerLisBlock(std::int32_t index);
    // Gives the attribute the definition of its code: the one of the first attribute of that
    // code, after whose chain it is linked, or a new one in the next entry. A full block leaves
    // it without definition.
    void Enter(ParaSolidConverter& converter, ParaSolidAttribute& attribute, std::int32_t code, ParaSolidList& list);

    // The first attribute of each definition, in the order of the entries (not owned).
    std::vector<ParaSolidAttribute*> attributes;
};
XT_NODE_CLASS(ParaSolidGroup, ParaSolidBase, XtGroupFields, 90)
};
XT_NODE_CLASS(ParaSolidMemberOfGroup, ParaSolidBase, XtMemberOfGroupFields, 91)
};
XT_NODE_CLASS(ParaSolidIntValues, ParaSolidArrayBase, XtIntValuesFields, 82)
};
XT_NODE_CLASS(ParaSolidTagValues, ParaSolidArrayBase, XtIntValuesFields, 88)
};
XT_NODE_CLASS(ParaSolidRealValues, ParaSolidArrayBase, XtRealValuesFields, 83)
};
XT_NODE_CLASS(ParaSolidCharValues, ParaSolidArrayBase, XtCharValuesFields, 84)
};
XT_NODE_CLASS(ParaSolidAttDefId, ParaSolidArrayBase, XtCharValuesFields, 79)
};
XT_NODE_CLASS(ParaSolidKey, ParaSolidArrayBase, XtCharValuesFields, 102)
};
// Points are metres in the file; their users scale them.
XT_NODE_CLASS(ParaSolidPointValues, ParaSolidArrayBase, XtVectorValuesFields, 85)
};
XT_NODE_CLASS(ParaSolidVectorValues, ParaSolidArrayBase, XtVectorValuesFields, 86)
};
XT_NODE_CLASS(ParaSolidAxisValues, ParaSolidArrayBase, XtVectorValuesFields, 87)
};
XT_NODE_CLASS(ParaSolidDirectionValues, ParaSolidArrayBase, XtVectorValuesFields, 89)
};
XT_NODE_CLASS(ParaSolidUnicodeValues, ParaSolidArrayBase, XtUnicodeValuesFields, 98)
};
XT_NODE_CLASS(ParaSolidFieldNames, ParaSolidArrayBase, XtRefValuesFields, 99)
};
