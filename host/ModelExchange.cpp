/*
 * Moves models between exchange files and a list of placed solids, and measures, checks and meshes
 * those solids. A file's extension picks a row of the format table, and the row's functions hand
 * the model's lumps to the converter object. LoadModel runs the reading side: it reads under a log
 * and a progress bar, looks at the file again for its length unit and scales the solids to
 * millimetres, which the default deflection and the size warning count on. Several lumps may share
 * one solid, so work on a solid is done once per pointer and work on a place once per lump.
 */
#include "host/ModelExchange.h"

#include "host/CommandLine.h"
#include "host/ConversionLog.h"
#include "host/LeftOut.h"
#include "host/LogMessages.h"
#include "host/ModuleLoader.h"
#include "host/TerminalProgress.h"
#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/ShellOrientation.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/platform/ExchangeSources.h"
#include "hostapi/platform/Text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

Model::~Model() {
    Clear();
}

// Each lump takes its own reference, so the same pointer may be added repeatedly and Clear can
// release lump by lump without asking who shares a solid.
void Model::Add(MbSolid* solid, const MbMatrix3D& placement) {
    lumps.Add(MbLump(nullptr, AddRefItem(solid), placement));
}

// Releases one reference per lump however the lump came in, so a reader that fills the list
// directly has to leave one on each solid. With the count at 0, a second call, such as the
// destructor's after an explicit Clear, finds nothing to release.
void Model::Clear() {
    for (std::uint32_t i = 0; i < lumps.count; ++i) ReleaseItem(lumps[i].solid);
    lumps.count = 0;
    structure.reset();
}

// Counts pointers, not lumps: the demo model has six lumps on five solids and gives 5. Null solids
// are passed over just as in CheckSolids, which uses this number as the length of its progress
// bar.
std::size_t Model::DistinctSolids() const {
    std::set<const MbSolid*> solids;
    for (std::uint32_t i = 0; i < lumps.count; ++i)
        if (lumps[i].solid) solids.insert(lumps[i].solid);
    return solids.size();
}

// Adds to what the model already holds; nothing is cleared first.
void BuildDemoModel(Model& model) {
    const MbPlacement3D origin;
    auto at = [](double x, double y, double z) {
        MbMatrix3D m;
        m.Move(MbVector3D(x, y, z));
        return m;
    };
    MbSolid* box = CreateBoxSolid(origin, 40, 30, 20);
    model.Add(box, at(0, 0, 0));
    model.Add(box, at(0, 0, 40)); // one solid placed twice
    model.Add(CreateCylinderSolid(origin, 8, 25), at(70, 15, 0));
    model.Add(CreateConeSolid(origin, 10, 4, 20), at(110, 15, 0));
    model.Add(CreateSphereSolid(origin, 10), at(20, 70, 10));
    model.Add(CreateTorusSolid(origin, 12, 3), at(70, 70, 3));
}

IConvertor3D* LoadConverter() {
    // The host keeps the object for the life of the process: its interface has no release.
    static IConvertor3D* converter = nullptr;
    // A failed attempt leaves the pointer null, so the next call tries again; after a success the
    // module is not asked for another object.
    if (converter) return converter;
    void* module = LoadModule("solidport");
    if (!module) return nullptr;
    auto get = FindFunction<GetConvertor3DFunction>(module, "GetConvertor3D");
    converter = get ? get() : nullptr;
    return converter;
}

