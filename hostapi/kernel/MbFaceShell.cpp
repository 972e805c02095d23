#include "hostapi/kernel/MbFaceShell.h"

#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/NearPoint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>

namespace {

// Calls f for every oriented edge of the faces, in face, loop and edge order.
template <class F> void ForEachOrientedEdge(const std::vector<MbFace*>& faces, F f) {
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::size_t l = 0; l < faces[i]->GetLoopsCount(); ++l) {
            const MbLoop* loop = faces[i]->GetLoop(l);
            for (std::size_t e = 0; e < loop->GetEdgesCount(); ++e) f(i, *loop->GetOrientedEdge(e));
        }
}

bool EdgesUsedTwice(const std::vector<MbFace*>& faces) {
    if (faces.empty()) return false;
    std::map<const MbCurveEdge*, int> uses;
    ForEachOrientedEdge(faces, [&](std::size_t, const MbOrientedEdge& oe) { ++uses[&oe.GetCurveEdge()]; });
    for (const auto& [edge, count] : uses)
        if (count != 2 && !(count == 1 && edge->IsPole())) return false;
    return true;
}

// The copies of the items of one kind in a shell, looked up by the original. The originals are
// listed before copying and sorted once: a shell copied for each lump that places its solid again
// holds thousands of items, and a tree node per item cost a heap allocation each.
template <class T> class CopyTable {
public:
    void Note(const T* item) { originals_.push_back(item); }
    void Seal() {
        std::sort(originals_.begin(), originals_.end());
        originals_.erase(std::unique(originals_.begin(), originals_.end()), originals_.end());
        copies_.assign(originals_.size(), nullptr);
    }
    // The copy of a noted item; null until it is made.
    T*& operator[](const T* item) {
        return copies_[std::size_t(std::lower_bound(originals_.begin(), originals_.end(), item) -
                                   originals_.begin())];
    }

private:
    std::vector<const T*> originals_;
    std::vector<T*> copies_;
};

// Copies of the geometry and topology of one shell; what is shared here is shared in the copy.
class ShellCopier {
public:
    explicit ShellCopier(const std::vector<MbFace*>& faces) {
        for (const MbFace* face : faces) surfaces_.Note(&face->GetSurface());
        ForEachOrientedEdge(faces, [&](std::size_t, const MbOrientedEdge& oe) {
            const MbCurveEdge& edge = oe.GetCurveEdge();
            edges_.Note(&edge);
            curves_.Note(&edge.GetCurve());
            vertices_.Note(&edge.GetBegVertex());
            vertices_.Note(&edge.GetEndVertex());
        });
        surfaces_.Seal();
        curves_.Seal();
        vertices_.Seal();
        edges_.Seal();
    }

    MbFace* CopyFace(const MbFace& face) {
        auto* copy = new MbFace(*Copy(surfaces_, &face.GetSurface()), face.IsSameSense());
        copy->SetName(face.GetName());
        for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
            const MbLoop* loop = face.GetLoop(l);
            auto* loopCopy = new MbLoop();
            for (std::size_t e = 0; e < loop->GetEdgesCount(); ++e) {
                const MbOrientedEdge* oe = loop->GetOrientedEdge(e);
                auto* oeCopy = new MbOrientedEdge(*CopyEdge(oe->GetCurveEdge()), oe->GetOrientation());
                if (oe->GetCurve2D()) oeCopy->SetCurve2D(oe->GetCurve2D()->Duplicate());
                loopCopy->AddEdge(*oeCopy);
            }
            copy->AddLoop(*loopCopy);
        }
        return copy;
    }

private:
    template <class T> static T* Copy(CopyTable<T>& done, const T* item) {
        T*& copy = done[item];
        if (!copy) copy = item->Duplicate();
        return copy;
    }
    MbVertex* CopyVertex(const MbVertex& v) {
        MbVertex*& copy = vertices_[&v];
        if (!copy) copy = new MbVertex(v.GetCartPoint());
        return copy;
    }
    MbCurveEdge* CopyEdge(const MbCurveEdge& edge) {
        MbCurveEdge*& copy = edges_[&edge];
        if (!copy)
            copy = new MbCurveEdge(*CopyVertex(edge.GetBegVertex()), *CopyVertex(edge.GetEndVertex()),
                                   *Copy(curves_, &edge.GetCurve()), edge.IsSameSense());
        return copy;
    }

    CopyTable<MbSurface> surfaces_;
    CopyTable<MbCurve3D> curves_;
    CopyTable<MbVertex> vertices_;
    CopyTable<MbCurveEdge> edges_;
};

} // namespace

