// Hand-made files with faults: each builds nothing for the faulty item, says so in the log, and
// never loops, crashes or builds from values it does not have.

#include "tests/solidport/step_model/StepImport.h"
#include "tests/solidport/step_model/StepModelFile.h"

#include "hostapi/kernel/MbLine3D.h"
#include "solidport/step_model/STEPCurve.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

const char* const kPoints = "#50=CARTESIAN_POINT('',(0.,0.,0.));\n#51=CARTESIAN_POINT('',(10.,0.,0.));\n"
                            "#52=CARTESIAN_POINT('',(10.,10.,0.));\n#53=CARTESIAN_POINT('',(0.,10.,0.));\n"
                            "#54=CARTESIAN_POINT('',(0.,20.,0.));\n#55=CARTESIAN_POINT('',(10.,20.,0.));\n";

struct FaultCase {
    const char* name;
    const char* instances; // #1 is the item that must build nothing
    int type;              // the part #1 is asked for
    const char* logged;    // a text the log must hold, or "" for none
};

const FaultCase kFaults[] = {
    {"trimmed curve on itself", "#1=TRIMMED_CURVE('',#1,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);\n",
     StepType::CURVE, "неверная структура"},
    {"offset surfaces on each other", "#1=OFFSET_SURFACE('',#2,1.,.F.);\n#2=OFFSET_SURFACE('',#1,1.,.F.);\n",
     StepType::SURFACE, "неверная структура"},
    {"multiplicities that do not add up",
     "#1=B_SPLINE_CURVE_WITH_KNOTS('',3,(#50,#51,#52,#53),.UNSPECIFIED.,.F.,.F.,(4,3),(0.,1.),.UNSPECIFIED.);\n",
     StepType::CURVE, "(1)"},
    {"decreasing knots",
     "#1=B_SPLINE_CURVE_WITH_KNOTS('',1,(#50,#51,#52),.UNSPECIFIED.,.F.,.F.,(2,1,2),(0.,2.,1.),.UNSPECIFIED.);\n",
     StepType::CURVE, "(1)"},
    {"a weight that is not positive",
     "#1=(BOUNDED_CURVE()B_SPLINE_CURVE(2,(#50,#51,#52),.UNSPECIFIED.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((3,3),"
     "(0.,1.),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((1.,0.,1.))"
     "REPRESENTATION_ITEM(''));\n",
     StepType::CURVE, "(1)"},
    {"no more points than the degree",
     "#1=B_SPLINE_CURVE_WITH_KNOTS('',3,(#50,#51,#52),.UNSPECIFIED.,.F.,.F.,(3,3),(0.,1.),.UNSPECIFIED.);\n",
     StepType::CURVE, "(1)"},
    {"no knot vector", "#1=B_SPLINE_CURVE('',2,(#50,#51,#52),.UNSPECIFIED.,.F.,.F.);\n", StepType::CURVE,
     "не определен узловой вектор"},
    {"a surface grid with a missing cell",
     "#1=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#50,#51),(#52,#99)),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),(0.,1.),"
     "(0.,1.),.UNSPECIFIED.);\n",
     StepType::SURFACE, "(1)"},
    {"a surface grid with a short row",
     "#1=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#50,#51),(#52)),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),(0.,1.),"
     "(0.,1.),.UNSPECIFIED.);\n",
     StepType::SURFACE, "(1)"},
    {"a plane whose placement has no location", "#1=PLANE('',#2);\n#2=AXIS2_PLACEMENT_3D('',#99,$,$);\n",
     StepType::SURFACE, "(1)"},
    {"a cylinder on a missing placement", "#1=CYLINDRICAL_SURFACE('',#99,5.);\n", StepType::SURFACE, "(1)"},
};

TEST(StepFaults, FaultyItemsBuildNothingAndAreLogged) {
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        StepModelFile file;
        ASSERT_TRUE(file.Read(std::string(c.instances) + kPoints + MillimetreRepresentation()));
        file.Use(9002);
        STEPItem* item = file.Build<STEPItem>(1, c.type);
        if (auto* curve = dynamic_cast<STEPCurve*>(item)) {
            EXPECT_FALSE(curve->curve3D);
        } else if (auto* surface = dynamic_cast<STEPSurface*>(item)) {
            EXPECT_FALSE(surface->kernelSurface);
        } else {
            ADD_FAILURE() << "no item of the kind asked";
        }
        EXPECT_NE(file.Log().find(c.logged), std::string::npos) << file.Log();
    }
}

