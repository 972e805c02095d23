#pragma once

// The host's documents as the window modules lay them out, print and draw them: drawings and
// fragments (GrDocument: sheets of a paper format with lines, arcs, circles, texts, raster
// images and fills), text documents (pages of lines) and 3D model documents (a placeholder
// picture of the model file). Stored in the text format of DocumentFormat.md.
#include "hostapi/docs/MdSheetLayout.h"
#include "hostapi/docs/StampAdditionalParam.h"
#include "hostapi/kernel/MbRect.h"
#include "hostapi/win/GDC.h"
#include "hostapi/win/GrFilter.h"
#include "hostapi/win/SyVars.h"
#include "shared/containers/SArray.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BaseDocumentLinkerContainer;

// A title block: the texts of its cells by cell identifier (1 name, 2 designation, ...), CP1251.
using TitleBlock = std::map<unsigned int, std::string>;
class CmSpcDescriptionsContainer;

// Document types: 1 and 2 are the graphic documents, 4 and 6 the 3D models.
enum SysDocumentType {
    sdt_None = 0,
    sdt_Drawing = 1,
    sdt_Fragment = 2,
    sdt_Text = 3,
    sdt_Part = 4,
    sdt_Specification = 5,
    sdt_Assembly = 6,
};

// How a document is drawn (DocDrawKind bits).
enum DocDrawKindBits : unsigned {
    DrawByTool = 1,    // the document draws its objects through the current drawing tool
    DrawSelfClip = 2,  // output is clipped to the document's own device rectangle
    DrawPlain = 4,     // drawn without the caller's colour and frame control
};

// Answer bits of the raster query.
enum RasterQueryBits : int { HasTrueTypeText = 1, HasRasterOrFill = 2 };

class VelmarDocument {
public:
    virtual ~VelmarDocument() = default;

    virtual SysDocumentType DocType() const = 0;
    virtual int DocSheetCount() const { return 1; }
    int DocFirstSheet() const { return firstSheet; }
    // The rectangle of a sheet, its corners given in the order x1, y2, x2, y1.
    virtual void DocSheetBounds(int sheet, double& x1, double& y2, double& x2, double& y1, void* view) const = 0;
    MbRect SheetRect(int sheet) const;
    // Which objects a vector device cannot draw well: HasTrueTypeText and HasRasterOrFill, with
    // the object types of each kind appended to the lists given.
    virtual int DocRasterQuery(void* view, SArray<unsigned>* trueType, SArray<unsigned>* raster) const;
    virtual void DocPaperPen(float widthFactor, bool a, bool b);
    virtual void DocScreenPen();
    virtual unsigned DocDrawKind() const = 0;
    // Draws the objects through GrDraw::Tool.
    virtual void DocDrawByTool() {}
    // Draws a sheet at scale s turned by quarter turns, the sheet's top left corner at the
    // device point -origin.
    virtual void DocDrawOnDevice(int sheet, GDC* dc, double s, int quarterTurns, const TPoint* origin, void* view) = 0;

    // The autosave service (SyFileAutosaver.h): whether an autosaved copy of the file waits to
    // be restored; the name of the document an autosaved copy stands for (a new text, delete[] by
    // the caller; null when it stands for none); the number of an unnamed document's name (0 for
    // a file name); the name of the unnamed document of a number.
    static bool CheckAutosavedDocument(const char* fileName);
    static char* GetAutosavedDocName(const char* autosaveFile, SysDocumentType type);
    static int GetDocumentNonameNumber(const char* name);
    static std::string NonameName(int number);

    const std::string& GetName() const { return name; }
    const std::string& GetFileName() const { return fileName; }

    std::string name;     // CP1251
    std::string fileName; // where it was read from or written to
    int firstSheet = 1;
    // The file of the document's prototype, which the user's objects marked for it are passed
    // into (relative: beside the document); empty: none.
    std::string prototype;
    // The host's flag byte; for drawings and models bit 1 is the modified bit.
    unsigned char flags = 0;
    static constexpr unsigned char Modified = 2;
    // The parts-list descriptions of a drawing or a 3D model, one per style; null when it has none.
    std::shared_ptr<CmSpcDescriptionsContainer> partsLists;
    // The back links of the parts-list objects linked with the document, and its title block;
    // null while it has neither.
    std::shared_ptr<BaseDocumentLinkerContainer> linkers;
    BaseDocumentLinkerContainer* GetLinkerContainer(bool create);
    // The title block of a document without sheets of its own; drawings keep one per sheet.
    TitleBlock stamp;
    // The document's title blocks, the main one first: one per sheet of a drawing, else its own.
    virtual std::vector<TitleBlock*> TitleBlocks() { return {&stamp}; }
    // A back link to the object of that key in the owner's file, carrying those title-block cells.
    void AddDocLinker(double key, std::string& ownerName, SArray<unsigned int>& cells);
    void RemoveDocLinker(double key);
};

