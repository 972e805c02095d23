// STEP files as other systems write them, judged against Open CASCADE reading the same file: its
// STEP writer in its other settings (schemas, assembly mode, units, precision, surface curve,
// vertex and non-manifold modes), shapes that stress a reader (placed and nested assemblies,
// voids, open shells, swept, offset and rational surfaces, seams, poles, apexes, torus cuts), and
// hand-made variants of its files that state the same solid another way STEP allows. Each case
// gives Open CASCADE's solids, each valid, with its volume, area and centroid where it places it.

#include "hostapi/kernel/occt/OcctBridge.h"
#include "hostapi/kernel/occt/OcctShape.h"
#include "tests/solidport/occt_parts/OcctPartShapes.h"
#include "tests/solidport/step_model/StepImport.h"

#include <BOPAlgo_Builder.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The data section of a STEP file as its records, for the hand-made variants: number → text after
// "=", edited and written back in the same header.
class StepRecords {
public:
    explicit StepRecords(const std::string& text) {
        const std::size_t data = text.find("DATA;");
        const std::size_t end = text.rfind("ENDSEC;");
        head = text.substr(0, data + 5);
        tail = text.substr(end);
        std::string record;
        bool quoted = false;
        for (std::size_t i = data + 5; i < end; ++i) {
            const char c = text[i];
            if (c == '\'') quoted = !quoted;
            if (!quoted && (c == '\n' || c == '\r')) continue;
            if (!quoted && c == ';') {
                const std::size_t at = record.find('#'), eq = record.find('=');
                if (at != std::string::npos && eq != std::string::npos)
                    records[std::stoi(record.substr(at + 1))] = Trim(record.substr(eq + 1));
                record.clear();
            } else {
                record += c;
            }
        }
        top = records.empty() ? 0 : records.rbegin()->first;
    }

    std::string Text() const {
        std::string out = head + "\n";
        for (const auto& [number, body] : records) out += "#" + std::to_string(number) + "=" + body + ";\n";
        return out + tail;
    }

    int Add(const std::string& body) {
        records[++top] = body;
        return top;
    }

    // A simple record's keyword and its top-level arguments.
    static std::pair<std::string, std::vector<std::string>> Split(const std::string& body) {
        const std::size_t open = body.find('(');
        std::vector<std::string> args(1);
        int depth = 0;
        bool quoted = false;
        for (std::size_t i = open + 1; i + 1 < body.size(); ++i) {
            const char c = body[i];
            if (c == '\'') quoted = !quoted;
            if (!quoted && c == '(') ++depth;
            if (!quoted && c == ')') --depth;
            if (!quoted && depth == 0 && c == ',') {
                args.emplace_back();
                continue;
            }
            args.back() += c;
        }
        return {Trim(body.substr(0, open)), args};
    }
    static std::string Join(const std::string& keyword, const std::vector<std::string>& args) {
        std::string out = keyword + "(";
        for (std::size_t i = 0; i < args.size(); ++i) out += (i ? "," : "") + args[i];
        return out + ")";
    }
    static std::string Trim(const std::string& s) {
        const std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    }
    static int Ref(const std::string& arg) { return std::stoi(Trim(arg).substr(1)); }
    static std::vector<std::string> List(const std::string& arg) {
        const std::string inner = Trim(arg).substr(1, Trim(arg).size() - 2);
        return Split("L(" + inner + ")").second;
    }
    static std::string Flip(const std::string& flag) { return Trim(flag) == ".T." ? ".F." : ".T."; }
    static std::string Real(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17G", value);
        std::string real = text;
        // STEP writes a real with its point: 1.E-05, 2.
        if (real.find('.') == std::string::npos) real.insert(std::min(real.find('E'), real.size()), ".");
        return real;
    }

    // A list attribute with its entries in the opposite order.
    static std::string Reversed(const std::string& arg) {
        const std::vector<std::string> entries = List(arg);
        std::string list = "(";
        for (std::size_t i = entries.size(); i-- > 0;)
            list += (i + 1 < entries.size() ? "," : "") + entries[i];
        return list + ")";
    }

    // Changes the arguments of every simple record of the keyword.
    template <class Change> void Edit(const std::string& keyword, Change change) {
        for (int number : Of(keyword)) {
            auto [name, args] = Split(records[number]);
            change(args);
            records[number] = Join(name, args);
        }
    }

