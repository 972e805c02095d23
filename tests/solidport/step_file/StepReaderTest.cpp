/*
 * Feeds small exchange texts to the reader and checks the records it makes, the lines it logs and
 * the text it writes back. The fixture gives a StepRoundTrip a data path in a temporary folder; a
 * test reads its instances wrapped in a full file, looks them up by number, and then reads the log
 * found beside that path. Tests of many cases call SetUp again for each one, since records and log
 * lines gather in the exchange. Others work on the converter directly, to check its header, its
 * positions, its keyword cache or its lookup of references.
 */
#include "tests/solidport/step_file/StepRoundTrip.h"

#include "solidport/frame/Resources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace {

// A exchange whose log goes to a temporary folder, so tests can read the lines written.
class StepReaderTest : public testing::Test {
protected:
    // Also called by hand inside tests, where it puts a fresh exchange in place of the old one.
    // The folder name depends on the process and the test alone, so a second call finds the same
    // folder, and creating it again does no harm.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("velmar_step_" + std::to_string(getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        // The log is expected beside this path as data.log, which is where LogLines looks for it.
        exchange_ = std::make_unique<StepRoundTrip>((dir_ / "data.stp").string());
    }
    void TearDown() override {
        // The exchange goes first, so that it no longer holds its log open when the folder is
        // removed. Both steps put up with being repeated, which lets a test call TearDown itself
        // before the framework does.
        exchange_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Takes the instance lines alone; StepFile puts the header before them and the closing lines
    // after, so a line number in a fault counts the header too.
    bool Read(const std::string& instances) { return exchange_->Read(StepFile(instances)); }
    // The lines written after the log's title (its blank lines and its tabbed line).
    std::vector<std::string> LogLines() {
        // Closing writes out the lines still buffered, which would otherwise be absent from the
        // file opened next. Without a log file the stream fails to open and the result is empty,
        // which is how tests see that nothing was logged.
        if (exchange_->log.is_open()) exchange_->log.close();
        std::ifstream in(dir_ / "data.log");
        std::vector<std::string> lines;
        bool title = true;
        for (std::string line; std::getline(in, line);) {
            // getline cuts at the line feed only, so a carriage return before it would stay and
            // spoil the comparison.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Only the leading blank and tabbed lines are dropped; once a line of another form is
            // seen, later ones are kept whatever they look like.
            if (title && (line.empty() || line[0] == '\t')) continue;
            title = false;
            lines.push_back(line);
        }
        return lines;
    }
    StepRoundTrip& S() { return *exchange_; }

    std::filesystem::path dir_;
    std::unique_ptr<StepRoundTrip> exchange_;
};

TEST_F(StepReaderTest, BlanksLineBreaksAndCommentsInsideRecords) {
    ASSERT_TRUE(Read("#1 2 = CARTE/* a comment */SIAN_POINT\n( 'a;b)c/*d' ,\n(1.,\t2. /* x */, 3.)\r\n) ;\n"
                     "13=VECTOR('',#1 2,1.E0 03);\n"
                     "/* between records */ #14=DIRECTION('', ( 0., 1. ) );\n"));
    auto* point = S().As<STEPCartesianPoint>(12);
    ASSERT_NE(point, nullptr);
    EXPECT_STREQ(point->name, "a;b)c/*d");
    ASSERT_EQ(point->coordinates.count, 3u);
    EXPECT_EQ(point->coordinates[2], 3.0);
    auto* vector = S().As<STEPVector>(13);
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->orientation, 12);
    EXPECT_EQ(vector->magnitude, 1000.0);
    EXPECT_NE(S().As<STEPDirection>(14), nullptr);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(StepReaderTest, UnknownEntitiesAreSkippedWhole) {
    // Skipping has to balance parentheses while passing over quotes and comments: the string holds
    // ");", a doubled quote and "(", the nested list holds a quoted "(", and the comment holds
    // ")". Stopping at the wrong one would lose #2 to #5 as well.
    ASSERT_TRUE(Read("#1=FOO_BAR('x);''(',((1,2),(3,'(')),#2,/* ) */ .T.);\n"
                     "#2=cartesian_point('',(0.,0.,0.));\n"
                     "#3=VERTEX_POINT('',#1);\n"
                     "#4=LOOP;\n"
                     "#5=LOOP('l');\n"));
    EXPECT_EQ(S().Item(1), nullptr);
    EXPECT_EQ(S().Item(2), nullptr); // keywords are compared with their case
    EXPECT_EQ(S().Item(4), nullptr); // no parameters: nothing made, nothing skipped
    // #3 is kept although it refers to the skipped #1: a reference is read as a number and looked
    // up only on demand, so the miss shows in FindItem.
    EXPECT_NE(S().Item(3), nullptr);
    EXPECT_NE(S().Item(5), nullptr);
    EXPECT_EQ(S().Count(), 2u);
    EXPECT_EQ(S().converter.FindItem(1, StepType::POINT), nullptr);
}