// 2D objects of a graphic document, in document millimetres.
struct GrObject {
    // A position leader runs from the point on the part (p1) to its shelf (p2), the position
    // number (text) standing on the shelf.
    enum Kind { Line, Arc, Circle, Text, Raster, Fill, Leader } kind = Line;
    int sheet = 0;
    int pen = 1;               // standard pen 1-10
    WsStyleId style = 1;       // curve style of curves
    MbCartPoint p1, p2;        // line ends; centre (p1) of arcs and circles; corners of rectangles
    double radius = 0, a1 = 0, a2 = 0, height = 0, angle = 0; // arcs in radians; text height and angle
    std::string text;          // CP1251
    bool trueType = false;

    // The object type the output filter knows it by.
    MdeObjectType Type() const;
    MbRect Bounds() const;
    // The same object in the same place, drawn alike.
    bool Same(const GrObject& other) const;
    // Whether the object uses its second point (lines, rectangles, leaders).
    bool HasSecondPoint() const { return kind == Line || kind == Raster || kind == Fill || kind == Leader; }
};

// A fragment inserted into a drawing: the document it was inserted from, the sheet and the point
// of that sheet where the fragment's origin stands, and the drawing objects it brought (count
// objects from first on, all on that sheet).
struct GrInsertedFragment {
    std::string source;
    int sheet = 0;
    MbCartPoint origin;
    unsigned first = 0, count = 0;

    bool Holds(unsigned index) const { return index >= first && index - first < count; }
};

// A paper sheet; sheets lie side by side along x, each starting where the previous one ends.
struct GrSheet {
    std::string format; // "A4", "A3", ... or empty for a size of one's own
    double width = 210, height = 297;
    double x = 0;       // left edge in the document
    MdViewsContainer views;
    TitleBlock stamp;
    // The title block's additional parameters; null until made.
    std::shared_ptr<StampAdditionalParam> stampParam;

    StampAdditionalParam* GetStampAddParam() const { return stampParam.get(); }
    void SetStampAddParam(StampAdditionalParam* param) { stampParam.reset(param); }
    // Zone numbering on the frame: columns numbered from the right edge starting at zoneColumn,
    // rows lettered from the top starting at the zoneRow-th letter.
    bool zones = false;
    int zoneColumn = 1, zoneRow = 1;
    // What is drawn around the drawing; it follows the parameters above when refreshed.
    MdSheetLayout layout{};
};

// A curve style the user defined in a drawing, beside the host's standard ones: its number and
// the pen of its curves.
class GrUserCurveStyleDefinition {
public:
    WsStyleId id = 0;
    ObjsOpt::Pen pen{0.25, 0, 0};
    const ObjsOpt::Pen& GetPen() const { return pen; }
};

class GrDocument : public VelmarDocument {
public:
    explicit GrDocument(SysDocumentType type = sdt_Drawing) : type_(type) {}

    std::vector<GrSheet> sheets;
    std::vector<GrObject> objects;
    std::vector<GrUserCurveStyleDefinition> userCurveStyles;
    // The fragments inserted into the drawing, in the order of their objects.
    std::vector<GrInsertedFragment> insertedFragments;
    // The inserted fragment that brought the object of that index, or null.
    GrInsertedFragment* InsertedFragmentOf(unsigned index);
    // A drawing's title blocks take texts only in the title-block editing mode that a sheet
    // editor enters and leaves (GrSheetEditor::EditStamp).
    bool stampEditing = false;
    // The user's curve style of that number, or null (a standard style).
    const GrUserCurveStyleDefinition* UserCurveStyle(WsStyleId id) const;

    SysDocumentType DocType() const override { return type_; }
    int DocSheetCount() const override { return int(sheets.size()); }
    std::vector<TitleBlock*> TitleBlocks() override;
    void DocSheetBounds(int sheet, double& x1, double& y2, double& x2, double& y1, void* view) const override;
    int DocRasterQuery(void* view, SArray<unsigned>* trueType, SArray<unsigned>* raster) const override;
    // The same query through an output filter.
    int DocRasterQuery(const GrFilter* filter, SArray<unsigned>* trueType, SArray<unsigned>* raster) const;
    unsigned DocDrawKind() const override { return DrawByTool | DrawSelfClip; }
    void DocDrawByTool() override;
    void DocDrawOnDevice(int sheet, GDC* dc, double s, int quarterTurns, const TPoint* origin, void* view) override;

