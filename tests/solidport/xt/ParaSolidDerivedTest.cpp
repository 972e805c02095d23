// Surfaces made from other nodes (swept, spun, offset, rolling-ball blends) and intersection
// curves rebuilt from their charts, read from hand-made nodes and checked against closed forms;
// solids on such surfaces checked by Open CASCADE.

#include "XtFile.h"
#include "tests/solidport/xt/XtTestSupport.h"

#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSurface.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/kernel/ProfileSolids.h"
#include "hostapi/kernel/occt/OcctBridge.h"
#include "solidport/xt/ParaSolidBSpline.h"
#include "solidport/xt/ParaSolidCurves.h"
#include "solidport/xt/ParaSolidSurfaces.h"
#include "solidport/xt/ParaSolidTopology.h"
#include "tests/hostapi/kernel/MeshVolume.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string header = "0 0 0 0 0 0 +";

MbCartPoint3D At(const MbSurface& s, double u, double v) {
    MbCartPoint3D p;
    s.PointOn(u, v, p);
    return p;
}

// The kernel point of a node's file parameters.
MbCartPoint3D AtFile(const ParaSolidSurface& node, double u, double v) {
    MbCartPoint p(u, v);
    if (node.parameterMatrix) p.Transform(*node.parameterMatrix);
    return At(*node.nodeSurface, p.x, p.y);
}

std::string Real(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g ", value);
    return text;
}

// A chart of n + 1 points of the circle of radius 10 mm about z at height 5 mm, closed (its first
// point repeated) or a quarter of it.
std::string ChartText(int index, int n, double baseScale, bool closed) {
    std::string text = "40 " + std::to_string(n + 1) + " " + std::to_string(index) + " 0 " + Real(baseScale) +
                       std::to_string(n + 1) + " .0001 .1 ??";
    for (int i = 0; i <= n; ++i) {
        const double a = (closed ? 2 * pi : pi / 2) * i / n;
        text += Real(0.01 * std::cos(a)) + Real(0.01 * std::sin(a)) + ".005 ";
    }
    return text;
}

// A cylinder of radius 10 mm about z and the plane z = 5 mm, nodes 2 and 3.
const std::string cylinderAndPlane =
    "51 2 " + header + "0 0 0 0 0 1 .01 1 0 0 50 3 " + header + "0 0 .005 0 0 1 1 0 0 ";

// The nut sample with its two cylinders (nodes 4 and 34) written as other surfaces: the node
// lines joined and each cylinder node replaced by make(index, header, fields, added), header
// being its header text up to the sense and fields its pvec, axis, radius and x_axis; the nodes
// make adds go before the terminator.
using CylinderAs = std::function<std::string(int index, const std::string& header,
                                             const std::vector<double>& f, std::string& added)>;
std::string NutWith(const CylinderAs& make) {
    const std::string text = XtFile::Sample("nut.x_t");
    // The lines after the transmit line (which the header reader takes as it is) are joined.
    const std::size_t transmitLine = text.find('\n', text.find("**END_OF_HEADER")) + 1;
    const std::size_t dataStart = text.find('\n', transmitLine) + 1;
    std::string data;
    for (char c : text.substr(dataStart))
        if (c != '\n' && c != '\r') data += c;
    std::string added;
    for (int index : {4, 34}) {
        const std::string key = "51 " + std::to_string(index) + " ";
        const std::size_t at = data.find(key);
        if (at == std::string::npos) {
            ADD_FAILURE() << key;
            return text;
        }
        std::istringstream in(data.substr(at + key.size()));
        std::string header;
        for (int i = 0; i < 6; ++i) {
            std::string h;
            in >> h;
            header += h + " ";
        }
        char sense = 0;
        in >> sense;
        header += sense;
        std::vector<double> fields(10);
        for (double& f : fields) in >> f;
        // The replacement ends with its own blank: the one after the last field goes with it.
        data.replace(at, key.size() + static_cast<std::size_t>(in.tellg()) + 1,
                     make(index, header, fields, added));
    }
    data.insert(data.rfind("1 0"), added);
    return text.substr(0, dataStart) + data;
}

ParaSolidTrimmedCurve* FindTrimmed(ReadNodes& nodes) {
    for (std::uint32_t i = 0; i < nodes.file.converter->records.count; ++i)
        if (auto* trimmed = dynamic_cast<ParaSolidTrimmedCurve*>(nodes.file.converter->records[i]))
            return trimmed;
    return nullptr;
}

std::uint32_t CountNodes(const XtFile& file, std::int32_t code) {
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < file.converter->records.count; ++i)
        n += static_cast<ParaSolidBase*>(file.converter->records[i])->Code() == code;
    return n;
}

std::string Reals(std::initializer_list<double> values) {
    std::string text;
    for (double v : values) text += Real(v);
    return text;
}

} // namespace

// Extrusions and revolutions of lines and circles are planes, cylinders and cones; the parameter
// matrices carry file parameters (metres) to kernel points.
TEST(ParaSolidDerived, SweptAndSpun) {
    {
        // A line along x from (1, 0, 0) mm swept along z: the plane y = 0, (u, v) -> (1 + u, 0, v).
        ReadNodes n("67 1 " + header + "2 0 0 1 0 30 2 " + header + ".001 0 0 1 0 0 ");
        auto* node = n.Get<ParaSolidSweptSurf>(1, 1006);
        ASSERT_NE(node->nodeSurface, nullptr);
        const MbCartPoint3D p = AtFile(*node, 0.002, 0.003);
        EXPECT_NEAR(p.x, 3, 1e-9);
        EXPECT_NEAR(p.y, 0, 1e-9);
        EXPECT_NEAR(p.z, 3, 1e-9);
        EXPECT_NEAR(AtFile(*node, -0.5, -0.2).z, -200, 1e-9);
    }
    {
        // A circle of radius 4 mm swept along a slanted direction: every point 4 mm from the axis
        // through the circle's centre along the sweep.
        ReadNodes n("67 1 " + header + "2 0 .6 .8 0 31 2 " + header + "0 0 0 0 .6 .8 1 0 0 .004 ");
        const MbSurface& s = *n.Get<ParaSolidSweptSurf>(1, 1006)->nodeSurface;
        for (double u : {0.0, 1.0, 4.0})
            for (double v : {-7.0, 0.0, 30.0}) {
                const MbCartPoint3D p = At(s, u, v);
                const MbVector3D w(p.x, p.y, p.z), a(0, 0.6, 0.8);
                EXPECT_NEAR((w - a * (w * a)).Length(), 4, 1e-9);
            }
    }
    {
        // A line from (10, 0, 0) mm rising at 45 degrees towards the axis z spun about it: the
        // cone r = 10 - z; a line parallel to the axis: the cylinder r = 10.
        ReadNodes cone("68 1 " + header + "2 0 0 0 0 0 1 ?????0 30 2 " + header +
                       ".01 0 0 -.707106781186548 0 .707106781186548 ");
        ReadNodes cylinder("68 1 " + header + "2 0 0 0 0 0 1 ?????0 30 2 " + header + ".01 0 0 0 0 1 ");
        for (double u : {0.0, 0.003, 0.009})
            for (double v : {0.0, 2.0, 5.0}) {
                const MbCartPoint3D p = AtFile(*cone.Get<ParaSolidSpunSurf>(1, 1006), u, v);
                EXPECT_NEAR(std::hypot(p.x, p.y), 10 - p.z, 1e-9);
                const MbCartPoint3D q = AtFile(*cylinder.Get<ParaSolidSpunSurf>(1, 1006), u, v);
                EXPECT_NEAR(std::hypot(q.x, q.y), 10, 1e-9);
                EXPECT_NEAR(q.z, u * 1000, 1e-9);
            }
    }
    {
        // A profile whose start lies on the axis, given as start and start_param with a null end:
        // a half circle from the pole (0, 0, 10) mm spun to a sphere.
        ReadNodes n("68 1 " + header + "2 0 0 0 0 0 1 0 0 .01 ?0 ??0 31 2 " + header +
                    "0 0 0 0 1 0 0 0 1 .01 ");
        const MbSurface& s = *n.Get<ParaSolidSpunSurf>(1, 1006)->nodeSurface;
        EXPECT_NEAR(s.GetUMin(), 0, 1e-12);
        EXPECT_TRUE(s.GetPoleUMin());
        for (double u : {0.0, 1.0, 3.0})
            for (double v : {0.0, 4.0}) {
                const MbCartPoint3D p = At(s, u, v);
                EXPECT_NEAR(std::hypot(p.x, p.y, p.z), 10, 1e-9);
            }
    }
}

