// IGES files read back through our import: solids we export ourselves, and solids Open CASCADE
// writes as faces, each against what the writer started from; solids read from IGES written as
// SAT and read back.

#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/Convertor3D.h"
#include "tests/solidport/OcctSewnShells.h"
#include "tests/solidport/step_file/OcctStepSolids.h"
#include "tests/solidport/step_model/StepExport.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What an import gives: its answer, the faces of its solids, their area and volume, the log.
struct Measured {
    bool result = false;
    std::size_t lumps = 0, faces = 0, invalid = 0;
    double area = 0.0, volume = 0.0;
    bool closed = true;
    std::string log, reasons;
};

class IGESRoundTrip : public testing::Test {
protected:
    void SetUp() override {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        dir = fs::temp_directory_path() / ("velmar_iges_rt_" + std::to_string(getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Measured Import(const fs::path& path) {
        Measured out;
        SArray<MbLump> lumps;
        FileNameSource source(path.string());
        std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
        out.result = converter->ImportIGES(&source, lumps, nullptr);
        out.lumps = lumps.count;
        for (std::uint32_t i = 0; i < lumps.count; ++i) {
            const MbSolid& solid = *lumps[i].solid;
            out.faces += solid.GetFacesCount();
            out.closed = out.closed && solid.GetShell()->IsClosed();
            std::string reason;
            if (!OcctBridge::CheckSolid(solid, &reason)) ++out.invalid, out.reasons += reason + "\n";
            double volume = 0.0, area = 0.0;
            EXPECT_TRUE(OcctBridge::MassProperties(solid, volume, area));
            out.area += area, out.volume += volume;
            lumps[i].solid->Release();
        }
        fs::path log = path;
        log.replace_extension(".log");
        std::ifstream in(log, std::ios::binary);
        out.log.assign(std::istreambuf_iterator<char>(in), {});
        return out;
    }

    fs::path dir;
};

// How far the points of the edges' 2D curves on their faces lie from the edges' curves at the
// same parameters, the largest over the solid.
double LargestGapOfCurves2D(const MbSolid& solid) {
    double gap = 0.0;
    const MbFaceShell& shell = *solid.GetShell();
    for (std::size_t f = 0; f < shell.GetFacesCount(); ++f) {
        const MbFace& face = *shell.GetFace(f);
        for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
            for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                const MbOrientedEdge& use = *face.GetLoop(l)->GetOrientedEdge(e);
                const MbCurve* curve2D = use.GetCurve2D();
                if (!curve2D) continue;
                const MbCurve3D& curve = use.GetCurveEdge().GetCurve();
                for (int k = 0; k <= 16; ++k) {
                    const double t = curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * k / 16;
                    MbCartPoint uv;
                    curve2D->PointOn(t, uv);
                    MbCartPoint3D onSurface, onCurve;
                    face.GetSurface().PointOn(uv.x, uv.y, onSurface);
                    curve.PointOn(t, onCurve);
                    gap = std::max(gap, onSurface.DistanceToPoint(onCurve));
                }
            }
    }
    return gap;
}

// The solids Open CASCADE makes of an IGES file: those of its manifold solid B-rep objects as
// it reads them, or, for files of trimmed surfaces, those its sewing of the faces closes (turned
// outward by its solid fixing); their volumes in ascending order and how many fail its check.
struct OcctSolids {
    bool read = false;
    std::vector<double> volumes;
    std::size_t invalid = 0;
};

OcctSolids ReadOcctSolids(const fs::path& path, bool sew) {
    OcctSolids out;
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return out;
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    std::vector<TopoDS_Shape> solids;
    if (sew) {
        const TopoDS_Compound shells = SewnShells(shape, 1.0e-5);
        for (TopExp_Explorer it(shells, TopAbs_SHELL); it.More(); it.Next()) {
            if (!BRep_Tool::IsClosed(it.Current())) continue;
            ShapeFix_Solid fix(BRepBuilderAPI_MakeSolid(TopoDS::Shell(it.Current())).Solid());
            fix.Perform();
            solids.push_back(fix.Solid());
        }
    } else {
        for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) solids.push_back(it.Current());
    }
    for (const TopoDS_Shape& solid : solids) {
        GProp_GProps props;
        BRepGProp::VolumeProperties(solid, props);
        out.volumes.push_back(std::abs(props.Mass()));
        if (!BRepCheck_Analyzer(solid).IsValid()) ++out.invalid;
    }
    std::sort(out.volumes.begin(), out.volumes.end());
    out.read = true;
    return out;
}

// A solid of revolution about z from the circle of radius r0 at z = 0 to that of r1 at z = h (a
// cylinder or a truncated cone) whose side is two half faces, each on its own copy of one whole
// surface, joined along two lines; every edge has its 2D curve on the side. The second half's
// arcs start 1e-10 past the angle of its first line, as in files whose curves are fitted: a
// reader that moves the start of the surface's turn to where they start must keep that line on
// the low side of the new range, where the loop runs on.
MbSolid* CreateSplitRevolved(double r0, double r1, double h) {
    const double pi = Math::PI, past = 1e-10;
    const MbCartPoint3D o(0, 0, 0), top(0, 0, h);
    const MbVector3D x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const MbVector3D turned = -x * std::cos(past) - y * std::sin(past);
    auto* a0 = new MbVertex(o + x * r0);
    auto* a1 = new MbVertex(o - x * r0);
    auto* b0 = new MbVertex(top + x * r1);
    auto* b1 = new MbVertex(top - x * r1);
    const auto arc = [&](MbVertex& from, MbVertex& to, const MbCartPoint3D& centre, const MbVector3D& start,
                         double angle) {
        const double radius = from.GetCartPoint().DistanceToPoint(centre);
        return new MbCurveEdge(from, to, *new MbArc3D(MbPlacement3D(centre, z, start), radius, angle), true);
    };
    const auto line = [](MbVertex& from, MbVertex& to) {
        return new MbCurveEdge(from, to, *new MbLineSegment3D(from.GetCartPoint(), to.GetCartPoint()), true);
    };
    const auto side = [&]() -> MbSurface& {
        if (r0 == r1) return *new MbCylinderSurface(r0, h, MbPlacement3D(o, z, x));
        return *new MbConeSurface(r0, std::atan((r1 - r0) / h), h, MbPlacement3D(o, z, x), 0.0, 1.0);
    };
    MbCurveEdge *bottom0 = arc(*a0, *a1, o, x, pi), *bottom1 = arc(*a1, *a0, o, turned, pi - past);
    MbCurveEdge *top0 = arc(*b0, *b1, top, x, pi), *top1 = arc(*b1, *b0, top, turned, pi - past);
    MbCurveEdge *line0 = line(*a0, *b0), *line1 = line(*a1, *b1);
    // 2D curves run along the edges' curves: an arc's angle adds to u where it starts.
    const auto along = [](double u, double v) { return new MbLine(MbCartPoint(u, v), MbVector(1, 0)); };
    const auto up = [](double u) { return new MbLineSegment(MbCartPoint(u, 0), MbCartPoint(u, 1)); };
    MbFace* half0 = MakeFace(side(), {{bottom0, true, along(0, 0)},
                                      {line1, true, up(pi)},
                                      {top0, false, along(0, 1)},
                                      {line0, false, up(0)}});
    MbFace* half1 = MakeFace(side(), {{bottom1, true, along(pi + past, 0)},
                                      {line0, true, up(2 * pi)},
                                      {top1, false, along(pi + past, 1)},
                                      {line1, false, up(pi)}});
    MbFace* base = MakeFace(*new MbPlane(MbPlacement3D(o, -z, x)),
                            {{bottom1, false, nullptr}, {bottom0, false, nullptr}});
    MbFace* cap =
        MakeFace(*new MbPlane(MbPlacement3D(top, z, x)), {{top0, true, nullptr}, {top1, true, nullptr}});
    return MakeSolid({half0, half1, base, cap});
}

// The solids of the exporter's own checks, each at the origin.
const struct Primitive {
    const char* name;
    std::function<MbSolid*()> make;
} primitives[] = {
    {"box", [] { return CreateBoxSolid(MbPlacement3D(), 30, 20, 10); }},
    {"cylinder", [] { return CreateCylinderSolid(MbPlacement3D(), 10, 25); }},
    {"cone", [] { return CreateConeSolid(MbPlacement3D(), 12, 5, 20); }},
    {"sphere", [] { return CreateSphereSolid(MbPlacement3D(), 15); }},
    {"torus", [] { return CreateTorusSolid(MbPlacement3D(), 20, 6); }},
    {"split_cylinder", [] { return CreateSplitRevolved(10, 10, 25); }},
    {"split_cone", [] { return CreateSplitRevolved(10, 6, 25); }},
};

// Volumes are integrated over the faces read back: surfaces of revolution (the files' 120s, where
// the originals were tori) integrate to 1.3e-6 of the closed form, the analytic ones exactly.
constexpr double kVolumeAccuracy = 1e-5;
// A curve through the points of an intersection's chart leaves its surfaces by a fraction of the
// transmit export's tolerance of 0.3 mm (millimetres).
constexpr double kChartAccuracy = 0.01;

// Our export in every mode, read back by our import: one valid closed solid with the original's
// area and volume, stitched from the trimmed surfaces or built from the manifold solid B-rep
// object (with or without subfigures); Open CASCADE reads the B-rep object as the same solid. The
// loops carry the edges' own 2D curves, which the import keeps on the faces.
TEST_F(IGESRoundTrip, OwnExportReadsBack) {
    const struct { bool surfaces, subfigures; } modes[] = {{true, false}, {false, false}, {false, true}};
    for (const Primitive& primitive : primitives)
        for (const auto [surfaces, subfigures] : modes) {
            SCOPED_TRACE(std::string(primitive.name) + (surfaces ? " surfaces" : " B-rep") +
                         (subfigures ? ", subfigures" : ""));
            MbSolid* solid = primitive.make();
            solid->AddRef();
            double volume = 0.0, area = 0.0;
            ASSERT_TRUE(OcctBridge::MassProperties(*solid, volume, area));
            SArray<MbLump> lumps;
            lumps.Add(MbLump(nullptr, solid, MbMatrix3D()));
            const fs::path path = dir / (std::string(primitive.name) + (surfaces ? "_s" : "_b") +
                                         (subfigures ? "f.igs" : ".igs"));
            FileNameSource source(path.string(), surfaces, subfigures);
            std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
            ASSERT_TRUE(converter->ExportIGES(&source, lumps, nullptr));
            solid->Release();
            const Measured back = Import(path);
            if (!surfaces) {
                const OcctSolids occt = ReadOcctSolids(path, false);
                ASSERT_EQ(occt.volumes.size(), 1u);
                EXPECT_EQ(occt.invalid, 0u);
                EXPECT_NEAR(occt.volumes[0], volume, 1e-6 * volume);
            }
            EXPECT_TRUE(back.result) << back.log;
            EXPECT_EQ(back.lumps, 1u);
            EXPECT_EQ(back.invalid, 0u) << back.reasons;
            EXPECT_NEAR(back.area, area, 1e-6 * area);
            EXPECT_TRUE(back.closed);
            EXPECT_NEAR(back.volume, volume, kVolumeAccuracy * volume);
        }
}

// A file of several bodies: our export of the five primitives placed apart, and Open CASCADE's of
// a box beside a lone square face. Each connected shell of stitched faces comes back as a lump of
// its own: the solids closed, valid, each with its own volume; the face an open shell.
TEST_F(IGESRoundTrip, BodiesComeBackAsLumpsOfTheirOwn) {
    SArray<MbLump> lumps;
    std::vector<double> volumes;
    for (std::size_t i = 0; i < std::size(primitives); ++i) {
        MbSolid* solid = primitives[i].make();
        double volume = 0.0, area = 0.0;
        ASSERT_TRUE(OcctBridge::MassProperties(*solid, volume, area));
        volumes.push_back(volume);
        MbMatrix3D placement;
        placement.Move(MbVector3D(80.0 * double(i), 0, 0));
        lumps.Add(MbLump(nullptr, AddRefItem(solid), placement));
    }
    const fs::path ours = dir / "primitives.igs";
    FileNameSource source(ours.string(), true, false);
    std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
    ASSERT_TRUE(converter->ExportIGES(&source, lumps, nullptr));
    for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();

    SArray<MbLump> back;
    FileNameSource in(ours.string());
    EXPECT_TRUE(converter->ImportIGES(&in, back, nullptr));
    ASSERT_EQ(back.count, volumes.size());
    std::vector<double> found;
    for (std::uint32_t i = 0; i < back.count; ++i) {
        const MbSolid& solid = *back[i].solid;
        EXPECT_TRUE(solid.GetShell()->IsClosed()) << i;
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << i << " " << reason;
        double volume = 0.0, area = 0.0;
        EXPECT_TRUE(OcctBridge::MassProperties(solid, volume, area));
        found.push_back(volume);
        back[i].solid->Release();
    }
    std::sort(found.begin(), found.end());
    std::sort(volumes.begin(), volumes.end());
    for (std::size_t i = 0; i < volumes.size(); ++i)
        EXPECT_NEAR(found[i], volumes[i], kVolumeAccuracy * volumes[i]);

    IGESControl_Controller::Init();
    const fs::path theirs = dir / "box_and_face.igs";
    IGESControl_Writer writer("MM", 0);
    ASSERT_TRUE(writer.AddShape(BRepPrimAPI_MakeBox(30, 20, 10).Shape()));
    ASSERT_TRUE(writer.AddShape(
        BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 50), gp_Dir(0, 0, 1)), 0, 5, 0, 5).Shape()));
    writer.ComputeModel();
    ASSERT_TRUE(writer.Write(theirs.c_str()));
    SArray<MbLump> two;
    FileNameSource both(theirs.string());
    EXPECT_TRUE(converter->ImportIGES(&both, two, nullptr));
    ASSERT_EQ(two.count, 2u);
    std::size_t closed = 0;
    for (std::uint32_t i = 0; i < two.count; ++i) {
        const MbSolid& solid = *two[i].solid;
        double volume = 0.0, area = 0.0;
        EXPECT_TRUE(OcctBridge::MassProperties(solid, volume, area));
        if (solid.GetShell()->IsClosed()) {
            ++closed;
            EXPECT_EQ(solid.GetFacesCount(), 6u);
            EXPECT_NEAR(volume, 6000, 6000 * 1e-9);
        } else {
            EXPECT_EQ(solid.GetFacesCount(), 1u);
            EXPECT_NEAR(area, 25, 25 * 1e-9);
        }
        two[i].solid->Release();
    }
    EXPECT_EQ(closed, 1u);
}

