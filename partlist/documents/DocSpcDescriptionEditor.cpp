#include "partlist/documents/DocSpcDescriptionEditor.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/textkit/DocumentChoice.h"
#include "hostapi/textkit/ApSpcEdit.h"
#include "partlist/documents/SpcBlindArr.h"
#include "partlist/documents/SpcDocumentEditor.h"
#include "partlist/documents/SpcObjectColumns.h"
#include "partlist/documents/SpcResources.h"

#include <cstring>

namespace {

constexpr unsigned HostNo3DApplication = 368; // the host's message: no 3D application installed

// The owner names that reading compares letter for letter: full names, so that a relative and
// a full name of one file agree.
bool SameOwnerExactly(const std::string& owner, const char* specName) {
    return FullFileName(owner.c_str()) == FullFileName(specName);
}

// Keeps a description's switch cleared while partlist writes into it.
class SwitchOff {
public:
    explicit SwitchOff(unsigned char& switchByte) : switch_(switchByte), saved_(switchByte) { switch_ = 0; }
    ~SwitchOff() { switch_ = saved_; }
    SwitchOff(const SwitchOff&) = delete;
    SwitchOff& operator=(const SwitchOff&) = delete;

private:
    unsigned char& switch_;
    unsigned char saved_;
};

// Background work on linked documents keeps the user's active drawing window.
class KeepActiveDocument {
public:
    KeepActiveDocument() { SpcBlindArr::SetActiveDocument(); }
    ~KeepActiveDocument() { SpcBlindArr::RestoreActiveDocument(); }
    KeepActiveDocument(const KeepActiveDocument&) = delete;
    KeepActiveDocument& operator=(const KeepActiveDocument&) = delete;
};

} // namespace

DocSpcDescriptionEditor::DocSpcDescriptionEditor(SpcDocumentEditor& owner)
    : description(&owner.document->description), owner(&owner), models3D(0, 10, true) {}

SpcObject* DocSpcDescriptionEditor::Find(BlindEditor& editor, double number, bool spc) {
    CmSpcDescriptionsContainer* container = editor.GetSpcContainer(false);
    CmSpcDescription* d = container ? container->GetDescription(description->styleLibrary, description->styleNumber) : nullptr;
    return d ? d->FindObj(number, spc) : nullptr;
}

SpcObject* DocSpcDescriptionEditor::GetSpcObject(BlindEditor& editor, double number) {
    return Find(editor, number, true);
}

SpcObject* DocSpcDescriptionEditor::GetCommentObject(BlindEditor& editor, double number) {
    return Find(editor, number, false);
}

SpcObject* DocSpcDescriptionEditor::FindInSheet(unsigned short sheet, double number, unsigned char messageMode, bool spc) {
    if (sheet >= description->editedSheets.size()) return nullptr;
    BlindEditor* editor =
        SpcBlindArr::GetDocumentEditor(false, description->editedSheets[sheet].fileName, owner, messageMode, 0, 0, nullptr);
    return editor ? Find(*editor, number, spc) : nullptr;
}

SpcObject* DocSpcDescriptionEditor::GetSpcObject(unsigned short sheet, double number, unsigned char messageMode) {
    return FindInSheet(sheet, number, messageMode, true);
}

SpcObject* DocSpcDescriptionEditor::GetCommentObject(unsigned short sheet, double number, unsigned char messageMode) {
    return FindInSheet(sheet, number, messageMode, false);
}

bool DocSpcDescriptionEditor::ReadSpcObjFromSheet(SpcDocumentItem& sheet, unsigned short index, bool, const char* specName,
                                                  bool alreadyTested) {
    if (!alreadyTested) {
        if (!description->HasStyle()) return false;
        if (!specName) specName = owner->document->fileName.c_str();
    }
    CmSpcDescription* d = SpcBlindArr::GetDocDescription(true, description->styleLibrary, description->styleNumber, sheet,
                                                         *owner, true, nullptr, nullptr);
    // The host's own message; the assembly's lines are read all the same.
    if (sheet.docType == sdt_Assembly && !Is3DApplicationInstalled())
        SysMessageBoxIdRes(HostNo3DApplication, nullptr, MB_OK | MB_ICONEXCLAMATION);
    // A sheet without a description joins, one that could not be opened (missing, damaged) does not.
    if (!d)
        return (sheet.docType == sdt_Drawing || sheet.docType == sdt_Assembly) &&
               SpcBlindArr::CheckDocEditorInWork(sheet.fileName.c_str(), 0) >= 0;
    if (!specName) specName = owner->document->fileName.c_str();
    if (!d->OwnerName().empty() && !SameOwnerExactly(d->OwnerName(), specName)) {
        ErrorSPC(IDS_OTHER_SPC, sheet.fileName.c_str(), d->OwnerName().c_str());
        return false;
    }
    SwitchOff off(d->switchByte);
    d->FreeStyle();
    d->Numbered(&d->numberedObjects, &d->numberedComments);
    description->AddDocSpcDescription(*d, index);
    TakeSheetZones(*d, index);
    if (description->HasStyle() && description->CalcPositionZoneMass()) description->positionsChanged = true;
    return true;
}

