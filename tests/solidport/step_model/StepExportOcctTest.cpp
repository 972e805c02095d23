// Open CASCADE as the oracle of STEP export: what we write, its reader takes as the same number of
// solids, each valid and of the volume of the solid we wrote; and our own import of what we wrote
// gives the same solids back.

#include "tests/solidport/SampleName.h"
#include "tests/solidport/step_model/StepExport.h"
#include "tests/solidport/step_model/StepImport.h"

#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "solidport/frame/Convertor3D.h"
#include "tests/solidport/step_file/OcctStepSolids.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <gp.hxx>
#include <gp_Ax2.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How far a written 2D curve may stray from its edge at one parameter (millimetres).
constexpr double kPaceGap = 1.0e-6;

double Volume(const MbSolid& solid) {
    double volume = 0, area = 0;
    OcctBridge::MassProperties(solid, volume, area);
    return std::abs(volume);
}

std::vector<double> Sorted(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Exports the lumps, then checks the file against the expected volumes, in any order: Open
// CASCADE's reader and our import both find that many solids, valid and of those volumes.
void CheckExport(StepExport& e, const std::vector<double>& expectedVolumes, double tolerance = 1e-6) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    ASSERT_TRUE(e.Export());
    const std::vector<double> expected = Sorted(expectedVolumes);
    std::vector<double> occt;
    std::size_t invalid = 0;
    ASSERT_TRUE(OcctStepVolumes(e.path, occt, &invalid));
    EXPECT_EQ(invalid, 0u);
    ASSERT_EQ(occt.size(), expected.size());
    for (std::size_t i = 0; i < occt.size(); ++i)
        EXPECT_NEAR(occt[i], expected[i], tolerance * expected[i]) << i;

    StepImport back(e.path);
    EXPECT_TRUE(back.ok) << back.LogText();
    std::vector<double> ours;
    for (uint32_t i = 0; i < back.lumps.count; ++i) {
        // Surface models come back as such; the solids are held to the volumes.
        if (!back.lumps[i].solid->GetShell()->CheckClosed()) continue;
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(*back.lumps[i].solid, &reason)) << reason;
        ours.push_back(Volume(*back.lumps[i].solid));
    }
    ours = Sorted(ours);
    ASSERT_EQ(ours.size(), expected.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_NEAR(ours[i], expected[i], tolerance * expected[i]) << i;
}

MbMatrix3D Turned(double angle, double x, double y, double z) {
    MbMatrix3D m;
    m.Rotate(MbVector3D(1, 1, 0), angle);
    m.Move(MbVector3D(x, y, z));
    return m;
}

struct Primitive {
    const char* name;
    std::function<MbSolid*()> make;
    double volume; // closed form
};

// The kernel's primitives, each as one part at the origin and as an assembly of the part placed
// twice (turned and moved): the volumes of the closed forms.
TEST(StepExportOcct, PrimitivesAsPartsAndAssemblies) {
    const double pi = M_PI;
    const MbPlacement3D origin;
    const std::vector<Primitive> primitives = {
        {"cube", [&] { return CreateBoxSolid(origin, 40, 30, 20); }, 40.0 * 30 * 20},
        {"cylinder", [&] { return CreateCylinderSolid(origin, 8, 25); }, pi * 64 * 25},
        {"cone", [&] { return CreateConeSolid(origin, 10, 4, 20); }, pi * 20 * (100 + 40 + 16) / 3},
        {"pointed cone", [&] { return CreateConeSolid(origin, 10, 0, 20); }, pi * 20 * 100 / 3},
        {"sphere", [&] { return CreateSphereSolid(origin, 10); }, 4.0 / 3 * pi * 1000},
        {"torus", [&] { return CreateTorusSolid(origin, 12, 3); }, 2 * pi * pi * 12 * 9},
    };
    for (const Primitive& p : primitives) {
        SCOPED_TRACE(p.name);
        {
            StepExport part;
            part.Add(p.make());
            CheckExport(part, {p.volume});
        }
        StepExport assembly;
        MbSolid* solid = p.make();
        assembly.Add(solid, Turned(0.7, 100, -20, 5));
        assembly.Add(solid, Turned(-1.9, 0, 300, 0));
        CheckExport(assembly, {p.volume, p.volume});
    }
}

