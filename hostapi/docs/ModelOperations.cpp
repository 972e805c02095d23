#include "hostapi/docs/ModelOperations.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/docs/SpcDescription.h"
#include "shared/containers/PArray.h"

#include <algorithm>
#include <iostream>

ModelDocument* ModelDocumentService::Find(const void* d3Document) const {
    for (const auto& m : open_)
        if (m.get() == d3Document) return m.get();
    return nullptr;
}

std::intptr_t ModelDocumentService::Serve(unsigned operation, const void* record) {
    switch (operation) {
    case moOpen: {
        auto* r = static_cast<ModelOpenRecord*>(const_cast<void*>(record));
        if (!r || !r->fileName) return 0;
        ModelDocument* model = nullptr;
        for (const auto& m : open_)
            if (SameFileName(m->fileName.c_str(), r->fileName->c_str())) model = m.get();
        if (!model) {
            std::string error;
            std::unique_ptr<VelmarDocument> doc = ReadDocument(*r->fileName, error);
            model = dynamic_cast<ModelDocument*>(doc.get());
            if (!model) {
                if (r->report) std::cerr << (doc ? *r->fileName + ": not a 3D model" : error) << "\n";
                return 0;
            }
            doc.release();
            open_.emplace_back(model);
        }
        if (!model->partsLists) model->partsLists = std::make_shared<CmSpcDescriptionsContainer>(model);
        r->d3Document = model, r->container = model->partsLists.get(), r->openMode = 0;
        return 1;
    }
    case moSave: {
        ModelDocument* model = Find(record);
        if (!model || !(model->flags & VelmarDocument::Modified)) return 0;
        if (!WriteDocument(*model, model->fileName)) return 0;
        model->flags &= static_cast<unsigned char>(~VelmarDocument::Modified);
        return 1;
    }
    case moClose: {
        const auto* list = static_cast<const PArray<SpcDocumentItem>*>(record);
        ++closeRequests;
        for (uint32_t i = 0; list && i < list->count; ++i) {
            const void* handle = (*list)[i]->d3Document;
            open_.erase(std::remove_if(open_.begin(), open_.end(), [handle](const auto& m) { return m.get() == handle; }),
                        open_.end());
        }
        return 1;
    }
    case moIsValid: {
        const auto* r = static_cast<const ModelValidRecord*>(record);
        if (!r || !r->pointer) return 0;
        const void* handle = r->flag ? r->pointer : static_cast<const SpcDocumentItem*>(r->pointer)->d3Document;
        return Find(handle) ? 1 : 0;
    }
    default: return 0;
    }
}
