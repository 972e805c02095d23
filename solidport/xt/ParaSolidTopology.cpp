#include "solidport/xt/ParaSolidTopology.h"

#include "hostapi/kernel/CurveRoots.h"
#include "hostapi/kernel/ExchangeGeometry.h"
#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSurfaceCurve.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/NurbsForms.h"
#include "solidport/xt/ParaSolidAttribute.h"
#include "solidport/xt/ParaSolidCurves.h"
#include "solidport/xt/ParaSolidGeometry.h"

#include <algorithm>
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
        // A ring round a closed curve that does not repeat beyond its range (a clamped B-curve
        // whose ends meet) takes the whole curve.
        if (t2 <= t1 + Math3D::paramEpsilon) {
            if (curve.IsPeriodic())
                t2 += curve.GetPeriod();
            else
                t1 = curve.GetTMin(), t2 = curve.GetTMax();
        }
    } else if (std::fabs(t1 - t2) < Math3D::paramEpsilon) {
        if (std::fabs(t1 - curve.GetTMin()) < Math3D::paramEpsilon)
            t2 = curve.GetTMax();
        else
            t1 = curve.GetTMin();
    }
    if (!curve.IsPeriodic() && std::fabs(t1 - curve.GetTMin()) < Math3D::paramEpsilon &&
        std::fabs(t2 - curve.GetTMax()) < Math3D::paramEpsilon)
        return &curve;
    MbCurve3D* piece = curve.Trimmed(t1, t2, 1);
    return piece ? piece : new MbLineSegment3D(begin, end);
}

// How far the 2D curve of a fin may lie from its edge's curve (millimetres) beyond the edge's
// tolerance, at how many points that is checked.
constexpr double finCurveGap = 1.0e-5;
constexpr int finCurveChecks = 8;

// The 2D curve of a fin's own curve on a surface, run and parametrised like its edge's curve (the
// fin of sense "-" runs against it), as a new curve; null when it is not on a surface or does not
// follow the edge's curve. A tolerant edge's faces so keep the curves the file gives each of them.
MbCurve* CurveAlongEdge(const MbCurve3D& finCurve, const ParaSolidEdge& edge, bool along) {
    // A piece that runs along its basis keeps the basis's parameters.
    const MbCurve3D* basis = &finCurve;
    while (basis->IsA() == st_TrimmedCurve3D && static_cast<const MbTrimmedCurve3D*>(basis)->GetSense() > 0)
        basis = &basis->GetBasisCurve();
    if (basis->IsA() != st_SurfaceCurve) return nullptr;
    const auto& onSurface = static_cast<const MbSurfaceCurve&>(*basis);
    const MbCurve3D& edgeCurve = edge.curveEdge->GetCurve();
    MbCurve* result = onSurface.GetCurve().Duplicate();
    if (!along) result->Inverse();
    const double gap = finCurveGap + (IsNullReal(edge.tolerance) ? 0.0 : edge.tolerance * ParaSolidConverter::importFactor);
    const double t0 = edgeCurve.GetTMin(), t1 = edgeCurve.GetTMax();
    bool follows = result->GetTMin() <= t0 + Math3D::paramEpsilon && result->GetTMax() >= t1 - Math3D::paramEpsilon;
    for (int i = 0; follows && i <= finCurveChecks; ++i) {
        const double t = t0 + (t1 - t0) * i / finCurveChecks;
        MbCartPoint uv;
        result->PointOn(t, uv);
        MbCartPoint3D p, q;
        onSurface.GetSurface().PointOn(uv.x, uv.y, p);
        edgeCurve.PointOn(t, q);
        follows = p.DistanceToPoint(q) <= gap;
    }
    if (follows) return result;
    delete result;
    return nullptr;
}

// A cone's face bounded by a loop round it (a circle, or arcs of one) and a loop around its apex (a
// fin without edge): the kernel wants it cut along a generator from the vertex where the loop
// starts to the apex (where the preparation of the face closes it with an edge of no length).
void CloseAtApex(MbFace& face, MbVertex& apex) {
    if (face.GetSurface().IsA() != st_ConeSurface || face.GetLoopsCount() != 1) return;
    MbLoop& ring = *face.GetLoop(0);
    const std::size_t count = ring.GetEdgesCount();
    if (count == 0) return;
    MbVertex& start = ring.GetOrientedEdge(0)->GetBegVertex();
    if (&start != &ring.GetOrientedEdge(count - 1)->GetEndVertex()) return;
    auto* seam = new MbCurveEdge(start, apex, *new MbLineSegment3D(start.GetCartPoint(), apex.GetCartPoint()), true);
    ring.AddEdge(*new MbOrientedEdge(*seam, true));
    ring.AddEdge(*new MbOrientedEdge(*seam, false));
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
    if (!node || !node->curveEdge) return;
    orientedEdge = AddRefItem(new MbOrientedEdge(*node->curveEdge, sense == '+'));
    if (auto* own = Built<ParaSolidCurve>(converter, curve))
        if (own->kernelCurve) orientedEdge->SetCurve2D(CurveAlongEdge(*own->kernelCurve, *node, sense == '+'));
}

