// IGES export judged by an outside reader: Open CASCADE reads what we write in both modes, with
// and without subfigures, and finds the faces of our solids with their areas, and after its
// sewing closed solids of our volumes.

#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/ProfileSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/platform/ExchangeSources.h"
#include "solidport/frame/Convertor3D.h"
#include "tests/solidport/OcctSewnShells.h"
#include "tests/solidport/iges_write/IGESTestFile.h"

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Surface.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_CheckIterator.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <ShapeFix_Solid.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <XSControl_WorkSession.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Read {
    bool ok = false;
    std::vector<gp_Pnt> centres; // of the sewn solids
    std::vector<double> faceAreas;
    std::vector<double> solidVolumes; // after sewing, one per closed shell
    bool valid = true;
    int mostPoles2D = 0; // of a 2D spline of an edge on its face
};

// Relative accuracy of Open CASCADE's adaptive integration: its fixed rule misses by up to 1e-4 on
// faces bounded by 2D splines of many pieces, and hides losses of that size.
constexpr double kIntegration = 1.0e-10;

// The shape's volume properties, or with surface set its area's.
GProp_GProps Measure(const TopoDS_Shape& shape, bool surface) {
    GProp_GProps props;
    if (surface)
        BRepGProp::SurfaceProperties(shape, props, kIntegration, Standard_True);
    else
        BRepGProp::VolumeProperties(shape, props, kIntegration, Standard_True);
    return props;
}

double Area(const TopoDS_Shape& shape) {
    return Measure(shape, true).Mass();
}

// Sews the faces read and measures each closed solid made of them.
Read ReadShapes(const fs::path& path) {
    Read read;
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return read;
    const Interface_CheckIterator checks = reader.WS()->ModelCheckList();
    if (!checks.IsEmpty(true)) {
        checks.Print(std::cerr, reader.WS()->Model(), true);
        return read;
    }
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        read.faceAreas.push_back(Area(it.Current()));
        for (TopExp_Explorer edge(it.Current(), TopAbs_EDGE); edge.More(); edge.Next()) {
            double t1, t2;
            const auto spline = Handle(Geom2d_BSplineCurve)::DownCast(
                BRep_Tool::CurveOnSurface(TopoDS::Edge(edge.Current()), TopoDS::Face(it.Current()), t1, t2));
            if (!spline.IsNull()) read.mostPoles2D = std::max(read.mostPoles2D, spline->NbPoles());
        }
    }
    // Ten times the resolution the file gives.
    const TopoDS_Compound sewn = SewnShells(shape, 1.0e-5);
    for (TopExp_Explorer it(sewn, TopAbs_SHELL); it.More(); it.Next()) {
        BRepBuilderAPI_MakeSolid make(TopoDS::Shell(it.Current()));
        ShapeFix_Solid fix(make.Solid());
        fix.Perform();
        const TopoDS_Shape solid = fix.Solid();
        read.valid = read.valid && BRepCheck_Analyzer(solid).IsValid();
        const GProp_GProps props = Measure(solid, false);
        read.solidVolumes.push_back(std::fabs(props.Mass()));
        read.centres.push_back(props.CentreOfMass());
    }
    read.ok = true;
    return read;
}

Read ReadWithOcct(const fs::path& path) {
    try {
        return ReadShapes(path);
    } catch (const Standard_Failure& failure) {
        std::cerr << "Open CASCADE: " << failure.GetMessageString() << "\n";
        return Read();
    }
}

// Lumps that hold a reference on their solids.
struct Lumps {
    SArray<MbLump> list;
    ~Lumps() {
        for (uint32_t i = 0; i < list.count; ++i) ReleaseItem(list[i].solid);
    }
    void Add(MbSolid* solid, const MbMatrix3D& placement) {
        list.Add(MbLump(nullptr, AddRefItem(solid), placement));
    }
};

struct Mode {
    bool surfaces, subfigures;
};
constexpr Mode modes[] = {{true, false}, {true, true}, {false, false}, {false, true}};

class IGESExportOcct : public ::testing::Test {
protected:
    void SetUp() override {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        path_ = fs::temp_directory_path() / ("velmar_iges_export_" + std::to_string(getpid()) + ".igs");
    }
    void TearDown() override { fs::remove(path_); }

    // Exports the lumps in every mode and compares what Open CASCADE reads: the faces (a closed
    // one-face solid of revolution gives two halves in surface mode), their total area, and one
    // sewn solid of the right volume per lump.
    void CheckLumps(SArray<MbLump>& lumps, std::size_t closedOneFaceSolids,
                    const std::vector<gp_Pnt>& expectedCentres = {}, double tolerance = 1e-6,
                    bool surfaceModes = true, bool subfigureModes = true) {
        std::size_t faces = 0;
        double area = 0;
        std::vector<double> volumes;
        for (uint32_t i = 0; i < lumps.count; ++i) {
            const MbSolid& solid = *lumps[i].solid;
            const double s = lumps[i].placement.GetScale();
            double v = 0, a = 0;
            ASSERT_TRUE(OcctBridge::MassProperties(solid, v, a));
            faces += solid.GetFacesCount();
            area += a * s * s;
            volumes.push_back(v * s * s * s);
        }
        CheckRead(lumps, faces, closedOneFaceSolids, area, volumes, expectedCentres, tolerance, surfaceModes,
                  subfigureModes);
    }

    // The same against the given faces, total area and volumes.
    void CheckRead(SArray<MbLump>& lumps, std::size_t faces, std::size_t closedOneFaceSolids, double area,
                   std::vector<double> volumes, const std::vector<gp_Pnt>& expectedCentres = {},
                   double tolerance = 1e-6, bool surfaceModes = true, bool subfigureModes = true) {
        std::sort(volumes.begin(), volumes.end());
        for (const Mode& mode : modes) {
            if ((mode.surfaces && !surfaceModes) || (mode.subfigures && !subfigureModes)) continue;
            SCOPED_TRACE(std::string(mode.surfaces ? "surfaces" : "B-rep") +
                         (mode.subfigures ? ", subfigures" : ""));
            FileNameSource source(path_.string(), mode.surfaces, mode.subfigures);
            std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
            ASSERT_TRUE(converter->ExportIGES(&source, lumps, nullptr));
            Read read = ReadWithOcct(path_);
            ASSERT_TRUE(read.ok);
            EXPECT_EQ(read.faceAreas.size(), faces + (mode.surfaces ? closedOneFaceSolids : 0));
            double readArea = 0;
            for (double a : read.faceAreas) readArea += a;
            EXPECT_NEAR(readArea, area, tolerance * area);
            EXPECT_TRUE(read.valid);
            std::sort(read.solidVolumes.begin(), read.solidVolumes.end());
            ASSERT_EQ(read.solidVolumes.size(), volumes.size());
            for (std::size_t i = 0; i < volumes.size(); ++i)
                EXPECT_NEAR(read.solidVolumes[i], volumes[i], tolerance * volumes[i]);
            // Each lump's solid where its placement puts it.
            for (const gp_Pnt& expected : expectedCentres) {
                double nearest = HUGE_VAL;
                for (const gp_Pnt& c : read.centres) nearest = std::min(nearest, c.Distance(expected));
                EXPECT_LT(nearest, 1e-3) << expected.X() << " " << expected.Y() << " " << expected.Z();
            }
        }
    }