void DocSpcDescriptionEditor::ReadSpcObjFromSheetArr(const char* specName, bool flag) {
    if (!description->HasStyle() || description->editedSheets.empty()) return;
    if (!specName) specName = owner->document->fileName.c_str();
    KeepActiveDocument keep;
    for (size_t i = 0; i < description->editedSheets.size(); ++i)
        ReadSpcObjFromSheet(description->editedSheets[i], static_cast<unsigned short>(i), flag, specName, true);
}

bool DocSpcDescriptionEditor::AddSheet(const char* fileName, unsigned short index, bool flag) {
    if (!fileName || !description->AddSheetAt(fileName, GetDocType(fileName, false))) return false;
    index = static_cast<unsigned short>(description->editedSheets.size() - 1);
    if (ReadSpcObjFromSheet(description->editedSheets[index], index, flag, nullptr, false)) return true;
    description->editedSheets.erase(description->editedSheets.begin() + index);
    return false;
}

int DocSpcDescriptionEditor::ClearArrSheet(const char* specName, std::string& names, bool collect) {
    int cleared = 0;
    KeepActiveDocument keep;
    for (SpcDocumentItem& sheet : description->linkedSheets) {
        bool edited = false;
        for (const SpcDocumentItem& e : description->editedSheets) edited = edited || e.fileName == sheet.fileName;
        if (edited || !ClearSheet(specName, sheet, collect) || !collect) continue;
        if (!names.empty()) names += "\n";
        names += sheet.fileName;
        ++cleared;
    }
    return collect ? cleared : 0;
}

bool DocSpcDescriptionEditor::ClearSheet(const char* specName, SpcDocumentItem& sheet, bool anyOwner) {
    GrDocumentEditor* editor = nullptr;
    CmSpcDescription* d = SpcBlindArr::GetDocDescription(false, description->styleLibrary, description->styleNumber,
                                                         sheet, *owner, true, &editor, nullptr);
    if (!d || d->OwnerName().empty()) return false;
    // Only this list's own description is cleared: another list's lines are that list's (a copy of
    // a list names the drawing too). Any owner only relaxes the name to the file it names.
    const bool own = anyOwner ? SameFileName(d->OwnerName().c_str(), specName) : SameOwnerExactly(d->OwnerName(), specName);
    if (!own) return false;
    d->SetOwnerName(nullptr);
    d->Numbered(&d->numberedObjects, &d->numberedComments);
    if (editor) editor->SetModified(true);
    SpcBlindArr::SaveBlindEdit(sheet.fileName.c_str(), false);
    // A document that no editor of the parts lists holds any more is written by its holder.
    if (SpcBlindArr::CheckDocEditorInWork(sheet.fileName.c_str(), 0) < 0) d->NotifyChanged();
    return true;
}

void DocSpcDescriptionEditor::AddGrSpcDescription(std::string* report) {
    models3D.Flush(DeleteIfOwned);
    bool added = false;
    for (size_t i = 0; i < description->linkedSheets.size(); ++i) {
        SpcDocumentItem& sheet = description->linkedSheets[i];
        GrDocumentEditor* editor = nullptr;
        CmSpcDescription* d = SpcBlindArr::GetDocDescription(true, description->styleLibrary, description->styleNumber,
                                                             sheet, *owner, report != nullptr, &editor, nullptr);
        if (!d) continue;
        if (!editor) models3D.Add(new std::string(sheet.fileName));
        SwitchOff off(d->switchByte);
        added = description->AddDocSpcDescription(*d, static_cast<unsigned short>(i), true) || added;
        TakeSheetZones(*d, static_cast<unsigned short>(i));
    }
    if (added && description->positionsChanged && description->HasStyle()) description->CalcPositionZoneMass();
    if (added && report) *report += "\n" + SpcFormat(IDS_SPC_CHANGED, owner->document->fileName.c_str());
}