ParaSolidEdge::~ParaSolidEdge() {
    ReleaseItem(curveEdge);
}

void ParaSolidEdge::Build(ParaSolidConverter& converter) {
    auto* first = FindNodeAs<ParaSolidFin>(converter, fin);
    if (!first || first->sense != '+') return;
    auto* second = FindNodeAs<ParaSolidFin>(converter, first->other);
    if (!second) return;
    // The edge's own curve, else the curve on a surface of its "+" fin, else that of its "-" fin
    // (the one fin in a loop of a sheet's boundary edge), which runs against the edge.
    bool along = true;
    auto* curveNode = Built<ParaSolidCurve>(converter, curve);
    if (!curveNode || !curveNode->kernelCurve) curveNode = Built<ParaSolidCurve>(converter, first->curve);
    if (!curveNode || !curveNode->kernelCurve) {
        curveNode = Built<ParaSolidCurve>(converter, second->curve);
        along = false;
    }
    if (!curveNode || !curveNode->kernelCurve) return;
    MbCurve3D& onCurve = *curveNode->kernelCurve;
    const bool sense = curveNode->IsPositive() == along;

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
    ParaSolidVertex* apex = nullptr;
    Chain chain;
    for (auto* at = FindNodeAs<ParaSolidLoop>(converter, loop); at;) {
        if (!chain.Visit(at->nodeIndex)) {
            ReleaseItem(face);
            return;
        }
        at->CreateModel(converter);
        if (at->loop && at->loop->GetEdgesCount() > 0) face->AddLoop(*at->loop);
        if (auto* point = FindNodeAs<ParaSolidFin>(converter, at->fin); point && point->edge == 0)
            apex = Built<ParaSolidVertex>(converter, point->vertex);
        if (at->next == 0) break;
        at = FindNodeAs<ParaSolidLoop>(converter, at->next);
        if (!at) {
            ReleaseItem(face);
            return;
        }
    }
    if (apex && apex->vertex) CloseAtApex(*face, *apex->vertex);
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
    for (MbFaceShell*& part : parts) ReleaseItem(part);
    ReleaseItem(solid);
}

void ParaSolidBody::Build(ParaSolidConverter& converter) {
    // Solid and sheet bodies are imported, a sheet as the open shells of its faces; wires and the
    // rest are read and dropped.
    if (body_type != solidBody && body_type != sheetBody) return;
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
    // The file has no seams and no edges at poles, and gives 2D curves only to tolerant edges: the
    // kernel's seams go in, and the 2D curves of edges along no parameter line at the surface's pace
    // with the edges at the poles they meet. Only once every face of the body holds its edges: a
    // face may cut an edge where its seam crosses it, in every face that uses it. Seams are chosen
    // alike on the faces of one body, in the body's own coordinates (copies of a part placed turned
    // have their holes elsewhere about the same axis).
    std::vector<SeamPlane> seamPlanes;
    for (MbFaceShell* part : shells)
        for (std::size_t i = 0; i < part->GetFacesCount(); ++i) {
            MbFace& face = *part->GetFace(i);
            if (face.GetLoopsCount() == 0) continue;
            CompleteClosedSurfaceFace(face, seamPlanes);
            CompleteLoopCurves(face);
        }
    MbFaceShell* first = shells.front();
    for (std::size_t i = 1; i < shells.size(); ++i) first->UnionWith(*shells[i]);
    first->SetClosed(first->CheckClosed());
    solid = AddRefItem(new MbSolid(first, new MbSimpleCreator(*first, nullptr, true)));
    if (ref_instance == 0) converter.lumps->Add(MbLump(nullptr, AddRefItem(solid), MbMatrix3D()));
}

// ---------------------------------------------------------------------------------------------
// Export

