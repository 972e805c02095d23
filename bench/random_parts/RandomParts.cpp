// Random solids from another system: for each seed of a range, Open CASCADE builds a solid at random
// (boxes, cylinders, balls, cones, tori, prisms, revolutions and lofts, cut, fused and intersected,
// rounded and chamfered, sometimes turned into splines), writes it with its STEP writer, and our
// reader reads the file. Each solid we make must pass the check and have the volume of a solid of
// the part Open CASCADE built, within 1e-4; where Open CASCADE's own reading of the file differs from
// its part, the verdict says so. Every seed gives the same part and the same file each run. One line
// per seed (its verdict and how the part was made), then a summary.
//
//   random_parts FIRST [LAST] [--keep DIR] [--quiet]
//
// --keep writes the STEP file and Open CASCADE's own shape (.brep) of every seed that comes in
// wrong into DIR; --quiet prints only those seeds and the summary. Each seed runs in a process of
// its own, so a crash or a hang (over a minute) is a verdict, not the end of the run.

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/kernel/occt/OcctMass.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/step_file/STEPConverter.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr double kVolumeAgreement = 1.0e-4;
constexpr unsigned kSeedSeconds = 60;

// Draws from the seed's own sequence, the same on every platform (the standard distributions are
// not).
class Draw {
public:
    explicit Draw(unsigned long long seed) : engine_(seed) {}
    double Real(double low, double high) { return low + (high - low) * double(engine_() >> 11) * 0x1.0p-53; }
    int Int(int low, int high) { return low + int(engine_() % (unsigned long long)(high - low + 1)); }
    bool Chance(double p) { return Real(0, 1) < p; }
    gp_Dir Direction() {
        for (;;) {
            const gp_Vec v(Real(-1, 1), Real(-1, 1), Real(-1, 1));
            if (v.Magnitude() > 0.2 && v.Magnitude() <= 1) return gp_Dir(v);
        }
    }
    // Mostly along the axes, as parts are drawn; sometimes any way.
    gp_Ax2 Frame(double spread) {
        const gp_Pnt origin(Real(-spread, spread), Real(-spread, spread), Real(-spread, spread));
        if (Chance(0.5)) {
            static const gp_Dir axes[] = {gp::DZ(), gp::DX(), gp::DY(), -gp::DZ()};
            return gp_Ax2(origin, axes[Int(0, 3)]);
        }
        return gp_Ax2(origin, Direction());
    }

private:
    std::mt19937_64 engine_;
};

struct Part {
    TopoDS_Shape shape;
    std::string recipe;
};

bool Valid(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return false;
    TopExp_Explorer solid(shape, TopAbs_SOLID);
    if (!solid.More()) return false;
    double volume = 0.0;
    OcctBridge::ShapeMass(shape, volume, nullptr);
    return volume > 1.0 && BRepCheck_Analyzer(shape).IsValid();
}

// A closed wire of the plane z = 0 of the frame: a polygon, or a spline through its corners.
TopoDS_Wire Profile(Draw& draw, const gp_Ax2& frame, double size, bool spline) {
    const int corners = draw.Int(3, 7);
    std::vector<gp_Pnt> points;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * M_PI * (i + draw.Real(-0.3, 0.3)) / corners;
        const double radius = size * draw.Real(0.5, 1.0);
        points.push_back(gp_Pnt(frame.Location().XYZ() + radius * std::cos(angle) * frame.XDirection().XYZ() +
                                radius * std::sin(angle) * frame.YDirection().XYZ()));
    }
    if (spline) {
        Handle(TColgp_HArray1OfPnt) poles = new TColgp_HArray1OfPnt(1, corners);
        for (int i = 0; i < corners; ++i) poles->SetValue(i + 1, points[size_t(i)]);
        GeomAPI_Interpolate interpolate(poles, Standard_True, 1e-7);
        interpolate.Perform();
        if (interpolate.IsDone())
            return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(interpolate.Curve()).Edge()).Wire();
    }
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : points) polygon.Add(p);
    polygon.Close();
    return polygon.Wire();
}

