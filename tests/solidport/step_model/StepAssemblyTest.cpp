// Assembly structure on import: hand-made files of the shapes that other systems write, read into
// the host's model structure and into placed solids, judged by the placements written into the
// files (closed forms) and by the products' own texts.

#include "tests/solidport/step_model/HostModelTree.h"
#include "tests/solidport/step_model/StepAssemblyFile.h"
#include "tests/solidport/step_model/StepImport.h"

#include "hostapi/model/HostModel.h"
#include "solidport/step_file/StepDocumentCreator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using P = StepAssemblyFile::Point;

struct Imported {
    explicit Imported(const StepAssemblyFile& file) : temp(file.Text(), "assembly"), import(temp.path, &model) {
        roots = ReadModel(model);
    }
    HostModel model;
    TempStepFile temp;
    StepImport import;
    std::vector<ModelNode> roots;
};

// Where a point of a document lands in the model.
MbCartPoint3D Placed(const ModelNode& node, const P& p) {
    MbCartPoint3D point(p.x, p.y, p.z);
    point.Transform(node.world);
    return point;
}

void ExpectPoint(const MbCartPoint3D& got, const P& want) {
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.z, want.z, 1e-9);
}

const P kZ{0, 0, 1}, kX{1, 0, 0}, kY{0, 1, 0};

TEST(StepAssembly, OnePartIsOneTopLevelPart) {
    StepAssemblyFile file;
    const int solid = file.Cube(STEP_CUBE);
    file.Product(file.BRepShape("bracket", {solid}), "B-1", "Bracket");
    Imported in(file);
    EXPECT_TRUE(in.import.ok) << in.import.LogText();
    ASSERT_EQ(in.roots.size(), 1u);
    const ModelNode& part = in.roots[0];
    EXPECT_FALSE(part.assembly);
    EXPECT_EQ(part.document, "bracket");
    EXPECT_EQ(part.name, "Bracket");
    EXPECT_EQ(part.designation, "B-1");
    ASSERT_NE(part.solid, nullptr);
    EXPECT_EQ(part.solid->GetFacesCount(), 6u);
}

TEST(StepAssembly, ThreeSolidsBecomeAnAssemblyOfThree) {
    StepAssemblyFile file;
    const int a = file.Cube(STEP_CUBE), b = file.Cube(STEP_CUBE, {20, 0, 0}), c = file.Cube(STEP_CUBE, {40, 0, 0});
    file.BRepShape("three", {a, b, c});
    Imported in(file);
    EXPECT_TRUE(in.import.ok) << in.import.LogText();
    ASSERT_EQ(in.roots.size(), 1u);
    const ModelNode& top = in.roots[0];
    EXPECT_TRUE(top.assembly);
    EXPECT_EQ(top.document, "three");
    ASSERT_EQ(top.children.size(), 3u);
    std::set<MbSolid*> solids;
    for (const ModelNode& part : top.children) {
        EXPECT_FALSE(part.assembly);
        EXPECT_EQ(part.document, "(null)");
        EXPECT_EQ(part.instance, "(null)");
        ExpectPoint(Placed(part, {0, 0, 0}), {0, 0, 0});
        solids.insert(part.solid);
    }
    EXPECT_EQ(solids.size(), 3u);
}

// Unrelated shape representations with solids all come in, as top-level parts.
TEST(StepAssembly, UnrelatedShapesAllComeIn) {
    StepAssemblyFile file;
    file.BRepShape("first", {file.Cube(STEP_CUBE)});
    file.BRepShape("second", {file.Cube(STEP_CUBE, {50, 0, 0})});
    file.BRepShape("third", {file.Cube(STEP_CUBE, {0, 50, 0})});
    Imported in(file);
    EXPECT_TRUE(in.import.ok) << in.import.LogText();
    ASSERT_EQ(in.roots.size(), 3u);
    EXPECT_EQ(in.roots[0].document, "first");
    EXPECT_EQ(in.roots[2].document, "third");
    StepImport lumps(in.temp.path);
    EXPECT_EQ(lumps.lumps.count, 3u);
}

