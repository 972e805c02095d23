#pragma once

#include "solidport/xt/ParaSolidFields.h"

// Attributes, their definitions, lists, groups and value arrays. A read file's nodes of these
// kinds are kept but build nothing.

XT_NODE_CLASS(ParaSolidAttribute, ParaSolidArrayBase, XtAttributeFields, 81)
};
XT_NODE_CLASS(ParaSolidAttribDef, ParaSolidArrayBase, XtAttribDefFields, 80)
};
XT_NODE_CLASS(ParaSolidList, ParaSolidBase, XtListFields, 70)
};
XT_NODE_CLASS(ParaSolidPointerLisBlock, ParaSolidArrayBase, XtPointerLisBlockFields, 74)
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