// The line of a fault in the file that StepFile makes of the instances: the header takes seven.
std::string FaultLine(int instanceLine) {
    char line[256];
    std::snprintf(line, sizeof line, SolidportText(textStepFaultLine).c_str(), 7 + instanceLine);
    return line;
}

TEST_F(StepReaderTest, StructuralFaultsEndTheReadWithALogLine) {
    const struct {
        const char* instances;
        bool duplicate;
        int line; // of the instances
    } cases[] = {
        {"#7=VERTEX('a');\n#7=VERTEX('b');\n", true, 2},
        {"#1=VERTEX('a');\n;\n", false, 2},
        {"#x1=VERTEX('a');\n", false, 1},
        {"#-1=VERTEX('a');\n", false, 1},
        {"#1=((VERTEX('a')));\n", false, 1}, // complex inside complex
        {"#1=VERTEX(/ 'a');\n", false, 1},   // a "/" that begins no comment
        {"#1=VERTEX('a');\n#2=(\nVERTEX('b\n')\n(VERTEX('c')));\n", false, 5},
    };
    for (const auto& c : cases) {
        // The fixture is set up once already; calling it for each case keeps the records and log
        // of one case out of the next.
        SetUp();
        EXPECT_FALSE(Read(c.instances)) << c.instances;
        std::vector<std::string> expected;
        // A repeated number is logged with a line of its own ahead of the two that the other
        // faults give.
        if (c.duplicate) expected.push_back(SolidportText(textStepSameAddress));
        expected.push_back(SolidportText(textStepBadStructure));
        expected.push_back(FaultLine(c.line));
        EXPECT_EQ(LogLines(), expected) << c.instances;
        TearDown();
    }
    SetUp();
    ASSERT_FALSE(Read("#7=VERTEX('a');\n#7=VERTEX('b');\n"));
    EXPECT_STREQ(S().As<STEPVertex>(7)->name, "a"); // the first of a number stays
}

// A value of the wrong kind loses its instance with a log line naming it; the read goes on.
TEST_F(StepReaderTest, WrongKindsOfValuesLoseTheirInstance) {
    // Each text puts the bad value in #1 and a good vertex in #2. Finding #2 shows that the reader
    // got past the rest of the bad record, nested lists and quoted parentheses included, to the
    // right semicolon.
    for (const char* instance : {
             "#1=FACE_BOUND('',#2,$);\n",       // "$" as a logical
             "#1=VECTOR('',#2,1.5.);\n",        // not a real
             "#1=EDGE_CURVE('',#2,#3,#4,T);\n", // not a logical
             "#1=VERTEX_POINT('',7);\n",        // not a reference
             // values of other kinds than the class's, as newer schemas give them
             "#1=VERTEX_POINT('',(#5,('a;)',#6)));\n",
             "#1=VERTEX_POINT('',LENGTH_MEASURE(2.));\n",
             "#1=EDGE_LOOP('',(#2,'x',(#3),#4));\n",
             "#1=EDGE_LOOP('',#2);\n",
             "#1=CARTESIAN_POINT('',(1.,(2.,3.),4.));\n",
             "#1=CARTESIAN_POINT('',(1.,PARAMETER_VALUE(2.)));\n",
             "#1=VECTOR('',#2,(1.,2.));\n",
         }) {
        SetUp();
        EXPECT_TRUE(Read(std::string(instance) + "#2=VERTEX('a');\n")) << instance;
        EXPECT_EQ(S().Item(1), nullptr) << instance;
        EXPECT_NE(S().Item(2), nullptr) << instance;
        char line[256];
        // The message names the instance by its number, here 1, and a single such line is expected
        // however many values in the instance are wrong.
        std::snprintf(line, sizeof line, SolidportText(textStepBadValue).c_str(), 1);
        EXPECT_EQ(LogLines(), std::vector<std::string>{line}) << instance;
        TearDown();
    }
}

