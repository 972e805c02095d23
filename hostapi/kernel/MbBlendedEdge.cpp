#include "hostapi/kernel/MbBlendedEdge.h"

#include "hostapi/kernel/CurveSampling.h"
#include "hostapi/kernel/MbNurbs3D.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The spine's samples projected onto a surface, interpolated at the spine's parameters.
MbNurbs3D* ContactCurve(const MbSurface& surface, const SArray<MbCartPoint3D>& centres, const SArray<double>& params,
                        bool closed) {
    SArray<MbCartPoint3D> contacts(centres.count, 1);
    for (std::uint32_t i = 0; i < centres.count; ++i) {
        double u = 0.0, v = 0.0;
        if (!surface.NearPointProjection(centres[i], u, v, true)) return nullptr;
        MbCartPoint3D p;
        surface.PointOn(u, v, p);
        contacts.Add(p);
    }
    auto curve = std::make_unique<MbNurbs3D>();
    return curve->CreateNURBS4(contacts, params, closed) ? curve.release() : nullptr;
}

} // namespace

MbBlendedEdge::MbBlendedEdge(const MbEvolutionSurface& pipe, bool reversed)
    : pipe_(AddRefItem(const_cast<MbEvolutionSurface*>(&pipe))), reversed_(reversed) {}

MbBlendedEdge::MbBlendedEdge(const MbBlendedEdge& other)
    : MbSurface(other), pipe_(AddRefItem(static_cast<MbEvolutionSurface*>(other.pipe_->Duplicate()))),
      reversed_(other.reversed_) {}

MbBlendedEdge::~MbBlendedEdge() {
    ReleaseItem(pipe_);
}

void MbBlendedEdge::DeriveU(double u, double v, MbVector3D& d) const {
    pipe_->DeriveU(U(u), v, d);
    if (reversed_) d = d * -1.0;
}

void MbBlendedEdge::DeriveUV(double u, double v, MbVector3D& d) const {
    pipe_->DeriveUV(U(u), v, d);
    if (reversed_) d = d * -1.0;
}

MbBlendedEdge* MbBlendedEdge::Create(const MbSurface& surface0, const MbSurface& surface1, const MbCurve3D& spine,
                                     double range0) {
    return Make(surface0, &surface1, spine, range0);
}

MbBlendedEdge* MbBlendedEdge::Create(const MbSurface& surface0, const MbCurve3D& spine, double range0) {
    return Make(surface0, nullptr, spine, range0);
}

MbBlendedEdge* MbBlendedEdge::Make(const MbSurface& surface0, const MbSurface* surface1, const MbCurve3D& spine,
                                   double range0) {
    const double radius = std::fabs(range0);
    if (!(radius > Math3D::lengthEpsilon)) return nullptr;
    SArray<MbCartPoint3D> centres;
    SArray<double> params;
    bool closed = false;
    if (!CrtIntrpltnPr(3, Math3D::lengthEpsilon, spine, centres, params, closed)) return nullptr;
    MbRef<MbNurbs3D> first(ContactCurve(surface0, centres, params, closed));
    if (!first) return nullptr;
    // Without a second support the ball's whole turn from the first contact.
    double turn = surface1 ? 0.0 : Math::PI2;
    if (surface1) {
        MbRef<MbNurbs3D> second(ContactCurve(*surface1, centres, params, closed));
        if (!second) return nullptr;
        // The widest turn from the first contact to the second, signed about the spine's tangent.
        for (std::uint32_t i = 0; i < params.count; ++i) {
            MbCartPoint3D a, b;
            first->PointOn(params[i], a);
            second->PointOn(params[i], b);
            const MbVector3D t = spine.Tangent(params[i]);
            MbVector3D x = a - centres[i], y = b - centres[i];
            x = x - t * (x * t), y = y - t * (y * t);
            if (x.Length() < Math3D::lengthEpsilon || y.Length() < Math3D::lengthEpsilon) return nullptr;
            const double angle = std::atan2((x | y) * t, x * y);
            if (std::fabs(angle) > std::fabs(turn)) turn = angle;
        }
    }
    if (std::fabs(turn) < Math3D::angleEpsilon) return nullptr;
    MbRef<MbEvolutionSurface> pipe(new MbEvolutionSurface(radius, std::min(0.0, turn), std::max(0.0, turn),
                                                          spine.GetTMin(), spine.GetTMax(), spine, *first, true,
                                                          true));
    // The pipe's normal points away from the spine; a ball on the positive side of the first
    // support wants it towards the spine.
    return new MbBlendedEdge(*pipe, range0 > 0.0);
}
