// IGES import through Convertor3D::ImportIGES: fixtures written with the test's record builder,
// files that must fail with a log line, and sample files against Open CASCADE's reading.
#include "tests/solidport/iges_read/IGESFileBuilder.h"

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/platform/ExchangeSources.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/Convertor3D.h"
#include "solidport/iges_read/IGSBaseNode.h"
#include "tests/solidport/StepRecords.h"
#include "tests/solidport/step_model/StepExport.h"

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Records the values the import steps the progress with; cancels at a given call.
class RecordingProgress : public IProgressIndicator {
public:
    void Start(int, int, const char*) override { ++stages; }
    bool Step(int n) override {
        if (stages == 1) readingSteps.push_back(n);
        if (cancelAt && int(readingSteps.size()) >= cancelAt) cancelled = true;
        return !cancelled;
    }
    void Finish() override {}
    bool IsCancelled() override { return cancelled; }
    void Complete() override {}

    int stages = 0;
    std::vector<int> readingSteps;
    int cancelAt = 0;
    bool cancelled = false;
};

struct Imported {
    bool result = false;
    SArray<MbLump> lumps;
    std::string log;

    ~Imported() {
        for (std::uint32_t i = 0; i < lumps.count; ++i) lumps[i].solid->Release();
    }
    std::size_t Faces() const {
        std::size_t faces = 0;
        for (std::uint32_t i = 0; i < lumps.count; ++i) faces += lumps[i].solid->GetShell()->GetFacesCount();
        return faces;
    }
    double Area() const {
        double total = 0.0;
        for (std::uint32_t i = 0; i < lumps.count; ++i) {
            double volume = 0.0, area = 0.0;
            EXPECT_TRUE(OcctBridge::MassProperties(*lumps[i].solid, volume, area));
            total += area;
        }
        return total;
    }
};

class IGESImport : public testing::Test {
protected:
    void SetUp() override {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        dir = fs::temp_directory_path() / ("velmar_iges_" + std::to_string(getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Imports bytes written to a file of the test's folder; the log is read back when written.
    void Import(const std::string& bytes, Imported& out, IProgressIndicator* progress = nullptr,
                const std::string& name = "part.igs") {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        ImportPath(path, out, progress);
    }
    // The frustum of BRepLoopsBoundFacesByTheirParameterCurves.
    void FrustumOfLoops(bool bottomAboutFace, bool topVertexBeside = false, bool seamInside = false);
    // The box of FacesJoinWithinTheGapsOfTheirLoops, scaled.
    void FacesJoinWithinTheGapsOfTheirLoopsAt(double scale, bool top);
    void ImportPath(const fs::path& path, Imported& out, IProgressIndicator* progress = nullptr) {
        FileNameSource source(path.string());
        Convertor3D convertor;
        out.result = convertor.ImportIGES(&source, out.lumps, progress);
        fs::path log = path;
        log.replace_extension(".log");
        std::ifstream in(log, std::ios::binary);
        out.log.assign(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
};

// Open CASCADE's reading of the same file: its faces, their total area, and the volume of the
// solid its sewing of them closes into (0 when it closes none).
struct OcctReading {
    std::size_t faces = 0;
    double area = 0.0, volume = 0.0;
};

OcctReading ReadWithOcct(const fs::path& path) {
    OcctReading out;
    IGESControl_Reader reader;
    EXPECT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    BRepBuilderAPI_Sewing sewing(1.0e-4);
    for (TopExp_Explorer it(reader.OneShape(), TopAbs_FACE); it.More(); it.Next()) {
        // Integrated to a bound: the fixed rule misses faces of dense boundaries or degenerate
        // patches by up to a few percent.
        GProp_GProps props;
        BRepGProp::SurfaceProperties(it.Current(), props, 1.0e-9);
        out.area += props.Mass();
        ++out.faces;
        sewing.Add(it.Current());
    }
    if (out.faces == 0) return out;
    sewing.Perform();
    for (TopExp_Explorer it(sewing.SewedShape(), TopAbs_SHELL); it.More(); it.Next()) {
        const TopoDS_Shell& shell = TopoDS::Shell(it.Current());
        if (!BRep_Tool::IsClosed(shell)) continue;
        BRepBuilderAPI_MakeSolid maker(shell);
        GProp_GProps props;
        BRepGProp::VolumeProperties(maker.Solid(), props, 1.0e-9);
        out.volume += std::fabs(props.Mass());
    }
    return out;
}

// The integral of f over the square [a, b] x [a, b], by five-point Gauss on 64 x 64 pieces.
template <class F> double Integrated(F f, double a, double b) {
    static constexpr double nodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                        0.9061798459386640};
    static constexpr double weights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                          0.4786286704993665, 0.2369268850561891};
    constexpr int pieces = 64;
    const double h = (b - a) / pieces;
    double sum = 0.0;
    for (int i = 0; i < pieces; ++i)
        for (int gi = 0; gi < 5; ++gi)
            for (int j = 0; j < pieces; ++j)
                for (int gj = 0; gj < 5; ++gj)
                    sum += weights[gi] * weights[gj] *
                           f(a + h * (i + 0.5 + 0.5 * nodes[gi]), a + h * (j + 0.5 + 0.5 * nodes[gj]));
    return sum * h * h * 0.25;
}

// A flat bilinear patch over [0, 2] x [0, 3].
const char* flatPatch = "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                        "0.,0.,0.,2.,0.,0.,0.,3.,0.,2.,3.,0.,0.,1.,0.,1.";

TEST_F(IGESImport, LoneSplineSurfaceGivesOneLumpOfOneFaceWithFourEdges) {
    IGESFileBuilder b;
    b.Add(128, flatPatch);
    Imported imported;
    Import(b.Build(), imported);
    EXPECT_TRUE(imported.result) << imported.log;
    ASSERT_EQ(imported.lumps.count, 1u);
    const MbFaceShell* shell = imported.lumps[0].solid->GetShell();
    ASSERT_EQ(shell->GetFacesCount(), 1u);
    ASSERT_EQ(shell->GetFace(0)->GetLoopsCount(), 1u);
    EXPECT_EQ(shell->GetFace(0)->GetLoop(0)->GetEdgesCount(), 4u);
    EXPECT_NEAR(imported.Area(), 6.0, 1e-9);
}

// Two bilinear patches joined at a knot of full multiplicity (u = 1 twice), as the standard
// allows: where the net's columns on both sides of it coincide the surface is one, bent along the
// joint, with the area of both patches; where they part (a gap) there is no one surface to build.
TEST_F(IGESImport, PatchesJoinedAtAKnotOfFullMultiplicity) {
    const struct {
        const char *row0, *row1; // the third column's points; the second's are (1, 0, 0) and (1, 1, 0)
        std::size_t lumps;
    } cases[] = {{"1.,0.,0.", "1.,1.,0.", 1}, {"1.5,0.,0.", "1.5,1.,0.", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row0);
        // Rows y = 0 and y = 1 (the first index runs fastest): (0, y, 0), (1, y, 0), joint, (1, y, 1).
        const std::string net = std::string("0.,0.,0.,1.,0.,0.,") + c.row0 + ",1.,0.,1.,0.,1.,0.,1.,1.,0.," +
                                c.row1 + ",1.,1.,1.";
        IGESFileBuilder b;
        b.Add(128, "3,1,1,1,0,0,1,0,0,0.,0.,1.,1.,2.,2.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.,1.,1.," + net +
                       ",0.,2.,0.,1.");
        Imported imported;
        Import(b.Build(), imported);
        ASSERT_EQ(imported.lumps.count, c.lumps) << imported.log;
        if (c.lumps) {
            EXPECT_NEAR(imported.Area(), 2.0, 1e-9);
        }
    }
}

TEST_F(IGESImport, FilledLumpListGivesBackTheCallersSolids) {
    // A solid the caller keeps and also left in the list: the import's list starts empty and the
    // list's reference is given back.
    IGESFileBuilder b;
    b.Add(128, flatPatch);
    MbRef<MbSolid> kept(CreateBoxSolid(MbPlacement3D(), 2, 2, 2));
    Imported imported;
    imported.lumps.Add(MbLump(nullptr, AddRefItem(kept.get()), MbMatrix3D()));
    Import(b.Build(), imported);
    EXPECT_TRUE(imported.result) << imported.log;
    EXPECT_EQ(kept->GetUseCount(), 1u);
    ASSERT_EQ(imported.lumps.count, 1u);
    EXPECT_NE(imported.lumps[0].solid, kept.get());
}

TEST_F(IGESImport, MatrixOfTheEntityPlacesTheSurface) {
    IGESFileBuilder b;
    // A quarter turn about z and a shift by (10, 20, 30): the patch's corner (2, 0, 0) goes to (10, 22, 30).
    b.Add(128, flatPatch, 0, b.Next() + 2);
    b.Add(124, "0.,-1.,0.,10.,1.,0.,0.,20.,0.,0.,1.,30.");
    Imported imported;
    Import(b.Build(), imported);
    ASSERT_EQ(imported.lumps.count, 1u);
    const MbSurface& surface = imported.lumps[0].solid->GetShell()->GetFace(0)->GetSurface();
    MbCartPoint3D p;
    surface.PointOn(surface.GetUMax(), surface.GetVMin(), p);
    EXPECT_NEAR(p.x, 10.0, 1e-12);
    EXPECT_NEAR(p.y, 22.0, 1e-12);
    EXPECT_NEAR(p.z, 30.0, 1e-12);
}

TEST_F(IGESImport, TrimmedPlaneChainsItsModelCurvesByTheirEnds) {
    // A unit square on the plane z = 0 whose sides run Q1-Q2, Q3-Q2, Q3-Q4, Q1-Q4: a plane has no
    // parameter space, so the loop comes from the model curves, each taken the way its ends meet.
    IGESFileBuilder b;
    const int plane = b.Add(108, "0.,0.,1.,0.,0,0.,0.,0.,0.");
    const int q12 = b.Add(110, "0.,0.,0.,1.,0.,0.");
    const int q32 = b.Add(110, "1.,1.,0.,1.,0.,0.");
    const int q34 = b.Add(110, "1.,1.,0.,0.,1.,0.");
    const int q14 = b.Add(110, "0.,0.,0.,0.,1.,0.");
    const int contour = b.Add(102, "4," + std::to_string(q12) + "," + std::to_string(q32) + "," +
                                       std::to_string(q34) + "," + std::to_string(q14));
    const int boundary = b.Add(142, "0," + std::to_string(plane) + ",0," + std::to_string(contour) + ",2");
    b.Add(144, std::to_string(plane) + ",1,0," + std::to_string(boundary));
    Imported imported;
    Import(b.Build(), imported);
    EXPECT_TRUE(imported.result) << imported.log;
    ASSERT_EQ(imported.lumps.count, 1u);
    const MbFaceShell* shell = imported.lumps[0].solid->GetShell();
    ASSERT_EQ(shell->GetFacesCount(), 1u);
    ASSERT_EQ(shell->GetFace(0)->GetLoopsCount(), 1u);
    const MbLoop& loop = *shell->GetFace(0)->GetLoop(0);
    ASSERT_EQ(loop.GetEdgesCount(), 4u);
    const MbCartPoint3D corners[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    const bool senses[4] = {true, false, true, false};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const MbCurveEdge& edge = loop.GetOrientedEdge(i)->GetCurveEdge();
        EXPECT_TRUE(loop.GetOrientedEdge(i)->GetOrientation());
        EXPECT_EQ(edge.IsSameSense(), senses[i]);
        EXPECT_EQ(edge.GetBegVertex().GetCartPoint(), corners[i]);
        EXPECT_EQ(edge.GetEndVertex().GetCartPoint(), corners[i + 1]);
        // The corners are shared: each edge starts at the vertex the one before it ends at.
        EXPECT_EQ(&edge.GetBegVertex(), &loop.GetOrientedEdge((i + 3) % 4)->GetCurveEdge().GetEndVertex());
    }
    EXPECT_NEAR(imported.Area(), 1.0, 1e-9);
}

// The distances from the z axis of the vertices of the outer bound of every face of several bounds
// in the records of a STEP file.
std::vector<double> OuterBoundRadii(const std::string& records) {
    std::map<int, std::string> byId = StepRecordsById(records);
    std::vector<double> radii;
    for (const auto& [id, record] : byId) {
        if (record.rfind("ADVANCED_FACE(", 0) != 0) continue;
        const std::vector<int> bounds = StepReferences(record.substr(0, record.find(')')));
        if (bounds.size() < 2) continue;
        for (int bound : bounds) {
            if (byId[bound].rfind("FACE_OUTER_BOUND(", 0) != 0) continue;
            for (int use : StepReferences(byId[StepReferences(byId[bound]).front()])) {
                const int vertex = StepReferences(byId[StepReferences(byId[use]).front()]).front();
                double x = 0, y = 0, z = 0;
                const std::string& point = byId[StepReferences(byId[vertex]).front()];
                std::sscanf(point.c_str() + point.find(",("), ",(%lf,%lf,%lf", &x, &y, &z);
                radii.push_back(std::hypot(x, y));
            }
        }
    }
    return radii;
}

// A tube of length 10 between radii 2 and 5, given as a writer gives it: each cylinder as two
// halves, surfaces of revolution whose generatrix (their seam) is one side of the half; every
// boundary by its model-space curves only; each end an annulus whose first boundary is the hole.
// The seam sides come in on the side of the face, the larger boundary as the outer one: a valid
// closed solid of the closed-form volume and area, as Open CASCADE reads the same file.
TEST_F(IGESImport, SeamSidesAndHolesGivenFirstComeInRight) {
    IGESFileBuilder b;
    const auto n = [](int pointer) { return std::to_string(pointer); };
    const int axis = b.Add(110, "0.,0.,0.,0.,0.,1.");
    // Per radius: the lines at x = r and x = -r, and the arcs at both ends over y > 0 and y < 0.
    struct Half {
        int surface, plusLine, minusLine;
        int arcs[2][2]; // [end z = 0 or 10][y > 0 or y < 0]
    };
    auto cylinder = [&](double r, Half halves[2]) {
        const std::string p = std::to_string(r), m = std::to_string(-r);
        const int plus = b.Add(110, p + ",0.,0.," + p + ",0.,10.");
        const int minus = b.Add(110, m + ",0.,0.," + m + ",0.,10.");
        int arcs[2][2];
        for (int end = 0; end < 2; ++end) {
            const std::string z = end ? "10." : "0.";
            arcs[end][0] = b.Add(100, z + ",0.,0.," + p + ",0.," + m + ",0.");
            arcs[end][1] = b.Add(100, z + ",0.,0.," + m + ",0.," + p + ",0.");
        }
        for (int side = 0; side < 2; ++side) {
            halves[side].surface =
                b.Add(120, n(axis) + "," + n(side ? minus : plus) + ",0.,6.283185307179586");
            halves[side].plusLine = plus, halves[side].minusLine = minus;
            for (int end = 0; end < 2; ++end)
                for (int k = 0; k < 2; ++k) halves[side].arcs[end][k] = arcs[end][k];
        }
    };
    Half outer[2], inner[2];
    cylinder(5.0, outer);
    cylinder(2.0, inner);
    auto trimmed = [&](int surface, const std::vector<std::vector<int>>& boundaries) {
        std::string list;
        for (const auto& curves : boundaries) {
            std::string members = n(int(curves.size()));
            for (int curve : curves) members += "," + n(curve);
            const int contour = b.Add(102, members);
            list += "," + n(b.Add(142, "0," + n(surface) + ",0," + n(contour) + ",2"));
        }
        b.Add(144, n(surface) + ",1," + n(int(boundaries.size()) - 1) + list);
    };
    // Half k of a cylinder is the one over y > 0 (k = 0, seam at x = r) or y < 0 (seam at x = -r).
    for (Half* halves : {outer, inner})
        for (int k = 0; k < 2; ++k) {
            const Half& h = halves[k];
            trimmed(h.surface, {{h.plusLine, h.arcs[1][k], h.minusLine, h.arcs[0][k]}});
        }
    for (int end = 0; end < 2; ++end) {
        const int plane = b.Add(108, end ? "0.,0.,1.,10.,0,0.,0.,0.,0." : "0.,0.,1.,0.,0,0.,0.,0.,0.");
        trimmed(plane, {{inner[0].arcs[end][0], inner[0].arcs[end][1]},
                        {outer[0].arcs[end][0], outer[0].arcs[end][1]}});
    }
    const std::string bytes = b.Build();
    Imported imported;
    Import(bytes, imported);
    EXPECT_TRUE(imported.result) << imported.log;
    ASSERT_EQ(imported.lumps.count, 1u);
    const MbSolid& solid = *imported.lumps[0].solid;
    EXPECT_EQ(solid.GetFacesCount(), 6u);
    EXPECT_TRUE(solid.GetShell()->IsClosed());
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
    double volume = 0.0, area = 0.0;
    ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
    const double pi = std::acos(-1.0);
    EXPECT_NEAR(volume, 210.0 * pi, 1e-6 * 210.0 * pi);
    EXPECT_NEAR(area, 182.0 * pi, 1e-6 * 182.0 * pi);
    const OcctReading occt = ReadWithOcct(dir / "part.igs");
    EXPECT_NEAR(volume, occt.volume, 1e-6 * occt.volume);
    // The larger boundary of each end is its face's first loop, and so the bound STEP export
    // writes as the outer one.
    std::size_t ends = 0;
    for (std::size_t f = 0; f < solid.GetFacesCount(); ++f) {
        const MbFace& face = *solid.GetFace(f);
        if (face.GetLoopsCount() < 2) continue;
        ++ends;
        const MbCartPoint3D& p = face.GetLoop(0)->GetOrientedEdge(0)->GetBegVertex().GetCartPoint();
        EXPECT_NEAR(std::hypot(p.x, p.y), 5.0, 1e-9);
    }
    EXPECT_EQ(ends, 2u);
    StepExport step("tube");
    step.Add(imported.lumps[0].solid);
    ASSERT_TRUE(step.Export());
    const std::vector<double> radii = OuterBoundRadii(step.Records());
    EXPECT_EQ(radii.size(), 2u * 2u);
    for (double r : radii) EXPECT_NEAR(r, 5.0, 1e-9);
}

// Whole spheres and tori as a writer gives them: a half circle, or a whole one off the axis, turned
// about the x axis, trimmed by nothing (N1 = 0: the surface's own boundary, its seams and poles).
// Each comes in valid with its volume, whichever way the half circle runs (the surface's normal
// pointing in or out); a body inside another is the cavity of that one's solid, also where it
// comes nearer its wall than a torus's rough box would allow, and a body inside a cavity a solid
// of its own.
TEST_F(IGESImport, WholeSpheresNestedComeInAsSolidsAndCavities) {
    struct Body {
        double x, r;
        double major = 0.0; // a torus: the distance of its circle's centre from the axis
    };
    const double pi = std::acos(-1.0);
    const double ring = 1.5 * pi * 3.0 * 1.9 * 1.9; // the torus of major 3, minor 1.9, in units of 4/3 pi
    const struct {
        bool lower; // the half circle below the axis: from -r to r instead of from r to -r
        std::vector<Body> bodies;
        std::vector<double> volumes; // in units of 4/3 pi, sorted
    } cases[] = {
        {false, {{0, 3}}, {27}},
        {true, {{0, 3}}, {27}},
        {false, {{0, 5}, {0.5, 2}, {0.5, 1}, {20, 1}}, {1, 1, 117}},
        {true, {{20, 1}, {0.5, 1}, {0.5, 2}, {0, 5}}, {1, 1, 117}},
        // One that touches the other's boundary from inside is no cavity of it (an assembly's parts).
        {false, {{0, 5}, {3, 2}}, {8, 125}},
        // A ring a tenth from the ball's wall.
        {false, {{0, 5}, {0, 1.9, 3.0}}, {125 - ring}},
        {true, {{0, 5}, {0, 1.9, 3.0}}, {125 - ring}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bodies.size() * 2 + c.lower);
        IGESFileBuilder b;
        const int axis = b.Add(110, "0.,0.,0.,1.,0.,0.");
        for (const Body& s : c.bodies) {
            const std::string x = std::to_string(s.x), y = std::to_string(s.major),
                              plus = std::to_string(s.x + s.r), minus = std::to_string(s.x - s.r);
            const int arc =
                s.major > 0.0 ? b.Add(100, "0.," + x + "," + y + "," + plus + "," + y + "," + plus + "," + y)
                              : b.Add(100, "0.," + x + ",0.," + (c.lower ? minus : plus) + ",0.," +
                                               (c.lower ? plus : minus) + ",0.");
            const int surface =
                b.Add(120, std::to_string(axis) + "," + std::to_string(arc) + ",0.,6.283185307179586");
            b.Add(144, std::to_string(surface) + ",0,0,0");
        }
        Imported imported;
        Import(b.Build(), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, c.volumes.size());
        std::vector<double> volumes;
        for (std::uint32_t i = 0; i < imported.lumps.count; ++i) {
            const MbSolid& solid = *imported.lumps[i].solid;
            EXPECT_TRUE(solid.GetShell()->IsClosed());
            std::string reason;
            EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
            double volume = 0.0, area = 0.0;
            ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
            volumes.push_back(volume / (4.0 / 3.0 * pi));
        }
        std::sort(volumes.begin(), volumes.end());
        for (std::size_t i = 0; i < volumes.size(); ++i)
            EXPECT_NEAR(volumes[i], c.volumes[i], 1e-6 * c.volumes[i]);
    }
}

TEST_F(IGESImport, SubfigureInstancesPlaceOneSolid) {
    IGESFileBuilder b;
    const int patch = b.Add(128, flatPatch);
    // A definition of one surface, placed twice; the second instance also stands in a definition
    // of its own, and the third has a scale of zero.
    const int definition = b.Add(308, "0,4HPART,1," + std::to_string(patch));
    b.Add(408, std::to_string(definition) + ",10.,0.,0.,1.");
    const int matrix = b.Next() + 2;
    const int second = b.Add(408, std::to_string(definition) + ",1.,2.,3.,2.", 0, matrix);
    b.Add(124, "0.,-1.,0.,5.,1.,0.,0.,6.,0.,0.,1.,7.");
    b.Add(308, "0,5HOUTER,1," + std::to_string(second));
    b.Add(408, std::to_string(definition) + ",0.,0.,0.,0.");
    Imported imported;
    Import(b.Build(), imported);
    ASSERT_EQ(imported.lumps.count, 3u) << imported.log;
    EXPECT_EQ(imported.lumps[0].solid, imported.lumps[2].solid);
    EXPECT_EQ(imported.lumps[0].solid->GetFacesCount(), 1u);
    // Instances are built from the last: the instance's position is added to the fourth row of
    // its matrix and its scale replaces element (3, 3); a scale of zero is taken as 1 and logged.
    // The driver then gives the lump at scale 2 a copy of the solid at that scale.
    const double expected[3][4][4] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
                                      {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {6, 8, 10, 1}},
                                      {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}}};
    ASSERT_NE(imported.lumps[1].solid, imported.lumps[0].solid);
    const MbSurface& scaled = imported.lumps[1].solid->GetFace(0)->GetSurface();
    MbCartPoint3D corner;
    scaled.PointOn(scaled.GetUMax(), scaled.GetVMin(), corner);
    EXPECT_EQ(corner, MbCartPoint3D(4, 0, 0));
    for (std::uint32_t k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(imported.lumps[k].placement.El(i, j), expected[k][i][j]) << k << i << j;
    EXPECT_FALSE(imported.result);
    EXPECT_NE(imported.log.find("Масштаб вхождения подфигуры 0"), std::string::npos) << imported.log;
}

// 114 parameters of two bicubic patches along u over [0, 1] and [1, 2] by [0, 1] giving
// (u, v, z(u)): z is 0 on the first patch and rises with the slope on the second, which starts
// rounded by the offset along x from where the first ends.
std::string TwoPatches(double slope, double offset = 0.0) {
    std::string text = "0,0,2,1,0.,1.,2.,0.,1.";
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            double x[16] = {i + (i == 1 ? offset : 0.0), 1.0}, y[16] = {},
                   z[16] = {0.0, i == 1 ? slope : 0.0};
            y[4] = 1.0;
            for (const double* c : {x, y, z})
                for (int k = 0; k < 16; ++k) text += "," + std::to_string(c[k]);
        }
    return text;
}

TEST_F(IGESImport, ParametricSplineSurfaceJoinsItsPatches) {
    // Patches that meet with matching tangents lose both joint columns of the Bezier net (knot
    // multiplicity 2); patches that meet only in position lose one (multiplicity 3), also where a
    // writer's rounding of the coefficients parts them by less than the file's resolution (0.001).
    const struct {
        double slope;
        int columns;
        int middleKnots;
        double offset;
    } cases[] = {{0.0, 6, 2, 0.0}, {0.5, 7, 3, 0.0}, {0.5, 7, 3, 2e-4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.slope) + " offset " + std::to_string(c.offset));
        IGESFileBuilder b;
        b.Add(114, TwoPatches(c.slope, c.offset));
        Imported imported;
        Import(b.Build(), imported);
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        const auto& surface =
            static_cast<const MbSplineSurface&>(imported.lumps[0].solid->GetFace(0)->GetSurface());
        EXPECT_EQ(surface.GetPointsUCount(), c.columns);
        EXPECT_EQ(surface.GetPointsVCount(), 4);
        std::vector<double> knots(4, 0.0);
        knots.insert(knots.end(), std::size_t(c.middleKnots), 1.0);
        knots.insert(knots.end(), 4, 2.0);
        EXPECT_EQ(surface.UKnots(), knots);
        EXPECT_EQ(surface.VKnots(), std::vector<double>({0, 0, 0, 0, 1, 1, 1, 1}));
        for (double u : {0.25, 1.5})
            for (double v : {0.0, 0.5}) {
                MbCartPoint3D p;
                surface.PointOn(u, v, p);
                EXPECT_NEAR(p.x, u + (u > 1.0 ? c.offset : 0.0), 1e-12 + c.offset);
                EXPECT_NEAR(p.y, v, 1e-12);
                EXPECT_NEAR(p.z, u > 1.0 ? c.slope * (u - 1.0) : 0.0, 1e-12);
            }
    }
}

