/*
 * Keeps the parts-list documents in work in spcArr and the editors of drawings and models linked
 * to them in editArr. A request first searches these arrays by file name, document or window, and
 * reads a file only when no usable entry is found; GetDocumentEditor does this for drawings and
 * models, taking an editor from a host window where there is one. Hidden editors are saved and
 * closed through the same entries, and IdleAction drops those that are done. Work on an editor is
 * bracketed by WillActivate and WillDeactivate, which share one saved state.
 */
#include "partlist/documents/SpcBlindArr.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/docs/ModelOperations.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/textkit/ApGraphWindow.h"
#include "hostapi/textkit/ApSpcEdit.h"
#include "partlist/documents/DocSpcDescriptionEditor.h"
#include "partlist/documents/SpcDocumentEditor.h"
#include "partlist/documents/SpcResources.h"

#include <memory>

// Made at load in this order and destroyed in the reverse one: the companions go first and close
// their windowless editors while editArr still stands.
BlindEditorsContainer SpcBlindArr::editArr;
PArray<SpcDocumentEditor> SpcBlindArr::spcArr(0, 1, true);
ApGraphWindow* SpcBlindArr::activeWind = nullptr;
std::vector<std::string> SpcBlindArr::unwritten;

void SpcBlindArr::NoteUnwritten(const std::string& fileName) {
    unwritten.push_back(fileName);
}

namespace {

// The saved current-document state of the one WillActivate in progress.
std::unique_ptr<GrSaveActInfo> activation;

} // namespace

// Returns an index that holds only until spcArr changes, or -1 for a null or unknown name. Since 0
// is a valid hit, callers test for a negative result.
int SpcBlindArr::CheckSpcDocInWork(const char* fileName) {
    if (!fileName) return -1;
    for (uint32_t i = 0; i < spcArr.count; ++i)
        if (SameFileName(spcArr[i]->document->fileName.c_str(), fileName)) return int(i);
    return -1;
}

// Finds open documents only and never reads a file.
SpcDocumentEditor* SpcBlindArr::GetVisualSpcDocumentEditor(std::string& fileName) {
    const int index = CheckSpcDocInWork(fileName.c_str());
    return index < 0 ? nullptr : spcArr[uint32_t(index)];
}

// Looks for an open document first and then reads the file. Number 0 means that any style will do,
// and library is then not looked at.
SpcDocumentEditor* SpcBlindArr::GetStrictSpcDocumentEditor(std::string& fileName, bool* readNow, bool report,
                                                           std::string& library, double number) {
    // Cleared at the start, so each early return reports that nothing was read.
    if (readNow) *readNow = false;
    const bool any = number == 0;
    const int index = CheckSpcDocInWork(fileName.c_str());
    if (index >= 0) {
        SpcDocumentEditor* open = spcArr[uint32_t(index)];
        // An open document of another style does not end the search: the file is read and its
        // style tested as well.
        if (any || open->document->description.IsStyle(library, number)) return open;
    }
    if (!IsFileExist(fileName.c_str())) {
        if (report) ErrorSPC(IDS_SPC_NOT_FOUND, fileName.c_str());
        return nullptr;
    }
    SpcDocument* document = SpcDocumentReader(fileName.c_str(), report).Read();
    if (!document) return nullptr;
    auto* companion = new SpcDocumentEditor(*document);
    if (!any && !document->description.IsStyle(library, number)) {
        delete companion;
        return nullptr;
    }
    // Lets the caller tell an editor just made from the file from one that was already open.
    if (readNow) *readNow = true;
    return companion;
}

SpcDocumentEditor* SpcBlindArr::GetSpcDocumentEditor(std::string& fileName, bool* readNow, bool report) {
    std::string library;
    return GetStrictSpcDocumentEditor(fileName, readNow, report, library, 0);
}

SpcDocumentEditor* SpcBlindArr::GetActiveSpcDocumentEditor(ApSpcEdit* window) {
    // The null test belongs to the loop condition: without it a null window would match the first
    // document that has no edit window.
    for (uint32_t i = 0; window && i < spcArr.count; ++i)
        if (spcArr[i]->document->description.editWindow == window) return spcArr[i];
    return nullptr;
}

