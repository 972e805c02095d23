/*
 * Supplies the point and vector arithmetic of space on which the surface and curve evaluators are
 * built. Points and vectors are separate types, so an expression shows whether it yields a
 * position or a displacement. Tests come in three kinds that must not be mixed up: absolute length
 * tolerances for equality, angular tolerances for direction, and exact bytes in SameBytes.
 */
#pragma once

// Points and vectors of space: plain values (x, y, z), copied bytewise by the containers.

#include "hostapi/kernel/Math3D.h"

#include <cmath>
#include <cstring>

class MbVector3D;
class MbMatrix3D;

class MbCartPoint3D {
public:
    double x = 0.0, y = 0.0, z = 0.0;

    MbCartPoint3D() = default;
    MbCartPoint3D(double px, double py, double pz) : x(px), y(py), z(pz) {}
    void Init(double px, double py, double pz) { x = px, y = py, z = pz; }

    double DistanceToPoint(const MbCartPoint3D& p) const {
        return std::sqrt((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y) + (z - p.z) * (z - p.z));
    }
    // Points within Math3D::lengthEpsilon of each other are equal.
    bool operator==(const MbCartPoint3D& p) const { return DistanceToPoint(p) < Math3D::lengthEpsilon; }
    // As equality is by tolerance, two points can each equal a third and still differ from each
    // other.
    bool operator!=(const MbCartPoint3D& p) const { return !(*this == p); }

    // Bodies that use vector members must wait until MbVector3D is complete, so they stand below
    // it.
    inline MbCartPoint3D operator+(const MbVector3D& v) const;
    inline MbCartPoint3D operator-(const MbVector3D& v) const;
    inline MbVector3D operator-(const MbCartPoint3D& p) const;
    inline MbCartPoint3D& operator+=(const MbVector3D& v);
    // An index other than 0 or 1 reads z; there is no range check.
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    void Transform(const MbMatrix3D& m);
};

class MbVector3D {
public:
    double x = 0.0, y = 0.0, z = 0.0;

