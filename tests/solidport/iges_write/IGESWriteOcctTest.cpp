// An outside reader as the oracle: Open CASCADE reads the trimmed surface we lay out (a 128 with
// its two 102 boundaries, the 142 and the 144) and finds the same surface and boundary, and reads
// the Global section's values as written.

#include "tests/solidport/iges_write/IGESTestFile.h"

#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "solidport/iges_write/BasicIGES.h"

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_CheckIterator.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <XSControl_WorkSession.hxx>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Writes IGES files through the writer's own entity calls and judges them by what Open CASCADE
// reads back. The first test builds a trimmed face from the bottom up (surface, segments,
// composites, curve on surface, face), because each entity names the ones below it by the
// directory numbers their writes returned. It then compares poles, edges and area with values
// computed here. The second test sweeps the length of the file's name and two largest coordinates,
// and compares the Global section's fields. Both write inside a block of their own, so the stream
// is closed before the reader opens the file.
TEST(IGESWriteOcct, TrimmedSplineSurfaceReadsBack) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    // A curved 3 x 2 patch, quadratic in u, over 20 x 10 mm.
    auto point = [](int r, int c) { return MbCartPoint3D(c * 10.0, r * 10.0, c == 1 ? 5.0 : 0.0); };
    // Rows r run along v and columns c along u: three poles in u, two in v, with the middle column
    // raised to z = 5.
    MbRef<MbSplineSurface> surface(BezierPatch(2, 3, point));
    ASSERT_TRUE(surface->IsValid());

    // The process id keeps test processes running side by side off each other's file.
    const fs::path path =
        fs::temp_directory_path() / ("velmar_iges_occt_" + std::to_string(getpid()) + ".igs");
    {
        // Declared before the handle that writes to it, so the stream is destroyed after the
        // handle when the block ends.
        std::ofstream out(path);
        IWIGES handle(out, FixedClock());
        IGESData& data = *handle.data;
        data.WriteStartAndGlobal(path.string(), 1.0e7, "");
        data.ResetEntities();
        // The number returned is used twice below, by the curve on the surface and by the face:
        // both must name the same surface entity.
        const int spline = data.WriteUnique(&IGESData::WriteRationalBSplineSurface,
                                            new RationalBSplineSurfaceIGES(*surface));
        ASSERT_GT(spline, 0);
        // The unit square in (u, v), counter-clockwise. The first corner is repeated at the end so
        // that side i runs from row i to row i + 1 without wrapping.
        const double corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
        CompositeCurveIGES parameterCurves, modelCurves;
        for (int i = 0; i < 4; ++i) {
            SArray<MbCartPoint> ends;
            ends.Add(MbCartPoint(corners[i][0], corners[i][1]));
            ends.Add(MbCartPoint(corners[i + 1][0], corners[i + 1][1]));
            SArray<double> w, knots;
            // A straight segment as a spline of order 2: two poles and 2 + 2 = 4 knots, doubled at
            // both ends so that the curve starts and ends on its poles.
            for (double v : {1.0, 1.0}) w.Add(v);
            for (double v : {0.0, 0.0, 1.0, 1.0}) knots.Add(v);
            MbRef<MbNurbs> segment(new MbNurbs());
            ASSERT_TRUE(segment->Init(2, false, ends, w, knots));
            RationalBSplineCurve3DIGES curve2D(*segment);
            parameterCurves.members.Add(data.WriteEntity(&IGESData::WriteRationalBSplineCurve, &curve2D));
            MbCartPoint3D a, b;
            surface->PointOn(corners[i][0], corners[i][1], a);
            surface->PointOn(corners[i + 1][0], corners[i + 1][1], b);
            // The u edges are parabolas; their model curves are the exact boundary of the patch.
            if (i % 2 == 0) {
                // Side 0 lies at v = 0 and side 2 at v = 1, which is the second coordinate of the
                // side's first corner.
                MbRef<MbNurbs3D> edge(surface->CurveU(corners[i][1]));
                // Side 2 runs from (1, 1) back to (0, 1), against u, so its model curve is turned
                // to run the same way as its parameter curve.
                if (i == 2) edge->Inverse();
                // The same range as the knots 0, 0, 1, 1 of the parameter-space segment.
                edge->SetLimitParam(0, 1);
                RationalBSplineCurve3DIGES curve(*edge);
                modelCurves.members.Add(data.WriteEntity(&IGESData::WriteRationalBSplineCurve, &curve));
            } else {
                // Sides 1 and 3 run along v, where the patch is linear, so the chord is the exact
                // edge: side 1 goes from (20, 0, 0) to (20, 10, 0).
                LineSegIGES segment3D(a.x, a.y, a.z, b.x, b.y, b.z);
                modelCurves.members.Add(data.WriteEntity(&IGESData::WriteLineSeg, &segment3D));
            }
        }
        CurveOnAParametricSurfaceIGES boundary;
        boundary.crtn = 1;
        boundary.surface = spline;
        // The composite can be written only now, when the numbers of all four of its members are
        // known.
        boundary.parameterCurve = data.WriteEntity(&IGESData::WriteCompositeCurve, &parameterCurves);
        modelCurves.status = DirectoryStatus(1, 1, 0, 0);
        boundary.modelCurve = data.WriteEntity(&IGESData::WriteCompositeCurve, &modelCurves);
        boundary.preference = 1;
        TrimmedParametricSurfaceIGES face(false);
        face.surface = spline;
        face.boundaries.Add(data.WriteEntity(&IGESData::WriteCurveOnSurface, &boundary));
        face.colour = data.ColorNumber(new ColorIGES(ColorIGES::Rgb(128, 128, 128)));
        EXPECT_GT(data.WriteEntity(&IGESData::WriteTrimmedSurface, &face), 0);
        EXPECT_TRUE(data.WriteTerminate());
    }

    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
    const Interface_CheckIterator checks = reader.WS()->ModelCheckList();
    // With true only failures count; warnings do not fail the test.
    EXPECT_TRUE(checks.IsEmpty(true));
    if (!checks.IsEmpty(true)) checks.Print(std::cerr, reader.WS()->Model(), true);
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    // Removed as soon as the shape is built, so a failed assertion further down leaves no file
    // behind.
    fs::remove(path);
    int faces = 0;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        ++faces;
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        // The cast gives null if the face came back on any other kind of surface.
        Handle(Geom_BSplineSurface) read = Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(face));
        ASSERT_FALSE(read.IsNull());
        ASSERT_EQ(read->NbUPoles(), 3);
        ASSERT_EQ(read->NbVPoles(), 2);
        EXPECT_EQ(read->UDegree(), 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                // Open CASCADE counts poles from 1 and takes u first: r = 1, c = 1 is Pole(2, 2),
                // which must be at (10, 10, 5).
                const gp_Pnt p = read->Pole(c + 1, r + 1);
                const MbCartPoint3D q = point(r, c);
                EXPECT_NEAR(p.Distance(gp_Pnt(q.x, q.y, q.z)), 0.0, 1e-12);
            }
        int edges = 0;
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) ++edges;
        EXPECT_EQ(edges, 4);
        // The whole patch: the parabola x -> 5 (1 - (x/10 - 1)^2) over 20 mm, 10 mm wide.
        GProp_GProps props;
        BRepGProp::SurfaceProperties(face, props);
        double length = 0;
        for (int i = 0; i < 20000; ++i) {
            const double t0 = i / 20000.0, t1 = (i + 1) / 20000.0;
            // The middle pole's share of the height in a quadratic Bezier curve: at t = 0.5 it is
            // 2.5, half the pole's 5.
            auto y = [](double t) { return 2 * 5.0 * t * (1 - t); };
            // Chords fall short of the arc, but with 20000 of them the shortfall is far below the
            // tolerance of 1e-6.
            length += std::hypot(20.0 * (t1 - t0), y(t1) - y(t0));
        }
        EXPECT_NEAR(props.Mass(), 10.0 * length, 1e-6 * 10.0 * length);
    }
    // Also catches a shape with no face at all, for which the loop above checks nothing.
    EXPECT_EQ(faces, 1);
}