// An assembly of two placed components, each a SHAPE_REPRESENTATION over its own advanced B-rep,
// one of them used twice; the usage occurrences name the instances. Written as most systems do
// (child first) and with the parent first: the same model either way.
TEST(StepAssembly, PlacedComponentsWithInstanceNames) {
    for (const bool parentFirst : {false, true}) {
        SCOPED_TRACE(parentFirst ? "parent first" : "child first");
        StepAssemblyFile file;
        const int origin = file.Axis();
        const int atA = file.Axis({100, 0, 0}), atB = file.Axis({0, 100, 0}, kZ, kY), atC = file.Axis({0, 0, 100});
        const int top = file.Shape("top", {origin, atA, atB, atC});
        const int topDef = file.Product(top, "A-1", "Top");
        const int pinOrigin = file.Axis();
        const int pin = file.Shape("pin", {pinOrigin});
        const int pinDef = file.Product(pin, "PIN-1", "Pin");
        file.Place(pin, file.BRepShape("pin solid", {file.Cube(STEP_CUBE)}), 0, 0);
        const int boltOrigin = file.Axis();
        const int bolt = file.Shape("bolt", {boltOrigin});
        const int boltDef = file.Product(bolt, "BOLT-1", "Bolt");
        file.Place(bolt, file.BRepShape("bolt solid", {file.Cube(STEP_CUBE, {0, 0, 0}, 4)}), 0, 0);
        file.Place(top, pin, pinOrigin, atA, topDef, pinDef, "pin:1", parentFirst);
        file.Place(top, pin, pinOrigin, atB, topDef, pinDef, "pin:2", parentFirst);
        file.Place(top, bolt, boltOrigin, atC, topDef, boltDef, "bolt:1", parentFirst);
        Imported in(file);
        EXPECT_TRUE(in.import.ok) << in.import.LogText();
        ASSERT_EQ(in.roots.size(), 1u);
        const ModelNode& assembly = in.roots[0];
        EXPECT_TRUE(assembly.assembly);
        EXPECT_EQ(assembly.document, "top");
        EXPECT_EQ(assembly.designation, "A-1");
        ASSERT_EQ(assembly.children.size(), 3u);
        std::vector<std::string> instances;
        for (const ModelNode& c : assembly.children) instances.push_back(c.instance);
        EXPECT_EQ(std::multiset<std::string>(instances.begin(), instances.end()),
                  (std::multiset<std::string>{"pin:1", "pin:2", "bolt:1"}));
        for (const ModelNode& c : assembly.children) {
            EXPECT_FALSE(c.assembly);
            if (c.instance == "pin:1") ExpectPoint(Placed(c, {10, 0, 0}), {110, 0, 0});
            // Turned a quarter about Z: the cube's X edge runs along Y.
            if (c.instance == "pin:2") ExpectPoint(Placed(c, {10, 0, 0}), {0, 110, 0});
            if (c.instance == "bolt:1") ExpectPoint(Placed(c, {0, 0, 4}), {0, 0, 104});
            // The part takes the name and product of the representation placed in the assembly.
            EXPECT_EQ(c.document, c.instance.substr(0, c.instance.find(':')));
            EXPECT_EQ(c.designation, c.instance[0] == 'p' ? "PIN-1" : "BOLT-1");
        }
        const ModelNode* pins[2] = {nullptr, nullptr};
        for (const ModelNode& c : assembly.children)
            if (c.instance.rfind("pin", 0) == 0) pins[pins[0] ? 1 : 0] = &c;
        ASSERT_TRUE(pins[0] && pins[1]);
        EXPECT_EQ(pins[0]->key, pins[1]->key);
        EXPECT_EQ(pins[0]->solid, pins[1]->solid);
    }
}

