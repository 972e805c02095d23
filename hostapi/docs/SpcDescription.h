#pragma once

// Parts-list descriptions: the lines of a parts list as a parts-list document holds them
// (DocSpcDescription) and as drawings and 3D models hold them, one description per parts-list
// style (CmSpcDescription in a CmSpcDescriptionsContainer). A style is named by its library's file
// name and its number; a number of 0 means no style.
#include "hostapi/docs/DocumentLinker.h"
#include "hostapi/docs/GrSelection.h"
#include "hostapi/docs/SpcObjectParams.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class VelmarDocument;
class ModelDocument;
class SpcStyle;
class SpcTuningStyle;
class SpcDocument;
class ApSpcEdit;

// One linked document of a parts list: file name, type code (0 while not yet asked, else a
// SysDocumentType) and the host's handle of an open 3D model (types 4 and 6 only).
struct SpcDocumentItem {
    std::string fileName;
    int docType = 0;
    void* d3Document = nullptr;
    // The parts list's lines of the sheet did not reach it (it could not be written, or was
    // missing): until they do, the list's values stand over the sheet's on reading.
    bool unsynchronised = false;
};

// Where a line of a parts-list document comes from: a linked sheet (index in the sheet list) and
// the number of the object in that sheet's description.
struct SpcSheetLink {
    unsigned short sheet = 0;
    double number = 0;
};

// One line: an object (a part, an assembly unit, a standard item) or a comment (a text line).
struct SpcObject {
    double number = 0;   // unique within its description
    int section = 0;     // the style's section number
    static constexpr std::uint16_t NoSubsection = 0xFFFF;
    std::uint16_t subsection = NoSubsection; // the subsection number within the section
    int position = 0;    // 0: no position
    // The zone of the drawing sheet where its position leader points at it ("B3"); empty: none.
    std::string zone;
    double quantity = 1;
    std::string designation, name, note; // CP1251
    bool comment = false;
    std::vector<SpcSheetLink> links;     // parts-list documents only
    // Parts-list documents only: the sheets the line is on that hold no object of it yet (it is
    // made there with the next synchronisation), 65535 standing for the parts list itself.
    std::vector<std::uint16_t> sheets;
    static constexpr std::uint16_t InPartsList = 65535;
    SpcObjectParams params{};
    // In drawings: the drawing objects that make up its geometry, with its position leaders.
    MdBaseGroup geometry;
    // The 3D model component it stands for (the model's file name); empty: none.
    std::string model;
    // The block the line belongs to (0: none); a block head (an assembly unit) stands first in its
    // block and takes the mass of the block's lines.
    unsigned char block = 0;
    bool blockHead = false;
    // Its mass in kilograms; 0: none given.
    double mass = 0;
    // Its attributes by name; the one without a name holds the record a record column of its
    // section chose (a record number of the column's attribute library).
    std::map<std::string, double> attributes;
    // The host's object bytes, kept while the document is open: its flag byte (bits 0 and 2 mark
    // an object just made, bit 4 one whose geometry is only added to), its mark and its copy flag;
    // for text lines, the number of the object it follows.
    unsigned char flagByte = 0, mark = 0;
    bool copy = false;
    // Its place among the objects of a section that keeps the user's order (1, 2, ...); 0 while
    // it has none.
    std::uint16_t sortNumber = 0;
    double parent = 0;
    std::string format{};                // the format column: "A4", "A3x3", ... or empty
    std::string document{};              // the document the object is linked with, or empty
    std::map<unsigned int, std::string> cells{}; // title-block texts other than name and designation
    // Parts-list documents only, while open: the values the line had when a linked sheet first
    // brought it a change since the last synchronisation; another sheet that still holds them
    // brings no change (it has not taken the first sheet's yet).
    std::shared_ptr<const SpcObject> synchronised{};