// An offset of a revolution whose offset profile passes through the axis keeps the larger part of
// the profile's range, from the axis on; other offsets lie at their distance from the basis.
TEST(ParaSolidDerived, Offsets) {
    {
        // The cone r = 10 - z spun from a profile 13 mm long that stops short of the axis (it would
        // meet it after 10 sqrt(2) mm). Offset 2 mm inwards the profile meets the axis after
        // 10 sqrt(2) - 2 mm: the larger part, up to there, is kept and ends on the axis. Offset
        // outwards it never meets the axis and keeps its whole range.
        const double root = (std::sqrt(200.0) - 2) / 13;
        int trimmed = 0;
        for (const char* distance : {".002", "-.002"}) {
            SCOPED_TRACE(distance);
            ReadNodes n("60 1 " + header + "VT2 " + distance + " 0 68 2 " + header +
                        "3 0 0 0 0 0 1 ?????0 133 3 " + header + "4 .01 0 0 " +
                        Real(0.01 - 0.013 / std::sqrt(2.0)) + "0 " + Real(0.013 / std::sqrt(2.0)) +
                        "??30 4 " + header + ".01 0 0 -.707106781186548 0 .707106781186548 ");
            const MbSurface& s = *n.Get<ParaSolidOffsetSurf>(1, 1006)->nodeSurface;
            EXPECT_NEAR(s.GetUMin(), 0, 1e-12);
            if (s.GetUMax() < 1 - 1e-9) {
                ++trimmed;
                EXPECT_NEAR(s.GetUMax(), root, 1e-9);
                const MbCartPoint3D p = At(s, s.GetUMax(), 1.0);
                EXPECT_NEAR(std::hypot(p.x, p.y), 0, 1e-7);
            }
        }
        EXPECT_EQ(trimmed, 1);
    }
    {
        // An offset over a basis of sense '-' goes the other way along the kernel's normal.
        for (const char* sense : {"+", "-"}) {
            SCOPED_TRACE(sense);
            ReadNodes n("60 1 " + header + "VT2 .003 0 51 2 0 0 0 0 0 0 " + sense + "0 0 0 0 0 1 .01 1 0 0 ");
            const MbSurface& s = *n.Get<ParaSolidOffsetSurf>(1, 1006)->nodeSurface;
            const MbCartPoint3D p = At(s, 1.0, 4.0);
            EXPECT_NEAR(std::hypot(p.x, p.y), sense[0] == '+' ? 13 : 7, 1e-9);
        }
    }
}

// A rolling-ball blend (node 1) of the floor z = 0 and the wall x = 0 with a line spine r0 above the
// floor and r1 off the wall, in metres.
std::string FloorWallBlend(double r0, double r1) {
    return "56 1 " + header + "R2 3 4 " + Real(r0) + Real(r1) + "1 1 0 0 0 0 50 2 " + header +
           "0 0 0 0 0 1 1 0 0 50 3 " + header + "0 0 0 1 0 0 0 1 0 30 4 " + header + Real(r1) + "0 " +
           Real(r0) + "0 1 0 ";
}

// A rolling-ball blend of the floor z = 0 and the wall x = 0 with a line spine at (r, y, r): a
// quarter of the cylinder of radius r about the spine, its edges on the two planes; its bounds,
// its limits, and a ball on one support.
TEST(ParaSolidDerived, BlendedEdge) {
    const double r = 3;
    ReadNodes n(FloorWallBlend(.003, .003));
    const MbSurface* s = n.Get<ParaSolidBlendedEdge>(1, 1006)->nodeSurface;
    ASSERT_NE(s, nullptr);
    for (int i = 0; i <= 10; ++i)
        for (double v : {0.0, 0.5, 1.0}) {
            const MbCartPoint3D p = At(*s, s->GetUMin() + (s->GetUMax() - s->GetUMin()) * i / 10, v);
            EXPECT_NEAR(std::hypot(p.x - r, p.z - r), r, 1e-6);
            EXPECT_NEAR(p.y, v * 1000, 1e-6);
        }
    const MbCartPoint3D a = At(*s, s->GetUMin(), 0.2), b = At(*s, s->GetUMax(), 0.2);
    EXPECT_NEAR(std::min(std::fabs(a.x), std::fabs(a.z)) + std::min(std::fabs(b.x), std::fabs(b.z)), 0, 1e-6);
    EXPECT_NEAR(std::hypot(a.x - b.x, a.z - b.z), r * std::sqrt(2.0), 1e-6);
    // Its bounds: the rays from the spine through the contact with the floor (boundary 0) and with
    // the wall (1), v the distance beyond the contact; a bound on a plane gets no surface.
    ReadNodes bounds("59 5 " + header + "0 1 59 6 " + header + "1 1 59 7 " + header + "0 2 56 1 " + header +
                     "R2 3 4 .003 .003 1 1 0 0 0 0 50 2 " + header + "0 0 0 0 0 1 1 0 0 50 3 " + header +
                     "0 0 0 1 0 0 0 1 0 30 4 " + header + ".003 0 .003 0 1 0 ");
    for (int boundary : {0, 1}) {
        const MbSurface* b = bounds.Get<ParaSolidBlendBound>(5 + boundary, 1006)->nodeSurface;
        ASSERT_NE(b, nullptr);
        for (double v : {-1.0, 0.0, 2.0}) {
            const MbCartPoint3D p = At(*b, 0.4, v);
            const MbCartPoint3D expected =
                boundary == 0 ? MbCartPoint3D(r, 400, -v) : MbCartPoint3D(-v, 400, r);
            EXPECT_LT(p.DistanceToPoint(expected), 1e-6) << boundary << " " << v;
        }
    }
    EXPECT_EQ(bounds.Get<ParaSolidBlendBound>(7, 1006)->nodeSurface, nullptr);
    // Limits at y = 2 mm and 8 mm cut the spine there.
    ReadNodes limited("56 1 " + header + "R2 3 4 .003 .003 1 1 0 0 5 6 50 2 " + header +
                      "0 0 0 0 0 1 1 0 0 50 3 " + header + "0 0 0 1 0 0 0 1 0 30 4 " + header +
                      ".003 0 .003 0 1 0 41 1 5 L.003 .002 .003 " + "41 1 6 L.003 .008 .003 ");
    const MbSurface* cut = limited.Get<ParaSolidBlendedEdge>(1, 1006)->nodeSurface;
    ASSERT_NE(cut, nullptr);
    EXPECT_NEAR(At(*cut, cut->GetUMin(), cut->GetVMin()).y, 2, 1e-6);
    EXPECT_NEAR(At(*cut, cut->GetUMax(), cut->GetVMax()).y, 8, 1e-6);
    // A ball on the floor alone ('E', its second support without a surface) turns wholly about the
    // spine from its contact; 'R' needs both supports.
    for (const char type : {'E', 'R'}) {
        ReadNodes one("56 1 " + header + type + "2 9 4 .003 .003 1 1 0 0 0 0 50 2 " + header +
                      "0 0 0 0 0 1 1 0 0 30 4 " + header + ".003 0 .003 0 1 0 ");
        const MbSurface* ball = one.Get<ParaSolidBlendedEdge>(1, 1006)->nodeSurface;
        if (type == 'R') {
            EXPECT_EQ(ball, nullptr);
            continue;
        }
        ASSERT_NE(ball, nullptr);
        EXPECT_NEAR(ball->GetUMax() - ball->GetUMin(), 2 * pi, 1e-9);
        for (int i = 0; i <= 8; ++i) {
            const MbCartPoint3D p =
                At(*ball, ball->GetUMin() + (ball->GetUMax() - ball->GetUMin()) * i / 8, 0.5);
            EXPECT_NEAR(std::hypot(p.x - r, p.z - r), r, 1e-6);
        }
        const MbCartPoint3D contact = At(*ball, 0.0, 0.5);
        EXPECT_LT(contact.DistanceToPoint(MbCartPoint3D(r, 500, 0)), 1e-6);
    }
}

