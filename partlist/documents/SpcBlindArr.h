#pragma once

// The registry of open parts lists (their companions) and of the windowless editors of linked
// documents, with the lookups, opening, writing back and idle closing of those editors.
#include "partlist/documents/BlindEditor.h"
#include "shared/export.h"

#include <string>
#include <vector>

class ApGraphWindow;
class BaseDocumentLinker;
struct SpcLinkerStruct;
struct TeBaseElmText;
class ApSpcEdit;
class DocSpcDescriptionEditor;
class SpcDocument;
class SpcDocumentEditor;

class VELMAR_EXPORT SpcBlindArr {
public:
    static PArray<SpcDocumentEditor> spcArr;
    static BlindEditorsContainer editArr;
    // The 2D work window that was active when background work began, or null.
    static ApGraphWindow* activeWind;
    // The linked documents whose writing failed since the list was last emptied, once a failure.
    static std::vector<std::string> unwritten;
    static void NoteUnwritten(const std::string& fileName);

    // Open parts lists.
    static int CheckSpcDocInWork(const char* fileName);
    static SpcDocumentEditor* GetVisualSpcDocumentEditor(std::string& fileName);
    static SpcDocumentEditor* GetStrictSpcDocumentEditor(std::string& fileName, bool* readNow, bool report,
                                                         std::string& library, double number);
    static SpcDocumentEditor* GetSpcDocumentEditor(std::string& fileName, bool* readNow, bool report);
    static SpcDocumentEditor* GetActiveSpcDocumentEditor(ApSpcEdit* window);
    static SpcDocumentEditor* RegisterNewSpcDocument(SpcDocument& document);
    static SpcDocumentEditor* GetSpcDocumentEditor(SpcDocument& document);
    static void DeleteSpcDocument(SpcDocument& document);
    static DocSpcDescriptionEditor* GetSpcDescriptionEditor(DocSpcDescription* description);
    static void SetActiveDocument();
    static void RestoreActiveDocument();
    // The linked document's description of the style, opening the document; null when it has none.
    static CmSpcDescription* GetDocDescription(bool refresh, std::string& library, double number, SpcDocumentItem& item,
                                               SpcDocumentEditor& owner, bool report, GrDocumentEditor** editor,
                                               CmSpcDescriptionsContainer** container);
    // The 3D models the drawing's description is associated with take its objects' values; models
    // in the done list are skipped and the others added to it (with no list every one is handled).
    // A model not in a window of its own is written when it changed.
    static void InfoSynchronization3dModel(PArray<std::string>* done, CmSpcDescription& drawing);

    // Editors of linked documents. Kinds: 0 any, 1 drawings, 2 3D models.
    static int CheckDocEditorInWork(const char* fileName, unsigned char kind);
    static BlindEditor* GetDocumentEditor(bool refresh, std::string& fileName, SpcDocumentEditor* owner,
                                          unsigned char messageMode, unsigned char openMode, unsigned char kind,
                                          bool* openedNow);
    static GrDocumentEditor* GetGrDocumentEditor(bool refresh, std::string& fileName, SpcDocumentEditor* owner,
                                                 bool* openedNow, unsigned char messageMode);
    static GrDocumentVisualEditor* GetGrDocumentVisualEditor(std::string& fileName);
    static GrDocumentVisualEditor* GetGrDocumentVisualEditor(GrDocument* document);
    static int SaveBlindEdit(const char* fileName, bool keepSwitch);
    static void CloseBlindEdit(BlindEditor& editor);
    static int CloseBlindEdit(const char* fileName);
    static void CloseBlindDocs(PArray<SpcDocumentItem>& items);
    static void IdleAction(bool run);
    static void WillActivate(GrDocumentEditor* editor);
    static void WillActivate(BlindEditor& editor) { WillActivate(editor.editor); }
    static void WillDeactivate(GrDocumentEditor* editor);
    static void WillDeactivate(BlindEditor& editor) { WillDeactivate(editor.editor); }

    // Links of parts-list objects with documents. Each opens the document the cheapest way (its
    // window, a windowless editor, a reader; 3D models through the host), writes back and closes
    // what it opened itself, and tells the outcome in the request's state or the link's broken flag.
    // The document takes a back link to the object; state 1 or 3 copies its title-block texts into
    // the object, 3 without the back link; no owner name or no keep removes the link again.
    static void LinkerDocuments(SpcLinkerStruct& request);
    // The object of the link in the file that holds it takes the texts; the link is marked broken
    // when nothing was refreshed.
    static void RefreshValue(BaseDocumentLinker* link, PArray<TeBaseElmText>* texts);
    static void RemoveLinkerDocument(double key, std::string& fileName);
    // The document takes the back link and the texts into its title block.
    static void RefreshStamp(SpcLinkerStruct& request, PArray<TeBaseElmText>& texts);
    // Makes the document new: a drawing sheet (sized from the object's format, with the owner
    // drawing's group copied in), a text document (".ZRT" in the name) or a parts list (".SPW").
    static void CreateDocument(SpcLinkerStruct& request, PArray<TeBaseElmText>& texts);
    // The documents linked with the description's objects name the file that now holds them: a
    // back link naming the previous file takes the new name; when the holder had no name yet
    // (its links were dropped at once), each document takes a back link anew, carrying the cells
    // whose texts the object holds.
    static void RefreshLinker(SpcDescription& description, const std::string& previous,
                              const std::string& name);

    // The window that observes the files of the windowless drawings (null is ignored).
    static void RegisterObservedFiles(TWindow* window);
    // Registers the files of a description's document: a drawing through its window (0 without
    // one), a 3D model through the host.
    static LRESULT RegisterObservedFiles(CmSpcDescription& description);
    // An observed file changed: every open linked document's descriptions hear of it.
    static void FilesChanged(std::string& fileName);
};

// Brings the MDI frame of a work window forward.
void BringFrameForward(TWindow* window);

// The registry's lookups of parts lists by file name, as free functions for the host.
VELMAR_EXPORT SpcDocumentEditor* GetSpcDocumentEditor(std::string& fileName, bool* readNow, bool report);
VELMAR_EXPORT SpcDocumentEditor* GetStrictSpcDocumentEditor(std::string& fileName, bool* readNow, bool report,
                                                            std::string& library, double number);