// The other kinds of B-spline knots and the closed form give the knot vectors of their kind.
TEST(StepFaults, KnotKindsGiveCurves) {
    StepModelFile file;
    ASSERT_TRUE(file.Read(std::string(kPoints) +
                          "#1=UNIFORM_CURVE('',3,(#50,#51,#52,#53,#54),.UNSPECIFIED.,.F.,.F.);\n"
                          "#2=QUASI_UNIFORM_CURVE('',2,(#50,#51,#52,#53,#54),.UNSPECIFIED.,.F.,.F.);\n"
                          "#3=BEZIER_CURVE('',2,(#50,#51,#52,#53,#54),.UNSPECIFIED.,.F.,.F.);\n"
                          "#4=SURFACE_CURVE('',#6,(#50),.CURVE_3D.);\n#5=SEAM_CURVE('',#6,(#50),.CURVE_3D.);\n"
                          "#6=LINE('',#50,#7);\n#7=VECTOR('',#8,5.);\n#8=DIRECTION('',(0.,0.,2.));\n" +
                          MillimetreRepresentation()));
    file.Use(9002);
    for (int32_t id : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(id);
        auto* curve = file.Build<STEPCurve>(id, StepType::CURVE);
        ASSERT_TRUE(curve && curve->curve3D);
    }
    // The line runs from its point along its direction at the vector's magnitude: the schema
    // normalises a direction, whatever length the file gives it.
    MbCartPoint3D end;
    file.Build<STEPCurve>(6, StepType::CURVE)->curve3D->PointOn(1.0, end);
    EXPECT_NEAR(end.z, 5.0, 1e-12);
    EXPECT_EQ(file.Log(), "");
}

// Placements read into a frame: unit, perpendicular axes whatever lengths the file gives, the
// location scaled by the factor given.
TEST(StepFaults, PlacementAxesNormalised) {
    StepModelFile file;
    ASSERT_TRUE(file.Read("#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);\n#2=CARTESIAN_POINT('',(1.,2.,3.));\n"
                          "#3=DIRECTION('',(0.,0.,2.));\n#4=DIRECTION('',(3.,1.,0.5));\n"));
    auto* placement = file.file.As<STEPAxis2Placement3D>(1);
    MbMatrix3D m;
    ASSERT_TRUE(placement->GetMatrix(m, file.file.converter, 10.0));
    for (int row = 0; row < 3; ++row) EXPECT_NEAR(m.GetRow(row).Length(), 1.0, 1e-12);
    EXPECT_NEAR(m.GetRow(0) * m.GetRow(2), 0.0, 1e-12);
    EXPECT_NEAR(m.GetRow(0) * m.GetRow(1), 0.0, 1e-12);
    EXPECT_NEAR(((m.GetRow(2) | m.GetRow(0)) - m.GetRow(1)).Length(), 0.0, 1e-12);
    EXPECT_NEAR(m.El(3, 2), 30.0, 1e-12);
    MbPlacement3D p;
    ASSERT_TRUE(placement->GetPlacement(p, file.file.converter, 1.0));
    EXPECT_TRUE(p.IsNormal());
    // A missing direction leaves the output as it was.
    StepModelFile broken;
    ASSERT_TRUE(broken.Read("#1=AXIS2_PLACEMENT_3D('',#2,#3,$);\n#2=CARTESIAN_POINT('',(1.,2.,3.));\n"));
    MbMatrix3D untouched;
    EXPECT_FALSE(broken.file.As<STEPAxis2Placement3D>(1)->GetMatrix(untouched, broken.file.converter, 1.0));
    EXPECT_TRUE(untouched.IsSingle());
}

