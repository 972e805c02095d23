// Equality and order of the output entities: for each class, pairs that differ in one field
// (within or beyond its tolerance) and what the table must make of them.

#include "tests/solidport/iges_write/IGESTestFile.h"

#include "solidport/iges_write/ManifoldSolidBRepObjectIGES.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One pair: b is made like a, then changed; expected order of a against b (-1 less, 0 equal, 1
// greater).
struct Case {
    const char* what;
    // Called twice for a pair, so every call must return a new object with the same fields, which
    // the caller then owns.
    std::function<BasicIGES*()> make;
    // Applied to b alone. Raising a field therefore gives the order -1 and lowering it gives 1.
    std::function<void(BasicIGES&)> change;
    int order;
};

// Lets a table row work on the concrete class while the table holds changes to the base class. The
// cast is unchecked, so T must be the class that the row's maker builds or a base of it, as
// MatrixIGES is for a Matrix3DIGES. T has to be named in each row because it cannot be deduced
// from a lambda.
template <class T> std::function<void(BasicIGES&)> Change(std::function<void(T&)> f) {
    return [f](BasicIGES& e) { f(static_cast<T&>(e)); };
}

std::vector<Case> Cases() {
    auto arc = [] { return new ArcOrCircleIGES(); };
    auto line = [] { return new LineSegIGES(0, 0, 0, 1, 1, 1); };
    // Length is compared before the elements: {3, 5} comes before {3, 5, 1}. At equal length the
    // first difference decides, so {3, 5} comes after {3, 4}.
    auto composite = [] {
        auto* e = new CompositeCurveIGES();
        e->members.Add(3);
        e->members.Add(5);
        return e;
    };
    // The fourth value starts as 0, and a change to 1e-15 already makes the matrices differ,
    // because matrix values are compared without a tolerance.
    auto matrix = [] { return new Matrix3DIGES(MbMatrix3D()); };
    auto revolution = [] { return new SurfaceOfRevolutionIGES(); };
    auto tab = [] { return new TabCylinderIGES(); };
    auto spline = [] {
        auto* e = new RationalBSplineCurveIGES();
        // The third knot is 1, and the table moves it by only 1e-13 to show that knots of a curve
        // are compared exactly, unlike those of a surface.
        for (double v : {0.0, 0.0, 1.0, 1.0}) e->t.Add(v);
        return e;
    };
    // The poles lie 10 apart, so the shifts of about 1e-8 in the table are far smaller than the
    // patch and can only matter through the tolerance.
    auto surface = [] {
        MbRef<MbSplineSurface> s(
            BezierPatch(2, 2, [](int r, int c) { return MbCartPoint3D(c * 10.0, r * 10.0, 0); }));
        return new RationalBSplineSurfaceIGES(*s);
    };
    auto onSurface = [] { return new CurveOnAParametricSurfaceIGES(); };
    auto trimmed = [] {
        auto* e = new TrimmedParametricSurfaceIGES(false);
        e->boundaries.Add(9);
        return e;
    };
    auto colour = [] { return new ColorIGES(ColorIGES::Rgb(1, 2, 3)); };
    auto solid = [] {
        auto* e = new ManifoldSolidBRepObjectIGES();
        e->shells.Add({{}, 5, 1});
        return e;
    };
    // The name "1" is byte 0x31 and is set against byte 0xC0. The expected order needs the bytes
    // compared as unsigned, 49 before 192; as signed characters 0xC0 would be -64 and come first.
    auto definition = [] {
        auto* e = new SubfigureDefIGES();
        e->name = "1";
        return e;
    };
    auto instance = [] { return new SubfigureInstanceIGES(); };
    // All three coordinate lists get one value, since the writer refuses lists of unequal length.
    auto vertices = [] {
        auto* e = new VertexListIGES();
        for (SArray<double>* l : {&e->x, &e->y, &e->z}) l->Add(1.0);
        return e;
    };
    auto edges = [] {
        auto* e = new EdgeListIGES();
        e->edges.Add({{}, 3, 5, 1, 5, 2});
        return e;
    };
    // The orientation keeps its default, which must be below 1 for the row that sets it to 1 to
    // give -1.
    auto loop = [] {
        auto* e = new LoopIGES();
        auto* node = new LoopIGES::Node();
        node->list = 7;
        node->index = 1;
        e->nodes.Add(node);
        return e;
    };
    // The colour of a face takes part in the comparison: -1 is below the default, so the unchanged
    // face is the greater. For a trimmed surface the same kind of change must leave the two equal.
    auto face = [] {
        auto* e = new FaceIGES();
        e->loops.Add(9);
        return e;
    };
    auto shell = [] {
        auto* e = new ShellIGES();
        e->faces.Add({{}, 11, 1});
        return e;
    };
    // Where a tolerance applies, rows lie on both sides of it or just inside: arcs and lines allow
    // 1e-10, so 5e-11 is equal and 2e-10 is not; surface knots, surface points and vertices allow
    // 1e-8, so 5e-9 is equal and 2e-8 is not. Parameter ranges of a surface are exact, and 1e-12
    // is enough to separate them. The rows marked as not compared fix which fields two entities
    // may differ in and still be written as one.
    return {
        {"arc equal", arc, [](BasicIGES&) {}, 0},
        {"arc within 1e-10", arc, Change<ArcOrCircleIGES>([](auto& e) { e.x2 = 5e-11; }), 0},
        {"arc beyond 1e-10", arc, Change<ArcOrCircleIGES>([](auto& e) { e.x2 = 2e-10; }), -1},
        {"arc ZT not compared", arc, Change<ArcOrCircleIGES>([](auto& e) { e.zt = 4; }), 0},
        {"arc colour not compared", arc, Change<ArcOrCircleIGES>([](auto& e) { e.curveColour = 3; }), 0},
        {"arc matrix first", arc, [](BasicIGES& e) { e.matrix = 3; }, -1},
        {"line end", line, Change<LineSegIGES>([](auto& e) { e.z2 = 0.5; }), 1},
        {"line within 1e-10", line, Change<LineSegIGES>([](auto& e) { e.z2 = 1 + 5e-11; }), 0},
        {"composite shorter first", composite, Change<CompositeCurveIGES>([](auto& e) { e.members.Add(1); }),
         -1},
        {"composite element", composite, Change<CompositeCurveIGES>([](auto& e) { e.members[1] = 4; }), 1},
        {"matrix exact", matrix, Change<MatrixIGES>([](auto& e) { e.values[3] = 1e-15; }), -1},
        {"revolution equal", revolution, [](BasicIGES&) {}, 0},
        {"revolution surface type", revolution, [](BasicIGES& e) { e.sourceSurfaceType = 57; }, -1},
        {"revolution angle", revolution, Change<SurfaceOfRevolutionIGES>([](auto& e) { e.endAngle = 1; }),
         -1},
        {"tabulated status", tab, [](BasicIGES& e) { e.status = 0; }, 1},
        {"tabulated length", tab, Change<TabCylinderIGES>([](auto& e) { e.lz = -1; }), 1},
        {"spline prop", spline, Change<RationalBSplineCurveIGES>([](auto& e) { e.prop3 = 1; }), -1},
        {"spline knot exact", spline, Change<RationalBSplineCurveIGES>([](auto& e) { e.t[2] = 1 + 1e-13; }),
         -1},
        {"spline normal", spline, Change<RationalBSplineCurveIGES>([](auto& e) { e.zNorm = -1; }), 1},
        {"surface knot within 1e-8", surface,
         Change<RationalBSplineSurfaceIGES>([](auto& e) { e.s[2] = 1 + 5e-9; }), 0},
        {"surface point beyond 1e-8", surface,
         Change<RationalBSplineSurfaceIGES>([](auto& e) { e.x[1] += 2e-8; }), -1},
        {"surface range exact", surface,
         Change<RationalBSplineSurfaceIGES>([](auto& e) { e.u1 = 1 + 1e-12; }), -1},
        {"curve on surface level", onSurface, [](BasicIGES& e) { e.level = 1; }, -1},
        {"curve on surface pointer", onSurface,
         Change<CurveOnAParametricSurfaceIGES>([](auto& e) { e.modelCurve = 4; }), -1},
        {"trimmed boundaries", trimmed,
         Change<TrimmedParametricSurfaceIGES>([](auto& e) { e.boundaries[0] = 8; }), 1},
        {"trimmed colour not compared", trimmed, [](BasicIGES& e) { e.colour = -3; }, 0},
        {"colour value", colour, Change<ColorIGES>([](auto& e) { e.rgb = ColorIGES::Rgb(1, 2, 4); }), -1},
        {"solid shell flag", solid,
         Change<ManifoldSolidBRepObjectIGES>([](auto& e) { e.shells[0].orientation = 0; }), 1},
        {"definition name bytes", definition, Change<SubfigureDefIGES>([](auto& e) { e.name = "\xC0"; }), -1},
        {"definition members", definition, Change<SubfigureDefIGES>([](auto& e) { e.members.Add(1); }), -1},
        {"instance scale", instance, Change<SubfigureInstanceIGES>([](auto& e) { e.scale = 2; }), -1},
        {"vertices within 1e-8", vertices, Change<VertexListIGES>([](auto& e) { e.y[0] += 5e-9; }), 0},
        {"vertices beyond 1e-8", vertices, Change<VertexListIGES>([](auto& e) { e.z[0] -= 2e-8; }), 1},
        {"edge end index", edges, Change<EdgeListIGES>([](auto& e) { e.edges[0].endIndex = 3; }), -1},
        {"loop orientation", loop, Change<LoopIGES>([](auto& e) { e.nodes[0]->orientation = 1; }), -1},
        {"loop curves", loop, Change<LoopIGES>([](auto& e) {
             // The unchanged node has no parameter curves, so it comes before the node with one.
             e.nodes[0]->curves.Add({{}, 0, 4});
         }),
         -1},
        {"face loops", face, Change<FaceIGES>([](auto& e) { e.loops.Add(10); }), -1},
        {"face colour", face, [](BasicIGES& e) { e.colour = -1; }, 1},
        {"shell face", shell, Change<ShellIGES>([](auto& e) { e.faces[0].face = 13; }), -1},
    };
}

