// Open CASCADE as the oracle: every sample STEP file imports as the same number of solids, each
// of the volume Open CASCADE finds, and valid in its check, and as its surface models: open bodies
// of the faces and area Open CASCADE finds outside its solids.

#include "tests/solidport/step_model/HostInfo.h"
#include "tests/solidport/step_model/StepImport.h"

#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/kernel/occt/OcctShape.h"
#include "tests/solidport/SampleName.h"
#include "tests/solidport/step_file/OcctStepSolids.h"

#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRepGProp_VinertGK.hxx>
#include <BRep_Tool.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SweptSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Vertex.hxx>
#include <Geom_Curve.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> SampleFiles() {
    std::vector<fs::path> files;
    for (const char* folder : {"step", "sat_twins", "more/step"}) {
        const fs::path dir = fs::path(VELMAR_SAMPLES_DIR) / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            // ec_exhaust-A's volumes differ from Open CASCADE's (the README says why); its
            // solids still come back through IGES, so only this test leaves it out.
            const bool differing =
                StillDiffering(entry.path()) || entry.path().filename() == "ec_exhaust-A.stp";
            if ((ext == ".stp" || ext == ".step") && !(differing && std::string(folder) == "more/step"))
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(StepSamplesImport, SolidsAndVolumesAsOpenCascade) {
    const std::vector<fs::path> files = SampleFiles();
    if (files.empty()) GTEST_SKIP() << "no STEP samples in " << VELMAR_SAMPLES_DIR;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::vector<double> expected;
        ASSERT_TRUE(OcctStepVolumes(file, expected));
        // The import writes its log beside the data file: read a copy in the temporary folder.
        std::ifstream in(file, std::ios::binary);
        TempStepFile copy(std::string(std::istreambuf_iterator<char>(in), {}), file.stem().string());
        StepImport import(copy.path);
        std::vector<double> volumes;
        std::size_t openFaces = 0, expectedOpenFaces = 0;
        double openArea = 0, expectedOpenArea = 0;
        OcctOpenFaces(file, expectedOpenFaces, expectedOpenArea);
        for (uint32_t i = 0; i < import.lumps.count; ++i) {
            double volume = 0, area = 0;
            const MbSolid& body = *import.lumps[i].solid;
            if (!body.GetShell()->CheckClosed()) {
                openFaces += body.GetFacesCount();
                EXPECT_TRUE(OcctBridge::MassProperties(body, volume, area));
                openArea += area;
                continue;
            }
            std::string reason;
            EXPECT_TRUE(OcctBridge::CheckSolid(*import.lumps[i].solid, &reason)) << reason;
            EXPECT_TRUE(OcctBridge::MassProperties(*import.lumps[i].solid, volume, area));
            volumes.push_back(std::abs(volume));
        }
        std::sort(volumes.begin(), volumes.end());
        EXPECT_EQ(openFaces, expectedOpenFaces);
        EXPECT_NEAR(openArea, expectedOpenArea, 1e-6 * expectedOpenArea);
        EXPECT_EQ(import.ok, !expected.empty()) << import.LogText();
        EXPECT_EQ(volumes.size(), expected.size()) << import.LogText();
        if (volumes.size() != expected.size()) continue;
        for (size_t i = 0; i < volumes.size(); ++i)
            EXPECT_NEAR(volumes[i], expected[i], 1e-6 * expected[i]) << i;
    }
}