    // A new attribute; false when the object has one of that name or the value is no record
    // number (a whole number from 1).
    bool CreateAttr(const std::string& name, double value);
    // Whether the values a user sees are the same (number and links aside).
    bool SameValues(const SpcObject& other) const;
    void TakeValues(const SpcObject& other);
    // Takes title-block texts, matched with the cells by position; a source names the document
    // they come from, which the object is then linked with.
    void SetStampTexts(PArray<TeBaseElmText>& texts, SArray<unsigned int>& cells, const std::string* source);
    // The paper format (0 for A0 ... 5 for A5) and its multiplicity from the format column; false
    // when the column holds none.
    bool GetFormat(unsigned int& format, unsigned int& multiplicity) const;
    // The prototype test: the document holding the object (its parameters' description's) names a
    // prototype. The prototype operation: an object marked for it (object flag bit 3) is passed
    // into the prototype's parts list of its description's style (made when the prototype has
    // none), where the object of the same designation and name takes its values, else a copy of it
    // is added; the prototype is written. False when nothing was passed or the prototype cannot
    // be read or written.
    bool HasPrototype() const;
    bool PassToPrototype() const;
    // Whether the object comes from a fragment inserted into its drawing.
    bool FromInsertedFragment() const { return params.fragmentState != 0; }
    // Brings the text part of an object from an inserted fragment back to the fragment's: its
    // columns, and the designation, name and note the table shows (the first columns of types 4,
    // 5 and 7).
    void RestoreText(int);
};

// The host's name of a line when it is the subject of a document link.
using SpcUniqueObject = SpcObject;

class SpcDescription {
public:
    virtual ~SpcDescription() = default;

    std::string styleLibrary;
    double styleNumber = 0;
    std::vector<SpcObject> objects;
    unsigned char switchByte = 1; // set while normal, cleared while the description is written
    bool descrChanged = false;
    unsigned short numberedObjects = 0, numberedComments = 0;
    // The state of the table a window shows: current line, selection, zone, commands.
    SpcVisualState visual;
    ApSpcEdit* editWindow = nullptr; // the window that shows the table, or null
    bool changeTable = false;

    bool HasStyle() const { return !styleLibrary.empty() && styleNumber != 0; }
    // Builds the table an editing window shows; false when it cannot be shown (no style).
    bool FillCommonArray();
    // The object number of a table row (0 for no row), and the row of the line of that number in
    // that block (0 when none): the blocks of a table number their lines each on its own.
    double FindNumb(int row) const;
    int FindRow(double number, unsigned char block) const;
    // The lines of the table as an editing window lists them.
    std::vector<std::string> TableRows() const;
    // The document holding the description, or null.
    virtual const VelmarDocument* HoldingDocument() const { return nullptr; }
    // The file of that document; empty while there is none or it has no name yet.
    std::string DocumentFileName() const;
    // The file of that document's prototype (relative names resolved beside the document); empty
    // while it names none.
    std::string PrototypeFileName() const;
    // A document that is its own prototype passes no objects into it.
    bool IsPrototypeItself() const;
    // Whether the description is a drawing's change table (its change list) rather than a parts
    // list.
    bool IsChangeTable() const { return changeTable; }
    // The same style: library names name the same file, equal numbers.
    bool IsStyle(const std::string& library, double number) const;
    void SetStyle(const std::string& library, double number) {
        styleLibrary = library, styleNumber = number;
        FreeStyle();
    }
    // The style as its library gave it when it was last asked for: kept until freed, so that the
    // table keeps one layout while the library is edited; null while not read yet.
    mutable std::shared_ptr<const SpcStyle> styleCache;
    // The next use reads the style from its library again.
    void FreeStyle() { styleCache.reset(); }
    // An object (spc true) or a comment by number, or null.
    SpcObject* FindObj(double number, bool spc);
    // The line linked to the object of that number on that sheet, or null.
    const SpcObject* FindLinked(unsigned short sheet, double number) const;
    // Counts the objects and the comments.
    void Numbered(unsigned short* spc, unsigned short* comments) const;
    void SetDescrChanged(bool changed) { descrChanged = changed; }
    // A number no object of the description has yet.
    double NextNumber() const;
    // Whether the style sorts that section by a column of records: its new objects take their
    // record from the section dialog.
    bool IsSectionRecordSort(int section) const;
    // Orders the lines by block (lines of no block first, each block's head first in it), then by
    // section; the objects of a section whose tuning sorts them by their records when the style
    // sorts the section by a record column (objects without one last), else by designation, then
    // name, those of the other sections of the style's tuning by their sort numbers (objects
    // without one last, as they stand); comments stay after the objects of their section.
    void Sort();
    // The objects of sections that keep the user's order take sort numbers: all of them 1, 2, ...
    // as they stand now, or only those without one, after the others of their section.
    void SetUnSornedNumb(bool all, bool* changed = nullptr);
    // An object of such a section takes the place right after the object of that number in its
    // section (the last place without one); the objects after it move down.
    void PlaceUnsortedObject(SpcObject& object, double parent);
    // Sorts, gives the objects positions 1, 2, ... in table order (comments none) and every block
    // head the sum of its block's masses times their quantities, while one of them has a mass;
    // true when a position or a mass changed. Zones come from the drawings (CalcZones).
    bool CalcPositionZoneMass();
    // Every object takes a column, with one empty value of the column's type, for each additional
    // column of its section in the style that it lacks; true when one was added.
    bool CheckPutColumns();
    // The block of a table row's line; 0 for no row.
    unsigned char GetParentBlockNumb(int row) const;
    // The object of that unique number (linked with the source document when both name one)
    // takes the title-block texts; true when it was found.
    bool RefreshValueFromStamp(double key, PArray<TeBaseElmText>& texts, SArray<unsigned int>& cells,
                               const std::string* source);
    // Takes positions and zones off every line.
    void ClearPosAndZone();
};

