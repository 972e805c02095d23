#include "solidport/iges_read/IGSIfManifoldSolidBRepIGES.h"

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/NearPoint.h"
#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/ShellOrientation.h"
#include "solidport/frame/GConverter.h"
#include "solidport/iges_read/IGESConverter.h"
#include "solidport/iges_read/IGESRecords.h"
#include "solidport/iges_read/IGSIfTrimmedParametricSurfaceIGES.h"
#include "solidport/iges_read/IGSSpaceCurve.h"
#include "solidport/iges_read/IGSSurface.h"
#include "solidport/step_model/STEPTopology.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

// The part of an edge's curve between its vertices; a closed curve that starts at the edge's one
// vertex is the edge whole. The file's curves are bounded: a vertex that stands off an open curve
// farther than the file's resolution is a writer's gap at the curve's end, not a point along it,
// and the edge keeps the curve's end nearer to it (its neighbours' curves end there as well).
MbCurve3D* EdgeCurve(const MbCurve3D& curve, const MbVertex& start, const MbVertex& end, double tolerance) {
    MbCartPoint3D ends[2];
    curve.PointOn(curve.GetTMin(), ends[0]);
    curve.PointOn(curve.GetTMax(), ends[1]);
    if (&start == &end) {
        if (curve.IsClosed() && ends[0].DistanceToPoint(start.GetCartPoint()) < kOntoSurfaceTolerance)
            return curve.Duplicate();
        return TrimEdgeCurve(curve, start.GetCartPoint(), end.GetCartPoint(), true);
    }
    MbCartPoint3D points[2] = {start.GetCartPoint(), end.GetCartPoint()};
    if (!curve.IsClosed()) {
        int nearer[2] = {-1, -1};
        for (int i = 0; i < 2; ++i) {
            double t = 0.0;
            MbCartPoint3D foot;
            if (!curve.NearPointProjection(points[i], t, false)) continue;
            curve.PointOn(t, foot);
            if (foot.DistanceToPoint(points[i]) > tolerance)
                nearer[i] = points[i].DistanceToPoint(ends[0]) <= points[i].DistanceToPoint(ends[1]) ? 0 : 1;
        }
        if (nearer[0] < 0 || nearer[1] < 0 || nearer[0] != nearer[1])
            for (int i = 0; i < 2; ++i)
                if (nearer[i] >= 0) points[i] = ends[nearer[i]];
    }
    return TrimEdgeCurve(curve, points[0], points[1], false);
}

// A face whose loops run along one edge both ways lies on a surface that closes there. A writer
// gives a periodic spline from where its knots start, which need not be where its face closes;
// without curves in the parameters to put the two uses a period apart, the face takes the piece
// of one period from that edge round. Null where no such edge lies inside the range of a periodic
// direction of a spline.
MbSurface* SeamCarrier(const MbSurface& surface, const std::vector<MbLoop*>& loops) {
    if (surface.IsA() != st_SplineSurface) return nullptr;
    const auto& spline = static_cast<const MbSplineSurface&>(surface);
    std::map<const MbCurveEdge*, int> uses;
    for (const MbLoop* loop : loops)
        for (std::size_t e = 0; e < loop->GetEdgesCount(); ++e)
            ++uses[&loop->GetOrientedEdge(e)->GetCurveEdge()];
    for (const auto& [edge, count] : uses) {
        if (count != 2 || edge->IsPole()) continue;
        const MbCurve3D& curve = edge->GetCurve();
        for (int d = 0; d < 2; ++d) {
            if (!(d ? spline.IsVPeriodic() : spline.IsUPeriodic())) continue;
            const double low = d ? spline.GetVMin() : spline.GetUMin(),
                         high = d ? spline.GetVMax() : spline.GetUMax();
            const double period = high - low, slack = 1.0e-6 * period;
            // Points along the edge share that coordinate on a line of the surface's parameters.
            double at[3] = {};
            bool along = true;
            for (int k = 0; k < 3 && along; ++k) {
                MbCartPoint3D p, q;
                curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * (k + 1) / 4, p);
                double u = 0.0, v = 0.0;
                along = NearestPointOn(spline, p, u, v, false);
                spline.PointOn(u, v, q);
                along = along && q.DistanceToPoint(p) <= kStitchTolerance;
                at[k] = d ? v : u;
            }
            const double c = at[1];
            if (!along || std::fabs(at[0] - c) > slack || std::fabs(at[2] - c) > slack || c - low < slack ||
                high - c < slack)
                continue;
            return d ? spline.Piece(spline.GetUMin(), spline.GetUMax(), c, c + period)
                     : spline.Piece(c, c + period, spline.GetVMin(), spline.GetVMax());
        }
    }
    return nullptr;
}