// Solids made by Open CASCADE, written by its writer and read by our import, written by our
// export: a cube with a spherical cavity (a solid of two shells) and a plate whose top and bottom
// faces have two holes each.
TEST(StepExportOcct, CavityAndFacesWithHoles) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    struct Case {
        const char* name;
        std::function<TopoDS_Shape()> make;
    };
    const std::vector<Case> cases = {
        {"cavity",
         [] {
             return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(40, 40, 40).Shape(),
                                    BRepPrimAPI_MakeSphere(gp_Pnt(20, 20, 20), 8).Shape())
                 .Shape();
         }},
        {"two holes",
         [] {
             TopoDS_Shape plate = BRepPrimAPI_MakeBox(60, 30, 5).Shape();
             for (double x : {15.0, 45.0})
                 plate =
                     BRepAlgoAPI_Cut(
                         plate, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 15, -1), gp::DZ()), 6, 7).Shape())
                         .Shape();
             return plate;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Shape shape = c.make();
        GProp_GProps props;
        BRepGProp::VolumeProperties(shape, props);
        const double volume = std::abs(props.Mass());
        const std::string source =
            StepExport::NewPath(std::string("occt_") + (c.name[0] == 'c' ? "cavity" : "holes"));
        {
            STEPControl_Writer writer;
            ASSERT_EQ(writer.Transfer(shape, STEPControl_AsIs), IFSelect_RetDone);
            ASSERT_EQ(writer.Write(source.c_str()), IFSelect_RetDone);
        }
        StepImport in(source);
        ASSERT_TRUE(in.ok) << in.LogText();
        ASSERT_EQ(in.lumps.count, 1u);
        StepExport e;
        e.Add(in.lumps[0].solid, in.lumps[0].placement);
        CheckExport(e, {volume});
        const bool cavity = c.name[0] == 'c';
        EXPECT_EQ(e.Text().find("BREP_WITH_VOIDS") != std::string::npos, cavity);
        fs::remove_all(fs::path(source).parent_path());
    }
}

// The records of a written file by instance number: keyword and arguments as written.
std::map<int, std::string> RecordsByNumber(const std::string& records) {
    std::map<int, std::string> byNumber;
    std::size_t at = records.find('#');
    while (at != std::string::npos) {
        const std::size_t equals = records.find('=', at), end = records.find(";#", at);
        byNumber[std::stoi(records.substr(at + 1, equals - at - 1))] =
            records.substr(equals + 1, (end == std::string::npos ? records.size() : end) - equals - 1);
        at = end == std::string::npos ? end : end + 1;
    }
    return byNumber;
}

// The instance numbers a record refers to, in order.
std::vector<int> References(const std::string& record) {
    std::vector<int> numbers;
    for (std::size_t at = record.find('#'); at != std::string::npos; at = record.find('#', at + 1))
        numbers.push_back(std::stoi(record.substr(at + 1)));
    return numbers;
}