std::string Real(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    std::string out = text;
    if (out.find_first_of(".eE") == std::string::npos) out += ".";
    return out;
}

std::string Reals(std::initializer_list<double> values) {
    std::string out;
    for (double value : values) out += (out.empty() ? "" : ",") + Real(value);
    return out;
}

// Sectors of a quarter, a half and three quarters of a cone of revolution (base radius 5 at z = 0,
// tip at z = 10 on the z axis), bounded by model-space curves only: the base arc from the x axis,
// a line from its end up to the tip and a line back down to the start. Writers round the tip: the
// two lines may meet a little aside of it, in any direction. Near the tip the angle about the axis
// is not told by the lines: each must keep to its own side there rather than take the side of the
// point they meet at, half a turn off; and the two sides of a sector of more than half a turn lie
// nearer each other across the seam than across the sector. Either way the loop would go round
// the cone and the face become the rest of it. The face keeps the sector's area (phi r s / 2, s
// the slant height) up to the slivers the rounding shifts, under the rounding times the slant for
// each line.
TEST_F(IGESImport, LinesIntoAConeTipKeepTheirSide) {
    constexpr double r = 5.0, h = 10.0;
    const double slant = std::hypot(r, h);
    for (const double sector : {0.5 * M_PI, M_PI, 1.5 * M_PI})
        for (const double aside : {0.0, 1e-4, 2e-2})
            for (int k = 0; k < 12; ++k) {
                const double towards = 2 * M_PI * k / 12 + 0.1;
                const double x = aside * std::cos(towards), y = aside * std::sin(towards);
                SCOPED_TRACE("sector " + std::to_string(sector) + ", tip " + std::to_string(aside) +
                             " aside towards " + std::to_string(towards));
                IGESFileBuilder b;
                const auto n = [](int pointer) { return std::to_string(pointer); };
                const int axis = b.Add(110, "0.,0.,0.,0.,0.,1.");
                const int generatrix = b.Add(110, Reals({r, 0.0, 0.0, 0.0, 0.0, h}));
                const int surface = b.Add(120, n(axis) + "," + n(generatrix) + ",0.," + Real(2 * M_PI));
                const double ex = r * std::cos(sector), ey = r * std::sin(sector);
                const int arc = b.Add(100, Reals({0.0, 0.0, 0.0, r, 0.0, ex, ey}));
                const int up = b.Add(110, Reals({ex, ey, 0.0, x, y, h}));
                const int down = b.Add(110, Reals({x, y, h, r, 0.0, 0.0}));
                const int contour = b.Add(102, "3," + n(arc) + "," + n(up) + "," + n(down));
                const int boundary = b.Add(142, "0," + n(surface) + ",0," + n(contour) + ",2");
                b.Add(144, n(surface) + ",1,0," + n(boundary));
                Imported imported;
                Import(b.Build(), imported);
                EXPECT_TRUE(imported.result) << imported.log;
                EXPECT_EQ(imported.Faces(), 1u);
                EXPECT_NEAR(imported.Area(), sector * r * slant / 2, 2 * aside * slant + 1e-9 * r * slant);
            }
}

// A trimmed surface whose one boundary is the composite of the given model curves.
void AddTrimmedSurface(IGESFileBuilder& b, int surface, const std::vector<int>& curves) {
    std::string members = std::to_string(curves.size());
    for (int curve : curves) members += "," + std::to_string(curve);
    const int contour = b.Add(102, members);
    const int boundary = b.Add(142, "0," + std::to_string(surface) + ",0," + std::to_string(contour) + ",2");
    b.Add(144, std::to_string(surface) + ",1,0," + std::to_string(boundary));
}

// A trimmed plane whose one boundary is the composite of the given model curves.
void AddTrimmedPlane(IGESFileBuilder& b, const std::string& plane, const std::vector<int>& curves) {
    AddTrimmedSurface(b, b.Add(108, plane), curves);
}

// A cylinder of radius 5 and height 10 whose side is bounded by its model-space curves only: the
// seam up, the top circle, the seam down and the bottom circle. The top circle is written whole
// from the seam's end, or from a quarter turn on, as a writer gives a closed curve from where its
// own parameters start: the side takes it round from the seam, and the solid is valid with the
// closed-form volume and area.
TEST_F(IGESImport, ClosedCurveOfABoundaryIsTakenRoundFromWhereTheLoopReachesIt) {
    const double pi = std::acos(-1.0);
    for (const double turn : {0.0, 0.5 * pi}) {
        SCOPED_TRACE(turn);
        IGESFileBuilder b;
        const auto n = [](int pointer) { return std::to_string(pointer); };
        // The top circle runs the other way about the axis from the bottom one, as the loop does:
        // drawn about -z and turned over onto the top.
        const std::string start = Reals({5 * std::cos(turn), -5 * std::sin(turn)});
        const int axis = b.Add(110, "0.,0.,0.,0.,0.,1.");
        const int seam = b.Add(110, "5.,0.,0.,5.,0.,10.");
        const int over = b.Add(124, "1.,0.,0.,0.,0.,-1.,0.,0.,0.,0.,-1.,0.");
        const int top = b.Add(100, "-10.,0.,0.," + start + "," + start, 0, over);
        const int bottom = b.Add(100, "0.,0.,0.,5.,0.,5.,0.");
        AddTrimmedSurface(b, b.Add(120, n(axis) + "," + n(seam) + ",0.,6.283185307179586"),
                          {seam, top, seam, bottom});
        AddTrimmedPlane(b, "0.,0.,1.,10.,0,0.,0.,0.,0.", {top});
        AddTrimmedPlane(b, "0.,0.,1.,0.,0,0.,0.,0.,0.", {bottom});
        Imported imported;
        Import(b.Build(), imported);
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        const MbSolid& solid = *imported.lumps[0].solid;
        EXPECT_EQ(solid.GetFacesCount(), 3u);
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
        double volume = 0.0, area = 0.0;
        ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
        EXPECT_NEAR(volume, 250.0 * pi, 1e-6 * 250.0 * pi);
        EXPECT_NEAR(area, 150.0 * pi, 1e-6 * 150.0 * pi);
    }
}

// A cylinder of radius 5 and height 10 in two halves, each bounded by model-space curves only: a
// surface of revolution, and the half from the angle a to a + pi of a rational spline that runs
// round one turn and a half (from -pi/2 to 5 pi/2), the entity cut to that half (U0..U1). The
// spline passes one side of the half again beyond the entity's range: the face keeps to the part
// the entity is, and the solid is valid with the closed-form volume and area.
TEST_F(IGESImport, FaceOfModelCurvesKeepsToThePartOfItsSplineTheEntityIs) {
    const double pi = std::acos(-1.0), r = 5.0, h = 10.0;
    for (const double a : {0.0, pi}) {
        SCOPED_TRACE(a);
        IGESFileBuilder b;
        const auto n = [](int pointer) { return std::to_string(pointer); };
        // Six quarter circles, each from a pole on the circle over a corner pole.
        std::string knots = Reals({-pi / 2, -pi / 2, -pi / 2});
        for (int k = 0; k < 5; ++k) knots += "," + Reals({k * pi / 2, k * pi / 2});
        knots += "," + Reals({5 * pi / 2, 5 * pi / 2, 5 * pi / 2, 0.0, 0.0, 1.0, 1.0});
        std::string weights, poles;
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 13; ++k) {
                const double angle = -pi / 2 + k * pi / 4, out = k % 2 ? r * std::sqrt(2.0) : r;
                weights += Real(k % 2 ? std::sqrt(0.5) : 1.0) + ",";
                poles += Reals({out * std::cos(angle), out * std::sin(angle), j * h}) + ",";
            }
        const int spline =
            b.Add(128, "12,1,2,1,0,0,0,0,0," + knots + "," + weights + poles + Reals({a, a + pi, 0.0, 1.0}));
        const auto at = [&](double angle, double z) {
            return Reals({r * std::cos(angle), r * std::sin(angle), z});
        };
        const int side[2] = {b.Add(110, at(a, 0) + "," + at(a, h)),
                             b.Add(110, at(a + pi, 0) + "," + at(a + pi, h))};
        int arcs[2][2]; // [z = 0 or h][from a or from a + pi]
        for (int end = 0; end < 2; ++end)
            for (int half = 0; half < 2; ++half) {
                const double from = a + half * pi;
                arcs[end][half] = b.Add(100, Reals({end * h, 0.0, 0.0, r * std::cos(from), r * std::sin(from),
                                                    -r * std::cos(from), -r * std::sin(from)}));
            }
        AddTrimmedSurface(b, spline, {arcs[0][0], side[1], arcs[1][0], side[0]});
        const int axis = b.Add(110, "0.,0.,0.,0.,0.,1.");
        AddTrimmedSurface(b, b.Add(120, n(axis) + "," + n(side[1]) + ",0.," + Real(pi)),
                          {arcs[0][1], side[0], arcs[1][1], side[1]});
        AddTrimmedPlane(b, "0.,0.,1.,0.,0,0.,0.,0.,0.", {arcs[0][0], arcs[0][1]});
        AddTrimmedPlane(b, "0.,0.,1.,10.,0,0.,0.,0.,0.", {arcs[1][0], arcs[1][1]});
        Imported imported;
        Import(b.Build(), imported);
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        const MbSolid& solid = *imported.lumps[0].solid;
        EXPECT_EQ(solid.GetFacesCount(), 4u);
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
        double volume = 0.0, area = 0.0;
        ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
        EXPECT_NEAR(volume, 250.0 * pi, 1e-6 * 250.0 * pi);
        EXPECT_NEAR(area, 150.0 * pi, 1e-6 * 150.0 * pi);
    }
}

// A box of six trimmed planes whose edges are lines shared by the boundaries of their two faces,
// each line ending up to 4e-4 off its corners: the file of a part whose edges meet only within
// its tolerance, whose loops leave gaps that wide where their curves meet. The faces are joined
// within those gaps into one valid solid of the box's volume. So are those of a frame of ten
// metres, whose writer's tolerance, and the gaps, grow with it; without its top (a surface model,
// whose borders no wider joining closes) its five faces are joined all the same, the top's four
// edges left as its border.
TEST_F(IGESImport, FacesJoinWithinTheGapsOfTheirLoops) {
    for (const double scale : {1.0, 1000.0})
        for (const bool top : {true, false}) {
            SCOPED_TRACE(testing::Message() << scale << (top ? " closed" : " open"));
            FacesJoinWithinTheGapsOfTheirLoopsAt(scale, top);
        }
}

// An open box of 10 m (a surface model) whose five trimmed planes are each bounded by lines of their
// own, each face's corners moved by 0.01 mm its own way: a frame whose writer kept its edges to
// that tolerance, with nothing in the loops to show it. The faces are joined all the same, the
// top's four edges left as its border.
TEST_F(IGESImport, FacesOfAFrameJoinWithinItsWritersTolerance) {
    const double side = 10000.0, off = 0.01;
    IGESFileBuilder b;
    int face = 0;
    for (int bit : {1, 2, 4})
        for (int high : {0, 1}) {
            if (bit == 4 && high) continue;
            const int other1 = bit == 1 ? 2 : 1, other2 = bit == 4 ? 2 : 4, base = high ? bit : 0;
            const int corners[] = {base, base | other1, base | other1 | other2, base | other2};
            const double k = 1.3 * ++face;
            const auto at = [&](int corner) {
                return MbCartPoint3D(side * (corner & 1) + off * std::sin(k),
                                     side * ((corner >> 1) & 1) + off * std::cos(k),
                                     side * ((corner >> 2) & 1));
            };
            std::vector<int> lines;
            for (int i = 0; i < 4; ++i) {
                const MbCartPoint3D p = at(corners[i]), q = at(corners[(i + 1) % 4]);
                lines.push_back(b.Add(110, Reals({p.x, p.y, p.z, q.x, q.y, q.z})));
            }
            const double normal[] = {double(bit == 1), double(bit == 2), double(bit == 4)};
            const MbCartPoint3D origin = at(base);
            const double d = normal[0] * origin.x + normal[1] * origin.y + normal[2] * origin.z;
            AddTrimmedPlane(b, Reals({normal[0], normal[1], normal[2], d}) + ",0,0.,0.,0.,0.", lines);
        }
    Imported imported;
    Import(b.Build(), imported);
    ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
    const MbFaceShell& shell = *imported.lumps[0].solid->GetShell();
    std::set<const MbCurveEdge*> edges, borders;
    for (std::size_t f = 0; f < shell.GetFacesCount(); ++f)
        for (std::size_t l = 0; l < shell.GetFace(f)->GetLoopsCount(); ++l)
            for (std::size_t e = 0; e < shell.GetFace(f)->GetLoop(l)->GetEdgesCount(); ++e) {
                const MbCurveEdge& edge = shell.GetFace(f)->GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge();
                edges.insert(&edge);
                if (edge.GetUsesCount() == 1) borders.insert(&edge);
            }
    EXPECT_EQ(edges.size(), 12u);
    EXPECT_EQ(borders.size(), 4u);
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSurfaceModel(*imported.lumps[0].solid, &reason, nullptr)) << reason;
}

void IGESImport::FacesJoinWithinTheGapsOfTheirLoopsAt(double scale, bool top) {
    const double side = 10.0 * scale, off = 4.0e-4 * scale;
    // Corner i has x, y and z of bits 1, 2 and 4; an end of a line lies off it by its own small step.
    const auto end = [&](int corner, int line) {
        const double k = 1.7 * line + 0.9 * corner;
        return std::vector<double>{side * (corner & 1) + off * std::sin(k),
                                   side * ((corner >> 1) & 1) + off * std::cos(k),
                                   side * ((corner >> 2) & 1) + off * std::sin(2.3 * k)};
    };
    IGESFileBuilder b;
    std::map<std::pair<int, int>, int> lines;
    for (int a = 0; a < 8; ++a)
        for (int bit : {1, 2, 4})
            if (!(a & bit)) {
                const int line = int(lines.size());
                const std::vector<double> p = end(a, line), q = end(a | bit, line);
                lines[{a, a | bit}] = b.Add(110, Reals({p[0], p[1], p[2], q[0], q[1], q[2]}));
            }
    const auto edge = [&](int a, int c) { return lines.at({std::min(a, c), std::max(a, c)}); };
    // Each face: the bit it fixes, its value, and its corners in turn.
    for (int bit : {1, 2, 4})
        for (int high : {0, 1}) {
            if (!top && bit == 4 && high) continue;
            const int other1 = bit == 1 ? 2 : 1, other2 = bit == 4 ? 2 : 4, base = high ? bit : 0;
            const int corners[] = {base, base | other1, base | other1 | other2, base | other2};
            const double normal[] = {double(bit == 1), double(bit == 2), double(bit == 4)};
            AddTrimmedPlane(b, Reals({normal[0], normal[1], normal[2], high * side}) + ",0,0.,0.,0.,0.",
                            {edge(corners[0], corners[1]), edge(corners[1], corners[2]),
                             edge(corners[2], corners[3]), edge(corners[3], corners[0])});
        }
    Imported imported;
    Import(b.Build(), imported);
    ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
    std::string reason;
    if (!top) {
        const MbFaceShell& shell = *imported.lumps[0].solid->GetShell();
        std::set<const MbCurveEdge*> edges, borders;
        for (std::size_t f = 0; f < shell.GetFacesCount(); ++f)
            for (std::size_t l = 0; l < shell.GetFace(f)->GetLoopsCount(); ++l)
                for (std::size_t e = 0; e < shell.GetFace(f)->GetLoop(l)->GetEdgesCount(); ++e) {
                    const MbCurveEdge& edge =
                        shell.GetFace(f)->GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge();
                    edges.insert(&edge);
                    if (edge.GetUsesCount() == 1) borders.insert(&edge);
                }
        EXPECT_EQ(edges.size(), 12u);
        EXPECT_EQ(borders.size(), 4u);
        EXPECT_TRUE(OcctBridge::CheckSurfaceModel(*imported.lumps[0].solid, &reason, nullptr)) << reason;
        return;
    }
    double volume = 0.0;
    EXPECT_TRUE(OcctBridge::CheckAndMeasure(*imported.lumps[0].solid, &reason, volume, nullptr)) << reason;
    EXPECT_NEAR(std::abs(volume), side * side * side, 1e-3 * side * side * side);
}

// A box of six trimmed planes, each bounded by lines of its own that close its loop, whose top
// is moved by 0.05 along its plane, as a part whose edges kept that wide a tolerance is written:
// nothing in the loops shows the gap, and the top's edges are left alone by the stitching of the
// others. They are joined across it, and the box comes in as one valid solid of its volume up to
// the slivers the gap shifts. So does a box whose top's loop steps 0.05 off a corner and back,
// where the side's edge runs straight: the step is a sliver of that gap, also where the side's
// edge starts 0.036 from the top's. A box without its top, a
// surface model, whose side x = 10 is moved so, keeps that side apart: joining across such gaps
// would not close it.
TEST_F(IGESImport, EdgesLeftAloneJoinAcrossTheGapsOfAPartsTolerance) {
    const double side = 10.0;
    const struct {
        const char* name;
        bool open;    // the top left out
        int movedBit; // the face at the high value of this bit is moved along its plane; 0: none
        bool step;    // the top's first side ends 0.05 off its corner and steps back to it
        double startOff = 0.0; // the top's first corner moved by this along x and 1.5 times it outwards
    } cases[] = {
        {"top moved", false, 4, false},
        {"top stepping off a corner", false, 0, true},
        {"top stepping off a corner, its first corner off too", false, 0, true, 0.02},
        {"without its top, a side moved", true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IGESFileBuilder b;
        const auto line = [&](const std::array<double, 3>& p, const std::array<double, 3>& q) {
            return b.Add(110, Reals({p[0], p[1], p[2], q[0], q[1], q[2]}));
        };
        for (int bit : {1, 2, 4})
            for (int high : {0, 1}) {
                if (c.open && bit == 4 && high) continue;
                const int other1 = bit == 1 ? 2 : 1, other2 = bit == 4 ? 2 : 4, base = high ? bit : 0;
                const int corners[] = {base, base | other1, base | other1 | other2, base | other2, base};
                const bool moved = bit == c.movedBit && high;
                const auto at = [&](int corner) {
                    std::array<double, 3> p;
                    for (int d = 0; d < 3; ++d)
                        p[d] = side * ((corner >> d) & 1) +
                               (moved && (1 << d) != bit ? ((1 << d) == other1 ? 0.05 : 0.03) : 0.0);
                    if (bit == 4 && high && corner == corners[0])
                        p[0] += c.startOff, p[1] -= 1.5 * c.startOff;
                    return p;
                };
                std::vector<int> lines;
                for (int k = 0; k < 4; ++k) {
                    if (c.step && bit == 4 && high && k == 0) {
                        std::array<double, 3> off = at(corners[1]);
                        off[1] -= 0.05;
                        lines.push_back(line(at(corners[0]), off));
                        lines.push_back(line(off, at(corners[1])));
                        continue;
                    }
                    lines.push_back(line(at(corners[k]), at(corners[k + 1])));
                }
                const double normal[] = {double(bit == 1), double(bit == 2), double(bit == 4)};
                AddTrimmedPlane(b, Reals({normal[0], normal[1], normal[2], high * side}) + ",0,0.,0.,0.,0.",
                                lines);
            }
        Imported imported;
        Import(b.Build(), imported);
        if (c.open) {
            ASSERT_EQ(imported.lumps.count, 2u) << imported.log;
            for (std::uint32_t i = 0; i < imported.lumps.count; ++i)
                EXPECT_TRUE(IsOpenBody(*imported.lumps[i].solid));
            continue;
        }
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        std::string reason;
        double volume = 0.0;
        EXPECT_TRUE(OcctBridge::CheckAndMeasure(*imported.lumps[0].solid, &reason, volume, nullptr))
            << reason;
        EXPECT_NEAR(std::abs(volume), side * side * side, 0.01 * side * side * side);
    }
}

// Corner i of a box from the origin to size: x, y and z of bits 1, 2 and 4.
std::vector<double> BoxCorner(const double size[3], int i) {
    return {size[0] * (i & 1), size[1] * ((i >> 1) & 1), size[2] * ((i >> 2) & 1)};
}

// The walls and top of a box from the origin to size (20, 30, h) as trimmed planes bounded in
// model space alone by the lines of its edges; returns its bottom's surface, a spline patch whose
// point at (u, v) is (u, v, 0), for a face bounded as the caller has it.
int AddBoxWithoutBottom(IGESFileBuilder& b, const double size[3]) {
    std::map<std::pair<int, int>, int> lines;
    for (int a = 0; a < 8; ++a)
        for (int bit : {1, 2, 4})
            if (!(a & bit)) {
                const std::vector<double> p = BoxCorner(size, a), q = BoxCorner(size, a | bit);
                lines[{a, a | bit}] = b.Add(110, Reals({p[0], p[1], p[2], q[0], q[1], q[2]}));
            }
    const auto edge = [&](int a, int c) { return lines.at({std::min(a, c), std::max(a, c)}); };
    for (int bit : {1, 2, 4})
        for (int high : {0, 1}) {
            if (bit == 4 && !high) continue;
            const int other1 = bit == 1 ? 2 : 1, other2 = bit == 4 ? 2 : 4, base = high ? bit : 0;
            const int corners[] = {base, base | other1, base | other1 | other2, base | other2};
            const int axis = bit == 1 ? 0 : bit == 2 ? 1 : 2;
            const double normal[] = {double(bit == 1), double(bit == 2), double(bit == 4)};
            AddTrimmedPlane(b, Reals({normal[0], normal[1], normal[2], high * size[axis]}) + ",0,0.,0.,0.,0.",
                            {edge(corners[0], corners[1]), edge(corners[1], corners[2]),
                             edge(corners[2], corners[3]), edge(corners[3], corners[0])});
        }
    return b.Add(128, "2,1,2,1,0,0,1,0,0,0.,0.,0.,20.,20.,20.,0.,0.,30.,30.,1.,1.,1.,1.,1.,1.,"
                      "0.,0.,0.,10.,0.,0.,20.,0.,0.,0.,30.,0.,10.,30.,0.,20.,30.,0.,0.,20.,0.,30.");
}

// A box whose bottom is a spline patch bounded in both spaces: by lines in model space, which the
// standard runs from 0 to 1, and in its parameters by straight splines over the sides' lengths, as
// writers give them, 0.02 inside the lines. The walls are trimmed planes bounded in model space
// alone. The lines are the edges the patch shares with the walls, taken at the pace of the
// parameter-space curves: one valid solid of the box's volume, as Open CASCADE reads it too.
TEST_F(IGESImport, ModelSpaceLinesRunOverTheRangeOfTheirParameterCurves) {
    const double size[3] = {20, 30, 10}, in = 0.02;
    IGESFileBuilder b;
    const int patch = AddBoxWithoutBottom(b, size);
    const auto corner = [&](int i) { return BoxCorner(size, i); };
    const int loop[] = {0, 1, 3, 2, 0};
    std::string params = "4", model = "4";
    for (int k = 0; k < 4; ++k) {
        const std::vector<double> p = corner(loop[k]), q = corner(loop[k + 1]);
        const auto inside = [&](double x, double high) { return x < high / 2 ? x + in : x - in; };
        const double u0 = inside(p[0], size[0]), v0 = inside(p[1], size[1]), u1 = inside(q[0], size[0]),
                     v1 = inside(q[1], size[1]), length = std::hypot(u1 - u0, v1 - v0);
        params +=
            "," + std::to_string(b.Add(126, "1,1,0,0,1,0," + Reals({0, 0, length, length, 1, 1, u0, v0, 0, u1,
                                                                    v1, 0, 0, length, 0, 0, 1})));
        model += "," + std::to_string(b.Add(110, Reals({p[0], p[1], p[2], q[0], q[1], q[2]})));
    }
    const int parameterCurve = b.Add(102, params), modelCurve = b.Add(102, model);
    const int boundary = b.Add(142, "1," + std::to_string(patch) + "," + std::to_string(parameterCurve) +
                                        "," + std::to_string(modelCurve) + ",3");
    b.Add(144, std::to_string(patch) + ",1,0," + std::to_string(boundary));
    Imported imported;
    Import(b.Build(), imported);
    ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
    std::string reason;
    double volume = 0.0;
    EXPECT_TRUE(OcctBridge::CheckAndMeasure(*imported.lumps[0].solid, &reason, volume, nullptr)) << reason;
    // The bottom face's parameter-space curves, inside its edges, shave off a little of the box.
    const double box = size[0] * size[1] * size[2], occt = ReadWithOcct(dir / "part.igs").volume;
    EXPECT_NEAR(std::abs(volume), box, 1e-3 * box);
    EXPECT_NEAR(std::abs(volume), occt, 1e-8 * box);
}

// The box of ModelSpaceLinesRunOverTheRangeOfTheirParameterCurves, whose bottom's model-space
// curves are straight splines of degree 2 on its edges at an even pace, over the range of the
// parameter-space curves or that range moved along (knots numbered from another origin), and whose
// parameter-space curves bow 2e-4 into the face at their middles, as a writer's curves kept within
// its tolerance: the edges come from the model-space curves and join the walls', one valid solid
// of the box's volume. The curves' images alone part from the walls' edges by twice what the
// faces are joined within.
TEST_F(IGESImport, ModelSpaceSplinesOverAMovedRangeBoundTheirFaces) {
    const double size[3] = {20, 30, 10}, bow = 4e-4;
    for (const double origin : {0.0, 7.5, -0.25}) {
        SCOPED_TRACE(origin);
        IGESFileBuilder b;
        const int patch = AddBoxWithoutBottom(b, size);
        const auto corner = [&](int i) { return BoxCorner(size, i); };
        const int loop[] = {0, 1, 3, 2, 0};
        std::string params = "4", model = "4";
        for (int k = 0; k < 4; ++k) {
            const std::vector<double> p = corner(loop[k]), q = corner(loop[k + 1]);
            const double length = std::hypot(q[0] - p[0], q[1] - p[1]);
            const std::vector<double> middle = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, 0};
            // The middle pole of the parameter-space curve moved towards the face's middle.
            std::vector<double> bowed = middle;
            const int across = p[0] == q[0] ? 0 : 1;
            bowed[across] += bowed[across] < size[across] / 2 ? bow : -bow;
            params +=
                "," + std::to_string(b.Add(
                          126, "2,2,0,0,1,0," + Reals({0,    0,    0,    length, length,   length,   1, 1,
                                                       1,    p[0], p[1], 0,      bowed[0], bowed[1], 0, q[0],
                                                       q[1], 0,    0,    length, 0,        0,        1})));
            const double t0 = origin, t1 = origin + length;
            model += "," + std::to_string(b.Add(
                               126, "2,2,0,0,1,0," +
                                        Reals({t0,   t0,   t0,   t1,   t1,        t1,        1,         1,
                                               1,    p[0], p[1], p[2], middle[0], middle[1], middle[2], q[0],
                                               q[1], q[2], t0,   t1,   0,         0,         1})));
        }
        const int parameterCurve = b.Add(102, params), modelCurve = b.Add(102, model);
        const int boundary = b.Add(142, "1," + std::to_string(patch) + "," + std::to_string(parameterCurve) +
                                            "," + std::to_string(modelCurve) + ",3");
        b.Add(144, std::to_string(patch) + ",1,0," + std::to_string(boundary));
        Imported imported;
        Import(b.Build(), imported);
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        std::string reason;
        double volume = 0.0;
        EXPECT_TRUE(OcctBridge::CheckAndMeasure(*imported.lumps[0].solid, &reason, volume, nullptr))
            << reason;
        // The bottom's parameter-space curves bound it, and their bow shaves a hair off the box.
        const double box = size[0] * size[1] * size[2];
        EXPECT_NEAR(std::abs(volume), box, 1e-5 * box);
    }
}