    // The numbers of the simple records of the keyword.
    std::vector<int> Of(const std::string& keyword) const {
        std::vector<int> out;
        for (const auto& [number, body] : records)
            if (body.compare(0, keyword.size() + 1, keyword + "(") == 0) out.push_back(number);
        return out;
    }

    std::string head, tail;
    std::map<int, std::string> records;
    int top = 0;
};

using Args = std::vector<std::string>;

// Every face on a plane gets the plane turned over (its axis negated, a new placement) and its
// same_sense inverted.
void FlipPlanes(StepRecords& file) {
    for (int face : file.Of("ADVANCED_FACE")) {
        auto [keyword, args] = StepRecords::Split(file.records[face]);
        const auto plane = StepRecords::Split(file.records[StepRecords::Ref(args[2])]);
        if (plane.first != "PLANE") continue;
        auto axis = StepRecords::Split(file.records[StepRecords::Ref(plane.second[1])]);
        auto direction = StepRecords::Split(file.records[StepRecords::Ref(axis.second[2])]);
        std::vector<std::string> ratios = StepRecords::List(direction.second[1]);
        std::string negated = "(";
        for (std::size_t i = 0; i < ratios.size(); ++i)
            negated += (i ? "," : "") + StepRecords::Real(-std::stod(ratios[i]));
        direction.second[1] = negated + ")";
        axis.second[2] = "#" + std::to_string(file.Add(StepRecords::Join(direction.first, direction.second)));
        std::vector<std::string> planeArgs = plane.second;
        planeArgs[1] = "#" + std::to_string(file.Add(StepRecords::Join(axis.first, axis.second)));
        args[2] = "#" + std::to_string(file.Add(StepRecords::Join("PLANE", planeArgs)));
        args[3] = StepRecords::Flip(args[3]);
        file.records[face] = StepRecords::Join(keyword, args);
    }
}

// Every edge curve runs the other way (vertices exchanged, same_sense inverted), and so every
// oriented edge on it.
void ReverseEdges(StepRecords& file) {
    file.Edit("EDGE_CURVE", [](Args& a) {
        std::swap(a[1], a[2]);
        a[4] = StepRecords::Flip(a[4]);
    });
    file.Edit("ORIENTED_EDGE", [](Args& a) { a[4] = StepRecords::Flip(a[4]); });
}

// Every bound runs its loop the other way.
void TurnBounds(StepRecords& file) {
    for (const char* bound : {"FACE_BOUND", "FACE_OUTER_BOUND"})
        file.Edit(bound, [](Args& a) { a[2] = StepRecords::Flip(a[2]); });
}

// Every loop lists its edges the other way round, each oriented edge turned, and its bound's
// orientation is inverted.
void ReverseLoops(StepRecords& file) {
    file.Edit("EDGE_LOOP", [](Args& a) { a[1] = StepRecords::Reversed(a[1]); });
    file.Edit("ORIENTED_EDGE", [](Args& a) { a[4] = StepRecords::Flip(a[4]); });
    TurnBounds(file);
}

// Plane angles in degrees: the radian unit of the context becomes a conversion-based degree over
// a radian, measured as the given kind, and the angles of the file are converted.
void Degrees(StepRecords& file, const std::string& measure) {
    for (auto& [number, body] : file.records) {
        if (body.find("PLANE_ANGLE_UNIT") == std::string::npos || body.find(".RADIAN.") == std::string::npos)
            continue;
        const int radian = file.Add(body);
        const int dimensions = file.Add("DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.)");
        const int factor = file.Add("PLANE_ANGLE_MEASURE_WITH_UNIT(" + measure + "(0.0174532925199433),#" +
                                    std::to_string(radian) + ")");
        file.records[number] = "(CONVERSION_BASED_UNIT('DEGREE',#" + std::to_string(factor) +
                               ")NAMED_UNIT(#" + std::to_string(dimensions) + ")PLANE_ANGLE_UNIT())";
        break;
    }
    file.Edit("CONICAL_SURFACE", [](Args& a) { a[3] = StepRecords::Real(std::stod(a[3]) * 180.0 / M_PI); });
}

// Every face lists its bounds the other way round, the outer one last.
void OuterBoundsLast(StepRecords& file) {
    file.Edit("ADVANCED_FACE", [](Args& a) { a[1] = StepRecords::Reversed(a[1]); });
}