    void CheckSolid(MbSolid* solid, std::size_t closedOneFace = 0) {
        Lumps lumps;
        lumps.Add(solid, MbMatrix3D());
        CheckLumps(lumps.list, closedOneFace);
    }

    // Open CASCADE's shape of the lumps written as trimmed surfaces or in B-rep mode; a null shape
    // when not written or read.
    TopoDS_Shape WriteAndRead(SArray<MbLump>& lumps, bool surfaces) {
        FileNameSource source(path_.string(), surfaces, false);
        std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
        IGESControl_Reader reader;
        if (!converter->ExportIGES(&source, lumps, nullptr) ||
            reader.ReadFile(path_.c_str()) != IFSelect_RetDone)
            return TopoDS_Shape();
        reader.TransferRoots();
        return reader.OneShape();
    }

    // Open CASCADE's solids of the lumps written as trimmed surfaces, one per closed shell its sewing
    // makes of them; none when not written or read.
    std::vector<TopoDS_Shape> WriteSurfacesAndSew(SArray<MbLump>& lumps) {
        std::vector<TopoDS_Shape> solids;
        const TopoDS_Shape read = WriteAndRead(lumps, true);
        if (read.IsNull()) return solids;
        for (TopExp_Explorer it(SewnShells(read, 1.0e-5), TopAbs_SHELL); it.More(); it.Next()) {
            ShapeFix_Solid fix(BRepBuilderAPI_MakeSolid(TopoDS::Shell(it.Current())).Solid());
            fix.Perform();
            solids.push_back(fix.Solid());
        }
        return solids;
    }

    // The one solid our reader takes back from the file, with the given number of faces and valid
    // by Open CASCADE's check; null when the file gives another number of solids.
    const MbSolid* ReadBackOneSolid(Convertor3D& converter, Lumps& back, std::size_t faces) {
        FileNameSource in(path_.string());
        EXPECT_TRUE(converter.ImportIGES(&in, back.list, nullptr));
        fs::remove(fs::path(path_).replace_extension(".log"));
        EXPECT_EQ(back.list.count, 1u);
        if (back.list.count != 1) return nullptr;
        const MbSolid& solid = *back.list[0].solid;
        EXPECT_EQ(solid.GetFacesCount(), faces);
        std::string why;
        EXPECT_TRUE(OcctBridge::CheckSolid(solid, &why)) << why;
        return &solid;
    }

    fs::path path_;
};

TEST_F(IGESExportOcct, Box) {
    CheckSolid(CreateBoxSolid(MbPlacement3D(), 40, 30, 20));
}
TEST_F(IGESExportOcct, Cylinder) {
    CheckSolid(CreateCylinderSolid(MbPlacement3D(), 8, 25));
}
TEST_F(IGESExportOcct, TruncatedCone) {
    CheckSolid(CreateConeSolid(MbPlacement3D(), 10, 4, 20));
}
TEST_F(IGESExportOcct, PointedCone) {
    CheckSolid(CreateConeSolid(MbPlacement3D(), 10, 0, 20));
}
TEST_F(IGESExportOcct, Sphere) {
    CheckSolid(CreateSphereSolid(MbPlacement3D(), 10));
}
TEST_F(IGESExportOcct, Torus) {
    CheckSolid(CreateTorusSolid(MbPlacement3D(), 12, 3), 1);
}

// Caps bounded by an arc of 300 degrees whose widest points fall between any eight even steps
// along it: the patch a cap is written on reaches them, so the cap keeps its whole area, the
// circle's segment r^2 (a - sin a) / 2.
TEST_F(IGESExportOcct, CapOfAnArcReachesItsWidestPoints) {
    const double a0 = 10.0 * Math::PI / 180.0, turn = 300.0 * Math::PI / 180.0;
    const std::vector<ProfileCorner> cut = {
        {MbCartPoint(10 * std::cos(a0), 10 * std::sin(a0)), turn},
        {MbCartPoint(10 * std::cos(a0 + turn), 10 * std::sin(a0 + turn))}};
    Lumps lumps;
    lumps.Add(CreateExtrudedSolid(MbPlacement3D(), cut, 5), MbMatrix3D());
    CheckLumps(lumps.list, 0);
    const double cap = 50.0 * (turn - std::sin(turn));
    FileNameSource source(path_.string(), true, false);
    std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
    ASSERT_TRUE(converter->ExportIGES(&source, lumps.list, nullptr));
    const Read read = ReadWithOcct(path_);
    EXPECT_EQ(std::count_if(read.faceAreas.begin(), read.faceAreas.end(),
                            [cap](double area) { return std::fabs(area - cap) < 1e-6 * cap; }),
              2);
}

// Faces that no loop bounds, a whole sphere and a whole torus: B-rep mode writes each solid as a
// 186 bounded by seams and poles, which Open CASCADE reads as the solid of its closed form.
TEST_F(IGESExportOcct, WholeFacesAreWrittenAsBRepSolids) {
    const double pi = Math::PI;
    const struct {
        const char* name;
        MbSurface* surface;
        double volume;
    } cases[] = {{"sphere", new MbSphereSurface(10, MbPlacement3D()), 4.0 / 3.0 * pi * 1000},
                 {"torus", new MbTorusSurface(12, 3, MbPlacement3D()), 2 * pi* pi * 12 * 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* shell = new MbFaceShell();
        shell->AddFace(*new MbFace(*c.surface, true));
        shell->SetClosed(true);
        Lumps lumps;
        lumps.Add(new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true)), MbMatrix3D());
        const TopoDS_Shape shape = WriteAndRead(lumps.list, false);
        std::size_t solids = 0;
        for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next(), ++solids) {
            EXPECT_TRUE(BRepCheck_Analyzer(it.Current()).IsValid());
            GProp_GProps props;
            BRepGProp::VolumeProperties(it.Current(), props);
            EXPECT_NEAR(props.Mass(), c.volume, 1e-6 * c.volume);
        }
        EXPECT_EQ(solids, 1u);
        // The solid is written as it was: the loops are the copy's.
        EXPECT_EQ(lumps.list[0].solid->GetFace(0)->GetLoopsCount(), 0u);
    }
}