// Every type the model conversion builds from loses a faulty instance with a word: the curves and
// surfaces given conversions of their own as much as a line.
TEST_F(StepReaderTest, WrongValuesOfConvertedTypesAreLogged) {
    const struct {
        int type;
        const char* instance;
    } cases[] = {
        {StepType::LINE, "#1=LINE('',#2,'x');\n"},
        {StepType::POLYLINE, "#1=POLYLINE('',#2);\n"},
        {StepType::HYPERBOLA, "#1=HYPERBOLA('',#2,'a',1.);\n"},
        {StepType::PARABOLA, "#1=PARABOLA('',#2,'f');\n"},
        {StepType::OFFSET_CURVE_3D, "#1=OFFSET_CURVE_3D('',#2,'d',.F.,#3);\n"},
        {StepType::OFFSET_CURVE_2D, "#1=OFFSET_CURVE_2D('',#2,1.,'x');\n"},
        {StepType::PCURVE, "#1=PCURVE('',#2,7);\n"},
        {StepType::COMPOSITE_CURVE_SEGMENT, "#1=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,7);\n"},
        {StepType::RECTANGULAR_TRIMMED_SURFACE,
         "#1=RECTANGULAR_TRIMMED_SURFACE('',#2,'u',1.,0.,1.,.T.,.T.);\n"},
    };
    char line[256];
    std::snprintf(line, sizeof line, SolidportText(textStepBadValue).c_str(), 1);
    for (const auto& c : cases) {
        SetUp();
        // The log line is tied to this answer: an instance dropped from a type that counts as
        // converted is named, one from another type goes silently, as the calendar date below
        // does.
        EXPECT_TRUE(StepTypeConverted(c.type)) << c.instance;
        EXPECT_TRUE(Read(std::string(c.instance) + "#2=VERTEX('a');\n")) << c.instance;
        EXPECT_EQ(S().Item(1), nullptr) << c.instance;
        EXPECT_EQ(LogLines(), std::vector<std::string>{line}) << c.instance;
        TearDown();
    }
    // Data that nothing reads is still left out without a word.
    SetUp();
    EXPECT_FALSE(StepTypeConverted(StepType::CALENDAR_DATE));
    EXPECT_TRUE(Read("#1=CALENDAR_DATE('x',1,1);\n#2=VERTEX('a');\n"));
    EXPECT_EQ(S().Item(1), nullptr);
    EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

// Every type the model conversion asks for by name counts as converted, so that a dropped
// instance of it is named: the conversion's sources are read for the names they use.
TEST(StepTypesConverted, EveryTypeTheConversionNamesIsConverted) {
    // The source root is taken as two levels above the test data path, so moving the test data to
    // another depth breaks this lookup.
    const std::filesystem::path source = std::filesystem::path(VELMAR_TEST_DATA).parent_path().parent_path();
    const std::filesystem::path folder = source / "solidport" / "step_model";
    std::map<std::string, int> types;
// Including the table with this macro turns each of its rows into one map entry, from the
// keyword's spelling to its type number. New rows are thus picked up without a change here.
#define STEP_CLASS(type, keyword, cls, parent) types[#keyword] = type;
#include "solidport/step_file/STEPClasses.def"
#undef STEP_CLASS
    int named = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string prefix = "StepType::";
        // Walks through each place where the prefix occurs. The name runs on over capitals, digits
        // and underscores, so "StepType::LINE)" yields LINE.
        for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
            std::size_t end = at + prefix.size();
            while (end < text.size() &&
                   (std::isupper(static_cast<unsigned char>(text[end])) ||
                    std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                ++end;
            // The lookup goes by keyword, so it relies on the type's constant being spelled like
            // its keyword. A name that the table doesn't hold is passed over.
            const auto found = types.find(text.substr(at + prefix.size(), end - at - prefix.size()));
            // The unit table works out factors of mass, area and volume too, which nothing uses;
            // the newer schemas write those units in forms of their own.
            if (found == types.end() || found->second == StepType::MASS_UNIT ||
                found->second == StepType::AREA_UNIT || found->second == StepType::VOLUME_UNIT)
                continue;
            ++named;
            EXPECT_TRUE(StepTypeConverted(found->second)) << found->first << " in " << entry.path();
        }
    }
    // Counts uses, not different names. Without this floor an empty folder or a changed prefix
    // would let the test pass with nothing checked.
    EXPECT_GT(named, 100);
}

TEST_F(StepReaderTest, EndOfFileBeforeEndsecIsLogged) {
    const std::string text = StepFile("#1=VERTEX('a');\n");
    EXPECT_FALSE(S().Read(text.substr(0, text.find("ENDSEC;\nEND-ISO"))));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{SolidportText(textStepBadStructure), FaultLine(1)}));
}