// Every face turned over (same_sense inverted, its loops run the other way), and the shell that
// holds them given as an oriented closed shell that turns them back.
void ShellTurnedBack(StepRecords& file) {
    file.Edit("ADVANCED_FACE", [](Args& a) { a[3] = StepRecords::Flip(a[3]); });
    TurnBounds(file);
    file.Edit("MANIFOLD_SOLID_BREP", [&file](Args& a) {
        a[1] = "#" + std::to_string(file.Add("ORIENTED_CLOSED_SHELL('',*," + a[1] + ",.F.)"));
    });
}

void Replace(StepRecords& file, const std::string& from, const std::string& to) {
    for (auto& [number, body] : file.records)
        for (std::size_t at = body.find(from); at != std::string::npos; at = body.find(from, at + to.size()))
            body.replace(at, from.size(), to);
}

// The context states no uncertainty.
void NoUncertainty(StepRecords& file) {
    for (auto& [number, body] : file.records) {
        const std::size_t at = body.find("GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT(");
        if (at == std::string::npos) continue;
        body.erase(at, body.find(')', body.find(')', at) + 1) + 1 - at);
    }
}

// A face in the XZ plane: the spline and straight lines back to its start through the points.
TopoDS_Face Profile(const Handle(Geom_BSplineCurve) & curve, std::initializer_list<gp_Pnt> back) {
    return BRepBuilderAPI_MakeFace(Polyline(curve, back)).Face();
}

// A plate with two cylindrical holes, a conical one and a spherical dent: faces whose sense is not
// their surface's, seams, and circles that start and end at one vertex.
TopoDS_Shape Plate() {
    TopoDS_Shape plate = BRepPrimAPI_MakeBox(60, 40, 8).Shape();
    for (double x : {10.0, 50.0})
        plate = BRepAlgoAPI_Cut(plate,
                                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 20, -1), gp::DZ()), 4, 10).Shape())
                    .Shape();
    plate =
        BRepAlgoAPI_Cut(plate, BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(30, 20, -1), gp::DZ()), 8, 3, 10).Shape())
            .Shape();
    return BRepAlgoAPI_Cut(plate, BRepPrimAPI_MakeSphere(gp_Pnt(30, 5, 8), 4).Shape()).Shape();
}

gp_Trsf Placement(double dx, double dy, double dz, double turn, const gp_Dir& axis) {
    gp_Trsf rotation, move;
    rotation.SetRotation(gp_Ax1(gp::Origin(), axis), turn);
    move.SetTranslation(gp_Vec(dx, dy, dz));
    return move * rotation;
}

// A bracket placed three times in a subassembly that is itself placed twice, and once more at
// the top: every occurrence shares the one solid.
TopoDS_Shape Assembly() {
    const TopoDS_Shape part =
        BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(20, 10, 6).Shape(),
                        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 5, -1), gp::DZ()), 2, 8).Shape())
            .Shape();
    BRep_Builder builder;
    TopoDS_Compound sub, top;
    builder.MakeCompound(sub);
    builder.Add(sub, part);
    builder.Add(sub, part.Moved(TopLoc_Location(Placement(30, 0, 0, M_PI / 2, gp::DZ()))));
    builder.Add(sub, part.Moved(TopLoc_Location(Placement(0, 40, 5, 0.7, gp_Dir(1, 1, 0)))));
    builder.MakeCompound(top);
    builder.Add(top, sub.Moved(TopLoc_Location(Placement(100, 0, 0, 0.3, gp::DX()))));
    builder.Add(top, sub.Moved(TopLoc_Location(Placement(0, -80, 20, 1.0, gp_Dir(1, 1, 1)))));
    builder.Add(top, part.Moved(TopLoc_Location(Placement(-50, 0, 0, 0, gp::DZ()))));
    return top;
}

// Two boxes and a cylinder that share the faces where they touch.
TopoDS_Shape TouchingSolids() {
    BOPAlgo_Builder builder;
    builder.AddArgument(BRepPrimAPI_MakeBox(20, 20, 10).Shape());
    builder.AddArgument(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 10), 20, 20, 5).Shape());
    builder.AddArgument(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, 10, 15), gp::DZ()), 4, 6).Shape());
    builder.Perform();
    return builder.Shape();
}

