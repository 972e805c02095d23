// Unit factors of representation contexts: the file's own unit definitions against the factors
// they stand for (millimetres, radians, steradians, grams per unit).

#include "tests/solidport/step_model/StepModelFile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One row of the table: the text that goes into the file and the factors it must give. A quantity
// the row gives no unit for is expected at 1, so a unit that leaks into another quantity's factor
// fails too.
struct UnitCase {
    const char* name;
    const char* units;     // the context's unit list
    const char* instances; // the unit instances from #10
    double length, angle, area, volume, mass;
};

// Context() appends these three to each case, so a row may refer to #20, #21 and #22 but must not
// define them again.
const char* const kMillimetre = "#20=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n";
const char* const kMetre = "#21=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.));\n";
const char* const kRadian = "#22=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n";

// Prefixes and powers multiply out to millimetres and grams: a centimetre is 0.01 * 1000 = 10, a
// square metre 1000 * 1000 = 1e6, a cubic centimetre 10 * 10 * 10 = 1000. A conversion-based unit
// takes its measure times the factor of the unit under it, so 0.0254 over metres and 25.4 over
// millimetres both give 25.4. The SI unit without a length kind stays at 1.0 although it names the
// metre.
const UnitCase kUnitCases[] = {
    {"millimetre", "#10", "#10=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n", 1.0, 1, 1, 1, 1},
    {"metre", "#10", "#10=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.));\n", 1000.0, 1, 1, 1, 1},
    {"centimetre", "#10", "#10=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.CENTI.,.METRE.));\n", 10.0, 1, 1, 1, 1},
    {"kilometre", "#10", "#10=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.KILO.,.METRE.));\n", 1.0e6, 1, 1, 1, 1},
    {"micrometre", "#10", "#10=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MICRO.,.METRE.));\n", 0.001, 1, 1, 1, 1},
    {"SI unit without a length kind", "#10", "#10=SI_UNIT(*,$,.METRE.);\n", 1.0, 1, 1, 1, 1},
    {"inch over millimetres", "#10",
     "#10=(CONVERSION_BASED_UNIT('INCH',#11)LENGTH_UNIT()NAMED_UNIT(#12));\n"
     "#11=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#20);\n"
     "#12=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n",
     25.4, 1, 1, 1, 1},
    {"inch over metres", "#10",
     "#10=(CONVERSION_BASED_UNIT('INCH',#11)LENGTH_UNIT()NAMED_UNIT(#12));\n"
     "#11=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.0254),#21);\n"
     "#12=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n",
     25.4, 1, 1, 1, 1},
    {"inch as a positive length", "#10",
     "#10=(CONVERSION_BASED_UNIT('INCH',#11)LENGTH_UNIT()NAMED_UNIT(#12));\n"
     "#11=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(25.4),#20);\n"
     "#12=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n",
     25.4, 1, 1, 1, 1},
    {"inch through a plain measure", "#10",
     "#10=(CONVERSION_BASED_UNIT('INCH',#11)LENGTH_UNIT()NAMED_UNIT(#12));\n"
     "#11=MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#20);\n"
     "#12=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n",
     25.4, 1, 1, 1, 1},
    {"degree", "#10",
     "#10=(CONVERSION_BASED_UNIT('DEGREE',#11)NAMED_UNIT(#12)PLANE_ANGLE_UNIT());\n"
     "#11=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925),#22);\n"
     "#12=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n",
     1, 0.0174532925, 1, 1, 1},
    {"degree as a positive angle", "#10",
     "#10=(CONVERSION_BASED_UNIT('DEGREE',#11)NAMED_UNIT(#12)PLANE_ANGLE_UNIT());\n"
     "#11=PLANE_ANGLE_MEASURE_WITH_UNIT(POSITIVE_PLANE_ANGLE_MEASURE(0.0174532925),#22);\n"
     "#12=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n",
     1, 0.0174532925, 1, 1, 1},
    {"area in square metres", "#10", "#10=(AREA_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.));\n", 1, 1, 1.0e6, 1, 1},
    {"volume in cubic millimetres", "#10", "#10=(NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.)VOLUME_UNIT());\n", 1, 1, 1,
     1.0, 1},
    {"volume in cubic centimetres", "#10", "#10=(NAMED_UNIT(*)SI_UNIT(.CENTI.,.METRE.)VOLUME_UNIT());\n", 1, 1, 1,
     1000.0, 1},
    {"mass in kilograms", "#10", "#10=(MASS_UNIT()NAMED_UNIT(*)SI_UNIT(.KILO.,.GRAM.));\n", 1, 1, 1, 1, 1000.0},
    {"two length units, the later decides", "#20,#21", "", 1000.0, 1, 1, 1, 1},
    {"two length units, the later is an inch", "#21,#10",
     "#10=(CONVERSION_BASED_UNIT('INCH',#11)LENGTH_UNIT()NAMED_UNIT(#12));\n"
     "#11=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#20);\n"
     "#12=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n",
     25.4, 1, 1, 1, 1},
};

// #1 is the context with the row's unit list and #2 an empty representation that uses it, the one
// the test asks for by number. The units follow the context that refers to them, so reading has to
// cope with forward references.
std::string Context(const UnitCase& c) {
    return std::string("#1=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((") + c.units +
           "))REPRESENTATION_CONTEXT('',''));\n#2=ADVANCED_BREP_SHAPE_REPRESENTATION('',(),#1);\n" + c.instances +
           kMillimetre + kMetre + kRadian;
}