namespace {

constexpr double pi = 3.14159265358979323846;

// Meshes the whole model first, then hands all the grids over in one call. bodies is 0 after a
// cancel and otherwise the number of grids, so lumps without a solid or without a mesh are not
// counted. One body left out makes the result false even when the file itself was written.
bool WriteSTL(IConvertor3D& converter, const std::string& path, Model& model, IProgressIndicator* progress,
              const WriteOptions& options, std::uint32_t& bodies) {
    const double deflection = options.deflection > 0 ? options.deflection : DefaultDeflection(model);
    // The option is in degrees and the mesher takes radians: the default 15 becomes 15 * pi / 180,
    // about 0.262.
    const double angle = (options.angle > 0 ? options.angle : defaultAngle) * pi / 180;
    std::vector<std::unique_ptr<MbGrid>> grids;
    std::vector<std::uint32_t> failed;
    bodies = 0;
    if (!TriangulateModel(model, deflection, angle, progress, grids, failed)) return false;
    bodies = static_cast<std::uint32_t>(grids.size());
    for (std::uint32_t lump : failed)
        std::fprintf(stderr, "velmar convert: %s: body %u does not mesh; it is left out of the STL file\n",
                     options.source.c_str(), lump);
    RPArray<MbGrid> list(static_cast<std::uint32_t>(grids.size()), 1);
    // The list gets bare pointers while grids stays the owner, so grids has to outlive the export
    // call.
    for (auto& grid : grids) list.Add(grid.get());
    const std::string name = std::filesystem::path(path).stem().string();
    const bool written = converter.ExportSTL(path.c_str(), name.c_str(), list, progress, options.text);
    if (!failed.empty() || !written)
        std::fprintf(stderr, "velmar convert: %s: the STL writer was given %zu of %u bodies%s\n",
                     options.source.c_str(), grids.size(), model.lumps.count,
                     written ? "" : " and reported a problem");
    return written && failed.empty();
}

// Rows of the formats that go through a file-name source and the caller's lumps.
template <bool (IConvertor3D::*Operation)(IFileNameSource*, SArray<MbLump>&, IProgressIndicator*)>
bool Read(IConvertor3D& converter, const std::string& path, Model& model, IProgressIndicator* progress) {
    FileNameSource source(path);
    // The importer is given the model's own list, so the lumps of an earlier read are released
    // before it starts; afterwards they could not be told from the new ones.
    model.Clear();
    return (converter.*Operation)(&source, model.lumps, progress);
}

// The converter's method is a template argument, so each instance is a plain function that fits
// the write pointer of a format row. bodies is set before the call and counts the lumps offered,
// whatever the result.
template <bool (IConvertor3D::*Operation)(IFileNameSource*, SArray<MbLump>&, IProgressIndicator*)>
bool Write(IConvertor3D& converter, const std::string& path, Model& model, IProgressIndicator* progress,
           const WriteOptions& options, std::uint32_t& bodies) {
    // The source's flag runs opposite to the option: without brep it is true, for trimmed
    // surfaces.
    FileNameSource source(path, !options.brep, options.subfigures);
    if (!options.target.empty()) source.ShowAs(options.target);
    bodies = model.lumps.count;
    return (converter.*Operation)(&source, model.lumps, progress);
}

// ImportSAT takes a fourth argument, so it does not fit the Read template and repeats its steps
// here.
bool ReadSAT(IConvertor3D& converter, const std::string& path, Model& model, IProgressIndicator* progress) {
    FileNameSource source(path);
    model.Clear();
    return converter.ImportSAT(&source, model.lumps, progress, nullptr);
}

// A row's name appears in messages and is also what LookAt passes to the module to say which
// format to look for, so it is more than a label. A null reader makes FindReader turn the file
// away. The last column completes the sentence "the file does not start with ...".
const std::vector<ExchangeFormat> formats = {
    {"SAT", "sat", ReadSAT, Write<&IConvertor3D::ExportSAT>, "a complete SAT header"},
    {"IGES", "igs iges", Read<&IConvertor3D::ImportIGES>, Write<&IConvertor3D::ExportIGES>, nullptr},
    {"Parasolid", "x_t xmt_txt", Read<&IConvertor3D::ImportXT>, Write<&IConvertor3D::ExportXT>,
     "a text transmit header (**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz** ... **END_OF_HEADER)"},
    {"STEP", "stp step", ReadSTEP, WriteSTEP, "an exchange file header (ISO-10303-21; HEADER; ... DATA;)"},
    {"STL", "stl", nullptr, WriteSTL, nullptr},
};

} // namespace

std::string ModelName(const std::string& path) {
    return velmar::platform::Utf8ToCp1251(std::filesystem::path(path).stem().string());
}

const std::vector<ExchangeFormat>& ExchangeFormats() {
    return formats;
}

// Only the last extension counts: "PART.STEP" gives "step" and finds the STEP row, while
// "part.stp.bak" gives "bak" and finds none. The pointer leads into the static table, so the
// caller neither frees it nor needs to copy the row.
const ExchangeFormat* FindFormat(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    if (extension.empty()) return nullptr;
    extension.erase(0, 1);
    // The cast to unsigned char matters for names with non-ASCII bytes: tolower is undefined for
    // negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const ExchangeFormat& format : formats) {
        std::istringstream names(format.extensions);
        for (std::string name; names >> name;)
            if (name == extension) return &format;
    }
    return nullptr;
}