// Half balls: a sphere's face on half a turn, from pole to pole, and the disc through the axis. Its
// edges are the same circle whichever half the face is, so only the boundary's sense in the
// surface's parameters tells it; the 120 swaps the kernel's parameters, and its trimmed surface
// (with the loop run as the kernel runs it) came back from Open CASCADE as the other half. Judged
// by the closed forms: area 3 pi r^2, volume 2/3 pi r^3 and the centre 3/8 r from the disc, on
// either side of the sphere's seam.
TEST_F(IGESExportOcct, HalfBallsAreReadOnTheirOwnSide) {
    const double pi = Math::PI, half = 0.5 * pi, r = 10;
    for (const double start : {0.0, half, pi, 1.5 * pi}) {
        SCOPED_TRACE(start);
        const MbVector3D x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        const MbCartPoint3D o(0, 0, 0);
        // The meridians at u = start and at the half turn, each from the south pole to the north.
        const auto meridian = [&](double u) {
            const MbVector3D to = x * std::cos(u) + y * std::sin(u), side = z | to;
            return new MbArc3D(MbPlacement3D(o, -z, to, side * -1.0, false), r, pi);
        };
        auto* south = new MbVertex(o - z * r);
        auto* north = new MbVertex(o + z * r);
        auto* first = new MbCurveEdge(*south, *north, *meridian(start), true);
        auto* second = new MbCurveEdge(*south, *north, *meridian(start + pi), true);
        const auto pole = [](MbVertex& v) {
            return new MbCurveEdge(v, v, *new MbLineSegment3D(v.GetCartPoint(), v.GetCartPoint()), true);
        };
        const double end = start + pi;
        MbFace* ball = MakeFace(
            *new MbSphereSurface(r, MbPlacement3D()),
            {{pole(*south), true, new MbLineSegment(MbCartPoint(start, -half), MbCartPoint(end, -half))},
             {second, true, new MbLine(MbCartPoint(end, -half), MbVector(0, 1))},
             {pole(*north), false, new MbLineSegment(MbCartPoint(start, half), MbCartPoint(end, half))},
             {first, false, new MbLine(MbCartPoint(start, -half), MbVector(0, 1))}});
        // The disc in the plane of the first meridian and the axis, facing away from the ball.
        const MbVector3D to = x * std::cos(start) + y * std::sin(start);
        MbFace* disc = MakeFace(*new MbPlane(MbPlacement3D(o, to | z, to)),
                                {{first, true, new MbArc(MbCartPoint(0, 0), MbVector(0, -r), MbVector(r, 0), 0, pi)},
                                 {second, false, new MbArc(MbCartPoint(0, 0), MbVector(0, -r), MbVector(-r, 0), 0, pi)}});
        Lumps lumps;
        lumps.Add(MakeSolid({ball, disc}), MbMatrix3D());
        // Either half with the disc is a closed solid of that volume: its centre tells them apart.
        const double middle = start + half, reach = 3.0 / 8.0 * r;
        CheckRead(lumps.list, 2, 0, 3 * pi * r * r, {2.0 / 3.0 * pi * r * r * r},
                  {gp_Pnt(reach * std::cos(middle), reach * std::sin(middle), 0)});
    }
}

// Sides on extrusions and revolutions of plane curves: 2D segments and half circles on the
// profile's placement, and offsets of such curves, all written as lines and arcs (an extrusion of
// the offset arc's rational form is read 0.8% short in area, 0.5% in the slot's volume). The
// slot's half cylinders are tabulated cylinders of arcs, whose boundaries run u over [0, 1]
// (with the arc's angle, readers put them a factor pi too far).
TEST_F(IGESExportOcct, ProfilesOfPlaneCurves) {
    const double pi = Math::PI;
    const std::vector<ProfileCorner> slot = {
        {MbCartPoint(0, -5), -pi}, {MbCartPoint(0, 5)}, {MbCartPoint(20, 5), -pi}, {MbCartPoint(20, -5)}};
    const std::vector<ProfileCorner> bulged = {
        {MbCartPoint(10, 0)}, {MbCartPoint(20, 0), pi}, {MbCartPoint(20, 10)}, {MbCartPoint(10, 10)}};
    const MbPlacement3D place(MbCartPoint3D(3, -2, 7), MbVector3D(1, 2, 2), MbVector3D(2, -1, 0));
    for (const ProfileCurves curves : {ProfileCurves::Plane, ProfileCurves::PlaneOffset}) {
        SCOPED_TRACE(curves == ProfileCurves::Plane ? "plane curves" : "offsets");
        Lumps extruded, revolved;
        extruded.Add(CreateExtrudedSolid(place, slot, 8, curves), MbMatrix3D());
        revolved.Add(CreateRevolvedSolid(place, bulged, pi / 2, curves), MbMatrix3D());
        CheckLumps(extruded.list, 0);
        CheckLumps(revolved.list, 0);
    }
}