SpcDocumentEditor* SpcBlindArr::RegisterNewSpcDocument(SpcDocument& document) {
    return new SpcDocumentEditor(document);
}

SpcDocumentEditor* SpcBlindArr::GetSpcDocumentEditor(SpcDocument& document) {
    for (uint32_t i = 0; i < spcArr.count; ++i)
        if (spcArr[i]->document == &document) return spcArr[i];
    return nullptr;
}

void SpcBlindArr::DeleteSpcDocument(SpcDocument& document) {
    // For a document without an editor the lookup gives null, and deleting null does nothing.
    delete GetSpcDocumentEditor(document);
}

DocSpcDescriptionEditor* SpcBlindArr::GetSpcDescriptionEditor(DocSpcDescription* description) {
    for (uint32_t i = 0; description && i < spcArr.count; ++i)
        if (&spcArr[i]->document->description == description) return spcArr[i]->descriptionEditor;
    return nullptr;
}

// Remembers the graphic window in front, for RestoreActiveDocument to bring back and for
// WillDeactivate to compare with. Any other kind of work window leaves null, and nothing is
// restored then.
void SpcBlindArr::SetActiveDocument() {
    ItFrame* main = GetItMainWindow();
    activeWind = main ? dynamic_cast<ApGraphWindow*>(main->GetActiveWorkWindow()) : nullptr;
}

// Works only for a window whose parent is an MDI child; otherwise it does nothing.
void BringFrameForward(TWindow* window) {
    auto* frame = window ? dynamic_cast<TMDIChild*>(window->GetParentO()) : nullptr;
    if (frame && frame->GetMDIClient())
        frame->GetMDIClient()->HandleMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame->GetHandle()), 0);
}

void SpcBlindArr::RestoreActiveDocument() {
    if (!activeWind) return;
    BringFrameForward(activeWind);
    // Posted, so the command is handled after the current message and not within this call.
    PostMessageA(activeWind->GetHandle(), WM_COMMAND, 20028, 0);
}

CmSpcDescription* SpcBlindArr::GetDocDescription(bool refresh, std::string& library, double number,
                                                 SpcDocumentItem& item, SpcDocumentEditor& owner, bool report,
                                                 GrDocumentEditor** editor, CmSpcDescriptionsContainer** container) {
    // Type 0 means not yet determined. The result is kept in the item, so later calls need not
    // look at the file again.
    if (item.docType == 0) item.docType = GetDocType(item.fileName.c_str(), report);
    if (item.docType == 0) {
        if (report) ErrorSPC(IDS_LINKED_DOC_NOT_FOUND, item.fileName.c_str());
        return nullptr;
    }
    // From here on, an early return leaves both outputs null.
    if (editor) *editor = nullptr;
    if (container) *container = nullptr;
    BlindEditor* opened = GetDocumentEditor(refresh, item.fileName, &owner, report ? 1 : 0, 0, 0, nullptr);
    if (!opened) return nullptr;
    // The type is checked after opening, so the entry has to be closed again. Setting the type
    // back to 0 makes the next call determine it afresh.
    if (item.docType != sdt_Drawing && item.docType != sdt_Assembly) {
        item.docType = 0;
        if (report) ErrorSPC(IDS_SHEET_OR_ASSEMBLY);
        CloseBlindEdit(*opened);
        return nullptr;
    }
    CmSpcDescriptionsContainer* descriptions = opened->GetSpcContainer(report);
    if (container) *container = descriptions;
    // For a model the output stays null, and the caller works through the container alone.
    if (editor && opened->Is2D()) *editor = opened->editor;
    return descriptions ? descriptions->GetDescription(library, number) : nullptr;
}