// A ball 3 mm above the floor z = 0 and off the wall x = 0, its floor written with either sense
// (the range measured along the floor's normal as that sense turns it): at the floor the blend's
// normal is the floor's as the file turns it, whichever side the ball lies on.
TEST(ParaSolidDerived, BlendedEdgeNormalContinuesItsFirstSupportsAsTurned) {
    struct Case {
        char floorSense;
        double range; // metres, along the turned normal
        double normalZ;
    };
    for (const Case c : {Case{'+', .003, 1.0}, Case{'-', -.003, -1.0}}) {
        SCOPED_TRACE(c.floorSense);
        ReadNodes n("56 1 " + header + "R2 3 4 " + Real(c.range) + ".003 1 1 0 0 0 0 50 2 0 0 0 0 0 0 " +
                    c.floorSense + "0 0 0 0 0 1 1 0 0 50 3 " + header + "0 0 0 1 0 0 0 1 0 30 4 " + header +
                    ".003 0 .003 0 1 0 ");
        const MbSurface* s = n.Get<ParaSolidBlendedEdge>(1, 1006)->nodeSurface;
        ASSERT_NE(s, nullptr);
        // The first contact is where the section starts, u = 0.
        const MbCartPoint3D contact = At(*s, 0.0, 0.5);
        EXPECT_LT(contact.DistanceToPoint(MbCartPoint3D(3, 500, 0)), 1e-6);
        MbVector3D normal;
        s->Normal(0.0, 0.5, normal);
        EXPECT_NEAR(normal.z, c.normalZ, 1e-6);
    }
}

// A spine 2 mm above the floor z = 0 and 4 mm from the wall x = 0 (ranges of 2 and 4 mm): the
// section touches the floor at (4, y, 0) and the wall at (0, y, 2), and in between keeps the
// distances f from the floor and g from the wall on the ellipse (g/4 - 1)^2 + (f/2 - 1)^2 = 1.
TEST(ParaSolidDerived, BlendedEdgeOfUnequalRanges) {
    ReadNodes n(FloorWallBlend(.002, .004));
    const MbSurface* s = n.Get<ParaSolidBlendedEdge>(1, 1006)->nodeSurface;
    ASSERT_NE(s, nullptr);
    for (int i = 0; i <= 12; ++i)
        for (double v : {0.0, 0.4, 1.0}) {
            const MbCartPoint3D p = At(*s, s->GetUMin() + (s->GetUMax() - s->GetUMin()) * i / 12, v);
            const double f = p.z, g = p.x;
            EXPECT_NEAR((g / 4 - 1) * (g / 4 - 1) + (f / 2 - 1) * (f / 2 - 1), 1, 1e-9) << i << " " << v;
            EXPECT_GT(f, -1e-9);
            EXPECT_GT(g, -1e-9);
            EXPECT_NEAR(p.y, v * 1000, 1e-6);
        }
    // Each end lies on one support and touches it: the normal is the support's.
    for (double u : {s->GetUMin(), s->GetUMax()}) {
        const MbCartPoint3D p = At(*s, u, 0.5);
        MbVector3D normal;
        s->Normal(u, 0.5, normal);
        const bool floor = std::fabs(p.z) < 1e-9;
        EXPECT_LT(MbVector3D(p, floor ? MbCartPoint3D(4, 500, 0) : MbCartPoint3D(0, 500, 2)).Length(), 1e-9);
        EXPECT_NEAR(std::fabs(floor ? normal.z : normal.x), 1, 1e-6);
    }
}

// Intersection curves from charts: a closed chart with one limit 'H' gives the closed circle
// within the chordal error, an open one with a limit 'T' runs through its special point; a chart
// of 40 segments over a parameter range of 2 is widened to 5 (scale 2.5); a chart whose points all
// share one parameter builds nothing; a trimmed curve on an intersection is its piece.
TEST(ParaSolidDerived, Intersections) {
    {
        ReadNodes n("38 1 " + header + "2 3 4 5 5 " + cylinderAndPlane + ChartText(4, 40, 1, true) +
                    "41 1 5 H.01 0 .005 ");
        auto* node = n.Get<ParaSolidIntersection>(1, 1008);
        const MbCurve3D* c = node->kernelCurve;
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->IsClosed());
        for (int k = 0; k <= 200; ++k) {
            MbCartPoint3D p;
            c->PointOn(c->GetTMin() + (c->GetTMax() - c->GetTMin()) * k / 200, p);
            EXPECT_NEAR(std::hypot(p.x, p.y), 10, 0.1);
            EXPECT_NEAR(p.z, 5, 1e-9);
        }
    }
    {
        ReadNodes n("38 1 " + header + "2 3 4 5 6 " + cylinderAndPlane + ChartText(4, 40, 50, false) +
                    "41 2 5 T.00999 -.0005 .005 .01 0 .005 41 1 6 L0 .01 .005 ");
        auto* node = n.Get<ParaSolidIntersection>(1, 1008);
        const MbCurve3D* c = node->kernelCurve;
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->IsClosed());
        EXPECT_NEAR(node->parameterScale, 0.001 * 2.5, 1e-15);
        EXPECT_NEAR(c->GetTMax() - c->GetTMin(), 5 * (1 + 0.05 / 40 * 0), 0.2);
        MbCartPoint3D p;
        c->PointOn(c->GetTMin(), p);
        EXPECT_NEAR(p.x, 9.99, 1e-9);
        EXPECT_NEAR(p.y, -0.5, 1e-9);
        c->PointOn(c->GetTMax(), p);
        EXPECT_NEAR(p.y, 10, 1e-9);
    }
    {
        ReadNodes n("38 1 " + header + "2 3 4 5 5 " + cylinderAndPlane + ChartText(4, 40, 0, true) +
                    "41 1 5 H.01 0 .005 ");
        EXPECT_EQ(n.Get<ParaSolidIntersection>(1, 1008)->kernelCurve, nullptr);
    }
    {
        ReadNodes n("133 7 " + header + "1 0 .01 .005 -.01 0 .005 ??38 1 " + header + "2 3 4 5 5 " +
                    cylinderAndPlane + ChartText(4, 40, 1, true) + "41 1 5 H.01 0 .005 ");
        const MbCurve3D* c = n.Get<ParaSolidTrimmedCurve>(7, 1008)->kernelCurve;
        ASSERT_NE(c, nullptr);
        MbCartPoint3D p;
        c->PointOn(c->GetTMin(), p);
        EXPECT_NEAR(p.y, 10, 1e-6);
        c->PointOn(c->GetTMax(), p);
        EXPECT_NEAR(p.x, -10, 1e-6);
        c->PointOn(0.5 * (c->GetTMin() + c->GetTMax()), p);
        EXPECT_NEAR(p.x, -10 * std::sqrt(0.5), 0.01);
        EXPECT_NEAR(p.y, 10 * std::sqrt(0.5), 0.01);
    }
}

