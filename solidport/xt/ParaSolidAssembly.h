#pragma once

#include "solidport/xt/ParaSolidFields.h"

// Assemblies and their instances, and the world node, which is read and dropped.

XT_NODE_CLASS(ParaSolidAssembly, ParaSolidBase, XtAssemblyFields, 10)
};

XT_NODE_CLASS(ParaSolidInstance, ParaSolidBase, XtInstanceFields, 11)
};

XT_NODE_CLASS(ParaSolidWorld, ParaSolidBase, XtWorldFields, 101)
};
