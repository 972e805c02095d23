#pragma once

// An axis-parallel rectangle of the plane: corners (x1, y1) minimum and (x2, y2) maximum. The
// default rectangle is the empty one, which takes any point or rectangle included into it.

#include "hostapi/kernel/MbCartPoint.h"

#include <algorithm>

class MbRect {
public:
    double x1 = 1.0e300, y1 = 1.0e300, x2 = -1.0e300, y2 = -1.0e300;

    MbRect() = default;
    MbRect(double left, double bottom, double right, double top) : x1(left), y1(bottom), x2(right), y2(top) {}

    bool IsEmpty() const {
        return x2 + Math::LengthEps < x1 - Math::LengthEps || y2 + Math::LengthEps < y1 - Math::LengthEps;
    }
    void SetEmpty() { *this = MbRect(); }
    double GetWidth() const { return IsEmpty() ? 0.0 : x2 - x1; }
    double GetHeight() const { return IsEmpty() ? 0.0 : y2 - y1; }

    void Include(const MbCartPoint& p) {
        x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
    }
    void Include(const MbRect& r) {
        if (r.IsEmpty()) return;
        x1 = std::min(x1, r.x1), y1 = std::min(y1, r.y1), x2 = std::max(x2, r.x2), y2 = std::max(y2, r.y2);
    }
    bool Contains(const MbCartPoint& p) const {
        return p.x >= x1 - Math::LengthEps && p.x <= x2 + Math::LengthEps && p.y >= y1 - Math::LengthEps &&
               p.y <= y2 + Math::LengthEps;
    }
    // Whether two rectangles overlap (touching within Math::LengthEps counts).
    bool Overlaps(const MbRect& r) const {
        return !IsEmpty() && !r.IsEmpty() && r.x1 <= x2 + Math::LengthEps && x1 <= r.x2 + Math::LengthEps &&
               r.y1 <= y2 + Math::LengthEps && y1 <= r.y2 + Math::LengthEps;
    }
    // The common part of two rectangles (empty when they do not overlap).
    static MbRect Common(const MbRect& a, const MbRect& b) {
        if (!a.Overlaps(b)) return MbRect();
        return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
    }
};
