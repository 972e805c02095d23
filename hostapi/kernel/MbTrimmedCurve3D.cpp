/*
 * Evaluates a stretch of another curve, either in the basis's own parameter, negated when run
 * backwards, or mapped linearly onto a new range. Points and derivatives convert the parameter,
 * ask the basis, then correct the derivatives by the chain rule. Both classes hold one counted
 * reference on the basis, and a shared basis is duplicated before a transform changes it.
 */
#include "hostapi/kernel/MbTrimmedCurve3D.h"

#include <cmath>
#include <utility>

namespace {

// The reference is taken on either path, so the destructor's single Release balances it.
MbCurve3D* TakeBasis(const MbCurve3D& basis, bool same) {
    MbCurve3D* b = same ? const_cast<MbCurve3D*>(&basis) : basis.Duplicate();
    b->AddRef();
    return b;
}

// A basis that others share is copied before this curve changes it.
void OwnBasis(MbCurve3D*& basis) {
    if (basis->GetUseCount() <= 1) return;
    MbCurve3D* copy = basis->Duplicate();
    copy->AddRef();
    basis->Release();
    basis = copy;
}

// Compares end points only, so a curve can be closed without being periodic.
bool EndsMeet(const MbCurve3D& c) {
    MbCartPoint3D p1, p2;
    c.GetLimitPoint(1, p1);
    c.GetLimitPoint(2, p2);
    return p1 == p2;
}

} // namespace

MbTrimmedCurve3D::MbTrimmedCurve3D(const MbCurve3D& basis, double t1, double t2, int sense, bool same)
    : basis_(TakeBasis(basis, same)), t1_(t1), t2_(t2), sense_(sense < 0 ? -1 : 1) {
    if (basis_->IsPeriodic() && basis_->GetPeriod() > Math3D::paramEpsilon) {
        const double period = basis_->GetPeriod();
        // With period 6, t1 = 5, t2 = 1 and a positive sense, the run is 2 and t2 becomes 7.
        t2_ = sense_ > 0 ? t1_ + Math3D::PeriodicRun(t2_ - t1_, period)
                         : t1_ - Math3D::PeriodicRun(t1_ - t2_, period);
    } else if ((t2_ - t1_) * sense_ < 0.0) {
        // From 5 to 2 with sense 1 gives -3, so the sense turns to -1 and the range is [-5, -2].
        sense_ = -sense_;
    }
}

MbTrimmedCurve3D::MbTrimmedCurve3D(const MbTrimmedCurve3D& other)
    : MbCurve3D(other), basis_(TakeBasis(*other.basis_, false)), t1_(other.t1_), t2_(other.t2_),
      sense_(other.sense_) {}

MbTrimmedCurve3D::~MbTrimmedCurve3D() {
    basis_->Release();
}

bool MbTrimmedCurve3D::IsClosed() const {
    return EndsMeet(*this);
}

bool MbTrimmedCurve3D::IsPeriodic() const {
    return basis_->IsPeriodic() &&
           std::fabs(std::fabs(t2_ - t1_) - basis_->GetPeriod()) < Math3D::paramEpsilon;
}

void MbTrimmedCurve3D::PointOn(double t, MbCartPoint3D& p) const {
    basis_->PointOn(ParameterInto(t), p);
}

void MbTrimmedCurve3D::FirstDer(double t, MbVector3D& d) const {
    basis_->FirstDer(ParameterInto(t), d);
    if (sense_ < 0) d = -d;
}

void MbTrimmedCurve3D::SecondDer(double t, MbVector3D& d) const {
    // No sign change here: negating the parameter twice cancels out.
    basis_->SecondDer(ParameterInto(t), d);
}

void MbTrimmedCurve3D::Transform(const MbMatrix3D& m) {
    OwnBasis(basis_);
    basis_->Transform(m);
}

void MbTrimmedCurve3D::Inverse() {
    std::swap(t1_, t2_);
    sense_ = -sense_;
}

MbCurve3D* MbTrimmedCurve3D::Trimmed(double t1, double t2, int sense) const {
    if (std::fabs(t2 - t1) < Math3D::paramEpsilon && !IsClosed()) return nullptr;
    // The senses multiply, so reversing an already reversed curve runs along the basis again.
    return new MbTrimmedCurve3D(*basis_, ParameterInto(t1), ParameterInto(t2), sense * sense_, false);
}

MbReparamCurve3D::MbReparamCurve3D(const MbCurve3D& basis, double t1, double t2, double tmin, double tmax,
                                   bool same)
    : basis_(TakeBasis(basis, same)), t1_(t1), t2_(t2), tmin_(tmin), tmax_(tmax) {}

MbReparamCurve3D::MbReparamCurve3D(const MbReparamCurve3D& other)
    : MbCurve3D(other), basis_(TakeBasis(*other.basis_, false)), t1_(other.t1_), t2_(other.t2_),
      tmin_(other.tmin_), tmax_(other.tmax_) {}

MbReparamCurve3D::~MbReparamCurve3D() {
    basis_->Release();
}

bool MbReparamCurve3D::IsClosed() const {
    return EndsMeet(*this);
}

void MbReparamCurve3D::PointOn(double t, MbCartPoint3D& p) const {
    basis_->PointOn(GetBasisT(t), p);
}

void MbReparamCurve3D::FirstDer(double t, MbVector3D& d) const {
    basis_->FirstDer(GetBasisT(t), d);
    d *= Scale();
}

void MbReparamCurve3D::SecondDer(double t, MbVector3D& d) const {
    basis_->SecondDer(GetBasisT(t), d);
    // The scale enters once per differentiation: basis [0, 10] over [0, 1] gives factors 10 and
    // 100.
    d *= Scale() * Scale();
}

void MbReparamCurve3D::Transform(const MbMatrix3D& m) {
    OwnBasis(basis_);
    basis_->Transform(m);
}

void MbReparamCurve3D::Inverse() {
    // Scale turns negative while [tmin, tmax] stays, so tmin now gives the old end.
    std::swap(t1_, t2_);
}
