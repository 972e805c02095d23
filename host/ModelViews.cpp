// The standard views of a model made by libdrafthook's view server and laid out on a drawing.
#include "host/ModelViews.h"

#include "drafthook/Draft3DServer.h"
#include "host/ModelExchange.h"
#include "host/ModuleLoader.h"
#include "host/TerminalProgress.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/modelitem/D3Component.h"
#include "hostapi/modelitem/D3Document.h"
#include "hostapi/modelitem/StandardViews.h"
#include "hostapi/platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>

namespace {

// Pens of the drawing: visible lines, hidden lines, texts.
constexpr int kVisiblePen = 1, kHiddenPen = 4, kTextPen = 2;
// Points of a curve drawn as a polyline.
constexpr int kPolylinePoints = 48;

// The number is what MakeViews hands to MakeStandartOrts. Columns count from the left and rows
// from the top, and no two views share a cell: SheetLayout centres a view in its cell, so two in
// one cell would be drawn over each other.
const StandardView kStandardViews[] = {
    {"front", 1, "Front", 1, 1},   {"rear", 2, "Rear", 3, 1}, {"top", 3, "Top", 1, 2},
    {"bottom", 4, "Bottom", 1, 0}, {"left", 5, "Left", 2, 1}, {"right", 6, "Right", 0, 1},
    {"iso", 7, "Isometric", 2, 2},
};

// Room on the sheet: the least gap between views and around them, and the band above each row of
// views that holds their labels, mm.
constexpr double kGap = 10, kLabelBand = 8, kLabelHeight = 5;

// Samples the curve at 49 evenly spaced parameters, both ends included. AddCurve uses the same
// parameters for a polyline, so a curve drawn that way lies wholly within the box.
void Extend(MbRect& box, const MbCurve& c) {
    for (int i = 0; i <= kPolylinePoints; ++i) {
        MbCartPoint p;
        c.PointOn(c.GetTMin() + (c.GetTMax() - c.GetTMin()) * i / kPolylinePoints, p);
        box.Include(p);
    }
}

// Adds a curve of the view at a scale and offset to the drawing.
void AddCurve(std::vector<GrObject>& objects, const MbCurve& c, double scale, const MbVector& shift,
              int pen) {
    // Scales first and shifts after, so the shift is in sheet millimetres and is not scaled
    // itself.
    auto place = [&](const MbCartPoint& p) {
        return MbCartPoint(p.x * scale + shift.x, p.y * scale + shift.y);
    };
    GrObject o;
    o.pen = pen;
    o.style = pen == kHiddenPen ? 4 : 1;
    if (c.IsA() == pt_LineSegment) {
        const auto& s = static_cast<const MbLineSegment&>(c);
        o.kind = GrObject::Line;
        o.p1 = place(s.GetPoint1());
        o.p2 = place(s.GetPoint2());
        objects.push_back(o);
        return;
    }
    if (c.IsA() == pt_Arc) {
        const auto& a = static_cast<const MbArc&>(c);
        const MbVector& A = a.GetAxisA();
        const MbVector& B = a.GetAxisB();
        const double cross = A.x * B.y - A.y * B.x;
        // Only axes of equal length at right angles make a circle's arc; an ellipse's falls
        // through to the polyline. The tolerances are relative to the size of the arc, and an axis
        // A of zero length fails the strict comparison, so it goes to the polyline as well.
        if (std::fabs(A.Length() - B.Length()) < 1e-9 * A.Length() &&
            std::fabs(A.x * B.x + A.y * B.y) < 1e-9 * A.Length() * A.Length()) {
            const double phi = std::atan2(A.y, A.x);
            o.kind = GrObject::Arc;
            o.p1 = place(a.GetCentre());
            o.radius = A.Length() * scale;
            // With B clockwise from A the parameter runs against the angle, so the ends are
            // negated and swapped to keep a1 below a2. For A = (1, 0), B = (0, -1) and t from 0 to
            // pi/2, phi is 0 and the arc goes from -pi/2 to 0. The even scale and the shift leave
            // angles as they are.
            o.a1 = cross > 0 ? phi + a.GetTMin() : phi - a.GetTMax();
            o.a2 = cross > 0 ? phi + a.GetTMax() : phi - a.GetTMin();
            objects.push_back(o);
            return;
        }
    }
    o.kind = GrObject::Line;
    MbCartPoint previous;
    c.PointOn(c.GetTMin(), previous);
    for (int i = 1; i <= kPolylinePoints; ++i) {
        MbCartPoint p;
        c.PointOn(c.GetTMin() + (c.GetTMax() - c.GetTMin()) * i / kPolylinePoints, p);
        o.p1 = place(previous);
        o.p2 = place(p);
        objects.push_back(o);
        previous = p;
    }
}

// The room left over along a side of the field when the used lines of cells and the least gaps
// take theirs.
double SpareAlong(const std::map<int, double>& sizes, double length, double scale, double band) {
    // One gap more than there are lines, hence the start at kGap. Columns of 100 and 50 at scale 1
    // without a band use 10 + 110 + 60 = 180, which leaves 30 of a length of 210; a negative
    // result means that they do not fit.
    double used = kGap;
    for (const auto& entry : sizes) used += entry.second * scale + band + kGap;
    return length - used;
}

std::unique_ptr<D3Document> ModelDocumentOf(const Model& model, const std::string& name) {
    // One unplaced solid is a part; anything else an assembly of placed parts.
    D3Component* top = D3Component::New("", name);
    // The count is tested first, so an empty model is never indexed. A single lump without a solid
    // takes the other branch and gives an assembly with no parts.
    if (model.lumps.count == 1 && model.lumps[0].placement.IsSingle() && model.lumps[0].solid) {
        top->AddSolid(*model.lumps[0].solid);
    } else {
        for (uint32_t i = 0; i < model.lumps.count; ++i) {
            if (!model.lumps[i].solid) continue;
            // Numbered by the lump's place, not by the parts made: when the second of three lumps
            // has no solid, the parts end in 1 and 3.
            D3Component* part = D3Component::New("", name + " " + std::to_string(i + 1));
            part->AddSolid(*model.lumps[i].solid);
            top->AddOccurrence(*part, model.lumps[i].placement);
            part->Release();
        }
    }
    top->fileName = name;
    auto doc = std::make_unique<D3Document>(*top);
    // The creator's own reference is given up only after the component has been handed on, as with
    // each part above.
    top->Release();
    return doc;
}

} // namespace