// A subassembly placed in the top one, a part placed in the subassembly: the part's place in the
// model is its place in the subassembly, then the subassembly's in the top. The solids laid out
// without a structure land at the same places.
TEST(StepAssembly, ThreeLevelsComposePlacements) {
    StepAssemblyFile file;
    const int topOrigin = file.Axis(), subAt = file.Axis({0, 0, 50}, kZ, kY);
    const int top = file.Shape("top", {topOrigin, subAt});
    const int topDef = file.Product(top, "T", "Top");
    const int subOrigin = file.Axis(), partAt = file.Axis({20, 0, 0}, kX, kY);
    const int sub = file.Shape("sub", {subOrigin, partAt});
    const int subDef = file.Product(sub, "S", "Sub");
    const int cube = file.BRepShape("cube", {file.Axis(), file.Cube(STEP_CUBE)});
    const int cubeDef = file.Product(cube, "C", "Cube");
    file.Place(top, sub, subOrigin, subAt, topDef, subDef, "sub:1");
    file.Place(sub, cube, file.Axis(), partAt, subDef, cubeDef, "cube:1");
    Imported in(file);
    EXPECT_TRUE(in.import.ok) << in.import.LogText();
    ASSERT_EQ(in.roots.size(), 1u);
    ASSERT_EQ(in.roots[0].children.size(), 1u);
    const ModelNode& subNode = in.roots[0].children[0];
    EXPECT_TRUE(subNode.assembly);
    EXPECT_EQ(subNode.instance, "sub:1");
    ASSERT_EQ(subNode.children.size(), 1u);
    const ModelNode& part = subNode.children[0];
    EXPECT_EQ(part.instance, "cube:1");
    // In the subassembly the cube's Z runs along X and its X along Y: its corner (0, 0, 10) is
    // at (30, 0, 0), then turned a quarter about Z and lifted by 50.
    ExpectPoint(Placed(part, {0, 0, 10}), {0, 30, 50});
    ExpectPoint(Placed(part, {10, 0, 0}), {-10, 20, 50});

    StepImport lumps(in.temp.path);
    ASSERT_EQ(lumps.lumps.count, 1u);
    MbCartPoint3D corner(0, 0, 10);
    corner.Transform(lumps.lumps[0].placement);
    ExpectPoint(corner, {0, 30, 50});
}

// The transformation carries item_1 of the child onto item_2 of the parent. With item_1 off the
// child's origin, the child moves by the inverse of item_1 first: on both roads, for
// relationships and for mapped items.
TEST(StepAssembly, MappingOriginOffTheOrigin) {
    StepAssemblyFile file;
    const int topOrigin = file.Axis(), target = file.Axis({100, 0, 0});
    const int top = file.Shape("top", {topOrigin, target});
    const int topDef = file.Product(top, "T", "Top");
    // item_1 at (5, 0, 0) turned a quarter about Z: the child's point (5, 0, 0) lands on
    // (100, 0, 0), and the child's X runs along the parent's -Y.
    const int childOrigin = file.Axis({5, 0, 0}, kZ, kY);
    const int child = file.BRepShape("child", {childOrigin, file.Cube(STEP_CUBE)});
    const int childDef = file.Product(child, "C", "Child");
    file.Place(top, child, childOrigin, target, topDef, childDef, "child:1");
    Imported in(file);
    EXPECT_TRUE(in.import.ok) << in.import.LogText();
    ASSERT_EQ(in.roots.size(), 1u);
    ASSERT_EQ(in.roots[0].children.size(), 1u);
    const ModelNode& part = in.roots[0].children[0];
    ExpectPoint(Placed(part, {5, 0, 0}), {100, 0, 0});
    ExpectPoint(Placed(part, {15, 0, 0}), {100, -10, 0});
    StepImport lumps(in.temp.path);
    ASSERT_EQ(lumps.lumps.count, 1u);
    MbCartPoint3D p(15, 0, 0);
    p.Transform(lumps.lumps[0].placement);
    ExpectPoint(p, {100, -10, 0});
}

