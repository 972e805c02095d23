#pragma once

// Groups of a drawing's objects (a selection, the geometry of a parts-list object), the records
// in which a parts list remembers the geometry it selected in its linked documents, and the
// zones of a drawing sheet's frame.
#include "hostapi/docs/VelmarDocument.h"

#include <string>
#include <vector>

// Drawing objects by their index in GrDocument::objects, ascending, each once.
class MdBaseGroup {
public:
    std::vector<unsigned> members;

    void Add(unsigned index);
    void Add(const MdBaseGroup& other);
    bool Contains(unsigned index) const;
    bool IsEmpty() const { return members.empty(); }
    void Clear() { members.clear(); }
    // True when the groups differ.
    bool Compare(const MdBaseGroup& other) const { return members != other.members; }
};

// The geometry of one object in one linked document: the document's type and the sheet's index
// among the parts list's linked documents.
struct SelectObjectGroup {
    SelectObjectGroup(SysDocumentType type = sdt_None, unsigned short sheet = 0) : type(type), sheet(sheet) {}
    SysDocumentType type;
    unsigned short sheet;
    MdBaseGroup group; // drawings and fragments

    bool IsEmpty() const { return group.IsEmpty(); }
};

// The geometry a parts list selected in its documents: the number of the object it belongs to
// and one group per sheet.
class SelectGroupsContainer {
public:
    double number = 0;
    std::vector<SelectObjectGroup> groups;

    void AddSelectGroup(double objectNumber, const SelectObjectGroup& group);
    // True when the record holds no group equal to this one on its sheet.
    bool Compare(const SelectObjectGroup& group) const;
    bool IsEmpty() const { return groups.empty(); }
    void Clear() { number = 0, groups.clear(); }
};

// What a parts-list table's window keeps besides the lines: the current line (a row of the
// description's objects), the selection in the linked documents, the zone of the current line
// and the inputs of the object commands.
struct SpcVisualState {
    int current = -1;
    unsigned char selectSwitch = 0; // selecting a line shows its geometry in the documents
    SelectGroupsContainer selection;
    unsigned short zoneSheet = 0;   // the current line's sheet and position for its zone
    double zoneX = 0, zoneY = 0;
    std::string zoneName;
    int result = 0;
    int copyRow = -1;               // the line a copy is made of
    unsigned char copyMode = 2;     // 2: a copy of an object with geometry of its own
    bool modeCopy = false;          // lines were added by copying
    double insertion = 0;           // where the next text line goes; -1 a section heading
};

// A drawing sheet's editor as zone numbering sees it: the frame of each sheet of a drawing is
// cut into columns and rows of about ZoneSide millimetres; columns are numbered from the right,
// rows lettered from the top, and numbers go on from one sheet to the next.
class GrSheetEditor {
public:
    static constexpr double ZoneSide = 50;

    explicit GrSheetEditor(GrDocument& document) : document_(document) {}
    GrDocument& GetDocument() const { return document_; }

    // Switches zone numbering on every sheet on or off.
    void SetEnableZone(bool on, bool);
    // The first row letter's place (rows true) or the first column number of the first sheet.
    void SetStartPos(bool rows, int start);
    // The number of rows (rows true) or columns of all sheets.
    int GetCountZone(bool rows) const;
    // The zone at a point of the document, "" outside the sheets or without zones.
    std::string GetNameZone(double x, double y) const;

    // The title-block editing mode (part argument 1; the stand-in's sheets have no other editable part):
    // entered with leave 0, left with leave 1. False for another part, or when the drawing is
    // already in the mode on entering or not in it on leaving.
    bool EditStamp(int part, int leave);

    // Columns and rows of one sheet, and the letter of a row (from 0 at the top); past the last
    // letter the letters start again with the round's number after them.
    static int Columns(const GrSheet& sheet);
    static int Rows(const GrSheet& sheet);
    static std::string RowName(const GrSheet& sheet, int row);

    // The paper of a format (0 for A0 ... 5 for A5) and multiplicity: the short side is
    // multiplied; only A4 of multiplicity 1 stands upright.
    static void FormatSize(unsigned int format, unsigned int multiplicity, double& width, double& height);
    // The sheet takes that paper; a size that stays leaves it as it is.
    static void SetFormat(GrSheet& sheet, unsigned int format, unsigned int multiplicity);
    // Lays out the objects of the document's only sheet: moved together so that their box stands
    // in the middle of the field inside the sheet's frame (20 mm from the left edge, 5 mm from the
    // others); with fitFormat, a sheet whose field cannot hold them first takes the smallest
    // format of A4 to A0 that can. True when something moved or the sheet changed.
    bool ArrangeViews(bool fitFormat, bool, double, double);

private:
    GrDocument& document_;
};
