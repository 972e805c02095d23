// Offset curves as other systems write them, read by our import and by Open CASCADE's geometry
// conversion of the same record: both follow the basis' parameter, so the two curves agree point
// by point at equal parameters, exact forms to rounding and fitted ones within the fit's tolerance.
// Open CASCADE reads no offset of the plane, nor one over a basis with a corner: an offset of the
// plane is judged by its twin in space, and one around a corner by its distance from the basis.

#include "tests/solidport/step_model/StepModelFile.h"

#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/step_file/STEPEntities.h"
#include "solidport/step_model/STEPSurfaceCurve.h"

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <STEPControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_Curve.hxx>
#include <StepToGeom.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// The records shared by the cases: #10 a planar cubic, #20 a cubic that leaves its plane, #30 a
// circle of radius 12 about (1, 2, 3) square to (0, 0, 1), #40 a line.
const char* const kBases =
    "#10=B_SPLINE_CURVE_WITH_KNOTS('',3,(#11,#12,#13,#14,#15),.UNSPECIFIED.,.F.,.F.,(4,1,4),(0.,0.5,1.),"
    ".UNSPECIFIED.);\n"
    "#11=CARTESIAN_POINT('',(0.,0.,0.));\n#12=CARTESIAN_POINT('',(10.,8.,0.));\n"
    "#13=CARTESIAN_POINT('',(20.,-6.,0.));\n#14=CARTESIAN_POINT('',(30.,5.,0.));\n"
    "#15=CARTESIAN_POINT('',(40.,0.,0.));\n"
    "#20=B_SPLINE_CURVE_WITH_KNOTS('',3,(#11,#21,#22,#15),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),.UNSPECIFIED.);"
    "\n"
    "#21=CARTESIAN_POINT('',(10.,8.,6.));\n#22=CARTESIAN_POINT('',(30.,-4.,12.));\n"
    "#30=CIRCLE('',#31,12.);\n#31=AXIS2_PLACEMENT_3D('',#32,#33,#34);\n#32=CARTESIAN_POINT('',(1.,2.,3.));\n"
    "#33=DIRECTION('',(0.,0.,1.));\n#34=DIRECTION('',(1.,0.,0.));\n"
    "#40=LINE('',#32,#41);\n#41=VECTOR('',#42,5.);\n#42=DIRECTION('',(0.6,0.8,0.));\n"
    "#50=DIRECTION('',(0.,0.,1.));\n#51=DIRECTION('',(0.,0.,-2.));\n#52=DIRECTION('',(0.3,-0.2,1.));\n"
    "#53=DIRECTION('',(1.,1.,1.));\n"
    "#43=CARTESIAN_POINT('',(1.,2.,0.));\n#44=LINE('',#43,#41);\n"
    "#36=AXIS2_PLACEMENT_3D('',#43,#33,#37);\n#37=DIRECTION('',(0.6,0.8,0.));\n"
    "#35=CIRCLE('',#36,12.);\n#38=ELLIPSE('',#36,12.,7.);\n";

// The same bases in the plane, for the 2D offsets (curves of a surface's parameters): #110 the
// planar cubic, #140 the line through (1, 2), #130 the circle of radius 12 and #132 the ellipse of
// semi-axes 12 and 7 about (1, 2), their X axis along (0.6, 0.8); in space #35 and #38 are their
// twins in the plane z = 0.
const char* const kPlaneBases =
    "#110=B_SPLINE_CURVE_WITH_KNOTS('',3,(#111,#112,#113,#114,#115),.UNSPECIFIED.,.F.,.F.,(4,1,4),"
    "(0.,0.5,1.),.UNSPECIFIED.);\n"
    "#111=CARTESIAN_POINT('',(0.,0.));\n#112=CARTESIAN_POINT('',(10.,8.));\n"
    "#113=CARTESIAN_POINT('',(20.,-6.));\n#114=CARTESIAN_POINT('',(30.,5.));\n"
    "#115=CARTESIAN_POINT('',(40.,0.));\n"
    "#140=LINE('',#141,#142);\n#141=CARTESIAN_POINT('',(1.,2.));\n#142=VECTOR('',#143,5.);\n"
    "#143=DIRECTION('',(0.6,0.8));\n"
    "#130=CIRCLE('',#131,12.);\n#131=AXIS2_PLACEMENT_2D('',#141,#143);\n#132=ELLIPSE('',#131,12.,7.);\n";

