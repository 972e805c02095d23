// Faces on spheres that other systems bound by full circles alone, with no seam and no pole: a
// hemisphere bounded by its equator, a spherical zone bounded by two circles of latitude. Each
// solid is written by hand, with the circles' vertex on the sphere's seam and away from it, and
// must come in valid and of its closed-form volume.

#include "tests/solidport/step_model/StepImport.h"


#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Instances numbered as they are added, for one solid about the z axis.
class RoundSolidText {
public:
    int Add(const std::string& instance) {
        text_ += "#" + std::to_string(++last_) + "=" + instance + ";\n";
        return last_;
    }
    static std::string Ref(int id) { return "#" + std::to_string(id); }
    static std::string Number(double value) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        std::string text = buffer;
        if (text.find_first_of(".eE") == std::string::npos) text += ".";
        return text;
    }
    int Point(double x, double y, double z) {
        return Add("CARTESIAN_POINT('',(" + Number(x) + "," + Number(y) + "," + Number(z) + "))");
    }
    // A placement at height z with the z axis and x as its reference direction.
    int Placement(double z) {
        const int origin = Point(0, 0, z);
        const int axis = Add("DIRECTION('',(0.,0.,1.))");
        const int ref = Add("DIRECTION('',(1.,0.,0.))");
        return Add("AXIS2_PLACEMENT_3D(''," + Ref(origin) + "," + Ref(axis) + "," + Ref(ref) + ")");
    }
    // A circle about the z axis at height z, its one vertex at the angle.
    int Ring(double radius, double z, double angle) {
        const int circle = Add("CIRCLE(''," + Ref(Placement(z)) + "," + Number(radius) + ")");
        const int vertex =
            Add("VERTEX_POINT(''," + Ref(Point(radius * std::cos(angle), radius * std::sin(angle), z)) + ")");
        return Add("EDGE_CURVE(''," + Ref(vertex) + "," + Ref(vertex) + "," + Ref(circle) + ",.T.)");
    }
    int Sphere(double radius) {
        return Add("SPHERICAL_SURFACE(''," + Ref(Placement(0)) + "," + Number(radius) + ")");
    }
    int Plane(double z) { return Add("PLANE(''," + Ref(Placement(z)) + ")"); }
    // A face bounded by rings, each used along its circle (true) or against it.
    int Face(int surface, bool sameSense, const std::vector<std::pair<int, bool>>& rings) {
        std::string bounds;
        for (std::size_t i = 0; i < rings.size(); ++i) {
            const int use =
                Add("ORIENTED_EDGE('',*,*," + Ref(rings[i].first) + (rings[i].second ? ",.T.)" : ",.F.)"));
            const int loop = Add("EDGE_LOOP('',(" + Ref(use) + "))");
            const std::string kind = i == 0 ? "FACE_OUTER_BOUND" : "FACE_BOUND";
            bounds += (i ? "," : "") + Ref(Add(kind + "(''," + Ref(loop) + ",.T.)"));
        }
        return Add("ADVANCED_FACE('',(" + bounds + ")," + Ref(surface) + (sameSense ? ",.T.)" : ",.F.)"));
    }
    std::string File(const std::vector<int>& faces) {
        std::string list;
        for (std::size_t i = 0; i < faces.size(); ++i) list += (i ? "," : "") + Ref(faces[i]);
        const int shell = Add("CLOSED_SHELL('',(" + list + "))");
        const int solid = Add("MANIFOLD_SOLID_BREP('round'," + Ref(shell) + ")");
        const int unit = Add("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.))");
        const int context = Add("(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((" +
                                Ref(unit) + "))REPRESENTATION_CONTEXT('',''))");
        Add("ADVANCED_BREP_SHAPE_REPRESENTATION('round',(" + Ref(solid) + ")," + Ref(context) + ")");
        return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('round','',(''),(''),'','','"
               "');\n"
               "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n" +
               text_ + "ENDSEC;\nEND-ISO-10303-21;\n";
    }

private:
    std::string text_;
    int last_ = 0;
};

// The upper half of a spherical shell (radii 60 and 59): two hemispheres bounded by their
// equators and the flat ring between them.
std::string HalfShell(double angle) {
    RoundSolidText t;
    const int outer = t.Ring(60, 0, angle), inner = t.Ring(59, 0, angle);
    const int top = t.Face(t.Sphere(60), true, {{outer, true}});
    const int bottom = t.Face(t.Plane(0), false, {{outer, false}, {inner, true}});
    const int inside = t.Face(t.Sphere(59), false, {{inner, false}});
    return t.File({top, bottom, inside});
}

// The zone of a sphere of radius 10 between z = 0 and z = 6, closed by two discs.
std::string Zone(double angle) {
    RoundSolidText t;
    const int low = t.Ring(10, 0, angle), high = t.Ring(8, 6, angle);
    const int band = t.Face(t.Sphere(10), true, {{low, true}, {high, false}});
    const int base = t.Face(t.Plane(0), false, {{low, false}});
    const int lid = t.Face(t.Plane(6), true, {{high, true}});
    return t.File({band, base, lid});
}

TEST(StepRingFaces, SphereFacesBoundedByCirclesAlone) {
    const struct {
        const char* name;
        std::function<std::string(double)> text;
        double volume;
    } cases[] = {
        {"half shell", HalfShell, 2.0 / 3.0 * M_PI * (60.0 * 60 * 60 - 59.0 * 59 * 59)},
        // pi h (3 a^2 + 3 b^2 + h^2) / 6 with a = 10, b = 8, h = 6
        {"zone", Zone, M_PI * 6 * (300 + 192 + 36) / 6},
    };
    for (const auto& c : cases)
        for (double angle : {0.0, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " vertex at " + std::to_string(angle));
            ExpectValidSolid(c.text(angle), "ring_faces", c.volume, 1e-6);
        }
}

} // namespace
