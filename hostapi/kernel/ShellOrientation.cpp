#include "hostapi/kernel/ShellOrientation.h"

#include "hostapi/kernel/ShellSide.h"
#include "hostapi/kernel/occt/OcctBridge.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

// Every use of an edge: its face and the way the face runs it.
using EdgeUses = std::map<const MbCurveEdge*, std::vector<std::pair<std::size_t, bool>>>;

EdgeUses CollectUses(const MbFaceShell& shell) {
    EdgeUses uses;
    for (std::size_t f = 0; f < shell.GetFacesCount(); ++f) {
        const MbFace& face = *shell.GetFace(f);
        for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
            for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                const MbOrientedEdge& use = *face.GetLoop(l)->GetOrientedEdge(e);
                uses[&use.GetCurveEdge()].emplace_back(f, use.GetOrientation());
            }
    }
    return uses;
}

// The edge-connected parts of a shell, each face with whether it runs its shared edges against
// the part's first face (and so must turn to agree with it).
struct Parts {
    std::vector<std::vector<std::size_t>> faces;
    std::vector<int> turn;
    std::vector<bool> closed;
};

Parts ConnectedParts(const MbFaceShell& shell, const EdgeUses& uses) {
    // Each face's neighbours in the order of its own loops, not of the edges' addresses: where the
    // faces of a part disagree, the first face to reach another decides, and that must be the same
    // in every run.
    const std::size_t n = shell.GetFacesCount();
    std::vector<std::vector<std::pair<std::size_t, bool>>> neighbours(n);
    for (std::size_t f = 0; f < n; ++f) {
        const MbFace& face = *shell.GetFace(f);
        for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
            for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                const auto& list = uses.at(&face.GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge());
                if (list.size() != 2 || list[0].first == list[1].first) continue;
                const auto& other = list[0].first == f ? list[1] : list[0];
                neighbours[f].emplace_back(other.first, list[0].second == list[1].second);
            }
    }
    Parts parts;
    parts.turn.assign(n, -1);
    std::vector<std::size_t> part(n);
    for (std::size_t start = 0; start < n; ++start) {
        if (parts.turn[start] >= 0) continue;
        parts.turn[start] = 0;
        part[start] = parts.faces.size();
        parts.faces.emplace_back(1, start);
        std::vector<std::size_t> stack{start};
        while (!stack.empty()) {
            const std::size_t f = stack.back();
            stack.pop_back();
            for (const auto& [g, same] : neighbours[f])
                if (parts.turn[g] < 0) {
                    parts.turn[g] = parts.turn[f] ^ int(same);
                    part[g] = parts.faces.size() - 1;
                    stack.push_back(g);
                    parts.faces.back().push_back(g);
                }
        }
    }
    // A part bounds a volume when each of its edges but the poles is used twice.
    parts.closed.assign(parts.faces.size(), true);
    for (const auto& [edge, list] : uses)
        if (list.size() != 2 && !edge->IsPole()) parts.closed[part[list.front().first]] = false;
    return parts;
}

// A new shell of the faces of a part of a shell.
MbFaceShell* PartShell(const MbFaceShell& shell, const std::vector<std::size_t>& faces) {
    auto* alone = new MbFaceShell;
    for (std::size_t f : faces) alone->AddFace(*shell.GetFace(f));
    return alone;
}

// The volume a part of a shell bounds, signed by the way its faces point; false when it does not
// convert.
bool PartVolume(const MbFaceShell& shell, const std::vector<std::size_t>& faces, double& volume) {
    MbSolid measured(PartShell(shell, faces), nullptr);
    return OcctBridge::RoughVolume(measured, volume);
}

// Whether a closed part of a shell faces inward, where its own faces tell it surely.
std::optional<bool> PartPointsInward(const MbFaceShell& shell, const std::vector<std::size_t>& faces) {
    std::vector<const MbFace*> partFaces;
    for (std::size_t f : faces) partFaces.push_back(shell.GetFace(f));
    return FacesPointInward(partFaces);
}

// Whether a closed part of a shell faces inward: where its faces do not tell, a far point
// classifies as inside it, which costs a ray rather than the integration of its volume.
bool PartInsideOut(const MbFaceShell& shell, const std::vector<std::size_t>& faces) {
    if (const std::optional<bool> inward = PartPointsInward(shell, faces)) return *inward;
    return OcctBridge::IsInsideOut(MbSolid(PartShell(shell, faces), nullptr));
}

