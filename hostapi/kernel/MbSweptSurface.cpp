/*
 * Evaluates surfaces made by moving curves: a profile turned about an axis, one curve carried
 * along another, and a circle carried along a spine. Each surface holds references on its curves,
 * shared or duplicated as the caller asks, and a transform swaps in moved duplicates so that a
 * shared curve is left as it was. Points and derivatives are worked out from these curves on each
 * call. For the circle they all rest on a frame built at the spine parameter, with exact rates
 * where the frame has them and differences between neighbouring frames elsewhere.
 */
#include "hostapi/kernel/MbSweptSurface.h"

#include <algorithm>
#include <cmath>

namespace {

// Either way one reference is taken, which the surface's destructor or MoveHeld gives back.
MbCurve3D* Held(const MbCurve3D& curve, bool same) {
    return AddRefItem(same ? const_cast<MbCurve3D*>(&curve) : curve.Duplicate());
}

MbCurve3D* Moved(const MbCurve3D& curve, const MbMatrix3D& m) {
    MbCurve3D* copy = curve.Duplicate();
    copy->Transform(m);
    return AddRefItem(copy);
}

// Replaces a held curve by its moved duplicate.
void MoveHeld(MbCurve3D*& curve, const MbMatrix3D& m) {
    // The moved copy is made first, because the release may destroy the curve it is copied from.
    MbCurve3D* moved = Moved(*curve, m);
    ReleaseItem(curve);
    curve = moved;
}

} // namespace

// ---- MbRevolutionSurface

MbRevolutionSurface::MbRevolutionSurface(const MbCurve3D& profile, const MbCartPoint3D& origin,
                                         const MbVector3D& axis, double angle, bool same)
    : MbRevolutionSurface(profile, MbAxis3D(origin, axis), 0.0, std::fabs(angle), same) {}

// The range in u is read from the held profile, so profile_ has to be initialised before umin_ and
// umax_.
MbRevolutionSurface::MbRevolutionSurface(const MbCurve3D& profile, const MbAxis3D& axis, double v1, double v2,
                                         bool same)
    : profile_(Held(profile, same)), axis_(axis), umin_(profile_->GetTMin()), umax_(profile_->GetTMax()),
      vmin_(v1), vmax_(v2) {
    // An empty or reversed turn is a full one; more than a full turn is one.
    if (!(vmax_ - vmin_ > Math3D::angleEpsilon)) vmax_ = vmin_ + Math::PI2;
    // The start of the turn is kept and only its end moves: 1 to 0.5 becomes 1 to about 7.28, and
    // 0 to 10 becomes 0 to about 6.28.
    vmax_ = std::min(vmax_, vmin_ + Math::PI2);
}

// The range in u is copied rather than read from the profile again, since SetProfileRange may have
// changed it.
MbRevolutionSurface::MbRevolutionSurface(const MbRevolutionSurface& other)
    : MbSurface(other), profile_(Held(*other.profile_, false)), axis_(other.axis_), umin_(other.umin_),
      umax_(other.umax_), vmin_(other.vmin_), vmax_(other.vmax_) {}

MbRevolutionSurface::~MbRevolutionSurface() {
    ReleaseItem(profile_);
}

// x = a + r with a along the axis: R_v x = a + cos v r + sin v (d x r).
MbVector3D MbRevolutionSurface::Turn(const MbVector3D& x, double v) const {
    return TurnDer(x, v, 0);
}

// The order-th derivative in v of the turned vector (order 0 is the turned vector itself).
MbVector3D MbRevolutionSurface::TurnDer(const MbVector3D& x, double v, int order) const {
    // The axis direction must have unit length for a to be the part of x along it. Here * is the
    // dot product and | the cross product; s needs no r, because the part along the axis adds
    // nothing to it. With the axis along z, x = (2, 0, 5) and v a quarter turn, a = (0, 0, 5), r =
    // (2, 0, 0) and s = (0, 2, 0): the turned vector is (0, 2, 5) and its first derivative (-2, 0,
    // 0).
    const MbVector3D& d = axis_.GetAxisZ();
    const MbVector3D a = d * (x * d), r = x - a, s = d | x;
    const double c = std::cos(v), sn = std::sin(v);
    switch (order) {
    case 0:
        return a + r * c + s * sn;
    case 1:
        return s * c - r * sn;
    default:
        return -(r * c + s * sn);
    }
}

