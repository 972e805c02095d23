/*
 * Lays out drawings, text documents and 3D models as sheets measured in millimetres and draws them
 * on a device or into a file. DocSheetBounds gives a sheet's corners, SheetRect packs them into a
 * rectangle, and DocDrawOnDevice passes that rectangle to DrawPlaced with a function that draws in
 * sheet coordinates. A graphic document goes a step further: it makes the tool it receives the
 * current GrDraw::Tool and runs DocDrawByTool, which reads its filter and area from that tool. The
 * file renderers at the end switch the shared printing variables and pens to paper, call
 * DocDrawOnDevice at scale 1, then write or close the device.
 */
#include "hostapi/docs/VelmarDocument.h"

#include "hostapi/win/Gdi.h"
#include "hostapi/win/GrDraw.h"
#include "hostapi/win/SyVars.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {

// A null list means the caller does not want the types. A type already in the list is not added
// again, so ten texts leave one entry.
void AddType(SArray<unsigned>* list, unsigned type) {
    if (list && !list->Contains(type)) list->Add(type);
}

// The title block of a drawing sheet larger than 200 x 70 mm: 185 x 55 mm in its lower right corner.
bool HasTitleBlock(const MbRect& sheet) {
    // Both limits are strict: a sheet exactly 200 mm wide gets no title block, an upright A4 of
    // 210 x 297 does.
    return sheet.GetWidth() > 200 && sheet.GetHeight() > 70;
}
MbRect TitleBlockRect(const MbRect& sheet) {
    // The 5 mm gaps at the right and bottom match the inner frame's margins in SheetFrames, so the
    // two borders coincide there. An A4 sheet starting at x 0 gives 20 to 205 by 5 to 60.
    return MbRect(sheet.x2 - 190, sheet.y1 + 5, sheet.x2 - 5, sheet.y1 + 60);
}

// Where the cells of a drawing's title block stand, from the block's lower left corner (mm), and
// the height of their letters: designation, name, material, letter, mass, scale, sheet, sheets,
// organisation, and the surnames of the people who drew, checked and approved it.
struct TitleBlockCell {
    unsigned id;
    double x1, y1, x2, y2, height;
};
// Offsets stay within the 185 x 55 mm of TitleBlockRect; if that size changes, the cells have to
// change with it.
const TitleBlockCell kTitleBlockCells[] = {
    {2, 65, 40, 185, 55, 7},    {1, 65, 15, 135, 40, 5},    {3, 65, 0, 135, 15, 5},
    {4, 135, 20, 150, 35, 3.5}, {5, 150, 20, 167, 35, 3.5}, {6, 167, 20, 185, 35, 3.5},
    {7, 135, 15, 155, 20, 2.5}, {8, 155, 15, 185, 20, 2.5}, {9, 135, 0, 185, 15, 3.5},
    {110, 17, 20, 40, 25, 2.5}, {111, 17, 15, 40, 20, 2.5}, {112, 17, 10, 40, 15, 2.5},
    {113, 17, 5, 40, 10, 2.5},  {114, 17, 0, 40, 5, 2.5},
};

void DrawTitleBlockTexts(GrDraw2D& tool, const MbRect& block, const TitleBlock& stamp) {
    for (const TitleBlockCell& cell : kTitleBlockCells) {
        // A cell the title block has no text for stays blank; find also avoids adding an entry to
        // the map.
        const auto text = stamp.find(cell.id);
        if (text != stamp.end())
            tool.DrawTextInBox(MbRect(block.x1 + cell.x1, block.y1 + cell.y1, block.x1 + cell.x2, block.y1 + cell.y2),
                               cell.height, text->second, 1);
    }
}

