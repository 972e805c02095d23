// Directions of any length, as some writers give them: the schema normalises a DIRECTION, and a
// line's parameter runs at its vector's magnitude along it. A block written so comes in at its
// closed-form volume; a direction of no length is refused with its number.

#include "tests/solidport/step_model/StepImport.h"

#include "solidport/frame/Resources.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Triple = std::array<double, 3>;

// Generates the text of a STEP block whose DIRECTION records carry chosen lengths, then feeds it
// to the import. Block collects records through Instances, which hands back each record's number
// so that later records can refer to it. Vertices come first, then planes, edges with their
// curves, and the faces that use those edges, since each stage needs the numbers of the one
// before. One test expects the volume of the sides below for each list of lengths; the other gives
// a single direction zero length and looks for its number in the log.
constexpr double kA = 10, kB = 20, kC = 30;

Triple Sub(const Triple& a, const Triple& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double Dot(const Triple& a, const Triple& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// Right-handed, so the order of the arguments decides the sign; Block relies on this for the
// second axis of each plane.
Triple Cross(const Triple& a, const Triple& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Writes numbered instances.
class Instances {
public:
    // Numbers start at 1 and rise by one per record. A nested call finishes first, so a record
    // built from another's number always comes after it.
    int Add(const std::string& record) {
        text_ << '#' << ++count_ << '=' << record << ";\n";
        return count_;
    }
    // Gives a reference list without its parentheses: 3 and 7 become "#3,#7", and an empty list
    // gives an empty string.
    std::string Numbers(const std::vector<int>& ids) const {
        std::string out;
        for (int id : ids) out += (out.empty() ? "#" : ",#") + std::to_string(id);
        return out;
    }
    // Seventeen significant digits let a double survive the trip through text, so rounding in the
    // file cannot blur the volume check.
    static std::string Reals(const double* values, int n, double scale = 1.0) {
        std::ostringstream out;
        out.precision(17);
        for (int i = 0; i < n; ++i) out << (i ? "," : "") << values[i] * scale;
        return out.str();
    }
    std::string Text() const { return text_.str(); }
    int Count() const { return count_; }

private:
    std::ostringstream text_;
    int count_ = 0;
};

// A 10 x 20 x 30 mm block whose faces are planes and whose edges are surface curves: a LINE in
// space and a LINE on each of the edge's two planes. Every DIRECTION is written at another length,
// in turn the lengths of scales. zeroDirection: the DIRECTION written with this ordinal (counted
// from 1, 0 for none) has no length; its instance number goes to zeroNumber.
std::string Block(const std::vector<double>& scales, int zeroDirection = 0, int* zeroNumber = nullptr) {
    Instances f;
    // Reaches 48 for a whole block: two for each of the 6 planes and three for each of the 12
    // edges.
    int directions = 0;
    const auto direction = [&](const double* ratios, int n) {
        // The count goes up before it picks a scale, so with four scales the first direction takes
        // scales[1] and the fourth takes scales[0]. All ratios share one factor, which changes the
        // length but not the heading.
        const double scale =
            ++directions == zeroDirection ? 0.0 : scales[std::size_t(directions) % scales.size()];
        const int id = f.Add("DIRECTION('',(" + Instances::Reals(ratios, n, scale) + "))");
        // An ordinal beyond the directions written never matches and leaves the caller's variable
        // as it was.
        if (directions == zeroDirection && zeroNumber) *zeroNumber = id;
        return id;
    };
    const auto point = [&](const double* p, int n) {
        return f.Add("CARTESIAN_POINT('',(" + Instances::Reals(p, n) + "))");
    };
    const int unit = f.Add("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.))");
    const int context = f.Add("(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#" +
                              std::to_string(unit) + "))REPRESENTATION_CONTEXT('',''))");
    // The curves on the planes live in this two-dimensional parameter space, apart from the
    // millimetre context of the solid.
    const int plane2D = f.Add("(GEOMETRIC_REPRESENTATION_CONTEXT(2)PARAMETRIC_REPRESENTATION_CONTEXT()"
                              "REPRESENTATION_CONTEXT('',''))");
    // Bits 0, 1 and 2 of the corner number choose the far side in x, y and z: corner 5 is (10, 0,
    // 30).
    const auto corner = [](int c) { return Triple{(c & 1) * kA, (c >> 1 & 1) * kB, (c >> 2 & 1) * kC}; };
    std::map<int, int> vertices;
    // Each point is added just before its vertex: corner 0 gives #4 and #5, after the three
    // records above.
    for (int c = 0; c < 8; ++c)
        vertices[c] = f.Add("VERTEX_POINT('',#" + std::to_string(point(corner(c).data(), 3)) + ")");
    // The faces: each side of the block, its corners in a cycle about its outward normal.
    struct Face {
        std::vector<int> corners;
        // The plane's own frame, kept to turn points in space into its two parameters.
        Triple origin, x, y;
        int plane;
    };
    std::vector<Face> faces;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // The other two axes in cyclic order, so that u cross v points along the positive
            // axis.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Face face;
            // Runs counter-clockwise seen from the positive axis. For axis 0 and side 1 the
            // corners are 1, 3, 7, 5.
            for (const auto& [s, t] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}})
                face.corners.push_back(side << axis | s << u | t << v);
            Triple normal{}, x{};
            normal[std::size_t(axis)] = side ? 1 : -1;
            x[std::size_t(u)] = 1;
            // The near side faces the other way, so its cycle is reversed: for axis 0, corners 0,
            // 2, 6, 4 become 0, 4, 6, 2. Taking v as the first axis makes the second one u, which
            // keeps the face in the positive quarter of its frame.
            if (!side) std::swap(face.corners[1], face.corners[3]), x = Triple{}, x[std::size_t(v)] = 1;
            face.origin = corner(face.corners[0]);
            face.x = x;
            face.y = Cross(normal, x);
            const int placement =
                f.Add("AXIS2_PLACEMENT_3D('',#" + std::to_string(point(face.origin.data(), 3)) + ",#" +
                      std::to_string(direction(normal.data(), 3)) + ",#" +
                      std::to_string(direction(x.data(), 3)) + ")");
            face.plane = f.Add("PLANE('',#" + std::to_string(placement) + ")");
            faces.push_back(face);
        }
    // Keyed by the lower corner first; the loops below depend on that to tell an edge's sense.
    std::map<std::pair<int, int>, int> edges;
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b) {
            const int bits = a ^ b;
            // Corners joined by an edge differ in exactly one bit, which leaves 12 of the 28
            // pairs.
            if (bits != 1 && bits != 2 && bits != 4) continue;
            const Triple p = corner(a), d = Sub(corner(b), p);
            const double length = std::sqrt(Dot(d, d));
            const Triple along{d[0] / length, d[1] / length, d[2] / length};
            // The magnitude is not 1 and differs from the 0.5 used on the planes: a 10 mm edge
            // spans 4 in the space line's parameter and 20 in the plane line's.
            const int vector = f.Add("VECTOR('',#" + std::to_string(direction(along.data(), 3)) + ",2.5)");
            const int line =
                f.Add("LINE('',#" + std::to_string(point(p.data(), 3)) + ",#" + std::to_string(vector) + ")");
            std::vector<int> pcurves;
            for (const Face& face : faces) {
                const auto has = [&](int c) {
                    return std::find(face.corners.begin(), face.corners.end(), c) != face.corners.end();
                };
                // Two faces share both ends of an edge, so each surface curve gets two plane
                // curves.
                if (!has(a) || !has(b)) continue;
                // The edge's start and heading in the plane's frame. The edge lies in the plane,
                // so the projected heading is still of unit length before scaling.
                const double uv[2] = {Dot(Sub(p, face.origin), face.x), Dot(Sub(p, face.origin), face.y)};
                const double duv[2] = {Dot(along, face.x), Dot(along, face.y)};
                const int vector2D = f.Add("VECTOR('',#" + std::to_string(direction(duv, 2)) + ",0.5)");
                const int line2D =
                    f.Add("LINE('',#" + std::to_string(point(uv, 2)) + ",#" + std::to_string(vector2D) + ")");
                const int representation =
                    f.Add("DEFINITIONAL_REPRESENTATION('',(#" + std::to_string(line2D) + "),#" +
                          std::to_string(plane2D) + ")");
                pcurves.push_back(f.Add("PCURVE('',#" + std::to_string(face.plane) + ",#" +
                                        std::to_string(representation) + ")"));
            }
            const int curve = f.Add("SURFACE_CURVE('',#" + std::to_string(line) + ",(" + f.Numbers(pcurves) +
                                    "),.PCURVE_S1.)");
            edges[{a, b}] = f.Add("EDGE_CURVE('',#" + std::to_string(vertices[a]) + ",#" +
                                  std::to_string(vertices[b]) + ",#" + std::to_string(curve) + ",.T.)");
        }
    std::vector<int> advancedFaces;
    for (const Face& face : faces) {
        std::vector<int> uses;
        for (std::size_t i = 0; i < 4; ++i) {
            const int a = face.corners[i], b = face.corners[(i + 1) % 4];
            // Asked with count, because indexing a missing pair would insert it with number 0. In
            // the cycle 0, 4, 6, 2 the first two steps run forward, while 6 to 2 and 2 to 0 use
            // their edges reversed.
            const bool forward = edges.count({a, b}) != 0;
            uses.push_back(f.Add("ORIENTED_EDGE('',*,*,#" +
                                 std::to_string(forward ? edges[{a, b}] : edges[{b, a}]) +
                                 (forward ? ",.T.)" : ",.F.)")));
        }
        const int loop = f.Add("EDGE_LOOP('',(" + f.Numbers(uses) + "))");
        const int bound = f.Add("FACE_OUTER_BOUND('',#" + std::to_string(loop) + ",.T.)");
        // The plane's normal already points outward, hence the true sense flag.
        advancedFaces.push_back(f.Add("ADVANCED_FACE('',(#" + std::to_string(bound) + "),#" +
                                      std::to_string(face.plane) + ",.T.)"));
    }
    const int shell = f.Add("CLOSED_SHELL('',(" + f.Numbers(advancedFaces) + "))");
    const int solid = f.Add("MANIFOLD_SOLID_BREP('block',#" + std::to_string(shell) + ")");
    f.Add("ADVANCED_BREP_SHAPE_REPRESENTATION('',(#" + std::to_string(solid) + "),#" +
          std::to_string(context) + ")");
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('block','',(''),(''),'','','');"
           "\n"
           "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n" +
           f.Text() + "ENDSEC;\nEND-ISO-10303-21;\n";
}

