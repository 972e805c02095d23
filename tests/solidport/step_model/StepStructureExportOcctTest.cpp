// Export of the host's model structure judged from outside: Open CASCADE's assembly reading (XCAF)
// of what we write gives the host's tree, names, occurrence names and placements, one prototype per
// document; our own import of it gives the host model back. Models: a part, a part used twice, a
// three-level assembly with one part in two sub-assemblies, the STEP samples read by our import,
// and the built-in model written by the host program straight and from SAT, Parasolid transmit
// and STEP files of its own.

#include "tests/solidport/step_model/OcctAssemblyTree.h"
#include "tests/solidport/step_model/StepExport.h"
#include "tests/solidport/step_model/StepImport.h"

#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <STEPControl_Reader.hxx>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace {

using namespace occttree;

double Volume(const MbSolid& solid) {
    double volume = 0, area = 0;
    OcctBridge::MassProperties(solid, volume, area);
    return std::abs(volume);
}

// Our import's reading against the host model: the same tree, components in any order, with the
// documents' names, designations, description lines and solids, the occurrences' names and
// placements.
bool SameNode(const ModelNode& host, const ModelNode& back, std::string& why) {
    const std::string at = host.document + ": ";
    if (host.assembly != back.assembly || host.document != back.document || host.name != back.name ||
        host.designation != back.designation || host.lines != back.lines || host.instance != back.instance) {
        why = at + "read back as " + back.document + " name " + back.name + " designation " + back.designation +
              " occurrence " + back.instance;
        return false;
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::abs(host.world.El(i, j) - back.world.El(i, j)) > 1e-9 * (j == 3 ? 1000 : 1)) {
                why = at + "placed elsewhere";
                return false;
            }
    if ((host.solid == nullptr) != (back.solid == nullptr) ||
        (host.solid && std::abs(Volume(*host.solid) - Volume(*back.solid)) > 1e-9 * Volume(*host.solid))) {
        why = at + "another solid";
        return false;
    }
    if (host.children.size() != back.children.size()) {
        why = at + std::to_string(back.children.size()) + " components read back";
        return false;
    }
    std::vector<bool> taken(back.children.size(), false);
    for (const ModelNode& child : host.children) {
        std::size_t i = 0;
        while (i < back.children.size() && (taken[i] || !SameNode(child, back.children[i], why))) ++i;
        if (i == back.children.size()) return false;
        taken[i] = true;
    }
    return true;
}

// Every occurrence of one document (by its key in the host) refers to one prototype in Open
// CASCADE's reading, and to one document in our import's: per name, as many prototypes as
// documents.
void CollectPrototypes(const OcctNode& node, std::map<std::string, std::set<std::string>>& entries) {
    entries[node.name].insert(node.entry);
    for (const OcctNode& child : node.children) CollectPrototypes(child, entries);
}

void CollectDocuments(const ModelNode& node, std::map<std::string, std::set<int32_t>>& keys) {
    keys[Comparison::WrittenName(node)].insert(node.key);
    for (const ModelNode& child : node.children) CollectDocuments(child, keys);
}

void CollectKeys(const ModelNode& node, std::map<std::string, std::set<int32_t>>& keys) {
    for (const ModelNode& child : node.children) {
        keys[child.document].insert(child.key);
        CollectKeys(child, keys);
    }
}

// Open CASCADE's XCAF reading of the file against the host's document: tree, names, occurrence
// names, placements and solids, one prototype per document. Answers the occurrences compared.
int ExpectOpenCascadeTree(const fs::path& file, const ModelNode& host) {
    std::vector<OcctNode> theirs;
    EXPECT_TRUE(ReadOcctTree(file, theirs));
    if (theirs.size() != 1) {
        ADD_FAILURE() << theirs.size() << " top-level shapes";
        return 0;
    }
    Comparison compare{ModelSize(theirs), true, Comparison::WrittenName};
    std::string why;
    EXPECT_TRUE(compare.Same(host, theirs[0], why)) << why;
    std::map<std::string, std::set<std::string>> prototypes;
    CollectPrototypes(theirs[0], prototypes);
    std::map<std::string, std::set<int32_t>> documents;
    CollectDocuments(host, documents);
    for (const auto& [name, keys] : documents) EXPECT_EQ(prototypes[name].size(), keys.size()) << name;
    return compare.occurrences;
}