// A box with a spherical and a box-shaped cavity: one solid of three shells.
TopoDS_Shape BoxWithVoids() {
    TopoDS_Solid solid = TopoDS::Solid(BRepPrimAPI_MakeBox(gp_Pnt(-20, -20, -20), 40, 40, 40).Shape());
    BRep_Builder builder;
    for (const TopoDS_Shape& cavity : {BRepPrimAPI_MakeSphere(gp_Pnt(-8, 0, 0), 6).Shape(),
                                       BRepPrimAPI_MakeBox(gp_Pnt(5, -5, -5), 8, 10, 10).Shape()}) {
        TopExp_Explorer shell(cavity, TopAbs_SHELL);
        builder.Add(solid, shell.Current().Reversed());
    }
    return solid;
}

// Five faces of a box, sewn: a shell that bounds nothing.
TopoDS_Shape OpenShell() {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(30, 20, 10).Shape();
    BRepBuilderAPI_Sewing sewing;
    int kept = 0;
    for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next())
        if (kept++ < 5) sewing.Add(it.Current());
    sewing.Perform();
    return sewing.SewedShape();
}

TopoDS_Shape RevolvedSpline(const gp_Ax1& axis) {
    const TopoDS_Face profile =
        Profile(Spline({{10, 0, 0}, {14, 0, 6}, {9, 0, 13}, {12, 0, 20}}), {{6, 0, 20}, {6, 0, 0}});
    return BRepPrimAPI_MakeRevol(profile, axis).Shape();
}

// A loft offset outward: its spline face becomes an offset surface.
TopoDS_Shape OffsetLoft() {
    BRepOffsetAPI_ThruSections loft(Standard_True);
    for (const auto& [centre, radius] :
         {std::pair{gp_Pnt(0, 0, 0), 10.0}, {gp_Pnt(2, 0, 12), 6.0}, {gp_Pnt(0, 1, 25), 8.0}})
        loft.AddWire(
            BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(centre, gp::DZ()), radius)).Edge())
                .Wire());
    BRepOffsetAPI_MakeOffsetShape offset;
    offset.PerformBySimple(loft.Shape(), 1.5);
    return offset.Shape();
}

// A torus cut by half-spaces square to its axis and along it.
TopoDS_Shape TorusHalves() {
    const TopoDS_Shape torus = BRepPrimAPI_MakeTorus(gp_Ax2(gp::Origin(), gp::DZ()), 20, 6).Shape();
    return Compound(
        {BRepAlgoAPI_Common(torus, BRepPrimAPI_MakeBox(gp_Pnt(-40, 3, -10), 80, 40, 20).Shape()).Shape(),
         BRepAlgoAPI_Cut(torus, BRepPrimAPI_MakeBox(gp_Pnt(-40, -40, 2), 80, 80, 20).Shape()).Shape()});
}

using Settings = std::vector<std::pair<const char*, const char*>>;

