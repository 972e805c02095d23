// The host's entry points of libpartlist: opening, creating, closing and saving parts lists in
// editing windows of the host's main frame, and the idle call.
#include "partlist/partlist.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/docs/SyFileAutosaver.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/textkit/ApSpcEdit.h"
#include "partlist/documents/SpcBlindArr.h"
#include "partlist/documents/SpcDocumentEditor.h"
#include "partlist/documents/SpcResources.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr unsigned SpcVersion = 93323356;
constexpr unsigned SpcEditId = 17491;

// The host saves and removes parts lists through partlist while it is loaded.
struct HostHooks {
    // The handlers are static members of SpcDocument, so installing them here puts them in place
    // during static initialisation, before an entry point can be called.
    HostHooks() {
        SpcDocument::saveHandler = [](SpcDocument& document, const char* fileName) {
            SpcDocumentEditor* companion = SpcBlindArr::GetSpcDocumentEditor(document);
            // A document with a companion is saved through CheckAndSaveAs, which also gets the
            // current name. One without a companion, such as a document that was never registered,
            // is written directly.
            return companion ? companion->CheckAndSaveAs(fileName, document.fileName.c_str()) : document.Save(fileName, false);
        };
        // Exactly one of the two branches disposes of the document, so the caller must treat its
        // reference as dead once the handler returns.
        SpcDocument::closeHandler = [](SpcDocument& document) {
            if (SpcBlindArr::GetSpcDocumentEditor(document)) SpcBlindArr::DeleteSpcDocument(document);
            else delete &document;
        };
    }
    // Clearing both pointers keeps the host from calling lambdas whose code goes away with the
    // module.
    ~HostHooks() {
        SpcDocument::saveHandler = nullptr;
        SpcDocument::closeHandler = nullptr;
    }
} hostHooks;

// Null both without a main window and when its client window is no TMDIClient. Callers have to
// test the result.
TMDIClient* MainClient() {
    ItFrame* main = GetItMainWindow();
    return main ? dynamic_cast<TMDIClient*>(main->GetClientWindow()) : nullptr;
}

void SetWait(bool wait) {
    if (ItFrame* main = GetItMainWindow()) main->SetWaitState(wait);
}

void SetFlag(SpcDocument& document, unsigned char bit, bool on) {
    // The complement is computed as an int, hence the cast: for bit 0x04 it narrows to 0xFB, which
    // clears that bit and keeps the other seven.
    if (on) document.flags |= bit;
    else document.flags &= static_cast<unsigned char>(~bit);
}

// An editing window on the companion's description; null (window deleted) when it was not built.
ApSpcEdit* MakeEditWindow(SpcDocumentEditor& companion) {
    // The window works on the description inside the companion's document, not on a copy, so the
    // document has to outlive the window.
    auto* window = new ApSpcEdit(nullptr, SpcEditId, &companion.document->description, tesChild, 1.0f);
    if (window->IsBuilt()) return window;
    // The companion is left alone here. Show deletes it when it gets null.
    window->Detach();
    delete window;
    return nullptr;
}

// Frames the window in the main frame's MDI client; false without one (the window is deleted).
bool Frame(ApSpcEdit* window) {
    // On success the window belongs to the new frame. On false it is already deleted, so a caller
    // must not touch it again and has just the document left to dispose of.
    TMDIClient* client = MainClient();
    if (!client) {
        window->Detach();
        delete window;
        return false;
    }
    auto* frame = new SpcFrame(*client, window, tctSpecification);
    frame->Create();
    return true;
}

// Registers a read document, checks it and opens its window; null (everything destroyed) on failure.
SpcDocument* Show(SpcDocument* document, bool checkAfterRead) {
    // Registration comes first because the check after reading is a method of the companion and
    // the window is built from the companion's document. Each failure below deletes the companion,
    // and the caller must then drop its document pointer too.
    SpcDocumentEditor* companion = SpcBlindArr::RegisterNewSpcDocument(*document);
    // The synchronisation runs before FillCommonArray, and a failure of the first skips the
    // second. A newly created document passes false and goes through neither.
    if ((checkAfterRead && !companion->InfoSynchronizationGrtoSpAfterRead()) ||
        (checkAfterRead && !document->description.FillCommonArray())) {
        delete companion;
        return nullptr;
    }
    ApSpcEdit* window = MakeEditWindow(*companion);
    if (!window) {
        delete companion;
        return nullptr;
    }
    // Without a main frame there is nowhere to show the document.
    if (!Frame(window)) {
        delete companion;
        return nullptr;
    }
    return document;
}