// Draws an object of a graphic document, its curves with a pen; raster images and fills as frames
// when asked.
void DrawObject(GrDraw2D& tool, const GrObject& o, const ObjsOpt::Pen& pen, bool rasterAsFrame) {
    // The pen passed in serves lines, arcs and circles. The other kinds use the object's own
    // standard pen number, so a user's curve style does not affect them.
    switch (o.kind) {
    case GrObject::Line: tool.DrawLine(o.p1, o.p2, pen); break;
    case GrObject::Arc: tool.DrawArc(o.p1, o.radius, o.a1, o.a2, pen); break;
    case GrObject::Circle: tool.DrawCircle(o.p1, o.radius, pen); break;
    case GrObject::Text: tool.DrawText(o.p1, o.height, o.angle, o.text, o.pen); break;
    case GrObject::Leader:
        tool.DrawLine(o.p1, o.p2, o.pen);
        tool.DrawText(o.p2, 5, 0, o.text, o.pen);
        break;
    case GrObject::Raster:
    case GrObject::Fill:
        // Without rasterAsFrame the rectangle is filled, grey for a raster and light blue for a
        // fill; with it, just the outline is asked for.
        tool.DrawRectangle(o.Bounds(), o.pen, !rasterAsFrame,
                           o.kind == GrObject::Raster ? RGB(200, 200, 200) : RGB(160, 200, 255));
        break;
    }
}

} // namespace

ModelDocument::PictureMaker ModelDocument::pictureMaker = nullptr;

MbRect VelmarDocument::SheetRect(int sheet) const {
    MbRect r;
    // The corners go in the order x1, y2, x2, y1, as DocSheetBounds declares them. Each override
    // has to keep that order, or the rectangle comes out upside down.
    DocSheetBounds(sheet, r.x1, r.y2, r.x2, r.y1, nullptr);
    return r;
}

int VelmarDocument::DocRasterQuery(void*, SArray<unsigned>*, SArray<unsigned>*) const {
    return 0;
}

void VelmarDocument::DocPaperPen(float widthFactor, bool a, bool b) {
    // The pens belong to the shared ObjsOpt::opt, not to this document, so the mode holds for
    // whatever is drawn next until DocScreenPen.
    ObjsOpt::opt.SetPaperPenMode(widthFactor, a, b);
}

void VelmarDocument::DocScreenPen() {
    ObjsOpt::opt.SetScreenPenMode();
}

MdeObjectType GrObject::Type() const {
    static const MdeObjectType types[] = {2, 5, 4, 15, 39, 14, 26};
    return types[kind];
}

MbRect GrObject::Bounds() const {
    MbRect r;
    switch (kind) {
    case Line:
    case Raster:
    case Fill:
    case Leader:
        r.Include(p1), r.Include(p2);
        break;
    case Arc:
    case Circle:
        // An arc gets the box of its whole circle. That may be larger than the arc, which is
        // harmless for deciding what to draw but widens FilteredBounds.
        r = MbRect(p1.x - radius, p1.y - radius, p1.x + radius, p1.y + radius);
        break;
    case Text: {
        const MbVector along(std::cos(angle), std::sin(angle)), up(-std::sin(angle), std::cos(angle));
        // The width is an estimate of 0.6 of the height per character, one byte each in CP1251:
        // ten characters 5 mm high count as 30 mm. The four corners of the turned box are then
        // included, so the result stays upright at any angle.
        const double w = 0.6 * height * double(text.size());
        r.Include(p1), r.Include(p1 + along * w), r.Include(p1 + up * height), r.Include(p1 + along * w + up * height);
        break;
    }
    }
    return r;
}

bool GrObject::Same(const GrObject& o) const {
    // Coordinates are compared exactly, without a tolerance. The second point counts just for
    // kinds that use it, so a leftover p2 in a circle or text makes no difference.
    return kind == o.kind && sheet == o.sheet && pen == o.pen && style == o.style && p1.x == o.p1.x &&
           p1.y == o.p1.y && (!HasSecondPoint() || (p2.x == o.p2.x && p2.y == o.p2.y)) && radius == o.radius &&
           a1 == o.a1 && a2 == o.a2 && height == o.height && angle == o.angle && text == o.text &&
           trueType == o.trueType;
}

GrInsertedFragment* GrDocument::InsertedFragmentOf(unsigned index) {
    // The pointer returned leads into insertedFragments and is good until that vector changes.
    for (GrInsertedFragment& fragment : insertedFragments)
        if (fragment.Holds(index)) return &fragment;
    return nullptr;
}

