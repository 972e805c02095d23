/*
 * Carries out editing, selection, saving and validity checks on a linked document, whichever kind
 * it is. Drawings are handled by calls to their editor, models by messages that SendModelOperation
 * passes to the host's main window; Is2D and Is3D choose the way, and a document that is neither
 * is mostly left alone. The visible flag decides who owns the editor and how validity is judged.
 * The container at the end owns these editors and keeps the observer's file registrations in step
 * with its list.
 */
#include "partlist/documents/BlindEditor.h"

#include "hostapi/docs/ModelOperations.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/owl/SyFileObserver.h"
#include "partlist/documents/SpcBlindArr.h"
#include "partlist/documents/SpcResources.h"

#include <algorithm>

// The call returns the handler's answer directly, so callers can pass records that live on their
// own stack. Without a main window or its handle the answer is 0, which callers cannot tell from a
// handler's 0.
LRESULT SendModelOperation(unsigned operation, const void* record) {
    TWindow* main = GetMainWindow();
    if (!main || !main->GetHandle()) return 0;
    return main->HandleMessage(WM_HOST_MODELOPERATION, operation, reinterpret_cast<LPARAM>(record));
}

BlindEditor::BlindEditor(SpcDocumentItem& item, GrDocumentEditor* editor, CmSpcDescriptionsContainer* container,
                         bool ownsItem, bool visible)
    : item(&item), editor(editor), container(container), ownsItem(ownsItem), visible(visible) {}

// The copy refers to the same item without owning it, so the item must outlive the copy.
BlindEditor::BlindEditor(BlindEditor& other)
    : item(other.item), editor(other.editor), container(other.container), ownsItem(false), visible(other.visible) {}

// A visible editor stays with its window, and the item is deleted only by an editor that was given
// ownership.
BlindEditor::~BlindEditor() {
    if (!visible) delete editor;
    if (ownsItem) delete item;
}

// A drawing's container is fetched on first use and then kept. When the sheet shows its own list
// the pointer goes back to null, so each later call tests again and, if asked, reports again. A
// model returns what the constructor was given.
CmSpcDescriptionsContainer* BlindEditor::GetSpcContainer(bool report) {
    if (Is2D() && !container) {
        container = &editor->GetSpcContainer();
        if (container->specOnSheet) {
            container = nullptr;
            if (report) ErrorSPC(IDS_SPC_ON_SHEET);
        }
    }
    return container;
}

// A windowless editor always counts as valid. A visible drawing editor is only searched for by
// address among the host's managers, so a pointer whose window has closed is not dereferenced
// here.
bool BlindEditor::IsEditorValid() const {
    if (!visible) return true;
    if (Is2D()) {
        PMA::CheckEmptyManagers();
        return std::find(PMA::pMans.begin(), PMA::pMans.end(), editor) != PMA::pMans.end();
    }
    if (!item->d3Document) return false;
    // The leading 1 goes with a model handle; CheckIdleAction sends 0 with the item instead.
    const ModelValidRecord record{1, item->d3Document};
    return SendModelOperation(moIsValid, &record) != 0;
}

bool BlindEditor::SaveEdit(bool keepSwitch) {
    // The switch is 0 during the write and is then set to 1, whatever it was before. With
    // keepSwitch, or without a container, it is left alone.
    const bool clear = !keepSwitch && container;
    if (clear) container->switchByte = 0;
    // Having nothing to write counts as success, as with an unmodified drawing or a visible model.
    bool written = true;
    if (Is2D() && editor->IsModified()) {
        const std::string& fileName = editor->GetDocument()->fileName;
        written = editor->Save(fileName.c_str(), false);
        if (written) SyFileObserver::FileChangedByMyself(fileName.c_str(), true);
    } else if (Is3D() && !visible) {
        // A windowless model is saved on each call; there is no test for changes as there is for
        // drawings.
        written = SendModelOperation(moSave, item->d3Document) != 0;
    }
    if (clear) container->switchByte = 1;
    // A document that keeps its old text while the list goes on as if it took the new one would
    // give the list its old values back on the next reading.
    if (!written) {
        ErrorSPC(IDS_DOC_NOT_WRITTEN, item->fileName.c_str());
        SpcBlindArr::NoteUnwritten(item->fileName);
    }
    return written;
}

GrDocumentVisualEditor* BlindEditor::GetGrDocumentVisualEditor() const {
    return dynamic_cast<GrDocumentVisualEditor*>(editor);
}

void BlindEditor::StopCurrentOperation() {
    if (Is2D()) editor->StopCurrentOperation();
}

void BlindEditor::UnselectAllObjects(bool unselect) {
    if (Is2D()) {
        editor->UnlightAllObjects();
        if (unselect) editor->UnselectAllObjects();
    } else if (Is3D() && unselect) {
        SendModelOperation(moUnselectAll, item->d3Document);
    }
}