TEST(StepAssembly, MappedItemsPlaceFromTheirOrigin) {
    StepAssemblyFile file;
    const int partOrigin = file.Axis({5, 0, 0}, kZ, kY);
    const int part = file.BRepShape("part", {partOrigin, file.Cube(STEP_CUBE)});
    const int at1 = file.Axis({100, 0, 0}), at2 = file.Axis({0, 100, 0});
    file.BRepShape("pair", {file.Mapped(part, partOrigin, at1), file.Mapped(part, partOrigin, at2), at1, at2});
    Imported in(file);
    EXPECT_TRUE(in.import.ok) << in.import.LogText();
    ASSERT_EQ(in.roots.size(), 1u);
    const ModelNode& pair = in.roots[0];
    ASSERT_EQ(pair.children.size(), 2u);
    EXPECT_EQ(pair.children[0].key, pair.children[1].key);
    ExpectPoint(Placed(pair.children[0], {15, 0, 0}), {100, -10, 0});
    ExpectPoint(Placed(pair.children[1], {15, 0, 0}), {0, 90, 0});
    StepImport lumps(in.temp.path);
    ASSERT_EQ(lumps.lumps.count, 2u);
    MbCartPoint3D p(15, 0, 0), q(15, 0, 0);
    p.Transform(lumps.lumps[0].placement);
    q.Transform(lumps.lumps[1].placement);
    ExpectPoint(p, {100, -10, 0});
    ExpectPoint(q, {0, 90, 0});
}

// A SHAPE_REPRESENTATION that parents nothing is an empty part of its assembly.
TEST(StepAssembly, EmptyPart) {
    StepAssemblyFile file;
    const int topOrigin = file.Axis(), at = file.Axis({0, 0, 10});
    const int top = file.Shape("top", {topOrigin, at});
    const int topDef = file.Product(top, "T", "Top");
    const int emptyOrigin = file.Axis();
    const int empty = file.Shape("nothing", {emptyOrigin});
    const int emptyDef = file.Product(empty, "E", "Empty");
    file.Place(top, empty, emptyOrigin, at, topDef, emptyDef, "empty:1");
    const int cubeOrigin = file.Axis();
    const int cube = file.BRepShape("cube", {cubeOrigin, file.Cube(STEP_CUBE)});
    file.Place(top, cube, cubeOrigin, topOrigin, topDef, file.Product(cube, "C", "Cube"), "cube:1");
    Imported in(file);
    EXPECT_TRUE(in.import.ok) << in.import.LogText();
    ASSERT_EQ(in.roots.size(), 1u);
    ASSERT_EQ(in.roots[0].children.size(), 2u);
    int empties = 0;
    for (const ModelNode& c : in.roots[0].children) {
        EXPECT_FALSE(c.assembly);
        if (c.solid) continue;
        ++empties;
        EXPECT_EQ(c.document, "nothing");
        EXPECT_EQ(c.designation, "E");
        ExpectPoint(Placed(c, {0, 0, 0}), {0, 0, 10});
    }
    EXPECT_EQ(empties, 1);
}

// A relationship cycle below the root: the branch stops where it comes back, with a log line,
// and everything before it is built once.
TEST(StepAssembly, CycleBelowTheRootStopsThatBranch) {
    StepAssemblyFile file;
    const int origin = file.Axis();
    const int top = file.Shape("top", {origin});
    const int a = file.Shape("a", {file.Axis()});
    const int b = file.Shape("b", {file.Axis()});
    const int cube = file.BRepShape("cube", {file.Cube(STEP_CUBE)});
    file.Place(top, a, 0, 0);
    file.Place(a, b, 0, 0);
    file.Place(b, a, 0, 0);
    file.Place(b, cube, 0, 0);
    Imported in(file);
    EXPECT_FALSE(in.import.ok);
    EXPECT_NE(in.import.LogText(), "");
    size_t solids = 0;
    WalkModel(in.model, [&](const ModelVisit& visit) {
        if (DetailPtr part{visit.document}; part && part->GetSolid()) ++solids;
    });
    EXPECT_EQ(solids, 1u);
    StepImport lumps(in.temp.path);
    EXPECT_FALSE(lumps.ok);
    EXPECT_EQ(lumps.lumps.count, 1u);
}

// Relationships that close a cycle leave no root: the shape representation still comes in.
TEST(StepAssembly, CycleWithoutRoot) {
    StepAssemblyFile file;
    const int a = file.Shape("a", {file.Axis()});
    const int b = file.Shape("b", {file.Axis()});
    file.Place(a, b, 0, 0);
    file.Place(b, a, 0, 0);
    file.BRepShape("cube", {file.Cube(STEP_CUBE)});
    Imported in(file);
    ASSERT_EQ(in.roots.size(), 1u);
    EXPECT_EQ(in.roots[0].document, "cube");
    EXPECT_NE(in.roots[0].solid, nullptr);
}

