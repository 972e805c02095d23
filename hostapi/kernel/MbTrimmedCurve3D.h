#pragma once

// Curves over a basis curve; both hold one reference on the basis.
//
// MbTrimmedCurve3D (type 30): the part of the basis from t1 to t2, keeping the basis parameter.
//   With sense > 0 the range is [t1, t2] and P(t) = basis(t); with sense < 0 the curve runs
//   against the basis, the range is [-t1, -t2] and P(t) = basis(-t). On a periodic basis t2 is
//   moved by whole periods to lie beyond t1 in the running direction (t1 == t2: the whole period,
//   so the trimmed curve is closed); on other bases the sense follows the sign of t2 - t1.
//   ParameterFrom maps a basis parameter to this curve's parameter. Inverse flips the sense and
//   exchanges t1 and t2.
// MbReparamCurve3D (type 31): the basis over [t1, t2] mapped linearly onto its own range
//   [tmin, tmax]: P(t) = basis(t1 + (t - tmin) (t2 - t1) / (tmax - tmin)).

#include "hostapi/kernel/MbCurve3D.h"

class MbTrimmedCurve3D : public MbCurve3D {
public:
    // With same true the basis is shared (one reference taken), otherwise a duplicate is used.
    MbTrimmedCurve3D(const MbCurve3D& basis, double t1, double t2, int sense, bool same = true);
    MbTrimmedCurve3D(const MbTrimmedCurve3D& other);
    ~MbTrimmedCurve3D() override;
    MbTrimmedCurve3D& operator=(const MbTrimmedCurve3D&) = delete;

    MbeSpaceType IsA() const override { return st_TrimmedCurve3D; }
    double GetTMin() const override { return sense_ > 0 ? t1_ : -t1_; }
    double GetTMax() const override { return sense_ > 0 ? t2_ : -t2_; }
    bool IsClosed() const override;
    // The whole period of a periodic basis repeats as the basis does, from wherever it starts.
    bool IsPeriodic() const override;
    void PointOn(double t, MbCartPoint3D& p) const override;
    void FirstDer(double t, MbVector3D& d) const override;
    void SecondDer(double t, MbVector3D& d) const override;
    MbCurve3D* Duplicate() const override { return new MbTrimmedCurve3D(*this); }
    void Transform(const MbMatrix3D& m) override;
    void Inverse() override;
    MbCurve3D* Trimmed(double t1, double t2, int sense) const override;
    const MbCurve3D& GetBasisCurve() const override { return *basis_; }
    // Puts another curve under the same trimming (one reference taken); the range stays.
    void SetBasisCurve(MbCurve3D& curve) {
        curve.AddRef();
        basis_->Release();
        basis_ = &curve;
    }

    double GetTrimParam1() const { return t1_; }
    double GetTrimParam2() const { return t2_; }
    int GetSense() const { return sense_; }
    double ParameterFrom(double basisT) const { return sense_ > 0 ? basisT : -basisT; }
    double ParameterInto(double t) const { return sense_ > 0 ? t : -t; }

private:
    MbCurve3D* basis_;
    double t1_, t2_;
    int sense_;
};

class MbReparamCurve3D : public MbCurve3D {
public:
    MbReparamCurve3D(const MbCurve3D& basis, double t1, double t2, double tmin, double tmax,
                     bool same = true);
    MbReparamCurve3D(const MbReparamCurve3D& other);
    ~MbReparamCurve3D() override;
    MbReparamCurve3D& operator=(const MbReparamCurve3D&) = delete;

    MbeSpaceType IsA() const override { return st_ReparamCurve3D; }
    double GetTMin() const override { return tmin_; }
    double GetTMax() const override { return tmax_; }
    bool IsClosed() const override;
    bool IsPeriodic() const override { return false; }
    void PointOn(double t, MbCartPoint3D& p) const override;
    void FirstDer(double t, MbVector3D& d) const override;
    void SecondDer(double t, MbVector3D& d) const override;
    MbCurve3D* Duplicate() const override { return new MbReparamCurve3D(*this); }
    void Transform(const MbMatrix3D& m) override;
    void Inverse() override;
    const MbCurve3D& GetBasisCurve() const override { return *basis_; }

    double GetBasisT(double t) const { return t1_ + (t - tmin_) * Scale(); }

private:
    double Scale() const { return (t2_ - t1_) / (tmax_ - tmin_); }
    MbCurve3D* basis_;
    double t1_, t2_, tmin_, tmax_;
};