namespace {

constexpr double finishColour = 0.752941;
constexpr std::int32_t colourCode = 8001;
constexpr std::int32_t nameCode = 8017;
// A vertex further than this from its curve (metres) gets a tolerance.
constexpr double vertexGap = 1e-8;

ParaSolidBase* ColourValues(std::int32_t index, const void*) {
    auto* values = new ParaSolidRealValues(index);
    values->values.assign(3, finishColour);
    values->elementCount = 3;
    return values;
}

ParaSolidBase* NameValues(std::int32_t index, const void* data) {
    auto* values = new ParaSolidCharValues(index);
    values->values = *static_cast<const std::string*>(data);
    values->elementCount = static_cast<std::int32_t>(values->values.size());
    return values;
}

char Opposite(char sense) {
    return sense == '+' ? '-' : '+';
}

// The vertex node of a fin's kernel vertex: made with the fin as its first fin, or, when it was
// made before, with the fin appended to its chain of fins.
ParaSolidVertex* VertexOfFin(ParaSolidConverter& converter, ParaSolidBody& body, MbVertex& kernelVertex,
                             ParaSolidFin& fin) {
    const std::int32_t known = converter.FindModelObject(&kernelVertex);
    if (known < 0) {
        auto* node = new ParaSolidVertex(kernelVertex, converter.GetCount(), body.nodeIndex, fin.nodeIndex);
        fin.vertex = AppendNode(converter, node);
        converter.AddModelObject(&kernelVertex, fin.vertex);
        return node;
    }
    fin.vertex = known;
    auto* node = ExportedNode<ParaSolidVertex>(converter, known);
    ParaSolidFin* last = node ? ExportedNode<ParaSolidFin>(converter, node->fin) : nullptr;
    while (last && last->next_at_vx) last = ExportedNode<ParaSolidFin>(converter, last->next_at_vx);
    if (last) last->next_at_vx = fin.nodeIndex;
    return node;
}

// The sag (millimetres) and the share of the range that bound the steps along an intersection
// whose gap between its surfaces is measured; the steps are never shorter than the range over
// maxScanPoints, so there are at most that many.
constexpr double gapSag = 0.3;
constexpr double gapShare = 0.3;

// A point of a surface node's kernel surface at a point of the face surface's parameters: a
// node that only approximates the surface is reached through its parameter matrix.
MbCartPoint3D PointOnNode(const ParaSolidSurface& node, MbCartPoint uv) {
    if (!node.exact && node.parameterMatrix) uv = node.parameterMatrix->TransformPoint(uv);
    MbCartPoint3D p;
    node.nodeSurface->PointOn(uv.x, uv.y, p);
    return p;
}

// The largest distance between the two surface nodes along an intersection (millimetres), at
// its 2D curves on its two surfaces; -1 without those curves or its space curve.
double IntersectionGap(MbSurfaceIntersectionCurve& curve, const ParaSolidSurface& first,
                       const ParaSolidSurface& second) {
    const MbSurface* one = curve.GetOneSurfacePnt();
    const MbSurface* two = curve.GetTwoSurfacePnt();
    const MbCurve* q1 = one ? curve.ChooseCurvePlus(*one, true, true) : nullptr;
    const MbCurve* q2 = two ? curve.ChooseCurvePlus(*two, true, false) : nullptr;
    const MbCurve3D* space = curve.CreateSpaceCrv();
    if (!q1 || !q2 || !space || !first.nodeSurface || !second.nodeSurface) return -1.0;
    const double t0 = space->GetTMin(), t1 = space->GetTMax(), range = t1 - t0;
    if (!(range > 0.0)) return -1.0;
    const double minStep = range / maxScanPoints;
    const auto step = [&](double t) {
        return std::min(gapShare * range, SagStep(*space, t, gapSag, minStep));
    };
    double t = t0 + step(t0);
    const double stop = t1 - step(t);
    double gap = 0.0;
    for (int visited = 0; visited < maxScanPoints; ++visited) {
        MbCartPoint a, b;
        q1->PointOn(t, a);
        q2->PointOn(t, b);
        gap = std::max(gap, PointOnNode(first, a).DistanceToPoint(PointOnNode(second, b)));
        t += step(t);
        if (t > stop) break;
    }
    return gap;
}

// The 2D curve of an edge's use on its face: the intersection's own on the face's surface, else
// the one the use holds (both run like the intersection, the edge's curve).
const MbCurve* CurveOnFace(const MbSurfaceIntersectionCurve& curve, const MbOrientedEdge& use) {
    const MbFace* face = use.GetFace();
    if (!face) return nullptr;
    const MbCurve* own = curve.ChooseCurvePlus(face->GetSurface(), face->IsSameSense(), use.IsAlongCurve());
    return own ? own : use.GetCurve2D();
}

// Whether an edge between two faces has its 2D curve on each face's surface.
bool HoldsFaceCurves(const MbSurfaceIntersectionCurve& curve, const MbCurveEdge& edge) {
    return edge.GetUsesCount() == 2 && !edge.IsSeam() && CurveOnFace(curve, *edge.GetUse(0)) &&
           CurveOnFace(curve, *edge.GetUse(1));
}

// A loop's oriented edges from position first to position last (modulo its length), taking
// only those that go on from the end reached so far and are not seams.
std::vector<MbOrientedEdge*> LoopBetween(const MbLoop& loop, std::size_t first, std::size_t last) {
    const std::size_t n = loop.GetEdgesCount();
    std::vector<MbOrientedEdge*> edges;
    const MbVertex* end = &loop.GetOrientedEdge(first % n)->GetEndVertex();
    for (std::size_t j = first + 1; j < last; ++j) {
        MbOrientedEdge* use = loop.GetOrientedEdge(j % n);
        if (&use->GetBegVertex() != end || use->GetCurveEdge().IsSeam()) continue;
        edges.push_back(use);
        end = &use->GetEndVertex();
    }
    return edges;
}

bool IsFullSphere(const MbSurface& surface) {
    return surface.IsA() == st_SphereSurface && static_cast<const MbSphereSurface&>(surface).CheckType() == 'N';
}

// Leaves out a loop's pole edges; a loop of poles alone keeps them (it becomes a vertex loop)
// unless it lies on a sphere, whose poles need no loop.
void DropPoles(std::vector<MbOrientedEdge*>& edges, const MbSurface& basis) {
    const bool allPoles = std::all_of(edges.begin(), edges.end(),
                                      [](const MbOrientedEdge* use) { return use->GetCurveEdge().IsPole(); });
    if (allPoles) {
        if (IsFullSphere(basis)) edges.clear();
        return;
    }
    edges.erase(std::remove_if(edges.begin(), edges.end(),
                               [](const MbOrientedEdge* use) { return use->GetCurveEdge().IsPole(); }),
                edges.end());
}

// The loops a face is written with: each kernel loop cut at its seams, which the file does not
// have, into the loops between them.
std::vector<std::vector<MbOrientedEdge*>> WrittenLoops(const MbFace& face) {
    std::vector<std::vector<MbOrientedEdge*>> result;
    const MbSurface& basis = face.GetSurface().GetBasisSurface();
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
        const MbLoop& loop = *face.GetLoop(l);
        const std::size_t n = loop.GetEdgesCount();
        bool pole = false;
        struct Seam {
            const MbCurveEdge* edge;
            std::size_t first, second;
        };
        std::vector<Seam> seams;
        for (std::size_t i = 0; i < n; ++i) {
            const MbCurveEdge& edge = loop.GetOrientedEdge(i)->GetCurveEdge();
            pole = pole || edge.IsPole();
            if (!edge.IsSeam()) continue;
            auto seen = std::find_if(seams.begin(), seams.end(), [&](const Seam& s) { return s.edge == &edge; });
            if (seen == seams.end())
                seams.push_back({&edge, i, i});
            else
                seen->second = i;
        }
        std::vector<std::vector<MbOrientedEdge*>> cut;
        if (!seams.empty()) {
            // A seam met once closes its range at itself: nothing outside the loop is read.
            for (std::size_t r = 0; r < seams.size(); ++r)
                cut.push_back(LoopBetween(loop, seams[r].first, seams[r].second));
            cut.push_back(LoopBetween(loop, seams[0].second, seams[0].first + n));
        } else if (n > 0) {
            cut.emplace_back();
            for (std::size_t i = 0; i < n; ++i) cut.back().push_back(loop.GetOrientedEdge(i));
        }
        for (auto& edges : cut) {
            if (pole) DropPoles(edges, basis);
            if (!edges.empty()) result.push_back(std::move(edges));
        }
    }
    return result;
}

} // namespace

