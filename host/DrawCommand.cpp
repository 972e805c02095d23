// velmar draw MODEL OUT.pdf|png|emf|wmf: the standard projection views of a model, hidden lines
// removed and drawn dashed, laid out on a drawing sheet by libdrafthook's view server and drawn
// into a picture.
#include "host/DrawCommand.h"

#include "drafthook/Draft3DServer.h"
#include "host/CommandLine.h"
#include "host/LeftOut.h"
#include "host/ModelExchange.h"
#include "host/ModuleLoader.h"
#include "host/RenderCommand.h"
#include "host/SafeOutput.h"
#include "host/TerminalProgress.h"
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/modelitem/StandardViews.h"
#include "hostapi/platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

// Pens of the drawing: visible lines, hidden lines, texts.
constexpr int kVisiblePen = 1, kHiddenPen = 4, kTextPen = 2;
// Points of a curve drawn as a polyline.
constexpr int kPolylinePoints = 48;

// The standard views by the names the user gives: the kernel's view number, the label the
// drawing gives it, and its place in a grid of four columns and three rows (from the top left) in
// first-angle projection: the front view with the top view below it, the bottom view above it, the
// left view on its right, the right view on its left and the rear view beyond the left view; the
// isometric view apart, below the left view.
struct StandardView {
    const char* name;
    int number;
    const char* label;
    int column, row;
};
const StandardView kStandardViews[] = {
    {"front", 1, "Front", 1, 1},   {"rear", 2, "Rear", 3, 1}, {"top", 3, "Top", 1, 2},
    {"bottom", 4, "Bottom", 1, 0}, {"left", 5, "Left", 2, 1}, {"right", 6, "Right", 0, 1},
    {"iso", 7, "Isometric", 2, 2},
};

// Standard scales of drawings, largest first.
const double kScales[] = {100,   50,   40,       20,   10,    5,      4,        2.5,     2,
                          1,     0.5,  0.4,      0.25, 0.2,   0.1,    1 / 15.0, 0.05,    0.04,
                          0.025, 0.02, 1 / 75.0, 0.01, 0.005, 0.0025, 0.002,    0.00125, 0.001};

// Room on the sheet: the least gap between views and around them, and the band above each row of
// views that holds their labels, mm.
constexpr double kGap = 10, kLabelBand = 8, kLabelHeight = 5;

struct View {
    const StandardView* standard;
    std::unique_ptr<MdVestigeTable> table;
    MbRect box;
};

// The views laid out on the sheet's field: the width of each used column and the height of each
// used row are those of their largest view at the scale, and the room left over is shared out
// evenly between the gaps.
class SheetLayout {
public:
    SheetLayout(const std::vector<View>& views, const MbRect& field) : field_(field) {
        for (const View& v : views) {
            const double w = v.box.IsEmpty() ? 0 : v.box.GetWidth(),
                         h = v.box.IsEmpty() ? 0 : v.box.GetHeight();
            width_[v.standard->column] = std::max(width_[v.standard->column], w);
            height_[v.standard->row] = std::max(height_[v.standard->row], h);
        }
    }
    // Whether the views fit the field at a scale.
    bool Fits(double scale) const {
        return Spare(width_, scale, 0) >= 0 && Spare(height_, scale, kLabelBand) >= 0;
    }
    // The largest standard scale at which they fit; the smallest where none does.
    double LargestScale() const {
        for (double s : kScales)
            if (Fits(s)) return s;
        return kScales[std::size(kScales) - 1];
    }
    // The centre of a cell on the sheet at a scale.
    MbCartPoint Centre(const StandardView& v, double scale) const {
        return MbCartPoint(field_.x1 + Offset(width_, v.column, scale, 0) + width_.at(v.column) * scale / 2,
                           field_.y2 - Offset(height_, v.row, scale, kLabelBand) -
                               height_.at(v.row) * scale / 2);
    }
    // Where a view's label starts: over the view's left edge, in the band above it.
    MbCartPoint LabelCorner(const View& v, double scale) const {
        const MbCartPoint centre = Centre(*v.standard, scale);
        const double w = v.box.IsEmpty() ? 0 : v.box.GetWidth(), h = v.box.IsEmpty() ? 0 : v.box.GetHeight();
        return MbCartPoint(centre.x - w * scale / 2, centre.y + h * scale / 2 + kLabelBand - kLabelHeight);
    }

private:
    // The room left over along a side of the field when the used lines of cells and the least gaps
    // take theirs.
    static double Spare(const std::map<int, double>& sizes, double length, double scale, double band) {
        double used = kGap;
        for (const auto& entry : sizes) used += entry.second * scale + band + kGap;
        return length - used;
    }
    double Spare(const std::map<int, double>& sizes, double scale, double band) const {
        return Spare(sizes, &sizes == &width_ ? field_.GetWidth() : field_.GetHeight(), scale, band);
    }
    // From the field's start to a line of cells (its band included), its share of the spare room given.
    double Offset(const std::map<int, double>& sizes, int line, double scale, double band) const {
        const double gap = kGap + std::max(0.0, Spare(sizes, scale, band)) / double(sizes.size() + 1);
        double offset = gap;
        for (const auto& [other, size] : sizes) {
            offset += band;
            if (other == line) break;
            offset += size * scale + gap;
        }
        return offset;
    }

