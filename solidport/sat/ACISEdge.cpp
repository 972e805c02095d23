#include "solidport/sat/ACISEdge.h"

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/frame/Resources.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISFace.h"
#include "solidport/sat/ACISPCurve.h"
#include "solidport/sat/ACISSurface.h"

#include <cmath>
#include <cstdio>

namespace {

bool HasParameters(std::int32_t version) {
    return version <= 100 || version >= 500;
}

// The file's curve from the point from to the point to (a segment for a line); null when it
// cannot be trimmed.
MbCurve3D* TrimmedCurve(const MbCurve3D& basis, const MbCartPoint3D& from, const MbCartPoint3D& to) {
    if (basis.IsA() == st_Line3D) return new MbLineSegment3D(from, to);
    double t1 = basis.GetTMin(), t2 = basis.GetTMax();
    basis.NearPointProjection(from, t1);
    basis.NearPointProjection(to, t2);
    if (!basis.IsClosed() && std::fabs(t1 - t2) < Math3D::paramEpsilon) {
        if (std::fabs(t2 - basis.GetTMin()) < Math3D::paramEpsilon)
            t2 = basis.GetTMax();
        else if (std::fabs(t1 - basis.GetTMax()) < Math3D::paramEpsilon)
            t1 = basis.GetTMin();
    }
    return basis.Trimmed(t1, t2, 1);
}

// The face's 2D curve given by the file: its parameter curve record, else the intcurve's curve on
// that surface. Only a surface that keeps its parameters can use it.
MbCurve* FileParameterCurve(const ACISCurveType& geometry, const ACISSurfaceType& surface,
                            ACISPCurve* pcurve) {
    if (!surface.pcurveFlag) return nullptr;
    if (pcurve && pcurve->parameterCurve) return pcurve->parameterCurve;
    MbCurve* curve = nullptr;
    if (geometry.surface1 == surface.surface) curve = geometry.pcurve1;
    if (geometry.surface2 == surface.surface) curve = geometry.pcurve2;
    return curve;
}

void DeleteUnused(MbCurve* curve) {
    if (curve && curve->GetUseCount() == 0) delete curve;
}

// The piece of the 2D curve between the points, run along the edge curve (the file's curve is
// reversed in place when it runs against it) and parametrised like the edge curve: the kernel
// takes the 2D curve's parameter for the 3D curve's. A new curve, or null when it cannot be cut.
MbCurve* AlongEdge(const MbSurface& surface, MbCurve& curve, const MbCurve3D& edgeCurve,
                   const MbVector3D& direction, const MbCartPoint3D& from, const MbCartPoint3D& to) {
    double t1 = curve.GetTMin(), t2 = curve.GetTMax();
    MbVector3D along;
    {
        MbSurfaceCurve onSurface(surface, curve, true);
        onSurface.NearPointProjection(from, t1, false);
        onSurface.NearPointProjection(to, t2, false);
        onSurface.FirstDer(t1, along);
    }
    if (direction * along < 0) {
        curve.Inverse();
        const double mirror = curve.GetTMin() + curve.GetTMax();
        t1 = mirror - t1;
        t2 = mirror - t2;
    }
    MbCurve* piece = TrimParameterCurve(surface, curve, t1, t2);
    if (!piece) return nullptr;
    const double k0 = edgeCurve.GetTMin(), k1 = edgeCurve.GetTMax();
    if (std::fabs(piece->GetTMin() - k0) < Math3D::paramEpsilon &&
        std::fabs(piece->GetTMax() - k1) < Math3D::paramEpsilon)
        return piece == &curve ? curve.Duplicate() : piece;
    MbNurbs* aligned = piece != &curve && piece->IsA() == pt_Nurbs ? static_cast<MbNurbs*>(piece) : nullptr;
    if (!aligned) {
        aligned = new MbNurbs();
        const bool made = NurbsCurveOf(*piece, piece->GetTMin(), piece->GetTMax(), *aligned);
        if (piece != &curve) DeleteUnused(piece);
        if (!made) {
            delete aligned;
            return nullptr;
        }
    }
    if (!aligned->SetLimitParam(k0, k1)) {
        delete aligned;
        return nullptr;
    }
    return aligned;
}

// The edge curve with its 2D curves when there are any (kind -1: one face on both sides), else
// the 3D curve alone. Null when the kernel refuses the curves.
MbCurve3D* OnSurfaces(MbCurve3D* space, const MbSurface& surface1, MbCurve* curve1, const MbSurface& surface2,
                      MbCurve* curve2, int buildKind) {
    if (!curve1 && !curve2) return space;
    auto* result = new MbSurfaceIntersectionCurve(surface1, surface2);
    if (result->Init(*space, curve1, curve2, buildKind)) return result;
    delete result;
    if (space->GetUseCount() == 0) delete space;
    DeleteUnused(curve1);
    if (curve2 != curve1) DeleteUnused(curve2);
    return nullptr;
}

MbVector3D StartDirection(const MbCurve3D& curve) {
    MbVector3D direction;
    curve.FirstDer(curve.GetTMin(), direction);
    return direction;
}

// Whether a difference of parameters is a whole number of periods of a closed direction.
bool WholePeriods(bool closed, double low, double high, double delta) {
    const double period = high - low;
    if (!closed || !(period > 0)) return false;
    const double rest = delta - std::floor(delta / period) * period;
    return rest < Math3D::paramRegion || period - rest < Math3D::paramRegion;
}

// A parameter brought into [t0, t9] by whole turns of the curve.
double IntoRange(double t, double t0, double t9) {
    const double turn = t9 - t0;
    if (t < t0) return t + std::ceil((t0 - t) / turn) * turn;
    if (t > t9) return t - std::ceil((t - t9) / turn) * turn;
    return t;
}

} // namespace