ParaSolidBody* OwningBody(ParaSolidConverter& converter, std::int32_t owner) {
    // Every step goes up the topology, so the walk ends within a few steps.
    for (int step = 0; step < 6; ++step) {
        ParaSolidBase* node = ExportedNode<ParaSolidBase>(converter, owner);
        if (!node) return nullptr;
        if (auto* body = dynamic_cast<ParaSolidBody*>(node)) return body;
        if (auto* face = dynamic_cast<ParaSolidFace*>(node))
            owner = face->shell;
        else if (auto* shell = dynamic_cast<ParaSolidShell*>(node))
            owner = shell->body;
        else if (auto* loop = dynamic_cast<ParaSolidLoop*>(node))
            owner = loop->face;
        else if (auto* fin = dynamic_cast<ParaSolidFin*>(node))
            owner = fin->edge ? fin->edge : fin->loop;
        else if (auto* edge = dynamic_cast<ParaSolidEdge*>(node))
            owner = edge->owner;
        else if (auto* vertex = dynamic_cast<ParaSolidVertex*>(node))
            owner = vertex->owner;
        else if (auto* region = dynamic_cast<ParaSolidRegion*>(node))
            owner = region->body;
        else
            return nullptr;
    }
    return nullptr;
}

ParaSolidBody::ParaSolidBody(MbSolid& kernelSolid, std::int32_t index, std::int32_t instance,
                             const std::string* partName)
    : ParaSolidFieldNode(index), solid(AddRefItem(&kernelSolid)) {
    ref_instance = instance;
    if (partName) name = *partName, named = true;
    if (IsOpenBody(kernelSolid)) body_type = sheetBody;
    if (MbFaceShell* faces = kernelSolid.GetShell()) {
        RPArray<MbFaceShell> found(0, 2);
        ShellParts(*faces, found);
        for (std::uint32_t i = 0; i < found.count; ++i) parts.push_back(AddRefItem(found[i]));
    }
}

void ParaSolidBody::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    if (!solid || parts.empty() || attribute_chains) return;
    attribute_chains = AppendNode(converter, new ParaSolidList(converter.GetCount(), nodeIndex));
    if (named) attributes_features = AddAttribute(converter, nodeIndex, nameCode, NameValues, &name);
    shell = AppendNode(converter, new ParaSolidShell(*parts.front(), converter.GetCount(), nodeIndex, 0));
}

std::int32_t ParaSolidBody::AddAttribute(ParaSolidConverter& converter, std::int32_t owner, std::int32_t code,
                                         ParaSolidBase* (*makeValue)(std::int32_t, const void*), const void* data) {
    auto* attribute = new ParaSolidAttribute(converter.GetCount(), NextId(), owner);
    AppendNode(converter, attribute);
    if (auto* list = ExportedNode<ParaSolidList>(converter, attribute_chains)) {
        list->CreateFromModel(converter);
        if (auto* block = ExportedNode<ParaSolidPointerLisBlock>(converter, list->block))
            block->Enter(converter, *attribute, code, *list);
    }
    attribute->elementCount = 1;
    attribute->fields.assign(1, converter.GetCount());
    AppendNode(converter, makeValue(converter.GetCount(), data));
    return attribute->nodeIndex;
}