const StandardView* FindStandardView(const std::string& name) {
    // Names must match exactly, case included. The result points into the static table, so it
    // stays valid and callers may keep it without owning it.
    for (const StandardView& v : kStandardViews)
        if (name == v.name) return &v;
    return nullptr;
}

const std::vector<double>& StandardScales() {
    // The order matters: LargestScale takes the first entry that fits and falls back on the last
    // as the smallest.
    static const std::vector<double> scales = {
        100, 50,       40,   20,   10,    5,    4,        2.5,  2,     1,      0.5,   0.4,     0.25, 0.2,
        0.1, 1 / 15.0, 0.05, 0.04, 0.025, 0.02, 1 / 75.0, 0.01, 0.005, 0.0025, 0.002, 0.00125, 0.001};
    return scales;
}

View::View(const StandardView* standard, MdVestigeTable* table) : standard(standard), table(table) {
    if (!table) return;
    // The view's extent is that of the pieces drawn, visible and hidden.
    for (uint32_t i = 0; i < table->count; ++i) {
        // Draw skips the same pieces; the two tests must stay alike, or the box would no longer be
        // that of the lines drawn and the view would sit off centre in its cell.
        const auto* c = dynamic_cast<const MdCurveVestige*>((*table)[i]);
        if (!c || c->LineKind() == mlk_Seam) continue;
        for (const auto* list : {c->first, c->second})
            if (list)
                for (uint32_t k = 0; k < list->count; ++k) Extend(box, *(*list)[k]);
    }
}
// Defaulted here because the header only declares MdVestigeTable, and the unique_ptr needs the
// whole type to delete it.
View::View(View&&) noexcept = default;
View::~View() = default;

SheetLayout::SheetLayout(const std::vector<View>& views, const MbRect& field) : field_(field) {
    for (const View& v : views) {
        const double w = v.box.IsEmpty() ? 0 : v.box.GetWidth(), h = v.box.IsEmpty() ? 0 : v.box.GetHeight();
        // A first use of a column or row enters it at 0, so a view without lines still takes up a
        // cell with its gaps. A front view of 80 x 60 and a top view of 80 x 40 share column 1, 80
        // wide, and give rows of 60 and 40.
        width_[v.standard->column] = std::max(width_[v.standard->column], w);
        height_[v.standard->row] = std::max(height_[v.standard->row], h);
    }
}

bool SheetLayout::Fits(double scale) const {
    return Spare(width_, scale, 0) >= 0 && Spare(height_, scale, kLabelBand) >= 0;
}

double SheetLayout::LargestScale() const {
    for (double s : StandardScales())
        if (Fits(s)) return s;
    return StandardScales().back();
}