MbFaceShell::~MbFaceShell() {
    for (MbFace* face : faces_) face->Release();
}

void MbFaceShell::AddFace(MbFace& face) {
    face.AddRef();
    faces_.push_back(&face);
}

bool MbFaceShell::DeleteFace(std::size_t i) {
    if (i >= faces_.size()) return false;
    MbFace* face = faces_[i];
    faces_.erase(faces_.begin() + std::ptrdiff_t(i));
    face->Release();
    return true;
}

void MbFaceShell::UnionWith(MbFaceShell& other) {
    if (&other == this) return;
    // The references move with the faces.
    faces_.insert(faces_.end(), other.faces_.begin(), other.faces_.end());
    other.faces_.clear();
}

bool MbFaceShell::CheckClosed() const {
    return EdgesUsedTwice(faces_);
}

void MbFaceShell::GetEdgesArray(RPArray<MbCurveEdge>& edges) const {
    std::set<const MbCurveEdge*> seen;
    ForEachOrientedEdge(faces_, [&](std::size_t, const MbOrientedEdge& oe) {
        if (seen.insert(&oe.GetCurveEdge()).second) edges.Add(&oe.GetCurveEdge());
    });
}

void MbFaceShell::GetVerticesArray(RPArray<MbVertex>& vertices) const {
    std::set<const MbVertex*> seen;
    ForEachOrientedEdge(faces_, [&](std::size_t, const MbOrientedEdge& oe) {
        for (MbVertex* v : {&oe.GetCurveEdge().GetBegVertex(), &oe.GetCurveEdge().GetEndVertex()})
            if (seen.insert(v).second) vertices.Add(v);
    });
}