    MbRect field_;
    std::map<int, double> width_, height_; // by column and by row: the largest view's, model units
};

void Extend(MbRect& box, const MbCurve& c) {
    for (int i = 0; i <= kPolylinePoints; ++i) {
        MbCartPoint p;
        c.PointOn(c.GetTMin() + (c.GetTMax() - c.GetTMin()) * i / kPolylinePoints, p);
        box.Include(p);
    }
}

// Adds a curve of the view at a scale and offset to the drawing.
void AddCurve(GrDocument& drawing, const MbCurve& c, double scale, const MbVector& shift, int pen) {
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
        drawing.objects.push_back(o);
        return;
    }
    if (c.IsA() == pt_Arc) {
        const auto& a = static_cast<const MbArc&>(c);
        const MbVector& A = a.GetAxisA();
        const MbVector& B = a.GetAxisB();
        const double cross = A.x * B.y - A.y * B.x;
        if (std::fabs(A.Length() - B.Length()) < 1e-9 * A.Length() &&
            std::fabs(A.x * B.x + A.y * B.y) < 1e-9 * A.Length() * A.Length()) {
            const double phi = std::atan2(A.y, A.x);
            o.kind = GrObject::Arc;
            o.p1 = place(a.GetCentre());
            o.radius = A.Length() * scale;
            o.a1 = cross > 0 ? phi + a.GetTMin() : phi - a.GetTMax();
            o.a2 = cross > 0 ? phi + a.GetTMax() : phi - a.GetTMin();
            drawing.objects.push_back(o);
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
        drawing.objects.push_back(o);
        previous = p;
    }
}

// A scale given as "a:b", when it is one of the standard scales.
bool ParseScale(const std::string& text, double& scale) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    try {
        std::size_t end = 0;
        const double a = std::stod(text.substr(0, colon), &end);
        if (end != colon) return false;
        const double b = std::stod(text.substr(colon + 1), &end);
        if (end != text.size() - colon - 1 || !(a > 0) || !(b > 0)) return false;
        for (double s : kScales)
            if (std::fabs(a / b - s) <= 1e-9 * s) {
                scale = s;
                return true;
            }
    } catch (const std::exception&) {
    }
    return false;
}

std::string ScaleText(double s) {
    std::ostringstream text;
    if (s >= 1)
        text << s << ":1";
    else
        text << "1:" << 1 / s;
    return text.str();
}

std::string ScaleList() {
    std::string list;
    for (double s : kScales) list += (list.empty() ? "" : ", ") + ScaleText(s);
    return list;
}

std::unique_ptr<D3Document> ModelDocumentOf(const Model& model, const std::string& name) {
    // One unplaced solid is a part; anything else an assembly of placed parts.
    D3Component* top = D3Component::New("", name);
    if (model.lumps.count == 1 && model.lumps[0].placement.IsSingle() && model.lumps[0].solid) {
        top->AddSolid(*model.lumps[0].solid);
    } else {
        for (uint32_t i = 0; i < model.lumps.count; ++i) {
            if (!model.lumps[i].solid) continue;
            D3Component* part = D3Component::New("", name + " " + std::to_string(i + 1));
            part->AddSolid(*model.lumps[i].solid);
            top->AddOccurrence(*part, model.lumps[i].placement);
            part->Release();
        }
    }
    top->fileName = name;
    auto doc = std::make_unique<D3Document>(*top);
    top->Release();
    return doc;
}

} // namespace