// Exports the host model and reads the file with Open CASCADE's XCAF reader and with our import.
void ExpectExportedTree(HostModel& model, const std::string& name, int occurrences) {
    StepExport e(name);
    ASSERT_TRUE(e.Export(&model));
    const std::vector<ModelNode> host = ReadModel(model);
    ASSERT_EQ(host.size(), 1u);

    EXPECT_EQ(ExpectOpenCascadeTree(e.path, host[0]), occurrences);

    HostModel read;
    StepImport back(e.path, &read);
    EXPECT_TRUE(back.ok) << back.LogText();
    const std::vector<ModelNode> ours = ReadModel(read);
    ASSERT_EQ(ours.size(), 1u);
    std::string why;
    EXPECT_TRUE(SameNode(host[0], ours[0], why)) << why;
    std::map<std::string, std::set<int32_t>> keys;
    CollectKeys(ours[0], keys);
    for (const auto& [document, found] : keys) EXPECT_EQ(found.size(), 1u) << document;
}

MbPlacement3D At(double x, double y, double z, const MbVector3D& axis = MbVector3D(0, 0, 1),
                 const MbVector3D& xAxis = MbVector3D(1, 0, 0)) {
    return MbPlacement3D(MbCartPoint3D(x, y, z), axis, xAxis);
}

void Name(IfSomething* object, const char* name, const char* designation = nullptr) {
    PropertiesPtr properties(object);
    properties->SetName(name);
    if (designation) properties->SetDesignation(designation);
}

// Inserts a document (already made) with an occurrence name.
void Insert(IfModelBuilder* builder, const MbPlacement3D& placement, IfSomething* document, const char* instance) {
    if (AssemblyPtr assembly{document})
        builder->InsertAssembly(placement, assembly.get());
    else
        builder->InsertDetail(placement, DetailPtr(document).get());
    Name(builder, instance);
}

struct ModelCase {
    const char* name;
    std::function<void(HostModel&)> build;
    int occurrences;
};

TEST(StepStructureExportOcct, HostModelsGiveTheirTreeToOpenCascadeAndBack) {
    const std::vector<ModelCase> cases = {
        {"part",
         [](HostModel& model) {
             IfHolder part(model.NewDetail(CreateCylinderSolid(MbPlacement3D(), 8, 25), "pin"));
             Name(part.get(), "Pin", "P-1");
             PropertiesPtr properties(part.get());
             properties->SetAuthor("Smith");
             for (const char* line : {"steel", "", "ground"}) properties->AddTextLine(line);
         },
         0},
        {"part used twice",
         [](HostModel& model) {
             IfHolder top(model.NewAssembly("frame"));
             Name(top.get(), "Frame", "F-1");
             IfHold<IfModelBuilder> builder(AssemblyPtr(top.get())->GetBuilder());
             IfHolder pin(builder->NewDetail(At(10, 0, 0, MbVector3D(1, 0, 0), MbVector3D(0, 1, 0)),
                                             CreateCylinderSolid(MbPlacement3D(), 8, 25), "pin"));
             Name(builder.get(), "pin:1");
             Name(pin.get(), "Pin", "P-1");
             Insert(builder.get(), At(-30, 40, 5, MbVector3D(1, 1, 1), MbVector3D(1, -1, 0)), pin.get(), "pin:2");
         },
         2},
        // machine: left (pin twice), right (pin and a plate) twice, the pin once more on top.
        {"three levels",
         [](HostModel& model) {
             IfHolder top(model.NewAssembly("machine"));
             Name(top.get(), "Machine", "M-1");
             IfHold<IfModelBuilder> builder(AssemblyPtr(top.get())->GetBuilder());
             IfHolder left(builder->NewSubAssembly(At(0, 0, 100, MbVector3D(0, 1, 0), MbVector3D(0, 0, 1)), "left"));
             Name(builder.get(), "left:1");
             Name(left.get(), "Left", "L-1");
             IfHolder right(builder->NewSubAssembly(At(200, 0, 0), "right"));
             Name(builder.get(), "right:1");
             Name(right.get(), "Right", "R-1");
             Insert(builder.get(), At(200, 150, 0, MbVector3D(0, 0, -1), MbVector3D(0, 1, 0)), right.get(), "right:2");

             IfHold<IfModelBuilder> inLeft(AssemblyPtr(left.get())->GetBuilder());
             IfHolder pin(inLeft->NewDetail(At(5, 5, 0), CreateCylinderSolid(MbPlacement3D(), 8, 25), "pin"));
             Name(inLeft.get(), "pin:1");
             Name(pin.get(), "Pin", "P-1");
             Insert(inLeft.get(), At(50, 5, 0, MbVector3D(1, 0, 0), MbVector3D(0, 0, 1)), pin.get(), "pin:2");

             IfHold<IfModelBuilder> inRight(AssemblyPtr(right.get())->GetBuilder());
             Insert(inRight.get(), At(0, 0, 30, MbVector3D(0, 1, 1), MbVector3D(1, 0, 0)), pin.get(), "pin:3");
             IfHolder plate(inRight->NewDetail(At(-20, -20, 0), CreateBoxSolid(MbPlacement3D(), 60, 40, 5), "plate"));
             Name(inRight.get(), "plate:1");
             Name(plate.get(), "Plate", "PL-1");
             Insert(builder.get(), At(-80, 0, 0), pin.get(), "pin:4");
         },
         // top: 4; left: 2; right twice: 2 each
         4 + 2 + 2 * 2},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        HostModel model;
        c.build(model);
        ExpectExportedTree(model, "model", c.occurrences);
    }
}