struct OffsetCase {
    const char* name;
    const char* record; // #1
    double tolerance;
    // #2, an OFFSET_CURVE_2D of the plane that is the same curve in the plane z = 0 (an offset of
    // the plane lies to the left of its basis, as one of space along (0, 0, 1) x T does); none
    // where there is no such twin.
    const char* plane = nullptr;
};

const OffsetCase cases[] = {
    {"line", "#1=OFFSET_CURVE_3D('',#40,2.5,.F.,#53);", 1e-9},
    {"circle square to the direction", "#1=OFFSET_CURVE_3D('',#30,3.,.F.,#50);", 1e-9},
    {"circle, direction reversed", "#1=OFFSET_CURVE_3D('',#30,3.,.F.,#51);", 1e-9},
    {"circle through its centre", "#1=OFFSET_CURVE_3D('',#30,-20.,.F.,#51);", 1e-9},
    {"circle, tilted direction", "#1=OFFSET_CURVE_3D('',#30,2.,.F.,#52);", 2 * kNurbsApproximationTolerance},
    {"planar spline", "#1=OFFSET_CURVE_3D('',#10,1.5,.F.,#50);", 2 * kNurbsApproximationTolerance,
     "#2=OFFSET_CURVE_2D('',#110,1.5,.F.);"},
    {"planar spline, other side", "#1=OFFSET_CURVE_3D('',#10,-1.5,.U.,#51);",
     2 * kNurbsApproximationTolerance, "#2=OFFSET_CURVE_2D('',#110,1.5,.U.);"},
    {"planar spline, offset of an offset", "#1=OFFSET_CURVE_3D('',#10,1.5,.F.,#50);",
     3 * kNurbsApproximationTolerance,
     "#2=OFFSET_CURVE_2D('',#3,0.5,.F.);\n#3=OFFSET_CURVE_2D('',#110,1.,.F.);"},
    {"line in the plane", "#1=OFFSET_CURVE_3D('',#44,2.5,.F.,#50);", 1e-9,
     "#2=OFFSET_CURVE_2D('',#140,2.5,.F.);"},
    {"circle in the plane", "#1=CIRCLE('',#36,12.);", 1e-9, "#2=CIRCLE('',#131,12.);"},
    {"ellipse in the plane", "#1=ELLIPSE('',#36,12.,7.);", 1e-9, "#2=ELLIPSE('',#131,12.,7.);"},
    {"circle in the plane, offset outward", "#1=OFFSET_CURVE_3D('',#35,-3.,.F.,#50);", 1e-9,
     "#2=OFFSET_CURVE_2D('',#130,-3.,.F.);"},
    {"circle in the plane, offset inward", "#1=OFFSET_CURVE_3D('',#35,4.,.F.,#50);", 1e-9,
     "#2=OFFSET_CURVE_2D('',#130,4.,.F.);"},
    {"ellipse in the plane, offset", "#1=OFFSET_CURVE_3D('',#38,2.,.F.,#50);",
     2 * kNurbsApproximationTolerance, "#2=OFFSET_CURVE_2D('',#132,2.,.F.);"},
    {"spline out of its plane", "#1=OFFSET_CURVE_3D('',#20,2.,.F.,#53);", 2 * kNurbsApproximationTolerance},
};

// Open CASCADE's curve of the record numbered 1 of the file, and its curve of the plane of the
// record numbered 2 where it reads one (it reads the plane's conics, not its offsets).
struct TheirCurves {
    Handle(Geom_Curve) space;
    Handle(Geom2d_Curve) plane;
};

