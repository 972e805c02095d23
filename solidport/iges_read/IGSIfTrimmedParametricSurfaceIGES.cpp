#include "solidport/iges_read/IGSIfTrimmedParametricSurfaceIGES.h"

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbMatrix.h"
#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/NearPoint.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/frame/GConverter.h"
#include "solidport/iges_read/IGESRecords.h"
#include "solidport/iges_read/IGSSpaceCurve.h"
#include "solidport/iges_read/IGSSurface.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

MbCurve* ToParamCurve(const MbCurve3D& curve) {
    if (curve.IsA() == st_LineSegment3D) {
        const auto& segment = static_cast<const MbLineSegment3D&>(curve);
        return new MbLineSegment(MbCartPoint(segment.GetPoint1().x, segment.GetPoint1().y),
                                 MbCartPoint(segment.GetPoint2().x, segment.GetPoint2().y));
    }
    // NURBS, conics and the rest: their image in the xy plane (z dropped).
    return GetPlanarImage(curve, MbPlacement3D());
}

IGSIfCurveOnParametricSurfaceIGES::~IGSIfCurveOnParametricSurfaceIGES() {
    ReleaseAll(modelCurves);
    ReleaseAll(paramCurves);
    ReleaseItem(surface);
}

void IGSIfCurveOnParametricSurfaceIGES::TakeSurface(GConverter& converter, IfBasicIGES* record) {
    if (auto* base = dynamic_cast<IGSSurface*>(Built(converter, record)); base && base->surface && !surface)
        surface = AddRefItem(base->surface);
}

void IGSIfCurveOnParametricSurfaceIGES::CreateModel(GConverter& converter) {
    if (modelCurves.count || paramCurves.count) return;
    auto* e = dynamic_cast<IfCurveOnParametricSurfaceIGES*>(entity);
    if (!e) return;
    TakeSurface(converter, e->GetSPTR());
    PArray<MbCurve3D> flat{5, 5, false};
    CurvesOf(Built(converter, e->GetBPTR()), flat);
    for (std::uint32_t i = 0; i < flat.count; ++i)
        if (MbCurve* param = ToParamCurve(*flat[i])) paramCurves.Add(AddRefItem(param));
    ReleaseAll(flat);
    ModelCurvesOf(converter, Built(converter, e->GetCPTR()), modelCurves);
    preference = e->GetPREF();
}

void IGSIfBoundaryIGES::CreateModel(GConverter& converter) {
    if (modelCurves.count || paramCurves.count) return;
    auto* e = dynamic_cast<IfBoundaryIGES*>(entity);
    if (!e) return;
    TakeSurface(converter, e->GetSPTR());
    // A curve of sense 2 runs backwards in the loop, its parameter-space curves too. The
    // parameter-space curves are used only where every model-space curve has them (TYPE 1).
    bool images = e->GetTYPE() == 1;
    for (std::int32_t i = 0; i < e->GetCRVPTCount(); ++i) {
        const bool reversed = e->GetSENSE(i) == 2;
        PArray<MbCurve3D> curves{5, 5, false}, flat{5, 5, false};
        ModelCurvesOf(converter, Built(converter, e->GetCRVPT(i)), curves);
        for (std::int32_t j = 0; j < e->GetPSCPTCount(i); ++j)
            CurvesOf(Built(converter, e->GetPSCPT(i, j)), flat);
        images = images && flat.count > 0;
        for (std::uint32_t k = 0; k < curves.count; ++k) {
            MbCurve3D* curve = curves[reversed ? curves.count - 1 - k : k];
            if (reversed) {
                curve = curve->Duplicate();
                curve->Inverse();
            }
            modelCurves.Add(AddRefItem(curve));
        }
        for (std::uint32_t k = 0; k < flat.count; ++k)
            if (MbCurve* param = ToParamCurve(*flat[reversed ? flat.count - 1 - k : k])) {
                if (reversed) param->Inverse();
                paramCurves.Add(AddRefItem(param));
            }
        ReleaseAll(curves);
        ReleaseAll(flat);
    }
    if (!images) ReleaseAll(paramCurves);
    // PREF counts the other way round from a curve on a surface's: 1 model space, 2 parameter space.
    static const std::int32_t preferences[] = {0, 2, 1, 3};
    preference = e->GetPREF() >= 0 && e->GetPREF() <= 3 ? preferences[e->GetPREF()] : 0;
}

namespace {

// Curves of a boundary on a closed surface (by the points where they start and end in its
// parameters) that meet head to tail only in another order than the file's: the file follows the
// face's edges, which may leave a vertex where the sides of seams meet (the corner of a torus's two
// seams) on another side than the one the boundary reached it by. Where they meet head to tail
// exactly in another order, found by going on at each end to the curve that starts there (the next
// one given, where it does), order holds each curve's place in the file's in that order. False
// when they meet in the file's order or in none.
bool ChainHeadToTail(const MbSurface& surface, const std::vector<MbCartPoint>& starts,
                     const std::vector<MbCartPoint>& ends, std::vector<std::size_t>& order) {
    double period[2] = {0.0, 0.0};
    RepeatPeriods(surface, period[0], period[1]);
    const std::size_t n = starts.size();
    if ((!(period[0] > 0.0) && !(period[1] > 0.0)) || n < 3) return false;
    double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
    for (std::size_t i = 0; i < n; ++i)
        for (const MbCartPoint& p : {starts[i], ends[i]}) {
            low[0] = std::min(low[0], p.x), high[0] = std::max(high[0], p.x);
            low[1] = std::min(low[1], p.y), high[1] = std::max(high[1], p.y);
        }
    const double tolerance = 1.0e-7 * std::max({high[0] - low[0], high[1] - low[1], 1.0});
    const auto meets = [&](std::size_t i, std::size_t k) {
        return ends[i].DistanceToPoint(starts[k]) <= tolerance;
    };
    bool inOrder = true;
    for (std::size_t i = 0; i < n && inOrder; ++i) inOrder = meets(i, (i + 1) % n);
    if (inOrder) return false;
    std::vector<bool> used(n, false);
    order.assign(1, 0);
    used[0] = true;
    for (std::size_t step = 1; step < n; ++step) {
        const std::size_t at = order.back();
        std::size_t next = n;
        for (std::size_t k = 1; k < n && next == n; ++k)
            if (!used[(at + k) % n] && meets(at, (at + k) % n)) next = (at + k) % n;
        if (next == n) return false;
        used[next] = true;
        order.push_back(next);
    }
    return meets(order.back(), order.front());
}

// How near a joint of a file's curves lies to a pole, as a share of the range, to stand at it: a
// writer of six digits gives the pole of a sphere at the latitude 1.5708.
constexpr double kWrittenShare = 1.0e-5;

// The edges of one loop as they are made, grown at either end.
class LoopEdges {
public:
    LoopEdges() = default;
    LoopEdges(LoopEdges&&) = default;
    ~LoopEdges() {
        for (MbOrientedEdge* use : edges_) use->Release();
    }
    LoopEdges(const LoopEdges&) = delete;
    LoopEdges& operator=(const LoopEdges&) = delete;
    bool Empty() const { return edges_.empty(); }
    MbOrientedEdge& First() const { return *edges_.front(); }
    MbOrientedEdge& Last() const { return *edges_.back(); }
    void Add(MbCurveEdge* edge, MbCurve* curve2D, bool atFront) {
        auto* oriented = AddRefItem(new MbOrientedEdge(*edge, true));
        if (curve2D) oriented->SetCurve2D(curve2D);
        if (atFront)
            edges_.push_front(oriented);
        else
            edges_.push_back(oriented);
    }
    // A loop without edges bounds nothing and is not added. The outer loop runs counter-clockwise
    // about the face's normal and the holes clockwise (in the surface's parameters the other way
    // round on a face against its surface): files do not all keep to it.
    void AddTo(MbFace& face, bool outer) {
        if (edges_.empty()) return;
        double area = 0.0;
        // A loop whose curves end a little apart (a writer's rounding of its parameter curves)
        // still runs one way round: its side is told all the same.
        if ((ParamArea(area) || ParamArea(area, nullptr, kSideGap)) && area != 0.0 &&
            (area > 0.0) != (outer == face.IsSameSense())) {
            std::reverse(edges_.begin(), edges_.end());
            for (MbOrientedEdge* edge : edges_) edge->SetOrientation(!edge->GetOrientation());
        }
        auto* loop = new MbLoop;
        for (MbOrientedEdge* edge : edges_) loop->AddEdge(*edge), edge->Release();
        edges_.clear();
        face.AddLoop(*loop);
    }