// Builds the topology of one object: vertices and edges by list and 1-based index, made once and
// shared by every loop that names them. Whatever the file names but does not give is counted lost.
class BRepBuilder {
public:
    explicit BRepBuilder(GConverter& converter) : converter_(converter) {}

    // The faces of a shell (514) into the solid's shell; sense false turns them all.
    void AddShell(IfBasicIGES* record, bool sense, MbFaceShell& into) {
        auto* shell = dynamic_cast<IfShellIGES*>(record);
        if (!shell) {
            ++lost;
            return;
        }
        for (std::int32_t i = 0; i < shell->GetFACECount(); ++i) {
            // OF: the face runs with its surface's normal.
            const bool along = i < shell->GetOFCount() ? shell->GetOF(i) != 0 : true;
            if (MbFace* face = Face(shell->GetFACE(i), along == sense))
                into.AddFace(*face);
            else
                ++lost;
        }
    }

    // The parameter-space curves the uses of an edge took from the file run at the pace of the
    // edge's curve. Where the model-space curve leaves a surface farther than the tolerance and
    // every use has its curve, the edge's curve becomes the one the first use's curve gives on its
    // surface: the faces then meet where the loops bound them. A curve that does not follow the
    // edge's curve within the tolerance is dropped (the edge's projection serves).
    void CurvesFromLoops(MbFaceShell& shell) const {
        struct Side {
            const MbSurface* surface;
            MbOrientedEdge* use;
        };
        std::map<MbCurveEdge*, std::vector<Side>> sides;
        std::vector<MbCurveEdge*> order;
        for (std::size_t f = 0; f < shell.GetFacesCount(); ++f) {
            const MbFace& face = *shell.GetFace(f);
            for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
                for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                    MbOrientedEdge* use = face.GetLoop(l)->GetOrientedEdge(e);
                    std::vector<Side>& list = sides[&use->GetCurveEdge()];
                    if (list.empty()) order.push_back(&use->GetCurveEdge());
                    list.push_back({&face.GetSurface(), use});
                }
        }
        const double tolerance = Tolerance();
        for (MbCurveEdge* edge : order) {
            const std::vector<Side>& list = sides[edge];
            // Most writers give the curves at the pace of the edge's curve already.
            std::vector<MbRef<MbCurve>> along;
            for (const Side& side : list) {
                const MbCurve* curve = side.use->GetCurve2D();
                along.emplace_back(curve && RunsAlong(*curve, *side.surface, edge->GetCurve(), tolerance)
                                       ? const_cast<MbCurve*>(curve)
                                       : nullptr);
            }
            const auto retime = [&](bool all) {
                for (std::size_t i = 0; i < list.size(); ++i) {
                    const MbCurve* curve = list[i].use->GetCurve2D();
                    if (!curve || (along[i] && !all)) continue;
                    const MbRef<MbNurbs> image(NurbsCurveOf(*curve));
                    along[i] = image ? CurveAlongImage(*list[i].surface, *image, edge->GetCurve(), tolerance,
                                                       &edge->GetBegVertex() == &edge->GetEndVertex())
                                     : nullptr;
                }
            };
            retime(false);
            const bool given = list.size() == edge->GetUsesCount() && !edge->IsPole() &&
                               std::all_of(list.begin(), list.end(),
                                           [](const Side& side) { return side.use->GetCurve2D(); });
            if (given &&
                !std::all_of(along.begin(), along.end(), [](const auto& curve) { return bool(curve); })) {
                const MbRef<MbCurve3D> onSurface(
                    new MbSurfaceCurve(*list.front().surface, *list.front().use->GetCurve2D(), false));
                if (MbNurbs3D* curve = NurbsCurveOf(*onSurface)) {
                    edge->ChangeCurve(*curve);
                    retime(true);
                }
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                // A file's curve that keeps to the edge only more loosely than the file's resolution
                // still tells on which side of a seam the use lies, where the edge's projection alone
                // does not.
                const MbCurve* fileCurve = list[i].use->GetCurve2D();
                double uPeriod = 0.0, vPeriod = 0.0;
                RepeatPeriods(*list[i].surface, uPeriod, vPeriod);
                if (!along[i] && fileCurve && (uPeriod > 0.0 || vPeriod > 0.0))
                    along[i] = MbRef<MbCurve>(ProjectedBeside(*list[i].surface, *fileCurve, edge->GetCurve(),
                                                              kOntoSurfaceTolerance));
                list[i].use->SetCurve2D(along[i].get());
            }
        }
    }

    std::size_t lost = 0;

