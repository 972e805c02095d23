#include "SatFile.h"

#include "hostapi/kernel/occt/OcctBridge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Rings that other systems write as faces of revolution bounded by whole circles and no seam edge:
// each face of the profile's turn meets its neighbours along circles of latitude. The SAT text is
// made here from the profile, at the versions and in the units the files come in.
namespace {

// One side of the profile in the (radius, height) half plane, from this point to the next one,
// counterclockwise around the section; an arc side is a quarter circle about its centre.
struct ProfilePoint {
    double r, z;
    bool arc;
    double centreR, centreZ;
};

// A ring 10 high from radius 20 to 30: a V groove round the outside, a rounded outer top edge and
// chamfered inner edges, ten faces in all (planes, cylinders, cones and one torus).
const std::vector<ProfilePoint> ringProfile = {
    {21, 0, false, 0, 0}, {30, 0, false, 0, 0}, {30, 3, false, 0, 0},  {27, 5, false, 0, 0},
    {30, 7, false, 0, 0}, {30, 8, true, 28, 8}, {28, 10, false, 0, 0}, {22, 10, false, 0, 0},
    {20, 8, false, 0, 0}, {20, 1, false, 0, 0},
};

// An arc that turns clockwise about its centre hollows the section: its torus faces inward.
bool Concave(const ProfilePoint& a, const ProfilePoint& b) {
    return (a.r - a.centreR) * (b.z - a.centreZ) - (a.z - a.centreZ) * (b.r - a.centreR) < 0;
}

// The volume of the turned section: pi times the integral of r^2 dz round it.
double RingVolume(const std::vector<ProfilePoint>& profile) {
    double sum = 0;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const ProfilePoint& a = profile[i];
        const ProfilePoint& b = profile[(i + 1) % profile.size()];
        if (!a.arc) {
            sum += (a.r * a.r + a.r * b.r + b.r * b.r) / 3 * (b.z - a.z);
            continue;
        }
        const double rho = std::hypot(a.r - a.centreR, a.z - a.centreZ);
        const double t0 = std::atan2(a.z - a.centreZ, a.r - a.centreR);
        double t1 = std::atan2(b.z - a.centreZ, b.r - a.centreR);
        // The arc runs the short way round its centre.
        if (t1 - t0 > Math::PI) t1 -= 2 * Math::PI;
        if (t0 - t1 > Math::PI) t1 += 2 * Math::PI;
        // r = c + rho cos t, dz = rho cos t dt.
        const auto primitive = [&](double t) {
            const double s = std::sin(t), c = a.centreR;
            return c * c * rho * s + 2 * c * rho * rho * (t / 2 + std::sin(2 * t) / 4) +
                   rho * rho * rho * (s - s * s * s / 3);
        };
        sum += primitive(t1) - primitive(t0);
    }
    return Math::PI * sum;
}

struct RingOptions {
    int version;
    // Millimetres per file unit: 1000 writes the ring in metres.
    double unit;
    // Each circle as two half arcs whose common vertex lies a rounding off the circle's seam, on
    // one side of it for even circles and on the other for odd ones.
    bool halves;
    // Circle k's parameter starts this many radians times k round the axis from the x axis.
    double turn = 0;
    // The circles' normals point down the axis, so that they run clockwise seen from above.
    bool down = false;
    // The surfaces' parameters start this many radians round the axis from the x axis.
    double surfaceTurn = 0;
};

class RingText {
public:
    explicit RingText(const RingOptions& options_) : options(options_) {}