const struct Case {
    const char* name;
    std::function<TopoDS_Shape()> make;
    Settings settings = {};
    std::function<void(StepRecords&)> edit = {};
} cases[] = {
    {"ap242", Plate, {{"write.step.schema", "AP242DIS"}}},
    {"inch", Plate, {{"write.step.unit", "INCH"}}},
    {"metre", Plate, {{"write.step.unit", "M"}}},
    {"foot_ap214cd", Plate, {{"write.step.unit", "FT"}, {"write.step.schema", "AP214CD"}}},
    {"precision_least", Plate, {{"write.precision.mode", "-1"}}},
    {"precision_greatest", Plate, {{"write.precision.mode", "1"}}},
    {"precision_value", Plate, {{"write.precision.mode", "2"}, {"write.precision.val", "0.01"}}},
    {"no_surface_curves", Plate, {{"write.surfacecurve.mode", "0"}}},
    {"single_vertices", Plate, {{"write.step.vertex.mode", "1"}}},
    {"nonmanifold", Plate, {{"write.step.nonmanifold", "1"}}},
    {"nonmanifold_touching_solids", TouchingSolids, {{"write.step.nonmanifold", "1"}}},
    {"touching_solids", TouchingSolids},
    {"assembly_placed_and_nested", Assembly, {{"write.step.assembly", "1"}}},
    {"assembly_ap203", Assembly, {{"write.step.assembly", "1"}, {"write.step.schema", "AP203"}}},
    {"assembly_off", Assembly, {{"write.step.assembly", "0"}}},
    {"assembly_inch", Assembly, {{"write.step.assembly", "1"}, {"write.step.unit", "INCH"}}},
    {"assembly_ap242_metre",
     Assembly,
     {{"write.step.assembly", "1"}, {"write.step.schema", "AP242DIS"}, {"write.step.unit", "M"}}},
    {"compound_of_solids",
     [] {
         return Compound({BRepPrimAPI_MakeBox(10, 10, 10).Shape(),
                          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30, 0, 0), gp::DZ()), 5, 12).Shape(),
                          BRepPrimAPI_MakeSphere(gp_Pnt(0, 40, 0), 7).Shape()});
     }},
    {"box_with_voids", BoxWithVoids},
    {"box_with_voids_ap203", BoxWithVoids, {{"write.step.schema", "AP203"}}},
    {"open_shell", OpenShell},
    {"single_face", [] { return BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 10, 0, 10).Shape(); }},
    {"revolution_about_tilted_axis",
     [] { return RevolvedSpline(gp_Ax1(gp_Pnt(1, 2, 3), gp_Dir(0.1, 0.2, 1))); }},
    {"linear_extrusion_slanted",
     [] {
         const TopoDS_Face profile =
             Profile(Spline({{0, 0, 0}, {10, 0, 6}, {20, 0, -3}, {30, 0, 4}}), {{30, 0, 15}, {0, 0, 15}});
         return BRepPrimAPI_MakePrism(profile, gp_Vec(3, 12, 2)).Shape();
     }},
    {"offset_surfaces", OffsetLoft},
    {"rational_cylinder_and_sphere",
     [] {
         return Compound(
             {BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeCylinder(5, 12).Shape()).Shape(),
              BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeSphere(gp_Pnt(0, 30, 0), 7).Shape()).Shape()});
     }},
    {"rational_plate", [] { return BRepBuilderAPI_NurbsConvert(Plate()).Shape(); }},
    {"seams_and_poles",
     [] {
         return Compound({BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 7).Shape(),
                          BRepPrimAPI_MakeCone(6, 0, 10).Shape(),
                          BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(30, 0, 0), -gp::DZ()), 0, 6, 10).Shape(),
                          BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 40, 0), gp::DX()), 10, 3).Shape(),
                          BRepPrimAPI_MakeSphere(gp_Pnt(30, 40, 0), 5, -0.5, 1.2, 4.0).Shape()});
     }},
    {"torus_half_spaces", TorusHalves},
    {"cone_apex_up", [] { return BRepPrimAPI_MakeCone(6, 0, 10).Shape(); }},
    {"planes_turned_over", Plate, {}, FlipPlanes},
    {"edges_reversed", Plate, {}, ReverseEdges},
    {"loops_reversed", Plate, {}, ReverseLoops},
    {"voids_loops_reversed", BoxWithVoids, {}, ReverseLoops},
    {"outer_bounds_last", Plate, {}, OuterBoundsLast},
    {"assembly_edges_reversed", Assembly, {{"write.step.assembly", "1"}}, ReverseEdges},
    {"face_bounds_only", Plate, {}, [](StepRecords& f) { Replace(f, "FACE_OUTER_BOUND(", "FACE_BOUND("); }},
    {"shell_turned_back", Plate, {}, ShellTurnedBack},
    {"rational_shell_turned_back",
     [] { return BRepBuilderAPI_NurbsConvert(Plate()).Shape(); },
     {},
     ShellTurnedBack},
    {"degrees",
     Plate,
     {{"write.surfacecurve.mode", "0"}},
     [](StepRecords& f) { Degrees(f, "PLANE_ANGLE_MEASURE"); }},
    {"degrees_positive_measure",
     Plate,
     {{"write.surfacecurve.mode", "0"}},
     [](StepRecords& f) { Degrees(f, "POSITIVE_PLANE_ANGLE_MEASURE"); }},
    {"centimetres", Plate, {}, [](StepRecords& f) { Replace(f, ".MILLI.,.METRE.", ".CENTI.,.METRE."); }},
    {"no_uncertainty", Plate, {}, NoUncertainty},
};

// What a reader made of a file: each solid where it placed it.
struct Placed {
    double volume = 0.0, area = 0.0;
    gp_Pnt centroid;
};