// The three-level assembly in the file: the pin and each sub-assembly written once, every
// occurrence of them relating to that one product definition.
TEST(StepStructureExportOcct, DocumentUnderTwoSubAssembliesWrittenOnce) {
    HostModel model;
    IfHolder top(model.NewAssembly("machine"));
    IfHold<IfModelBuilder> builder(AssemblyPtr(top.get())->GetBuilder());
    IfHolder left(builder->NewSubAssembly(At(0, 0, 100), "left"));
    IfHolder right(builder->NewSubAssembly(At(200, 0, 0), "right"));
    Insert(builder.get(), At(200, 150, 0), right.get(), "right:2");
    IfHold<IfModelBuilder> inLeft(AssemblyPtr(left.get())->GetBuilder());
    IfHolder pin(inLeft->NewDetail(At(5, 5, 0), CreateCylinderSolid(MbPlacement3D(), 8, 25), "pin"));
    IfHold<IfModelBuilder> inRight(AssemblyPtr(right.get())->GetBuilder());
    Insert(inRight.get(), At(0, 0, 30), pin.get(), "pin:2");
    StepExport e("machine");
    ASSERT_TRUE(e.Export(&model));
    const std::string records = e.Records();
    auto count = [&records](const std::string& text) {
        int n = 0;
        for (std::size_t at = records.find(text); at != std::string::npos; at = records.find(text, at + 1)) ++n;
        return n;
    };
    for (const char* document : {"'machine'", "'left'", "'right'", "'pin'"})
        EXPECT_EQ(count(std::string("=SHAPE_REPRESENTATION(") + document), 1) << document;
    EXPECT_EQ(count("=ADVANCED_BREP_SHAPE_REPRESENTATION("), 1);
    EXPECT_EQ(count("=MANIFOLD_SOLID_BREP("), 1);
    EXPECT_EQ(count("=PRODUCT_DEFINITION("), 4);
    // left, right twice, pin in left and in right: each usage relates the pin's one definition.
    EXPECT_EQ(count("=NEXT_ASSEMBLY_USAGE_OCCURRENCE("), 5);
    const std::size_t pinDefinition = records.find("=PRODUCT_DEFINITION(", records.find("=SHAPE_REPRESENTATION('pin'"));
    const std::string number =
        "#" + records.substr(records.rfind('#', pinDefinition) + 1, pinDefinition - records.rfind('#', pinDefinition) - 1);
    EXPECT_EQ(count("," + number + ",$);"), 2) << number;
}