    // A loop that passes a vertex on a seam more than once may meet itself there in the parameters
    // only with its uses along the seams on the sides the face keeps them, and the others placed
    // to meet them: then its uses run in the order in which they meet head to tail, where that is
    // another than the file's, and across a pole it reaches twice (down a seam and up its other
    // side) it is joined along the pole. The loop keeps its curves where it encloses no more so.
    void PlaceAtSeams(const MbSurface& surface, bool sameSense) {
        // A use whose curve did not project onto the surface has no ends there to meet.
        if (!revisits_ || std::any_of(edges_.begin(), edges_.end(),
                                      [](const MbOrientedEdge* use) { return !use->GetCurve2D(); }))
            return;
        std::vector<MbRef<MbCurve>> before;
        for (const MbOrientedEdge* use : edges_) before.emplace_back(use->GetCurve2D());
        double area = 0.0, placedArea = 0.0;
        // More by a margin over rounding: a loop the file's order bounds already keeps its curves.
        constexpr double kMore = 1.0 + 1.0e-9;
        // A loop enclosing more than the whole of its surface's range runs round part of it twice.
        const double whole = (surface.GetUMax() - surface.GetUMin()) * (surface.GetVMax() - surface.GetVMin());
        const bool closed = ParamArea(area, &surface) && !(std::fabs(area) > kMore * whole);
        bool placed = false;
        {
            MbLoop loop;
            for (MbOrientedEdge* use : edges_) loop.AddEdge(*use);
            placed = PlaceLoopAtSeams(surface, sameSense, loop);
        }
        std::vector<MbCartPoint> starts, ends;
        for (const MbOrientedEdge* use : edges_)
            starts.push_back(End(*use, false)), ends.push_back(End(*use, true));
        std::vector<std::size_t> order;
        std::deque<MbOrientedEdge*> chained;
        const bool reordered = placed && ChainHeadToTail(surface, starts, ends, order);
        if (reordered) {
            for (const std::size_t i : order) chained.push_back(edges_[i]);
            edges_.swap(chained);
        }
        if (placed && ParamArea(placedArea, &surface) &&
            (!closed || std::fabs(placedArea) > kMore * std::fabs(area)))
            return;
        if (reordered) edges_.swap(chained);
        for (std::size_t i = 0; i < edges_.size() && placed; ++i) edges_[i]->SetCurve2D(before[i].get());
    }

    // Gives the loop's next edge its far vertex: the loop's own where one lies at the point (the
    // loop passes it again), else a new one.
    MbVertex& VertexAt(const MbCartPoint3D& p) {
        for (const MbOrientedEdge* use : edges_)
            for (MbVertex* v : {&use->GetBegVertex(), &use->GetEndVertex()})
                if (v->GetCartPoint().DistanceToPoint(p) <= kOntoSurfaceTolerance) {
                    revisits_ = true;
                    return *v;
                }
        return *new MbVertex(p);
    }

    // Projections of model-space curves onto a closed surface each land within its range, and one
    // on the seam on either side of it: each is moved by whole periods to start where the one
    // before it ends, and then the loop as a whole onto the surface's range. Where two meet at a
    // pole the angle along it is free: the uses from there on are moved so that the loop closes,
    // since a loop through a pole does not go round the surface (a sector of a cone of more than
    // half a turn meets its other side nearer across the seam).
    void Unwrap(const MbSurface& surface) {
        // An angle repeats by a turn on a surface of revolution whose range is not marked periodic.
        double period[2] = {0.0, 0.0};
        RepeatPeriods(surface, period[0], period[1]);
        if (!(period[0] > 0.0) && !(period[1] > 0.0)) return;
        auto shift = [](MbOrientedEdge& use, const double by[2]) {
            MbMatrix move;
            move.SetEl(2, 0, by[0]);
            move.SetEl(2, 1, by[1]);
            use.GetCurve2D()->Transform(move);
        };
        const auto turns = [&](const MbCartPoint& from, const MbCartPoint& to, double by[2]) {
            const double gap[2] = {from.x - to.x, from.y - to.y};
            for (int d = 0; d < 2; ++d)
                by[d] = period[d] > 0.0 ? std::round(gap[d] / period[d]) * period[d] : 0.0;
            return by[0] != 0.0 || by[1] != 0.0;
        };
        std::size_t atPole = 0;
        for (std::size_t i = 0; i < edges_.size(); ++i) {
            if (!edges_[i]->GetCurve2D()) return;
            if (i == 0) continue;
            const MbCartPoint from = End(*edges_[i - 1], true), to = End(*edges_[i], false);
            double by[2];
            if (turns(from, to, by)) shift(*edges_[i], by);
            if (!atPole && IsPoleAt(surface, from.x, from.y) && IsPoleAt(surface, to.x, to.y)) atPole = i;
        }
        double closing[2];
        if (atPole && turns(End(First(), false), End(Last(), true), closing))
            for (std::size_t i = atPole; i < edges_.size(); ++i) shift(*edges_[i], closing);
        // A loop that runs from a pole back along itself (a seam down and up again, the whole
        // face of a sphere) encloses nothing: its way back is the other side of the seam, a turn on.
        double area = 0.0;
        if (atPole && period[0] > 0.0 && ParamArea(area) &&
            std::fabs(area) <=
                Math::LengthEps * period[0] * std::max(1.0, surface.GetVMax() - surface.GetVMin())) {
            const double turn[2] = {period[0], 0.0};
            for (std::size_t i = atPole; i < edges_.size(); ++i) shift(*edges_[i], turn);
        }
        // Over the whole of each curve, not its ends alone: a face beside a seam may be bounded by
        // the seam and a curve that leaves it and comes back to it.
        double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
        constexpr int samples = 8;
        for (const MbOrientedEdge* use : edges_) {
            const MbCurve& curve = *use->GetCurve2D();
            for (int k = 0; k <= samples; ++k) {
                MbCartPoint p;
                curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * k / samples, p);
                low[0] = std::min(low[0], p.x), high[0] = std::max(high[0], p.x);
                low[1] = std::min(low[1], p.y), high[1] = std::max(high[1], p.y);
            }
        }
        const double middle[2] = {(surface.GetUMin() + surface.GetUMax()) * 0.5,
                                  (surface.GetVMin() + surface.GetVMax()) * 0.5};
        double by[2] = {0.0, 0.0};
        for (int d = 0; d < 2; ++d)
            if (period[d] > 0.0)
                by[d] = std::round((middle[d] - (low[d] + high[d]) * 0.5) / period[d]) * period[d];
        if (by[0] != 0.0 || by[1] != 0.0)
            for (MbOrientedEdge* use : edges_) shift(*use, by);
    }