TheirCurves Theirs(const std::string& path) {
    TheirCurves theirs;
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return theirs;
    const Handle(StepData_StepModel) model = reader.StepModel();
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        const Handle(StepGeom_Curve) curve = Handle(StepGeom_Curve)::DownCast(model->Value(i));
        if (curve.IsNull()) continue;
        if (model->IdentLabel(model->Value(i)) == 1) theirs.space = StepToGeom::MakeCurve(curve);
        if (model->IdentLabel(model->Value(i)) == 2) theirs.plane = StepToGeom::MakeCurve2d(curve);
    }
    return theirs;
}

TEST(StepOffsetCurve, SameCurveAsOpenCascade) {
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string instances = std::string(c.record) + "\n" + (c.plane ? c.plane : "") + "\n" +
                                      kBases + (c.plane ? kPlaneBases : "");
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("velmar_offset_curve_" + std::to_string(getpid()) + ".stp"))
                                     .string();
        std::ofstream(path, std::ios::binary) << StepFile(instances);
        const TheirCurves read = Theirs(path);
        std::filesystem::remove(path);
        const Handle(Geom_Curve)& theirs = read.space;
        ASSERT_FALSE(theirs.IsNull());
        if (c.plane && !std::strstr(c.plane, "OFFSET")) {
            ASSERT_FALSE(read.plane.IsNull());
        }

        StepModelFile in;
        ASSERT_TRUE(in.Read(instances + MillimetreRepresentation()));
        in.Use(9002);
        auto* item = in.Build<STEPCurve>(1, StepType::CURVE);
        ASSERT_TRUE(item && item->curve3D);
        const MbCurve3D& ours = *item->curve3D;
        MbRef<MbCurve> flat;
        if (c.plane) {
            auto* plane = in.Build<STEPItem>(2, StepType::CURVE);
            ASSERT_TRUE(plane);
            flat = PlaneCurveOf(in.file.converter, *plane, 1.0);
            ASSERT_TRUE(flat);
        }
        // A line runs beyond any range; compare over a stretch of it.
        const bool line = theirs->FirstParameter() < -1e10;
        const double t0 = line ? -4.0 : theirs->FirstParameter(), t1 = line ? 9.0 : theirs->LastParameter();
        if (!line) {
            EXPECT_NEAR(ours.GetTMin(), t0, 1e-12);
            EXPECT_NEAR(ours.GetTMax(), t1, 1e-12);
        }
        double gap = 0.0;
        for (int i = 0; i <= 200; ++i) {
            const double t = t0 + (t1 - t0) * i / 200;
            // Our line keeps the file's parameter by the vector's length.
            const double s = line ? t / 5.0 : t;
            MbCartPoint3D p;
            ours.PointOn(s, p);
            const gp_Pnt q = theirs->Value(t);
            gap = std::max(gap, p.DistanceToPoint(MbCartPoint3D(q.X(), q.Y(), q.Z())));
            if (!flat) continue;
            MbCartPoint f;
            flat->PointOn(s, f);
            gap = std::max(gap,
                           MbCartPoint3D(f.x, f.y, 0.0).DistanceToPoint(MbCartPoint3D(q.X(), q.Y(), q.Z())));
            if (read.plane.IsNull()) continue;
            const gp_Pnt2d g = read.plane->Value(t);
            gap = std::max(gap, f.DistanceToPoint(MbCartPoint(g.X(), g.Y())));
        }
        EXPECT_LT(gap, c.tolerance);
        // Closed where the ends of Open CASCADE's curve meet (its offsets do not say so themselves).
        EXPECT_EQ(ours.IsClosed(), theirs->Value(t0).Distance(theirs->Value(t1)) < Math3D::lengthEpsilon);
    }
}