ParaSolidShell::ParaSolidShell(MbFaceShell& faces, std::int32_t index, std::int32_t bodyIndex, std::int32_t position)
    : ParaSolidFieldNode(index), shell(AddRefItem(&faces)) {
    body = bodyIndex;
    next = position;
}

void ParaSolidShell::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    auto* owner = ExportedNode<ParaSolidBody>(converter, body);
    if (!shell || !owner || node_id) return;
    node_id = owner->NextId();
    const auto position = static_cast<std::size_t>(next);
    next = position + 1 < owner->parts.size()
               ? AppendNode(converter, new ParaSolidShell(*owner->parts[position + 1], converter.GetCount(), body,
                                                          static_cast<std::int32_t>(position + 1)))
               : 0;
    if (owner->body_type == sheetBody) {
        // A sheet's faces have the void outside on both sides: each shell holds its faces from the
        // back and from the front, in the one region of the body.
        if (owner->shell == nodeIndex)
            region = AppendNode(converter, new ParaSolidRegion(converter.GetCount(), body, nodeIndex, 'V'));
        else if (auto* first = ExportedNode<ParaSolidShell>(converter, owner->shell))
            region = first->region;
        if (shell->GetFacesCount() > 0)
            face = front_face =
                AppendNode(converter, new ParaSolidFace(*shell->GetFace(0), converter.GetCount(), nodeIndex,
                                                        nodeIndex, 0, 0));
        return;
    }
    // The void shell on the other side of the faces: reserved now, filled once its face exists.
    const std::int32_t voidIndex = converter.GetCount();
    converter.records.Add(nullptr);
    const std::int32_t voidRegion =
        AppendNode(converter, new ParaSolidRegion(converter.GetCount(), body, voidIndex, 'V'));
    if (owner->region == 0) owner->region = voidRegion;
    if (owner->shell == nodeIndex) {
        region = AppendNode(converter, new ParaSolidRegion(converter.GetCount(), body, nodeIndex, 'S'));
    } else if (auto* first = ExportedNode<ParaSolidShell>(converter, owner->shell)) {
        region = first->region;
    }
    if (shell->GetFacesCount() > 0)
        face = AppendNode(converter,
                          new ParaSolidFace(*shell->GetFace(0), converter.GetCount(), nodeIndex, voidIndex, 0, 0));
    auto* voidShell = new ParaSolidShell(voidIndex);
    voidShell->node_id = owner->NextId();
    voidShell->region = voidRegion;
    voidShell->front_face = face;
    converter.records.Set(static_cast<std::uint32_t>(voidIndex - 1), voidShell);
}

ParaSolidRegion::ParaSolidRegion(std::int32_t index, std::int32_t bodyIndex, std::int32_t shellIndex, char kind)
    : ParaSolidFieldNode(index) {
    body = bodyIndex;
    shell = shellIndex;
    type = kind;
}

void ParaSolidRegion::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    auto* owner = ExportedNode<ParaSolidBody>(converter, body);
    if (!owner || node_id) return;
    node_id = owner->NextId();
    LinkInChain(converter, owner->region, owner->lastRegion, *this);
}

ParaSolidFace::ParaSolidFace(MbFace& kernelFace, std::int32_t index, std::int32_t shellIndex,
                             std::int32_t frontShell, std::int32_t position, std::int32_t previousFace)
    : ParaSolidFieldNode(index), face(AddRefItem(&kernelFace)), loops(WrittenLoops(kernelFace)) {
    tolerance = xtNull;
    next = position;
    previous = previous_front = previousFace;
    shell = shellIndex;
    front_shell = frontShell;
}

void ParaSolidFace::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    auto* owner = ExportedNode<ParaSolidShell>(converter, shell);
    ParaSolidBody* body = owner ? OwningBody(converter, shell) : nullptr;
    if (!face || !body || node_id) return;
    node_id = body->NextId();
    attributes_features = body->AddAttribute(converter, nodeIndex, colourCode, ColourValues, nullptr);
    const auto position = static_cast<std::size_t>(next);
    next = next_front = 0;
    if (owner->shell && position + 1 < owner->shell->GetFacesCount())
        next = next_front = AppendNode(converter, new ParaSolidFace(*owner->shell->GetFace(position + 1),
                                                                    converter.GetCount(), shell, front_shell,
                                                                    static_cast<std::int32_t>(position + 1), nodeIndex));
    sense = face->IsSameSense() ? '+' : '-';
    if (!loops.empty()) loop = AppendNode(converter, new ParaSolidLoop(converter.GetCount(), nodeIndex, 0));
    MbSurface& carrier = face->GetSurface();
    surface = MakeSurfaceNode(converter, carrier, carrier.GetBasisSurface(), nodeIndex, this)->nodeIndex;
}

ParaSolidLoop::ParaSolidLoop(std::int32_t index, std::int32_t faceIndex, std::int32_t position)
    : ParaSolidFieldNode(index) {
    face = faceIndex;
    next = position;
}

