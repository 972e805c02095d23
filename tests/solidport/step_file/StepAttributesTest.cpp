/*
 * Pins what reading STEP records and writing them back does to their attributes. A record's text
 * goes through StepFile into StepRoundTrip::Read; the result is then checked either as text from
 * WriteRecords or as fields of the object that As or Item gives for an instance number. The tests
 * go from unset and special values, over values held in fields, to records that lose only their
 * own instance and records that fail the whole read. The last two differ in what Read returns,
 * true for a bad value and false for broken syntax.
 */
#include "tests/solidport/step_file/StepRoundTrip.h"

#include <gtest/gtest.h>

namespace {

// Unset and special values: what each class holds for them and writes back.
TEST(StepAttributes, DefaultsWrittenForUnsetValues) {
    // An unset value ends in one of two ways: replaced by a text that depends on the class and
    // attribute ('NONE', 'ANY', 'UNSPECIFIED', '' and others), or kept as $. Other rows pin what
    // is lost or changed: .U. comes back as .F., ORIENTED_FACE and POLY_LOOP drop attributes, and
    // a flat list of patches becomes a grid of one row. Reals are written with up to 15
    // significant digits, so 4.9E-324 comes back as 4.94065645841247E-324, and -0.0001E-400, too
    // small for a double, as 0. without its sign.
    const struct {
        const char* read;
        const char* written;
    } cases[] = {
        {"PRODUCT_DEFINITION($,$,#2,#3)", "PRODUCT_DEFINITION($,$,#2,#3)"},
        {"PRODUCT_DEFINITION_FORMATION($,$,#2)", "PRODUCT_DEFINITION_FORMATION('ANY','UNSPECIFIED',#2)"},
        {"PRODUCT($,$,$,())", "PRODUCT('','NONE',$,())"},
        {"PRODUCT('a','b','line 1\nline 2',(#2,#3))",
         "PRODUCT('a','b','line 1\\X2\\000A\\X0\\line 2',(#2,#3))"},
        {"APPLICATION_CONTEXT_ELEMENT($,#2)", "APPLICATION_CONTEXT_ELEMENT('NONE',#2)"},
        {"PRODUCT_DEFINITION_CONTEXT($,#2,$)", "PRODUCT_DEFINITION_CONTEXT('NONE',#2,$)"},
        {"PERSON('ID',$,$,(),(),())",
         "PERSON('ID','UNSPECIFIED','UNSPECIFIED',('UNSPECIFIED'),('UNSPECIFIED'),('UNSPECIFIED'))"},
        {"PERSON($,$,$,$,$,$)",
         "PERSON('UNSPECIFIED','UNSPECIFIED','UNSPECIFIED',('UNSPECIFIED'),('UNSPECIFIED'),"
         "\n('UNSPECIFIED'))"},
        {"ORGANIZATION($,$,$)", "ORGANIZATION('UNSPECIFIED','UNSPECIFIED','UNSPECIFIED')"},
        {"APPROVAL_STATUS($)", "APPROVAL_STATUS('not_yet_approved')"},
        {"APPROVAL(#2,$)", "APPROVAL(#2,'UNSPECIFIED')"},
        {"PRODUCT_CATEGORY($,$)", "PRODUCT_CATEGORY('detail','')"},
        {"PRODUCT_DEFINITION_RELATIONSHIP($,$,$,#2,#3)",
         "PRODUCT_DEFINITION_RELATIONSHIP('ANY','','',#2,#3)"},
        {"NEXT_ASSEMBLY_USAGE_OCCURRENCE('1','Bolt','',#9,#90,$)",
         "NEXT_ASSEMBLY_USAGE_OCCURRENCE('1','Bolt','',#9,#90,$)"},
        {"REPRESENTATION_RELATIONSHIP($,$,#2,#3)", "REPRESENTATION_RELATIONSHIP('','',#2,#3)"},
        {"ITEM_DEFINED_TRANSFORMATION($,$,#2,#3)", "ITEM_DEFINED_TRANSFORMATION('','',#2,#3)"},
        {"FUNCTIONALLY_DEFINED_TRANSFORMATION($,$)", "FUNCTIONALLY_DEFINED_TRANSFORMATION($,$)"},
        {"REPRESENTATION($,$,$)", "REPRESENTATION('NONE',$,$)"},
        {"SHAPE_REPRESENTATION('',(),#3)", "SHAPE_REPRESENTATION('',(),#3)"},
        {"CC_DESIGN_APPROVAL(#2,$)", "CC_DESIGN_APPROVAL(#2,$)"},
        {"SI_UNIT(*,$,.RADIAN.)", "SI_UNIT(*,$,.RADIAN.)"},
        {"SI_UNIT($,$,$)", "SI_UNIT($,$,$)"},
        {"LOCAL_TIME(12,$,$,#5)", "LOCAL_TIME(12,$,$,#5)"},
        {"COORDINATED_UNIVERSAL_TIME_OFFSET(3,$,.AHEAD.)", "COORDINATED_UNIVERSAL_TIME_OFFSET(3,$,.AHEAD.)"},
        {"COORDINATED_UNIVERSAL_TIME_OFFSET(0,0,.EXACT.)", "COORDINATED_UNIVERSAL_TIME_OFFSET(0,0,.EXACT.)"},
        {"CONVERSION_BASED_UNIT(#2,$,#3)", "CONVERSION_BASED_UNIT(#2,$,#3)"},
        {"CONTEXT_DEPENDENT_UNIT(#2,$)", "CONTEXT_DEPENDENT_UNIT(#2,$)"},
        {"DESCRIPTIVE_MEASURE($)", "DESCRIPTIVE_MEASURE($)"},
        {"UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.01),#2,$,$)",
         "UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.01),#2,'NONE','NONE')"},
        {"PROPERTY_DEFINITION($,$,#2)", "PROPERTY_DEFINITION('NONE','NONE',#2)"},
        {"REPRESENTATION_CONTEXT($,$)", "REPRESENTATION_CONTEXT('NONE','NONE')"},
        {"AXIS2_PLACEMENT_3D('',#1,$,$)", "AXIS2_PLACEMENT_3D('',#1,$,$)"},
        {"CARTESIAN_POINT($,(1.,2.))", "CARTESIAN_POINT('NONE',(1.,2.))"},
        {"CARTESIAN_POINT('NONE',(1.,2.,3.,4.))", "CARTESIAN_POINT('NONE',(1.,2.,3.,4.))"},
        {"FACE_BOUND('',#5,.U.)", "FACE_BOUND('',#5,.F.)"},
        {"B_SPLINE_CURVE('',1,(#2,#3),.UNSPECIFIED.,.U.,.T.)",
         "B_SPLINE_CURVE('',1,\n(#2,#3),\n.UNSPECIFIED.,.F.,.T.)"},
        {"SURFACE_CURVE('',#2,$,.CURVE_3D.)", "SURFACE_CURVE('',#2,$,.CURVE_3D.)"},
        {"ORIENTED_FACE('n',(#2),#3,.T.)", "ORIENTED_FACE('n',(#2))"},
        {"POLY_LOOP('',(#1,#2,#3))", "POLY_LOOP('')"},
        {"VERTEX_LOOP('',#4)", "VERTEX_LOOP('')"},
        {"SURFACE_PATCH(#2,.CONTINUOUS.,.CONTINUOUS.,.T.,.T.)", "SURFACE_PATCH(#2)"},
        {"TRIMMED_CURVE('',#5,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.)",
         "TRIMMED_CURVE('',#5)"},
        {"COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#7)", "COMPOSITE_CURVE_SEGMENT()"},
        {"RECTANGULAR_COMPOSITE_SURFACE('',(#1,#2,#3,#4))",
         "RECTANGULAR_COMPOSITE_SURFACE('',(\n(#1,#2,#3,#4)))"},
        {"B_SPLINE_SURFACE('',1,1,*,.UNSPECIFIED.,.F.,.F.,.F.)",
         "B_SPLINE_SURFACE('',1,1,*,\n.UNSPECIFIED.,.F.,.F.,.F.)"},
        {"POSITIVE_LENGTH_MEASURE(-1.0)", "POSITIVE_LENGTH_MEASURE(-1.)"},
        {"VECTOR('',#2,4.9E-324)", "VECTOR('',#2,4.94065645841247E-324)"},
        {"VECTOR('',#2,-0.0001E-400)", "VECTOR('',#2,0.)"},
        {"PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('','',#2,.BOUGHT.)",
         "PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('','',#2,.BOUGHT.)"},
    };
    for (const auto& c : cases) {
        // The cases share the number 1, so each needs an exchange of its own.
        StepRoundTrip exchange;
        ASSERT_TRUE(exchange.Read(StepFile(std::string("#1=") + c.read + ";\n"))) << c.read;
        // The whole output is compared, so a changed line break or an additional record fails the
        // case as well.
        EXPECT_EQ(exchange.WriteRecords(), std::string("#1=") + c.written + ";\n") << c.read;
    }
}

TEST(StepAttributes, ValuesHeld) {
    StepRoundTrip s;
    // Many references here, such as #5 and #10, name no record of the file; the read has to
    // succeed without them, and the fields then hold the bare numbers.
    ASSERT_TRUE(
        s.Read(StepFile("#1=SI_UNIT(*,.MILLI.,.METRE.);\n"
                        "#2=LOCAL_TIME(12,30,15.5,#5);\n"
                        "#3=LOCAL_TIME(8,$,$,#5);\n"
                        "#4=COORDINATED_UNIVERSAL_TIME_OFFSET(3,$,.EXACT.);\n"
                        "#6=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
                        "#7=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#1,#2,#3,1.,#4);\n"
                        "#8=EDGE_LOOP('',(#10,#11,#12));\n"
                        "#9=B_SPLINE_SURFACE_WITH_KNOTS('',3,3,((#1,#2,#3,#4),(#1,#2,#3,#4),(#1,#2,#3,#4),"
                        "(#1,#2,#3,#4)),.UNSPECIFIED.,.F.,.F.,.F.,(4,4),(4,4),(0.,1.),(0.,1.),"
                        ".PIECEWISE_BEZIER_KNOTS.);\n"
                        "#13=RECTANGULAR_COMPOSITE_SURFACE('',((#14,#15),(#16,#17)));\n"
                        "#18=COUNT_MEASURE(3);\n")));
    auto* si = s.As<STEPSiUnit>(1);
    // The asterisk is held as a marker value in the field itself, so it can be told from a
    // reference and written back as an asterisk.
    EXPECT_EQ(si->dimensions, kStepDerived);
    // Enumeration values are held as numbers, the ones StepFindEnum gives for the word in its
    // table: 12 for MILLI among the prefixes, 26 for METRE among the unit names.
    EXPECT_EQ(si->prefix, 12);
    EXPECT_EQ(si->name, 26);
    auto* time = s.As<STEPLocalTime>(2);
    EXPECT_EQ(time->hour_component, 12);
    // Minute and second are optional and carry a flag beside the value, which keeps a missing
    // minute apart from minute 0. Record 3 gives $ for both, and both flags stay false.
    EXPECT_TRUE(time->minute_component.set);
    EXPECT_EQ(time->minute_component.value, 30);
    EXPECT_EQ(time->second_component.value, 15.5);
    EXPECT_FALSE(s.As<STEPLocalTime>(3)->minute_component.set);
    EXPECT_FALSE(s.As<STEPLocalTime>(3)->second_component.set);
    EXPECT_EQ(s.As<STEPCoordinatedUniversalTimeOffset>(4)->sense, 2);
    EXPECT_EQ(s.As<STEPDimensionalExponents>(6)->length_exponent, 1.0);
    auto* cto = s.As<STEPCartesianTransformationOperator3d>(7);
    // The name is held in a nested object, so the pointer is checked before it is followed. Of the
    // references #1, #2 and #3 the third is the local origin, and #4, behind the scale, is the
    // third axis.
    ASSERT_NE(cto->transformation, nullptr);
    EXPECT_STREQ(cto->transformation->name, "");
    EXPECT_EQ(cto->local_origin, 3);
    EXPECT_EQ(cto->scale, 1.0);
    EXPECT_EQ(cto->axis3, 4);
    auto* loop = s.As<STEPEdgeLoop>(8);
    ASSERT_NE(loop->path, nullptr);
    EXPECT_EQ(loop->path->edge_list.count, 3u);
    // The path inside a loop is no record of the file, so it has a marker for its id in place of
    // an instance number.
    EXPECT_EQ(loop->path->id, kStepComponentId);
    auto* surface = s.As<STEPBSplineSurfaceWithKnots>(9);
    EXPECT_EQ(surface->u_degree, 3);
    EXPECT_EQ(surface->control_points_list.count, 4u);
    // The control points are a list of row lists: four rows, of which index 3 is the last, with
    // four points in it.
    EXPECT_EQ(surface->control_points_list[3]->count, 4u);
    // UNSPECIFIED is a word of several enumerations, so the number it gets depends on the table of
    // the attribute: 6 is its place among the surface forms.
    EXPECT_EQ(surface->surface_form, 6);
    EXPECT_EQ(surface->knot_spec, 2);
    EXPECT_EQ(s.As<STEPRectangularCompositeSurface>(13)->segments.count, 2u);
    EXPECT_EQ(s.As<STEPCountMeasureType>(18)->value, 3);
    // Each of the five knot attributes starts a line, and so does each inner control list.
    const std::string written = s.WriteRecords();
    // Searched for in the output, not compared with it, since the other records are written there
    // too.
    EXPECT_NE(written.find(
                  "#9=B_SPLINE_SURFACE_WITH_KNOTS('',3,3,(\n(#1,#2,#3,#4),\n(#1,#2,#3,#4),\n(#1,#2,#3,#4),\n"
                  "(#1,#2,#3,#4)),\n.UNSPECIFIED.,.F.,.F.,.F.,\n(4,4),\n(4,4),\n(0.,1.),\n(0.,1.),\n"
                  ".PIECEWISE_BEZIER_KNOTS.);\n"),
              std::string::npos)
        << written;
}

// A trimmed curve holds its trims and sense, a composite curve's segment its sense and parent, as
// the schema gives them; records that end early keep the defaults.
TEST(StepAttributes, TrimsAndSegmentsHeld) {
    StepRoundTrip s;
    ASSERT_TRUE(s.Read(StepFile("#1=TRIMMED_CURVE('',#5,(#6,PARAMETER_VALUE(0.5)),(PARAMETER_VALUE(2.)),.F.,"
                                ".PARAMETER.);\n"
                                "#2=TRIMMED_CURVE('',#5,(#7),( #8 ),.T.,.CARTESIAN.);\n"
                                "#3=TRIMMED_CURVE('',#5);\n"
                                "#4=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.,#9);\n"
                                "#10=COMPOSITE_CURVE_SEGMENT();\n"
                                "#11=TRIMMED_CURVE('',#5,(LENGTH_MEASURE(3.)),(#8),.F.,.CARTESIAN.);\n")));
    // Row 1 has a trim given twice, by point #6 and by parameter 0.5, and both are kept. In row 11
    // the LENGTH_MEASURE is neither a point nor a PARAMETER_VALUE: that trim stays empty, but the
    // instance survives and its later attributes are still read. Row 3 ends after the basis curve
    // and shows the defaults, with a sense of true; the .F. of rows 1 and 11 therefore proves that
    // the sense was read.
    const struct {
        int number, point1, point2;
        bool parameter1, parameter2;
        double value1, value2;
        bool sense;
    } trims[] = {{1, 6, kStepNotSet, true, true, 0.5, 2.0, false},
                 {2, 7, 8, false, false, 0.0, 0.0, true},
                 {3, kStepNotSet, kStepNotSet, false, false, 0.0, 0.0, true},
                 {11, kStepNotSet, 8, false, false, 0.0, 0.0, false}};
    for (const auto& t : trims) {
        SCOPED_TRACE(t.number);
        auto* curve = s.As<STEPTrimmedCurve>(t.number);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->basis_curve, 5);
        EXPECT_EQ(curve->trim_1.point, t.point1);
        EXPECT_EQ(curve->trim_2.point, t.point2);
        EXPECT_EQ(curve->trim_1.hasParameter, t.parameter1);
        EXPECT_EQ(curve->trim_2.hasParameter, t.parameter2);
        // Without a parameter the value is 0, which is also a possible trim; only hasParameter
        // tells the two apart.
        EXPECT_EQ(curve->trim_1.parameter, t.value1);
        EXPECT_EQ(curve->trim_2.parameter, t.value2);
        EXPECT_EQ(curve->sense_agreement, t.sense);
    }
    EXPECT_FALSE(s.As<STEPCompositeCurveSegment>(4)->same_sense);
    EXPECT_EQ(s.As<STEPCompositeCurveSegment>(4)->parent_curve, 9);
    // An empty segment has the same sense by default, so record 4 uses .F. to show a value that
    // was read.
    EXPECT_TRUE(s.As<STEPCompositeCurveSegment>(10)->same_sense);
    EXPECT_EQ(s.As<STEPCompositeCurveSegment>(10)->parent_curve, kStepNotSet);
}