GrSheet& GrDocument::AddSheet(double width, double height, const std::string& format) {
    // The new sheet starts at the right edge of the last one: after sheets 210 and 420 mm wide,
    // the third starts at x 630. The reference returned may dangle once another sheet is added.
    const double x = sheets.empty() ? 0.0 : sheets.back().x + sheets.back().width;
    sheets.push_back({format, width, height, x, {}, {}, {}});
    return sheets.back();
}

std::vector<TitleBlock*> GrDocument::TitleBlocks() {
    std::vector<TitleBlock*> blocks;
    // These point into the sheets themselves, so texts can be edited through them, but adding or
    // removing sheets makes them invalid.
    for (GrSheet& sheet : sheets) blocks.push_back(&sheet.stamp);
    return blocks;
}

void GrDocument::DocSheetBounds(int sheet, double& x1, double& y2, double& x2, double& y1, void*) const {
    // A sheet number out of range yields the corners of a default MbRect instead of an error.
    if (sheet < 0 || sheet >= int(sheets.size())) {
        const MbRect empty;
        x1 = empty.x1, y1 = empty.y1, x2 = empty.x2, y2 = empty.y2;
        return;
    }
    const GrSheet& s = sheets[size_t(sheet)];
    x1 = s.x, y1 = 0, x2 = s.x + s.width, y2 = s.height;
}

bool GrDocument::Passes(const GrObject& o, const GrFilter* filter) const {
    if (!filter) return true;
    if (!filter->IsType(o.Type())) return false;
    // Curve styles are tested for lines, arcs and circles alone; other kinds pass on their type,
    // whatever their style field holds.
    const bool curve = o.kind == GrObject::Line || o.kind == GrObject::Arc || o.kind == GrObject::Circle;
    return !curve || filter->IsStyle(o.style);
}

int GrDocument::DocRasterQuery(const GrFilter* filter, SArray<unsigned>* trueType, SArray<unsigned>* raster) const {
    int answer = 0;
    for (const GrObject& o : objects) {
        if (!Passes(o, filter)) continue;
        // The comma joins both actions under the one condition: the answer bit is set and the type
        // listed. The lists are added to, not cleared first.
        if (o.kind == GrObject::Text && o.trueType) answer |= HasTrueTypeText, AddType(trueType, unsigned(o.Type()));
        if (o.kind == GrObject::Raster || o.kind == GrObject::Fill)
            answer |= HasRasterOrFill, AddType(raster, unsigned(o.Type()));
    }
    return answer;
}

int GrDocument::DocRasterQuery(void*, SArray<unsigned>* trueType, SArray<unsigned>* raster) const {
    // The cast picks the filter overload; a bare nullptr would fit both overloads and be
    // ambiguous.
    return DocRasterQuery(static_cast<const GrFilter*>(nullptr), trueType, raster);
}

void GrDocument::GraphicSaveState(State& state) const {
    state.words[0] = int(objects.size());
}

void GrDocument::GraphicRestoreState(State& state) const {
    state.words[0] = 0;
}

bool GrDocument::StampDrawn(int sheet, const GrFilter* filter, bool whileDrawing) const {
    // The host's switch of the moment counts just while drawing. FilteredBounds asks with
    // whileDrawing false, so hiding the title block on screen does not alter the measured extent.
    return type_ == sdt_Drawing && (!filter || filter->Switch(GrFilter::Stamp)) &&
           (!whileDrawing || EnableDrawStamp()) && HasTitleBlock(SheetRect(sheet));
}