// Plane faces bounded by circles and arcs: the loops (B-rep mode) and the boundaries (surface mode)
// carry the plane curves' exact images, so Open CASCADE does not project the edges itself (a fit
// of its own, 1e-6 off in a cylinder's volume, 5e-6 in its caps' areas). Its solid, integrated
// finely, holds the closed forms' volume and cap areas. In B-rep mode the 2D curves run with the
// written edge curves (an arc's by its angle), so that Open CASCADE pairs no curves of other
// parametrisations: each arc's 2D curve on a cap lies on the arc at the arc's own parameters,
// within 1e-9 of the radius. In surface mode each edge's model-space curve runs the way its
// boundary does, so that Open CASCADE pairs it with the 2D curve in its place (a circle paired the
// other way round is off by its diameter: the cylinder came back a third short). The caps' edges
// carry no 2D curves of their own, as read from a STEP file.
TEST_F(IGESExportOcct, PlaneFacesBoundedByArcsKeepTheirArea) {
    const double pi = Math::PI;
    const std::vector<ProfileCorner> slot = {
        {MbCartPoint(0, -5), -pi}, {MbCartPoint(0, 5)}, {MbCartPoint(20, 5), -pi}, {MbCartPoint(20, -5)}};
    const struct {
        const char* name;
        MbSolid* solid;
        double cap, height;
    } cases[] = {{"cylinder", CreateCylinderSolid(MbPlacement3D(), 8, 25), pi * 64, 25},
                 {"slot", CreateExtrudedSolid(MbPlacement3D(), slot, 8), 200 + pi * 25, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t f = 0; f < c.solid->GetFacesCount(); ++f) {
            const MbFace& face = *c.solid->GetFace(f);
            if (face.GetSurface().IsA() != st_Plane) continue;
            for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
                for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e)
                    face.GetLoop(l)->GetOrientedEdge(e)->SetCurve2D(nullptr);
        }
        Lumps lumps;
        lumps.Add(c.solid, MbMatrix3D());
        {
            SCOPED_TRACE("surfaces");
            const std::vector<TopoDS_Shape> solids = WriteSurfacesAndSew(lumps.list);
            ASSERT_EQ(solids.size(), 1u);
            EXPECT_NEAR(std::fabs(Measure(solids[0], false).Mass()), c.cap * c.height,
                        1e-8 * c.cap * c.height);
            int caps = 0;
            for (TopExp_Explorer face(solids[0], TopAbs_FACE); face.More(); face.Next())
                caps += std::fabs(Area(face.Current()) - c.cap) < 1e-8 * c.cap;
            EXPECT_EQ(caps, 2);
            // Each edge's 2D and model-space curves agree at their parameters: a circle paired the
            // other way round is off by its diameter, and the edge takes that as its tolerance.
            double tolerance = 0;
            for (TopExp_Explorer edge(solids[0], TopAbs_EDGE); edge.More(); edge.Next())
                tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(edge.Current())));
            EXPECT_LT(tolerance, 1e-4);
        }
        const TopoDS_Shape shape = WriteAndRead(lumps.list, false);
        TopExp_Explorer solid(shape, TopAbs_SOLID);
        ASSERT_TRUE(solid.More());
        EXPECT_NEAR(Measure(solid.Current(), false).Mass(), c.cap * c.height, 1e-8 * c.cap * c.height);
        int caps = 0, arcs = 0;
        for (TopExp_Explorer face(solid.Current(), TopAbs_FACE); face.More(); face.Next()) {
            if (std::fabs(Area(face.Current()) - c.cap) >= 1e-8 * c.cap) continue;
            ++caps;
            const TopoDS_Face& cap = TopoDS::Face(face.Current());
            const Handle(Geom_Surface) surface = BRep_Tool::Surface(cap);
            for (TopExp_Explorer edge(cap, TopAbs_EDGE); edge.More(); edge.Next()) {
                double t1, t2, s1, s2;
                const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(edge.Current()), t1, t2);
                const auto circle = Handle(Geom_Circle)::DownCast(curve);
                if (circle.IsNull()) continue;
                ++arcs;
                const Handle(Geom2d_Curve) curve2D =
                    BRep_Tool::CurveOnSurface(TopoDS::Edge(edge.Current()), cap, s1, s2);
                ASSERT_FALSE(curve2D.IsNull());
                double off = 0;
                for (int i = 0; i <= 64; ++i) {
                    const double t = t1 + (t2 - t1) * i / 64;
                    const gp_Pnt2d uv = curve2D->Value(t);
                    off = std::max(off, surface->Value(uv.X(), uv.Y()).Distance(circle->Value(t)));
                }
                EXPECT_LT(off, 1e-9 * circle->Radius());
            }
        }
        EXPECT_EQ(caps, 2);
        EXPECT_GT(arcs, 0);
    }
}

// A file's 2D curve on a small part: the exact image over the edge curve's range [t1, t2], bowed
// across by off in the middle, as a fit to the file's tolerance bends it.
MbCurve* Bowed(const MbCurve& exact, double t1, double t2, double off) {
    MbCartPoint a, b;
    exact.PointOn(t1, a);
    exact.PointOn(t2, b);
    const MbVector run = b - a;
    const double length = std::hypot(run.x, run.y);
    const MbVector across = MbVector(-run.y, run.x) * (2 * off / length);
    const MbCartPoint points[3] = {a, a + run * 0.5 + across, b};
    const double weights[3] = {1, 1, 1}, knots[6] = {t1, t1, t1, t2, t2, t2};
    auto* bowed = new MbNurbs();
    bowed->SetData().Init(3, false, points, weights, 3, knots, 6);
    return bowed;
}

// A frustum and a cylinder 0.3 mm across whose side faces carry 2D curves that are fits, 1e-5 off
// the exact images of their circles and generators. The writer gives the exact images (straight in
// the surfaces' parameters) and has readers take the lines and arcs as they are, so Open CASCADE's
// sewn solid has the closed-form volume pi h (r0^2 + r0 r1 + r1^2) / 3, and its side face the area
// pi (r0 + r1) s of slant s; the fits took 1e-5 of them, and the 3D curves Open CASCADE builds of
// 2D curves to its own 1e-5 a part in 1e-6.
TEST_F(IGESExportOcct, FittedCurvesOnConesAreWrittenExact) {
    const struct {
        const char* name;
        double r0, r1, h;
    } cases[] = {{"frustum", 0.15, 0.08, 0.2}, {"cylinder", 0.15, 0.15, 0.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MbSolid* solid = c.r0 == c.r1 ? CreateCylinderSolid(MbPlacement3D(), c.r0, c.h)
                                      : CreateConeSolid(MbPlacement3D(), c.r0, c.r1, c.h);
        int bowed = 0;
        for (std::size_t f = 0; f < solid->GetFacesCount(); ++f) {
            const MbFace& face = *solid->GetFace(f);
            if (face.GetSurface().IsA() == st_Plane) continue;
            for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
                for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                    MbOrientedEdge& coedge = *face.GetLoop(l)->GetOrientedEdge(e);
                    const MbCurve3D& curve = coedge.GetCurveEdge().GetCurve();
                    if (!coedge.GetCurve2D()) continue;
                    coedge.SetCurve2D(Bowed(*coedge.GetCurve2D(), curve.GetTMin(), curve.GetTMax(), 1e-5));
                    ++bowed;
                }
        }
        EXPECT_EQ(bowed, 4);
        Lumps lumps;
        lumps.Add(solid, MbMatrix3D());
        const double volume = Math::PI * c.h * (c.r0 * c.r0 + c.r0 * c.r1 + c.r1 * c.r1) / 3;
        const double side = Math::PI * (c.r0 + c.r1) * std::hypot(c.h, c.r0 - c.r1);
        const std::vector<TopoDS_Shape> solids = WriteSurfacesAndSew(lumps.list);
        ASSERT_EQ(solids.size(), 1u);
        EXPECT_TRUE(BRepCheck_Analyzer(solids[0]).IsValid());
        EXPECT_NEAR(std::fabs(Measure(solids[0], false).Mass()), volume, 1e-9 * volume);
        int sides = 0;
        for (TopExp_Explorer face(solids[0], TopAbs_FACE); face.More(); face.Next())
            sides += std::fabs(Area(face.Current()) - side) < 1e-9 * side;
        EXPECT_EQ(sides, 1);
    }
}

