// Files of the newer application protocols (AP242, as Creo and others write it) come in as AP203
// and AP214 files do: named and several data sections, entities of the newer schemas, and entities
// the reader knows written in a newer schema's form cost nothing of the solid and no log line.

#include "tests/solidport/step_model/StepImport.h"

#include "hostapi/kernel/occt/OcctBridge.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void Replace(std::string& text, const std::string& what, const std::string& with) {
    const std::size_t at = text.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    text.replace(at, what.size(), with);
}

TEST(StepNewerSchemas, SolidOfAnAp242FileComesInWhole) {
    std::string text = FileText(STEP_CUBE);
    ASSERT_FALSE(text.empty());
    const std::string schema = "AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF { 1 0 10303 442 1 1 4 }";
    Replace(text, "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));",
            "FILE_SCHEMA(('" + schema + "'));\nFILE_POPULATION('" + schema + "','',$);");
    // The geometry in one data section that names itself, the topology in another.
    Replace(text, "DATA;", "DATA('geometry',('" + schema + "'));");
    Replace(text, "#21=EDGE_CURVE", "ENDSEC;\nDATA;\n#21=EDGE_CURVE");
    // Units of area and volume and a count as the newer schemas give them (derived units, a real
    // count), validation properties and presentation that the reader does not know.
    Replace(text, "ENDSEC;\nEND-ISO",
            "#200=DERIVED_UNIT_ELEMENT(#151,2.E0);\n"
            "#201=AREA_UNIT((#200));\n"
            "#202=MEASURE_REPRESENTATION_ITEM('surface area measure',AREA_MEASURE(6.E2),#201);\n"
            "#203=DERIVED_UNIT_ELEMENT(#151,3.E0);\n"
            "#204=VOLUME_UNIT((#203));\n"
            "#205=MEASURE_REPRESENTATION_ITEM('volume measure',VOLUME_MEASURE(1.E3),#204);\n"
            "#206=MEASURE_WITH_UNIT(COUNT_MEASURE(1.E0),#207);\n"
            "#207=(NAMED_UNIT(*)SI_UNIT($,.METRE.)CONTEXT_DEPENDENT_UNIT('count'));\n"
            "#208=CURVE_STYLE('',#209,POSITIVE_LENGTH_MEASURE(2.E-2),#210);\n"
            "#209=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n"
            "#210=COLOUR_RGB('',0.5,0.5,0.5);\n"
            "ENDSEC;\nEND-ISO");
    TempStepFile file(text, "ap242");
    StepImport import(file.path);
    EXPECT_TRUE(import.ok) << import.LogText();
    EXPECT_EQ(import.LogText(), "");
    ASSERT_EQ(import.lumps.count, 1u) << import.LogText();
    std::string reason;
    EXPECT_TRUE(OcctBridge::CheckSolid(*import.lumps[0].solid, &reason)) << reason;
    double volume = 0, area = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(*import.lumps[0].solid, volume, area));
    EXPECT_NEAR(std::abs(volume), 1000.0, 1e-9);
    EXPECT_NEAR(area, 600.0, 1e-9);
}

} // namespace
