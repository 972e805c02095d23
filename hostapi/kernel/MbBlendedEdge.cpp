/*
 * Builds and evaluates the blend surface between two supports, or around one. Make samples the
 * spine, projects the samples onto each support, fits the contact curves and measures the turn
 * between them before it creates the pipe. Evaluation then takes one of two paths: with no second_
 * it forwards to the pipe, with the sign of u adjusted, and with second_ set it computes a conic
 * section directly. Both paths share the pipe's spine, first contact curve and parameter range.
 */
#include "hostapi/kernel/MbBlendedEdge.h"

#include "hostapi/kernel/CurveSampling.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/NearPoint.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The spine's samples projected onto a surface, interpolated at the spine's parameters. Each
// sample is projected from the foot of the one before.
MbNurbs3D* ContactCurve(const MbSurface& surface, const SArray<MbCartPoint3D>& centres, const SArray<double>& params,
                        bool closed) {
    SArray<MbCartPoint3D> contacts(centres.count, 1);
    NearestPointWalk walk(surface, true);
    double u = 0.0, v = 0.0;
    for (std::uint32_t i = 0; i < centres.count; ++i) {
        // One failed projection gives up the whole curve, since the contacts must pair one to one
        // with params. The feet in u and v carry over between rounds.
        if (!walk.Next(centres[i], u, v)) return nullptr;
        MbCartPoint3D p;
        surface.PointOn(u, v, p);
        contacts.Add(p);
    }
    auto curve = std::make_unique<MbNurbs3D>();
    // The unique_ptr frees the curve when the fit fails; otherwise the caller takes it over.
    return curve->CreateNURBS4(contacts, params, closed) ? curve.release() : nullptr;
}

} // namespace

MbBlendedEdge::MbBlendedEdge(const MbEvolutionSurface& pipe, bool reversed)
    : pipe_(AddRefItem(const_cast<MbEvolutionSurface*>(&pipe))), reversed_(reversed) {}

// Both the pipe and the second contact are duplicated, so transforming the copy leaves the source
// where it is.
MbBlendedEdge::MbBlendedEdge(const MbBlendedEdge& other)
    : MbSurface(other), pipe_(AddRefItem(static_cast<MbEvolutionSurface*>(other.pipe_->Duplicate()))),
      reversed_(other.reversed_), second_(other.second_ ? AddRefItem(other.second_->Duplicate()) : nullptr),
      radius1_(other.radius1_), turn_(other.turn_) {}

MbBlendedEdge::~MbBlendedEdge() {
    ReleaseItem(pipe_);
    ReleaseItem(second_);
}

