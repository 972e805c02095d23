#include "hostapi/kernel/occt/OcctSeams.h"

#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_Surface.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace OcctBridge {
namespace {

// One edge of a loop as the loop runs it, with its 2D curve on the face.
struct Use {
    TopoDS_Edge edge;
    TopoDS_Vertex start;
    Handle(Geom2d_Curve) curve;
    double first = 0.0, last = 0.0;
    gp_Pnt2d from, to;
};

struct Loop {
    TopoDS_Wire wire; // as the face holds it
    std::vector<Use> uses;
    gp_Vec2d run;          // from the loop's start to its end, in the parameters
    int turns[2] = {0, 0}; // whole periods of that run in u and in v
};

// The face's loops, or false where an edge lacks its 2D curve or a loop does not close in the
// parameters up to whole periods.
bool Walk(const TopoDS_Face& face, const double period[2], std::vector<Loop>& loops) {
    for (TopoDS_Iterator wires(face); wires.More(); wires.Next()) {
        if (wires.Value().ShapeType() != TopAbs_WIRE) return false;
        Loop loop;
        loop.wire = TopoDS::Wire(wires.Value());
        for (TopoDS_Iterator edges(loop.wire); edges.More(); edges.Next()) {
            Use use;
            use.edge = TopoDS::Edge(edges.Value());
            const TopAbs_Orientation way = use.edge.Orientation();
            if (way != TopAbs_FORWARD && way != TopAbs_REVERSED) return false;
            use.curve = BRep_Tool::CurveOnSurface(use.edge, face, use.first, use.last);
            if (use.curve.IsNull()) return false;
            use.from = use.curve->Value(use.first), use.to = use.curve->Value(use.last);
            if (way == TopAbs_REVERSED) std::swap(use.from, use.to);
            use.start = TopExp::FirstVertex(use.edge, Standard_True);
            loop.run += gp_Vec2d(use.from, use.to);
            loop.uses.push_back(use);
        }
        for (int d = 0; d < 2; ++d) {
            if (!(period[d] > 0.0)) continue;
            const double turns = loop.run.Coord(d + 1) / period[d];
            loop.turns[d] = static_cast<int>(std::lround(turns));
            if (std::fabs(turns - loop.turns[d]) > 1e-3) return false;
        }
        if (loop.uses.empty()) return false;
        loops.push_back(std::move(loop));
    }
    return true;
}

// The straight 2D curve from a to b, at the pace of its length.
Handle(Geom2d_Curve) Segment(const gp_Pnt2d& a, const gp_Pnt2d& b) {
    return new Geom2d_TrimmedCurve(new Geom2d_Line(a, gp_Dir2d(gp_Vec2d(a, b))), 0.0, a.Distance(b));
}

// Whether the curve from a to b meets a 2D curve of the loops, or of their images whole periods
// away, anywhere but at its ends.
bool Crosses(const Handle(Geom2d_Curve) & curve, const gp_Pnt2d& a, const gp_Pnt2d& b,
             const std::vector<Loop>& loops, const double period[2]) {
    const double ends = 1e-7 * (1.0 + a.Distance(b));
    const int ku = period[0] > 0.0 ? 1 : 0, kv = period[1] > 0.0 ? 1 : 0;
    for (const Loop& loop : loops)
        for (const Use& use : loop.uses)
            for (int i = -ku; i <= ku; ++i)
                for (int j = -kv; j <= kv; ++j) {
                    Handle(Geom2d_Curve) piece = new Geom2d_TrimmedCurve(use.curve, use.first, use.last);
                    piece->Translate(gp_Vec2d(i * period[0], j * period[1]));
                    const Geom2dAPI_InterCurveCurve meet(curve, piece, Precision::PConfusion());
                    if (meet.NbSegments() > 0) return true;
                    for (int k = 1; k <= meet.NbPoints(); ++k) {
                        const gp_Pnt2d p = meet.Point(k);
                        if (p.Distance(a) > ends && p.Distance(b) > ends) return true;
                    }
                }
    return false;
}

bool Crosses(const gp_Pnt2d& a, const gp_Pnt2d& b, const std::vector<Loop>& loops, const double period[2]) {
    return Crosses(Segment(a, b), a, b, loops, period);
}

// Moves the 2D curves of an edge on the face by the shift (both of a seam).
void MoveEdge(const TopoDS_Edge& edge, const TopoDS_Face& face, const gp_Vec2d& shift,
              BRep_Builder& builder) {
    const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
    const double tolerance = BRep_Tool::Tolerance(forward);
    double first = 0.0, last = 0.0;
    const auto shifted = [&](const TopoDS_Edge& e) {
        Handle(Geom2d_Curve) c =
            Handle(Geom2d_Curve)::DownCast(BRep_Tool::CurveOnSurface(e, face, first, last)->Copy());
        c->Translate(shift);
        return c;
    };
    const Handle(Geom2d_Curve) c1 = shifted(forward);
    if (BRep_Tool::IsClosed(forward, face))
        builder.UpdateEdge(forward, c1, shifted(TopoDS::Edge(forward.Reversed())), face, tolerance);
    else
        builder.UpdateEdge(forward, c1, face, tolerance);
    builder.Range(forward, face, first, last);
}

// Moves every 2D curve of the loop's edges on the face by the shift.
void MoveLoop(const Loop& loop, const TopoDS_Face& face, const gp_Vec2d& shift, BRep_Builder& builder) {
    std::set<const TopoDS_TShape*> moved;
    for (const Use& use : loop.uses)
        if (moved.insert(use.edge.TShape().get()).second) MoveEdge(use.edge, face, shift, builder);
}

// The whole periods that bring x nearest to target.
double Periods(double x, double target, double period) {
    return period > 0.0 ? period * std::round((target - x) / period) : 0.0;
}

// The whole periods that bring x to target, 0 where none does (where the two ends meet at a pole
// apart along it).
double Closing(double x, double target, double period) {
    const double shift = Periods(x, target, period);
    return std::fabs(x + shift - target) <= 1e-3 * period ? shift : 0.0;
}

// How far apart in the parameters the ends of two edges at one vertex may lie (projections end
// near, not on, their points).
constexpr double kEndsApart = 1e-5;

// Whether b lies where a is, up to whole periods.
bool Meet(const gp_Pnt2d& a, const gp_Pnt2d& b, const double period[2]) {
    for (int d = 0; d < 2; ++d) {
        const double x = b.Coord(d + 1), target = a.Coord(d + 1);
        if (std::fabs(x + Periods(x, target, period[d]) - target) > kEndsApart) return false;
    }
    return true;
}

// Where a loop arrives at a pole (at end, from arrivedFrom) and the next edge leaves it (from,
// moved by shift) apart along the line on which the surface collapses, the loop runs along that
// line with the face on its left, by less than a whole turn: toward lower u at a pole above the
// face, higher u below it (and in v likewise). The whole periods that make it so are added to
// shift.
void TurnAtPole(const Handle(Geom_Surface) & surface, const gp_Pnt2d& arrivedFrom, const gp_Pnt2d& end,
                const gp_Pnt2d& from, const double period[2], gp_Vec2d& shift) {
    for (int d = 0; d < 2; ++d) {
        const int o = 1 - d;
        const gp_Pnt2d leaving = from.Translated(shift);
        const double gap = leaving.Coord(d + 1) - end.Coord(d + 1),
                     side = arrivedFrom.Coord(o + 1) - end.Coord(o + 1);
        if (!(period[d] > 0.0) || std::fabs(leaving.Coord(o + 1) - end.Coord(o + 1)) > kEndsApart ||
            std::fabs(side) <= kEndsApart || std::fabs(gap + Periods(gap, 0.0, period[d])) <= kEndsApart)
            continue;
        gp_Pnt2d middle = end;
        middle.SetCoord(d + 1, end.Coord(d + 1) + 0.5 * gap);
        if (surface->Value(middle.X(), middle.Y()).Distance(surface->Value(end.X(), end.Y())) >
            Precision::Confusion())
            continue;
        // The turn's sign, and the run along it brought into (0, period].
        const double sign = (d == 0) == (side > 0.0) ? 1.0 : -1.0;
        const double run = sign * gap, turned = run - period[d] * std::ceil(run / period[d]) + period[d];
        shift.SetCoord(d + 1, shift.Coord(d + 1) + sign * (turned - run));
    }
}

// Where a use that leaves its vertex after the loop arrived there at end starts. A loop may pass a
// vertex on a seam twice, its uses there in another order than the one in which they meet in the
// parameters (a face round a patch about the corner where both seams of a surface closed both ways
// cross): where a use in place leaves the vertex from end, the use leaves from where a use in
// place arrives at it that none in place leaves from, the nearest such.
gp_Pnt2d LeavingPoint(const std::vector<Use>& uses, const std::vector<bool>& fixed,
                      const std::vector<TopoDS_Vertex>& ends, std::size_t i, const gp_Pnt2d& end) {
    const TopoDS_Vertex& vertex = uses[i].start;
    const auto leftFrom = [&](const gp_Pnt2d& p) {
        for (std::size_t j = 0; j < uses.size(); ++j)
            if (fixed[j] && uses[j].start.IsSame(vertex) &&
                std::fabs(uses[j].from.X() - p.X()) <= kEndsApart &&
                std::fabs(uses[j].from.Y() - p.Y()) <= kEndsApart)
                return true;
        return false;
    };
    if (!leftFrom(end)) return end;
    const gp_Pnt2d* free = nullptr;
    for (std::size_t k = 0; k < uses.size(); ++k)
        if (fixed[k] && ends[k].IsSame(vertex) && !leftFrom(uses[k].to) &&
            (!free || uses[k].to.Distance(end) < free->Distance(end)))
            free = &uses[k].to;
    return free ? *free : end;
}

struct Choice {
    std::size_t a = 0, b = 0;
    gp_Pnt2d from, to; // the seam's ends: a vertex of A, and one of B moved to lie nearest it
    bool iso = false;
    double length = 0.0;
    // How far the seam bows along the winding direction, midway, where the straight way between
    // its ends crosses another loop (a hole across the line of the surface's own seam): the
    // cubic from, from + (to - from) / 3 + w, from + 2 (to - from) / 3 + w, to, which runs on
    // the straight way's parameter across and lies at from + t (to - from) + 3 t (1 - t) w.
    double bow = 0.0;