void GrDocument::SheetFrames(int sheet, const GrFilter* filter, bool whileDrawing,
                             std::vector<Frame>& out) const {
    if (type_ != sdt_Drawing || sheet < 0 || sheet >= int(sheets.size())) return;
    // Without a filter each frame counts as switched on.
    auto on = [filter](std::uint16_t bit) { return !filter || filter->Switch(bit); };
    const MbRect s = SheetRect(sheet);
    if (on(GrFilter::OutsideFrame) && (!whileDrawing || EnableDrawOutsideFrame())) out.push_back({s, 2});
    // The inner frame keeps the binding margin on the left.
    if (on(GrFilter::InsideFrame) && (!whileDrawing || EnableDrawInsideFrame()))
        out.push_back({MbRect(s.x1 + 20, s.y1 + 5, s.x2 - 5, s.y2 - 5), 1});
    if (StampDrawn(sheet, filter, whileDrawing)) out.push_back({TitleBlockRect(s), 1});
}

void GrDocument::FilteredBounds(MbRect& r, const GrFilter* filter, int sheet) const {
    std::vector<Frame> frames;
    for (int i = 0; i < int(sheets.size()); ++i)
        if (sheet < 0 || sheet == i) SheetFrames(i, filter, false, frames);
    // The rectangle is extended, not reset, so what the caller already holds in it remains part of
    // the result.
    for (const Frame& f : frames) r.Include(f.rect);
    for (const GrObject& o : objects)
        if ((sheet < 0 || o.sheet == sheet) && Passes(o, filter)) r.Include(o.Bounds());
}

MbRect GrDocument::storedExtent() const {
    MbRect r;
    // Objects are not looked at: one lying outside its sheet does not widen this extent, though it
    // does widen FilteredBounds.
    for (size_t i = 0; i < sheets.size(); ++i) r.Include(SheetRect(int(i)));
    return r;
}

const GrUserCurveStyleDefinition* GrDocument::UserCurveStyle(WsStyleId id) const {
    for (const GrUserCurveStyleDefinition& style : userCurveStyles)
        if (style.id == id) return &style;
    return nullptr;
}

void GrDocument::DocDrawByTool() {
    auto* tool = dynamic_cast<GrDraw2D*>(GrDraw::Tool);
    // Nothing is drawn unless the current tool is a GrDraw2D, so a caller has to set GrDraw::Tool
    // first, as DocDrawOnDevice does.
    if (!tool) return;
    const GrFilter* filter = tool->GetFilter();
    const MbRect& area = tool->DrawRect();
    std::vector<Frame> frames;
    std::vector<const MdSheetLayout*> layouts;
    std::vector<int> stamps;
    // The zone marks go with the inner frame.
    const bool marks =
        type_ == sdt_Drawing && (!filter || filter->Switch(GrFilter::InsideFrame)) && EnableDrawInsideFrame();
    // A sheet that only touches the area along an edge is a neighbour: its frames are not drawn
    // where nothing clips them (pictures).
    for (int i = 0; i < int(sheets.size()); ++i) {
        const MbRect common = MbRect::Common(area, SheetRect(i));
        // Both sides of the common part must exceed the tolerance. With the area 0 to 210 and a
        // second sheet starting at 210, the common width is 0 and that sheet is skipped.
        if (common.x2 - common.x1 > Math::LengthEps && common.y2 - common.y1 > Math::LengthEps) {
            SheetFrames(i, filter, true, frames);
            if (marks) layouts.push_back(&sheets[size_t(i)].layout);
            if (StampDrawn(i, filter, true)) stamps.push_back(i);
        }
    }
    // Frames, zone marks and title-block texts are drawn before the objects, so an object that
    // overlaps them is drawn later, over them.
    for (const Frame& f : frames) tool->DrawRectangle(f.rect, f.pen, false, 0);
    for (const MdSheetLayout* layout : layouts) layout->Draw(*tool);
    // The title block's texts go with its frame.
    for (int i : stamps) DrawTitleBlockTexts(*tool, TitleBlockRect(SheetRect(i)), sheets[size_t(i)].stamp);
    // Outlines replace rasters and fills when the filter has the switch on and its offState is 0;
    // without a filter they are drawn filled.
    const bool rasterAsFrame = filter && filter->Switch(GrFilter::RasterAsFrame) && filter->offState == 0;
    for (const GrObject& o : objects) {
        if (!Passes(o, filter) || !area.Overlaps(o.Bounds())) continue;
        // A curve of a user's style is drawn with that style's pen.
        const GrUserCurveStyleDefinition* own = UserCurveStyle(o.style);
        const ObjsOpt::Pen& pen = own ? own->GetPen() : ObjsOpt::opt.GetPen(o.pen);
        DrawObject(*tool, o, pen, rasterAsFrame);
    }
}

