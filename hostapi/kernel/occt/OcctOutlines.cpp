#include "hostapi/kernel/occt/OcctOutlines.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Line.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Data.hxx>
#include <HLRTopoBRep_OutLiner.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

// A point where an outline meets a boundary edge.
struct Meeting {
    int edge; // in the list of split edges
    double t; // on the edge
    gp_Pnt point;
    TopoDS_Vertex vertex;
};

// An outline of a face: a ruling, the line origin + t along, from t0 to t1 between two meetings;
// on the face (u, vOrigin + sense t).
struct Outline {
    int face; // in the list of faces with outlines
    gp_Pnt origin;
    gp_Dir along;
    double u, vOrigin, sense;
    double t0, t1;
    int first, last; // meetings
};

// What the outlines of a shape come to, found before anything is built so that a shape left to
// Open CASCADE's search keeps its outliner untouched.
struct Plan {
    TopTools_IndexedMapOfShape splitEdges; // as they lie in the face whose outline meets them
    std::vector<std::vector<int>> edgeMeetings;
    std::vector<Meeting> meetings;
    std::vector<TopoDS_Shape> shells;         // as they lie in the shape
    TopTools_IndexedMapOfShape outlinedFaces; // as they lie in their shell
    std::vector<Outline> outlines;
};

// The distance of an angle from a multiple of a whole turn.
double OffTurn(double angle) {
    const double r = std::remainder(angle, kTwoPi);
    return std::fabs(r);
}

