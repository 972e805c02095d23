// Export of the caller's lumps: instance numbering and records as the format's product data web
// lays them out, the whole files against golden files, and the faults of the export mended.

#include "tests/solidport/step_model/StepExport.h"
#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/platform/MessageBox.h"
#include "solidport/frame/Convertor3D.h"
#include "solidport/frame/Resources.h"
#include "solidport/step_file/STEPEntities.h"
#include "tests/solidport/step_model/StepModelFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

namespace {

MbMatrix3D Moved(double x, double y, double z) {
    MbMatrix3D m;
    m.Move(MbVector3D(x, y, z));
    return m;
}

struct LumpCase {
    const char* name;
    std::function<void(StepExport&)> lumps;
    const char* golden;
    std::vector<const char*> records;
};

// The numbers follow the creation order: the representation, the world placement (#2-#5), the
// context (#6), the product structure (#7-#9), 69 items of product data for the first product
// (it makes the file's organization and person), 67 for every later one, 23 for the security
// classification of each usage occurrence.
TEST(StepExport, LumpExportNumbering) {
    const MbPlacement3D origin;
    const std::vector<LumpCase> cases = {
        {"one lump at the identity",
         [&](StepExport& e) {
             MbSolid* box = CreateBoxSolid(origin, 10, 20, 30);
             e.Add(box);
         },
         "lump_single.stp",
         {"#1=ADVANCED_BREP_SHAPE_REPRESENTATION('detail1',(#79,#2),#6);",
          "#2=AXIS2_PLACEMENT_3D('NONE',#3,#4,#5);#3=CARTESIAN_POINT('NONE',(0.,0.,0.));",
          "#6=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT(",
          "#7=SHAPE_DEFINITION_REPRESENTATION(#8,#1);#8=PRODUCT_DEFINITION_SHAPE('NONE','NONE',#9);",
          "#9=PRODUCT_DEFINITION('','UNSPECIFIED',#10,#",
          "#10=PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('ANY','UNSPECIFIED',#11,.NOT_KNOWN.);",
          "#11=PRODUCT('11','detail1','',(#", "#12=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#13,#15,(#11));",
          "#13=PERSON_AND_ORGANIZATION(#16,#14);",
          "#14=ORGANIZATION('UNSPECIFIED','UNSPECIFIED','UNSPECIFIED');#15=PERSON_AND_ORGANIZATION_ROLE('design_owner');",
          "#16=PERSON('UNSPECIFIED','UNSPECIFIED','UNSPECIFIED',('UNSPECIFIED'),('UNSPECIFIED'),('UNSPECIFIED'));",
          "#17=PRODUCT_RELATED_PRODUCT_CATEGORY('detail','',(#11));",
          "=APPLICATION_CONTEXT('configuration controlled 3d designs of mechanical parts and assemblies');",
          "=APPLICATION_PROTOCOL_DEFINITION('international standard','config_control_design',1994,#",
          "=DESIGN_CONTEXT('detailed design',#", ",'design');", "=MECHANICAL_CONTEXT('NONE',#", ",'mechanical');",
          "=CALENDAR_DATE(0,1,1);", "=LOCAL_TIME(0,0,0.,#", "=COORDINATED_UNIVERSAL_TIME_OFFSET(0,0,.AHEAD.);",
          "=APPROVAL_STATUS('not_yet_approved');", "=APPROVAL_ROLE('');", "=SECURITY_CLASSIFICATION('','',#",
          "=SECURITY_CLASSIFICATION_LEVEL('unclassified');", "=DATE_TIME_ROLE('creation_date');",
          "=DATE_TIME_ROLE('classification_date');", "=PERSON_AND_ORGANIZATION_ROLE('design_supplier');",
          "=PERSON_AND_ORGANIZATION_ROLE('classification_officer');",
          "#76=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#77,#78,(#9,#10));#77=PERSON_AND_ORGANIZATION(#16,#14);"
          "#78=PERSON_AND_ORGANIZATION_ROLE('creator');#79=MANIFOLD_SOLID_BREP('NONE',#"}},
        {"one lump moved",
         [&](StepExport& e) {
             MbSolid* box = CreateBoxSolid(origin, 10, 20, 30);
             e.Add(box, Moved(5, 0, 0));
         },
         "lump_moved.stp",
         {"#1=ADVANCED_BREP_SHAPE_REPRESENTATION('assem1',(#79,#2),#6);", "#79=MAPPED_ITEM('NONE',#80,#81);",
          "#80=REPRESENTATION_MAP(#2,#85);#81=AXIS2_PLACEMENT_3D('NONE',#82,#83,#84);",
          "#82=CARTESIAN_POINT('NONE',(5.,0.,0.));",
          "#85=ADVANCED_BREP_SHAPE_REPRESENTATION('detail85',(#156,#2),#6);",
          "#157=NEXT_ASSEMBLY_USAGE_OCCURRENCE('1','','',#9,#88,$);"}},
        {"two lumps of one solid",
         [&](StepExport& e) {
             MbSolid* box = CreateBoxSolid(origin, 10, 20, 30);
             e.Add(box);
             e.Add(box, Moved(0, 0, 40));
         },
         "lump_shared.stp",
         {"#1=ADVANCED_BREP_SHAPE_REPRESENTATION('assem1',(#79,#181,#2),#6);", "#79=MAPPED_ITEM('NONE',#80,#81);",
          "#80=REPRESENTATION_MAP(#2,#85);", "#85=ADVANCED_BREP_SHAPE_REPRESENTATION('detail85',(#156,#2),#6);",
          "#86=SHAPE_DEFINITION_REPRESENTATION(#87,#85);#87=PRODUCT_DEFINITION_SHAPE('NONE','NONE',#88);",
          "#88=PRODUCT_DEFINITION('','UNSPECIFIED',#89,#", "#90=PRODUCT('90','detail85','',(#",
          "#91=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#92,#93,(#90));#92=PERSON_AND_ORGANIZATION(#16,#14);",
          "#156=MANIFOLD_SOLID_BREP('NONE',#", "#157=NEXT_ASSEMBLY_USAGE_OCCURRENCE('1','','',#9,#88,$);",
          "#158=CC_DESIGN_SECURITY_CLASSIFICATION(#159,(#157));",
          "#181=MAPPED_ITEM('NONE',#182,#183);#182=REPRESENTATION_MAP(#2,#85);",
          "#184=CARTESIAN_POINT('NONE',(0.,0.,40.));",
          "#187=NEXT_ASSEMBLY_USAGE_OCCURRENCE('2','','',#9,#88,$);#188=CC_DESIGN_SECURITY_CLASSIFICATION(#189,(#187));"}},
    };
    for (const LumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        StepExport e(c.golden ? std::filesystem::path(c.golden).stem().string() : "export");
        c.lumps(e);
        ASSERT_TRUE(e.Export());
        const std::string records = e.Records();
        for (const char* record : c.records) EXPECT_NE(records.find(record), std::string::npos) << record;
        // One world placement and one context per file.
        EXPECT_EQ(records.find("=AXIS2_PLACEMENT_3D('NONE',#3,"), records.rfind("=AXIS2_PLACEMENT_3D('NONE',#3,"));
        EXPECT_EQ(records.find("GEOMETRIC_REPRESENTATION_CONTEXT"), records.rfind("GEOMETRIC_REPRESENTATION_CONTEXT"));
        EXPECT_EQ(records.find("=ORGANIZATION("), records.rfind("=ORGANIZATION("));
        if (c.golden) {
            EXPECT_EQ(e.Text(), StepExport::Golden(c.golden));
        }
    }
}

// Topology as written: one EDGE_CURVE per kernel edge and one VERTEX_POINT per kernel vertex,
// shared by the faces; one ORIENTED_EDGE per use of an edge, none for a pole (a cone's apex). A
// cube gives 12, 24 and 8.
TEST(StepExport, TopologyRecordsOfASolid) {
    const auto count = [](const std::string& records, const char* keyword) {
        std::size_t n = 0;
        for (std::size_t at = records.find(keyword); at != std::string::npos;
             at = records.find(keyword, at + 1))
            ++n;
        return n;
    };
    struct Case {
        const char* name;
        MbSolid* solid;
        bool pole;
    };
    const Case cases[] = {{"cube", CreateBoxSolid(MbPlacement3D(), 10, 10, 10), false},
                          {"pointed cone", CreateConeSolid(MbPlacement3D(), 4, 0, 9), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepExport e;
        e.Add(c.solid);
        ASSERT_TRUE(e.Export());
        // What the kernel has, poles left out.
        std::size_t uses = 0, poles = 0;
        std::set<const MbCurveEdge*> edges;
        std::set<const MbVertex*> vertices;
        for (std::size_t f = 0; f < c.solid->GetFacesCount(); ++f)
            for (std::size_t l = 0; l < c.solid->GetFace(f)->GetLoopsCount(); ++l) {
                const MbLoop& loop = *c.solid->GetFace(f)->GetLoop(l);
                for (std::size_t k = 0; k < loop.GetEdgesCount(); ++k) {
                    const MbCurveEdge& edge = loop.GetOrientedEdge(k)->GetCurveEdge();
                    if (edge.IsPole()) {
                        ++poles;
                        continue;
                    }
                    ++uses;
                    edges.insert(&edge);
                    vertices.insert(&edge.GetBegVertex());
                    vertices.insert(&edge.GetEndVertex());
                }
            }
        EXPECT_EQ(poles > 0, c.pole);
        const std::string records = e.Records();
        EXPECT_EQ(count(records, "=ADVANCED_FACE("), c.solid->GetFacesCount());
        EXPECT_EQ(count(records, "=ORIENTED_EDGE("), uses);
        EXPECT_EQ(count(records, "=EDGE_CURVE("), edges.size());
        EXPECT_EQ(count(records, "=VERTEX_POINT("), vertices.size());
        if (!c.pole) {
            EXPECT_EQ(count(records, "=EDGE_CURVE("), 12u);
            EXPECT_EQ(count(records, "=ORIENTED_EDGE("), 24u);
            EXPECT_EQ(count(records, "=VERTEX_POINT("), 8u);
        }
    }
}

// The read file gives the product data back: names, the usage occurrences and the products they
// relate.
TEST(StepExport, LumpExportReadsBack) {
    StepExport e;
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), 10, 20, 30);
    e.Add(box);
    e.Add(box, Moved(0, 0, 40));
    ASSERT_TRUE(e.Export());
    StepRoundTrip back;
    ASSERT_TRUE(back.Read(e.Text()));
    auto* assembly = back.As<STEPAdvancedBRepShapeRep>(1);
    ASSERT_NE(assembly, nullptr);
    EXPECT_STREQ(assembly->name.get(), "assem1");
    auto* product = back.As<STEPProduct>(11);
    ASSERT_NE(product, nullptr);
    EXPECT_STREQ(product->name.get(), "assem1");
    EXPECT_STREQ(product->id.get(), "11");
    auto* usage = back.As<STEPNextAssemblyUsageOccurrence>(187);
    ASSERT_NE(usage, nullptr);
    EXPECT_STREQ(usage->STEPProductDefinitionRelationship::id.get(), "2");
    EXPECT_EQ(usage->relating_product_definition, 9);
    EXPECT_EQ(usage->related_product_definition, 88);
}