// Needs second_ and a nonzero turn_. Order 0 returns the point as a vector from the origin, which
// lets callers subtract sections directly for differences.
MbVector3D MbBlendedEdge::Conic(double u, double v, int order) const {
    const MbCurve3D& spine = pipe_->GetSpine();
    MbCartPoint3D c, a, b;
    spine.PointOn(v, c);
    pipe_->GetZeroCurve().PointOn(v, a);
    second_->PointOn(v, b);
    // The contacts from the spine, in the section; P - C = l x + m y lies on both tangent lines:
    // (P - C) . x = x . x and (P - C) . y = y . y.
    const MbVector3D t = spine.Tangent(v);
    // Fitted contacts can lie slightly off the section plane, so the part along the tangent is
    // removed from both.
    MbVector3D x(c, a), y(c, b);
    x = x - t * (x * t), y = y - t * (y * t);
    const double xx = x * x, yy = y * y, xy = x * y, det = xx * yy - xy * xy;
    // Solves the two line equations for l and m. For x = (1, 0) and y = (0, 2), det is 4, l and m
    // are both 1, and P - C is (1, 2). Parallel x and y make det zero, which is why Make turns
    // away a half turn.
    const MbVector3D p = x * (yy * (xx - xy) / det) + y * (xx * (yy - xy) / det);
    // Half-angle formula for cos(a/2): a right angle has xy = 0 and gives w = 0.7071. The max
    // keeps rounding from passing a negative number to the root.
    const double w = std::sqrt(std::max(0.0, 0.5 * (1.0 + xy / std::sqrt(xx * yy))));
    // q is 0 at the first contact and 1 at the second, whatever the sign of the turn. dq carries
    // the derivatives from q back to u.
    const double q = U(u) / turn_, dq = (reversed_ ? -1.0 : 1.0) / turn_;
    // Each row holds a basis function's value and its first and second derivatives in q.
    const double b0[3] = {(1 - q) * (1 - q), -2 * (1 - q), 2}, b1[3] = {2 * q * (1 - q), 2 - 4 * q, -4},
                 b2[3] = {q * q, 2 * q, 2};
    MbVector3D n[3];
    double d[3];
    for (int k = 0; k < 3; ++k) n[k] = x * b0[k] + p * (w * b1[k]) + y * b2[k], d[k] = b0[k] + w * b1[k] + b2[k];
    const MbVector3D e0 = n[0] / d[0];
    if (order == 0) return MbVector3D(c) + e0;
    // Quotient rule solved step by step: n = e d gives n' = e' d + e d', so each derivative of e
    // uses the lower ones already found.
    const MbVector3D e1 = (n[1] - e0 * d[1]) / d[0];
    if (order == 1) return e1 * dq;
    return (n[2] - e1 * (2 * d[1]) - e0 * d[2]) / d[0] * (dq * dq);
}

void MbBlendedEdge::PointOn(double u, double v, MbCartPoint3D& p) const {
    if (second_)
        p = MbCartPoint3D() + Conic(u, v, 0);
    else
        pipe_->PointOn(U(u), v, p);
}

void MbBlendedEdge::DeriveU(double u, double v, MbVector3D& d) const {
    if (second_) {
        d = Conic(u, v, 1);
        return;
    }
    pipe_->DeriveU(U(u), v, d);
    // The chain rule brings one factor of -1 for each derivative in u, so DeriveUU needs no change
    // of sign.
    if (reversed_) d = d * -1.0;
}

void MbBlendedEdge::DeriveUU(double u, double v, MbVector3D& d) const {
    if (second_)
        d = Conic(u, v, 2);
    else
        pipe_->DeriveUU(U(u), v, d);
}

// Along the spine the conic is differenced, as the pipe is.
void MbBlendedEdge::DeriveV(double u, double v, MbVector3D& d) const {
    if (!second_) return pipe_->DeriveV(U(u), v, d);
    // A hundred-thousandth of the v range: a spine over [0, 100] steps by 0.001. At the ends of
    // the range the spine and contacts are evaluated slightly beyond it.
    const double h = Step();
    d = (Conic(u, v + h, 0) - Conic(u, v - h, 0)) / (2.0 * h);
}

void MbBlendedEdge::DeriveVV(double u, double v, MbVector3D& d) const {
    if (!second_) return pipe_->DeriveVV(U(u), v, d);
    const double h = Step();
    d = (Conic(u, v + h, 0) - Conic(u, v, 0) * 2.0 + Conic(u, v - h, 0)) / (h * h);
}

void MbBlendedEdge::DeriveUV(double u, double v, MbVector3D& d) const {
    if (second_) {
        const double h = Step();
        d = (Conic(u, v + h, 1) - Conic(u, v - h, 1)) / (2.0 * h);
        return;
    }
    pipe_->DeriveUV(U(u), v, d);
    if (reversed_) d = d * -1.0;
}

// A circular blend is its pipe's, looked at once.
void MbBlendedEdge::Explore(double u, double v, MbCartPoint3D& p, MbVector3D d[5], bool second) const {
    if (second_) return MbSurface::Explore(u, v, p, d, second);
    pipe_->Explore(U(u), v, p, d, second);
    if (!reversed_) return;
    d[0] = d[0] * -1.0;
    if (second) d[3] = d[3] * -1.0;
}

