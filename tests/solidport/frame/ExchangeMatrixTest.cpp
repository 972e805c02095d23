// Every sample file, read by our reader of its format, written in every format the system writes
// (SAT, transmit, STEP, IGES as trimmed surfaces and as a manifold solid B-rep, STL at chords in
// proportion to the model) and read back: by our reader, and by Open CASCADE's for STEP, IGES and
// STL. Each cell must give as many solids as the sample gave, each valid, of the same volumes (STL:
// the mesh's volume within 2e-3). Cells that still fail are listed below with their cause; the
// test prints the whole matrix and says when a listed cell comes right.
#include "host/ModelExchange.h"
#include "hostapi/kernel/MbGrid.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "solidport/frame/Convertor3D.h"
#include "tests/solidport/OcctSewnShells.h"
#include "tests/solidport/SampleName.h"
#include "tests/solidport/step_file/OcctStepSolids.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <STEPControl_Reader.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Volume agreement of B-rep cells, and of STL cells (the mesh's chords cut off a little).
constexpr double kVolumeTolerance = 1.0e-6;
constexpr double kMeshTolerance = 2.0e-3;
// Relative accuracy asked of Open CASCADE's adaptive integration of the solids it reads. At 1e-9
// it measures a solid whose faces are bounded by 2D splines of a thousand pieces 1e-6 off (the
// mallet's two cylinders about their intersection), 1e-8 off at 1e-10, and within 1e-10 of the
// closed form at 1e-12; the finer measure costs the matrix no time that shows.
constexpr double kIntegration = 1.0e-12;

struct Written {
    const char* column; // as the matrix names it
    const char* file;   // the extension chooses the writer
    bool brep;          // IGES as a manifold solid B-rep
};
const Written kWritten[] = {{"SAT", "out.sat", false},       {"x_t", "out.x_t", false},
                            {"STEP", "out.stp", false},      {"IGES-surf", "surfaces.igs", false},
                            {"IGES-brep", "brep.igs", true}, {"STL", "out.stl", false}};

// Cells that still fail: sample file, written column, reader ("ours" or "occt"), and why. The
// column "read" lists samples our reader refuses or reads as something other than valid solids.
struct KnownCell {
    const char* sample;
    const char* column;
    const char* reader;
    const char* why;
};
// The threaded insert of Brackets_1515_x2: the file's helical edges of the knurls end up to 1.8e-4
// off the arcs they meet on the cone, so its loop does not close in the cone's parameters. The
// integral across the face, taken from its least angle, counts those gaps by their angle, and a
// cone read back from a surface of revolution runs its angle the other way round the axis: its
// area comes 0.5% under what Green's form along the angle gives both (5.1797, the written 2D
// curves within 1.3e-7 of their edges), where the original's comes 0.5% over.
const char* const kKnurledCone =
    "the knurled cone's loop does not close by the file's gaps, which the integration counts the other "
    "way on the cone read back: the insert 1.1e-3 under its volume";