void MbRevolutionSurface::PointOn(double u, double v, MbCartPoint3D& p) const {
    MbCartPoint3D q;
    profile_->PointOn(u, q);
    // The turn applies to vectors from a point of the axis, so the origin is taken off first and
    // added back afterwards.
    p = axis_.GetOrigin() + Turn(q - axis_.GetOrigin(), v);
}

void MbRevolutionSurface::DeriveU(double u, double v, MbVector3D& d) const {
    MbVector3D c1;
    profile_->FirstDer(u, c1);
    // The turn is linear and does not depend on u, so the profile's derivative is simply turned;
    // being a vector, it needs no origin.
    d = Turn(c1, v);
}

void MbRevolutionSurface::DeriveUU(double u, double v, MbVector3D& d) const {
    MbVector3D c2;
    profile_->SecondDer(u, c2);
    d = Turn(c2, v);
}

void MbRevolutionSurface::DeriveV(double u, double v, MbVector3D& d) const {
    MbCartPoint3D q;
    profile_->PointOn(u, q);
    // The part along the axis drops out here, so the derivative vanishes where the profile meets
    // the axis.
    d = TurnDer(q - axis_.GetOrigin(), v, 1);
}

void MbRevolutionSurface::DeriveVV(double u, double v, MbVector3D& d) const {
    MbCartPoint3D q;
    profile_->PointOn(u, q);
    d = TurnDer(q - axis_.GetOrigin(), v, 2);
}

void MbRevolutionSurface::DeriveUV(double u, double v, MbVector3D& d) const {
    MbVector3D c1;
    profile_->FirstDer(u, c1);
    d = TurnDer(c1, v, 1);
}

bool MbRevolutionSurface::OnAxis(double u) const {
    MbCartPoint3D q;
    profile_->PointOn(u, q);
    const MbVector3D x = q - axis_.GetOrigin();
    // Removing the part along the axis leaves the distance from the axis.
    return (x - axis_.GetAxisZ() * (x * axis_.GetAxisZ())).Length() < Math3D::lengthEpsilon;
}

bool MbRevolutionSurface::GetPoleUMin() const {
    // Tested at the end of the surface's own range, which may differ from the profile's after
    // SetProfileRange.
    return OnAxis(GetUMin());
}

bool MbRevolutionSurface::GetPoleUMax() const {
    return OnAxis(GetUMax());
}

bool MbRevolutionSurface::SetProfileRange(double u1, double u2) {
    const MbeSpaceType type = profile_->IsA();
    // Only straight profiles may take a new range. The comparisons also refuse an empty, reversed,
    // NaN or infinite one, and the profile itself is not touched.
    if ((type != st_Line3D && type != st_LineSegment3D) || !(u1 < u2) || !std::isfinite(u2 - u1))
        return false;
    umin_ = u1, umax_ = u2;
    return true;
}

void MbRevolutionSurface::Transform(const MbMatrix3D& m) {
    MoveHeld(profile_, m);
    axis_.Transform(m);
}

MbMatrix3D MbRevolutionSurface::Rotation(double v) const {
    MbMatrix3D m;
    const MbVector3D o(axis_.GetOrigin());
    // Rotate gets a direction only, so the axis is first brought to the world origin and then put
    // back; points on the axis stay where they are.
    m.Move(-o).Rotate(axis_.GetAxisZ(), v).Move(o);
    return m;
}

// ---- MbExpansionSurface and MbExtrusionSurface