// Kind 1 admits drawings and fragments, kind 2 parts and assemblies, and 0 any entry. The search
// runs from the newest entry to the oldest.
int SpcBlindArr::CheckDocEditorInWork(const char* fileName, unsigned char kind) {
    if (!fileName) return -1;
    for (uint32_t i = editArr.count; i-- > 0;) {
        BlindEditor* e = editArr[i];
        const bool graphic = e->item->docType == sdt_Drawing || e->item->docType == sdt_Fragment;
        const bool model = e->item->docType == sdt_Part || e->item->docType == sdt_Assembly;
        if ((kind == 1 && !graphic) || (kind == 2 && !model)) continue;
        if (!SameFileName(e->item->fileName.c_str(), fileName)) continue;
        if ((e->Is2D() && e->IsEditorValid()) || e->Is3D()) return int(i);
        // An entry whose editor is no longer usable is removed and reported as not found, so that
        // GetDocumentEditor opens the file again.
        editArr.RemoveAt(i, DeleteItem);
        return -1;
    }
    return -1;
}

// With openMode 0 any entry will do, even a hidden one. Modes 1 and 2 want a visible editor, and
// for drawings they accept only a window that is already open. Mode 3 skips the lookup and creates
// or activates the window.
BlindEditor* SpcBlindArr::GetDocumentEditor(bool refresh, std::string& fileName, SpcDocumentEditor* owner,
                                            unsigned char messageMode, unsigned char openMode,
                                            unsigned char kind, bool* openedNow) {
    if (openedNow) *openedNow = false;
    if (openMode <= 2) {
        const int index = CheckDocEditorInWork(fileName.c_str(), kind);
        if (index >= 0) {
            BlindEditor* found = editArr[uint32_t(index)];
            if (openMode == 0 || found->visible) {
                if (refresh) found->ShakeDocData();
                return found;
            }
            // The hidden editor gives way to a visible one. It is saved first, because the file is
            // about to be opened again and unsaved changes would be missing there.
            found->SaveEdit(false);
            CloseBlindEdit(*found);
        }
    }
    if (!IsFileExist(fileName.c_str())) {
        if (messageMode == 1) ErrorSPC(IDS_DOC_NOT_FOUND, fileName.c_str());
        else if (messageMode == 2) ErrorSPC(IDS_LINKED_DOC_NOT_FOUND, fileName.c_str());
        return nullptr;
    }
    const SysDocumentType type = GetDocType(fileName.c_str(), messageMode != 0);
    GrDocumentEditor* editor = nullptr;
    CmSpcDescriptionsContainer* container = nullptr;
    void* d3Document = nullptr;
    bool visible = false;
    // A kind that does not fit the file's type ends in the last branch with null, so kind 1 never
    // opens a model.
    if ((type == sdt_Drawing || type == sdt_Fragment) && kind <= 1) {
        // Windows of the host come first: a document open in one is edited there.
        PMA::CheckEmptyManagers();
        const int window = PMA::CheckFileInWork(fileName.c_str());
        if (openMode == 3) {
            editor = CreateOrActivateExistDocumentWindow(fileName.c_str(), false);
            if (!editor) return nullptr;
            visible = true;
            if (openedNow) *openedNow = true;
        } else if (window >= 0) {
            // The window was open before this call, so openedNow stays false.
            editor = PMA::pMans[size_t(window)], visible = true;
        } else if (openMode == 0) {
            GrEditorCreater reader(fileName.c_str());
            editor = reader.Create();
            // A damaged drawing is told as such, not taken for one without parts lists.
            if (!editor && messageMode != 0) ErrorSPC(IDS_DOC_NOT_READ, reader.Error().c_str());
            if (!editor) return nullptr;
            if (openedNow) *openedNow = true;
        } else {
            return nullptr;
        }
    } else if ((type == sdt_Part || type == sdt_Assembly) && (kind == 0 || kind == 2)) {
        ModelOpenRecord record;
        record.fileName = &fileName;
        record.report = messageMode != 0;
        record.openMode = openMode;
        // A model the host keeps to itself comes without a handle: its entry is dropped at the
        // next lookup.
        if (!SendModelOperation(moOpen, &record)) return nullptr;
        // Visibility is read from the record after the call, not from the openMode argument.
        d3Document = record.d3Document, container = record.container, visible = record.openMode != 0;
        if (openedNow) *openedNow = true;
    } else {
        return nullptr;
    }
    auto* item = new SpcDocumentItem{fileName, type, d3Document};
    // With an owner the item is added to it. Without one, the flag passed to BlindEditor says that
    // no document editor holds the item.
    if (owner) owner->Add(item);
    auto* blind = new BlindEditor(*item, editor, container, owner == nullptr, visible);
    editArr.Add(blind);
    if (refresh) blind->ShakeDocData();
    return blind;
}