TEST_F(StepReaderTest, OverLongTokenIsAFaultNeverReadPastTheBuffer) {
    // Three kinds of token are tried past the limit: a keyword of 150 letters, a number of 120
    // digits and a logical of 120 letters. Each must end the read, not be cut short and accepted,
    // so #2 is not reached.
    EXPECT_FALSE(Read("#1=" + std::string(150, 'A') + "('a');\n#2=VERTEX('b');\n"));
    EXPECT_EQ(S().Item(2), nullptr);
    SetUp();
    EXPECT_FALSE(Read("#1=VECTOR('',#2," + std::string(120, '1') + ");\n"));
    SetUp();
    EXPECT_FALSE(Read("#1=FACE_BOUND('',#2,." + std::string(120, 'T') + ".);\n"));
    SetUp();
    // One hundred characters still fit.
    EXPECT_TRUE(Read("#1=VECTOR('',#2,1." + std::string(98, '0') + ");\n"));
}

TEST_F(StepReaderTest, StringEscapesAreDecoded) {
    // The C++ literal halves each pair of backslashes, so #2 holds two in the file and one once
    // decoded. In #6 a backslash that begins no known escape stays as text.
    ASSERT_TRUE(Read("#1=VERTEX('O''Ring');\n"
                     "#2=VERTEX('a\\\\b');\n"
                     "#3=VERTEX('D\\X\\E9faut');\n"
                     "#4=VERTEX('\\X2\\041F04400438\\X0\\ ok');\n"
                     "#5=VERTEX('\\S\\a\\PA\\z');\n"
                     "#6=VERTEX('C:\\models');\n"
                     "#7=VERTEX('''');\n"
                     "#8=VERTEX('\\X2\\263A\\X0\\');\n"));
    EXPECT_STREQ(S().As<STEPVertex>(1)->name, "O'Ring");
    EXPECT_STREQ(S().As<STEPVertex>(2)->name, "a\\b");
    // The literal is split because a hex escape takes in as many hex digits as follow, and the
    // "fa" of "faut" would join E9.
    EXPECT_STREQ(S().As<STEPVertex>(3)->name, "D\xE9"
                                              "faut");
    // The hex digits go in fours, 041F, 0440 and 0438, each giving one character and here one
    // byte.
    EXPECT_STREQ(S().As<STEPVertex>(4)->name, "\xCF\xF0\xE8 ok"); // Cyrillic in the host's code page
    // "\S\" adds 128 to the next character: "a" is 0x61, so 0xE1 results. "\PA\" leaves nothing in
    // the name.
    EXPECT_STREQ(S().As<STEPVertex>(5)->name, "\xE1z");
    EXPECT_STREQ(S().As<STEPVertex>(6)->name, "C:\\models");
    EXPECT_STREQ(S().As<STEPVertex>(7)->name, "'");
    // A character that the code page can't hold becomes a question mark. The loss happens at this
    // first read, so the second pass below still compares equal.
    EXPECT_STREQ(S().As<STEPVertex>(8)->name, "?");
    // Written back and read again, every name stays the same.
    const std::string written = S().Write();
    StepRoundTrip again;
    ASSERT_TRUE(again.Read(written));
    for (int id = 1; id <= 8; ++id)
        EXPECT_STREQ(again.As<STEPVertex>(id)->name, S().As<STEPVertex>(id)->name) << id;
    EXPECT_NE(written.find("#1=VERTEX('O''Ring');"), std::string::npos);
}

