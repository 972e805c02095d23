// Open CASCADE's assembly reading (XCAF) as the oracle of the import into the host's model
// structure: the same tree, component counts, names and occurrence placements, and every part
// occurrence's solid where Open CASCADE places it. Files: the sample assemblies, hand-made files
// and assemblies Open CASCADE writes itself as AP203 and AP214.

#include "tests/solidport/step_model/HostModelTree.h"
#include "tests/solidport/step_model/StepAssemblyFile.h"
#include "tests/solidport/step_model/StepImport.h"

#include "hostapi/kernel/occt/OcctShape.h"

#include <BRepBndLib.hxx>
#include <TopExp_Explorer.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp.hxx>
#include <gp_Ax1.hxx>
#include <Bnd_Box.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopLoc_Location.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A prototype or an occurrence of Open CASCADE's reading.
struct OcctNode {
    bool assembly = false;
    std::string name, instance;
    gp_Trsf location; // in the parent
    gp_Trsf world;
    TopoDS_Shape shape; // of a part, unplaced
    std::vector<OcctNode> children;
};

std::string LabelName(const TDF_Label& label) {
    Handle(TDataStd_Name) name;
    if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return "";
    const TCollection_ExtendedString& text = name->Get();
    std::string out;
    for (int i = 1; i <= text.Length(); ++i) out += char(text.Value(i) & 0xff);
    return out;
}

OcctNode ReadLabel(const Handle(XCAFDoc_ShapeTool) & tool, const TDF_Label& label, const gp_Trsf& world) {
    OcctNode node;
    node.name = LabelName(label);
    node.world = world;
    node.assembly = XCAFDoc_ShapeTool::IsAssembly(label);
    if (!node.assembly) {
        node.shape = XCAFDoc_ShapeTool::GetShape(label);
        return node;
    }
    TDF_LabelSequence components;
    XCAFDoc_ShapeTool::GetComponents(label, components);
    for (int i = 1; i <= components.Length(); ++i) {
        TDF_Label prototype;
        if (!XCAFDoc_ShapeTool::GetReferredShape(components(i), prototype)) continue;
        const gp_Trsf location = XCAFDoc_ShapeTool::GetLocation(components(i)).Transformation();
        OcctNode child = ReadLabel(tool, prototype, world * location);
        child.location = location;
        child.instance = LabelName(components(i));
        node.children.push_back(std::move(child));
    }
    return node;
}

bool ReadOcctTree(const fs::path& path, std::vector<OcctNode>& roots) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    Handle(XCAFApp_Application) application = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) document;
    application->NewDocument("MDTV-XCAF", document);
    STEPCAFControl_Reader reader;
    reader.SetNameMode(true);
    const bool read = reader.ReadFile(path.c_str()) == IFSelect_RetDone && reader.Transfer(document);
    if (read) {
        Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(document->Main());
        TDF_LabelSequence free;
        tool->GetFreeShapes(free);
        for (int i = 1; i <= free.Length(); ++i) roots.push_back(ReadLabel(tool, free(i), gp_Trsf()));
    }
    application->Close(document);
    return read;
}

gp_Trsf ToTrsf(const MbMatrix3D& m) {
    gp_Trsf t;
    t.SetValues(m.El(0, 0), m.El(1, 0), m.El(2, 0), m.El(3, 0), m.El(0, 1), m.El(1, 1), m.El(2, 1), m.El(3, 1),
                m.El(0, 2), m.El(1, 2), m.El(2, 2), m.El(3, 2));
    return t;
}

Bnd_Box Box(const TopoDS_Shape& shape, const gp_Trsf& world) {
    Bnd_Box box;
    BRepBndLib::AddOptimal(shape.Moved(TopLoc_Location(world)), box, false, false);
    return box;
}

// Both transformations carry a few points of the model's size to the same places.
bool SameTransformation(const gp_Trsf& a, const gp_Trsf& b, double size) {
    for (const gp_Pnt& p : {gp_Pnt(0, 0, 0), gp_Pnt(size, 0, 0), gp_Pnt(0, size, 0), gp_Pnt(0, 0, size)})
        if (p.Transformed(a).Distance(p.Transformed(b)) > 1e-6 * size) return false;
    return true;
}

std::string Coordinates(const gp_XYZ& p) {
    return "(" + std::to_string(p.X()) + ", " + std::to_string(p.Y()) + ", " + std::to_string(p.Z()) + ")";
}

bool SameBox(const Bnd_Box& a, const Bnd_Box& b, double size) {
    double p[6], q[6];
    a.Get(p[0], p[1], p[2], p[3], p[4], p[5]);
    b.Get(q[0], q[1], q[2], q[3], q[4], q[5]);
    for (int i = 0; i < 6; ++i)
        if (std::abs(p[i] - q[i]) > 1e-6 * size) return false;
    return true;
}

struct Comparison {
    double size;
    int occurrences = 0;
    int solids = 0;

    // Open CASCADE names a prototype by its product's name, by the product's id when the name is
    // blank, else by the representation.
    static std::string OurName(const ModelNode& node) {
        return node.name != "(null)" ? node.name : node.designation != "(null)" ? node.designation : node.document;
    }

