#include "hostapi/docs/GrDocumentEditor.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/owl/SyFileObserver.h"
#include "hostapi/owl/TWindow.h"

#include <algorithm>

GrDocument* GrDocumentEditor::current_ = nullptr;
std::vector<GrDocumentVisualEditor*> PMA::pMans;

void GrDocumentEditor::SetModified(bool modified) {
    if (modified) document_->flags |= VelmarDocument::Modified;
    else document_->flags &= static_cast<unsigned char>(~VelmarDocument::Modified);
}

bool GrDocumentEditor::Save(const char* fileName, bool asCopy) {
    const std::string target = fileName && *fileName ? fileName : document_->fileName;
    if (target.empty() || !WriteDocument(*document_, target)) return false;
    if (!asCopy) document_->fileName = target, SetModified(false);
    return true;
}

CmSpcDescriptionsContainer& GrDocumentEditor::GetSpcContainer() {
    if (!document_->partsLists) document_->partsLists = std::make_shared<CmSpcDescriptionsContainer>(document_.get());
    return *document_->partsLists;
}

void GrDocumentEditor::Activate(GrSaveActInfo& info) {
    info.previous = current_;
    current_ = document_.get();
}

void GrDocumentEditor::Deactivate(GrSaveActInfo& info) {
    current_ = info.previous;
}
void GrDocumentEditor::SelectGroup(const MdBaseGroup& group, bool) {
    for (unsigned index : group.members)
        if (index < document_->objects.size()) selection_.Add(index);
}

void GrDocumentEditor::AnalyzeSelectedForSpesific(SpcObject& object, bool positions, bool geometry, bool) {
    bool changed = false;
    for (unsigned index : selection_.members) {
        GrObject& o = document_->objects[index];
        const bool leader = o.kind == GrObject::Leader;
        if (leader ? !positions : !geometry) continue;
        if (leader && object.position) o.text = std::to_string(object.position);
        object.geometry.Add(index);
        changed = true;
    }
    if (changed) SetModified(true);
}

void GrDocumentEditor::DeleteSpcObject(SpcObject& object, const void*, unsigned char, bool) {
    if (!document_->partsLists) return;
    for (const auto& d : document_->partsLists->descriptions) {
        auto& objects = d->objects;
        for (auto o = objects.begin(); o != objects.end(); ++o)
            if (&*o == &object) {
                objects.erase(o);
                SetModified(true);
                return;
            }
    }
}

void GrDocumentEditor::Command(unsigned code) {
    if (code == StampEdited) Redraw();
}

void GrDocumentVisualEditor::Redraw() {
    if (window) window->Invalidate(false);
}

void GrDocumentVisualEditor::RegulatePosLeaders(const MbCartPoint& point, bool vertical) {
    bool moved = false;
    for (unsigned index : GetSelectGroup().members) {
        GrObject& o = GetDocument()->objects[index];
        if (o.kind != GrObject::Leader) continue;
        (vertical ? o.p2.x : o.p2.y) = vertical ? point.x : point.y;
        moved = true;
    }
    if (moved) SetModified(true);
}

GrDocumentEditor* GrEditorCreater::Create() {
    std::unique_ptr<VelmarDocument> doc = ReadDocument(fileName_, error_);
    if (!doc) return nullptr;
    if (doc->DocType() != sdt_Drawing && doc->DocType() != sdt_Fragment) {
        error_ = fileName_ + ": not a drawing or a fragment";
        return nullptr;
    }
    return new GrDocumentEditor(std::unique_ptr<GrDocument>(static_cast<GrDocument*>(doc.release())));
}

void PMA::CheckEmptyManagers() {
    pMans.erase(std::remove(pMans.begin(), pMans.end(), nullptr), pMans.end());
}

int PMA::CheckFileInWork(const char* fileName) {
    for (size_t i = 0; i < pMans.size(); ++i)
        if (pMans[i] && SameFileName(pMans[i]->GetDocument()->fileName.c_str(), fileName)) return int(i);
    return -1;
}

int GrDocumentVisualEditor::RegisterObservedFiles() {
    if (!window || !window->GetHandle()) return 0;
    SyFileObserver::Unregister(window->GetHandle(), 0, nullptr);
    return RegisterObservedLayoutLibFiles(window->GetHandle(), *GetDocument());
}

int RegisterObservedLayoutLibFiles(HWND window, VelmarDocument& document) {
    int registered = 0;
    if (!window || !document.partsLists) return 0;
    for (const auto& description : document.partsLists->descriptions)
        if (!description->styleLibrary.empty()) {
            SyFileObserver::Register(window, 0, description->styleLibrary.c_str());
            ++registered;
        }
    return registered;
}