// A section of a loft: a circle, an ellipse or a polygon about the point.
TopoDS_Wire Section(Draw& draw, const gp_Ax2& frame, double size) {
    switch (draw.Int(0, 2)) {
    case 0:
        return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(frame, size)).Edge()).Wire();
    case 1:
        return BRepBuilderAPI_MakeWire(
                   BRepBuilderAPI_MakeEdge(gp_Elips(frame, size, size * draw.Real(0.4, 0.9))).Edge())
            .Wire();
    default:
        return Profile(draw, frame, size, false);
    }
}

Part Primitive(Draw& draw) {
    const gp_Ax2 frame = draw.Frame(15);
    switch (draw.Int(0, 7)) {
    case 0:
        return {BRepPrimAPI_MakeBox(frame, draw.Real(10, 60), draw.Real(10, 60), draw.Real(10, 60)).Shape(),
                "box"};
    case 1:
        return {BRepPrimAPI_MakeCylinder(frame, draw.Real(3, 25), draw.Real(10, 60)).Shape(), "cylinder"};
    case 2:
        return {BRepPrimAPI_MakeSphere(frame, draw.Real(5, 30)).Shape(), "ball"};
    case 3: {
        const double r1 = draw.Real(5, 25), r2 = draw.Chance(0.3) ? 0.0 : draw.Real(1, 20);
        return {BRepPrimAPI_MakeCone(frame, r1, r2, draw.Real(10, 50)).Shape(),
                r2 == 0 ? "cone to a point" : "cone"};
    }
    case 4: {
        const double major = draw.Real(10, 30);
        return {BRepPrimAPI_MakeTorus(frame, major, major * draw.Real(0.1, 0.6)).Shape(), "torus"};
    }
    case 5: {
        const bool spline = draw.Chance(0.4);
        const TopoDS_Face face =
            BRepBuilderAPI_MakeFace(Profile(draw, frame, draw.Real(8, 30), spline)).Face();
        gp_Vec along(frame.Direction());
        if (draw.Chance(0.3)) along += gp_Vec(draw.Direction()) * 0.5;
        return {BRepPrimAPI_MakePrism(face, along * draw.Real(10, 50)).Shape(),
                spline ? "prism of a spline" : "prism"};
    }
    case 6: {
        // A profile beside the axis, turned about it whole or in part.
        const gp_Ax2 side(frame.Location().Translated(gp_Vec(frame.XDirection()) * draw.Real(12, 25)),
                          frame.YDirection(), frame.XDirection());
        const bool spline = draw.Chance(0.4);
        const TopoDS_Face face =
            BRepBuilderAPI_MakeFace(Profile(draw, side, draw.Real(4, 10), spline)).Face();
        const bool whole = draw.Chance(0.6);
        const double angle = whole ? 2 * M_PI : draw.Real(0.5, 1.8) * M_PI;
        return {BRepPrimAPI_MakeRevol(face, gp_Ax1(frame.Location(), frame.Direction()), angle).Shape(),
                std::string(whole ? "revolution" : "part revolution") + (spline ? " of a spline" : "")};
    }
    default: {
        BRepOffsetAPI_ThruSections loft(Standard_True, draw.Chance(0.3));
        const int sections = draw.Int(2, 3);
        double height = 0.0;
        for (int i = 0; i < sections; ++i) {
            gp_Ax2 at = frame;
            at.Translate(gp_Vec(frame.Direction()) * height +
                         gp_Vec(frame.XDirection()) * draw.Real(-4, 4) * (i > 0));
            loft.AddWire(Section(draw, at, draw.Real(5, 20)));
            height += draw.Real(8, 25);
        }
        loft.CheckCompatibility(Standard_True);
        loft.Build();
        return {loft.IsDone() ? loft.Shape() : TopoDS_Shape(), "loft"};
    }
    }
}

// The edges of a shape in a fixed order, a few of them chosen.
std::vector<TopoDS_Edge> SomeEdges(Draw& draw, const TopoDS_Shape& shape) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, TopAbs_EDGE, map);
    std::vector<TopoDS_Edge> edges;
    const int wanted = draw.Int(1, std::min(6, map.Extent()));
    for (int i = 0; i < wanted && map.Extent() > 0; ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(map(draw.Int(1, map.Extent())));
        if (!BRep_Tool::Degenerated(edge)) edges.push_back(edge);
    }
    return edges;
}