// A coarse chart of four points along a quarter of where a cylinder of radius 10 mm about z meets
// a surface: the plane z = 5 mm (a circle) or a cylinder of the same radius about x (an ellipse
// in the plane x = z). A cubic through four points strays from both surfaces by thousandths of a
// millimetre; the curve is brought onto both, within the modeller's resolution, with far fewer
// points than the most the fit may take. Chart points that lie half a millimetre off the
// plane, beyond the chart's chordal error of 0.1 mm, keep the curve through them. The 2D curves
// of a curve brought onto the surfaces keep to it.
TEST(ParaSolidDerived, IntersectionOnCoarseChart) {
    struct Case {
        const char* name;
        std::string other; // node 3
        std::function<MbCartPoint3D(double a)> at;
        std::function<double(const MbCartPoint3D&)> off; // distance from the other surface
        bool refined;
    };
    const std::vector<Case> cases = {
        {"plane", "50 3 " + header + "0 0 .005 0 0 1 1 0 0 ",
         [](double a) { return MbCartPoint3D(10 * std::cos(a), 10 * std::sin(a), 5); },
         [](const MbCartPoint3D& p) { return std::fabs(p.z - 5); }, true},
        {"cylinder across", "51 3 " + header + "0 0 0 1 0 0 .01 0 1 0 ",
         [](double a) { return MbCartPoint3D(10 * std::cos(a), 10 * std::sin(a), 10 * std::cos(a)); },
         [](const MbCartPoint3D& p) { return std::fabs(std::hypot(p.y, p.z) - 10); }, true},
        {"plane aside", "50 3 " + header + "0 0 .005 0 0 1 1 0 0 ",
         [](double a) { return MbCartPoint3D(10 * std::cos(a), 10 * std::sin(a), 5.5); },
         [](const MbCartPoint3D& p) { return std::fabs(p.z - 5.5); }, false},
    };
    const int n = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string chart =
            "40 " + std::to_string(n + 1) + " 4 0 1 " + std::to_string(n + 1) + " .0001 .1 ??";
        std::vector<MbCartPoint3D> points;
        for (int i = 0; i <= n; ++i) {
            points.push_back(c.at(pi / 2 * i / n));
            chart += Reals({points.back().x * 0.001, points.back().y * 0.001, points.back().z * 0.001});
        }
        const MbCartPoint3D& s = points.front();
        const MbCartPoint3D& e = points.back();
        ReadNodes nodes("38 1 " + header + "2 3 4 5 6 51 2 " + header + "0 0 0 0 0 1 .01 1 0 0 " + c.other +
                        chart + "41 1 5 L" + Reals({s.x * 0.001, s.y * 0.001, s.z * 0.001}) + "41 1 6 L" +
                        Reals({e.x * 0.001, e.y * 0.001, e.z * 0.001}));
        const MbCurve3D* curve = nodes.Get<ParaSolidIntersection>(1, 1008)->kernelCurve;
        ASSERT_NE(curve, nullptr);
        double worst = 0, off = 0;
        for (int k = 0; k <= 300; ++k) {
            MbCartPoint3D p;
            curve->PointOn(curve->GetTMin() + (curve->GetTMax() - curve->GetTMin()) * k / 300, p);
            worst = std::max(worst, std::fabs(std::hypot(p.x, p.y) - 10));
            off = std::max(off, c.off(p));
        }
        if (c.refined) {
            EXPECT_LT(std::max(worst, off), 1e-5);
            // Its 2D curves keep to it on both surfaces.
            const auto& meet = static_cast<const MbSurfaceIntersectionCurve&>(*curve);
            for (int side = 0; side < 2; ++side) {
                const MbCurve* onSurface = side ? meet.GetCurveTwo() : meet.GetCurveOne();
                const MbSurface* surface = side ? meet.GetTwoSurfacePnt() : meet.GetOneSurfacePnt();
                ASSERT_TRUE(onSurface && surface);
                for (int k = 0; k <= 100; ++k) {
                    const double t = curve->GetTMin() + (curve->GetTMax() - curve->GetTMin()) * k / 100;
                    MbCartPoint3D p;
                    MbCartPoint uv;
                    curve->PointOn(t, p);
                    onSurface->PointOn(t, uv);
                    EXPECT_LT(At(*surface, uv.x, uv.y).DistanceToPoint(p), 1e-5) << side << " " << t;
                }
            }
            const MbCurve3D* space = static_cast<const MbSurfaceIntersectionCurve*>(curve)->GetSpaceCurve();
            ASSERT_NE(space, nullptr);
            ASSERT_EQ(space->IsA(), st_Nurbs3D);
            EXPECT_LT(static_cast<const MbNurbs3D*>(space)->GetPointsCount(), 40);
        } else {
            EXPECT_LT(off, 1e-9);
            EXPECT_LT(worst, 0.1);
        }
        for (const MbCartPoint3D& p : points) {
            double t = 0;
            ASSERT_TRUE(curve->NearPointProjection(p, t, false));
            MbCartPoint3D q;
            curve->PointOn(t, q);
            EXPECT_LT(p.DistanceToPoint(q), c.refined ? 1e-5 : 1e-9);
        }
    }
}