// The farthest Open CASCADE finds an edge's curve from a face of the edge in its reading of the
// file (the file's own curves may lie that far off their faces): the tolerance of its widest edge,
// or the distance of a point of an edge's curve from a face's surface where that is more (its
// tolerance is fitted to its 2D curves, which may keep nearer the surface than the curve).
double OcctWidestEdge(const fs::path& file) {
    STEPControl_Reader reader;
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return 0.0;
    reader.TransferRoots();
    double widest = 0.0;
    for (TopExp_Explorer f(reader.OneShape(), TopAbs_FACE); f.More(); f.Next()) {
        const Handle(ShapeAnalysis_Surface) surface =
            new ShapeAnalysis_Surface(BRep_Tool::Surface(TopoDS::Face(f.Current())));
        for (TopExp_Explorer it(f.Current(), TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
            widest = std::max(widest, BRep_Tool::Tolerance(edge));
            double first = 0.0, last = 0.0;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
            if (curve.IsNull() || BRep_Tool::Degenerated(edge)) continue;
            for (int k = 0; k <= 8; ++k) {
                surface->ValueOfUV(curve->Value(first + (last - first) * k / 8), 1e-9);
                widest = std::max(widest, surface->Gap());
            }
        }
    }
    return widest;
}

// The edges keep the curves the file gives them (trimmed to their vertices), with the 2D curves of
// the file or of their projection on each face; they are not rebuilt as intersections of their
// faces' surfaces, so every point of an edge's curve must lie on both of its faces' surfaces, as
// near as the file's own curves lie to them.
TEST(StepSamplesImport, EdgeCurvesLieOnBothFaces) {
    for (const fs::path& file : SampleFiles()) {
        SCOPED_TRACE(file.filename().string());
        const double near = std::max(1e-4, 1.05 * OcctWidestEdge(file));
        std::ifstream in(file, std::ios::binary);
        TempStepFile copy(std::string(std::istreambuf_iterator<char>(in), {}), file.stem().string());
        StepImport import(copy.path);
        double worst = 0.0;
        std::size_t shared = 0;
        for (uint32_t i = 0; i < import.lumps.count; ++i) {
            const MbSolid& solid = *import.lumps[i].solid;
            std::map<const MbCurveEdge*, std::vector<const MbFace*>> faces;
            for (std::size_t f = 0; f < solid.GetFacesCount(); ++f) {
                const MbFace& face = *solid.GetFace(f);
                for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
                    for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e)
                        faces[&face.GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge()].push_back(&face);
            }
            for (const auto& [edge, on] : faces) {
                if (on.size() != 2 || on[0] == on[1] || edge->IsPole()) continue;
                ++shared;
                const MbCurve3D& curve = edge->GetCurve();
                for (int k = 0; k <= 8; ++k) {
                    MbCartPoint3D p, q;
                    curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * k / 8, p);
                    for (const MbFace* face : on) {
                        double u = 0, v = 0;
                        ASSERT_TRUE(face->GetSurface().NearPointProjection(p, u, v, true));
                        face->GetSurface().PointOn(u, v, q);
                        worst = std::max(worst, p.DistanceToPoint(q));
                    }
                }
            }
        }
        EXPECT_LT(worst, near) << shared << " edges shared by two faces";
    }
}

// The host program's listing of a file: the volume column of each valid solid's row, the faces
// and area of the rows of surface models (open bodies, in a table of their own), and whether the
// command succeeded.
std::vector<double> HostVolumes(const std::string& path, bool& succeeded, std::string& said,
                                std::size_t& openFaces, double& openArea) {
    std::vector<double> volumes;
    openFaces = 0;
    openArea = 0;
    for (const HostBody& body : HostInfoBodies(path, succeeded, said))
        if (body.surface) {
            openFaces += body.faces;
            openArea += body.value;
        } else if (body.valid) {
            volumes.push_back(std::abs(body.value));
        }
    std::sort(volumes.begin(), volumes.end());
    return volumes;
}

