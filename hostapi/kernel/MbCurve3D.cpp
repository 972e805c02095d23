/*
 * Gives the curves of space their default operations, worked out from PointOn, FirstDer and the
 * parameter range that each kind supplies. Nearest points come from a general search and lengths
 * from numerical integration. IsSame builds on the projection, so a kind that overrides
 * NearPointProjection changes what IsSame compares.
 */
#include "hostapi/kernel/MbCurve3D.h"

#include "hostapi/kernel/GaussLegendre.h"
#include "hostapi/kernel/MbTrimmedCurve3D.h"
#include "hostapi/kernel/NearPoint.h"

#include <algorithm>
#include <cmath>

void MbCurve3D::Explore(double t, MbCartPoint3D& p, MbVector3D& d1, MbVector3D* d2) const {
    PointOn(t, p);
    FirstDer(t, d1);
    if (d2) SecondDer(t, *d2);
}

MbVector3D MbCurve3D::Tangent(double t) const {
    MbVector3D d;
    FirstDer(t, d);
    d.Normalize();
    return d;
}

void MbCurve3D::Move(const MbVector3D& v) {
    MbMatrix3D m;
    Transform(m.Move(v));
}

// With tmin 0 and period 10, t = -3 gives k = -1 and becomes 7, while t = 10 becomes 0.
double MbCurve3D::NormalizeT(double t) const {
    if (!IsPeriodic()) return t;
    double tmin = GetTMin(), period = GetPeriod();
    if (period <= 0.0) return t;
    double k = std::floor((t - tmin) / period);
    t -= k * period;
    return t >= tmin + period ? t - period : t;
}

MbCurve3D* MbCurve3D::Trimmed(double t1, double t2, int sense) const {
    if (!IsPeriodic() && std::fabs(t2 - t1) < Math3D::paramEpsilon) return nullptr;
    return new MbTrimmedCurve3D(*this, t1, t2, sense, false);
}

bool MbCurve3D::NearPointProjection(const MbCartPoint3D& p, double& t, bool ext) const {
    return NearestPointOn(*this, p, t, ext);
}

double MbCurve3D::CalculateLength(double t1, double t2) const {
    constexpr int pieces = 32;
    double sum = 0.0, h = (t2 - t1) / pieces;
    for (int k = 0; k < pieces; ++k) {
        double mid = t1 + h * (k + 0.5);
        for (int g = 0; g < 5; ++g) {
            MbVector3D d;
            FirstDer(mid + 0.5 * h * kGaussNodes[g], d);
            sum += kGaussWeights[g] * d.Length() * 0.5 * h;
        }
    }
    // With t2 below t1 the step h is negative and so is the sum; the length stays positive.
    return std::fabs(sum);
}

// Samples each curve against the other, since a short arc of a circle lies wholly on that circle
// but the reverse fails.
bool MbCurve3D::IsSame(const MbCurve3D& other, double accuracy) const {
    constexpr int samples = 16;
    for (const MbCurve3D* a : {this, &other}) {
        const MbCurve3D* b = a == this ? &other : this;
        for (int i = 0; i <= samples; ++i) {
            MbCartPoint3D p, q;
            a->PointOn(a->GetTMin() + (a->GetTMax() - a->GetTMin()) * i / samples, p);
            double t = 0.0;
            b->NearPointProjection(p, t, false);
            b->PointOn(t, q);
            if (p.DistanceToPoint(q) > accuracy) return false;
        }
    }
    return true;
}