MbCartPoint SheetLayout::Centre(const StandardView& v, double scale) const {
    // Rows are counted downwards while y grows upwards, so heights are taken off the field's upper
    // edge. The at() calls throw for a column or row that no view given to the constructor uses.
    return MbCartPoint(field_.x1 + Offset(width_, v.column, scale, 0) + width_.at(v.column) * scale / 2,
                       field_.y2 - Offset(height_, v.row, scale, kLabelBand) - height_.at(v.row) * scale / 2);
}

// Where a view's label starts: over the view's left edge, in the band above it.
MbCartPoint SheetLayout::LabelCorner(const View& v, double scale) const {
    const MbCartPoint centre = Centre(*v.standard, scale);
    const double w = v.box.IsEmpty() ? 0 : v.box.GetWidth(), h = v.box.IsEmpty() ? 0 : v.box.GetHeight();
    // Measured from the view's own upper edge, not its row's, so the label of a low view stays
    // close to it: it starts 8 - 5 = 3 mm above the view.
    return MbCartPoint(centre.x - w * scale / 2, centre.y + h * scale / 2 + kLabelBand - kLabelHeight);
}

double SheetLayout::Spare(const std::map<int, double>& sizes, double scale, double band) const {
    // The direction is told by the map's address, so callers must pass width_ or height_ itself; a
    // copy of the widths would be measured against the field's height.
    return SpareAlong(sizes, &sizes == &width_ ? field_.GetWidth() : field_.GetHeight(), scale, band);
}

// From the field's start to a line of cells (its band included), its share of the spare room given.
double SheetLayout::Offset(const std::map<int, double>& sizes, int line, double scale, double band) const {
    // Columns of 100 and 50 at scale 1 in a field of 210 leave 30, a third for each of three gaps:
    // 10 + 10 = 20. The second column then starts at 20 + 100 + 20 = 140 and ends 20 before the
    // edge. Where the views do not fit, the gap stays at kGap and they run over the field.
    const double gap = kGap + std::max(0.0, Spare(sizes, scale, band)) / double(sizes.size() + 1);
    double offset = gap;
    for (const auto& [other, size] : sizes) {
        // The map goes through its lines in ascending order, so from the left or the top. The band
        // is added before the test, which puts the offset at the views themselves, below their
        // labels.
        offset += band;
        if (other == line) break;
        offset += size * scale + gap;
    }
    return offset;
}

void SheetLayout::Draw(const std::vector<View>& views, double scale, std::vector<GrObject>& objects) const {
    for (const View& v : views) {
        const MbCartPoint centre = Centre(*v.standard, scale);
        const MbCartPoint middle((v.box.x1 + v.box.x2) / 2, (v.box.y1 + v.box.y2) / 2);
        // Brings the middle of the box onto the cell's centre. With a box from 0 to 100, scale 0.5
        // and centre 80 the shift is 80 - 25 = 55, so the view spans 55 to 105.
        const MbVector shift = v.box.IsEmpty()
                                   ? MbVector(centre.x, centre.y)
                                   : MbVector(centre.x - middle.x * scale, centre.y - middle.y * scale);
        // Each view must have its table here; MakeViews adds none without one.
        for (uint32_t i = 0; i < v.table->count; ++i) {
            const auto* c = dynamic_cast<const MdCurveVestige*>((*v.table)[i]);
            if (!c || c->LineKind() == mlk_Seam) continue;
            for (const auto& [list, pen] :
                 {std::pair{c->first, kVisiblePen}, std::pair{c->second, kHiddenPen}})
                if (list)
                    for (uint32_t k = 0; k < list->count; ++k)
                        AddCurve(objects, *(*list)[k], scale, shift, pen);
        }
        GrObject caption;
        caption.kind = GrObject::Text;
        caption.pen = kTextPen;
        caption.height = kLabelHeight;
        caption.text = v.standard->label;
        caption.p1 = LabelCorner(v, scale);
        objects.push_back(caption);
    }
}