// velmar info lists the solids Open CASCADE finds, of its volumes, and fails where there is none.
TEST(StepSamplesImport, HostInfoListsTheSolids) {
    for (const fs::path& file : SampleFiles()) {
        SCOPED_TRACE(file.filename().string());
        std::vector<double> expected;
        ASSERT_TRUE(OcctStepVolumes(file, expected));
        std::ifstream in(file, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        TempStepFile copy(text, file.stem().string());
        // Curves and surfaces the reader has no body for are told, and the run fails.
        const bool unreadGeometry = std::regex_search(
            text, std::regex("=\\s*(GEOMETRIC_CURVE_SET|GEOMETRIC_SET|EDGE_BASED_WIREFRAME_MODEL|"
                             "SHELL_BASED_WIREFRAME_MODEL|FACE_BASED_SURFACE_MODEL)\\s*\\("));
        bool succeeded = false;
        std::string said;
        std::size_t hostOpenFaces = 0;
        double hostOpenArea = 0;
        const std::vector<double> volumes =
            HostVolumes(copy.path, succeeded, said, hostOpenFaces, hostOpenArea);
        // A file with no solid at all is refused as such.
        if (!expected.empty()) {
            EXPECT_EQ(unreadGeometry,
                      std::regex_search(said, std::regex("(^|\n)velmar info: (?!warning)[^\n]* not read\n")))
                << said;
        }
        ASSERT_EQ(volumes.size(), expected.size()) << said;
        // Surface models are listed as such, with the faces and area Open CASCADE reads outside
        // solids.
        std::size_t openFaces = 0;
        double openArea = 0;
        OcctOpenFaces(file, openFaces, openArea);
        EXPECT_EQ(hostOpenFaces, openFaces) << said;
        EXPECT_NEAR(hostOpenArea, openArea, 1e-6 * openArea) << said;
        if (openFaces == 0) {
            EXPECT_EQ(succeeded, !expected.empty() && !unreadGeometry) << said;
        }
        for (size_t i = 0; i < volumes.size(); ++i)
            EXPECT_NEAR(volumes[i], expected[i], 1e-6 * expected[i]) << said;
    }
}

// An edge whose 2D curves a fit for its pace brings no nearer to it than the file's keeps the
// file's: the blended tubes of trj5_s1-in-214, of the volumes of Open CASCADE's reading of the file
// to the digits velmar info prints (the fit's curves moved them 4e-8 away). The dome Open CASCADE
// misreads is left out.
TEST(StepSamplesImport, EdgesAFitBringsNoNearerKeepTheFilesCurves) {
    const fs::path file = fs::path(VELMAR_SAMPLES_DIR) / "more" / "step" / "trj5_s1-in-214.stp";
    if (!fs::exists(file)) GTEST_SKIP() << "no " << file;
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(file.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    std::vector<double> expected;
    for (TopExp_Explorer it(reader.OneShape(), TopAbs_SOLID); it.More(); it.Next())
        expected.push_back(std::abs(OcctSolidVolume(it.Current(), 1.0e-12)));
    std::ifstream in(file, std::ios::binary);
    TempStepFile copy(std::string(std::istreambuf_iterator<char>(in), {}), file.stem().string());
    StepImport import(copy.path);
    std::vector<double> volumes;
    for (uint32_t i = 0; i < import.lumps.count; ++i) {
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*import.lumps[i].solid, volume, area));
        volumes.push_back(std::abs(volume));
    }
    ASSERT_EQ(volumes.size(), expected.size());
    std::size_t alike = 0;
    for (const double volume : volumes) {
        const double nearest = *std::min_element(expected.begin(), expected.end(), [&](double a, double b) {
            return std::abs(a - volume) < std::abs(b - volume);
        });
        if (std::abs(volume - nearest) > 1e-6 * nearest) continue;
        ++alike;
        EXPECT_NEAR(volume, nearest, 1e-9 * nearest);
    }
    EXPECT_EQ(alike + 1, volumes.size());
}

// The screw of Brackets_1515_x2 has a head of a zone of a sphere between two circles about another
// axis than the sphere's, which Open CASCADE's fitted 2D curves leave 1.7e-5 short of its area: the
// face comes in at the closed form 2 pi R h of the file's radius and the circles' heights above the
// sphere's centre (z 0 and -1.4025 of the screw's part), to the digits of the file.
TEST(StepSamplesImport, BracketsScrewHeadIsAZoneOfItsArea) {
    const fs::path file = fs::path(VELMAR_SAMPLES_DIR) / "more" / "step" / "Brackets_1515_x2.step";
    if (!fs::exists(file)) GTEST_SKIP() << "no " << file;
    std::ifstream in(file, std::ios::binary);
    TempStepFile copy(std::string(std::istreambuf_iterator<char>(in), {}), file.stem().string());
    StepImport import(copy.path);
    const double radius = 3.17192226735973, height = 1.4025;
    std::size_t zones = 0;
    for (uint32_t i = 0; i < import.lumps.count; ++i) {
        const MbFaceShell& shell = *import.lumps[i].solid->GetShell();
        for (std::size_t k = 0; k < shell.GetFacesCount(); ++k) {
            if (shell.GetFace(k)->GetSurface().IsA() != st_SphereSurface) continue;
            MbSolid* zone = import.lumps[i].solid->Duplicate();
            zone->AddRef();
            MbFaceShell& alone = *zone->GetShell();
            for (std::size_t j = alone.GetFacesCount(); j-- > 0;)
                if (j != k) alone.DeleteFace(j);
            double volume = 0.0, area = 0.0;
            EXPECT_TRUE(OcctBridge::MassProperties(*zone, volume, area));
            EXPECT_NEAR(area, 2 * M_PI * radius * height, 1e-9 * area);
            zone->Release();
            ++zones;
        }
    }
    EXPECT_EQ(zones, 1u);
}

} // namespace

