/*
 * Chains curves into one, its parameter starting at 0 and running through the segments' ranges in
 * turn. Segments are shared by reference count, and Locate maps a contour parameter to a segment
 * and its own parameter.
 */
#include "hostapi/kernel/MbContour.h"

void MbContour::Init(const MbContour& other) {
    // Clearing first would empty the very list about to be copied.
    if (&other == this) return;
    Clear();
    for (MbCurve* s : other.segments_) AddSegment(*s);
}

void MbContour::Clear() {
    for (MbCurve* s : segments_) s->Release();
    segments_.clear();
}

void MbContour::AddSegment(MbCurve& segment) {
    segment.AddRef();
    segments_.push_back(&segment);
}

double MbContour::GetTMin() const {
    return 0.0;
}

double MbContour::GetTMax() const {
    double t = 0.0;
    for (const MbCurve* s : segments_) t += s->GetTMax() - s->GetTMin();
    return t;
}

std::size_t MbContour::Locate(double t, double& local) const {
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const double run = segments_[i]->GetTMax() - segments_[i]->GetTMin();
        // With runs 2 and 3, t = 4 falls 2 into the second segment. A joint belongs to the earlier
        // segment, and the last one takes any excess.
        if (t <= run || i + 1 == segments_.size()) {
            local = segments_[i]->GetTMin() + t;
            return i;
        }
        t -= run;
    }
    // For an empty contour index 0 fails the callers' size check.
    local = 0.0;
    return 0;
}

void MbContour::PointOn(double t, MbCartPoint& p) const {
    double local;
    const std::size_t i = Locate(t, local);
    if (i < segments_.size()) segments_[i]->PointOn(local, p);
}

void MbContour::FirstDer(double t, MbVector& d) const {
    double local;
    const std::size_t i = Locate(t, local);
    d = MbVector();
    if (i < segments_.size()) segments_[i]->FirstDer(local, d);
}