// The outlines of a cylindrical or conical face: false where they are not of the plain kind this
// takes. A cylinder is the cone of no angle.
bool PlanRuled(const TopoDS_Face& face, const BRepAdaptor_Surface& surface, const gp_Dir& sight, Plan& plan) {
    // A face met twice in the shape would have its outlines twice.
    if (plan.outlinedFaces.Contains(face)) return false;
    const bool cone = surface.GetType() == GeomAbs_Cone;
    const gp_Ax3 frame = cone ? surface.Cone().Position() : surface.Cylinder().Position();
    const double radius = cone ? surface.Cone().RefRadius() : surface.Cylinder().Radius();
    const double angle = cone ? surface.Cone().SemiAngle() : 0.0;
    if (!frame.Direct()) return false;
    // The normal at u is square to the sight where cos(u - phi) = tan(angle) sz / rho, with (rho, phi)
    // the sight across the axis in polar form and sz along it.
    const double sx = sight.Dot(frame.XDirection()), sy = sight.Dot(frame.YDirection());
    const double sz = sight.Dot(frame.Direction()), rho = std::hypot(sx, sy);
    // Seen along its axis, or from within the cone's opening, the face has no outline; nearly
    // so, its rulings are left to the search.
    if (rho <= 1.0e-12) return true;
    const double c = std::tan(angle) * sz / rho;
    if (std::fabs(c) > 1.0 + 1.0e-6) return true;
    if (rho < 1.0e-6 || std::fabs(c) > 1.0 - 1.0e-6) return false;
    // The first ruling turned forward from the sight's own direction across the axis.
    const double phi = std::atan2(sy, sx), beta = std::acos(c);
    const double rulings[2] = {phi + beta, phi - beta};
    const double tolerance = std::max(1.0e-9, 10.0 * Precision::Confusion() / radius);
    struct Crossing {
        TopoDS_Edge edge;
        double t, u, v;
    };
    std::vector<Crossing> crossings[2];
    // The edges are taken as they lie in the face turned forward, as the outliner's search takes them.
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    for (TopoDS_Iterator wires(forward); wires.More(); wires.Next())
        for (TopoDS_Iterator edges(wires.Value()); edges.More(); edges.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges.Value());
            if (!edge.Location().IsIdentity() || BRep_Tool::Degenerated(edge)) return false;
            double first, last;
            const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, forward, first, last);
            const auto* line = dynamic_cast<const Geom2d_Line*>(curve.get());
            if (!line) return false;
            const gp_Pnt2d& origin = line->Location();
            const gp_Dir2d& along = line->Direction();
            if (std::fabs(along.X()) <= 1.0e-12) {
                // A ruling of the boundary: an outline along it is left to the search.
                for (const double u : rulings)
                    if (OffTurn(origin.X() - u) <= tolerance) return false;
                continue;
            }
            if (std::fabs(along.Y()) > 1.0e-12) return false;
            for (int k = 0; k < 2; ++k) {
                double t = (rulings[k] - origin.X()) / along.X();
                t += kTwoPi * std::ceil((first - tolerance - t) / kTwoPi);
                if (t > last + tolerance) continue;
                // Through a vertex: left to the search.
                if (t - first <= tolerance || last - t <= tolerance) return false;
                crossings[k].push_back({edge, t, origin.X() + along.X() * t, origin.Y()});
            }
        }
    const double sine = std::sin(angle), cosine = std::cos(angle);
    for (int k = 0; k < 2; ++k) {
        const std::vector<Crossing>& met = crossings[k];
        if (met.empty()) continue;
        if (met.size() != 2 || std::fabs(met[0].v - met[1].v) <= tolerance) return false;
        // The line as the search makes it: a cylinder's from its point at v = 0 up the axis, a
        // cone's away from the apex from its point of radius 1.
        const double u = met[0].u;
        const gp_XYZ across = std::cos(u) * frame.XDirection().XYZ() + std::sin(u) * frame.YDirection().XYZ();
        Outline o{};
        o.u = u;
        if (cone) {
            o.sense = sine > 0.0 ? 1.0 : -1.0;
            o.along = gp_Dir(o.sense * (sine * across + cosine * frame.Direction().XYZ()));
            o.vOrigin = (1.0 - radius) / sine;
        } else {
            o.sense = 1.0;
            o.along = frame.Direction();
            o.vOrigin = 0.0;
        }
        o.origin = gp_Pnt(frame.Location().XYZ() + (radius + o.vOrigin * sine) * across +
                          o.vOrigin * cosine * frame.Direction().XYZ());
        const double ta = (met[0].v - o.vOrigin) * o.sense, tb = (met[1].v - o.vOrigin) * o.sense;
        const int low = ta < tb ? 0 : 1;
        o.t0 = std::min(ta, tb), o.t1 = std::max(ta, tb);
        int ends[2];
        for (int end = 0; end < 2; ++end) {
            const Crossing& c = met[end == 0 ? low : 1 - low];
            const int edge = plan.splitEdges.Add(c.edge) - 1;
            if (edge == int(plan.edgeMeetings.size())) plan.edgeMeetings.emplace_back();
            // An edge met by two faces at one point gets one vertex.
            int found = -1;
            for (const int m : plan.edgeMeetings[edge])
                if (std::fabs(plan.meetings[m].t - c.t) <= tolerance) found = m;
            if (found < 0) {
                found = int(plan.meetings.size());
                plan.meetings.push_back({edge, c.t, surface.Value(c.u, c.v), TopoDS_Vertex()});
                plan.edgeMeetings[edge].push_back(found);
            }
            ends[end] = found;
        }
        o.face = plan.outlinedFaces.Add(face) - 1;
        o.first = ends[0], o.last = ends[1];
        plan.outlines.push_back(o);
    }
    return true;
}

// The shells of a shape, false where a face or an edge lies outside them or an item holds what it
// should not: the outlined shape is made of shells alone.
bool Shells(const TopoDS_Shape& shape, std::vector<TopoDS_Shape>& shells) {
    switch (shape.ShapeType()) {
    case TopAbs_COMPOUND:
    case TopAbs_COMPSOLID:
    case TopAbs_SOLID:
        for (TopoDS_Iterator it(shape); it.More(); it.Next())
            if (!Shells(it.Value(), shells)) return false;
        return true;
    case TopAbs_SHELL:
        for (TopoDS_Iterator faces(shape); faces.More(); faces.Next()) {
            if (faces.Value().ShapeType() != TopAbs_FACE) return false;
            for (TopoDS_Iterator wires(faces.Value()); wires.More(); wires.Next()) {
                if (wires.Value().ShapeType() != TopAbs_WIRE) return false;
                for (TopoDS_Iterator edges(wires.Value()); edges.More(); edges.Next())
                    if (edges.Value().ShapeType() != TopAbs_EDGE) return false;
            }
        }
        shells.push_back(shape);
        return true;
    default:
        return false;
    }
}