// Solids bounded by one face on a derived surface: a spun circle (a torus) and offsets of it, at
// 2 mm and at 0 (which come in as the spun circle grown by the offset); Open CASCADE finds them
// valid with the volumes of their closed forms, and again after they are written (as spun
// surfaces) and read back.
TEST(ParaSolidDerived, Solids) {
    const struct {
        const char* file;
        double volume;
        std::int32_t written;
    } cases[] = {
        {"spun_torus.x_t", 2 * pi * pi * 30 * 10 * 10, ParaSolidSpunSurf::code},
        {"offset_torus.x_t", 2 * pi * pi * 30 * 12 * 12, ParaSolidSpunSurf::code},
        {"offset_torus.x_t at distance 0", 2 * pi * pi * 30 * 10 * 10, ParaSolidSpunSurf::code},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string text = XtFile::Fixture(std::string(c.file).substr(0, std::string(c.file).find(' ')));
        if (std::string(c.file).find("distance 0") != std::string::npos) {
            const std::size_t at = text.find("+VT5 .002 ");
            ASSERT_NE(at, std::string::npos);
            text.replace(at, 10, "+VT5 0 ");
        }
        XtFile file(text);
        ASSERT_TRUE(file.Import()) << file.LogText();
        ASSERT_EQ(file.lumps.count, 1u);
        RoundTrip trip(file.lumps);
        ASSERT_TRUE(trip.written);
        ASSERT_TRUE(trip.imported) << trip.text;
        bool found = false;
        for (std::uint32_t i = 0; i < trip.back->converter->records.count; ++i)
            found =
                found || static_cast<ParaSolidBase*>(trip.back->converter->records[i])->Code() == c.written;
        EXPECT_TRUE(found);
        // Open CASCADE integrates these surfaces through their evaluators: no native counterpart.
        for (const SArray<MbLump>* lumps : {&file.lumps, &trip.back->lumps})
            EXPECT_TRUE(OneValidSolid(*lumps, c.volume, 1e-5));
    }
    // Every derived node kind beside a torus body (the fuzzer's seed): built where it can be, the
    // body's solid as before.
    XtFile file(XtFile::Fixture("derived_nodes.x_t"));
    ASSERT_TRUE(file.Import()) << file.LogText();
    ASSERT_EQ(file.lumps.count, 1u);
    EXPECT_NE(file.converter->FindNode(20, 1006), nullptr);
    EXPECT_NE(static_cast<ParaSolidCurve*>(file.converter->FindNode(33, 1008))->kernelCurve, nullptr);
}

