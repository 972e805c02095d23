/*
 * Supplies the plane's point and vector arithmetic, keeping positions and displacements apart:
 * subtracting points gives a vector, and adding a vector to a point gives a point. Comparison
 * comes in two strengths, by tolerance through the point operators and by exact bytes through
 * SameBytes.
 */
#pragma once

// Points and vectors of the plane (x, y): plain values, copied bytewise by the containers.

#include "hostapi/kernel/Math3D.h"

#include <cmath>
#include <cstring>

class MbVector;
class MbMatrix;

class MbCartPoint {
public:
    double x = 0.0, y = 0.0;

    MbCartPoint() = default;
    MbCartPoint(double px, double py) : x(px), y(py) {}
    void Init(double px, double py) { x = px, y = py; }

    double DistanceToPoint(const MbCartPoint& p) const { return std::hypot(x - p.x, y - p.y); }
    // Points within Math::LengthEps of each other are equal.
    bool operator==(const MbCartPoint& p) const { return DistanceToPoint(p) < Math::LengthEps; }
    // Equality by tolerance is not transitive: x = 0, 0.6e-6 and 1.2e-6 match as neighbours, but
    // the first and last differ. Do not use it for sorting or hashing.
    bool operator!=(const MbCartPoint& p) const { return !(*this == p); }

    // Only declared here, because MbVector is still incomplete; the bodies follow that class.
    inline MbCartPoint operator+(const MbVector& v) const;
    inline MbCartPoint operator-(const MbVector& v) const;
    inline MbVector operator-(const MbCartPoint& p) const;
    void Transform(const MbMatrix& m);
};

class MbVector {
public:
    double x = 0.0, y = 0.0;

    MbVector() = default;
    MbVector(double vx, double vy) : x(vx), y(vy) {}
    // The vector from p1 to p2.
    MbVector(const MbCartPoint& p1, const MbCartPoint& p2) : x(p2.x - p1.x), y(p2.y - p1.y) {}
    void Init(double vx, double vy) { x = vx, y = vy; }

    double Length() const { return std::hypot(x, y); }
    // Only an exactly zero length is refused, leaving the vector unchanged; a tiny vector is still
    // scaled to unit length.
    bool Normalize() {
        double len = Length();
        if (len == 0.0) return false;
        x /= len, y /= len;
        return true;
    }
    MbVector operator+(const MbVector& v) const { return {x + v.x, y + v.y}; }
    MbVector operator-(const MbVector& v) const { return {x - v.x, y - v.y}; }
    MbVector operator-() const { return {-x, -y}; }
    MbVector operator*(double f) const { return {x * f, y * f}; }
    double operator*(const MbVector& v) const { return x * v.x + y * v.y; } // dot product
    // Positive when v lies counter-clockwise from this vector: (1, 0) | (0, 1) is 1. In C++ |
    // binds more loosely than +, * and comparisons, so put it in parentheses.
    double operator|(const MbVector& v) const { return x * v.y - y * v.x; } // cross product
    void Transform(const MbMatrix& m);                                      // linear part only
};

inline MbVector operator*(double f, const MbVector& v) {
    return v * f;
}
inline MbCartPoint MbCartPoint::operator+(const MbVector& v) const {
    return {x + v.x, y + v.y};
}
inline MbCartPoint MbCartPoint::operator-(const MbVector& v) const {
    return {x - v.x, y - v.y};
}
inline MbVector MbCartPoint::operator-(const MbCartPoint& p) const {
    return {x - p.x, y - p.y};
}

// Bytewise equality for the value arrays (doubles only, no padding).
inline bool SameBytes(const MbCartPoint& a, const MbCartPoint& b) {
    // Stricter than ==: 0.0 and -0.0 differ here.
    return std::memcmp(&a, &b, sizeof(MbCartPoint)) == 0;
}
inline bool SameBytes(const MbVector& a, const MbVector& b) {
    return std::memcmp(&a, &b, sizeof(MbVector)) == 0;
}