// A "$" in place of a list must use up exactly one parameter. If it took more or less, the knots
// of #2 would land in the wrong attribute, so the values after it are checked too.
TEST_F(StepReaderTest, DollarInANumberListKeepsTheRecordInStep) {
    ASSERT_TRUE(
        Read("#1=CARTESIAN_POINT('p',$);\n"
             "#2=B_SPLINE_CURVE_WITH_KNOTS('',1,(#5,#6),.UNSPECIFIED.,.F.,.F.,$,(0.,1.),.UNSPECIFIED.);\n"
             "#3=CARTESIAN_POINT('q',());\n"
             "#4=B_SPLINE_CURVE_WITH_KNOTS('',1,(#5,#6),.UNSPECIFIED.,.F.,.F.,(),(),.UNIFORM_KNOTS.);\n"));
    EXPECT_EQ(S().As<STEPCartesianPoint>(1)->coordinates.count, 0u);
    auto* curve = S().As<STEPBSplineCurveWithKnots>(2);
    EXPECT_EQ(curve->knot_multiplicities.count, 0u);
    ASSERT_EQ(curve->knots.count, 2u);
    EXPECT_EQ(curve->knot_spec, 3);
    // "()" is an empty list, not one zero.
    EXPECT_EQ(S().As<STEPCartesianPoint>(3)->coordinates.count, 0u);
    EXPECT_EQ(S().As<STEPBSplineCurveWithKnots>(4)->knot_multiplicities.count, 0u);
    EXPECT_EQ(S().As<STEPBSplineCurveWithKnots>(4)->knot_spec, 0);
}

TEST_F(StepReaderTest, ComplexInstances) {
    ASSERT_TRUE(
        Read("#5=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
             "#6=(GEOMETRIC_REPRESENTATION_CONTEXT(3)FOO_BAR(1,(2,')'))REPRESENTATION_CONTEXT('a','b'));\n"
             "#7=();\n"
             "#8=(NAMED_UNIT(#2)NAMED_UNIT(#3));\n"
             "#9=(B_SPLINE_CURVE_WITH_KNOTS((1,1),(0.,1.),.UNSPECIFIED.)BOUNDED_CURVE());\n"));
    auto* units = S().As<MultipleDerivedSTEP>(5);
    ASSERT_EQ(units->components.count, 3u);
    EXPECT_EQ(units->components[0]->GetType(), StepType::LENGTH_UNIT);
    // "*" is kept as a marker value of its own, apart from the one for an attribute that was not
    // given, so that it can be written back as "*".
    EXPECT_EQ(static_cast<STEPNamedUnit*>(units->components[1])->dimensions, kStepDerived);
    // The numbers 12 and 26 are what .MILLI. and .METRE. are read as; they must turn back into the
    // same words when written below.
    auto* si = static_cast<STEPSiUnit*>(units->GetPart(StepType::SI_UNIT));
    EXPECT_EQ(si->prefix, 12);
    EXPECT_EQ(si->name, 26);
    EXPECT_EQ(si->dimensions, kStepNotSet); // a component reads only its own attributes
    // A component also answers for its neighbours: asked for a length unit, the SI unit returns
    // the first component of the same instance.
    EXPECT_EQ(si->GetPart(StepType::LENGTH_UNIT), units->components[0]);
    EXPECT_EQ(S().converter.FindItem(5, StepType::NAMED_UNIT), units->components[1]);
    EXPECT_EQ(S().converter.FindItem(5, StepType::REPRESENTATION_ITEM), nullptr);
    // An unknown partial entity is skipped; the instance goes on after it.
    auto* context = S().As<MultipleDerivedSTEP>(6);
    ASSERT_EQ(context->components.count, 2u);
    EXPECT_EQ(static_cast<STEPGeometricRepContext*>(context->components[0])->coordinate_space_dimension, 3);
    EXPECT_STREQ(static_cast<STEPRepresentationContext*>(context->components[1])->context_type, "b");
    EXPECT_EQ(S().As<MultipleDerivedSTEP>(7)->components.count, 0u);
    EXPECT_EQ(S().Item(7)->GetPart(StepType::NAMED_UNIT), nullptr);
    auto* twice = S().As<MultipleDerivedSTEP>(8);
    // With two components of one type the first is returned, so the reference is 2 and not 3.
    EXPECT_EQ(static_cast<STEPNamedUnit*>(twice->GetPart(StepType::NAMED_UNIT))->dimensions, 2);
    // The kind test of a complex instance matches component types exactly.
    EXPECT_TRUE(S().Item(9)->IsKindOf(StepType::B_SPLINE_CURVE_WITH_KNOTS));
    // The component is a kind of curve by meaning, but no component has exactly the type CURVE, so
    // callers can't ask a complex instance for a general type this way.
    EXPECT_FALSE(S().Item(9)->IsKindOf(StepType::CURVE));
    // The text differs from the input in two places: the unknown FOO_BAR is gone, and line breaks
    // follow the number lists. The empty #7 is still written.
    EXPECT_EQ(S().WriteRecords(),
              "#5=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
              "#6=(GEOMETRIC_REPRESENTATION_CONTEXT(3)REPRESENTATION_CONTEXT('a','b'));\n"
              "#7=();\n"
              "#8=(NAMED_UNIT(#2)NAMED_UNIT(#3));\n"
              "#9=(B_SPLINE_CURVE_WITH_KNOTS((1,1),\n(0.,1.),\n.UNSPECIFIED.)BOUNDED_CURVE());\n");
}

