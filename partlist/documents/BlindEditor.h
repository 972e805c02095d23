#pragma once

// A linked document as partlist holds it: a drawing through the host's 2D editor, or a 3D model
// through the host's handle of it. Visible editors belong to a window of the host; partlist never
// deletes them nor writes their documents.
#include "hostapi/docs/GrDocumentEditor.h"
#include "hostapi/owl/TWindow.h"
#include "shared/containers/PArray.h"
#include "shared/export.h"

class VELMAR_EXPORT BlindEditor {
public:
    BlindEditor(SpcDocumentItem& item, GrDocumentEditor* editor, CmSpcDescriptionsContainer* container, bool ownsItem,
                bool visible);
    BlindEditor(BlindEditor& other);
    BlindEditor& operator=(const BlindEditor&) = delete;
    ~BlindEditor();

    // The document's parts-list descriptions, null for a sheet that shows its parts list itself
    // (message 8044 when reporting).
    CmSpcDescriptionsContainer* GetSpcContainer(bool report);
    bool IsEditorValid() const;
    // Writes a modified drawing or a windowless model back; false, after telling the user and
    // noting the file in SpcBlindArr::unwritten, when it could not be written.
    bool SaveEdit(bool keepSwitch);
    GrDocumentVisualEditor* GetGrDocumentVisualEditor() const;
    void StopCurrentOperation();
    // Whether the editor may stay open; one that must go is written first.
    bool CheckIdleAction();
    // Unhighlights, and when asked unselects, everything in the document.
    void UnselectAllObjects(bool unselect);
    // Selects an object's geometry group in the document.
    void SelectGroup(SelectObjectGroup& group, SpcObject& object);
    // Whether the document's selection still is the group.
    bool CheckSelectGroup(SelectObjectGroup& group);
    bool SelectGroupIsEmpty();
    // Deletes the object from the document's descriptions; its geometry stays.
    void DeleteSpcObject(SpcObject& object);
    // Brings data the document derives from elsewhere up to date.
    void ShakeDocData();
    // Drawings: the selection becomes part of the object's geometry.
    void AnalyzeSelectedForSpesific(SpcObject& object, bool positions, bool geometry);

    bool Is2D() const { return (item->docType == sdt_Drawing || item->docType == sdt_Fragment) && editor; }
    bool Is3D() const { return (item->docType == sdt_Part || item->docType == sdt_Assembly) && item->d3Document; }

    SpcDocumentItem* item;
    GrDocumentEditor* editor;
    CmSpcDescriptionsContainer* container;
    bool ownsItem;
    bool visible;
    bool closingByList = false;
};

// The editors of linked documents, owning them. While an observer window is set, the window
// observes the layout libraries of every drawing open here: each change of the list registers
// them anew.
class VELMAR_EXPORT BlindEditorsContainer : public PArray<BlindEditor> {
public:
    BlindEditorsContainer() : PArray<BlindEditor>(0, 10, true) {}

    // A null editor is not added; only an added drawing changes what is observed.
    void Add(BlindEditor* editor);
    BlindEditor* RemoveAt(uint32_t index, DeleteMode mode);
    BlindEditor* RemoveItem(const BlindEditor* editor, DeleteMode mode);

    TWindow* observer = nullptr;

private:
    void RegisterObserved();
};

// Message 1806 to the host's main window with an operation and its record; 0 without one.
LRESULT SendModelOperation(unsigned operation, const void* record);