// Equality and order must agree in both directions: an equal pair is less neither way, and any
// other pair is less exactly one way. A sorted table would otherwise miss an equal entity or lose
// its order.
TEST(IGESEntities, EqualityAndOrderPerClass) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // Both objects are deleted through the base class, which therefore needs a virtual
        // destructor.
        std::unique_ptr<BasicIGES> a(c.make()), b(c.make());
        c.change(*b);
        EXPECT_EQ(a->IsEqual(*b), c.order == 0);
        EXPECT_EQ(b->IsEqual(*a), c.order == 0);
        EXPECT_EQ(a->IsLess(*b), c.order < 0);
        EXPECT_EQ(b->IsLess(*a), c.order > 0);
    }
}

// An arc is type 100 and a shell type 514, so the arc comes first whatever their fields hold.
TEST(IGESEntities, TypeNumberOrdersFirst) {
    std::unique_ptr<BasicIGES> arc(new ArcOrCircleIGES()), shell(new ShellIGES());
    EXPECT_TRUE(arc->IsLess(*shell));
    EXPECT_FALSE(shell->IsLess(*arc));
    EXPECT_FALSE(arc->IsEqual(*shell));
    // A plain matrix and one made from a kernel matrix are one class family.
    MatrixIGES plain;
    // Twelve values, three rows of four with the translation last in each row: the identity
    // without a shift, as the default kernel matrix must give. Equality is asked from both sides
    // because each object may bring its own comparison.
    for (double v : {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}) plain.values.Add(v);
    Matrix3DIGES made{MbMatrix3D()};
    EXPECT_TRUE(plain.IsEqual(made));
    EXPECT_TRUE(made.IsEqual(plain));
}