// The first MDI child whose client window passes the test.
ItDocClient* FindWindow(const std::function<bool(ItDocClient&)>& test) {
    TMDIClient* client = MainClient();
    if (!client) return nullptr;
    // Children whose client window is not an ItDocClient are skipped, so the test gets a valid
    // window and needs no null check of its own.
    for (TMDIChild* child : client->MDIChildren())
        if (auto* doc = dynamic_cast<ItDocClient*>(child->GetClientWindow()); doc && test(*doc)) return doc;
    return nullptr;
}

ItDocClient* FindSpcFile(const char* fileName) {
    // The kind is tested along with the name, so a window of another kind that has the same file
    // open is not returned.
    return FindWindow([fileName](ItDocClient& w) { return w.Kind() == 10 && SameFileName(w.DocumentFileName().c_str(), fileName); });
}

ApSpcEdit* FindSpcBuffer(void* buffer) {
    // The static_cast holds because the test accepts a window just when its dynamic_cast to
    // ApSpcEdit succeeded. A null result stays null.
    return static_cast<ApSpcEdit*>(FindWindow([buffer](ItDocClient& w) {
        auto* edit = dynamic_cast<ApSpcEdit*>(&w);
        return edit && edit->IsMyDocument(buffer);
    }));
}

bool CloseWindowOf(ItDocClient* window) {
    // The message is handled before this returns, unlike the posted WM_CLOSE of
    // CLOSESPECIFICATIONDOCUMENT, so the answer is the window's own. No window gives false.
    return window && window->HandleMessage(WM_HOST_CLOSEFRAME, 0, 0) != 0;
}

} // namespace

// Reads the file, shows it through Show and then sets name and flags. Null does not always mean a
// read error: it is also the answer when the file is already open, in which case its window is
// brought forward.
SpcDocument* _EditSpecificationDocument(char* fileName, bool readOnly, bool firstFlag, bool secondFlag,
                                        SpcOptionsParts* options) {
    if (!fileName || VelmarDocument::CheckAutosavedDocument(fileName)) return nullptr;
    if (ItDocClient* open = CheckDocumentAlreadyOpen(fileName)) {
        BringFrameForward(open);
        return nullptr;
    }
    SetWait(true);
    SpcDocument* document = SpcDocumentReader(fileName, true).Read();
    SetWait(false);
    if (!document) return nullptr;
    // The document gets its own copy, so the caller keeps its options. They are set before Show so
    // that the checks and the window already find them.
    if (options) document->options = std::make_unique<SpcOptionsParts>(*options);
    if (!Show(document, true)) return nullptr;
    // Name, read-only state and flags are set after Show, since a failed Show leaves no document
    // to set them on.
    document->fileName = fileName;
    document->SetReadOnly(readOnly);
    if (ItFrame* main = GetItMainWindow()) main->RemoveClosedDocument(fileName);
    SetFlag(*document, SpcDocument::SecondFlag, secondFlag);
    SetFlag(*document, SpcDocument::FirstFlag, firstFlag);
    return document;
}