// Runs one step of the recipe; the part stays as it was where the step fails or gives no valid
// solid.
template <class Make> void Step(Part& part, const std::string& what, Make make) {
    try {
        const TopoDS_Shape shape = make(part.shape);
        if (!Valid(shape)) return;
        part.shape = shape;
        part.recipe += ", " + what;
    } catch (const Standard_Failure&) {
    }
}

Part MakePart(unsigned long long seed) {
    Draw draw(seed);
    Part part;
    for (int tries = 0; tries < 20 && part.shape.IsNull(); ++tries) {
        try {
            Part first = Primitive(draw);
            if (Valid(first.shape)) part = first;
        } catch (const Standard_Failure&) {
        }
    }
    const int operations = draw.Int(0, 3);
    for (int i = 0; i < operations; ++i) {
        Part other;
        try {
            other = Primitive(draw);
        } catch (const Standard_Failure&) {
            continue;
        }
        if (!Valid(other.shape)) continue;
        const int kind = draw.Int(0, 9);
        if (kind < 5)
            Step(part, "cut " + other.recipe,
                 [&](const TopoDS_Shape& s) { return BRepAlgoAPI_Cut(s, other.shape).Shape(); });
        else if (kind < 8)
            Step(part, "fused " + other.recipe,
                 [&](const TopoDS_Shape& s) { return BRepAlgoAPI_Fuse(s, other.shape).Shape(); });
        else
            Step(part, "common " + other.recipe,
                 [&](const TopoDS_Shape& s) { return BRepAlgoAPI_Common(s, other.shape).Shape(); });
    }
    if (draw.Chance(0.45)) {
        const double radius = draw.Real(0.5, 4);
        const std::vector<TopoDS_Edge> edges = SomeEdges(draw, part.shape);
        char what[64];
        std::snprintf(what, sizeof what, "%zu edges rounded r %.2f", edges.size(), radius);
        Step(part, what, [&](const TopoDS_Shape& s) {
            BRepFilletAPI_MakeFillet fillet(s);
            for (const TopoDS_Edge& edge : edges) fillet.Add(radius, edge);
            fillet.Build();
            return fillet.IsDone() ? fillet.Shape() : TopoDS_Shape();
        });
    }
    if (draw.Chance(0.3)) {
        const double distance = draw.Real(0.5, 3);
        const std::vector<TopoDS_Edge> edges = SomeEdges(draw, part.shape);
        char what[64];
        std::snprintf(what, sizeof what, "%zu edges chamfered d %.2f", edges.size(), distance);
        Step(part, what, [&](const TopoDS_Shape& s) {
            BRepFilletAPI_MakeChamfer chamfer(s);
            for (const TopoDS_Edge& edge : edges) chamfer.Add(distance, edge);
            chamfer.Build();
            return chamfer.IsDone() ? chamfer.Shape() : TopoDS_Shape();
        });
    }
    if (draw.Chance(0.2))
        Step(part, "made splines",
             [](const TopoDS_Shape& s) { return BRepBuilderAPI_NurbsConvert(s, Standard_True).Shape(); });
    return part;
}

// The volumes of the solids of a shape, ascending; invalid counts those that fail the check.
std::vector<double> SolidVolumes(const TopoDS_Shape& shape, int& invalid) {
    std::vector<double> volumes;
    invalid = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
        double volume = 0.0;
        OcctBridge::ShapeMass(it.Current(), volume, nullptr);
        volumes.push_back(std::abs(volume));
        if (!BRepCheck_Analyzer(it.Current()).IsValid()) ++invalid;
    }
    std::sort(volumes.begin(), volumes.end());
    return volumes;
}

struct Outcome {
    std::string verdict; // "ok", or what is wrong
    bool wrong = false;
    bool judged = true; // false where Open CASCADE made no part to judge by
};