    // A model-space curve that a writer keeps within a wide tolerance of its edge may miss the ends
    // of its neighbours, which the images of the parameter-space curves meet: where an edge on
    // its model-space curve (fromModel, by edge) meets one on its image, the vertex lies on the
    // image, where the neighbouring face puts it too. Unless the two edges' model-space curves
    // (models, by edge, null where none was given) meet each other there ten times nearer than the
    // image meets them: then it is the image that strays, a writer's parameter-space curve kept
    // within its tolerance, and the vertex stays where the model-space curves meet.
    void MeetImages(const std::vector<bool>& fromModel, const std::vector<const MbCurve3D*>& models) {
        const std::size_t n = edges_.size();
        if (n < 2 || fromModel.size() != n || models.size() != n) return;
        constexpr double kNearer = 0.1;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t k = (i + 1) % n;
            if (fromModel[i] == fromModel[k]) continue;
            const std::size_t onImage = fromModel[i] ? k : i, onModel = fromModel[i] ? i : k;
            const MbCurve3D& curve = edges_[onImage]->GetCurveEdge().GetCurve();
            MbCartPoint3D p;
            curve.PointOn(fromModel[i] ? curve.GetTMin() : curve.GetTMax(), p);
            if (const MbCurve3D* own = models[onImage]; own && models[onModel]) {
                const MbCurve3D& model = *models[onModel];
                MbCartPoint3D q, r;
                model.PointOn(fromModel[i] ? model.GetTMax() : model.GetTMin(), q);
                own->PointOn(fromModel[i] ? own->GetTMin() : own->GetTMax(), r);
                if (r.DistanceToPoint(q) < kNearer * p.DistanceToPoint(q)) p = q;
            }
            edges_[i]->GetEndVertex().SetCartPoint(p);
        }
    }

    // Where the parameter-space ends of two following edges are apart along a pole of the surface
    // (the apex of a cone of revolution, say), an edge of no length runs along the pole between
    // them, so that the loop closes in the parameters. Ends within the share of the range from the
    // pole stand at it (a file's curves, kWrittenShare).
    void ClosePoles(const MbSurface& surface, double share = 1e-9) {
        std::deque<MbOrientedEdge*> ring;
        for (std::size_t i = 0; i < edges_.size(); ++i) {
            MbOrientedEdge* use = edges_[i];
            const MbOrientedEdge* following = edges_[(i + 1) % edges_.size()];
            ring.push_back(use);
            if (!use->GetCurve2D() || !following->GetCurve2D()) continue;
            const MbCartPoint from = End(*use, true), to = End(*following, false);
            if (from.DistanceToPoint(to) < Math::LengthEps || !IsPoleAt(surface, from.x, from.y, share) ||
                !IsPoleAt(surface, to.x, to.y, share))
                continue;
            MbVertex& vertex = use->GetEndVertex();
            auto* pole = new MbCurveEdge(
                vertex, vertex, *new MbLineSegment3D(vertex.GetCartPoint(), vertex.GetCartPoint()), true);
            auto* poleUse = AddRefItem(new MbOrientedEdge(*pole, true));
            poleUse->SetCurve2D(new MbLineSegment(from, to));
            ring.push_back(poleUse);
        }
        edges_.swap(ring);
    }

    // The share of a loop's size by which its curves may miss each other's ends and the loop still
    // close, and the larger share by which they may and the loop still run one way round: a ring
    // round a closed direction misses its start by a whole period.
    static constexpr double kClosingGap = 1.0e-3;
    static constexpr double kSideGap = 5.0e-2;

    // The signed area the loop encloses in the surface's parameters; false when the loop is empty
    // (none of its curves could be built), an edge lacks its 2D curve or the loop does not close there
    // within the share of its size (it goes round a closed direction). Where the surface is given,
    // uses that meet at one of its poles apart in the parameters are joined along the pole, as
    // ClosePoles joins them.
    bool ParamArea(double& area, const MbSurface* poles = nullptr, double gapShare = kClosingGap) const {
        if (edges_.empty()) return false;
        constexpr int samples = 16;
        std::vector<MbCartPoint> points;
        double size = 0.0;
        for (MbOrientedEdge* edge : edges_) {
            const MbCurve* curve = edge->GetCurve2D();
            if (!curve) return false;
            const bool along = edge->IsAlongCurve();
            for (int k = 0; k <= samples; ++k) {
                const double f = double(along ? k : samples - k) / samples;
                MbCartPoint p;
                curve->PointOn(curve->GetTMin() + (curve->GetTMax() - curve->GetTMin()) * f, p);
                if (!points.empty()) size = std::max(size, p.DistanceToPoint(points.front()));
                points.push_back(p);
            }
        }
        const double gap = gapShare * size + Math::LengthEps;
        const auto joined = [&](const MbCartPoint& a, const MbCartPoint& b) {
            return a.DistanceToPoint(b) <= gap ||
                   (poles && IsPoleAt(*poles, a.x, a.y) && IsPoleAt(*poles, b.x, b.y));
        };
        for (std::size_t i = samples + 1; i < points.size(); i += samples + 1)
            if (!joined(points[i - 1], points[i])) return false;
        if (!joined(points.back(), points.front())) return false;
        area = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const MbCartPoint& a = points[i];
            const MbCartPoint& b = points[(i + 1) % points.size()];
            area += a.x * b.y - b.x * a.y;
        }
        area *= 0.5;
        return true;
    }

    // A band between two loops that each go once round a closed surface, the other way from each
    // other, is bounded in the surface's parameters only together with a seam between them: the
    // other loop is moved by whole periods to start within half a turn of where this one ends and
    // joined to this one there, running along the seam to it and back. The loops may start on
    // different generators: the seam then runs aslant, and its second use lies a turn back all
    // the same. False (nothing changed) when the two are not such rings.
    bool JoinRing(LoopEdges& other, const MbSurface& surface) {
        int along = 0;
        double turn = 0.0, otherTurn = 0.0;
        if (!IsRing(surface, along, turn) || !other.IsRing(surface, along, otherTurn) ||
            std::fabs(turn + otherTurn) > kRingSlack * std::fabs(turn))
            return false;
        const MbCartPoint end = End(Last(), true);
        MbCartPoint start = End(other.First(), false);
        const double period = std::fabs(turn);
        const double move =
            std::round(((along ? end.y : end.x) - (along ? start.y : start.x)) / period) * period;
        (along ? start.y : start.x) += move;
        MbMatrix shift;
        shift.SetEl(2, along, move);
        for (MbOrientedEdge* use : other.edges_) use->GetCurve2D()->Transform(shift);
        const MbRef<MbCurve> there(new MbLineSegment(end, start));
        MbMatrix back;
        back.SetEl(2, along, -turn);
        const MbRef<MbCurve> back2D(there->Duplicate());
        back2D->Transform(back);
        auto* curve = new MbSurfaceIntersectionCurve(surface, *there, surface, *there, -1, true, true);
        auto* seam = new MbCurveEdge(Last().GetEndVertex(), other.First().GetBegVertex(), *curve, true);
        auto* forth = AddRefItem(new MbOrientedEdge(*seam, true));
        forth->SetCurve2D(there.get());
        auto* backward = AddRefItem(new MbOrientedEdge(*seam, false));
        backward->SetCurve2D(back2D.get());
        edges_.push_back(forth);
        edges_.insert(edges_.end(), other.edges_.begin(), other.edges_.end());
        edges_.push_back(backward);
        other.edges_.clear();
        return true;
    }

    // A face's only loop that goes once round a closed surface and passes a vertex on an open edge
    // of its range (the end of a generatrix that a writer's rounding moved off the axis, a circle a
    // hair wide) bounds the face only together with that rim: the uses after the vertex move back by
    // the turn, and an edge along the rim, a whole turn, joins them there. Where the loop passes
    // more than one rim, the shortest closes it. False (nothing changed) when the loop is no such
    // ring.
    bool CloseAlongRim(const MbSurface& surface) {
        int along = 0;
        double turn = 0.0;
        if (!IsRing(surface, along, turn) || (along ? surface.IsUClosed() : surface.IsVClosed()))
            return false;
        const double low = along ? surface.GetUMin() : surface.GetVMin(),
                     high = along ? surface.GetUMax() : surface.GetVMax();
        const double slack = (high - low) * 1e-9;
        const std::size_t n = edges_.size();
        std::size_t at = n;
        double shortest = HUGE_VAL;
        for (std::size_t i = 0; i < n; ++i) {
            const MbCartPoint p = End(*edges_[i], true);
            const double across = along ? p.x : p.y;
            if ((std::fabs(across - low) > slack && std::fabs(across - high) > slack) ||
                IsPoleAt(surface, p.x, p.y))
                continue;
            const double length = RimLength(surface, p, along, turn);
            if (length < shortest) shortest = length, at = i;
        }
        if (at == n) return false;
        MbMatrix back;
        back.SetEl(2, along, -turn);
        for (std::size_t i = at + 1; i < n; ++i) edges_[i]->GetCurve2D()->Transform(back);
        const MbCartPoint from = End(*edges_[at], true);
        MbCartPoint to = from;
        (along ? to.y : to.x) -= turn;
        const MbRef<MbCurve> rim2D(new MbLineSegment(from, to));
        auto* curve = new MbSurfaceIntersectionCurve(surface, *rim2D, surface, *rim2D, -1, true, true);
        MbVertex& vertex = edges_[at]->GetEndVertex();
        auto* rim = AddRefItem(new MbOrientedEdge(*new MbCurveEdge(vertex, vertex, *curve, true), true));
        rim->SetCurve2D(rim2D.get());
        edges_.insert(edges_.begin() + std::ptrdiff_t(at + 1), rim);
        return true;
    }

    bool IsRing(const MbSurface& surface) const {
        int along = 0;
        double turn = 0.0;
        return IsRing(surface, along, turn);
    }