// Nothing to export: no file, and the host is told so.
TEST(StepExport, NothingToExportWritesNoFile) {
    StepExport e;
    EXPECT_TRUE(e.Export());
    EXPECT_FALSE(e.Written());
    Convertor3D convertor;
    EXPECT_FALSE(convertor.ExportSTEP(&e.names, nullptr, nullptr));
    EXPECT_FALSE(e.Written());
}

// The one message a refused export gave: the text given, filled in with two points.
void ExpectOneRefusal(unsigned text, const MbCartPoint3D& from, const MbCartPoint3D& to) {
    char reason[512];
    std::snprintf(reason, sizeof reason, SolidportText(text).c_str(), from.x, from.y, from.z, to.x, to.y, to.z);
    const auto& boxes = velmar::platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, reason);
}

// An edge whose curve has no B-spline form cannot go out: the export writes no file (never an
// edge with an empty curve, on which other readers stumble) and says which edge, by its ends.
TEST(StepExport, AnEdgeWhoseCurveCannotBeWrittenRefusesTheExport) {
    StepExport e;
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), 10, 20, 30);
    e.Add(box);
    RPArray<MbCurveEdge> edges;
    box->GetShell()->GetEdgesArray(edges);
    ASSERT_GT(edges.count, 0u);
    MbCurveEdge& edge = *edges[0];
    edge.ChangeCurve(*new MbNurbs3D()); // no points, no knots: no form to write
    velmar::platform::SetMessageBoxEcho(false);
    velmar::platform::ClearMessageBoxes();
    EXPECT_FALSE(e.Export());
    EXPECT_FALSE(e.Written());
    ExpectOneRefusal(textStepEdgeNotWritten, edge.GetBegVertex().GetCartPoint(), edge.GetEndVertex().GetCartPoint());
    velmar::platform::SetMessageBoxEcho(true);
}