// Faces that reach a pole: their boundaries give the pole no 2D curve, as it has no model-space
// curve, for readers pair the two lists one by one. Given one 2D curve more, Open CASCADE built
// every edge's model-space curve anew from the 2D ones to its own 1e-5, past the file's
// resolution, and at that resolution such faces no longer sewed with their neighbours (two-face
// shells of a part's cylinders). Here each edge keeps the resolution and the faces sew into one
// closed shell whose volume is the ball's.
TEST_F(IGESExportOcct, FacesAtPolesSewAtTheResolution) {
    constexpr double r = 10, resolution = 1e-6;
    const double volume = 4 * Math::PI * r * r * r / 3;
    Lumps lumps;
    lumps.Add(CreateSphereSolid(MbPlacement3D(), r), MbMatrix3D());
    const TopoDS_Shape shape = WriteAndRead(lumps.list, true);
    ASSERT_FALSE(shape.IsNull());
    double tolerance = 0;
    for (TopExp_Explorer edge(shape, TopAbs_EDGE); edge.More(); edge.Next())
        if (!BRep_Tool::Degenerated(TopoDS::Edge(edge.Current())))
            tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(edge.Current())));
    EXPECT_LE(tolerance, resolution);
    TopExp_Explorer shell(SewnShells(shape, resolution), TopAbs_SHELL);
    ASSERT_TRUE(shell.More());
    EXPECT_TRUE(BRep_Tool::IsClosed(shell.Current()));
    ShapeFix_Solid fix(BRepBuilderAPI_MakeSolid(TopoDS::Shell(shell.Current())).Solid());
    fix.Perform();
    EXPECT_NEAR(std::fabs(Measure(fix.Solid(), false).Mass()), volume, 1e-9 * volume);
    shell.Next();
    EXPECT_FALSE(shell.More());
}

// A segment of a ball of radius R cut off by a plane at distance d from its centre, the plane
// tilted, the circle where they meet a rational spline (quarter arcs joined at double knots) whose
// 2D curve on the ball is its image interpolated in one go through thousands of points, as files
// give them. The writer fits that image again between the joints: Open CASCADE and our reader read
// back the cap's area 2 pi R (R - d) and the segment's volume pi (R - d)^2 (2 R + d) / 3 (written
// as it was, Open CASCADE's cap came 1.9e-4 large and our reader's volume 7e-4 short), and at
// the circle's pace as lightly as STEP's 2D curves.
TEST_F(IGESExportOcct, DenseImageOfSplineOnBallIsFittedAgain) {
    const double radius = 10, d = 8, lean = 20 * Math::PI / 180;
    const MbVector3D axis(-std::cos(lean), 0, std::sin(lean)), across(0, 1, 0);
    MbRef<MbNurbs3D> circle(NurbsCurveOf(MbCircle3D(MbPlacement3D(MbCartPoint3D() + axis * d, axis, across),
                                                    std::sqrt(radius * radius - d * d))));
    ASSERT_TRUE(circle);
    auto* ball = new MbSphereSurface(MbCartPoint3D(), radius);
    // The image interpolated through points on the circle at equal steps of its parameter.
    constexpr int samples = 3000;
    SArray<MbCartPoint> points;
    SArray<double> params;
    for (int i = 0; i <= samples; ++i) {
        const double t = circle->GetTMin() + (circle->GetTMax() - circle->GetTMin()) * i / samples;
        MbCartPoint3D p;
        circle->PointOn(t, p);
        points.Add(MbCartPoint(std::atan2(p.y, p.x) + (p.y < 0 ? Math::PI2 : 0), std::asin(p.z / radius)));
        params.Add(t);
    }
    MbRef<MbNurbs> image(new MbNurbs());
    ASSERT_TRUE(image->CreateNURBS4(points, params, false));
    auto* edge = new MbCurveEdge(*circle, true);
    auto* cap = new MbFace(*ball, true);
    auto* onCap = new MbOrientedEdge(*edge, true);
    onCap->SetCurve2D(image.get());
    auto* loop = new MbLoop();
    loop->AddEdge(*onCap);
    cap->AddLoop(*loop);
    auto* flat = new MbFace(*new MbPlane(MbPlacement3D(MbCartPoint3D() + axis * d, axis, across)), false);
    loop = new MbLoop();
    loop->AddEdge(*new MbOrientedEdge(*edge, false));
    flat->AddLoop(*loop);
    auto* shell = new MbFaceShell();
    shell->AddFace(*cap);
    shell->AddFace(*flat);
    shell->SetClosed(true);
    Lumps lumps;
    lumps.Add(new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true)), MbMatrix3D());
    const double h = radius - d, capArea = 2 * Math::PI * radius * h;
    const double volume = Math::PI * h * h * (2 * radius + d) / 3;
    for (const bool surfaces : {true, false}) {
        SCOPED_TRACE(surfaces ? "surfaces" : "B-rep");
        FileNameSource out(path_.string(), surfaces, false);
        std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
        ASSERT_TRUE(converter->ExportIGES(&out, lumps.list, nullptr));
        const Read read = ReadWithOcct(path_);
        ASSERT_TRUE(read.ok);
        ASSERT_EQ(read.faceAreas.size(), 2u);
        const double occtCap = std::max(read.faceAreas[0], read.faceAreas[1]);
        EXPECT_NEAR(occtCap, capArea, 1e-7 * capArea);
        ASSERT_EQ(read.solidVolumes.size(), 1u);
        EXPECT_NEAR(read.solidVolumes[0], volume, 1e-7 * volume);
        // And as light as STEP's: a cubic of at most kPacedFits' poles on each of the circle's
        // quarter spans (written in one go, 249 poles).
        EXPECT_LE(read.mostPoles2D, kPacedFits[0].second * 4);
        Lumps back;
        const MbSolid* solid = ReadBackOneSolid(*converter, back, 2);
        ASSERT_NE(solid, nullptr);
        double v = 0, a = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*solid, v, a));
        EXPECT_NEAR(v, volume, 1e-7 * volume);
    }
}

