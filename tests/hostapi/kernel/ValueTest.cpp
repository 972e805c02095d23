/*
 * Checks the matrix, placement, grid and rectangle value types against results worked out by hand
 * and against round trips. Points are row vectors, so chained matrix calls apply from left to
 * right, and a matrix built from two others applies the first one first. Each test builds its own
 * values, so the tests share no state and can run in any order.
 */
#include "hostapi/kernel/MbGrid.h"
#include "hostapi/kernel/MbMatrix.h"
#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/kernel/MbRect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares each coordinate with an absolute tolerance; the checks don't stop the test, so one call
// can report all three coordinates.
void ExpectNear(const MbCartPoint3D& a, const MbCartPoint3D& b, double eps = 1e-12) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MatrixTest, ScaleElementActsBeforeTranslationAndProductComposes) {
    MbMatrix3D place;
    place.Rotate(MbVector3D(0, 0, 1), Math::PI / 2).Move(MbVector3D(10, 0, 0));
    place.SetScale(2.0);
    // p -> 2 (p R) + t: (1, 0, 0) turns to (0, 1, 0), doubles, then moves.
    ExpectNear(place.TransformPoint(MbCartPoint3D(1, 0, 0)), MbCartPoint3D(10, 2, 0));

    MbMatrix3D shift;
    shift.Move(MbVector3D(0, 0, 5)).SetScale(3.0);
    // For p = (1, 2, 3), place gives (6, 2, 6), then shift triples that and adds 5 to z: (18, 6,
    // 23).
    MbMatrix3D both(place, shift);
    MbCartPoint3D p(1, 2, 3);
    ExpectNear(both.TransformPoint(p), shift.TransformPoint(place.TransformPoint(p)));

    MbMatrix3D inverse;
    ASSERT_TRUE(both.Div(inverse));
    // The tolerance is looser because rounding builds up through the product, the inversion and
    // two transforms.
    ExpectNear(inverse.TransformPoint(both.TransformPoint(p)), p, 1e-9);
    EXPECT_TRUE(MbMatrix3D(both, inverse).IsSingle());
    EXPECT_TRUE(MbMatrix3D().IsSingle());
    EXPECT_FALSE(both.IsSingle());
}

TEST(MatrixTest, PlacementFramesAndHandedness) {
    // Neither axis vector has unit length, yet the placement must come out with unit axes.
    MbPlacement3D pl(MbCartPoint3D(1, 2, 3), MbVector3D(0, 0, 2), MbVector3D(1, 1, 0));
    EXPECT_TRUE(pl.IsNormal());
    EXPECT_EQ(pl.CheckAxes(), 'N');
    double x, y, z;
    ASSERT_TRUE(pl.PointProjection(pl.PointOn(0.5, -2, 4), x, y, z));
    EXPECT_NEAR(x, 0.5, 1e-12);
    EXPECT_NEAR(y, -2, 1e-12);
    EXPECT_NEAR(z, 4, 1e-12);

    MbMatrix3D mirror;
    // Negating z alone turns a right-handed frame into a left-handed one.
    mirror.Scale(1, 1, -1);
    pl.Transform(mirror);
    EXPECT_TRUE(pl.IsLeft());

    MbPlacement3D scaled;
    MbMatrix3D twice;
    twice.Scale(2.0);
    // The scale comes back as the result instead of stretching the axes, which stay unit length.
    EXPECT_DOUBLE_EQ(scaled.TransformKeepingScale(twice), 2.0);
    EXPECT_EQ(scaled.CheckAxes(), 'N');
    // A Y axis of length 3 is still perpendicular, hence 'O'; (1, 1, 0) below leans towards X,
    // hence 'E'.
    scaled.axisY = scaled.axisY * 3.0;
    EXPECT_EQ(scaled.CheckAxes(), 'O');
    scaled.axisY = MbVector3D(1, 1, 0);
    EXPECT_EQ(scaled.CheckAxes(), 'E');
}

