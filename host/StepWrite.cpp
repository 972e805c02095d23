// STEP export through the host's model structure: the structure the model was read with, or one
// made of its placed solids (a part per distinct solid, an occurrence per lump).

#include "host/ModelExchange.h"

#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"

#include <map>
#include <string>

// Writes the model to path as STEP, handing the converter one structure whichever way it was come
// by. A structure the model already carries goes out unchanged; a lone lump whose placement passes
// IsSingle becomes a plain part; anything else becomes an assembly filled through its builder.
// bodies is set to the lump count before any export, so it is filled in even when the result is
// false.
bool WriteSTEP(IConvertor3D& converter, const std::string& path, Model& model, IProgressIndicator* progress,
               const WriteOptions& options, std::uint32_t& bodies) {
    FileNameSource source(path);
    bodies = model.lumps.count;
    if (model.structure) return converter.ExportSTEP(&source, model.structure.get(), progress);
    HostModel structure;
    const std::string name = ModelName(options.target.empty() ? path : options.target);
    if (model.lumps.count == 1 && model.lumps[0].placement.IsSingle()) {
        IfHolder part(structure.NewDetail(model.lumps[0].solid, name.c_str()));
        if (PropertiesPtr properties{part.get()}) properties->SetName(name.c_str());
        return converter.ExportSTEP(&source, &structure, progress);
    }
    IfHolder top(structure.NewAssembly(name.c_str()));
    if (PropertiesPtr properties{top.get()}) properties->SetName(name.c_str());
    AssemblyPtr assembly(top.get());
    IfHold<IfModelBuilder> builder(assembly ? assembly->GetBuilder() : nullptr);
    if (!builder) return false;
    // Keyed by the solid's address: lumps that point to one MbSolid share a part, while equal
    // solids at different addresses get parts of their own.
    std::map<const MbSolid*, IfSomething*> parts;
    for (std::uint32_t i = 0; i < model.lumps.count; ++i) {
        const MbLump& lump = model.lumps[i];
        if (!lump.solid) continue;
        MbPlacement3D placement;
        placement.Transform(lump.placement);
        auto found = parts.find(lump.solid);
        if (found != parts.end()) {
            builder->InsertDetail(placement, DetailPtr(found->second).get());
            continue;
        }
        // The size before insertion numbers the part: lumps A, B, A give name-1 and name-2, and
        // the third lump only adds an occurrence.
        const std::string partName = name + "-" + std::to_string(parts.size() + 1);
        IfSomething* part = builder->NewDetail(placement, lump.solid, partName.c_str());
        if (PropertiesPtr properties{part}) properties->SetName(partName.c_str());
        parts[lump.solid] = part;
    }
    const bool ok = converter.ExportSTEP(&source, &structure, progress);
    // The parts are kept until the export is over, and released whether it succeeded or not.
    for (auto& part : parts)
        if (part.second) part.second->Release();
    return ok;
}