// Open CASCADE's writer in both its modes, trimmed faces and manifold solid B-rep objects: one
// valid solid of the same faces, area and volume as its own. A box with a bore gives a face of two
// loops. (In B-rep mode Open CASCADE writes curved faces on the analytic surfaces 192 to 198,
// which the reader does not build: only planar solids are read in that mode.)
TEST_F(IGESRoundTrip, OpenCascadeFilesReadBack) {
    const struct {
        const char* name;
        std::function<TopoDS_Shape()> make;
        bool planar;
    } shapes[] = {
        {"box", [] { return BRepPrimAPI_MakeBox(30, 20, 10).Shape(); }, true},
        {"cylinder", [] { return BRepPrimAPI_MakeCylinder(10, 25).Shape(); }, false},
        {"sphere", [] { return BRepPrimAPI_MakeSphere(15).Shape(); }, false},
        {"torus", [] { return BRepPrimAPI_MakeTorus(20, 6).Shape(); }, false},
        {"bored box",
         [] {
             return BRepAlgoAPI_Cut(
                        BRepPrimAPI_MakeBox(30, 20, 10).Shape(),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(15, 10, -1), gp_Dir(0, 0, 1)), 5, 12).Shape())
                 .Shape();
         },
         false},
        {"stepped block",
         [] {
             return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(30, 20, 10).Shape(),
                                    BRepPrimAPI_MakeBox(gp_Pnt(10, -1, 5), 12, 22, 6).Shape())
                 .Shape();
         },
         true},
    };
    IGESControl_Controller::Init();
    for (const int brep : {0, 1})
        for (const auto& shape : shapes) {
            if (brep && !shape.planar) continue;
            SCOPED_TRACE(std::string(shape.name) + (brep ? " B-rep" : " faces"));
            const TopoDS_Shape solid = shape.make();
            std::size_t faces = 0;
            for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) ++faces;
            GProp_GProps volume, area;
            BRepGProp::VolumeProperties(solid, volume);
            BRepGProp::SurfaceProperties(solid, area);
            const fs::path path = dir / (std::string(shape.name) + std::to_string(brep) + ".igs");
            IGESControl_Writer writer("MM", brep);
            ASSERT_TRUE(writer.AddShape(solid));
            writer.ComputeModel();
            ASSERT_TRUE(writer.Write(path.c_str()));
            const Measured back = Import(path);
            EXPECT_TRUE(back.result) << back.log;
            EXPECT_EQ(back.lumps, 1u);
            if (brep) {
                EXPECT_EQ(back.invalid, 0u) << back.reasons;
            }
            EXPECT_EQ(back.faces, faces);
            EXPECT_NEAR(back.area, area.Mass(), 1e-6 * area.Mass());
            EXPECT_TRUE(back.closed);
            EXPECT_NEAR(back.volume, volume.Mass(), kVolumeAccuracy * volume.Mass());
        }
}