private:
    using Key = std::pair<IfBasicIGES*, std::int32_t>;

    MbFace* Face(IfBasicIGES* record, bool along) {
        auto* entity = dynamic_cast<IfFaceIGES*>(record);
        if (!entity) return nullptr;
        auto* base = dynamic_cast<IGSSurface*>(IGSBaseNode::Built(converter_, entity->GetSURF()));
        if (!base || !base->surface) return nullptr;
        std::vector<MbLoop*> loops;
        std::vector<std::vector<MbRef<MbCurve>>> params;
        for (std::int32_t i = 0; i < entity->GetLOOPCount(); ++i)
            if (MbLoop* loop = Loop(entity->GetLOOP(i), params)) loops.push_back(loop);
        if (base->hasParamSpace) PlaceParamCurves(*base, params);
        const bool given = std::any_of(params.begin(), params.end(), [](const auto& curves) {
            return std::any_of(curves.begin(), curves.end(), [](const MbRef<MbCurve>& c) { return bool(c); });
        });
        const MbRef<MbSurface> seamed(given ? nullptr : SeamCarrier(*base->surface, loops));
        auto* face = new MbFace(seamed ? *seamed : *base->surface, along == base->sameSense);
        // Loops run about the surface's normal: on a face against it the other way about the face's.
        for (std::size_t i = 0; i < loops.size(); ++i) {
            if (base->hasParamSpace) TakeParamCurves(*base, *loops[i], params[i]);
            if (!along) loops[i]->Reverse();
            face->AddLoop(*loops[i]);
        }
        IGSSurface::FitAxialRange(*face);
        return face;
    }

    // A loop and, in params, the parameter-space curve the loop gives for each of its edges (null
    // where it gives none), as the file gives it: running along the loop.
    MbLoop* Loop(IfBasicIGES* record, std::vector<std::vector<MbRef<MbCurve>>>& params) {
        auto* entity = dynamic_cast<IfLoopIGES*>(record);
        const std::int32_t n = entity ? entity->GetTYPECount() : 0;
        if (!entity || entity->GetEDGECount() != n || entity->GetNDXCount() != n ||
            entity->GetOFCount() != n) {
            ++lost;
            return nullptr;
        }
        auto* loop = new MbLoop;
        std::vector<MbRef<MbCurve>> curves;
        for (std::int32_t i = 0; i < n; ++i) {
            // A vertex in a loop is a pole, whose edge of no length the face gets with its 2D curves.
            if (entity->GetTYPE(i) != 0) continue;
            MbCurveEdge* edge = Edge(entity->GetEDGE(i), entity->GetNDX(i));
            if (!edge) {
                ++lost;
                continue;
            }
            loop->AddEdge(*new MbOrientedEdge(*edge, entity->GetOF(i) != 0));
            curves.push_back(ParamCurve(*entity, i));
        }
        if (loop->GetEdgesCount() == 0) {
            delete loop;
            return nullptr;
        }
        params.push_back(std::move(curves));
        return loop;
    }

    // The first parameter-space curve the loop gives for its edge i; null when it gives none or
    // one of several pieces.
    MbRef<MbCurve> ParamCurve(IfLoopIGES& loop, std::int32_t i) {
        if (loop.GetCURVCount(i) < 1) return {};
        PArray<MbCurve3D> curves{1, 1, false};
        CurvesOf(IGSBaseNode::Built(converter_, loop.GetCURV(i, 0)), curves);
        MbRef<MbCurve> param(curves.count == 1 ? ToParamCurve(*curves[0]) : nullptr);
        ReleaseAll(curves);
        return param;
    }

    // Each edge of the loop takes its parameter-space curve, turned to run with the edge's curve,
    // where that curve joins the edge's ends on the surface (JoinsEnds): a writer's model-space
    // curve may leave the surface, its parameter-space curve bounds the face as the writer meant.
    // A curve that misses them (parameters the surface does not share) is left out, and the
    // edge's projection serves.
    void TakeParamCurves(const IGSSurface& base, MbLoop& loop, const std::vector<MbRef<MbCurve>>& params) {
        for (std::size_t e = 0; e < loop.GetEdgesCount() && e < params.size(); ++e) {
            if (!params[e]) continue;
            MbOrientedEdge& use = *loop.GetOrientedEdge(e);
            const MbRef<MbCurve> curve(params[e]->Duplicate());
            if (!use.IsAlongCurve()) curve->Inverse();
            if (JoinsEnds(base, *curve, use.GetCurveEdge())) use.SetCurve2D(curve.get());
        }
    }

    // An edge's end is its vertex, or its curve's end where the writer left a gap between them. A
    // curve that stands for the edge meets them within what faces are stitched with, or the
    // surface's slip where that is more: a writer's digits leave its surface slipping against its
    // edges by more than its resolution (an axis of a revolution given by two points a unit apart
    // turns a profile's point 30 mm away by 30 times the rounding of their coordinates), while the
    // curves of other parameters miss by far more.
    bool JoinsEnds(const IGSSurface& base, const MbCurve& curve, const MbCurveEdge& edge) const {
        const MbSurface& surface = *base.surface;
        const double tolerance = std::max(kStitchTolerance, base.slip);
        for (const bool last : {false, true}) {
            MbCartPoint uv;
            MbCartPoint3D p, end;
            curve.PointOn(last ? curve.GetTMax() : curve.GetTMin(), uv);
            surface.PointOn(uv.x, uv.y, p);
            edge.GetCurve().PointOn(last ? edge.GetEndParam() : edge.GetBegParam(), end);
            const MbVertex& vertex = last ? edge.GetEndVertex() : edge.GetBegVertex();
            if (!(p.DistanceToPoint(vertex.GetCartPoint()) <= tolerance ||
                  p.DistanceToPoint(end) <= tolerance))
                return false;
        }
        return true;
    }

    // How far the file's parameter-space curves may stray from their edges: its resolution.
    double Tolerance() const { return ModelTolerance(converter_); }

    // Edge n of an edge list: the part of its curve from its start vertex to its terminal vertex.
    MbCurveEdge* Edge(IfBasicIGES* record, std::int32_t n) {
        const Key key(record, n);
        if (auto found = edges_.find(key); found != edges_.end()) return found->second.get();
        MbRef<MbCurveEdge>& made = edges_[key];
        auto* list = dynamic_cast<IfEdgeListIGES*>(record);
        const std::int32_t k = n - 1;
        if (!list || k < 0 || k >= list->GetCURVCount() || list->GetSVPCount() != list->GetCURVCount() ||
            list->GetSVCount() != list->GetCURVCount() || list->GetTVPCount() != list->GetCURVCount() ||
            list->GetTVCount() != list->GetCURVCount())
            return nullptr;
        PArray<MbCurve3D> curves{1, 1, false};
        ModelCurvesOf(converter_, IGSBaseNode::Built(converter_, list->GetCURV(k)), curves);
        MbVertex* start = Vertex(list->GetSVP(k), list->GetSV(k));
        MbVertex* end = Vertex(list->GetTVP(k), list->GetTV(k));
        if (curves.count == 1 && start && end)
            if (MbCurve3D* curve = EdgeCurve(*curves[0], *start, *end, Tolerance()))
                made = MbRef<MbCurveEdge>(new MbCurveEdge(*start, *end, *curve, true));
        ReleaseAll(curves);
        return made.get();
    }

    // Vertex n of a vertex list.
    MbVertex* Vertex(IfBasicIGES* record, std::int32_t n) {
        const Key key(record, n);
        if (auto found = vertices_.find(key); found != vertices_.end()) return found->second.get();
        MbRef<MbVertex>& made = vertices_[key];
        auto* list = dynamic_cast<IfVertexListIGES*>(record);
        const std::int32_t k = n - 1;
        if (list && k >= 0 && k < list->GetXCount() && k < list->GetYCount() && k < list->GetZCount()) {
            const double unit = FileUnit(converter_);
            made = MbRef<MbVertex>(new MbVertex(
                MbCartPoint3D(list->GetX(k) * unit, list->GetY(k) * unit, list->GetZ(k) * unit)));
        }
        return made.get();
    }

    GConverter& converter_;
    std::map<Key, MbRef<MbVertex>> vertices_;
    std::map<Key, MbRef<MbCurveEdge>> edges_;
};

} // namespace

