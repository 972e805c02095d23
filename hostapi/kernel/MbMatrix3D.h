#pragma once

// Transformations of space.
//
// MbMatrix3D is a 4 x 4 matrix on row vectors: rows 0-2 are the images of the x, y and z axes,
// row 3 (elements 0-2) the translation, element (3, 3) a uniform scale applied before the rest:
//     p' = s * (p * R) + t        (R the upper 3 x 3 block, t row 3, s element (3, 3))
// Vectors take s * (v * R). A default matrix is the identity. The product A * B (and the
// constructor from two matrices) applies A first, then B.
//
// MbAxis3D is an oriented line (origin, unit direction). MbPlacement3D is a local frame: origin,
// axes X, Y, Z as stored (they may be of any length and need not be orthogonal) and a left-handed
// flag; a local point (x, y, z) is origin + x X + y Y + z Z. Geometry built on a placement uses the
// axes as stored.

#include "hostapi/kernel/MbCartPoint3D.h"

class MbMatrix3D {
public:
    MbMatrix3D() { Init(); }
    // The matrix of first a, then b.
    MbMatrix3D(const MbMatrix3D& a, const MbMatrix3D& b);

    MbMatrix3D& Init();
    MbMatrix3D& Init(const MbMatrix3D& m) { return *this = m; }
    // The frame (origin, X, Y, Z): maps local coordinates into space.
    MbMatrix3D& Init(const MbCartPoint3D& origin, const MbVector3D& axisX, const MbVector3D& axisY,
                     const MbVector3D& axisZ);

    double El(int i, int j) const { return el_[i][j]; }
    void SetEl(int i, int j, double value) { el_[i][j] = value; }
    double GetScale() const { return el_[3][3]; }
    void SetScale(double s) { el_[3][3] = s; }
    MbVector3D GetRow(int i) const { return {el_[i][0], el_[i][1], el_[i][2]}; }
    void SetRow(int i, const MbVector3D& v) { el_[i][0] = v.x, el_[i][1] = v.y, el_[i][2] = v.z; }

    // True when the map is the identity within Math3D::paramEpsilon.
    bool IsSingle() const;
    // True when s * R keeps lengths up to one common factor and angles.
    bool IsConformal() const;
    double Determinant3() const; // of s * R

    MbMatrix3D& Move(const MbVector3D& v);
    MbMatrix3D& Scale(double sx, double sy, double sz); // about the origin, after the current map
    MbMatrix3D& Scale(double s) { return Scale(s, s, s); }
    MbMatrix3D& Rotate(const MbVector3D& axisDir, double angle); // about a line through the origin
    // The inverse map; false (and the identity) when the matrix is singular.
    bool Div(MbMatrix3D& inverse) const;

    MbMatrix3D operator*(const MbMatrix3D& m) const { return MbMatrix3D(*this, m); }
    bool operator==(const MbMatrix3D& m) const;

    MbCartPoint3D TransformPoint(const MbCartPoint3D& p) const;
    MbVector3D TransformVector(const MbVector3D& v) const;

private:
    double el_[4][4];
};

class MbAxis3D {
public:
    MbAxis3D() : direction_(0, 0, 1) {}
    MbAxis3D(const MbCartPoint3D& origin, const MbVector3D& direction)
        : origin_(origin), direction_(direction) {
        direction_.Normalize();
    }
    MbAxis3D(const MbCartPoint3D& p1, const MbCartPoint3D& p2) : MbAxis3D(p1, MbVector3D(p1, p2)) {}

    const MbCartPoint3D& GetOrigin() const { return origin_; }
    const MbVector3D& GetAxisZ() const { return direction_; }
    void SetOrigin(const MbCartPoint3D& p) { origin_ = p; }
    void SetAxisZ(const MbVector3D& v) {
        direction_ = v;
        direction_.Normalize();
    }
    void Transform(const MbMatrix3D& m);

private:
    MbCartPoint3D origin_;
    MbVector3D direction_;
};

class MbPlacement3D {
public:
    // The members are read and written directly by the exchange formats.
    MbCartPoint3D origin;
    MbVector3D axisZ{0, 0, 1};
    MbVector3D axisX{1, 0, 0};
    MbVector3D axisY{0, 1, 0};
    bool left = false; // a left-handed axis set

    MbPlacement3D() = default;
    // Orthonormal frame from a Z and an X direction: X is made perpendicular to Z; Y = Z x X, or
    // its negation for a left-handed frame.
    MbPlacement3D(const MbCartPoint3D& o, const MbVector3D& z, const MbVector3D& x, bool leftHanded = false);
    // Axes taken as given.
    MbPlacement3D(const MbCartPoint3D& o, const MbVector3D& x, const MbVector3D& y, const MbVector3D& z,
                  bool leftHanded)
        : origin(o), axisZ(z), axisX(x), axisY(y), left(leftHanded) {}

    // Orthonormal right-handed frame whose X is along x and whose XY plane holds y.
    MbPlacement3D& InitXY(const MbCartPoint3D& o, const MbVector3D& x, const MbVector3D& y);

    const MbCartPoint3D& GetOrigin() const { return origin; }
    const MbVector3D& GetAxisX() const { return axisX; }
    const MbVector3D& GetAxisY() const { return axisY; }
    const MbVector3D& GetAxisZ() const { return axisZ; }
    bool IsLeft() const { return left; }
    void SetOrigin(const MbCartPoint3D& p) { origin = p; }

    // The point and the vector of local coordinates.
    MbCartPoint3D PointOn(double x, double y, double z = 0.0) const {
        return origin + axisX * x + axisY * y + axisZ * z;
    }
    MbVector3D VectorOn(double x, double y, double z = 0.0) const {
        return axisX * x + axisY * y + axisZ * z;
    }
    // Local coordinates of a point of space; false when the axes are degenerate.
    bool PointProjection(const MbCartPoint3D& p, double& x, double& y, double& z) const;

    // Mutually perpendicular axes (lengths not tested).
    bool IsOrtogonal(double eps = Math3D::angleEpsilon) const;
    // Unit, mutually perpendicular axes.
    bool IsNormal(double eps = Math3D::angleEpsilon) const;

    MbMatrix3D& GetMatrixFrom(MbMatrix3D& m) const; // local -> space
    MbMatrix3D& GetMatrixInto(MbMatrix3D& m) const; // space -> local

    void Transform(const MbMatrix3D& m); // the left flag follows the sign of the map's determinant
    // Transforms; for a map that scales uniformly by k the axes keep their lengths and k is
    // returned for the caller's own lengths (1 for any other map).
    double TransformKeepingScale(const MbMatrix3D& m);
    // 'I' a zero axis; 'N' unit perpendicular axes; 'R' perpendicular axes of one common length;
    // 'O' perpendicular axes of different lengths; 'E' axes that are not perpendicular. Z is
    // tested only with withZ.
    char CheckAxes(bool withZ = true) const;
    void Move(const MbVector3D& v) { origin += v; }
    void Rotate(const MbAxis3D& axis, double angle);
    // Turns X and Y about Z by an angle (measured from X towards Y).
    void RotateAboutZ(double angle);
    // Reverses Z and the handedness.
    void Invert() {
        axisZ = -axisZ;
        left = !left;
    }
};