// A known format without a reader, such as STL, gets the same message as an unknown extension, so
// a non-null result can be read from without a further test.
const ExchangeFormat* FindReader(const char* command, const std::string& path) {
    const ExchangeFormat* format = FindFormat(path);
    if (format && format->read) return format;
    std::fprintf(stderr, "velmar %s: %s: no reader for its format (see velmar convert --help)\n", command,
                 path.c_str());
    return nullptr;
}

bool ModelBox(const Model& model, MbCartPoint3D& low, MbCartPoint3D& high) {
    // The box starts inside out, so the first point sets both corners. If no point is taken,
    // high.x stays below low.x, and the return value tells this from a box of zero width.
    low = MbCartPoint3D(1e300, 1e300, 1e300);
    high = MbCartPoint3D(-1e300, -1e300, -1e300);
    for (std::uint32_t i = 0; i < model.lumps.count; ++i) {
        const MbLump& lump = model.lumps[i];
        const MbFaceShell* shell = lump.solid ? lump.solid->GetShell() : nullptr;
        if (!shell) continue;
        // The point is taken by value because it is moved from the solid's own coordinates to the
        // lump's place before it is compared; a solid placed twice thus widens the box at both
        // places.
        const auto take = [&](MbCartPoint3D p) {
            p = lump.placement.TransformPoint(p);
            low = MbCartPoint3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = MbCartPoint3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        };
        RPArray<MbCurveEdge> edges(0, 1);
        shell->GetEdgesArray(edges);
        for (std::uint32_t e = 0; e < edges.count; ++e) {
            const MbCurveEdge& edge = *edges[e];
            // Nine points with both ends included: an edge over parameters 0 to 4 is sampled at 0,
            // 0.5, 1 and so on to 4. The box therefore holds the samples and may fall slightly
            // short of a curve that bulges between them.
            for (int k = 0; k <= 8; ++k) {
                MbCartPoint3D p;
                edge.GetCurve().PointOn(
                    edge.GetBegParam() + (edge.GetEndParam() - edge.GetBegParam()) * k / 8, p);
                take(p);
            }
        }
        for (std::size_t f = 0; f < shell->GetFacesCount(); ++f) {
            const MbSurface& surface = shell->GetFace(f)->GetSurface();
            // A face with loops is represented by its edges, sampled above. One without loops may
            // have no edge at all, so a 9 by 9 net over its parameter range stands in.
            if (shell->GetFace(f)->GetLoopsCount() > 0) continue;
            const double u0 = surface.GetUMin(), u1 = surface.GetUMax();
            const double v0 = surface.GetVMin(), v1 = surface.GetVMax();
            for (int k = 0; k <= 8; ++k)
                for (int m = 0; m <= 8; ++m) {
                    MbCartPoint3D p;
                    surface.PointOn(u0 + (u1 - u0) * k / 8, v0 + (v1 - v0) * m / 8, p);
                    take(p);
                }
        }
    }
    return high.x >= low.x;
}

// The demo box alone, 40 x 30 x 20, has a diagonal of about 53.85 and so a deflection of about
// 0.054 mm.
double DefaultDeflection(const Model& model) {
    MbCartPoint3D low, high;
    const double diagonal =
        ModelBox(model, low, high) ? std::hypot(high.x - low.x, high.y - low.y, high.z - low.z) : 0;
    // A model with nothing to measure keeps a fine absolute deflection.
    return diagonal > 0 ? diagonal / 1000 : 0.01;
}