void ParaSolidLoop::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    auto* owner = ExportedNode<ParaSolidFace>(converter, face);
    ParaSolidBody* body = owner ? OwningBody(converter, face) : nullptr;
    const auto position = static_cast<std::size_t>(next);
    if (!body || node_id || position >= owner->loops.size()) return;
    node_id = body->NextId();
    edges = &owner->loops[position];
    const std::vector<MbOrientedEdge*>& uses = *edges;
    const bool allPoles = std::all_of(uses.begin(), uses.end(),
                                      [](const MbOrientedEdge* use) { return use->GetCurveEdge().IsPole(); });
    if (allPoles) {
        // A loop around a point: one fin without edge at its vertex.
        auto* vertex = new ParaSolidVertex(uses.front()->GetEndVertex(), converter.GetCount(), body->nodeIndex, 0);
        AppendNode(converter, vertex);
        fin = AppendNode(converter, new ParaSolidFin(converter.GetCount(), nodeIndex, vertex->nodeIndex));
        vertex->fin = fin;
    } else {
        fin = AppendNode(converter, new ParaSolidFin(*uses.front(), converter.GetCount(), nodeIndex, 0, 0));
    }
    next = position + 1 < owner->loops.size()
               ? AppendNode(converter, new ParaSolidLoop(converter.GetCount(), face, static_cast<std::int32_t>(position + 1)))
               : 0;
}

ParaSolidFin::ParaSolidFin(MbOrientedEdge& use, std::int32_t index, std::int32_t loopIndex, std::int32_t position,
                           std::int32_t backwardFin)
    : ParaSolidFieldNode(index), orientedEdge(AddRefItem(&use)) {
    loop = loopIndex;
    forward = position;
    backward = backwardFin;
}

ParaSolidFin::ParaSolidFin(std::int32_t index, std::int32_t loopIndex, std::int32_t vertexIndex)
    : ParaSolidFieldNode(index) {
    loop = loopIndex;
    forward = backward = index;
    vertex = vertexIndex;
    sense = '?';
}

ParaSolidFin::ParaSolidFin(std::int32_t index, const ParaSolidFin& partner) : ParaSolidFieldNode(index) {
    edge = partner.edge;
    other = partner.nodeIndex;
    sense = Opposite(partner.sense);
}

void ParaSolidFin::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    // A fin has no node_id: its vertex tells that it was done.
    if (!orientedEdge || vertex) return;
    auto* owner = ExportedNode<ParaSolidLoop>(converter, loop);
    ParaSolidBody* body = owner && owner->edges ? OwningBody(converter, owner->face) : nullptr;
    if (!body) return;
    const std::vector<MbOrientedEdge*>& edges = *owner->edges;
    const auto position = static_cast<std::size_t>(forward);
    if (position + 1 < edges.size()) {
        forward = AppendNode(converter, new ParaSolidFin(*edges[position + 1], converter.GetCount(), loop,
                                                         static_cast<std::int32_t>(position + 1), nodeIndex));
    } else {
        // The last fin closes the ring.
        ParaSolidFin* first = this;
        for (int steps = 0; first->backward != 0 && steps <= static_cast<int>(edges.size()); ++steps)
            first = ExportedNode<ParaSolidFin>(converter, first->backward);
        first->backward = nodeIndex;
        forward = first->nodeIndex;
    }

    MbVertex& end = orientedEdge->GetEndVertex();
    ParaSolidVertex* atVertex = VertexOfFin(converter, *body, end, *this);

    MbCurveEdge& kernelEdge = orientedEdge->GetCurveEdge();
    if (kernelEdge.IsPole()) return;
    const std::int32_t written = converter.FindModelObject(&kernelEdge);
    ParaSolidEdge* onEdge = nullptr;
    if (written < 0) {
        onEdge = new ParaSolidEdge(kernelEdge, converter.GetCount(), body->nodeIndex, nodeIndex);
        edge = AppendNode(converter, onEdge);
        converter.AddModelObject(&kernelEdge, edge);
        onEdge->CreateFromModel(converter);
        if (kernelEdge.GetUsesCount() == 1) {
            auto* partner = new ParaSolidFin(converter.GetCount(), *this);
            other = AppendNode(converter, partner);
            VertexOfFin(converter, *body, orientedEdge->GetBegVertex(), *partner);
            // The edge's fin is the one that runs along its curve.
            if (sense == '-') onEdge->fin = other;
        }
    } else {
        edge = written;
        onEdge = ExportedNode<ParaSolidEdge>(converter, written);
        if (auto* first = onEdge ? ExportedNode<ParaSolidFin>(converter, onEdge->fin) : nullptr) {
            first->other = nodeIndex;
            other = first->nodeIndex;
            // The edge's fin is the one that runs along its curve.
            if (first->sense == '-') onEdge->fin = nodeIndex;
            sense = Opposite(first->sense);
        }
    }
    if (!onEdge || !atVertex) return;

    // The vertex's tolerance: how far it lies from this edge's curve.
    const bool hadTolerance = !IsNullReal(atVertex->tolerance);
    if (auto* curveNode = ExportedNode<ParaSolidCurve>(converter, onEdge->curve)) {
        curveNode->CreateFromModel(converter);
        MbCartPoint3D onCurve;
        bool known = true;
        if (curveNode->kernelCurve) {
            curveNode->kernelCurve->PointOn(sense != curveNode->sense ? onEdge->startParam : onEdge->endParam, onCurve);
        } else if (auto* trimmed = dynamic_cast<ParaSolidTrimmedCurve*>(curveNode)) {
            onCurve = XtPoint(sense == '-' ? trimmed->point_1 : trimmed->point_2);
        } else {
            known = false;
        }
        if (known) {
            const double d = onCurve.DistanceToPoint(end.GetCartPoint()) * ParaSolidConverter::exportFactor;
            if (d > atVertex->tolerance && (hadTolerance || d > vertexGap)) atVertex->tolerance = d;
        }
    } else if (kernelEdge.GetCurve().IsA() == st_SurfaceIntersectionCurve) {
        WriteOwnCurve(converter, *body, *atVertex);
    }
    if (IsNullReal(atVertex->tolerance)) return;
    // A vertex with a tolerance makes the exact edges at it tolerant as well.
    if (hadTolerance) {
        onEdge->MakeTolerant(converter);
        return;
    }
    for (auto* at = ExportedNode<ParaSolidFin>(converter, atVertex->fin); at;
         at = ExportedNode<ParaSolidFin>(converter, at->next_at_vx))
        if (at->curve == 0)
            if (auto* atEdge = ExportedNode<ParaSolidEdge>(converter, at->edge)) atEdge->MakeTolerant(converter);
}