    // Adds a sheet of a format after the last one.
    GrSheet& AddSheet(double width, double height, const std::string& format = {});

    // Graphic state kept around a filtered query; the caller zeroes the last three words.
    struct State {
        int words[4] = {};
    };
    void GraphicSaveState(State& state) const;
    void GraphicRestoreState(State& state) const;
    // A drawing's frames of a sheet that the filter lets through (the outer frame, the inner
    // one and the title block's), each with its pen; fragments have none. While drawing, the host's
    // frame switches of the moment count too.
    struct Frame {
        MbRect rect;
        int pen;
    };
    void SheetFrames(int sheet, const GrFilter* filter, bool whileDrawing, std::vector<Frame>& out) const;
    // Whether the sheet's title block (its frame and texts) is drawn.
    bool StampDrawn(int sheet, const GrFilter* filter, bool whileDrawing) const;
    // The extent of the objects that pass the filter (all without one), the frames among them;
    // empty when none does.
    // With a sheet index only the objects of that sheet count.
    void FilteredBounds(MbRect& r, const GrFilter* filter, int sheet = -1) const;
    // The whole document: every sheet.
    MbRect storedExtent() const;

private:
    SysDocumentType type_;
    bool Passes(const GrObject& o, const GrFilter* filter) const;
};

// A text document: pages of lines.
class TextDocument : public VelmarDocument {
public:
    double pageWidth = 210, pageHeight = 297;
    double lineHeight = 5;  // mm
    std::vector<std::vector<std::string>> pages;

    SysDocumentType DocType() const override { return sdt_Text; }
    int DocSheetCount() const override { return int(pages.size()); }
    void DocSheetBounds(int sheet, double& x1, double& y2, double& x2, double& y1, void* view) const override;
    unsigned DocDrawKind() const override { return DrawSelfClip; }
    void DocDrawOnDevice(int sheet, GDC* dc, double s, int quarterTurns, const TPoint* origin, void* view) override;
};

// A component of a 3D model (the part itself, or a part or unit of an assembly): the model file
// it stands for, as the model's parts-list objects name it, and the mass of one piece in
// kilograms.
struct ModelComponent {
    std::string file;
    double mass = 0;
};

// A 3D model document: the model file it shows, drawn as a framed picture of the model's views.
class ModelDocument : public VelmarDocument {
public:
    explicit ModelDocument(SysDocumentType type = sdt_Part) : type_(type) {}
    std::string modelFile;
    double width = 100, height = 100;
    std::vector<ModelComponent> components;
    // The component standing for that model file, or null.
    const ModelComponent* Component(const std::string& file) const;

    SysDocumentType DocType() const override { return type_; }
    void DocSheetBounds(int sheet, double& x1, double& y2, double& x2, double& y1, void* view) const override;
    int DocRasterQuery(void* view, SArray<unsigned>* trueType, SArray<unsigned>* raster) const override;
    unsigned DocDrawKind() const override { return DrawPlain; }
    void DocDrawOnDevice(int sheet, GDC* dc, double s, int quarterTurns, const TPoint* origin, void* view) override;

    // What the host draws of a model: its picture as objects of a drawing in the picture's
    // millimetres (0 to width, 0 to height), made from the model file; false when the model cannot
    // be shown. Without a maker, or when it fails, the picture is a placeholder naming the file.
    using PictureMaker = bool (*)(const ModelDocument& doc, std::vector<GrObject>& picture);
    static PictureMaker pictureMaker;
    // Makes the picture once, before the document is first drawn; whether it shows the model.
    bool MakePicture();

private:
    SysDocumentType type_;
    // The maker's picture, made at the first drawing.
    bool pictureAsked_ = false, pictureMade_ = false;
    std::vector<GrObject> picture_;
};

// Documents in the text format: read (null and a message on failure) and written.
std::unique_ptr<VelmarDocument> ReadDocument(const std::string& path, std::string& error);
std::unique_ptr<VelmarDocument> ParseDocument(const std::string& text, std::string& error);
// The type a document file's header names (the rest is not read); sdt_None when it names none.
SysDocumentType GetDocType(const char* fileName, bool);
bool WriteDocument(const VelmarDocument& doc, const std::string& path);
// Draws one sheet at full size into a .png, .pdf, .emf or .wmf file.
bool RenderDocumentSheet(VelmarDocument& doc, int sheet, const std::string& path, int dpi);
// Draws every sheet at full size as the pages of one PDF, in order. drawn, when given, hears of each
// sheet once it is drawn and stops the work by answering false (nothing is written then).
bool RenderDocumentPdf(VelmarDocument& doc, const std::string& path, int dpi,
                       const std::function<bool(int)>& drawn = {});
std::string FormatDocument(const VelmarDocument& doc);