// A face with an outer and two inner loops goes out with the bounds inner 2, inner 1, outer, only
// the last a FACE_OUTER_BOUND: each inner bound's circle is centred where that kernel loop is.
TEST(StepExportOcct, BoundsGoOutInnerLastToFirstThenOuter) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    TopoDS_Shape plate = BRepPrimAPI_MakeBox(60, 30, 5).Shape();
    for (double x : {15.0, 45.0})
        plate = BRepAlgoAPI_Cut(plate,
                                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 15, -1), gp::DZ()), 6, 7).Shape())
                    .Shape();
    const std::string source = StepExport::NewPath("occt_plate");
    STEPControl_Writer writer;
    ASSERT_EQ(writer.Transfer(plate, STEPControl_AsIs), IFSelect_RetDone);
    ASSERT_EQ(writer.Write(source.c_str()), IFSelect_RetDone);
    StepImport in(source);
    ASSERT_TRUE(in.ok) << in.LogText();
    ASSERT_EQ(in.lumps.count, 1u);
    const MbSolid& solid = *in.lumps[0].solid;
    // The middle in x of a kernel loop.
    const auto middle = [](const MbLoop& loop) {
        double low = 1e300, high = -1e300;
        for (std::size_t k = 0; k < loop.GetEdgesCount(); ++k) {
            const MbCurve3D& c = loop.GetOrientedEdge(k)->GetCurveEdge().GetCurve();
            for (int i = 0; i <= 64; ++i) {
                MbCartPoint3D p;
                c.PointOn(c.GetTMin() + (c.GetTMax() - c.GetTMin()) * i / 64, p);
                low = std::min(low, p.x), high = std::max(high, p.x);
            }
        }
        return 0.5 * (low + high);
    };
    std::vector<std::vector<double>> kernel; // the inner loops' middles of each face with holes
    for (std::size_t f = 0; f < solid.GetFacesCount(); ++f)
        if (solid.GetFace(f)->GetLoopsCount() == 3)
            kernel.push_back({middle(*solid.GetFace(f)->GetLoop(1)), middle(*solid.GetFace(f)->GetLoop(2))});
    ASSERT_EQ(kernel.size(), 2u);

    StepExport e;
    e.Add(in.lumps[0].solid, in.lumps[0].placement);
    ASSERT_TRUE(e.Export());
    const std::map<int, std::string> records = RecordsByNumber(e.Records());
    const auto record = [&](int number) {
        const auto found = records.find(number);
        return found == records.end() ? std::string() : found->second;
    };
    // The x of the centre of the circle a bound's first edge lies on.
    const auto centre = [&](const std::string& bound) {
        const std::string loop = record(References(bound)[0]);
        const std::string use = record(References(loop)[0]);
        const std::string edge = record(References(use).back());
        const std::string circle = record(References(edge)[2]);
        EXPECT_EQ(circle.rfind("CIRCLE(", 0), 0u) << circle;
        const std::string point = record(References(record(References(circle)[0]))[0]);
        return std::stod(point.substr(point.find(",(") + 2));
    };
    std::size_t faces = 0;
    for (const auto& [number, text] : records) {
        if (text.rfind("ADVANCED_FACE(", 0) != 0) continue;
        const std::vector<int> refs = References(text);
        if (refs.size() != 4) continue; // three bounds and the surface
        ASSERT_LT(faces, kernel.size());
        EXPECT_EQ(record(refs[0]).rfind("FACE_BOUND(", 0), 0u);
        EXPECT_EQ(record(refs[1]).rfind("FACE_BOUND(", 0), 0u);
        EXPECT_EQ(record(refs[2]).rfind("FACE_OUTER_BOUND(", 0), 0u);
        EXPECT_NEAR(centre(record(refs[0])), kernel[faces][1], 1e-6);
        EXPECT_NEAR(centre(record(refs[1])), kernel[faces][0], 1e-6);
        ++faces;
    }
    EXPECT_EQ(faces, 2u);
    fs::remove_all(fs::path(source).parent_path());
}

std::vector<fs::path> Samples(const char* folder, std::initializer_list<const char*> extensions) {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(VELMAR_SAMPLES_DIR) / folder;
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::directory_iterator(dir))
        for (const char* extension : extensions)
            if (entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<fs::path> SatSamples() {
    std::vector<fs::path> files = Samples("sat", {".sat"});
    for (const fs::path& file : Samples("sat_twins", {".sat"})) files.push_back(file);
    return files;
}

std::vector<fs::path> StepSamples() {
    std::vector<fs::path> files = Samples("step", {".stp", ".step"});
    for (const fs::path& file : Samples("sat_twins", {".stp"})) files.push_back(file);
    return files;
}

// Every STEP sample, the further ones (more/) too but those that do not yet come in right.
std::vector<fs::path> AllStepSamples() {
    std::vector<fs::path> files = StepSamples();
    for (const fs::path& file : Samples("more/step", {".stp", ".step"}))
        if (!StillDiffering(file)) files.push_back(file);
    return files;
}

// One sample file each, so the files run side by side.
class StepExportSatSample : public testing::TestWithParam<fs::path> {};
class StepWrittenAsChecked : public testing::TestWithParam<fs::path> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StepWrittenAsChecked);
class StepExportStepSample : public testing::TestWithParam<fs::path> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StepExportSatSample);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StepExportStepSample);

// A SAT sample read by our SAT import and exported: the volumes of the solids we read.
TEST_P(StepExportSatSample, SolidsAsRead) {
    const fs::path& file = GetParam();
    StepExport e(file.stem().string());
    // The import writes its log beside the data file: read a copy in the export's folder.
    const fs::path copy = fs::path(e.path).parent_path() / file.filename();
    fs::copy_file(file, copy);
    FileNameSource source(copy.string());
    Convertor3D convertor;
    convertor.ImportSAT(&source, e.lumps, nullptr, nullptr);
    if (e.lumps.count == 0) GTEST_SKIP() << "no solid read";
    std::vector<double> volumes;
    for (uint32_t i = 0; i < e.lumps.count; ++i) volumes.push_back(Volume(*e.lumps[i].solid));
    CheckExport(e, volumes);
}

