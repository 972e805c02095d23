#include "solidport/sat/ACISFace.h"

#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "solidport/sat/ACISBody.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISEdge.h"
#include "solidport/sat/ACISPCurve.h"
#include "solidport/sat/ACISSurface.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr std::uint16_t edgeListStep = 5;

} // namespace

// ---------------------------------------------------------------------------------------------
// Face

ACISFace::ACISFace(ACISConverter& converter)
    : ACISEntity(converter), face(nullptr), next(-1), loop(-1), shell(-1), subshell(-1), surface(-1),
      forward(1), doubleSided(0), outside(0), tried(false) {
    next = converter.ReadPointer();
    loop = converter.ReadPointer();
    shell = converter.ReadPointer();
    subshell = converter.ReadPointer();
    surface = converter.ReadPointer();
    forward = converter.ReadSense(105);
    if (converter.version < 105 || !converter.dataStream->good()) return;
    doubleSided = !converter.ReadSense(0, ACISWord::single, ACISWord::double_);
    if (doubleSided && converter.dataStream->good())
        outside = converter.ReadSense(0, ACISWord::out, ACISWord::in);
}

ACISFace::ACISFace(MbFace* face_, std::int32_t firstNext, std::int32_t shellIndex)
    : face(face_), next(firstNext), loop(-1), shell(shellIndex), subshell(-1), surface(-1), forward(1),
      doubleSided(0), outside(0), tried(false) {
    // Export: the caller's face, held by its model for the whole export; no reference taken.
    keepsNothing = 1;
}

ACISFace::~ACISFace() {
    if (face && !keepsNothing) face->Release();
}

void ACISFace::CreateFromModel(GConverter& converter) {
    if (!face) return;
    if (next > 0) {
        const ACISSell* shellRecord = FindRecord<ACISSell>(converter, shell);
        MbFaceShell* kernelShell = shellRecord ? shellRecord->shell : nullptr;
        next =
            AppendNext(converter, next, kernelShell ? kernelShell->GetFacesCount() : 0, [&](std::size_t p) {
                return new ACISFace(kernelShell->GetFace(p), std::int32_t(p) + 1, shell);
            });
    }
    ACISLoop* firstLoop = nullptr;
    if (const std::size_t loops = face->GetLoopsCount(); loops != 0) {
        loop = converter.GetCount();
        firstLoop = new ACISLoop(face->GetLoop(0), loops > 1 ? 1 : -1, converter.currentIndex);
        converter.records.Add(firstLoop);
    }
    surface = converter.GetCount();
    auto* surfaceRecord = new ACISSurface(face->GetSurface());
    converter.records.Add(surfaceRecord);
    if (firstLoop) firstLoop->facePCurves = surfaceRecord->geometry && surfaceRecord->geometry->pcurveFlag;
    // Parameter curves find the surface record, and the mapping into its SAT parameters, by the
    // kernel surface; a surface shared by faces keeps the first face's record.
    if (surfaceRecord->geometry && surfaceRecord->geometry->faceSurface)
        converter.AddModelObject(surfaceRecord->geometry->faceSurface, surface);
    const bool keeps = !surfaceRecord->geometry || surfaceRecord->geometry->forward;
    forward = keeps ? face->IsSameSense() : !face->IsSameSense();
}

void ACISFace::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::face);
}

void ACISFace::WriteRecordData(GConverter& converter) {
    ACISEntity::WriteRecordData(converter);
    ACISConverter& sat = SAT(converter);
    for (std::int32_t pointer : {next, loop, shell, subshell, surface}) sat.WritePointer(pointer);
    if (sat.version < 105) {
        sat.WriteInteger(forward ? 0 : 1);
        return;
    }
    sat.WriteWord(forward ? ACISWord::forward : ACISWord::reversed);
    sat.WriteWord(doubleSided ? ACISWord::double_ : ACISWord::single);
    if (doubleSided) sat.WriteWord(outside ? ACISWord::out : ACISWord::in);
}

ACISSurfaceType* ACISFace::BuildSurface(GConverter& converter) {
    ACISSurface* record = FindRecord<ACISSurface>(converter, surface);
    if (!record || !record->geometry) return nullptr;
    record->CreateModel(converter);
    return record->geometry->surface ? record->geometry : nullptr;
}