TEST(StepUnits, ContextFactors) {
    for (const UnitCase& c : kUnitCases) {
        SCOPED_TRACE(c.name);
        StepModelFile file;
        ASSERT_TRUE(file.Read(Context(c)));
        auto* rep = file.file.As<STEPRepresentation>(2);
        ASSERT_NE(rep, nullptr);
        // Reading alone sets no factors: even the metre and inch rows still show 1.0 here, and the
        // dimension is -1 until Use() has run.
        EXPECT_EQ(rep->GetLengthFactor(), 1.0); // before the factors are built
        EXPECT_EQ(rep->GetDimension(), -1);
        file.Use(2);
        EXPECT_EQ(rep->GetDimension(), 3);
        // Compared to within a few units in the last place, since products such as 0.0254 * 1000
        // need not come out as exactly 25.4.
        EXPECT_DOUBLE_EQ(rep->GetLengthFactor(), c.length);
        EXPECT_DOUBLE_EQ(rep->GetAngleFactor(), c.angle);
        // Area, volume and mass are read through the factors pointer, so these lines must stay
        // after Use().
        EXPECT_DOUBLE_EQ(rep->factors->area, c.area);
        EXPECT_DOUBLE_EQ(rep->factors->volume, c.volume);
        EXPECT_DOUBLE_EQ(rep->factors->mass, c.mass);
        EXPECT_EQ(file.Log(), "");
    }
}

TEST(StepUnits, ContextNotGiven) {
    StepModelFile file;
    // $ is STEP's mark for a value not given, so the representation refers to no context at all.
    ASSERT_TRUE(file.Read("#2=ADVANCED_BREP_SHAPE_REPRESENTATION('',(),$);\n"));
    STEPRepresentation* rep = file.Use(2);
    // Without a context the items stand in three dimensions and the default units.
    EXPECT_EQ(rep->GetDimension(), 3);
    EXPECT_EQ(rep->GetLengthFactor(), 1.0);
    EXPECT_EQ(rep->GetAngleFactor(), 1.0);
}

// A conversion-based unit defined through itself stops and is logged, leaving the base value.
TEST(StepUnits, UnitDefinedThroughItself) {
    StepModelFile file;
    // #10 is measured by #11, which is 2 of #10 again; followed without a stop, the chain has no
    // end.
    ASSERT_TRUE(file.Read("#1=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#10))"
                          "REPRESENTATION_CONTEXT('',''));\n#2=ADVANCED_BREP_SHAPE_REPRESENTATION('',(),#1);\n"
                          "#10=(CONVERSION_BASED_UNIT('LOOP',#11)LENGTH_UNIT()NAMED_UNIT(*));\n"
                          "#11=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(2.),#10);\n"));
    STEPRepresentation* rep = file.Use(2);
    // Only a finite factor is asked for here, no particular value; the log must name the unit by
    // its number, 10.
    EXPECT_TRUE(std::isfinite(rep->GetLengthFactor()));
    EXPECT_NE(file.Log().find("(10)"), std::string::npos) << file.Log();
}

// The export context: one instance with the millimetre, radian and steradian units and the
// uncertainty, numbered as the records are made, in alphabetical component order.
TEST(StepUnits, ExportedContext) {
    StepModelFile file;
    STEPConverter& c = file.file.converter;
    auto* context = new MultipleDerivedSTEP();
    // The context joins the converter before its components, which gives it #1. The uncertainty
    // needs a length unit, so the millimetre becomes #2 and the uncertainty #3; the unit list then
    // uses #2 again and adds only the radian #4 and the steradian #5.
    c.AddItem(context);
    context->AddComponent(new STEPGeometricRepContext(3, nullptr, nullptr));
    context->AddComponent(new STEPGlobalUncertaintyAssignedCon(nullptr, nullptr));
    context->AddComponent(new STEPGlobalUnitAssignedCon(nullptr, nullptr));
    context->AddComponent(new STEPRepresentationContext(nullptr, nullptr));
    std::string text = file.ExportRecords();
    // A line break inside one of the strings sought would make find() miss it, so the breaks are
    // taken out first.
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    EXPECT_NE(text.find("#1=(GEOMETRIC_REPRESENTATION_CONTEXT(3)"), std::string::npos) << text;
    EXPECT_NE(text.find("GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#3))"), std::string::npos) << text;
    EXPECT_NE(text.find("GLOBAL_UNIT_ASSIGNED_CONTEXT((#2,#4,#5))"), std::string::npos) << text;
    EXPECT_NE(text.find("#2=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));"), std::string::npos) << text;
    EXPECT_NE(text.find("#3=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-012),#2,'NONE','NONE');"),
              std::string::npos)
        << text;
    // Alphabetical order puts PLANE_ANGLE_UNIT before SI_UNIT but SOLID_ANGLE_UNIT after it, so
    // the two angle units differ in where their kind stands.
    EXPECT_NE(text.find("#4=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));"), std::string::npos) << text;
    EXPECT_NE(text.find("#5=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());"), std::string::npos) << text;
    // Read back, the context gives millimetres and radians.
    StepModelFile back;
    // Factors are reached through a representation, and the export has none, so one is added under
    // #6, the first number free after the five records written.
    ASSERT_TRUE(back.Read(file.file.WriteRecords() + "#6=ADVANCED_BREP_SHAPE_REPRESENTATION('',(),#1);\n"));
    STEPRepresentation* rep = back.Use(6);
    EXPECT_EQ(rep->GetDimension(), 3);
    EXPECT_EQ(rep->GetLengthFactor(), 1.0);
    EXPECT_EQ(rep->GetAngleFactor(), 1.0);
}

} // namespace