// Whether two lists of ascending volumes agree.
bool SameVolumes(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(std::abs(a[i] - b[i]) <= kVolumeAgreement * b[i])) return false;
    return true;
}

// Our reading of the file judged by the solids of the part written into it. Open CASCADE's own
// reading of the file is noted where it differs from the part: its healing turns some faces of
// balls into the rest of the ball.
Outcome Judge(const fs::path& file, const TopoDS_Shape& part) {
    int partInvalid = 0, occtInvalid = 0;
    const std::vector<double> expected = SolidVolumes(part, partInvalid);
    std::string note;
    STEPControl_Reader reader;
    if (reader.ReadFile(file.c_str()) == IFSelect_RetDone) {
        reader.TransferRoots();
        if (!SameVolumes(SolidVolumes(reader.OneShape(), occtInvalid), expected) || occtInvalid)
            note = "; Open CASCADE's reading differs";
    } else {
        note = "; Open CASCADE cannot read it";
    }

    SArray<MbLump> lumps;
    FileStream data, log;
    FileNameSource names(file.string());
    STEPConverter converter(lumps, data, log, nullptr);
    const bool read = converter.Import(&names, nullptr);
    std::vector<double> volumes;
    std::string fault;
    for (uint32_t i = 0; i < lumps.count; ++i) {
        double volume = 0.0;
        std::string reason;
        if (!OcctBridge::CheckAndMeasure(*lumps[i].solid, &reason, volume, nullptr) && fault.empty())
            fault = "invalid: " + reason;
        volumes.push_back(std::abs(volume));
        ReleaseItem(lumps[i].solid);
    }
    std::sort(volumes.begin(), volumes.end());
    if (log.is_open()) log.close();
    const std::string logged = (read ? "" : " (the import logged problems)") + note;
    if (volumes.empty()) return {"no solid" + logged, true};
    if (volumes.size() != expected.size())
        return {std::to_string(volumes.size()) + " solids of " + std::to_string(expected.size()) + logged,
                true};
    if (!fault.empty()) return {fault + logged, true};
    for (size_t i = 0; i < volumes.size(); ++i) {
        const double difference = std::abs(volumes[i] - expected[i]) / expected[i];
        if (!(difference <= kVolumeAgreement)) {
            char text[128];
            std::snprintf(text, sizeof text, "volume %.6g against %.6g (%.1e)", volumes[i], expected[i],
                          difference);
            return {text + logged, true};
        }
    }
    return {"ok" + logged, false};
}

// One seed in its own process. What it tells: "made|recipe" and a line feed once the file is
// written (a crash after that is the reader's), then "wrong|judged|verdict".
struct SeedResult {
    bool made = false, wrong = false, judged = false;
    std::string verdict, recipe;
};