MbCurve* TrimParameterCurve(const MbSurface& surface, MbCurve& curve, double a, double b) {
    const double eps = Math3D::paramEpsilon;
    const double t0 = curve.GetTMin(), t9 = curve.GetTMax();
    if (std::fabs(t0 - a) < eps && std::fabs(t9 - b) < eps) return &curve;
    const auto piece = [&](MbNurbs& into, double x, double y) {
        // A periodic curve runs on across its seam.
        if (curve.IsPeriodic() && y < x + eps) y += t9 - t0;
        return NurbsCurveOf(curve, x, y, into);
    };
    auto* result = new MbNurbs();
    bool made = false;
    if (curve.IsClosed() || (a > t0 - eps && b < t9 + eps && a < b - eps) ||
        (!surface.IsUClosed() && !surface.IsVClosed())) {
        made = piece(*result, a, b);
    } else {
        MbCartPoint first, last;
        curve.PointOn(t0, first);
        curve.PointOn(t9, last);
        const MbVector d = last - first;
        const double du = std::fabs(d.x), dv = std::fabs(d.y);
        const bool fu = WholePeriods(surface.IsUClosed(), surface.GetUMin(), surface.GetUMax(), du);
        const bool fv = WholePeriods(surface.IsVClosed(), surface.GetVMin(), surface.GetVMax(), dv);
        const bool acrossSeam = t9 - t0 > eps && ((fu && fv) || (fu && dv < Math3D::paramRegion) ||
                                                  (fv && du < Math3D::paramRegion));
        if (!acrossSeam) {
            made = piece(*result, a, b);
        } else {
            a = IntoRange(a, t0, t9);
            b = IntoRange(b, t0, t9);
            if (a < b - eps) {
                made = piece(*result, a, b);
            } else {
                // From a on to the curve's end, then from its start, moved by d, on to b: one
                // turn when a meets b, less than one when b lies behind a.
                const bool turn = a < b + eps;
                const double start = turn ? b : a, stop = turn ? a : b;
                const bool head = t9 - start > eps, tail = stop - t0 > eps;
                made = head ? piece(*result, start, t9) : piece(*result, t0, stop);
                if (made && head && tail) {
                    MbNurbs rest;
                    made = piece(rest, t0, stop);
                    if (made) {
                        rest.Move(d);
                        made = result->AddCurve(rest, true);
                    }
                }
            }
        }
    }
    if (made) return result;
    delete result;
    return nullptr;
}

MbCurve3D* MakeOneFaceEdgeCurve(const ACISCurveType& geometry, const MbCartPoint3D& from,
                                const MbCartPoint3D& to, const ACISSurfaceType& surface, ACISPCurve* pcurve) {
    MbCurve3D* space = TrimmedCurve(*geometry.curve, from, to);
    if (!space) return nullptr;
    MbCurve* onSurface = nullptr;
    if (MbCurve* given = FileParameterCurve(geometry, surface, pcurve))
        onSurface = AlongEdge(*surface.surface, *given, *space, StartDirection(*space), from, to);
    return OnSurfaces(space, *surface.surface, onSurface, *surface.surface, onSurface, -1);
}