    MbVector3D() = default;
    MbVector3D(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
    // The vector from p1 to p2.
    MbVector3D(const MbCartPoint3D& p1, const MbCartPoint3D& p2)
        : x(p2.x - p1.x), y(p2.y - p1.y), z(p2.z - p1.z) {}
    // The position vector from the origin. Being explicit, it keeps a point from turning into a
    // vector unnoticed.
    explicit MbVector3D(const MbCartPoint3D& p) : x(p.x), y(p.y), z(p.z) {}

    void Init(double vx, double vy, double vz) { x = vx, y = vy, z = vz; }
    void Init(const MbCartPoint3D& p1, const MbCartPoint3D& p2) { *this = MbVector3D(p1, p2); }

    double Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root; compare it with a squared tolerance.
    double Length2() const { return x * x + y * y + z * z; }
    // Looser than the test in Normalize: a vector of length 1e-9 is zero here, yet Normalize still
    // makes it unit.
    bool IsZero(double eps = Math3D::lengthEpsilon) const { return Length() < eps; }
    // Makes the vector unit; a zero vector stays zero. Returns false for a zero vector.
    bool Normalize() {
        double len = Length();
        if (len == 0.0) return false;
        x /= len, y /= len, z /= len;
        return true;
    }
    // Drops the success flag, so a zero vector comes back as zero and the caller must check where
    // that matters.
    MbVector3D Normalized() const {
        MbVector3D v(*this);
        v.Normalize();
        return v;
    }
    // A unit vector perpendicular to this one.
    MbVector3D Perpendicular() const {
        // Takes the axis of the smallest component, the one farthest from parallel, so the cross
        // product cannot nearly vanish for a nonzero vector. For (0, 0, 5) the axis is x and the
        // result is (0, 1, 0). A zero vector yields zero.
        MbVector3D axis = std::fabs(x) <= std::fabs(y) && std::fabs(x) <= std::fabs(z)
                              ? MbVector3D(1, 0, 0)
                              : (std::fabs(y) <= std::fabs(z) ? MbVector3D(0, 1, 0) : MbVector3D(0, 0, 1));
        return (*this | axis).Normalized();
    }
    // The cross product's length is the product of lengths times the sine, so eps acts as an angle
    // in radians whatever the lengths. Opposite directions count as colinear, and so does a zero
    // vector with anything.
    bool Colinear(const MbVector3D& v, double eps = Math3D::angleEpsilon) const {
        double l = Length() * v.Length();
        return l == 0.0 || (*this | v).Length() <= eps * l;
    }
    // Compares the cosine with eps, near a right angle again an angle in radians. A zero vector
    // passes, as 0 <= 0 holds, so it is both colinear and orthogonal to every finite vector.
    bool Orthogonal(const MbVector3D& v, double eps = Math3D::angleEpsilon) const {
        return std::fabs(*this * v) <= eps * Length() * v.Length();
    }
    // The same test under the name the exchange formats call.
    bool Ortogonal(const MbVector3D& v, double eps = Math3D::angleEpsilon) const {
        return Orthogonal(v, eps);
    }
    // An absolute tolerance on the difference; for directions of unequal length use Colinear.
    bool operator==(const MbVector3D& v) const {
        return MbVector3D(x - v.x, y - v.y, z - v.z).Length() < Math3D::lengthEpsilon;
    }
    bool operator!=(const MbVector3D& v) const { return !(*this == v); }

    MbVector3D operator+(const MbVector3D& v) const { return {x + v.x, y + v.y, z + v.z}; }
    MbVector3D operator-(const MbVector3D& v) const { return {x - v.x, y - v.y, z - v.z}; }
    MbVector3D operator-() const { return {-x, -y, -z}; }
    MbVector3D operator*(double f) const { return {x * f, y * f, z * f}; }
    MbVector3D operator/(double f) const { return {x / f, y / f, z / f}; }
    MbVector3D& operator+=(const MbVector3D& v) { return *this = *this + v; }
    MbVector3D& operator-=(const MbVector3D& v) { return *this = *this - v; }
    MbVector3D& operator*=(double f) { return *this = *this * f; }
    // The operand type selects the meaning of *: a number scales, a vector gives the dot product.
    double operator*(const MbVector3D& v) const { return x * v.x + y * v.y + z * v.z; } // dot product
    // Right-handed: x | y is z, and swapping the operands flips the sign. Parenthesise it, since |
    // binds more loosely than + and *.
    MbVector3D operator|(const MbVector3D& v) const {                                   // cross product
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    void Transform(const MbMatrix3D& m); // linear part only (see MbMatrix3D)
};

inline MbVector3D operator*(double f, const MbVector3D& v) {
    return v * f;
}
inline MbCartPoint3D MbCartPoint3D::operator+(const MbVector3D& v) const {
    return {x + v.x, y + v.y, z + v.z};
}
inline MbCartPoint3D MbCartPoint3D::operator-(const MbVector3D& v) const {
    return {x - v.x, y - v.y, z - v.z};
}
inline MbVector3D MbCartPoint3D::operator-(const MbCartPoint3D& p) const {
    return {x - p.x, y - p.y, z - p.z};
}
inline MbCartPoint3D& MbCartPoint3D::operator+=(const MbVector3D& v) {
    return *this = *this + v;
}

// Bytewise equality for the value arrays (doubles only, no padding).
inline bool SameBytes(const MbCartPoint3D& a, const MbCartPoint3D& b) {
    // Tells apart values that == accepts as equal, even 0.0 and -0.0.
    return std::memcmp(&a, &b, sizeof(MbCartPoint3D)) == 0;
}
inline bool SameBytes(const MbVector3D& a, const MbVector3D& b) {
    return std::memcmp(&a, &b, sizeof(MbVector3D)) == 0;
}