// Grids come out in lump order but without entries for null or failed solids, so a grid's index is
// not its lump's index; failed holds lump indices. After a cancel, grids and failed may be partly
// filled.
bool TriangulateModel(const Model& model, double deflection, double angle, IProgressIndicator* progress,
                      std::vector<std::unique_ptr<MbGrid>>& grids, std::vector<std::uint32_t>& failed) {
    grids.clear();
    failed.clear();
    const auto cancelled = [progress] { return progress && progress->IsCancelled(); };
    // The work is counted in faces, so that one large body shows its progress too.
    std::set<const MbSolid*> solids;
    std::size_t faces = 0;
    for (std::uint32_t i = 0; i < model.lumps.count; ++i)
        if (model.lumps[i].solid && solids.insert(model.lumps[i].solid).second)
            faces += model.lumps[i].solid->GetFacesCount();
    // The total is a size_t and the indicator takes an int, so a huge count is capped rather than
    // wrapped to a negative one.
    if (progress) progress->Start(int(std::min<std::size_t>(faces, INT_MAX)), 1, "meshing faces");
    const auto faceMeshed = [progress] {
        if (progress) progress->Step(1);
    };
    // A solid placed by several lumps is triangulated once; its last lump takes the grid itself, the
    // others a copy, so that no mesh is held twice over.
    std::map<const MbSolid*, std::size_t> placements;
    for (std::uint32_t i = 0; i < model.lumps.count; ++i)
        if (model.lumps[i].solid) ++placements[model.lumps[i].solid];
    std::map<const MbSolid*, std::unique_ptr<MbGrid>> meshes;
    for (std::uint32_t i = 0; i < model.lumps.count; ++i) {
        const MbLump& lump = model.lumps[i];
        if (!lump.solid) continue;
        // The entry is made before meshing and stays null if meshing fails. Later lumps of that
        // solid find it, skip the second attempt and go straight into failed.
        auto [at, added] = meshes.try_emplace(lump.solid);
        if (added) {
            auto local = std::make_unique<MbGrid>();
            if (OcctBridge::Triangulate(*lump.solid, deflection, angle, *local, cancelled, faceMeshed)) {
                // Done once on the shared mesh, before any copy is made, so each placed grid is
                // already in the triangles STL needs.
                local->ConvertQuadranglesToTriangles();
                at->second = std::move(local);
            }
        }
        // Tested before the null check, so a mesh cut short by the user is not reported as a body
        // that does not mesh.
        if (cancelled()) return false;
        if (!at->second) {
            failed.push_back(i);
            continue;
        }
        std::unique_ptr<MbGrid> placed;
        // For a solid with two lumps the count goes from 2 to 1 at the first, which gets a copy,
        // and to 0 at the second, which takes the mesh itself. Taking it earlier would leave later
        // lumps nothing to copy. Each needs its own grid because Transform below changes it in
        // place.
        if (--placements[lump.solid] == 0) {
            placed = std::move(at->second);
        } else {
            placed = std::make_unique<MbGrid>();
            placed->AddGrid(*at->second);
        }
        placed->Transform(lump.placement);
        grids.push_back(std::move(placed));
    }
    if (progress) progress->Finish();
    return true;
}

// An open body leaves early with the B-rep check alone. A closed one goes through the cheapest
// check that answers the question asked, and its shell is then tested for closure and direction. A
// problem found there replaces the reason given by the B-rep check.
SolidReport InspectSolid(const MbSolid& solid, Measure measure) {
    SolidReport report;
    report.faces = solid.GetFacesCount();
    const MbFaceShell* shell = solid.GetShell();
    if (shell) {
        RPArray<MbCurveEdge> edges(0, 1);
        shell->GetEdgesArray(edges);
        report.edges = edges.count;
    }
    report.surface = IsOpenBody(solid);
    if (report.surface) {
        // Only the B-rep check applies to an open shell: it bounds no volume.
        report.valid = OcctBridge::CheckSurfaceModel(solid, &report.reason,
                                                     measure == Measure::sign ? nullptr : &report.area);
        return report;
    }
    // For the sign alone, the faces of a shell of one part tell which way it points at a fraction of
    // the cost of integrating its volume.
    const std::optional<bool> inward = measure == Measure::sign ? SolidPointsInward(solid) : std::nullopt;
    // When the faces have already told the direction, no volume is computed and report.volume
    // stays 0. The test further down must then read inward and not the sign of the volume.
    const bool checked =
        inward ? OcctBridge::CheckSolid(solid, &report.reason)
        : measure == Measure::sign
            ? OcctBridge::CheckAndRoughVolume(solid, &report.reason, report.volume)
            : OcctBridge::CheckAndMeasure(solid, &report.reason, report.volume,
                                          measure == Measure::volumeAndArea ? &report.area : nullptr);
    // The B-rep check takes an open shell, or one turned inside out, for a valid one.
    if (!shell || !shell->CheckClosed())
        report.reason = "the shell is open: an edge does not join two faces";
    else if (inward ? *inward : report.volume < 0)
        report.reason = "the shell is inside out: its volume is negative";
    // Both parts are needed: the B-rep check can pass while the shell tests above have set a
    // reason.
    report.valid = checked && report.reason.empty();
    return report;
}