    Handle(Geom2d_Curve) Curve(int d) const {
        if (bow == 0.0) return Segment(from, to);
        const gp_Vec2d across(from, to);
        gp_Vec2d w;
        w.SetCoord(d + 1, bow);
        TColgp_Array1OfPnt2d poles(1, 4);
        poles(1) = from, poles(4) = to;
        poles(2) = from.Translated(across / 3 + w), poles(3) = from.Translated(across * 2 / 3 + w);
        return new Geom2d_BezierCurve(poles);
    }
    // Where the seam lies along the winding direction at the other coordinate y.
    double At(int d, double y) const {
        const int o = 1 - d;
        const double span = to.Coord(o + 1) - from.Coord(o + 1);
        const double t = std::fabs(span) > 0.0 ? std::clamp((y - from.Coord(o + 1)) / span, 0.0, 1.0) : 0.0;
        return from.Coord(d + 1) + t * (to.Coord(d + 1) - from.Coord(d + 1)) + 3 * t * (1 - t) * bow;
    }
};

// Bows tried for a seam whose straight way crosses another loop, in eighths of a period either way.
constexpr int kBows = 4;

// Joins A (winding once forward in direction d) and B (once backward) by a seam; false when
// every way across would cross the face's loops.
bool Join(const TopoDS_Face& face, std::vector<Loop>& loops, std::size_t ia, std::size_t ib, int d,
          const double period[2], std::vector<TopoDS_Edge>& seams) {
    const Loop &A = loops[ia], &B = loops[ib];
    for (const Use& x : A.uses)
        for (const Use& y : B.uses)
            if (x.edge.IsSame(y.edge)) return false;
    const int o = 1 - d; // the direction the seam runs in
    // The seam from A's vertex at use i to B's at use j: around the winding direction the nearest
    // image of B's vertex; across it, where the other direction is closed too, the nearest on the
    // face's side of A (its left). False where the two are one vertex.
    const auto candidate = [&](std::size_t i, std::size_t j, Choice& c) {
        if (A.uses[i].start.IsSame(B.uses[j].start)) return false;
        c = Choice{i, j, A.uses[i].from, B.uses[j].from};
        const double x = c.to.Coord(d + 1), at = c.from.Coord(d + 1);
        c.to.SetCoord(d + 1, x - period[d] * std::round((x - at) / period[d]));
        if (period[o] > 0.0) {
            const double side = o == 1 ? A.run.X() : -A.run.Y();
            double y = c.to.Coord(o + 1) - c.from.Coord(o + 1);
            y -= period[o] * std::floor(y / period[o]);
            c.to.SetCoord(o + 1, c.from.Coord(o + 1) + (side > 0.0 ? y : y - period[o]));
        }
        c.length = c.from.Distance(c.to);
        return c.length > Precision::PConfusion();
    };
    bool found = false;
    Choice best;
    for (std::size_t i = 0; i < A.uses.size(); ++i)
        for (std::size_t j = 0; j < B.uses.size(); ++j) {
            Choice c;
            if (!candidate(i, j, c)) continue;
            c.iso = std::fabs(c.to.Coord(d + 1) - c.from.Coord(d + 1)) <= Precision::PConfusion() * period[d];
            if (c.iso) c.to.SetCoord(d + 1, c.from.Coord(d + 1));
            c.length = c.from.Distance(c.to);
            if (c.length <= Precision::PConfusion()) continue;
            if (found && (best.iso > c.iso || (best.iso == c.iso && best.length <= c.length))) continue;
            if (Crosses(c.Curve(d), c.from, c.to, loops, period)) continue;
            best = c, found = true;
        }
    // Else the first way that, bowed aside, crosses none.
    for (int k = 1; k <= kBows && !found; ++k)
        for (const double side : {1.0, -1.0})
            for (std::size_t i = 0; i < A.uses.size() && !found; ++i)
                for (std::size_t j = 0; j < B.uses.size() && !found; ++j) {
                    Choice c;
                    if (!candidate(i, j, c)) continue;
                    c.bow = side * k * period[d] / (2 * kBows);
                    if (!Crosses(c.Curve(d), c.from, c.to, loops, period)) best = c, found = true;
                }
    if (!found) return false;

    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    const double tolerance = Precision::Confusion();
    BRep_Builder builder;
    TopoDS_Edge seam;
    Handle(Geom2d_Curve) line;
    double t0 = 0.0, t1 = 0.0;
    if (best.iso) {
        // Along the parameter line, whose parameter the surface's own curve there shares.
        gp_Pnt2d origin = best.from;
        origin.SetCoord(o + 1, 0.0);
        line = new Geom2d_Line(origin, d == 0 ? gp_Dir2d(0, 1) : gp_Dir2d(1, 0));
        t0 = best.from.Coord(o + 1), t1 = best.to.Coord(o + 1);
        builder.MakeEdge(seam, d == 0 ? surface->UIso(best.from.X()) : surface->VIso(best.from.Y()),
                         tolerance);
    } else {
        line = best.Curve(d);
        t0 = line->FirstParameter(), t1 = line->LastParameter();
        builder.MakeEdge(seam);
    }
    // The seam runs forward from A's vertex where its parameter grows that way.
    const bool fromA = t0 < t1;
    const TopoDS_Vertex &va = A.uses[best.a].start, &vb = B.uses[best.b].start;
    builder.Add(seam, (fromA ? va : vb).Oriented(TopAbs_FORWARD));
    builder.Add(seam, (fromA ? vb : va).Oriented(TopAbs_REVERSED));
    // The loop leaves A's end, a run of A on from its start, and comes back to its start: the 2D
    // curve of the use leaving A lies that run on from the other one.
    const Handle(Geom2d_Curve) leaving = Handle(Geom2d_Curve)::DownCast(line->Translated(A.run));
    if (fromA)
        builder.UpdateEdge(seam, leaving, line, face, tolerance);
    else
        builder.UpdateEdge(seam, line, leaving, face, tolerance);
    builder.Range(seam, std::min(t0, t1), std::max(t0, t1));
    if (!best.iso && !BRepLib::BuildCurve3d(seam, tolerance)) return false;

    // B must start where the seam that leaves A arrives.
    const gp_Vec2d shift(B.uses[best.b].from, best.to.Translated(A.run));
    if (shift.Magnitude() > Precision::PConfusion()) MoveLoop(B, face, shift, builder);

    // The face's other loops are moved by whole periods into the joined loop's span, which runs
    // from the seam (A winds forward) a period on.
    const double middle = 0.5 * (best.from.Coord(o + 1) + best.to.Coord(o + 1));
    for (std::size_t k = 0; k < loops.size(); ++k) {
        if (k == ia || k == ib || loops[k].turns[0] != 0 || loops[k].turns[1] != 0) continue;
        const gp_Pnt2d& p = loops[k].uses.front().from;
        gp_Vec2d shift;
        if (period[o] > 0.0)
            shift.SetCoord(o + 1, -period[o] * std::round((p.Coord(o + 1) - middle) / period[o]));
        const double low = best.At(d, p.Coord(o + 1) + shift.Coord(o + 1));
        shift.SetCoord(d + 1, -period[d] * std::floor((p.Coord(d + 1) - low) / period[d]));
        if (shift.Magnitude() > Precision::PConfusion()) MoveLoop(loops[k], face, shift, builder);
    }

    TopoDS_Wire joined;
    builder.MakeWire(joined);
    for (const Loop* loop : {&A, &B})
        for (const Use& use : loop->uses) builder.Add(joined, use.edge);
    builder.Add(joined, seam.Oriented(TopAbs_FORWARD));
    builder.Add(joined, seam.Oriented(TopAbs_REVERSED));
    joined.Closed(Standard_True);
    TopoDS_Face target = face;
    builder.Remove(target, A.wire);
    builder.Remove(target, B.wire);
    builder.Add(target, joined);
    seams.push_back(seam);
    return true;
}

// Closes A, which winds alone once around direction d, by a seam along the other direction from
// the vertex where it starts to the end of the range on the face's side (the left of A), where the
// surface must collapse to a point, and a degenerate edge there; false where it does not.
bool CapAtPole(const TopoDS_Face& face, std::vector<Loop>& loops, std::size_t ia, int d,
               const double period[2], const double low[2], const double high[2],
               std::vector<TopoDS_Edge>& seams, std::vector<TopoDS_Edge>& poles) {
    const Loop& A = loops[ia];
    const int o = 1 - d;
    const double run = A.run.Coord(d + 1);
    const double end = (d == 0) == (run > 0.0) ? high[o] : low[o];
    if (!std::isfinite(end)) return false;
    // Where the loop's parameters close: the start of the edge it runs first.
    const Use& first = A.wire.Orientation() == TopAbs_REVERSED ? A.uses.back() : A.uses.front();
    const gp_Pnt2d from = first.from;
    gp_Pnt2d to = from;
    to.SetCoord(o + 1, end);
    if (from.Distance(to) <= Precision::PConfusion() || Crosses(from, to, loops, period)) return false;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    const double tolerance = Precision::Confusion();
    gp_Pnt apex;
    for (int k = 0; k < 4; ++k) {
        gp_Pnt2d q = to;
        q.SetCoord(d + 1, to.Coord(d + 1) + 0.25 * k * run);
        gp_Pnt p;
        gp_Vec du, dv;
        surface->D1(q.X(), q.Y(), p, du, dv);
        if ((d == 0 ? du : dv).Magnitude() > tolerance || (k > 0 && p.Distance(apex) > tolerance))
            return false;
        if (k == 0) apex = p;
    }
    BRep_Builder builder;
    TopoDS_Vertex top;
    builder.MakeVertex(top, apex, tolerance);
    // The seam along the parameter line, whose parameter the surface's own curve there shares.
    gp_Pnt2d origin = from;
    origin.SetCoord(o + 1, 0.0);
    const Handle(Geom2d_Line) line = new Geom2d_Line(origin, d == 0 ? gp_Dir2d(0, 1) : gp_Dir2d(1, 0));
    TopoDS_Edge seam;
    builder.MakeEdge(seam, d == 0 ? surface->UIso(from.X()) : surface->VIso(from.Y()), tolerance);
    const bool up = from.Coord(o + 1) < end;
    builder.Add(seam, (up ? first.start : top).Oriented(TopAbs_FORWARD));
    builder.Add(seam, (up ? top : first.start).Oriented(TopAbs_REVERSED));
    // The loop leaves A's end, a run on from its start, for the pole, and comes back to its start.
    const Handle(Geom2d_Curve) leaving = Handle(Geom2d_Curve)::DownCast(line->Translated(A.run));
    if (up)
        builder.UpdateEdge(seam, leaving, line, face, tolerance);
    else
        builder.UpdateEdge(seam, line, leaving, face, tolerance);
    builder.Range(seam, std::min(from.Coord(o + 1), end), std::max(from.Coord(o + 1), end));
    TopoDS_Edge pole;
    builder.MakeEdge(pole);
    builder.Degenerated(pole, Standard_True);
    builder.Add(pole, top.Oriented(TopAbs_FORWARD));
    builder.Add(pole, top.Oriented(TopAbs_REVERSED));
    builder.UpdateEdge(pole, new Geom2d_Line(to.Translated(A.run), gp_Dir2d(-A.run)), face, tolerance);
    builder.Range(pole, 0.0, std::fabs(run));
    TopoDS_Wire capped;
    builder.MakeWire(capped);
    for (const Use& use : A.uses) builder.Add(capped, use.edge);
    builder.Add(capped, seam.Oriented(TopAbs_FORWARD));
    builder.Add(capped, seam.Oriented(TopAbs_REVERSED));
    builder.Add(capped, pole);
    capped.Closed(Standard_True);
    TopoDS_Face target = face;
    builder.Remove(target, A.wire);
    builder.Add(target, capped);
    seams.push_back(seam);
    poles.push_back(pole);
    return true;
}

// Joins one pair of loops that wind opposite ways around one closed direction, or caps a loop
// that winds alone at a pole; false when none is left that can be joined or capped.
bool JoinOnePair(const TopoDS_Face& face, const double period[2], const double low[2], const double high[2],
                 std::vector<TopoDS_Edge>& seams, std::vector<TopoDS_Edge>& poles) {
    std::vector<Loop> loops;
    if (!Walk(face, period, loops)) return false;
    for (int d = 0; d < 2; ++d)
        for (std::size_t i = 0; i < loops.size(); ++i) {
            if (loops[i].turns[d] != 1 || loops[i].turns[1 - d] != 0) continue;
            for (std::size_t j = 0; j < loops.size(); ++j)
                if (loops[j].turns[d] == -1 && loops[j].turns[1 - d] == 0 &&
                    Join(face, loops, i, j, d, period, seams))
                    return true;
        }
    for (int d = 0; d < 2; ++d) {
        int winding[2] = {0, 0}; // loops winding forward and backward around d
        for (const Loop& loop : loops)
            if (std::abs(loop.turns[d]) == 1 && loop.turns[1 - d] == 0) ++winding[loop.turns[d] > 0 ? 0 : 1];
        if (winding[0] + winding[1] != 1) continue;
        for (std::size_t i = 0; i < loops.size(); ++i)
            if (std::abs(loops[i].turns[d]) == 1 && loops[i].turns[1 - d] == 0 &&
                CapAtPole(face, loops, i, d, period, low, high, seams, poles))
                return true;
    }
    return false;
}

// Points along each end of a finite parameter range that tell whether the surface collapses there.
constexpr int kPoleSamples = 5;

// How far the points of a line on which a surface collapses may lie apart, and how fast the surface
// may move along it: a B-spline fitted to a surface that closes to a point (a round ending at a
// corner) leaves its end row a fraction of a micron long rather than of no length.
constexpr double kPoleSpread = 1.0e-5;

// Whether a revolution's profile comes to its axis anywhere along it, not only at an end: a circle
// that crosses the axis, as a pipe's bend tighter than its section is swept.
bool ProfileMeetsAxis(const Geom_SurfaceOfRevolution& revolution) {
    // Faces may reach past a trimmed profile's ends, and a line turned about an axis it crosses (a
    // cone's apex) runs on without end.
    Handle(Geom_Curve) profile = revolution.BasisCurve();
    while (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(profile)) profile = trimmed->BasisCurve();
    const double reach = 1.0 / Precision::Confusion();
    const double first = std::max(profile->FirstParameter(), -reach),
                 last = std::min(profile->LastParameter(), reach);
    try {
        GeomAPI_ExtremaCurveCurve nearest(profile, new Geom_Line(revolution.Axis()), first, last, -reach,
                                          reach);
        return nearest.NbExtrema() > 0 && nearest.LowerDistance() <= kPoleSpread;
    } catch (const Standard_Failure&) {
        return false;
    }
}

// Whether the surface collapses to a point anywhere, where loops may meet apart in the parameters:
// a sphere, a cone's apex, a torus whose tube reaches its axis, a revolution of a profile that
// comes to its axis, and any other surface at an end of its parameters (a spline with a collapsed
// row).
bool HasPole(Handle(Geom_Surface) surface) {
    for (;;) {
        if (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface); !trimmed.IsNull())
            surface = trimmed->BasisSurface();
        else if (const auto offset = Handle(Geom_OffsetSurface)::DownCast(surface); !offset.IsNull())
            surface = offset->BasisSurface();
        else
            break;
    }
    if (!Handle(Geom_SphericalSurface)::DownCast(surface).IsNull() ||
        !Handle(Geom_ConicalSurface)::DownCast(surface).IsNull())
        return true;
    if (const auto torus = Handle(Geom_ToroidalSurface)::DownCast(surface); !torus.IsNull())
        return torus->MinorRadius() >= torus->MajorRadius() - Precision::Confusion();
    if (const auto revolution = Handle(Geom_SurfaceOfRevolution)::DownCast(surface);
        !revolution.IsNull() && ProfileMeetsAxis(*revolution))
        return true;
    double range[2][2];
    surface->Bounds(range[0][0], range[0][1], range[1][0], range[1][1]);
    for (int d = 0; d < 2; ++d) {
        const int o = 1 - d;
        if (Precision::IsInfinite(range[o][0]) || Precision::IsInfinite(range[o][1])) continue;
        for (const double at : range[d]) {
            if (Precision::IsInfinite(at)) continue;
            gp_Pnt first;
            bool collapsed = true;
            for (int k = 0; k < kPoleSamples && collapsed; ++k) {
                const double along = range[o][0] + (range[o][1] - range[o][0]) * k / (kPoleSamples - 1);
                const gp_Pnt p = d == 0 ? surface->Value(at, along) : surface->Value(along, at);
                if (k == 0) first = p;
                collapsed = p.Distance(first) <= kPoleSpread;
            }
            if (collapsed) return true;
        }
    }
    return false;
}

} // namespace

