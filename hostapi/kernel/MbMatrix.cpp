/*
 * Builds, combines and inverts affine maps of the plane. Move, Rotate and Scale change the matrix
 * in place and act after the map it already holds, so their order counts: Move(1, 0) then Scale(2,
 * 2) shifts by 2, the reverse order by 1.
 */
#include "hostapi/kernel/MbMatrix.h"

#include <cmath>

MbMatrix& MbMatrix::Init() {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) el_[i][j] = i == j ? 1.0 : 0.0;
    return *this;
}

bool MbMatrix::IsSingle() const {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(el_[i][j] - (i == j ? 1.0 : 0.0)) > Math3D::paramEpsilon) return false;
    return true;
}

MbMatrix MbMatrix::operator*(const MbMatrix& m) const {
    // The sum goes into a separate matrix, so an operand stays intact while it is still being
    // read, also in m * m.
    MbMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += el_[i][k] * m.el_[k][j];
            r.el_[i][j] = sum;
        }
    return r;
}

MbMatrix& MbMatrix::Move(double dx, double dy) {
    el_[2][0] += dx;
    el_[2][1] += dy;
    return *this;
}

MbMatrix& MbMatrix::Rotate(double angle) {
    MbMatrix r;
    double c = std::cos(angle), s = std::sin(angle);
    // Row 0 is the image of the x axis: at a quarter turn it is (0, 1), so x turns to y.
    r.el_[0][0] = c, r.el_[0][1] = s, r.el_[1][0] = -s, r.el_[1][1] = c;
    return *this = *this * r;
}

MbMatrix& MbMatrix::Scale(double sx, double sy) {
    // Scaling the columns includes row 2, so the translation is scaled too.
    for (int i = 0; i < 3; ++i) el_[i][0] *= sx, el_[i][1] *= sy;
    return *this;
}

bool MbMatrix::Div(MbMatrix& inverse) const {
    // Sets the result for the singular case. It also means inverse must be a different object from
    // this one, whose elements are read below.
    inverse.Init();
    double det = el_[0][0] * el_[1][1] - el_[0][1] * el_[1][0];
    if (std::fabs(det) < Math3D::determinantMin) return false;
    inverse.el_[0][0] = el_[1][1] / det;
    inverse.el_[0][1] = -el_[0][1] / det;
    inverse.el_[1][0] = -el_[1][0] / det;
    inverse.el_[1][1] = el_[0][0] / det;
    // The translation goes back through the inverted block: scales 2 and 4 with translation (6, 8)
    // give 0.5 and 0.25 with (-3, -2).
    inverse.el_[2][0] = -(el_[2][0] * inverse.el_[0][0] + el_[2][1] * inverse.el_[1][0]);
    inverse.el_[2][1] = -(el_[2][0] * inverse.el_[0][1] + el_[2][1] * inverse.el_[1][1]);
    return true;
}

void MbCartPoint::Transform(const MbMatrix& m) {
    *this = m.TransformPoint(*this);
}
void MbVector::Transform(const MbMatrix& m) {
    *this = m.TransformVector(*this);
}