// The nut's tube with its cylinders as circles swept along their axes, as lines spun about them,
// as offsets of cylinders (at 0 and 1 mm) and as offsets of swept circles: valid solids of the
// same volume as the nut read with its cylinders, and again after they are written and read back.
TEST(ParaSolidDerived, NutOfSweptAndSpunFaces) {
    if (!std::filesystem::is_directory(std::string(VELMAR_SAMPLES_DIR) + "/xt"))
        GTEST_SKIP() << "no sample files in " << VELMAR_SAMPLES_DIR;
    XtFile original(XtFile::Sample("nut.x_t"));
    ASSERT_TRUE(original.Import()) << original.LogText();
    double expected = 0, area = 0;
    ASSERT_TRUE(OcctBridge::MassProperties(*original.lumps[0].solid, expected, area));
    const CylinderAs swept = [](int index, const std::string& header, const std::vector<double>& f,
                                std::string& added) {
        const std::string section = std::to_string(900 + index);
        added += "31 " + section + " 0 0 0 0 0 0 +" +
                 Reals({f[0], f[1], f[2], f[3], f[4], f[5], f[7], f[8], f[9], f[6]});
        return "67 " + std::to_string(index) + " " + header + section + " " + Reals({f[3], f[4], f[5]}) +
               "0 ";
    };
    const CylinderAs spun = [](int index, const std::string& header, const std::vector<double>& f,
                               std::string& added) {
        // The line at the radius runs against the axis, so that the normal points outwards as
        // the cylinder's does.
        const std::string profile = std::to_string(900 + index);
        added += "30 " + profile + " 0 0 0 0 0 0 +" +
                 Reals({f[0] + f[6] * f[7], f[1] + f[6] * f[8], f[2] + f[6] * f[9], -f[3], -f[4], -f[5]});
        return "68 " + std::to_string(index) + " " + header + profile + " " +
               Reals({f[0], f[1], f[2], f[3], f[4], f[5]}) + "?????0 ";
    };
    // Offsets of a cylinder of the same radius (at distance 0) and of one a millimetre thinner.
    const auto offset = [](double distance) {
        return [distance](int index, const std::string& header, const std::vector<double>& f,
                          std::string& added) {
            const std::string basis = std::to_string(900 + index);
            added += "51 " + basis + " 0 0 0 0 0 0 +" +
                     Reals({f[0], f[1], f[2], f[3], f[4], f[5], f[6] - distance, f[7], f[8], f[9]});
            return "60 " + std::to_string(index) + " " + header + "VT" + basis + " " + Reals({distance}) +
                   "0 ";
        };
    };
    // Offsets, a millimetre out, of a circle a millimetre thinner swept along the axis: the circle
    // as a circle or as a closed rational B-curve (nine vertices on the square about it).
    const auto offsetOfSwept = [](bool spline) {
        return [spline](int index, const std::string& header, const std::vector<double>& f,
                        std::string& added) {
            const double d = .001, r = f[6] - d;
            const std::string section = std::to_string(900 + index), sweep = std::to_string(800 + index);
            if (!spline) {
                added += "31 " + section + " 0 0 0 0 0 0 +" +
                         Reals({f[0], f[1], f[2], f[3], f[4], f[5], f[7], f[8], f[9], r});
            } else {
                const MbVector3D axis(f[3], f[4], f[5]), x(f[7], f[8], f[9]), y = axis | x;
                const double w = std::sqrt(0.5),
                             corners[9][2] = {{1, 0},   {1, 1},  {0, 1},  {-1, 1}, {-1, 0},
                                              {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
                std::string vertices;
                for (int k = 0; k < 9; ++k) {
                    const double weight = k % 2 ? w : 1.0;
                    const MbVector3D p = (x * corners[k][0] + y * corners[k][1]) * r;
                    vertices +=
                        Reals({(f[0] + p.x) * weight, (f[1] + p.y) * weight, (f[2] + p.z) * weight, weight});
                }
                const std::string nurbs = std::to_string(700 + index), points = std::to_string(600 + index),
                                  mult = std::to_string(500 + index), knots = std::to_string(400 + index);
                added += "134 " + section + " 0 0 0 0 0 0 +" + nurbs + " 0 136 " + nurbs +
                         " 2 9 4 5 1 FTT1 " + points + " " + mult + " " + knots + " 45 36 " + points + " " +
                         vertices + "127 5 " + mult + " 3 2 2 2 3 128 5 " + knots + " 0 .25 .5 .75 1 ";
            }
            added += "67 " + sweep + " 0 0 0 0 0 0 +" + section + " " + Reals({f[3], f[4], f[5]}) + "0 ";
            return "60 " + std::to_string(index) + " " + header + "VT" + sweep + " " + Reals({d}) + "0 ";
        };
    };
    const struct {
        const char* name;
        CylinderAs make;
        std::int32_t written; // the node the cylinders are written back as
        bool meshed;          // measured on a fine triangulation (rational B-spline sweeps)
    } cases[] = {
        {"swept", swept, ParaSolidSweptSurf::code, false},
        {"spun", spun, ParaSolidSpunSurf::code, false},
        // Offsets of cylinders come in as cylinders of the offset radius, of swept circles as the
        // circles grown.
        {"offset 0", offset(0), ParaSolidCylinder::code, false},
        {"offset 1", offset(.001), ParaSolidCylinder::code, false},
        {"offset of a swept circle", offsetOfSwept(false), ParaSolidSweptSurf::code, false},
        {"offset of a swept B-curve circle", offsetOfSwept(true), ParaSolidSweptSurf::code, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XtFile file(NutWith(c.make));
        ASSERT_TRUE(file.Import()) << file.LogText();
        ASSERT_EQ(file.lumps.count, 1u);
        const MbSolid& solid = *file.lumps[0].solid;
        EXPECT_EQ(solid.GetShell()->GetFacesCount(), 4u);
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
        double volume = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(solid, volume, area));
        if (c.meshed) volume = MeshVolume(solid, 0.002);
        EXPECT_NEAR(volume, expected, (c.meshed ? 1e-4 : 1e-5) * expected);
        // Written with its swept or spun surfaces and read again: the same solid.
        RoundTrip trip(file.lumps);
        ASSERT_TRUE(trip.written);
        ASSERT_TRUE(trip.imported) << trip.text;
        EXPECT_EQ(CountNodes(*trip.back, c.written), 2u);
        ASSERT_EQ(trip.back->lumps.count, 1u);
        const MbSolid& again = *trip.back->lumps[0].solid;
        EXPECT_TRUE(OcctBridge::CheckSolid(again, &reason)) << reason;
        double volumeAgain = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(again, volumeAgain, area));
        if (c.meshed) volumeAgain = MeshVolume(again, 0.002);
        EXPECT_NEAR(volumeAgain, volume, (c.meshed ? 1e-4 : 1e-6) * volume);
    }
}

// Solids whose face going round an axis lies on an offset surface: a truncated cone's side on the
// offset of a cone, and the side of a ring turned from a profile with a free (cubic) side on the
// offset of the revolution of that cubic. Each face is moved onto the offset through the same
// points, written (an offset node over its basis) and read: a valid solid with the volume of its
// closed form, the ring's summed along the offset cubic; the cone's face comes in on a cone.
TEST(ParaSolidDerived, OffsetFacesGoingRound) {
    const MbPlacement3D place(MbCartPoint3D(3, -2, 7), MbVector3D(1, 2, 2), MbVector3D(2, -1, 0));
    // Truncated cone: radius 12 at the base, 5 at the top, 20 high; its side 2 mm off its basis.
    const double r0 = 12, r1 = 5, h = 20, coneOffset = 2;
    // Ring: from 4 off the axis to the side, 10 high; the side 1.5 mm out of the cubic from (9, 0)
    // to (14, 10) whose inner vertices (9, 10/3) and (14, 20/3) make its ends upright and its
    // height run with its parameter.
    const double inner = 4, low = 9, high = 14, tall = 10, d = 1.5;
    const auto offsetCubic = [&](double t) {
        const double x = (1 - t) * (1 - t) * (1 + 2 * t) * low + t * t * (3 - 2 * t) * high,
                     dx = 6 * t * (1 - t) * (high - low), length = std::hypot(dx, tall);
        return MbCartPoint(x + d * tall / length, t * tall - d * dx / length);
    };
    // The ring as frusta between close points of the offset cubic, less the hole.
    constexpr int pieces = 20000;
    double ring = -pi * inner * inner * tall;
    for (int k = 0; k < pieces; ++k) {
        const MbCartPoint a = offsetCubic(double(k) / pieces), b = offsetCubic(double(k + 1) / pieces);
        ring += pi * (a.x * a.x + a.x * b.x + b.x * b.x) / 3 * (b.y - a.y);
    }
    const std::vector<ProfileCorner> profile = {
        {MbCartPoint(inner, 0)},
        {MbCartPoint(low + d, 0), 0.0, {MbCartPoint(low + d, tall / 3), MbCartPoint(high + d, 2 * tall / 3)}},
        {MbCartPoint(high + d, tall)},
        {MbCartPoint(inner, tall)}};
    // The distance of a point from the ring's axis (the placement's Y).
    const auto fromAxis = [&](const MbCartPoint3D& p) {
        double x = 0, y = 0, z = 0;
        place.PointProjection(p, x, y, z);
        return std::hypot(x, z);
    };
    // The offset of the basis, at the distance or against it, that runs through the carrier's points
    // at its first u.
    const auto throughCarrier = [](const MbSurface& carrier, const MbSurface& basis, double distance) {
        for (double sign : {1.0, -1.0}) {
            MbRef<MbSurface> offset(new MbOffsetSurface(basis, sign * distance, false));
            bool same = true;
            for (int k = 0; k <= 4; ++k) {
                const double v = carrier.GetVMin() + (carrier.GetVMax() - carrier.GetVMin()) * k / 4;
                same = same &&
                       At(*offset, carrier.GetUMin(), v).DistanceToPoint(At(carrier, carrier.GetUMin(), v)) <
                           1e-9;
            }
            if (same) return offset;
        }
        return MbRef<MbSurface>();
    };
    const struct {
        const char* name;
        MbSolid* solid;
        double volume;
        MbeSpaceType comesAs;
    } cases[] = {
        {"cone", CreateConeSolid(place, r0, r1, h), pi * h * (r0 * r0 + r0 * r1 + r1 * r1) / 3,
         st_ConeSurface},
        {"revolution of a cubic", CreateRevolvedSolid(place, profile, 2 * pi), ring, st_OffsetSurface},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.solid, nullptr);
        MbRef<MbSolid> held(c.solid);
        MbFace* face = nullptr;
        MbRef<MbSurface> offset;
        for (std::size_t i = 0; i < c.solid->GetShell()->GetFacesCount() && !face; ++i) {
            MbFace& f = *c.solid->GetShell()->GetFace(i);
            const MbSurface& carrier = f.GetSurface();
            if (carrier.IsA() == st_ConeSurface) {
                // The cone the offset leaves: moved along its axis and narrowed, by either sign.
                const auto& cone = static_cast<const MbConeSurface&>(carrier);
                const double slant = std::hypot(cone.GetHeight(), cone.GetIncrement());
                MbVector3D axis = cone.GetPlacement().axisZ;
                axis.Normalize();
                for (double sign : {1.0, -1.0}) {
                    MbPlacement3D moved = cone.GetPlacement();
                    moved.origin = moved.origin + axis * (sign * coneOffset * cone.GetIncrement() / slant);
                    const MbConeSurface basis(cone.GetRadius() - sign * coneOffset * cone.GetHeight() / slant,
                                              cone.GetAngle(), cone.GetHeight(), moved, cone.GetVMin(),
                                              cone.GetVMax());
                    if (!offset) offset = throughCarrier(carrier, basis, coneOffset);
                }
            } else if (carrier.IsA() == st_RevolutionSurface &&
                       fromAxis(At(carrier, carrier.GetUMin(), carrier.GetVMin())) > inner + 1) {
                // The cubic on the profile's plane, moved in by the offset.
                const auto& revolution = static_cast<const MbRevolutionSurface&>(carrier);
                MbRef<MbCurve3D> cubicCurve(revolution.GetProfile().Duplicate());
                MbVector3D out = place.GetAxisX();
                out.Normalize();
                cubicCurve->Move(out * -d);
                const MbRevolutionSurface basis(*cubicCurve, revolution.GetAxis(), carrier.GetVMin(),
                                                carrier.GetVMax(), false);
                offset = throughCarrier(carrier, basis, d);
            }
            if (offset) face = &f;
        }
        ASSERT_NE(face, nullptr);
        ASSERT_TRUE(face->ChangeCarrier(face->GetSurface(), *offset));
        SArray<MbLump> lumps(1, 1);
        lumps.Add(MbLump(nullptr, c.solid, MbMatrix3D()));
        RoundTrip trip(lumps);
        ASSERT_TRUE(trip.written);
        ASSERT_TRUE(trip.imported) << trip.text;
        EXPECT_EQ(CountNodes(*trip.back, ParaSolidOffsetSurf::code), 1u);
        ASSERT_TRUE(OneValidSolid(trip.back->lumps, c.volume));
        const MbSolid& again = *trip.back->lumps[0].solid;
        std::size_t on = 0;
        for (std::size_t i = 0; i < again.GetShell()->GetFacesCount(); ++i)
            on += again.GetShell()->GetFace(i)->GetSurface().IsA() == c.comesAs;
        EXPECT_EQ(on, 1u);
    }
}

