/*
 * Drives the draft server through the interface a host gets from the class factory, and checks its
 * answers against values worked out by hand or by direct calls to the model code. Each test builds
 * a small model in memory, hands its document to the server and compares what comes back. The
 * tests share one server, and it outlives them all, so reference counts are compared with a count
 * read earlier. Vestige tables and projection records returned by the server are deleted by the
 * test that asked for them.
 */
#include "drafthook/ComponentData.h"
#include "drafthook/Draft3DServer.h"
#include "drafthook/drafthook.h"
#include "hostapi/kernel/Hash32.h"
#include "hostapi/modelitem/StandardViews.h"
#include "tests/drafthook/DraftModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <set>
#include <string>

namespace {

// The factory runs once, on the first call, and the reference it gives is kept to the end of the
// run, so tests use the pointer without releasing it.
IfDraft3DServer* Server() {
    static IfDraft3DServer* server = static_cast<IfDraft3DServer*>(_ClassFactoryImp(kIfDraft3DServer));
    return server;
}

// The rows of the matrix are the axes of the view: row 0 is compared with x, row 1 with y and row
// 2 with z.
void ExpectAxes(const MbMatrix3D& m, const MbVector3D& x, const MbVector3D& y, const MbVector3D& z) {
    for (int i = 0; i < 3; ++i) {
        const MbVector3D row = m.GetRow(i), want = i == 0 ? x : i == 1 ? y : z;
        EXPECT_NEAR(row.x, want.x, 1e-12) << "axis " << i;
        EXPECT_NEAR(row.y, want.y, 1e-12) << "axis " << i;
        EXPECT_NEAR(row.z, want.z, 1e-12) << "axis " << i;
    }
}

TEST(DraftServer, FactoryMakesOneServerAndCountsItsReferences) {
    EXPECT_EQ(_ClassFactoryImp(1), nullptr);
    IfSomething* a = _ClassFactoryImp(kIfDraft3DServer);
    IfSomething* b = _ClassFactoryImp(kIfDraft3DServer);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    auto* server = static_cast<Draft3DServerImp*>(static_cast<IfDraft3DServer*>(a));
    // Read after both factory calls and used as the base, because the static in Server() may
    // already hold a reference of its own when tests run in another order.
    const int32_t held = server->UseCount();
    EXPECT_EQ(a->Release(), held - 1);
    EXPECT_EQ(b->Release(), held - 2);
    EXPECT_GE(server->UseCount(), 1); // the module's own reference
    EXPECT_EQ(server->QueryInterface(1), nullptr);
}

TEST(DraftServer, ReleaseOnAnEmptyCountDestroysNothing) {
    // A server nobody holds: its count is 0 and a release leaves it alone (ASan sees no second free).
    auto* server = new Draft3DServerImp;
    EXPECT_EQ(server->Release(), 0);
    EXPECT_EQ(server->Release(), 0);
    server->AddRef();
    // The count goes from 0 to 1 and back to 0, and this time the object is destroyed, so the
    // pointer must not be used after this line.
    EXPECT_EQ(server->Release(), 0); // the last reference destroys it, once
}

TEST(DraftServer, ViewPlacementOfEveryKind) {
    const double r = 1 / std::sqrt(3.0), q = 1 / std::sqrt(2.0);
    // The expected axes are right-handed, y being z cross x. With kind -1 the direction decides:
    // (0, -3) gives z = (0, 1, 0), its opposite at unit length, while a missing direction or one
    // as short as 1e-5 leaves the matrix as it was.
    struct Case {
        int kind;
        bool direction;
        double dx, dy;
        MbVector3D x, y, z;
    } cases[] = {
        {0, false, 0, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {7, false, 0, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {1, false, 0, 0, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {2, false, 0, 0, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {3, false, 0, 0, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {4, false, 0, 0, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {5, false, 0, 0, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {-1, true, 0, -3, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {-1, false, 0, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {-1, true, 1e-5, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {6, false, 0, 0, {q, q, 0}, {-1 / std::sqrt(6.0), 1 / std::sqrt(6.0), 2 / std::sqrt(6.0)}, {r, -r, r}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        MbMatrix3D identity;
        double m[16];
        // The function works on a bare array of 16 doubles, so the matrix is copied in and out
        // byte by byte; this relies on MbMatrix3D beginning with those 16 values, row after row.
        std::memcpy(m, static_cast<const void*>(&identity), sizeof m);
        const MbVector d(c.dx, c.dy);
        _XFormModificationImp(m, c.kind, c.direction ? &d : nullptr);
        MbMatrix3D out;
        std::memcpy(static_cast<void*>(&out), m, sizeof m);
        ExpectAxes(out, c.x, c.y, c.z);
    }
    // The matrix's own origin stays.
    MbMatrix3D moved = Shift(1, 2, 3);
    double m[16];
    std::memcpy(m, static_cast<const void*>(&moved), sizeof m);
    _XFormModificationImp(m, 0, nullptr);
    // Elements 12 to 14 are the start of the fourth row, where the shift (1, 2, 3) is stored.
    EXPECT_EQ(m[12], 1);
    EXPECT_EQ(m[13], 2);
    EXPECT_EQ(m[14], 3);
}

TEST(DraftServer, ProjectionListIsTheStandardViewsThenTheNamedOnes) {
    auto doc = Document(BoxPart(10, 10, 10));
    doc->namedViews.emplace_back("Вид А", MbPlacement3D(MbCartPoint3D(), MbVector3D(0, 1, 1), MbVector3D(1, 0, 0)));
    RPArray<MdProjInfo> views(0, 1);
    ASSERT_TRUE(Server()->GetProjectionList(doc.get(), views));
    ASSERT_EQ(views.count, 8u);
    // Standard views are numbered from 1, so view n stands at index n - 1 and the one named view
    // follows at index 7.
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(views[n - 1]->name, GetStandartViewProjectionName(n));
        MbPlacement3D p;
        MakeStandartOrts(n, p);
        MbMatrix3D m;
        p.GetMatrixFrom(m);
        EXPECT_TRUE(views[n - 1]->matrix == m);
    }
    EXPECT_EQ(views[7]->name, "Вид А");
    for (uint32_t i = 0; i < views.count; ++i) delete views[i];
    GrDocument drawing;
    EXPECT_FALSE(Server()->GetProjectionList(&drawing, views));
}

// Vestige names of a table, by kind.
std::multiset<std::pair<int, uint32_t>> Components(const MdVestigeTable& t) {
    // A multiset keeps equal pairs, so count() tells how many vestiges of a kind a component gave
    // and not merely whether it gave one.
    std::multiset<std::pair<int, uint32_t>> out;
    for (uint32_t i = 0; i < t.count; ++i) out.emplace(t[i]->IsA(), t[i]->name.pathHash);
    return out;
}

TEST(DraftServer, ProjectionOfAnAssemblyLeavesOutExcludedComponents) {
    D3Component *box = nullptr, *cylinder = nullptr;
    // The two pointers are borrowed: their creation references are already given back, and the
    // parts live only as long as the document.
    auto doc = BoxAndCylinder(&box, &cylinder);
    MbPlacement3D front;
    MakeStandartOrts(1, front);
    MbMatrix3D matrix;
    front.GetMatrixFrom(matrix);
    SArray<unsigned int> none(0, 1);
    MdVestigeTable* all = Server()->CreateProjection(doc.get(), matrix, 0, nullptr, none, true);
    ASSERT_NE(all, nullptr);
    ComponentPath path;
    box->GetComponentPath(path, 0);
    // Taken before the same path object is filled again for the cylinder.
    const uint32_t boxHash = path.Hash();
    cylinder->GetComponentPath(path, 0);
    const uint32_t cylinderHash = path.Hash();
    // Seen from the front the box shows 8 vertices and 8 edges: the 4 edges along the line of
    // sight are points.
    const auto names = Components(*all);
    EXPECT_EQ(names.count({mvk_Vertex, boxHash}), 8u);
    EXPECT_EQ(names.count({mvk_Curve, boxHash}), 8u);
    EXPECT_GT(names.count({mvk_Curve, cylinderHash}), 0u);
    EXPECT_TRUE(all->assembly);
    bool flag;
    uint32_t stamp;
    ComputeChangeStamp(doc->Top(), stamp, flag);
    EXPECT_EQ(all->changeStamp, stamp);
    EXPECT_TRUE(all->viewMatrix == matrix);

    SArray<unsigned int> excluded(0, 1);
    // Components are excluded by the hash of their path, the same value that stands in the names
    // of their vestiges.
    excluded.Add(cylinderHash);
    MdVestigeTable* some = Server()->CreateProjection(doc.get(), matrix, 0, nullptr, excluded, true);
    const auto left = Components(*some);
    EXPECT_EQ(left.count({mvk_Curve, cylinderHash}), 0u);
    EXPECT_EQ(left.count({mvk_Curve, boxHash}), 8u);
    // Without the assembly flag the assembly's switch stays off: no lumps at all.
    MdVestigeTable* bare = Server()->CreateProjection(doc.get(), matrix, 0, nullptr, none, false);
    EXPECT_EQ(bare->count, 0u);
    delete all;
    delete some;
    delete bare;
}

TEST(DraftServer, NamesStayWhenTheModelIsBuiltAgain) {
    // Each call builds a new document, so equal results cannot come from objects kept between
    // calls. The lists are compared element by element, which also fixes the order of the table.
    auto names = [] {
        auto doc = BoxAndCylinder();
        MbPlacement3D iso;
        MakeStandartOrts(7, iso);
        MbMatrix3D matrix;
        iso.GetMatrixFrom(matrix);
        MdVestigeTable* t = Server()->CreateProjection(doc.get(), matrix, 0, nullptr, SArray<unsigned int>(0, 1), true);
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> out;
        for (uint32_t i = 0; i < t->count; ++i) out.emplace_back(t->items[i]->name.pathHash, t->items[i]->name.mainName, t->items[i]->name.nameHash);
        delete t;
        return out;
    };
    const auto first = names();
    // Guards against two empty lists passing as equal.
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(first, names());
}

TEST(DraftServer, ChangeStampFoldsPathHashesAndCounters) {
    auto doc = Document(BoxPart(10, 10, 10));
    uint32_t stamp = 0;
    // Starts as true so that the check for false below shows that the call wrote it.
    bool flag = true;
    ASSERT_TRUE(Server()->GetChangeStamp(doc.get(), stamp, flag));
    // A path left empty stands for the top component, and the stamp of a lone part is this hash
    // folded with its counter.
    ComponentPath top;
    const uint32_t counter = *doc->Top()->GetUpdateCounter();
    EXPECT_EQ(stamp, Hash32(top.Hash(), counter));
    EXPECT_FALSE(flag);
    doc->Top()->Touch();
    uint32_t later = 0;
    Server()->GetChangeStamp(doc.get(), later, flag);
    EXPECT_NE(later, stamp);

    ComputeChangeStamp(nullptr, stamp, flag);
    EXPECT_EQ(stamp, 0u);
    EXPECT_FALSE(flag);

    // The records' order is that of the wrapped difference of their hashes.
    const DrfUpdateComponentInfo big{(1u << 31) + (1u << 28), 0}, zero{0, 0}, below{(1u << 31) - 1, 0},
        half{1u << 31, 0};
    // As a signed 32-bit number, 2415919104 - 0 wraps to -1879048192, so the larger hash sorts
    // first.
    EXPECT_LT(DrfUpdateComponentInfos::Compare(&big, &zero), 0);
    // Here (2^31 - 1) - 2^31 is -1, so neighbours on either side of 2^31 keep their plain order.
    EXPECT_LT(DrfUpdateComponentInfos::Compare(&below, &half), 0);
    DrfUpdateComponentInfos infos;
    DrfUpdateComponentInfo* existing = nullptr;
    for (uint32_t h : {1u, 2u}) infos.AddSorted(new DrfUpdateComponentInfo{h, h == 1 ? 7u : 9u}, existing);
    EXPECT_EQ(infos[0]->hash, 1u);
}

TEST(DraftServer, FeatureTreeKeepsItsNodesBetweenCalls) {
    D3Component *box = nullptr, *cylinder = nullptr;
    auto doc = BoxAndCylinder(&box, &cylinder);
    DrfCompFeature* tree = nullptr;
    // With a null pointer the call makes the tree; the second call below gets that tree back and
    // must update it in place, which is why node addresses are compared and not contents.
    ASSERT_TRUE(Server()->GetFeatureTree(doc.get(), tree));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->Children()->Nodes().size(), 2u);
    const DrfCompFeature* first = tree->Children()->Nodes()[0];
    const DrfCompFeature* second = tree->Children()->Nodes()[1];
    EXPECT_EQ(tree->kind, 16);
    EXPECT_EQ(first->kind, 11);
    EXPECT_EQ(second->kind, 17); // a bought part
    EXPECT_EQ(second->description, "Вал");
    ASSERT_TRUE(Server()->GetFeatureTree(doc.get(), tree));
    EXPECT_EQ(tree->Children()->Nodes()[0], first);
    EXPECT_EQ(tree->Children()->Nodes()[1], second);
    tree->Release();
}

TEST(DraftServer, PropertiesAndMassOfAPart) {
    D3Component* part = BoxPart(10, 20, 30, "Б-7");
    // Set before Document() gives back the creation reference, while the test still holds the part
    // itself.
    part->material = "Сталь 45";
    auto doc = Document(part);
    std::string first, second, third = "kept";
    double mass = 0;
    Server()->GetComponentProperties(doc.get(), first, second, third, &mass);
    EXPECT_EQ(first, "Б-7");
    EXPECT_EQ(second, "Корпус");
    EXPECT_EQ(third, "Сталь 45");
    // The volume is 10 x 20 x 30 = 6000, and 6000 x 7.85e-3 x 0.001 = 0.0471.
    EXPECT_NEAR(mass, 6000 * 7.85e-3 * 0.001, 1e-12);
    bool assembly = true;
    // The return value says only that the question could be answered; the answer is in the flag,
    // which starts with the opposite value.
    EXPECT_TRUE(Server()->IsAssembly(doc.get(), assembly));
    EXPECT_FALSE(assembly);
    // An assembly has no part object: nothing is written.
    auto unit = BoxAndCylinder();
    first = "kept";
    // The mass is optional: null is passed when it is not wanted.
    Server()->GetComponentProperties(unit.get(), first, second, third, nullptr);
    EXPECT_EQ(first, "kept");
    EXPECT_TRUE(Server()->IsAssembly(unit.get(), assembly));
    EXPECT_TRUE(assembly);
}

TEST(DraftServer, DocumentsAreOpenedThroughTheRegistry) {
    // The reader is shared by the whole process, so it is taken out again at the end of the test.
    SetD3Reader([](const std::string& path) {
        auto doc = Document(BoxPart(1, 1, 1));
        doc->fileName = path;
        return doc;
    });
    D3Document* opened = Server()->OpenDocument({"/models/box.m3d"}, true);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(RegisterCount(opened), 1);
    // A path already open gives the same document and one more hold, even with false; a path not
    // yet open gives null with false, as the next check but one shows.
    EXPECT_EQ(Server()->OpenDocument({"/models/box.m3d"}, false), opened);
    EXPECT_EQ(RegisterCount(opened), 2);
    EXPECT_EQ(Server()->OpenDocument({"/models/other.m3d"}, false), nullptr);
    EXPECT_TRUE(Server()->ReleaseDocument(opened));
    EXPECT_TRUE(Server()->ReleaseDocument(opened)); // the last hold deletes it
    GrDocument drawing;
    EXPECT_FALSE(Server()->ReleaseDocument(&drawing));
    SetD3Reader(nullptr);
}

} // namespace
