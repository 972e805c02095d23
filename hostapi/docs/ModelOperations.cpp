/*
 * Answers operations on model documents from two lists it owns: models opened for the parts lists
 * and models shown in windows of the application. Serve picks the operation and casts the record
 * to that operation's type, so the two must match. The link and refresh operations take a model
 * through Load and hand it back through Release, which writes changes and drops a model read for
 * that one call; moOpen skips Release, so its model stays open until moClose.
 */
#include "hostapi/docs/ModelOperations.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/docs/SpcDescription.h"
#include "shared/containers/PArray.h"

#include <algorithm>
#include <iostream>

ModelDocument* ModelDocumentService::Find(const void* d3Document) const {
    // The pointer is compared and not dereferenced, so the handle of a model already closed just
    // gives null.
    for (const auto& m : open_)
        if (m.get() == d3Document) return m.get();
    return nullptr;
}

namespace {

// The model document of the file; null (with the reason on standard error when reporting) when
// it is none.
std::unique_ptr<ModelDocument> ReadModel(const std::string& fileName, bool report) {
    std::string error;
    std::unique_ptr<VelmarDocument> doc = ReadDocument(fileName, error);
    // The cast gives null both for a failed read and for a document of another type; doc tells the
    // two apart for the message.
    if (!dynamic_cast<ModelDocument*>(doc.get())) {
        if (report) std::cerr << (doc ? fileName + ": not a 3D model" : error) << "\n";
        return nullptr;
    }
    return std::unique_ptr<ModelDocument>(static_cast<ModelDocument*>(doc.release()));
}

} // namespace

ModelDocument* ModelDocumentService::Load(const std::string& fileName, bool report, bool& readNow) {
    // Callers pass readNow on to Release: it tells a model read for this call, which is dropped
    // again, from one already open, which stays.
    readNow = false;
    for (const auto& m : open_)
        if (SameFileName(m->fileName.c_str(), fileName.c_str())) return m.get();
    std::unique_ptr<ModelDocument> model = ReadModel(fileName, report);
    if (!model) return nullptr;
    readNow = true;
    // The vector holds pointers, so its growth leaves the models where they are and the addresses
    // handed out stay valid.
    return open_.emplace_back(std::move(model)).get();
}

ModelDocument* ModelDocumentService::ShowInWindow(const std::string& fileName) {
    // The file is read afresh, even when the model is open for the parts lists, so the two copies
    // are independent.
    std::unique_ptr<ModelDocument> model = ReadModel(fileName, false);
    return model ? shown_.emplace_back(std::move(model)).get() : nullptr;
}

void ModelDocumentService::Release(ModelDocument& model, bool readNow) {
    // A failed write keeps the Modified flag. With readNow the model is destroyed below, so
    // callers must not touch it afterwards.
    if ((model.flags & VelmarDocument::Modified) && WriteDocument(model, model.fileName))
        model.flags &= static_cast<unsigned char>(~VelmarDocument::Modified);
    if (readNow)
        open_.erase(std::remove_if(open_.begin(), open_.end(), [&model](const auto& m) { return m.get() == &model; }),
                    open_.end());
}

std::intptr_t ModelDocumentService::Link(SpcLinkerStruct& q) {
    bool readNow = false;
    ModelDocument* model = Load(q.document, false, readNow);
    if (!model || !q.object) return 0;
    const double key = q.object->number;
    // Taken before the link is added, so that restoring it below drops a Modified mark made here
    // but keeps one set earlier.
    const unsigned char flags = model->flags;
    // State 3 copies the title-block texts without adding a link; state 1 does both.
    if (q.state != 3) model->AddDocLinker(key, q.owner, q.cells);
    if (q.state == 1 || q.state == 3) {
        PArray<TeBaseElmText> texts(0, 1, true);
        model->GetLinkerContainer(true)->GetStampTexts(key, texts, q.cells);
        q.object->SetStampTexts(texts, q.cells, nullptr);
    }
    if (q.owner.empty() || !q.keep) model->RemoveDocLinker(key);
    // Without keep the link is gone again and the model is not written for it.
    if (!q.keep) model->flags = flags;
    q.state = 1;
    Release(*model, readNow);
    return 1;
}

