/*
 * Checks the STEP class table, and the token table its keywords are looked up in, against the
 * behaviour of the reader and writer. Rows expands the class table into ids, keywords and parents,
 * and Instances supplies a sample record by type id. The main test joins the two: it follows the
 * parent ids to get the kinds an instance must have, then reads, queries and writes the sample,
 * first alone and then as a component of a complex instance. Rows have to stand in order of type
 * id from 1 without gaps, because the row of type t is looked up at index t - 1.
 */
#include "tests/solidport/step_file/StepRoundTrip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <type_traits>

namespace {

// Keyword, class and parent of every type id, from the class table.
struct ClassRow {
    // Counted from 1, which leaves 0 free to mean the root in the parent column.
    int type;
    const char* keyword;
    int parent; // 0 for STEPItem
};

// STEPItem is the root and gets 0, the value that ends a walk up the parents. With if constexpr
// the other branch is not instantiated for it, so STEPItem needs no kType.
template <class P> constexpr int TypeOf() {
    if constexpr (std::is_same_v<P, STEPItem>)
        return 0;
    else
        return P::kType;
}

// The class table is included inside the initialiser list, with STEP_CLASS defined to turn an
// entry into one row; the cls argument is not used here. A class added to the table thus appears
// in the tests by itself, but it also needs a sample in Instances. The parent is given as a class
// and turned into its id by TypeOf. The result is a new vector at each call, so a caller that
// points into it must keep its own copy.
std::vector<ClassRow> Rows() {
    return {
#define STEP_CLASS(type, keyword, cls, parent) {type, #keyword, TypeOf<parent>()},
#include "solidport/step_file/STEPClasses.def"
#undef STEP_CLASS
    };
}

// One instance per class, written exactly as the writer writes it (forced breaks included).
// Header entities (1-3) write their own texts and are tested with the header.
const std::map<int, std::string>& Instances() {
    // Built at the first call and returned by reference, so that an iterator from one call can be
    // compared with the end() of another. The texts must already have the writer's form, since
    // they are compared character by character after the round trip: reals with a decimal point
    // (10.), at most 15 significant digits (0.0174532925199433), no .U. where .F. is written, and
    // only those attributes that the class writes back. ORIENTED_FACE, for instance, stands here
    // with its name and bounds alone.
    static const std::map<int, std::string> instances = {
        {4, "PROPERTY_DEFINITION('n','d',#2)"},
        {5, "PROPERTY_DEFINITION_REPRESENTATION(#2,#3)"},
        {6, "REPRESENTATION_ITEM('n')"},
        {7, "REPRESENTATION('n',(#2,#3),#4)"},
        {8, "REPRESENTATION_CONTEXT('i','t')"},
        {9, "NAMED_UNIT(#2)"},
        {10, "MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#2)"},
        {11, "LENGTH_MEASURE(2.5)"},
        {12, "PLACEMENT('n',#2)"},
        {13, "PRODUCT_DEFINITION_SHAPE('n','d',#2)"},
        {14, "SHAPE_DEFINITION_REPRESENTATION(#2,#3)"},
        {15, "SHAPE_REPRESENTATION('n',(#2),#3)"},
        {16, "ADVANCED_BREP_SHAPE_REPRESENTATION('n',(#2,#3),#4)"},
        {17, "GEOMETRIC_REPRESENTATION_CONTEXT('i','t',3)"},
        {18, "GLOBAL_UNIT_ASSIGNED_CONTEXT('i','t',(#2,#3,#4))"},
        {19, "GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT('i','t',(#2))"},
        {20, "SI_UNIT(*,.MILLI.,.METRE.)"},
        {21, "LENGTH_UNIT(#2)"},
        {22, "PLANE_ANGLE_UNIT(#2)"},
        {23, "SOLID_ANGLE_UNIT(*)"},
        {24, "UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.01),#2,'dav','ca')"},
        {25, "GEOMETRIC_REPRESENTATION_ITEM('n')"},
        {26, "TOPOLOGICAL_REPRESENTATION_ITEM('n')"},
        {27, "FACE_BOUND('n',#2,.F.)"},
        {28, "FACE_OUTER_BOUND('n',#2,.T.)"},
        {29, "FACE('n',(#2,#3))"},
        {30, "FACE_SURFACE('n',(#2),#3,.F.)"},
        {31, "CONNECTED_FACE_SET('n',(#2,#3))"},
        {32, "VERTEX('n')"},
        {33, "EDGE('n',#2,#3)"},
        {34, "LOOP('n')"},
        {35, "PATH('n',(#2,#3))"},
        {36, "POINT('n')"},
        {37, "CARTESIAN_POINT('n',(1.,-2.5,0.))"},
        {38, "SOLID_MODEL('n')"},
        {39, "AXIS2_PLACEMENT_3D('n',#2,#3,#4)"},
        {40, "MANIFOLD_SOLID_BREP('n',#2)"},
        {41, "BREP_WITH_VOIDS('n',#2,(#3,#4))"},
        {42, "OPEN_SHELL('n',(#2))"},
        {43, "CLOSED_SHELL('n',(#2,#3))"},
        {44, "ORIENTED_CLOSED_SHELL('n',*,#2,.F.)"},
        {45, "ADVANCED_FACE('n',(#2),#3,.T.)"},
        {46, "ORIENTED_FACE('n',(#2))"},
        {47, "POLY_LOOP('n')"},
        {48, "VERTEX_LOOP('n')"},
        {49, "EDGE_LOOP('n',(#2,#3,#4))"},
        {50, "ORIENTED_EDGE('n',*,*,#2,.F.)"},
        {51, "EDGE_CURVE('n',#2,#3,#4,.T.)"},
        {52, "VERTEX_POINT('n',#2)"},
        {53, "SURFACE('n')"},
        {54, "ELEMENTARY_SURFACE('n',#2)"},
        {55, "PLANE('n',#2)"},
        {56, "CURVE('n')"},
        {57, "LINE('n',#2,#3)"},
        {58, "DIRECTION('n',(0.,0.,1.))"},
        {59, "VECTOR('n',#2,10.)"},
        {60, "MAPPED_ITEM('n',#2,#3)"},
        {61, "REPRESENTATION_MAP(#2,#3)"},
        {62, "PRODUCT_DEFINITION('i','d',#2,#3)"},
        {63, "PRODUCT_DEFINITION_FORMATION('i','d',#2)"},
        {64, "PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('i','d',#2,.MADE.)"},
        {65, "APPLICATION_CONTEXT_ELEMENT('n',#2)"},
        {66, "PRODUCT_DEFINITION_CONTEXT('n',#2,'design')"},
        {67, "DESIGN_CONTEXT('n',#2,'design')"},
        {68, "PRODUCT('i','n','d',(#2))"},
        {69, "PRODUCT_CONTEXT('n',#2,'mechanical')"},
        {70, "MECHANICAL_CONTEXT('n',#2,'mechanical')"},
        {71, "APPLICATION_CONTEXT('a')"},
        {72, "CONIC('n',#2)"},
        {73, "CIRCLE('n',#2,5.)"},
        {74, "CYLINDRICAL_SURFACE('n',#2,5.)"},
        {75, "CONICAL_SURFACE('n',#2,5.,0.5)"},
        {76, "SPHERICAL_SURFACE('n',#2,5.)"},
        {77, "TOROIDAL_SURFACE('n',#2,5.,1.)"},
        {78, "BOUNDED_SURFACE('n')"},
        {79, "B_SPLINE_SURFACE('n',1,1,(\n(#2,#3),\n(#4,#5)),\n.PLANE_SURF.,.F.,.F.,.F.)"},
        {80, "B_SPLINE_SURFACE_WITH_KNOTS('n',1,1,(\n(#2,#3),\n(#4,#5)),\n.UNSPECIFIED.,.F.,.F.,.F.,\n(2),\n("
             "2),\n"
             "(0.,1.),\n(0.,1.),\n.PIECEWISE_BEZIER_KNOTS.)"},
        {81, "RATIONAL_B_SPLINE_SURFACE('n',1,1,(\n(#2,#3),\n(#4,#5)),\n.UNSPECIFIED.,.F.,.T.,.F.,\n(\n(1.,0."
             "5),\n"
             "(0.5,1.)))"},
        {82, "BOUNDED_CURVE('n')"},
        {83, "B_SPLINE_CURVE('n',2,\n(#2,#3,#4),\n.CIRCULAR_ARC.,.F.,.F.)"},
        {84, "B_SPLINE_CURVE_WITH_KNOTS('n',2,\n(#2,#3,#4),\n.UNSPECIFIED.,.F.,.F.,\n(3,3),\n(0.,1.),\n"
             ".PIECEWISE_BEZIER_KNOTS.)"},
        {85, "RATIONAL_B_SPLINE_CURVE('n',2,\n(#2,#3,#4),\n.UNSPECIFIED.,.T.,.F.,\n(1.,0.5,1.))"},
        {86, "APPLICATION_PROTOCOL_DEFINITION('s','m',1994,#2)"},
        {87, "ORGANIZATION('i','n','d')"},
        {88, "PERSON('i','l','f',('m'),('p','q'),('s'))"},
        {89, "PERSON_AND_ORGANIZATION(#2,#3)"},
        {90, "PERSON_AND_ORGANIZATION_ROLE('creator')"},
        {91, "PERSON_AND_ORGANIZATION_ASSIGNMENT(#2,#3)"},
        {92, "CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#2,#3,(#4,#5))"},
        {93, "APPROVAL_ROLE('r')"},
        {94, "APPROVAL_STATUS('approved')"},
        {95, "APPROVAL(#2,'l')"},
        {96, "APPROVAL_PERSON_ORGANIZATION(#2,#3,#4)"},
        {97, "DATE_AND_TIME(#2,#3)"},
        {98, "DATE(2004)"},
        {99, "CALENDAR_DATE(2004,15,3)"},
        {100, "LOCAL_TIME(12,30,15.5,#2)"},
        {101, "COORDINATED_UNIVERSAL_TIME_OFFSET(3,0,.BEHIND.)"},
        {102, "APPROVAL_DATE_TIME(#2,#3)"},
        {103, "APPROVAL_ASSIGNMENT(#2)"},
        {104, "CC_DESIGN_APPROVAL(#2,(#3))"},
        {105, "DATE_TIME_ROLE('creation_date')"},
        {106, "DATE_AND_TIME_ASSIGNMENT(#2,#3)"},
        {107, "CC_DESIGN_DATE_AND_TIME_ASSIGNMENT(#2,#3,(#4))"},
        {108, "SECURITY_CLASSIFICATION_LEVEL('unclassified')"},
        {109, "SECURITY_CLASSIFICATION('n','p',#2)"},
        {110, "SECURITY_CLASSIFICATION_ASSIGNMENT(#2)"},
        {111, "CC_DESIGN_SECURITY_CLASSIFICATION(#2,(#3))"},
        {112, "PRODUCT_CATEGORY('part','d')"},
        {113, "PRODUCT_RELATED_PRODUCT_CATEGORY('part','d',(#2,#3))"},
        {114, "SWEPT_SURFACE('n',#2)"},
        {115, "SURFACE_OF_LINEAR_EXTRUSION('n',#2,#3)"},
        {116, "SURFACE_OF_REVOLUTION('n',#2,#3)"},
        {117, "AXIS1_PLACEMENT('n',#2,#3)"},
        {118, "OFFSET_SURFACE('n',#2,1.5,.F.)"},
        {119, "REPRESENTATION_RELATIONSHIP('n','d',#2,#3)"},
        {120, "SHAPE_REPRESENTATION_RELATIONSHIP('n','d',#2,#3)"},
        {121, "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION('n','d',#2,#3,#4)"},
        {122, "ITEM_DEFINED_TRANSFORMATION('n','d',#2,#3)"},
        {123, "FUNCTIONALLY_DEFINED_TRANSFORMATION('n','d')"},
        {124, "CONVERSION_BASED_UNIT(#2,'INCH',#3)"},
        {125, "DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.)"},
        {126, "SURFACE_CURVE('n',#2,(#3,#4),.PCURVE_S1.)"},
        {127, "INTERSECTION_CURVE('n',#2,(#3,#4),.CURVE_3D.)"},
        {128, "PCURVE('n',#2,#3)"},
        {129, "ELLIPSE('n',#2,5.,2.)"},
        {130, "TRIMMED_CURVE('n',#2)"},
        {131, "CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#2,#3)"},
        {132, "PRODUCT_DEFINITION_RELATIONSHIP('i','n','d',#2,#3)"},
        {133, "PRODUCT_DEFINITION_USAGE('i','n','d',#2,#3)"},
        {134, "ASSEMBLY_COMPONENT_USAGE('i','n','d',#2,#3,'r')"},
        {135, "NEXT_ASSEMBLY_USAGE_OCCURRENCE('1','Bolt','',#9,#90,$)"},
        {136, "PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925199433),#2)"},
        {137, "LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#2)"},
        {138, "MASS_MEASURE_WITH_UNIT(MASS_MEASURE(1.),#2)"},
        {139, "SOLID_ANGLE_MEASURE_WITH_UNIT(SOLID_ANGLE_MEASURE(1.),#2)"},
        {140, "AREA_MEASURE_WITH_UNIT(AREA_MEASURE(1.),#2)"},
        {141, "VOLUME_MEASURE_WITH_UNIT(VOLUME_MEASURE(1.),#2)"},
        {142, "PLANE_ANGLE_MEASURE(0.5)"},
        {143, "AREA_MEASURE(2.)"},
        {144, "CONTEXT_DEPENDENT_MEASURE(3.)"},
        {145, "COUNT_MEASURE(3)"},
        {146, "DESCRIPTIVE_MEASURE('text')"},
        {147, "MASS_MEASURE(4.)"},
        {148, "PARAMETER_VALUE(0.25)"},
        {149, "POSITIVE_LENGTH_MEASURE(-1.)"},
        {150, "POSITIVE_PLANE_ANGLE_MEASURE(1.5)"},
        {151, "SOLID_ANGLE_MEASURE(6.)"},
        {152, "VOLUME_MEASURE(7.)"},
        {153, "MASS_UNIT(#2)"},
        {154, "AREA_UNIT(#2)"},
        {155, "VOLUME_UNIT(#2)"},
        {156, "CONTEXT_DEPENDENT_UNIT(#2,'PARTS')"},
        {157, "SURFACE_PATCH(#2)"},
        {158, "SURFACE_REPLICA('n',#2,#3)"},
        {159, "RECTANGULAR_COMPOSITE_SURFACE('n',(\n(#2,#3),\n(#4,#5)))"},
        {160, "CURVE_BOUNDED_SURFACE('n',#2,(#3,#4),.F.)"},
        {161, "RECTANGULAR_TRIMMED_SURFACE('n',#2,0.,1.,0.,2.,.T.,.F.)"},
        {162, "UNIFORM_SURFACE('n',1,1,(\n(#2,#3),\n(#4,#5)),\n.UNSPECIFIED.,.F.,.F.,.F.)"},
        {163, "QUASI_UNIFORM_SURFACE('n',1,1,(\n(#2,#3),\n(#4,#5)),\n.RULED_SURF.,.F.,.F.,.F.)"},
        {164, "BEZIER_SURFACE('n',1,1,(\n(#2,#3),\n(#4,#5)),\n.QUADRIC_SURF.,.T.,.T.,.T.)"},
        {165, "CARTESIAN_TRANSFORMATION_OPERATOR('n','t','d',#2,#3,#4,1.)"},
        {166, "CARTESIAN_TRANSFORMATION_OPERATOR_3D('n','t','d',#2,#3,#4,1.,#5)"},
        {167, "HYPERBOLA('n',#2,3.,2.)"},
        {168, "PARABOLA('n',#2,1.)"},
        {169, "SEAM_CURVE('n',#2,(#3,#4),.PCURVE_S2.)"},
        {170, "OFFSET_CURVE_2D('n',#2,1.,.F.)"},
        {171, "OFFSET_CURVE_3D('n',#2,1.,.T.,#3)"},
        {172, "CURVE_REPLICA('n',#2,#3)"},
        {173, "POLYLINE('n',(#2,#3,#4))"},
        {174, "UNIFORM_CURVE('n',2,\n(#2,#3,#4),\n.POLYLINE_FORM.,.F.,.F.)"},
        {175, "QUASI_UNIFORM_CURVE('n',2,\n(#2,#3,#4),\n.ELLIPTIC_ARC.,.F.,.T.)"},
        {176, "BEZIER_CURVE('n',2,\n(#2,#3,#4),\n.HYPERBOLIC_ARC.,.T.,.F.)"},
        {177, "COMPOSITE_CURVE('n',(#2,#3),.F.)"},
        {178, "COMPOSITE_CURVE_SEGMENT()"},
        {179, "COMPOSITE_CURVE_ON_SURFACE('n',(#2),.T.)"},
        {180, "BOUNDARY_CURVE('n',(#2,#3),.F.)"},
        {181, "DEFINITIONAL_REPRESENTATION('n',(#2),#3)"},
        {182, "PARAMETRIC_REPRESENTATION_CONTEXT('i','t')"},
        {183, "AXIS2_PLACEMENT_2D('n',#2,#3)"},
        {184, "SHELL_BASED_SURFACE_MODEL('n',(#2,#3))"},
        {185, "MANIFOLD_SURFACE_SHAPE_REPRESENTATION('n',(#2),#3)"},
        {186, "DEGENERATE_TOROIDAL_SURFACE('n',#2,1.,5.,.F.)"},
    };
    return instances;
}

// The table is addressed by index, so both its contents and the positions of its entries matter.
TEST(StepClassTable, TokenTable) {
    for (int i = 0; i < kStepTokenCount; ++i) {
        // An assertion that ends the test, because strlen on the next line must not get a null
        // pointer.
        ASSERT_NE(kStepTokens[i].text, nullptr) << i;
        // The stored length leaves out the terminating null, as strlen does.
        EXPECT_EQ(size_t(kStepTokens[i].length), std::strlen(kStepTokens[i].text)) << i;
    }
    // Samples of positions spread over the table: a token put in or taken out shifts those behind
    // it and fails the next spot. Text alone does not identify a token, as UNSPECIFIED stands at
    // 8, 70, 78 and 83. The keyword spots lie at 102 plus the type id: LENGTH_UNIT, type 21, at
    // 123, CARTESIAN_POINT, type 37, at 139, and BOUNDARY_CURVE, type 180, at 282.
    const std::pair<int, const char*> spots[] = {{0, "ISO-10303-21"},
                                                 {4, "END-ISO-10303-21"},
                                                 {7, "CONFIG_CONTROL_DESIGN"},
                                                 {8, "UNSPECIFIED"},
                                                 {9, "ANY"},
                                                 {12, "NONE"},
                                                 {13, "HERTZ"},
                                                 {38, "METRE"},
                                                 {40, "COULOMB"},
                                                 {41, "EXA"},
                                                 {52, "MILLI"},
                                                 {56, "DECA"},
                                                 {57, "BOUGHT"},
                                                 {59, "MADE"},
                                                 {64, "SURF_OF_LINEAR_EXTRUSION"},
                                                 {70, "UNSPECIFIED"},
                                                 {74, "QUADRIC_SURF"},
                                                 {75, "UNIFORM_KNOTS"},
                                                 {78, "UNSPECIFIED"},
                                                 {79, "ELLIPTIC_ARC"},
                                                 {83, "UNSPECIFIED"},
                                                 {84, "HYPERBOLIC_ARC"},
                                                 {86, "BEHIND"},
                                                 {89, "CURVE_3D"},
                                                 {91, "SolidWorks 200"},
                                                 {98, "detail"},
                                                 {100, "not_yet_approved"},
                                                 {102, "classification_date"},
                                                 {103, "FILE_DESCRIPTION"},
                                                 {123, "LENGTH_UNIT"},
                                                 {139, "CARTESIAN_POINT"},
                                                 {282, "BOUNDARY_CURVE"}};
    for (const auto& [index, text] : spots) EXPECT_STREQ(kStepTokens[index].text, text) << index;
    // The result fits a count from 1 within the enumeration's own words, not the token index: with
    // HERTZ at token 13 and METRE at 38 it is 38 - 13 + 1 = 26, and with EXA at 41 and MILLI at 52
    // it is 12.
    EXPECT_EQ(StepFindEnum(kSiUnitNameTable, "METRE", 5), 26);
    EXPECT_EQ(StepFindEnum(kSiPrefixTable, "MILLI", 5), 12);
    // Only a whole word matches: MILL is the start of MILLI and still gives -1, the value for not
    // found.
    EXPECT_EQ(StepFindEnum(kSiPrefixTable, "MILL", 4), -1);
    EXPECT_EQ(StepFindEnum(kAheadBehindTable, "EXACT", 5), 2);
}

// Every keyword makes its class: type id, kind chain and parts as the class table says, and the
// instance is written back as it was read.
TEST(StepClassTable, EveryKeywordReadsAndWritesItsClass) {
    const std::vector<ClassRow> rows = Rows();
    // The walk up the parents and the loop over kinds below rely on ids from 1 to kStepTypeCount
    // having a row, so a table of another size ends the test here.
    ASSERT_EQ(rows.size(), size_t(kStepTypeCount));
    std::set<std::string> keywords;
    for (const ClassRow& row : rows) {
        SCOPED_TRACE(row.keyword);
        // The loop variable is a reference into rows, so the difference of the addresses is the
        // row's index; the first row must have type 0 + 1 = 1. This is the order that the lookup
        // at t - 1 needs.
        EXPECT_EQ(row.type, int(&row - rows.data()) + 1);
        EXPECT_STREQ(StepKeyword(row.type).text, row.keyword);
        // The insertion reports false for a keyword seen before; two classes with one keyword
        // could not be told apart when reading.
        EXPECT_TRUE(keywords.insert(row.keyword).second);
        // The header classes have their id and keyword checked above, but there is no sample of
        // them to read.
        if (row.type <= StepType::FILE_SCHEMA) continue;
        const auto found = Instances().find(row.type);
        // A class that is in the table but has no sample in Instances stops the test here, before
        // the iterator is used.
        ASSERT_NE(found, Instances().end());
        const std::string record = "#1=" + found->second + ";\n";
        StepRoundTrip exchange;
        ASSERT_TRUE(exchange.Read(StepFile(record)));
        STEPItem* item = exchange.Item(1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetType(), row.type);
        std::set<int> chain;
        // Collects the type itself and its ancestors until the parent is 0. From EDGE_CURVE (51)
        // the walk passes EDGE (33) and TOPOLOGICAL_REPRESENTATION_ITEM (26) and comes to
        // REPRESENTATION_ITEM (6).
        for (int t = row.type; t != 0; t = rows[size_t(t - 1)].parent) chain.insert(t);
        // Starts at -1 and ends one past the last type, so that ids outside the table and the
        // root's 0 are asked for too; they must give false and null.
        for (int t = -1; t <= kStepTypeCount + 1; ++t) {
            EXPECT_EQ(item->IsKindOf(t), chain.count(t) == 1) << t;
            // A plain instance is a single object, so the part for a kind in its chain is the
            // instance itself, by the same pointer.
            EXPECT_EQ(item->GetPart(t), chain.count(t) ? item : nullptr) << t;
        }
        EXPECT_EQ(exchange.WriteRecords(), record);
        // As the component of a complex instance the class reads and writes its own level only.
        std::stringbuf own;
        // The converter is driven by hand to gather the text of one component in own: keyword,
        // opening parenthesis, body, then the closing parenthesis.
        exchange.converter.SetOutput(&own);
        exchange.converter.WriteKeyword(row.type);
        exchange.converter.WriteOpen(false);
        exchange.converter.BeginBody();
        MultipleDerivedSTEP asComponent;
        // With an owner set, WriteParams leaves out the inherited attributes, which in a complex
        // instance belong to other components. An empty MultipleDerivedSTEP is enough to bring
        // this about.
        item->owner = &asComponent;
        item->WriteParams(exchange.converter);
        // The item outlives asComponent, which is destroyed at the end of this round before
        // exchange is, so the pointer must not stay behind.
        item->owner = nullptr;
        exchange.converter.WriteClose();
        // The second component must differ in type from the first, or GetPart could not tell them
        // apart. It is POINT, except for the row of POINT itself, which gets CURVE. Neither has
        // attributes at its own level, so an empty pair of parentheses completes it.
        const int other = row.type == StepType::POINT ? StepType::CURVE : StepType::POINT;
        // For LENGTH_UNIT, which has nothing at its own level, this gives
        // #1=(LENGTH_UNIT()POINT()); as the record.
        const std::string complexRecord = "#1=(" + own.str() + StepKeyword(other).text + "());\n";
        StepRoundTrip complex;
        ASSERT_TRUE(complex.Read(StepFile(complexRecord)));
        auto* multi = complex.As<MultipleDerivedSTEP>(1);
        ASSERT_NE(multi, nullptr);
        // Both components must be there before they are indexed below.
        ASSERT_EQ(multi->components.count, 2u);
        // Components keep the order of the record, so index 0 is the class under test and index 1
        // the added one.
        STEPItem* part = multi->components[0];
        EXPECT_EQ(part->GetType(), row.type);
        EXPECT_EQ(part->owner, multi);
        EXPECT_EQ(multi->GetPart(row.type), part);
        // Asked for a type it does not have, a component answers with its sibling, so a caller
        // holding one part can reach the others through it.
        EXPECT_EQ(part->GetPart(other), multi->components[1]);
        EXPECT_EQ(complex.WriteRecords(), complexRecord);
        // A complex instance is of a kind only through a component of exactly that type.
        if (row.parent != 0 && row.parent != other) {
            // The same question gives true for the plain instance above. Two cases are left out: a
            // parent of 0 is the root and no type to ask for, and a parent equal to the added
            // component's type is present in its own right, as for a class derived directly from
            // POINT.
            EXPECT_FALSE(multi->IsKindOf(row.parent));
        }
    }
}

// These kinds are written out by hand. The test above takes its expectation from the parent
// column, so a wrong parent there would be wrong in the expectation as well.
TEST(StepClassTable, KindChainsFromTheCatalogue) {
    StepRoundTrip exchange;
    ASSERT_TRUE(exchange.Read(StepFile("#1=EDGE_CURVE('',#2,#3,#4,.T.);\n#5=EDGE_LOOP('',(#6));\n"
                                       "#7=ADVANCED_FACE('',(#8),#9,.F.);\n")));
    STEPItem* edge = exchange.Item(1);
    for (int t : {StepType::EDGE_CURVE, StepType::EDGE, StepType::TOPOLOGICAL_REPRESENTATION_ITEM,
                  StepType::REPRESENTATION_ITEM})
        EXPECT_TRUE(edge->IsKindOf(t)) << t;
    // The vertices and the curve an edge refers to do not make it one of their kinds, and the
    // geometric branch is separate from the topological one.
    for (int t : {StepType::GEOMETRIC_REPRESENTATION_ITEM, StepType::CURVE, StepType::VERTEX})
        EXPECT_FALSE(edge->IsKindOf(t)) << t;
    // An edge loop holds its path as a member with the edge list in it. It is neither of that kind
    // nor does GetPart lead there, so code that wants the edges has to go through the member path.
    EXPECT_FALSE(exchange.Item(5)->IsKindOf(StepType::PATH));
    EXPECT_EQ(exchange.Item(5)->GetPart(StepType::PATH), nullptr);
    // The face refers to a surface by #9, yet only its line of parents counts, and that leads to
    // FACE.
    EXPECT_TRUE(exchange.Item(7)->IsKindOf(StepType::FACE));
    EXPECT_FALSE(exchange.Item(7)->IsKindOf(StepType::SURFACE));
}

} // namespace
