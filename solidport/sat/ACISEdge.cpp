#include "solidport/sat/ACISEdge.h"

#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbLine3D.h"
#include "solidport/frame/Resources.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISFace.h"
#include "solidport/sat/ACISSurface.h"

#include <cmath>
#include <cstdio>

namespace {

bool HasParameters(std::int32_t version) {
    return version <= 100 || version >= 500;
}

} // namespace

MbCurve3D* MakeEdgeCurve(const ACISCurveType& geometry, const MbCartPoint3D& from, const MbCartPoint3D& to,
                         bool segmentFallback) {
    const MbCurve3D& basis = *geometry.curve;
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
    if (MbCurve3D* trimmed = basis.Trimmed(t1, t2, 1)) return trimmed;
    return segmentFallback ? new MbLineSegment3D(from, to) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Edge

ACISEdge::ACISEdge(ACISConverter& converter)
    : ACISEntity(converter), curveEdge(nullptr), startVertex(-1), startParameter(0), endVertex(-1),
      endParameter(0), coedge(-1), curve(-1), sense(1), senseFixed(false) {
    const bool parameters = HasParameters(converter.version);
    startVertex = converter.ReadPointer();
    if (parameters) startParameter = converter.ReadReal();
    endVertex = converter.ReadPointer();
    if (parameters) endParameter = converter.ReadReal();
    coedge = converter.ReadPointer();
    curve = converter.ReadPointer();
    sense = converter.ReadSense(200);
}

ACISEdge::ACISEdge(MbCurveEdge* curveEdge_, std::int32_t coedgeIndex)
    : curveEdge(curveEdge_), startVertex(-1), startParameter(0), endVertex(-1), endParameter(0),
      coedge(coedgeIndex), curve(-1), sense(1), senseFixed(false) {
    if (curveEdge) curveEdge->AddRef();
}

ACISEdge::~ACISEdge() {
    if (curveEdge) curveEdge->Release();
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
    curve = converter.GetCount();
    auto* curveRecord = new ACISCurve(curveEdge->GetCurve(), true, false);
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
    if (!coedgeRecord.BuildFaceSurface(converter)) return;
    MbCartPoint3D from, to;
    FixSense(geometry, v1, v2, from, to);
    if (MbCurve3D* edgeCurve = MakeEdgeCurve(geometry, from, to, false)) SetCurveEdge(v1, v2, *edgeCurve);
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
    if (!first->BuildFaceSurface(converter) || !other->BuildFaceSurface(converter)) return;
    MbCartPoint3D from, to;
    FixSense(geometry, v1, v2, from, to);
    SetCurveEdge(v1, v2, *MakeEdgeCurve(geometry, from, to, true));
    if (!nonManifold) return;
    first->CreateModel(converter);
    other->CreateModel(converter);
    curveEdge->Release();
    curveEdge = nullptr;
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

ACISVertex::ACISVertex(MbVertex* vertex_, std::int32_t edgeIndex)
    : vertex(vertex_), edge(edgeIndex), point(-1) {
    if (vertex) vertex->AddRef();
}

ACISVertex::~ACISVertex() {
    if (vertex) vertex->Release();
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

ACISPoint::ACISPoint(const MbCartPoint3D& point_) : point(point_) {}

void ACISPoint::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::point);
}

void ACISPoint::WriteRecordData(GConverter& converter) {
    ACISEntity::WriteRecordData(converter);
    SAT(converter).WritePoint(point);
}