// Kind 1 limits the request to drawings and fragments; for a model the result is null.
GrDocumentEditor* SpcBlindArr::GetGrDocumentEditor(bool refresh, std::string& fileName, SpcDocumentEditor* owner,
                                                   bool* openedNow, unsigned char messageMode) {
    BlindEditor* e = GetDocumentEditor(refresh, fileName, owner, messageMode, 0, 1, openedNow);
    return e ? e->editor : nullptr;
}

// Looks through the host's windows only and opens nothing, unlike GetGrDocumentEditor.
GrDocumentVisualEditor* SpcBlindArr::GetGrDocumentVisualEditor(std::string& fileName) {
    PMA::CheckEmptyManagers();
    const int index = PMA::CheckFileInWork(fileName.c_str());
    return index < 0 ? nullptr : PMA::pMans[size_t(index)];
}

GrDocumentVisualEditor* SpcBlindArr::GetGrDocumentVisualEditor(GrDocument* document) {
    for (GrDocumentVisualEditor* e : PMA::pMans)
        if (e && document && e->GetDocument() == document) return e;
    return nullptr;
}

int SpcBlindArr::SaveBlindEdit(const char* fileName, bool keepSwitch) {
    for (uint32_t i = 0; fileName && i < editArr.count; ++i)
        if (SameFileName(editArr[i]->item->fileName.c_str(), fileName)) {
            // A visible editor is not saved here, yet its index is still returned, so the result
            // says that the file is in work and not that it was written.
            if (!editArr[i]->visible) editArr[i]->SaveEdit(keepSwitch);
            return int(i);
        }
    return -1;
}

void SpcBlindArr::CloseBlindEdit(BlindEditor& editor) {
    // Only a hidden model has to be closed by the host. closingByList marks one that
    // CloseBlindDocs has already named in its joint request, which avoids asking twice. The
    // request carries a copy of the item.
    if (editor.Is3D() && !editor.visible && !editor.closingByList) {
        PArray<SpcDocumentItem> one(1, 1, true);
        one.Add(new SpcDocumentItem(*editor.item));
        SendModelOperation(moClose, &one);
    }
    // This deletes the entry, so neither the reference nor a pointer to it may be used after the
    // call.
    editArr.RemoveItem(&editor, DeleteItem);
}

int SpcBlindArr::CloseBlindEdit(const char* fileName) {
    for (uint32_t i = 0; fileName && i < editArr.count; ++i)
        if (SameFileName(editArr[i]->item->fileName.c_str(), fileName)) {
            CloseBlindEdit(*editArr[i]);
            // The index is where the entry stood; by now another one may have moved there.
            return int(i);
        }
    return -1;
}

// Marks the matching entries, sends a single close request for all of them and then removes the
// entries. The caller's array shrinks to the items that had one.
void SpcBlindArr::CloseBlindDocs(PArray<SpcDocumentItem>& items) {
    for (uint32_t i = items.count; i-- > 0;) {
        SpcDocumentItem* item = items[i];
        BlindEditor* found = nullptr;
        for (uint32_t j = 0; j < editArr.count && !found; ++j) {
            BlindEditor* e = editArr[j];
            // A model must match by its document handle as well, while for a drawing the file name
            // is enough.
            if (SameFileName(e->item->fileName.c_str(), item->fileName.c_str()) && (!e->Is3D() || e->item->d3Document == item->d3Document))
                found = e;
        }
        if (found) found->closingByList = true;
        else items.RemoveAt(i, DeleteIfOwned);
    }
    SendModelOperation(moClose, &items);
    for (uint32_t i = 0; i < items.count; ++i) CloseBlindEdit(items[i]->fileName.c_str());
}