const std::vector<KnownCell> kKnown = {
    {"BUC50025.igs", "read", "ours", "untrimmed surfaces only: the reader gives an open shell, no solid"},
    {"OCC26138_Torus.igs", "read", "ours", "one trimmed surface of a torus: the reader gives an open shell"},
    {"bad_header.igs", "read", "ours",
     "trimmed surfaces that bound no solid: the reader gives an open shell"},
    {"bug22869_Spring.igs", "read", "ours",
     "the solid of the file's B-rep object (swept B-spline faces) fails the check "
     "(its faces cannot all be turned to one side)"},
    {"bug27333_simple.stp", "read", "ours", "the file holds no solid, only a curve set"},
    {"cube777.sat", "read", "ours", "SAT version 7.0 is above what the SAT reader takes"},
    {"part.xmt_txt", "read", "ours", "the transmit reader refuses schema 5059"},
    {"stock.xmt_txt", "read", "ours", "the transmit reader refuses schema 5059"},
    {"tr8_bv1_ct.stp", "IGES-surf", "occt",
     "a box with two cavities: trimmed surfaces carry no shells, so the cavities' faces are sewn into "
     "closed shells of their own (3 solids of 1)"},
    {"trj6_as1-pe-203.stp", "IGES-surf", "occt",
     "the assembly's solids meet at edges, and the sewing of all the file's trimmed surfaces at once "
     "joins them (2 solids of 18)"},
    {"trj6_c1-ct-203.stp", "STL", "occt",
     "the file's surface model goes into the mesh too, and an open surface bounds no volume to hold the "
     "mesh to"},
    {"part04.features.sat", "IGES-surf", "ours",
     "a part and its features, solids that meet at faces: the sewing of all the file's trimmed surfaces "
     "at once joins them (16 solids of 20)"},
    {"part04.features.sat", "IGES-surf", "occt",
     "a part and its features, solids that meet at faces: the sewing of all the file's trimmed surfaces "
     "at once joins them (7 solids of 20)"},
    // The further samples, written as IGES only.
    {"CTS17806-38038.igs", "read", "ours", "one trimmed face: the reader gives an open shell, no solid"},
    {"OCC131-1.igs", "read", "ours", "one trimmed face: the reader gives an open shell, no solid"},
    {"OCC131-2.igs", "read", "ours", "three surface models, each an open shell: no solid"},
    {"PRO19800.igs", "read", "ours", "one trimmed face: the reader gives an open shell, no solid"},
    {"PRO20359-L15.igs", "read", "ours", "one trimmed face: the reader gives an open shell, no solid"},
    {"PRO20360-T5.igs", "read", "ours", "one trimmed face: the reader gives an open shell, no solid"},
    {"PRO20538-W13.igs", "read", "ours", "one trimmed face: the reader gives an open shell, no solid"},
    {"bug24012_face.igs", "read", "ours", "one trimmed face: the reader gives an open shell, no solid"},
    {"surf114.igs", "read", "ours", "four untrimmed surfaces that bound no solid: an open shell"},
    {"OCC23123-test.step", "IGES-surf", "occt",
     "boxes that meet at faces: the sewing of all the file's trimmed surfaces at once joins two (5 solids "
     "of 6)"},
    {"brep_wv1.stp", "IGES-surf", "occt",
     "a box with cavities: trimmed surfaces carry no shells, so the cavities' faces are sewn into closed "
     "shells of their own (3 solids of 1)"},
    {"bug33569.stp", "IGES-surf", "occt",
     "the part's four bodies lie one inside another with faces in common: the sewing of all the file's "
     "trimmed surfaces at once joins them (0 solids of 4)"},
    {"ec_exhaust-A.stp", "IGES-surf", "occt",
     "two of the solids meet along edges, and the sewing of all the file's trimmed surfaces at once "
     "joins them into one shell and leaves a sliver"},
    {"bug33398.step", "IGES-surf", "occt",
     "the sewing of the file's trimmed surfaces leaves one of the 4 solids without a closed shell"},
    {"linkrods.step", "IGES-surf", "occt",
     "the sewing of the file's trimmed surfaces leaves no closed shell"},
    {"trj12_is1-oc-214.stp", "IGES-surf", "occt",
     "cubes that meet at faces: the sewing of all the file's trimmed surfaces at once joins them (1 solid "
     "of 5)"},
    {"trj2_as1-id-203.stp", "IGES-surf", "occt",
     "the assembly's solids meet: the sewing of all the file's trimmed surfaces at once joins them (5 "
     "solids of 18)"},
    {"trj4_s1-tu-214.stp", "IGES-surf", "occt",
     "the assembly's solids meet: the sewing of all the file's trimmed surfaces at once joins them (7 "
     "solids of 11)"},
    {"trj4_s1-ug-214.stp", "IGES-surf", "occt",
     "the assembly's solids meet: the sewing of all the file's trimmed surfaces at once joins them (8 "
     "solids of 11)"},
    {"trj4_s1-ai-214.stp", "IGES-surf", "occt",
     "two of the assembly's solids have a tube in the same place: the sewing of all the file's trimmed "
     "surfaces at once pairs their faces into shells of their own (9 solids of 8)"},
    {"trj5_s1-in-214.stp", "IGES-surf", "occt",
     "the assembly's solids meet: the sewing of all the file's trimmed surfaces at once joins them (9 "
     "solids of 11)"},
    {"Brackets_1515_x2.step", "IGES-surf", "ours", kKnurledCone},
    {"Brackets_1515_x2.step", "IGES-surf", "occt",
     "the insert's faces are sewn into no closed shell (2 solids of 3)"},
    {"Brackets_1515_x2.step", "IGES-brep", "ours", kKnurledCone},
    {"Brackets_1515_x2.step", "IGES-brep", "occt", kKnurledCone},
};