private:
    // How far a ring's ends may part from a whole turn, as a share of the period.
    static constexpr double kRingSlack = 1.0e-7;

    // Whether the loop goes once round a closed direction of the surface in its parameters:
    // its ends a period apart in that coordinate (along: 0 for u, 1 for v) and together in the
    // other; turn is the signed period it goes.
    bool IsRing(const MbSurface& surface, int& along, double& turn) const {
        if (edges_.empty()) return false;
        for (const MbOrientedEdge* use : edges_)
            if (!use->GetCurve2D()) return false;
        const MbCartPoint start = End(First(), false), end = End(Last(), true);
        const double period[2] = {surface.GetUPeriod(), surface.GetVPeriod()};
        const double gap[2] = {end.x - start.x, end.y - start.y};
        for (int d = 0; d < 2; ++d)
            if (period[d] > 0.0 && std::fabs(std::fabs(gap[d]) - period[d]) <= kRingSlack * period[d] &&
                std::fabs(gap[1 - d]) <= kRingSlack * period[d] && (turn == 0.0 || along == d)) {
                along = d, turn = gap[d];
                return true;
            }
        return false;
    }

    // The length in space of the surface's parameter line through p along the closed direction
    // (along: 0 for u, 1 for v), over the turn.
    static double RimLength(const MbSurface& surface, const MbCartPoint& p, int along, double turn) {
        constexpr int samples = 16;
        double length = 0.0;
        MbCartPoint3D last, next;
        surface.PointOn(p.x, p.y, last);
        for (int k = 1; k <= samples; ++k) {
            MbCartPoint q = p;
            (along ? q.y : q.x) += turn * k / samples;
            surface.PointOn(q.x, q.y, next);
            length += last.DistanceToPoint(next);
            last = next;
        }
        return length;
    }

    // The start or end of a use in the surface's parameters (its 2D curve runs with the edge's
    // curve).
    static MbCartPoint End(const MbOrientedEdge& use, bool atEnd) {
        const MbCurve& curve = *use.GetCurve2D();
        MbCartPoint p;
        curve.PointOn(atEnd == use.IsAlongCurve() ? curve.GetTMax() : curve.GetTMin(), p);
        return p;
    }

    std::deque<MbOrientedEdge*> edges_; // one reference held on each
    bool revisits_ = false;             // the loop passes a vertex more than once
};

// The parameter-space curves of a boundary: copies, since a curve may be shared by the boundaries
// of several faces. A curve that stays at one point of the parameters bounds nothing and is left
// out (as an edge of no length off a pole it left the face without area).
std::vector<MbRef<MbCurve>> CopiedParamCurves(const PArray<MbCurve>& params) {
    std::vector<MbRef<MbCurve>> curves;
    for (std::uint32_t i = 0; i < params.count; ++i) {
        const MbCurve& curve = *params[i];
        constexpr int samples = 4;
        MbCartPoint start, p;
        curve.PointOn(curve.GetTMin(), start);
        bool still = true;
        for (int k = 1; k <= samples && still; ++k) {
            curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * k / samples, p);
            still = p.DistanceToPoint(start) < Math::LengthEps;
        }
        if (!still) curves.emplace_back(curve.Duplicate());
    }
    return curves;
}

// A boundary's parameter-space curves in the order in which they meet head to tail, where the
// file's is another (ChainHeadToTail); order then holds each curve's place in the file's. False
// when they keep the file's.
bool ChainHeadToTail(const MbSurface& surface, std::vector<MbRef<MbCurve>>& curves,
                     std::vector<std::size_t>& order) {
    if (std::any_of(curves.begin(), curves.end(), [](const MbRef<MbCurve>& c) { return !c; })) return false;
    std::vector<MbCartPoint> starts(curves.size()), ends(curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        curves[i]->PointOn(curves[i]->GetTMin(), starts[i]);
        curves[i]->PointOn(curves[i]->GetTMax(), ends[i]);
    }
    if (!ChainHeadToTail(surface, starts, ends, order)) return false;
    std::vector<MbRef<MbCurve>> chained;
    for (const std::size_t i : order) chained.push_back(curves[i]);
    curves.swap(chained);
    return true;
}

// The least and greatest value of one parameter (0: u, 1: v) along the boundaries.
void ParamExtent(const std::vector<std::vector<MbRef<MbCurve>>>& boundaries, int d, double& low,
                 double& high) {
    low = HUGE_VAL, high = -HUGE_VAL;
    for (const auto& curves : boundaries)
        for (const MbRef<MbCurve>& curve : curves)
            for (int k = 0; curve && k <= 16; ++k) {
                MbCartPoint p;
                curve->PointOn(curve->GetTMin() + (curve->GetTMax() - curve->GetTMin()) * k / 16, p);
                low = std::min(low, d ? p.y : p.x), high = std::max(high, d ? p.y : p.x);
            }
}

// Boundaries given whole periods away from the surface's range in one parameter (0: u, 1: v) are
// moved onto it.
void ShiftIntoRange(const MbSurface& surface, int d, double period,
                    std::vector<std::vector<MbRef<MbCurve>>>& boundaries) {
    double low = 0.0, high = 0.0;
    ParamExtent(boundaries, d, low, high);
    const double from = d ? surface.GetVMin() : surface.GetUMin(),
                 to = d ? surface.GetVMax() : surface.GetUMax();
    const double eps = period * 1e-9;
    if (!(low <= high) || (low >= from - eps && high <= to + eps)) return;
    const double turns = std::round((from + to - low - high) * 0.5 / period);
    if (turns == 0.0) return;
    MbMatrix shift;
    shift.SetEl(2, d, turns * period);
    for (auto& curves : boundaries)
        for (MbRef<MbCurve>& curve : curves)
            if (curve) curve->Transform(shift);
}

// Writers count angles from different starts: a generatrix cut from a circle (a 100) has the angle
// as its parameter, and so have the turn of a surface of revolution and the tube of a torus.
void ShiftOntoAngles(const MbSurface& surface, std::vector<std::vector<MbRef<MbCurve>>>& boundaries) {
    switch (surface.IsA()) {
    case st_RevolutionSurface: {
        const MbCurve3D& profile = static_cast<const MbRevolutionSurface&>(surface).GetProfile();
        const MbCurve3D& basis = profile.GetBasisCurve();
        if (&basis != &profile && basis.IsPeriodic())
            ShiftIntoRange(surface, 0, basis.GetTMax() - basis.GetTMin(), boundaries);
        break;
    }
    case st_SphereSurface:
    case st_TorusSurface:
        // The latitude of a sphere made from a surface of revolution is the angle of its
        // generatrix, which writers too count from different starts.
        ShiftIntoRange(surface, 1, Math::PI2, boundaries);
        [[fallthrough]];
    case st_CylinderSurface:
    case st_ConeSurface:
        ShiftIntoRange(surface, 0, Math::PI2, boundaries);
        break;
    default:
        break;
    }
}

// On a closed surface a writer may give each curve of a boundary within the surface's range, the
// next a period away where the boundary crosses the seam: each curve is moved by whole periods to
// start where the one before it ends, so that the boundary runs on unbroken (a face of half a turn
// whose two sides both lay at the seam's start took the other period's points for its own). At a
// pole the angle along it is free: there the curves are not compared, and the boundary is followed
// round from its first joint at a pole, through its closing joint.
void JoinAcrossSeams(const MbSurface& surface, std::vector<std::vector<MbRef<MbCurve>>>& boundaries) {
    double period[2] = {0.0, 0.0};
    RepeatPeriods(surface, period[0], period[1]);
    if (!(period[0] > 0.0) && !(period[1] > 0.0)) return;
    for (auto& curves : boundaries) {
        const std::size_t n = curves.size();
        if (n < 2 || std::any_of(curves.begin(), curves.end(), [](const MbRef<MbCurve>& c) { return !c; }))
            continue;
        // The shift that brings curve i to start where curve i - 1 ends; none at a pole.
        const auto turnsAt = [&](std::size_t i, double by[2]) {
            const MbCurve& before = *curves[(i + n - 1) % n];
            MbCartPoint end, start;
            before.PointOn(before.GetTMax(), end);
            curves[i]->PointOn(curves[i]->GetTMin(), start);
            if (IsPoleAt(surface, end.x, end.y, kWrittenShare)) return false;
            const double gap[2] = {end.x - start.x, end.y - start.y};
            for (int d = 0; d < 2; ++d)
                by[d] = period[d] > 0.0 ? std::round(gap[d] / period[d]) * period[d] : 0.0;
            return true;
        };
        // From the joint after a pole, where there is one, every other joint is passed.
        std::size_t first = 0;
        double by[2] = {0.0, 0.0};
        while (first < n && turnsAt(first, by)) ++first;
        const bool throughPole = first < n;
        if (!throughPole) first = 0;
        bool jumps = false;
        for (std::size_t i = 0; i < n && !jumps; ++i)
            jumps = turnsAt(i, by) && (by[0] != 0.0 || by[1] != 0.0);
        std::vector<MbRef<MbCurve>> joined(curves);
        for (std::size_t step = 1; step < n; ++step) {
            const std::size_t i = (first + step) % n;
            if (!turnsAt(i, by) || (by[0] == 0.0 && by[1] == 0.0)) continue;
            MbMatrix shift;
            shift.SetEl(2, 0, by[0]);
            shift.SetEl(2, 1, by[1]);
            curves[i] = MbRef<MbCurve>(curves[i]->Duplicate());
            curves[i]->Transform(shift);
        }
        // A boundary that reaches round a whole period runs along seams, whose sides a writer may
        // give in any order (on a torus every corner is one point): it stays as given, unless it
        // passes a pole and jumps elsewhere, as given, by whole periods: a loop through a pole
        // does not go round.
        if (throughPole && jumps) continue;
        std::vector<std::vector<MbRef<MbCurve>>> one{curves};
        for (int d = 0; d < 2; ++d) {
            double low = 0.0, high = 0.0;
            ParamExtent(one, d, low, high);
            if (period[d] > 0.0 && high - low >= period[d] * (1.0 - 1.0e-6)) curves = joined;
        }
    }
}