// A cylinder's side face whose loop lacks the 2D curve of one edge (a circle or a seam), or of
// every edge, as a file may leave it: the writer gives those edges their images, on the same turn
// as their neighbours, so Open CASCADE takes the whole loop as written and does not project it
// itself (it put a ring a period off, and the face crossed itself). The sewn solid is valid, of
// volume pi r^2 h, and its side face has the area 2 pi r h. The circles start away from the axes,
// on a turned placement.
TEST_F(IGESExportOcct, LoopLackingTwoDimensionalCurvesIsJoined) {
    const double r = 2.5, h = 5.0;
    const MbPlacement3D turned(MbCartPoint3D(1, 2, 3), MbVector3D(0, 0, 1), MbVector3D(0.6, 0.8, 0));
    // The coedge without its 2D curve, or 4 for all of them.
    for (std::size_t lacking = 0; lacking <= 4; ++lacking) {
        SCOPED_TRACE(lacking);
        MbSolid* solid = CreateCylinderSolid(turned, r, h);
        for (std::size_t f = 0; f < solid->GetFacesCount(); ++f) {
            const MbFace& face = *solid->GetFace(f);
            if (face.GetSurface().IsA() != st_CylinderSurface) continue;
            ASSERT_EQ(face.GetLoop(0)->GetEdgesCount(), 4u);
            for (std::size_t e = 0; e < 4; ++e)
                if (lacking == 4 || e == lacking) face.GetLoop(0)->GetOrientedEdge(e)->SetCurve2D(nullptr);
        }
        Lumps lumps;
        lumps.Add(solid, MbMatrix3D());
        const std::vector<TopoDS_Shape> solids = WriteSurfacesAndSew(lumps.list);
        ASSERT_EQ(solids.size(), 1u);
        EXPECT_TRUE(BRepCheck_Analyzer(solids[0]).IsValid());
        const double volume = Math::PI * r * r * h, side = 2 * Math::PI * r * h;
        EXPECT_NEAR(std::fabs(Measure(solids[0], false).Mass()), volume, 1e-9 * volume);
        int sides = 0;
        for (TopExp_Explorer face(solids[0], TopAbs_FACE); face.More(); face.Next())
            sides += std::fabs(Area(face.Current()) - side) < 1e-9 * side;
        EXPECT_EQ(sides, 1);
    }
}

// A circle of radius r about the origin as a clamped rational quadratic of nine poles: closed
// because its ends meet, not periodic.
struct RationalCircle {
    static constexpr double knots[12] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    MbCartPoint poles[9];
    double weights[9];

    explicit RationalCircle(double r) {
        const double corners[9][2] = {{1, 0},   {1, 1},  {0, 1},  {-1, 1}, {-1, 0},
                                      {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
        for (uint32_t j = 0; j < 9; ++j) {
            poles[j] = MbCartPoint(r * corners[j][0], r * corners[j][1]);
            weights[j] = j % 2 ? std::sqrt(0.5) : 1.0;
        }
    }
};

// The side of a cylinder of height h on the circle, from z = 0: closed in u as the circle is.
MbSplineSurface* CylinderSide(const RationalCircle& circle, double h) {
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(2, 9);
    weights.SetSize(2, 9);
    for (uint32_t j = 0; j < 9; ++j)
        for (uint32_t i = 0; i < 2; ++i) {
            points(i, j) = MbCartPoint3D(circle.poles[j].x, circle.poles[j].y, h * i);
            weights(i, j) = circle.weights[j];
        }
    SArray<double> uKnots, vKnots;
    for (double k : RationalCircle::knots) uKnots.Add(k);
    for (double k : {0.0, 0.0, 1.0, 1.0}) vKnots.Add(k);
    return new MbSplineSurface(3, 2, false, false, points, weights, uKnots, vKnots);
}

// A cylinder of radius r and height h whose side is a clamped rational spline, closed in u because
// its ends meet (not periodic), bounded by its two circles alone: a band without a seam, as files
// give it, its circles without 2D curves on it. The writer gives them their projections, which run
// on across the seam of the closed direction (each ran back to its start, bounding nothing, and
// readers made faces of no area and open shells of it). The discs carry their circles' exact 2D
// curves. Open CASCADE reads every mode as three faces of area 2 pi r (r + h) and one valid solid
// of volume pi r^2 h; our own reader reads back one valid solid of three faces and that volume.
TEST_F(IGESExportOcct, BandOfClosedSplineBetweenTwoCirclesReadsBackWhole) {
    const double r = 4, h = 7;
    const RationalCircle rim(r);
    auto* side = CylinderSide(rim, h);
    ASSERT_TRUE(side->IsUClosed());
    ASSERT_FALSE(side->IsUPeriodic());
    auto* bottom = new MbCurveEdge(*CurveU(*side, 0.0), true);
    auto* top = new MbCurveEdge(*CurveU(*side, 1.0), true);
    auto disc = [&](double z, bool sense, MbCurveEdge* edge) {
        auto* loop = new MbLoop();
        auto* use = new MbOrientedEdge(*edge, sense);
        auto* circle = new MbNurbs();
        circle->SetData().Init(3, false, rim.poles, rim.weights, 9, RationalCircle::knots, 12);
        use->SetCurve2D(circle);
        loop->AddEdge(*use);
        auto* face = new MbFace(
            *new MbPlane(MbPlacement3D(MbCartPoint3D(0, 0, z), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0))),
            sense);
        face->AddLoop(*loop);
        return face;
    };
    auto* band = new MbFace(*side, true);
    for (auto [edge, orientation] : {std::pair(bottom, true), std::pair(top, false)}) {
        auto* loop = new MbLoop();
        loop->AddEdge(*new MbOrientedEdge(*edge, orientation));
        band->AddLoop(*loop);
    }
    auto* shell = new MbFaceShell();
    shell->AddFace(*band);
    shell->AddFace(*disc(0, false, bottom));
    shell->AddFace(*disc(h, true, top));
    shell->SetClosed(true);
    Lumps lumps;
    lumps.Add(new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true)), MbMatrix3D());
    const double volume = Math::PI * r * r * h;
    {
        // The solid written, as it is: its band takes a seam for Open CASCADE.
        double v = 0, a = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*lumps.list[0].solid, v, a));
        EXPECT_NEAR(v, volume, 1e-9 * volume);
        EXPECT_NEAR(a, 2 * Math::PI * r * (r + h), 1e-9 * volume);
        EXPECT_TRUE(OcctBridge::CheckSolid(*lumps.list[0].solid, nullptr));
    }
    CheckRead(lumps.list, 3, 0, 2 * Math::PI * r * (r + h), {volume});
    for (const bool surfaces : {true, false}) {
        SCOPED_TRACE(surfaces ? "our reader, surfaces" : "our reader, B-rep");
        FileNameSource out(path_.string(), surfaces, false);
        std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
        ASSERT_TRUE(converter->ExportIGES(&out, lumps.list, nullptr));
        Lumps back;
        const MbSolid* solid = ReadBackOneSolid(*converter, back, 3);
        ASSERT_NE(solid, nullptr);
        double v = 0, a = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*solid, v, a));
        EXPECT_NEAR(v, volume, 1e-6 * volume);
    }
}

