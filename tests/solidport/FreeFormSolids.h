#pragma once

// Solids with faces on free-form surfaces for the exchange tests, each with its volume in closed
// form: a profile with a cubic Bezier side moved along a line (faces on extrusions) and turned a
// quarter and a whole turn about an axis (faces on revolutions; seams on the whole turn), the
// moved profile with the edges of its curved face made intersections of the face's surfaces, and
// a box with one edge rounded by a rolling-ball blend.

#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbOffsetSurface.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/ProfileSolids.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace free_form {

inline constexpr double kPi = 3.14159265358979323846;

// The integral of f(x, y) dy along the profile (counter-clockwise), exact for the polynomial
// integrands used here: Gauss-Legendre with 5 points on every segment, the Bezier sides by
// their Bernstein form.
inline double ProfileIntegral(const std::vector<ProfileCorner>& profile,
                              const std::function<double(double, double)>& f) {
    static const std::array<double, 5> nodes = {0.0, -0.5384693101056831, 0.5384693101056831,
                                                -0.9061798459386640, 0.9061798459386640};
    static const std::array<double, 5> weights = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                                  0.2369268850561891, 0.2369268850561891};
    double sum = 0.0;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        std::vector<MbCartPoint> poles = {profile[i].point};
        poles.insert(poles.end(), profile[i].poles.begin(), profile[i].poles.end());
        poles.push_back(profile[(i + 1) % profile.size()].point);
        const int n = int(poles.size()) - 1;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const double t = 0.5 * (nodes[k] + 1.0);
            double x = 0.0, y = 0.0, dy = 0.0;
            for (int j = 0; j <= n; ++j) {
                const double basis = std::tgamma(n + 1) / (std::tgamma(j + 1) * std::tgamma(n - j + 1)) *
                                     std::pow(t, j) * std::pow(1.0 - t, n - j);
                x += basis * poles[std::size_t(j)].x;
                y += basis * poles[std::size_t(j)].y;
                if (j < n) {
                    const double lower = std::tgamma(n) / (std::tgamma(j + 1) * std::tgamma(n - j)) *
                                         std::pow(t, j) * std::pow(1.0 - t, n - 1 - j);
                    dy += n * lower * (poles[std::size_t(j) + 1].y - poles[std::size_t(j)].y);
                }
            }
            sum += 0.5 * weights[k] * f(x, y) * dy;
        }
    }
    return sum;
}

// The area the profile bounds (Green: the integral of x dy).
inline double ProfileArea(const std::vector<ProfileCorner>& profile) {
    return ProfileIntegral(profile, [](double x, double) { return x; });
}

// The profile's moment about the y axis, the integral of x over its area (of x^2 / 2 dy).
inline double ProfileMoment(const std::vector<ProfileCorner>& profile) {
    return ProfileIntegral(profile, [](double x, double) { return 0.5 * x * x; });
}

// A counter-clockwise profile with one cubic Bezier side; x from 10 to 45.
inline std::vector<ProfileCorner> BulgedProfile() {
    return {{MbCartPoint(10, 0)},
            {MbCartPoint(30, 0), 0.0, {MbCartPoint(45, 10), MbCartPoint(22, 28)}},
            {MbCartPoint(30, 40)},
            {MbCartPoint(10, 40)}};
}

inline MbPlacement3D Place() {
    return MbPlacement3D(MbCartPoint3D(3, -2, 7), MbVector3D(1, 2, 2), MbVector3D(2, -1, 0));
}

// The edges of the faces on the given kind of surface made intersections of their two faces'
// surfaces, with the faces' 2D curves.
inline MbSolid* WithIntersectionEdges(MbSolid* solid, MbeSpaceType kind) {
    if (!solid) return nullptr;
    std::map<MbCurveEdge*, std::vector<const MbOrientedEdge*>> uses;
    for (std::size_t f = 0; f < solid->GetFacesCount(); ++f) {
        const MbFace& face = *solid->GetFace(f);
        for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
            for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                const MbOrientedEdge* use = face.GetLoop(l)->GetOrientedEdge(e);
                uses[&use->GetCurveEdge()].push_back(use);
            }
    }
    for (auto& [edge, list] : uses) {
        if (list.size() != 2 || list[0]->GetFace() == list[1]->GetFace()) continue;
        if (list[1]->GetFace()->GetSurface().IsA() == kind) std::swap(list[0], list[1]);
        const MbFace &one = *list[0]->GetFace(), &two = *list[1]->GetFace();
        if (one.GetSurface().IsA() != kind || !list[0]->GetCurve2D() || !list[1]->GetCurve2D()) continue;
        auto* curve = new MbSurfaceIntersectionCurve(one.GetSurface(), two.GetSurface());
        if (curve->Init(edge->GetCurve(), list[0]->GetCurve2D(), list[1]->GetCurve2D(), 0))
            edge->ChangeCurve(*curve);
        else
            delete curve;
    }
    return solid;
}

// The faces on the given kind of surface put on an offset of their surface by nothing: the same
// points at the same parameters, on a surface of another kind.
inline MbSolid* OnOffsets(MbSolid* solid, MbeSpaceType kind) {
    if (!solid) return nullptr;
    for (std::size_t f = 0; f < solid->GetFacesCount(); ++f) {
        MbFace& face = *solid->GetFace(f);
        if (face.GetSurface().IsA() == kind)
            face.ChangeCarrier(face.GetSurface(), *new MbOffsetSurface(face.GetSurface(), 0.0, true));
    }
    return solid;
}

struct Solid {
    const char* name;
    std::function<MbSolid*()> make;
    double volume;
    // Edges that go out as B-splines along free-form faces.
    bool splineEdges;
    // Edges that are intersections of their faces' surfaces.
    bool intersections;
    // Edges whose two 2D curves lie on one face (whole turns).
    bool seams;
    // A face on an offset surface.
    bool offset = false;
};

inline std::vector<Solid> Solids() {
    const double h = 12, a = 20, b = 30, c = 10, f = 4;
    const std::vector<ProfileCorner> profile = BulgedProfile();
    const double area = ProfileArea(profile), moment = ProfileMoment(profile);
    return {
        {"moved", [=] { return CreateExtrudedSolid(Place(), profile, h); }, area * h, true, false, false},
        {"moved with intersections",
         [=] { return WithIntersectionEdges(CreateExtrudedSolid(Place(), profile, h), st_ExtrusionSurface); },
         area * h, true, true, false},
        {"moved on an offset",
         [=] { return OnOffsets(CreateExtrudedSolid(Place(), profile, h), st_ExtrusionSurface); }, area * h,
         true, false, false, true},
        {"quarter turn", [=] { return CreateRevolvedSolid(Place(), profile, kPi / 2); }, kPi / 2 * moment,
         true, false, false},
        {"quarter turn with intersections",
         [=] {
             return WithIntersectionEdges(CreateRevolvedSolid(Place(), profile, kPi / 2),
                                          st_RevolutionSurface);
         },
         kPi / 2 * moment, true, true, false},
        {"whole turn", [=] { return CreateRevolvedSolid(Place(), profile, 2 * kPi); }, 2 * kPi * moment, true,
         false, true},
        {"rounded box", [=] { return CreateFilletedBoxSolid(Place(), a, b, c, f); },
         a * b * c - (1 - kPi / 4) * f * f * b, false, false, false},
    };
}

} // namespace free_form