// A writer's digits put the end of a line a hair past the side of the range: at a pole (a seam of
// a sphere from the latitude -1.5708 to 1.5708, past the poles at -pi/2 and pi/2), or on a seam (a
// side of a torus along the tube's whole circle at 6.28319, past 2 pi). Such an end is brought
// onto the side, where the surface has its points and the pole's edge of no length meets it. At a
// pole they put it as often a hair short: the apex of a cone is where its rounded radius and angle
// put it, and a seam written to the apex stops short of it.
void OntoRangeSides(const MbSurface& surface, std::vector<std::vector<MbRef<MbCurve>>>& boundaries) {
    const double du = (surface.GetUMax() - surface.GetUMin()) * kWrittenShare,
                 dv = (surface.GetVMax() - surface.GetVMin()) * kWrittenShare;
    // Each side: its coordinate, where it lies, outward from the range, and whether it is a pole.
    const struct {
        double MbCartPoint::*at;
        double side, outward, slack;
        bool pole;
    } sides[] = {{&MbCartPoint::x, surface.GetUMin(), -1.0, du, surface.GetPoleUMin()},
                 {&MbCartPoint::x, surface.GetUMax(), 1.0, du, surface.GetPoleUMax()},
                 {&MbCartPoint::y, surface.GetVMin(), -1.0, dv, surface.GetPoleVMin()},
                 {&MbCartPoint::y, surface.GetVMax(), 1.0, dv, surface.GetPoleVMax()}};
    const auto onSide = [&](MbCartPoint p) {
        for (const auto& s : sides) {
            const double past = (p.*s.at - s.side) * s.outward;
            if ((past > 0.0 || (s.pole && past < 0.0)) && std::fabs(past) <= s.slack) p.*s.at = s.side;
        }
        return p;
    };
    for (auto& curves : boundaries)
        for (MbRef<MbCurve>& curve : curves)
            if (curve && curve->IsA() == pt_LineSegment) {
                const auto& segment = static_cast<const MbLineSegment&>(*curve);
                const MbCartPoint a = onSide(segment.GetPoint1()), b = onSide(segment.GetPoint2());
                if (a != segment.GetPoint1() || b != segment.GetPoint2())
                    curve = MbRef<MbCurve>(new MbLineSegment(a, b));
            }
}

} // namespace

void PlaceParamCurves(const IGSSurface& base, std::vector<std::vector<MbRef<MbCurve>>>& boundaries) {
    if (base.paramMap)
        for (auto& curves : boundaries)
            for (MbRef<MbCurve>& curve : curves)
                if (curve) curve->Transform(*base.paramMap);
    ShiftOntoAngles(*base.surface, boundaries);
    JoinAcrossSeams(*base.surface, boundaries);
    OntoRangeSides(*base.surface, boundaries);
}