// A value that can't be kept leaves a null value component, but the instance stays and its unit is
// still read. In #2, #3 and #4 the units 6, 7 and 8 show that the reader went on at the right
// parameter.
TEST_F(StepReaderTest, TypedValuesOfMeasures) {
    ASSERT_TRUE(Read("#1=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#5);\n"
                     "#2=MEASURE_WITH_UNIT(RATIO_MEASURE(0.5),#6);\n"
                     "#3=MEASURE_WITH_UNIT($,#7);\n"
                     "#4=MEASURE_WITH_UNIT(CARTESIAN_POINT('',(1.)),#8);\n"
                     "#9=MEASURE_WITH_UNIT(1.5,#8);\n"
                     "#11=PLANE_ANGLE_MEASURE_WITH_UNIT(1.E-002,#8);\n"
                     "#10=(LENGTH_MEASURE_WITH_UNIT()MEASURE_WITH_UNIT(LENGTH_MEASURE(2.),#5));\n"));
    auto* inch = S().As<STEPMeasureWithUnit>(1);
    ASSERT_NE(inch->value_component, nullptr);
    EXPECT_EQ(inch->value_component->GetType(), StepType::LENGTH_MEASURE);
    // The value has no number of its own in the file; it carries a shared marker id and doesn't
    // count as a record, so the count below is seven.
    EXPECT_EQ(inch->value_component->id, kStepTypedValueId);
    EXPECT_EQ(static_cast<STEPLengthMeasureType*>(inch->value_component.get())->value, 25.4);
    EXPECT_EQ(inch->unit_component, 5);
    for (int id : {2, 3, 4}) {
        EXPECT_EQ(S().As<STEPMeasureWithUnit>(id)->value_component, nullptr) << id;
        EXPECT_GT(S().As<STEPMeasureWithUnit>(id)->unit_component, 5) << id;
    }
    EXPECT_EQ(S().Count(), 7u);
    // Bare numbers come back with a type: 1.5 in a plain measure becomes a length measure, and
    // 1.E-002 in an angle measure becomes PLANE_ANGLE_MEASURE(0.01). The values dropped on reading
    // are written as "$". Records keep the order of the file, so #11 stands before #10.
    EXPECT_EQ(S().WriteRecords(),
              "#1=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#5);\n"
              "#2=MEASURE_WITH_UNIT($,#6);\n"
              "#3=MEASURE_WITH_UNIT($,#7);\n"
              "#4=MEASURE_WITH_UNIT($,#8);\n"
              "#9=MEASURE_WITH_UNIT(LENGTH_MEASURE(1.5),#8);\n"
              "#11=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.01),#8);\n"
              "#10=(LENGTH_MEASURE_WITH_UNIT()MEASURE_WITH_UNIT(LENGTH_MEASURE(2.),#5));\n");
}

