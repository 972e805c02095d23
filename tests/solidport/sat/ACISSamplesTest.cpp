#include "SatFile.h"

#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/occt/OcctBridge.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <STEPControl_Reader.hxx>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

std::string Sample(const std::string& name) {
    std::ifstream in(std::string(VELMAR_SAMPLES_DIR) + "/sat/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HaveSamples() {
    return std::filesystem::is_directory(std::string(VELMAR_SAMPLES_DIR) + "/sat");
}

// What each sample file of other systems gives: its header is accepted (or refused for its
// version), every record is framed and dispatched, and the import builds valid solids where the
// file's geometry is analytic.
struct SampleCase {
    const char* file;
    bool headerAccepted;
    std::uint32_t records;
    std::size_t faces;
    bool valid;
    double volume; // of the imported solid, in the file's units
    const char* log;
};

const SampleCase samples[] = {
    {"3mm_allen_wrench.sat", true, 280, 20, true, 869.305093, ""},
    {"part01.sat", true, 492, 29, true, 1.19423908e-05, ""}, // modelled in metres
    {"demo1.sat", true, 440, 27, true, 75843.1309, ""},
    {"simple_boeing_part.sat", true, 4024, 116, true, 251.348978, ""},
    {"sine2.sat", true, 852, 43, true, 708333.171, ""},
    {"torus_v400.sat", true, 12, 1, true, 2 * M_PI* M_PI * 32 * 10 * 10, ""}, // one face without edges
    // Its counted strings carry a later version's "@" marks; the version is what the log names.
    {"cube777.sat", false, 0, 0, false, 0, "версия ACIS 7.0 NT не поддерживается\n"},
};

TEST(ACISSamples, FramedAndDispatched) {
    if (!HaveSamples()) GTEST_SKIP() << "no sample files in " << VELMAR_SAMPLES_DIR;
    for (const SampleCase& sample : samples) {
        SCOPED_TRACE(sample.file);
        SatFile file(Sample(sample.file));
        ASSERT_EQ(file.ReadHeader(), sample.headerAccepted) << file.LogText();
        if (!sample.headerAccepted) continue;
        EXPECT_TRUE(file.ReadRecords()) << file.LogText();
        EXPECT_EQ(file.converter->records.count, sample.records);
        EXPECT_EQ(file.converter->child, nullptr);
        EXPECT_EQ(file.LogText(), "");
    }
}

// Every sample of an accepted version gives one solid with all its faces, answers true and writes
// no log; the valid column tells which of them also pass the B-rep check.
TEST(ACISSamples, Import) {
    if (!HaveSamples()) GTEST_SKIP() << "no sample files in " << VELMAR_SAMPLES_DIR;
    for (const SampleCase& sample : samples) {
        SCOPED_TRACE(sample.file);
        SatFile file(Sample(sample.file));
        EXPECT_EQ(file.Import(), sample.headerAccepted) << file.LogText();
        EXPECT_EQ(file.LogText(), sample.log);
        if (!sample.headerAccepted) continue;
        ASSERT_EQ(file.lumps.count, 1u);
        EXPECT_EQ(file.lumps[0].solid->GetFacesCount(), sample.faces);
        EXPECT_EQ(OcctBridge::CheckSolid(*file.lumps[0].solid), sample.valid);
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*file.lumps[0].solid, volume, area));
        EXPECT_NEAR(volume, sample.volume, 1e-6 * sample.volume);
    }
}

// What the import builds goes out as SAT again and comes back with the same faces and volume.
TEST(ACISSamples, ImportedSolidsRoundTrip) {
    if (!HaveSamples()) GTEST_SKIP() << "no sample files in " << VELMAR_SAMPLES_DIR;
    for (const SampleCase& sample : samples) {
        if (!sample.valid) continue;
        SCOPED_TRACE(sample.file);
        SatFile file(Sample(sample.file));
        ASSERT_TRUE(file.Import());
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*file.lumps[0].solid, volume, area));
        SatFile again("");
        {
            FileStream data;
            FileStream log;
            ACISConverter writer(file.lumps, data, log, nullptr, nullptr);
            writer.Export(&again.source, nullptr);
        }
        EXPECT_TRUE(again.Import()) << again.LogText();
        ASSERT_EQ(again.lumps.count, 1u);
        EXPECT_EQ(again.lumps[0].solid->GetFacesCount(), sample.faces);
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(*again.lumps[0].solid, &reason)) << reason;
        double readVolume = 0, readArea = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*again.lumps[0].solid, readVolume, readArea));
        EXPECT_NEAR(readVolume, volume, 1e-6 * std::fabs(volume));
    }
}