// A cylinder of radius r and height h whose side is two half faces on one clamped rational spline,
// closed in u because its ends meet (not periodic), which meet along the spline's ends (u = 0, and
// u = 4 for the second half) and along u = 2; as a file may give them, no edge of the side carries
// a 2D curve. B-rep mode gives each side loop the images of its edges joined into one run within
// the surface's range: Open CASCADE's own projection put the line at the ends on the same side for
// both halves, and one half crossed itself. Every mode reads back one valid solid of the volume
// pi r^2 h and the area 2 pi r (r + h).
TEST_F(IGESExportOcct, HalvesOfClosedSplineMeetingAtItsEndsReadBackWhole) {
    const double r = 3, h = 5;
    auto* side = CylinderSide(RationalCircle(r), h);
    ASSERT_TRUE(side->IsUClosed());
    ASSERT_FALSE(side->IsUPeriodic());
    // Vertices at u = 0 and u = 2, bottom and top; half circles along u, lines along v.
    MbVertex* corner[2][2];
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) corner[u][v] = new MbVertex(MbCartPoint3D(u ? -r : r, 0, v * h));
    const auto edge = [](MbVertex& from, MbVertex& to, MbCurve3D* curve) {
        return new MbCurveEdge(from, to, *curve, true);
    };
    MbCurveEdge* halves[2][2]; // [which half][bottom, top]
    for (int half = 0; half < 2; ++half)
        for (int v = 0; v < 2; ++v)
            halves[half][v] = edge(*corner[half][v], *corner[1 - half][v], CurveU(*side, v, 2.0 * half, 2.0 * half + 2));
    MbCurveEdge* lines[2] = {edge(*corner[0][0], *corner[0][1], CurveV(*side, 0, 0, 1)),
                             edge(*corner[1][0], *corner[1][1], CurveV(*side, 2, 0, 1))};
    auto* shell = new MbFaceShell();
    for (int half = 0; half < 2; ++half) {
        // Up the side at the half's end, back along the top, down at its start.
        auto* loop = new MbLoop();
        loop->AddEdge(*new MbOrientedEdge(*halves[half][0], true));
        loop->AddEdge(*new MbOrientedEdge(*lines[1 - half], true));
        loop->AddEdge(*new MbOrientedEdge(*halves[half][1], false));
        loop->AddEdge(*new MbOrientedEdge(*lines[half], false));
        auto* face = new MbFace(*side, true);
        face->AddLoop(*loop);
        shell->AddFace(*face);
    }
    for (int v = 0; v < 2; ++v) {
        auto* loop = new MbLoop();
        for (int k = 0; k < 2; ++k)
            loop->AddEdge(*new MbOrientedEdge(*halves[v ? k : 1 - k][v], v == 1));
        auto* face = new MbFace(
            *new MbPlane(MbPlacement3D(MbCartPoint3D(0, 0, v * h), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0))),
            v == 1);
        face->AddLoop(*loop);
        shell->AddFace(*face);
    }
    shell->SetClosed(true);
    Lumps lumps;
    lumps.Add(new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true)), MbMatrix3D());
    const double volume = Math::PI * r * r * h, area = 2 * Math::PI * r * (r + h);
    {
        double v = 0, a = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*lumps.list[0].solid, v, a));
        ASSERT_NEAR(v, volume, 1e-9 * volume);
        std::string why;
        ASSERT_TRUE(OcctBridge::CheckSolid(*lumps.list[0].solid, &why)) << why;
    }
    CheckRead(lumps.list, 4, 0, area, {volume});
    FileNameSource out(path_.string(), false, false);
    std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
    ASSERT_TRUE(converter->ExportIGES(&out, lumps.list, nullptr));
    Lumps back;
    const MbSolid* solid = ReadBackOneSolid(*converter, back, 4);
    ASSERT_NE(solid, nullptr);
    double v = 0, a = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(*solid, v, a));
    EXPECT_NEAR(v, volume, 1e-6 * volume);
}

// A box of 40 x 30 x 20 whose top face lies on a flat spline patch that stops short of the face's
// edges by the given length on every side, as files give faces whose edges lie a little off their
// surfaces: the face's boundary runs past the patch's range. Within the writer's tolerance the
// patch is written over its own range as the spline it is (2 x 2 poles, not a fitted net), and
// Open CASCADE in every mode and our reader read back the box closed and valid, of volume 24000
// and area 5200. A face that runs a millimetre past asks for surface that is not there: the export
// fails and leaves no file.
TEST_F(IGESExportOcct, FaceRunningPastItsSurfacesRange) {
    const double w = 40, d = 30, h = 20;
    for (const double gap : {1.0e-5, 1.0}) {
        SCOPED_TRACE(gap);
        MbSolid* box = CreateBoxSolid(MbPlacement3D(), w, d, h);
        int top = 0;
        for (std::size_t f = 0; f < box->GetFacesCount(); ++f) {
            MbFace& face = *box->GetFace(f);
            MbCartPoint3D p;
            const MbCurve3D& edge = face.GetLoop(0)->GetOrientedEdge(0)->GetCurveEdge().GetCurve();
            edge.PointOn(0.5 * (edge.GetTMin() + edge.GetTMax()), p);
            if (std::fabs(p.z - h) > 1e-9) continue;
            ++top;
            auto corner = [&](int r, int c) {
                return MbCartPoint3D(gap + c * (w - 2 * gap), gap + r * (d - 2 * gap), h);
            };
            face.ChangeCarrier(face.GetSurface(), *BezierPatch(2, 2, corner));
            face.SetSameSense(true); // the patch's normal is the face's, outward
            for (std::size_t e = 0; e < face.GetLoop(0)->GetEdgesCount(); ++e)
                face.GetLoop(0)->GetOrientedEdge(e)->SetCurve2D(nullptr);
        }
        ASSERT_EQ(top, 1);
        Lumps lumps;
        lumps.Add(box, MbMatrix3D());
        if (gap > 0.1) {
            for (const bool surfaces : {true, false}) {
                FileNameSource source(path_.string(), surfaces, false);
                std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
                EXPECT_FALSE(converter->ExportIGES(&source, lumps.list, nullptr));
                EXPECT_FALSE(fs::exists(path_));
            }
            continue;
        }
        const double area = 2 * (w * d + w * h + d * h), volume = w * d * h;
        CheckRead(lumps.list, 6, 0, area, {volume});
        for (const bool surfaces : {true, false}) {
            SCOPED_TRACE(surfaces ? "surfaces" : "B-rep");
            FileNameSource out(path_.string(), surfaces, false);
            std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
            ASSERT_TRUE(converter->ExportIGES(&out, lumps.list, nullptr));
            IGESControl_Reader reader;
            ASSERT_EQ(reader.ReadFile(path_.c_str()), IFSelect_RetDone);
            reader.TransferRoots();
            int patches = 0;
            for (TopExp_Explorer face(reader.OneShape(), TopAbs_FACE); face.More(); face.Next()) {
                const auto spline =
                    Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(TopoDS::Face(face.Current())));
                if (spline.IsNull() || std::fabs(Area(face.Current()) - w * d) > 1e-6 * w * d) continue;
                ++patches;
                EXPECT_EQ(spline->NbUPoles() * spline->NbVPoles(), 4);
            }
            EXPECT_EQ(patches, 1);
            Lumps back;
            const MbSolid* solid = ReadBackOneSolid(*converter, back, 6);
            ASSERT_NE(solid, nullptr);
            double v = 0, a = 0;
            ASSERT_TRUE(OcctBridge::MassProperties(*solid, v, a));
            EXPECT_NEAR(v, volume, 1e-6 * volume);
            EXPECT_NEAR(a, area, 1e-6 * area);
        }
    }
}

