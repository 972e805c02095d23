// The document links of parts-list objects: the SpcBlindArr operations that link documents with
// objects, move title-block texts between them, and make new documents of links.
#include "partlist/documents/SpcBlindArr.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/docs/GrClip.h"
#include "hostapi/docs/ModelOperations.h"
#include "hostapi/owl/SyFileObserver.h"
#include "hostapi/docs/TeEditDoc.h"
#include "hostapi/textkit/ApSpcEdit.h"
#include "partlist/documents/SpcDocumentEditor.h"
#include "partlist/documents/SpcResources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace {

// A linked document opened the cheapest way: a drawing through its window or a windowless
// editor, a text document through its window or a reader, a parts list through its companion or
// a reader. What was opened here is closed when this goes; write it back first to keep changes.
class LinkedDocument {
public:
    LinkedDocument(std::string& fileName, SysDocumentType kind, unsigned char messageMode)
        : fileName_(fileName) {
        switch (kind) {
        case sdt_Drawing:
            // An editor partlist already holds (a parts list's windowless one) stays open: closing
            // it would drop what it holds unwritten.
            hadEditor_ = SpcBlindArr::CheckDocEditorInWork(fileName.c_str(), 1) >= 0;
            editor_ = SpcBlindArr::GetGrDocumentEditor(false, fileName, nullptr, &openedNow_, messageMode);
            document_ = editor_ ? editor_->GetDocument() : nullptr;
            break;
        case sdt_Text:
            text_ = GetTextDocument(fileName.c_str(), &openedNow_, false);
            document_ = text_ ? text_->GetDocument() : nullptr;
            break;
        case sdt_Specification:
            companion_ = SpcBlindArr::GetSpcDocumentEditor(fileName, &openedNow_, false);
            document_ = companion_ ? companion_->document : nullptr;
            break;
        default: break;
        }
        wasModified_ = document_ && (document_->flags & VelmarDocument::Modified);
    }
    LinkedDocument(const LinkedDocument&) = delete;
    LinkedDocument& operator=(const LinkedDocument&) = delete;
    ~LinkedDocument() {
        if (editor_ && !hadEditor_) SpcBlindArr::CloseBlindEdit(fileName_.c_str());
        if (openedNow_) delete text_, delete companion_;
    }

    VelmarDocument* Document() const { return document_; }
    GrDocumentEditor* Editor() const { return editor_; }
    SpcDocumentEditor* Companion() const { return companion_; }
    bool OpenedNow() const { return openedNow_; }
    bool WasModified() const { return wasModified_; }

    // Writes the document that was opened here.
    void WriteBack() {
        if (!openedNow_ || !document_) return;
        if (editor_) {
            CmSpcDescriptionsContainer& descriptions = editor_->GetSpcContainer();
            descriptions.switchByte = 0;
            editor_->Save(fileName_.c_str(), false);
            descriptions.switchByte = 1;
            SyFileObserver::FileChangedByMyself(fileName_.c_str(), true);
        } else if (text_) {
            text_->WriteToFile(fileName_.data(), 0, false);
            SyFileObserver::FileChangedByMyself(fileName_.c_str(), true);
        } else if (companion_) {
            companion_->document->Save(nullptr, false);
        }
    }

private:
    std::string fileName_;
    VelmarDocument* document_ = nullptr;
    GrDocumentEditor* editor_ = nullptr;
    TeEditDoc* text_ = nullptr;
    SpcDocumentEditor* companion_ = nullptr;
    bool openedNow_ = false, hadEditor_ = false, wasModified_ = false;
};

double Key(const SpcLinkerStruct& request) {
    return request.object->number;
}