// The kernel multiplies a row vector and keeps the translation in row 3, while IGES has three rows
// of four with the translation in the last column. Kernel row r, column c therefore lands at index
// 4c + r: the 1 in row 0, column 1 goes to index 4, and the shift (4, 5, 6) to indices 3, 7 and
// 11. Row 2 is left at its default.
TEST(IGESEntities, KernelMatrixIsTransposedIntoIGESOrder) {
    MbMatrix3D m;
    m.SetRow(0, MbVector3D(0, 1, 0)); // x goes to y
    m.SetRow(1, MbVector3D(-1, 0, 0));
    m.SetRow(3, MbVector3D(4, 5, 6));
    Matrix3DIGES e(m);
    const double expected[12] = {0, -1, 0, 4, 1, 0, 0, 5, 0, 0, 1, 6};
    // Stops the test before the loop could index past a shorter list.
    ASSERT_EQ(e.values.count, 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(e.values[i], expected[i]) << i;
    // IGES maps (1, 0, 0) by its rows: R11 x + T1 = 4, R21 x + T2 = 6, R31 x + T3 = 6 -> (4, 6, 6),
    // as the kernel maps it: x row (0, 1, 0) plus (4, 5, 6).
    const MbCartPoint3D p = m.TransformPoint(MbCartPoint3D(1, 0, 0));
    // The point has only an x coordinate, so the first column and the translation are enough. All
    // values are small whole numbers, which makes the exact comparison valid.
    EXPECT_EQ(p.x, e.values[0] + e.values[3]);
    EXPECT_EQ(p.y, e.values[4] + e.values[7]);
    EXPECT_EQ(p.z, e.values[8] + e.values[11]);
}

} // namespace
