#include "SatFields.h"

#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.141592653589793;

// An ellipse keeps the file's parameter: centre + major cos s + ratio (normal x major) sin s.
TEST(ACISAnalyticRead, EllipseKeepsTheFileParameter) {
    const struct {
        const char* text;
        MbCartPoint3D centre;
        MbVector3D major, minor;
    } cases[] = {
        {"0 0 0 0 0 1 1 0 0 1 I I ", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {"10 -2 3 0 1 0 2 0 0 0.5 F -1 F 2 ", {10, -2, 3}, {2, 0, 0}, {0, 0, -1}},
        {"1 2 3 0 0 -1 0 3 0 2 I I ", {1, 2, 3}, {0, 3, 0}, {6, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SatFieldReader reader(std::string(c.text) + "#", 200);
        ACISEllipse ellipse(*reader);
        ASSERT_TRUE(ellipse.curve);
        for (double s : {-pi, -2.0, -0.5, 0.0, 0.25, 1.0, 2.5}) {
            MbCartPoint3D p;
            ellipse.curve->PointOn(s, p);
            const MbCartPoint3D expected = c.centre + c.major * std::cos(s) + c.minor * std::sin(s);
            EXPECT_LT(p.DistanceToPoint(expected), 1e-12) << s;
        }
    }
}

// The cone's v range is one unit long and ends at the apex: (q, q + 1) below zero, else (q - 1, q).
TEST(ACISAnalyticRead, ConeVRangeEndsAtTheApex) {
    const struct {
        const char* text;
        double angle, height, v0, v1;
    } cases[] = {
        {"0 0 0 0 0 1 2 0 0 1 I I 0.8 0.6 forward I I I I ", std::atan(4.0 / 3), 0.75, -2, -1},
        {"0 0 0 0 0 1 2 0 0 1 I I 0.6 0.8 forward I I I I ", std::atan(0.75), 2, -4.0 / 3, -1.0 / 3},
        // The apex on the other side of the base circle.
        {"0 0 0 0 0 1 2 0 0 1 I I -0.6 0.8 forward I I I I ", -std::atan(0.75), 2, 1.0 / 3, 4.0 / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SatFieldReader reader(std::string(c.text) + "#", 200);
        ACISCone record(*reader);
        ASSERT_TRUE(record.surface);
        ASSERT_EQ(record.surface->IsA(), st_ConeSurface);
        const auto& cone = static_cast<const MbConeSurface&>(*record.surface);
        EXPECT_NEAR(cone.GetAngle(), c.angle, 1e-15);
        EXPECT_NEAR(cone.GetHeight(), c.height, 1e-15);
        EXPECT_NEAR(cone.GetVMin(), c.v0, 1e-15);
        EXPECT_NEAR(cone.GetVMax(), c.v1, 1e-15);
        // The apex is a pole at one end; the base circle of radius 2 lies in the plane z = 0.
        MbCartPoint3D apex, base;
        cone.PointOn(0, cone.GetApexParam(), apex);
        cone.PointOn(0.3, 0, base);
        EXPECT_LT(std::hypot(apex.x, apex.y), 1e-12);
        EXPECT_NEAR(std::hypot(base.x, base.y), 2, 1e-12);
        EXPECT_NEAR(base.z, 0, 1e-12);
    }
}

} // namespace

// A record read without a kernel surface (a zero normal, a token that is no number, no tube, a
// cone without cosine) is written as null_surface and nothing else.
TEST(ACISAnalyticRead, RecordWithoutSurfaceWritesNullSurface) {
    const struct {
        const char* text;
        std::function<std::unique_ptr<ACISSurfaceType>(ACISConverter&)> read;
    } cases[] = {
        {"1 2 3 0 0 0 1 0 0 forward_v I I I I ",
         [](ACISConverter& c) { return std::make_unique<ACISPlane>(c); }},
        {"0 0 0 two 1 0 0 0 0 1 forward_v I I I I ",
         [](ACISConverter& c) { return std::make_unique<ACISSphere>(c); }},
        {"0 0 0 0 0 1 5 0 1 0 0 forward_v I I I I ",
         [](ACISConverter& c) { return std::make_unique<ACISTorus>(c); }},
        {"0 0 0 0 0 1 2 0 0 1 I I 1 0 forward I I I I ",
         [](ACISConverter& c) { return std::make_unique<ACISCone>(c); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SatFieldReader reader(std::string(c.text) + "#", 200);
        const std::unique_ptr<ACISSurfaceType> record = c.read(*reader);
        ASSERT_EQ(record->surface, nullptr);
        SatFieldWriter writer(200);
        record->WriteRecordData(*writer);
        EXPECT_EQ(writer.Text(), "null_surface ");
    }
}

// A torus without major radius is read as a sphere of its tube, and written as the torus it was
// read from.
TEST(ACISAnalyticRead, TorusWithoutMajorRadiusWritesItsRecord) {
    const std::string text = "1 2 3 0 0 1 0 2 1 0 0 forward_v I I I I ";
    SatFieldReader reader(text + "#", 200);
    ACISTorus record(*reader);
    ASSERT_TRUE(record.surface);
    ASSERT_EQ(record.surface->IsA(), st_SphereSurface);
    SatFieldWriter writer(200);
    record.WriteRecordData(*writer);
    const std::vector<std::string> written = Tokens(writer.Text()), read = Tokens(text);
    ASSERT_EQ(written.size(), read.size()) << writer.Text();
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i] != written[i]) {
            EXPECT_DOUBLE_EQ(std::stod(written[i]), std::stod(read[i])) << i << ": " << writer.Text();
        }
    }
}