// The link steps of LinkerDocuments on any document: the back link (not for state 3), the
// document's title-block texts into the object (states 1 and 3), and the back link gone again
// when the object's document has no name or the link is not kept.
void Link(VelmarDocument& document, SpcLinkerStruct& request) {
    const double key = Key(request);
    if (request.state != 3) document.AddDocLinker(key, request.owner, request.cells);
    if (request.state == 1 || request.state == 3) {
        PArray<TeBaseElmText> texts(0, 1, true);
        // Every document has a title block, linked or not.
        document.GetLinkerContainer(true)->GetStampTexts(key, texts, request.cells);
        request.object->SetStampTexts(texts, request.cells, nullptr);
    }
    if (request.owner.empty() || !request.keep) document.RemoveDocLinker(key);
}

// The back link and the texts into the document's title block.
void Stamp(VelmarDocument& document, SpcLinkerStruct& request, PArray<TeBaseElmText>& texts) {
    document.AddDocLinker(Key(request), request.owner, request.cells);
    if (document.linkers) document.linkers->SetStampTexts(Key(request), texts, request.cells);
}

// The same into a drawing, whose title block takes texts in the sheet editor's title-block
// editing; the editor of a drawing that now carries the modified bit is told that its title block
// was edited.
void StampSheet(GrDocumentEditor& editor, SpcLinkerStruct& request, PArray<TeBaseElmText>& texts) {
    GrDocument& drawing = *editor.GetDocument();
    drawing.AddDocLinker(Key(request), request.owner, request.cells);
    if (!drawing.linkers) return;
    GrSheetEditor sheet(drawing);
    sheet.EditStamp(1, 0);
    drawing.linkers->SetStampTexts(Key(request), texts, request.cells);
    sheet.EditStamp(1, 1);
    if (drawing.flags & VelmarDocument::Modified) editor.Command(GrDocumentEditor::StampEdited);
}

void Unlink(VelmarDocument& document, SpcLinkerStruct& request) {
    if (request.owner.empty() || !request.keep) document.RemoveDocLinker(Key(request));
}

bool Missing(const std::string& fileName) {
    if (IsFileExist(fileName.c_str())) return false;
    ErrorSPC(IDS_LINK_DOC_NOT_FOUND, fileName.c_str());
    return true;
}

// ".SPW" or ".ZRT" anywhere in the name makes a parts list or a text document, anything else a
// drawing sheet. The name is compared upper-cased but kept as it is: file names here tell
// letter cases apart.
SysDocumentType NewDocumentKind(const std::string& fileName) {
    std::string upper = fileName;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (upper.find(".SPW") != std::string::npos) return sdt_Specification;
    if (upper.find(".ZRT") != std::string::npos) return sdt_Text;
    return sdt_Drawing;
}

void CreateSheet(SpcLinkerStruct& request, PArray<TeBaseElmText>& texts) {
    auto sheet = std::make_unique<GrDocument>(sdt_Drawing);
    sheet->AddSheet(210, 297, "A4");
    unsigned int format = 0, multiplicity = 0;
    const bool formatTaken = request.object->GetFormat(format, multiplicity);
    if (formatTaken) GrSheetEditor::SetFormat(sheet->sheets.front(), format, multiplicity);
    sheet->fileName = request.document;
    GrDocumentEditor editor(std::move(sheet));
    StampSheet(editor, request, texts);
    if (request.group) {
        LinkedDocument owner(request.owner, sdt_Drawing, 2);
        // The copy is laid out on the new sheet, which takes a format of its size unless the
        // object gave one.
        if (owner.Editor() &&
            GrClip::Board().CopyToOtherDocument(*owner.Editor(), *request.group, editor, nullptr, false))
            GrSheetEditor(*editor.GetDocument()).ArrangeViews(!formatTaken, false, 0, 0);
    }
    Unlink(*editor.GetDocument(), request);
    editor.Save(request.document.c_str(), false);
    SyFileObserver::FileChangedByMyself(request.document.c_str(), true);
    request.state = 1;
}

// The cells a link carries for an object whose link is made anew: name and designation, and
// every further cell whose text the object keeps.
SArray<unsigned int> ObjectCells(const SpcObject& object) {
    SArray<unsigned int> cells;
    cells.Add(StampName), cells.Add(StampDesignation);
    for (const auto& cell : object.cells) cells.Add(cell.first);
    return cells;
}

} // namespace