// A value of the wrong kind loses its instance (a complex instance that component) and nothing
// else: the read goes on with the next instance.
TEST(StepAttributes, MalformedValuesLoseTheirInstanceOnly) {
    // The faults are of several sorts: words that are not in the enumeration (.METER., or .milli.
    // in lower case), $ where a value is required, a real beyond the range of a double (1.E400), T
    // without its dots, and a reference where a grid row belongs.
    for (const char* record : {
             "SI_UNIT($,.METER.)",
             "PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('','',#2,.made.)",
             "PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('','',#2,$)",
             "B_SPLINE_SURFACE('',1,1,((#2)),.PLANE.,.F.,.F.,.F.)",
             "B_SPLINE_CURVE_WITH_KNOTS('',1,(#2),.circular_arc.,.F.,.F.,(2),(0.,1.),.UNSPECIFIED.)",
             "VECTOR('',#2,1.E400)",
             "EDGE_CURVE('',#2,#3,#4,T)",
             "GEOMETRIC_REPRESENTATION_CONTEXT('','',$)",
             "(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METER.))",
             "MEASURE_WITH_UNIT(LENGTH_MEASURE(x),#2)",
             "SI_UNIT(.milli.,.METRE.)",
             "B_SPLINE_SURFACE('',1,1,((#2),#3),.UNSPECIFIED.,.F.,.F.,.F.)",
         }) {
        StepRoundTrip exchange;
        EXPECT_TRUE(
            exchange.Read(StepFile(std::string("#1=") + record + ";\n#2=CARTESIAN_POINT('',(1.,2.,3.));\n")))
            << record;
        // A plain instance may be gone altogether, so the null test comes first. The complex one
        // may remain with its other components, and there only the SI_UNIT part has to be missing.
        STEPItem* item = exchange.Item(1);
        EXPECT_TRUE(!item || !item->GetPart(StepType::SI_UNIT)) << record;
        // Record 2 stands behind the bad one, so finding it shows that the reader picked up again
        // at the next instance.
        EXPECT_NE(exchange.As<STEPCartesianPoint>(2), nullptr) << record;
    }
}

