#pragma once

// The host's editors of drawings and fragments: a windowless editor holds a document read from
// its file; a visual editor belongs to a document window of the host, and the host lists those
// windows' editors in PMA::pMans. One graphic document at a time is the current one.
#include "hostapi/docs/GrSelection.h"
#include "hostapi/docs/SpcDescription.h"
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/win/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

// The current-document state that an activation saves and a deactivation restores.
struct GrSaveActInfo {
    GrDocument* previous = nullptr;
    void* reserved[2] = {};
};

class GrDocumentEditor {
public:
    explicit GrDocumentEditor(std::unique_ptr<GrDocument> document) : document_(std::move(document)) {}
    virtual ~GrDocumentEditor() = default;

    GrDocument* GetDocument() const { return document_.get(); }
    bool IsModified() const { return document_->flags & VelmarDocument::Modified; }
    void SetModified(bool modified);
    // Writes the document under that name; true when written (the modified bit is then cleared).
    bool Save(const char* fileName, bool asCopy);
    // Stops the editor's current operation; counts the calls.
    void StopCurrentOperation() { ++stops; }
    void AddDocLinker(double key, std::string& ownerName, SArray<unsigned int>& cells) {
        document_->AddDocLinker(key, ownerName, cells);
    }
    void RemoveDocLinker(double key) { document_->RemoveDocLinker(key); }
    // The document's parts-list descriptions (made empty on first use).
    CmSpcDescriptionsContainer& GetSpcContainer();
    // Makes the document the current one, remembering the previous in the record; and back.
    void Activate(GrSaveActInfo& info);
    void Deactivate(GrSaveActInfo& info);

    // Selection and highlighting of the document's objects.
    const MdBaseGroup& GetSelectGroup() const { return selection_; }
    void SelectGroup(const MdBaseGroup& group, bool on);
    void UnselectAllObjects() { selection_.Clear(); }
    void UnlightAllObjects() { lighted.Clear(); }
    // The selected objects become part of a parts-list object's geometry: its position leaders
    // (which then show its position) when positions are allowed, the rest when geometry is.
    void AnalyzeSelectedForSpesific(SpcObject& object, bool positions, bool geometry, bool);
    // Removes a parts-list object from the document's descriptions; its drawing objects stay.
    void DeleteSpcObject(SpcObject& object, const void* style, unsigned char, bool);
    // A point of the window's view in sheet coordinates.
    void CVtoPP(MbCartPoint&, bool) const {}
    // Draws the document anew where it is shown; a windowless editor shows it nowhere.
    virtual void Redraw() {}
    // The host's commands that others give an editor: StampEdited, after its sheet's title block
    // was edited, shows the new title block (the document is drawn anew).
    static constexpr unsigned StampEdited = 416;
    void Command(unsigned code);

    static GrDocument* Current() { return current_; }
    int stops = 0;
    MdBaseGroup lighted;

protected:
    // Puts the objects in place of count objects from first on; the selection, the highlighted
    // objects and the geometry of parts-list objects follow.
    void ReplaceObjects(unsigned first, unsigned count, std::vector<GrObject> objects);

private:
    std::unique_ptr<GrDocument> document_;
    MdBaseGroup selection_;
    static GrDocument* current_;
};

class TWindow;

class GrDocumentVisualEditor : public GrDocumentEditor {
public:
    using GrDocumentEditor::GrDocumentEditor;
    // The selected position leaders' shelves line up at the point: in a column (vertical true)
    // or in a row.
    void RegulatePosLeaders(const MbCartPoint& point, bool vertical);
    // The window that shows the document.
    TWindow* window = nullptr;
    void Redraw() override;
    // Registers the document's files with the host's file observer for the window, replacing what
    // the window observed; the number registered (0 without a window).
    int RegisterObservedFiles();
    // Makes the inserted fragment that brought the object's geometry again from the document it
    // was inserted from: its objects are replaced by the source's, placed at the fragment's
    // origin; what refers to drawing objects by index follows (an index past the new fragment's
    // objects is dropped). A source that cannot be read leaves the drawing as it is, with a
    // message when report is set. True when the fragment now equals its source.
    bool SpcRebuildInsFrg(SpcObject& object, bool report);
};

// Registers the layout libraries a document depends on (the libraries of its parts-list styles)
// with the host's file observer for the window; their number.
int RegisterObservedLayoutLibFiles(HWND window, VelmarDocument& document);

// Reads a drawing or a fragment into a new windowless editor.
class GrEditorCreater {
public:
    explicit GrEditorCreater(const char* fileName) : fileName_(fileName ? fileName : "") {}
    // The editor, or null with the reason in Error().
    GrDocumentEditor* Create();
    const std::string& Error() const { return error_; }

private:
    std::string fileName_;
    std::string error_;
};

// The host's open drawing windows, by their visual editors.
struct PMA {
    static std::vector<GrDocumentVisualEditor*> pMans;
    // Drops null entries.
    static void CheckEmptyManagers();
    // The index of the window that has the file open, -1 when none.
    static int CheckFileInWork(const char* fileName);
};