extern "C" {

unsigned SPCGETCURVERSION() {
    return SpcVersion;
}

SpcDocument* EDITSPECIFICATIONDOCUMENT(char* fileName, bool readOnly, bool firstFlag, bool secondFlag) {
    return _EditSpecificationDocument(fileName, readOnly, firstFlag, secondFlag, nullptr);
}

// Works like opening a file, but reads from the catalog and marks the document FromCatalog. The
// name is just recorded, null as an empty one, so there is no test for an open file and no change
// to the list of closed documents.
SpcDocument* EDITSPCBUFFERDOCUMENT(Catalog& buffer, const char* fileName, bool readOnly, bool secondFlag) {
    SetWait(true);
    SpcDocument* document = SpcDocumentReader(buffer, true).Read();
    SetWait(false);
    if (!document || !Show(document, true)) return nullptr;
    document->SetReadOnly(readOnly);
    SetFlag(*document, SpcDocument::FromCatalog, true);
    document->fileName = fileName ? fileName : "";
    SetFlag(*document, SpcDocument::SecondFlag, secondFlag);
    return document;
}

SpcDocument* NEWSPECIFICATIONDOCUMENT(bool firstFlag, bool secondFlag) {
    auto* document = new SpcDocument;
    if (!document->Init(nullptr)) {
        // The document is not registered yet, so a plain delete is enough here. After Show has
        // taken it, its failure paths do the clean-up.
        delete document;
        return nullptr;
    }
    if (!Show(document, false)) return nullptr;
    SetFlag(*document, SpcDocument::SecondFlag, secondFlag);
    SetFlag(*document, SpcDocument::FirstFlag, firstFlag);
    return document;
}

bool CLOSESPECIFICATIONDOCUMENT() {
    TMDIClient* client = MainClient();
    // The close request is posted, so the window is still there when this returns. The result is
    // true even without an active child.
    if (TMDIChild* child = client ? client->GetActiveMDIChild() : nullptr) PostMessageA(child->GetHandle(), WM_CLOSE, 0, 0);
    return true;
}

bool CLOSESPECIFICATIONFILEDOCUMENT(const char* fileName) {
    // A null or empty name means the active window, whatever document it holds.
    if (!fileName || !*fileName) return CLOSESPECIFICATIONDOCUMENT();
    return CloseWindowOf(FindSpcFile(fileName));
}

bool CLOSESPECIFICATIONBUFFERDOCUMENT(void* buffer) {
    return CloseWindowOf(FindSpcBuffer(buffer));
}

// Rebuilds a document from its autosave copy. It does not go through Show: the window is made
// straight on the description, and the document is registered after the window has been framed. A
// copy whose original name cannot be found is left as it is.
void RESTORESPECIFICATIONDOCUMENT(const char* autosaveFile) {
    std::unique_ptr<char[]> name(VelmarDocument::GetAutosavedDocName(autosaveFile, sdt_Specification));
    if (!name) return;
    SetWait(true);
    SpcDocument* document = SpcDocumentReader(autosaveFile, true).Read();
    bool shown = false;
    if (document && document->description.FillCommonArray()) {
        auto* window = new ApSpcEdit(nullptr, SpcEditId, &document->description, tesChild, 1.0f);
        document->SetAutoModified(false);
        document->SetAutoRecovered(true);
        std::string fileName = name.get();
        // A positive number means the document never had a file. The number goes to the window and
        // to the number server, and the name is emptied so that the document counts as unnamed, as
        // SENDSPCDOCUMENT also expects.
        if (const int number = VelmarDocument::GetDocumentNonameNumber(fileName.c_str()); number > 0) {
            window->SetNonameNumber(number);
            FsNonameNumbServer::SetNonameNumber(sdt_Specification, unsigned(number));
            fileName.clear();
        }
        document->fileName = fileName;
        if (Frame(window)) {
            if (ItFrame* main = GetItMainWindow()) main->RemoveClosedDocument(fileName.c_str());
            SpcBlindArr::RegisterNewSpcDocument(*document);
            shown = true;
        } else {
            // Frame has already deleted the window, and without a registration there is no
            // companion, so the document is deleted directly.
            delete document;
        }
    } else {
        delete document;
    }
    // The copy is the only record of the unsaved work until its document is back in a window.
    if (shown) std::remove(autosaveFile);
    SetWait(false);
}

// Mails the document of the active window as it stands in memory: it is written to a temporary
// file, and that file is sent under the document's own name.
void SENDSPCDOCUMENT() {
    ItFrame* main = GetItMainWindow();
    auto* window = main ? dynamic_cast<ApSpcEdit*>(main->GetActiveWorkWindow()) : nullptr;
    DocSpcDescription* description = window ? window->GetElmContainer() : nullptr;
    if (!description || !description->document) return;
    std::unique_ptr<char[]> temporary(
        GetUniqueSystemFileName(SyFileAutosaver::GetDocumentAliasNameTemplate(sdt_Specification), true));
    if (!temporary) return;
    if (description->document->WriteToFile(temporary.get(), true)) {
        std::string mailed = description->document->fileName;
        // A document without a file name is mailed under the no-name text, a dot and the standard
        // extension for parts lists.
        if (mailed.empty())
            mailed = SpcText(IDS_NONAME) + "." + SyFileAutosaver::GetStandartExtention(sdt_Specification);
        char name[260];
        IOSFileExtract(mailed.c_str(), name, sizeof name);
        main->GetMailer()->SendDocuments(main, temporary.get(), name, false);
    }
    // Released after SendDocuments has returned, because the mailer is given this path. It is also
    // released when writing failed.
    ReleaseUniqueFileName(temporary.get());
}

void SPECIFICATIONIDLEACTION(bool run) {
    SpcBlindArr::IdleAction(run);
}

bool SAVESPCDOCUMENTBYNAME(const char* fileName) {
    if (!fileName || !*fileName) return false;
    // FindSpcFile matches by kind and name, so the cast is still needed before the window can be
    // asked for its description. A null window passes through the cast and ends in false.
    auto* window = dynamic_cast<ApSpcEdit*>(FindSpcFile(fileName));
    DocSpcDescription* description = window ? window->GetElmContainer() : nullptr;
    if (!description || !description->document) return false;
    return description->document->EditSave_SaveAs(description->document->IsReadOnly(), window);
}

bool SETSPCDIRECTACCESSMODE(void* buffer, int mode) {
    ApSpcEdit* window = FindSpcBuffer(buffer);
    if (!window) return false;
    // Mode 1 makes the window read-only. Other modes change nothing, so true says just that a
    // window for the buffer was found.
    if (mode == 1) window->SetReadOnly(true);
    return true;
}

void SpcTail() {}

} // extern "C"
