/*
 * Keeps a parts list and its linked documents in step and controls how the parts list is saved.
 * Changes from a drawing are merged into the description, recalculated if the style asks for it,
 * and pushed out again to the linked documents through the description editor. Saving pushes first
 * and writes afterwards, and table edits are repeated in each linked description that can be
 * found. The object is entered in SpcBlindArr::spcArr from construction to destruction and owns
 * both the document and the description editor.
 */
#include "partlist/documents/SpcDocumentEditor.h"

#include "hostapi/docs/FileSelection.h"
#include "hostapi/textkit/ApSpcEdit.h"
#include "partlist/documents/DocSpcDescriptionEditor.h"
#include "partlist/documents/SpcBlindArr.h"
#include "partlist/documents/SpcObjectDialogs.h"
#include "partlist/documents/SpcResources.h"

#include <memory>

// Takes over the document although it arrives by reference: the destructor deletes it, so it must
// have been created with new. Registration comes last, when both members are set.
SpcDocumentEditor::SpcDocumentEditor(SpcDocument& document)
    : PArray<SpcDocumentItem>(0, 10, true), document(&document), descriptionEditor(new DocSpcDescriptionEditor(*this)) {
    InitDefinition();
}

SpcDocumentEditor::~SpcDocumentEditor() {
    // The order matters: linked documents are closed while the document and its description still
    // exist.
    CloseBlindGrDocument();
    // KeepItem takes the entry out without deleting it, as this object is already being destroyed.
    SpcBlindArr::spcArr.RemoveItem(this, KeepItem);
    delete descriptionEditor;
    // The window is reached through the document's description and must let go before the document
    // is deleted.
    if (ApSpcEdit* window = document->description.editWindow) window->Detach();
    delete document;
}

void SpcDocumentEditor::InitDefinition() {
    SpcBlindArr::spcArr.Add(this);
}

void SpcDocumentEditor::InfoSynchronizationSPtoGR(std::string* report, bool full) {
    _InfoSynchronizationSPtoGR(report, full);
}

void SpcDocumentEditor::_InfoSynchronizationSPtoGR(std::string* report, bool full) {
    // Without the link flag nothing is pushed and the report stays as it was. CheckAndSaveAs calls
    // the description editor directly and so is not held back by this flag.
    if (document->linkFlag) descriptionEditor->InfoSynchronizationSPtoGR(document->fileName.c_str(), report, full);
}

void SpcDocumentEditor::InfoSynchronizationGrtoSP(CmSpcDescription& drawing, bool force) {
    _InfoSynchronizationGrtoSP(drawing, force);
}

void SpcDocumentEditor::_InfoSynchronizationGrtoSP(CmSpcDescription& drawing, bool force) {
    DocSpcDescription& description = document->description;
    const std::string name = drawing.document ? drawing.document->fileName : std::string();
    // Descriptions of different styles are not merged: the drawing's is marked changed, the user
    // gets the error with both file names, and the parts list stays as it is.
    if (!description.IsStyle(drawing.styleLibrary, drawing.styleNumber)) {
        drawing.SetDescrChanged(true);
        ErrorSPC(IDS_STYLES_DIFFER, name.c_str(), document->fileName.c_str());
        return;
    }
    const std::unique_ptr<SpcStyle> style = document->GetSpcStyleWithTuning();
    if (!style) return;
    const int mode = style->tuning.SynchronisationMode();
    // Mode 0 means no synchronisation unless the caller forces it; a forced mode 0 then takes the
    // same path as every mode other than 2.
    if (mode == 0 && !force) return;
    description.CheckPutColumns();
    // A drawing not yet linked gives -1 and is added, after which the lookup is repeated to get
    // its index. If it still has none, the merge is given up.
    int index = description.CheckSheetInWork(name.c_str());
    if (index == -1 && description.AddSheetAt(name.c_str(), drawing.document->DocType()))
        index = description.CheckSheetInWork(name.c_str());
    if (index < 0) return;
    std::string report = SpcFormat(IDS_SPC_CHANGED, document->fileName.c_str());
    const unsigned char switchByte = drawing.switchByte;
    // The switch byte is zero only while the drawing's data is taken over, and gets its old value
    // back before anything is pushed out.
    drawing.switchByte = 0;
    description.AddDocSpcDescription(drawing, static_cast<unsigned short>(index));
    descriptionEditor->TakeSheetZones(drawing, static_cast<unsigned short>(index));
    drawing.switchByte = switchByte;
    // Mode 2 recalculates positions, zones and masses before the push, so the linked documents
    // receive the new values. Otherwise the push goes first and UnChanged then handles this
    // drawing's index, both adding to the same report.
    if (mode == 2) {
        if (description.CalcPositionZoneMass()) description.positionsChanged = true;
        InfoSynchronizationSPtoGR(&report, false);
    } else {
        InfoSynchronizationSPtoGR(&report, false);
        descriptionEditor->UnChanged(&report, index);
    }
    MessageSPC(report);
}