// A STEP sample read by our import and written again: the solids Open CASCADE finds in the
// original file.
TEST_P(StepExportStepSample, SolidsOfTheOriginal) {
    const fs::path& file = GetParam();
    // Its cone solid does not come in valid yet (see the import test), so it cannot go out so.
    if (file.filename() == "pr1sy.stp") GTEST_SKIP() << "cone face short of its apex";
    std::vector<double> expected;
    ASSERT_TRUE(OcctStepVolumes(file, expected));
    StepExport e(file.stem().string() + "_again");
    const fs::path copy = fs::path(e.path).parent_path() / file.filename();
    fs::copy_file(file, copy);
    StepImport in(copy.string());
    EXPECT_EQ(in.ok, !expected.empty()) << in.LogText();
    for (uint32_t i = 0; i < in.lumps.count; ++i) e.Add(in.lumps[i].solid, in.lumps[i].placement);
    if (expected.empty()) {
        // Nothing to write: no file.
        EXPECT_TRUE(e.Export());
        EXPECT_FALSE(e.Written());
        return;
    }
    CheckExport(e, expected);
}

// What the kernel bridge says of each solid read from a sample (its validity and volume, which
// velmar info and convert report) is what Open CASCADE finds in our STEP file of the same solids:
// the volumes within 1e-5, as near as the B-spline surfaces the writer fits keep to the originals.
// Every 2D curve of an edge whose curve goes out as a B-spline, as Open CASCADE makes it of the
// file, runs at its edge's pace: its point on the surface within a micron of the space curve's at
// each parameter, beyond how far that stands off the surface (readers take the two at one
// parameter, and refit, slowly and heavily, those that are not).
TEST_P(StepWrittenAsChecked, ValidityAndVolumeOfEachSolid) {
    const fs::path& file = GetParam();
    StepExport e(file.stem().string() + "_checked");
    const fs::path copy = fs::path(e.path).parent_path() / file.filename();
    fs::copy_file(file, copy);
    StepImport in(copy.string());
    if (in.lumps.count == 0) GTEST_SKIP() << "no solid read";
    std::vector<std::pair<double, bool>> ours;
    std::set<const MbSolid*> distinct;
    for (uint32_t i = 0; i < in.lumps.count; ++i) {
        // Each solid once, as the listing checks it; an open shell goes out as a surface model.
        const MbFaceShell* shell = in.lumps[i].solid->GetShell();
        if (!shell || !shell->IsClosed() || !distinct.insert(in.lumps[i].solid).second) continue;
        double volume = 0;
        std::string reason;
        const bool valid = OcctBridge::CheckAndMeasure(*in.lumps[i].solid, &reason, volume, nullptr);
        ours.emplace_back(std::abs(volume), valid);
        e.Add(in.lumps[i].solid);
    }
    ASSERT_TRUE(e.Export());
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(e.path.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    std::vector<std::pair<double, bool>> theirs;
    for (TopExp_Explorer it(reader.OneShape(), TopAbs_SOLID); it.More(); it.Next())
        theirs.emplace_back(std::abs(OcctSolidVolume(it.Current())),
                            BRepCheck_Analyzer(it.Current()).IsValid());
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_NEAR(ours[i].first, theirs[i].first, 1e-5 * theirs[i].first) << i;
        EXPECT_EQ(ours[i].second, theirs[i].second) << i << ", of volume " << theirs[i].first;
    }
    std::size_t offPace = 0, pcurves = 0;
    OcctPCurve worst;
    for (const OcctPCurve& c : OcctStepPCurves(e.path)) {
        // A seam whose space curve is a line or circle keeps the kernel's 2D curves where no fit
        // at its pace is found.
        if (c.spacePoles == 0) continue;
        ++pcurves;
        if (c.offPace > worst.offPace) worst = c;
        offPace += !(c.offPace <= kPaceGap);
    }
    EXPECT_EQ(offPace, 0u) << offPace << " of " << pcurves
                           << " 2D curves off their edges' pace, the worst by " << worst.offPace
                           << " (degree " << worst.degree << ", " << worst.poles << " poles, on a "
                           << worst.surface << ", its space curve of " << worst.spacePoles << " poles)";
}