Placed Measure(const TopoDS_Shape& solid) {
    GProp_GProps volume, area;
    BRepGProp::VolumeProperties(solid, volume, 1.0e-9, Standard_True);
    BRepGProp::SurfaceProperties(solid, area, 1.0e-9, Standard_True);
    return {std::abs(volume.Mass()), area.Mass(), volume.CentreOfMass()};
}

class OcctStepVariants : public testing::TestWithParam<const Case*> {
protected:
    void SetUp() override {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        STEPControl_Controller::Init(); // the writer's settings exist from here on
    }
};

TEST_P(OcctStepVariants, SameSolidsAsOpenCascade) {
    const Case& c = *GetParam();
    std::string text;
    {
        std::vector<std::pair<std::string, std::string>> previous;
        for (const auto& [key, value] : c.settings) {
            previous.emplace_back(key, Interface_Static::CVal(key));
            ASSERT_TRUE(Interface_Static::SetCVal(key, value)) << key;
        }
        const fs::path written =
            fs::temp_directory_path() / ("velmar_variant_" + std::to_string(getpid()) + ".stp");
        STEPControl_Writer writer;
        const bool ok = writer.Transfer(c.make(), STEPControl_AsIs) == IFSelect_RetDone &&
                        writer.Write(written.c_str()) == IFSelect_RetDone;
        for (const auto& [key, value] : previous) Interface_Static::SetCVal(key.c_str(), value.c_str());
        ASSERT_TRUE(ok);
        text = FileText(written.string());
        fs::remove(written);
    }
    if (c.edit) {
        StepRecords records(text);
        c.edit(records);
        text = records.Text();
    }
    TempStepFile file(text, c.name);

    std::vector<Placed> theirs;
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(file.path.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    for (TopExp_Explorer it(reader.OneShape(), TopAbs_SOLID); it.More(); it.Next())
        theirs.push_back(Measure(it.Current()));

    StepImport import(file.path);
    EXPECT_EQ(import.ok, !theirs.empty()) << import.LogText();
    ASSERT_EQ(import.lumps.count, theirs.size()) << import.LogText();
    std::vector<bool> taken(theirs.size(), false);
    for (std::uint32_t i = 0; i < import.lumps.count; ++i) {
        const MbSolid& solid = *import.lumps[i].solid;
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(solid, &reason)) << "solid " << i << ": " << reason;
        EXPECT_FALSE(OcctBridge::IsInsideOut(solid)) << "solid " << i;
        OcctBridge::OcctSolid converted;
        ASSERT_TRUE(OcctBridge::MakeSolid(solid, converted, reason)) << reason;
        const MbMatrix3D& m = import.lumps[i].placement;
        gp_Trsf place;
        place.SetValues(m.El(0, 0), m.El(1, 0), m.El(2, 0), m.El(3, 0), m.El(0, 1), m.El(1, 1), m.El(2, 1),
                        m.El(3, 1), m.El(0, 2), m.El(1, 2), m.El(2, 2), m.El(3, 2));
        const Placed ours = Measure(converted.solid.Moved(TopLoc_Location(place)));
        std::size_t j = 0;
        const double size = std::cbrt(ours.volume);
        while (j < theirs.size() &&
               (taken[j] || std::abs(theirs[j].volume - ours.volume) > 1e-6 * theirs[j].volume ||
                std::abs(theirs[j].area - ours.area) > 1e-6 * theirs[j].area ||
                theirs[j].centroid.Distance(ours.centroid) > 1e-6 * size))
            ++j;
        if (j < theirs.size()) {
            taken[j] = true;
            continue;
        }
        std::string known;
        for (const Placed& p : theirs)
            known += " (" + std::to_string(p.volume) + ", " + std::to_string(p.area) + ", " +
                     std::to_string(p.centroid.X()) + " " + std::to_string(p.centroid.Y()) + " " +
                     std::to_string(p.centroid.Z()) + ")";
        ADD_FAILURE() << "solid " << i << " of volume " << ours.volume << ", area " << ours.area << " at "
                      << ours.centroid.X() << " " << ours.centroid.Y() << " " << ours.centroid.Z()
                      << " is none of Open CASCADE's:" << known;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OcctStepVariants, testing::Range(std::begin(cases), std::end(cases)),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