MbExpansionSurface::MbExpansionSurface(const MbCartPoint3D& reference, const MbCurve3D& curveA,
                                       const MbCurve3D& curveB, bool sameA, bool sameB)
    : a_(Held(curveA, sameA)), b_(Held(curveB, sameB)), reference_(reference) {}

MbExpansionSurface::MbExpansionSurface(const MbExpansionSurface& other)
    : MbSurface(other), a_(Held(*other.a_, false)), b_(Held(*other.b_, false)), reference_(other.reference_) {
}

MbExpansionSurface::~MbExpansionSurface() {
    ReleaseItem(a_);
    ReleaseItem(b_);
}

void MbExpansionSurface::PointOn(double u, double v, MbCartPoint3D& p) const {
    MbCartPoint3D pa, pb;
    a_->PointOn(u, pa);
    b_->PointOn(v, pb);
    // With a(u) = (1, 0, 0), b(v) = (0, 0, 5) and the reference (0, 0, 2) the point is (1, 0, 3).
    // Where b passes through the reference, the surface runs along curve a itself.
    p = pa + (pb - reference_);
}

void MbExpansionSurface::Transform(const MbMatrix3D& m) {
    MoveHeld(a_, m);
    MoveHeld(b_, m);
    // The reference must move with both curves, or the sum would be shifted by the difference.
    reference_ = m.TransformPoint(reference_);
}

MbExtrusionSurface::MbExtrusionSurface(const MbLine3D& line, const MbCartPoint3D& reference,
                                       const MbCurve3D& curve, bool same)
    : MbExpansionSurface(reference, curve, line, same, false) {}

// The segment starts at the reference, so the surface begins on the curve itself. It is a
// temporary, hence the false that makes the base class duplicate it.
MbExtrusionSurface::MbExtrusionSurface(const MbCurve3D& curve, const MbVector3D& direction, bool same)
    : MbExpansionSurface(MbCartPoint3D(), curve,
                         MbLineSegment3D(MbCartPoint3D(), MbCartPoint3D() + direction), same, false) {}

MbExtrusionSurface::MbExtrusionSurface(const MbExtrusionSurface& sweep, const MbCurve3D& curve, bool same)
    : MbExpansionSurface(sweep.reference_, curve, *sweep.b_, same, false) {}

MbVector3D MbExtrusionSurface::GetDirection() const {
    MbVector3D d;
    // The derivative of a straight line is the same everywhere, so its start will do. The length
    // is kept, not normalised.
    b_->FirstDer(b_->GetTMin(), d);
    return d;
}

// ---- MbEvolutionSurface

MbEvolutionSurface::MbEvolutionSurface(double radius, double u1, double u2, double t1, double t2,
                                       const MbCurve3D& spine, const MbCurve3D& zeroCurve, bool sameSpine,
                                       bool sameZero)
    : radius_(radius), u1_(std::min(u1, u2)), u2_(std::max(u1, u2)), t1_(std::min(t1, t2)),
      t2_(std::max(t1, t2)), spine_(Held(spine, sameSpine)), zero_(Held(zeroCurve, sameZero)) {
    // The bounds are already sorted, so 3 and 1 arrive as 1 to 3. A range too short to use becomes
    // the full circle, or the whole spine below.
    if (!(u2_ - u1_ > Math3D::paramEpsilon)) u1_ = 0.0, u2_ = Math::PI2;
    if (!(t2_ - t1_ > Math3D::paramEpsilon)) t1_ = spine_->GetTMin(), t2_ = spine_->GetTMax();
}

MbEvolutionSurface::MbEvolutionSurface(const MbEvolutionSurface& other)
    : MbSurface(other), radius_(other.radius_), u1_(other.u1_), u2_(other.u2_), t1_(other.t1_),
      t2_(other.t2_), spine_(Held(*other.spine_, false)), zero_(Held(*other.zero_, false)) {}

MbEvolutionSurface::~MbEvolutionSurface() {
    ReleaseItem(spine_);
    ReleaseItem(zero_);
}