// A parts-list description in a drawing or a 3D model.
class CmSpcDescription : public SpcDescription {
public:
    explicit CmSpcDescription(VelmarDocument* document = nullptr) : document(document) {}
    std::string ownerName; // the parts-list document that owns the description; empty: none
    bool changedStyle = false;
    // The drawing's user took the document out of its parts list: the parts list drops the sheet
    // when it reads its links again.
    bool dropped = false;
    VelmarDocument* document;

    bool Is2D() const;
    const VelmarDocument* HoldingDocument() const override { return document; }
    void SetOwnerName(const char* name) { ownerName = name ? name : ""; }
    const std::string& OwnerName() const { return ownerName; }
    // The description tells the document holding it that it changed: the document counts as
    // modified, so that whoever holds it writes it.
    void NotifyChanged();
    // Takes the values of the lines that the parts list links to this sheet; true when something
    // changed.
    bool UpdateFrom(const SpcDescription& partsList, unsigned short sheet);
    // The 3D models a drawing's description is associated with: those its sheets show in
    // associative views, each once, in sheet order.
    std::vector<std::string> AssociatedModels() const;
    // The objects of a 3D model's description that stand for the same components as this
    // description's objects take their values; true when one changed.
    bool AssignArrSpcTo3D(CmSpcDescription& model) const;
    // Objects that stand for a component of the model take the mass of one piece of it; true
    // when one changed (the description is then marked changed).
    bool TakeComponentMasses(const ModelDocument& model);
    // A drawing's position leaders (the leaders in its objects' geometry) show their objects'
    // positions, nothing for none; true when a leader's text changed.
    bool SetPositionOnLeader();
    // A drawing's objects take the zone where their first position leader starts (on the part),
    // none without a leader or outside the zones of a sheet; true when a zone changed.
    bool CalcZones();
};

// A drawing's associative views brought up to date with their 3D models: the drawing's
// parts-list objects that stand for a component of a model its views show take the component's
// mass. A model that cannot be read leaves its views as they were, and a drawing locked against
// its parts lists is left alone. True when something changed; the drawing is then modified.
bool CheckRebuild3DViewAssociations(GrSheetEditor& sheet, bool);

// The parts-list descriptions of one document, one per style.
class CmSpcDescriptionsContainer {
public:
    explicit CmSpcDescriptionsContainer(VelmarDocument* document = nullptr) : document(document) {}
    VelmarDocument* document;
    std::vector<std::unique_ptr<CmSpcDescription>> descriptions;
    unsigned char switchByte = 1;
    bool specOnSheet = false; // the parts list is drawn on the sheet itself: no linking
    // The document's author locked its descriptions: parts lists read them but never change the
    // document.
    bool locked = false;
    // Whether parts lists leave the document as it is (locked, or showing its own parts list).
    bool LeftAlone() const { return locked || specOnSheet; }

    // The objects of a drawing sheet's change list (kept apart from the parts lists), or null.
    std::unique_ptr<CmSpcDescription> changeList;