// Product texts reach the document: designation and name cleaned as texts, description lines
// split at LF, CR, LF CR and CR LF, the author from the design owner assignment; the document's
// own name cleaned as a file name.
TEST(StepAssembly, ProductProperties) {
    StepAssemblyFile file;
    const int solid = file.Cube(STEP_CUBE);
    file.Product(file.BRepShape("dir/part:1", {solid}), "D\tX", "Name", "one\ntwo\n\rthree\r\nfour\n");
    file.Author("Petrov");
    Imported in(file);
    EXPECT_TRUE(in.import.ok) << in.import.LogText();
    ASSERT_EQ(in.roots.size(), 1u);
    const ModelNode& part = in.roots[0];
    EXPECT_EQ(part.document, "dir part 1");
    EXPECT_EQ(part.designation, "D X");
    EXPECT_EQ(part.name, "Name");
    EXPECT_EQ(part.author, "Petrov");
    EXPECT_EQ(part.lines, (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST(StepAssembly, CleanNameAndDescriptionLines) {
    const std::string long300(300, 'x');
    EXPECT_EQ(std::string(CleanName(long300.c_str(), false).get()), std::string(255, 'x'));
    EXPECT_EQ(CleanName("   ", false).get(), nullptr);
    EXPECT_EQ(CleanName("", true).get(), nullptr);
    EXPECT_EQ(CleanName(nullptr, true).get(), nullptr);
    EXPECT_EQ(CleanName("\t\n\r", false).get(), nullptr);
    EXPECT_EQ(std::string(CleanName("a/b\\c|d*e?f:g\"h", true).get()), "a b c d e f g h");
    EXPECT_EQ(std::string(CleanName("a/b:c", false).get()), "a/b:c");
    const std::string longLine = std::string(300, 'y') + "\nnext";
    EXPECT_EQ(DescriptionLines(longLine.c_str()), std::vector<std::string>{std::string(255, 'y')});
    EXPECT_EQ(DescriptionLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(DescriptionLines("a\n\rb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(DescriptionLines("a\n"), std::vector<std::string>{"a"});
    EXPECT_TRUE(DescriptionLines("").empty());
}

// A host that refuses some documents: the others still come in, and the solids of a refused
// assembly are not made.
class RefusingModel : public IModelStructure {
public:
    explicit RefusingModel(std::set<std::string> refused) : refused_(std::move(refused)) {}
    bool IsAssembly() override { return model.IsAssembly(); }
    bool UseLumps() override { return false; }
    IfSomething* NewAssembly(const char* name) override {
        return Refused(name) ? nullptr : model.NewAssembly(name);
    }
    IfSomething* GetAssembly() override { return model.GetAssembly(); }
    IfSomething* NewDetail(MbSolid* solid, const char* name) override {
        return Refused(name) ? nullptr : model.NewDetail(solid, name);
    }
    IfSomething* GetDetail() override { return model.GetDetail(); }
    HostModel model;

private:
    bool Refused(const char* name) const { return name && refused_.count(name); }
    std::set<std::string> refused_;
};

TEST(StepAssembly, RefusedDocumentsLeaveTheirSiblings) {
    StepAssemblyFile file;
    file.BRepShape("first", {file.Cube(STEP_CUBE)});
    file.BRepShape("pair", {file.Cube(STEP_CUBE), file.Cube(STEP_CUBE, {20, 0, 0})});
    file.BRepShape("third", {file.Cube(STEP_CUBE)});
    TempStepFile temp(file.Text(), "refused");
    RefusingModel host({"first", "pair"});
    StepImport import(temp.path, &host);
    ASSERT_EQ(host.model.Documents().size(), 1u);
    EXPECT_EQ(TextOrNull(DetailPtr(host.model.Documents()[0])->GetName()), "third");
}

} // namespace