// A sample with B-spline edges on spheres and cylinders (arcs written as rational cubics, whose
// parameter is no angle, and curves whose curvature breaks at knots), read and written again: the
// file gives the solids of the original, every 2D curve runs at its edge's pace (see
// ValidityAndVolumeOfEachSolid), and on each kind of surface our 2D curves are no larger, in all and
// at the largest, than those Open CASCADE writes for the same part, which keep to their edges
// a thousand times less near. Lines along the surfaces' parameters went out as segments off the
// arcs' pace, and the images of the breaking curves at five times the poles of their curves.
TEST(StepExportOcct, ImagesOfSplineEdgesKeepNearTheSizeOfTheirCurves) {
    const fs::path file = fs::path(VELMAR_SAMPLES_DIR) / "more" / "step" / "trj4_s1-tu-214.stp";
    if (!fs::exists(file)) GTEST_SKIP() << "no " << file;
    std::vector<double> expected;
    ASSERT_TRUE(OcctStepVolumes(file, expected));
    StepExport e("spline_images_again");
    const fs::path copy = fs::path(e.path).parent_path() / file.filename();
    fs::copy_file(file, copy);
    StepImport in(copy.string());
    for (uint32_t i = 0; i < in.lumps.count; ++i) e.Add(in.lumps[i].solid, in.lumps[i].placement);
    CheckExport(e, expected);
    const fs::path theirs = fs::path(e.path).parent_path() / "theirs.stp";
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(file.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    STEPControl_Writer writer;
    writer.Transfer(reader.OneShape(), STEPControl_AsIs);
    ASSERT_EQ(writer.Write(theirs.c_str()), IFSelect_RetDone);
    // The poles of the 2D curves on each kind of surface, in all and of the largest.
    const auto sizes = [](const std::vector<OcctPCurve>& curves) {
        std::map<std::string, std::pair<int, int>> by;
        for (const OcctPCurve& c : curves) {
            std::pair<int, int>& size = by[c.surface];
            size.first += c.poles;
            size.second = std::max(size.second, c.poles);
        }
        return by;
    };
    const std::map<std::string, std::pair<int, int>> ours = sizes(OcctStepPCurves(e.path)),
                                                     occt = sizes(OcctStepPCurves(theirs));
    for (const char* kind : {"StepGeom_SphericalSurface", "StepGeom_CylindricalSurface"}) {
        ASSERT_TRUE(ours.count(kind) && occt.count(kind)) << kind;
        EXPECT_LE(ours.at(kind).first, occt.at(kind).first) << kind;
        EXPECT_LE(ours.at(kind).second, occt.at(kind).second) << kind;
    }
}

// Samples with B-spline faces, read and written again: each solid's volume as our import reads it
// back is the one it reads from the original to 1e-9, both integrated by Open CASCADE to 1e-12
// (what velmar info prints of each file). Revolutions of circular arcs go out as rational splines,
// with 2D curves fitted at their edges' pace; a fit that took the knot where its surface closes for
// a corner a rounding before its end was cut there when written, its end off its vertex, and the
// loop so left open moved the volume of mainbodyback by 4e-9. (Open CASCADE's reader does not hold
// to that here: it takes some solids of these originals, and of our files alike, parts in 1e-8 off
// what our reader finds.)
TEST(StepExportOcct, SplineFacesReadBackWithTheOriginalsVolume) {
    int samples = 0;
    for (const char* name : {"trj4_s1-tu-214.stp", "bug33398.step"}) {
        const fs::path file = fs::path(VELMAR_SAMPLES_DIR) / "more" / "step" / name;
        if (!fs::exists(file)) continue;
        ++samples;
        StepExport e(file.stem().string() + "_volumes");
        const fs::path copy = fs::path(e.path).parent_path() / file.filename();
        fs::copy_file(file, copy);
        StepImport in(copy.string());
        std::vector<double> original, back;
        std::set<const MbSolid*> distinct;
        for (uint32_t i = 0; i < in.lumps.count; ++i) {
            if (!distinct.insert(in.lumps[i].solid).second) continue;
            original.push_back(Volume(*in.lumps[i].solid));
            e.Add(in.lumps[i].solid);
        }
        ASSERT_TRUE(e.Export()) << name;
        StepImport read(e.path);
        for (uint32_t i = 0; i < read.lumps.count; ++i) back.push_back(Volume(*read.lumps[i].solid));
        original = Sorted(original), back = Sorted(back);
        ASSERT_EQ(back.size(), original.size()) << name;
        for (std::size_t i = 0; i < back.size(); ++i)
            EXPECT_NEAR(back[i], original[i], 1e-9 * original[i]) << name << ", solid " << i;
    }
    if (samples == 0) GTEST_SKIP() << "no samples";
}

// The mallet's edge between its two cylinders is an intersection curve with no exact form: it goes
// out as a B-spline with a 2D curve on each face, and Open CASCADE's volume of what it reads is
// the closed form's (a handle of radius 10, 325 long from its end to the head's axis, in a head of
// radius 25 and length 100).
TEST(StepExportOcct, IntersectionEdgeKeepsTheMalletExact) {
    const fs::path file = fs::path(VELMAR_SAMPLES_DIR) / "sat_twins" / "mallet.sat";
    if (!fs::exists(file)) GTEST_SKIP() << "no " << file;
    // The handle's part inside the head's circle x^2 + z^2 = 625 (x = 10 sin t), by the trapezoid
    // rule over a whole period (exact to rounding).
    constexpr int n = 4000;
    double inside = 0;
    for (int i = 0; i < n; ++i) {
        const double t = M_PI * i / n;
        inside +=
            200 * std::cos(t) * std::cos(t) * std::sqrt(625 - 100 * std::sin(t) * std::sin(t)) * M_PI / n;
    }
    const double volume = M_PI * 625 * 100 + M_PI * 100 * 325 - inside;
    StepExport e("mallet");
    const fs::path copy = fs::path(e.path).parent_path() / file.filename();
    fs::copy_file(file, copy);
    FileNameSource source(copy.string());
    Convertor3D convertor;
    convertor.ImportSAT(&source, e.lumps, nullptr, nullptr);
    ASSERT_EQ(e.lumps.count, 1u);
    ASSERT_TRUE(e.Export());
    EXPECT_NE(e.Text().find("SURFACE_CURVE("), std::string::npos);
    std::vector<double> occt;
    std::size_t invalid = 0;
    ASSERT_TRUE(OcctStepVolumes(e.path, occt, &invalid));
    ASSERT_EQ(occt.size(), 1u);
    EXPECT_EQ(invalid, 0u);
    EXPECT_NEAR(occt[0], volume, 1e-7 * volume);
}

// A face alone, the one face of an open body, is written as a surface model: Open CASCADE reads it
// back as a face outside any solid, with its area, and so does our import, as an open body: each
// face of the primitives in turn, their areas adding up to the closed form of the whole.
TEST(StepExportOcct, LoneFaceReadsBackWithItsArea) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    const double pi = M_PI;
    const MbPlacement3D origin;
    const struct {
        const char* name;
        std::function<MbSolid*()> make;
        double area;
    } primitives[] = {
        {"cube", [&] { return CreateBoxSolid(origin, 20, 20, 20); }, 6 * 400},
        {"cylinder", [&] { return CreateCylinderSolid(origin, 8, 25); }, 2 * pi * 8 * 25 + 2 * pi * 64},
        {"pointed cone", [&] { return CreateConeSolid(origin, 10, 0, 20); },
         pi * 10 * std::hypot(10, 20) + pi * 100},
        {"sphere", [&] { return CreateSphereSolid(origin, 10); }, 4 * pi * 100},
    };
    for (const auto& p : primitives) {
        SCOPED_TRACE(p.name);
        MbSolid* solid = p.make();
        solid->AddRef();
        double sum = 0;
        for (std::size_t f = 0; f < solid->GetFacesCount(); ++f) {
            SCOPED_TRACE(f);
            auto* shell = new MbFaceShell();
            shell->AddFace(*solid->GetFace(f));
            StepExport e("lone");
            e.Add(new MbSolid(shell, nullptr));
            ASSERT_TRUE(e.Export());
            STEPControl_Reader reader;
            ASSERT_EQ(reader.ReadFile(e.path.c_str()), IFSelect_RetDone);
            ASSERT_GT(reader.TransferRoots(), 0);
            const TopoDS_Shape shape = reader.OneShape();
            int faces = 0;
            for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) ++faces;
            EXPECT_EQ(faces, 1);
            // The sphere's one face closes on itself: a solid.
            const bool closed = std::string(p.name) == "sphere";
            EXPECT_EQ(OcctStepEntities(e.path, STANDARD_TYPE(StepShape_ShellBasedSurfaceModel)),
                      closed ? 0 : 1);
            EXPECT_EQ(TopExp_Explorer(shape, TopAbs_SOLID).More(), closed);
            GProp_GProps props;
            BRepGProp::SurfaceProperties(shape, props);
            EXPECT_GT(props.Mass(), 0.0);
            sum += props.Mass();
            StepImport back(e.path);
            ASSERT_EQ(back.lumps.count, 1u);
            const MbSolid& body = *back.lumps[0].solid;
            EXPECT_EQ(body.GetFacesCount(), 1u);
            EXPECT_EQ(body.GetShell()->IsClosed(), closed);
            double volume = 0, area = 0;
            ASSERT_TRUE(OcctBridge::MassProperties(body, volume, area));
            EXPECT_NEAR(area, props.Mass(), 1e-9 * area);
        }
        EXPECT_NEAR(sum, p.area, 1e-9 * p.area);
        solid->Release();
    }
}