    // The description a 3D model's window shows; the first while none is chosen.
    CmSpcDescription* current = nullptr;
    // The current description. Taken with refresh in a 3D model, its objects that stand for a
    // component of the model take the component's mass; when one changed, the description is
    // marked changed, the model modified and changed (when given) set.
    CmSpcDescription* GetCurrentDescription(bool refresh, bool* changed);

    CmSpcDescription* GetDescription(const std::string& library, double number) const;
    CmSpcDescription* AddDescription(const std::string& library, double number);
    void RemoveObj(const CmSpcDescription* description);
    // Removes that object (or comment) from the description holding it, which is marked changed;
    // false when none holds it.
    bool RemoveObject(const SpcObject& object);
    // The first description holding the object takes the texts; true when one did.
    bool RefreshValueFromStamp(double key, PArray<TeBaseElmText>& texts, SArray<unsigned int>& cells,
                               const std::string* source);
    // The change list, made empty when asked to create it.
    CmSpcDescription* GetChangeListDescr(bool create);
    // A file changed: the descriptions whose style library it is take their style anew (marked
    // changed); true when one did.
    bool FilesChanged(const std::string& fileName, bool);
};

// The description of a parts-list document: its lines and its linked sheets.
class DocSpcDescription : public SpcDescription {
public:
    // The linked sheets as last synchronised, and as being edited; operations on single sheets
    // take indices into the edited list.
    std::vector<SpcDocumentItem> linkedSheets, editedSheets;
    bool objectsChanged = false, positionsChanged = false;
    // The style before the user changed it in the parts list's options.
    std::string previousLibrary;
    double previousNumber = 0;
    SpcDocument* document = nullptr; // the document the description belongs to

    const VelmarDocument* HoldingDocument() const override;

    // Bits of the save mode the host's save commands set.
    enum : unsigned char { SaveCopy = 1, SaveAsNew = 2, SaveThird = 4 };
    unsigned char saveMode = 0;
    bool saveResult = false; // the result of the last save with checks

    // Saving under a new name while sheets are linked: whether the document under the previous
    // name gives up its links (1), keeps them (2), or the save is cancelled (0). The copy form
    // asks nothing: a copy leaves the previous document as it is.
    int SaveAsQuestion(const std::string& fileName) const;
    int SaveAsWithCopy(const std::string& fileName) const;
    // Gives every line a new number, so that no linked description knows it by its old one.
    void ExchangeUniqueNumber();
    // Turns the description into a plain parts list: no linked sheets, no links of its lines.
    void SwapToSpc();

    // The style as its library has it, the tuning given taking the style's own; null (the tuning
    // left as it is) when the style cannot be found.
    std::unique_ptr<SpcStyle> GetDefSpsStyle(SpcTuningStyle& tuning) const;

    // The index of the edited sheet of that file, -1 when none.
    int CheckSheetInWork(const char* fileName) const;
    // Appends a sheet to the edited list; false when it is there already.
    bool AddSheetAt(const char* fileName, int docType);
    // Copies a linked description's lines in as the lines of that sheet: new objects are added;
    // unless only new ones are asked for, lines met again take the sheet's values and lines whose
    // object the sheet no longer has lose their link (and go when they had no other). True when
    // something was added or changed.
    bool AddDocSpcDescription(const SpcDescription& sheetDescription, unsigned short sheet, bool onlyNew = false);
    // Removes an edited sheet and the lines that came only from it; later indices move down.
    // The lines linked to that sheet take the zones of their objects in the sheet's description;
    // true when a zone changed.
    bool TakeZones(const SpcDescription& sheetDescription, unsigned short sheet);
    void DelSheet(unsigned short sheet);
    // Takes the lines off a sheet: their links to it go, and lines left without a link go;
    // with renumber, links to later sheets move down by one.
    void TakeOffSheet(unsigned short sheet, bool renumber);
    // Makes the lines that are on the sheet but hold no object there (their sheet list names it, or
    // they are linked with an object the sheet lacks) in the sheet's description, and links them
    // with what was made; true when it made any.
    bool GiveSheetLines(SpcDescription& sheetDescription, unsigned short sheet);
    // Exchanges two edited sheets; the lines' links follow their sheets.
    void SwapSheet(unsigned short first, unsigned short second);
    // The linked list becomes a copy of the edited one.
    void AssignEditedToLinked() { linkedSheets = editedSheets; }
};