// A box of 40 x 30 x 20 whose top face's plane is lifted 0.01 mm off its edges, as files give
// faces whose edges lie a few hundredths off their surfaces. Written as trimmed surfaces, each
// boundary gives the edges as model-space curves and their images on the surface; our reader
// takes the model-space curves where the images part from them, so the faces on either side of
// an edge meet (on the images alone the top face met no side, and the shell was open). It reads
// one closed, valid solid of 6 faces and 12 edges, whose volume lies between the box's and that of
// the box 0.01 higher; so does Open CASCADE.
TEST_F(IGESExportOcct, EdgesOffTheirSurfaceReadBackJoined) {
    const double w = 40, d = 30, h = 20, lift = 0.01;
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), w, d, h);
    int top = 0;
    for (std::size_t f = 0; f < box->GetFacesCount(); ++f) {
        MbFace& face = *box->GetFace(f);
        MbVector3D normal;
        face.GetSurface().Normal(0, 0, normal);
        MbCartPoint3D p;
        face.GetSurface().PointOn(0, 0, p);
        if (std::fabs(p.z - h) > 1e-9 || std::fabs(normal.z) < 0.5) continue;
        ++top;
        MbSurface* lifted = face.GetSurface().Duplicate();
        lifted->Move(MbVector3D(0, 0, lift));
        face.ChangeCarrier(face.GetSurface(), *lifted);
    }
    ASSERT_EQ(top, 1);
    Lumps lumps;
    lumps.Add(box, MbMatrix3D());
    const double low = w * d * h, high = w * d * (h + lift);
    FileNameSource out(path_.string(), true, false);
    std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
    ASSERT_TRUE(converter->ExportIGES(&out, lumps.list, nullptr));
    const Read occt = ReadWithOcct(path_);
    ASSERT_EQ(occt.solidVolumes.size(), 1u);
    EXPECT_TRUE(occt.valid);
    EXPECT_GE(occt.solidVolumes[0], low - 1e-9 * low);
    EXPECT_LE(occt.solidVolumes[0], high + 1e-9 * high);
    Lumps back;
    const MbSolid* solid = ReadBackOneSolid(*converter, back, 6);
    ASSERT_NE(solid, nullptr);
    RPArray<MbCurveEdge> edges;
    solid->GetShell()->GetEdgesArray(edges);
    EXPECT_EQ(edges.count, 12u);
    double v = 0, a = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(*solid, v, a));
    EXPECT_GE(v, low - 1e-9 * low);
    EXPECT_LE(v, high + 1e-9 * high);
}

MbMatrix3D At(double x, double y, double z) {
    MbMatrix3D m;
    m.Move(MbVector3D(x, y, z));
    return m;
}

// The host's built-in model: the primitives placed by six lumps, the box twice. The centres of
// mass of the solids read, worked out in closed form, show that every lump lands where it is
// placed.
TEST_F(IGESExportOcct, DemoModel) {
    const MbPlacement3D origin;
    Lumps lumps;
    MbSolid* box = CreateBoxSolid(origin, 40, 30, 20);
    auto add = [&lumps](MbSolid* solid, const MbMatrix3D& placement) { lumps.Add(solid, placement); };
    add(box, At(0, 0, 0));
    add(box, At(0, 0, 40));
    add(CreateCylinderSolid(origin, 8, 25), At(70, 15, 0));
    add(CreateConeSolid(origin, 10, 4, 20), At(110, 15, 0));
    add(CreateSphereSolid(origin, 10), At(20, 70, 10));
    add(CreateTorusSolid(origin, 12, 3), At(70, 70, 3));
    // A frustum's centre lies h (R^2 + 2 R r + 3 r^2) / (4 (R^2 + R r + r^2)) above its base.
    const double coneZ = 20.0 * (100 + 80 + 48) / (4.0 * (100 + 40 + 16));
    CheckLumps(lumps.list, 1,
               {{20, 15, 10}, {20, 15, 50}, {70, 15, 12.5}, {110, 15, coneZ}, {20, 70, 10}, {70, 70, 3}});
}

// Every SAT sample imported and written again as IGES. Free-form faces the kernel approximates
// (within its NURBS tolerance) and a part a tenth of a millimetre across (against the file's
// resolution of 1e-6 mm) keep areas and volumes within 1e-4.
TEST_F(IGESExportOcct, SatSamples) {
    const fs::path dir = fs::path(VELMAR_SAMPLES_DIR) / "sat";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no SAT samples in " << VELMAR_SAMPLES_DIR;
    const fs::path copy = fs::temp_directory_path() / ("velmar_iges_sample_" + std::to_string(getpid()));
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".sat") continue;
        SCOPED_TRACE(entry.path().filename().string());
        Lumps imported;
        SArray<MbLump>& lumps = imported.list;
        // Imported from a copy: the import's log goes beside it, not among the samples.
        const fs::path sample = copy / entry.path().filename();
        fs::copy_file(entry.path(), sample, fs::copy_options::overwrite_existing);
        FileNameSource source(sample.string());
        std::unique_ptr<Convertor3D> converter(static_cast<Convertor3D*>(GetConvertor3D()));
        converter->ImportSAT(&source, lumps, nullptr, nullptr);
        if (lumps.count == 0) continue; // a sample without solids
        std::size_t closedOneFace = 0;
        for (uint32_t i = 0; i < lumps.count; ++i) {
            const MbSolid& solid = *lumps[i].solid;
            const MbeSpaceType type = solid.GetFacesCount() == 1
                                          ? solid.GetFace(0)->GetSurface().GetBasisSurface().IsA()
                                          : st_Undefined;
            closedOneFace += type == st_TorusSurface || type == st_RevolutionSurface;
        }
        // Subfigures are shown by the primitives and the demo model; the samples are one lump each.
        CheckLumps(lumps, closedOneFace, {}, 1e-4, true, false);
    }
    fs::remove_all(copy);
}

} // namespace