void GrDocument::DocDrawOnDevice(int sheet, GDC* dc, double s, int quarterTurns, const TPoint* origin, void*) {
    if (sheet < 0 || sheet >= int(sheets.size())) return;
    DrawPlaced(dc, SheetRect(sheet), s, quarterTurns, origin, [this](GrDraw2D& tool) {
        // DocDrawByTool finds its tool through the global pointer, so the placed tool stands in
        // for the call. The former one is put back because this tool belongs to DrawPlaced and
        // must not be used after it.
        GrDraw* previous = GrDraw::Tool;
        GrDraw::Tool = &tool;
        DocDrawByTool();
        GrDraw::Tool = previous;
    });
}

void TextDocument::DocSheetBounds(int, double& x1, double& y2, double& x2, double& y1, void*) const {
    // Pages share one size and origin, so the sheet number is ignored.
    x1 = 0, y1 = 0, x2 = pageWidth, y2 = pageHeight;
}

void TextDocument::DocDrawOnDevice(int sheet, GDC* dc, double s, int quarterTurns, const TPoint* origin, void*) {
    if (sheet < 0 || sheet >= int(pages.size())) return;
    const std::vector<std::string>& lines = pages[size_t(sheet)];
    DrawPlaced(dc, SheetRect(sheet), s, quarterTurns, origin, [&](GrDraw2D& tool) {
        // Lines one and a half heights apart below a 20 mm top margin, 20 mm from the left.
        double y = pageHeight - 20 - lineHeight;
        // With a 297 mm page and 5 mm letters the first line stands at y 272 and the next at
        // 264.5. Lines are not wrapped or moved to another page here; the split in pages is taken
        // as it is.
        for (const std::string& line : lines) {
            tool.DrawText({20, y}, lineHeight, 0, line, 1);
            y -= lineHeight * 1.5;
        }
    });
}

const ModelComponent* ModelDocument::Component(const std::string& file) const {
    // File names are compared exactly, case and path included, and the first match wins.
    for (const ModelComponent& c : components)
        if (c.file == file) return &c;
    return nullptr;
}

void ModelDocument::DocSheetBounds(int, double& x1, double& y2, double& x2, double& y1, void*) const {
    x1 = 0, y1 = 0, x2 = width, y2 = height;
}

int ModelDocument::DocRasterQuery(void*, SArray<unsigned>*, SArray<unsigned>*) const {
    // A shaded model is a raster picture on any device.
    return HasRasterOrFill;
}

bool ModelDocument::MakePicture() {
    if (!pictureAsked_) {
        // Set before the maker runs, so a failure is remembered and not tried again at each
        // redraw. A maker installed after the first drawing has no effect on this document.
        pictureAsked_ = true;
        pictureMade_ = pictureMaker && pictureMaker(*this, picture_);
    }
    return pictureMade_;
}

void ModelDocument::DocDrawOnDevice(int sheet, GDC* dc, double s, int quarterTurns, const TPoint* origin, void*) {
    const MbRect r = SheetRect(sheet);
    MakePicture();
    DrawPlaced(dc, r, s, quarterTurns, origin, [&](GrDraw2D& tool) {
        tool.DrawRectangle(r, 1, false, 0);
        // The maker's objects are already in the sheet's millimetres and need no shifting. After a
        // failure picture_ is not used, even if the maker left objects in it; two diagonals and
        // the file name stand in for it.
        if (pictureMade_) {
            for (const GrObject& o : picture_)
                if (r.Overlaps(o.Bounds())) DrawObject(tool, o, ObjsOpt::opt.GetPen(o.pen), false);
            return;
        }
        tool.DrawLine({r.x1, r.y1}, {r.x2, r.y2}, 2);
        tool.DrawLine({r.x1, r.y2}, {r.x2, r.y1}, 2);
        tool.DrawText({r.x1 + 3, r.y1 + 3}, 5, 0, modelFile, 1);
    });
}