// A face of a cylinder of radius 10 and height 10 bounded by a generator, an arc of its top circle
// and a curve whose 2D curve bends at a corner, (0, 0) to (0.5, 0.5) to (1.11, 1) in (angle, share
// of the height): that curve has no form within the kernel's approximation tolerance, and went out
// as a B-spline of no points (Open CASCADE's reader crashed on it). It goes out as a fit within the
// tolerances files hold their edges to: Open CASCADE reads the face with its area, 100 times the
// polygon's area in the parameters, 0.5275.
TEST(StepExportOcct, EdgeWithoutAnExactFormIsWrittenAsAFit) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    auto* cylinder = new MbCylinderSurface(10.0, 10.0, MbPlacement3D());
    const MbCartPoint corners[3] = {{0, 0}, {1.11, 1}, {0, 1}};
    MbCurve* sides[3];
    {
        const MbCartPoint bend[3] = {{0, 0}, {0.5, 0.5}, {1.11, 1}};
        const double weights[3] = {1, 1, 1}, knots[5] = {0, 0, 1, 2, 2};
        auto* bent = new MbNurbs();
        bent->SetData().Init(2, false, bend, weights, 3, knots, 5);
        sides[0] = bent;
    }
    sides[1] = new MbLineSegment(corners[1], corners[2]);
    sides[2] = new MbLineSegment(corners[2], corners[0]);
    MbVertex* vertices[3];
    for (int i = 0; i < 3; ++i) {
        MbCartPoint3D p;
        cylinder->PointOn(corners[i].x, corners[i].y, p);
        vertices[i] = new MbVertex(p);
    }
    auto* loop = new MbLoop();
    for (int i = 0; i < 3; ++i) {
        auto* curve = new MbSurfaceIntersectionCurve(*cylinder, *sides[i], *cylinder, *sides[i], -1, true, true);
        auto* use = new MbOrientedEdge(*new MbCurveEdge(*vertices[i], *vertices[(i + 1) % 3], *curve, true), true);
        use->SetCurve2D(sides[i]);
        loop->AddEdge(*use);
    }
    ASSERT_EQ(NurbsCurveOf(loop->GetOrientedEdge(0)->GetCurveEdge().GetCurve()), nullptr);
    auto* face = new MbFace(*cylinder, true);
    face->AddLoop(*loop);
    auto* shell = new MbFaceShell();
    shell->AddFace(*face);
    StepExport e("bent");
    e.Add(new MbSolid(shell, nullptr));
    ASSERT_TRUE(e.Export());
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(e.path.c_str()), IFSelect_RetDone);
    ASSERT_GT(reader.TransferRoots(), 0);
    GProp_GProps props;
    BRepGProp::SurfaceProperties(reader.OneShape(), props, 1e-9);
    EXPECT_NEAR(props.Mass(), 52.75, 1e-5 * 52.75);
}

INSTANTIATE_TEST_SUITE_P(Samples, StepExportSatSample, testing::ValuesIn(SatSamples()), SampleName);
INSTANTIATE_TEST_SUITE_P(Samples, StepExportStepSample, testing::ValuesIn(StepSamples()), SampleName);
INSTANTIATE_TEST_SUITE_P(Samples, StepWrittenAsChecked, testing::ValuesIn(AllStepSamples()), SampleName);

} // namespace