SeedResult RunSeed(unsigned long long seed, const fs::path& dir, const fs::path& keep) {
    int pipes[2];
    if (pipe(pipes) != 0) return {false, true, true, "no pipe", ""};
    const pid_t child = fork();
    if (child == 0) {
        close(pipes[0]);
        alarm(kSeedSeconds);
        const auto tell = [&](const std::string& text) {
            return write(pipes[1], text.data(), text.size()) == ssize_t(text.size());
        };
        std::string line;
        try {
            const Part part = MakePart(seed);
            const fs::path file = dir / (std::to_string(seed) + ".stp");
            const fs::path kept = keep / file.filename(), keptShape = keep / (std::to_string(seed) + ".brep");
            STEPControl_Writer writer;
            static const char* const schemas[] = {"AP214IS", "AP203", "AP242DIS"};
            Interface_Static::SetCVal("write.step.schema", schemas[seed % 3]);
            Interface_Static::SetCVal("write.step.unit", "MM");
            Outcome outcome;
            if (part.shape.IsNull() || writer.Transfer(part.shape, STEPControl_AsIs) != IFSelect_RetDone ||
                writer.Write(file.c_str()) != IFSelect_RetDone) {
                outcome = {"Open CASCADE made no part", false, false};
            } else {
                // Kept before the reading, so that a crash leaves them; taken away again when the
                // part comes in right.
                if (!keep.empty()) {
                    fs::copy_file(file, kept, fs::copy_options::overwrite_existing);
                    BRepTools::Write(part.shape, keptShape.c_str());
                }
                if (!tell("made|" + part.recipe + "\n")) _exit(1);
                outcome = Judge(file, part.shape);
                if (!outcome.wrong && !keep.empty()) fs::remove(kept), fs::remove(keptShape);
            }
            fs::remove(file);
            fs::remove(fs::path(file).replace_extension(".log"));
            line = std::string(outcome.wrong ? "1" : "0") + "|" + (outcome.judged ? "1" : "0") + "|" +
                   outcome.verdict;
        } catch (const Standard_Failure& failure) {
            line = std::string("0|0|Open CASCADE failed: ") + failure.GetMessageString();
        }
        _exit(tell(line) ? 0 : 1);
    }
    close(pipes[1]);
    std::string told;
    char buffer[4096];
    for (ssize_t got; (got = read(pipes[0], buffer, sizeof buffer)) > 0;) told.append(buffer, size_t(got));
    close(pipes[0]);
    int status = 0;
    waitpid(child, &status, 0);
    SeedResult result;
    if (told.compare(0, 5, "made|") == 0) {
        const size_t end = told.find('\n');
        result.made = true;
        result.recipe = told.substr(5, end - 5);
        told.erase(0, end == std::string::npos ? told.size() : end + 1);
    }
    if (WIFSIGNALED(status) || told.size() < 4) {
        const char* what = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? "no answer within a minute"
                           : WIFSIGNALED(status)                              ? "crashed"
                                                                              : "no verdict";
        // Before the file was written the fault is Open CASCADE's making of the part.
        result.wrong = result.judged = result.made;
        result.verdict = std::string(result.made ? "reading: " : "Open CASCADE making the part: ") + what;
        return result;
    }
    result.wrong = told[0] == '1';
    result.judged = told[2] == '1';
    result.verdict = told.substr(4);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    std::vector<unsigned long long> range;
    fs::path keep;
    bool quiet = false, usage = false;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        if (!std::strcmp(argv[i], "--keep") && i + 1 < argc)
            keep = argv[++i];
        else if (!std::strcmp(argv[i], "--quiet"))
            quiet = true;
        else if (argv[i][0] >= '0' && argv[i][0] <= '9' &&
                 (range.push_back(std::strtoull(argv[i], &end, 10)), !*end))
            continue;
        else
            usage = true;
    }
    if (usage || range.empty() || range.size() > 2 || (range.size() == 2 && range[1] < range[0])) {
        std::fprintf(stderr, "usage: random_parts FIRST [LAST] [--keep DIR] [--quiet]\n");
        return 2;
    }
    const unsigned long long first = range[0], last = range.size() == 2 ? range[1] : range[0];
    if (!keep.empty()) fs::create_directories(keep);
    char pattern[] = "/tmp/random_parts_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path dir = pattern;

    int judged = 0, wrong = 0, unjudged = 0;
    std::map<std::string, int> kinds;
    for (unsigned long long seed = first; seed <= last; ++seed) {
        const SeedResult result = RunSeed(seed, dir, keep);
        if (result.judged)
            ++judged;
        else
            ++unjudged;
        if (result.wrong) {
            ++wrong;
            // The kind of fault: the verdict without its figures.
            const std::string& verdict = result.verdict;
            ++kinds[verdict.compare(0, 6, "volume") == 0 ? "volume"
                                                         : verdict.substr(0, verdict.find_first_of("(;"))];
        }
        if (!quiet || result.wrong)
            std::printf("%llu %s%s | %s\n", seed, result.wrong ? "WRONG " : "", result.verdict.c_str(),
                        result.recipe.c_str());
        std::fflush(stdout);
    }
    fs::remove_all(dir);
    std::printf("seeds %llu-%llu: %d judged, %d wrong (%.1f%%), %d without a part of Open CASCADE's\n", first,
                last, judged, wrong, judged ? 100.0 * wrong / judged : 0.0, unjudged);
    for (const auto& [kind, count] : kinds) std::printf("  %4d %s\n", count, kind.c_str());
    return wrong ? 1 : 0;
}