// An intersection curve of a kernel edge between two exact surfaces written as its chart and
// limits and read back: within the chordal error of the curve, closed ('H', the first point
// repeated) or open ('L'), and with a special start ('T', two points) where the surfaces touch.
TEST(ParaSolidDerived, IntersectionWrittenAndRead) {
    MbRef<MbSolid> box(CreateBoxSolid(MbPlacement3D(), 1, 1, 1));
    const MbPlacement3D frame(MbCartPoint3D(), MbVector3D(1, 0, 0), MbVector3D(0, 1, 0), MbVector3D(0, 0, 1),
                              false);
    MbRef<MbSurface> cylinder(new MbCylinderSurface(10.0, 50.0, frame));
    MbRef<MbSurface> plane(new MbPlane(MbPlacement3D(MbCartPoint3D(0, 0, 5), MbVector3D(1, 0, 0),
                                                     MbVector3D(0, 1, 0), MbVector3D(0, 0, 1), false)));
    MbRef<MbSurface> sphere(new MbSphereSurface(10.0, frame));
    const MbCircle3D rim(MbPlacement3D(MbCartPoint3D(0, 0, 5), MbVector3D(1, 0, 0), MbVector3D(0, 1, 0),
                                       MbVector3D(0, 0, 1), false),
                         10.0);
    const MbCircle3D equator(frame, 10.0);
    const struct {
        const char* name;
        const MbSurface* first;
        const MbSurface* second;
        MbCurve3D* space;
        char startType;
    } cases[] = {
        {"closed", cylinder.get(), plane.get(), rim.Duplicate(), 'H'},
        {"open", cylinder.get(), plane.get(), rim.Trimmed(0.5, 2.5, 1), 'L'},
        {"touching at its ends", cylinder.get(), sphere.get(), equator.Trimmed(0.5, 2.5, 1), 'T'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MbRef<MbCurve3D> space(c.space);
        MbRef<MbSurfaceIntersectionCurve> curve(new MbSurfaceIntersectionCurve(*c.first, *c.second));
        ASSERT_TRUE(curve->Init(*space, nullptr, nullptr, 0));
        const std::string text = WrittenText([&](ParaSolidConverter& converter) {
            auto* body = new ParaSolidBody(*box, converter.GetCount(), 0, nullptr);
            AppendNode(converter, body);
            auto* node = new ParaSolidIntersection(*curve, converter.GetCount(), body->nodeIndex);
            AppendNode(converter, node);
            node->CreateFromModel(converter);
            ASSERT_NE(node->node_id, 0);
            // A trimmed curve over the intersection ends at the ends of its chart.
            auto* trimmed = new ParaSolidTrimmedCurve(converter.GetCount(), body->nodeIndex);
            AppendNode(converter, trimmed);
            trimmed->Complete(converter, *node, node->chartParams[0],
                              node->chartParams[node->chartParams.count - 1]);
            for (std::uint32_t i = 1; i < converter.records.count; ++i) {
                converter.records[i]->WriteRecordName(converter);
                converter.records[i]->WriteRecordData(converter);
            }
        });
        ReadNodes back(text);
        auto* node = back.Get<ParaSolidIntersection>(2, 1008);
        ASSERT_NE(node, nullptr);
        auto* start = back.Get<ParaSolidLimit>(node->start, 41);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->type, c.startType);
        EXPECT_EQ(start->hvec.size(), c.startType == 'T' ? 2u : 1u);
        EXPECT_EQ(node->start == node->end, c.startType == 'H');
        auto* chart = back.Get<ParaSolidChart>(node->chart, 40);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->chart_count, static_cast<std::int32_t>(chart->hvec.size()));
        if (c.startType == 'H') {
            EXPECT_EQ(chart->hvec.front().x, chart->hvec.back().x);
        }
        auto* trimmed = back.file.converter->records.count > 0 ? FindTrimmed(back) : nullptr;
        ASSERT_NE(trimmed, nullptr);
        EXPECT_EQ(XtPoint(trimmed->point_1).DistanceToPoint(XtPoint(chart->hvec.front())), 0.0);
        EXPECT_EQ(XtPoint(trimmed->point_2).DistanceToPoint(XtPoint(chart->hvec.back())), 0.0);
        ASSERT_NE(trimmed->kernelCurve, nullptr);
        MbCartPoint3D end;
        trimmed->kernelCurve->GetLimitPoint(1, end);
        EXPECT_LT(end.DistanceToPoint(XtPoint(chart->hvec.front())), Math3D::lengthEpsilon);
        const MbCurve3D* read = node->kernelCurve;
        ASSERT_NE(read, nullptr);
        const double chordal = chart->chordal_error * 1000;
        for (int k = 0; k <= 100; ++k) {
            MbCartPoint3D p;
            read->PointOn(read->GetTMin() + (read->GetTMax() - read->GetTMin()) * k / 100, p);
            double t = 0;
            ASSERT_TRUE(space->NearPointProjection(p, t));
            MbCartPoint3D q;
            space->PointOn(t, q);
            EXPECT_LE(MbVector3D(p, q).Length(), chordal);
        }
    }
}