void SpcBlindArr::RefreshLinker(SpcDescription& description, const std::string& previous,
                                const std::string& name) {
    if (name.empty() || (!previous.empty() && SameFileName(previous.c_str(), name.c_str()))) return;
    for (SpcObject& object : description.objects) {
        if (object.comment || object.document.empty() || !IsFileExist(object.document.c_str())) continue;
        std::string fileName = object.document;
        const SysDocumentType kind = GetDocType(fileName.c_str(), false);
        if (kind == sdt_Part || kind == sdt_Assembly) {
            // The host keeps a model's links: it renews the one of the object's key.
            SpcLinkerStruct request;
            request.object = &object, request.document = fileName, request.owner = name;
            request.cells = ObjectCells(object), request.keep = true;
            SendModelOperation(moLinker, &request);
            continue;
        }
        LinkedDocument document(fileName, kind, 0);
        VelmarDocument* linked = document.Document();
        if (!linked) continue;
        const BaseDocumentLinker* link = linked->linkers ? linked->linkers->Find(object.number) : nullptr;
        if (previous.empty() ? link != nullptr
                             : !link || !SameFileName(link->fileName.c_str(), previous.c_str()))
            continue;
        SArray<unsigned int> cells = link ? link->cells : ObjectCells(object);
        std::string owner = name;
        linked->AddDocLinker(object.number, owner, cells);
        if (document.OpenedNow())
            document.WriteBack();
        else if (document.Editor())
            SaveBlindEdit(fileName.c_str(), false);
    }
}

void SpcBlindArr::LinkerDocuments(SpcLinkerStruct& request) {
    if (!request.object) return;
    std::string& fileName = request.document;
    if (!IsFileExist(fileName.c_str())) {
        ErrorSPC(IDS_LINK_DOC_NOT_FOUND, fileName.c_str());
        return;
    }
    const SysDocumentType kind = GetDocType(fileName.c_str(), true);
    switch (kind) {
    case sdt_Drawing: {
        LinkedDocument document(fileName, kind, 0);
        if (!document.Document()) {
            request.state = 0;
            return;
        }
        Link(*document.Document(), request);
        request.state = 1;
        if (document.OpenedNow() && request.keep) {
            if (!document.WasModified() || YesNoSPC(IDS_SAVE_MODIFIED, fileName.c_str())) document.WriteBack();
            else request.state = 0;
        }
        return;
    }
    case sdt_Text:
    case sdt_Specification: {
        LinkedDocument document(fileName, kind, 0);
        if (!document.Document()) return;
        Link(*document.Document(), request);
        if (request.keep) document.WriteBack();
        request.state = 1;
        return;
    }
    case sdt_Part:
    case sdt_Assembly: SendModelOperation(moLinker, &request); return;
    default: request.state = 0; return;
    }
}