namespace {

// Draws a sheet at full size on a device of the page's size with the printing variables at the
// device's resolution, the pens at their widths on paper.
void DrawSheetOn(VelmarDocument& doc, int sheet, HDC dc) {
    const int devDpi = GetDeviceCaps(dc, LOGPIXELSX);
    SyVars::mode = 2;
    SyVars::SetResolution(devDpi, devDpi);
    ObjsOpt::opt.SetPaperPenMode(1.0f, false, false);
    // The wrapper does not own the device: the callers still need the handle to close the metafile
    // or write the recording.
    GDC gdc(dc, GDC::NoAutoDelete);
    const TPoint origin(0, 0);
    doc.DocDrawOnDevice(sheet, &gdc, 1.0, 0, &origin, nullptr);
    ObjsOpt::opt.SetScreenPenMode();
}

// A recording device of a sheet's size at dpi, the sheet drawn on it; null when none can be made.
HDC RecordSheet(VelmarDocument& doc, int sheet, int dpi) {
    const MbRect r = doc.SheetRect(sheet);
    // Millimetres become device dots: 210 mm at 300 dpi is 2480.3, rounded to 2480. The minimum of
    // 1 keeps an empty sheet from asking for a device of no size.
    const int width = std::max(1, int(std::lround(r.GetWidth() * dpi / 25.4)));
    const int height = std::max(1, int(std::lround(r.GetHeight() * dpi / 25.4)));
    HDC dc = velmar::win::CreateRecordingDC(velmar::win::DeviceKind::Printer, dpi, dpi, width, height);
    if (dc) DrawSheetOn(doc, sheet, dc);
    // The caller owns the device and has to release it with DeleteDC.
    return dc;
}

} // namespace

bool RenderDocumentSheet(VelmarDocument& doc, int sheet, const std::string& path, int dpi) {
    const MbRect r = doc.SheetRect(sheet);
    const std::string ext = std::filesystem::path(path).extension().string();
    HDC dc = nullptr;
    if (ext == ".emf") {
        // The frame of an enhanced metafile is given in hundredths of a millimetre, so a width of
        // 210 mm becomes 21000. The dpi argument plays no part for metafiles; DrawSheetOn reads
        // the resolution from the device.
        const RECT frame{0, 0, LONG(std::lround(r.GetWidth() * 100)), LONG(std::lround(r.GetHeight() * 100))};
        dc = CreateEnhMetaFileA(nullptr, path.c_str(), &frame, nullptr);
    } else if (ext == ".wmf") {
        dc = CreateMetaFileA(path.c_str());
    } else {
        dc = RecordSheet(doc, sheet, dpi);
        const bool written = dc && velmar::win::WriteRecording(dc, path);
        if (dc) DeleteDC(dc);
        return written;
    }
    DrawSheetOn(doc, sheet, dc);
    // Closing the device finishes the file and returns a metafile handle; deleting that handle
    // frees it and leaves the file on disk.
    if (ext == ".emf") return DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    return DeleteMetaFile(CloseMetaFile(dc));
}

bool RenderDocumentPdf(VelmarDocument& doc, const std::string& path, int dpi,
                       const std::function<bool(int)>& drawn) {
    std::vector<HDC> pages;
    bool complete = true;
    for (int s = 0; s < doc.DocSheetCount() && complete; ++s) {
        HDC dc = RecordSheet(doc, s, dpi);
        // The page is stored before drawn is asked, so a page at which the caller stops is
        // released below as well.
        if (dc) pages.push_back(dc);
        complete = dc && (!drawn || drawn(s));
    }
    // Sheets stay in memory until the last is drawn, so a failed or stopped run writes no file. A
    // document without sheets also gives false.
    const bool written = complete && !pages.empty() && velmar::win::WriteRecordingPages(pages, path);
    for (HDC dc : pages) DeleteDC(dc);
    return written;
}