// Edges of a box whose curves are intersections of the faces' planes, made from the 2D curves
// alone (no form of their own): written as intersection nodes with charts and read back as a
// valid box of the same volume, every edge within its chart's chordal error of the box's edge.
TEST(ParaSolidDerived, IntersectionEdgesOfASolid) {
    MbRef<MbSolid> box(CreateBoxSolid(MbPlacement3D(), 10, 20, 30));
    RPArray<MbCurveEdge> edges(12, 4);
    box->GetShell()->GetEdgesArray(edges);
    ASSERT_EQ(edges.count, 12u);
    std::vector<MbRef<MbCurve3D>> straight;
    const std::uint32_t changed = 4;
    for (std::uint32_t i = 0; i < changed; ++i) {
        MbCurveEdge& edge = *edges[i];
        const MbOrientedEdge* one = edge.GetUse(0);
        const MbOrientedEdge* two = edge.GetUse(1);
        ASSERT_TRUE(one && two && one->GetCurve2D() && two->GetCurve2D());
        straight.emplace_back(&edge.GetCurve());
        auto* curve =
            new MbSurfaceIntersectionCurve(one->GetFace()->GetSurface(), two->GetFace()->GetSurface());
        ASSERT_TRUE(curve->Init(one->GetCurve2D(), two->GetCurve2D(), 0));
        edge.ChangeCurve(*curve);
    }
    SArray<MbLump> lumps(1, 1);
    lumps.Add(MbLump(nullptr, box.get(), MbMatrix3D()));
    RoundTrip trip(lumps);
    ASSERT_TRUE(trip.written);
    ASSERT_TRUE(trip.imported) << trip.text;
    EXPECT_EQ(CountNodes(*trip.back, ParaSolidIntersection::code), changed);
    ASSERT_TRUE(OneValidSolid(trip.back->lumps, 6000.0, 1e-9));
    // Each rebuilt intersection lies on one of the box's edges.
    std::uint32_t rebuilt = 0;
    for (std::uint32_t i = 0; i < trip.back->converter->records.count; ++i) {
        auto* node = dynamic_cast<ParaSolidIntersection*>(trip.back->converter->records[i]);
        if (!node) continue;
        ASSERT_NE(node->kernelCurve, nullptr);
        auto* chart = FindNodeAs<ParaSolidChart>(*trip.back->converter, node->chart);
        ASSERT_NE(chart, nullptr);
        const double chordal = chart->chordal_error * 1000;
        const MbCurve3D& read = *node->kernelCurve;
        MbCartPoint3D a, b;
        read.GetLimitPoint(1, a);
        read.GetLimitPoint(2, b);
        for (const MbRef<MbCurve3D>& line : straight) {
            double ta = 0, tb = 0;
            MbCartPoint3D pa, pb;
            if (!line->NearPointProjection(a, ta) || !line->NearPointProjection(b, tb)) continue;
            line->PointOn(ta, pa);
            line->PointOn(tb, pb);
            if (pa.DistanceToPoint(a) > chordal || pb.DistanceToPoint(b) > chordal) continue;
            ++rebuilt;
            for (int k = 0; k <= 20; ++k) {
                MbCartPoint3D p, q;
                read.PointOn(read.GetTMin() + (read.GetTMax() - read.GetTMin()) * k / 20, p);
                double t = 0;
                ASSERT_TRUE(line->NearPointProjection(p, t, true));
                line->PointOn(t, q);
                EXPECT_LE(p.DistanceToPoint(q), chordal);
            }
            break;
        }
    }
    EXPECT_EQ(rebuilt, changed);
}

// Solids whose faces lie on derived surfaces, written and read back: a slot (swept half circles),
// a profile with a half circle turned a quarter turn and a whole turn (its arc written as the full
// circle, whose face, cut along a seam on reading, covers half of it) and a trapezoid turned a
// whole turn (spun faces, Pappus: the profile's moment about the axis times the angle), and a box
// with one edge rounded by a rolling-ball blend (written as a B-surface). Valid in Open CASCADE
// with the closed-form volume before and after, the rounded face at the radius from the blend's
// spine.
TEST(ParaSolidDerived, SolidsOnDerivedSurfaces) {
    const double r = 5, w = 20, h = 8;
    const double a = 20, b = 30, c = 10, f = 4;
    // The slot runs clockwise; the half circle of the turned profile reaches x = 25.
    const std::vector<ProfileCorner> slot = {
        {MbCartPoint(0, -5), -pi}, {MbCartPoint(0, 5)}, {MbCartPoint(20, 5), -pi}, {MbCartPoint(20, -5)}};
    const std::vector<ProfileCorner> bulged = {
        {MbCartPoint(10, 0)}, {MbCartPoint(20, 0), pi}, {MbCartPoint(20, 10)}, {MbCartPoint(10, 10)}};
    const std::vector<ProfileCorner> trapezoid = {
        {MbCartPoint(10, 0)}, {MbCartPoint(20, 0)}, {MbCartPoint(15, 10)}, {MbCartPoint(10, 10)}};
    const MbPlacement3D place(MbCartPoint3D(3, -2, 7), MbVector3D(1, 2, 2), MbVector3D(2, -1, 0));
    struct Case {
        const char* name;
        MbSolid* solid;
        double volume;
        std::int32_t derived;
        std::uint32_t count;
    };
    const Case cases[] = {
        {"slot", CreateExtrudedSolid(place, slot, h), (2 * r * w + pi * r * r) * h, ParaSolidSweptSurf::code,
         2},
        {"quarter turn", CreateRevolvedSolid(place, bulged, pi / 2), pi / 2 * (1500 + 250 * pi + 250.0 / 3),
         ParaSolidSpunSurf::code, 4},
        {"half circle, whole turn", CreateRevolvedSolid(place, bulged, 2 * pi),
         2 * pi * (1500 + 250 * pi + 250.0 / 3), ParaSolidSpunSurf::code, 4},
        {"whole turn", CreateRevolvedSolid(place, trapezoid, 2 * pi), 2 * pi * 3125 / 3,
         ParaSolidSpunSurf::code, 4},
        {"rounded box", CreateFilletedBoxSolid(MbPlacement3D(), a, b, c, f),
         a * b * c - (1 - pi / 4) * f * f * b, ParaSolidBetaSurface::code, 1},
    };
    // A point of the rounded box's curved face: at f from the spine (a - f, y, c - f), inside the quarter.
    auto onRound = [&](const MbCartPoint3D& p, double tolerance) {
        EXPECT_NEAR(std::hypot(p.x - (a - f), p.z - (c - f)), f, tolerance) << p.x << " " << p.z;
        EXPECT_GT(p.x, a - f - tolerance);
        EXPECT_GT(p.z, c - f - tolerance);
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NE(k.solid, nullptr);
        MbRef<MbSolid> held(k.solid);
        SArray<MbLump> lumps(1, 1);
        lumps.Add(MbLump(nullptr, k.solid, MbMatrix3D()));
        RoundTrip trip(lumps);
        ASSERT_TRUE(trip.written);
        ASSERT_TRUE(trip.imported) << trip.text;
        EXPECT_EQ(CountNodes(*trip.back, k.derived), k.count);
        ASSERT_EQ(trip.back->lumps.count, 1u);
        const MbSolid& again = *trip.back->lumps[0].solid;
        double volumes[2] = {0, 0}, area = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const MbSolid& solid = pass == 0 ? *k.solid : again;
            std::string reason;
            EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << pass << " " << reason;
            ASSERT_TRUE(OcctBridge::MassProperties(solid, volumes[pass], area));
            EXPECT_NEAR(volumes[pass], k.volume, 1e-6 * k.volume) << pass;
            if (k.derived != ParaSolidBetaSurface::code) continue;
            for (std::size_t i = 0; i < solid.GetShell()->GetFacesCount(); ++i) {
                const MbSurface& s = solid.GetShell()->GetFace(i)->GetSurface();
                if (s.IsA() == st_Plane) continue;
                EXPECT_EQ(s.IsA(), pass == 0 ? st_BlendedEdge : st_SplineSurface);
                for (int m = 0; m <= 6; ++m)
                    for (int n = 0; n <= 6; ++n)
                        onRound(At(s, s.GetUMin() + (s.GetUMax() - s.GetUMin()) * m / 6,
                                   s.GetVMin() + (s.GetVMax() - s.GetVMin()) * n / 6),
                                pass == 0 ? 1e-9 : 1e-5);
            }
        }
        EXPECT_NEAR(volumes[1], volumes[0], 1e-6 * volumes[0]);
    }
}
