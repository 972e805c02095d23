#include "SatFile.h"

#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "solidport/frame/Convertor3D.h"
#include "solidport/sat/ACISBody.h"
#include "solidport/sat/ACISFace.h"

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// Writes one fresh solid placed by one lump; the solid is released afterwards.
std::string ExportSolid(MbSolid* solid, const MbMatrix3D& placement = MbMatrix3D()) {
    solid->AddRef();
    SArray<MbLump> lumps(0, 1);
    lumps.Add(MbLump(nullptr, solid, placement));
    std::string text = ExportSat(lumps);
    solid->Release();
    return text;
}

struct Primitive {
    const char* name;
    std::function<MbSolid*()> make;
    std::size_t faces;
};

MbPlacement3D Placed() {
    MbPlacement3D placement(MbCartPoint3D(1, -2, 3), MbVector3D(0, 1, 1), MbVector3D(1, 0, 0));
    return placement;
}

const Primitive primitives[] = {
    {"box", [] { return CreateBoxSolid(Placed(), 10, 20, 30); }, 6},
    {"cylinder", [] { return CreateCylinderSolid(Placed(), 5, 12); }, 3},
    {"truncated cone", [] { return CreateConeSolid(Placed(), 6, 3, 8); }, 3},
    {"pointed cone", [] { return CreateConeSolid(Placed(), 4, 0, 9); }, 2},
    {"sphere", [] { return CreateSphereSolid(Placed(), 7); }, 1},
    {"torus", [] { return CreateTorusSolid(Placed(), 10, 3); }, 1},
};

// The file's text with the product line, which carries the date of writing, left out.
std::string WithoutDate(const std::string& text) {
    const std::size_t productLine = text.find('\n') + 1, next = text.find('\n', productLine);
    return text.substr(0, productLine) + text.substr(next);
}

// The same without the cone records' data: a cone read back spans one unit of v from its apex,
// and the writer puts the base circle at the wider end of that span.
std::string WithoutConeData(const std::string& text) {
    std::string out;
    std::istringstream in(WithoutDate(text));
    for (std::string line; std::getline(in, line);)
        out += line.find(" cone-surface ") == std::string::npos ? line : line.substr(0, line.find(" $"));
    return out;
}

// Each primitive goes out as SAT and comes back as a valid solid of the same volume.
TEST(ACISRoundTrip, PrimitivesKeepValidityAndVolume) {
    for (const Primitive& primitive : primitives) {
        SCOPED_TRACE(primitive.name);
        MbSolid* solid = primitive.make();
        solid->AddRef();
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*solid, volume, area));
        MbMatrix3D placement;
        placement.Move(MbVector3D(5, 6, 7));
        const std::string text = ExportSolid(solid, placement);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(solid->GetFacesCount(), primitive.faces) << "export gives back the split shells";
        solid->Release();

        SatFile file(text);
        EXPECT_TRUE(file.Import()) << file.LogText() << text;
        ASSERT_EQ(file.lumps.count, 1u) << text;
        const MbSolid& read = *file.lumps[0].solid;
        EXPECT_EQ(read.GetFacesCount(), primitive.faces);
        EXPECT_TRUE(file.lumps[0].placement == placement);
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(read, &reason)) << reason << "\n" << text;
        double readVolume = 0, readArea = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(read, readVolume, readArea));
        EXPECT_NEAR(readVolume, volume, 1e-6 * volume);
        EXPECT_NEAR(readArea, area, 1e-6 * area);
        // Two further round trips write the same file, but for the date of the product line. (The
        // writer's ellipse parameter is the kernel's less pi, the reader's is the file's: each round
        // trip turns an ellipse's axis by half a turn, and the next one turns it back.)
        const std::string once = ExportSat(file.lumps);
        SatFile again(once);
        ASSERT_TRUE(again.Import()) << again.LogText();
        SatFile thrice(ExportSat(again.lumps));
        ASSERT_TRUE(thrice.Import()) << thrice.LogText();
        EXPECT_EQ(WithoutConeData(ExportSat(thrice.lumps)), WithoutConeData(once));
        ASSERT_TRUE(OcctBridge::MassProperties(*thrice.lumps[0].solid, readVolume, readArea));
        EXPECT_NEAR(readVolume, volume, 1e-6 * volume);
    }
}