namespace {

// Whether two edges between the same two points run along one curve: the other edge's points
// lie on this edge's curve. Each is looked for first by Newton steps from the same share of this
// curve's range, and over the whole curve only where they do not come within the tolerance.
bool SameTrack(const MbCurveEdge& a, const MbCurveEdge& b, double tolerance) {
    const MbCurve3D &ca = a.GetCurve(), &cb = b.GetCurve();
    const bool closed = &b.GetBegVertex() == &b.GetEndVertex();
    // Whether the curves run the same way between the vertices.
    const bool along = (&a.GetBegVertex() == &b.GetBegVertex()) == (a.IsSameSense() == b.IsSameSense());
    for (double f : {0.25, 0.5, 0.75}) {
        MbCartPoint3D p, q;
        cb.PointOn(cb.GetTMin() + f * (cb.GetTMax() - cb.GetTMin()), p);
        double t = ca.GetTMin() + (along ? f : 1.0 - f) * (ca.GetTMax() - ca.GetTMin()), distance = 0.0;
        if (!closed && NearestPointFrom(ca, p, t, false, distance) && distance <= tolerance) continue;
        t = 0.0;
        ca.NearPointProjection(p, t, false);
        ca.PointOn(t, q);
        if (p.DistanceToPoint(q) > tolerance) return false;
    }
    return true;
}

// Whether edge b runs against edge a along their common track, by their directions at a point of
// b: a closed edge starts and ends at one vertex, so its vertices cannot tell.
bool RunsAgainst(const MbCurveEdge& a, const MbCurveEdge& b) {
    const MbCurve3D& cb = b.GetCurve();
    const double t = cb.GetTMin() + 0.25 * (cb.GetTMax() - cb.GetTMin());
    MbCartPoint3D p;
    MbVector3D db, da;
    cb.PointOn(t, p);
    cb.FirstDer(t, db);
    double s = 0.0;
    a.GetCurve().NearPointProjection(p, s, false);
    a.GetCurve().FirstDer(s, da);
    return (da * db < 0.0) == (a.IsSameSense() == b.IsSameSense());
}

// The vertices of other edges that the edge runs through within the tolerance, away from its own
// vertices, with the parameters of its curve there, ascending. Vertices come sorted by x. Away
// means farther than the tolerance from an end, or kept apart from it (mayBeOne false): the far
// end of a short edge from there.
template <class MayBeOne>
std::vector<std::pair<double, MbVertex*>> VerticesOn(const MbCurveEdge& e,
                                                     const std::vector<std::pair<double, MbVertex*>>& byX,
                                                     double tolerance, MayBeOne mayBeOne) {
    const MbCurve3D& curve = e.GetCurve();
    const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
    // The curve's box from samples, widened by the longest step between them.
    constexpr int samples = 32;
    MbCartPoint3D low(HUGE_VAL, HUGE_VAL, HUGE_VAL), high(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL), last;
    double step = 0.0;
    for (int i = 0; i <= samples; ++i) {
        MbCartPoint3D p;
        curve.PointOn(t0 + (t1 - t0) * i / samples, p);
        if (i) step = std::max(step, p.DistanceToPoint(last));
        last = p;
        low = MbCartPoint3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = MbCartPoint3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    const double margin = step + tolerance;
    std::vector<std::pair<double, MbVertex*>> on;
    auto it = std::lower_bound(byX.begin(), byX.end(),
                               std::make_pair(low.x - margin, static_cast<MbVertex*>(nullptr)));
    for (; it != byX.end() && it->first <= high.x + margin; ++it) {
        MbVertex* v = it->second;
        const MbCartPoint3D& p = v->GetCartPoint();
        if (v == &e.GetBegVertex() || v == &e.GetEndVertex() || p.y < low.y - margin ||
            p.y > high.y + margin || p.z < low.z - margin || p.z > high.z + margin ||
            (p.DistanceToPoint(e.GetBegVertex().GetCartPoint()) <= tolerance &&
             mayBeOne(e.GetBegVertex(), *v)) ||
            (p.DistanceToPoint(e.GetEndVertex().GetCartPoint()) <= tolerance &&
             mayBeOne(e.GetEndVertex(), *v)))
            continue;
        double t = 0.0;
        curve.NearPointProjection(p, t, false);
        MbCartPoint3D q;
        curve.PointOn(t, q);
        if (q.DistanceToPoint(p) <= tolerance && t > t0 && t < t1) on.emplace_back(t, v);
    }
    std::sort(on.begin(), on.end());
    return on;
}

// Cuts the edge of one use at the vertices on it: the use takes the first piece in its own
// direction and new uses of the others follow it in its loop.
void CutEdge(MbCurveEdge& e, const std::vector<std::pair<double, MbVertex*>>& on,
             std::vector<std::pair<MbOrientedEdge*, MbOrientedEdge*>>* cuts) {
    MbOrientedEdge* use = e.GetUse(0);
    MbLoop* loop = use->GetLoop();
    if (!loop) return;
    std::size_t at = 0;
    while (at < loop->GetEdgesCount() && loop->GetOrientedEdge(at) != use) ++at;
    const MbCurve3D& curve = e.GetCurve();
    std::vector<double> ts{curve.GetTMin()};
    std::vector<MbVertex*> vertices{e.IsSameSense() ? &e.GetBegVertex() : &e.GetEndVertex()};
    for (const auto& [t, v] : on) ts.push_back(t), vertices.push_back(v);
    ts.push_back(curve.GetTMax());
    vertices.push_back(e.IsSameSense() ? &e.GetEndVertex() : &e.GetBegVertex());
    // The pieces are held here until the uses hold them: a piece that cannot be made leaves the
    // edge whole, and those made before it go with their curves.
    std::vector<MbRef<MbCurveEdge>> pieces;
    for (std::size_t k = 0; k + 1 < ts.size(); ++k) {
        const MbRef<MbCurve3D> piece(curve.Trimmed(ts[k], ts[k + 1], 1));
        if (!piece) return;
        pieces.emplace_back(new MbCurveEdge(*vertices[k], *vertices[k + 1], *piece, true));
    }
    const bool along = use->IsAlongCurve();
    if (!along) std::reverse(pieces.begin(), pieces.end());
    use->ChangeCurveEdge(*pieces[0], along);
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        auto* next = new MbOrientedEdge(*pieces[k], along);
        loop->InsertEdge(at + k, *next);
        if (cuts) cuts->emplace_back(next, use);
    }
}

} // namespace

