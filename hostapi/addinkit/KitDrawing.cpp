// The current drawing and the toolkit calls that open, save and close it, make views, change
// layers, walk the sheets and draw lines, points, texts and curves, fill the title block and
// write the technical requirements.
#include "hostapi/addinkit/KitDrawing.h"

#include "hostapi/addinkit/AddinKit.h"
#include "hostapi/addinkit/KitLog.h"
#include "hostapi/addinkit/KitRecord.h"
#include "hostapi/addinkit/KitSheet.h"

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace velmar::addinkit {
namespace {

// Object references handed out for layers and sheets.
constexpr int LayerBase = 0x10000;
constexpr int SheetBase = 0x20000;
// The limit is inclusive, so layer references run from 0x10000 to 0x100FF and stay below
// SheetBase. GETOBJPARAM tells a layer from a sheet by this range alone, and 0 stays free as the
// refusal answer.
constexpr int MaxLayer = 255;
// Object type of the sheets the iterator walks.
constexpr int SheetObjectType = 124;
// Line step of the technical requirements and letter height of their texts, mm.
constexpr double TechnicalDemandStep = 5;
constexpr double TechnicalDemandHeight = 3.5;

struct PaperFormat {
    const char* name;
    double width, height;
};
// Sizes are upright, width before height. CREATEDOCUMENT uses the record's format number as the
// index, so the order of the rows must stay as it is.
const PaperFormat formats[] = {{"A0", 841, 1189}, {"A1", 594, 841}, {"A2", 420, 594},
                               {"A3", 297, 420},  {"A4", 210, 297}, {"A5", 148, 210}};

// Title-block cells by column number: the text's lower left corner from the block's lower left
// corner (the block is 185 x 55 mm at the sheet's lower right) and its letter height.
struct StampCell {
    int column;
    double x, y, height;
};
const StampCell stampCells[] = {
    {1, 72, 27, 5},   {2, 75, 45, 7},   {3, 72, 5, 3.5},   {40, 122, 27, 3.5}, {5, 137, 27, 3.5},
    {6, 157, 27, 3.5}, {7, 122, 17, 3.5}, {8, 150, 17, 3.5}, {9, 122, 5, 3.5},  {10, 1, 27, 2.5},
};
// Cells 110, 111, ... of column 11 (surnames) go down one 5 mm row each.
constexpr double SurnameX = 18, SurnameTop = 27, SurnameRow = 5;

struct OpenStamp {
    bool open = false;
    int column = 0;
    int lines = 0; // texts already in the column
};

struct OpenDemand {
    bool open = false;
    // Rectangles in sheet coordinates; the current view does not move them.
    std::vector<MbRect> columns;
    // Counts the lines of the whole block across its columns, not within one column.
    int line = 0;
};

struct OpenTolerance {
    bool open = false;
    MbCartPoint at;
    int column = 1;
};

// ResetDrawing replaces the whole struct, so a new field needs a default that means "nothing
// open".
struct State {
    std::unique_ptr<GrDocument> doc;
    std::vector<KitView> views;
    // Index into views, -1 when coordinates go straight to the sheet.
    int currentView = -1;
    // Keyed by object reference (LayerBase + layer), not by the bare layer number.
    std::map<int, std::string> layers;
    std::map<int, size_t> iterators; // next sheet of each iterator
    int nextIterator = 1;
    bool curveOpen = false;
    std::vector<MbCartPoint> curve;
    OpenStamp stamp;
    OpenDemand demand;
    OpenTolerance tolerance;
};
State state;

// Reads the first sheet without a check, so the caller must have made sure there is one. An A4
// sheet at x = 0 gives x from 20 to 205 and y from 5 to 60.
MbRect StampRect() {
    const GrSheet& s = state.doc->sheets.front();
    return MbRect(s.x + s.width - 190, 5, s.x + s.width - 5, 60);
}

void StampText(const std::string& text) {
    if (!state.doc || state.doc->sheets.empty()) return;
    const MbRect r = StampRect();
    const int column = state.stamp.column;
    // A column that is neither in the table nor in the surname range falls back to this place and
    // height.
    double x = 2, y = 2, height = 2.5;
    // Column 110 stands at y = 27, 111 at 22, 112 at 17; the letters keep the default height of
    // 2.5.
    if (column >= 110 && column < 120) {
        x = SurnameX, y = SurnameTop - SurnameRow * (column - 110);
    } else {
        for (const StampCell& c : stampCells)
            if (c.column == column) x = c.x, y = c.y, height = c.height;
    }
    // Further texts of a column go below the first.
    y -= state.stamp.lines++ * height * 1.5;
    std::string shown;
    // The joined column-3 line "a$db;c$" shows as "a b/c".
    for (size_t i = 0; i < text.size(); ++i) {
        // A '$' is dropped, together with a following 'd', which becomes a blank.
        if (text[i] == '$') {
            if (i + 1 < text.size() && text[i + 1] == 'd') shown += ' ', ++i;
        } else {
            // A ';' turns into '/' just when the text holds a '$' somewhere; "a;b" is shown
            // unchanged.
            shown += text[i] == ';' && text.find('$') != std::string::npos ? '/' : text[i];
        }
    }
    AddText({r.x1 + x, r.y1 + y}, height, 0, shown);
}

void DemandText(const std::string& text) {
    OpenDemand& d = state.demand;
    // Lines fill the columns from the top, each column as far down as its rectangle goes.
    size_t column = 0;
    // The number is used up even when the text is empty or no column has room, so an empty text
    // leaves a blank row.
    int line = d.line++;
    while (column < d.columns.size()) {
        const MbRect& r = d.columns[column];
        // Whole steps only: 23 mm holds 4 lines, and a rectangle lower than one step holds none
        // and is passed over.
        const int fits = int(std::floor(r.GetHeight() / TechnicalDemandStep));
        if (line < fits) {
            // The text's lower edge is one full step under the line's top. With columns of 12 and
            // 30 mm, the fourth line (index 3) passes the 2 lines of the first column, becomes
            // index 1 of the second and stands 10 mm below its top.
            AddText({r.x1, r.y2 - (line + 1) * TechnicalDemandStep}, TechnicalDemandHeight, 0, text);
            return;
        }
        // What is left is the line's index within the next column. A line that runs out of columns
        // is not drawn.
        line -= fits, ++column;
    }
}

// A tolerance frame's columns lie side by side, 12 mm wide, above the frame's point.
void ToleranceText(const std::string& text) {
    // Columns count from 1: column 1 starts at the frame's point, column 3 is 24 mm to its right.
    const double x = state.tolerance.at.x + 12 * (state.tolerance.column - 1), y = state.tolerance.at.y;
    AddLine({x, y}, {x + 12, y});
    AddLine({x + 12, y}, {x + 12, y + 7});
    AddLine({x + 12, y + 7}, {x, y + 7});
    AddLine({x, y + 7}, {x, y});
    // Letters of 3.5 mm in a cell 7 mm high leave 1.75 mm below and above.
    AddText({x + 1, y + 1.75}, 3.5, 0, text);
}

} // namespace

// Called by TOLERANCE with a point already placed on the sheet. Until ENDOBJ closes the frame,
// COLUMNNUMBER and OldTextLine work on its cells instead of the title block.
void OpenToleranceFrame(const MbCartPoint& at) {
    state.tolerance = OpenTolerance();
    state.tolerance.open = true;
    state.tolerance.at = at;
}

// The state keeps ownership. The pointer dangles once ResetDrawing, SetCurrentDrawing or
// CLOSEDOCUMENT has run.
GrDocument* CurrentDrawing() { return state.doc.get(); }

// The reset comes first so that views, layers, iterators and open blocks of the previous drawing
// do not act on the new one. The previous document is destroyed if it was not taken out before.
void SetCurrentDrawing(std::unique_ptr<GrDocument> doc) {
    ResetDrawing();
    state.doc = std::move(doc);
}

std::unique_ptr<GrDocument> TakeCurrentDrawing() {
    // The document must leave the state before the reset, which would destroy it.
    std::unique_ptr<GrDocument> doc = std::move(state.doc);
    ResetDrawing();
    return doc;
}

void ResetDrawing() { state = State(); }

// Points into the views vector, so the next CREATESHEETVIEW or a reset can invalidate it; fetch it
// anew instead of keeping it.
const KitView* CurrentView() { return state.currentView < 0 ? nullptr : &state.views[size_t(state.currentView)]; }

// Turns the point about the view's origin, then scales, then shifts. In a view at (100, 50) with
// scale 0.5 and angle 90, the point (20, 10) turns to (-10, 20), shrinks to (-5, 10) and lands at
// (95, 60).
MbCartPoint Place(double x, double y) {
    const KitView* v = CurrentView();
    if (!v) return {x, y};
    const double c = std::cos(v->angle * Degree), s = std::sin(v->angle * Degree);
    return {v->x + v->scale * (x * c - y * s), v->y + v->scale * (x * s + y * c)};
}

// The sum is not brought back into 0 to 360.
double PlacedAngle(double degrees) { return CurrentView() ? degrees + CurrentView()->angle : degrees; }

double PlacedLength(double length) { return CurrentView() ? length * CurrentView()->scale : length; }

// Takes sheet coordinates. The Add functions do not apply the view, so a caller with view
// coordinates must run them through Place first, and once only.
void AddLine(const MbCartPoint& a, const MbCartPoint& b, int style) {
    if (!state.doc) return;
    GrObject o;
    o.kind = GrObject::Line;
    o.p1 = a, o.p2 = b;
    // A style of zero or below becomes style 1.
    o.style = WsStyleId(style > 0 ? style : 1);
    state.doc->objects.push_back(o);
}

void AddArc(const MbCartPoint& centre, double radius, double fromDegrees, double toDegrees) {
    if (!state.doc) return;
    GrObject o;
    o.kind = GrObject::Arc;
    o.p1 = centre;
    o.radius = radius;
    // Angles come in degrees and are stored in radians, here and in AddText.
    o.a1 = fromDegrees * Degree, o.a2 = toDegrees * Degree;
    state.doc->objects.push_back(o);
}

void AddText(const MbCartPoint& at, double height, double angleDegrees, const std::string& text) {
    // An empty text adds no object, so callers may pass one on without a test.
    if (!state.doc || text.empty()) return;
    GrObject o;
    o.kind = GrObject::Text;
    o.p1 = at;
    o.height = height > 0 ? height : 3.5;
    o.angle = angleDegrees * Degree;
    o.text = text;
    state.doc->objects.push_back(o);
}

} // namespace velmar::addinkit

