// velmar draw MODEL OUT.pdf|png|emf|wmf: the standard projection views of a model, hidden lines
// removed and drawn dashed, laid out on a drawing sheet by libdrafthook's view server and drawn
// into a picture.
#include "host/DrawCommand.h"

#include "drafthook/Draft3DServer.h"
#include "host/CommandLine.h"
#include "host/ModelExchange.h"
#include "host/ModuleLoader.h"
#include "host/RenderCommand.h"
#include "host/SafeOutput.h"
#include "host/TerminalProgress.h"
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/modelitem/StandardViews.h"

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

const std::map<std::string, int> kViewNumbers = {{"front", 1}, {"rear", 2},  {"top", 3}, {"bottom", 4},
                                                 {"left", 5},  {"right", 6}, {"iso", 7}};

// Where each standard view goes on the sheet, in cells of a 3 x 2 grid (column, row from the top):
// the front view in the middle, the top view below it, the left view on its right, the right view
// on its left (first-angle projection), the isometric view at the top right.
const std::map<int, std::pair<int, int>> kCells = {{1, {1, 0}}, {2, {0, 1}}, {3, {1, 1}}, {4, {2, 1}},
                                                   {5, {2, 0}}, {6, {0, 0}}, {7, {2, 1}}};

struct View {
    int number;
    std::unique_ptr<MdVestigeTable> table;
    MbRect box;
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

// The largest standard scale at which every view fits its cell.
double ChooseScale(const std::vector<View>& views, double cellWidth, double cellHeight) {
    static const double scales[] = {10,  5,   4,    2.5,  2,     1,    0.5,  0.4,   0.25,
                                    0.2, 0.1, 0.05, 0.04, 0.025, 0.02, 0.01, 0.005, 0.001};
    for (double s : scales) {
        bool fits = true;
        for (const View& v : views)
            if (!v.box.IsEmpty() && (v.box.GetWidth() * s > cellWidth || v.box.GetHeight() * s > cellHeight))
                fits = false;
        if (fits) return s;
    }
    return scales[std::size(scales) - 1];
}

std::string ScaleText(double s) {
    std::ostringstream text;
    if (s >= 1)
        text << s << ":1";
    else
        text << "1:" << 1 / s;
    return text.str();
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
    std::string in, out, viewList = "front,top,left,iso", format = "A3", log, unit;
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
    std::vector<int> numbers;
    std::vector<std::string> viewNames; // as the user named them
    std::stringstream list(viewList);
    for (std::string item; std::getline(list, item, ',');) {
        const auto it = kViewNumbers.find(item);
        if (it == kViewNumbers.end()) {
            std::fprintf(stderr,
                         "velmar draw: unknown view '%s' (front, rear, top, bottom, left, right, iso)\n",
                         item.c_str());
            return 2;
        }
        numbers.push_back(it->second);
        viewNames.push_back(item);
    }
    if (numbers.empty()) {
        std::fprintf(stderr, "velmar draw: --views names no view\n");
        return 2;
    }

    if (!demo && !FindReader("draw", in)) return exitUsage;
    // An output that cannot be written is told before the model is read and its views are made.
    const std::unique_ptr<SafeOutput> output = PrepareOutput("draw", out);
    if (!output) return exitFailed;

    IConvertor3D* converter = LoadConverter();
    if (!converter) return exitFailed;
    Model model;
    const LoadResult loaded = LoadModel(*converter, in, model, "draw", log, unit);
    if (loaded == LoadResult::noReader) return exitUsage;
    if (loaded == LoadResult::failed) return exitFailed;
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
    const std::string name = demo ? "demo" : std::filesystem::path(in).stem().string();
    std::unique_ptr<D3Document> doc = ModelDocumentOf(model, name);

    // Hidden-line removal is the long work: the bar moves view by view and names the view at work.
    // A cancel is taken between views; within one, Ctrl-C stops the run a second later.
    TerminalProgress progress;
    progress.Start(int(numbers.size()), 1, "hidden lines");
    std::vector<View> views;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const int n = numbers[k];
        const std::string stage = "hidden lines: " + viewNames[k] + " view, " +
                                  std::to_string(model.lumps.count) +
                                  (model.lumps.count == 1 ? " body" : " bodies");
        progress.Retitle(stage.c_str());
        MbPlacement3D placement;
        MakeStandartOrts(n, placement);
        MbMatrix3D matrix;
        placement.GetMatrixFrom(matrix);
        View v{n,
               std::unique_ptr<MdVestigeTable>(
                   server->CreateProjection(doc.get(), matrix, 0, nullptr, SArray<unsigned int>(0, 1), true)),
               MbRect()};
        if (!v.table) {
            std::fprintf(stderr, "velmar draw: %s: the %s view could not be made\n", in.c_str(),
                         viewNames[k].c_str());
            server->Release();
            return exitFailed;
        }
        for (uint32_t i = 0; i < v.table->count; ++i)
            if (const auto* c = dynamic_cast<const MdCurveVestige*>((*v.table)[i]); c && c->curve)
                Extend(v.box, *c->curve);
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
    const double cellWidth = field.GetWidth() / 3 - 10, cellHeight = field.GetHeight() / 2 - 15;
    const double scale = ChooseScale(views, cellWidth, cellHeight);
    for (const View& v : views) {
        const auto [column, row] = kCells.at(v.number);
        const MbCartPoint centre(field.x1 + (column + 0.5) * field.GetWidth() / 3,
                                 field.y2 - (row + 0.5) * field.GetHeight() / 2);
        const MbCartPoint middle((v.box.x1 + v.box.x2) / 2, (v.box.y1 + v.box.y2) / 2);
        const MbVector shift(centre.x - middle.x * scale, centre.y - middle.y * scale);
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
        caption.height = 5;
        caption.text = GetStandartViewProjectionName(v.number) + 1;
        caption.p1 = MbCartPoint(centre.x - cellWidth / 2, centre.y + cellHeight / 2 + 4);
        drawing.objects.push_back(caption);
    }
    GrObject title;
    title.kind = GrObject::Text;
    title.pen = kTextPen;
    title.height = 7;
    title.text = name + "   М " + ScaleText(scale);
    title.p1 = MbCartPoint(width - 180, 30);
    drawing.objects.push_back(title);

    if (!RenderDocumentSheet(drawing, 0, output->Path(), dpi)) {
        std::fprintf(stderr, "velmar draw: %s: not written\n", out.c_str());
        return exitFailed;
    }
    if (!CommitOutput("draw", *output)) return exitFailed;
    std::printf("%s: %zu view%s at scale %s on %s\n", out.c_str(), views.size(), views.size() == 1 ? "" : "s",
                ScaleText(scale).c_str(), format.c_str());
    return loaded == LoadResult::loaded && checked == SolidsChecked::valid ? exitSuccess : exitFailed;
}