// Faults of the syntax itself (grid rows without a comma between them, a string never closed)
// fail the read.
TEST(StepAttributes, MalformedSyntaxFailsTheRead) {
    // The grid here lacks the comma between its rows; a grid with a comma but a bare #3 for a row,
    // as in the test above, costs only its instance.
    for (const char* record : {
             "B_SPLINE_SURFACE('',1,1,((#2)(#3)),.UNSPECIFIED.,.F.,.F.,.F.)",
             "VERTEX('a)",
         }) {
        StepRoundTrip exchange;
        EXPECT_FALSE(exchange.Read(StepFile(std::string("#1=") + record + ";\n"))) << record;
    }
}

// A value of the wrong kind in an entity that nothing converts drops that instance only.
TEST(StepAttributes, UnconvertedEntitiesWithBadValuesAreDropped) {
    StepRoundTrip exchange;
    ASSERT_TRUE(exchange.Read(
        StepFile("#1=COUNT_MEASURE(2.5);\n"
                 "#2=LOCAL_TIME($,0,0.,#5);\n"
                 "#3=LOCAL_TIME(1,0.5,0.,#5);\n"
                 "#4=COORDINATED_UNIVERSAL_TIME_OFFSET(3,0,.NEVER.);\n"
                 "#5=CALENDAR_DATE(2004,'x',3);\n"
                 "#6=(CARTESIAN_TRANSFORMATION_OPERATOR(#1,#2,#3,.T.)REPRESENTATION_ITEM(''));\n"
                 "#7=CARTESIAN_POINT('',(1.,2.,3.));\n")));
    // In order: a fraction for a count, an hour left unset (unlike minute and second it is
    // required), a fraction for a minute, an unknown sense, and a string for a day.
    for (int id = 1; id <= 5; ++id) EXPECT_EQ(exchange.Item(id), nullptr) << id;
    // The operator has .T. where its scale belongs and is lost, which leaves REPRESENTATION_ITEM
    // as the one component.
    ASSERT_EQ(exchange.As<MultipleDerivedSTEP>(6)->components.count, 1u);
    EXPECT_NE(exchange.As<STEPCartesianPoint>(7), nullptr);
}

} // namespace
