#pragma once

// Affine map of the plane on row vectors (u, v, 1): 3 x 3 elements,
//     u' = u m00 + v m10 + m20,   v' = u m01 + v m11 + m21,
// third column (0, 0, 1). A default matrix is the identity; A * B applies A first, then B.

#include "hostapi/kernel/MbCartPoint.h"

class MbMatrix {
public:
    MbMatrix() { Init(); }
    MbMatrix& Init();

    double El(int i, int j) const { return el_[i][j]; }
    void SetEl(int i, int j, double value) { el_[i][j] = value; }
    bool IsSingle() const; // the identity within Math3D::paramEpsilon

    MbMatrix& Move(double dx, double dy);
    MbMatrix& Rotate(double angle); // about the origin, counter-clockwise
    MbMatrix& Scale(double sx, double sy);
    bool Div(MbMatrix& inverse) const;

    MbMatrix operator*(const MbMatrix& m) const;

    MbCartPoint TransformPoint(const MbCartPoint& p) const {
        return {p.x * el_[0][0] + p.y * el_[1][0] + el_[2][0], p.x * el_[0][1] + p.y * el_[1][1] + el_[2][1]};
    }
    MbVector TransformVector(const MbVector& v) const {
        return {v.x * el_[0][0] + v.y * el_[1][0], v.x * el_[0][1] + v.y * el_[1][1]};
    }

private:
    double el_[3][3];
};