ParaSolidEdge::ParaSolidEdge(MbCurveEdge& kernelEdge, std::int32_t index, std::int32_t ownerIndex,
                             std::int32_t finIndex)
    : ParaSolidFieldNode(index), curveEdge(AddRefItem(&kernelEdge)) {
    tolerance = 0.0;
    fin = finIndex;
    owner = ownerIndex;
}

void ParaSolidEdge::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    auto* body = ExportedNode<ParaSolidBody>(converter, owner);
    if (!curveEdge || node_id || !body) return;
    node_id = body->NextId();
    LinkInChain(converter, body->edge, body->lastEdge, *this);
    auto* use = ExportedNode<ParaSolidFin>(converter, fin);
    if (!use || !use->orientedEdge) return;
    use->sense = use->orientedEdge->GetOrientation() == curveEdge->IsSameSense() ? '+' : '-';

    // An intersection is written as a curve only where the surfaces on both its sides are exact.
    MbCurve3D& own = curveEdge->GetCurve();
    const bool intersection = own.IsA() == st_SurfaceIntersectionCurve;
    ParaSolidSurface* sides[2] = {nullptr, nullptr};
    if (intersection) {
        const MbSurface* surfaces[2] = {static_cast<MbSurfaceIntersectionCurve&>(own).GetOneSurfacePnt(),
                                        static_cast<MbSurfaceIntersectionCurve&>(own).GetTwoSurfacePnt()};
        for (int i = 0; i < 2; ++i)
            if (surfaces[i]) {
                sides[i] =
                    MakeSurfaceNode(converter, *surfaces[i], surfaces[i]->GetBasisSurface(), owner, nullptr);
                sides[i]->CreateFromModel(converter);
            }
    }
    const bool exact = !intersection || (sides[0] && sides[1] && sides[0]->exact && sides[1]->exact);
    bool sameDirection = true;
    const MbCurve3D* basis = exact ? UnwrapCurve(own, startParam, endParam, sameDirection) : nullptr;
    // An intersection whose space curve is a B-spline fitted to it goes out on the 2D curves its
    // faces hold: the fins carry them, so that a reader takes the edge on each face as the kernel
    // has it rather than the fit.
    const bool onFaces = intersection && basis && basis->IsA() == st_Nurbs3D &&
                         HoldsFaceCurves(static_cast<const MbSurfaceIntersectionCurve&>(own), *curveEdge);
    ParaSolidCurve* written = basis && !onFaces ? MakeCurveNode(converter, *basis, nodeIndex, this) : nullptr;
    if (!written && !onFaces && intersection && !curveEdge->IsSmooth() && sides[0] != sides[1]) {
        // An intersection between two faces that meet at an angle is written as its chart (the
        // boundary of a single face has no second surface to meet).
        sameDirection = true;
        written = AppendIntersection(converter, static_cast<const MbSurfaceIntersectionCurve&>(own), nodeIndex,
                                     startParam, endParam);
    }
    if (!written && !onFaces && (exact || !curveEdge->IsSmooth())) {
        // A curve without a node of its own is written as its B-spline form.
        written = MakeSplineCurveNode(converter, own, nodeIndex, this);
        startParam = own.GetTMin();
        endParam = own.GetTMax();
        sameDirection = true;
    }
    if (!written) {
        // Without a curve the edge is as tolerant as the surfaces on its sides are apart along it
        // (none on one surface); its fins get curves of their own.
        if (intersection && sides[0] && sides[1] && sides[0] != sides[1]) {
            const double gap =
                IntersectionGap(static_cast<MbSurfaceIntersectionCurve&>(own), *sides[0], *sides[1]);
            if (gap >= 0.0) tolerance = gap * ParaSolidConverter::exportFactor;
        }
        return;
    }
    // The fin runs along the written curve when it runs along the kernel's and the written curve
    // runs with the kernel's, or against both.
    if (!sameDirection) use->sense = Opposite(use->sense);
    curve = written->nodeIndex;
    tolerance = xtNull;
}