// Export never writes a direction of no length: a line of no length goes out as a LINE whose
// VECTOR has a unit DIRECTION. A knot vector of one run keeps its knot.
TEST(StepFaults, ExportWritesReadableValues) {
    StepModelFile file;
    MbRef<MbCurve3D> point(new MbLineSegment3D(MbCartPoint3D(1, 1, 1), MbCartPoint3D(1, 1, 1)));
    ASSERT_NE(CreateSTEPCurve(file.file.converter, point.get()), nullptr);
    const std::string text = file.ExportRecords();
    EXPECT_NE(text.find("=LINE("), std::string::npos) << text;
    EXPECT_NE(text.find("=CARTESIAN_POINT('NONE',(1.,1.,1.))"), std::string::npos) << text;
    EXPECT_NE(text.find("=VECTOR("), std::string::npos) << text;
    const std::size_t direction = text.find("=DIRECTION(");
    ASSERT_NE(direction, std::string::npos) << text;
    const std::size_t open = text.find(",(", direction), close = text.find(')', open);
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    std::stringstream ratios(text.substr(open + 2, close - open - 2));
    double length = 0;
    for (std::string value; std::getline(ratios, value, ',');) length += std::stod(value) * std::stod(value);
    EXPECT_NEAR(length, 1.0, 1e-12) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;

    SArray<double> vector;
    for (int i = 0; i < 4; ++i) vector.Add(2.5);
    SArray<int> multiplicities;
    SArray<double> knots;
    SplitKnots(vector, multiplicities, knots);
    ASSERT_EQ(multiplicities.count, 1u);
    EXPECT_EQ(multiplicities[0], 4);
    ASSERT_EQ(knots.count, 1u);
    EXPECT_EQ(knots[0], 2.5);
}

} // namespace

namespace {

std::string Cube() {
    std::ifstream in(STEP_CUBE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The cube with one instance replaced.
std::string Broken(const std::string& from, const std::string& to) {
    std::string text = Cube();
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(StepBrokenFiles, FaultsAreLoggedAndTheImportAnswersFalse) {
    {
        TempStepFile whole(Cube(), "cube");
        StepImport import(whole.path);
        EXPECT_TRUE(import.ok) << import.LogText();
        ASSERT_EQ(import.lumps.count, 1u);
        EXPECT_EQ(import.lumps[0].solid->GetFacesCount(), 6u);
    }
    struct BrokenCase {
        const char* name;
        std::string text;
        size_t solids;
    };
    const BrokenCase cases[] = {
        {"an edge with a missing vertex", Broken("#21=EDGE_CURVE('',#2,#6,#20,.T.)", "#21=EDGE_CURVE('',#2,#999,#20,.T.)"),
         1},
        {"a loop that does not close", Broken("#41=EDGE_LOOP('',(#22,#28,#34,#40))", "#41=EDGE_LOOP('',(#22,#34,#40))"), 1},
        {"a face on a missing surface", Broken("#48=ADVANCED_FACE('',(#42),#47,.T.)", "#48=ADVANCED_FACE('',(#42),#999,.T.)"),
         1},
        {"a shell that refers to itself", Broken("#149=CLOSED_SHELL('',(", "#149=CLOSED_SHELL('',(#149,"), 1},
        {"a solid of no faces", Broken("#150=MANIFOLD_SOLID_BREP('cube',#149)", "#150=MANIFOLD_SOLID_BREP('cube',#151)"),
         0},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempStepFile file(c.text, "broken");
        StepImport import(file.path);
        EXPECT_FALSE(import.ok);
        EXPECT_NE(import.LogText(), "");
        EXPECT_EQ(import.lumps.count, c.solids) << import.LogText();
    }
}

// A value of the wrong kind loses that instance and what needs it, with a log line naming it: the
// cube comes in without that face, and the import answers false.
TEST(StepBrokenFiles, WrongKindOfValueLosesOnlyItsInstance) {
    TempStepFile file(Broken("#124=ADVANCED_FACE('',(#118),#123,.T.)", "#124=ADVANCED_FACE('',(#118),#123,T)"), "kind");
    StepImport import(file.path);
    EXPECT_FALSE(import.ok);
    EXPECT_NE(import.LogText().find("(124)"), std::string::npos) << import.LogText();
    ASSERT_EQ(import.lumps.count, 1u);
    EXPECT_EQ(import.lumps[0].solid->GetFacesCount(), 5u);
}

} // namespace