TEST(StepDirections, ABlockWithDirectionsOfAnyLengthComesInAtItsVolume) {
    // The unit case is the baseline. The others mix lengths within one block, so the directions of
    // a single placement differ in length too.
    const struct {
        const char* name;
        std::vector<double> scales;
    } cases[] = {
        {"unit", {1.0}},
        {"long and short", {7.0, 0.04, 114.32, 0.5}},
        {"as short as a writer's rounding leaves them", {1.0e-9, 3.0, 1.0e-8, 0.2}},
        {"very long", {1.0e9, 1.0e6, 42.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectValidSolid(Block(c.scales), "block", kA * kB * kC, 1e-9);
    }
}

TEST(StepDirections, ADirectionOfNoLengthIsRefusedWithItsNumber) {
    // The first DIRECTION written is the first face's normal: that face is left out, and the line
    // names the direction.
    int zero = 0;
    TempStepFile file(Block({1.0}, 1, &zero), "block");
    // Shows that Block did reach the chosen direction; instance numbers start at 1.
    ASSERT_GT(zero, 0);
    StepImport import(file.path);
    EXPECT_FALSE(import.ok);
    char line[128];
    // The message text serves as the format, with the instance number filled in, so the test
    // follows the wording of the resource.
    std::snprintf(line, sizeof line, SolidportText(textStepNoDirection).c_str(), zero);
    const std::string log = import.LogText();
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // Named once, however often it is used.
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
}

} // namespace
