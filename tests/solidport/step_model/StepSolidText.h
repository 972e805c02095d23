#pragma once

// STEP files written by hand for tests of their import: the instances of one file, numbered as
// they are added, with the forms other systems give their geometry, topology, units and
// representations.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// How a file states its units, its accuracy and its representation.
struct StepFileForm {
    double uncertainty = 0.0; // the distance accuracy, none at 0
    double millimetres = 1.0; // the length unit: millimetres, metres (1000) or a unit converted from them
    std::string unitName = "INCH";
    bool degrees = false; // plane angles in degrees, a unit converted from the radian
};

// Instances numbered as they are added, for the solids of one file written by hand as other systems
// write them: their surfaces, curves, topology, units and representations.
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
    int Direction(double x, double y, double z) {
        return Add("DIRECTION('',(" + Number(x) + "," + Number(y) + "," + Number(z) + "))");
    }
    // A placement at height z with the z axis and (refX, refY, 0) as its reference direction.
    int Placement(double z, double refX = 1.0, double refY = 0.0) {
        return Add("AXIS2_PLACEMENT_3D(''," + Ref(Point(0, 0, z)) + "," + Ref(Direction(0, 0, 1)) + "," +
                   Ref(Direction(refX, refY, 0)) + ")");
    }
    int Vertex(double x, double y, double z) {
        const int id = Add("VERTEX_POINT(''," + Ref(Point(x, y, z)) + ")");
        vertices_[id] = {x, y, z};
        return id;
    }
    // The point of a vertex made by Vertex.
    std::array<double, 3> At(int vertex) const { return vertices_.at(vertex); }
    int Vector(double x, double y, double z, double length) {
        return Add("VECTOR(''," + Ref(Direction(x, y, z)) + "," + Number(length) + ")");
    }
    // A placement of its own axes: origin, axis and reference direction.
    int Axes(const std::array<double, 3>& origin, const std::array<double, 3>& axis,
             const std::array<double, 3>& reference) {
        return Add("AXIS2_PLACEMENT_3D(''," + Ref(Point(origin[0], origin[1], origin[2])) + "," +
                   Ref(Direction(axis[0], axis[1], axis[2])) + "," +
                   Ref(Direction(reference[0], reference[1], reference[2])) + ")");
    }
    // The straight edge between two vertices made by Vertex, on a LINE from the first.
    int LineEdge(int from, int to) {
        const std::array<double, 3> a = At(from), b = At(to);
        const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        const int line = Add("LINE(''," + Ref(Point(a[0], a[1], a[2])) + "," +
                             Ref(Vector(dx / length, dy / length, dz / length, length)) + ")");
        return Edge(from, to, line);
    }
    int Edge(int from, int to, int curve) {
        return Add("EDGE_CURVE(''," + Ref(from) + "," + Ref(to) + "," + Ref(curve) + ",.T.)");
    }
    // A rational B-spline curve through its control points (x, y, z, weight).
    int Spline(int degree, const std::vector<std::array<double, 4>>& poles,
               const std::vector<int>& multiplicities, const std::vector<double>& knots) {
        std::string points, weights, mults, values;
        for (std::size_t i = 0; i < poles.size(); ++i) {
            points += (i ? "," : "") + Ref(Point(poles[i][0], poles[i][1], poles[i][2]));
            weights += (i ? "," : "") + Number(poles[i][3]);
        }
        for (std::size_t i = 0; i < knots.size(); ++i) {
            mults += (i ? "," : "") + std::to_string(multiplicities[i]);
            values += (i ? "," : "") + Number(knots[i]);
        }
        return Add("(BOUNDED_CURVE()B_SPLINE_CURVE(" + std::to_string(degree) + ",(" + points +
                   "),.UNSPECIFIED.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((" + mults + "),(" + values +
                   "),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((" +
                   weights + "))REPRESENTATION_ITEM(''))");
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
    // The plane y = 0, facing +y.
    int PlaneXZ() {
        const int placement = Add("AXIS2_PLACEMENT_3D(''," + Ref(Point(0, 0, 0)) + "," +
                                  Ref(Direction(0, 1, 0)) + "," + Ref(Direction(1, 0, 0)) + ")");
        return Add("PLANE(''," + Ref(placement) + ")");
    }
    // A cylinder's shape as the revolution of a straight B-spline profile about the z axis.
    int Revolution(double radius, double height) {
        const int axis =
            Add("AXIS1_PLACEMENT(''," + Ref(Point(0, 0, 0)) + "," + Ref(Direction(0, 0, 1)) + ")");
        const int profile = Spline(1, {{radius, 0, 0, 1}, {radius, 0, height, 1}}, {2, 2}, {0, 1});
        return Add("SURFACE_OF_REVOLUTION(''," + Ref(profile) + "," + Ref(axis) + ")");
    }
    int Cylinder(double radius, double refX, double refY = 0.0) {
        return Add("CYLINDRICAL_SURFACE(''," + Ref(Placement(0, refX, refY)) + "," + Number(radius) + ")");
    }
    // A face of one loop of edges, each used along its curve (true) or against it.
    int LoopFace(int surface, bool sameSense, const std::vector<std::pair<int, bool>>& uses) {
        std::string list;
        for (std::size_t i = 0; i < uses.size(); ++i)
            list +=
                (i ? "," : "") +
                Ref(Add("ORIENTED_EDGE('',*,*," + Ref(uses[i].first) + (uses[i].second ? ",.T.)" : ",.F.)")));
        const int bound = Add("FACE_OUTER_BOUND(''," + Ref(Add("EDGE_LOOP('',(" + list + "))")) + ",.T.)");
        return Add("ADVANCED_FACE('',(" + Ref(bound) + ")," + Ref(surface) + (sameSense ? ",.T.)" : ",.F.)"));
    }
    // A face of several loops of edges.
    int LoopsFace(int surface, bool sameSense, const std::vector<std::vector<std::pair<int, bool>>>& loops) {
        std::string bounds;
        for (std::size_t l = 0; l < loops.size(); ++l) {
            std::string list;
            for (std::size_t i = 0; i < loops[l].size(); ++i)
                list += (i ? "," : "") + Ref(Add("ORIENTED_EDGE('',*,*," + Ref(loops[l][i].first) +
                                                 (loops[l][i].second ? ",.T.)" : ",.F.)")));
            bounds += (l ? "," : "") +
                      Ref(Add("FACE_BOUND(''," + Ref(Add("EDGE_LOOP('',(" + list + "))")) + ",.T.)"));
        }
        return Add("ADVANCED_FACE('',(" + bounds + ")," + Ref(surface) + (sameSense ? ",.T.)" : ",.F.)"));
    }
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
    // The curve on a surface with its 2D curve there: a quadratic through (u0, v0), (um, vm),
    // (u1, v1) in the surface's parameters.
    int CurveOnSurface(int curve, int surface, std::array<double, 6> uv) {
        std::string points;
        for (int i = 0; i < 3; ++i)
            points +=
                (i ? "," : "") +
                Ref(Add("CARTESIAN_POINT('',(" + Number(uv[2 * i]) + "," + Number(uv[2 * i + 1]) + "))"));
        const int plane = Add("B_SPLINE_CURVE_WITH_KNOTS('',2,(" + points +
                              "),.UNSPECIFIED.,.F.,.F.,(3,3),(0.,1.),.UNSPECIFIED.)");
        const int context = Add("(GEOMETRIC_REPRESENTATION_CONTEXT(2)PARAMETRIC_REPRESENTATION_CONTEXT()"
                                "REPRESENTATION_CONTEXT('2D SPACE',''))");
        const int definition =
            Add("DEFINITIONAL_REPRESENTATION('',(" + Ref(plane) + ")," + Ref(context) + ")");
        const int pcurve = Add("PCURVE(''," + Ref(surface) + "," + Ref(definition) + ")");
        return Add("SURFACE_CURVE(''," + Ref(curve) + ",(" + Ref(pcurve) + "),.CURVE_3D.)");
    }
    // The six faces of the box between two corners, each on a PLANE facing out, bounded by LINE edges;
    // top: the surface of the side facing +z where it is not a plane; curves: the curve of the edge
    // between two corners (numbered by bits x 1, y 2, z 4, the lower first, the curve running from
    // it) where it is not a line; planes: the PLANE of a side (by its first two corners) where made
    // before.
    std::vector<int> Box(const std::array<double, 3>& low, const std::array<double, 3>& high, int top = -1,
                         const std::map<std::pair<int, int>, int>& curves = {},
                         const std::map<std::pair<int, int>, int>& planes = {}) {
        int corner[8];
        for (int i = 0; i < 8; ++i)
            corner[i] = Vertex(i & 1 ? high[0] : low[0], i & 2 ? high[1] : low[1], i & 4 ? high[2] : low[2]);
        std::map<std::pair<int, int>, int> edges;
        const auto use = [&](int a, int b) {
            const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
            if (!edges.count(key))
                edges[key] = curves.count(key) ? Edge(corner[key.first], corner[key.second], curves.at(key))
                                               : LineEdge(corner[key.first], corner[key.second]);
            return std::pair<int, bool>{edges[key], a < b};
        };
        // Each side's corners run counterclockwise seen from outside.
        static const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        std::vector<int> faces;
        for (const auto& side : sides) {
            const std::array<double, 3> o = At(corner[side[0]]), a = At(corner[side[1]]),
                                        b = At(corner[side[2]]);
            const std::array<double, 3> x{a[0] - o[0], a[1] - o[1], a[2] - o[2]},
                y{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const std::array<double, 3> n{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                                          x[0] * y[1] - x[1] * y[0]};
            const double xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]),
                         nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            const std::pair<int, int> first{side[0], side[1]};
            const int plane =
                top >= 0 && n[2] > 0.0 ? top
                : planes.count(first)
                    ? planes.at(first)
                    : Add("PLANE(''," +
                          Ref(Axes(o, {n[0] / nl, n[1] / nl, n[2] / nl}, {x[0] / xl, x[1] / xl, x[2] / xl})) +
                          ")");
            std::vector<std::pair<int, bool>> loop;
            for (int k = 0; k < 4; ++k) loop.push_back(use(side[k], side[(k + 1) % 4]));
            faces.push_back(LoopFace(plane, true, loop));
        }
        return faces;
    }
    // A 2D line in a surface's parameters through (u, v) along (du, dv), for a PCURVE.
    int Line2D(double u, double v, double du, double dv) {
        const int point = Add("CARTESIAN_POINT('',(" + Number(u) + "," + Number(v) + "))");
        const int direction = Add("DIRECTION('',(" + Number(du) + "," + Number(dv) + "))");
        return Add("LINE(''," + Ref(point) + "," + Ref(Add("VECTOR(''," + Ref(direction) + ",1.)")) + ")");
    }
    // A 2D curve as the PCURVE on a surface, in its parameter space's representation.
    int PCurve(int surface, int curve2d) {
        const int context = Add("(GEOMETRIC_REPRESENTATION_CONTEXT(2)PARAMETRIC_REPRESENTATION_CONTEXT()"
                                "REPRESENTATION_CONTEXT('2D SPACE',''))");
        const int definition =
            Add("DEFINITIONAL_REPRESENTATION('',(" + Ref(curve2d) + ")," + Ref(context) + ")");
        return Add("PCURVE(''," + Ref(surface) + "," + Ref(definition) + ")");
    }
    // A SURFACE_CURVE or SEAM_CURVE (kind) of a 3D curve with its PCURVEs.
    int OnSurfaces(const char* kind, int curve, const std::vector<int>& pcurves) {
        std::string list;
        for (std::size_t i = 0; i < pcurves.size(); ++i) list += (i ? "," : "") + Ref(pcurves[i]);
        return Add(std::string(kind) + "(''," + Ref(curve) + ",(" + list + "),.PCURVE_S1.)");
    }
    // uncertainty: the context's distance accuracy (none at 0).
    std::string File(const std::vector<int>& faces, double uncertainty = 0.0) {
        return File(std::vector<std::vector<int>>{faces}, uncertainty);
    }
    // A solid of each list of faces.
    std::string File(const std::vector<std::vector<int>>& shells, double uncertainty = 0.0) {
        std::vector<int> solids;
        for (const std::vector<int>& faces : shells) solids.push_back(Solid(faces));
        StepFileForm form;
        form.uncertainty = uncertainty;
        Representation("ADVANCED_BREP_SHAPE_REPRESENTATION", solids, form);
        return Text();
    }
    std::string List(const std::vector<int>& ids) {
        std::string list;
        for (std::size_t i = 0; i < ids.size(); ++i) list += (i ? "," : "") + Ref(ids[i]);
        return "(" + list + ")";
    }
    // A MANIFOLD_SOLID_BREP of one closed shell.
    int Solid(const std::vector<int>& faces) {
        return Add("MANIFOLD_SOLID_BREP('round'," + Ref(Add("CLOSED_SHELL(''," + List(faces) + ")")) + ")");
    }
    // A representation of the items in the context of the form (made once per file).
    int Representation(const std::string& kind, const std::vector<int>& items,
                       const StepFileForm& form = {}) {
        if (context_ < 0) context_ = Context(form);
        return Add(kind + "('round'," + List(items) + "," + Ref(context_) + ")");
    }
    // The part whose shape the representation is, as a product of the file.
    void Product(int representation) {
        const int context =
            Add("APPLICATION_CONTEXT('configuration controlled 3D designs of mechanical parts and "
                "assemblies')");
        const int product = Add("PRODUCT('round','round','',(" +
                                Ref(Add("MECHANICAL_CONTEXT(''," + Ref(context) + ",'mechanical')")) + "))");
        const int formation =
            Add("PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('',''," + Ref(product) + ",.NOT_KNOWN.)");
        const int definition = Add("PRODUCT_DEFINITION('design',''," + Ref(formation) + "," +
                                   Ref(Add("DESIGN_CONTEXT(''," + Ref(context) + ",'design')")) + ")");
        const int shape = Add("PRODUCT_DEFINITION_SHAPE('',''," + Ref(definition) + ")");
        Add("SHAPE_DEFINITION_REPRESENTATION(" + Ref(shape) + "," + Ref(representation) + ")");
    }
    // The file of every instance added.
    std::string Text() const {
        return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('round','',(''),(''),'','','"
               "');\n"
               "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n" +
               text_ + "ENDSEC;\nEND-ISO-10303-21;\n";
    }

private:
    int Context(const StepFileForm& form) {
        int unit = 0;
        if (form.millimetres == 1.0) {
            unit = Add("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.))");
        } else if (form.millimetres == 1000.0) {
            unit = Add("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.))");
        } else {
            const int millimetre = Add("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.))");
            const int measure = Add("LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(" + Number(form.millimetres) +
                                    ")," + Ref(millimetre) + ")");
            const int dimensions = Add("DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.)");
            unit = Add("(CONVERSION_BASED_UNIT('" + form.unitName + "'," + Ref(measure) +
                       ")LENGTH_UNIT()NAMED_UNIT(" + Ref(dimensions) + "))");
        }
        const int radian = Add("(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.))");
        int angle = radian;
        if (form.degrees) {
            const int measure = Add("PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925199433)," +
                                    Ref(radian) + ")");
            const int dimensions = Add("DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.)");
            angle = Add("(CONVERSION_BASED_UNIT('DEGREE'," + Ref(measure) + ")NAMED_UNIT(" + Ref(dimensions) +
                        ")PLANE_ANGLE_UNIT())");
        }
        const int solidAngle = Add("(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT())");
        const std::string accuracy =
            form.uncertainty > 0.0
                ? "GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((" +
                      Ref(Add("UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(" + Number(form.uncertainty) +
                              ")," + Ref(unit) + ",'distance_accuracy_value','')")) +
                      "))"
                : "";
        return Add("(GEOMETRIC_REPRESENTATION_CONTEXT(3)" + accuracy + "GLOBAL_UNIT_ASSIGNED_CONTEXT((" +
                   Ref(unit) + "," + Ref(angle) + "," + Ref(solidAngle) + "))REPRESENTATION_CONTEXT('',''))");
    }

    std::string text_;
    int last_ = 0;
    int context_ = -1;
    std::map<int, std::array<double, 3>> vertices_;
};