// A face whose surface has no B-spline form cannot go out either: no file (never a B-spline surface
// without points or knots, on which Open CASCADE's reader crashes), and the message says which
// face, by the corners of the box its vertices span.
TEST(StepExport, AFaceWhoseSurfaceCannotBeWrittenRefusesTheExport) {
    StepExport e;
    MbSolid* box = CreateBoxSolid(MbPlacement3D(MbCartPoint3D(1, 2, 3), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0)), 10, 20, 30);
    e.Add(box);
    ASSERT_GT(box->GetShell()->GetFacesCount(), 0u);
    MbFace& face = *box->GetShell()->GetFace(0);
    ASSERT_TRUE(face.ChangeCarrier(face.GetSurface(), *new MbSplineSurface())); // no points, no knots
    MbCartPoint3D low(1e300, 1e300, 1e300), high(-1e300, -1e300, -1e300);
    for (std::size_t i = 0; i < face.GetLoopsCount(); ++i)
        for (std::size_t j = 0; j < face.GetLoop(i)->GetEdgesCount(); ++j) {
            const MbCartPoint3D& p = face.GetLoop(i)->GetOrientedEdge(j)->GetCurveEdge().GetBegVertex().GetCartPoint();
            low = MbCartPoint3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = MbCartPoint3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    velmar::platform::SetMessageBoxEcho(false);
    velmar::platform::ClearMessageBoxes();
    EXPECT_FALSE(e.Export());
    EXPECT_FALSE(e.Written());
    ExpectOneRefusal(textStepFaceNotWritten, low, high);
    velmar::platform::SetMessageBoxEcho(true);
}

// The shared units are kept apart from the host's document keys: a document whose key is the
// number the length unit would have had does not stand in for the unit.
TEST(StepExport, UnitsAndDocumentKeysDoNotShareAMap) {
    StepModelFile file;
    STEPConverter& c = file.file.converter;
    for (int key : {21, 22, 23}) c.AddFileObject(BinaryObj::Key(key), 1000 + key);
    auto* context = new MultipleDerivedSTEP();
    c.AddItem(context);
    context->AddComponent(new STEPGlobalUnitAssignedCon(nullptr, nullptr));
    std::string text = file.ExportRecords();
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    EXPECT_NE(text.find("GLOBAL_UNIT_ASSIGNED_CONTEXT((#2,#3,#4))"), std::string::npos) << text;
    EXPECT_NE(text.find("#2=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));"), std::string::npos) << text;
    EXPECT_EQ(c.FindFileObject(BinaryObj::Key(21)), 1021);
}

} // namespace