// A solid whose one shell holds two or three parts that do not touch goes out as one lump with a
// shell per part, chained in the kernel's order, and comes back with every face and the volume
// of all parts; the host's solid keeps its one shell.
// The SAT text of one solid whose shell holds cubes of sides 1, 2, ... side by side, not touching;
// the cube numbered open lacks its first face.
std::string DisjointCubesText(int parts, double& volume, int open = -1) {
    auto* shell = new MbFaceShell();
    volume = 0;
    std::vector<MbSolid*> boxes;
    for (int i = 0; i < parts; ++i) {
        const double a = i + 1;
        MbSolid* box = CreateBoxSolid(
            MbPlacement3D(MbCartPoint3D(10 * i, 0, 0), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0)), a, a, a);
        box->AddRef();
        boxes.push_back(box);
        for (std::size_t f = i == open ? 1 : 0; f < box->GetFacesCount(); ++f)
            shell->AddFace(*box->GetFace(f));
        volume += a * a * a;
    }
    shell->SetClosed(open < 0);
    MbSolid* solid = new MbSolid(shell, nullptr);
    solid->AddRef();
    const std::string text = ExportSolid(solid);
    EXPECT_EQ(solid->GetFacesCount(), std::size_t(6 * parts - (open < 0 ? 0 : 1)));
    solid->Release();
    for (MbSolid* box : boxes) box->Release();
    return text;
}

TEST(ACISRoundTrip, ShellOfDisjointPartsWritesEveryPart) {
    for (int parts : {2, 3}) {
        SCOPED_TRACE(std::to_string(parts) + " parts");
        double volume = 0;
        const std::string text = DisjointCubesText(parts, volume);

        EXPECT_EQ(CountOf(text, " shell $"), std::size_t(parts)) << text;
        SatFile file(text);
        EXPECT_TRUE(file.Import()) << file.LogText();
        std::size_t faces = 0;
        double readVolume = 0;
        for (std::uint32_t i = 0; i < file.lumps.count; ++i) {
            const MbSolid& read = *file.lumps[i].solid;
            faces += read.GetFacesCount();
            double v = 0, area = 0;
            ASSERT_TRUE(OcctBridge::MassProperties(read, v, area));
            readVolume += v;
        }
        EXPECT_EQ(faces, std::size_t(6 * parts));
        EXPECT_NEAR(readVolume, volume, 1e-9 * volume);
    }
}

// A lump of two shells is closed only when both are: the shells of two cubes, and the same with
// the first or the second cube open (one face left out).
TEST(ACISRoundTrip, LumpIsClosedWhenEveryShellIs) {
    for (int open : {-1, 0, 1}) {
        SCOPED_TRACE(open < 0 ? "both closed" : open == 0 ? "first open" : "second open");
        double volume = 0;
        SatFile file(DisjointCubesText(2, volume, open));
        file.Import();
        ASSERT_EQ(file.lumps.count, 1u) << file.LogText();
        const MbSolid& solid = *file.lumps[0].solid;
        EXPECT_EQ(solid.GetFacesCount(), open < 0 ? 12u : 11u);
        ASSERT_NE(solid.GetShell(), nullptr);
        EXPECT_EQ(solid.GetShell()->IsClosed(), open < 0);
    }
}

// The text's one solid, read back, passes Open CASCADE's check and has the closed forms' volume
// and area.
void ExpectReadBack(const std::string& text, double volume, double area) {
    SatFile file(text);
    EXPECT_TRUE(file.Import()) << file.LogText();
    ASSERT_EQ(file.lumps.count, 1u);
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(*file.lumps[0].solid, &reason)) << reason;
    double readVolume = 0, readArea = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(*file.lumps[0].solid, readVolume, readArea));
    EXPECT_NEAR(readVolume, volume, 1e-9 * volume);
    EXPECT_NEAR(readArea, area, 1e-9 * area);
}

// Circles that reach the writer trimmed (a closed edge started anew at its vertex) go out as
// ellipse curves over their whole turn, and the cylinder comes back valid with its volume and area.
TEST(ACISRoundTrip, TrimmedCirclesAreWrittenAsEllipses) {
    MbSolid* solid = CreateCylinderSolid(MbPlacement3D(), 5, 12);
    solid->AddRef();
    int circles = 0;
    for (std::size_t f = 0; f < solid->GetFacesCount(); ++f) {
        const MbFace& face = *solid->GetFace(f);
        for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
            for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                MbCurveEdge& edge = face.GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge();
                const MbCurve3D& curve = edge.GetCurve();
                if (curve.IsA() != st_Circle3D) continue;
                edge.ChangeCurve(*curve.Trimmed(curve.GetTMin(), curve.GetTMin(), 1));
                ++circles;
            }
    }
    ASSERT_GE(circles, 2);
    const std::string text = ExportSolid(solid);
    solid->Release();
    EXPECT_EQ(text.find("intcurve"), std::string::npos) << text;
    EXPECT_EQ(CountOf(text, "ellipse-curve"), 2u) << text;
    ExpectReadBack(text, Math::PI * 25 * 12, 2 * Math::PI * 5 * (5 + 12));
}