const MbSurface& FirstSurface(const Imported& imported) {
    return imported.lumps[0].solid->GetShell()->GetFace(0)->GetSurface();
}

TEST_F(IGESImport, RevolutionAnglesComeWithinOneTurnFromTheStart) {
    // A quadratic generatrix that is no line nor arc keeps the surface a general revolution,
    // whose turn is its v parameter.
    const double pi = M_PI;
    const struct {
        double sa, ta, v0, v1;
    } cases[] = {{-pi / 2, pi / 2, 3 * pi / 2, 5 * pi / 2},
                 {1, 1, 1, 1 + 2 * pi},
                 {0, 2 * pi, 0, 2 * pi},
                 {pi, pi / 2, pi, 5 * pi / 2},
                 {-5 * pi, -4 * pi, pi, 2 * pi},
                 // 2 pi as writers round it to six digits is a full turn.
                 {0, 6.28318, 0, 2 * pi},
                 {1, 1 + 6.28318, 1, 1 + 2 * pi},
                 // So is 2 pi to 4 pi as writers round both to eight digits, the end a hair past a turn.
                 {6.2831853, 12.566371, 6.2831853, 6.2831853 + 2 * pi},
                 // And to six digits, the end further past a turn than the start.
                 {6.28319, 12.5664, 6.28319 - 2 * pi, 6.28319},
                 // Angles written to their last digit a little short of a turn are a part turn.
                 {0, 2 * pi - 5e-5, 0, 2 * pi - 5e-5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sa) + " to " + std::to_string(c.ta));
        IGESFileBuilder b;
        const int axis = b.Add(110, "0.,0.,0.,0.,0.,1.");
        const int generatrix =
            b.Add(126, "2,2,0,0,1,0,0.,0.,0.,1.,1.,1.,1.,1.,1.,2.,0.,0.,3.,0.,1.,2.,0.,2.,0.,1.,0.,0.,1.");
        b.Add(120, std::to_string(axis) + "," + std::to_string(generatrix) + "," + Reals({c.sa, c.ta}));
        Imported imported;
        Import(b.Build(), imported);
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        const MbSurface& surface = FirstSurface(imported);
        ASSERT_EQ(surface.IsA(), st_RevolutionSurface);
        EXPECT_NEAR(surface.GetVMin(), c.v0, 1e-12);
        EXPECT_NEAR(surface.GetVMax(), c.v1, 1e-12);
        // The generatrix starts at (2, 0, 0): the face's first corner is it turned by the start.
        MbCartPoint3D p;
        surface.PointOn(surface.GetUMin(), surface.GetVMin(), p);
        EXPECT_NEAR(p.x, 2 * std::cos(c.sa), 1e-12);
        EXPECT_NEAR(p.y, 2 * std::sin(c.sa), 1e-12);
        EXPECT_NEAR(p.z, 0.0, 1e-12);
    }
}