MbCurve3D* MakeTwoFaceEdgeCurve(const ACISCurveType& geometry, const MbCartPoint3D& from,
                                const MbCartPoint3D& to, const ACISSurfaceType& surface1, ACISPCurve* pcurve1,
                                const ACISSurfaceType& surface2, ACISPCurve* pcurve2) {
    MbCurve3D* space = TrimmedCurve(*geometry.curve, from, to);
    if (!space) space = new MbLineSegment3D(from, to);
    MbCurve* given1 = FileParameterCurve(geometry, surface1, pcurve1);
    MbCurve* given2 = FileParameterCurve(geometry, surface2, pcurve2);
    MbCurve* curve1 = nullptr;
    MbCurve* curve2 = nullptr;
    if (given1 || given2) {
        const MbVector3D direction = StartDirection(*space);
        if (given1) curve1 = AlongEdge(*surface1.surface, *given1, *space, direction, from, to);
        if (given2) curve2 = AlongEdge(*surface2.surface, *given2, *space, direction, from, to);
    }
    // A curve fitted onto both surfaces gives its images on the faces as their 2D curves, span for
    // span, wherever the file gives none.
    if (geometry.onSurfaces) {
        if (!curve1) curve1 = CurveOntoSurface(*surface1.surface, *space, Math3D::lengthEpsilon, 1);
        if (!curve2) curve2 = CurveOntoSurface(*surface2.surface, *space, Math3D::lengthEpsilon, 1);
    }
    return OnSurfaces(space, *surface1.surface, curve1, *surface2.surface, curve2, 0);
}

// ---------------------------------------------------------------------------------------------
// Edge

ACISEdge::ACISEdge(ACISConverter& converter)
    : ACISEntity(converter), curveEdge(nullptr), startVertex(-1), startParameter(0), endVertex(-1),
      endParameter(0), coedge(-1), curve(-1), sense(1), bounded(0), senseFixed(false), firstSide(nullptr) {
    const bool parameters = HasParameters(converter.version);
    startVertex = converter.ReadPointer();
    if (parameters) startParameter = converter.ReadReal();
    endVertex = converter.ReadPointer();
    if (parameters) endParameter = converter.ReadReal();
    coedge = converter.ReadPointer();
    curve = converter.ReadPointer();
    sense = converter.ReadSense(200);
}

// On export the edge, like every kernel object below the solid, is the caller's and lives as long
// as the model: the record takes no reference.
ACISEdge::ACISEdge(MbCurveEdge* curveEdge_, std::int32_t coedgeIndex, bool bounded_)
    : curveEdge(curveEdge_), startVertex(-1), startParameter(0), endVertex(-1), endParameter(0),
      coedge(coedgeIndex), curve(-1), sense(1), bounded(bounded_), senseFixed(false), firstSide(nullptr) {
    keepsNothing = 1;
}

ACISEdge::~ACISEdge() {
    if (curveEdge && !keepsNothing) curveEdge->Release();
}

void ACISEdge::CreateFromModel(GConverter& converter) {
    if (!curveEdge) return;
    const auto vertexRecord = [&](MbVertex& vertex) {
        std::int32_t at = converter.FindModelObject(&vertex);
        if (at < 0) {
            at = converter.GetCount();
            converter.AddModelObject(&vertex, at);
            converter.records.Add(new ACISVertex(&vertex, converter.currentIndex));
        }
        return at;
    };
    startVertex = vertexRecord(curveEdge->GetBegVertex());
    endVertex = vertexRecord(curveEdge->GetEndVertex());
    sense = curveEdge->IsSameSense();
    // The map lets the parameter-curve writer find the curve record.
    curve = converter.GetCount();
    converter.AddModelObject(&curveEdge->GetCurve(), curve);
    auto* curveRecord = new ACISCurve(curveEdge->GetCurve(), true, bounded);
    converter.records.Add(curveRecord);
    if (curveRecord->geometry) {
        startParameter = curveRecord->geometry->rangeStart;
        endParameter = curveRecord->geometry->rangeEnd;
    }
}

void ACISEdge::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::edge);
}