void PlaceLoops(const TopoDS_Face& face, const double period[2], const double low[2], const double high[2],
                const std::function<bool(const TopoDS_Edge&)>& placed) {
    if (!(period[0] > 0.0) && !(period[1] > 0.0)) return;
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(forward);
    BRep_Builder builder;
    for (TopoDS_Iterator wires(forward); wires.More(); wires.Next()) {
        if (wires.Value().ShapeType() != TopAbs_WIRE) continue;
        std::vector<Use> uses;
        std::vector<bool> fixed;
        std::vector<TopoDS_Vertex> ends;
        for (TopoDS_Iterator edges(wires.Value()); edges.More(); edges.Next()) {
            Use use;
            use.edge = TopoDS::Edge(edges.Value());
            use.curve = BRep_Tool::CurveOnSurface(use.edge, forward, use.first, use.last);
            if (use.curve.IsNull()) continue;
            use.from = use.curve->Value(use.first), use.to = use.curve->Value(use.last);
            if (use.edge.Orientation() == TopAbs_REVERSED) std::swap(use.from, use.to);
            use.start = TopExp::FirstVertex(use.edge, Standard_True);
            ends.push_back(TopExp::LastVertex(use.edge, Standard_True));
            // A seam has its two 2D curves a period apart: it stays where it is.
            fixed.push_back(BRep_Tool::IsClosed(use.edge, forward) || placed(use.edge));
            uses.push_back(use);
        }
        if (uses.empty()) continue;
        // A loop turned over runs its edges from the last.
        if (wires.Value().Orientation() == TopAbs_REVERSED) {
            std::reverse(uses.begin(), uses.end());
            std::reverse(fixed.begin(), fixed.end());
            std::reverse(ends.begin(), ends.end());
        }
        const std::size_t n = uses.size();
        // Curves in place that meet only whole periods apart (a file's curves of one loop written in
        // different turns) are placed as the others: only the seams stay.
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t before = (i + n - 1) % n;
            if (fixed[before] && fixed[i] && uses[before].to.Distance(uses[i].from) > kEndsApart &&
                Meet(uses[before].to, uses[i].from, period)) {
                for (std::size_t k = 0; k < n; ++k) fixed[k] = BRep_Tool::IsClosed(uses[k].edge, forward);
                break;
            }
        }
        // From the first edge that is in place (or else the first that starts where the one before
        // it ends, not across a pole), each next one starts where the one before it ends, up to
        // whole periods; across a pole, where the face lies.
        std::size_t start = std::size_t(std::find(fixed.begin(), fixed.end(), true) - fixed.begin());
        for (std::size_t i = 0; i < n && start == n; ++i)
            if (Meet(uses[(i + n - 1) % n].to, uses[i].from, period)) start = i;
        start %= n;
        gp_Pnt2d end = uses[start].to, arrivedFrom = uses[start].from;
        gp_Pnt2d lowest = uses[start].from, highest = lowest;
        std::vector<gp_Vec2d> shifts(n);
        for (std::size_t k = 1; k <= n; ++k) {
            const std::size_t i = (start + k) % n;
            if (k < n && !fixed[i]) {
                end = LeavingPoint(uses, fixed, ends, i, end);
                shifts[i] = gp_Vec2d(Closing(uses[i].from.X(), end.X(), period[0]),
                                     Closing(uses[i].from.Y(), end.Y(), period[1]));
                TurnAtPole(surface, arrivedFrom, end, uses[i].from, period, shifts[i]);
            }
            end = uses[i].to.Translated(shifts[i]);
            const gp_Pnt2d from = uses[i].from.Translated(shifts[i]);
            arrivedFrom = from;
            lowest.SetCoord(std::min(lowest.X(), from.X()), std::min(lowest.Y(), from.Y()));
            highest.SetCoord(std::max(highest.X(), from.X()), std::max(highest.Y(), from.Y()));
        }
        // A loop with nothing in place lies with its middle in the face's range.
        if (!fixed[start]) {
            const gp_Pnt2d middle = lowest.Translated(0.5 * gp_Vec2d(lowest, highest));
            const gp_Vec2d whole(Periods(middle.X(), low[0] + 0.5 * period[0], period[0]),
                                 Periods(middle.Y(), low[1] + 0.5 * period[1], period[1]));
            for (gp_Vec2d& shift : shifts) shift += whole;
        }
        // A surface closed without repeating has no points beyond its range: in such a direction
        // the loop moves only where every curve stays within it (a ring round the surface spans
        // the whole range and stays where it is).
        for (int d = 0; d < 2; ++d) {
            if (!(period[d] > 0.0) || (d == 0 ? surface->IsUPeriodic() : surface->IsVPeriodic())) continue;
            const double margin = 1.0e-6 * period[d];
            bool within = true;
            for (std::size_t i = 0; i < n && within; ++i)
                for (int k = 0; k <= 4 && within; ++k) {
                    const double t = uses[i].first + (uses[i].last - uses[i].first) * k / 4;
                    const gp_Pnt2d p = uses[i].curve->Value(t).Translated(shifts[i]);
                    within = p.Coord(d + 1) > low[d] - margin && p.Coord(d + 1) < high[d] + margin;
                    // An end may lie a hair past the range, where a file's rounded vertex puts it,
                    // as long as the surface goes on there as it starts again a period back.
                    if (!within && (k == 0 || k == 4) && shifts[i].Coord(d + 1) != 0.0) {
                        const gp_Pnt2d back = p.Translated(-shifts[i]);
                        within = surface->Value(p.X(), p.Y()).Distance(surface->Value(back.X(), back.Y())) <=
                                 Precision::Confusion();
                    }
                }
            if (!within)
                for (gp_Vec2d& shift : shifts) shift.SetCoord(d + 1, 0.0);
        }
        for (std::size_t i = 0; i < n; ++i)
            if (shifts[i].Magnitude() > 0.0) MoveEdge(uses[i].edge, forward, shifts[i], builder);
    }
}

