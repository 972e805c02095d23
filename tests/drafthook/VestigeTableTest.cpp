/*
 * Fills sets of projected faces, edges and vertices by hand, builds a vestige table from them and
 * checks the names, line kinds and curves of its items. An item's name hash is derived from the
 * MbName of its source, with a piece index or a caller's number mixed in where there is one. The
 * tests own the table and delete it.
 */
#include "drafthook/VestigeTableBuild.h"
#include "hostapi/kernel/Hash32.h"
#include "hostapi/kernel/MbLine.h"
#include "tests/drafthook/DraftModel.h"

#include <gtest/gtest.h>

namespace {

// The segment runs one unit to each side of (x, y), so its point at parameter 0.5 is (x, y)
// itself.
MbVestigeCurve* Segment(double x, double y) {
    auto* c = new MbVestigeCurve;
    c->curve = new MbLineSegment(MbCartPoint(x - 1, y), MbCartPoint(x + 1, y));
    return c;
}

// Looks items up by name hash, so the checks do not depend on their order in the table; gives null
// when no item matches.
const MdPrimVestige* Find(const MdVestigeTable& t, uint32_t nameHash) {
    for (uint32_t i = 0; i < t.count; ++i)
        if (t[i]->name.nameHash == nameHash) return t[i];
    return nullptr;
}

// Pieces are ordered by the x of the middle, then by y: added as (5, 0), (0, 0), (0, 5), they get
// the numbers 2, 0, 1.
TEST(VestigeTable, OutlinePiecesAreNumberedByTheirMiddlesLeftToRight) {
    MbVEFVestiges v;
    auto* face = new MbVestigeFace;
    face->name = MbName{4, 9};
    face->outline.Add(Segment(5, 0));
    face->outline.Add(Segment(0, 0));
    face->outline.Add(Segment(0, 5));
    v.faces.Add(face);
    MdVestigeTable* t = MakeProjectionTable(v);
    ASSERT_EQ(t->count, 3u);
    // The build takes the faces out of the source set.
    EXPECT_EQ(v.faces.count, 0u);
    const uint32_t h = MbName{4, 9}.Hash();
    const double middles[3][2] = {{0, 0}, {0, 5}, {5, 0}};
    for (uint32_t i = 0; i < 3; ++i) {
        const auto* c = dynamic_cast<const MdCurveVestige*>(Find(*t, Hash32(h, i)));
        ASSERT_NE(c, nullptr) << i;
        MbCartPoint p;
        c->curve->PointOn(0.5, p);
        EXPECT_EQ(p.x, middles[i][0]);
        EXPECT_EQ(p.y, middles[i][1]);
        EXPECT_EQ(c->name.mainName, 4u);
        // The face was given no component, hence the zero path hash.
        EXPECT_EQ(c->name.pathHash, 0u);
    }
    delete t;
}

TEST(VestigeTable, EdgesTakeTheirPiecesAndLineKinds) {
    struct Case {
        uint8_t type;
        uint8_t kind;
    } cases[] = {{evt_Sharp, mlk_Edge}, {evt_Smooth, mlk_Smooth}, {2, mlk_Edge}, {evt_Seam, mlk_Seam}};
    for (const Case& c : cases) {
        MbVEFVestiges v;
        auto* edge = new MbVestigeEdge;
        edge->type = c.type;
        edge->name = MbName{1, 2};
        edge->curve.curve = new MbLineSegment(MbCartPoint(0, 0), MbCartPoint(1, 0));
        edge->curve.first = new PArray<MbCurve>(0, 1, true);
        edge->curve.first->Add(new MbLineSegment(MbCartPoint(0, 0), MbCartPoint(0.5, 0)));
        edge->curve.second = new PArray<MbCurve>(0, 1, true); // empty: not taken
        v.edges.Add(edge);
        MdVestigeTable* t = MakeProjectionTable(v);
        ASSERT_EQ(t->count, 1u);
        const auto* vestige = dynamic_cast<const MdCurveVestige*>((*t)[0]);
        ASSERT_NE(vestige, nullptr);
        EXPECT_EQ(vestige->LineKind(), c.kind);
        ASSERT_NE(vestige->first, nullptr);
        EXPECT_EQ(vestige->first->count, 1u);
        EXPECT_EQ(vestige->second, nullptr);
        // An edge takes the plain hash of its name, with no piece index mixed in. The extra
        // parentheses keep the macro from splitting its argument at the comma inside the braces.
        EXPECT_EQ(vestige->name.nameHash, (MbName{1, 2}.Hash()));
        delete t;
    }
}

// Both sources share a component and a name, so they would get the same key; one item is left, and
// it is the vertex.
TEST(VestigeTable, AVertexKeepsItsNameAgainstAnEdgeOfTheSameName) {
    D3Component* part = BoxPart(1, 1, 1);
    MbVEFVestiges v;
    auto* vertex = new MbVestigeVertex1;
    vertex->component = static_cast<IfComponent*>(part);
    vertex->name = MbName{3, 3};
    vertex->point = MbCartPoint(2, 3);
    auto* edge = new MbVestigeEdge;
    edge->component = vertex->component;
    edge->name = vertex->name;
    edge->curve.curve = new MbLineSegment(MbCartPoint(0, 0), MbCartPoint(1, 0));
    v.vertices.Add(vertex);
    v.edges.Add(edge);
    VgTableCreaterImp builder;
    MdVestigeTable* t = BuildVestigeTable(builder, v, 77);
    ASSERT_EQ(t->count, 1u);
    EXPECT_EQ((*t)[0]->IsA(), mvk_Vertex);
    // The number passed to the build, 77, is hashed into the name.
    EXPECT_EQ((*t)[0]->name.nameHash, Hash32(MbName{3, 3}.Hash(), 77));
    ComponentPath path;
    part->GetComponentPath(path, 0);
    EXPECT_EQ((*t)[0]->name.pathHash, path.Hash());
    EXPECT_EQ(CompPathHashCash::Count(), 0u); // emptied after the build
    delete t;
    part->Release();
}

} // namespace
