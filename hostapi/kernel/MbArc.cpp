/*
 * Evaluates and reshapes arcs kept as a centre, two vectors and a parameter range. Trimmed builds
 * its result on the same vectors, so every point keeps its parameter unless the run goes backward,
 * when Inverse flips the new arc.
 */
#include "hostapi/kernel/MbArc.h"

#include <cmath>
#include <utility>

bool MbArc::IsClosed() const {
    return t2_ - t1_ >= Math::PI2 - Math3D::paramEpsilon;
}

void MbArc::PointOn(double t, MbCartPoint& p) const {
    p = centre_ + a_ * std::cos(t) + b_ * std::sin(t);
}
void MbArc::FirstDer(double t, MbVector& d) const {
    d = a_ * -std::sin(t) + b_ * std::cos(t);
}
void MbArc::SecondDer(double t, MbVector& d) const {
    d = a_ * -std::cos(t) - b_ * std::sin(t);
}

void MbArc::Transform(const MbMatrix& m) {
    centre_.Transform(m);
    a_.Transform(m);
    b_.Transform(m);
}

void MbArc::Inverse() {
    b_ = -b_;
    std::swap(t1_, t2_);
    t1_ = -t1_, t2_ = -t2_;
}

MbCurve* MbArc::Trimmed(double t1, double t2, int sense) const {
    // On a closed arc, t1 = 6 and t2 = 1 with sense 1 give a run of about 1.283, so t2 becomes
    // 7.283.
    if (IsClosed()) {
        // Across the seam in the running direction; the same parameter twice is the whole turn.
        t2 = sense >= 0 ? t1 + Math3D::PeriodicRun(t2 - t1, Math::PI2)
                        : t1 - Math3D::PeriodicRun(t1 - t2, Math::PI2);
    } else if (std::fabs(t2 - t1) < Math3D::paramEpsilon) {
        return nullptr;
    }
    bool backward = t2 < t1;
    auto* arc = new MbArc(centre_, a_, b_, backward ? t2 : t1, backward ? t1 : t2);
    if (backward) arc->Inverse();
    return arc;
}