using namespace velmar::addinkit;

int CREATEDOCUMENT(const void* record) {
    CallRecord call("CREATEDOCUMENT");
    // The record is logged before it is checked, so a refused call appears in the log too, with a
    // null record kept as Null.
    call.Bytes(record, DocumentRecordSize);
    if (!record) return call.Answer(0);
    // 768 paper format (0 A0 ... 5 A5), 772 landscape; byte 0: 0 drawing, 1 fragment.
    const int format = GetField<int>(record, 768);
    // A format number outside 0 to 5 gives A4.
    const PaperFormat& paper = formats[format >= 0 && format <= 5 ? format : 4];
    const bool landscape = GetField<unsigned char>(record, 772) != 0;
    auto doc = std::make_unique<GrDocument>(GetField<unsigned char>(record, 0) == 1 ? sdt_Fragment : sdt_Drawing);
    doc->fileName = GetText(record, 2, 254);
    doc->name = GetText(record, 257, 127);
    // Landscape swaps the two sides: A3 becomes 420 wide and 297 high.
    if (landscape) doc->AddSheet(paper.height, paper.width, paper.name);
    else doc->AddSheet(paper.width, paper.height, paper.name);
    // Whatever drawing was current is dropped here without being written.
    SetCurrentDrawing(std::move(doc));
    return call.Answer(1);
}