void DocSpcDescriptionEditor::TakeSheetZones(CmSpcDescription& sheetDescription, unsigned short index) {
    const std::unique_ptr<SpcStyle> style = LoadSpcStyle(*description);
    if (!style || !(style->tuning.options[0] & SpcTuningStyle::ZonesBit)) return;
    if (sheetDescription.CalcZones()) sheetDescription.document->flags |= VelmarDocument::Modified;
    description->TakeZones(sheetDescription, index);
}

namespace {

// Whether parts lists leave a drawing alone: its author locked its descriptions, or (unless only
// the lock is asked) it shows its own parts list.
bool LeftAlone(const GrDocumentEditor* editor, bool onlyLocked = false) {
    const auto* lists = editor ? editor->GetDocument()->partsLists.get() : nullptr;
    return lists && (onlyLocked ? lists->locked : lists->LeftAlone());
}

} // namespace

void DocSpcDescriptionEditor::InfoSynchronizationSPtoGR(const char* specName, std::string* report, bool full) {
    if (!specName) specName = owner->document->fileName.c_str();
    std::string names;
    KeepActiveDocument keep;
    const int cleared = ClearArrSheet(specName, names, full);
    description->AssignEditedToLinked();
    // Under a new name the documents linked with the lines follow the parts list there.
    SpcBlindArr::RefreshLinker(*description, owner->document->fileName, specName);
    std::vector<std::string> changed;
    AddGrSpcDescription(full ? report : nullptr);
    const bool objects = description->objectsChanged, positions = description->positionsChanged;
    if ((objects || positions) && !description->linkedSheets.empty()) description->SetUnSornedNumb(false);
    for (size_t j = 0; (objects || positions) && j < description->linkedSheets.size(); ++j) {
        SpcDocumentItem& sheet = description->linkedSheets[j];
        const auto index = static_cast<unsigned short>(j);
        GrDocumentEditor* editor = nullptr;
        CmSpcDescriptionsContainer* container = nullptr;
        CmSpcDescription* d = SpcBlindArr::GetDocDescription(false, description->styleLibrary, description->styleNumber,
                                                             sheet, *owner, report != nullptr, &editor, &container);
        // A drawing locked against its parts lists, or showing its own, is neither changed nor written.
        if (LeftAlone(editor)) continue;
        bool sheetChanged = false;
        if (d) {
            if (editor) editor->StopCurrentOperation();
            if (!SameOwnerExactly(d->OwnerName(), specName) || d->changedStyle) {
                d->SetOwnerName(specName);
                sheetChanged = true;
            }
            SwitchOff off(d->switchByte);
            // A drawing is the current document while its objects change.
            SpcBlindArr::WillActivate(editor);
            sheetChanged = d->UpdateFrom(*description, index) || sheetChanged;
            sheetChanged = description->GiveSheetLines(*d, index) || sheetChanged;
            // Renumbered positions reach the drawing's position leaders, which are made anew: the
            // drawing counts as changed.
            if (positions && editor) {
                d->SetPositionOnLeader();
                sheetChanged = true;
            }
            SpcBlindArr::WillDeactivate(editor);
            // A full pass also gives the drawing's objects to the models its views show.
            if (full && editor) SpcBlindArr::InfoSynchronization3dModel(&models3D, *d);
        } else if (container) {
            d = container->AddDescription(description->styleLibrary, description->styleNumber);
            d->SetOwnerName(specName);
            // The lines the list kept for the sheet are made in its new description.
            description->GiveSheetLines(*d, index);
            sheetChanged = true;
        }
        // A window that shows the sheet's description shows its lines as they now are.
        if (sheetChanged && d && d->editWindow && d->FillCommonArray()) d->editWindow->Refill();
        if (d) d->SetDescrChanged(false);
        if (sheetChanged && editor) editor->SetModified(true);
        if (sheetChanged && !editor && d && d->document) d->document->flags |= VelmarDocument::Modified;
        const size_t failures = SpcBlindArr::unwritten.size();
        SpcBlindArr::SaveBlindEdit(sheet.fileName.c_str(), false);
        // A sheet that missed the lines (not found, or not written) is marked so that reading it
        // again does not give the list its old values back.
        const bool reached = (d || container) && SpcBlindArr::unwritten.size() == failures;
        sheet.unsynchronised = !reached;
        if (j < description->editedSheets.size()) description->editedSheets[j].unsynchronised = !reached;
        if (sheetChanged && reached) changed.push_back(sheet.fileName);
    }
    description->SetDescrChanged(false);
    description->objectsChanged = false;
    description->positionsChanged = false;
    // The sheets now hold the lines as they are.
    for (SpcObject& line : description->objects) line.synchronised.reset();
    Deliver(report, names, cleared, changed);
}