namespace {

// The other end of an edge.
MbVertex& OtherEnd(const MbCurveEdge& e, const MbVertex& v) {
    return &e.GetBegVertex() == &v ? e.GetEndVertex() : e.GetBegVertex();
}

// Whether the points of edge b lie within reach of edge a's curve.
bool RunsAlong(const MbCurveEdge& a, const MbCurveEdge& b, double reach) {
    const MbCurve3D &ca = a.GetCurve(), &cb = b.GetCurve();
    for (double f : {0.25, 0.5, 0.75}) {
        MbCartPoint3D p, q;
        cb.PointOn(cb.GetTMin() + f * (cb.GetTMax() - cb.GetTMin()), p);
        double t = 0.0;
        ca.NearPointProjection(p, t, false);
        ca.PointOn(t, q);
        if (!(p.DistanceToPoint(q) <= reach)) return false;
    }
    return true;
}

// Border edges no longer than the tolerance whose ends start two border edges that run along each
// other to one vertex: slivers of the gap between two faces, where one face's loop has a step the
// other's has not. Each is dropped from its loop and its end vertex merged into its start, which
// is noted with how far the merged vertex moved. Slivers that share a vertex are left alone.
void DropSlivers(const std::vector<MbFace*>& faces, double tolerance,
                 std::map<const MbVertex*, double>& moved) {
    // Border edges by vertex, and every edge by vertex.
    std::map<const MbVertex*, std::vector<MbCurveEdge*>> at, all;
    std::vector<MbCurveEdge*> borders;
    std::set<const MbCurveEdge*> seen;
    ForEachOrientedEdge(faces, [&](std::size_t, const MbOrientedEdge& oe) {
        MbCurveEdge& e = oe.GetCurveEdge();
        if (!seen.insert(&e).second) return;
        const bool border = e.GetUsesCount() == 1 && !e.IsPole();
        if (border) borders.push_back(&e);
        const MbVertex* ends[2] = {&e.GetBegVertex(), &e.GetEndVertex()};
        for (int k = 0; k < (ends[0] == ends[1] ? 1 : 2); ++k) {
            all[ends[k]].push_back(&e);
            if (border) at[ends[k]].push_back(&e);
        }
    });
    std::vector<MbCurveEdge*> slivers;
    std::set<const MbVertex*> taken;
    for (MbCurveEdge* s : borders) {
        MbVertex &u = s->GetBegVertex(), &w = s->GetEndVertex();
        const double span = u.GetCartPoint().DistanceToPoint(w.GetCartPoint());
        if (&u == &w || !(span <= tolerance) || taken.count(&u) || taken.count(&w)) continue;
        bool sliver = false;
        for (MbCurveEdge* a : at[&u])
            for (MbCurveEdge* b : at[&w]) {
                if (sliver || a == s || b == s || a == b) continue;
                MbVertex& x = OtherEnd(*a, u);
                sliver = &x == &OtherEnd(*b, w) && &x != &u && &x != &w && RunsAlong(*a, *b, 2.0 * span);
            }
        if (!sliver) continue;
        slivers.push_back(s);
        taken.insert({&u, &w});
    }
    for (MbCurveEdge* s : slivers) {
        MbOrientedEdge* use = s->GetUse(0);
        MbLoop* loop = use ? use->GetLoop() : nullptr;
        if (!loop) continue;
        // The end that more edges meet stays.
        const bool keepEnd = all[&s->GetEndVertex()].size() > all[&s->GetBegVertex()].size();
        MbVertex& u = keepEnd ? s->GetEndVertex() : s->GetBegVertex();
        MbVertex& w = keepEnd ? s->GetBegVertex() : s->GetEndVertex();
        moved[&u] = std::max(moved[&u], u.GetCartPoint().DistanceToPoint(w.GetCartPoint()));
        // The sliver goes last: it holds w until the others have left it.
        for (MbCurveEdge* e : all[&w]) {
            if (e == s) continue;
            if (&e->GetBegVertex() == &w) e->SetBegVertex(u);
            if (&e->GetEndVertex() == &w) e->SetEndVertex(u);
        }
        for (std::size_t i = 0; i < loop->GetEdgesCount(); ++i)
            if (loop->GetOrientedEdge(i) == use) {
                loop->DeleteEdge(i);
                break;
            }
    }
}

// Vertices that edges left alone run through within the tolerance of one of their own ends: a
// cut there would leave a piece no longer than the tolerance, for a loop to use there and back.
// Such a vertex is that end as another face wrote it, a little more than the tolerance off, and is
// merged into it, unless an edge joins the two (a short edge of its own) or it may not move that
// far. Returns whether any vertex was merged.
template <class MayBeOne, class MayMove>
bool MergeNearEnds(const RPArray<MbCurveEdge>& edges, const std::vector<MbCurveEdge*>& alone,
                   const std::vector<std::pair<double, MbVertex*>>& byX, double tolerance, MayBeOne mayBeOne,
                   MayMove mayMove) {
    std::vector<std::pair<MbVertex*, MbVertex*>> merges;
    for (MbCurveEdge* e : alone) {
        const MbCurve3D& curve = e->GetCurve();
        for (const auto& [t, v] : VerticesOn(*e, byX, tolerance, mayBeOne)) {
            const bool first = t - curve.GetTMin() < curve.GetTMax() - t;
            MbVertex& end = first == e->IsSameSense() ? e->GetBegVertex() : e->GetEndVertex();
            MbCartPoint3D q;
            curve.PointOn(t, q);
            if (q.DistanceToPoint(end.GetCartPoint()) <= tolerance) merges.emplace_back(&end, v);
        }
    }
    std::map<MbVertex*, std::vector<MbCurveEdge*>> at;
    for (uint32_t i = 0; i < edges.count && !merges.empty(); ++i) {
        MbCurveEdge* e = edges[i];
        at[&e->GetBegVertex()].push_back(e);
        if (&e->GetEndVertex() != &e->GetBegVertex()) at[&e->GetEndVertex()].push_back(e);
    }
    std::map<MbVertex*, MbVertex*> into;
    const auto root = [&](MbVertex* v) {
        for (auto it = into.find(v); it != into.end(); it = into.find(v)) v = it->second;
        return v;
    };
    bool merged = false;
    for (const auto& [end, v] : merges) {
        MbVertex *a = root(end), *b = root(v);
        std::vector<MbCurveEdge*>& fromB = at[b];
        if (a == b || !mayMove(*a, *b) ||
            std::any_of(fromB.begin(), fromB.end(), [&](MbCurveEdge* e) { return &OtherEnd(*e, *b) == a; }))
            continue;
        for (MbCurveEdge* e : fromB) {
            if (&e->GetBegVertex() == b) e->SetBegVertex(*a);
            if (&e->GetEndVertex() == b) e->SetEndVertex(*a);
        }
        std::vector<MbCurveEdge*>& fromA = at[a];
        fromA.insert(fromA.end(), fromB.begin(), fromB.end());
        at.erase(b);
        into[b] = a;
        merged = true;
    }
    return merged;
}

} // namespace

