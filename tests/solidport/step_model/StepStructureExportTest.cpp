// Export of the host's model structure: a part and an assembly of one part placed twice, numbered
// as the format's product data web lays them out and compared with the files as they must be
// written, an excluded occurrence adding nothing, and the file read back by our import into a host
// model.

#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/model/HostModel.h"
#include "tests/solidport/step_model/StepExport.h"
#include "tests/solidport/step_model/StepImport.h"

#include <gtest/gtest.h>

namespace {

MbPlacement3D At(double x, double y, double z) {
    MbPlacement3D placement;
    placement.Move(MbVector3D(x, y, z));
    return placement;
}

// An assembly "top" with the part "part" at the origin and at (0, 0, 50); with excluded, a third
// occurrence between them that the export leaves out.
void BuildAssembly(HostModel& model, bool excluded) {
    IfHolder top(model.NewAssembly("top"));
    IfHold<IfModelBuilder> builder(AssemblyPtr(top.get())->GetBuilder());
    PropertiesPtr(builder.get())->SetName("first");
    IfHolder part(builder->NewDetail(At(0, 0, 0), CreateBoxSolid(MbPlacement3D(), 10, 20, 30), "part"));
    if (excluded) builder->InsertDetail(At(0, 100, 0), DetailPtr(part.get()).get());
    builder->InsertDetail(At(0, 0, 50), DetailPtr(part.get()).get());
    PropertiesPtr(builder.get())->SetName("second");
    AssemblyPtr assembly(top.get());
    for (int i = 0; IModelComponent* next = assembly->NextComponent(); ++i) {
        IfHold<IModelComponent> component(next);
        if (excluded && i == 1) static_cast<ModelOccurrence*>(next)->SetExcluded(true);
    }
}

// One part with its solid: the representation with the world placement and context, the
// product structure and the first product's 69 items, then the relationship to the B-rep
// representation and the B-rep; the whole file as it must be written.
TEST(StepStructureExport, PartNumbering) {
    HostModel model;
    IfHolder part(model.NewDetail(CreateBoxSolid(MbPlacement3D(), 10, 20, 30), "part"));
    PropertiesPtr properties(part.get());
    properties->SetName("Part");
    properties->SetDesignation("P-1");
    StepExport e("part");
    ASSERT_TRUE(e.Export(&model));
    const std::string records = e.Records();
    for (const char* record : {
             "#1=SHAPE_REPRESENTATION('part',(#2),#6);#2=AXIS2_PLACEMENT_3D('NONE',#3,#4,#5);",
             "#6=(GEOMETRIC_REPRESENTATION_CONTEXT(3)",
             "#7=SHAPE_DEFINITION_REPRESENTATION(#8,#1);#8=PRODUCT_DEFINITION_SHAPE('NONE','NONE',#9);"
             "#9=PRODUCT_DEFINITION('','UNSPECIFIED',#10,#55);",
             "#11=PRODUCT('P-1','Part','',(#58));",
             "#76=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#77,#78,(#9,#10));",
             "#78=PERSON_AND_ORGANIZATION_ROLE('creator');#79=SHAPE_REPRESENTATION_RELATIONSHIP('','',#1,#80);"
             "#80=ADVANCED_BREP_SHAPE_REPRESENTATION('Part',(#81),#6);#81=MANIFOLD_SOLID_BREP('NONE',#",
         })
        EXPECT_NE(records.find(record), std::string::npos) << record;
    EXPECT_EQ(e.Text(), StepExport::Golden("part.stp"));
}

TEST(StepStructureExport, AssemblyOfOnePartTwice) {
    HostModel model;
    BuildAssembly(model, false);
    StepExport e("top");
    ASSERT_TRUE(e.Export(&model));
    const std::string records = e.Records();
    for (const char* record : {
             "#1=SHAPE_REPRESENTATION('top',(#2,#79,#185),#6);",
             "#79=AXIS2_PLACEMENT_3D('NONE',#80,#81,#82);",
             "#83=(REPRESENTATION_RELATIONSHIP('','',#87,#1)REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#86)"
             "SHAPE_REPRESENTATION_RELATIONSHIP());",
             "#84=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#83,#85);#85=PRODUCT_DEFINITION_SHAPE('NONE','NONE',#161);",
             "#86=ITEM_DEFINED_TRANSFORMATION('','',#2,#79);#87=SHAPE_REPRESENTATION('part',(#2),#6);",
             "#158=SHAPE_REPRESENTATION_RELATIONSHIP('','',#87,#159);",
             "#161=NEXT_ASSEMBLY_USAGE_OCCURRENCE('1','first','',#9,#90,$);",
             "#162=CC_DESIGN_SECURITY_CLASSIFICATION(#163,(#161));",
             "#186=CARTESIAN_POINT('NONE',(0.,0.,50.));",
             "#189=(REPRESENTATION_RELATIONSHIP('','',#87,#1)",
             "#192=ITEM_DEFINED_TRANSFORMATION('','',#2,#185);",
             "#193=NEXT_ASSEMBLY_USAGE_OCCURRENCE('2','second','',#9,#90,$);",
             "#194=CC_DESIGN_SECURITY_CLASSIFICATION(#195,(#193));",
         })
        EXPECT_NE(records.find(record), std::string::npos) << record;
    EXPECT_EQ(records.find("=SHAPE_REPRESENTATION('part'"), records.rfind("=SHAPE_REPRESENTATION('part'"));
    EXPECT_EQ(e.Text(), StepExport::Golden("assembly.stp"));

    // An excluded occurrence adds nothing at all: the same file.
    HostModel withExcluded;
    BuildAssembly(withExcluded, true);
    StepExport again("top");
    ASSERT_TRUE(again.Export(&withExcluded));
    EXPECT_EQ(again.Text(), e.Text());

    // Our import gives the tree back: one part placed twice, with the occurrence names.
    HostModel back;
    StepImport in(e.path, &back);
    std::vector<std::string> seen;
    WalkModel(back, [&seen](const ModelVisit& visit) {
        if (!visit.component) return;
        PropertiesPtr occurrence(visit.component);
        MbPlacement3D placement;
        visit.component->GetPlacement(placement);
        seen.push_back(std::string(occurrence && occurrence->GetName() ? occurrence->GetName() : "-") + "@" +
                       std::to_string(int(placement.GetOrigin().z)));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"first@0", "second@50"}));
}

} // namespace