void MbEvolutionSurface::Frame(double v, MbCartPoint3D& c, MbVector3D& e1, MbVector3D& e2) const {
    MbVector3D t;
    spine_->Explore(v, c, t);
    t.Normalize();
    // Maps v linearly from the spine range to the zero curve's own range: with 0 to 4 on the spine
    // and 0 to 1 on the zero curve, v = 3 gives w = 0.75.
    const double w = zero_->GetTMin() + (v - t1_) * (zero_->GetTMax() - zero_->GetTMin()) / (t2_ - t1_);
    MbCartPoint3D z;
    zero_->PointOn(w, z);
    const MbVector3D x = z - c;
    e1 = x - t * (x * t);
    // e1 points from the spine towards the zero curve, square to the tangent, and marks u = 0.
    // When the zero curve's point lies on the tangent line that direction is lost, and some
    // perpendicular of the tangent stands in.
    if (e1.Length() < Math3D::lengthEpsilon)
        e1 = t.Perpendicular();
    else
        e1.Normalize();
    e2 = t | e1;
}

// With s = |c'|, t = c'/s, x = z(w(v)) - c and f = x - t (x . t), e1 = f/|f| and e2 = t x e1.
bool MbEvolutionSurface::FrameRates(double v, MbCartPoint3D& c, MbVector3D& c1, MbVector3D e[2],
                                    MbVector3D rates[2]) const {
    MbVector3D c2;
    // c and c1 are filled before any false return; DeriveV and Explore still use them then.
    spine_->Explore(v, c, c1, &c2);
    const double s = c1.Length();
    const double k = (zero_->GetTMax() - zero_->GetTMin()) / (t2_ - t1_);
    MbCartPoint3D z;
    MbVector3D z1;
    zero_->Explore(zero_->GetTMin() + (v - t1_) * k, z, z1);
    if (!(s > 0.0)) return false;
    const MbVector3D t = c1 / s;
    // The rate of a unit vector has no part along the vector. With c1 = (2, 0, 0) and c2 = (3, 4,
    // 0), t1 = (0, 2, 0).
    const MbVector3D t1 = (c2 - t * (t * c2)) / s;
    // k is the rate of w in v, so z1 * k is the zero curve's derivative by the spine parameter.
    const MbVector3D x = z - c, x1 = z1 * k - c1;
    const MbVector3D f = x - t * (x * t);
    const double length = f.Length();
    // The same threshold as in Frame: past it the frame no longer comes from the zero curve, and
    // these formulas do not describe it.
    if (length < Math3D::lengthEpsilon) return false;
    const MbVector3D f1 = x1 - t1 * (x * t) - t * (x1 * t + x * t1);
    e[0] = f / length;
    e[1] = t | e[0];
    rates[0] = (f1 - e[0] * (e[0] * f1)) / length;
    rates[1] = (t1 | e[0]) + (t | rates[0]);
    return true;
}

MbVector3D MbEvolutionSurface::Ring(double u, double v) const {
    MbCartPoint3D c;
    MbVector3D e1, e2;
    Frame(v, c, e1, e2);
    return (e1 * std::cos(u) + e2 * std::sin(u)) * radius_;
}

void MbEvolutionSurface::PointOn(double u, double v, MbCartPoint3D& p) const {
    MbCartPoint3D c;
    MbVector3D e1, e2;
    Frame(v, c, e1, e2);
    p = c + (e1 * std::cos(u) + e2 * std::sin(u)) * radius_;
}

void MbEvolutionSurface::DeriveU(double u, double v, MbVector3D& d) const {
    MbCartPoint3D c;
    MbVector3D e1, e2;
    Frame(v, c, e1, e2);
    d = (e2 * std::cos(u) - e1 * std::sin(u)) * radius_;
}

void MbEvolutionSurface::DeriveUU(double u, double v, MbVector3D& d) const {
    // On a circle the second derivative is the offset from the centre reversed, so the spine point
    // plays no part.
    d = -Ring(u, v);
}