namespace {

// Where the boundaries of a face reach past the range of a closed spline surface, its carrier is
// the piece of one period about them, so that the face keeps within the range of its surface
// (files give a face across the seam with parameters below the start) and off its seam, where the
// side a curve lies on is not told.
MbSurface* FaceCarrier(const IGSSurface& base, const std::vector<std::vector<MbRef<MbCurve>>>& boundaries) {
    MbSurface* surface = base.surface;
    if (surface->IsA() != st_SplineSurface || (!surface->IsUPeriodic() && !surface->IsVPeriodic()))
        return surface;
    double low[2] = {surface->GetUMin(), surface->GetVMin()},
           high[2] = {surface->GetUMax(), surface->GetVMax()};
    double reach[2] = {HUGE_VAL, HUGE_VAL}, top[2] = {-HUGE_VAL, -HUGE_VAL};
    bool outside = false;
    for (const auto& curves : boundaries)
        for (const MbRef<MbCurve>& curve : curves)
            for (int k = 0; curve && k <= 16; ++k) {
                MbCartPoint p;
                curve->PointOn(curve->GetTMin() + (curve->GetTMax() - curve->GetTMin()) * k / 16, p);
                const double at[2] = {p.x, p.y};
                for (int d = 0; d < 2; ++d) {
                    const double eps = (high[d] - low[d]) * 1e-9;
                    if (!(d == 0 ? surface->IsUPeriodic() : surface->IsVPeriodic())) continue;
                    if (at[d] < low[d] - eps || at[d] > high[d] + eps) outside = true;
                    reach[d] = std::min(reach[d], at[d]), top[d] = std::max(top[d], at[d]);
                }
            }
    if (!outside) return surface;
    const double span[2] = {high[0] - low[0], high[1] - low[1]};
    for (int d = 0; d < 2; ++d)
        reach[d] = !(reach[d] < HUGE_VAL) ? low[d] : std::min(reach[d], (reach[d] + top[d] - span[d]) * 0.5);
    MbSurface* piece = static_cast<MbSplineSurface*>(surface)->Piece(reach[0], reach[0] + span[0], reach[1],
                                                                     reach[1] + span[1]);
    return piece ? piece : surface;
}

// How near a parameter-space curve's image must keep to the boundary's model-space curve for the
// two faces of an edge to be joined, each with its own image: half of what faces are stitched with.
constexpr double kImageTolerance = 0.5e-4;
// How far apart a model-space curve's ends and its image's may be for the two to stand for one edge.
constexpr double kModelCurveReach = 0.05;
// How much nearer to its surface a boundary's model-space curve must lie than the images of its
// parameter-space curves lie to it, for the model-space curve to be taken instead.
constexpr double kModelCurveAgreement = 0.1;
// How far past the range of its surface a parameter-space curve may reach, as a share of the range.
constexpr double kRangeSlack = 1.0e-3;
// PREF of a boundary whose model-space curve the file holds to be the better one.
constexpr std::int32_t kModelSpacePreferred = 2;

// The point at t of the image on the surface of a parameter-space curve.
MbCartPoint3D ImageAt(const MbSurface& surface, const MbCurve& param, double t) {
    MbCartPoint uv;
    param.PointOn(t, uv);
    MbCartPoint3D p;
    surface.PointOn(uv.x, uv.y, p);
    return p;
}

// Whether the image on the surface of a parameter-space curve keeps within kImageTolerance of the
// model-space curve, which runs over the same parameters: each point is looked for first by Newton
// steps from its own parameter, and over the whole curve where they do not come near enough.
bool ImageFollows(const MbSurface& surface, const MbCurve& param, const MbCurve3D& model) {
    constexpr int samples = 8;
    for (int k = 0; k <= samples; ++k) {
        const double at = param.GetTMin() + (param.GetTMax() - param.GetTMin()) * k / samples;
        const MbCartPoint3D p = ImageAt(surface, param, at);
        double t = at, distance = 0.0;
        if (NearestPointFrom(model, p, t, false, distance) && distance <= kImageTolerance) continue;
        t = 0.0;
        model.NearPointProjection(p, t, false);
        MbCartPoint3D q;
        model.PointOn(t, q);
        if (!(p.DistanceToPoint(q) <= kImageTolerance)) return false;
    }
    return true;
}

// How far the points of curves lie from the nearest of other curves (or from the surface, with
// none), at samples along each; HUGE_VAL where a point does not project.
double FarthestOff(const std::vector<MbCartPoint3D>& points, const PArray<MbCurve3D>& curves,
                   const MbSurface* surface) {
    double farthest = 0.0;
    for (const MbCartPoint3D& p : points) {
        double nearest = HUGE_VAL;
        if (surface) {
            double u = 0.0, v = 0.0;
            MbCartPoint3D q;
            if (surface->NearPointProjection(p, u, v)) {
                surface->PointOn(u, v, q);
                nearest = p.DistanceToPoint(q);
            }
        }
        for (std::uint32_t i = 0; i < curves.count; ++i) {
            double t = 0.0;
            MbCartPoint3D q;
            curves[i]->NearPointProjection(p, t, false);
            curves[i]->PointOn(t, q);
            nearest = std::min(nearest, p.DistanceToPoint(q));
        }
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

// Whether every point lies within reach of one of the curves as Newton steps find them, from the
// point's share of a curve's range: on the curve that held the point before first. A curve point
// that near bounds the nearest one, so true shows the points within reach without searching every
// curve whole for every point; false shows nothing.
bool StepsFindWithin(const std::vector<MbCartPoint3D>& points, const std::vector<double>& shares,
                     const PArray<MbCurve3D>& curves, double reach) {
    std::uint32_t held = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        bool found = false;
        for (std::uint32_t k = 0; k < curves.count && !found; ++k) {
            const MbCurve3D& curve = *curves[(held + k) % curves.count];
            double t = curve.GetTMin() + shares[i] * (curve.GetTMax() - curve.GetTMin()), distance = 0.0;
            found = NearestPointFrom(curve, points[i], t, false, distance) && distance <= reach;
            if (found) held = (held + k) % curves.count;
        }
        if (!found) return false;
    }
    return true;
}

// Whether a boundary that the file prefers in model space is to be taken from its model-space
// curves although it gives parameter-space ones: where their images part from the model-space
// curves while those lie on the surface, the parameter-space curves are what is wrong (given in
// another parameter range than the surface's, say, or of another boundary); a model-space curve
// that lies off the surface further than the images lie off it is the sloppier one, and the
// images stay. Where the file prefers the parameter space, or says nothing, its curves there hold
// (as other readers take them) unless they leave the surface's range, where it has no points.
bool ModelCurvesAgreeBetter(const MbSurface& surface, const IGSIfCurveOnParametricSurfaceIGES& boundary,
                            const std::vector<MbRef<MbCurve>>& params, const PArray<MbCurve3D>& model) {
    if (params.empty() || model.count == 0) return false;
    constexpr int samples = 8;
    bool outside = false;
    const double low[2] = {surface.GetUMin(), surface.GetVMin()},
                 high[2] = {surface.GetUMax(), surface.GetVMax()};
    const bool closed[2] = {surface.IsUClosed(), surface.IsVClosed()};
    for (const MbRef<MbCurve>& param : params)
        for (int k = 0; k <= samples && !outside; ++k) {
            MbCartPoint uv;
            param->PointOn(param->GetTMin() + (param->GetTMax() - param->GetTMin()) * k / samples, uv);
            const double at[2] = {uv.x, uv.y};
            for (int d = 0; d < 2; ++d) {
                const double slack = kRangeSlack * (high[d] - low[d]);
                outside = outside || (!closed[d] && (at[d] < low[d] - slack || at[d] > high[d] + slack));
            }
        }
    if (boundary.preference != kModelSpacePreferred && !outside) return false;
    std::vector<MbCartPoint3D> images, modelPoints;
    std::vector<double> shares;
    for (const MbRef<MbCurve>& param : params)
        for (int k = 0; k <= samples; ++k) {
            images.push_back(ImageAt(surface, *param,
                                     param->GetTMin() + (param->GetTMax() - param->GetTMin()) * k / samples));
            shares.push_back(double(k) / samples);
        }
    // Images that keep to the model-space curves, as most do, are told so by the steps alone.
    if (StepsFindWithin(images, shares, model, kModelCurveReach)) return false;
    for (std::uint32_t i = 0; i < model.count; ++i)
        for (int k = 0; k <= samples; ++k) {
            MbCartPoint3D p;
            model[i]->PointOn(model[i]->GetTMin() + (model[i]->GetTMax() - model[i]->GetTMin()) * k / samples,
                              p);
            modelPoints.push_back(p);
        }
    const double imagesOff = FarthestOff(images, model, nullptr);
    if (!(imagesOff > kModelCurveReach)) return false;
    const PArray<MbCurve3D> none{1, 1, false};
    return FarthestOff(modelPoints, none, &surface) < kModelCurveAgreement * imagesOff;
}

// The edge curve of a parameter-space curve: its image on the surface, or, where that parts from
// the boundary's model-space curve given with it, the model-space curve with the parameter-space
// curve as its image. A file's edges may lie a few hundredths off the surfaces of their faces;
// each face's own image then misses the other's, and the faces are not joined. The model-space
// curve is taken where it runs with the same parameters, the same way, between the same ends.
MbSurfaceIntersectionCurve* EdgeCurveOf(MbSurface& surface, MbCurve& param, const MbCurve3D* model,
                                        bool& fromModel) {
    fromModel = false;
    const double ends[2] = {param.GetTMin(), param.GetTMax()};
    // A line keeps one pace whatever its range: the file's runs from 0 to 1, while the writer's
    // parameter-space curve may run over its own line's range (its length, say). Any curve keeps
    // its pace where its range is only moved along, as a writer that numbers a spline's knots
    // from another origin moves it. Either is taken over the parameter-space curve's range.
    MbRef<MbCurve3D> paced;
    const double span = model ? model->GetTMax() - model->GetTMin() : 0.0;
    const bool moved = model && std::fabs(model->GetTMin() - ends[0]) > Math3D::paramEpsilon &&
                       std::fabs(span - (ends[1] - ends[0])) <= Math3D::paramEpsilon;
    if (model && (model->IsA() == st_LineSegment3D || moved) && ends[1] > ends[0] && span > 0.0) {
        paced = new MbReparamCurve3D(*model, model->GetTMin(), model->GetTMax(), ends[0], ends[1]);
        model = paced.get();
    }
    const auto meets = [&](double t) {
        MbCartPoint3D q;
        model->PointOn(t, q);
        return ImageAt(surface, param, t).DistanceToPoint(q) <= kModelCurveReach;
    };
    const bool given = model && std::fabs(model->GetTMin() - ends[0]) <= Math3D::paramEpsilon &&
                       std::fabs(model->GetTMax() - ends[1]) <= Math3D::paramEpsilon &&
                       std::all_of(ends, ends + 2, meets) && !ImageFollows(surface, param, *model);
    if (given) {
        auto* curve = new MbSurfaceIntersectionCurve(surface, surface);
        if (curve->Init(*model, &param, &param, -1)) {
            fromModel = true;
            return curve;
        }
        delete curve;
    }
    return new MbSurfaceIntersectionCurve(surface, param, surface, param, -1, true, true);
}

// The loop of parameter-space curves, head to tail, each in its own direction; a curve whose
// middle lies on a pole of the surface gives an edge of no length at the vertex it starts from.
// The boundary's model-space curves, where they pair with the curves off the poles, may give the
// edges' curves.
LoopEdges ParamLoop(MbSurface& surface, const std::vector<MbRef<MbCurve>>& params,
                    const PArray<MbCurve3D>& model) {
    LoopEdges loop;
    const std::size_t n = params.size();
    std::vector<bool> poles(n);
    for (std::size_t i = 0; i < n; ++i) {
        MbCartPoint mid;
        params[i]->PointOn((params[i]->GetTMin() + params[i]->GetTMax()) * 0.5, mid);
        poles[i] = IsPoleAt(surface, mid.x, mid.y);
    }
    const bool paired = std::size_t(std::count(poles.begin(), poles.end(), false)) == model.count;
    std::uint32_t next = 0;
    std::vector<bool> fromModel(n);
    std::vector<const MbCurve3D*> givens(n);
    for (std::size_t i = 0; i < n; ++i) {
        const MbRef<MbCurve>& param = params[i];
        const bool pole = poles[i];
        const MbCurve3D* given = givens[i] = paired && !pole ? model[next++] : nullptr;
        bool taken = false;
        MbSurfaceIntersectionCurve* curve = EdgeCurveOf(surface, *param, given, taken);
        fromModel[i] = taken;
        MbCurveEdge* edge = nullptr;
        if (loop.Empty()) {
            edge = new MbCurveEdge(*curve, true);
        } else if (i + 1 < n) {
            MbVertex& from = loop.Last().GetEndVertex();
            MbVertex* to = &from;
            if (!pole) {
                MbCartPoint3D p;
                curve->PointOn(curve->GetTMax(), p);
                to = new MbVertex(p);
            }
            edge = new MbCurveEdge(from, *to, *curve, true);
        } else if (!pole) {
            edge = new MbCurveEdge(loop.Last().GetEndVertex(), loop.First().GetBegVertex(), *curve, true);
        } else {
            MbVertex& first = loop.First().GetBegVertex();
            loop.Last().GetCurveEdge().SetEndVertex(first);
            edge = new MbCurveEdge(first, first, *curve, true);
        }
        loop.Add(edge, param->Duplicate(), false);
    }
    loop.MeetImages(fromModel, givens);
    loop.ClosePoles(surface, kWrittenShare);
    return loop;
}

// A polyline (a NURBS of degree 1 with corners) as a 2D curve on the surface at its parameter:
// each straight piece projected alone and the images joined at the vertices, so the corners stay
// (one smooth projection of the whole rounds them off). Null for any other curve, and for one
// through a pole, where the angle along the pole is free and the whole curve's projection takes it
// from the neighbouring points.
MbCurve* PolylineOntoSurface(const MbSurface& surface, const MbCurve3D& curve) {
    if (curve.IsA() != st_Nurbs3D || static_cast<const MbNurbs3D&>(curve).GetDegree() != 1) return nullptr;
    const NurbsCurveData<MbCartPoint3D>& data = static_cast<const MbNurbs3D&>(curve).GetData();
    std::vector<double> vertices;
    for (const double k : data.knots)
        if (k >= curve.GetTMin() && k <= curve.GetTMax() && (vertices.empty() || k > vertices.back()))
            vertices.push_back(k);
    if (vertices.size() < 3) return nullptr;
    double period[2] = {0.0, 0.0};
    RepeatPeriods(surface, period[0], period[1]);
    NurbsBundle joined;
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
        MbCartPoint3D a, b;
        curve.PointOn(vertices[i], a);
        curve.PointOn(vertices[i + 1], b);
        const MbRef<MbCurve> image(CurveOntoSurface(surface, MbLineSegment3D(a, b), kOntoSurfaceTolerance));
        MbNurbs piece;
        if (!image || !NurbsCurveOf(*image, image->GetTMin(), image->GetTMax(), piece)) return nullptr;
        NurbsBundle bundle = piece.GetData().ToBundle();
        if (!bundle.Piece(bundle.TMin(), bundle.TMax())) return nullptr;
        for (const double t : {piece.GetTMin(), piece.GetTMax()}) {
            MbCartPoint end;
            piece.PointOn(t, end);
            if (IsPoleAt(surface, end.x, end.y)) return nullptr;
        }
        bundle.Reparametrise(vertices[i], vertices[i + 1]);
        if (joined.rows.empty()) {
            joined = bundle;
            continue;
        }
        // Each image lands anywhere in the surface's turns: it is moved to start where the last ended.
        std::vector<double>& row = bundle.rows[0];
        const std::vector<double>& last = joined.rows[0];
        const std::size_t end = last.size() - 3;
        double gap = 0.0;
        for (int d = 0; d < 2; ++d) {
            const double from = last[end + std::size_t(d)] / last[end + 2], to = row[std::size_t(d)] / row[2];
            const double shift = period[d] > 0.0 ? std::round((from - to) / period[d]) * period[d] : 0.0;
            for (std::size_t k = 0; k < row.size(); k += 3) row[k + std::size_t(d)] += shift * row[k + 2];
            gap = std::max(gap, std::fabs(from - to - shift));
        }
        if (gap > Math::LengthEps) return nullptr;
        while (joined.degree < bundle.degree) joined.ElevateDegree();
        while (bundle.degree < joined.degree) bundle.ElevateDegree();
        if (!joined.Append(bundle)) return nullptr;
    }
    auto* result = new MbNurbs();
    result->SetData().FromBundle(joined, false);
    return result;
}

// The curves of a loop with each polyline of copious data (106) cut at its corners: the faces on
// its other sides meet it at their vertices there.
void CutPolylines(const PArray<MbCurve3D>& curves, PArray<MbCurve3D>& pieces) {
    for (std::uint32_t i = 0; i < curves.count; ++i) {
        const auto* nurbs = dynamic_cast<const MbNurbs3D*>(curves[i]);
        if (!nurbs || nurbs->GetForm() != ncf_PolylineForm) {
            pieces.Add(AddRefItem(curves[i]));
            continue;
        }
        const double t0 = nurbs->GetTMin(), t1 = nurbs->GetTMax();
        MbCartPoint3D from;
        nurbs->PointOn(t0, from);
        std::vector<double> corners;
        for (const double k : nurbs->GetData().knots)
            if (k > t0 && k < t1 && (corners.empty() || k > corners.back())) corners.push_back(k);
        corners.push_back(t1);
        for (const double t : corners) {
            MbCartPoint3D to;
            nurbs->PointOn(t, to);
            pieces.Add(AddRefItem(static_cast<MbCurve3D*>(new MbLineSegment3D(from, to))));
            from = to;
        }
    }
}

// A closed member of a boundary starts where its writer's curve does, which need not be where the
// loop has come to (a ring round a cone near its apex, a seam running up to it): the curve taken
// round from its point nearest p, where p lies on it within the widest gap a file's loops may
// leave. Null where the curve is not closed, starts at p already, or misses it.
MbCurve3D* ClosedCurveFrom(const MbCurve3D& curve, const MbCartPoint3D& p) {
    const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
    MbCartPoint3D start, end, foot;
    curve.PointOn(t0, start);
    curve.PointOn(t1, end);
    if (!(start.DistanceToPoint(end) <= kOntoSurfaceTolerance) ||
        start.DistanceToPoint(p) <= kOntoSurfaceTolerance)
        return nullptr;
    double t = t0;
    if (!curve.NearPointProjection(p, t, false)) return nullptr;
    curve.PointOn(t, foot);
    if (!(foot.DistanceToPoint(p) <= kWidestLoopGap) || !(t - t0 > Math3D::paramEpsilon) ||
        !(t1 - t > Math3D::paramEpsilon))
        return nullptr;
    MbNurbs3D* from = NurbsCurveOf(curve, t, t1);
    const MbRef<MbNurbs3D> back(NurbsCurveOf(curve, t0, t));
    if (from && back && from->AddCurve(*back, true)) return from;
    delete from;
    return nullptr;
}

// The loop of model-space curves, each of which may run either way: chained by the nearness of
// their ends, forward from the end of the last edge or backward from the start of the first
// (sameSense: the face's on the surface).
LoopEdges ModelLoop(MbSurface& surface, const PArray<MbCurve3D>& curves, bool sameSense) {
    PArray<MbCurve3D> model{5, 5, false};
    CutPolylines(curves, model);
    LoopEdges loop;
    const std::uint32_t n = model.count;
    int growth = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!loop.Empty()) {
            const MbVertex& at = growth < 0 ? loop.First().GetBegVertex() : loop.Last().GetEndVertex();
            if (MbCurve3D* from = ClosedCurveFrom(*model[i], at.GetCartPoint())) {
                model[i]->Release();
                model[i] = AddRefItem(from);
            }
        }
        MbCurve* onto = PolylineOntoSurface(surface, *model[i]);
        if (!onto) onto = CurveOntoSurface(surface, *model[i], kOntoSurfaceTolerance);
        MbRef<MbCurve> param(onto);
        auto* curve = new MbSurfaceIntersectionCurve(surface, surface);
        if (!curve->Init(*model[i], onto, onto, -1)) {
            delete curve;
            continue;
        }
        MbCurveEdge* edge = nullptr;
        if (loop.Empty()) {
            edge = new MbCurveEdge(*curve, true);
        } else {
            MbCartPoint3D r, s;
            model[i]->PointOn(model[i]->GetTMin(), r);
            model[i]->PointOn(model[i]->GetTMax(), s);
            MbVertex& end = loop.Last().GetEndVertex();
            MbVertex& beg = loop.First().GetBegVertex();
            const double d1 = end.GetCartPoint().DistanceToPoint(r),
                         d2 = end.GetCartPoint().DistanceToPoint(s);
            const double d3 = beg.GetCartPoint().DistanceToPoint(r),
                         d4 = beg.GetCartPoint().DistanceToPoint(s);
            // The members of a boundary run head to tail: the loop grows on from its last edge
            // unless the next curve lies clearly nearer its first. A curve that closes the loop
            // so far meets both, and rounding alone would tell which (the second half of a
            // cap's ellipse, whose end meets the first half's start exactly).
            if (growth == 0) growth = std::min(d1, d2) <= std::min(d3, d4) + kOntoSurfaceTolerance ? 1 : -1;
            // A closed curve is as near either way: it keeps its own direction, as the members of
            // a boundary run head to tail.
            const bool closed = r.DistanceToPoint(s) <= kOntoSurfaceTolerance;
            const bool sense = closed || (growth > 0 ? d1 < d2 : d3 > d4);
            if (i + 1 == n)
                edge = new MbCurveEdge(end, beg, *curve, sense);
            else if (growth > 0)
                edge = new MbCurveEdge(end, loop.VertexAt(sense ? s : r), *curve, sense);
            else
                edge = new MbCurveEdge(loop.VertexAt(sense ? r : s), beg, *curve, sense);
        }
        loop.Add(edge, onto ? onto->Duplicate() : nullptr, growth < 0);
    }
    ReleaseAll(model);
    loop.Unwrap(surface);
    loop.PlaceAtSeams(surface, sameSense);
    loop.ClosePoles(surface);
    return loop;
}

} // namespace