// The Global section holds the file's path, so where its numbers fall on the 72 columns depends on
// the path's length. A number cut at a line's end is two values to Open CASCADE (a resolution of
// 1e-06 cut after "1e" reads as 1, and the model is healed to that), and so is a string's count
// cut from its H. Names of every length up to two lines put each value at every column.
TEST(IGESWriteOcct, GlobalNumbersReadWholeWhereverThePathEnds) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    const fs::path folder = fs::temp_directory_path() / ("velmar_iges_global_" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The second value needs nine significant digits, so a rounded or cut number fails the exact
    // comparison below.
    for (const double maxCoordinate : {1.0e7, 123.456789})
        for (std::size_t length = 1; length <= 144; ++length) {
            const std::string path = (folder / (std::string(length, 'n') + ".igs")).string();
            SCOPED_TRACE(path);
            {
                std::ofstream out(path);
                IWIGES handle(out, FixedClock());
                IGESData& data = *handle.data;
                data.WriteStartAndGlobal(path, maxCoordinate, "Ivanov");
                data.ResetEntities();
                // A single line is enough: the test looks at the Global section, and the entity
                // only makes the file a complete one.
                LineSegIGES line(0, 0, 0, 10, 0, 0);
                EXPECT_GT(data.WriteEntity(&IGESData::WriteLineSeg, &line), 0);
                EXPECT_TRUE(data.WriteTerminate());
            }
            IGESControl_Reader reader;
            ASSERT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
            const IGESData_GlobalSection& global = reader.IGESModel()->GlobalSection();
            EXPECT_EQ(global.Resolution(), 1.0e-6);
            EXPECT_EQ(global.MaxCoord(), maxCoordinate);
            EXPECT_EQ(global.Scale(), 1.0);
            // Flag 2 stands for millimetres.
            EXPECT_EQ(global.UnitFlag(), 2);
            EXPECT_EQ(global.LineWeightGrad(), 1000);
            EXPECT_EQ(global.MaxLineWeight(), 1.0);
            EXPECT_EQ(global.MaxPower10Single(), 38);
            // A string field left out of the file is a null handle; it is turned into a text that
            // matches no expected value instead of being dereferenced.
            const auto text = [](const Handle(TCollection_HAsciiString) & value) {
                return value.IsNull() ? std::string("(none)") : std::string(value->ToCString());
            };
            // At the longest names the path is over 144 characters, so it crosses at least two
            // line ends and has to be joined again without loss.
            EXPECT_EQ(text(global.FileName()), path);
            EXPECT_EQ(text(global.AuthorName()), "Ivanov");
        }
    fs::remove_all(folder);
}

} // namespace