void SpcBlindArr::RefreshValue(BaseDocumentLinker* link, PArray<TeBaseElmText>* texts) {
    if (!link || !texts) return;
    std::string fileName = link->fileName;
    if (!IsFileExist(fileName.c_str())) {
        link->broken = 1;
        ErrorSPC(IDS_LINK_DOC_NOT_FOUND, fileName.c_str());
        return;
    }
    // The source is the document that holds the link.
    const VelmarDocument* holder = link->owner ? link->owner->document : nullptr;
    const std::string* source = holder ? &holder->fileName : nullptr;
    const double key = link->key;
    bool refreshed = false;
    const SysDocumentType kind = GetDocType(fileName.c_str(), false);
    if (kind == sdt_Drawing) {
        LinkedDocument document(fileName, kind, 0);
        if (GrDocumentEditor* editor = document.Editor()) {
            CmSpcDescriptionsContainer& descriptions = editor->GetSpcContainer();
            refreshed = descriptions.RefreshValueFromStamp(key, *texts, link->cells, source);
            CmSpcDescription* changes = refreshed ? nullptr : descriptions.GetChangeListDescr(false);
            if (changes) refreshed = changes->RefreshValueFromStamp(key, *texts, link->cells, source);
            if (refreshed) {
                editor->SetModified(true);
                document.WriteBack();
            }
        }
    } else if (kind == sdt_Part || kind == sdt_Assembly) {
        ModelRefreshValueRecord record{link, texts};
        refreshed = SendModelOperation(moRefreshValue, &record) != 0;
    } else {
        LinkedDocument document(fileName, sdt_Specification, 0);
        if (SpcDocumentEditor* companion = document.Companion()) {
            DocSpcDescription& description = companion->document->description;
            refreshed = description.RefreshValueFromStamp(key, *texts, link->cells, source);
            if (refreshed) {
                std::string report = SpcFormat(IDS_SPC_CHANGED, companion->document->fileName.c_str());
                companion->InfoSynchronizationSPtoGR(&report, false);
                MessageSPC(report);
                if (document.OpenedNow()) {
                    document.WriteBack();
                } else if (ApSpcEdit* window = description.editWindow) {
                    companion->document->changeBits |= 1;
                    description.FillCommonArray();
                    window->Refill();
                }
            }
        }
    }
    if (!refreshed) link->broken = 1;
}

void SpcBlindArr::RemoveLinkerDocument(double key, std::string& fileName) {
    if (Missing(fileName)) return;
    const SysDocumentType kind = GetDocType(fileName.c_str(), true);
    if (kind == sdt_Part || kind == sdt_Assembly) {
        ModelRemoveLinkerRecord record{&fileName, key};
        SendModelOperation(moRemoveLinker, &record);
        return;
    }
    LinkedDocument document(fileName, kind, 0);
    if (!document.Document()) return;
    document.Document()->RemoveDocLinker(key);
    document.WriteBack();
}

void SpcBlindArr::RefreshStamp(SpcLinkerStruct& request, PArray<TeBaseElmText>& texts) {
    if (!request.object || Missing(request.document)) return;
    const SysDocumentType kind = GetDocType(request.document.c_str(), true);
    switch (kind) {
    case sdt_Drawing:
    case sdt_Text:
    case sdt_Specification: {
        LinkedDocument document(request.document, kind, kind == sdt_Drawing ? 2 : 0);
        if (!document.Document()) return;
        if (document.Editor())
            StampSheet(*document.Editor(), request, texts);
        else
            Stamp(*document.Document(), request, texts);
        document.WriteBack();
        request.state = 1;
        return;
    }
    case sdt_Part:
    case sdt_Assembly: {
        ModelRefreshStampRecord record{&texts, &request};
        SendModelOperation(moRefreshStamp, &record);
        return;
    }
    default: request.state = 0; return;
    }
}

void SpcBlindArr::CreateDocument(SpcLinkerStruct& request, PArray<TeBaseElmText>& texts) {
    if (!request.object) return;
    switch (NewDocumentKind(request.document)) {
    case sdt_Specification: {
        auto document = std::make_unique<SpcDocument>();
        if (!document->Init(nullptr)) return;
        Stamp(*document, request, texts);
        Unlink(*document, request);
        if (document->Save(request.document.c_str(), false)) request.state = 1;
        return;
    }
    case sdt_Text: {
        TeEditDoc document(nullptr, nullptr, 1.0f);
        document.LoadParamWindow(nullptr, nullptr);
        document.SetFileName(request.document.c_str());
        Stamp(*document.GetDocument(), request, texts);
        Unlink(*document.GetDocument(), request);
        document.WriteToFile(request.document.data(), 0, false);
        SyFileObserver::FileChangedByMyself(request.document.c_str(), true);
        request.state = 1;
        return;
    }
    default: CreateSheet(request, texts); return;
    }
}