bool SpcDocumentEditor::InfoSynchronizationGrtoSpAfterRead() {
    return _InfoSynchronizationGrtoSpAfterRead();
}

bool SpcDocumentEditor::_InfoSynchronizationGrtoSpAfterRead() {
    DocSpcDescription& description = document->description;
    bool hasStyle = document->GetSpcStyleWithTuning() != nullptr;
    // Answering yes to the offered style is treated like having no style, so the replacement below
    // serves both cases.
    if (hasStyle && document->options && YesNoSPC(IDS_NEW_STYLE_OFFERED, document->fileName.c_str())) hasStyle = false;
    std::unique_ptr<std::string> oldLibrary;
    double oldNumber = 0;
    if (!hasStyle) {
        // Three ways lead on from here: with options their style is set without a further
        // question; without them the user must first agree and then choose a style in the dialog.
        // A refusal, a cancelled dialog or a choice that still yields no style returns false.
        if (!document->options && !YesNoSPC(IDS_NO_STYLE_REPLACE, document->fileName.c_str())) return false;
        // The old style is noted before it is overwritten, for the description editor to use
        // below. When the style is kept, oldLibrary stays null and tells it that nothing was
        // replaced.
        oldLibrary = std::make_unique<std::string>(description.styleLibrary);
        oldNumber = description.styleNumber;
        if (document->options)
            description.SetStyle(document->options->styleLibrary, document->options->styleNumber);
        else if (!SpcRunDocDescrDlg(GetMainWindow(), description) || !document->GetSpcStyleWithTuning())
            return false;
        description.SetDescrChanged(true);
        document->SetAutoModified(true);
        document->changeBits |= 1;
    }
    description.CheckPutColumns();
    descriptionEditor->InfoSynchronizationGrtoSpAfterRead(oldLibrary.get(), oldNumber);
    return true;
}

void SpcDocumentEditor::DeleteSheetFromSPC(std::string& fileName, bool recalculate) {
    DocSpcDescription& description = document->description;
    const int index = description.CheckSheetInWork(fileName.c_str());
    if (index < 0) return;
    std::string report = SpcFormat(IDS_SPC_CHANGED, document->fileName.c_str());
    description.DelSheet(static_cast<unsigned short>(index));
    // Without recalculation the style stays null: the sheet is removed and the change reported,
    // but no positions are computed and nothing is pushed.
    const std::unique_ptr<SpcStyle> style = recalculate ? document->GetSpcStyleWithTuning() : nullptr;
    if (style) {
        if (style->tuning.SynchronisationMode() == 2) {
            if (description.CalcPositionZoneMass()) description.positionsChanged = true;
            InfoSynchronizationSPtoGR(&report, false);
        } else {
            description.AssignEditedToLinked();
        }
    }
    MessageSPC(report);
}

bool SpcDocumentEditor::CheckAndSaveAs(const char* fileName, const char* secondName) {
    DocSpcDescription& description = document->description;
    // A null or empty name means saving under the document's present name.
    const std::string target = fileName && *fileName ? fileName : document->fileName;
    const bool copy = description.saveMode & DocSpcDescription::SaveCopy;
    const bool saveAs = description.saveMode & DocSpcDescription::SaveAsNew;
    int answer = 0;
    if (CheckDocumentInWorkBeforeWrite(target.c_str(), secondName, true)) {
        // The answer steers the rest: 0 stops the save, 2 goes ahead, and 1 goes ahead and
        // detaches the document under its previous name afterwards. Only a save under a new name
        // with linked sheets asks the description, so a plain save keeps 2.
        answer = 2;
        if (saveAs && !description.linkedSheets.empty()) {
            answer = copy ? description.SaveAsWithCopy(target) : description.SaveAsQuestion(target);
            if (answer != 0 && description.editWindow) description.editWindow->NewFileName(target.c_str());
        }
    }
    if (answer == 0) {
        if (!copy) OpenSaveProvider_UndoSelectFileName(target.c_str(), false);
        description.saveResult = false;
        return false;
    }
    // Kept as a copy, so that the old name is still at hand for DetachPrevious after the write.
    std::string previous = document->fileName;
    // The linked documents take the parts list first, also when the write then fails. A copy
    // leaves them with the document under its own name, which it keeps.
    const std::string holder = copy && !previous.empty() ? previous : target;
    descriptionEditor->InfoSynchronizationSPtoGR(holder.c_str(), nullptr, true);
    // A file under a new name is none of the title blocks' documents: it is written without their
    // links. The open document gives them up only once it has become that file; a copy never does.
    std::shared_ptr<BaseDocumentLinkerContainer> links;
    if (saveAs) links = std::move(document->linkers);
    const bool saved = document->Save(target.c_str(), false);
    if (!saved || copy) document->linkers = std::move(links);
    if (saved) {
        // A file elsewhere may find another library of the style's name beside it.
        if (description.saveMode & (DocSpcDescription::SaveAsNew | DocSpcDescription::SaveThird))
            description.FreeStyle();
        document->SetAutoModified(false);
        // Clears only bit 0, the one set when a style is replaced after reading; a value of 5
        // becomes 4. Like the other flags here it is reset only after a successful write.
        document->changeBits &= static_cast<unsigned char>(~1u);
        document->SetAutoRecovered(false);
        // The window names the file the document now is (a copy leaves it under its own name),
        // then shows its table as written.
        if (ApSpcEdit* window = description.editWindow) {
            window->NewFileName(holder.c_str());
            window->Refill();
        }
        if (answer == 1) DetachPrevious(previous);
    }
    description.saveResult = saved;
    return saved;
}

