#include "solidport/xt/ParaSolidTopology.h"

#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/FaceParameterCurves.h"
#include "solidport/xt/ParaSolidGeometry.h"

#include <cmath>
#include <unordered_set>
#include <vector>

namespace {

// The nodes of one chain walk: a node met again is a broken chain.
class Chain {
public:
    bool Visit(std::int32_t index) { return seen.insert(index).second; }

private:
    std::unordered_set<std::int32_t> seen;
};

// The node of an index, built.
template <class Node> Node* Built(ParaSolidConverter& converter, std::int32_t index) {
    Node* node = FindNodeAs<Node>(converter, index);
    if (node) node->CreateModel(converter);
    return node;
}

// The curve of an edge from its begin to its end point along the file's curve: a segment for a
// line, the piece between the points' parameters otherwise (the whole turn of a closed curve
// when they meet), the chord when the curve cannot be cut.
MbCurve3D* EdgeCurve(MbCurve3D& curve, const MbCartPoint3D& begin, const MbCartPoint3D& end, bool oneVertex) {
    const MbeSpaceType kind = curve.IsA();
    if (kind == st_Line3D || kind == st_LineSegment3D) return new MbLineSegment3D(begin, end);
    double t1 = curve.GetTMin(), t2 = curve.GetTMax();
    if (!curve.NearPointProjection(begin, t1)) t1 = curve.GetTMin();
    if (oneVertex)
        t2 = t1;
    else if (!curve.NearPointProjection(end, t2))
        t2 = curve.GetTMax();
    if (curve.IsClosed()) {
        if (t2 <= t1 + Math3D::paramEpsilon) t2 += curve.GetPeriod();
    } else if (std::fabs(t1 - t2) < Math3D::paramEpsilon) {
        if (std::fabs(t1 - curve.GetTMin()) < Math3D::paramEpsilon)
            t2 = curve.GetTMax();
        else
            t1 = curve.GetTMin();
    }
    if (!curve.IsClosed() && std::fabs(t1 - curve.GetTMin()) < Math3D::paramEpsilon &&
        std::fabs(t2 - curve.GetTMax()) < Math3D::paramEpsilon)
        return &curve;
    MbCurve3D* piece = curve.Trimmed(t1, t2, 1);
    return piece ? piece : new MbLineSegment3D(begin, end);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Vertex, fin, edge

ParaSolidVertex::~ParaSolidVertex() {
    ReleaseItem(vertex);
}

void ParaSolidVertex::Build(ParaSolidConverter& converter) {
    if (auto* node = FindNodeAs<ParaSolidPoint>(converter, point)) vertex = AddRefItem(new MbVertex(node->Point()));
}

ParaSolidFin::~ParaSolidFin() {
    ReleaseItem(orientedEdge);
}

void ParaSolidFin::Build(ParaSolidConverter& converter) {
    auto* node = Built<ParaSolidEdge>(converter, edge);
    if (node && node->curveEdge) orientedEdge = AddRefItem(new MbOrientedEdge(*node->curveEdge, sense == '+'));
}

ParaSolidEdge::~ParaSolidEdge() {
    ReleaseItem(curveEdge);
}

void ParaSolidEdge::Build(ParaSolidConverter& converter) {
    auto* first = FindNodeAs<ParaSolidFin>(converter, fin);
    if (!first || first->sense != '+') return;
    auto* second = FindNodeAs<ParaSolidFin>(converter, first->other);
    if (!second) return;
    // The edge's own curve, else the curve on a surface of its "+" fin.
    auto* curveNode = Built<ParaSolidCurve>(converter, curve);
    if (!curveNode || !curveNode->kernelCurve) curveNode = Built<ParaSolidCurve>(converter, first->curve);
    if (!curveNode || !curveNode->kernelCurve) return;
    MbCurve3D& onCurve = *curveNode->kernelCurve;
    const bool sense = curveNode->IsPositive();

    auto* v1 = Built<ParaSolidVertex>(converter, first->vertex);
    auto* v2 = Built<ParaSolidVertex>(converter, second->vertex);
    MbVertex* p = v1 ? v1->vertex : nullptr;
    MbVertex* q = v2 ? v2->vertex : nullptr;
    if (!p && !q) {
        // A ring: one vertex at the start of the closed curve.
        if (!onCurve.IsClosed()) return;
        MbCartPoint3D start;
        onCurve.PointOn(onCurve.GetTMin(), start);
        auto* ring = new MbVertex(start);
        curveEdge = AddRefItem(new MbCurveEdge(*ring, *ring, onCurve, sense));
        return;
    }
    if (!p) p = q;
    if (!q) q = p;
    // The fin's vertex ends it: the edge runs from the other fin's vertex to the "+" fin's.
    const MbVertex& begin = sense ? *q : *p;
    const MbVertex& end = sense ? *p : *q;
    MbCurve3D* trimmed = curveNode->IsTrimmedCurve()
                             ? &onCurve
                             : EdgeCurve(onCurve, begin.GetCartPoint(), end.GetCartPoint(), p == q);
    curveEdge = AddRefItem(new MbCurveEdge(*q, *p, *trimmed, sense));
}

// ---------------------------------------------------------------------------------------------
// Loop, face, shell, body

ParaSolidLoop::~ParaSolidLoop() {
    ReleaseItem(loop);
}

void ParaSolidLoop::Build(ParaSolidConverter& converter) {
    auto* start = FindNodeAs<ParaSolidFin>(converter, fin);
    if (!start) return;
    loop = AddRefItem(new MbLoop());
    Chain chain;
    for (ParaSolidFin* at = start;;) {
        if (!chain.Visit(at->nodeIndex)) {
            ReleaseItem(loop);
            return;
        }
        at->CreateModel(converter);
        if (at->orientedEdge) loop->AddEdge(*at->orientedEdge);
        if (at->forward == start->nodeIndex) return;
        at = FindNodeAs<ParaSolidFin>(converter, at->forward);
        if (!at) {
            ReleaseItem(loop);
            return;
        }
    }
}

ParaSolidFace::~ParaSolidFace() {
    ReleaseItem(face);
}

void ParaSolidFace::Build(ParaSolidConverter& converter) {
    auto* carrier = Built<ParaSolidSurface>(converter, surface);
    if (!carrier || !carrier->nodeSurface) return;
    face = AddRefItem(new MbFace(*carrier->nodeSurface, carrier->IsPositive() == (sense == '+')));
    Chain chain;
    for (auto* at = FindNodeAs<ParaSolidLoop>(converter, loop); at;) {
        if (!chain.Visit(at->nodeIndex)) {
            ReleaseItem(face);
            return;
        }
        at->CreateModel(converter);
        if (at->loop && at->loop->GetEdgesCount() > 0) face->AddLoop(*at->loop);
        if (at->next == 0) break;
        at = FindNodeAs<ParaSolidLoop>(converter, at->next);
        if (!at) {
            ReleaseItem(face);
            return;
        }
    }
    if (face->GetLoopsCount() > 0) CompleteClosedSurfaceFace(*face, converter.seamPlanes);
}

ParaSolidShell::~ParaSolidShell() {
    ReleaseItem(shell);
}

void ParaSolidShell::Build(ParaSolidConverter& converter) {
    if (body == 0) return;
    auto* at = FindNodeAs<ParaSolidFace>(converter, face);
    if (!at) return;
    shell = AddRefItem(new MbFaceShell());
    Chain chain;
    while (at) {
        if (!chain.Visit(at->nodeIndex)) {
            ReleaseItem(shell);
            return;
        }
        at->CreateModel(converter);
        if (at->face) shell->AddFace(*at->face);
        if (at->next == 0) return;
        at = FindNodeAs<ParaSolidFace>(converter, at->next);
        if (!at) ReleaseItem(shell);
    }
}

ParaSolidBody::~ParaSolidBody() {
    ReleaseItem(solid);
}

void ParaSolidBody::Build(ParaSolidConverter& converter) {
    // Only solid bodies are imported; sheets, wires and the rest are read and dropped.
    if (body_type != 1) return;
    std::vector<MbFaceShell*> shells;
    Chain chain;
    for (auto* at = FindNodeAs<ParaSolidShell>(converter, shell); at;) {
        if (!chain.Visit(at->nodeIndex)) return;
        at->CreateModel(converter);
        if (at->shell && at->shell->GetFacesCount() > 0) shells.push_back(at->shell);
        if (at->next == 0) break;
        at = FindNodeAs<ParaSolidShell>(converter, at->next);
        if (!at) return;
    }
    if (shells.empty()) return;
    MbFaceShell* first = shells.front();
    for (std::size_t i = 1; i < shells.size(); ++i) first->UnionWith(*shells[i]);
    first->SetClosed(first->CheckClosed());
    solid = AddRefItem(new MbSolid(first, new MbSimpleCreator(*first, nullptr, true)));
    if (ref_instance == 0) converter.lumps->Add(MbLump(nullptr, AddRefItem(solid), MbMatrix3D()));
}