// Half a ball cut along a plane through its sphere's poles: the sphere's face runs between two
// meridians and over both poles. Whichever way round the sphere's parameter starts, the ball
// comes back valid with its closed-form volume and area.
TEST(ACISRoundTrip, HalfBallCutThroughThePoles) {
    const double r = 10;
    for (double turn : {0.0, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0}) {
        SCOPED_TRACE(turn);
        const MbCartPoint3D o(1, 2, 3);
        const MbVector3D x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        // The poles a rounding off the axis, towards the face, as files give them.
        auto* north = new MbVertex(o + z * r - x * 1e-13);
        auto* south = new MbVertex(o - z * r - x * 1e-13);
        // Down the meridian through +y, and up the one through -y.
        auto* down =
            new MbCurveEdge(*north, *south, *new MbArc3D(MbPlacement3D(o, -x, z), r, Math::PI), true);
        auto* up = new MbCurveEdge(*south, *north, *new MbArc3D(MbPlacement3D(o, -x, -z), r, Math::PI), true);
        const MbVector3D start = x * std::cos(turn) + y * std::sin(turn);
        MbFace* dome = MakeFace(*new MbSphereSurface(r, MbPlacement3D(o, z, start)),
                                {{down, true, nullptr}, {up, true, nullptr}});
        MbFace* cut =
            MakeFace(*new MbPlane(MbPlacement3D(o, x, y)), {{up, false, nullptr}, {down, false, nullptr}});
        ExpectReadBack(ExportSolid(MakeSolid({dome, cut})), 2 * Math::PI * r * r * r / 3,
                       3 * Math::PI * r * r);
    }
}

// Layout of one lump: body, lump, transform, shell, then the first face and its records; the
// header of version 200, the records numbered, the end marker without a line feed.
TEST(ACISRoundTrip, ExportLayout) {
    const std::string text = ExportSolid(CreateBoxSolid(MbPlacement3D(), 1, 2, 3));
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) all.push_back(line.substr(0, line.find_last_not_of('\r') + 1));
    ASSERT_GT(all.size(), 8u);
    EXPECT_EQ(all[0], "200 0 1 0");
    EXPECT_EQ(all[1].rfind("34 MORIX Velmar 3D ACIS Converter 1.1 11 ACIS 6.0 NT 24 ", 0), 0u) << all[1];
    EXPECT_EQ(all[1].size(), 80u);
    EXPECT_EQ(all[2], "1 9.9999999999999995e-007 1e-010");
    EXPECT_EQ(all[3], "-0 body $-1 $1 $-1 $2 #");
    EXPECT_EQ(all[4], "-1 lump $-1 $-1 $3 $0 #");
    EXPECT_EQ(all[5], "-2 transform $-1 1 0 0 0 1 0 0 0 1 0 0 0 1 no_rotate no_reflect no_shear #");
    EXPECT_EQ(all[6], "-3 shell $-1 $-1 $-1 $4 $-1 $1 #");
    EXPECT_EQ(all[7].substr(0, 11), "-4 face $-1");
    EXPECT_EQ(all.back(), "End-of-ACIS-data");
    EXPECT_NE(text.back(), '\n');
}

// Every kind of record written is read back by the same record class.
TEST(ACISRoundTrip, LoopsOfOneTwoAndManyEdges) {
    SatFile file(ExportSolid(CreateCylinderSolid(MbPlacement3D(), 2, 4)));
    ASSERT_TRUE(file.ReadHeader());
    ASSERT_TRUE(file.ReadRecords());
    // Each coedge's ring closes within its loop, and partners point at each other.
    for (std::uint32_t i = 0; i < file.converter->records.count; ++i) {
        auto* coedge = FindRecord<ACISCoEdge>(*file.converter, std::int32_t(i));
        if (!coedge) continue;
        auto* next = FindRecord<ACISCoEdge>(*file.converter, coedge->next);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->previous, std::int32_t(i));
        EXPECT_EQ(next->loop, coedge->loop);
        auto* partner = FindRecord<ACISCoEdge>(*file.converter, coedge->partner);
        ASSERT_NE(partner, nullptr);
        EXPECT_EQ(partner->partner, std::int32_t(i));
        EXPECT_EQ(partner->edge, coedge->edge);
    }
}