void SpcDocumentEditor::DetachPrevious(std::string& fileName) {
    bool readNow = false;
    // readNow tells whether the document was read for this call; only then is it changed, written
    // and deleted here.
    SpcDocumentEditor* previous = SpcBlindArr::GetSpcDocumentEditor(fileName, &readNow, true);
    // A parts list open in a window of its own stays its window's.
    if (!previous || !readNow) return;
    DocSpcDescription& old = previous->document->description;
    old.ExchangeUniqueNumber();
    old.SwapToSpc();
    previous->document->Save(nullptr, false);
    // The destructor also takes the editor out of the registry and frees its document, so neither
    // may be used after this.
    delete previous;
}

void SpcDocumentEditor::ChangeDrawTable(int mode, int columnsChanged, int& row, CmSpcDescription* changed,
                                        bool clear) {
    DocSpcDescription& description = document->description;
    if (ApSpcEdit* window = description.editWindow) {
        // A row number does not survive sorting, so the object's number and block are noted first
        // and looked up again once the table is rebuilt. When a changed description is given, row
        // refers to its table instead and is left alone here.
        const double number = changed ? 0.0 : description.FindNumb(row);
        const unsigned char block = description.GetParentBlockNumb(row);
        // The order the user gave the lines of unsorted sections is taken before sorting.
        if (mode == 2 || mode == 3) description.SetUnSornedNumb(true);
        // Mode 1 only sorts, mode 2 only records the present order of the lines, and mode 3
        // records it and then sorts.
        if (mode == 1 || mode == 3) description.Sort();
        if (clear) description.ClearPosAndZone();
        // Changed columns are the style's: it is read again.
        if (columnsChanged) {
            description.FreeStyle();
            description.CheckPutColumns();
        }
        description.FillCommonArray();
        if (!changed) row = description.FindRow(number, block);
        window->Refill();
    }
    for (SpcDocumentItem& sheet : description.editedSheets) {
        GrDocumentEditor* editor = nullptr;
        CmSpcDescription* linked = SpcBlindArr::GetDocDescription(false, description.styleLibrary, description.styleNumber,
                                                                  sheet, *this, true, &editor, nullptr);
        // A sheet whose description cannot be obtained is passed over; the others are still
        // updated.
        if (!linked) continue;
        // The row the user works in is one of the changed description's own table.
        const double number = linked == changed ? linked->FindNumb(row) : 0.0;
        const unsigned char block = linked->GetParentBlockNumb(row);
        if (mode == 2 || mode == 3) linked->SetUnSornedNumb(true);
        if (mode == 1 || mode == 3) linked->Sort();
        if (clear) linked->ClearPosAndZone();
        if (editor) {
            // Positions are written to the leaders between these two calls, and the drawing is
            // marked modified only if that changed something.
            SpcBlindArr::WillActivate(editor);
            if (linked->SetPositionOnLeader()) editor->SetModified(true);
            SpcBlindArr::WillDeactivate(editor);
        }
        if (columnsChanged) {
            linked->FreeStyle();
            if (linked->CheckPutColumns() && editor) editor->SetModified(true);
        }
        // The table is rebuilt only for a description shown in a window, so row is restored only
        // when the changed description has one.
        if (ApSpcEdit* window = linked->editWindow) {
            linked->FillCommonArray();
            if (linked == changed) row = linked->FindRow(number, block);
            window->Refill();
        }
    }
}

void SpcDocumentEditor::CloseBlindGrDocument() {
    // Linked documents are closed while their items are still in this array; only then is it
    // emptied.
    SpcBlindArr::CloseBlindDocs(*this);
    Flush(DeleteIfOwned);
}

PArray<std::string>& SpcDocumentEditor::Get3dModelArr() {
    // Returns the description editor's own array, not a copy: changes act on it directly, and the
    // reference ends with this editor.
    return descriptionEditor->models3D;
}
