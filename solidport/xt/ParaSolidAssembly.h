#pragma once

#include "solidport/xt/ParaSolidFields.h"


// Assemblies and their instances, and the world node, which is read and dropped.

// An assembly that no instance places is expanded into lumps: each instance's body placed by
// its transform, nested assemblies with the inner transform first.
XT_NODE_CLASS(ParaSolidAssembly, ParaSolidBase, XtAssemblyFields, 10)
    // Appends the lumps of the assembly's instances. path holds the assemblies being expanded
    // above this one: an assembly met again on it is a cycle and adds nothing.
    void Expand(ParaSolidConverter& converter, std::vector<std::int32_t>& path);

protected:
    void Build(ParaSolidConverter& converter) override;
};

XT_NODE_CLASS(ParaSolidInstance, ParaSolidBase, XtInstanceFields, 11)
};

XT_NODE_CLASS(ParaSolidWorld, ParaSolidBase, XtWorldFields, 101)
};