void TurnPart(MbFaceShell& shell, const std::vector<std::size_t>& faces) {
    for (std::size_t f : faces) shell.GetFace(f)->Reverse();
}

} // namespace

std::size_t OrientFaces(MbSolid& solid) {
    MbFaceShell* shell = solid.GetShell();
    if (!shell) return 0;
    const EdgeUses uses = CollectUses(*shell);
    Parts parts = ConnectedParts(*shell, uses);
    for (std::size_t f = 0; f < parts.turn.size(); ++f)
        if (parts.turn[f] == 1) shell->GetFace(f)->Reverse();
    for (std::size_t k = 0; k < parts.faces.size(); ++k) {
        if (!parts.closed[k] || !PartInsideOut(*shell, parts.faces[k])) continue;
        TurnPart(*shell, parts.faces[k]);
        for (std::size_t f : parts.faces[k]) parts.turn[f] ^= 1;
    }
    return std::size_t(std::count(parts.turn.begin(), parts.turn.end(), 1));
}

namespace {

// Whether the one closed part of a shell points inward, where the shell has no other and the part's
// faces tell it surely; k is then that part.
std::optional<bool> SoleClosedPartInward(const MbFaceShell& shell, const Parts& parts, std::size_t& k) {
    if (std::count(parts.closed.begin(), parts.closed.end(), true) != 1) return {};
    k = std::size_t(std::find(parts.closed.begin(), parts.closed.end(), true) - parts.closed.begin());
    return PartPointsInward(shell, parts.faces[k]);
}

} // namespace

std::optional<bool> SolidPointsInward(const MbSolid& solid) {
    const MbFaceShell* shell = solid.GetShell();
    if (!shell) return {};
    const Parts parts = ConnectedParts(*shell, CollectUses(*shell));
    std::size_t k = 0;
    return parts.faces.size() == 1 ? SoleClosedPartInward(*shell, parts, k) : std::nullopt;
}

std::size_t OrientShells(MbSolid& solid) {
    MbFaceShell* shell = solid.GetShell();
    if (!shell) return 0;
    const Parts parts = ConnectedParts(*shell, CollectUses(*shell));
    // One closed part alone bounds the solid: it only has to point outward. Where its faces do not
    // tell, a ray does: a volume by a fixed rule may take the wrong sign on a small part (a lens
    // whose rim turns sharply in a face's parameters).
    if (std::count(parts.closed.begin(), parts.closed.end(), true) == 1) {
        const std::size_t k =
            std::size_t(std::find(parts.closed.begin(), parts.closed.end(), true) - parts.closed.begin());
        const bool inward = PartInsideOut(*shell, parts.faces[k]);
        if (inward) TurnPart(*shell, parts.faces[k]);
        return inward ? 1 : 0;
    }
    std::vector<double> volumes(parts.faces.size(), 0.0);
    std::size_t outer = parts.faces.size();
    for (std::size_t k = 0; k < parts.faces.size(); ++k) {
        if (!parts.closed[k] || !PartVolume(*shell, parts.faces[k], volumes[k])) continue;
        if (outer == parts.faces.size() || std::fabs(volumes[k]) > std::fabs(volumes[outer])) outer = k;
    }
    std::size_t turned = 0;
    for (std::size_t k = 0; k < parts.faces.size(); ++k) {
        if (!parts.closed[k] || volumes[k] == 0.0 || (k == outer) == (volumes[k] > 0.0)) continue;
        TurnPart(*shell, parts.faces[k]);
        ++turned;
    }
    return turned;
}