// Open CASCADE's volume of the solids of a STEP file; false when it does not read.
bool StepVolume(const std::string& path, double& volume) {
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone || reader.TransferRoots() == 0) return false;
    GProp_GProps props;
    BRepGProp::VolumeProperties(reader.OneShape(), props);
    volume = props.Mass();
    return true;
}

// The same part written by one system as SAT (an early version and its 6.0 re-save) and as STEP:
// every SAT file imports cleanly as one valid solid whose volume is Open CASCADE's volume of the
// STEP twin.
TEST(ACISSamples, TwinsMatchTheirStepFiles) {
    const std::filesystem::path folder = std::string(VELMAR_SAMPLES_DIR) + "/sat_twins";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no " << folder;
    int twins = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".stp") continue;
        const std::string name = entry.path().stem().string();
        double expected = 0;
        ASSERT_TRUE(StepVolume(entry.path().string(), expected)) << name;
        for (const auto& sat : std::filesystem::directory_iterator(folder)) {
            const std::string file = sat.path().filename().string();
            if (sat.path().extension() != ".sat" || file.compare(0, name.size() + 1, name + ".") != 0) continue;
            SCOPED_TRACE(file);
            ++twins;
            SatFile part(SatFile::Text(sat.path().string()));
            EXPECT_TRUE(part.Import());
            EXPECT_EQ(part.LogText(), "");
            ASSERT_EQ(part.lumps.count, 1u);
            std::string reason;
            EXPECT_TRUE(OcctBridge::CheckSolid(*part.lumps[0].solid, &reason)) << reason;
            double volume = 0, area = 0;
            ASSERT_TRUE(OcctBridge::MassProperties(*part.lumps[0].solid, volume, area));
            // 1e-6: the twins' own precision. The mallet's STEP file, for one, gives its edge between
            // two cylinders as a B-spline 1.6e-4 mm from the faces, and its volume is 9e-8 from the
            // closed form.
            EXPECT_NEAR(volume, expected, 1e-6 * expected);
        }
    }
    EXPECT_GT(twins, 0);
}

// Trapezoid rule over a whole period of a smooth periodic function (exact to rounding well
// before n = 2000).
double PeriodicIntegral(const std::function<double(double)>& f, double period) {
    constexpr int n = 2000;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += f(period * i / n);
    return sum * period / n;
}