// A face whose loops could not all be built would cover more of its surface than the file
// says: it is logged, and without any loop left it is not built at all.
void ACISFace::CreateModel(GConverter& converter) {
    if (face || tried) return;
    tried = true;
    ACISSurfaceType* geometry = BuildSurface(converter);
    if (!geometry) {
        LogNotImported(converter, index);
        return;
    }
    face = new MbFace(*geometry->surface, geometry->forward ? forward : !forward);
    face->AddRef();
    if (!InList(converter, shell) || loop < 0) return;
    VisitedRecords visited(converter);
    for (std::int32_t at = loop; visited.Visit(at);) {
        ACISLoop* record = BuildRecord<ACISLoop>(converter, at);
        if (!record) break;
        if (record->loop) {
            if (record->ownsModel) {
                face->AddLoop(*record->loop);
                record->ownsModel = 0;
            } else {
                face->AddLoop(*CopyLoop(*record->loop));
            }
        }
        at = record->next;
    }
    if (face->GetLoopsCount() == 0) {
        face->Release();
        face = nullptr;
        LogNotImported(converter, index);
    }
}

// ---------------------------------------------------------------------------------------------
// Loop

ACISLoop::ACISLoop(ACISConverter& converter)
    : ACISEntity(converter), loop(nullptr), edges(0, edgeListStep, false), next(-1), coedge(-1), face(-1),
      facePCurves(0), faceSurface(nullptr), faceSurfaceSought(false), tried(false), borrowed(false) {
    next = converter.ReadPointer();
    coedge = converter.ReadPointer();
    face = converter.ReadPointer();
}

ACISLoop::ACISLoop(MbLoop* loop_, std::int32_t firstNext, std::int32_t faceIndex)
    : loop(loop_), edges(0, edgeListStep, false), next(firstNext), coedge(-1), face(faceIndex),
      facePCurves(0), faceSurface(nullptr), faceSurfaceSought(false), tried(false), borrowed(true) {
    if (!loop) return;
    edges.Reserve(std::uint32_t(loop->GetEdgesCount()));
    for (std::size_t i = 0; i < loop->GetEdgesCount(); ++i)
        if (!loop->GetOrientedEdge(i)->GetCurveEdge().IsPole()) edges.Add(loop->GetOrientedEdge(i));
}

// A record read from a file keeps its own reference to the loop and to each edge for as long as it
// lives: a face that took the loop may drop it (a seam merges two loops) while a face built later
// still copies it. On export they are borrowed, and a record given back touches no kernel object.
ACISLoop::~ACISLoop() {
    if (borrowed) return;
    for (std::uint32_t i = 0; i < edges.count; ++i) edges[i]->Release();
    ReleaseItem(loop);
}

void ACISLoop::CreateFromModel(GConverter& converter) {
    if (!loop) return;
    if (next > 0) {
        const ACISFace* faceRecord = FindRecord<ACISFace>(converter, face);
        MbFace* kernelFace = faceRecord ? faceRecord->face : nullptr;
        next = AppendNext(converter, next, kernelFace ? kernelFace->GetLoopsCount() : 0, [&](std::size_t p) {
            auto* nextLoop = new ACISLoop(kernelFace->GetLoop(p), std::int32_t(p) + 1, face);
            nextLoop->facePCurves = facePCurves;
            return nextLoop;
        });
    }
    if (edges.count == 0) return;
    coedge = converter.GetCount();
    converter.records.Add(new ACISCoEdge(edges[0], 0, true, -1, converter.currentIndex));
}

void ACISLoop::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::loop);
}

void ACISLoop::WriteRecordData(GConverter& converter) {
    ACISEntity::WriteRecordData(converter);
    for (std::int32_t pointer : {next, coedge, face}) SAT(converter).WritePointer(pointer);
}

ACISSurfaceType* ACISLoop::BuildFaceSurface(GConverter& converter) {
    if (!faceSurfaceSought) {
        faceSurfaceSought = true;
        if (ACISFace* faceRecord = FindRecord<ACISFace>(converter, face))
            faceSurface = faceRecord->BuildSurface(converter);
    }
    return faceSurface;
}

bool ACISLoop::TakeEdge(ACISCoEdge& record) {
    if (!record.orientedEdge) return false;
    if (record.ownsModel) {
        edges.Add(AddRefItem(record.orientedEdge));
        record.ownsModel = 0;
    } else {
        edges.Add(AddRefItem(
            new MbOrientedEdge(record.orientedEdge->GetCurveEdge(), record.orientedEdge->GetOrientation())));
    }
    return true;
}