int SAVEDOCUMENT(int document, int mode) {
    CallRecord call("SAVEDOCUMENT");
    call.Int(document).Int(mode);
    // The document number and mode are just logged; the current drawing is what gets written, and
    // it stays open. Without a file name nothing is written and the answer is 0.
    const bool saved = state.doc && !state.doc->fileName.empty() && WriteDocument(*state.doc, state.doc->fileName);
    return call.Answer(saved ? 1 : 0);
}

int CLOSEDOCUMENT(int document) {
    CallRecord call("CLOSEDOCUMENT");
    call.Int(document);
    // Noted before the reset, after which there would be no document to see. Closing does not
    // save.
    const bool open = state.doc != nullptr;
    ResetDrawing();
    return call.Answer(open ? 1 : 0);
}

int CREATESHEETVIEW(const void* record, int* number) {
    CallRecord call("CREATESHEETVIEW");
    call.Bytes(record, SheetViewRecordSize).Int(number ? *number : 0);
    if (!record || !number || !state.doc) return call.Answer(0);
    KitView v;
    v.number = *number;
    v.x = GetField<double>(record, 2), v.y = GetField<double>(record, 10);
    v.scale = GetField<double>(record, 18), v.angle = GetField<double>(record, 26);
    v.name = GetText(record, 38, 127);
    // Written as a negation so that a NaN scale is refused along with zero and negative ones.
    if (!(v.scale > 0)) return call.Answer(0);
    state.views.push_back(v);
    // The new view becomes current and stays so until another is made or the drawing is reset; the
    // coordinates of later calls are then taken in it.
    state.currentView = int(state.views.size()) - 1;
    // Answers the view's position in the list counted from 1, which need not equal the number the
    // caller passed in.
    return call.Answer(int(state.views.size()));
}