TEST_F(IGESImport, ArcRunsCounterClockwiseFromItsStartToItsEnd) {
    // A sector of the arc closed by two lines through its centre: its area is the arc's angle
    // times r^2 / 2; a whole circle bounds its disc alone, also where its start lies a hair before
    // its end, closer than the file's resolution (0.001), as writers give a turn from just below
    // angle 0.
    const double pi = M_PI;
    const struct {
        double zt, cx, cy, sx, sy, ex, ey, area;
    } cases[] = {
        {0, 0, 0, 1, 0, 0, 1, pi / 4},          {0, 0, 0, 0, -1, 1, 0, pi / 4},
        {0, 0, 0, -1, 0, 0, -1, pi / 4},        {0, 0, 0, 0, 1, 1, 0, 3 * pi / 4},
        {0, 1, 1, 2, 1, 1, 2, pi / 4},          {5, 0, 0, 0, -1, 1, 0, pi / 4},
        {0, 0, 0, 2, 0, 2, 0, 4 * pi},          {0, 0, 0, 0, 2, 0, 2, 4 * pi},
        {0, 0, 0, 1, 0, 0, 1.2, 1.21 * pi / 4}, {0, 0, 0, 2, -1e-5, 2, 0, 4 * pi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Reals({c.zt, c.cx, c.cy, c.sx, c.sy, c.ex, c.ey}));
        IGESFileBuilder b;
        std::vector<int> curves = {b.Add(100, Reals({c.zt, c.cx, c.cy, c.sx, c.sy, c.ex, c.ey}))};
        if (std::hypot(c.sx - c.ex, c.sy - c.ey) >= 0.001) {
            // The mean radius is the circle's: the lines end on it.
            const double r =
                (std::hypot(c.sx - c.cx, c.sy - c.cy) + std::hypot(c.ex - c.cx, c.ey - c.cy)) / 2;
            const double ae = std::atan2(c.ey - c.cy, c.ex - c.cx), as = std::atan2(c.sy - c.cy, c.sx - c.cx);
            curves.push_back(b.Add(
                110, Reals({c.cx + r * std::cos(ae), c.cy + r * std::sin(ae), c.zt, c.cx, c.cy, c.zt})));
            curves.push_back(b.Add(
                110, Reals({c.cx, c.cy, c.zt, c.cx + r * std::cos(as), c.cy + r * std::sin(as), c.zt})));
        }
        AddTrimmedPlane(b, Reals({0, 0, 1, c.zt}), curves);
        Imported imported;
        Import(b.Build(), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        EXPECT_NEAR(imported.Area(), c.area, 1e-9);
    }
}

TEST_F(IGESImport, PlaneAxesComeFromItsNormal) {
    const struct {
        double a, b, c, d;
        MbCartPoint3D origin;
        MbVector3D x, y;
    } cases[] = {{0, 0, 2, 4, {0, 0, 2}, {0, 1, 0}, {-1, 0, 0}},
                 {0, 3, 0, 6, {0, 2, 0}, {1, 0, 0}, {0, 0, -1}},
                 {-2, 0, 0, 6, {-3, 0, 0}, {0, 1, 0}, {0, 0, -1}},
                 {1, 1, 0, 0, {0, 0, 0}, {-M_SQRT1_2, M_SQRT1_2, 0}, {0, 0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Reals({c.a, c.b, c.c, c.d}));
        // A unit square at the origin of the plane's axes.
        const MbCartPoint3D q[4] = {c.origin, c.origin + c.x, c.origin + c.x + c.y, c.origin + c.y};
        IGESFileBuilder b;
        std::vector<int> sides;
        for (int i = 0; i < 4; ++i) {
            const MbCartPoint3D &p = q[i], &r = q[(i + 1) % 4];
            sides.push_back(b.Add(110, Reals({p.x, p.y, p.z, r.x, r.y, r.z})));
        }
        AddTrimmedPlane(b, Reals({c.a, c.b, c.c, c.d}), sides);
        Imported imported;
        Import(b.Build(), imported);
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        EXPECT_NEAR(imported.Area(), 1.0, 1e-12);
        const MbSurface& plane = FirstSurface(imported);
        ASSERT_EQ(plane.IsA(), st_Plane);
        for (const auto& [u, v] : {std::pair{0.0, 0.0}, std::pair{1.0, 0.0}, std::pair{0.0, 1.0}}) {
            MbCartPoint3D p;
            plane.PointOn(u, v, p);
            EXPECT_LT(p.DistanceToPoint(c.origin + c.x * u + c.y * v), 1e-12) << u << " " << v;
        }
    }
}

TEST_F(IGESImport, OffsetSurfaceLiesOnTheSideItsIndicatorGives) {
    // The flat patch's normal is +z; the indicator picks the side, the distance's sign turns it.
    const struct { double nz, d, z; } cases[] = {{1, 2, 2}, {-1, 2, -2}, {-1, -2, 2}, {0.5, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Reals({c.nz, c.d}));
        IGESFileBuilder b;
        const int base = b.Add(128, flatPatch);
        b.Add(140, Reals({0, 0, c.nz, c.d}) + "," + std::to_string(base));
        Imported imported;
        Import(b.Build(), imported);
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        // The base is claimed: one face, the offset's.
        EXPECT_EQ(imported.Faces(), 1u);
        EXPECT_NEAR(imported.Area(), 6.0, 1e-9);
        const MbSurface& surface = FirstSurface(imported);
        MbCartPoint3D p;
        surface.PointOn((surface.GetUMin() + surface.GetUMax()) / 2,
                        (surface.GetVMin() + surface.GetVMax()) / 2, p);
        EXPECT_NEAR(p.z, c.z, 1e-12);
    }
}

// A flat bilinear patch of corners (0, 0), (2, 0), (0, 3), (2, 3) whose parameters run over the
// given knots' middle spans.
std::string FlatPatch(double s1, double s2, double t1, double t2) {
    return "1,1,1,1,0,0,1,0,0," + Reals({s1, s1, s2, s2, t1, t1, t2, t2}) +
           ",1.,1.,1.,1.,0.,0.,0.,2.,0.,0.,0.,3.,0.,2.,3.,0.," + Reals({s1, s2, t1, t2});
}

// A boundary of lines from each point of the parameters to the next (z 0, the convention of
// parameter-space curves).
int ParameterPolyline(IGESFileBuilder& b, int surface, const std::vector<std::array<double, 2>>& q) {
    std::string members = std::to_string(q.size() - 1);
    for (std::size_t i = 0; i + 1 < q.size(); ++i)
        members +=
            "," + std::to_string(b.Add(110, Reals({q[i][0], q[i][1], 0, q[i + 1][0], q[i + 1][1], 0})));
    const int contour = b.Add(102, members);
    return b.Add(142, "1," + std::to_string(surface) + "," + std::to_string(contour) + ",0,1");
}

// A boundary of four lines around a rectangle of the parameters.
int ParameterRectangle(IGESFileBuilder& b, int surface, double u0, double u1, double v0, double v1) {
    return ParameterPolyline(b, surface, {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {u0, v0}});
}

// The flat patch trimmed by a square of its parameters given clockwise, as writers do not all run
// an outer boundary counter-clockwise, whose last side ends a hair (a hundredth of the loop's size)
// short of where the first starts, as a writer's rounding of its parameter curves leaves it: the
// loop is turned to run round the face the right way all the same, and the surface model is valid
// with the square's area, never bounded on the other side with its area negative.
TEST_F(IGESImport, TrimmingLoopGivenClockwiseWithAGapBoundsTheFaceOnItsSide) {
    IGESFileBuilder b;
    const int patch = b.Add(128, flatPatch);
    // (0.2, 0.2) up to (0.2, 0.8), across to (0.8, 0.8), down to (0.8, 0.2) and back short of the start.
    const int boundary = ParameterPolyline(b, patch, {{0.2, 0.2}, {0.2, 0.8}, {0.8, 0.8}, {0.8, 0.2}, {0.2, 0.21}});
    b.Add(144, std::to_string(patch) + ",1,0," + std::to_string(boundary));
    Imported imported;
    Import(b.Build(), imported);
    ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
    std::string reason;
    double area = 0.0;
    EXPECT_TRUE(OcctBridge::CheckSurfaceModel(*imported.lumps[0].solid, &reason, &area)) << reason;
    // The square of 0.6 by 0.6 of the patch's parameters, 2 by 3 mm to the unit: 1.2 by 1.8 mm, less
    // the sliver the short side leaves.
    EXPECT_NEAR(area, 1.2 * 1.8, 0.5 * 1.2 * 0.03);
}

TEST_F(IGESImport, FlatPatchTakesTrimmingCurvesInItsOwnParameters) {
    // Over u in [10, 20] and v in [-1, 1] the patch is 2 by 3: a rectangle of the parameters
    // [12, 17] x [-1, 0] is the face [0.4, 1.4] x [0, 1.5]. With N1 = 0 the outer boundary is the
    // patch's own and the boundaries given are holes.
    const struct {
        int n1;
        double u0, u1, v0, v1, area;
        std::size_t loops;
    } cases[] = {
        {1, 12, 17, -1, 0, 1.5, 1}, {0, 12, 17, -0.5, 0.5, 6.0 - 1.5, 2}, {1, 10, 20, -1, 1, 6.0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Reals({double(c.n1), c.u0, c.u1, c.v0, c.v1}));
        IGESFileBuilder b;
        const int patch = b.Add(128, FlatPatch(10, 20, -1, 1));
        const int boundary = ParameterRectangle(b, patch, c.u0, c.u1, c.v0, c.v1);
        b.Add(144, std::to_string(patch) + "," + std::to_string(c.n1) + "," + std::to_string(c.n1 ? 0 : 1) +
                       "," + (c.n1 ? "" : "0,") + std::to_string(boundary));
        Imported imported;
        Import(b.Build(), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        EXPECT_EQ(imported.lumps[0].solid->GetFace(0)->GetLoopsCount(), c.loops);
        EXPECT_NEAR(imported.Area(), c.area, 1e-9);
        // The given boundary (the last loop) has its corners where the map puts them.
        const MbLoop& given = *imported.lumps[0].solid->GetFace(0)->GetLoop(c.loops - 1);
        double x[2] = {HUGE_VAL, -HUGE_VAL}, y[2] = {HUGE_VAL, -HUGE_VAL};
        for (std::size_t i = 0; i < given.GetEdgesCount(); ++i) {
            const MbCartPoint3D& p = given.GetOrientedEdge(i)->GetBegVertex().GetCartPoint();
            x[0] = std::min(x[0], p.x), x[1] = std::max(x[1], p.x), y[0] = std::min(y[0], p.y),
            y[1] = std::max(y[1], p.y);
        }
        EXPECT_NEAR(x[0], (c.u0 - 10) * 0.2, 1e-12);
        EXPECT_NEAR(x[1], (c.u1 - 10) * 0.2, 1e-12);
        EXPECT_NEAR(y[0], (c.v0 + 1) * 1.5, 1e-12);
        EXPECT_NEAR(y[1], (c.v1 + 1) * 1.5, 1e-12);
        MbCartPoint3D corner;
        const MbSurface& plane = FirstSurface(imported);
        ASSERT_EQ(plane.IsA(), st_Plane);
        plane.PointOn(plane.GetUMax(), plane.GetVMax(), corner);
        EXPECT_LT(corner.DistanceToPoint(MbCartPoint3D(2, 3, 0)), 1e-12);
    }
    {
        // With no boundary at all and N1 = 0 the face is the whole patch.
        IGESFileBuilder b;
        const int patch = b.Add(128, FlatPatch(10, 20, -1, 1));
        b.Add(144, std::to_string(patch) + ",0,0,0");
        Imported imported;
        Import(b.Build(), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        EXPECT_NEAR(imported.Area(), 6.0, 1e-9);
    }
}

// A parametric spline curve (112) of two cubic segments, [0, 1] and [1, 2], running along the top
// of the rectangle (0, 0) to (2, 3) from (2, 3) to (0, 3) and dipping to y = 3 - x (2 - x): the face
// it bounds with three lines has the area 6 - 4/3, given in a flat patch's parameters (which are
// its lengths) or in model space on a plane.
TEST_F(IGESImport, ParametricSplineCurveBoundsAFace) {
    const std::string spline = "3,1,2,2,0.,1.,2.,"
                               "2.,-1.,0.,0.,3.,-2.,1.,0.,0.,0.,0.,0.,"
                               "1.,-1.,0.,0.,2.,0.,1.,0.,0.,0.,0.,0.,"
                               "0.,-1.,0.,0.,3.,2.,0.,0.,0.,0.,0.,0.";
    for (const bool model : {false, true}) {
        SCOPED_TRACE(model ? "model space" : "parameter space");
        IGESFileBuilder b;
        const int surface =
            model ? b.Add(108, "0.,0.,1.,0.,0,0.,0.,0.,0.") : b.Add(128, FlatPatch(0, 2, 0, 3));
        const int bottom = b.Add(110, "0.,0.,0.,2.,0.,0.");
        const int right = b.Add(110, "2.,0.,0.,2.,3.,0.");
        const int top = b.Add(112, spline);
        const int left = b.Add(110, "0.,3.,0.,0.,0.,0.");
        const int contour = b.Add(102, "4," + std::to_string(bottom) + "," + std::to_string(right) + "," +
                                           std::to_string(top) + "," + std::to_string(left));
        const std::string curves = model ? "0," + std::to_string(contour) : std::to_string(contour) + ",0";
        const int boundary = b.Add(142, "1," + std::to_string(surface) + "," + curves + ",1");
        b.Add(144, std::to_string(surface) + ",1,0," + std::to_string(boundary));
        Imported imported;
        Import(b.Build(), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, 1u);
        ASSERT_EQ(imported.lumps[0].solid->GetShell()->GetFace(0)->GetLoop(0)->GetEdgesCount(), 4u);
        EXPECT_NEAR(imported.Area(), 6.0 - 4.0 / 3.0, 1e-9);
    }
}

// A ruled surface (118) between the lines (0, 0, 0)-(2, 0, 0) and (0, 3, 0)-(2, 3, 0), the second
// given either way with DIRFLG telling which: alone, the rectangle of area 6; trimmed by copious
// data, the triangle of the corners (0, 0, 0), (2, 0, 0), (0, 3, 0), area 3, given closed in the
// surface's parameters [0, 1] x [0, 1] (form 63, the last point left to the form) or as three 3D
// polylines in model space (form 12).
TEST_F(IGESImport, RuledSurfaceAndCopiousDataBoundaries) {
    const struct {
        const char* second;
        int dirflg;
        const char* boundary; // "" none, "uv" or "model"
        double area;
    } cases[] = {{"0.,3.,0.,2.,3.,0.", 0, "", 6.0},
                 {"2.,3.,0.,0.,3.,0.", 1, "", 6.0},
                 {"0.,3.,0.,2.,3.,0.", 0, "uv", 3.0},
                 {"2.,3.,0.,0.,3.,0.", 1, "uv", 3.0},
                 {"2.,3.,0.,0.,3.,0.", 1, "model", 3.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.second) + " " + std::to_string(c.dirflg) + " " + c.boundary);
        IGESFileBuilder b;
        const int first = b.Add(110, "0.,0.,0.,2.,0.,0.");
        const int second = b.Add(110, c.second);
        const int ruled = b.Add(
            118, std::to_string(first) + "," + std::to_string(second) + "," + std::to_string(c.dirflg) + ",0",
            1);
        const std::string boundary = c.boundary;
        if (boundary == "uv") {
            const int polyline = b.Add(106, "1,3,0.,0.,0.,1.,0.,0.,1.", 63);
            const int curve =
                b.Add(142, "1," + std::to_string(ruled) + "," + std::to_string(polyline) + ",0,1");
            b.Add(144, std::to_string(ruled) + ",1,0," + std::to_string(curve));
        } else if (boundary == "model") {
            std::string sides = "3";
            for (const char* side :
                 {"2,2,0.,0.,0.,2.,0.,0.", "2,2,2.,0.,0.,0.,3.,0.", "2,2,0.,3.,0.,0.,0.,0."})
                sides += "," + std::to_string(b.Add(106, side, 12));
            const int contour = b.Add(102, sides);
            const int curve =
                b.Add(142, "1," + std::to_string(ruled) + ",0," + std::to_string(contour) + ",2");
            b.Add(144, std::to_string(ruled) + ",1,0," + std::to_string(curve));
        }
        Imported imported;
        Import(b.Build(), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        EXPECT_EQ(imported.Faces(), 1u);
        EXPECT_NEAR(imported.Area(), c.area, 1e-9);
    }
}

// The two forms of a ruled surface (118): form 1 joins the points of its curves at equal shares of
// their parameters, form 0 at equal shares of their lengths. Between the line (0, 0, 0)-(4, 0, 0)
// and a quadratic B-spline along the line y = 3 whose parameter runs unevenly (poles at x = 0, 1
// and 4), the rulings at a share s run from (4 s, 0, 0) to (4 s, 3, 0) in form 0, to the spline's
// point at s in form 1. Between a half circle of radius 5 and the line under it lifted by 2, form 0
// has the area of its rule, integrated here.
TEST_F(IGESImport, RuledSurfaceJoinsItsCurvesByLengthOrByParameter) {
    const auto spline = [](double s) { return 2.0 * s * (1.0 - s) * 1.0 + s * s * 4.0; };
    for (const int form : {0, 1}) {
        SCOPED_TRACE(form);
        IGESFileBuilder b;
        const int line = b.Add(110, "0.,0.,0.,4.,0.,0.");
        const int curve =
            b.Add(126, "2,2,0,0,1,0,0.,0.,0.,1.,1.,1.,1.,1.,1.,0.,3.,0.,1.,3.,0.,4.,3.,0.,0.,1.,"
                       "0.,0.,1.");
        b.Add(118, std::to_string(line) + "," + std::to_string(curve) + ",0,0", form);
        Imported imported;
        Import(b.Build(), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        const MbSurface& surface = imported.lumps[0].solid->GetFace(0)->GetSurface();
        for (const double s : {0.1, 0.25, 0.5, 0.8})
            for (const double t : {0.0, 0.5, 1.0}) {
                const double x1 = 4.0 * s, x2 = form == 0 ? 4.0 * s : spline(s);
                MbCartPoint3D p;
                surface.PointOn(s, t, p);
                EXPECT_NEAR(p.DistanceToPoint(MbCartPoint3D(x1 + (x2 - x1) * t, 3.0 * t, 0.0)), 0.0, 1e-6)
                    << s << " " << t;
            }
        EXPECT_NEAR(imported.Area(), 12.0, 1e-9);
    }
    // The half circle from (5, 0, 0) through (0, 5, 0) and the line (5, 0, 2)-(-5, 0, 2).
    IGESFileBuilder b;
    const int arc = b.Add(100, "0.,0.,0.,5.,0.,-5.,0.");
    const int line = b.Add(110, "5.,0.,2.,-5.,0.,2.");
    b.Add(118, std::to_string(arc) + "," + std::to_string(line) + ",0,0", 0);
    Imported imported;
    Import(b.Build(), imported);
    EXPECT_TRUE(imported.result) << imported.log;
    ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
    // S(s, t) = (1 - t) C1(s) + t C2(s), C1(s) = 5 (cos pi s, sin pi s, 0), C2(s) = (5 - 10 s, 0, 2).
    const double area = Integrated(
        [](double s, double t) {
            const double a = M_PI * s;
            const MbVector3D c1(5 * std::cos(a), 5 * std::sin(a), 0), c2(5 - 10 * s, 0, 2);
            const MbVector3D d1(-5 * M_PI * std::sin(a), 5 * M_PI * std::cos(a), 0), d2(-10, 0, 0);
            return ((d1 * (1 - t) + d2 * t) | (c2 - c1)).Length();
        },
        0.0, 1.0);
    EXPECT_NEAR(imported.Area(), area, 1e-6 * area);
}

// A polyline bounding a face in model space is a chain of straight pieces with corners. On the
// saddle z = x y / 4 (a ruled surface between (0, 0, 0)-(4, 0, 0) and (0, 4, 0)-(4, 4, 4)) the
// lines x = 1, x = 3, y = 1 and y = 3 lie on the surface; the closed polyline (106, form 12)
// through their corners bounds the part over [1, 3] x [1, 3], whose area is integrated here.
TEST_F(IGESImport, PolylineBoundaryKeepsItsCorners) {
    IGESFileBuilder b;
    const int first = b.Add(110, "0.,0.,0.,4.,0.,0.");
    const int second = b.Add(110, "0.,4.,0.,4.,4.,4.");
    const int ruled = b.Add(118, std::to_string(first) + "," + std::to_string(second) + ",0,0", 1);
    const int polyline = b.Add(106, "2,5,1.,1.,0.25,3.,1.,0.75,3.,3.,2.25,1.,3.,0.75,1.,1.,0.25", 12);
    const int curve = b.Add(142, "1," + std::to_string(ruled) + ",0," + std::to_string(polyline) + ",2");
    b.Add(144, std::to_string(ruled) + ",1,0," + std::to_string(curve));
    Imported imported;
    Import(b.Build(), imported);
    EXPECT_TRUE(imported.result) << imported.log;
    ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
    const double area =
        Integrated([](double x, double y) { return std::sqrt(1.0 + (x * x + y * y) / 16.0); }, 1.0, 3.0);
    EXPECT_NEAR(imported.Area(), area, 1e-7 * area);
}

// A 128 is the part U0..U1 by V0..V1 of its spline. The rectangle of corners (0, 0) and (2, 3),
// linear in both parameters over [0, 1], as a flat bilinear patch (a plane) and as a spline of
// degree 2 in u: a face bounded by the surface's own range, bare or trimmed with N1 = 0, covers
// only that part; a range that is reversed or reaches past the knots is the whole; trimming curves
// keep the parameters of the whole spline.
TEST_F(IGESImport, RationalSplineSurfaceSpansItsOwnParameterRange) {
    const char* const nets[] = {"1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                                "0.,0.,0.,2.,0.,0.,0.,3.,0.,2.,3.,0.,",
                                "2,1,2,1,0,0,1,0,0,0.,0.,0.,1.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.,"
                                "0.,0.,0.,1.,0.,0.,2.,0.,0.,0.,3.,0.,1.,3.,0.,2.,3.,0.,"};
    const struct {
        double u0, u1, v0, v1;
        double area; // of the face on the surface's own range
    } ranges[] = {{0, 1, 0, 1, 6},
                  {0.25, 0.75, 0, 1, 3},
                  {0.25, 0.75, 0.5, 1, 1.5},
                  {0.75, 0.25, 0, 1, 6},
                  {-1, 2, 0, 1, 6}};
    for (const char* net : nets)
        for (const auto& r : ranges)
            for (const int form : {0, 1, 2}) { // bare, trimmed with N1 = 0, trimmed by curves
                SCOPED_TRACE(std::string(net).substr(0, 8) + Reals({r.u0, r.u1, r.v0, r.v1}) +
                             std::to_string(form));
                IGESFileBuilder b;
                const int patch = b.Add(128, net + Reals({r.u0, r.u1, r.v0, r.v1}));
                if (form == 1) b.Add(144, std::to_string(patch) + ",0,0,0");
                if (form == 2) {
                    const int boundary = ParameterRectangle(b, patch, 0.1, 0.9, 0.1, 0.9);
                    b.Add(144, std::to_string(patch) + ",1,0," + std::to_string(boundary));
                }
                Imported imported;
                Import(b.Build(), imported);
                EXPECT_TRUE(imported.result) << imported.log;
                ASSERT_EQ(imported.lumps.count, 1u);
                EXPECT_NEAR(imported.Area(), form == 2 ? 6 * 0.64 : r.area, 1e-9);
            }
}

// A boundary whose parameter-space and model-space curves disagree, on a flat spline patch of
// degree 2 in u whose parameters are its lengths ([0, 20] x [0, 30]): the model-space curves run
// round the rectangle [5, 15] x [5, 25] (area 200), the parameter-space curves round another
// rectangle, or the same one mapped into another range, or the other way round. Where the file
// prefers the model space (PREF 2) and those curves lie on the patch, they hold; where it prefers
// the parameter space, or says nothing, the parameter-space curves do: Open CASCADE reads each
// file so. Parameter-space curves that leave the patch's range bound nothing there, and a
// model-space curve that lies off the patch further than the other's images lie off it is the one
// that is wrong; Open CASCADE takes the patch's polynomial on past its range, and the model-space
// curve that is off by 2 mm.
TEST_F(IGESImport, BoundaryTakesTheCurvesThatAgreeWithItsSurface) {
    const struct {
        const char* name;
        double scale[2], shift[2]; // the parameter-space rectangle's corners q go to q scale + shift
        double shrink;             // its sides moved inwards
        bool reversed;             // it runs the other way round
        double lift, grow;         // the model-space rectangle lifted off the patch and widened
        int pref;
        double area;
        bool asOcct;        // Open CASCADE reads that area
        bool point = false; // the parameter-space curves hold a line of no length after the second
    } cases[] = {
        {"agreeing", {1, 1}, {0, 0}, 0, false, 0, 0, 1, 200, true},
        {"other rectangle, model space preferred", {1, 1}, {0, 0}, 3, false, 0, 0, 2, 200, true},
        {"other rectangle, parameter space preferred", {1, 1}, {0, 0}, 3, false, 0, 0, 1, 56, true},
        {"other rectangle, no preference", {1, 1}, {0, 0}, 3, false, 0, 0, 0, 56, true},
        {"normalized, model space preferred", {1.0 / 20, 1.0 / 30}, {0, 0}, 0, false, 0, 0, 2, 200, true},
        {"normalized, equal preference", {1.0 / 20, 1.0 / 30}, {0, 0}, 0, false, 0, 0, 3, 1.0 / 3, true},
        {"the other way round", {1, 1}, {0, 0}, 0, true, 0, 0, 1, 200, true},
        {"past the patch's range", {10, 10}, {0, 0}, 0, false, 0, 0, 1, 200, false},
        {"scaled and moved past it", {0.1, 0.1}, {3, -2}, 0, false, 0, 0, 1, 200, false},
        {"model space 0.2 off, preferred", {1, 1}, {0, 0}, 0, false, 0.2, 0.5, 2, 200, true},
        {"model space 2 off, preferred", {1, 1}, {0, 0}, 0, false, 2, 0.5, 2, 200, false},
        {"a point among the parameter-space curves", {1, 1}, {0, 0}, 3, false, 0, 0, 1, 56, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IGESFileBuilder b;
        const int patch =
            b.Add(128, "2,1,2,1,0,0,1,0,0,0.,0.,0.,20.,20.,20.,0.,0.,30.,30.,1.,1.,1.,1.,1.,1.,"
                       "0.,0.,0.,10.,0.,0.,20.,0.,0.,0.,30.,0.,10.,30.,0.,20.,30.,0.,0.,20.,0.,30.");
        const double u0 = 5 + c.shrink, u1 = 15 - c.shrink, v0 = 5 + c.shrink, v1 = 25 - c.shrink;
        const double q[5][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {u0, v0}};
        const double g = c.grow;
        const double m[5][2] = {
            {5 - g, 5 - g}, {15 + g, 5 - g}, {15 + g, 25 + g}, {5 - g, 25 + g}, {5 - g, 5 - g}};
        const auto at = [&](int i, int d) { return q[i][d] * c.scale[d] + c.shift[d]; };
        std::string params = "4", model = "4";
        for (int k = 0; k < 4; ++k) {
            const int i = c.reversed ? 4 - k : k, j = c.reversed ? 3 - k : k + 1;
            params += "," + std::to_string(b.Add(110, Reals({at(i, 0), at(i, 1), 0, at(j, 0), at(j, 1), 0})));
            if (c.point && k == 1)
                params += "," + std::to_string(b.Add(110, Reals({at(j, 0), at(j, 1), 0, at(j, 0), at(j, 1), 0})));
            model += "," + std::to_string(b.Add(
                               110, Reals({m[k][0], m[k][1], c.lift, m[k + 1][0], m[k + 1][1], c.lift})));
        }
        const int parameterCurve = b.Add(102, (c.point ? "5" : "4") + params.substr(1)),
                  modelCurve = b.Add(102, model);
        const int boundary = b.Add(142, "1," + std::to_string(patch) + "," + std::to_string(parameterCurve) +
                                            "," + std::to_string(modelCurve) + "," + std::to_string(c.pref));
        b.Add(144, std::to_string(patch) + ",1,0," + std::to_string(boundary));
        Imported imported;
        Import(b.Build(), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        EXPECT_NEAR(imported.Area(), c.area, 1e-9 * c.area);
        const OcctReading occt = ReadWithOcct(dir / "part.igs");
        EXPECT_EQ(std::fabs(occt.area - c.area) <= 1e-9 * c.area, c.asOcct) << occt.area;
    }
}

// A unit circle as a rational quadratic of four quarter arcs: each point's x, y and weight, the
// first point again at the end.
const double kQuarterArcs[9][3] = {{1, 0, 1},          {1, 1, M_SQRT1_2},  {0, 1, 1},
                                   {-1, 1, M_SQRT1_2}, {-1, 0, 1},         {-1, -1, M_SQRT1_2},
                                   {0, -1, 1},         {1, -1, M_SQRT1_2}, {1, 0, 1}};

// A lone rational spline that closes round in u (a cylinder of radius 4 and height 7 of quarter
// arcs) and, placed about the same axis, one that closes in both directions (a torus of radii 10
// and 2 of quarter arcs both ways): the bare face's sides across each closing are one edge, a seam
// its loop uses both ways, so the face has no border there (its four sides as edges of their own
// made a face that exporters wrote with a slit).
TEST_F(IGESImport, BareFaceOfAClosedSplineHasItsSeamsOnce) {
    const std::string knots = "0.,0.,0.,1.,1.,2.,2.,3.,3.,4.,4.,4.";
    const struct {
        const char* name;
        bool torus;
        std::size_t edges;
        double area;
    } cases[] = {{"cylinder", false, 3, 2 * M_PI * 4 * 7}, {"torus", true, 2, 4 * M_PI * M_PI * 10 * 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string weights, points;
        const int rows = k.torus ? 9 : 2;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < 9; ++i) {
                // The torus's tube circle (radius 2 about the ring of radius 10) in its j-th point.
                const double across = k.torus ? 10 + 2 * kQuarterArcs[j][0] : 4,
                             up = k.torus ? 2 * kQuarterArcs[j][1] : 7.0 * j;
                const double w = kQuarterArcs[i][2] * (k.torus ? kQuarterArcs[j][2] : 1.0);
                weights += Real(w) + ",";
                points += Reals({across * kQuarterArcs[i][0], across * kQuarterArcs[i][1], up}) + ",";
            }
        IGESFileBuilder b;
        b.Add(128, std::string(k.torus ? "8,8,2,2,1,1,0,0,0," : "8,1,2,1,1,0,0,0,0,") + knots + "," +
                       (k.torus ? knots : std::string("0.,0.,1.,1.")) + "," + weights + points +
                       (k.torus ? "0.,4.,0.,4." : "0.,4.,0.,1."));
        Imported imported;
        Import(b.Build(), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        const MbFace& face = *imported.lumps[0].solid->GetFace(0);
        ASSERT_EQ(face.GetLoopsCount(), 1u);
        const MbLoop& loop = *face.GetLoop(0);
        ASSERT_EQ(loop.GetEdgesCount(), 4u);
        std::set<const MbCurveEdge*> edges;
        for (std::size_t i = 0; i < 4; ++i) edges.insert(&loop.GetOrientedEdge(i)->GetCurveEdge());
        EXPECT_EQ(edges.size(), k.edges);
        EXPECT_NEAR(imported.Area(), k.area, 1e-6 * k.area);
    }
}

// Half a turn of a spline cylinder closed round in u (radius 4, height 7, quarter arcs over u from
// 0 to 4), trimmed by lines in its parameters across the seam at u = 4: given on from u = 3 to 5,
// with the pieces past the seam a period back (u from 0 to 1, as writers keep each curve within
// the range), or all a period on (u from 7 to 9). Each is the same face of half the side's area.
TEST_F(IGESImport, TrimmedFaceAcrossTheSeamOfAClosedSplineKeepsItsHalfTurn) {
    std::string weights, points;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 9; ++i) {
            weights += Real(kQuarterArcs[i][2]) + ",";
            points += Reals({4 * kQuarterArcs[i][0], 4 * kQuarterArcs[i][1], 7.0 * j}) + ",";
        }
    // Each boundary as (u, v) corners, a line from each to the next.
    const struct {
        const char* name;
        std::vector<std::array<double, 4>> lines;
    } cases[] = {
        {"on across the seam", {{3, 0, 5, 0}, {5, 0, 5, 1}, {5, 1, 3, 1}, {3, 1, 3, 0}}},
        {"pieces a period back",
         {{3, 0, 4, 0}, {0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {4, 1, 3, 1}, {3, 1, 3, 0}}},
        {"a period on", {{7, 0, 9, 0}, {9, 0, 9, 1}, {9, 1, 7, 1}, {7, 1, 7, 0}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        IGESFileBuilder b;
        const int surface = b.Add(128, "8,1,2,1,1,0,0,0,0,0.,0.,0.,1.,1.,2.,2.,3.,3.,4.,4.,4.,0.,0.,1.,1.," +
                                           weights + points + "0.,4.,0.,1.");
        std::string members = std::to_string(k.lines.size());
        for (const auto& [u0, v0, u1, v1] : k.lines)
            members += "," + std::to_string(b.Add(110, Reals({u0, v0, 0, u1, v1, 0})));
        const int curve = b.Add(102, members);
        const int boundary =
            b.Add(142, "1," + std::to_string(surface) + "," + std::to_string(curve) + ",0,1");
        b.Add(144, std::to_string(surface) + ",1,0," + std::to_string(boundary));
        Imported imported;
        Import(b.Build(), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        EXPECT_NEAR(imported.Area(), M_PI * 4 * 7, 1e-6 * M_PI * 4 * 7);
    }
}

// Stitching gives a use of a joined edge the curve of the edge it is joined with and a 2D curve
// found anew, which may reach a pole elsewhere along it than the old one did, and, projected,
// end a hair short of the pole's side. A ball's bare face (a seam and two poles) whose poles' 2D
// curves are left off where the seam's uses reach them, as such a restored neighbour leaves them,
// the seam's uses ending on the poles' sides or a hair short of them: after joining, each pole's
// 2D curve runs along its side from where the use before it ends to where the one after it starts,
// and the face is valid with the ball's area.
TEST(IGESJoinFaces, PoleCurvesRunBetweenTheirNeighboursEnds) {
    for (const double hair : {0.0, 5e-7}) {
        SCOPED_TRACE(hair);
        auto* face = new MbFace(*new MbSphereSurface(MbCartPoint3D(0, 0, 0), 5), true);
        AddParamBoxLoop(*face);
        const MbLoop& loop = *face->GetLoop(0);
        const std::size_t n = loop.GetEdgesCount();
        std::size_t poles = 0;
        for (std::size_t e = 0; e < n; ++e) {
            MbOrientedEdge& use = *loop.GetOrientedEdge(e);
            MbCartPoint p, q;
            use.GetCurve2D()->PointOn(use.GetCurve2D()->GetTMin(), p);
            use.GetCurve2D()->PointOn(use.GetCurve2D()->GetTMax(), q);
            if (!use.GetCurveEdge().IsPole()) {
                const double in = q.y > p.y ? hair : -hair;
                use.SetCurve2D(new MbLineSegment(MbCartPoint(p.x, p.y + in), MbCartPoint(q.x, q.y - in)));
                continue;
            }
            ++poles;
            use.SetCurve2D(new MbLineSegment(MbCartPoint(p.x + 0.4, p.y), MbCartPoint(q.x - 0.7, q.y)));
        }
        ASSERT_EQ(poles, 2u);
        auto* shell = new MbFaceShell;
        shell->AddFace(*face);
        MbRef<MbSolid> solid(new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true)));
        JoinFaces(*solid);
        const MbLoop& joined = *solid->GetFace(0)->GetLoop(0);
        ASSERT_EQ(joined.GetEdgesCount(), n);
        for (std::size_t e = 0; e < n; ++e) {
            const MbOrientedEdge& use = *joined.GetOrientedEdge(e);
            if (!use.GetCurveEdge().IsPole()) continue;
            const MbOrientedEdge& before = *joined.GetOrientedEdge((e + n - 1) % n);
            const MbOrientedEdge& after = *joined.GetOrientedEdge((e + 1) % n);
            const MbCartPoint from = UseEnd(use, *use.GetCurve2D(), false),
                              to = UseEnd(use, *use.GetCurve2D(), true);
            EXPECT_TRUE(IsPoleAt(solid->GetFace(0)->GetSurface(), from.x, from.y));
            EXPECT_TRUE(IsPoleAt(solid->GetFace(0)->GetSurface(), to.x, to.y));
            EXPECT_LT(from.DistanceToPoint(UseEnd(before, *before.GetCurve2D(), true)), hair + 1e-12);
            EXPECT_LT(to.DistanceToPoint(UseEnd(after, *after.GetCurve2D(), false)), hair + 1e-12);
        }
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(*solid, &reason)) << reason;
        double volume = 0.0, area = 0.0;
        ASSERT_TRUE(OcctBridge::MassProperties(*solid, volume, area));
        EXPECT_NEAR(area, 4 * M_PI * 25, 1e-6 * 4 * M_PI * 25);
    }
}

// Two strips of a cylinder (radius 5, height 2), the half turn u in [0, pi] over v in [0, 0.5] and
// over [0.5, 1], each bounded by its own edges on its own 2D curves, meet along the arc at half the
// height. The first strip's 2D curve there is a rational quadratic, whose pace along the arc is no
// polynomial of its parameter; the second strip gives the same arc as a file may: the same curve
// turned about, over its own range, or at a pace of its own. Joining moves the second strip's use
// onto the first strip's edge: a use whose curve runs at an even pace keeps that very curve, exact
// on the edge at every parameter and no heavier; one at another pace takes the projection of the
// edge's curve, within the tolerance. Either way the strips keep the half cylinder's area.
TEST(IGESJoinFaces, JoinedUsesKeepTheirOwnCurvesWhereTheyRunAlongTheEdge) {
    constexpr double r = 5.0, height = 2.0, w = 0.5;
    // A rational quadratic along v = 0.5 from u = u0 to u = u1 over [t0, t1], middle weight m.
    const auto arc2D = [](double u0, double u1, double m, double t0, double t1) {
        SArray<MbCartPoint> points;
        SArray<double> weights, knots;
        for (const double u : {u0, 0.5 * (u0 + u1), u1}) points.Add(MbCartPoint(u, 0.5));
        for (const double k : {1.0, m, 1.0}) weights.Add(k);
        for (const double k : {t0, t0, t0, t1, t1, t1}) knots.Add(k);
        auto* curve = new MbNurbs();
        EXPECT_TRUE(curve->Init(3, false, points, weights, knots));
        return curve;
    };
    const struct {
        const char* name;
        double t0, t1, m;
        bool firstAlong; // the first strip's edge runs from u = 0 to u = pi, used against it
        bool kept;
    } cases[] = {
        {"turned about", 0.0, 1.0, w, false, true},
        {"over a range of its own", 2.0, 5.0, w, false, true},
        {"alike", 0.0, 1.0, w, true, true},
        {"at a pace of its own", 0.0, 1.0, 2.0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* cylinder = new MbCylinderSurface(r, height, MbPlacement3D());
        auto* shell = new MbFaceShell;
        // Each strip's loop runs counter-clockwise in the parameters from its corner (0, v0).
        for (int strip = 0; strip < 2; ++strip) {
            const double v0 = 0.5 * strip, v1 = v0 + 0.5;
            const MbCartPoint corners[4] = {{0, v0}, {M_PI, v0}, {M_PI, v1}, {0, v1}};
            MbVertex* vertices[4];
            for (int i = 0; i < 4; ++i) {
                MbCartPoint3D p;
                cylinder->PointOn(corners[i].x, corners[i].y, p);
                vertices[i] = new MbVertex(p);
            }
            auto* loop = new MbLoop;
            for (int i = 0; i < 4; ++i) {
                const int next = (i + 1) % 4;
                MbCurve* curve2D = nullptr;
                bool along = true;
                if (strip == 0 && i == 2) {
                    along = !c.firstAlong;
                    curve2D = along ? arc2D(M_PI, 0, w, 0, 1) : arc2D(0, M_PI, w, 0, 1);
                } else if (strip == 1 && i == 0) {
                    curve2D = arc2D(0, M_PI, c.m, c.t0, c.t1);
                } else {
                    curve2D = new MbLineSegment(corners[i], corners[next]);
                }
                auto* curve =
                    new MbSurfaceIntersectionCurve(*cylinder, *curve2D, *cylinder, *curve2D, -1, true, true);
                auto* edge = along ? new MbCurveEdge(*vertices[i], *vertices[next], *curve, true)
                                   : new MbCurveEdge(*vertices[next], *vertices[i], *curve, true);
                auto* use = new MbOrientedEdge(*edge, along);
                use->SetCurve2D(curve2D);
                loop->AddEdge(*use);
            }
            auto* face = new MbFace(*cylinder, true);
            face->AddLoop(*loop);
            shell->AddFace(*face);
        }
        MbRef<MbSolid> solid(new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true)));
        JoinFaces(*solid);
        std::size_t shared = 0;
        for (std::size_t f = 0; f < 2; ++f) {
            const MbLoop& loop = *solid->GetFace(f)->GetLoop(0);
            for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e) {
                const MbOrientedEdge& use = *loop.GetOrientedEdge(e);
                if (use.GetCurveEdge().GetUsesCount() != 2) continue;
                ++shared;
                const MbCurve3D& curve = use.GetCurveEdge().GetCurve();
                ASSERT_NE(use.GetCurve2D(), nullptr);
                const MbCurve& curve2D = *use.GetCurve2D();
                double off = 0.0;
                for (int k = 0; k <= 37; ++k) {
                    const double t = curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * k / 37;
                    MbCartPoint uv;
                    curve2D.PointOn(t, uv);
                    MbCartPoint3D p, q;
                    cylinder->PointOn(uv.x, uv.y, p);
                    curve.PointOn(t, q);
                    off = std::max(off, p.DistanceToPoint(q));
                }
                if (c.kept) {
                    EXPECT_LT(off, 1e-12 * r);
                    EXPECT_NEAR(curve2D.GetTMin(), curve.GetTMin(), 1e-12);
                    EXPECT_NEAR(curve2D.GetTMax(), curve.GetTMax(), 1e-12);
                    ASSERT_EQ(curve2D.IsA(), pt_Nurbs);
                    EXPECT_EQ(static_cast<const MbNurbs&>(curve2D).GetPointsCount(), 3);
                } else {
                    EXPECT_LT(off, 1e-6);
                }
            }
        }
        EXPECT_EQ(shared, 2u);
        double volume = 0.0, area = 0.0;
        ASSERT_TRUE(OcctBridge::MassProperties(*solid, volume, area));
        EXPECT_NEAR(area, M_PI * r * height, 1e-9 * M_PI * r * height);
    }
}

// Bilinear patches that close on themselves, each an octahedron (apexes at z = +-1 over the square
// of the unit points of the axes; its rows of points run round the square one way or the other,
// so its normal points out or in), and a flat patch beside them: a lone surface that closes bounds
// a volume by itself, a solid of its own of volume 4/3, turned outward, whichever way its normal
// pointed; the open patch stays a surface model.
TEST_F(IGESImport, BareFaceThatClosesOnItselfIsASolidTurnedOutward) {
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        IGESFileBuilder b;
        for (const double x : {0.0, 5.0}) {
            std::string points;
            for (int j = 0; j < 5; ++j) {
                const double angle = (clockwise ? -1 : 1) * M_PI / 2 * j;
                const double cx = std::round(std::cos(angle)), cy = std::round(std::sin(angle));
                points += "," + Reals({x, 0, 1, x + cx, cy, 0, x, 0, -1});
            }
            b.Add(128, "2,4,1,1,0,0,1,0,0,0.,0.,1.,2.,2.,0.,0.,1.,2.,3.,4.,4.,1.,1.,1.,1.,1.,1.,1.,1.,1.,1.,"
                       "1.,1.,1.,1.,1." +
                           points + ",0.,2.,0.,4.");
        }
        b.Add(128, flatPatch);
        Imported imported;
        Import(b.Build(), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, 3u) << imported.log;
        std::size_t solids = 0;
        for (std::uint32_t i = 0; i < imported.lumps.count; ++i) {
            const MbSolid& solid = *imported.lumps[i].solid;
            if (IsOpenBody(solid)) {
                EXPECT_EQ(solid.GetFacesCount(), 1u);
                continue;
            }
            ++solids;
            EXPECT_EQ(solid.GetFacesCount(), 1u);
            std::string reason;
            EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
            double volume = 0.0, area = 0.0;
            ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
            EXPECT_NEAR(volume, 4.0 / 3.0, 1e-9);
            EXPECT_NEAR(area, 4.0 * std::sqrt(3.0), 1e-9);
        }
        EXPECT_EQ(solids, 2u);
    }
}

TEST_F(IGESImport, PatchWhoseParametersSpanNothingIsRefused) {
    // Knots with an empty middle span leave no parameter to map onto the patch: no surface, the
    // trimmed face on it dropped, the import false with a line naming it.
    for (const auto& [s1, s2, t1, t2] : {std::array{5.0, 5.0, 0.0, 1.0}, std::array{0.0, 1.0, 2.0, 2.0}}) {
        SCOPED_TRACE(Reals({s1, s2, t1, t2}));
        IGESFileBuilder b;
        b.Add(128, flatPatch);
        const int patch = b.Add(128, FlatPatch(s1, s2, t1, t2));
        b.Add(144, std::to_string(patch) + ",0,0,0");
        Imported imported;
        Import(b.Build(), imported);
        EXPECT_FALSE(imported.result);
        ASSERT_EQ(imported.lumps.count, 1u) << imported.log;
        EXPECT_EQ(imported.Faces(), 1u);
        EXPECT_NE(imported.log.find("(тип 144) в записи 5 не построена"), std::string::npos) << imported.log;
    }
}

TEST_F(IGESImport, FilesThatGiveNoSolidAnswerFalseWithALogLine) {
    {
        IGESFileBuilder b;
        b.Add(108, "0.,0.,1.,0.,0,0.,0.,0.,0.");
        Imported imported;
        Import(b.Build(), imported);
        EXPECT_FALSE(imported.result);
        EXPECT_EQ(imported.lumps.count, 0u);
        EXPECT_FALSE(imported.log.empty());
    }
    {
        Imported imported;
        ImportPath(dir / "missing.igs", imported);
        EXPECT_FALSE(imported.result);
        EXPECT_NE(imported.log.find("Ошибка чтения файла IGES"), std::string::npos) << imported.log;
    }
    {
        Imported imported;
        Import("solid cube\nendsolid\n", imported, nullptr, "text.igs");
        EXPECT_FALSE(imported.result);
        EXPECT_NE(imported.log.find("16"), std::string::npos) << imported.log;
    }
    {
        IGESFileBuilder b;
        b.Add(128, flatPatch);
        std::string file = b.Build();
        const std::size_t firstD = std::size_t(1 + (b.global.size() + 71) / 72);
        file.replace(firstD * 81 + 8, 8, "     1x1");
        Imported imported;
        Import(file, imported);
        EXPECT_FALSE(imported.result);
        EXPECT_EQ(imported.lumps.count, 0u);
        EXPECT_NE(imported.log.find("263"), std::string::npos) << imported.log;
        EXPECT_NE(imported.log.find("1x1"), std::string::npos) << imported.log;
    }
}

TEST_F(IGESImport, ProgressRisesToAThirdWhileReadingAndACancelBuildsNothing) {
    IGESFileBuilder b;
    for (int i = 0; i < 300; ++i) b.Add(116, "0.,0.,0.,0");
    b.Add(128, flatPatch);
    {
        RecordingProgress progress;
        Imported imported;
        Import(b.Build(), imported, &progress);
        ASSERT_FALSE(progress.readingSteps.empty());
        for (std::size_t i = 1; i < progress.readingSteps.size(); ++i)
            EXPECT_GE(progress.readingSteps[i], progress.readingSteps[i - 1]);
        EXPECT_LE(progress.readingSteps.back(), 33);
        EXPECT_GE(progress.readingSteps.back(), 20);
        EXPECT_EQ(imported.lumps.count, 1u);
    }
    {
        RecordingProgress progress;
        progress.cancelAt = 2;
        Imported imported;
        Import(b.Build(), imported, &progress);
        EXPECT_TRUE(imported.result);
        EXPECT_EQ(imported.lumps.count, 0u);
    }
}

fs::path Sample(const char* name) {
    return fs::path(VELMAR_SAMPLES_DIR) / "iges" / name;
}

// The further files of other systems (trimmed faces, and a manifold solid B-rep object whose loops
// run about its faces) that come in as Open CASCADE reads them. Left out:
// CTS17806-38038, whose boundary doubles back on itself, where Open CASCADE leaves a gap and our
// area is that of a strip integration of the file's loop; OCC131-1, whose parameter-space and
// model-space curves disagree by 2.5 µm, where we follow the curve the file prefers (PREF of 142)
// and Open CASCADE the other; PRO19800, which has a test of its own.
const char* const moreSamples[] = {"PRO20359-L15.igs", "PRO20538-W13.igs",  "OCC17026-1.igs",
                                   "PRO20360-T5.igs",  "bug24012_face.igs", "occ22470.igs"};

// A manifold solid B-rep file that does not come in as Open CASCADE reads it yet: a spring of
// swept B-spline faces that fails the check (as Open CASCADE's own solid does).
const char* const pendingSamples[] = {"bug22869_Spring.igs"};

// Every IGES sample: the faces and their area as Open CASCADE reads them, and where its sewing
// closes them into a solid, our stitched solid (or the solid of a manifold solid B-rep object)
// closes too, valid, with the same volume.
// A mutated spring whose faces are stitched across edges that must be cut where other faces'
// vertices lie on them, where a piece cannot be made: the pieces made before it go with their
// curves (under the sanitizers a leak fails the test). The mutation took out records that its
// Terminate section still counts and that directory entries point at: with the counts set right and
// those entries given no parameter data, which leaves them out, the file reads on to the stitching.
TEST_F(IGESImport, EdgesCutWhileStitchingAreFreedWhenTheCutFails) {
    const fs::path crash = fs::path(VELMAR_SAMPLES_DIR) / "crashes" / "iges" / "leak-stitch-cut-edge.igs";
    if (!fs::exists(crash)) GTEST_SKIP() << "no " << crash;
    std::ifstream in(crash, std::ios::binary);
    std::vector<std::string> lines;
    std::map<char, int> counts;
    for (std::string line; std::getline(in, line);) {
        if (line.size() >= 73) ++counts[line[72]];
        lines.push_back(line);
    }
    std::string bytes;
    int directory = 0;
    for (std::string& line : lines) {
        if (line.size() >= 73 && line[72] == 'D' && ++directory % 2 == 1 &&
            std::atoi(line.substr(8, 8).c_str()) > counts['P'])
            line.replace(8, 8, "       0");
        if (line.size() >= 73 && line[72] == 'T') {
            char terminate[40];
            std::snprintf(terminate, sizeof terminate, "S%7dG%7dD%7dP%7d", counts['S'], counts['G'],
                          counts['D'], counts['P']);
            line.replace(0, 32, terminate);
        }
        bytes += line + "\n";
    }
    Imported imported;
    Import(bytes, imported);
    EXPECT_GT(imported.lumps.count, 0u) << imported.log;
}

TEST_F(IGESImport, SamplesMatchOpenCascade) {
    const fs::path folder = fs::path(VELMAR_SAMPLES_DIR) / "iges";
    if (!fs::exists(folder)) GTEST_SKIP() << "no IGES samples";
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folder)) files.push_back(item.path());
    for (const char* name : moreSamples)
        if (fs::exists(fs::path(VELMAR_SAMPLES_DIR) / "more" / "iges" / name))
            files.push_back(fs::path(VELMAR_SAMPLES_DIR) / "more" / "iges" / name);
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        if (std::find(std::begin(pendingSamples), std::end(pendingSamples), name) != std::end(pendingSamples))
            continue;
        SCOPED_TRACE(name);
        // The import writes its log beside the file, so the sample is read from a copy.
        const fs::path copy = dir / name;
        fs::copy_file(file, copy);
        Imported imported;
        ImportPath(copy, imported);
        const OcctReading occt = ReadWithOcct(copy);
        EXPECT_TRUE(imported.result) << imported.log;
        EXPECT_EQ(imported.Faces(), occt.faces);
        EXPECT_NEAR(imported.Area(), occt.area, 1e-6 * occt.area);
        if (occt.volume > 0.0) {
            ASSERT_EQ(imported.lumps.count, 1u);
            const MbSolid& solid = *imported.lumps[0].solid;
            EXPECT_TRUE(solid.GetShell()->IsClosed());
            std::string reason;
            EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
            double volume = 0.0, area = 0.0;
            ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
            EXPECT_NEAR(volume, occt.volume, 1e-6 * occt.volume);
        }
    }
}

// A half cone whose apex the writer's rounding moved 0.034 mm off the axis, bounded by a loop that goes
// round and closes only along the rim at the top (LoopRoundASurfaceClosesAlongTheRimItTouches): one
// valid face of the area Open CASCADE reads, within what its coarser image of the boundary's line
// adds there.
TEST_F(IGESImport, SampleHalfConeOfAnApexOffTheAxisComesInValid) {
    const fs::path file = fs::path(VELMAR_SAMPLES_DIR) / "more" / "iges" / "PRO19800.igs";
    if (!fs::exists(file)) GTEST_SKIP() << "no " << file;
    const fs::path copy = dir / file.filename();
    fs::copy_file(file, copy);
    Imported imported;
    ImportPath(copy, imported);
    const OcctReading occt = ReadWithOcct(copy);
    ASSERT_EQ(imported.Faces(), 1u);
    EXPECT_EQ(occt.faces, 1u);
    std::string reason;
    double area = 0.0;
    EXPECT_TRUE(OcctBridge::CheckSurfaceModel(*imported.lumps[0].solid, &reason, &area)) << reason;
    EXPECT_NEAR(area, occt.area, 5e-4 * occt.area);
}

// Four parametric spline surfaces (114) of many bicubic patches, their coefficients rounded to a
// few digits: each comes in as one surface, the four faces of the area Open CASCADE reads (whose
// integration of these patches is no finer than 1e-5).
TEST_F(IGESImport, ParametricSplineSurfacesOfASampleComeIn) {
    const fs::path file = fs::path(VELMAR_SAMPLES_DIR) / "more" / "iges" / "surf114.igs";
    if (!fs::exists(file)) GTEST_SKIP() << "no " << file;
    const fs::path copy = dir / file.filename();
    fs::copy_file(file, copy);
    Imported imported;
    ImportPath(copy, imported);
    const OcctReading occt = ReadWithOcct(copy);
    EXPECT_EQ(occt.faces, 4u);
    EXPECT_EQ(imported.Faces(), occt.faces);
    EXPECT_NEAR(imported.Area(), occt.area, 1e-5 * occt.area);
}

// A manifold solid B-rep object is one solid whose faces share their edges and vertices as the
// file's lists give them, its surfaces claimed (no bare faces beside it).
TEST_F(IGESImport, ManifoldSolidBRepGivesOneSolidOfSharedEdges) {
    if (!fs::exists(Sample("Cube_10x10.igs"))) GTEST_SKIP() << "no IGES samples";
    const fs::path copy = dir / "Cube_10x10.igs";
    fs::copy_file(Sample("Cube_10x10.igs"), copy);
    Imported imported;
    ImportPath(copy, imported);
    EXPECT_TRUE(imported.result) << imported.log;
    ASSERT_EQ(imported.lumps.count, 1u);
    const MbSolid& solid = *imported.lumps[0].solid;
    EXPECT_EQ(solid.GetFacesCount(), 6u);
    RPArray<MbCurveEdge> edges(0, 12);
    solid.GetShell()->GetEdgesArray(edges);
    EXPECT_EQ(edges.count, 12u);
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
    double volume = 0.0, area = 0.0;
    ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
    EXPECT_NEAR(volume, 1000.0, 1e-9 * 1000.0);
    EXPECT_NEAR(area, 600.0, 1e-9 * 600.0);
}

// Trimmed faces on a sphere (radius 5) and a torus (radii 10 and 3), surfaces of revolution about
// the x axis, bounded by curves in the entity's parameters (t of the generatrix, the angle of the
// turn) alone: loops across the seams, round a pole and once round the surface. Each face has the
// closed-form area of the part of the surface that lies left of its loops.
// A line in the parameters of a surface of revolution: from (t0, a0) to (t1, a1), t the
// generatrix's parameter and a the angle of the turn.
struct ParamSegment {
    double t0, a0, t1, a1;
};

// A whole turn of a generatrix about the x axis, trimmed by boundaries given as chains of lines
// in its parameters only (a boundary of no lines: a curve on the surface without curves).
std::string TrimmedRevolution(int generatrixType, const std::string& generatrix,
                              const std::vector<std::vector<ParamSegment>>& boundaries) {
    IGESFileBuilder b;
    const int axis = b.Add(110, "0.,0.,0.,1.,0.,0.");
    const int profile = b.Add(generatrixType, generatrix);
    const int surface =
        b.Add(120, std::to_string(axis) + "," + std::to_string(profile) + ",0.," + Real(2 * M_PI));
    std::string list;
    for (const auto& segments : boundaries) {
        std::string members = std::to_string(segments.size());
        for (const ParamSegment& g : segments)
            members += "," + std::to_string(b.Add(110, Real(g.t0) + "," + Real(g.a0) + ",0.," + Real(g.t1) +
                                                           "," + Real(g.a1) + ",0."));
        const int curve = segments.empty()       ? 0
                          : segments.size() == 1 ? std::stoi(members.substr(2))
                                                 : b.Add(102, members);
        list += "," + std::to_string(
                          b.Add(142, "1," + std::to_string(surface) + "," + std::to_string(curve) + ",0,1"));
    }
    b.Add(144, std::to_string(surface) + ",1," + std::to_string(boundaries.size() - 1) + list);
    return b.Build();
}

// Generatrices about the x axis: a half circle of radius 5 about the origin (a sphere) and a
// circle of radius 3 about (0, 10) (a torus).
const char* sphereArc = "0.,0.,0.,5.,0.,-5.,0.";
const char* torusCircle = "0.,0.,10.,3.,10.,3.,10.";

TEST_F(IGESImport, TrimmedFacesAcrossSeamsAndRoundPolesHaveTheirAreas) {
    const double pi = std::acos(-1.0);
    const struct {
        const char* name;
        bool torus;
        std::vector<std::vector<ParamSegment>> boundaries;
        double area;
    } cases[] = {
        {"sphere, across the seam",
         false,
         {{{pi / 3, -pi / 4, 2 * pi / 3, -pi / 4},
           {2 * pi / 3, -pi / 4, 2 * pi / 3, pi / 4},
           {2 * pi / 3, pi / 4, pi / 3, pi / 4},
           {pi / 3, pi / 4, pi / 3, -pi / 4}}},
         12.5 * pi},
        // A writer that cannot write a face's first loop (a chain of edges inside the face, which
        // bounds nothing) gives its outer boundary without curves, and the face's loop as an inner
        // one.
        {"sphere, across the seam, after an outer boundary without curves",
         false,
         {{},
          {{pi / 3, -pi / 4, 2 * pi / 3, -pi / 4},
           {2 * pi / 3, -pi / 4, 2 * pi / 3, pi / 4},
           {2 * pi / 3, pi / 4, pi / 3, pi / 4},
           {pi / 3, pi / 4, pi / 3, -pi / 4}}},
         12.5 * pi},
        {"sphere, a turn past the seam",
         false,
         {{{pi / 3, 7 * pi / 4, 2 * pi / 3, 7 * pi / 4},
           {2 * pi / 3, 7 * pi / 4, 2 * pi / 3, 9 * pi / 4},
           {2 * pi / 3, 9 * pi / 4, pi / 3, 9 * pi / 4},
           {pi / 3, 9 * pi / 4, pi / 3, 7 * pi / 4}}},
         12.5 * pi},
        // The whole sphere between the seam's two sides, as a writer of eight digits gives them:
        // its far pole at 3.1415927, past the end of the generatrix.
        {"sphere, whole, to eight digits",
         false,
         {{{3.1415927, 6.2831853, 0, 6.2831853}, {0, 0, 3.1415927, 0}}},
         100 * pi},
        // So with a hole on one side of the turn: the seam's two sides, a hair less than a turn
        // apart, stay on the two sides of the range rather than both at the start the hole leaves.
        {"sphere, whole but a hole, to eight digits",
         false,
         {{{3.1415927, 6.2831853, 0, 6.2831853}, {0, 0, 3.1415927, 0}},
          {{pi / 3, 3.7, pi / 3, 6.1},
           {pi / 3, 6.1, 2 * pi / 3, 6.1},
           {2 * pi / 3, 6.1, 2 * pi / 3, 3.7},
           {2 * pi / 3, 3.7, pi / 3, 3.7}}},
         100 * pi - 25 * 2.4},
        {"sphere, round the pole it encloses", false, {{{pi / 3, 0, pi / 3, 2 * pi}}}, 25 * pi},
        {"sphere, round the other pole", false, {{{pi / 3, 2 * pi, pi / 3, 0}}}, 75 * pi},
        {"sphere, round the pole from half a turn back", false, {{{pi / 3, -pi, pi / 3, pi}}}, 25 * pi},
        {"torus, across both seams",
         true,
         {{{-pi / 4, -pi / 4, pi / 4, -pi / 4},
           {pi / 4, -pi / 4, pi / 4, pi / 4},
           {pi / 4, pi / 4, -pi / 4, pi / 4},
           {-pi / 4, pi / 4, -pi / 4, -pi / 4}}},
         7.5 * pi * pi},
        {"sphere, a band round the axis",
         false,
         {{{pi / 3, 2 * pi, pi / 3, 0}}, {{2 * pi / 3, 0, 2 * pi / 3, 2 * pi}}},
         50 * pi},
        // The whole torus between its seams as a writer of six digits gives them, a hair past a
        // turn of the tube's circle and of the axis.
        {"torus, whole, to six digits",
         true,
         {{{0, 0, 6.28319, 0},
           {6.28319, 0, 6.28319, 6.28319},
           {6.28319, 6.28319, 0, 6.28319},
           {0, 6.28319, 0, 0}}},
         120 * pi * pi},
        {"torus, a band round the axis across the seam",
         true,
         {{{-pi / 2, 2 * pi, -pi / 2, 0}}, {{pi / 2, 0, pi / 2, 2 * pi}}},
         60 * pi * pi},
        {"torus, a band round the tube",
         true,
         {{{0, pi / 2, 2 * pi, pi / 2}}, {{2 * pi, pi, 0, pi}}},
         30 * pi * pi},
        // The whole torus but a notch across the seam of the tube, given as a writer follows the
        // edges of the face: past the corner where all four sides of the seams meet, each time on
        // to another side than the one the boundary goes on along in the parameters.
        {"torus, all but a notch across the seam, its sides in the edges' order",
         true,
         {{{0, 2, 0, 0},
           {0, 0, 2 * pi, 0},
           {0, 2 * pi, 0, 3},
           {0, 3, pi / 4, 3},
           {pi / 4, 3, pi / 4, 2},
           {pi / 4, 2, 0, 2},
           {2 * pi, 2, 7 * pi / 4, 2},
           {7 * pi / 4, 2, 7 * pi / 4, 3},
           {7 * pi / 4, 3, 2 * pi, 3},
           {2 * pi, 3, 2 * pi, 2 * pi},
           {2 * pi, 2 * pi, 0, 2 * pi},
           {2 * pi, 0, 2 * pi, 2}}},
         120 * pi * pi - 15 * pi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Imported imported;
        Import(TrimmedRevolution(100, c.torus ? torusCircle : sphereArc, c.boundaries), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, 1u);
        EXPECT_EQ(imported.Faces(), 1u);
        EXPECT_NEAR(imported.Area(), c.area, 1e-6 * c.area);
        // A whole surface is a solid, and a valid one.
        std::string reason;
        double volume = 0;
        if (imported.lumps[0].solid->GetShell()->IsClosed()) {
            EXPECT_TRUE(OcctBridge::CheckAndMeasure(*imported.lumps[0].solid, &reason, volume, nullptr))
                << reason;
        }
    }
}

// A ball of radius 25 turned aslant, its axis y before the turn and its generatrix the half circle
// from (0, -25) to (0, 25) through (25, 0) (the latitude t from -pi/2 to pi/2), as a writer of six
// digits gives it: the turn to 6.28319, a hair past a whole one, and its seam's two sides from the
// latitude -1.5708 to 1.5708, a hair past the poles; whole, or with a hole of the latitudes -0.5 to
// 0.5 over the angles 3.7 to 6.1. Each face has its area, 2 pi r^2 (sin t1 - sin t0) a turn, and
// none lies outside its loop; the whole ball is a valid solid of its volume.
std::string BallToSixDigits(bool hole) {
    IGESFileBuilder b;
    const int axis = b.Add(110, "0.,0.,0.,0.,1.,0.");
    const int generatrix = b.Add(100, "0.,0.,0.,0.,-25.,0.,25.");
    const int turned =
        b.Add(124, "0.,-0.969915,-0.243443,0.,0.769279,0.155539,-0.619692,0.,0.638913,-0.187275,"
                   "0.746135,0.");
    const int surface =
        b.Add(120, std::to_string(axis) + "," + std::to_string(generatrix) + ",0.,6.28319", 0, turned);
    const auto line = [&](double t0, double a0, double t1, double a1) {
        return std::to_string(b.Add(110, Reals({t0, a0, 0, t1, a1, 0})));
    };
    const auto boundary = [&](const std::string& members, int count) {
        const int curve = b.Add(102, std::to_string(count) + "," + members);
        return "," + std::to_string(
                         b.Add(142, "1," + std::to_string(surface) + "," + std::to_string(curve) + ",0,1"));
    };
    std::string list =
        boundary(line(1.5708, 6.28319, -1.5708, 6.28319) + "," + line(-1.5708, 0, 1.5708, 0), 2);
    if (hole)
        list += boundary(line(-0.5, 3.7, -0.5, 6.1) + "," + line(-0.5, 6.1, 0.5, 6.1) + "," +
                             line(0.5, 6.1, 0.5, 3.7) + "," + line(0.5, 3.7, -0.5, 3.7),
                         4);
    b.Add(144, std::to_string(surface) + ",1," + std::to_string(hole ? 1 : 0) + list);
    return b.Build();
}

TEST_F(IGESImport, BallToSixDigitsHasItsArea) {
    const double r2 = 625;
    const struct {
        const char* name;
        bool hole;
        double area, volume; // no volume: a surface model
    } cases[] = {
        {"whole", false, 4 * M_PI * r2, 4 * M_PI * r2 * 25 / 3},
        {"with a hole", true, 4 * M_PI * r2 - r2 * 2 * std::sin(0.5) * 2.4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Imported imported;
        Import(BallToSixDigits(c.hole), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, 1u);
        EXPECT_EQ(imported.Faces(), 1u);
        EXPECT_NEAR(imported.Area(), c.area, 1e-6 * c.area);
        if (c.volume == 0) continue;
        std::string reason;
        double volume = 0;
        EXPECT_TRUE(OcctBridge::CheckAndMeasure(*imported.lumps[0].solid, &reason, volume, nullptr))
            << reason;
        EXPECT_NEAR(volume, c.volume, 1e-6 * c.volume);
    }
}

TEST_F(IGESImport, BandsWhoseLoopsStartOnDifferentGeneratorsHaveTheirAreas) {
    // Each band lies between two loops that go once round the surface the other way from each
    // other, each starting where the file chose, not on one generator.
    const double pi = M_PI;
    const double slant = std::sqrt(116.0); // of the cone's generatrix, (0, 2) to (10, 6)
    // The paraboloid x = y^2 / 4 of the quadratic generatrix (4s^2, 4s), s in [0.3, 0.8].
    const auto paraboloid = [](double s) { return 8 * M_PI / 3 * std::pow(1 + 4 * s * s, 1.5); };
    const struct {
        const char* name;
        int type;
        const char* generatrix;
        std::vector<std::vector<ParamSegment>> boundaries;
        double area;
    } cases[] = {
        {"sphere",
         100,
         sphereArc,
         {{{pi / 3, 1 + 2 * pi, pi / 3, 1}}, {{2 * pi / 3, 2.5, 2 * pi / 3, 2.5 + 2 * pi}}},
         50 * pi},
        {"sphere, loops of two lines each",
         100,
         sphereArc,
         {{{pi / 3, 4, pi / 3, 2}, {pi / 3, 2, pi / 3, 4 - 2 * pi}},
          {{2 * pi / 3, 0.5, 2 * pi / 3, 3}, {2 * pi / 3, 3, 2 * pi / 3, 0.5 + 2 * pi}}},
         50 * pi},
        {"sphere, the loops half a turn apart",
         100,
         sphereArc,
         {{{pi / 3, 2 * pi, pi / 3, 0}}, {{2 * pi / 3, pi, 2 * pi / 3, 3 * pi}}},
         50 * pi},
        {"torus, round the axis",
         100,
         torusCircle,
         {{{-pi / 2, 2 * pi + 0.5, -pi / 2, 0.5}}, {{pi / 2, 4, pi / 2, 4 + 2 * pi}}},
         60 * pi * pi},
        {"torus, round the tube",
         100,
         torusCircle,
         {{{1, pi / 2, 1 + 2 * pi, pi / 2}}, {{2 * pi + 2.5, pi, 2.5, pi}}},
         30 * pi * pi},
        {"cylinder",
         110,
         "0.,4.,0.,10.,4.,0.",
         {{{0.2, 2 * pi + 1, 0.2, 1}}, {{0.7, 3, 0.7, 3 + 2 * pi}}},
         40 * pi},
        {"cone",
         110,
         "0.,2.,0.,10.,6.,0.",
         {{{0.25, 2 * pi + 5, 0.25, 5}}, {{0.75, 2, 0.75, 2 + 2 * pi}}},
         4 * pi * slant},
        {"general revolution",
         126,
         "2,2,1,0,1,0,0.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,0.,2.,0.,4.,4.,0.,0.,1.,0.,0.,1.",
         {{{0.3, 2 * pi + 2, 0.3, 2}}, {{0.8, 6, 0.8, 6 + 2 * pi}}},
         paraboloid(0.8) - paraboloid(0.3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Imported imported;
        Import(TrimmedRevolution(c.type, c.generatrix, c.boundaries), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, 1u);
        EXPECT_EQ(imported.Faces(), 1u);
        EXPECT_NEAR(imported.Area(), c.area, 1e-6 * c.area);
    }
}

// A ball's cap of radius 5 from its pole (the generatrix's start, the angle pi from the x axis) to
// its rim at (3, -4), bounded in its parameters as a writer gives them that rounds the pole to
// eight digits: down the seam from the pole at 3.1415927, along a line to a point on the rim, back
// to the seam a turn on (6.2831853) and up it to the pole again. The loop closes at the pole, a
// hair off the exact one, not by a turn along the rim: at each angle a of the turn the face reaches
// s(a) from the pole, and its area is the integral of 25 (1 - cos s(a)).
TEST_F(IGESImport, LoopThroughAPoleToItsDigitsClosesThereRatherThanAlongTheRim) {
    const double pi = M_PI, touch = 3.0;
    const double rim = std::atan2(-4.0, 3.0) + 2 * pi; // the generatrix's end
    const auto reach = [&](double a) {
        return a <= touch ? 1 + (rim - pi - 1) * a / touch
                          : rim - pi - (rim - pi - 1) * (a - touch) / (2 * pi - touch);
    };
    double area = 0.0;
    constexpr int pieces = 2000; // Simpson's rule on each side of the corner
    for (const auto& [from, to] : {std::pair{0.0, touch}, std::pair{touch, 2 * pi}}) {
        const double h = (to - from) / pieces;
        for (int i = 0; i <= pieces; ++i) {
            const double weight = i == 0 || i == pieces ? 1 : i % 2 ? 4 : 2;
            area += weight * h / 3 * 25 * (1 - std::cos(reach(from + h * i)));
        }
    }
    Imported imported;
    Import(TrimmedRevolution(100, "0.,0.,0.,-5.,0.,3.,-4.",
                             {{{3.1415927, 0, pi + 1, 0},
                               {pi + 1, 0, rim, touch},
                               {rim, touch, pi + 1, 6.2831853},
                               {pi + 1, 6.2831853, 3.1415927, 6.2831853}}}),
           imported);
    EXPECT_TRUE(imported.result) << imported.log;
    ASSERT_EQ(imported.lumps.count, 1u);
    EXPECT_EQ(imported.Faces(), 1u);
    EXPECT_NEAR(imported.Area(), area, 1e-6 * area);
}

// A frustum as a manifold solid B-rep object: a rational cone patch and two flat patches, whose
// loops give every edge's curve in their surfaces' parameters. The bottom circle's model-space
// curve is a little wider than the surfaces meet (as writers' approximations are); the faces are
// bounded where the parameter curves put them, so the solid has the closed-form volume and area.
// The bottom face runs against its patch: its loop runs about the patch's normal, or, as some
// writers give it, about the face's own.
TEST_F(IGESImport, BRepLoopsBoundFacesByTheirParameterCurves) {
    for (const bool aboutFace : {false, true}) {
        SCOPED_TRACE(aboutFace ? "the bottom's loop about the face" : "loops about the surfaces");
        FrustumOfLoops(aboutFace);
    }
}

// The top vertex stands 0.05 beside the side line near its end, farther than the file's
// resolution, as writers leave a gap where a rounded edge ends; the line and the circle still end
// where the surfaces meet, and the faces are bounded there.
TEST_F(IGESImport, BRepEdgeKeepsItsCurveEndWhereItsVertexStandsBeside) {
    FrustumOfLoops(false, true);
}

// The frustum's cone patch given from a quarter turn past the side line, so that the seam the
// loop runs up and down lies inside the patch's range, closed round (as a writer gives a periodic
// spline from where its knots start), and no loop giving curves in the parameters: the side takes
// the patch from the seam round, and the solid has the closed-form volume and area.
TEST_F(IGESImport, BRepSeamInsideAClosedPatchIsWhereItsFaceCloses) {
    FrustumOfLoops(false, false, true);
}

void IGESImport::FrustumOfLoops(bool bottomAboutFace, bool topVertexBeside, bool seamInside) {
    const double r1 = 10.0, r2 = 5.0, h = 8.0, w = std::sqrt(0.5);
    const auto n = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        return std::string(text);
    };
    // A ring of radius r at height z as the nine control points of a quadratic rational circle,
    // from the x axis, or with the seam inside from a quarter turn on.
    const auto ring = [&](double r, double z) {
        const double xy[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        std::string points;
        for (int i = 0; i <= 8; ++i) {
            const auto& p = xy[(i + (seamInside ? 2 : 0)) % 8];
            points += "," + n(r * p[0]) + "," + n(r * p[1]) + "," + n(z);
        }
        return points;
    };
    std::string weights;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 9; ++i) weights += "," + n(i % 2 ? w : 1.0);
    const auto patch = [&](double r, double z) {
        return "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.," + n(-r) + "," + n(-r) + "," + n(z) +
               "," + n(r) + "," + n(-r) + "," + n(z) + "," + n(-r) + "," + n(r) + "," + n(z) + "," + n(r) +
               "," + n(r) + "," + n(z) + ",0.,1.,0.,1.";
    };
    IGESFileBuilder b;
    const auto d = [](int pointer) { return std::to_string(pointer); };
    const int cone = b.Add(128, std::string(seamInside ? "8,1,2,1,1" : "8,1,2,1,0") +
                                    ",0,1,0,0,0.,0.,0.,1.,1.,2.,2.,3.,3.,4.,4.,4.,0.,0.,1.,1." + weights +
                                    ring(r1, 0.0) + ring(r2, h) + ",0.,4.,0.,1.");
    const int bottom = b.Add(128, patch(r1, 0.0));
    const int top = b.Add(128, patch(r2, h));
    const int vertices =
        b.Add(502,
              "2," + n(r1) + ",0.,0.," +
                  (topVertexBeside ? n(r2 + 0.2) + ",0.05," + n(h - 0.3) : n(r2) + ",0.," + n(h)),
              1);
    // Without parameter curves the model-space curves bound the faces: the circle is then true.
    const double wide = seamInside ? r1 : r1 + 0.02;
    const int bottomCircle = b.Add(100, "0.,0.,0.," + n(wide) + ",0.," + n(wide) + ",0.");
    const int topCircle = b.Add(100, n(h) + ",0.,0.," + n(r2) + ",0.," + n(r2) + ",0.");
    const int side = b.Add(110, n(r1) + ",0.,0.," + n(r2) + ",0.," + n(h));
    const std::string v = d(vertices);
    const int edges = b.Add(504,
                            "3," + d(bottomCircle) + "," + v + ",1," + v + ",1," + d(topCircle) + "," + v +
                                ",2," + v + ",2," + d(side) + "," + v + ",1," + v + ",2",
                            1);
    const auto line = [&](double u0, double v0, double u1, double v1) {
        return b.Add(110, n(u0) + "," + n(v0) + ",0.," + n(u1) + "," + n(v1) + ",0.");
    };
    const int onBottom = line(0, 0, 4, 0), up = line(4, 0, 4, 1), onTop = line(4, 1, 0, 1),
              down = line(0, 1, 0, 0);
    const int unitCircle = b.Add(100, "0.,0.5,0.5,1.,0.5,1.,0.5");
    const std::string e = d(edges);
    // TYPE, EDGE, NDX, OF, K, ISOP, CURV per edge; with the seam inside, no parameter curves.
    const auto use = [&](int index, int sense, int curve) {
        return ",0," + e + "," + d(index) + "," + d(sense) + (seamInside ? ",0" : ",1,0," + d(curve));
    };
    const int coneLoop =
        b.Add(508, "4" + use(1, 1, onBottom) + use(3, 1, up) + use(2, 0, onTop) + use(3, 0, down), 1);
    // The same circle clockwise: turned half a turn about the line y = 0.5.
    const int mirror = b.Add(124, "1.,0.,0.,0.,0.,-1.,0.,1.,0.,0.,-1.,0.");
    const int clockwise = b.Add(100, "0.,0.5,0.5,1.,0.5,1.,0.5", 0, mirror);
    const int bottomLoop =
        b.Add(508, "1" + (bottomAboutFace ? use(1, 0, clockwise) : use(1, 1, unitCircle)), 1);
    const int topLoop = b.Add(508, "1" + use(2, 1, unitCircle), 1);
    const int coneFace = b.Add(510, d(cone) + ",1,1," + d(coneLoop), 1);
    const int bottomFace = b.Add(510, d(bottom) + ",1,1," + d(bottomLoop), 1);
    const int topFace = b.Add(510, d(top) + ",1,1," + d(topLoop), 1);
    // The bottom patch's normal points into the solid.
    const int shell = b.Add(514, "3," + d(coneFace) + ",1," + d(bottomFace) + ",0," + d(topFace) + ",1", 1);
    b.Add(186, d(shell) + ",1,0");
    Imported imported;
    Import(b.Build(), imported);
    EXPECT_TRUE(imported.result) << imported.log;
    ASSERT_EQ(imported.lumps.count, 1u);
    const MbSolid& solid = *imported.lumps[0].solid;
    EXPECT_EQ(solid.GetFacesCount(), 3u);
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
    double volume = 0.0, area = 0.0;
    ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
    const double pi = std::acos(-1.0);
    const double expectedVolume = pi * h / 3.0 * (r1 * r1 + r1 * r2 + r2 * r2);
    const double expectedArea = pi * (r1 + r2) * std::hypot(r1 - r2, h) + pi * (r1 * r1 + r2 * r2);
    EXPECT_NEAR(volume, expectedVolume, 1e-6 * expectedVolume);
    EXPECT_NEAR(area, expectedArea, 1e-6 * expectedArea);
}

// A solid cone of radius 16.5975 and half-angle 22.3147 degrees about the axis (0, 0.6, 0.8), as a
// manifold solid B-rep object from a writer of six digits: its side a right circular conical
// surface from the base circle at v = 0 to the apex, where the loop passes a vertex, and a flat
// base. The writer's own cone is a hair narrower (radius 16.59748): it gives the apex at the slant
// 43.7128 and the point (0, -24.2636, -32.3514), a hair short of where the surface puts it
// (16.5975 / sin 22.3147 = 43.712887). The seam and the pole still meet there, and the solid is
// valid with the volume pi r^2 h / 3 of the cone of the surface's radius and angle.
TEST_F(IGESImport, BRepConeWhoseApexIsRoundedShortOfItsSurfacesIsValid) {
    const double r = 16.5975, angle = 22.3147 * M_PI / 180.0, h = r / std::tan(angle);
    IGESFileBuilder b;
    const auto d = [](int pointer) { return std::to_string(pointer); };
    const int origin = b.Add(116, "0.,0.,0."), axis = b.Add(123, "0.,0.6,0.8"), x = b.Add(123, "1.,0.,0.");
    const int cone = b.Add(194, d(origin) + "," + d(axis) + ",16.5975,22.3147," + d(x), 1);
    const int base = b.Add(190, d(origin) + "," + d(axis));
    const int vertices = b.Add(502, "2,16.5975,0.,0.,0.,-24.2636,-32.3514", 1);
    // The base circle in its own plane, turned to stand square to the axis.
    const int frame = b.Add(124, "1.,0.,0.,0.,0.,0.8,0.6,0.,0.,-0.6,0.8,0.");
    const int circle = b.Add(100, "0.,0.,0.,16.5975,0.,16.5975,0.", 0, frame);
    const int side = b.Add(110, "16.5975,0.,0.,0.,-24.2636,-32.3514");
    const std::string v = d(vertices);
    const int edges =
        b.Add(504, "2," + d(circle) + "," + v + ",1," + v + ",1," + d(side) + "," + v + ",1," + v + ",2", 1);
    const std::string e = d(edges);
    const auto line = [&](double u0, double v0, double u1, double v1) {
        return d(b.Add(110, Reals({u0, v0, 0, u1, v1, 0})));
    };
    // TYPE, EDGE, NDX, OF, K, ISOP, CURV per use; the apex a vertex of the list.
    const int sideLoop = b.Add(508,
                               "4,0," + e + ",2,1,1,0," + line(0, 0, 0, -43.7128) + ",1," + v + ",2,0,1,0," +
                                   line(0, -43.7128, 360, -43.7128) + ",0," + e + ",2,0,1,0," +
                                   line(360, -43.7128, 360, 0) + ",0," + e + ",1,0,1,0," + line(360, 0, 0, 0),
                               1);
    const int baseLoop = b.Add(508, "1,0," + e + ",1,1,0", 1);
    const int sideFace = b.Add(510, d(cone) + ",1,1," + d(sideLoop), 1);
    const int baseFace = b.Add(510, d(base) + ",1,1," + d(baseLoop), 1);
    b.Add(186, d(b.Add(514, "2," + d(sideFace) + ",1," + d(baseFace) + ",1", 1)) + ",1,0");
    Imported imported;
    Import(b.Build(), imported);
    EXPECT_TRUE(imported.result) << imported.log;
    ASSERT_EQ(imported.lumps.count, 1u);
    std::string reason;
    double volume = 0;
    EXPECT_TRUE(OcctBridge::CheckAndMeasure(*imported.lumps[0].solid, &reason, volume, nullptr)) << reason;
    const double expected = M_PI * r * r * h / 3;
    EXPECT_NEAR(volume, expected, 1e-5 * expected);
}

// A solid cylinder of radius 5 and height 10 as a manifold solid B-rep object from a writer of six
// digits: its side a right circular cylindrical surface and two flat ends, its circles drawn in
// their own planes and turned into place by a rotation (0.9 about (0.3, 0.5, 0.7)) whose entries
// are rounded, its columns a hair off square and off a unit; each circle starts a hair below its
// x axis, so that its turn runs on past a whole one. Each circle is the round one the rotation
// means; the solid is valid, of volume pi r^2 h.
TEST_F(IGESImport, BRepCirclesPlacedByARotationToSixDigitsStayRound) {
    const double r = 5.0, h = 10.0;
    IGESFileBuilder b;
    const auto d = [](int pointer) { return std::to_string(pointer); };
    const int origin = b.Add(116, "0.,0.,0."), top = b.Add(116, "5.25644,-0.983818,8.44997");
    const int up = b.Add(123, "0.525644,-0.0983818,0.844997"),
              down = b.Add(123, "-0.525644,0.0983818,-0.844997"),
              x = b.Add(123, "0.66264,0.670253,-0.334169");
    const int side = b.Add(192, d(origin) + "," + d(up) + ",5.," + d(x), 1);
    const int bottomPlane = b.Add(190, d(origin) + "," + d(down));
    const int topPlane = b.Add(190, d(top) + "," + d(up));
    const int vertices = b.Add(502, "2,3.3132,3.35126,-1.67084,8.56964,2.36745,6.77913", 1);
    const int turn = b.Add(
        124, "0.66264,-0.533485,0.525644,0.,0.670253,0.735583,-0.0983818,0.,-0.334169,0.417506,0.844997,0.");
    const int bottomCircle = b.Add(100, "0.,0.,0.,5.,-1.E-5,5.,-1.E-5", 0, turn);
    const int topCircle = b.Add(100, "10.,0.,0.,5.,-1.E-5,5.,-1.E-5", 0, turn);
    const int seam = b.Add(110, "3.3132,3.35126,-1.67084,8.56964,2.36745,6.77913");
    const std::string v = d(vertices);
    const int edges = b.Add(504,
                            "3," + d(bottomCircle) + "," + v + ",1," + v + ",1," + d(topCircle) + "," + v +
                                ",2," + v + ",2," + d(seam) + "," + v + ",1," + v + ",2",
                            1);
    const std::string e = d(edges);
    const auto line = [&](double u0, double v0, double u1, double v1) {
        return d(b.Add(110, Reals({u0, v0, 0, u1, v1, 0})));
    };
    // TYPE, EDGE, NDX, OF, K, ISOP, CURV per use.
    const int sideLoop = b.Add(508,
                               "4,0," + e + ",1,1,1,0," + line(0, 0, 360, 0) + ",0," + e + ",3,1,1,0," +
                                   line(360, 0, 360, 10) + ",0," + e + ",2,0,1,0," + line(360, 10, 0, 10) +
                                   ",0," + e + ",3,0,1,0," + line(0, 10, 0, 0),
                               1);
    const int bottomLoop = b.Add(508, "1,0," + e + ",1,0,0", 1);
    const int topLoop = b.Add(508, "1,0," + e + ",2,1,0", 1);
    const int sideFace = b.Add(510, d(side) + ",1,1," + d(sideLoop), 1);
    const int bottomFace = b.Add(510, d(bottomPlane) + ",1,1," + d(bottomLoop), 1);
    const int topFace = b.Add(510, d(topPlane) + ",1,1," + d(topLoop), 1);
    b.Add(186,
          d(b.Add(514, "3," + d(sideFace) + ",1," + d(bottomFace) + ",1," + d(topFace) + ",1", 1)) + ",1,0");
    Imported imported;
    Import(b.Build(), imported);
    EXPECT_TRUE(imported.result) << imported.log;
    ASSERT_EQ(imported.lumps.count, 1u);
    std::string reason;
    double volume = 0;
    EXPECT_TRUE(OcctBridge::CheckAndMeasure(*imported.lumps[0].solid, &reason, volume, nullptr)) << reason;
    const double expected = M_PI * r * r * h;
    EXPECT_NEAR(volume, expected, 1e-5 * expected);
}

// The poles in its plane and the knots of the profile of PeriodicPrism.
const double periodicPoles[7][2] = {
    {30.996644, 10.159106},  {-15.057741, 9.3859658}, {-21.816173, -5.8886351}, {3.6246581, -25.540272},
    {26.420879, -12.736165}, {30.996644, 10.159106},  {-15.057741, 9.3859658}};
const char* const periodicKnots =
    "-47.888562,-19.485692,0.,0.,34.295061,51.817194,80.220063,99.705755,99.705755,134.00082,151.52295";

// The profile as a 126 whose poles place puts in space (a point of its plane to "x,y,z"), its plane's
// normal given.
std::string PeriodicProfile(const std::function<std::string(double, double)>& place,
                            const std::string& normal) {
    std::string poles;
    for (const auto& p : periodicPoles) poles += "," + place(p[0], p[1]);
    return "6,3,1,1,1,1," + std::string(periodicKnots) + ",1.,1.,1.,1.,1.,1.,1." + poles + ",0.,99.705755," +
           normal;
}

// A Global section whose writer states its kernel's resolution, finer than its digits.
// A global section that gives the model-space scale and the unit as scaleAndUnit, in place of
// "1.0,2,2HMM,", and, where given, the resolution and the largest coordinate as resolutionAndReach,
// in place of "0.001,1000.0".
void InUnits(IGESFileBuilder& b, const std::string& scaleAndUnit,
             const std::string& resolutionAndReach = "") {
    const std::string mm = "1.0,2,2HMM,", fine = "0.001,1000.0";
    b.global.replace(b.global.find(mm), mm.size(), scaleAndUnit);
    if (!resolutionAndReach.empty()) b.global.replace(b.global.find(fine), fine.size(), resolutionAndReach);
}

const char* const fineResolutionGlobal =
    "1H,,1H;,4Htest,8Htest.igs,4Htest,3H1.0,32,38,6,308,15,4Htest,1.0,2,2HMM,1,1.0,"
    "13H260101.000000,1.E-07,1000.0,4Htest,4Htest,11,0,13H260101.000000;";

// A prism of a closed profile as a manifold solid B-rep object, as a writer of eight digits gives
// it: the profile a periodic cubic B-spline (126, closed and periodic) written as writers write one,
// its four poles and the first three again over eleven knots, of which it runs from 0 to 99.705755,
// the knots repeating with that period only to their digits (34.295061 and 134.00082), so that the
// curve's ends miss each other by a micrometre, more than the resolution the file states; its side a
// tabulated cylinder (122) bounded in its parameters; its ends planes as bilinear patches (128)
// whose loops the reader projects.
std::string PeriodicPrism() {
    const auto profile = [&](const std::string& z) {
        return PeriodicProfile([&](double x, double y) { return Reals({x, y}) + "," + z; }, "0.,0.,1.");
    };
    const auto patch = [&](const std::string& z) {
        return "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,-40.,-40.," + z + ",40.,-40.," + z +
               ",-40.,40.," + z + ",40.,40.," + z + ",0.,1.,0.,1.";
    };
    IGESFileBuilder b;
    b.global = fineResolutionGlobal;
    const auto d = [](int pointer) { return std::to_string(pointer); };
    const std::string top = "29.351972";
    const int bottomRing = b.Add(126, profile("0.")), topRing = b.Add(126, profile(top));
    const int side = b.Add(122, d(bottomRing) + ",14.310348,9.8789842," + top);
    const int bottomPatch = b.Add(128, patch("0.")), topPatch = b.Add(128, patch(top));
    const int vertices = b.Add(502, "2,14.310348,9.8789842,0.,14.310348,9.8789842," + top, 1);
    const int seam = b.Add(110, "14.310348,9.8789842,0.,14.310348,9.8789842," + top);
    const std::string v = d(vertices);
    const int edges = b.Add(504,
                            "3," + d(bottomRing) + "," + v + ",1," + v + ",1," + d(topRing) + "," + v +
                                ",2," + v + ",2," + d(seam) + "," + v + ",1," + v + ",2",
                            1);
    const auto line = [&](double u0, double v0, double u1, double v1) {
        return b.Add(110, std::to_string(u0) + "," + std::to_string(v0) + ",0.," + std::to_string(u1) + "," +
                              std::to_string(v1) + ",0.");
    };
    const std::string e = d(edges);
    const auto use = [&](int index, int sense, int curve) {
        return ",0," + e + "," + d(index) + "," + d(sense) + (curve ? ",1,0," + d(curve) : ",0");
    };
    const int sideLoop = b.Add(508,
                               "4" + use(1, 1, line(0, 0, 1, 0)) + use(3, 1, line(1, 0, 1, 1)) +
                                   use(2, 0, line(1, 1, 0, 1)) + use(3, 0, line(0, 1, 0, 0)),
                               1);
    const int bottomLoop = b.Add(508, "1" + use(1, 1, 0), 1), topLoop = b.Add(508, "1" + use(2, 1, 0), 1);
    const int sideFace = b.Add(510, d(side) + ",1,1," + d(sideLoop), 1);
    const int bottomFace = b.Add(510, d(bottomPatch) + ",1,1," + d(bottomLoop), 1);
    const int topFace = b.Add(510, d(topPatch) + ",1,1," + d(topLoop), 1);
    // The bottom patch's normal points into the solid.
    const int shell = b.Add(514, "3," + d(sideFace) + ",1," + d(bottomFace) + ",0," + d(topFace) + ",1", 1);
    b.Add(186, d(shell) + ",1,0");
    return b.Build();
}

// The profile of PeriodicPrism as Open CASCADE's curve of the file's knots and poles, and the
// integral of f(point, derivative) round it, by Gauss's rule on each span (exact for a polynomial).
template <class F> double RoundPeriodicProfile(F f) {
    TColgp_Array1OfPnt2d poles(1, 7);
    for (int i = 0; i < 7; ++i) poles.SetValue(i + 1, gp_Pnt2d(periodicPoles[i][0], periodicPoles[i][1]));
    const double values[9] = {-47.888562, -19.485692, 0.0,       34.295061, 51.817194,
                              80.220063,  99.705755,  134.00082, 151.52295};
    const int counts[9] = {1, 1, 2, 1, 1, 1, 2, 1, 1};
    TColStd_Array1OfReal knots(1, 9);
    TColStd_Array1OfInteger multiplicities(1, 9);
    for (int i = 0; i < 9; ++i) knots.SetValue(i + 1, values[i]), multiplicities.SetValue(i + 1, counts[i]);
    const Geom2d_BSplineCurve profile(poles, knots, multiplicities, 3);
    static constexpr double nodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                        0.9061798459386640};
    static constexpr double weights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                          0.4786286704993665, 0.2369268850561891};
    double sum = 0.0;
    for (int span = 2; span < 6; ++span) {
        const double a = values[span], b = values[span + 1];
        for (int k = 0; k < 5; ++k) {
            gp_Pnt2d p;
            gp_Vec2d d;
            profile.D1(0.5 * (a + b) + 0.5 * (b - a) * nodes[k], p, d);
            sum += 0.5 * (b - a) * weights[k] * f(p, d);
        }
    }
    return sum;
}

// A curve the file declares closed and periodic whose knots repeat only to its digits still closes,
// so that the side of the prism has its seam and both its uses their sides: the prism comes in valid
// at its height times the area its profile encloses, ½ ∮ (x y' - y x') dt.
TEST_F(IGESImport, PeriodicCurveWhoseKnotsRepeatToTheFilesDigitsCloses) {
    const double area = RoundPeriodicProfile(
        [](const gp_Pnt2d& p, const gp_Vec2d& d) { return 0.5 * (p.X() * d.Y() - p.Y() * d.X()); });
    Imported imported;
    Import(PeriodicPrism(), imported);
    EXPECT_TRUE(imported.result) << imported.log;
    ASSERT_EQ(imported.lumps.count, 1u);
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(*imported.lumps[0].solid, &reason)) << reason;
    double volume = 0.0, surface = 0.0;
    ASSERT_TRUE(OcctBridge::MassProperties(*imported.lumps[0].solid, volume, surface));
    EXPECT_NEAR(volume, 29.351972 * std::fabs(area), 1e-6 * 29.351972 * std::fabs(area));
}

// The profile of PeriodicPrism moved 40 along x into the xz plane and turned a quarter about the
// line x = at along z, as a manifold solid B-rep object whose surface of revolution (120) has its
// axis given by the line axisLine: moved or turned off that, the surface slips against the edges and
// vertices that the file gives about the line, as a writer's digits leave one whose axis they give
// by two points a unit apart, more than the resolution the file states. The side is bounded in its
// parameters (the profile's, the angle), its seam's two sides among them; its ends are planes as
// bilinear patches (128) whose loops the reader projects.
std::string QuarterTurnOfPeriodicProfile(double at, const std::string& axisLine, bool inches = false) {
    const double shift = 40.0;
    // The profile's start (where PeriodicPrism's vertex stands) in the xz plane, and a quarter on.
    const double x0 = 14.310348 + shift, z0 = 9.8789842;
    const auto patch = [&](const std::string& corners) {
        return "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.," + corners + ",0.,1.,0.,1.";
    };
    IGESFileBuilder b;
    b.global = fineResolutionGlobal;
    if (inches) InUnits(b, "1.0,1,2HIN,");
    const auto d = [](int pointer) { return std::to_string(pointer); };
    const auto inXZ = [&](double x, double y) { return Reals({at + x + shift, 0, y}); };
    const auto inYZ = [&](double x, double y) { return Reals({at, x + shift, y}); };
    const int first = b.Add(126, PeriodicProfile(inXZ, "0.,1.,0.")),
              last = b.Add(126, PeriodicProfile(inYZ, "1.,0.,0."));
    const int axis = b.Add(110, axisLine);
    const int side = b.Add(120, d(axis) + "," + d(first) + ",0.," + Real(M_PI / 2));
    // The ends: the plane y = 0 with its normal along -y, the plane x = 0 along +x.
    const int firstPatch = b.Add(128, patch(Reals({at, 0, -40, at + 80, 0, -40, at, 0, 30, at + 80, 0, 30})));
    const int lastPatch = b.Add(128, patch(Reals({at, 0, -40, at, 80, -40, at, 0, 30, at, 80, 30})));
    const int vertices = b.Add(502, "2," + Reals({at + x0, 0, z0, at, x0, z0}), 1);
    const int seam = b.Add(100, Reals({z0, at, 0, at + x0, 0, at, x0}));
    const std::string v = d(vertices);
    const int edges = b.Add(504,
                            "3," + d(first) + "," + v + ",1," + v + ",1," + d(last) + "," + v + ",2," + v +
                                ",2," + d(seam) + "," + v + ",1," + v + ",2",
                            1);
    const auto line = [&](double u0, double v0, double u1, double v1) {
        return b.Add(110, Reals({u0, v0, 0, u1, v1, 0}));
    };
    const std::string e = d(edges);
    const auto use = [&](int index, int sense, int curve) {
        return ",0," + e + "," + d(index) + "," + d(sense) + (curve ? ",1,0," + d(curve) : ",0");
    };
    const double t = 99.705755, a = M_PI / 2;
    const int sideLoop = b.Add(508,
                               "4" + use(1, 1, line(0, 0, t, 0)) + use(3, 1, line(t, 0, t, a)) +
                                   use(2, 0, line(t, a, 0, a)) + use(3, 0, line(0, a, 0, 0)),
                               1);
    const int firstLoop = b.Add(508, "1" + use(1, 1, 0), 1), lastLoop = b.Add(508, "1" + use(2, 1, 0), 1);
    const int sideFace = b.Add(510, d(side) + ",1,1," + d(sideLoop), 1);
    const int firstFace = b.Add(510, d(firstPatch) + ",1,1," + d(firstLoop), 1);
    const int lastFace = b.Add(510, d(lastPatch) + ",1,1," + d(lastLoop), 1);
    const int shell = b.Add(514, "3," + d(sideFace) + ",0," + d(firstFace) + ",1," + d(lastFace) + ",0", 1);
    b.Add(186, d(shell) + ",1,0");
    return b.Build();
}

// The side's curves bound it as given where it slips against its edges by more than the file's
// resolution: the quarter turn comes in valid, its volume the turn times the moment of the profile
// about the z axis, ∫∫ x dA = ½ ∮ x² z' dt (the axis moved by 3e-5 changes it by less than 1e-6).
// So it does where the axis, moved along x, is given by two points of six digits whose last places
// turn it by 1e-4 (as the rounding of an axis aslant leaves it): the profile's far side, 71 mm off
// the axis, slips 7 micrometres at the quarter, and the volume changes by no more than the solid's
// area (under 10600 mm2) times that.
TEST_F(IGESImport, LoopCurvesBoundAFaceThatSlipsAgainstItsEdgesByTheFilesDigits) {
    const double moment = RoundPeriodicProfile(
        [](const gp_Pnt2d& p, const gp_Vec2d& d) { return 0.5 * (p.X() + 40.0) * (p.X() + 40.0) * d.Y(); });
    const struct {
        double at;
        std::string axis;
        double off; // of the volume
        bool inches = false;
    } cases[] = {
        {0.0, Reals({0, 0, 0, 0, 0, 1}), 1e-6 * M_PI / 2 * std::fabs(moment)},
        {0.0, Reals({3e-5, 0, 0, 3e-5, 0, 1}), 1e-6 * M_PI / 2 * std::fabs(moment)},
        {12.3456, "12.3456,0.,0.,12.3457,0.,1.", 10600 * 7.1e-3},
        // The same in inches: the last places are the file's, 0.0001 inch.
        {12.3456, "12.3456,0.,0.,12.3457,0.,1.", 10600 * 7.1e-3 * std::pow(25.4, 3), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        Imported imported;
        Import(QuarterTurnOfPeriodicProfile(c.at, c.axis, c.inches), imported);
        EXPECT_TRUE(imported.result) << imported.log;
        ASSERT_EQ(imported.lumps.count, 1u);
        std::string reason;
        double volume = 0.0;
        EXPECT_TRUE(OcctBridge::CheckAndMeasure(*imported.lumps[0].solid, &reason, volume, nullptr))
            << reason;
        EXPECT_NEAR(volume, M_PI / 2 * std::fabs(moment) * std::pow(c.inches ? 25.4 : 1.0, 3), c.off);
    }
}

// Parts of known size written in the entity forms that other systems' writers use and Open
// CASCADE's writer does not: surfaces of revolution and tabulated cylinders as faces, conic arcs,
// boundaries in model space, in parameter space or both, untrimmed surfaces, reflected frames
// and other units.
namespace forms {

// The cylinder's radius and height.
const double r = 5.0, h = 10.0;

std::string N(int pointer) {
    return std::to_string(pointer);
}

int Line(IGESFileBuilder& b, const MbCartPoint3D& p, const MbCartPoint3D& q, int matrix = 0) {
    return b.Add(110, Reals({p.x, p.y, p.z, q.x, q.y, q.z}), 0, matrix);
}

// A circle of radius r about the z axis at height z, from the x axis; a whole one when the angles
// agree.
int Arc(IGESFileBuilder& b, double r, double z, double from, double to, int matrix = 0) {
    return b.Add(100,
                 Reals({z, 0, 0, r * std::cos(from), r * std::sin(from), r * std::cos(to), r * std::sin(to)}),
                 0, matrix);
}

int ZAxis(IGESFileBuilder& b, int matrix = 0) {
    return Line(b, MbCartPoint3D(0, 0, 0), MbCartPoint3D(0, 0, 1), matrix);
}

int Revolution(IGESFileBuilder& b, int axis, int generatrix, int matrix = 0) {
    return b.Add(120, N(axis) + "," + N(generatrix) + ",0.," + Real(2 * M_PI), 0, matrix);
}

// A face of the surface bounded by the curves in turn (model space), with holes of one curve each.
int Face(IGESFileBuilder& b, int surface, const std::vector<int>& outer, const std::vector<int>& holes = {}) {
    int curve = outer[0];
    if (outer.size() > 1) {
        std::string members = N(int(outer.size()));
        for (int c : outer) members += "," + N(c);
        curve = b.Add(102, members);
    }
    std::string boundaries;
    const int boundary = b.Add(142, "0," + N(surface) + ",0," + N(curve) + ",2");
    for (int hole : holes) boundaries += "," + N(b.Add(142, "0," + N(surface) + ",0," + N(hole) + ",2"));
    return b.Add(144, N(surface) + ",1," + N(int(holes.size())) + "," + N(boundary) + boundaries);
}

// The whole surface as a face: a trimmed surface of no boundary (N1 = 0).
int WholeFace(IGESFileBuilder& b, int surface) {
    return b.Add(144, N(surface) + ",0,0,0");
}

// A disk of radius r in the plane z, its normal along +z; the plane and the circle in the frame.
int Disk(IGESFileBuilder& b, double r, double z, int matrix = 0) {
    const int plane = b.Add(108, Reals({0, 0, 1, z}) + ",0,0.,0.,0.,0.", 0, matrix);
    return Face(b, plane, {Arc(b, r, z, 0, 0, matrix)});
}

// The side of a cylinder of radius r and height h about the z axis, as a whole surface of
// revolution of a line.
void CylinderSide(IGESFileBuilder& b, double r, double h, int matrix = 0) {
    WholeFace(
        b, Revolution(b, ZAxis(b, matrix), Line(b, MbCartPoint3D(r, 0, 0), MbCartPoint3D(r, 0, h), matrix)));
}

// The arc of a circle of radius r about (cx, 0, cz) in the xz plane, from the angle from to the
// angle to about the y axis's negative (x towards z): a 100 in its own plane, turned into xz by a
// 124.
int ArcInXZ(IGESFileBuilder& b, double r, double cx, double cz, double from, double to) {
    const int matrix = b.Next() + 2;
    const int arc = b.Add(100,
                          Reals({0, cx, 0, cx + r * std::cos(from), r * std::sin(from), cx + r * std::cos(to),
                                 r * std::sin(to)}),
                          0, matrix);
    // Local (x, y, 0) to (x, 0, y + cz).
    b.Add(124, Reals({1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, cz}));
    return arc;
}

// The length of a curve by Simpson's rule on 2000 pieces of the speed.
template <class F> double Length(F speed, double a, double b) {
    const int n = 2000;
    double sum = speed(a) + speed(b);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * speed(a + (b - a) * i / n);
    return sum * (b - a) / n / 3;
}

// A half cylinder's side (radius r, height h, y >= 0) on a surface of revolution bounded by a
// boundary with model-space curves, parameter-space curves (the generatrix's parameter and the
// angle), or both, as PREF prefers; a model-space or parameter-space loop may be of a wrong place.
void HalfSide(IGESFileBuilder& b, bool model, bool parameters, int pref, bool wrongModel = false,
              bool wrongParameters = false) {
    const int surface = Revolution(b, ZAxis(b), Line(b, MbCartPoint3D(r, 0, 0), MbCartPoint3D(r, 0, h)));
    int curves = 0, images = 0;
    if (model) {
        // Written wrong: the other half.
        const double from = wrongModel ? M_PI : 0, to = wrongModel ? 0 : M_PI, side = wrongModel ? -r : r;
        curves = b.Add(102, "4," + N(Arc(b, r, 0, from, to)) + "," +
                                N(Line(b, MbCartPoint3D(-side, 0, 0), MbCartPoint3D(-side, 0, h))) + "," +
                                N(Arc(b, r, h, from, to)) + "," +
                                N(Line(b, MbCartPoint3D(side, 0, h), MbCartPoint3D(side, 0, 0))));
    }
    if (parameters) {
        const double q[5][2] = {{0, 0}, {0, M_PI}, {1, M_PI}, {1, 0}, {0, 0}};
        const double shift = wrongParameters ? M_PI : 0.0;
        std::string members = "4";
        for (int i = 0; i < 4; ++i)
            members += "," + N(Line(b, MbCartPoint3D(q[i][0], q[i][1] + shift, 0),
                                    MbCartPoint3D(q[i + 1][0], q[i + 1][1] + shift, 0)));
        images = b.Add(102, members);
    }
    const int boundary = b.Add(142, "1," + N(surface) + "," + N(images) + "," + N(curves) + "," + N(pref));
    b.Add(144, N(surface) + ",1,0," + N(boundary));
}

// The whole side of a cylinder (radius r, height h) as a rational B-spline surface: the
// quadratic circle of nine poles from the x axis, closed and marked periodic, along the axis.
void SplineCylinderSide(IGESFileBuilder& b) {
    const double w = std::sqrt(0.5);
    const double xy[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    std::string text = "8,1,2,1,1,0,0,1,0," + Reals({0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 0, 0, 1, 1});
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 9; ++i) text += "," + Real(i % 2 ? w : 1.0);
    for (int j = 0; j < 2; ++j)
        for (const auto& p : xy) text += "," + Reals({r * p[0], r * p[1], h * j});
    WholeFace(b, b.Add(128, text + "," + Reals({0, 4, 0, 1})));
}

// A face of the surface as a bounded surface (143) of one boundary (141) of the given model-space
// curves, each with its sense and its parameter-space curve (none where 0).
int BoundedFace(IGESFileBuilder& b, int surface, const std::vector<std::array<int, 3>>& curveSenseImage,
                int type, int pref) {
    std::string text = N(type) + "," + N(pref) + "," + N(surface) + "," + N(int(curveSenseImage.size()));
    for (const auto& [curve, sense, image] : curveSenseImage)
        text += "," + N(curve) + "," + N(sense) + (image ? ",1," + N(image) : ",0");
    const int boundary = b.Add(141, text);
    return b.Add(143, "0," + N(surface) + ",1," + N(boundary));
}

// A cylinder (radius r, height h) of bounded surfaces: its side a surface of revolution bounded by
// its two circles and its seam twice, with or without the curves' images in the side's parameters
// (the generatrix's parameter and the angle), its caps planes bounded by the circles.
void BoundedCylinder(IGESFileBuilder& b, bool images) {
    const int side = Revolution(b, ZAxis(b), Line(b, MbCartPoint3D(r, 0, 0), MbCartPoint3D(r, 0, h)));
    const int bottom = Arc(b, r, 0, 0, 0), top = Arc(b, r, h, 0, 0);
    const int seam = Line(b, MbCartPoint3D(r, 0, 0), MbCartPoint3D(r, 0, h));
    const auto image = [&](double t0, double a0, double t1, double a1) {
        return images ? Line(b, MbCartPoint3D(t0, a0, 0), MbCartPoint3D(t1, a1, 0)) : 0;
    };
    const double turn = 2 * M_PI;
    BoundedFace(b, side,
                {{bottom, 1, image(0, 0, 0, turn)},
                 {seam, 1, image(0, turn, 1, turn)},
                 {top, 2, image(1, 0, 1, turn)},
                 {seam, 2, image(0, 0, 1, 0)}},
                images ? 1 : 0, images ? 2 : 1);
    for (const auto& [z, circle] : {std::pair<double, int>{0, bottom}, {h, top}})
        BoundedFace(b, b.Add(108, Reals({0, 0, 1, z}) + ",0,0.,0.,0.,0."), {{circle, 1, 0}}, 0, 0);
}

// A manifold solid B-rep object (186) of a box with a box's void: the corners of both in one
// vertex list (502), their edges in one edge list (504) of lines, each face a loop (508) on a
// plane surface (190) of a point (116) and a normal (123). Both shells (514) run outward; the
// void's flag (0) turns its shell.
void BoxWithVoid(IGESFileBuilder& b, double outer, double from, double to) {
    const double boxes[2][2] = {{0, outer}, {from, to}};
    std::vector<std::array<double, 3>> corners;
    for (const auto& box : boxes)
        for (int k = 0; k < 8; ++k) corners.push_back({box[k & 1], box[(k >> 1) & 1], box[(k >> 2) & 1]});
    std::string points = N(int(corners.size()));
    for (const auto& c : corners) points += "," + Reals({c[0], c[1], c[2]});
    const int vertices = b.Add(502, points);
    // Edges join corners that differ in one bit of their index.
    std::vector<std::pair<int, int>> edges;
    std::string list;
    for (int box = 0; box < 2; ++box)
        for (int a = 0; a < 8; ++a)
            for (const int bit : {1, 2, 4})
                if (!(a & bit)) {
                    const int p = box * 8 + a, q = box * 8 + (a | bit);
                    const int line = b.Add(110, Reals({corners[p][0], corners[p][1], corners[p][2],
                                                       corners[q][0], corners[q][1], corners[q][2]}));
                    edges.emplace_back(p, q);
                    list += "," + N(line) + "," + N(vertices) + "," + N(p + 1) + "," + N(vertices) + "," +
                            N(q + 1);
                }
    const int edgeList = b.Add(504, N(int(edges.size())) + list);
    int shells[2];
    for (int box = 0; box < 2; ++box) {
        std::string faces = "6";
        for (int axis = 0; axis < 3; ++axis)
            for (int high = 0; high < 2; ++high) {
                // The corners counter-clockwise seen from outside.
                const int a = 1 << axis, u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3),
                          base = high ? a : 0;
                int ring[4] = {base, base | u, base | u | v, base | v};
                if (!high) std::swap(ring[1], ring[3]);
                std::string uses = "4";
                for (int i = 0; i < 4; ++i) {
                    const std::pair<int, int> along(box * 8 + ring[i], box * 8 + ring[(i + 1) % 4]);
                    auto at = std::find(edges.begin(), edges.end(), along);
                    const bool same = at != edges.end();
                    if (!same)
                        at = std::find(edges.begin(), edges.end(), std::make_pair(along.second, along.first));
                    uses += ",0," + N(edgeList) + "," + N(int(at - edges.begin()) + 1) + "," + N(same) + ",0";
                }
                const int loop = b.Add(508, uses);
                const auto& c = corners[box * 8 + ring[0]];
                double normal[3] = {0, 0, 0};
                normal[axis] = high ? 1 : -1;
                const int plane = b.Add(190, N(b.Add(116, Reals({c[0], c[1], c[2]}))) + "," +
                                                 N(b.Add(123, Reals({normal[0], normal[1], normal[2]}))));
                faces += "," + N(b.Add(510, N(plane) + ",1,1," + N(loop))) + ",1";
            }
        shells[box] = b.Add(514, faces);
    }
    b.Add(186, N(shells[0]) + ",1,1," + N(shells[1]) + ",0");
}

// The whole cylinder in a file whose global section gives the model-space scale and the unit as
// scaleAndUnit.
void CylinderInUnits(IGESFileBuilder& b, const std::string& scaleAndUnit) {
    InUnits(b, scaleAndUnit);
    CylinderSide(b, r, h);
    Disk(b, r, 0);
    Disk(b, r, h);
}

// The generatrix of a barrel of radius 4 at its ends and 5 at its middle, 10 high: x = 4 + 4t(1 - t),
// z = 10t, a quadratic Bezier arc, rational of weights 1; the barrel's volume and area.
int BarrelGeneratrix(IGESFileBuilder& b) {
    return b.Add(126, "2,2,0,0,1,0," +
                          Reals({0, 0, 0, 1, 1, 1, 1, 1, 1, 4, 0, 0, 6, 0, 5, 4, 0, 10, 0, 1, 0, 1, 0}));
}
const double barrelVolume = 10 * M_PI * (16 + 32.0 / 6 + 16.0 / 30);
const double barrelArea =
    2 * M_PI * 16 +
    Length([](double t) { return 2 * M_PI * (4 + 4 * t * (1 - t)) * std::hypot(4 - 8 * t, 10); }, 0, 1);

// The side of a surface of revolution about the axis of a generatrix from t0 to t1, turned from
// the angle sa to ta, bounded in its parameters (the generatrix's, the angle) by their rectangle.
void SideInItsParameters(IGESFileBuilder& b, int axis, int generatrix, double t0, double t1, double sa,
                         double ta) {
    const int side = b.Add(120, N(axis) + "," + N(generatrix) + "," + Reals({sa, ta}));
    const double corners[4][2] = {{t0, ta}, {t0, sa}, {t1, sa}, {t1, ta}};
    std::string members = "4";
    for (int i = 0; i < 4; ++i) {
        const double* p = corners[i];
        const double* q = corners[(i + 1) % 4];
        members += "," + N(Line(b, MbCartPoint3D(p[0], p[1], 0), MbCartPoint3D(q[0], q[1], 0)));
    }
    const int boundary = b.Add(142, "1," + N(side) + "," + N(b.Add(102, members)) + ",0,1");
    b.Add(144, N(side) + ",1,0," + N(boundary));
}

// A whole side of a surface of revolution about the z axis of a generatrix over [0, 1], as a writer of
// eight digits gives 2 pi to 4 pi: the angles 6.2831853 to 12.566371, a hair past a turn, and the
// boundary in its parameters (the generatrix's, the angle) round them as written.
void SideOfAnEightDigitTurn(IGESFileBuilder& b, int generatrix) {
    SideInItsParameters(b, ZAxis(b), generatrix, 0, 1, 6.2831853, 12.566371);
}

// A box from the origin to size of bounded planes (108 form 1), each bounded by a closed
// polyline (106 form 12) of its corners counter-clockwise seen from outside.
void BoxOfBoundedPlanes(IGESFileBuilder& b, const std::array<double, 3>& size) {
    for (int axis = 0; axis < 3; ++axis)
        for (int high = 0; high < 2; ++high) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::string points;
            const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 5; ++i) {
                const int k = high ? i % 4 : (4 - i) % 4;
                double p[3];
                p[axis] = high * size[axis], p[u] = corners[k][0] * size[u], p[v] = corners[k][1] * size[v];
                points += "," + Reals({p[0], p[1], p[2]});
            }
            const int polyline = b.Add(106, "2,5" + points, 12);
            double n[3] = {0, 0, 0};
            n[axis] = high ? 1 : -1;
            b.Add(108, Reals({n[0], n[1], n[2], high * size[axis]}) + "," + N(polyline) + ",0.,0.,0.,0.", 1);
        }
}

// What Open CASCADE's reading of a part is compared in: all, all but the volume of its sewing
// (which closes no shell of one face), nothing (it reads the part otherwise).
enum OcctReads { occtAll, occtNoVolume, occtOtherwise };

struct KnownPart {
    const char* name;
    std::function<void(IGESFileBuilder&)> write;
    std::size_t faces;
    double volume; // of its closed solids; 0 for a surface model
    double area;
    OcctReads occt = occtAll;
};

const KnownPart knownParts[] = {
    {"cylinder: revolution of a line, caps bounded by circles",
     [](IGESFileBuilder& b) {
         CylinderSide(b, r, h);
         Disk(b, r, 0);
         Disk(b, r, h);
     },
     3, M_PI* r* r* h, 2 * M_PI* r*(r + h)},
    {"cylinder: caps bounded by two half circles",
     [](IGESFileBuilder& b) {
         CylinderSide(b, r, h);
         for (const double z : {0.0, h})
             Face(b, b.Add(108, Reals({0, 0, 1, z}) + ",0,0.,0.,0.,0."),
                  {Arc(b, r, z, 0, M_PI), Arc(b, r, z, M_PI, 0)});
     },
     3, M_PI* r* r* h, 2 * M_PI* r*(r + h)},
    {"cylinder: side bounded by half circles and its seam",
     [](IGESFileBuilder& b) {
         const int side = Revolution(b, ZAxis(b), Line(b, MbCartPoint3D(r, 0, 0), MbCartPoint3D(r, 0, h)));
         const int seam = Line(b, MbCartPoint3D(r, 0, 0), MbCartPoint3D(r, 0, h));
         std::vector<int> sideLoop;
         for (const double z : {0.0, h}) {
             const int halves[] = {Arc(b, r, z, 0, M_PI), Arc(b, r, z, M_PI, 0)};
             Face(b, b.Add(108, Reals({0, 0, 1, z}) + ",0,0.,0.,0.,0."), {halves[0], halves[1]});
             // The top runs back against its halves' own direction.
             if (z == 0.0)
                 sideLoop.insert(sideLoop.end(), {halves[0], halves[1], seam});
             else
                 sideLoop.insert(sideLoop.end(), {halves[1], halves[0], seam});
         }
         Face(b, side, sideLoop);
     },
     3, M_PI* r* r* h, 2 * M_PI* r*(r + h)},
    {"cylinder: side of a revolution from 2 pi to 4 pi to eight digits, bounded in its parameters",
     [](IGESFileBuilder& b) {
         SideOfAnEightDigitTurn(b, Line(b, MbCartPoint3D(r, 0, 0), MbCartPoint3D(r, 0, h)));
         Disk(b, r, 0);
         Disk(b, r, h);
     },
     3, M_PI* r* r* h, 2 * M_PI* r*(r + h)},
    // Open CASCADE's side has no bound to its area.
    {"cylinder: tabulated cylinder of a circle from a quarter turn, bounded by half circles and its seam",
     [](IGESFileBuilder& b) {
         const int side = b.Add(122, N(Arc(b, r, 0, M_PI / 2, M_PI / 2)) + "," + Reals({0, r, h}));
         const int seam = Line(b, MbCartPoint3D(0, r, 0), MbCartPoint3D(0, r, h));
         std::vector<int> sideLoop;
         for (const double z : {0.0, h}) {
             const int halves[] = {Arc(b, r, z, M_PI / 2, 3 * M_PI / 2),
                                   Arc(b, r, z, 3 * M_PI / 2, M_PI / 2)};
             Face(b, b.Add(108, Reals({0, 0, 1, z}) + ",0,0.,0.,0.,0."), {halves[0], halves[1]});
             if (z == 0.0)
                 sideLoop.insert(sideLoop.end(), {halves[0], halves[1], seam});
             else
                 sideLoop.insert(sideLoop.end(), {halves[1], halves[0], seam});
         }
         Face(b, side, sideLoop);
     },
     3, M_PI* r* r* h, 2 * M_PI* r*(r + h), occtOtherwise},
    {"cylinder: tabulated cylinder of a circle",
     [](IGESFileBuilder& b) {
         WholeFace(b, b.Add(122, N(Arc(b, r, 0, 0, 0)) + "," + Reals({r, 0, h})));
         Disk(b, r, 0);
         Disk(b, r, h);
     },
     3, M_PI* r* r* h, 2 * M_PI* r*(r + h)},
    {"cone of a revolution and a ball of a revolved half circle",
     [](IGESFileBuilder& b) {
         WholeFace(b, Revolution(b, ZAxis(b), Line(b, MbCartPoint3D(r, 0, 0), MbCartPoint3D(0, 0, h))));
         Disk(b, r, 0);
         WholeFace(b, Revolution(b, ZAxis(b), ArcInXZ(b, 3.0, 0.0, 20.0, -M_PI / 2, M_PI / 2)));
     },
     3, M_PI* r* r* h / 3 + 4.0 / 3 * M_PI * 27, M_PI* r*(r + std::hypot(r, h)) + 4 * M_PI * 9, occtNoVolume},
    {"torus: revolution of a whole circle",
     [](IGESFileBuilder& b) { WholeFace(b, Revolution(b, ZAxis(b), ArcInXZ(b, 3.0, 10.0, 0.0, 0, 0))); }, 1,
     2 * M_PI* M_PI * 10 * 9, 4 * M_PI* M_PI * 10 * 3, occtNoVolume},
    // A watch part's coordinates in metres are ten thousandths: tolerances that are lengths in
    // millimetres must not meet them in the file's units. As Open CASCADE writes it: the axis a
    // line a unit (a metre) long, the tube's circle and the surface placed by matrices, the
    // boundary in the parameters to ten digits. Open CASCADE reads another face.
    {"torus of a watch part in metres: revolution of a whole circle",
     [](IGESFileBuilder& b) {
         InUnits(b, "1.0,6,1HM,", "1.0E-10,0.001");
         const int placed = b.Add(124, "0.,0.,1.,1.241831884E-04,0.,-1.,0.,-2.923359076E-05,1.,0.,0.,3.417937542E-05");
         const int axis = b.Add(110, "0.,0.,1.,0.,0.,0.");
         const int inXZ = b.Add(124, "1.,0.,0.,2.771045693E-04,0.,0.,-1.,0.,0.,1.,-0.,0.");
         const int circle = b.Add(100, "0.,0.,0.,5.739157921E-05,0.,5.739157921E-05,0.", 0, inXZ);
         const int side = b.Add(120, N(axis) + "," + N(circle) + ",0.,6.283185307", 0, placed);
         const int lines[4] = {b.Add(110, "6.283185307,1.776356839E-15,0.,6.283185307,6.283185307,0."),
                               b.Add(110, "-1.395147399E-15,1.776356839E-15,0.,6.283185307,3.171504239E-15,0."),
                               b.Add(110, "0.,6.283185307,0.,-1.395147399E-15,0.,0."),
                               b.Add(110, "6.283185307,6.283185307,0.,0.,6.283185307,0.")};
         const int loop = b.Add(102, "4," + N(lines[0]) + "," + N(lines[1]) + "," + N(lines[2]) + "," + N(lines[3]));
         b.Add(144, N(side) + ",1,0," + N(b.Add(142, "0," + N(side) + "," + N(loop) + ",0,1")));
     },
     1, 2 * M_PI* M_PI * 0.2771045693 * 0.05739157921 * 0.05739157921,
     4 * M_PI* M_PI * 0.2771045693 * 0.05739157921, occtOtherwise},
    // Its edges 0.05 mm long are shorter than what faces are stitched with in metres. Open CASCADE
    // leaves a face out.
    {"plate of a watch part in metres: bounded planes (108 form 1) of closed polylines",
     [](IGESFileBuilder& b) {
         InUnits(b, "1.0,6,1HM,", "1.0E-10,0.001");
         BoxOfBoundedPlanes(b, {0.4e-3, 0.3e-3, 0.05e-3});
     },
     6, 0.4 * 0.3 * 0.05, 2 * (0.4 * 0.3 + 0.3 * 0.05 + 0.05 * 0.4), occtOtherwise},
    {"barrel: revolution of a rational spline",
     [](IGESFileBuilder& b) {
         WholeFace(b, Revolution(b, ZAxis(b), BarrelGeneratrix(b)));
         Disk(b, 4, 0);
         Disk(b, 4, 10);
     },
     3, barrelVolume, barrelArea},
    {"barrel: revolution of a rational spline from 2 pi to 4 pi to eight digits, bounded in its parameters",
     [](IGESFileBuilder& b) {
         SideOfAnEightDigitTurn(b, BarrelGeneratrix(b));
         Disk(b, 4, 0);
         Disk(b, 4, 10);
     },
     3, barrelVolume, barrelArea},
    // Open CASCADE's faces are 3.6 mm2 too large.
    {"elliptic cylinder: tabulated conic bounded by conic arcs, caps bounded by them",
     [](IGESFileBuilder& b) {
         // x^2 / 36 + y^2 / 9 = 1 as 9 x^2 + 36 y^2 - 324 = 0; the caps bounded by its two halves,
         // counter-clockwise from start to end.
         const auto conic = [&](double z, double x1, double x2) {
             return b.Add(104, Reals({9, 0, 36, 0, 0, -324, z, x1, 0, x2, 0}), 1);
         };
         const int side = b.Add(122, N(conic(0, 6, 6)) + "," + Reals({6, 0, h}));
         const int seam = Line(b, MbCartPoint3D(6, 0, 0), MbCartPoint3D(6, 0, h));
         std::vector<int> sideLoop;
         for (const double z : {0.0, h}) {
             const int halves[] = {conic(z, 6, -6), conic(z, -6, 6)};
             Face(b, b.Add(108, Reals({0, 0, 1, z}) + ",0,0.,0.,0.,0."), {halves[0], halves[1]});
             // The top runs back against its halves' own direction.
             if (z == 0.0)
                 sideLoop.insert(sideLoop.end(), {halves[0], halves[1], seam});
             else
                 sideLoop.insert(sideLoop.end(), {halves[1], halves[0], seam});
         }
         Face(b, side, sideLoop);
     },
     3, M_PI * 6 * 3 * h,
     2 * M_PI * 18 +
         h* Length([](double t) { return std::hypot(6 * std::sin(t), 3 * std::cos(t)); }, 0, 2 * M_PI),
     occtOtherwise},
    // The conic's angle counts from the definition's x axis, its longer one here, as the side's
    // parameters do: the bottom's two halves stand for the side's edges in place of the side's own
    // curves, which a writer's fit bows 0.2 micron up at their middles, so that the side meets the
    // bottom.
    {"elliptic cylinder: side bounded in both spaces, its parameter-space curves bowed off the conic",
     [](IGESFileBuilder& b) {
         const auto conic = [&](double z, double x1, double x2) {
             return b.Add(104, Reals({9, 0, 36, 0, 0, -324, z, x1, 0, x2, 0}), 1);
         };
         const int side = b.Add(122, N(conic(0, 6, 6)) + "," + Reals({6, 0, h}));
         std::vector<int> bottom, top;
         for (const double z : {0.0, h}) {
             const int halves[] = {conic(z, 6, -6), conic(z, -6, 6)};
             Face(b, b.Add(108, Reals({0, 0, 1, z}) + ",0,0.,0.,0.,0."), {halves[0], halves[1]});
             (z == 0.0 ? bottom : top).assign(halves, halves + 2);
         }
         // In the side's parameters (u along the conic, v up, both over [0, 1]) each bottom half
         // runs over the conic's own angles, its middle 2e-4 mm up.
         const double bow = 2 * 2e-4 / h;
         const auto bowed = [&](double u0, double t0) {
             const double t1 = t0 + M_PI;
             const std::string knots = Reals({t0, t0, t0, t1, t1, t1}), weights = "1,1,1",
                               poles = Reals({u0, 0, 0, u0 + 0.25, bow, 0, u0 + 0.5, 0, 0});
             return b.Add(126, "2,2,0,0,1,0," + knots + "," + weights + "," + poles + "," +
                                   Reals({t0, t1, 0, 0, 1}));
         };
         const auto line2D = [&](double u0, double v0, double u1, double v1) {
             return Line(b, MbCartPoint3D(u0, v0, 0), MbCartPoint3D(u1, v1, 0));
         };
         const int seamUp = Line(b, MbCartPoint3D(6, 0, 0), MbCartPoint3D(6, 0, h)),
                   seamDown = Line(b, MbCartPoint3D(6, 0, h), MbCartPoint3D(6, 0, 0));
         const int model = b.Add(102, "6," + N(bottom[0]) + "," + N(bottom[1]) + "," + N(seamUp) + "," +
                                          N(top[1]) + "," + N(top[0]) + "," + N(seamDown));
         const int images = b.Add(102, "6," + N(bowed(0, 0)) + "," + N(bowed(0.5, M_PI)) + "," +
                                           N(line2D(1, 0, 1, 1)) + "," + N(line2D(1, 1, 0.5, 1)) + "," +
                                           N(line2D(0.5, 1, 0, 1)) + "," + N(line2D(0, 1, 0, 0)));
         b.Add(144,
               N(side) + ",1,0," + N(b.Add(142, "1," + N(side) + "," + N(images) + "," + N(model) + ",1")));
     },
     3, M_PI * 6 * 3 * h,
     2 * M_PI * 18 +
         h* Length([](double t) { return std::hypot(6 * std::sin(t), 3 * std::cos(t)); }, 0, 2 * M_PI),
     occtOtherwise},
    {"half cylinder side: model-space boundary", [](IGESFileBuilder& b) { HalfSide(b, true, false, 2); }, 1,
     0, M_PI* r* h},
    {"half cylinder side: parameter-space boundary", [](IGESFileBuilder& b) { HalfSide(b, false, true, 1); },
     1, 0, M_PI* r* h},
    {"half cylinder side: both, none preferred", [](IGESFileBuilder& b) { HalfSide(b, true, true, 0); }, 1, 0,
     M_PI* r* h},
    {"half cylinder side: both, parameter space preferred",
     [](IGESFileBuilder& b) { HalfSide(b, true, true, 1); }, 1, 0, M_PI* r* h},
    {"half cylinder side: both, model space preferred",
     [](IGESFileBuilder& b) { HalfSide(b, true, true, 2); }, 1, 0, M_PI* r* h},
    {"half cylinder side: both, equal", [](IGESFileBuilder& b) { HalfSide(b, true, true, 3); }, 1, 0,
     M_PI* r* h},
    // Open CASCADE takes the surface for periodic over its clamped knots, a tenth of a turn more.
    {"cylinder: rational spline side marked periodic",
     [](IGESFileBuilder& b) {
         SplineCylinderSide(b);
         Disk(b, r, 0);
         Disk(b, r, h);
     },
     3, M_PI* r* r* h, 2 * M_PI* r*(r + h), occtOtherwise},
    {"half cylinder side: parameter space preferred, model space of the other half",
     [](IGESFileBuilder& b) { HalfSide(b, true, true, 1, true, false); }, 1, 0, M_PI* r* h},
    {"half cylinder side: model space preferred, parameter space of the other half",
     [](IGESFileBuilder& b) { HalfSide(b, true, true, 2, false, true); }, 1, 0, M_PI* r* h},
    // Open CASCADE reads one instance.
    {"cylinder: a subfigure placed twice, turned and scaled",
     [](IGESFileBuilder& b) {
         CylinderSide(b, r, h);
         Disk(b, r, 0);
         Disk(b, r, h);
         std::string members;
         int count = 0;
         for (std::size_t i = 0; i < b.entities.size(); ++i)
             if (b.entities[i].type == 144) members += "," + N(int(i) * 2 + 1), ++count;
         const int definition = b.Add(308, "0,4HPART," + N(count) + members);
         b.Add(408, N(definition) + ",20.,0.,0.,1.", 0, b.Next() + 2);
         b.Add(124, Reals({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
         b.Add(408, N(definition) + ",0.,30.,0.,2.");
     },
     6, M_PI* r* r* h * 9, 2 * M_PI* r*(r + h) * 5, occtOtherwise},
    {"disk: bounded plane (108 form 1)",
     [](IGESFileBuilder& b) {
         b.Add(108, Reals({0, 0, 1, 2}) + "," + N(Arc(b, r, 2, 0, 0)) + ",0.,0.,0.,0.", 1);
     },
     1, 0, M_PI* r* r},
    // Open CASCADE's sewing of these faces closes a shell of 0.7 of the volume.
    {"cylinder: bounded surfaces, boundaries in both spaces",
     [](IGESFileBuilder& b) { BoundedCylinder(b, true); }, 3, M_PI* r* r* h, 2 * M_PI* r*(r + h),
     occtNoVolume},
    {"cylinder: bounded surfaces, boundaries in model space",
     [](IGESFileBuilder& b) { BoundedCylinder(b, false); }, 3, M_PI* r* r* h, 2 * M_PI* r*(r + h)},
    {"box: bounded planes (108 form 1) of closed polylines", [](IGESFileBuilder& b) { BoxOfBoundedPlanes(b, {h, h, h}); },
     6, h* h* h, 6 * h* h},
    {"square: bounded plane of a closed planar polyline (106 form 63)",
     [](IGESFileBuilder& b) {
         const int square = b.Add(106, "1,4,2.," + Reals({0, 0, h, 0, h, h, 0, h}), 63);
         b.Add(108, Reals({0, 0, 1, 2}) + "," + N(square) + ",0.,0.,0.,0.", 1);
     },
     1, 0, h* h},
    {"triangle: bounded plane of a planar polyline (106 form 11)",
     [](IGESFileBuilder& b) {
         const int triangle = b.Add(106, "1,4,2.," + Reals({0, 0, h, 0, 0, h, 0, 0}), 11);
         b.Add(108, Reals({0, 0, 1, 2}) + "," + N(triangle) + ",0.,0.,0.,0.", 1);
     },
     1, 0, h* h / 2},
    // Open CASCADE takes the circles for periodic over their clamped knots.
    {"cylinder: caps bounded by rational circles marked periodic",
     [](IGESFileBuilder& b) {
         CylinderSide(b, r, h);
         const double w = std::sqrt(0.5);
         const double xy[9][2] = {{1, 0},   {1, 1},  {0, 1},  {-1, 1}, {-1, 0},
                                  {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
         for (const double z : {0.0, h}) {
             std::string text = "8,2,1,1,0,1," + Reals({0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4});
             for (int i = 0; i < 9; ++i) text += "," + Real(i % 2 ? w : 1.0);
             for (const auto& p : xy) text += "," + Reals({r * p[0], r * p[1], z});
             const int circle = b.Add(126, text + "," + Reals({0, 4, 0, 0, 1}));
             Face(b, b.Add(108, Reals({0, 0, 1, z}) + ",0,0.,0.,0.,0."), {circle});
         }
     },
     3, M_PI* r* r* h, 2 * M_PI* r*(r + h), occtOtherwise},
    {"cylinder with a model-space scale of 2, which coordinates do not take",
     [](IGESFileBuilder& b) { CylinderInUnits(b, "2.0,2,2HMM,"); },
     3, M_PI* r* r* h, 2 * M_PI* r*(r + h)},
    // The sewing of Open CASCADE's faces closes the void's shell as a body of its own.
    {"box with a void: manifold solid B-rep object of plane surfaces",
     [](IGESFileBuilder& b) { BoxWithVoid(b, h, 3, 6); }, 12, h* h* h - 27, 6 * (h * h + 9), occtNoVolume},
    // Open CASCADE's face has no bound to its area.
    {"parabolic segment: plane bounded by a parabola (104 form 3) and its chord",
     [](IGESFileBuilder& b) {
         // x^2 - 4y = 0 from (-4, 4) to (4, 4).
         const int parabola = b.Add(104, Reals({1, 0, 0, 0, -4, 0, 0, -4, 4, 4, 4}), 3);
         const int chord = Line(b, MbCartPoint3D(4, 4, 0), MbCartPoint3D(-4, 4, 0));
         Face(b, b.Add(108, Reals({0, 0, 1, 0}) + ",0,0.,0.,0.,0."), {parabola, chord});
     },
     1, 0, 2.0 / 3 * 8 * 4, occtOtherwise},
    {"hyperbolic segment: plane bounded by a hyperbola (104 form 2) and its chord",
     [](IGESFileBuilder& b) {
         // x^2 - y^2 - 1 = 0 from (sqrt 2, -1) to (sqrt 2, 1).
         const int hyperbola =
             b.Add(104, Reals({1, 0, -1, 0, 0, -1, 0, std::sqrt(2.0), -1, std::sqrt(2.0), 1}), 2);
         const int chord = Line(b, MbCartPoint3D(std::sqrt(2.0), 1, 0), MbCartPoint3D(std::sqrt(2.0), -1, 0));
         Face(b, b.Add(108, Reals({0, 0, 1, 0}) + ",0,0.,0.,0.,0."), {hyperbola, chord});
     },
     1, 0, std::sqrt(2.0) - std::asinh(1.0)},
    // The hyperbola's tangents at the ends run along the chord to within a billionth, where they
    // meet nowhere: the arc, 1.4 long, stands off its chord by 1e-10.
    {"strip far along a hyperbola's asymptote: plane bounded by a hyperbola (104 form 2) and lines",
     [](IGESFileBuilder& b) {
         // x^2 - y^2 - 1 = 0 from y = 1000 to y = 1001, back along y = 1001, x = 0 and y = 1000.
         const double x0 = std::hypot(1.0, 1000.0), x1 = std::hypot(1.0, 1001.0);
         const int hyperbola = b.Add(104, Reals({1, 0, -1, 0, 0, -1, 0, x0, 1000, x1, 1001}), 2);
         const MbCartPoint3D corners[4] = {MbCartPoint3D(x1, 1001, 0), MbCartPoint3D(0, 1001, 0),
                                           MbCartPoint3D(0, 1000, 0), MbCartPoint3D(x0, 1000, 0)};
         Face(b, b.Add(108, Reals({0, 0, 1, 0}) + ",0,0.,0.,0.,0."),
              {hyperbola, Line(b, corners[0], corners[1]), Line(b, corners[1], corners[2]),
               Line(b, corners[2], corners[3])});
     },
     // The integral of x = sqrt(1 + y^2) over y.
     1, 0,
     [] {
         const auto F = [](double y) { return 0.5 * (y * std::hypot(1.0, y) + std::asinh(y)); };
         return F(1001) - F(1000);
     }()},
    {"cylinder: caps bounded by half circles, one clockwise in a turned frame",
     [](IGESFileBuilder& b) {
         CylinderSide(b, r, h);
         for (const double z : {0.0, h}) {
             // Turned half a turn about x: the lower half from (r, 0) to (-r, 0), clockwise.
             const int turned = b.Add(124, Reals({1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0}));
             const int lower = b.Add(100, Reals({-z, 0, 0, r, 0, -r, 0}), 0, turned);
             Face(b, b.Add(108, Reals({0, 0, 1, z}) + ",0,0.,0.,0.,0."), {Arc(b, r, z, 0, M_PI), lower});
         }
     },
     3, M_PI* r* r* h, 2 * M_PI* r*(r + h)},
    {"cylinder in inches named by a units flag of 3",
     [](IGESFileBuilder& b) { CylinderInUnits(b, "1.0,3,4HINCH,"); },
     3, M_PI* r* r* h* std::pow(25.4, 3), 2 * M_PI* r*(r + h) * 25.4 * 25.4},
    {"disk: plane surface (190 form 1) bounded in its parameters",
     [](IGESFileBuilder& b) {
         const int plane = b.Add(190,
                                 N(b.Add(116, Reals({0, 0, 2}))) + "," + N(b.Add(123, Reals({0, 0, 1}))) +
                                     "," + N(b.Add(123, Reals({1, 0, 0}))),
                                 1);
         const int circle = Arc(b, r, 0, 0, 0);
         b.Add(144, N(plane) + ",1,0," + N(b.Add(142, "1," + N(plane) + "," + N(circle) + ",0,1")));
     },
     1, 0, M_PI* r* r},
    {"annulus: plane bounded by a circle and its offset curve (130) inward",
     [](IGESFileBuilder& b) {
         const int circle = Arc(b, r, 0, 0, 0);
         // A uniform offset (FLAG 1) of 2 about the z axis, over the circle's whole range.
         const int inner = b.Add(130, N(circle) + ",1,0,0,0," + Reals({2, 0, 0, 0, 0, 0, 1, 0, 2 * M_PI}));
         Face(b, b.Add(108, Reals({0, 0, 1, 0}) + ",0,0.,0.,0.,0."), {circle}, {inner});
     },
     1, 0, M_PI*(r* r - 9)},
    {"cylinder: offset surface (140) of a revolution",
     [](IGESFileBuilder& b) {
         // The normal of a line turned about the z axis, up along it, points at the axis; the
         // indicator, against it on one side of the axis only, does not turn the offset, which
         // runs inward from radius 4.
         const int side = Revolution(b, ZAxis(b), Line(b, MbCartPoint3D(4, 0, 0), MbCartPoint3D(4, 0, h)));
         WholeFace(b, b.Add(140, Reals({1, 0, 0, 1}) + "," + N(side)));
         Disk(b, 3, 0);
         Disk(b, 3, h);
     },
     3, M_PI * 9 * h, 2 * M_PI * 3 * (3 + h)},
    {"cylinder in a reflected frame",
     [](IGESFileBuilder& b) {
         // x to -x, moved by (20, 0, 0), a 124 of form 1.
         const int mirror = b.Add(124, Reals({-1, 0, 0, 20, 0, 1, 0, 0, 0, 0, 1, 0}), 1);
         CylinderSide(b, r, h, mirror);
         Disk(b, r, 0, mirror);
         Disk(b, r, h, mirror);
     },
     3, M_PI* r* r* h, 2 * M_PI* r*(r + h)},
    {"cylinder in inches",
     [](IGESFileBuilder& b) { CylinderInUnits(b, "1.0,1,2HIN,"); },
     3, M_PI* r* r* h* std::pow(25.4, 3), 2 * M_PI* r*(r + h) * 25.4 * 25.4},
};

} // namespace forms

TEST_F(IGESImport, KnownPartsInOtherWritersFormsComeInAtTheirSize) {
    for (const forms::KnownPart& part : forms::knownParts) {
        SCOPED_TRACE(part.name);
        IGESFileBuilder b;
        part.write(b);
        Imported imported;
        Import(b.Build(), imported);
        // Both readings against the closed forms: Open CASCADE's integrated to a bound, ours by
        // the bridge's fixed rule.
        const OcctReading occt = ReadWithOcct(dir / "part.igs");
        if (part.occt != forms::occtOtherwise) {
            EXPECT_EQ(occt.faces, part.faces);
            EXPECT_NEAR(occt.area, part.area, 1e-6 * part.area);
        }
        if (part.occt == forms::occtAll) {
            EXPECT_NEAR(occt.volume, part.volume, 1e-6 * part.area * std::cbrt(part.area));
        }
        EXPECT_TRUE(imported.result) << imported.log;
        EXPECT_EQ(imported.Faces(), part.faces);
        EXPECT_NEAR(imported.Area(), part.area, 1e-4 * part.area);
        double volume = 0.0;
        for (std::uint32_t i = 0; i < imported.lumps.count; ++i) {
            const MbSolid& solid = *imported.lumps[i].solid;
            std::string reason;
            if (!solid.GetShell()->IsClosed()) {
                EXPECT_TRUE(OcctBridge::CheckSurfaceModel(solid, &reason, nullptr)) << reason;
                continue;
            }
            double one = 0.0;
            EXPECT_TRUE(OcctBridge::CheckAndMeasure(solid, &reason, one, nullptr)) << i << ": " << reason;
            EXPECT_GT(one, 0.0) << i;
            volume += one;
        }
        EXPECT_NEAR(volume, part.volume, 1e-4 * part.area * std::cbrt(part.area));
    }
}

// A generatrix skew to the axis, its end a hair off it (a writer's apex moved by the rounding of its
// numbers), turns into a surface of revolution whose end is a circle of that radius, no pole. Half
// its side is bounded by the bottom half circle, the line of the other ruling from the half circle's
// end to the generatrix's (which lies on the surface, swinging round the far half turn at the top)
// and the generatrix back: a loop that goes once round and closes only along the rim at the top.
// Its area is the integral of the angle the line reaches at each height.
TEST_F(IGESImport, LoopRoundASurfaceClosesAlongTheRimItTouches) {
    using namespace forms;
    const double d = 0.03;
    IGESFileBuilder b;
    const MbCartPoint3D foot(r, 0, 0), end(0, -d, h);
    const int surface = Revolution(b, ZAxis(b), Line(b, foot, end));
    Face(b, surface, {Arc(b, r, 0, 0, M_PI), Line(b, MbCartPoint3D(-r, 0, 0), end), Line(b, end, foot)});
    Imported imported;
    Import(b.Build(), imported);
    ASSERT_TRUE(imported.result) << imported.log;
    ASSERT_EQ(imported.Faces(), 1u);
    const MbSolid& solid = *imported.lumps[0].solid;
    EXPECT_EQ(solid.GetShell()->GetFace(0)->GetSurface().IsA(), st_RevolutionSurface);
    std::string reason;
    double area = 0.0;
    EXPECT_TRUE(OcctBridge::CheckSurfaceModel(solid, &reason, &area)) << reason;
    // The generatrix g(s) = ((1 - s) r, -s d, s h) turned by the angle; the line reaches the angle
    // pi + 2 atan(s d / ((1 - s) r)) at the height of g(s), the element of area |g' x (z x g)|.
    const auto rate = [&](double s) {
        const double dg[3] = {-r, -d, h}, zg[3] = {s * d, (1 - s) * r, 0.0};
        const double cross[3] = {dg[1] * zg[2] - dg[2] * zg[1], dg[2] * zg[0] - dg[0] * zg[2],
                                 dg[0] * zg[1] - dg[1] * zg[0]};
        const double angle = s < 1.0 ? M_PI + 2.0 * std::atan2(s * d, (1 - s) * r) : 2.0 * M_PI;
        return angle * std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    };
    const double expected = Length(rate, 0.0, 1.0);
    EXPECT_NEAR(area, expected, 1e-6 * expected);
    // Open CASCADE closes it along the rim too; its image of the line is coarser where it swings.
    EXPECT_NEAR(ReadWithOcct(dir / "part.igs").area, expected, 5e-4 * expected);
}
// A cone (a revolution of a line to the axis) bounded in its parameters (the generatrix's, the angle)
// by the bottom half circle, a spiral from its end up to the apex half a turn on, and the seam back
// down: curves that meet at the apex a period apart and close, as given, only by a turn at the
// bottom, wherever the boundary starts. The loop closes at the apex instead, where the angle is
// free: at each height the face spans the angle pi (1 + t), and its area is 2/3 pi r l (l the
// slant height).
TEST_F(IGESImport, BoundaryThroughAnApexThatClosesByATurnClosesAtTheApex) {
    using namespace forms;
    const double pi = M_PI;
    // Each curve from (t, angle) to (t, angle).
    using Curves = std::vector<std::array<double, 4>>;
    const Curves bottom{{0, 0, 0, pi}, {0, pi, 1, 2 * pi}, {1, 2 * pi, 0, 2 * pi}};
    const std::vector<std::pair<const char*, Curves>> cases = {
        {"from the bottom", bottom},
        {"from the spiral", {bottom[1], bottom[2], bottom[0]}},
        {"from the seam", {bottom[2], bottom[0], bottom[1]}},
        {"closing at the apex already", {{0, 2 * pi, 0, 3 * pi}, {0, 3 * pi, 1, 4 * pi}, bottom[2]}},
    };
    const double expected = 2.0 / 3.0 * pi * r * std::hypot(r, h);
    for (const auto& [name, curves] : cases) {
        SCOPED_TRACE(name);
        IGESFileBuilder b;
        const int surface = Revolution(b, ZAxis(b), Line(b, MbCartPoint3D(r, 0, 0), MbCartPoint3D(0, 0, h)));
        std::string members = N(int(curves.size()));
        for (const auto& c : curves)
            members += "," + N(Line(b, MbCartPoint3D(c[0], c[1], 0), MbCartPoint3D(c[2], c[3], 0)));
        const int boundary = b.Add(142, "1," + N(surface) + "," + N(b.Add(102, members)) + ",0,1");
        b.Add(144, N(surface) + ",1,0," + N(boundary));
        Imported imported;
        Import(b.Build(), imported);
        ASSERT_EQ(imported.Faces(), 1u);
        std::string reason;
        double area = 0.0;
        EXPECT_TRUE(OcctBridge::CheckSurfaceModel(*imported.lumps[0].solid, &reason, &area)) << reason;
        EXPECT_NEAR(area, expected, 1e-6 * expected);
        EXPECT_NEAR(ReadWithOcct(dir / "part.igs").area, expected, 1e-6 * expected);
    }
}
} // namespace