// Each STEP sample read by our import into the host's structure and written again: Open CASCADE
// reads the structure we hold back.
TEST(StepStructureExportOcct, SampleStructuresWrittenAgain) {
    const std::vector<fs::path> files = StepSampleFiles();
    if (files.empty()) GTEST_SKIP() << "no STEP samples in " << VELMAR_SAMPLES_DIR;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string stem = file.stem().string();
        StepExport e(stem);
        const fs::path copy = fs::path(e.path).parent_path() / file.filename();
        fs::copy_file(file, copy);
        HostModel model;
        StepImport in(copy.string(), &model);
        const std::vector<ModelNode> host = ReadModel(model);
        if (host.size() != 1) continue; // nothing read, or several top-level documents
        ASSERT_TRUE(e.Export(&model));
        ExpectOpenCascadeTree(e.path, host[0]);
    }
}

std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
        if (pclose(pipe) != 0) output = "FAILED: " + output;
    }
    return output;
}

// The built-in model: a 40 x 30 x 20 box at two places, a cylinder r 8 h 25, a cone r 10 to 4
// h 20, a sphere r 10 and a torus 12 / 3, each at its place.
struct DemoOccurrence {
    double x, y, z;
    double volume;
};
const double pi = M_PI;
const DemoOccurrence kDemo[] = {{0, 0, 0, 24000},
                                {0, 0, 40, 24000},
                                {70, 15, 0, pi * 64 * 25},
                                {110, 15, 0, pi * 20 * (100 + 40 + 16) / 3},
                                {20, 70, 10, 4.0 / 3 * pi * 1000},
                                {70, 70, 3, 2 * pi * pi * 12 * 9}};

// How the host program comes to a STEP file of the built-in model: straight, or through a file
// of another format it writes and reads again.
struct Route {
    const char* via; // null: straight from the built-in model
    bool shared;     // whether the format keeps one solid placed twice
};

class StepHostProgramExport : public testing::TestWithParam<Route> {};

// Open CASCADE reads an assembly named after the file with one occurrence per placed solid, each
// at its place, valid and of its volume; a solid placed twice is one prototype where the format kept it
// shared.
TEST_P(StepHostProgramExport, BuiltInModel) {
    const Route& route = GetParam();
    const fs::path folder = fs::path(StepExport::NewPath("demo")).parent_path();
    const std::string velmar = VELMAR_BINARY;
    const std::string stem = route.via ? std::string("via_") + route.via : "demo";
    // A STEP file keeps the structure it was written with, named after that file.
    const std::string named = route.via && std::string(route.via) == "stp" ? "demo" : stem;
    std::string in = "--demo";
    if (route.via) {
        in = (folder / ("demo." + std::string(route.via))).string();
        const std::string said = RunCommand(velmar + " convert --demo " + in);
        ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said;
    }
    const fs::path out = folder / (stem + ".step");
    const std::string said = RunCommand(velmar + " convert " + in + " " + out.string());
    ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said;

    std::vector<OcctNode> theirs;
    ASSERT_TRUE(ReadOcctTree(out, theirs));
    fs::remove_all(folder);
    ASSERT_EQ(theirs.size(), 1u);
    const OcctNode& top = theirs[0];
    EXPECT_TRUE(top.assembly);
    EXPECT_EQ(top.name, named);
    ASSERT_EQ(top.children.size(), std::size(kDemo));
    std::vector<bool> taken(top.children.size(), false);
    for (const DemoOccurrence& d : kDemo) {
        bool found = false;
        for (std::size_t i = 0; i < top.children.size() && !found; ++i) {
            const OcctNode& child = top.children[i];
            GProp_GProps props;
            BRepGProp::VolumeProperties(child.shape, props);
            if (taken[i] || (child.world.TranslationPart() - gp_XYZ(d.x, d.y, d.z)).Modulus() > 1e-9 ||
                std::abs(std::abs(props.Mass()) - d.volume) > 1e-6 * d.volume)
                continue;
            EXPECT_EQ(child.name.rfind(named + "-", 0), 0u) << child.name;
            EXPECT_TRUE(BRepCheck_Analyzer(child.shape).IsValid()) << child.name;
            found = taken[i] = true;
        }
        EXPECT_TRUE(found) << "nothing of volume " << d.volume << " at " << d.x << ", " << d.y << ", " << d.z;
    }
    std::set<std::string> prototypes;
    for (const OcctNode& child : top.children) prototypes.insert(child.entry);
    EXPECT_EQ(prototypes.size(), route.shared ? 5u : 6u);
}