int GETLAYERREFERENCE(int layer) {
    CallRecord call("GETLAYERREFERENCE");
    call.Int(layer);
    // A layer needs no setting up first: layer 3 answers 0x10003 whenever a drawing is open.
    return call.Answer(state.doc && layer >= 0 && layer <= MaxLayer ? LayerBase + layer : 0);
}

int GETOBJPARAM(int object, void* buffer, int size, int kind) {
    CallRecord call("GETOBJPARAM");
    call.Int(object).Address(buffer).Int(size).Int(kind);
    if (!buffer || size <= 0 || !state.doc) return call.Answer(0);
    if (object >= LayerBase && object <= LayerBase + MaxLayer && size == LayerRecordSize) {
        // A layer that was not set before gets an empty entry here, and resizing fills it with
        // zero bytes, so it reads as a zeroed record instead of failing.
        std::string& layer = state.layers[object];
        layer.resize(LayerRecordSize);
        std::memcpy(buffer, layer.data(), LayerRecordSize);
        return call.Answer(1);
    }
    // A layer reference with the wrong record size also ends up here, gives a negative index and
    // is refused.
    const int sheet = object - SheetBase;
    if (sheet < 0 || sheet >= int(state.doc->sheets.size())) return call.Answer(0);
    // Kind 1 asks for the sheet's index, counted from 0.
    if (kind == 1 && size == 4) {
        PutField(buffer, 0, sheet);
        return call.Answer(1);
    }
    if (kind == 0 && size == 16) {
        // The lower right corner of the sheet's inner frame.
        const GrSheet& s = state.doc->sheets[size_t(sheet)];
        // Two doubles, x then y, fill the 16 bytes; an A4 sheet at x = 0 gives (205, 5).
        PutField(buffer, 0, s.x + s.width - 5);
        PutField(buffer, 8, 5.0);
        return call.Answer(1);
    }
    return call.Answer(0);
}

int SETOBJPARAM(int object, const void* buffer, int size, int kind) {
    CallRecord call("SETOBJPARAM");
    call.Int(object).Bytes(buffer, size).Int(size).Int(kind);
    if (!buffer || !state.doc || object < LayerBase || object > LayerBase + MaxLayer || size != LayerRecordSize)
        return call.Answer(0);
    // The raw record is kept for GETOBJPARAM to hand back. The Add functions do not look at it, so
    // it changes nothing on the sheet.
    state.layers[object].assign(static_cast<const char*>(buffer), size_t(size));
    return call.Answer(1);
}

int CREATEITERATOR(int type, int parent) {
    CallRecord call("CREATEITERATOR");
    call.Int(type).Int(parent);
    if (type != SheetObjectType || !state.doc) return call.Answer(0);
    // Starting at 0 makes a first 'N' give the first sheet, just as 'F' does.
    state.iterators[state.nextIterator] = 0;
    return call.Answer(state.nextIterator++);
}

