#pragma once

// A contour of the plane: segments joined end to end, each held with a reference, so that
// contours may share segments. Its parameter runs over the segments in turn, each over its own
// range.

#include "hostapi/kernel/MbCurve.h"

#include <vector>

class MbContour : public MatObj {
public:
    MbContour() = default;
    MbContour(const MbContour& other) : MatObj(other) { Init(other); }
    MbContour& operator=(const MbContour&) = delete;
    ~MbContour() override { Clear(); }

    // Becomes a copy of other, sharing its segments.
    void Init(const MbContour& other);
    void Clear();
    void AddSegment(MbCurve& segment);
    std::size_t GetSegmentsCount() const { return segments_.size(); }
    MbCurve* GetSegment(std::size_t i) const { return i < segments_.size() ? segments_[i] : nullptr; }

    double GetTMin() const;
    double GetTMax() const;
    // The segment a contour parameter falls on and the parameter on it.
    std::size_t Locate(double t, double& local) const;
    void PointOn(double t, MbCartPoint& p) const;
    void FirstDer(double t, MbVector& d) const;

private:
    std::vector<MbCurve*> segments_;
};