void MbEvolutionSurface::DeriveV(double u, double v, MbVector3D& d) const {
    MbCartPoint3D c;
    MbVector3D c1, e[2], rates[2];
    if (FrameRates(v, c, c1, e, rates)) {
        d = c1 + (rates[0] * std::cos(u) + rates[1] * std::sin(u)) * radius_;
        return;
    }
    const double h = Step();
    // Only the ring is differenced, as the spine gives its own derivative exactly. At an end of
    // the range one sample lies h outside it, so both curves must be evaluable there.
    d = c1 + (Ring(u, v + h) - Ring(u, v - h)) / (2.0 * h);
}

void MbEvolutionSurface::DeriveVV(double u, double v, MbVector3D& d) const {
    const double h = Step();
    MbVector3D c2;
    spine_->SecondDer(v, c2);
    d = c2 + (Ring(u, v + h) - Ring(u, v) * 2.0 + Ring(u, v - h)) / (h * h);
}

void MbEvolutionSurface::DeriveUV(double u, double v, MbVector3D& d) const {
    const double h = Step();
    MbVector3D a, b;
    DeriveU(u, v + h, a);
    DeriveU(u, v - h, b);
    d = (a - b) / (2.0 * h);
}

// The first derivatives from the frame and its rates at v, found once (from the frames a step to
// each side where the frame has no rate); the second ones from those frames.
void MbEvolutionSurface::Explore(double u, double v, MbCartPoint3D& p, MbVector3D d[5], bool second) const {
    // The results are ordered u, v, uu, uv, vv. The last three are written only when second is
    // true.
    const double h = Step(), cosU = std::cos(u), sinU = std::sin(u);
    MbCartPoint3D c;
    MbVector3D c1, e[2], rates[2];
    const bool rated = FrameRates(v, c, c1, e, rates);
    // The frame and its rates suffice here, which spares the two neighbouring frames.
    if (rated && !second) {
        p = c + (e[0] * cosU + e[1] * sinU) * radius_;
        d[0] = (e[1] * cosU - e[0] * sinU) * radius_;
        d[1] = c1 + (rates[0] * cosU + rates[1] * sinU) * radius_;
        return;
    }
    MbCartPoint3D cPlus, cMinus;
    MbVector3D e1, e2, e1Plus, e2Plus, e1Minus, e2Minus, c2;
    Frame(v, c, e1, e2);
    Frame(v + h, cPlus, e1Plus, e2Plus);
    Frame(v - h, cMinus, e1Minus, e2Minus);
    const MbVector3D ring = (e1 * cosU + e2 * sinU) * radius_;
    const MbVector3D ringPlus = (e1Plus * cosU + e2Plus * sinU) * radius_;
    const MbVector3D ringMinus = (e1Minus * cosU + e2Minus * sinU) * radius_;
    p = c + ring;
    d[0] = (e2 * cosU - e1 * sinU) * radius_;
    d[1] =
        rated ? c1 + (rates[0] * cosU + rates[1] * sinU) * radius_ : c1 + (ringPlus - ringMinus) / (2.0 * h);
    if (!second) return;
    spine_->SecondDer(v, c2);
    d[2] = -ring;
    d[3] = ((e2Plus * cosU - e1Plus * sinU) * radius_ - (e2Minus * cosU - e1Minus * sinU) * radius_) / (2.0 * h);
    d[4] = c2 + (ringPlus - ring * 2.0 + ringMinus) / (h * h);
}

void MbEvolutionSurface::Transform(const MbMatrix3D& m) {
    MoveHeld(spine_, m);
    MoveHeld(zero_, m);
    // The cube root of the determinant is the factor of a uniform scaling: doubling gives 8 and so
    // 2. The absolute value keeps the radius from changing sign under a mirror. The ranges stay as
    // they are.
    const double k = std::cbrt(std::fabs(m.Determinant3()));
    radius_ *= k;
}