void ClosePoles(const TopoDS_Face& face, std::vector<TopoDS_Edge>& made) {
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(forward);
    if (surface.IsNull() || !HasPole(surface)) return;
    BRep_Builder builder;
    std::vector<std::pair<TopoDS_Wire, TopoDS_Wire>> replaced;
    std::vector<Use> uses;
    std::unordered_multimap<const TopoDS_TShape*, std::size_t> leavingAt;
    for (TopoDS_Iterator wires(forward); wires.More(); wires.Next()) {
        if (wires.Value().ShapeType() != TopAbs_WIRE) continue;
        uses.clear();
        leavingAt.clear();
        bool complete = true;
        for (TopoDS_Iterator edges(wires.Value()); edges.More() && complete; edges.Next()) {
            Use use;
            use.edge = TopoDS::Edge(edges.Value());
            use.curve = BRep_Tool::CurveOnSurface(use.edge, forward, use.first, use.last);
            complete = !use.curve.IsNull();
            if (!complete) break;
            use.from = use.curve->Value(use.first), use.to = use.curve->Value(use.last);
            if (use.edge.Orientation() == TopAbs_REVERSED) std::swap(use.from, use.to);
            use.start = TopExp::FirstVertex(use.edge, Standard_True);
            leavingAt.emplace(use.start.TShape().get(), uses.size());
            uses.push_back(use);
        }
        if (!complete) continue;
        // Each edge's end that no edge leaving its vertex meets in the parameters, but one does
        // along a line the surface collapses on, is joined to that one by a degenerate edge.
        std::vector<TopoDS_Edge> poles;
        for (const Use& arriving : uses) {
            const TopoDS_Vertex end = TopExp::LastVertex(arriving.edge, Standard_True);
            const double tolerance = std::max(BRep_Tool::Tolerance(end), kPoleSpread);
            const gp_Pnt at = BRep_Tool::Pnt(end);
            const Use* across = nullptr;
            bool met = false;
            const auto [first, last] = leavingAt.equal_range(end.TShape().get());
            for (auto it = first; it != last && !met; ++it) {
                const Use& leaving = uses[it->second];
                if (!leaving.start.IsSame(end)) continue;
                const double gap = arriving.to.Distance(leaving.from);
                met = gap <= kEndsApart;
                if (met || across) continue;
                // Along the line the surface stays at the vertex and does not move at all (a
                // short gap on a surface that does is no pole).
                const gp_Vec2d along(arriving.to, leaving.from);
                const gp_Dir2d way(along);
                bool collapses = true;
                for (int k = 1; k <= 3 && collapses; ++k) {
                    const gp_Pnt2d m = arriving.to.Translated(0.25 * k * along);
                    gp_Pnt p;
                    gp_Vec du, dv;
                    surface->D1(m.X(), m.Y(), p, du, dv);
                    collapses = p.Distance(at) <= tolerance &&
                                (du * way.X() + dv * way.Y()).Magnitude() <= kPoleSpread;
                }
                if (collapses) across = &leaving;
            }
            if (met || !across) continue;
            TopoDS_Edge pole;
            builder.MakeEdge(pole);
            builder.Degenerated(pole, Standard_True);
            builder.Add(pole, end.Oriented(TopAbs_FORWARD));
            builder.Add(pole, end.Oriented(TopAbs_REVERSED));
            const double length = arriving.to.Distance(across->from);
            builder.UpdateEdge(pole,
                               new Geom2d_Line(arriving.to, gp_Dir2d(gp_Vec2d(arriving.to, across->from))),
                               forward, Precision::Confusion());
            builder.Range(pole, 0.0, length);
            poles.push_back(pole);
        }
        if (poles.empty()) continue;
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        for (const Use& use : uses) builder.Add(wire, use.edge);
        for (const TopoDS_Edge& pole : poles) builder.Add(wire, pole);
        wire.Closed(Standard_True);
        replaced.emplace_back(TopoDS::Wire(wires.Value()), wire);
        made.insert(made.end(), poles.begin(), poles.end());
    }
    TopoDS_Face target = forward;
    for (const auto& [old, wire] : replaced) {
        builder.Remove(target, old);
        builder.Add(target, wire);
    }
}

void JoinWindingLoops(const TopoDS_Face& face, double uPeriod, double vPeriod, const double low[2],
                      const double high[2], std::vector<TopoDS_Edge>& seams,
                      std::vector<TopoDS_Edge>& poles) {
    const double period[2] = {uPeriod, vPeriod};
    if (!(uPeriod > 0.0) && !(vPeriod > 0.0)) return;
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    while (JoinOnePair(forward, period, low, high, seams, poles)) {
    }
}

} // namespace OcctBridge