const KnownCell* Known(const std::string& sample, const std::string& column, const std::string& reader) {
    for (const KnownCell& cell : kKnown)
        if (sample == cell.sample && column == cell.column && reader == cell.reader) return &cell;
    return nullptr;
}

// What a reader made of a file: the signed volume of each solid, sorted, and whether all are valid.
struct Solids {
    bool read = false;
    bool valid = true;
    std::string why;
    std::vector<double> volumes;
};

// keep: where the model read is wanted afterwards.
Solids Ours(IConvertor3D& converter, const std::string& path, Model* keep = nullptr) {
    Solids result;
    const ExchangeFormat* format = FindFormat(path);
    Model own;
    Model& model = keep ? *keep : own;
    if (!format || !format->read) return result;
    format->read(converter, path, model, nullptr);
    result.read = model.lumps.count != 0;
    for (std::uint32_t i = 0; i < model.lumps.count; ++i) {
        // Surface models are held to their faces and area elsewhere.
        if (IsOpenBody(*model.lumps[i].solid)) continue;
        std::string reason;
        if (!OcctBridge::CheckSolid(*model.lumps[i].solid, &reason)) {
            result.valid = false;
            result.why = "invalid: " + reason;
        }
        double volume = 0, area = 0;
        OcctBridge::MassProperties(*model.lumps[i].solid, volume, area);
        result.volumes.push_back(volume);
    }
    std::sort(result.volumes.begin(), result.volumes.end());
    return result;
}

void AddOcctSolid(const TopoDS_Shape& solid, Solids& result) {
    result.volumes.push_back(OcctSolidVolume(solid, kIntegration));
    if (!BRepCheck_Analyzer(solid).IsValid()) {
        result.valid = false;
        result.why = "Open CASCADE finds a solid invalid";
    }
}

// Open CASCADE's reading of a STEP (.stp) or IGES file; a null shape where it reads none.
TopoDS_Shape OcctShapeOf(const std::string& path) {
    STEPControl_Reader step;
    IGESControl_Reader iges;
    XSControl_Reader& reader =
        fs::path(path).extension() == ".stp" ? static_cast<XSControl_Reader&>(step) : iges;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return TopoDS_Shape();
    reader.TransferRoots();
    return reader.OneShape();
}

Solids Occt(const std::string& path) {
    Solids result;
    const std::string extension = fs::path(path).extension().string();
    if (extension == ".stl") {
        const Handle(Poly_Triangulation) mesh = RWStl::ReadFile(path.c_str());
        if (mesh.IsNull()) return result;
        double volume = 0;
        for (int t = 1; t <= mesh->NbTriangles(); ++t) {
            int a, b, c;
            mesh->Triangle(t).Get(a, b, c);
            volume += mesh->Node(a).XYZ().Dot(mesh->Node(b).XYZ().Crossed(mesh->Node(c).XYZ())) / 6;
        }
        result.read = true;
        result.volumes.push_back(volume);
        return result;
    }
    const TopoDS_Shape shape = OcctShapeOf(path);
    if (shape.IsNull()) return result;
    result.read = true;
    TopExp_Explorer solids(shape, TopAbs_SOLID);
    if (solids.More()) {
        for (; solids.More(); solids.Next()) AddOcctSolid(solids.Current(), result);
    } else {
        // Trimmed surfaces: sewn, each closed shell a solid. Closed as Open CASCADE's topology
        // query finds it: the sewing's own flag counts an apex's degenerate edge as a free edge,
        // and so leaves open a cone of Open CASCADE's own making.
        const TopoDS_Compound shells = SewnShells(shape, 1.0e-4);
        for (TopExp_Explorer s(shells, TopAbs_SHELL); s.More(); s.Next()) {
            if (!BRep_Tool::IsClosed(s.Current())) continue;
            ShapeFix_Solid fix;
            AddOcctSolid(fix.SolidFromShell(TopoDS::Shell(s.Current())), result);
        }
    }
    std::sort(result.volumes.begin(), result.volumes.end());
    return result;
}