// The plan of a shape's outlines, false where any part of it is left to the search.
bool PlanShape(const TopoDS_Shape& shape, const gp_Dir& sight, Plan& plan) {
    if (!Shells(shape, plan.shells)) return false;
    for (const TopoDS_Shape& shell : plan.shells)
        for (TopoDS_Iterator it(shell); it.More(); it.Next()) {
            const TopoDS_Face& face = TopoDS::Face(it.Value());
            if (!face.Location().IsIdentity()) return false;
            const BRepAdaptor_Surface surface(face, false);
            switch (surface.GetType()) {
            case GeomAbs_Plane:
                break;
            case GeomAbs_Cylinder:
            case GeomAbs_Cone:
                if (!PlanRuled(face, surface, sight, plan)) return false;
                break;
            default:
                return false;
            }
        }
    return true;
}

// An edge of the plan's split edge from t0 to t1 between two vertices.
TopoDS_Edge Piece(const TopoDS_Edge& edge, double t0, double t1, const TopoDS_Vertex& v0,
                  const TopoDS_Vertex& v1) {
    BRep_Builder builder;
    TopoDS_Edge piece = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD).EmptyCopied());
    builder.Add(piece, v0.Oriented(TopAbs_FORWARD));
    builder.Add(piece, v1.Oriented(TopAbs_REVERSED));
    builder.Range(piece, t0, t1);
    return piece;
}

} // namespace