const char* BodyKind(const SolidReport& report) {
    return report.surface ? "surface model" : "solid";
}

// Invalid solids do not stop the loop, so each is reported; a cancel does, and it outranks invalid
// ones already found. The body number in a warning is the index, from 0, of the first lump that
// places the solid.
SolidsChecked CheckSolids(const Model& model, const std::string& in, const char* command, const char* then) {
    TerminalProgress progress;
    progress.Start(int(model.DistinctSolids()), 1, "checking solids");
    std::set<const MbSolid*> checked;
    SolidsChecked result = SolidsChecked::valid;
    for (std::uint32_t i = 0; i < model.lumps.count; ++i) {
        const MbSolid* solid = model.lumps[i].solid;
        if (!solid || !checked.insert(solid).second) continue;
        const SolidReport report = InspectSolid(*solid, Measure::sign);
        if (!progress.Step(1)) return SolidsChecked::cancelled;
        if (report.valid) continue;
        // The bar is completed before the warning is printed, so that the two do not share a line
        // of the terminal.
        progress.Complete();
        std::fprintf(stderr, "velmar %s: warning: %s: body %u is not a valid %s: %s; %s\n", command,
                     in.c_str(), i, BodyKind(report), report.reason.c_str(), then);
        result = SolidsChecked::invalid;
    }
    return result;
}

namespace {

// Millimetres per unit. The same table gives the names --unit accepts and the factors SettleUnit
// scales by, so a unit added here works in both.
const std::pair<const char*, double> kLengthUnits[] = {{"mm", 1}, {"cm", 10}, {"m", 1000}, {"in", 25.4}};

// Scales every solid of the model once, and the lumps' places with them.
void ScaleModel(Model& model, double factor) {
    std::set<MbSolid*> scaled;
    for (std::uint32_t i = 0; i < model.lumps.count; ++i) {
        MbLump& lump = model.lumps[i];
        // Scaling changes the shared solid in place. With inches, a length of 2 becomes 50.8;
        // without the set, a solid placed twice would be scaled again to 1290.32.
        if (lump.solid && scaled.insert(lump.solid).second) lump.solid->Scale(factor, factor, factor);
        // Row 3 holds the lump's shift, which is a length and belongs to each lump; the rotation
        // rows have no unit and stay as they are.
        lump.placement.SetRow(3, lump.placement.GetRow(3) * factor);
    }
}

// What the file says of itself, through libsolidport, and what it holds where contents is given;
// nothing where it cannot look.
ExchangeFileFacts LookAt(const std::string& path, const ExchangeFormat& format,
                         std::vector<ExchangeFileContent>* contents) {
    using KindFunction = void (*)(const ExchangeFileContent*, void*);
    using LookFunction = int (*)(const char*, const char*, ExchangeFileFacts*, KindFunction, void*);
    ExchangeFileFacts facts;
    void* module = LoadModule("solidport");
    // A lambda without captures converts to the plain function pointer the module calls, so the
    // vector travels separately as the void pointer and is cast back here.
    const KindFunction kind = [](const ExchangeFileContent* content, void* list) {
        static_cast<std::vector<ExchangeFileContent>*>(list)->push_back(*content);
    };
    if (auto look = module ? FindFunction<LookFunction>(module, "LookAtExchangeFile") : nullptr)
        look(path.c_str(), format.name, &facts, contents ? kind : nullptr, contents);
    return facts;
}

// Takes the lengths of a model read from a file that states no unit in the unit given, and warns
// of a unit to doubt.
void SettleUnit(Model& model, const std::string& in, const ExchangeFileFacts& facts, const char* command,
                const std::string& unit) {
    if (!facts.unitStated) {
        // "mm" matches with factor 1, so nothing is scaled and no warning follows: the user has
        // confirmed the unit. An empty unit matches no row and leads to the warning below.
        for (const auto& [name, millimetres] : kLengthUnits)
            if (unit == name && millimetres != 1) ScaleModel(model, millimetres);
        if (unit.empty())
            std::fprintf(stderr,
                         "velmar %s: warning: %s states no length unit: its lengths are taken as "
                         "millimetres (give --unit mm, cm, m or in)\n",
                         command, in.c_str());
    } else if (!unit.empty()) {
        std::fprintf(stderr, "velmar %s: warning: %s states its own length unit: --unit %s is not used\n",
                     command, in.c_str(), unit.c_str());
    }
    MbCartPoint3D low, high;
    if (!ModelBox(model, low, high)) return;
    // Measured after the scaling, so the limits are in millimetres: a model 200 long read as
    // metres is 200000 across and draws the warning. The longest side is used, not the diagonal.
    const double across = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    if (across < 0.1 || across > 1e5)
        std::fprintf(stderr, "velmar %s: warning: %s: the model is %.3g mm across: is its unit right?\n",
                     command, in.c_str(), across);
}

} // namespace