void DocSpcDescriptionEditor::Deliver(std::string* report, const std::string& clearedNames, int cleared,
                                      const std::vector<std::string>& changed) {
    if (cleared + changed.size() == 0) return;
    std::string text = SpcText(cleared + changed.size() == 1 ? IDS_DOC_CHANGED : IDS_DOCS_CHANGED);
    if (!clearedNames.empty()) text += clearedNames + "\n";
    for (const std::string& name : changed) text += name + "\n";
    if (report) *report += "\n" + text;
    else if (description->editWindow) MessageSPC(text);
}

void DocSpcDescriptionEditor::InfoSynchronizationGrtoSpAfterRead(const std::string* previousLibrary, double previousNumber) {
    const std::string& specName = owner->document->fileName;
    SArray<unsigned short> drop(0, 1);
    for (size_t i = 0; i < description->linkedSheets.size(); ++i) {
        SpcDocumentItem& sheet = description->linkedSheets[i];
        const auto index = static_cast<unsigned short>(i);
        GrDocumentEditor* editor = nullptr;
        CmSpcDescriptionsContainer* container = nullptr;
        CmSpcDescription* d = SpcBlindArr::GetDocDescription(true, description->styleLibrary, description->styleNumber,
                                                             sheet, *owner, true, &editor, &container);
        bool byPreviousStyle = false;
        if (!d && previousLibrary && container) {
            d = container->GetDescription(*previousLibrary, previousNumber);
            byPreviousStyle = d != nullptr;
        }
        if (!d) {
            // A sheet that could not be opened (missing, damaged; the user was told) keeps its
            // place and its lines until it can be.
            if (SpcBlindArr::CheckDocEditorInWork(sheet.fileName.c_str(), 0) >= 0 &&
                YesNoSPC(IDS_NO_DESCRIPTION_DROP, sheet.fileName.c_str(), specName.c_str()))
                drop.Add(index);
            continue;
        }
        const bool ours = SameFileName(d->OwnerName().c_str(), specName.c_str());
        // A sheet the drawing's user took out of the list is dropped without a question.
        if (ours && d->dropped) drop.Add(index);
        if (!ours) {
            const bool repair = !d->dropped && (d->OwnerName().empty()
                                                    ? YesNoSPC(IDS_NO_OWNER_REPAIR, sheet.fileName.c_str())
                                                    : YesNoSPC(IDS_OTHER_SPC_REPAIR, sheet.fileName.c_str(),
                                                               d->OwnerName().c_str()));
            if (!repair) {
                drop.Add(index);
                continue;
            }
        }
        if (byPreviousStyle) {
            d->SetStyle(description->styleLibrary, description->styleNumber);
            d->SetDescrChanged(true);
            d->changedStyle = true;
        }
        // A sheet that missed the list's last lines takes only its new objects: the list's values
        // go to it with the next save.
        description->AddDocSpcDescription(*d, index, sheet.unsynchronised);
        if (sheet.unsynchronised) description->objectsChanged = true;
        TakeSheetZones(*d, index);
        if (!ours || byPreviousStyle) {
            // The sheet now belongs to this parts list; it is written with the next synchronisation.
            description->SetDescrChanged(true);
            d->SetOwnerName(specName.c_str());
            if (editor) editor->SetModified(true);
            else if (d->document) d->document->flags |= VelmarDocument::Modified;
        }
    }
    for (uint32_t k = drop.count; k-- > 0;) description->DelSheet(drop[k]);
}

void DocSpcDescriptionEditor::UnChanged(std::string* report, int index) {
    const int count = int(description->editedSheets.size());
    if (count == 0 || (index != -1 && (index < 0 || index >= count))) return;
    std::vector<std::string> recorded;
    KeepActiveDocument keep;
    for (int i = index == -1 ? 0 : index; i < (index == -1 ? count : index + 1); ++i) {
        SpcDocumentItem& sheet = description->editedSheets[size_t(i)];
        BlindEditor* editor = SpcBlindArr::GetDocumentEditor(false, sheet.fileName, owner, 1, 0, 1, nullptr);
        if (!editor || (editor->Is2D() && LeftAlone(editor->editor, true))) continue;
        CmSpcDescriptionsContainer* container = editor->GetSpcContainer(false);
        if (CmSpcDescription* d = container ? container->GetDescription(description->styleLibrary, description->styleNumber) : nullptr)
            d->SetDescrChanged(false);
        SpcBlindArr::SaveBlindEdit(sheet.fileName.c_str(), false);
        if (index == -1) recorded.push_back(sheet.fileName);
    }
    Deliver(report, std::string(), 0, recorded);
}