IGSIfManifoldSolidBRepIGES::~IGSIfManifoldSolidBRepIGES() {
    ReleaseItem(solid);
}

void IGSIfManifoldSolidBRepIGES::CreateModel(GConverter& converter) {
    if (tried) return;
    tried = true;
    auto* e = dynamic_cast<IfManifoldSolidBRepIGES*>(entity);
    if (!e) return;
    BRepBuilder builder(converter);
    auto* shell = new MbFaceShell;
    builder.AddShell(e->GetSHELL(), e->GetSOF() != 0, *shell);
    for (std::int32_t i = 0; i < e->GetVOIDCount(); ++i)
        builder.AddShell(e->GetVOID(i), i < e->GetVOFLCount() ? e->GetVOFL(i) != 0 : true, *shell);
    if (builder.lost) {
        const auto* record = dynamic_cast<const RWBasicIGES*>(entity);
        char line[160];
        std::snprintf(line, sizeof line, "Твердое тело IGES (тип 186) в записи %d: %d элементов не построено",
                      record ? int(record->Entry().sequenceNumber) : 0, int(builder.lost));
        converter.LogLine(line);
    }
    if (shell->GetFacesCount() == 0) {
        delete shell;
        return;
    }
    // The shell's flags give each face's side; writers give the loops about the face as often as
    // about its surface.
    for (std::size_t i = 0; i < shell->GetFacesCount(); ++i) TakeLoopsSide(*shell->GetFace(i), true);
    builder.CurvesFromLoops(*shell);
    // The kernel takes an edge's curve on its faces from the 2D curves of its uses: seams and poles
    // get theirs here, as for faces read from STEP.
    std::vector<SeamPlane> seamPlanes;
    const FileDigitsScope digits(FileDigits(converter));
    for (std::size_t i = 0; i < shell->GetFacesCount(); ++i) RebuildFaceEdges(*shell->GetFace(i), seamPlanes);
    shell->SetClosed(shell->CheckClosed());
    solid = AddRefItem(new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true)));
    OrientShells(*solid);
    MbMatrix3D m;
    if (ReadModelMatrix(converter, entity, m)) solid->Transform(m);
    converter.AddFileObject(reinterpret_cast<BinaryObj::Key>(entity), index);
}
