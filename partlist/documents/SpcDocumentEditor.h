#pragma once

// partlist's companion of one open parts-list document: the document, the description editor
// that keeps it in step with its linked documents, and the items of the linked documents opened
// on its behalf. Registered in SpcBlindArr::spcArr for its whole life.
#include "hostapi/docs/SpcDocument.h"
#include "shared/containers/PArray.h"
#include "shared/export.h"

#include <string>

class CmSpcDescription;
class DocSpcDescriptionEditor;

class VELMAR_EXPORT SpcDocumentEditor : public PArray<SpcDocumentItem> {
public:
    explicit SpcDocumentEditor(SpcDocument& document);
    ~SpcDocumentEditor() override;
    SpcDocumentEditor(const SpcDocumentEditor&) = delete;
    SpcDocumentEditor& operator=(const SpcDocumentEditor&) = delete;

    void InitDefinition();
    // The parts list into its linked documents (only when the document's link flag is set for
    // the underscored form); full: 3D models too, cleared sheets reported by name.
    void InfoSynchronizationSPtoGR(std::string* report, bool full);
    void _InfoSynchronizationSPtoGR(std::string* report, bool full);
    // One drawing's description into the parts list.
    void InfoSynchronizationGrtoSP(CmSpcDescription& drawing, bool force);
    void _InfoSynchronizationGrtoSP(CmSpcDescription& drawing, bool force);
    // The style and link checks after reading; false cancels the opening.
    bool InfoSynchronizationGrtoSpAfterRead();
    bool _InfoSynchronizationGrtoSpAfterRead();
    void DeleteSheetFromSPC(std::string& fileName, bool recalculate);
    // Pushes the parts list into its linked documents, then writes it; true when written. Under a
    // new name with linked sheets the user may detach the document under the previous name.
    bool CheckAndSaveAs(const char* fileName, const char* secondName);
    // After an edit of the table: sorts (mode bit 0), clears positions and zones, gives the objects
    // the style's additional columns when they changed, and rebuilds the table, in the parts list
    // and in its linked sheets' descriptions; row follows the current
    // object of the parts list, or of the changed description when one is given.
    void ChangeDrawTable(int mode, int columnsChanged, int& row, CmSpcDescription* changed, bool clear);
    // Closes the editors of the linked documents and empties the item list.
    void CloseBlindGrDocument();
    PArray<std::string>& Get3dModelArr();

    SpcDocument* document;
    DocSpcDescriptionEditor* descriptionEditor;

private:
    // The document under the name it had before a save under a new one: its lines renumbered and
    // unlinked, written, closed.
    static void DetachPrevious(std::string& fileName);
};