IGSIfTrimmedParametricSurfaceIGES::~IGSIfTrimmedParametricSurfaceIGES() {
    ReleaseItem(face);
}

void IGSIfTrimmedParametricSurfaceIGES::CreateModel(GConverter& converter) {
    if (face) return;
    auto* e = dynamic_cast<IfTrimmedParametricSurfaceIGES*>(entity);
    if (!e) return;
    std::vector<IfBasicIGES*> boundaries;
    for (std::int32_t i = 0; i < e->GetBoundaryCount(); ++i) boundaries.push_back(e->GetBoundary(i));
    // N1 = 0: the outer boundary is the surface's own, the rectangle of its parameters.
    Trim(converter, e->GetPTS(), boundaries, e->GetN1() == 0);
}

void IGSIfBoundedSurfaceIGES::CreateModel(GConverter& converter) {
    if (face) return;
    auto* e = dynamic_cast<IfBoundedSurfaceIGES*>(entity);
    if (!e) return;
    std::vector<IfBasicIGES*> boundaries;
    for (std::int32_t i = 0; i < e->GetBDPTCount(); ++i) boundaries.push_back(e->GetBDPT(i));
    Trim(converter, e->GetSPTR(), boundaries, false);
}

void IGSIfTrimmedParametricSurfaceIGES::Trim(GConverter& converter, IfBasicIGES* surfaceRecord,
                                             const std::vector<IfBasicIGES*>& boundaryRecords,
                                             bool ownOuter) {
    auto* base = dynamic_cast<IGSSurface*>(Built(converter, surfaceRecord));
    if (!base || !base->surface) return;
    converter.FindFileObject(surfaceRecord, true);
    converter.AddFileObject(reinterpret_cast<BinaryObj::Key>(entity), index);
    // Each boundary gives its parameter-space curves when the surface has a parameter space,
    // else (empty list) its model-space curves.
    std::vector<IGSIfCurveOnParametricSurfaceIGES*> boundaries;
    std::vector<std::vector<MbRef<MbCurve>>> params;
    for (IfBasicIGES* record : boundaryRecords)
        if (auto* boundary = dynamic_cast<IGSIfCurveOnParametricSurfaceIGES*>(Built(converter, record))) {
            boundaries.push_back(boundary);
            params.push_back(base->hasParamSpace ? CopiedParamCurves(boundary->paramCurves)
                                                 : std::vector<MbRef<MbCurve>>());
        }
    // The model-space curves, where they pair with the parameter-space ones, follow their order.
    std::vector<std::vector<std::size_t>> orders(params.size());
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!ChainHeadToTail(*base->surface, params[i], orders[i]) ||
            orders[i].size() != boundaries[i]->modelCurves.count)
            orders[i].clear();
    PlaceParamCurves(*base, params);
    const bool ownBoundary = ownOuter && base->hasParamSpace;
    // A face bounded by model-space curves alone lies on the part of its surface the entity is:
    // their projections land there, not on a stretch of the spline beyond it that passes as near
    // (a loft's surface run on past its seam). A periodic direction has no stretch beyond, and
    // keeps its period for the projections to be placed by.
    const MbSurface& whole = *base->surface;
    const bool modelOnly =
        !whole.IsUPeriodic() && !whole.IsVPeriodic() &&
        std::all_of(params.begin(), params.end(), [](const auto& curves) { return curves.empty(); });
    MbRef<MbSurface> carrier((ownBoundary || modelOnly) && base->domain ? base->domain
                                                                        : FaceCarrier(*base, params));
    // The trimmed surface's own matrix places the whole of it, its surface and its model-space
    // curves (given in its space) alike; the surface may be shared, so the face gets a copy.
    MbMatrix3D placement;
    const bool placed = ReadModelMatrix(converter, entity, placement);
    if (placed) {
        MbSurface* moved = carrier->Duplicate();
        moved->Transform(placement);
        carrier = MbRef<MbSurface>(moved);
    }
    face = AddRefItem(new MbFace(*carrier, base->sameSense));
    if (ownBoundary) AddParamBoxLoop(*face);
    std::vector<LoopEdges> loops;
    for (std::size_t i = 0; i < boundaries.size(); ++i) {
        PArray<MbCurve3D> model{5, 5, false};
        for (std::uint32_t k = 0; k < boundaries[i]->modelCurves.count; ++k) {
            MbCurve3D* curve = boundaries[i]->modelCurves[orders[i].empty() ? k : orders[i][k]];
            if (placed) {
                curve = curve->Duplicate();
                curve->Transform(placement);
            }
            model.Add(AddRefItem(curve));
        }
        const bool fromModel =
            params[i].empty() || ModelCurvesAgreeBetter(*carrier, *boundaries[i], params[i], model);
        LoopEdges loop =
            fromModel ? ModelLoop(*carrier, model, base->sameSense) : ParamLoop(*carrier, params[i], model);
        ReleaseAll(model);
        // A boundary without curves bounds nothing: a writer that could not write a face's first
        // loop gives its outer boundary so, and the loop that bounds the face as an inner one.
        if (!loop.Empty()) loops.push_back(std::move(loop));
    }
    if (loops.size() == 2 && loops[0].JoinRing(loops[1], *carrier)) loops.pop_back();
    if (loops.size() == 1) loops[0].CloseAlongRim(*carrier);
    // The first boundary is the outer one when the file gives one (N1 = 1), unless another encloses
    // more of the surface's parameters: writers do not all put the outer one first.
    std::size_t outer = !ownOuter ? 0 : loops.size();
    double largest = 0.0;
    for (std::size_t i = 0; i < loops.size() && outer < loops.size(); ++i) {
        double area = 0.0;
        if (!loops[i].ParamArea(area)) {
            outer = 0;
            break;
        }
        if (std::fabs(area) > largest) largest = std::fabs(area), outer = i;
    }
    const bool rings =
        std::any_of(loops.begin(), loops.end(), [&](const LoopEdges& loop) { return loop.IsRing(*carrier); });
    // A face's first loop is its outer one, wherever the file gave it.
    if (outer < loops.size()) loops[outer].AddTo(*face, true);
    for (std::size_t i = 0; i < loops.size(); ++i)
        if (i != outer) loops[i].AddTo(*face, false);
    // A loop that goes round a closed surface alone (a cap round a pole) closes in its parameters
    // only with a seam to the pole and an edge of no length there.
    std::vector<SeamPlane> seamPlanes;
    const FileDigitsScope digits(FileDigits(converter));
    if (rings) CompleteClosedSurfaceFace(*face, seamPlanes);
}

MbFace* BoundedPlaneFace(GConverter& converter, const IGSSurface& plane) {
    auto* e = dynamic_cast<IfPlaneIGES*>(plane.entity);
    if (!e || plane.entity->GetForm() != 1 || !plane.surface) return nullptr;
    PArray<MbCurve3D> curves{5, 5, false};
    ModelCurvesOf(converter, IGSBaseNode::Built(converter, e->GetPTR()), curves);
    MbMatrix3D placement;
    if (IGSBaseNode::ReadModelMatrix(converter, plane.entity, placement))
        for (std::uint32_t i = 0; i < curves.count; ++i) {
            MbCurve3D* moved = curves[i]->Duplicate();
            moved->Transform(placement);
            ReleaseItem(curves[i]);
            curves[i] = AddRefItem(moved);
        }
    LoopEdges loop = ModelLoop(*plane.surface, curves, plane.sameSense);
    ReleaseAll(curves);
    if (loop.Empty()) return nullptr;
    auto* face = new MbFace(*plane.surface, plane.sameSense);
    loop.AddTo(*face, true);
    return face;
}