void BlindEditor::SelectGroup(SelectObjectGroup& group, SpcObject& object) {
    // The group's kind must match the document's: a flat group is selected only in a drawing, any
    // other only in a model. A mismatch does nothing.
    const bool flat = group.type == sdt_Drawing || group.type == sdt_Fragment;
    if (Is2D() && flat) {
        editor->SelectGroup(group.group, true);
        if (GrDocumentVisualEditor* visual = GetGrDocumentVisualEditor(); visual && object.FromInsertedFragment())
            visual->SpcRebuildInsFrg(object, true);
    } else if (Is3D() && !flat) {
        ModelGroupRecord record{&group, item->d3Document, &object};
        SendModelOperation(moSelectGroup, &record);
    }
}

bool BlindEditor::CheckSelectGroup(SelectObjectGroup& group) {
    const bool flat = group.type == sdt_Drawing || group.type == sdt_Fragment;
    // Compare gives 0 for equal groups, hence the negation; the model's message answers nonzero
    // for a match.
    if (Is2D() && flat) return !group.group.Compare(editor->GetSelectGroup());
    if (Is3D() && !flat) {
        ModelGroupRecord record{&group, item->d3Document, nullptr};
        return SendModelOperation(moCompareGroup, &record) != 0;
    }
    return false;
}

bool BlindEditor::SelectGroupIsEmpty() {
    if (Is2D()) return editor->GetSelectGroup().IsEmpty();
    // The main window is tested first because the 0 sent back without one would read as "something
    // is selected".
    if (Is3D()) return !GetMainWindow() || SendModelOperation(moNothingSelected, item->d3Document) != 0;
    return true;
}

void BlindEditor::DeleteSpcObject(SpcObject& object) {
    if (Is2D()) {
        editor->DeleteSpcObject(object, nullptr, 1, true);
    } else if (Is3D()) {
        // An object without a component is the model's too: left there, reading the model again
        // brings its line back.
        ModelDeleteRecord record{&object, object.model.empty() ? nullptr : &object.model};
        SendModelOperation(moDeleteGeometry, &record);
    }
}

void BlindEditor::AnalyzeSelectedForSpesific(SpcObject& object, bool positions, bool geometry) {
    if (Is2D()) editor->AnalyzeSelectedForSpesific(object, positions, geometry, true);
}

bool BlindEditor::CheckIdleAction() {
    // While the list itself is closing the editor, the idle check neither saves it nor asks for it
    // to go.
    if (closingByList) return true;
    if (visible) return IsEditorValid();
    bool stay = false;
    if (Is2D()) {
        // A windowless drawing stays while the lookup of its file answers -1; any other answer
        // makes it save and go.
        stay = PMA::CheckFileInWork(item->fileName.c_str()) == -1;
    } else if (Is3D()) {
        const ModelValidRecord record{0, item};
        stay = SendModelOperation(moIsValid, &record) != 0;
    }
    if (!stay) SaveEdit(false);
    return stay;
}

void BlindEditor::ShakeDocData() {
    // Only drawings have their view associations rebuilt; fragments are passed over.
    if (Is2D() && item->docType == sdt_Drawing) {
        GrSheetEditor sheet(*editor->GetDocument());
        CheckRebuild3DViewAssociations(sheet, true);
    } else if (Is3D() && container) {
        // The returned description is not used; the call is made for its effect on the container.
        container->GetCurrentDescription(true, nullptr);
    }
}

void BlindEditorsContainer::Add(BlindEditor* editor) {
    if (!editor) return;
    PArray<BlindEditor>::Add(editor);
    // Registration walks the list, so the editor has to be in it already.
    if (editor->Is2D()) RegisterObserved();
}

BlindEditor* BlindEditorsContainer::RemoveAt(uint32_t index, DeleteMode mode) {
    BlindEditor* removed = PArray<BlindEditor>::RemoveAt(index, mode);
    // Registered anew whatever was removed: depending on the mode the editor may be deleted by
    // now, so it cannot be asked whether it was a drawing.
    RegisterObserved();
    return removed;
}

BlindEditor* BlindEditorsContainer::RemoveItem(const BlindEditor* editor, DeleteMode mode) {
    const int32_t index = Find(editor);
    // Going through this class's RemoveAt keeps the observed files up to date. An editor not in
    // the list gives null and changes nothing.
    return index < 0 ? nullptr : RemoveAt(uint32_t(index), mode);
}

void BlindEditorsContainer::RegisterObserved() {
    if (!observer || !observer->GetHandle()) return;
    // The window's registrations are dropped first and then rebuilt from the open drawings, so
    // files of a removed drawing do not linger.
    SyFileObserver::Unregister(observer->GetHandle(), 0, nullptr);
    for (uint32_t i = 0; i < count; ++i)
        if ((*this)[i]->Is2D()) RegisterObservedLayoutLibFiles(observer->GetHandle(), *(*this)[i]->editor->GetDocument());
}