std::size_t MbFaceShell::Stitch(double tolerance,
                                std::vector<std::pair<MbOrientedEdge*, MbOrientedEdge*>>* cuts,
                                bool bordersOnly) {
    const double size = tolerance > Math3D::lengthEpsilon ? tolerance : Math3D::lengthEpsilon;
    const auto pairKey = [](const MbVertex* a, const MbVertex* b) {
        const auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
        return std::make_pair(std::min(x, y), std::max(x, y));
    };
    // How far the vertices each kept one stands for moved onto it.
    std::map<const MbVertex*, double> moved;
    // The vertices of border edges, each with how far it may move: less than the span of its
    // shortest border edge, so that no such edge shrinks to a point. The ends of every edge stay
    // apart.
    std::map<const MbVertex*, double> reach;
    std::set<std::pair<std::uintptr_t, std::uintptr_t>> ends;
    if (bordersOnly) {
        RPArray<MbCurveEdge> all;
        GetEdgesArray(all);
        for (uint32_t i = 0; i < all.count; ++i) {
            const MbCurveEdge& e = *all[i];
            ends.insert(pairKey(&e.GetBegVertex(), &e.GetEndVertex()));
            if (e.GetUsesCount() != 1 || e.IsPole()) continue;
            const double span =
                e.GetBegVertex().GetCartPoint().DistanceToPoint(e.GetEndVertex().GetCartPoint());
            for (const MbVertex* v : {&e.GetBegVertex(), &e.GetEndVertex()}) {
                auto it = reach.emplace(v, tolerance).first;
                if (span > 0.0) it->second = std::min(it->second, span);
            }
        }
    }
    // The vertices each kept one stands for, so that no two ends of an edge become one.
    std::map<const MbVertex*, std::vector<const MbVertex*>> members;
    const auto mayJoin = [&](const MbVertex* kept, const MbVertex* v, double distance) {
        if (!bordersOnly) return true;
        if (distance >= reach[kept] || distance >= reach[v]) return false;
        const auto& group = members[kept];
        return !ends.count(pairKey(kept, v)) &&
               std::none_of(group.begin(), group.end(),
                            [&](const MbVertex* m) { return ends.count(pairKey(m, v)); });
    };
    // Vertices: each takes the first earlier one within the tolerance, looked for in the cells of
    // that size around it.
    using Cell = std::array<long long, 3>;
    std::map<Cell, std::vector<MbVertex*>> cells;
    std::map<const MbVertex*, MbVertex*> kept;
    RPArray<MbVertex> vertices;
    GetVerticesArray(vertices);
    for (uint32_t i = 0; i < vertices.count; ++i) {
        MbVertex* v = vertices[i];
        const MbCartPoint3D& p = v->GetCartPoint();
        kept[v] = v;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) > 1.0e15 * size ||
            (bordersOnly && !reach.count(v)))
            continue;
        const Cell home = {std::llround(std::floor(p.x / size)), std::llround(std::floor(p.y / size)),
                           std::llround(std::floor(p.z / size))};
        MbVertex* rep = nullptr;
        for (long long dx = -1; dx <= 1 && !rep; ++dx)
            for (long long dy = -1; dy <= 1 && !rep; ++dy)
                for (long long dz = -1; dz <= 1 && !rep; ++dz) {
                    auto it = cells.find({home[0] + dx, home[1] + dy, home[2] + dz});
                    if (it == cells.end()) continue;
                    for (MbVertex* r : it->second)
                        if (const double d = r->GetCartPoint().DistanceToPoint(p);
                            d <= tolerance && mayJoin(r, v, d)) {
                            rep = r;
                            break;
                        }
                }
        if (rep) {
            kept[v] = rep;
            if (bordersOnly) {
                members[rep].push_back(v);
                moved[rep] = std::max(moved[rep], rep->GetCartPoint().DistanceToPoint(p));
            }
        } else {
            cells[home].push_back(v);
        }
    }
    RPArray<MbCurveEdge> edges;
    GetEdgesArray(edges);
    for (uint32_t i = 0; i < edges.count; ++i) {
        MbCurveEdge& e = *edges[i];
        if (MbVertex* rep = kept[&e.GetBegVertex()]; rep != &e.GetBegVertex()) e.SetBegVertex(*rep);
        if (MbVertex* rep = kept[&e.GetEndVertex()]; rep != &e.GetEndVertex()) e.SetEndVertex(*rep);
    }
    // Slivers show once the vertices about them are one; the edges dropped are gone.
    if (bordersOnly) {
        DropSlivers(faces_, tolerance, moved);
        edges.count = 0;
        GetEdgesArray(edges);
    }
    // Border edges are taken for one where their tracks keep as near as their ends came: twice as
    // far as those moved. Pieces cut later keep the tolerance.
    std::map<const MbCurveEdge*, double> spread;
    for (uint32_t i = 0; i < edges.count && bordersOnly; ++i)
        spread[edges[i]] = std::max(kStitchTolerance, 2.0 * std::max(moved[&edges[i]->GetBegVertex()],
                                                                     moved[&edges[i]->GetEndVertex()]));
    const auto trackTolerance = [&](const MbCurveEdge* a, const MbCurveEdge* b) {
        if (!bordersOnly) return tolerance;
        const auto x = spread.find(a), y = spread.find(b);
        return std::max(x == spread.end() ? tolerance : x->second, y == spread.end() ? tolerance : y->second);
    };
    // Edges: a border edge joins an earlier border edge between the same vertices on the same track.
    auto key = [](const MbCurveEdge& e) {
        auto a = reinterpret_cast<std::uintptr_t>(&e.GetBegVertex());
        auto b = reinterpret_cast<std::uintptr_t>(&e.GetEndVertex());
        return std::make_pair(std::min(a, b), std::max(a, b));
    };
    std::size_t joined = 0;
    const auto join = [&] {
        std::map<std::pair<std::uintptr_t, std::uintptr_t>, std::vector<MbCurveEdge*>> borders;
        for (uint32_t i = 0; i < edges.count; ++i) {
            MbCurveEdge* e = edges[i];
            if (e->GetUsesCount() != 1 || e->IsPole()) continue;
            std::vector<MbCurveEdge*>& candidates = borders[key(*e)];
            auto match = std::find_if(candidates.begin(), candidates.end(), [&](MbCurveEdge* b) {
                return b->GetUsesCount() == 1 && SameTrack(*b, *e, std::min(tolerance, trackTolerance(b, e)));
            });
            if (match == candidates.end()) {
                candidates.push_back(e);
                continue;
            }
            const bool flip = &e->GetBegVertex() == &e->GetEndVertex()
                                  ? RunsAgainst(**match, *e)
                                  : &(*match)->GetBegVertex() != &e->GetBegVertex();
            MbOrientedEdge* use = e->GetUse(0);
            use->ChangeCurveEdge(**match, use->GetOrientation() != flip);
            ++joined;
        }
    };
    join();
    // Edges left alone may run through vertices of others, where the faces on their other sides
    // have several edges to their one (a cap bounded by two half circles against the whole circle
    // of a side): they are cut there and joined again. The edges joined are gone.
    std::vector<MbCurveEdge*> alone;
    std::vector<std::pair<double, MbVertex*>> byX;
    // The vertices an edge joins: where vertices were kept apart, each end of a short edge lies
    // nearer the other than the tolerance, and is not taken for it.
    std::set<std::pair<std::uintptr_t, std::uintptr_t>> edgeEnds;
    const auto gather = [&] {
        edges.count = 0;
        GetEdgesArray(edges);
        alone.clear();
        byX.clear();
        edgeEnds.clear();
        std::set<MbVertex*> seen;
        for (uint32_t i = 0; i < edges.count && bordersOnly; ++i)
            edgeEnds.insert(pairKey(&edges[i]->GetBegVertex(), &edges[i]->GetEndVertex()));
        for (uint32_t i = 0; i < edges.count; ++i)
            if (MbCurveEdge* e = edges[i]; e->GetUsesCount() == 1 && !e->IsPole()) {
                alone.push_back(e);
                for (MbVertex* v : {&e->GetBegVertex(), &e->GetEndVertex()})
                    if (seen.insert(v).second) byX.emplace_back(v->GetCartPoint().x, v);
            }
        std::sort(byX.begin(), byX.end());
    };
    const auto mayBeOne = [&](const MbVertex& end, const MbVertex& v) {
        return !edgeEnds.count(pairKey(&end, &v));
    };
    const auto mayMove = [&](const MbVertex& a, const MbVertex& b) {
        if (!bordersOnly) return true;
        const double d = a.GetCartPoint().DistanceToPoint(b.GetCartPoint());
        const auto x = reach.find(&a), y = reach.find(&b);
        return x != reach.end() && y != reach.end() && d < x->second && d < y->second;
    };
    gather();
    if (MergeNearEnds(edges, alone, byX, tolerance, mayBeOne, mayMove)) {
        join();
        gather();
    }
    bool cut = false;
    for (MbCurveEdge* e : alone) {
        const std::vector<std::pair<double, MbVertex*>> on = VerticesOn(*e, byX, tolerance, mayBeOne);
        if (on.empty()) continue;
        CutEdge(*e, on, cuts);
        cut = true;
    }
    if (cut) {
        edges.count = 0;
        GetEdgesArray(edges);
        join();
    }
    closed_ = CheckClosed();
    return joined;
}