// The ring of coedges from the first one along next pointers back to it. A ring that is broken,
// or that never returns to its first coedge, leaves the loop unbuilt and is logged.
void ACISLoop::CreateModel(GConverter& converter) {
    if (loop || tried || edges.count != 0 || !InList(converter, coedge) || !InList(converter, face)) return;
    tried = true;
    ACISCoEdge* first = BuildRecord<ACISCoEdge>(converter, coedge);
    if (!first) {
        LogNotImported(converter, index);
        return;
    }
    bool complete = TakeEdge(*first);
    const std::int32_t last = first->previous;
    bool closed = false;
    if (last >= 0) {
        VisitedRecords visited(converter);
        visited.Visit(coedge);
        for (ACISCoEdge* record = first; !closed;) {
            const std::int32_t at = record->next;
            if (at == coedge) {
                closed = true;
                break;
            }
            record = visited.Visit(at) ? BuildRecord<ACISCoEdge>(converter, at) : nullptr;
            if (!record) break;
            complete = TakeEdge(*record) && complete;
            closed = at == last;
        }
    }
    if (!closed || !complete) LogNotImported(converter, index);
    if (!closed || edges.count == 0) return;
    loop = AddRefItem(new MbLoop(edges));
}

// ---------------------------------------------------------------------------------------------
// Coedge

ACISCoEdge::ACISCoEdge(ACISConverter& converter)
    : ACISEntity(converter), orientedEdge(nullptr), next(-1), forwardWalk(1), previous(-1), partner(-1),
      edge(-1), sense(1), loop(-1), pcurve(-1), borrowed(false) {
    next = converter.ReadPointer();
    previous = converter.ReadPointer();
    partner = converter.ReadPointer();
    edge = converter.ReadPointer();
    sense = converter.ReadSense(202);
    loop = converter.ReadPointer();
    pcurve = converter.ReadPointer();
}

ACISCoEdge::ACISCoEdge(MbOrientedEdge* orientedEdge_, std::int32_t next_, bool forwardWalk_,
                       std::int32_t previous_, std::int32_t loopIndex)
    : orientedEdge(orientedEdge_), next(next_), forwardWalk(forwardWalk_), previous(previous_), partner(-1),
      edge(-1), sense(1), loop(loopIndex), pcurve(-1), borrowed(true) {
    keepsNothing = 1;
}

// Like a loop record, a coedge record read from a file keeps its reference after handing its edge
// over; on export the edge is borrowed.
ACISCoEdge::~ACISCoEdge() {
    if (!borrowed) ReleaseItem(orientedEdge);
}

namespace {

// An edge on a surface intersection curve carries its 2D curve on the face's surface, where the
// surface record keeps the surface's parameters.
std::int32_t AppendPCurve(GConverter& converter, const ACISLoop& loopRecord, MbCurveEdge& curveEdge,
                          bool sense) {
    if (!loopRecord.facePCurves) return -1;
    MbCurve3D& edgeCurve = curveEdge.GetCurve();
    if (edgeCurve.IsA() != st_SurfaceIntersectionCurve) return -1;
    const ACISFace* faceRecord = FindRecord<ACISFace>(converter, loopRecord.face);
    const ACISSurface* surfaceRecord =
        faceRecord ? FindRecord<ACISSurface>(converter, faceRecord->surface) : nullptr;
    if (!surfaceRecord || !surfaceRecord->geometry || !surfaceRecord->geometry->pcurveFlag ||
        !faceRecord->face)
        return -1;
    MbSurface& surface = faceRecord->face->GetSurface();
    const MbCurve* onSurface = static_cast<MbSurfaceIntersectionCurve&>(edgeCurve).ChooseCurvePlus(
        surface, faceRecord->face->IsSameSense(), sense);
    if (!onSurface) return -1;
    const std::int32_t index = converter.GetCount();
    converter.records.Add(new ACISPCurve(surface, edgeCurve, const_cast<MbCurve&>(*onSurface), sense));
    return index;
}

} // namespace