void MbBlendedEdge::Transform(const MbMatrix3D& m) {
    pipe_->Transform(m);
    // The second contact is not part of the pipe and must move with it, or the conic would join
    // curves in different places.
    if (second_) second_->Transform(m);
}

MbBlendedEdge* MbBlendedEdge::Create(const MbSurface& surface0, const MbSurface& surface1, const MbCurve3D& spine,
                                     double range0, double range1) {
    return Make(surface0, &surface1, spine, range0, range1);
}

MbBlendedEdge* MbBlendedEdge::Create(const MbSurface& surface0, const MbCurve3D& spine, double range0) {
    return Make(surface0, nullptr, spine, range0, range0);
}

MbBlendedEdge* MbBlendedEdge::Make(const MbSurface& surface0, const MbSurface* surface1, const MbCurve3D& spine,
                                   double range0, double range1) {
    const double radius = std::fabs(range0);
    // Written as a negated comparison so that a NaN range is refused too.
    if (!(radius > Math3D::lengthEpsilon)) return nullptr;
    SArray<MbCartPoint3D> centres;
    SArray<double> params;
    bool closed = false;
    // centres and params run in parallel: index i names one spine sample in both.
    if (!CrtIntrpltnPr(3, Math3D::lengthEpsilon, spine, centres, params, closed)) return nullptr;
    MbRef<MbNurbs3D> first(ContactCurve(surface0, centres, params, closed));
    if (!first) return nullptr;
    // Without a second support the ball's whole turn from the first contact.
    double turn = surface1 ? 0.0 : Math::PI2;
    MbRef<MbNurbs3D> second;
    if (surface1) {
        second = MbRef<MbNurbs3D>(ContactCurve(*surface1, centres, params, closed));
        if (!second) return nullptr;
        // The widest turn from the first contact to the second, signed about the spine's tangent.
        for (std::uint32_t i = 0; i < params.count; ++i) {
            MbCartPoint3D a, b;
            first->PointOn(params[i], a);
            second->PointOn(params[i], b);
            const MbVector3D t = spine.Tangent(params[i]);
            MbVector3D x = a - centres[i], y = b - centres[i];
            x = x - t * (x * t), y = y - t * (y * t);
            // A contact on the spine leaves no direction from which to measure an angle.
            if (x.Length() < Math3D::lengthEpsilon || y.Length() < Math3D::lengthEpsilon) return nullptr;
            // The cross product along t gives the sine and the dot product the cosine. With t = z,
            // going from x to y gives +PI/2, and from y to x gives -PI/2.
            const double angle = std::atan2((x | y) * t, x * y);
            if (std::fabs(angle) > std::fabs(turn)) turn = angle;
        }
    }
    // No turn means a surface without width, and Conic divides by the turn.
    if (std::fabs(turn) < Math3D::angleEpsilon) return nullptr;
    // A conic needs the supports' tangent lines to cross.
    const bool conic = surface1 && std::fabs(std::fabs(range1) - radius) > Math3D::lengthEpsilon;
    if (conic && std::fabs(turn) > Math::PI - Math3D::angleEpsilon) return nullptr;
    // The range includes 0, the first contact, at one end: a turn of -1.5 gives [-1.5, 0].
    MbRef<MbEvolutionSurface> pipe(new MbEvolutionSurface(radius, std::min(0.0, turn), std::max(0.0, turn),
                                                          spine.GetTMin(), spine.GetTMax(), spine, *first, true,
                                                          true));
    // The pipe's normal points away from the spine; a ball on the positive side of the first
    // support wants it towards the spine.
    auto* blend = new MbBlendedEdge(*pipe, range0 > 0.0);
    if (conic) {
        // Setting second_ switches the evaluators to the conic. The extra reference is the one the
        // destructor releases.
        blend->second_ = AddRefItem<MbCurve3D>(second.get());
        blend->radius1_ = std::fabs(range1);
        blend->turn_ = turn;
    }
    return blend;
}
