#include "hostapi/kernel/ShellOrientation.h"

#include "hostapi/kernel/occt/OcctBridge.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

std::size_t OrientFaces(MbSolid& solid) {
    MbFaceShell* shell = solid.GetShell();
    if (!shell) return 0;
    const std::size_t n = shell->GetFacesCount();
    // Every use of an edge: its face and the way the face runs it.
    std::map<const MbCurveEdge*, std::vector<std::pair<std::size_t, bool>>> uses;
    for (std::size_t f = 0; f < n; ++f) {
        const MbFace& face = *shell->GetFace(f);
        for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
            for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                const MbOrientedEdge& use = *face.GetLoop(l)->GetOrientedEdge(e);
                uses[&use.GetCurveEdge()].emplace_back(f, use.GetOrientation());
            }
    }
    std::vector<std::vector<std::pair<std::size_t, bool>>> neighbours(n); // face, whether it must turn relative
    for (const auto& [edge, list] : uses)
        if (list.size() == 2 && list[0].first != list[1].first) {
            const bool same = list[0].second == list[1].second;
            neighbours[list[0].first].emplace_back(list[1].first, same);
            neighbours[list[1].first].emplace_back(list[0].first, same);
        }
    // Each edge-connected part keeps its first face as it is.
    std::vector<int> turn(n, -1);
    std::vector<std::vector<std::size_t>> parts;
    for (std::size_t start = 0; start < n; ++start) {
        if (turn[start] >= 0) continue;
        turn[start] = 0;
        parts.emplace_back(1, start);
        std::vector<std::size_t> stack{start};
        while (!stack.empty()) {
            const std::size_t f = stack.back();
            stack.pop_back();
            for (const auto& [g, same] : neighbours[f])
                if (turn[g] < 0) {
                    turn[g] = turn[f] ^ int(same);
                    stack.push_back(g);
                    parts.back().push_back(g);
                }
        }
    }
    for (std::size_t f = 0; f < n; ++f)
        if (turn[f] == 1) shell->GetFace(f)->Reverse();
    // A part bounds a volume when each of its edges but the poles is used twice; it is turned
    // outward.
    std::vector<std::size_t> part(n);
    for (std::size_t k = 0; k < parts.size(); ++k)
        for (std::size_t f : parts[k]) part[f] = k;
    std::vector<bool> closed(parts.size(), true);
    for (const auto& [edge, list] : uses)
        if (list.size() != 2 && !edge->IsPole()) closed[part[list.front().first]] = false;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (!closed[k]) continue;
        auto* alone = new MbFaceShell;
        for (std::size_t f : parts[k]) alone->AddFace(*shell->GetFace(f));
        MbSolid measured(alone, nullptr);
        double volume = 0.0, area = 0.0;
        if (!OcctBridge::MassProperties(measured, volume, area) || !(volume < 0.0)) continue;
        for (std::size_t f : parts[k]) {
            shell->GetFace(f)->Reverse();
            turn[f] ^= 1;
        }
    }
    return std::size_t(std::count(turn.begin(), turn.end(), 1));
}