// The coedges of a loop are made from its first one walking forward up to the middle edge and
// backward down to the one after it; the two walks meet through map entries for those two.
void ACISCoEdge::CreateFromModel(GConverter& converter) {
    if (!orientedEdge) return;
    const ACISLoop* loopRecord = FindRecord<ACISLoop>(converter, loop);
    if (!loopRecord) return;
    const RPArray<MbOrientedEdge>& ring = loopRecord->edges;
    const auto n = std::int32_t(ring.count);
    const std::int32_t self = converter.currentIndex;
    const auto append = [&](std::int32_t position, std::int32_t nextValue, bool forwardValue,
                            std::int32_t previousValue) {
        const std::int32_t at = converter.GetCount();
        converter.records.Add(
            new ACISCoEdge(ring[std::uint32_t(position)], nextValue, forwardValue, previousValue, loop));
        return at;
    };
    if (n == 1) {
        next = previous = self;
    } else if (n == 2) {
        if (previous < 0) next = previous = append(1, self, false, self);
    } else if (n >= 3) {
        const std::int32_t h = n / 2;
        const bool backward = !forwardWalk || previous < 0;
        if (forwardWalk) {
            const std::int32_t i = next + 1;
            if (i <= h) {
                next = converter.GetCount();
                if (i == h) converter.AddModelObject(ring[std::uint32_t(i)], next);
                append(i, i, true, self);
            } else {
                next = converter.FindModelObject(ring[std::uint32_t(i)]);
            }
        }
        if (backward) {
            const std::int32_t j = (previous >= 0 ? previous : n) - 1;
            if (j >= h + 1) {
                previous = converter.GetCount();
                if (j == h + 1) converter.AddModelObject(ring[std::uint32_t(j)], previous);
                append(j, self, false, j);
            } else {
                previous = converter.FindModelObject(ring[std::uint32_t(j)]);
            }
        }
    }
    MbCurveEdge& curveEdge = orientedEdge->GetCurveEdge();
    const std::int32_t found = converter.FindModelObject(&curveEdge, true);
    if (found < 0) {
        edge = converter.GetCount();
        converter.AddModelObject(&curveEdge, edge);
        converter.records.Add(new ACISEdge(&curveEdge, self, loopRecord->facePCurves));
        SAT(converter).AwaitPartner(self, true);
    } else {
        edge = found;
        if (ACISEdge* edgeRecord = FindRecord<ACISEdge>(converter, edge)) {
            partner = edgeRecord->coedge;
            if (ACISCoEdge* other = FindRecord<ACISCoEdge>(converter, partner)) {
                other->partner = self;
                SAT(converter).AwaitPartner(partner, false);
            }
        }
    }
    sense = curveEdge.IsSameSense() ? orientedEdge->GetOrientation() : !orientedEdge->GetOrientation();
    pcurve = AppendPCurve(converter, *loopRecord, curveEdge, sense);
}

void ACISCoEdge::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::coedge);
}

void ACISCoEdge::WriteRecordData(GConverter& converter) {
    ACISEntity::WriteRecordData(converter);
    ACISConverter& sat = SAT(converter);
    for (std::int32_t pointer : {next, previous, partner, edge}) sat.WritePointer(pointer);
    if (sat.version < 202)
        sat.WriteInteger(sense ? 0 : 1);
    else
        sat.WriteWord(sense ? ACISWord::forward : ACISWord::reversed);
    sat.WritePointer(loop);
    sat.WritePointer(pcurve);
}

ACISSurfaceType* ACISCoEdge::BuildFaceSurface(GConverter& converter) {
    ACISLoop* loopRecord = FindRecord<ACISLoop>(converter, loop);
    return loopRecord ? loopRecord->BuildFaceSurface(converter) : nullptr;
}

void ACISCoEdge::CreateModel(GConverter& converter) {
    if (orientedEdge || !InList(converter, edge)) return;
    ACISEdge* edgeRecord = FindRecord<ACISEdge>(converter, edge);
    if (!edgeRecord) return;
    // Building the edge builds its coedges too. A non-manifold edge builds one pair of its ring per
    // request, in ring order, and keeps no kernel edge between requests: a coedge asked first by its
    // loop asks on until its own pair is built, or no further pair can be.
    for (std::uint32_t pairs = edgeRecord->pairsBuilt;; pairs = edgeRecord->pairsBuilt) {
        edgeRecord->CreateModel(converter);
        if (orientedEdge || edgeRecord->curveEdge || edgeRecord->pairsBuilt == pairs) break;
    }
    if (orientedEdge || !edgeRecord->curveEdge) return;
    orientedEdge = AddRefItem(new MbOrientedEdge(*edgeRecord->curveEdge, sense));
    ownsModel = 1;
    if (const MbCurve* onSurface = edgeRecord->ParameterCurveOf(*this))
        orientedEdge->SetCurve2D(const_cast<MbCurve*>(onSurface));
}