void ParaSolidEdge::MakeTolerant(ParaSolidConverter& converter) {
    auto* basis = ExportedNode<ParaSolidCurve>(converter, curve);
    auto* body = ExportedNode<ParaSolidBody>(converter, owner);
    if (!basis || !basis->kernelCurve || !body || !ExportedNode<ParaSolidEdge>(converter, basis->owner)) return;
    // The edge leaves the chain of edges on the curve; the curve stays with the others.
    auto* before = ExportedNode<ParaSolidEdge>(converter, previous_on_curve);
    auto* after = ExportedNode<ParaSolidEdge>(converter, next_on_curve);
    if (before) before->next_on_curve = next_on_curve;
    if (after) after->previous_on_curve = previous_on_curve;
    if (basis->owner == nodeIndex) basis->owner = after ? after->nodeIndex : (before ? before->nodeIndex : owner);
    next_on_curve = previous_on_curve = 0;
    auto* trimmed = new ParaSolidTrimmedCurve(converter.GetCount(), nodeIndex);
    curve = AppendNode(converter, trimmed);
    trimmed->Complete(converter, *basis, startParam, endParam);
}

ParaSolidVertex::ParaSolidVertex(MbVertex& kernelVertex, std::int32_t index, std::int32_t ownerIndex,
                                 std::int32_t finIndex)
    : ParaSolidFieldNode(index), vertex(AddRefItem(&kernelVertex)) {
    fin = finIndex;
    tolerance = xtNull;
    owner = ownerIndex;
}

void ParaSolidVertex::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    if (!vertex || node_id) return;
    if (auto* body = ExportedNode<ParaSolidBody>(converter, owner)) {
        node_id = body->NextId();
        LinkInChain(converter, body->vertex, body->lastVertex, *this);
    }
    point = AppendNode(converter, new ParaSolidPoint(vertex->GetCartPoint(), converter.GetCount(), nodeIndex));
}

void ParaSolidFin::WriteOwnCurve(ParaSolidConverter& converter, ParaSolidBody& body,
                                 ParaSolidVertex& atVertex) {
    auto* loopNode = ExportedNode<ParaSolidLoop>(converter, loop);
    auto* faceNode = loopNode ? ExportedNode<ParaSolidFace>(converter, loopNode->face) : nullptr;
    if (!faceNode || !faceNode->face || !orientedEdge) return;
    const MbFace& kernelFace = *faceNode->face;
    const MbCurveEdge& kernelEdge = orientedEdge->GetCurveEdge();
    const auto& intersection = static_cast<const MbSurfaceIntersectionCurve&>(kernelEdge.GetCurve());
    const MbCurve* onFace = CurveOnFace(intersection, *orientedEdge);
    // The 2D curve may reach beyond the edge (a line of the parameter plane): only the edge's
    // piece goes out.
    MbRef<MbNurbs> piece(onFace ? new MbNurbs() : nullptr);
    if (!piece || !NurbsCurveOf(*onFace, intersection.GetTMin(), intersection.GetTMax(), *piece)) return;
    auto* spCurve =
        new ParaSolidSpCurve(*piece, converter.GetCount(), body.nodeIndex, sense, faceNode->surface);
    AppendNode(converter, spCurve);
    spCurve->CreateFromModel(converter);
    if (!spCurve->curve2D) return;
    auto* trimmed = new ParaSolidTrimmedCurve(converter.GetCount(), nodeIndex);
    curve = AppendNode(converter, trimmed);
    trimmed->basis_curve = spCurve->nodeIndex;
    AddGeometricOwner(converter, spCurve->geometric_owner, trimmed->nodeIndex, spCurve->nodeIndex);
    // The piece runs along the fin: the SP-curve does once written.
    const MbCurve& run = *spCurve->curve2D;
    double from = run.GetTMin(), to = run.GetTMax();
    if (!spCurve->IsPositive()) std::swap(from, to);
    MbCartPoint uv1, uv2;
    run.PointOn(from, uv1);
    run.PointOn(to, uv2);
    MbCartPoint3D p1, p2;
    kernelFace.GetSurface().PointOn(uv1.x, uv1.y, p1);
    kernelFace.GetSurface().PointOn(uv2.x, uv2.y, p2);
    trimmed->parm_1 = from * spCurve->parameterScale;
    trimmed->parm_2 = to * spCurve->parameterScale;
    trimmed->point_1 = XtMetres(p1);
    trimmed->point_2 = XtMetres(p2);
    const double d = p2.DistanceToPoint(atVertex.vertex->GetCartPoint()) * ParaSolidConverter::exportFactor;
    if (IsNullReal(atVertex.tolerance) || d > atVertex.tolerance) atVertex.tolerance = d;
}