namespace {

// Boxes around a closed shell: one from points of its edges and of its faces' surfaces over the
// parameters their loops reach, widened by a tenth of its size for what the samples miss between
// them, which holds the shell; one from the points of its edges alone, which the shell holds; empty
// boxes (low above high) for an open shell.
struct Box {
    MbCartPoint3D low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    void Add(const MbCartPoint3D& p) {
        low = MbCartPoint3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = MbCartPoint3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    bool Within(const Box& other) const {
        return low.x >= other.low.x && low.y >= other.low.y && low.z >= other.low.z &&
               high.x <= other.high.x && high.y <= other.high.y && high.z <= other.high.z;
    }
};

struct ShellBoxes {
    Box around, edges;
};

ShellBoxes ShellBox(const MbFaceShell& shell) {
    ShellBoxes boxes;
    Box& box = boxes.around;
    if (!shell.IsClosed()) return boxes;
    constexpr int samples = 8;
    for (std::size_t f = 0; f < shell.GetFacesCount(); ++f) {
        const MbFace& face = *shell.GetFace(f);
        double u[2] = {HUGE_VAL, -HUGE_VAL}, v[2] = {HUGE_VAL, -HUGE_VAL};
        for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
            for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                const MbOrientedEdge& use = *face.GetLoop(l)->GetOrientedEdge(e);
                const MbCurve3D& curve = use.GetCurveEdge().GetCurve();
                const MbCurve* curve2D = use.GetCurve2D();
                for (int k = 0; k <= samples; ++k) {
                    MbCartPoint3D p;
                    curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * k / samples, p);
                    box.Add(p);
                    boxes.edges.Add(p);
                    if (!curve2D) continue;
                    MbCartPoint q;
                    curve2D->PointOn(
                        curve2D->GetTMin() + (curve2D->GetTMax() - curve2D->GetTMin()) * k / samples, q);
                    u[0] = std::min(u[0], q.x), u[1] = std::max(u[1], q.x);
                    v[0] = std::min(v[0], q.y), v[1] = std::max(v[1], q.y);
                }
            }
        if (!(u[0] <= u[1] && v[0] <= v[1])) continue;
        for (int i = 0; i <= samples; ++i)
            for (int j = 0; j <= samples; ++j) {
                MbCartPoint3D p;
                face.GetSurface().PointOn(u[0] + (u[1] - u[0]) * i / samples,
                                          v[0] + (v[1] - v[0]) * j / samples, p);
                box.Add(p);
            }
    }
    const MbVector3D margin = (box.high - box.low) * 0.1;
    box.low = box.low - margin, box.high = box.high + margin;
    return boxes;
}

} // namespace

void GatherCavities(std::vector<MbRef<MbSolid>>& bodies) {
    if (bodies.size() < 2) return;
    // Only bodies whose edges lie in another's box are worth classifying: a cavity's own box, from
    // its surfaces over the parameters their loops reach, may stand out of the body around it (the
    // bend of a pipe swept inside a wall).
    std::vector<ShellBoxes> boxes;
    for (const MbRef<MbSolid>& body : bodies) boxes.push_back(ShellBox(*body->GetShell()));
    std::vector<bool> involved(bodies.size(), false);
    for (std::size_t i = 0; i < bodies.size(); ++i)
        for (std::size_t j = 0; j < bodies.size(); ++j)
            if (i != j && boxes[i].edges.low.x <= boxes[i].edges.high.x &&
                boxes[i].edges.Within(boxes[j].around))
                involved[i] = involved[j] = true;
    std::vector<const MbSolid*> solids;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (involved[i]) solids.push_back(bodies[i].get()), at.push_back(i);
    if (solids.empty()) return;
    const std::vector<int> enclosing = OcctBridge::EnclosingSolids(solids);
    std::vector<int> parent(bodies.size(), -1);
    for (std::size_t k = 0; k < at.size(); ++k)
        if (enclosing[k] >= 0) parent[at[k]] = int(at[std::size_t(enclosing[k])]);
    // Depth: how many shells lie around a body's. An odd depth is a cavity of its parent.
    std::vector<int> depth(bodies.size(), -1);
    const auto depthOf = [&](std::size_t i) {
        int d = 0;
        for (int at = parent[i]; at >= 0 && d <= int(bodies.size()); at = parent[std::size_t(at)]) ++d;
        return d;
    };
    for (std::size_t i = 0; i < bodies.size(); ++i) depth[i] = depthOf(i);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (depth[i] % 2 == 0 || !bodies[i]) continue;
        MbFaceShell& cavity = *bodies[i]->GetShell();
        cavity.Reverse();
        bodies[std::size_t(parent[i])]->GetShell()->UnionWith(cavity);
        bodies[i] = MbRef<MbSolid>();
    }
}
