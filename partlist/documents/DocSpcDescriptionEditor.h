#pragma once

// The part of a parts list's companion that keeps the parts list's description and the
// descriptions in its linked drawings and 3D models in step, in both directions. A linked
// description is always the one of the parts list's style.
#include "hostapi/docs/SpcDescription.h"
#include "shared/containers/PArray.h"
#include "shared/containers/SArray.h"
#include "shared/export.h"

#include <string>
#include <vector>

class BlindEditor;
class SpcDocumentEditor;

class VELMAR_EXPORT DocSpcDescriptionEditor {
public:
    explicit DocSpcDescriptionEditor(SpcDocumentEditor& owner);
    DocSpcDescriptionEditor(const DocSpcDescriptionEditor&) = delete;
    DocSpcDescriptionEditor& operator=(const DocSpcDescriptionEditor&) = delete;

    // An object or a comment by number in an open linked document, or in an edited sheet.
    SpcObject* GetSpcObject(BlindEditor& editor, double number);
    SpcObject* GetCommentObject(BlindEditor& editor, double number);
    SpcObject* GetSpcObject(unsigned short sheet, double number, unsigned char messageMode);
    SpcObject* GetCommentObject(unsigned short sheet, double number, unsigned char messageMode);

    // Reads one sheet's objects into the parts list; false when the sheet belongs to another
    // parts list (message 8048) or cannot be read.
    bool ReadSpcObjFromSheet(SpcDocumentItem& sheet, unsigned short index, bool flag, const char* specName,
                             bool alreadyTested);
    void ReadSpcObjFromSheetArr(const char* specName, bool flag);
    bool AddSheet(const char* fileName, unsigned short index, bool flag);
    // Clears the sheets that leave the parts list; counts them (and names them) when collecting.
    int ClearArrSheet(const char* specName, std::string& names, bool collect);
    bool ClearSheet(const char* specName, SpcDocumentItem& sheet, bool anyOwner);
    // New objects of every linked sheet into the parts list.
    void AddGrSpcDescription(std::string* report);
    // The parts list into every linked document.
    void InfoSynchronizationSPtoGR(const char* specName, std::string* report, bool full);
    // Checks every linked sheet's description after the parts list was read.
    void InfoSynchronizationGrtoSpAfterRead(const std::string* previousLibrary, double previousNumber);
    void UnChanged(std::string* report, int index);
    void ChangePartner(SArray<unsigned short>* indices);
    // Carries a change of the parts list's style (the previous one is remembered in the
    // description) into every edited sheet but the one of index skip.
    void OptionsChanged(int skip);

    // The current line in the linked documents (rows are those of the description's objects).
    // Shows the row's geometry selected in the drawings open in windows (added to what is
    // selected, or alone).
    void SelectObj(int row, bool add);
    // Unhighlights (and unselects) what the selection record selected; the record is cleared.
    void UnSelectObj(bool unselect);
    void UnSelectAllSheets();
    // Whether the documents' selections still are the selection record; else selecting stops.
    bool CheckSelectGroup();
    // Whether a linked drawing open in a window has a selection.
    bool IsSelectGroup();
    // Offers the current line's documents not open yet and opens the chosen ones in windows.
    void OpenDocs(int);
    // Runs the assembly-management dialog; the row follows its line when the table is rebuilt.
    void EditList(int& row);
    // Gives the row's line the geometry selected in a linked document.
    void ChangeGeometry(int row);
    // Takes a line off its linked sheets, the last first: each sheet's copy of it is deleted from
    // the sheet's document (opened without a window when it is not open).
    void DeleteCopies(SpcObject& line);
    void RegulatePosLeaders(bool vertical);
    // Zone numbering on every linked drawing sheet, numbers going on from sheet to sheet.
    void SetEnableZone(bool on);
    // The zone of the current line's place (computed when compute is given) into the zone name.
    void GetNameZone(char* compute);
    void Get3DModelFileName(std::string& name, SpcObject& object);
    // Every other object of the object's block standing for the same 3D model takes its data.
    bool CheckEqualObjects(SpcObject* object);

    // With zones on in the style's tuning, a linked sheet's objects take the zones their position
    // leaders point at (the sheet then counts as modified), and the parts list's lines of that
    // sheet take them in turn.
    void TakeSheetZones(CmSpcDescription& sheetDescription, unsigned short index);

    DocSpcDescription* description;
    SpcDocumentEditor* owner;
    // The linked 3D models and those met during the last full synchronisation.
    PArray<std::string> models3D;

private:
    // A linked document as line work opens it: drawings only from a window, models as the host
    // answers.
    BlindEditor* OpenForLines(unsigned short sheet);
    SpcObject* CurrentObject();
    // 2 for a row that shows an object.
    int IsIndexValid(int row) const;
    // The linked drawing the user chooses; false when cancelled.
    bool ChooseSheet(int& sheet);
    SpcObject* FindInSheet(unsigned short sheet, double number, unsigned char messageMode, bool spc);
    SpcObject* Find(BlindEditor& editor, double number, bool spc);
    // The report of written documents: added to the report, or shown when there is none.
    void Deliver(std::string* report, const std::string& clearedNames, int cleared, const std::vector<std::string>& changed);
};