    std::string Make(const std::vector<ProfilePoint>& profile) {
        const int n = int(profile.size());
        const int body = Add(), lump = Add(), shell = Add();
        const int edgesPerCircle = options.halves ? 2 : 1;
        std::vector<Circle> circles(n);
        for (Circle& c : circles) {
            c.curve = Add();
            for (int k = 0; k < edgesPerCircle; ++k) {
                c.edges.push_back(Add());
                c.vertices.push_back(Add());
                c.points.push_back(Add());
            }
        }
        std::vector<Face> faces(n);
        for (Face& f : faces) {
            f.face = Add();
            f.surface = Add();
            for (int side = 0; side < 2; ++side) {
                f.loops[side] = Add();
                for (int k = 0; k < edgesPerCircle; ++k) f.coedges[side].push_back(Add());
            }
        }
        Set(body, "body $-1 " + P(lump) + "$-1 $-1 ");
        Set(lump, "lump $-1 $-1 " + P(shell) + P(body));
        Set(shell, "shell $-1 $-1 $-1 " + P(faces[0].face) + (options.version > 106 ? "$-1 " : "") + P(lump));
        for (int i = 0; i < n; ++i) {
            const Face& f = faces[i];
            const ProfilePoint& a = profile[i];
            const ProfilePoint& b = profile[(i + 1) % n];
            // The material of face i lies on the side its profile runs to: its first circle runs
            // about the axis, its second one against it.
            const bool hole = a.arc ? Concave(a, b) : b.z < a.z && a.z != b.z;
            Set(f.face, "face $-1 " + P(i + 1 < n ? faces[i + 1].face : -1) + P(f.loops[0]) + P(shell) +
                            "$-1 " + P(f.surface) + (hole ? "reversed" : "forward") + " single ");
            Set(f.surface, Surface(a, b));
            for (int side = 0; side < 2; ++side) {
                const int circle = (i + side) % n;
                Set(f.loops[side],
                    "loop $-1 " + P(side == 0 ? f.loops[1] : -1) + P(f.coedges[side][0]) + P(f.face));
                const Face& other = faces[side == 0 ? (i + n - 1) % n : (i + 1) % n];
                const std::vector<int>& ring = f.coedges[side];
                for (int k = 0; k < edgesPerCircle; ++k) {
                    // Along the axis the ring takes the arcs in order, against it in reverse.
                    const bool along = (side == 0) != options.down;
                    const int edge = along ? k : edgesPerCircle - 1 - k;
                    const int partner = other.coedges[1 - side][edgesPerCircle - 1 - k];
                    Set(ring[k], "coedge $-1 " + P(ring[(k + 1) % edgesPerCircle]) +
                                     P(ring[(k + edgesPerCircle - 1) % edgesPerCircle]) + P(partner) +
                                     P(circles[circle].edges[edge]) + CoedgeSense(along) + P(f.loops[side]) +
                                     "$-1 ");
                }
            }
        }
        for (int i = 0; i < n; ++i) {
            // The coedge of each arc on the face above the circle.
            std::vector<int> uses = faces[i].coedges[0];
            if (options.down) std::reverse(uses.begin(), uses.end());
            WriteCircle(circles[i], profile[i], i, uses);
        }
        std::string text = std::to_string(options.version) + " 0 1 0\n";
        if (options.version >= 200)
            text += "4 test 8 ACIS 6.0 24 Tue Dec 15 10:00:00 2026\n" + Real(options.unit) +
                    " 9.9999999999999995e-007 1e-010\n";
        for (std::size_t i = 0; i < records.size(); ++i)
            text += "-" + std::to_string(i) + " " + records[i] + "#\n";
        return text + "End-of-ACIS-data\n";
    }

private:
    struct Circle {
        int curve = -1;
        std::vector<int> edges, vertices, points;
    };
    struct Face {
        int face = -1, surface = -1;
        int loops[2] = {-1, -1};
        std::vector<int> coedges[2];
    };

    int Add() {
        records.emplace_back();
        return int(records.size()) - 1;
    }
    void Set(int index, const std::string& text) { records[std::size_t(index)] = text; }
    static std::string P(int index) { return "$" + std::to_string(index) + " "; }
    static std::string Real(double value) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g ", value);
        return text;
    }
    // A length of the profile in file units.
    std::string L(double value) const { return Real(value / options.unit); }
    std::string Word(bool forward, const char* yes, const char* no) const {
        if (options.version < 200) return forward ? "0 " : "1 ";
        return std::string(forward ? yes : no) + " ";
    }
    std::string CoedgeSense(bool forward) const {
        if (options.version < 202) return forward ? "0 " : "1 ";
        return forward ? "forward " : "reversed ";
    }
    std::string Ranges(int count) const {
        std::string text;
        if (options.version >= 106)
            for (int i = 0; i < count; ++i) text += "I ";
        return text;
    }
    std::string SurfaceStart(double length) const {
        return Real(length * std::cos(options.surfaceTurn)) + Real(length * std::sin(options.surfaceTurn)) +
               "0 ";
    }
    std::string Axis(double z) const { return "0 0 " + L(z) + "0 0 1 "; }

    std::string Surface(const ProfilePoint& a, const ProfilePoint& b) const {
        if (a.arc) {
            const double rho = std::hypot(a.r - a.centreR, a.z - a.centreZ);
            return "torus-surface $-1 " + Axis(a.centreZ) + L(a.centreR) + L(rho) + SurfaceStart(1) +
                   Word(true, "forward_v", "reverse_v") + Ranges(4);
        }
        if (a.z == b.z)
            return "plane-surface $-1 0 0 " + L(a.z) + "0 0 " + (b.r > a.r ? "-1 " : "1 ") + SurfaceStart(1) +
                   Word(true, "forward_v", "reverse_v") + Ranges(4);
        const ProfilePoint& low = a.z < b.z ? a : b;
        const ProfilePoint& high = a.z < b.z ? b : a;
        const double length = std::hypot(high.r - low.r, high.z - low.z);
        return "cone-surface $-1 " + Axis(low.z) + SurfaceStart(low.r / options.unit) + "1 " + Ranges(2) +
               Real((high.r - low.r) / length) + Real((high.z - low.z) / length) +
               (options.version >= 400 ? "1 " : "") + Word(true, "forward", "reversed") + Ranges(4);
    }

    void WriteCircle(const Circle& c, const ProfilePoint& at, int number, const std::vector<int>& coedges) {
        const double phi = options.turn * number;
        const double sign = options.down ? -1 : 1;
        Set(c.curve, "ellipse-curve $-1 0 0 " + L(at.z) + "0 0 " + Real(sign) + L(at.r * std::cos(phi)) +
                         L(at.r * std::sin(phi)) + "0 1 " + Ranges(2));
        const int count = int(c.edges.size());
        const double seam = count == 1 ? 0 : (number % 2 == 0 ? 1e-16 : -1e-16);
        const double angles[2] = {seam, Math::PI};
        for (int k = 0; k < count; ++k) {
            const double a = phi + sign * angles[k];
            Set(c.points[k], "point $-1 " + L(at.r * std::cos(a)) + L(at.r * std::sin(a)) + L(at.z));
            Set(c.vertices[k], "vertex $-1 " + P(c.edges[k]) + P(c.points[k]));
            const double from = count == 1 ? 0 : (k == 0 ? seam : Math::PI);
            const double to = count == 1 ? 2 * Math::PI : (k == 0 ? Math::PI : 2 * Math::PI + seam);
            std::string text = "edge $-1 " + P(c.vertices[k]);
            if (options.version >= 500) text += Real(from);
            text += P(c.vertices[(k + 1) % count]);
            if (options.version >= 500) text += Real(to);
            text += P(coedges[k]) + P(c.curve) + Word(true, "forward", "reversed");
            if (options.version >= 600) text += "7 unknown ";
            Set(c.edges[k], text);
        }
    }

    RingOptions options;
    std::vector<std::string> records;
};