// An intersection of two cylinders given by an approximation and no parameter curves (the
// mallet: a handle of radius 10 along z, 325 long from its end to the head's axis, meets a head of
// radius 25 along y, 100 long; the two files place it apart): the edge curve the import fits and the images of its 2D curves on both faces lie on
// both cylinders, and the solid's area and volume are those of the closed forms.
TEST(ACISSamples, IntersectionWithoutParameterCurvesLiesOnBothSurfaces) {
    const double pi = M_PI;
    // The hole in the head, over the angle about y (sin = 0.4 sin w) and y.
    const double hole = PeriodicIntegral(
        [](double w) { return 200 * std::cos(w) * std::cos(w) / std::sqrt(1 - 0.16 * std::sin(w) * std::sin(w)); },
        pi);
    const double handleSide =
        PeriodicIntegral([](double a) { return 10 * (325 - std::sqrt(625 - 100 * std::cos(a) * std::cos(a))); }, 2 * pi);
    const double area = 2 * pi * 625 + pi * 100 + (2 * pi * 25 * 100 - hole) + handleSide;
    // The handle's part inside the head's circle x^2 + z^2 = 625 (x = 10 sin t), taken off.
    const double inside = PeriodicIntegral(
        [](double t) { return 200 * std::cos(t) * std::cos(t) * std::sqrt(625 - 100 * std::sin(t) * std::sin(t)); },
        pi);
    const double volume = pi * 625 * 100 + pi * 100 * 325 - inside;
    struct Placed {
        const char* file;
        double headZ;   // the head's axis: x = 0, z = headZ
        double handleY; // the handle's axis: x = 0, y = handleY
    };
    for (const Placed& placed : {Placed{"mallet.sat", 0, 50}, Placed{"mallet.v106.sat", 162.5, 0}}) {
        const std::string path = std::string(VELMAR_SAMPLES_DIR) + "/sat_twins/" + placed.file;
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
        SCOPED_TRACE(placed.file);
        SatFile part(SatFile::Text(path));
        ASSERT_TRUE(part.Import());
        ASSERT_EQ(part.lumps.count, 1u);
        const MbSolid& solid = *part.lumps[0].solid;
        const auto offBoth = [&placed](const MbCartPoint3D& p) {
            return std::max(std::fabs(std::hypot(p.x, p.z - placed.headZ) - 25),
                            std::fabs(std::hypot(p.x, p.y - placed.handleY) - 10));
        };
        int checked = 0;
        for (std::size_t f = 0; f < solid.GetFacesCount(); ++f)
            for (std::size_t l = 0; l < solid.GetFace(f)->GetLoopsCount(); ++l) {
                const MbLoop& loop = *solid.GetFace(f)->GetLoop(l);
                for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e) {
                    const MbOrientedEdge& use = *loop.GetOrientedEdge(e);
                    const MbCurve3D& curve = use.GetCurveEdge().GetCurve();
                    MbCartPoint3D start;
                    curve.PointOn(curve.GetTMin(), start);
                    if (offBoth(start) > 1e-3 || curve.IsA() == st_LineSegment3D) continue;
                    ++checked;
                    const MbSurface& surface = solid.GetFace(f)->GetSurface();
                    const MbCurve* curve2D = use.GetCurve2D();
                    ASSERT_NE(curve2D, nullptr);
                    double worstCurve = 0, worstImage = 0;
                    for (int i = 0; i <= 2000; ++i) {
                        const double t = curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * i / 2000;
                        MbCartPoint3D p, q;
                        MbCartPoint uv;
                        curve.PointOn(t, p);
                        curve2D->PointOn(t, uv);
                        surface.PointOn(uv.x, uv.y, q);
                        worstCurve = std::max(worstCurve, offBoth(p));
                        worstImage = std::max(worstImage, q.DistanceToPoint(p));
                    }
                    EXPECT_LT(worstCurve, Math3D::lengthEpsilon);
                    EXPECT_LT(worstImage, Math3D::lengthEpsilon);
                }
            }
        EXPECT_EQ(checked, 2); // the edge, from each of its faces
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
        double readVolume = 0, readArea = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(solid, readVolume, readArea));
        EXPECT_NEAR(readArea, area, 1e-9 * area);
        EXPECT_NEAR(readVolume, volume, 1e-9 * volume);
    }
}

// Two faces reach one loop record; the first face takes the loop and merges it with a seam, the
// second copies it afterwards. The file is damaged elsewhere too, so the import answers false,
// but it must neither crash nor read freed memory.
TEST(ACISSamples, LoopTakenByASeamedFaceIsCopiedLater) {
    const std::string path = std::string(VELMAR_SAMPLES_DIR) + "/crashes/sat/face-loop-after-seam.sat";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    SatFile file(SatFile::Text(path));
    EXPECT_FALSE(file.Import());
    EXPECT_NE(file.LogText(), "");
}