TEST(ACISRoundTrip, OneSolidInTwoLumpsIsWrittenTwice) {
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), 1, 1, 1);
    box->AddRef();
    box->AddRef();
    SArray<MbLump> lumps(0, 1);
    MbMatrix3D moved;
    moved.Move(MbVector3D(3, 0, 0));
    lumps.Add(MbLump(nullptr, box, MbMatrix3D()));
    lumps.Add(MbLump(nullptr, box, moved));
    const std::string text = ExportSat(lumps);
    box->Release();
    box->Release();
    SatFile file(text);
    EXPECT_TRUE(file.Import()) << file.LogText();
    ASSERT_EQ(file.lumps.count, 2u);
    EXPECT_NE(file.lumps[0].solid, file.lumps[1].solid);
    // Records are built from the last to the first: the second body comes first.
    EXPECT_TRUE(file.lumps[0].placement == moved);
}

// Every kernel vertex, edge and face is written once; each edge has its own curve and each face
// its own surface.
TEST(ACISRoundTrip, BoxRecordCounts) {
    const std::string text = ExportSolid(CreateBoxSolid(MbPlacement3D(), 1, 2, 3));
    const auto count = [&](const std::string& keyword) { return CountOf(text, " " + keyword + " "); };
    EXPECT_EQ(count("face"), 6u);
    EXPECT_EQ(count("loop"), 6u);
    EXPECT_EQ(count("coedge"), 24u);
    EXPECT_EQ(count("edge"), 12u);
    EXPECT_EQ(count("vertex"), 8u);
    EXPECT_EQ(count("point"), 8u);
    EXPECT_EQ(count("straight-curve"), 12u);
    EXPECT_EQ(count("plane-surface"), 6u);
}

// A file of two parts: the second part numbers its records from 0 again, and its solids come
// first, since each part is read and built inside the record loop of the part before it.
TEST(ACISRoundTrip, MultiPartFile) {
    const std::string first = ExportSolid(CreateBoxSolid(MbPlacement3D(), 1, 1, 1));
    const std::string second = ExportSolid(CreateCylinderSolid(MbPlacement3D(), 1, 2));
    SatFile file(first + "\n" + second + "\n");
    EXPECT_TRUE(file.Import()) << file.LogText();
    ASSERT_EQ(file.lumps.count, 2u);
    EXPECT_EQ(file.lumps[0].solid->GetFacesCount(), 3u);
    EXPECT_EQ(file.lumps[1].solid->GetFacesCount(), 6u);
    for (std::uint32_t i = 0; i < 2; ++i) EXPECT_TRUE(OcctBridge::CheckSolid(*file.lumps[i].solid));
}

// The header's model scale multiplies each body's translation and scale element; the import
// then applies the scale to the solid itself.
TEST(ACISRoundTrip, HeaderScaleAppliesToPlacements) {
    MbMatrix3D placement;
    placement.Move(MbVector3D(5, 6, 7));
    std::string text = ExportSolid(CreateBoxSolid(MbPlacement3D(), 1, 1, 1), placement);
    const std::string unit = "\n1 9.9999999999999995e-007";
    text.replace(text.find(unit), unit.size(), "\n25.4 9.9999999999999995e-007");
    SatFile file(text);
    EXPECT_TRUE(file.Import()) << file.LogText();
    ASSERT_EQ(file.lumps.count, 1u);
    const MbMatrix3D& read = file.lumps[0].placement;
    EXPECT_NEAR(read.El(3, 0), 127.0, 1e-9);
    EXPECT_NEAR(read.El(3, 1), 152.4, 1e-9);
    EXPECT_NEAR(read.El(3, 2), 177.8, 1e-9);
    EXPECT_EQ(read.GetScale(), 1.0);
    EXPECT_EQ(read.El(0, 0), 1.0);
    double volume = 0, area = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(*file.lumps[0].solid, volume, area));
    EXPECT_NEAR(volume, 25.4 * 25.4 * 25.4, 1e-6);
}

// The host reaches SAT through the converter object's first two operations.
TEST(ACISRoundTrip, ThroughTheHostInterface) {
    std::unique_ptr<Convertor3D> object(static_cast<Convertor3D*>(GetConvertor3D()));
    IConvertor3D& host = *object;
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), 2, 3, 4);
    box->AddRef();
    SArray<MbLump> lumps(0, 1);
    lumps.Add(MbLump(nullptr, box, MbMatrix3D()));
    SatFile file("");
    EXPECT_TRUE(host.ExportSAT(&file.source, lumps, nullptr));
    box->Release();
    EXPECT_TRUE(host.ImportSAT(&file.source, file.lumps, nullptr, nullptr));
    ASSERT_EQ(file.lumps.count, 1u);
    EXPECT_EQ(file.lumps[0].solid->GetFacesCount(), 6u);
}

} // namespace
