#pragma once

#include "solidport/xt/ParaSolidFields.h"

#include <string>

struct MbLump;

// Assemblies and their instances, and the world node, which is read and dropped.

// An assembly that no instance places is expanded into lumps: each instance's body placed by
// its transform, nested assemblies with the inner transform first.
XT_NODE_CLASS(ParaSolidAssembly, ParaSolidBase, XtAssemblyFields, 10)
    // Export: places the caller's lumps, one instance each, starting with the first.
    void CreateFromModel(GConverter& converter) override;
    // Appends the lumps of the assembly's instances. path holds the assemblies being expanded
    // above this one: an assembly met again on it is a cycle and adds nothing.
    void Expand(ParaSolidConverter& converter, std::vector<std::int32_t>& path);

protected:
    void Build(ParaSolidConverter& converter) override;
};

// Export: an instance places the body of its lump's solid (written once for all instances of
// one solid, and named after the first of them) by the lump's placement, and makes the instance
// of the next lump.
XT_NODE_CLASS(ParaSolidInstance, ParaSolidBase, XtInstanceFields, 11)
    ParaSolidInstance(const MbLump& lump, std::int32_t index, std::int32_t assembly, std::int32_t position);
    void CreateFromModel(GConverter& converter) override;

    const MbLump* lump = nullptr;
    std::string partName;
};

XT_NODE_CLASS(ParaSolidWorld, ParaSolidBase, XtWorldFields, 101)
};