namespace OcctBridge {

bool FillOutlines(HLRTopoBRep_OutLiner& outliner, const HLRAlgo_Projector& projector) {
    const TopoDS_Shape& shape = outliner.OriginalShape();
    if (projector.Perspective() || shape.IsNull() || !outliner.OutLinedShape().IsNull()) return false;
    // The sight in the shape's frame, towards the viewer.
    gp_Trsf toModel = projector.Transformation();
    toModel.Invert();
    const gp_Dir sight(gp_Vec(0.0, 0.0, 1.0).Transformed(toModel));
    Plan plan;
    if (!PlanShape(shape, sight, plan)) return false;

    HLRTopoBRep_Data& data = outliner.DataStructure();
    BRep_Builder builder;
    for (Meeting& m : plan.meetings) {
        const TopoDS_Edge& edge = TopoDS::Edge(plan.splitEdges(m.edge + 1));
        builder.MakeVertex(m.vertex, m.point, BRep_Tool::Tolerance(edge));
        data.AddOutV(m.vertex);
    }
    // Each edge met becomes its pieces between the meetings in order along it.
    for (int e = 0; e < plan.splitEdges.Extent(); ++e) {
        const TopoDS_Edge& edge = TopoDS::Edge(plan.splitEdges(e + 1));
        std::vector<int>& met = plan.edgeMeetings[e];
        std::sort(met.begin(), met.end(),
                  [&](int a, int b) { return plan.meetings[a].t < plan.meetings[b].t; });
        TopoDS_Vertex start, end;
        TopExp::Vertices(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)), start, end);
        double first, last;
        BRep_Tool::Range(edge, first, last);
        // The meetings along the edge, as the outliner's own search lists them.
        data.InitVertex(edge);
        for (const int m : met) data.Append(plan.meetings[m].vertex, plan.meetings[m].t);
        TopTools_ListOfShape& pieces = data.AddSplE(edge);
        for (std::size_t i = 0; i <= met.size(); ++i) {
            const bool final = i == met.size();
            const TopoDS_Vertex& to = final ? end : plan.meetings[met[i]].vertex;
            const double t = final ? last : plan.meetings[met[i]].t;
            const TopoDS_Edge piece = Piece(edge, first, t, start, to);
            pieces.Append(piece.Oriented(edge.Orientation()));
            data.AddOldS(piece, edge);
            start = to, first = t;
        }
    }
    // The outlines, internal edges of their faces along the rulings.
    std::vector<TopTools_ListOfShape> faceOutlines(plan.outlinedFaces.Extent());
    for (const Outline& o : plan.outlines) {
        const TopoDS_Face& face = TopoDS::Face(plan.outlinedFaces(o.face + 1));
        TopoDS_Edge edge;
        builder.MakeEdge(edge, new Geom_Line(o.origin, o.along), Precision::Confusion());
        builder.UpdateEdge(edge, new Geom2d_Line(gp_Pnt2d(o.u, o.vOrigin), gp_Dir2d(0.0, o.sense)), face,
                           Precision::Confusion());
        builder.Range(edge, o.t0, o.t1);
        builder.Add(edge, plan.meetings[o.first].vertex.Oriented(TopAbs_FORWARD));
        builder.Add(edge, plan.meetings[o.last].vertex.Oriented(TopAbs_REVERSED));
        data.AddIntL(face).Append(edge);
        data.AddOldS(edge, face);
        faceOutlines[o.face].Append(edge);
    }
    // The outlined shape: the shells with every face copied, its edges met replaced by their
    // pieces and its outlines added as a wire of internal edges.
    TopoDS_Compound outlined;
    builder.MakeCompound(outlined);
    for (const TopoDS_Shape& original : plan.shells) {
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        for (TopoDS_Iterator faces(original); faces.More(); faces.Next()) {
            const TopoDS_Face& face = TopoDS::Face(faces.Value());
            TopoDS_Face copy = TopoDS::Face(face.EmptyCopied());
            for (TopoDS_Iterator wires(face); wires.More(); wires.Next()) {
                TopoDS_Wire wire;
                builder.MakeWire(wire);
                for (TopoDS_Iterator edges(wires.Value()); edges.More(); edges.Next()) {
                    const TopoDS_Shape& edge = edges.Value();
                    const int split = plan.splitEdges.FindIndex(edge);
                    if (!split) {
                        builder.Add(wire, edge);
                        continue;
                    }
                    for (const TopoDS_Shape& piece : data.EdgeSplE(TopoDS::Edge(edge)))
                        builder.Add(wire, piece.Oriented(edge.Orientation()));
                }
                builder.Add(copy, wire);
            }
            if (const int f = plan.outlinedFaces.FindIndex(face)) {
                TopoDS_Wire wire;
                builder.MakeWire(wire);
                for (const TopoDS_Shape& edge : faceOutlines[f - 1])
                    builder.Add(wire, edge.Oriented(TopAbs_INTERNAL));
                builder.Add(copy, wire);
            }
            data.AddOldS(copy, face);
            builder.Add(shell, copy);
        }
        shell.Closed(original.Closed());
        builder.Add(outlined, shell);
    }
    outliner.OutLinedShape(outlined);
    return true;
}

void ClassifyOnOriginals(HLRBRep_Data& data, HLRTopoBRep_OutLiner& outliner) {
    const HLRTopoBRep_Data& outlines = outliner.DataStructure();
    for (int f = 1; f <= data.NbFaces(); ++f) {
        HLRBRep_Surface& surface = data.FDataArray().ChangeValue(f).Geometry();
        const TopoDS_Shape original = outlines.NewSOldS(surface.Surface().Face());
        if (original.ShapeType() != TopAbs_FACE) continue;
        // A copy with the boundary of its original needs no other classifier.
        const TopoDS_Face& face = TopoDS::Face(original);
        bool changed = outlines.FaceHasIntL(face);
        for (TopoDS_Iterator wires(face); !changed && wires.More(); wires.Next())
            for (TopoDS_Iterator edges(wires.Value()); !changed && edges.More(); edges.Next())
                changed = outlines.EdgeHasSplE(TopoDS::Edge(edges.Value()));
        if (changed) surface.Surface(face);
    }
}

} // namespace OcctBridge