// Closed surfaces written by our writer as surfaces of revolution come back as the kernel's own
// cylinder, cone, sphere and torus: valid by Open CASCADE's check, the closed-form volume, and
// written again as STEP that Open CASCADE reads as valid solids of the same volume, and as
// transmit that our transmit import reads back valid with the same volume, each edge's 2D curves
// on its faces following the edge (the halves of the torus, rings round its tube without a seam,
// get one; the circles of the cylinder and the cone, written as intersections, come back as
// curves fitted through their charts). Open CASCADE's IGES reader finds the same faces and area
// in the file.
TEST_F(IGESRoundTrip, ClosedSurfacesComeBackExact) {
    const double pi = M_PI;
    const struct {
        const char* name;
        std::function<MbSolid*()> make;
        double volume;
    } cases[] = {
        {"cylinder", [] { return CreateCylinderSolid(MbPlacement3D(), 8, 25); }, pi * 64 * 25},
        {"cone", [] { return CreateConeSolid(MbPlacement3D(), 10, 4, 20); }, pi * 20 * (100 + 40 + 16) / 3},
        {"sphere", [] { return CreateSphereSolid(MbPlacement3D(), 10); }, 4 * pi * 1000 / 3},
        {"torus", [] { return CreateTorusSolid(MbPlacement3D(), 12, 3); }, 2 * pi * pi * 12 * 9},
    };
    IGESControl_Controller::Init();
    for (const auto& c : cases)
        for (bool placed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (placed ? " placed" : ""));
            MbMatrix3D placement;
            if (placed) placement.Rotate(MbVector3D(1, 1, 1), 0.7).Move(MbVector3D(20, 70, 10));
            SArray<MbLump> lumps;
            lumps.Add(MbLump(nullptr, AddRefItem(c.make()), placement));
            const fs::path path = dir / (std::string(c.name) + ".igs");
            FileNameSource source(path.string(), true, false);
            std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
            ASSERT_TRUE(converter->ExportIGES(&source, lumps, nullptr));
            lumps[0].solid->Release();

            SArray<MbLump> back;
            FileNameSource in(path.string());
            EXPECT_TRUE(converter->ImportIGES(&in, back, nullptr));
            ASSERT_EQ(back.count, 1u);
            StepExport step(c.name);
            step.Add(back[0].solid);
            back[0].solid->Release();
            std::string reason;
            EXPECT_TRUE(OcctBridge::CheckSolid(*step.lumps[0].solid, &reason)) << reason;
            double volume = 0.0, area = 0.0;
            ASSERT_TRUE(OcctBridge::MassProperties(*step.lumps[0].solid, volume, area));
            EXPECT_NEAR(volume, c.volume, 1e-6 * c.volume);

            ASSERT_TRUE(step.Export());
            std::vector<double> volumes;
            std::size_t invalid = 0;
            ASSERT_TRUE(OcctStepVolumes(step.path, volumes, &invalid));
            ASSERT_EQ(volumes.size(), 1u);
            EXPECT_EQ(invalid, 0u);
            EXPECT_NEAR(volumes[0], c.volume, 1e-6 * c.volume);

            IGESControl_Reader reader;
            ASSERT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
            reader.TransferRoots();
            GProp_GProps props;
            BRepGProp::SurfaceProperties(reader.OneShape(), props);
            EXPECT_NEAR(props.Mass(), area, 1e-6 * area);

            // The solid read from IGES written as transmit and read back by our transmit import.
            const fs::path xt = dir / (std::string(c.name) + ".x_t");
            FileNameSource xtOut(xt.string());
            ASSERT_TRUE(converter->ExportXT(&xtOut, step.lumps, nullptr));
            SArray<MbLump> again;
            FileNameSource xtIn(xt.string());
            EXPECT_TRUE(converter->ImportXT(&xtIn, again, nullptr));
            ASSERT_EQ(again.count, 1u);
            EXPECT_TRUE(OcctBridge::CheckSolid(*again[0].solid, &reason)) << reason;
            EXPECT_LT(LargestGapOfCurves2D(*again[0].solid), kChartAccuracy);
            ASSERT_TRUE(OcctBridge::MassProperties(*again[0].solid, volume, area));
            EXPECT_NEAR(volume, c.volume, 1e-6 * c.volume);
            again[0].solid->Release();
        }
}