// Imports the ring of the profile written in each way: one valid solid of a face per side, of
// the turned section's volume.
void ExpectValidRings(const std::vector<ProfilePoint>& profile, const std::vector<RingOptions>& cases) {
    const double volume = RingVolume(profile);
    for (const RingOptions& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + ", unit " + std::to_string(c.unit) +
                     (c.halves ? ", half arcs" : ", circles") + ", turn " + std::to_string(c.turn));
        SatFile file(RingText(c).Make(profile));
        EXPECT_TRUE(file.Import()) << file.LogText();
        ASSERT_EQ(file.lumps.count, 1u);
        const MbSolid& solid = *file.lumps[0].solid;
        EXPECT_EQ(solid.GetFacesCount(), profile.size());
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << reason;
        double measured = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(solid, measured, area));
        EXPECT_NEAR(measured, volume, 1e-7 * volume);
    }
}

} // namespace

// The ring in each version and unit, with whole circles and with circles of two half arcs meeting
// a rounding off the seam. Where each circle starts further round than the one below, the two
// loops of a face have no vertices on one generator: its seam cuts an arc that the next face
// shares, whichever way round the circles run. Where circles start a quarter turn apart, the cut
// falls on a generator through the surface's parameter start and the seam must run along it.
TEST(ACISRevolvedRing, FacesBetweenCirclesComeInValid) {
    ExpectValidRings(ringProfile, {
                                      {106, 1, false},
                                      {600, 1, false},
                                      {600, 1000, false},
                                      {106, 1, true},
                                      {600, 1, true},
                                      {600, 1000, true},
                                      {106, 1, false, 0.3},
                                      {106, 1, true, 0.3},
                                      {600, 1000, true, 0.3},
                                      {106, 1, true, 0.3, false, 1},
                                      {106, 1, true, 0.3, true},
                                      {600, 1000, true, 0.3, true, 1},
                                      {106, 1, true, -Math::PI / 2},
                                      {600, 1000, true, -Math::PI / 2, true},
                                  });
}

// A ring whose outer round crosses the outer equator of its torus, where the tube's parameter
// starts a turn, and whose top has a concave quarter groove.
TEST(ACISRevolvedRing, RoundsAcrossTheTubeParameterStart) {
    const std::vector<ProfilePoint> profile = {
        {21, 0, false, 0, 0},    {28.5, 0, false, 0, 0}, {28.5, 2, true, 24.5, 5}, {28.5, 8, false, 0, 0},
        {28.5, 10, false, 0, 0}, {26, 10, true, 25, 10}, {25, 9, false, 0, 0},     {22, 9, false, 0, 0},
        {21, 10, false, 0, 0},   {20, 10, false, 0, 0},  {20, 1, false, 0, 0},
    };
    ExpectValidRings(profile, {{106, 1, false}, {600, 1000, false}, {106, 1, true}, {600, 1000, true}});
}