// Written along its curve: the vertex at the curve's start comes first.
void ACISEdge::WriteRecordData(GConverter& converter) {
    ACISEntity::WriteRecordData(converter);
    ACISConverter& sat = SAT(converter);
    const bool parameters = HasParameters(sat.version);
    sat.WritePointer(sense ? startVertex : endVertex);
    if (parameters) sat.WriteReal(startParameter);
    sat.WritePointer(sense ? endVertex : startVertex);
    if (parameters) sat.WriteReal(endParameter);
    sat.WritePointer(coedge);
    sat.WritePointer(curve);
    if (sat.version < 200)
        sat.WriteInteger(0);
    else
        sat.WriteWord(ACISWord::forward);
}

void ACISEdge::CreateModel(GConverter& converter) {
    if (curveEdge) return;
    for (std::int32_t pointer : {startVertex, endVertex, coedge, curve})
        if (!InList(converter, pointer)) return;
    ACISVertex* start = BuildRecord<ACISVertex>(converter, startVertex);
    ACISVertex* end = BuildRecord<ACISVertex>(converter, endVertex);
    ACISCoEdge* coedgeRecord = FindRecord<ACISCoEdge>(converter, coedge);
    ACISCurve* curveRecord = BuildRecord<ACISCurve>(converter, curve);
    if (!start || !end || !coedgeRecord || !curveRecord) return;
    ACISCurveType* geometry = curveRecord->geometry;
    if (!start->vertex || !end->vertex || !geometry || !geometry->curve) return;
    if (InList(converter, coedgeRecord->partner))
        BuildSharedEdge(converter, *coedgeRecord, *start->vertex, *end->vertex, *geometry);
    else
        BuildBoundaryEdge(converter, *coedgeRecord, *start->vertex, *end->vertex, *geometry);
}

void ACISEdge::FixSense(const ACISCurveType& geometry, const MbVertex& v1, const MbVertex& v2,
                        MbCartPoint3D& from, MbCartPoint3D& to) {
    if (!senseFixed && !geometry.sense) sense = !sense;
    senseFixed = true;
    from = (sense ? v1 : v2).GetCartPoint();
    to = (sense ? v2 : v1).GetCartPoint();
}

void ACISEdge::SetCurveEdge(MbVertex& v1, MbVertex& v2, MbCurve3D& edgeCurve) {
    curveEdge = new MbCurveEdge(v1, v2, edgeCurve, sense);
    curveEdge->AddRef();
}

void ACISEdge::BuildBoundaryEdge(GConverter& converter, ACISCoEdge& coedgeRecord, MbVertex& v1, MbVertex& v2,
                                 ACISCurveType& geometry) {
    ACISPCurve* pcurve = BuildRecord<ACISPCurve>(converter, coedgeRecord.pcurve);
    const ACISSurfaceType* surface = coedgeRecord.BuildFaceSurface(converter);
    if (!surface) return;
    MbCartPoint3D from, to;
    FixSense(geometry, v1, v2, from, to);
    MbCurve3D* edgeCurve = MakeOneFaceEdgeCurve(geometry, from, to, *surface, pcurve);
    if (!edgeCurve) return;
    SetCurveEdge(v1, v2, *edgeCurve);
    firstSide = &coedgeRecord;
    TakeUses(converter, {&coedgeRecord});
}

// The coedges of the edge take their uses of it while they and the edge are at hand: in a large
// file the partner lies far from the coedge whose build led here, and would be read again, with
// the edge and its curve, only for this. A coedge that names another edge is left to its own.
void ACISEdge::TakeUses(GConverter& converter, std::initializer_list<ACISCoEdge*> sides) {
    for (ACISCoEdge* side : sides)
        if (side->edge == index) side->CreateModel(converter);
}

