// Open CASCADE's assembly reading (XCAF) as the oracle of the import into the host's model
// structure: the same tree, component counts, names and occurrence placements, and every part
// occurrence's solid where Open CASCADE places it. Files: the sample assemblies, hand-made files
// and assemblies Open CASCADE writes itself as AP203 and AP214.

#include "tests/solidport/step_model/OcctAssemblyTree.h"
#include "tests/solidport/step_model/StepAssemblyFile.h"
#include "tests/solidport/step_model/StepImport.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <gp.hxx>
#include <gp_Ax1.hxx>

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

using namespace occttree;

// Parts of wireframes or surfaces only are not imported (solids only): they leave Open CASCADE's
// tree, assemblies left empty by that with them, and an assembly left with one component at the
// origin becomes that component's part under the assembly's name (as the import makes a shape
// representation related to one solid representation).
bool Prune(OcctNode& node) {
    if (!node.assembly)
        return !node.shape.IsNull() && !TopExp_Explorer(node.shape, TopAbs_SOLID).More() &&
               TopExp_Explorer(node.shape, TopAbs_EDGE).More();
    const size_t count = node.children.size();
    node.children.erase(std::remove_if(node.children.begin(), node.children.end(), Prune), node.children.end());
    if (node.children.size() == 1 && count > 1 && node.children[0].location.Form() == gp_Identity) {
        OcctNode only = std::move(node.children[0]);
        only.name = node.name;
        only.instance = node.instance;
        only.location = node.location;
        node = std::move(only);
    }
    return node.assembly && node.children.empty();
}

// Reads the file both ways and compares; counts what was compared.
void ExpectSameTree(const fs::path& file, int minOccurrences = 0) {
    std::vector<OcctNode> theirs;
    ASSERT_TRUE(ReadOcctTree(file, theirs));
    theirs.erase(std::remove_if(theirs.begin(), theirs.end(), Prune), theirs.end());
    std::ifstream in(file, std::ios::binary);
    TempStepFile copy(std::string(std::istreambuf_iterator<char>(in), {}), file.stem().string());
    HostModel model;
    StepImport import(copy.path, &model);
    const std::vector<ModelNode> ours = ReadModel(model);
    ASSERT_EQ(ours.size(), theirs.size());
    Comparison compare{ModelSize(theirs)};
    for (size_t i = 0; i < ours.size(); ++i) {
        std::string why;
        EXPECT_TRUE(compare.Same(ours[i], theirs[i], why)) << why;
    }
    EXPECT_GE(compare.occurrences, minOccurrences);
}

TEST(StepAssemblyOcct, SampleFilesGiveOpenCascadesTree) {
    const std::vector<fs::path> files = StepSampleFiles();
    if (files.empty()) GTEST_SKIP() << "no STEP samples in " << VELMAR_SAMPLES_DIR;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        // No product data at all: Open CASCADE's assembly reader transfers nothing (its solids
        // are compared in StepSamplesImport).
        if (file.filename() == "part01.step") continue;
        // A part of a solid and a surface model: the host's part holds one body, so the import
        // makes it an assembly of two parts, where Open CASCADE gives one part of both shapes.
        if (file.filename() == "trj6_c1-ct-203.stp") continue;
        ExpectSameTree(file);
    }
}

// Hand-made assemblies: a part used twice and at two levels, turned placements. Their item_1 is
// the child's world placement: where it is not, Open CASCADE maps a child's point p to
// inverse(T(item_1)) of T(item_2) of p, which is not the map of item_1 onto item_2 (the import's,
// checked by closed forms in StepAssemblyTest).
TEST(StepAssemblyOcct, HandMadeAssembliesGiveOpenCascadesTree) {
    using P = StepAssemblyFile::Point;
    const P z{0, 0, 1}, x{1, 0, 0}, y{0, 1, 0};
    StepAssemblyFile file;
    const int topOrigin = file.Axis(), subAt = file.Axis({0, 0, 50}, z, y), partAt = file.Axis({30, 0, 0});
    const int top = file.Shape("top", {topOrigin, subAt, partAt});
    const int topDef = file.Product(top, "T", "Top");
    const int subOrigin = file.Axis(), inSub1 = file.Axis({20, 0, 0}, x, y), inSub2 = file.Axis({0, 0, 40});
    const int sub = file.Shape("sub", {subOrigin, inSub1, inSub2});
    const int subDef = file.Product(sub, "S", "Sub");
    const int cubeFrame = file.Axis();
    const int cube = file.BRepShape("cube", {cubeFrame, file.Cube(STEP_CUBE)});
    const int cubeDef = file.Product(cube, "C", "Cube");
    file.Place(top, sub, subOrigin, subAt, topDef, subDef, "sub:1");
    file.Place(sub, cube, cubeFrame, inSub1, subDef, cubeDef, "cube:1");
    file.Place(sub, cube, cubeFrame, inSub2, subDef, cubeDef, "cube:2");
    file.Place(top, cube, cubeFrame, partAt, topDef, cubeDef, "cube:3");
    TempStepFile temp(file.Text(), "handmade");
    ExpectSameTree(temp.path, 4);
}

// Assemblies Open CASCADE writes itself, as AP203 and as AP214: a subassembly used twice, turned
// and moved, with a box and a cylinder in it, and the box once more at the top.
TEST(StepAssemblyOcct, OpenCascadeWrittenAssemblies) {
    for (const char* schema : {"AP203", "AP214IS"}) {
        SCOPED_TRACE(schema);
        Handle(XCAFApp_Application) application = XCAFApp_Application::GetApplication();
        Handle(TDocStd_Document) document;
        application->NewDocument("MDTV-XCAF", document);
        Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(document->Main());
        const TDF_Label box = tool->AddShape(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), false);
        TDataStd_Name::Set(box, "box");
        const TDF_Label pin = tool->AddShape(BRepPrimAPI_MakeCylinder(5, 40).Shape(), false);
        TDataStd_Name::Set(pin, "pin");
        auto at = [](double dx, double dy, double dz, double turn, const gp_Dir& axis) {
            gp_Trsf rotation, move;
            rotation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), axis), turn);
            move.SetTranslation(gp_Vec(dx, dy, dz));
            return TopLoc_Location(move * rotation);
        };
        const TDF_Label sub = tool->NewShape();
        TDataStd_Name::Set(sub, "sub");
        tool->AddComponent(sub, box, at(0, 0, 0, 0, gp::DZ()));
        tool->AddComponent(sub, pin, at(5, 10, 30, 0.5, gp::DX()));
        const TDF_Label top = tool->NewShape();
        TDataStd_Name::Set(top, "top");
        tool->AddComponent(top, sub, at(100, 0, 0, M_PI / 2, gp::DZ()));
        tool->AddComponent(top, sub, at(0, -80, 20, 1.0, gp_Dir(1, 1, 1)));
        tool->AddComponent(top, box, at(-50, 0, 0, 0, gp::DZ()));
        tool->UpdateAssemblies();
        const fs::path path = fs::temp_directory_path() /
                              ("velmar_occt_" + std::string(schema) + "_" + std::to_string(getpid()) + ".stp");
        Interface_Static::SetCVal("write.step.schema", schema);
        STEPCAFControl_Writer writer;
        ASSERT_TRUE(writer.Transfer(document, STEPControl_AsIs));
        ASSERT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
        application->Close(document);
        ExpectSameTree(path, 7);
        fs::remove(path);
        fs::remove(fs::path(path).replace_extension(".log"));
    }
}

} // namespace