TEST_F(StepReaderTest, HeaderLines) {
    const std::string data = "DATA;\n#1=VERTEX('a');\nENDSEC;\n";
    // The accepted heads allow blanks and line breaks within words, comments between statements,
    // and entities in the header that don't belong there. The refused ones have a lone "/", no
    // HEADER, or no semicolon after the first statement.
    const struct {
        std::string head;
        bool good;
    } cases[] = {
        {"ISO-10303- 21 ;\nHE\nADER;\nENDSEC;\n", true},
        {"/* c */ ISO-10303-21;\nHEADER;\nENDSEC;\n", true},
        {"/* c */ ISO-10303-21;/* d\n */HEADER;\nENDSEC;\n", true},
        {"/ ISO-10303-21;\nHEADER;\nENDSEC;\n", false},
        {"ISO-10303-21;\nHEADER\n;FILE_NAME('a','b',('c'),('d'),'e','f','g');ENDSEC;\n", true},
        {"ISO-10303-21;\nDATA;\n", false},
        {"ISO-10303-21\nHEADER;\nENDSEC;\n", false},
        {"ISO-10303-21;\nHEADER;\nFILE_POPULATION('x');VERTEX('h');ENDSEC;\n", true},
    };
    for (const auto& c : cases) {
        StepRoundTrip exchange;
        const std::string text = c.head + data;
        exchange.converter.SetInput(text.data(), text.size());
        EXPECT_EQ(exchange.converter.ReadHeader(), c.good) << c.head;
        if (!c.good) continue;
        // Reading the header also takes the "DATA;" that follows, hence the five bytes more;
        // ReadRecords goes on from there.
        EXPECT_EQ(exchange.converter.BytesRead(), int32_t(c.head.size() + 5)) << c.head;
        EXPECT_TRUE(exchange.converter.ReadRecords());
        EXPECT_EQ(exchange.converter.position, int32_t(text.size()) - 1); // the line feed after ENDSEC stays
    }
    StepRoundTrip exchange;
    ASSERT_TRUE(exchange.Read(StepFile("")));
    ASSERT_EQ(exchange.converter.headerItems.count, 3u);
    auto* name = static_cast<STEPFileName*>(exchange.converter.headerItems[1]);
    EXPECT_STREQ(name->name, "t");
    EXPECT_EQ(name->author.count, 1u);
    EXPECT_EQ(static_cast<STEPItem*>(exchange.converter.headerItems[0])->id, kStepHeaderId);
    // With no instances in the data, only the three header keywords have been looked up, and the
    // cache has grown no further than that.
    EXPECT_EQ(exchange.converter.keywordCache.count, 3u);
}

TEST_F(StepReaderTest, KeywordCacheHoldsTheTableInTypeOrder) {
    StepRoundTrip exchange;
    // The last keyword of the table, as a part of a complex instance (its own attribute alone): the
    // cache then holds them all.
    const std::string text = "DEGENERATE_TOROIDAL_SURFACE(.T.);";
    exchange.converter.SetInput(text.data(), text.size());
    // The entity is handed to the caller, which has to delete it. The component id makes the
    // reader take only the class's own attributes, so one logical is enough.
    std::unique_ptr<STEPItem> curve(exchange.converter.CreateEntity(kStepComponentId));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(exchange.converter.keywordCache.count, uint32_t(kStepTypeCount));
    // Strictly rising entries rule out a repeated keyword as well as a wrong order.
    for (uint32_t i = 1; i < exchange.converter.keywordCache.count; ++i)
        EXPECT_LT(exchange.converter.keywordCache[i - 1], exchange.converter.keywordCache[i]);
}

TEST_F(StepReaderTest, FindItem) {
    ASSERT_TRUE(Read("#1=CARTESIAN_POINT('',(1.,2.,3.));\n#2=(LENGTH_UNIT()NAMED_UNIT(*));\n"));
    auto& c = S().converter;
    // The markers for "$", "*" and an attribute not given are looked up like any reference, so
    // callers may pass an attribute on without testing it first.
    EXPECT_EQ(c.FindItem(kStepUnset, StepType::CARTESIAN_POINT), nullptr);
    EXPECT_EQ(c.FindItem(kStepDerived, StepType::CARTESIAN_POINT), nullptr);
    EXPECT_EQ(c.FindItem(kStepNotSet, StepType::CARTESIAN_POINT), nullptr);
    EXPECT_EQ(c.FindItem(3, StepType::CARTESIAN_POINT), nullptr);
    EXPECT_EQ(c.FindItem(1, StepType::DIRECTION), nullptr);
    // A plain instance is found under its own type or a more general one, while #2, being complex,
    // returns the matching component instead of the whole.
    EXPECT_EQ(c.FindItem(1, StepType::GEOMETRIC_REPRESENTATION_ITEM), S().Item(1));
    EXPECT_EQ(c.FindItem(2, StepType::LENGTH_UNIT)->GetType(), StepType::LENGTH_UNIT);
    EXPECT_EQ(c.GetCount(), int32_t(c.records.count) + 1);
    EXPECT_EQ(c.MapIndex(1), 0);
}

// An item that converts by converting the item it refers to first.
class ChainItem : public STEPItem {
public:
    explicit ChainItem(int32_t next_) : next(next_) {}
    // FindItem converts the item it finds, which brings control back here for the next one, so the
    // chain is followed by recursion. The count shows how often an item was entered.
    void CreateModel(GConverter& converter) override {
        ++calls;
        static_cast<STEPConverter&>(converter).FindItem(next, -1);
    }
    int32_t next;
    int calls = 0;
};