void DocSpcDescriptionEditor::ChangePartner(SArray<unsigned short>* indices) {
    const size_t count = description->editedSheets.size();
    if (count == 0 || (indices && indices->count > count)) return;
    for (size_t k = 0; k < (indices ? indices->count : count); ++k) {
        const size_t i = indices ? (*indices)[uint32_t(k)] : k;
        if (i >= count) continue;
        SpcDocumentItem& sheet = description->editedSheets[i];
        BlindEditor* editor = SpcBlindArr::GetDocumentEditor(false, sheet.fileName, owner, 1, 0, 1, nullptr);
        if (editor && editor->Is2D() && LeftAlone(editor->editor, true)) continue;
        CmSpcDescriptionsContainer* container = editor ? editor->GetSpcContainer(false) : nullptr;
        if (CmSpcDescription* d = container ? container->GetDescription(description->styleLibrary, description->styleNumber) : nullptr)
            d->SetDescrChanged(true);
        SpcBlindArr::SaveBlindEdit(sheet.fileName.c_str(), false);
    }
}

namespace {

// A description about to go takes its window's frame with it.
void CloseWindowOf(CmSpcDescription& description) {
    ApSpcEdit* window = description.editWindow;
    if (!window) return;
    window->Detach();
    description.editWindow = nullptr;
    if (TWindow* frame = window->GetParentO()) PostMessageA(frame->GetHandle(), WM_CLOSE, 0, 0);
}

} // namespace

void DocSpcDescriptionEditor::OptionsChanged(int skip) {
    DocSpcDescription& d = *description;
    d.FreeStyle();
    // The parts list takes the new style's tuning; a style without variants is made once.
    auto tuning = std::make_unique<SpcTuningStyle>();
    if (const std::unique_ptr<SpcStyle> style = d.GetDefSpsStyle(*tuning)) {
        if (style->Variant() == 0) tuning->executions = 1;
        owner->document->tuning = std::move(tuning);
        owner->document->tuningKept = SpcDocument::TuningWhole;
    }
    d.CheckPutColumns();
    const std::string& specName = owner->document->fileName;
    bool asked = false, rebuild = true;
    for (size_t i = 0; i < d.editedSheets.size(); ++i) {
        if (int(i) == skip) continue;
        SpcDocumentItem& sheet = d.editedSheets[i];
        BlindEditor* editor = SpcBlindArr::GetDocumentEditor(true, sheet.fileName, owner, 1, 0, 1, nullptr);
        CmSpcDescriptionsContainer* container = editor ? editor->GetSpcContainer(false) : nullptr;
        if (!container) continue;
        CmSpcDescription* fresh = container->GetDescription(d.styleLibrary, d.styleNumber);
        CmSpcDescription* old = container->GetDescription(d.previousLibrary, d.previousNumber);
        if (old == fresh) old = nullptr;
        if (fresh && old && !asked) {
            asked = true;
            rebuild = YesNoSPC(IDS_REBUILD_OLD_DESCRIPTION, nullptr);
        }
        const auto index = static_cast<unsigned short>(i);
        if (rebuild && old) {
            old->SetStyle(d.styleLibrary, d.styleNumber);
            old->changedStyle = true;
            old->SetDescrChanged(true);
            if (old->editWindow && old->FillCommonArray()) old->editWindow->Refill();
            if (fresh) CloseWindowOf(*fresh), container->RemoveObj(fresh);
            editor->editor->SetModified(true);
            SpcBlindArr::SaveBlindEdit(sheet.fileName.c_str(), false);
            continue;
        }
        if (old) d.TakeOffSheet(index, false);
        if (fresh) {
            d.AddDocSpcDescription(*fresh, index);
            fresh->SetOwnerName(specName.c_str());
        }
    }
    d.previousLibrary = d.styleLibrary, d.previousNumber = d.styleNumber;
    d.Sort();
    if (d.editWindow) d.editWindow->Refill();
    d.SetDescrChanged(true);
}