int MOVEITERATOR(int iterator, char code) {
    CallRecord call("MOVEITERATOR");
    call.Int(iterator).Int(code);
    auto it = state.iterators.find(iterator);
    if (it == state.iterators.end() || !state.doc || (code != 'F' && code != 'N')) return call.Answer(0);
    if (code == 'F') it->second = 0;
    // Takes the current sheet and steps on. With two sheets, 'F', 'N', 'N' answer 0x20000, 0x20001
    // and 0; further 'N' calls keep answering 0 until an 'F'.
    const size_t sheet = it->second++;
    return call.Answer(sheet < state.doc->sheets.size() ? SheetBase + int(sheet) : 0);
}

int WhatIsDocument() {
    CallRecord call("WhatIsDocument");
    return call.Answer(state.doc ? int(state.doc->DocType()) : 0);
}

// The same step DemandText lays its lines out with, so a caller can size its rectangles by it.
double GetStepTDem() { return CallRecord("GetStepTDem").Answer(TechnicalDemandStep); }

double GetCurrentViewScale() {
    return CallRecord("GetCurrentViewScale").Answer(CurrentView() ? CurrentView()->scale : 1.0);
}

int LINE(double x, double y, double angle) {
    CallRecord call("LINE");
    call.Real(x).Real(y).Real(angle);
    if (!state.doc) return call.Answer(0);
    // An unbounded line, drawn across the whole sheet.
    const MbCartPoint p = Place(x, y);
    const double a = PlacedAngle(angle) * Degree;
    // Twice the sheet's diagonal each way, about 727 mm on A4, so from a point on the sheet the
    // line passes beyond the edges at any angle.
    const double reach = std::hypot(state.doc->sheets.front().width, state.doc->sheets.front().height) * 2;
    AddLine({p.x - reach * std::cos(a), p.y - reach * std::sin(a)}, {p.x + reach * std::cos(a), p.y + reach * std::sin(a)},
            3);
    // The object count after drawing doubles as the nonzero answer of the drawing calls.
    return call.Answer(int(state.doc->objects.size()));
}

int LINESEG(double x1, double y1, double x2, double y2, int style) {
    CallRecord call("LINESEG");
    call.Real(x1).Real(y1).Real(x2).Real(y2).Int(style);
    if (!state.doc) return call.Answer(0);
    AddLine(Place(x1, y1), Place(x2, y2), style);
    return call.Answer(int(state.doc->objects.size()));
}

int POINT(double x, double y, int style) {
    CallRecord call("POINT");
    call.Real(x).Real(y).Int(style);
    if (!state.doc) return call.Answer(0);
    // Between BEZIER and ENDOBJ a point is a vertex of the curve, not a mark. It is placed at
    // once, with the view current at this moment.
    if (state.curveOpen) {
        state.curve.push_back(Place(x, y));
        return call.Answer(1);
    }
    // A point shows as a small cross.
    const MbCartPoint p = Place(x, y);
    // The arms are set off after placing, so the cross stays 2 mm wide and upright whatever the
    // view's scale and angle.
    AddLine({p.x - 1, p.y}, {p.x + 1, p.y});
    AddLine({p.x, p.y - 1}, {p.x, p.y + 1});
    return call.Answer(int(state.doc->objects.size()));
}

int TEXT(double x, double y, double height, double ratio, double angle, int flags, const char* text) {
    CallRecord call("TEXT");
    call.Real(x).Real(y).Real(height).Real(ratio).Real(angle).Int(flags).Text(text);
    if (!state.doc || !text) return call.Answer(0);
    // The letter height scales with the view; ratio and flags are logged but not used.
    AddText(Place(x, y), PlacedLength(height), PlacedAngle(angle), text);
    return call.Answer(int(state.doc->objects.size()));
}

int BEZIER(int closed, int style) {
    CallRecord call("BEZIER");
    call.Int(closed).Int(style);
    if (!state.doc) return call.Answer(0);
    // Nothing is drawn yet: POINT collects the vertices and ENDOBJ draws them. Points of a curve
    // left unfinished are discarded.
    state.curveOpen = true;
    state.curve.clear();
    return call.Answer(1);
}