void ACISEdge::BuildSharedEdge(GConverter& converter, ACISCoEdge& coedgeRecord, MbVertex& v1, MbVertex& v2,
                               ACISCurveType& geometry) {
    ACISCoEdge* first = &coedgeRecord;
    ACISCoEdge* other = FindRecord<ACISCoEdge>(converter, first->partner);
    if (!other) return;
    const bool nonManifold = other->partner != coedge;
    if (nonManifold) {
        if (!FindPairCoedge(converter, first, other)) {
            char line[200];
            std::snprintf(line, sizeof line, SolidportText(textSatNonManifold).c_str(), int(first->edge));
            converter.LogLine(line);
            return;
        }
        if (curveEdge) return;
    }
    ACISPCurve* pcurve1 = BuildRecord<ACISPCurve>(converter, first->pcurve);
    ACISPCurve* pcurve2 = BuildRecord<ACISPCurve>(converter, other->pcurve);
    const ACISSurfaceType* surface1 = first->BuildFaceSurface(converter);
    const ACISSurfaceType* surface2 = other->BuildFaceSurface(converter);
    if (!surface1 || !surface2) return;
    MbCartPoint3D from, to;
    FixSense(geometry, v1, v2, from, to);
    MbCurve3D* edgeCurve = MakeTwoFaceEdgeCurve(geometry, from, to, *surface1, pcurve1, *surface2, pcurve2);
    if (!edgeCurve) return;
    SetCurveEdge(v1, v2, *edgeCurve);
    firstSide = first;
    if (!nonManifold) {
        TakeUses(converter, {first, other});
        return;
    }
    first->CreateModel(converter);
    other->CreateModel(converter);
    // A pair whose coedges did not both take the edge would be built again on the next request.
    if (first->orientedEdge && other->orientedEdge) ++pairsBuilt;
    curveEdge->Release();
    curveEdge = nullptr;
}

const MbCurve* ACISEdge::ParameterCurveOf(const ACISCoEdge& coedgeRecord) const {
    if (!curveEdge || curveEdge->GetCurve().IsA() != st_SurfaceIntersectionCurve) return nullptr;
    const auto& onSurfaces = static_cast<const MbSurfaceIntersectionCurve&>(curveEdge->GetCurve());
    return &coedgeRecord == firstSide ? onSurfaces.GetCurveOne() : onSurfaces.GetCurveTwo();
}

bool ACISEdge::FindPairCoedge(GConverter& converter, ACISCoEdge*& coedgeRecord, ACISCoEdge*& partnerRecord) {
    VisitedRecords advanced(converter);
    while (coedgeRecord->orientedEdge && advanced.Visit(coedgeRecord->partner)) {
        ACISCoEdge* next = FindRecord<ACISCoEdge>(converter, coedgeRecord->partner);
        if (!next) break;
        coedgeRecord = next;
        if (next->partner == coedge) break;
    }
    if (coedgeRecord->orientedEdge) {
        curveEdge = &coedgeRecord->orientedEdge->GetCurveEdge();
        curveEdge->AddRef();
        return true;
    }
    VisitedRecords gathered(converter);
    for (ACISCoEdge* at = coedgeRecord; gathered.Visit(at->partner);) {
        const std::int32_t partnerIndex = at->partner;
        at = FindRecord<ACISCoEdge>(converter, partnerIndex);
        if (!at) break;
        if (at->sense != coedgeRecord->sense && !at->orientedEdge) {
            partnerRecord = at;
            return true;
        }
        if (at->partner == coedge) break;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Vertex and point

ACISVertex::ACISVertex(ACISConverter& converter)
    : ACISEntity(converter), vertex(nullptr), edge(-1), point(-1) {
    edge = converter.ReadPointer();
    point = converter.ReadPointer();
}

// Export: the caller's vertex, held by its model; no reference taken.
ACISVertex::ACISVertex(MbVertex* vertex_, std::int32_t edgeIndex)
    : vertex(vertex_), edge(edgeIndex), point(-1) {
    keepsNothing = 1;
}

ACISVertex::~ACISVertex() {
    if (vertex && !keepsNothing) vertex->Release();
}

void ACISVertex::CreateFromModel(GConverter& converter) {
    if (!vertex) return;
    point = converter.GetCount();
    converter.records.Add(new ACISPoint(vertex->GetCartPoint()));
}

void ACISVertex::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::vertex);
}

void ACISVertex::WriteRecordData(GConverter& converter) {
    ACISEntity::WriteRecordData(converter);
    SAT(converter).WritePointer(edge);
    SAT(converter).WritePointer(point);
}

void ACISVertex::CreateModel(GConverter& converter) {
    if (vertex) return;
    if (const ACISPoint* record = FindRecord<ACISPoint>(converter, point)) {
        vertex = new MbVertex(record->point);
        vertex->AddRef();
    }
}

ACISPoint::ACISPoint(ACISConverter& converter) : ACISEntity(converter), point(converter.ReadPoint()) {}

ACISPoint::ACISPoint(const MbCartPoint3D& point_) : point(point_) {
    keepsNothing = 1;
}

void ACISPoint::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::point);
}

void ACISPoint::WriteRecordData(GConverter& converter) {
    ACISEntity::WriteRecordData(converter);
    SAT(converter).WritePoint(point);
}