TEST_F(StepReaderTest, ReferenceCyclesAndDeepChainsEndWithALogLine) {
    auto& c = S().converter;
    c.records.Add(new StepDocumentCreator());
    // Twice the permitted depth, so the second lookup must be stopped by the bound and not by the
    // end of the chain.
    const int32_t chain = STEPConverter::kMaxFindDepth * 2;
    std::vector<ChainItem*> items;
    auto add = [&](int32_t id, int32_t next) {
        auto* item = new ChainItem(next);
        item->id = id;
        // Maps the id to the index that the item is about to get, so this has to come before the
        // Add that raises the count.
        c.modelObjects.Add(BinaryObj::Key(uint32_t(id)), int32_t(c.records.count));
        c.records.Add(item);
        items.push_back(item);
    };
    // #1 -> #2 -> #3 -> #1, then a chain #10 -> #11 -> ... longer than the bound.
    for (int32_t id : {1, 2, 3}) add(id, id % 3 + 1);
    for (int32_t i = 0; i < chain; ++i) add(10 + i, 11 + i);
    EXPECT_EQ(c.FindItem(1, -1), nullptr);
    // The reference from #3 back to #1 must not start its conversion a second time.
    EXPECT_EQ(items[0]->calls, 1);
    EXPECT_EQ(c.FindItem(10, -1), nullptr);
    // The last item may remain unreached because of the depth bound, so zero calls are as good as
    // one.
    EXPECT_LE(items.back()->calls, 1);
    // Two lookups fail, the ring and the long chain, yet one line is expected for both.
    EXPECT_EQ(LogLines(), std::vector<std::string>{SolidportText(textStepBadStructure)});
}

TEST_F(StepReaderTest, BufferedFileReadingMatchesMemory) {
    std::string instances;
    // Each record takes 44 bytes or more, so the text passes 130,000 bytes and has to be read from
    // the file in many places where a token could be split.
    for (int i = 1; i <= 3000; ++i)
        instances += "#" + std::to_string(i) + "=CARTESIAN_POINT('p" + std::to_string(i) + "',(" +
                     std::to_string(i) + ".,0.5,-1.E-003));\n";
    const std::string text = StepFile(instances);
    const auto path = dir_ / "big.stp";
    std::ofstream(path, std::ios::binary) << text;
    StepRoundTrip fromFile;
    // Opening the stream directly, without SetInput, makes the converter read from the file; the
    // second exchange gets the same text from memory.
    fromFile.data.open(path.string().c_str(), std::ios::in | std::ios::binary);
    ASSERT_TRUE(fromFile.converter.ReadHeader());
    ASSERT_TRUE(fromFile.converter.ReadRecords());
    // Reading stops right after the semicolon of the data's ENDSEC. The position must count bytes
    // of the file, not of a buffer, to leave just the closing line with its line feeds.
    EXPECT_EQ(fromFile.converter.position,
              int32_t(text.size() - std::string("\nEND-ISO-10303-21;\n").size()));
    StepRoundTrip fromMemory;
    ASSERT_TRUE(fromMemory.Read(text));
    EXPECT_EQ(fromFile.Count(), 3000u);
    EXPECT_EQ(fromFile.WriteRecords(), fromMemory.WriteRecords());
}

// Through the import driver: the data file is opened and read through its stream, and a file
// without a solid that any conversion builds is reported as such, not as a broken file.
TEST_F(StepReaderTest, ImportDriverReadsTheDataFile) {
    const auto path = dir_ / "data.stp";
    std::ofstream(path, std::ios::binary)
        << StepFile("#1=CARTESIAN_POINT('',(0.,0.,0.));\r\n#2=VERTEX_POINT('',#1);\r\n");
    FileNameSource source(path.string());
    // False here means that no solid was made, not that reading failed: both records are there
    // afterwards and can be looked up, and the one log line says the same.
    EXPECT_FALSE(S().converter.Import(&source, nullptr));
    EXPECT_EQ(S().Count(), 2u);
    EXPECT_EQ(S().converter.FindItem(2, StepType::VERTEX)->GetType(), StepType::VERTEX_POINT);
    EXPECT_EQ(LogLines(), std::vector<std::string>{SolidportText(textNoSolids)});
}

} // namespace