    // Matches our node against Open CASCADE's, children in any order. Instance names are not
    // compared: Open CASCADE takes another text of the usage occurrence where its name is the
    // generic one (the fixtures check ours against the file).
    bool Same(const ModelNode& ours, const OcctNode& theirs, std::string& why) {
        if (OurName(ours) != theirs.name) {
            why = "name " + OurName(ours) + " against " + theirs.name;
            return false;
        }
        if (SolidsOfOnePart(ours, theirs)) return SameSolids(ours, theirs, why);
        if (ours.assembly != theirs.assembly || ours.children.size() != theirs.children.size()) {
            why = theirs.name + ": " + std::to_string(ours.children.size()) + " components against " +
                  std::to_string(theirs.children.size());
            return false;
        }
        if (!ours.assembly) return SamePart(ours, theirs, why);
        std::vector<bool> taken(theirs.children.size(), false);
        for (const ModelNode& child : ours.children) {
            bool found = false;
            std::string inner;
            for (size_t i = 0; i < theirs.children.size() && !found; ++i) {
                if (taken[i] || !SameTransformation(ToTrsf(child.world), theirs.children[i].world, size)) continue;
                if (Same(child, theirs.children[i], inner)) found = taken[i] = true;
            }
            if (!found) {
                const gp_XYZ at = ToTrsf(child.world).TranslationPart();
                why = theirs.name + ": no match for component " + OurName(child) + " at " + Coordinates(at) +
                      (inner.empty() ? "" : ": " + inner) + "; theirs at";
                for (const OcctNode& other : theirs.children) why += " " + Coordinates(other.world.TranslationPart());
                return false;
            }
            ++occurrences;
        }
        return true;
    }

    // One representation of several solids: Open CASCADE's part of a compound, our assembly of
    // unnamed parts at the origin.
    static bool SolidsOfOnePart(const ModelNode& ours, const OcctNode& theirs) {
        if (!ours.assembly || theirs.assembly || theirs.shape.IsNull()) return false;
        for (const ModelNode& child : ours.children) {
            MbMatrix3D m;
            child.placement.GetMatrixFrom(m);
            if (child.assembly || child.document != "(null)" || !m.IsSingle()) return false;
        }
        return true;
    }

    bool OurBox(const ModelNode& part, Bnd_Box& box, std::string& why) const {
        OcctBridge::OcctSolid converted;
        if (!OcctBridge::MakeSolid(*part.solid, converted, why)) return false;
        box = Box(converted.solid, ToTrsf(part.world));
        return true;
    }

    bool SamePart(const ModelNode& ours, const OcctNode& theirs, std::string& why) {
        if (!ours.solid || theirs.shape.IsNull()) {
            why = theirs.name + ": solid missing on one side";
            return ours.solid == nullptr && theirs.shape.IsNull();
        }
        Bnd_Box box;
        if (!OurBox(ours, box, why)) return false;
        if (!SameBox(box, Box(theirs.shape, theirs.world), size)) {
            why = theirs.name + ": placed elsewhere";
            return false;
        }
        ++solids;
        return true;
    }

    bool SameSolids(const ModelNode& ours, const OcctNode& theirs, std::string& why) {
        std::vector<Bnd_Box> boxes;
        for (TopExp_Explorer it(theirs.shape, TopAbs_SOLID); it.More(); it.Next())
            boxes.push_back(Box(it.Current(), theirs.world));
        if (boxes.size() != ours.children.size()) {
            why = theirs.name + ": " + std::to_string(ours.children.size()) + " solids against " +
                  std::to_string(boxes.size());
            return false;
        }
        std::vector<bool> taken(boxes.size(), false);
        for (const ModelNode& child : ours.children) {
            Bnd_Box box;
            if (!child.solid || !OurBox(child, box, why)) return false;
            size_t i = 0;
            while (i < boxes.size() && (taken[i] || !SameBox(box, boxes[i], size))) ++i;
            if (i == boxes.size()) {
                why = theirs.name + ": a solid placed elsewhere";
                return false;
            }
            taken[i] = true;
            ++solids;
        }
        return true;
    }
};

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

double ModelSize(const std::vector<OcctNode>& roots) {
    Bnd_Box all;
    std::function<void(const OcctNode&)> add = [&](const OcctNode& node) {
        if (!node.shape.IsNull()) all.Add(Box(node.shape, node.world));
        for (const OcctNode& child : node.children) add(child);
    };
    for (const OcctNode& root : roots) add(root);
    return all.IsVoid() ? 1.0 : std::max(1.0, std::sqrt(all.SquareExtent()));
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

std::vector<fs::path> SampleFiles() {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(VELMAR_SAMPLES_DIR) / "step";
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".stp" || ext == ".step") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(StepAssemblyOcct, SampleFilesGiveOpenCascadesTree) {
    const std::vector<fs::path> files = SampleFiles();
    if (files.empty()) GTEST_SKIP() << "no STEP samples in " << VELMAR_SAMPLES_DIR;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        // No product data at all: Open CASCADE's assembly reader transfers nothing (its solids
        // are compared in StepSamplesImport).
        if (file.filename() == "part01.step") continue;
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
