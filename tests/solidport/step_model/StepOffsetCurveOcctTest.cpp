// Offset curves as other systems write them, read by our import and by Open CASCADE's geometry
// conversion of the same record: both follow the basis' parameter, so the two curves agree point
// by point at equal parameters, exact forms to rounding and fitted ones within the fit's tolerance.

#include "tests/solidport/step_model/StepModelFile.h"

#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/step_file/STEPEntities.h"

#include <Geom_Curve.hxx>
#include <STEPControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_Curve.hxx>
#include <StepToGeom.hxx>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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
    "#53=DIRECTION('',(1.,1.,1.));\n";

struct OffsetCase {
    const char* name;
    const char* record; // #1
    double tolerance;
};

const OffsetCase cases[] = {
    {"line", "#1=OFFSET_CURVE_3D('',#40,2.5,.F.,#53);", 1e-9},
    {"circle square to the direction", "#1=OFFSET_CURVE_3D('',#30,3.,.F.,#50);", 1e-9},
    {"circle, direction reversed", "#1=OFFSET_CURVE_3D('',#30,3.,.F.,#51);", 1e-9},
    {"circle through its centre", "#1=OFFSET_CURVE_3D('',#30,-20.,.F.,#51);", 1e-9},
    {"circle, tilted direction", "#1=OFFSET_CURVE_3D('',#30,2.,.F.,#52);", 2 * kNurbsApproximationTolerance},
    {"planar spline", "#1=OFFSET_CURVE_3D('',#10,1.5,.F.,#50);", 2 * kNurbsApproximationTolerance},
    {"planar spline, other side", "#1=OFFSET_CURVE_3D('',#10,-1.5,.U.,#51);",
     2 * kNurbsApproximationTolerance},
    {"spline out of its plane", "#1=OFFSET_CURVE_3D('',#20,2.,.F.,#53);", 2 * kNurbsApproximationTolerance},
};

// Open CASCADE's curve of the record numbered 1 of the file.
Handle(Geom_Curve) TheirCurve(const std::string& path) {
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return {};
    const Handle(StepData_StepModel) model = reader.StepModel();
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i)
        if (model->IdentLabel(model->Value(i)) == 1)
            return StepToGeom::MakeCurve(Handle(StepGeom_Curve)::DownCast(model->Value(i)));
    return {};
}

TEST(StepOffsetCurve, SameCurveAsOpenCascade) {
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string instances = std::string(c.record) + "\n" + kBases;
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("velmar_offset_curve_" + std::to_string(getpid()) + ".stp"))
                                     .string();
        std::ofstream(path, std::ios::binary) << StepFile(instances);
        const Handle(Geom_Curve) theirs = TheirCurve(path);
        std::filesystem::remove(path);
        ASSERT_FALSE(theirs.IsNull());

        StepModelFile in;
        ASSERT_TRUE(in.Read(instances + MillimetreRepresentation()));
        in.Use(9002);
        auto* item = in.Build<STEPCurve>(1, StepType::CURVE);
        ASSERT_TRUE(item && item->curve3D);
        const MbCurve3D& ours = *item->curve3D;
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
        }
        EXPECT_LT(gap, c.tolerance);
        // Closed where the ends of Open CASCADE's curve meet (its offsets do not say so themselves).
        EXPECT_EQ(ours.IsClosed(), theirs->Value(t0).Distance(theirs->Value(t1)) < Math3D::lengthEpsilon);
    }
}

} // namespace
