// STEP import into the host's model structure: the assemblies and parts the file holds, and every
// part occurrence laid out as a placed solid of the model.

#include "host/ModelExchange.h"

#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"

bool ReadSTEP(IConvertor3D& converter, const std::string& path, Model& model, IProgressIndicator* progress) {
    FileNameSource source(path);
    model.Clear();
    model.structure = std::make_unique<HostModel>();
    const bool ok = converter.ImportSTEP(&source, model.structure.get(), progress);
    WalkModel(*model.structure, [&model](const ModelVisit& visit) {
        DetailPtr part(visit.document);
        if (part && part->GetSolid()) model.Add(part->GetSolid(), visit.place);
    });
    return ok;
}