INSTANTIATE_TEST_SUITE_P(Routes, StepHostProgramExport,
                         testing::Values(Route{nullptr, true}, Route{"sat", false}, Route{"x_t", true}, Route{"stp", true}),
                         [](const testing::TestParamInfo<Route>& info) {
                             return std::string(info.param.via ? info.param.via : "demo");
                         });

// Mass properties of the placed solids Open CASCADE reads from a STEP file, and how many of them
// fail its check.
struct PlacedSolid {
    double volume, area;
    gp_Pnt centroid;
};

std::vector<PlacedSolid> OcctPlacedSolids(const fs::path& path, std::size_t& invalid) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    std::vector<PlacedSolid> solids;
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return solids;
    reader.TransferRoots();
    for (TopExp_Explorer it(reader.OneShape(), TopAbs_SOLID); it.More(); it.Next()) {
        GProp_GProps volume, area;
        BRepGProp::VolumeProperties(it.Current(), volume, 1.0e-9, Standard_True);
        BRepGProp::SurfaceProperties(it.Current(), area, 1.0e-9, Standard_True);
        solids.push_back({std::abs(volume.Mass()), area.Mass(), volume.CentreOfMass()});
        if (!BRepCheck_Analyzer(it.Current()).IsValid()) ++invalid;
    }
    return solids;
}

// An assembly of 18 placed solids of 5 parts, all of them B-splines (planes as flat patches), goes
// out at the size of the file it came from, not more than twice that: each part once, and the 2D
// curves of edges on flat patches as exact as their space curves, not fitted. Open CASCADE reads
// every placed solid back valid, with the volume, area and centroid it reads from the original.
// That file has no 2D curves: the ones Open CASCADE projects for it cost it a few millionths (its
// bolt, a shaft of radius 5 and length 37 under a head of radius 7.5 and length 3, of volume
// 1093.75 pi and area 527.5 pi, comes out 2.1e-6 and 1.4e-6 over and its centroid 6e-5 off the
// axis; its nut, a 20 x 15 x 3 block with a hole of radius 5, 7.6e-7 short of 900 - 75 pi; what it
// reads from our file has the closed forms).
TEST(StepStructureExportOcct, SampleAssemblyKeepsItsSizeAndSolids) {
    const fs::path sample = fs::path(VELMAR_SAMPLES_DIR) / "more/step/trj2_as1-id-203.stp";
    if (!fs::exists(sample)) GTEST_SKIP() << "no " << sample;
    const fs::path folder = fs::path(StepExport::NewPath("as1")).parent_path();
    const fs::path in = folder / sample.filename(), out = folder / "again.stp";
    fs::copy_file(sample, in);
    const std::string said =
        RunCommand(std::string(VELMAR_BINARY) + " convert " + in.string() + " " + out.string());
    ASSERT_EQ(said.rfind("FAILED", 0), std::string::npos) << said;
    EXPECT_LT(fs::file_size(out), 2 * fs::file_size(sample));

    std::size_t invalidBefore = 0, invalidAfter = 0;
    const std::vector<PlacedSolid> before = OcctPlacedSolids(sample, invalidBefore);
    std::vector<PlacedSolid> after = OcctPlacedSolids(out, invalidAfter);
    fs::remove_all(folder);
    EXPECT_EQ(invalidAfter, 0u);
    ASSERT_EQ(before.size(), 18u);
    ASSERT_EQ(after.size(), before.size());
    for (const PlacedSolid& solid : before) {
        const auto same = std::find_if(after.begin(), after.end(), [&](const PlacedSolid& other) {
            return std::abs(other.volume - solid.volume) <= 5e-6 * solid.volume &&
                   std::abs(other.area - solid.area) <= 5e-6 * solid.area &&
                   other.centroid.Distance(solid.centroid) <= 1e-4;
        });
        ASSERT_NE(same, after.end()) << "volume " << solid.volume << " area " << solid.area << " at "
                                     << solid.centroid.X() << ", " << solid.centroid.Y() << ", "
                                     << solid.centroid.Z();
        after.erase(same);
    }
}

} // namespace