int RunDraw(int argc, char** argv) {
    CLI::App app("Lay the standard projection views of a model (any format velmar reads) on a drawing "
                 "sheet, hidden lines dashed, and draw the sheet into a picture.",
                 "velmar draw");
    std::string in, out, viewList = "front,top,left,iso", format = "A3", log, unit, scaleText;
    int dpi = 150;
    bool demo = false;
    std::vector<std::string> files;
    app.add_flag("--demo", demo, "draw the built-in model");
    app.add_option("MODEL OUT", files,
                   "model file (left out with --demo), and the picture: .pdf, .png, .emf or .wmf")
        ->required();
    app.add_option("--views", viewList,
                   "views, separated by commas: front, rear, top, bottom, left, right, iso");
    app.add_option("--page", format, "the drawing sheet: A4 (portrait), A3 or A2 (landscape); default A3")
        ->check(CLI::IsMember({"A4", "A3", "A2"}));
    app.add_option("--dpi", dpi, "resolution of PNG and PDF pages")->check(CLI::Range(minDpi, maxDpi));
    app.add_option("--scale", scaleText,
                   "a standard scale, such as 1:2, 1:1 or 2:1 (default: the largest at which the views fit "
                   "the sheet)");
    AddLogOption(app, log);
    AddUnitOption(app, unit);
    DescribeCommand(app, "velmar draw --views front,top,iso part.stp part.pdf");
    int status = 0;
    if (!ParseArguments(app, argc, argv, status)) return status;
    if (files.size() != (demo ? 1u : 2u)) {
        std::fprintf(stderr, "velmar draw: give MODEL and OUT, or --demo and OUT\n");
        return 2;
    }
    in = demo ? "--demo" : files[0];
    out = files.back();
    const std::string ext = std::filesystem::path(out).extension().string();
    if (ext != ".png" && ext != ".pdf" && ext != ".emf" && ext != ".wmf") {
        std::fprintf(stderr, "velmar draw: %s: the picture must end in .pdf, .png, .emf or .wmf\n",
                     out.c_str());
        return 2;
    }
    std::vector<const StandardView*> asked;
    std::stringstream list(viewList);
    for (std::string item; std::getline(list, item, ',');) {
        const auto known = std::find_if(std::begin(kStandardViews), std::end(kStandardViews),
                                        [&item](const StandardView& v) { return item == v.name; });
        if (known == std::end(kStandardViews)) {
            std::fprintf(stderr,
                         "velmar draw: unknown view '%s' (front, rear, top, bottom, left, right, iso)\n",
                         item.c_str());
            return 2;
        }
        if (std::find(asked.begin(), asked.end(), known) != asked.end()) {
            std::fprintf(stderr, "velmar draw: the %s view is asked for twice\n", item.c_str());
            return 2;
        }
        asked.push_back(known);
    }
    if (asked.empty()) {
        std::fprintf(stderr, "velmar draw: --views names no view\n");
        return 2;
    }
    double givenScale = 0;
    if (!scaleText.empty() && !ParseScale(scaleText, givenScale)) {
        std::fprintf(stderr, "velmar draw: --scale %s: give a standard scale such as 1:2, 1:1 or 2:1 (%s)\n",
                     scaleText.c_str(), ScaleList().c_str());
        return 2;
    }

    if (!demo && !FindReader("draw", in)) return exitUsage;
    // An output that cannot be written is told before the model is read and its views are made.
    const std::unique_ptr<SafeOutput> output = PrepareOutput("draw", out);
    if (!output) return exitFailed;

    IConvertor3D* converter = LoadConverter();
    if (!converter) return exitFailed;
    Model model;
    FileLooks looks;
    const LoadResult loaded = LoadModel(*converter, in, model, "draw", log, unit, &looks);
    if (loaded == LoadResult::noReader) return exitUsage;
    if (loaded == LoadResult::failed) return exitFailed;
    // What the file holds that did not come in is told, and drawn without, as convert writes without it.
    const bool geometryLeftOut = !demo && TellNotRead("draw", in, looks.contents, model);
    // An invalid solid is drawn all the same, and the run fails.
    const SolidsChecked checked = CheckSolids(model, in, "draw", "it is drawn all the same");
    if (checked == SolidsChecked::cancelled) {
        std::fprintf(stderr, "velmar draw: cancelled; %s is not written\n", out.c_str());
        return exitFailed;
    }
    void* module = LoadModule("drafthook");
    auto factory = module ? FindFunction<IfSomething* (*)(int)>(module, "_ClassFactoryImp") : nullptr;
    if (!factory) return 1;
    auto* server = static_cast<IfDraft3DServer*>(factory(kIfDraft3DServer));
    // The drawing's texts are the system's: the model's name enters them once, in its code page.
    const std::string name = demo ? "demo" : ModelName(in);
    if (!demo && !velmar::platform::KeptInCp1251(std::filesystem::path(in).stem().string()))
        std::fprintf(stderr,
                     "velmar draw: warning: the title block names the model \"%s\": code page 1251, the "
                     "drawing's, has no form for some letters of %s\n",
                     velmar::platform::Cp1251ToUtf8(name).c_str(), std::filesystem::path(in).stem().c_str());
    std::unique_ptr<D3Document> doc = ModelDocumentOf(model, name);

    // Hidden-line removal is the long work: the bar moves view by view and names the view at work.
    // A cancel is taken between views; within one, Ctrl-C stops the run a second later.
    TerminalProgress progress;
    progress.Start(int(asked.size()), 1, "hidden lines");
    std::vector<View> views;
    for (const StandardView* standard : asked) {
        const std::string stage = std::string("hidden lines: ") + standard->name + " view, " +
                                  std::to_string(model.lumps.count) +
                                  (model.lumps.count == 1 ? " body" : " bodies");
        progress.Retitle(stage.c_str());
        MbPlacement3D placement;
        MakeStandartOrts(standard->number, placement);
        MbMatrix3D matrix;
        placement.GetMatrixFrom(matrix);
        View v{standard,
               std::unique_ptr<MdVestigeTable>(
                   server->CreateProjection(doc.get(), matrix, 0, nullptr, SArray<unsigned int>(0, 1), true)),
               MbRect()};
        if (!v.table) {
            std::fprintf(stderr, "velmar draw: %s: the %s view could not be made\n", in.c_str(),
                         standard->name);
            server->Release();
            return exitFailed;
        }
        // The view's extent is that of the pieces drawn, visible and hidden.
        for (uint32_t i = 0; i < v.table->count; ++i) {
            const auto* c = dynamic_cast<const MdCurveVestige*>((*v.table)[i]);
            if (!c || c->LineKind() == mlk_Seam) continue;
            for (const auto* list : {c->first, c->second})
                if (list)
                    for (uint32_t k = 0; k < list->count; ++k) Extend(v.box, *(*list)[k]);
        }
        views.push_back(std::move(v));
        if (!progress.Step(1)) break;
    }
    server->Release();
    progress.Complete();
    if (progress.IsCancelled()) {
        std::fprintf(stderr, "velmar draw: cancelled; %s is not written\n", out.c_str());
        return exitFailed;
    }

    GrDocument drawing;
    drawing.name = name;
    const double width = format == "A4" ? 210 : format == "A3" ? 420 : 594;
    const double height = format == "A4" ? 297 : format == "A3" ? 297 : 420;
    drawing.AddSheet(width, height, format);
    // The field inside the frame, above the title block.
    const MbRect field(25, 65, width - 10, height - 10);
    const SheetLayout layout(views, field);
    const double scale = givenScale > 0 ? givenScale : layout.LargestScale();
    if (!layout.Fits(scale))
        std::fprintf(
            stderr, "velmar draw: warning: at %s the views do not fit the %s sheet%s\n",
            ScaleText(scale).c_str(), format.c_str(),
            layout.Fits(layout.LargestScale())
                ? (" (the largest scale that fits is " + ScaleText(layout.LargestScale()) + ")").c_str()
                : "");
    for (const View& v : views) {
        const MbCartPoint centre = layout.Centre(*v.standard, scale);
        const MbCartPoint middle((v.box.x1 + v.box.x2) / 2, (v.box.y1 + v.box.y2) / 2);
        const MbVector shift = v.box.IsEmpty()
                                   ? MbVector(centre.x, centre.y)
                                   : MbVector(centre.x - middle.x * scale, centre.y - middle.y * scale);
        for (uint32_t i = 0; i < v.table->count; ++i) {
            const auto* c = dynamic_cast<const MdCurveVestige*>((*v.table)[i]);
            if (!c || c->LineKind() == mlk_Seam) continue;
            for (const auto& [list, pen] :
                 {std::pair{c->first, kVisiblePen}, std::pair{c->second, kHiddenPen}})
                if (list)
                    for (uint32_t k = 0; k < list->count; ++k)
                        AddCurve(drawing, *(*list)[k], scale, shift, pen);
        }
        GrObject caption;
        caption.kind = GrObject::Text;
        caption.pen = kTextPen;
        caption.height = kLabelHeight;
        caption.text = v.standard->label;
        caption.p1 = layout.LabelCorner(v, scale);
        drawing.objects.push_back(caption);
    }
    GrObject title;
    title.kind = GrObject::Text;
    title.pen = kTextPen;
    title.height = 7;
    title.text = name + "   Scale " + ScaleText(scale);
    title.p1 = MbCartPoint(width - 180, 30);
    drawing.objects.push_back(title);

    if (!RenderDocumentSheet(drawing, 0, output->Path(), dpi)) {
        std::fprintf(stderr, "velmar draw: %s: not written\n", out.c_str());
        return exitFailed;
    }
    if (!CommitOutput("draw", *output)) return exitFailed;
    std::printf("%s: %zu view%s at scale %s on %s\n", out.c_str(), views.size(), views.size() == 1 ? "" : "s",
                ScaleText(scale).c_str(), format.c_str());
    return loaded == LoadResult::loaded && checked == SolidsChecked::valid && !geometryLeftOut ? exitSuccess
                                                                                               : exitFailed;
}