bool MakeViews(const Model& model, const std::string& name, const std::vector<const StandardView*>& asked,
               const char* command, const std::string& in, TerminalProgress* progress,
               std::vector<View>& views) {
    void* module = LoadModule("drafthook");
    // The symbol is looked up only in a loaded module, since dlsym takes a null handle for a
    // search of the whole process. LoadModule and FindSymbol have already told of a failure.
    auto factory = module ? FindFunction<IfSomething* (*)(int)>(module, "_ClassFactoryImp") : nullptr;
    if (!factory) return false;
    auto* server = static_cast<IfDraft3DServer*>(factory(kIfDraft3DServer));
    std::unique_ptr<D3Document> doc = ModelDocumentOf(model, name);
    // Hidden-line removal is the long work: the bar moves view by view and names the view at work.
    // A cancel is taken between views; within one, Ctrl-C stops the run a second later.
    if (progress) progress->Start(int(asked.size()), 1, "hidden lines");
    // Failures leave the loop by break rather than return, so that the server is released and the
    // bar completed on each way out.
    bool made = true;
    for (const StandardView* standard : asked) {
        if (progress) {
            const std::string stage = std::string("hidden lines: ") + standard->name + " view, " +
                                      std::to_string(model.lumps.count) +
                                      (model.lumps.count == 1 ? " body" : " bodies");
            progress->Retitle(stage.c_str());
        }
        MbPlacement3D placement;
        MakeStandartOrts(standard->number, placement);
        MbMatrix3D matrix;
        placement.GetMatrixFrom(matrix);
        MdVestigeTable* table =
            server->CreateProjection(doc.get(), matrix, 0, nullptr, SArray<unsigned int>(0, 1), true);
        if (!table) {
            std::fprintf(stderr, "velmar %s: %s: the %s view could not be made\n", command, in.c_str(),
                         standard->name);
            made = false;
            break;
        }
        // The view takes over the table. It is added before a cancel is looked at, so after a
        // false result the list may hold some of the views.
        views.emplace_back(standard, table);
        if (progress && !progress->Step(1)) {
            made = false;
            break;
        }
    }
    server->Release();
    if (progress) progress->Complete();
    return made;
}

std::string EmptyViews(const std::vector<View>& views) {
    std::vector<std::string> lost;
    for (const View& v : views)
        if (v.box.IsEmpty()) lost.push_back(v.standard->name);
    std::string names;
    // Three lost views give "front, top and iso". MakeModelPicture looks for " and " in the result
    // to choose between "view" and "views".
    for (std::size_t i = 0; i < lost.size(); ++i)
        names += (i == 0 ? "" : i + 1 == lost.size() ? " and " : ", ") + lost[i];
    return names;
}

namespace {

// The command whose documents' models are drawn, named in its messages.
const char* pictureCommand = "render";

bool MakeModelPicture(const ModelDocument& doc, std::vector<GrObject>& picture) {
    std::filesystem::path file(velmar::platform::Cp1251ToUtf8(doc.modelFile));
    if (file.empty()) return false;
    // A relative name is the document's folder's.
    const std::filesystem::path folder = std::filesystem::path(doc.fileName).parent_path();
    // For a document /work/a.vdoc the model b.step becomes /work/b.step. A document name without a
    // folder leaves the model's name relative to the working directory.
    if (file.is_relative() && !folder.empty()) file = folder / file;
    const std::string in = file.string();
    if (!FindReader(pictureCommand, in)) return false;
    IConvertor3D* converter = LoadConverter();
    if (!converter) return false;
    Model model;
    const LoadResult loaded = LoadModel(*converter, in, model, pictureCommand);
    // A model read only in part is still drawn.
    if (loaded != LoadResult::loaded && loaded != LoadResult::partial) return false;
    std::vector<const StandardView*> asked;
    // Each name must be in kStandardViews: MakeViews uses the pointers without testing for null.
    for (const char* name : {"front", "top", "left", "iso"}) asked.push_back(FindStandardView(name));
    std::vector<View> views;
    if (!MakeViews(model, file.stem().string(), asked, pictureCommand, in, nullptr, views)) return false;
    const std::string lost = EmptyViews(views);
    if (!lost.empty()) {
        std::fprintf(
            stderr, "velmar %s: %s: hidden-line removal gave no line of the model in the %s view%s\n",
            pictureCommand, in.c_str(), lost.c_str(), lost.find(" and ") == std::string::npos ? "" : "s");
        return false;
    }
    const SheetLayout layout(views, MbRect(0, 0, doc.width, doc.height));
    const double scale = layout.LargestScale();
    // LargestScale gives the smallest scale even where it is too large, so the fit has to be
    // tested again. The picture is touched only after this last test, and a false result leaves it
    // as it was.
    if (!layout.Fits(scale)) {
        std::fprintf(stderr,
                     "velmar %s: %s: the model's views do not fit a picture of %g x %g mm at any standard "
                     "scale\n",
                     pictureCommand, in.c_str(), doc.width, doc.height);
        return false;
    }
    layout.Draw(views, scale, picture);
    return true;
}

} // namespace

void ShowModelViews(const char* command) {
    // Only the pointer is kept, so the text must outlive every picture made later.
    pictureCommand = command;
    ModelDocument::pictureMaker = MakeModelPicture;
}