namespace {

// Open CASCADE's volume of a solid to 1e-12 by its adaptive integration, about the mean of its
// vertices as it takes a whole shape's; nothing where, on a face of an elementary, swept or turned
// surface, its Gauss-Kronrod integration to 1e-12 comes out a tenth of the last digit info prints
// apart from it (2D curves of polylines, over which neither settles, or surfaces of revolution).
std::optional<double> OcctVolumeTo1e12(const TopoDS_Shape& solid) {
    gp_XYZ sum(0, 0, 0);
    int count = 0;
    for (TopExp_Explorer vertices(solid, TopAbs_VERTEX); vertices.More(); vertices.Next(), ++count)
        sum += BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current())).XYZ();
    const gp_Pnt about(count ? sum / count : sum);
    double volume = 0, apart = 0;
    for (TopExp_Explorer faces(solid, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        while (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
            surface = trimmed->BasisSurface();
        BRepGProp_Face integrand(face);
        BRepGProp_Domain domain(face);
        BRepGProp_Vinert adaptive;
        adaptive.SetLocation(about);
        adaptive.Perform(integrand, domain, 1e-12);
        volume += adaptive.Mass();
        if (surface->IsKind(STANDARD_TYPE(Geom_ElementarySurface)) || surface->IsKind(STANDARD_TYPE(Geom_SweptSurface))) {
            BRepGProp_Face again(face);
            BRepGProp_Domain domainAgain(face);
            apart += std::abs(BRepGProp_VinertGK(again, domainAgain, about, 1e-12).Mass() - adaptive.Mass());
        }
    }
    if (apart > 1e-10 * std::abs(volume)) return std::nullopt;
    return volume;
}

// The volume of each closed solid the samples import as, as velmar info takes it from the bridge,
// against Open CASCADE's integration of the same shape to 1e-12: to the nine digits info prints.
// The bridge integrates each face once, those of elementary and turned surfaces along their
// boundaries.
TEST(StepSamplesImport, VolumesToTheDigitsInfoPrints) {
    int measured = 0;
    for (const char* name : {"more/step/trj4_s1-tu-214.stp", "more/step/linkrods.step", "more/step/bug33398.step",
                             "step/bug24283_spheres.stp", "step/pr1sy.stp"}) {
        const fs::path file = fs::path(VELMAR_SAMPLES_DIR) / name;
        if (!fs::exists(file)) continue;
        SCOPED_TRACE(name);
        std::ifstream in(file, std::ios::binary);
        TempStepFile copy(std::string(std::istreambuf_iterator<char>(in), {}), file.stem().string());
        StepImport import(copy.path);
        for (uint32_t i = 0; i < import.lumps.count; ++i) {
            const MbSolid& body = *import.lumps[i].solid;
            if (!body.GetShell()->CheckClosed()) continue;
            OcctBridge::OcctSolid shape;
            std::string reason;
            ASSERT_TRUE(OcctBridge::MakeSolid(body, shape, reason)) << reason;
            double volume = 0, area = 0;
            ASSERT_TRUE(OcctBridge::MassProperties(body, volume, area));
            const std::optional<double> expected = OcctVolumeTo1e12(shape.solid);
            if (!expected) continue;
            EXPECT_NEAR(volume, *expected, 5e-10 * std::abs(*expected)) << "body " << i;
            ++measured;
        }
    }
    if (measured == 0) GTEST_SKIP() << "no samples in " << VELMAR_SAMPLES_DIR;
    std::printf("%d solids to the digits\n", measured);
}

} // namespace