// A basis with a corner: the polyline (0, 0) - (10, 0) - (10, 10), turning left at (10, 0), in
// space (#60, at z = 0) and in the plane (#160). Offset to its right (d = -2, about (0, 0, 1)), the
// pieces are joined by a quarter circle about the corner: every point lies 2 from the polyline,
// from (0, -2) to (12, 10), and the curve is 20 + pi long.
const char* const kCornerBases =
    "#60=B_SPLINE_CURVE_WITH_KNOTS('',1,(#61,#62,#63),.POLYLINE_FORM.,.F.,.F.,(2,1,2),(0.,1.,2.),"
    ".UNSPECIFIED.);\n"
    "#61=CARTESIAN_POINT('',(0.,0.,0.));\n#62=CARTESIAN_POINT('',(10.,0.,0.));\n"
    "#63=CARTESIAN_POINT('',(10.,10.,0.));\n#50=DIRECTION('',(0.,0.,1.));\n"
    "#160=B_SPLINE_CURVE_WITH_KNOTS('',1,(#161,#162,#163),.POLYLINE_FORM.,.F.,.F.,(2,1,2),(0.,1.,2.),"
    ".UNSPECIFIED.);\n"
    "#161=CARTESIAN_POINT('',(0.,0.));\n#162=CARTESIAN_POINT('',(10.,0.));\n#163=CARTESIAN_POINT('',(10.,10.)"
    ");\n"
    "#1=OFFSET_CURVE_3D('',#60,-2.,.F.,#50);\n#2=OFFSET_CURVE_2D('',#160,-2.,.F.);\n";

double DistanceToSegment(const MbCartPoint3D& p, const MbCartPoint3D& a, const MbCartPoint3D& b) {
    const MbVector3D ab = b - a;
    const double t = std::clamp(((p - a) * ab) / (ab * ab), 0.0, 1.0);
    return p.DistanceToPoint(a + ab * t);
}

TEST(StepOffsetCurve, CornerJoinedByArc) {
    StepModelFile in;
    ASSERT_TRUE(in.Read(std::string(kCornerBases) + MillimetreRepresentation()));
    in.Use(9002);
    auto* space = in.Build<STEPCurve>(1, StepType::CURVE);
    ASSERT_TRUE(space && space->curve3D);
    auto* record = in.Build<STEPItem>(2, StepType::CURVE);
    ASSERT_TRUE(record);
    const MbRef<MbCurve> plane(PlaneCurveOf(in.file.converter, *record, 1.0));
    ASSERT_TRUE(plane);
    const MbCartPoint3D corners[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    const std::function<MbCartPoint3D(double)> curves[] = {[&](double t) {
                                                               MbCartPoint3D p;
                                                               space->curve3D->PointOn(t, p);
                                                               return p;
                                                           },
                                                           [&](double t) {
                                                               MbCartPoint p;
                                                               plane->PointOn(t, p);
                                                               return MbCartPoint3D(p.x, p.y, 0.0);
                                                           }};
    const std::pair<double, double> ranges[] = {{space->curve3D->GetTMin(), space->curve3D->GetTMax()},
                                                {plane->GetTMin(), plane->GetTMax()}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k ? "in the plane" : "in space");
        const auto& point = curves[k];
        const auto [t0, t1] = ranges[k];
        EXPECT_LT(point(t0).DistanceToPoint({0, -2, 0}), 1e-9);
        EXPECT_LT(point(t1).DistanceToPoint({12, 10, 0}), 1e-9);
        double worst = 0.0, length = 0.0;
        MbCartPoint3D last = point(t0);
        constexpr int samples = 4000;
        for (int i = 0; i <= samples; ++i) {
            const MbCartPoint3D p = point(t0 + (t1 - t0) * i / samples);
            const double distance = std::min(DistanceToSegment(p, corners[0], corners[1]),
                                             DistanceToSegment(p, corners[1], corners[2]));
            worst = std::max(worst, std::fabs(distance - 2.0));
            length += p.DistanceToPoint(last);
            last = p;
        }
        EXPECT_LT(worst, 2 * kNurbsApproximationTolerance);
        EXPECT_NEAR(length, 20.0 + M_PI, 1e-4);
    }
}

} // namespace