// A mallet mutated so that the edge where its cylinders meet is fitted from a long
// approximation: the import stays as cheap as the mallet's, and every edge of a cylinder gets a
// 2D curve whose image on it keeps as close to the edge's curve as the curve keeps to the
// cylinder (its distance from the axis against the radius).
TEST(ACISSamples, FittedEdgeCurvesOnCylinders) {
    const std::string path = std::string(VELMAR_SAMPLES_DIR) + "/slow/sat/slow-curve-onto-surface.sat";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    SatFile file(SatFile::Text(path));
    EXPECT_TRUE(file.Import()) << file.LogText();
    ASSERT_EQ(file.lumps.count, 1u);
    const MbSolid& solid = *file.lumps[0].solid;
    EXPECT_EQ(solid.GetFacesCount(), 5u);
    int curved = 0;
    for (std::size_t f = 0; f < solid.GetFacesCount(); ++f) {
        const MbSurface& surface = solid.GetFace(f)->GetSurface();
        if (surface.IsA() == st_Plane) continue;
        ASSERT_EQ(surface.IsA(), st_CylinderSurface);
        const auto& cylinder = static_cast<const MbCylinderSurface&>(surface);
        const MbPlacement3D& axis = cylinder.GetPlacement();
        const auto off = [&](const MbCartPoint3D& p) {
            const MbVector3D r = p - axis.GetOrigin();
            const MbVector3D z = axis.GetAxisZ();
            return std::fabs((r - z * (r * z)).Length() - cylinder.GetRadius());
        };
        for (std::size_t l = 0; l < solid.GetFace(f)->GetLoopsCount(); ++l) {
            const MbLoop& loop = *solid.GetFace(f)->GetLoop(l);
            for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e) {
                const MbOrientedEdge& use = *loop.GetOrientedEdge(e);
                const MbCurve3D& curve = use.GetCurveEdge().GetCurve();
                const MbCurve* curve2D = use.GetCurve2D();
                ASSERT_NE(curve2D, nullptr);
                ++curved;
                double worstImage = 0, worstOff = 0;
                for (int k = 0; k <= 1000; ++k) {
                    const double t = curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * k / 1000;
                    MbCartPoint3D p, q;
                    MbCartPoint uv;
                    curve.PointOn(t, p);
                    curve2D->PointOn(t, uv);
                    surface.PointOn(uv.x, uv.y, q);
                    worstImage = std::max(worstImage, q.DistanceToPoint(p));
                    worstOff = std::max(worstOff, off(p));
                }
                EXPECT_LT(worstImage, worstOff + Math3D::lengthEpsilon) << "face " << f << ", edge " << e;
                EXPECT_LT(worstOff, 1e-4) << "face " << f << ", edge " << e;
            }
        }
    }
    EXPECT_EQ(curved, 9);
}

// A file of 20 bodies (version 6.0, a part and its features) whose body of 12 faces has an edge
// shared by four faces, the loop of the ring's last coedge asking for it first. Every body comes
// in valid with the faces the file gives its shell, and the one box among them has the volume of
// its corner points (0.0408178 by 0.0480568 by 0.005715).
TEST(ACISSamples, FeaturesOfAPartComeInWhole) {
    const std::string path = std::string(VELMAR_SAMPLES_DIR) + "/more/sat/part04.features.sat";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    SatFile file(SatFile::Text(path));
    EXPECT_TRUE(file.Import());
    EXPECT_EQ(file.LogText(), "");
    ASSERT_EQ(file.lumps.count, 20u);
    // The face records of each of the file's shells.
    std::vector<std::size_t> expectedFaces = {46, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 8, 6, 22, 14, 8, 12};
    std::vector<std::size_t> faces;
    double largest = 0;
    for (std::uint32_t i = 0; i < file.lumps.count; ++i) {
        const MbSolid& solid = *file.lumps[i].solid;
        faces.push_back(solid.GetFacesCount());
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << i << ": " << reason;
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
        EXPECT_GT(volume, 0) << i;
        largest = std::max(largest, volume);
    }
    std::sort(faces.begin(), faces.end());
    std::sort(expectedFaces.begin(), expectedFaces.end());
    EXPECT_EQ(faces, expectedFaces);
    EXPECT_NEAR(largest, 0.0408178 * 0.0480568 * 0.005715, 1e-9 * largest);
}

} // namespace