TEST(MatrixTest, PlaneMatrixMapsRowVectors) {
    MbMatrix m;
    m.Scale(2, 3).Rotate(Math::PI / 2).Move(1, 1);
    MbCartPoint p = m.TransformPoint(MbCartPoint(1, 1)); // (2, 3) -> (-3, 2) -> (-2, 3)
    EXPECT_NEAR(p.x, -2, 1e-12);
    EXPECT_NEAR(p.y, 3, 1e-12);
    MbMatrix inverse;
    ASSERT_TRUE(m.Div(inverse));
    MbCartPoint back = inverse.TransformPoint(p);
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 1, 1e-12);
}

TEST(GridTest, TransformMovesPointsTurnsNormalsAndKeepsTriangles) {
    MbGrid grid;
    grid.Reserve(3, 1);
    // Reserving makes room but adds no points.
    EXPECT_EQ(grid.PointsCount(), 0u);
    grid.AddPoint(MbCartPoint3D(1, 0, 0), MbVector3D(1, 0, 0));
    grid.AddPoint(MbCartPoint3D(0, 2, 0), MbVector3D(0, 1, 0));
    grid.AddPoint(MbCartPoint3D(0, 0, 3), MbVector3D(0, 0, 1));
    ASSERT_TRUE(grid.AddTriangle(0, 1, 2));
    MbMatrix3D m;
    m.Rotate(MbVector3D(0, 0, 1), Math::PI / 2).Move(MbVector3D(10, 0, 0));
    grid.Transform(m);
    // A quarter turn about z takes (x, y, z) to (-y, x, z); the move then adds 10 to x, not to normals.
    const double points[3][3] = {{10, 1, 0}, {8, 0, 0}, {10, 0, 3}};
    const double normals[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    ASSERT_EQ(grid.PointsCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(grid.GetPoint(i).x, points[i][0], 1e-12);
        EXPECT_NEAR(grid.GetPoint(i).y, points[i][1], 1e-12);
        EXPECT_NEAR(grid.GetPoint(i).z, points[i][2], 1e-12);
        EXPECT_NEAR(grid.GetNormal(i).x, normals[i][0], 1e-12);
        EXPECT_NEAR(grid.GetNormal(i).y, normals[i][1], 1e-12);
        EXPECT_NEAR(grid.GetNormal(i).z, normals[i][2], 1e-12);
    }
    ASSERT_EQ(grid.TrianglesCount(), 1u);
    // The extra parentheses keep the macro from splitting its arguments at the commas in the
    // array.
    EXPECT_EQ(grid.GetTriangle(0), (std::array<std::size_t, 3>{0, 1, 2}));
}

TEST(RectTest, EmptyRectangleIncludesAndOverlaps) {
    MbRect r;
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.GetWidth(), 0.0);
    r.Include(MbCartPoint(1, 2));
    EXPECT_FALSE(r.IsEmpty()); // one point: a rectangle of no size
    // The point (1, 2) already lies inside, so the union is exactly (0, 0, 4, 3).
    r.Include(MbRect(0, 0, 4, 3));
    EXPECT_DOUBLE_EQ(r.GetWidth(), 4);
    // Sharing just the corner (4, 3) counts as overlap.
    EXPECT_TRUE(r.Overlaps(MbRect(4, 3, 5, 5)));
    EXPECT_FALSE(r.Overlaps(MbRect(4.1, 0, 5, 1)));
    EXPECT_FALSE(r.Overlaps(MbRect()));
    // The shared part spans x 2 to 4 and y 0 to 1.
    MbRect common = MbRect::Common(r, MbRect(2, -1, 9, 1));
    EXPECT_DOUBLE_EQ(common.x1, 2);
    EXPECT_DOUBLE_EQ(common.y2, 1);
    EXPECT_TRUE(MbRect::Common(r, MbRect(8, 8, 9, 9)).IsEmpty());
}

} // namespace