std::intptr_t ModelDocumentService::Serve(unsigned operation, const void* record) {
    switch (operation) {
    case moOpen: {
        auto* r = static_cast<ModelOpenRecord*>(const_cast<void*>(record));
        // Shown models are searched first, as Load looks through the open ones alone and could
        // read the same file a second time.
        for (const auto& m : shown_)
            if (r && r->fileName && SameFileName(m->fileName.c_str(), r->fileName->c_str())) {
                if (!m->partsLists) m->partsLists = std::make_shared<CmSpcDescriptionsContainer>(m.get());
                r->d3Document = nullptr, r->container = m->partsLists.get(), r->openMode = 1;
                return 1;
            }
        bool readNow = false;
        ModelDocument* model = r && r->fileName ? Load(*r->fileName, r->report, readNow) : nullptr;
        if (!model) return 0;
        if (!model->partsLists) model->partsLists = std::make_shared<CmSpcDescriptionsContainer>(model);
        r->d3Document = model, r->container = model->partsLists.get(), r->openMode = 0;
        return 1;
    }
    case moLinker: return record ? Link(*static_cast<SpcLinkerStruct*>(const_cast<void*>(record))) : 0;
    case moRefreshValue: {
        const auto* r = static_cast<const ModelRefreshValueRecord*>(record);
        bool readNow = false;
        ModelDocument* model = r && r->link && r->texts ? Load(r->link->fileName, false, readNow) : nullptr;
        if (!model) return 0;
        const VelmarDocument* source = r->link->owner ? r->link->owner->document : nullptr;
        // A model without descriptions answers 0 and is still released like the others.
        const bool refreshed = model->partsLists && model->partsLists->RefreshValueFromStamp(
                                                        r->link->key, *r->texts, r->link->cells,
                                                        source ? &source->fileName : nullptr);
        if (refreshed) model->flags |= VelmarDocument::Modified;
        Release(*model, readNow);
        return refreshed;
    }
    case moRefreshStamp: {
        const auto* r = static_cast<const ModelRefreshStampRecord*>(record);
        bool readNow = false;
        ModelDocument* model = r && r->request && r->texts ? Load(r->request->document, false, readNow) : nullptr;
        if (!model) return 0;
        SpcLinkerStruct& q = *r->request;
        // The link is entered first because linkers is dereferenced right after; without an object
        // the key is 0.
        model->AddDocLinker(q.object ? q.object->number : 0, q.owner, q.cells);
        model->linkers->SetStampTexts(q.object ? q.object->number : 0, *r->texts, q.cells);
        Release(*model, readNow);
        return 1;
    }
    case moRemoveLinker: {
        const auto* r = static_cast<const ModelRemoveLinkerRecord*>(record);
        bool readNow = false;
        ModelDocument* model = r && r->fileName ? Load(*r->fileName, false, readNow) : nullptr;
        if (!model) return 0;
        model->RemoveDocLinker(r->key);
        Release(*model, readNow);
        return 1;
    }
    case moDeleteGeometry: {
        // The object leaves the description of the open model that holds it, so that reading the
        // model again does not bring its line back.
        const auto* r = static_cast<const ModelDeleteRecord*>(record);
        for (const auto& m : open_)
            if (r && r->object && m->partsLists && m->partsLists->RemoveObject(*r->object)) {
                // Nothing is written here; the flag leaves that to a later moSave or Release.
                m->flags |= VelmarDocument::Modified;
                return 1;
            }
        return 0;
    }
    case moSave: {
        // Non-zero when the model is as its file: written now, or with nothing to write.
        ModelDocument* model = Find(record);
        if (!model) return 0;
        if (!(model->flags & VelmarDocument::Modified)) return 1;
        if (!WriteDocument(*model, model->fileName)) return 0;
        model->flags &= static_cast<unsigned char>(~VelmarDocument::Modified);
        return 1;
    }
    case moClose: {
        const auto* list = static_cast<const PArray<SpcDocumentItem>*>(record);
        ++closeRequests;
        for (uint32_t i = 0; list && i < list->count; ++i) {
            // Closing does not write, so changes must be saved before; a null list still counts as
            // a request.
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