void SpcBlindArr::IdleAction(bool run) {
    if (!run) return;
    // The index is tested again because a check or a close may remove several entries. If five
    // shrink to two while entry 4 is handled, 3 and 2 are skipped and the loop goes on at 1.
    for (uint32_t i = editArr.count; i-- > 0;)
        if (i < editArr.count && !editArr[i]->CheckIdleAction()) CloseBlindEdit(*editArr[i]);
}

void SpcBlindArr::WillActivate(GrDocumentEditor* editor) {
    if (!editor) return;
    // There is room for one saved state, so a second call before WillDeactivate replaces the
    // first.
    activation = std::make_unique<GrSaveActInfo>();
    editor->Activate(*activation);
}

void SpcBlindArr::WillDeactivate(GrDocumentEditor* editor) {
    if (!editor || !activation) return;
    // The editor of the window noted by SetActiveDocument stays active, and the saved state is
    // kept.
    if (activeWind && activeWind->GetEditor() == editor) return;
    editor->Deactivate(*activation);
    activation.reset();
}

void SpcBlindArr::InfoSynchronization3dModel(PArray<std::string>* done, CmSpcDescription& drawing) {
    // Each name is copied because GetDocumentEditor takes a non-const string.
    for (std::string model : drawing.AssociatedModels()) {
        if (done) {
            // A list shared between calls keeps a model used by several drawings from being
            // updated twice. The name is noted before opening, so a model that fails to open is
            // not tried again. Without a list no such check is made.
            bool seen = false;
            for (uint32_t i = 0; i < done->count && !seen; ++i) seen = SameFileName((*done)[i]->c_str(), model.c_str());
            if (seen) continue;
            done->Add(new std::string(model));
        }
        BlindEditor* editor = GetDocumentEditor(true, model, nullptr, 1, 0, 0, nullptr);
        if (!editor) continue;
        CmSpcDescriptionsContainer* container = editor->GetSpcContainer(true);
        CmSpcDescription* description =
            container ? container->GetDescription(drawing.styleLibrary, drawing.styleNumber) : nullptr;
        // Saves only if something was assigned and the model is hidden; a visible one keeps its
        // changes unsaved in its window.
        if (description && drawing.AssignArrSpcTo3D(*description) && !editor->visible) editor->SaveEdit(false);
        // For a visible model this removes only the entry; CloseBlindEdit sends the host no close
        // request.
        CloseBlindEdit(*editor);
    }
}

void SpcBlindArr::RegisterObservedFiles(TWindow* window) {
    // A null window leaves the present observer in place.
    if (window) editArr.observer = window;
}

// A model's request goes to the host. A drawing is served by its window, and without one the
// result is 0.
LRESULT SpcBlindArr::RegisterObservedFiles(CmSpcDescription& description) {
    if (!description.Is2D()) return SendModelOperation(moRegisterObserved, &description);
    GrDocumentVisualEditor* visual = GetGrDocumentVisualEditor(dynamic_cast<GrDocument*>(description.document));
    return visual ? visual->RegisterObservedFiles() : 0;
}

void SpcBlindArr::FilesChanged(std::string& fileName) {
    for (uint32_t i = 0; i < editArr.count; ++i)
        if (CmSpcDescriptionsContainer* container = editArr[i]->GetSpcContainer(false)) container->FilesChanged(fileName, false);
}

SpcDocumentEditor* GetSpcDocumentEditor(std::string& fileName, bool* readNow, bool report) {
    return SpcBlindArr::GetSpcDocumentEditor(fileName, readNow, report);
}

SpcDocumentEditor* GetStrictSpcDocumentEditor(std::string& fileName, bool* readNow, bool report, std::string& library,
                                              double number) {
    return SpcBlindArr::GetStrictSpcDocumentEditor(fileName, readNow, report, library, number);
}