// STL through the host's writer with chords of 3e-5 of the model's size, taken from a coarse mesh
// (the host's default of 1e-3 takes more than 2e-3 of the volume of round parts).
bool WriteMesh(IConvertor3D& converter, Model& model, const std::string& path) {
    std::vector<std::unique_ptr<MbGrid>> grids;
    std::vector<std::uint32_t> failed;
    if (!TriangulateModel(model, 1.0e6, 0.5, nullptr, grids, failed)) return false;
    MbCartPoint3D low(1e300, 1e300, 1e300), high(-1e300, -1e300, -1e300);
    for (const auto& grid : grids)
        for (std::size_t i = 0; i < grid->PointsCount(); ++i) {
            const MbCartPoint3D& p = grid->GetPoint(i);
            low = MbCartPoint3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = MbCartPoint3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    if (!(high.x >= low.x)) return false;
    WriteOptions options;
    options.deflection = 3.0e-5 * low.DistanceToPoint(high);
    std::uint32_t bodies = 0;
    return FindFormat(path)->write(converter, path, model, nullptr, options, bodies);
}

// Empty when the cell agrees with the sample, else what is wrong.
std::string Compare(const Solids& sample, const Solids& back, bool mesh,
                    double tolerance = kVolumeTolerance) {
    if (!back.read) return "nothing read";
    if (mesh) {
        double total = 0;
        for (double v : sample.volumes) total += v;
        const double error = std::fabs(back.volumes[0] - total) / std::fabs(total);
        if (!(error <= kMeshTolerance)) return "mesh volume off by " + std::to_string(error);
        return "";
    }
    if (back.volumes.size() != sample.volumes.size())
        return std::to_string(back.volumes.size()) + " solids of " + std::to_string(sample.volumes.size());
    if (!back.valid) return back.why;
    for (std::size_t i = 0; i < back.volumes.size(); ++i) {
        const double error = std::fabs(back.volumes[i] - sample.volumes[i]) / std::fabs(sample.volumes[i]);
        if (!(error <= tolerance)) {
            char text[96];
            std::snprintf(text, sizeof text, "volume %.9g for %.9g", back.volumes[i], sample.volumes[i]);
            return text;
        }
    }
    return "";
}

std::vector<fs::path> Samples() {
    return SamplesIn({"sat", "sat_twins", "more/sat", "step", "iges", "xt"},
                     {".sat", ".stp", ".step", ".igs", ".iges", ".x_t", ".xmt_txt"});
}

class ExchangeMatrix : public testing::TestWithParam<fs::path> {
protected:
    void SetUp() override {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        dir_ = fs::temp_directory_path() /
               ("velmar_matrix_" + std::to_string(getpid()) + "_" + GetParam().stem().string());
        // A run killed before its tear-down leaves its folder, and a later process may get its pid.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ExchangeMatrix);

// Reads the sample, writes it in each of the columns and reads every file back, holding the
// solids to the sample's within the tolerance of their volumes; prints the row.
void CheckRow(const fs::path& given, const fs::path& dir, const std::vector<Written>& columns,
              double tolerance) {
    const std::string sample = given.filename().string();
    // A copy of its own: readers write their conversion logs beside the file.
    const fs::path input = dir / ("in" + given.extension().string());
    fs::copy_file(given, input);
    Convertor3D converter;
    const Solids original = Ours(converter, input.string());
    // A sample our reader refuses, or reads as something other than valid solids, is listed with
    // why under the column "read"; its cells are not written (nothing could be held to them, and
    // meshing an invalid solid may not end).
    const KnownCell* unread = Known(sample, "read", "ours");
    if (original.volumes.empty() || !original.valid) {
        const std::string why = original.volumes.empty() ? "no solid read" : original.why;
        std::printf("%s: %s%s\n", sample.c_str(), why.c_str(), unread ? " (listed)" : "");
        if (!unread) ADD_FAILURE() << sample << ": " << why;
        return;
    } else if (unread) {
        std::printf("%s: read right (listed as not: take it off the list)\n", sample.c_str());
    }
    Model model;
    FindFormat(input.string())->read(converter, input.string(), model, nullptr);

    std::ostringstream row;
    row << sample << " (" << original.volumes.size() << " solids"
        << (original.valid ? "" : ", " + original.why) << "):";
    for (const Written& w : columns) {
        const auto started = std::chrono::steady_clock::now();
        const std::string path = (dir / w.file).string();
        WriteOptions options;
        options.brep = w.brep;
        const bool stl = fs::path(path).extension() == ".stl";
        std::uint32_t bodies = 0;
        const bool wrote =
            (stl ? WriteMesh(converter, model, path)
                 : FindFormat(path)->write(converter, path, model, nullptr, options, bodies)) &&
            fs::exists(path);
        const bool occt = stl || fs::path(path).extension() == ".stp" || fs::path(path).extension() == ".igs";
        for (const char* reader : {"ours", "occt"}) {
            const bool ours = std::string(reader) == "ours";
            if ((ours && stl) || (!ours && !occt)) continue;
            std::string fault = wrote ? "" : "not written";
            if (fault.empty())
                fault = Compare(original, ours ? Ours(converter, path) : Occt(path), stl, tolerance);
            const KnownCell* known = Known(sample, w.column, reader);
            row << "  " << w.column << "/" << reader << " "
                << (fault.empty() ? (known ? "ok (listed as failing: take it off the list)" : "ok")
                                  : (known ? "fails as listed (" + fault + ")" : "FAILS (" + fault + ")"));
            if (!known && !unread) {
                EXPECT_EQ(fault, "") << sample << " written as " << w.column << ", read by " << reader;
            }
        }
        row << " ["
            << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
                   .count()
            << " s]";
    }
    std::printf("%s\n", row.str().c_str());
}

TEST_P(ExchangeMatrix, EveryWrittenFormatReadsBack) {
    CheckRow(GetParam(), dir_, std::vector<Written>(std::begin(kWritten), std::end(kWritten)),
             kVolumeTolerance);
}

INSTANTIATE_TEST_SUITE_P(Samples, ExchangeMatrix, testing::ValuesIn(Samples()), SampleName);

// Further STEP samples whose solids our SAT files once brought back wrong: each read by our STEP
// reader, written as SAT and read back gives as many solids, each valid, of the same volumes; and,
// where listed, so do the solids read from the SAT file written as STEP again.
TEST(ExchangeMatrixExtra, StepSolidsComeBackThroughSat) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    const struct {
        const char* file;
        bool stepAgain;
    } samples[] = {
        // A sphere's faces that meet at its pole, one of them from its seam line on (the feet);
        // again as STEP: edges on splines that close without repeating, from their seam on.
        {"more/step/trj4_s1-tu-214.stp", true},
        // Half spheres whose faces run over both poles (the feet).
        {"more/step/trj4_s1-ug-214.stp", false},
    };
    for (const auto& [file, stepAgain] : samples) {
        SCOPED_TRACE(file);
        const fs::path sample = fs::path(VELMAR_SAMPLES_DIR) / file;
        if (!fs::exists(sample)) GTEST_SKIP() << "no " << sample;
        const fs::path dir = fs::temp_directory_path() / ("velmar_sat_back_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A copy of its own: the reader writes its conversion log beside the file.
        const fs::path input = dir / "in.stp", output = dir / "out.sat", again = dir / "again.stp";
        fs::copy_file(sample, input);
        Convertor3D converter;
        Model model;
        const Solids original = Ours(converter, input.string(), &model);
        ASSERT_FALSE(original.volumes.empty());
        ASSERT_TRUE(original.valid) << original.why;
        std::uint32_t bodies = 0;
        ASSERT_TRUE(FindFormat(output.string())
                        ->write(converter, output.string(), model, nullptr, WriteOptions(), bodies));
        Model back;
        EXPECT_EQ(Compare(original, Ours(converter, output.string(), &back), false), "");
        if (stepAgain) {
            ASSERT_TRUE(FindFormat(again.string())
                            ->write(converter, again.string(), back, nullptr, WriteOptions(), bodies));
            EXPECT_EQ(Compare(original, Ours(converter, again.string()), false), "");
        }
        fs::remove_all(dir);
    }
}

// The further STEP and IGES samples written as IGES in both forms: every solid comes back from
// either reader, valid and of its volume within 1e-4 (faces other systems give a few hundredths off
// their surfaces, and the files' own resolutions, keep no more).
class IgesSamples : public ExchangeMatrix {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(IgesSamples);

TEST_P(IgesSamples, WrittenAsIgesReadsBack) {
    CheckRow(GetParam(), dir_, {kWritten[3], kWritten[4]}, 1.0e-4);
}

std::vector<fs::path> FurtherSamples() {
    std::vector<fs::path> files = SamplesIn({"more/step", "more/iges"}, {".stp", ".step", ".igs", ".iges"});
    files.erase(std::remove_if(files.begin(), files.end(), StillDiffering), files.end());
    return files;
}

INSTANTIATE_TEST_SUITE_P(More, IgesSamples, testing::ValuesIn(FurtherSamples()), SampleName);

// What a reader made of an open body: its faces and their area.
struct Faces {
    std::size_t faces = 0;
    double area = 0;
    bool solid = false;
};

Faces OcctFaces(const std::string& path) {
    Faces result;
    const TopoDS_Shape shape = OcctShapeOf(path);
    if (shape.IsNull()) return result;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) ++result.faces;
    result.solid = TopExp_Explorer(shape, TopAbs_SOLID).More();
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    result.area = props.Mass();
    return result;
}

Faces OurFaces(IConvertor3D& converter, const std::string& path, Model& model) {
    Faces result;
    FindFormat(path)->read(converter, path, model, nullptr);
    for (std::uint32_t i = 0; i < model.lumps.count; ++i) {
        result.faces += model.lumps[i].solid->GetFacesCount();
        double volume = 0, area = 0;
        OcctBridge::MassProperties(*model.lumps[i].solid, volume, area);
        result.area += area;
    }
    return result;
}

// Surface models (open bodies) read from IGES and written as STEP, or as IGES in B-rep mode, come
// back as surface models: Open CASCADE reads each file as shells of the faces and area its own IGES
// reader gives the original (1e-4, as the files of other systems hold), and our reader gives back
// the faces and area we wrote. The files: open shells written as trimmed surfaces by Open CASCADE (a box
// without its top, the side of a cylinder), and the surface models among the samples.
TEST(ExchangeMatrixExtra, SurfaceModelsComeBackAsSurfaceModels) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    const fs::path dir = fs::temp_directory_path() / ("velmar_surface_models_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<fs::path> files;
    {
        BRep_Builder builder;
        TopoDS_Shell open;
        builder.MakeShell(open);
        std::size_t i = 0;
        for (TopExp_Explorer f(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), TopAbs_FACE); f.More(); f.Next(), ++i)
            if (i != 5) builder.Add(open, f.Current());
        TopoDS_Face side;
        for (TopExp_Explorer f(BRepPrimAPI_MakeCylinder(5, 10).Shape(), TopAbs_FACE); f.More(); f.Next())
            if (BRepAdaptor_Surface(TopoDS::Face(f.Current())).GetType() == GeomAbs_Cylinder)
                side = TopoDS::Face(f.Current());
        const std::pair<const char*, TopoDS_Shape> made[] = {{"open_box.igs", open},
                                                             {"cylinder_side.igs", side}};
        for (const auto& [name, shape] : made) {
            IGESControl_Controller::Init();
            IGESControl_Writer writer("MM", 0);
            writer.AddShape(shape);
            writer.ComputeModel();
            ASSERT_TRUE(writer.Write((dir / name).c_str()));
            files.push_back(dir / name);
        }
    }
    for (const char* sample : {"iges/BUC50025.igs", "iges/bad_header.igs"}) {
        const fs::path path = fs::path(VELMAR_SAMPLES_DIR) / sample;
        if (!fs::exists(path)) continue;
        fs::copy_file(path, dir / path.filename());
        files.push_back(dir / path.filename());
    }
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const Faces original = OcctFaces(file.string());
        ASSERT_GT(original.faces, 0u);
        Convertor3D converter;
        Model model;
        const Faces read = OurFaces(converter, file.string(), model);
        ASSERT_EQ(model.lumps.count, 1u);
        EXPECT_FALSE(model.lumps[0].solid->GetShell()->CheckClosed());
        const std::string step = (dir / (file.stem().string() + ".stp")).string();
        std::uint32_t bodies = 0;
        ASSERT_TRUE(FindFormat(step)->write(converter, step, model, nullptr, WriteOptions(), bodies));
        // The standard form of a surface model, which Open CASCADE's reader takes as shells.
        EXPECT_EQ(OcctStepEntities(step, STANDARD_TYPE(StepShape_ManifoldSolidBrep)), 0);
        EXPECT_EQ(OcctStepEntities(step, STANDARD_TYPE(StepShape_ShellBasedSurfaceModel)), 1);
        EXPECT_EQ(OcctStepEntities(step, STANDARD_TYPE(StepShape_OpenShell)), 1);
        EXPECT_EQ(OcctStepEntities(step, STANDARD_TYPE(StepShape_ManifoldSurfaceShapeRepresentation)), 1);
        const Faces occt = OcctFaces(step);
        EXPECT_FALSE(occt.solid);
        EXPECT_EQ(occt.faces, original.faces);
        EXPECT_NEAR(occt.area, original.area, 1e-4 * original.area);
        Model back;
        const Faces ours = OurFaces(converter, step, back);
        ASSERT_EQ(back.lumps.count, 1u);
        EXPECT_FALSE(back.lumps[0].solid->GetShell()->IsClosed());
        EXPECT_EQ(ours.faces, read.faces);
        EXPECT_NEAR(ours.area, read.area, 1e-6 * read.area);
        // IGES asked for as a B-rep object (which holds closed shells only): the surface model goes
        // as trimmed surfaces in the same file.
        const std::string brep = (dir / (file.stem().string() + "_brep.igs")).string();
        WriteOptions options;
        options.brep = true;
        ASSERT_TRUE(FindFormat(brep)->write(converter, brep, model, nullptr, options, bodies));
        IGESControl_Reader parse;
        ASSERT_EQ(parse.ReadFile(brep.c_str()), IFSelect_RetDone);
        int trimmed = 0, solids = 0;
        const Handle(IGESData_IGESModel) entities = parse.IGESModel();
        for (int i = 1; i <= entities->NbEntities(); ++i) {
            const int type = entities->Entity(i)->TypeNumber();
            trimmed += type == 144;
            solids += type == 186;
        }
        EXPECT_EQ(solids, 0);
        EXPECT_GT(trimmed, 0);
        const Faces surfaces = OcctFaces(brep);
        EXPECT_EQ(surfaces.faces, original.faces);
        EXPECT_NEAR(surfaces.area, original.area, 1e-4 * original.area);
        Model again;
        const Faces oursAgain = OurFaces(converter, brep, again);
        EXPECT_EQ(oursAgain.faces, read.faces);
        EXPECT_NEAR(oursAgain.area, read.area, 1e-6 * read.area);
    }
    fs::remove_all(dir);
}

} // namespace