void MbFaceShell::Reverse() {
    for (MbFace* face : faces_) face->Reverse();
}

void MbFaceShell::SetShellNames(const MbSNameMaker& names) {
    for (std::size_t i = 0; i < faces_.size(); ++i) faces_[i]->SetName(names.GetName(i));
}

MbFaceShell* MbFaceShell::Duplicate() const {
    auto* copy = new MbFaceShell();
    ShellCopier copier(faces_);
    for (const MbFace* face : faces_) copy->AddFace(*copier.CopyFace(*face));
    copy->closed_ = closed_;
    return copy;
}

void MbFaceShell::Transform(const MbMatrix3D& m) {
    std::set<MbSurface*> surfaces;
    std::set<MbCurve3D*> curves;
    std::set<MbVertex*> vertices;
    for (MbFace* face : faces_) surfaces.insert(&face->GetSurface());
    ForEachOrientedEdge(faces_, [&](std::size_t, const MbOrientedEdge& oe) {
        MbCurveEdge& edge = oe.GetCurveEdge();
        curves.insert(&edge.GetCurve());
        vertices.insert(&edge.GetBegVertex());
        vertices.insert(&edge.GetEndVertex());
    });
    // Curves on surfaces move copies of their surfaces, which may be the faces' own: they go
    // first, while those are still where they were, or they would move twice.
    for (MbCurve3D* c : curves) c->Transform(m);
    for (MbSurface* s : surfaces) s->Transform(m);
    for (MbVertex* v : vertices) v->Transform(m);
}

