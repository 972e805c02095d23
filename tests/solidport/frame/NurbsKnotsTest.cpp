/*
 * Checks the counting of repeated knots and the conversion of closed NURBS directions from their
 * clamped or repeated form. The conversion changes the net and knot arrays in place, so each test
 * builds its own and compares sizes and values afterwards. In these calls u belongs to the columns
 * of the net and v to its rows.
 */
#include "solidport/frame/NurbsKnots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

SArray<double> Knots(std::vector<double> values) {
    SArray<double> knots;
    for (double v : values) knots.Add(v);
    return knots;
}

std::vector<double> Values(const SArray<double>& knots) {
    return {knots.items, knots.items + knots.count};
}

// Knots are compared exactly, with no tolerance: 0 and 1e-15 make two runs of one. An empty list
// gives no runs.
TEST(FrameKnotMultiplicities, RunsOfExactlyEqualKnots) {
    const struct {
        std::vector<double> knots;
        std::vector<int> runs;
    } cases[] = {
        {{0, 0, 0, 0.5, 1, 1, 1}, {3, 1, 3}}, {{2}, {1}}, {{}, {}}, {{0, 1e-15}, {1, 1}},
        {{0, 0, 1, 1, 1, 1, 2}, {2, 4, 1}},
    };
    for (const auto& c : cases) {
        SArray<int> runs;
        runs.Add(99); // emptied first
        KnotMultiplicities(Knots(c.knots), runs);
        EXPECT_EQ(std::vector<int>(runs.items, runs.items + runs.count), c.runs);
    }
}

struct Net {
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    Net(uint32_t rows, uint32_t columns) {
        points.SetSize(rows, columns);
        weights.SetSize(rows, columns);
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t c = 0; c < columns; ++c) {
                points(r, c) = MbCartPoint3D(c, r, 0);
                // Every weight tells its row and column (for fewer than 100 columns), so a test
                // can see which cells survived.
                weights(r, c) = 1 + r * 100 + c;
            }
    }
};

TEST(FrameUnclampPeriodicNurbs, OpenDirectionsUnchanged) {
    Net net(4, 5);
    // Sizes that fit: 5 columns + degree 2 + 1 = 8 knots in u, 4 rows + degree 1 + 1 = 6 in v.
    SArray<double> u = Knots({0, 0, 0, 1, 2, 3, 3, 3}), v = Knots({0, 0, 1, 2, 3, 3});
    UnclampPeriodicNurbs(net.points, net.weights, false, 2, u, false, 1, v);
    EXPECT_EQ(net.points.rowCount, 4u);
    EXPECT_EQ(net.points.columnCount, 5u);
    EXPECT_EQ(u.count, 8u);
    EXPECT_EQ(v.count, 6u);
}

TEST(FrameUnclampPeriodicNurbs, ClampedClosedDirectionGainsKnotsKeepsColumns) {
    Net net(2, 7);
    SArray<double> u = Knots({0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}), v;
    UnclampPeriodicNurbs(net.points, net.weights, true, 3, u, false, 0, v);
    EXPECT_EQ(net.points.columnCount, 7u);
    EXPECT_EQ(net.weights.columnCount, 7u);
    // As many knots as the degree are added at the end, each an inner knot moved on by the period
    // of 4: 1, 2 and 3 give 5, 6 and 7.
    EXPECT_EQ(Values(u), (std::vector<double>{0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4, 5, 6, 7}));
}

TEST(FrameUnclampPeriodicNurbs, UniformClosedDirectionLosesRepeatedRows) {
    Net net(6, 3);
    // 6 rows + degree 2 + 1 = 9 knots. The last two rows, as many as the degree, go, which leaves
    // 4, while the knots stay.
    SArray<double> v = Knots({0, 1, 2, 3, 4, 5, 6, 7, 8}), u;
    UnclampPeriodicNurbs(net.points, net.weights, false, 0, u, true, 2, v);
    EXPECT_EQ(net.points.rowCount, 4u);
    EXPECT_EQ(net.weights.rowCount, 4u);
    // Still 303, the weight first put in row 3, so the rows were dropped from the end.
    EXPECT_EQ(net.weights(3, 2), 1 + 300 + 2);
    EXPECT_EQ(v.count, 9u);
}

TEST(FrameUnclampPeriodicNurbs, SizesThatDoNotFitTheDegreeAreLeftAlone) {
    // Knots and nets from a damaged file: too few knots for the degree, or fewer rows than it.
    Net net(2, 2);
    // Three knots are too few for degree 3 in u. The 8 knots in v would suit 4 rows of degree 3,
    // but the net has only 2.
    SArray<double> u = Knots({0, 0, 1}), v = Knots({0, 1, 2, 3, 4, 5, 6, 7});
    UnclampPeriodicNurbs(net.points, net.weights, true, 3, u, true, 3, v);
    // Degrees of -1 and 0 must also leave everything as it was, even with both directions marked
    // closed.
    UnclampPeriodicNurbs(net.points, net.weights, true, -1, u, true, 0, v);
    EXPECT_EQ(net.points.rowCount, 2u);
    EXPECT_EQ(net.points.columnCount, 2u);
    EXPECT_EQ(u.count, 3u);
    EXPECT_EQ(v.count, 8u);
}

} // namespace