// The option is bound to unit by reference, so the string has to live until the command line has
// been parsed.
void AddUnitOption(CLI::App& app, std::string& unit) {
    std::vector<std::string> names;
    for (const auto& entry : kLengthUnits) names.push_back(entry.first);
    app.add_option("--unit", unit,
                   "the length unit of a file that states none: mm, cm, m or in (default: mm, with a "
                   "warning)")
        ->check(CLI::IsMember(names));
}

// The extension is judged before the file is touched, so a wrong kind of file gives noReader even
// if it does not exist. The demo model returns at once: it needs no unit, and looks is left as it
// was.
LoadResult LoadModel(IConvertor3D& converter, const std::string& in, Model& model, const char* command,
                     const std::string& log, const std::string& unit, FileLooks* looks) {
    if (in == "--demo") {
        BuildDemoModel(model);
        return LoadResult::loaded;
    }
    const ExchangeFormat* format = FindReader(command, in);
    if (!format) return LoadResult::noReader;
    if (!CheckInput(command, in)) return LoadResult::failed;
    bool ok = false, cancelled = false, logged = false;
    {
        // The block ends the message boxes, the log and the bar, in reverse order, before the
        // messages below are printed.
        EnglishMessageBoxes boxes(command);
        ConversionLog conversionLog(command, in, log);
        TerminalProgress progress(std::string("reading ") + format->name);
        // The reader gets the path the log object supplies, while messages and later looks at the
        // file use the user's own path.
        ok = format->read(converter, conversionLog.ReaderPath(), model, &progress);
        cancelled = progress.IsCancelled();
        progress.Complete();
        // The bar is finished before the log is delivered, and a cancelled read delivers none. The
        // result is kept because a refusal without a log line gets an explanation of its own
        // below.
        if (!cancelled) logged = conversionLog.Deliver();
    }
    if (cancelled) {
        std::fprintf(stderr, "velmar %s: cancelled\n", command);
        return LoadResult::failed;
    }
    if (model.lumps.count == 0) {
        // What the file holds that the reader does not take (its wires alone) is said first. An
        // empty file is said to be one; a reader that refuses a file without a log line has
        // stopped at its start.
        std::vector<ExchangeFileContent> contents;
        LookAt(in, *format, &contents);
        TellNotRead(command, in, contents, model);
        std::string why;
        std::error_code error;
        // The overload with an error code keeps a file that cannot be measured from throwing; the
        // reason is then simply not given. An empty STEP file ends as "the STEP reader failed and
        // made no solid: the file is empty".
        if (!ok && std::filesystem::file_size(in, error) == 0 && !error)
            why = ": the file is empty";
        else if (!ok && !logged && format->start)
            why = std::string(": the file does not start with ") + format->start;
        std::fprintf(stderr, "velmar %s: %s: the %s reader %s no solid%s\n", command, in.c_str(),
                     format->name, ok ? "found" : "failed and made", why.c_str());
        return LoadResult::failed;
    }
    // One look serves both the unit and the caller; the contents are collected only if the caller
    // asked for them.
    const ExchangeFileFacts looked = LookAt(in, *format, looks ? &looks->contents : nullptr);
    if (looks) looks->facts = looked;
    // Runs before the reader's result is judged, so a partly read model is in millimetres too.
    SettleUnit(model, in, looked, command, unit);
    if (!ok) {
        std::fprintf(stderr, "velmar %s: %s: the %s reader reported problems; %u %s came in\n", command,
                     in.c_str(), format->name, model.lumps.count, model.lumps.count == 1 ? "body" : "bodies");
        return LoadResult::partial;
    }
    return LoadResult::loaded;
}