std::size_t DetachShells(MbFaceShell& shell, RPArray<MbFaceShell>& parts, bool sort) {
    const std::size_t n = shell.GetFacesCount();
    std::vector<MbFace*> faces;
    faces.reserve(n);
    for (std::size_t i = 0; i < n; ++i) faces.push_back(shell.GetFace(i));
    // Union-find over faces joined by a shared edge.
    std::vector<std::size_t> root(n);
    std::iota(root.begin(), root.end(), 0);
    auto find = [&](std::size_t i) {
        while (root[i] != i) i = root[i] = root[root[i]];
        return i;
    };
    // The uses of each edge side by side, from a sorted flat list: every export splits every solid,
    // and a tree node per edge cost a heap allocation each.
    std::vector<std::pair<const MbCurveEdge*, std::size_t>> uses;
    ForEachOrientedEdge(
        faces, [&](std::size_t f, const MbOrientedEdge& oe) { uses.emplace_back(&oe.GetCurveEdge(), f); });
    std::sort(uses.begin(), uses.end());
    for (std::size_t k = 1; k < uses.size(); ++k)
        if (uses[k].first == uses[k - 1].first) {
            std::size_t a = find(uses[k - 1].second), b = find(uses[k].second);
            if (a != b) root[std::max(a, b)] = std::min(a, b);
        }
    // Groups in the order of their first faces; the first group stays.
    std::vector<std::size_t> groupOf(n);
    std::vector<std::size_t> groupOfRoot(n, n);
    std::size_t groups = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t& group = groupOfRoot[find(i)];
        if (group == n) group = groups++;
        groupOf[i] = group;
    }
    if (groups <= 1) return 0;

    // Keep the faces alive while they move between shells.
    for (MbFace* face : faces) face->AddRef();
    while (shell.GetFacesCount() > 0) shell.DeleteFace(shell.GetFacesCount() - 1);
    std::vector<MbFaceShell*> shells{&shell};
    for (std::size_t g = 1; g < groups; ++g) shells.push_back(new MbFaceShell());
    for (std::size_t i = 0; i < n; ++i) {
        shells[groupOf[i]]->AddFace(*faces[i]);
        faces[i]->Release();
    }
    const bool wasClosed = shell.IsClosed();
    for (MbFaceShell* part : shells) part->SetClosed(sort ? part->CheckClosed() : wasClosed);
    for (std::size_t g = 1; g < groups; ++g) parts.Add(shells[g]);
    return groups - 1;
}