// A file in inches: the Global section's unit flag 1 and name IN make every length 25.4 mm, so a
// box of 30 x 20 x 10 written in millimetres and relabelled comes in 25.4^3 times as large.
TEST_F(IGESRoundTrip, InchFileIsScaledToMillimetres) {
    SArray<MbLump> lumps;
    lumps.Add(MbLump(nullptr, AddRefItem(CreateBoxSolid(MbPlacement3D(), 30, 20, 10)), MbMatrix3D()));
    const fs::path mm = dir / "box_mm.igs", inch = dir / "box_in.igs";
    FileNameSource source(mm.string(), true, false);
    std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
    ASSERT_TRUE(converter->ExportIGES(&source, lumps, nullptr));
    lumps[0].solid->Release();
    // The Global section's text, taken from its lines and put back in the same columns.
    std::ifstream in(mm, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string global;
    for (const std::string& line : lines)
        if (line.size() >= 73 && line[72] == 'G') global += line.substr(0, 72);
    // Unit flag 2 and name MM become 1 and IN in place; a line may end in blanks between them.
    const std::size_t name = global.find("2HMM,");
    ASSERT_NE(name, std::string::npos) << global;
    const std::size_t comma = global.find_last_not_of(' ', name - 1);
    const std::size_t flag = global.find_last_not_of(' ', comma - 1);
    ASSERT_EQ(global.substr(flag, 2), "2,") << global;
    global[flag] = '1';
    global.replace(name + 2, 2, "IN");
    std::ofstream out(inch, std::ios::binary);
    std::size_t from = 0;
    for (std::string line : lines) {
        if (line.size() >= 73 && line[72] == 'G')
            line.replace(0, 72, global.substr(std::exchange(from, from + 72), 72));
        out << line << "\n";
    }
    out.close();
    const double volume = 30.0 * 20.0 * 10.0;
    const Measured inMm = Import(mm), inInches = Import(inch);
    EXPECT_TRUE(inInches.result) << inInches.log;
    EXPECT_EQ(inInches.lumps, 1u);
    EXPECT_NEAR(inMm.volume, volume, 1e-9 * volume);
    EXPECT_NEAR(inInches.volume, volume * 25.4 * 25.4 * 25.4, 1e-9 * volume * 25.4 * 25.4 * 25.4);
    EXPECT_NEAR(inInches.area, inMm.area * 25.4 * 25.4, 1e-9 * inMm.area * 25.4 * 25.4);
}

// Open CASCADE's own reading of an IGES file: the volume and area of its faces, integrated to a
// bound (no volume where they do not bound a solid the same way round).
bool OcctIgesMeasures(const fs::path& path, double& volume, double& area) {
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return false;
    reader.TransferRoots();
    GProp_GProps volumeProps, areaProps;
    BRepGProp::VolumeProperties(reader.OneShape(), volumeProps, 1e-9, Standard_True);
    BRepGProp::SurfaceProperties(reader.OneShape(), areaProps, 1e-9);
    volume = std::abs(volumeProps.Mass());
    area = areaProps.Mass();
    return true;
}

// A solid read from IGES, whose edges lie on its faces' surfaces as 2D curves, written as SAT and
// read back by our SAT import: the area Open CASCADE finds in the IGES file, and its volume, or
// the primitive's closed form where Open CASCADE's faces bound none. Our own surface-mode export
// of the primitives, and the IGES samples.
TEST_F(IGESRoundTrip, SolidsReadFromIgesGoOutAsSat) {
    struct File {
        fs::path path;
        double volume;
    };
    std::vector<File> files;
    const double closedForms[] = {30 * 20 * 10,
                                  M_PI * 100 * 25,
                                  M_PI * 20 * (144 + 60 + 25) / 3,
                                  4 * M_PI * 3375 / 3,
                                  2 * M_PI * M_PI * 20 * 36,
                                  M_PI * 100 * 25,
                                  M_PI * 25 * (100 + 60 + 36) / 3};
    for (const Primitive& primitive : primitives) {
        SArray<MbLump> lumps;
        lumps.Add(MbLump(nullptr, AddRefItem(primitive.make()), MbMatrix3D()));
        files.push_back({dir / (std::string(primitive.name) + ".igs"), closedForms[&primitive - primitives]});
        FileNameSource source(files.back().path.string(), true, false);
        std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
        ASSERT_TRUE(converter->ExportIGES(&source, lumps, nullptr));
        lumps[0].solid->Release();
    }
    for (const char* sample : {"BUC50025.igs", "OCC26138_Torus.igs"}) {
        const fs::path path = fs::path(VELMAR_SAMPLES_DIR) / "iges" / sample;
        if (!fs::exists(path)) continue;
        files.push_back({dir / sample, 0.0});
        fs::copy_file(path, files.back().path);
    }
    for (const File& file : files) {
        SCOPED_TRACE(file.path.filename().string());
        double volume = 0.0, area = 0.0;
        ASSERT_TRUE(OcctIgesMeasures(file.path, volume, area));
        if (file.volume > 0.0) volume = file.volume;
        std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
        SArray<MbLump> read;
        FileNameSource in(file.path.string());
        converter->ImportIGES(&in, read, nullptr);
        ASSERT_EQ(read.count, 1u);
        fs::path sat = file.path;
        sat.replace_extension(".sat");
        FileNameSource out(sat.string());
        EXPECT_TRUE(converter->ExportSAT(&out, read, nullptr));
        read[0].solid->Release();
        SArray<MbLump> back;
        FileNameSource source(sat.string());
        EXPECT_TRUE(converter->ImportSAT(&source, back, nullptr, nullptr));
        ASSERT_EQ(back.count, 1u);
        double backVolume = 0.0, backArea = 0.0;
        EXPECT_TRUE(OcctBridge::MassProperties(*back[0].solid, backVolume, backArea));
        back[0].solid->Release();
        EXPECT_NEAR(backArea, area, 1e-6 * area);
        if (volume > 0.0) {
            EXPECT_NEAR(std::abs(backVolume), volume, 1e-6 * volume);
        }
    }
}

} // namespace