int TABLE() {
    CallRecord call("TABLE");
    return call.Answer(state.doc ? 1 : 0);
}

int ENDOBJ() {
    CallRecord call("ENDOBJ");
    // Closes a tolerance frame on every ENDOBJ, also when it ends a curve.
    state.tolerance = OpenTolerance();
    if (!state.curveOpen) return call.Answer(state.doc ? 1 : 0);
    // The curve through its points, drawn as its polygon.
    state.curveOpen = false;
    // Four points give three segments, and none or one gives nothing. The last point is not joined
    // to the first.
    for (size_t i = 1; i < state.curve.size(); ++i) AddLine(state.curve[i - 1], state.curve[i]);
    state.curve.clear();
    return call.Answer(state.doc ? int(state.doc->objects.size()) : 0);
}

int COLUMNNUMBER(int column) {
    CallRecord call("COLUMNNUMBER");
    call.Int(column);
    // An open tolerance frame takes the column number before the title block does.
    if (state.tolerance.open) {
        state.tolerance.column = column;
        return call.Answer(1);
    }
    state.stamp.column = column;
    // Choosing a column starts again at its first text position, even if it is the column already
    // chosen.
    state.stamp.lines = 0;
    return call.Answer(state.doc ? 1 : 0);
}

int OldTextLine(const void* itemParam, int lineArray, const char* text, int maxLength) {
    CallRecord call("OldTextLine");
    call.Bytes(itemParam, TextItemParamSize).Int(lineArray).Text(text).Int(maxLength);
    if (!text) return call.Answer(0);
    // Reads at most maxLength bytes, so the text may lack a terminator within that length. A
    // length of zero or below gives an empty line.
    const std::string line(text, strnlen(text, size_t(maxLength > 0 ? maxLength : 0)));
    if (itemParam) {
        // A line of a text item: kept in the item's line array.
        const std::string item = line + '\0';
        return call.Answer(AddItem(lineArray, -1, item.data(), int(item.size())));
    }
    // The first open block in this order gets the line, so a tolerance frame wins over the
    // requirements and those over the title block. With none open the text is dropped, though the
    // answer is still 1 while a drawing exists.
    if (state.tolerance.open) ToleranceText(line);
    else if (state.demand.open) DemandText(line);
    else if (state.stamp.open) StampText(line);
    return call.Answer(state.doc ? 1 : 0);
}

int OPENSTAMP() {
    CallRecord call("OPENSTAMP");
    if (!state.doc) return call.Answer(0);
    // Starts with no column chosen, so COLUMNNUMBER should come before the first text.
    state.stamp = OpenStamp();
    state.stamp.open = true;
    return call.Answer(1);
}

int CLOSESTAMP() {
    CallRecord call("CLOSESTAMP");
    const bool open = state.stamp.open;
    state.stamp = OpenStamp();
    return call.Answer(open ? 1 : 0);
}

int OPENTECHNICALDEMAND(int rectangles, int style) {
    CallRecord call("OPENTECHNICALDEMAND");
    call.Int(rectangles).Int(style);
    const KitArray* a = FindArray(rectangles);
    // FindArray also returns deleted arrays, hence the separate test.
    if (!state.doc || !a || a->deleted) return call.Answer(0);
    state.demand = OpenDemand();
    state.demand.open = true;
    for (const std::string& item : a->items) {
        // A rectangle is four doubles, x and y of two corners; a shorter item is skipped.
        if (item.size() < 32) continue;
        MbRect r;
        // Taking in the corners one after the other gives the same rectangle whichever opposite
        // corners the caller passes. It is a copy, so the array may be cleared afterwards.
        r.Include(MbCartPoint(GetField<double>(item.data(), 0), GetField<double>(item.data(), 8)));
        r.Include(MbCartPoint(GetField<double>(item.data(), 16), GetField<double>(item.data(), 24)));
        state.demand.columns.push_back(r);
    }
    return call.Answer(1);
}

int CLOSETECHNICALDEMAND() {
    CallRecord call("CLOSETECHNICALDEMAND");
    const bool open = state.demand.open;
    state.demand = OpenDemand();
    return call.Answer(open ? 1 : 0);
}
