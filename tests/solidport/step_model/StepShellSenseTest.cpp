// Faces and loops that a file writes the wrong way round, and a solid in a representation of a
// kind other than the advanced B-rep: the solid comes in valid and bounding the volume its shells
// enclose, as a reader that trusts the geometry over the flags sees it. Each case is the hand-made
// cube (10 mm) with one kind of fault written into it.

#include "tests/solidport/step_file/StepRoundTrip.h"
#include "tests/solidport/step_model/StepImport.h"

#include "hostapi/kernel/MbCurveEdge.h"
#include "solidport/step_file/STEPTopologyEntities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <utility>

namespace {

std::string RegexReplaced(const std::string& text, const std::string& pattern, const std::string& with) {
    return std::regex_replace(text, std::regex(pattern), with);
}

// Every face of the cube turned inward: the faces' sense and their outer bounds reversed.
std::string InwardCube() {
    std::string text = RegexReplaced(FileText(STEP_CUBE), R"((ADVANCED_FACE\('',\(#\d+\),#\d+,)\.T\.\))", "$1.F.)");
    return RegexReplaced(text, R"((FACE_OUTER_BOUND\('',#\d+,)\.T\.\))", "$1.F.)");
}

// One face whose only bound is a plain FACE_BOUND written against the face.
std::string BoundAgainstFace() {
    return RegexReplaced(FileText(STEP_CUBE), R"(#42=FACE_OUTER_BOUND\('',#41,\.T\.\))", "#42=FACE_BOUND('',#41,.F.)");
}

// Each match of a pattern replaced by what a function makes of it.
std::string Mapped(const std::string& text, const std::string& pattern,
                   const std::function<std::string(const std::smatch&)>& make) {
    std::string out;
    const std::regex re(pattern);
    auto last = text.cbegin();
    for (auto at = std::sregex_iterator(text.begin(), text.end(), re); at != std::sregex_iterator(); ++at) {
        out.append(last, (*at)[0].first);
        out += make(*at);
        last = (*at)[0].second;
    }
    return out.append(last, text.cend());
}

// The cube with a cavity of 4 mm a side, the cavity's shell listed as it is (.T.), its faces
// pointing out of the cavity into the material.
std::string CavityPointingOutward() {
    std::string text = FileText(STEP_CUBE);
    const std::size_t data = text.find("DATA;\n") + 6, shell = text.find("#150=");
    std::string cavity = text.substr(data, shell - data);
    // Numbers moved above the cube's; points scaled into the middle of the cube.
    cavity = Mapped(cavity, R"(#(\d+))",
                    [](const std::smatch& m) { return "#" + std::to_string(1000 + std::stoi(m[1])); });
    cavity = Mapped(cavity, R"(CARTESIAN_POINT\('',\(([-0-9.]+),([-0-9.]+),([-0-9.]+)\)\))",
                    [](const std::smatch& m) {
                        std::string point = "CARTESIAN_POINT('',(";
                        for (int k = 1; k <= 3; ++k)
                            point += std::to_string(3.0 + 0.4 * std::stod(m[k])) + (k < 3 ? "," : "))");
                        return point;
                    });
    text.insert(shell, cavity + "#2000=ORIENTED_CLOSED_SHELL('',*,#1149,.T.);\n");
    return RegexReplaced(text, R"(#150=MANIFOLD_SOLID_BREP\('cube',#149\))",
                    "#150=BREP_WITH_VOIDS('cube',#149,(#2000))");
}

struct SenseCase {
    const char* name;
    std::function<std::string()> text;
    double volume;
};

TEST(StepShellSense, SolidsComeInValidAndOutward) {
    const SenseCase cases[] = {
        {"every face pointing inward", InwardCube, 1000.0},
        {"a face bound written against its face", BoundAgainstFace, 1000.0},
        {"a cavity pointing out of itself", CavityPointingOutward, 1000.0 - 64.0},
    };
    for (const SenseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.text();
        ASSERT_NE(text, FileText(STEP_CUBE)) << "the fault was not written";
        ExpectValidSolid(text, "sense", c.volume, 1e-9);
    }
}

// A FACE_BOUND written against its loop (.F.) gives the face a reversed copy of the loop: the
// EDGE_LOOP's own kernel loop keeps the file's edges in the file's order and senses.
TEST(StepShellSense, BoundAgainstItsLoopCopiesTheLoop) {
    TempStepFile file(BoundAgainstFace(), "bound");
    StepImport import(file.path);
    ASSERT_TRUE(import.ok) << import.LogText();
    const auto record = [&](int id) -> PseudoObj* {
        const int32_t index = import.converter.FindModelObject(BinaryObj::Key(uint32_t(id)));
        return index >= 0 ? import.converter.records[uint32_t(index)] : nullptr;
    };
    auto* loop = dynamic_cast<STEPLoop*>(record(41));
    auto* face = dynamic_cast<STEPFace*>(record(48));
    ASSERT_TRUE(loop && loop->loop && face && face->face);
    const MbLoop& own = *loop->loop;
    // #41=EDGE_LOOP('',(#22,#28,#34,#40)) with the senses .T., .T., .F., .F. and the edges #21, #27,
    // #33, #39.
    const bool senses[] = {true, true, false, false};
    const int edges[] = {21, 27, 33, 39};
    ASSERT_EQ(own.GetEdgesCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(own.GetOrientedEdge(i)->GetOrientation(), senses[i]);
        auto* edge = dynamic_cast<STEPEdge*>(record(edges[i]));
        ASSERT_TRUE(edge && edge->edge);
        EXPECT_EQ(&own.GetOrientedEdge(i)->GetCurveEdge(), edge->edge.get());
    }
    ASSERT_EQ(face->face->GetLoopsCount(), 1u);
    EXPECT_NE(face->face->GetLoop(0), &own);
}

// Cavity shells keep their ORIENTED_CLOSED_SHELL orientation, turned over in files whose first
// FILE_NAME names both the one other system's preprocessor and its originating system by their
// exact, case-sensitive prefixes; either text alone changes nothing. A plain CLOSED_SHELL keeps
// its faces' sense.
TEST(StepShellSense, CavityOrientationByTheFileHeader) {
    const struct {
        const char* preprocessor;
        const char* system;
        bool turned;
    } cases[] = {
        {"SwSTEP 2.0", "SolidWorks 2008", true},  {"SwSTEP 2.0 build 7", "SolidWorks 2006 SP1", true},
        {"SwSTEP 2.0", "SolidWorks 2013", false}, {"SwSTEP 2.0", "Other 2008", false},
        {"Other 2.0", "SolidWorks 2008", false},  {"SwSTEP 2.", "SolidWorks 2008", false},
        {"SwSTEP 2.0", "SolidWorks 20", false},   {"swstep 2.0", "SolidWorks 2008", false},
        {"SwSTEP 2.0", "solidworks 2008", false},
    };
    for (const auto& c : cases) {
        for (bool orientation : {true, false}) {
            SCOPED_TRACE(std::string(c.preprocessor) + " / " + c.system + (orientation ? " .T." : " .F."));
            std::string text = StepFile("#1=CLOSED_SHELL('',());\n#2=ORIENTED_CLOSED_SHELL('',*,#1," +
                                        std::string(orientation ? ".T." : ".F.") + ");\n");
            const std::string plain = "FILE_NAME('t','',(''),(''),'','','');";
            text.replace(text.find(plain), plain.size(),
                         "FILE_NAME('t','',(''),(''),'" + std::string(c.preprocessor) + "','" + c.system +
                             "','');");
            StepRoundTrip file;
            ASSERT_TRUE(file.Read(text));
            auto* shell = file.As<STEPConnectedFaceSet>(1);
            auto* oriented = file.As<STEPConnectedFaceSet>(2);
            ASSERT_TRUE(shell && oriented);
            EXPECT_TRUE(shell->GetShellSense(file.converter));
            EXPECT_EQ(oriented->GetShellSense(file.converter), orientation != c.turned);
        }
    }
}

// An eighth of a ball of radius 10: its spherical face is bounded by a quarter of the equator and
// two meridians meeting at the pole, all written as rational B-splines (as some systems write every
// edge), so no edge is known to run along a parameter line of the sphere.
const char* const kBallOctant = R"(ISO-10303-21;
HEADER;
FILE_DESCRIPTION((''),'2;1');
FILE_NAME('octant','',(''),(''),'','','');
FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));
ENDSEC;
DATA;
#1=CARTESIAN_POINT('',(0.,0.,0.));
#2=CARTESIAN_POINT('',(10.,0.,0.));
#3=CARTESIAN_POINT('',(0.,10.,0.));
#4=CARTESIAN_POINT('',(0.,0.,10.));
#5=VERTEX_POINT('',#1);
#6=VERTEX_POINT('',#2);
#7=VERTEX_POINT('',#3);
#8=VERTEX_POINT('',#4);
#10=CARTESIAN_POINT('',(10.,10.,0.));
#11=CARTESIAN_POINT('',(0.,10.,10.));
#12=CARTESIAN_POINT('',(10.,0.,10.));
#13=(BOUNDED_CURVE()B_SPLINE_CURVE(2,(#2,#10,#3),.CIRCULAR_ARC.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((3,3),(0.,1.),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((1.,0.7071067811865476,1.))REPRESENTATION_ITEM(''));
#14=(BOUNDED_CURVE()B_SPLINE_CURVE(2,(#3,#11,#4),.CIRCULAR_ARC.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((3,3),(0.,1.),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((1.,0.7071067811865476,1.))REPRESENTATION_ITEM(''));
#15=(BOUNDED_CURVE()B_SPLINE_CURVE(2,(#4,#12,#2),.CIRCULAR_ARC.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((3,3),(0.,1.),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((1.,0.7071067811865476,1.))REPRESENTATION_ITEM(''));
#16=DIRECTION('',(1.,0.,0.));
#17=DIRECTION('',(0.,1.,0.));
#18=DIRECTION('',(0.,0.,1.));
#19=VECTOR('',#16,1.);
#20=VECTOR('',#17,1.);
#21=VECTOR('',#18,1.);
#22=LINE('',#1,#19);
#23=LINE('',#1,#20);
#24=LINE('',#1,#21);
#31=EDGE_CURVE('',#6,#7,#13,.T.);
#32=EDGE_CURVE('',#7,#8,#14,.T.);
#33=EDGE_CURVE('',#8,#6,#15,.T.);
#34=EDGE_CURVE('',#5,#6,#22,.T.);
#35=EDGE_CURVE('',#5,#7,#23,.T.);
#36=EDGE_CURVE('',#5,#8,#24,.T.);
#40=AXIS2_PLACEMENT_3D('',#1,#18,#16);
#41=SPHERICAL_SURFACE('',#40,10.);
#42=EDGE_LOOP('',(#43,#44,#45));
#43=ORIENTED_EDGE('',*,*,#31,.T.);
#44=ORIENTED_EDGE('',*,*,#32,.T.);
#45=ORIENTED_EDGE('',*,*,#33,.T.);
#46=FACE_OUTER_BOUND('',#42,.T.);
#47=ADVANCED_FACE('',(#46),#41,.T.);
#50=PLANE('',#40);
#51=EDGE_LOOP('',(#52,#53,#54));
#52=ORIENTED_EDGE('',*,*,#35,.T.);
#53=ORIENTED_EDGE('',*,*,#31,.F.);
#54=ORIENTED_EDGE('',*,*,#34,.F.);
#55=FACE_OUTER_BOUND('',#51,.T.);
#56=ADVANCED_FACE('',(#55),#50,.F.);
#60=AXIS2_PLACEMENT_3D('',#1,#16,#17);
#61=PLANE('',#60);
#62=EDGE_LOOP('',(#63,#64,#65));
#63=ORIENTED_EDGE('',*,*,#36,.T.);
#64=ORIENTED_EDGE('',*,*,#32,.F.);
#65=ORIENTED_EDGE('',*,*,#35,.F.);
#66=FACE_OUTER_BOUND('',#62,.T.);
#67=ADVANCED_FACE('',(#66),#61,.F.);
#70=AXIS2_PLACEMENT_3D('',#1,#17,#18);
#71=PLANE('',#70);
#72=EDGE_LOOP('',(#73,#74,#75));
#73=ORIENTED_EDGE('',*,*,#34,.T.);
#74=ORIENTED_EDGE('',*,*,#33,.F.);
#75=ORIENTED_EDGE('',*,*,#36,.F.);
#76=FACE_OUTER_BOUND('',#72,.T.);
#77=ADVANCED_FACE('',(#76),#71,.F.);
#80=CLOSED_SHELL('',(#47,#56,#67,#77));
#81=MANIFOLD_SOLID_BREP('octant',#80);
#82=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));
#83=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#82))REPRESENTATION_CONTEXT('',''));
#84=ADVANCED_BREP_SHAPE_REPRESENTATION('octant',(#81),#83);
ENDSEC;
END-ISO-10303-21;
)";

// The spherical face's loop passes over the pole, where the file has no edge: its edges get their
// projections on the sphere, run on without a jump, and an edge of no length at the pole.
TEST(StepShellSense, LoopOverASpherePole) {
    ExpectValidSolid(kBallOctant, "octant", 4.0 / 3.0 * M_PI * 1000.0 / 8.0, 1e-6);
}

// Solids that other systems write in forms the advanced B-rep road does not take: a part's solid
// listed by a plain SHAPE_REPRESENTATION, and a solid's closed shell labelled OPEN_SHELL.
TEST(StepShellSense, SolidsInOtherForms) {
    const std::pair<const char*, const char*> cases[] = {
        {"ADVANCED_BREP_SHAPE_REPRESENTATION", "SHAPE_REPRESENTATION"},
        {"CLOSED_SHELL", "OPEN_SHELL"},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(to);
        const std::string text = RegexReplaced(FileText(STEP_CUBE), from, to);
        ASSERT_NE(text, FileText(STEP_CUBE));
        ExpectValidSolid(text, "form", 1000.0, 1e-12);
    }
}

} // namespace
