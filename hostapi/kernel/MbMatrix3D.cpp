/*
 * Composes, tests and inverts maps of space, and carries axes and local frames through them. A
 * uniform scale may sit in element (3, 3) or in the upper block, so code that asks about the map
 * has to combine both. MbPlacement3D does its conversions by turning its stored axes into a matrix
 * with Init and, for the way back, inverting that with Div. Move, Scale and Rotate on a matrix act
 * after the map it already holds.
 */
#include "hostapi/kernel/MbMatrix3D.h"

#include <algorithm>
#include <cmath>

namespace {

// The upper 3 x 3 block as rows.
struct Block {
    double m[3][3];
};

Block LinearPart(const MbMatrix3D& a) {
    Block b;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) b.m[i][j] = a.El(i, j);
    return b;
}

double Det(const Block& b) {
    const auto& m = b.m;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// A rotation about a line through the origin, on row vectors (Rodrigues' formula, transposed).
MbMatrix3D RotationMatrix(const MbVector3D& axisDir, double angle) {
    MbVector3D k = axisDir.Normalized();
    double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    double r[3][3] = {{t * k.x * k.x + c, t * k.x * k.y - s * k.z, t * k.x * k.z + s * k.y},
                      {t * k.x * k.y + s * k.z, t * k.y * k.y + c, t * k.y * k.z - s * k.x},
                      {t * k.x * k.z - s * k.y, t * k.y * k.z + s * k.x, t * k.z * k.z + c}};
    MbMatrix3D m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.SetEl(i, j, r[j][i]);
    return m;
}

} // namespace

// The elements are written while a and b are still being read, so neither may be the object under
// construction; Rotate assigns from a temporary for this reason.
MbMatrix3D::MbMatrix3D(const MbMatrix3D& a, const MbMatrix3D& b) {
    // p -> s_a p R_a + t_a, then q -> s_b q R_b + t_b.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) sum += a.el_[i][k] * b.el_[k][j];
            el_[i][j] = sum;
        }
    for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) sum += a.el_[3][k] * b.el_[k][j];
        // The first translation passes through the second map, its scale included: a shift of 1
        // along x, followed by scale 2 and shift 5, gives 2 * 1 + 5 = 7.
        el_[3][j] = b.el_[3][3] * sum + b.el_[3][j];
    }
    for (int i = 0; i < 3; ++i) el_[i][3] = 0.0;
    el_[3][3] = a.el_[3][3] * b.el_[3][3];
}

MbMatrix3D& MbMatrix3D::Init() {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) el_[i][j] = i == j ? 1.0 : 0.0;
    return *this;
}

MbMatrix3D& MbMatrix3D::Init(const MbCartPoint3D& origin, const MbVector3D& axisX, const MbVector3D& axisY,
                             const MbVector3D& axisZ) {
    // SetRow writes three elements of a row, so the last column and the scale must be reset first.
    Init();
    SetRow(0, axisX);
    SetRow(1, axisY);
    SetRow(2, axisZ);
    SetRow(3, MbVector3D(origin));
    return *this;
}

bool MbMatrix3D::IsSingle() const {
    // The map, not the layout: a scale may sit in element (3, 3) or in the block.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            if (std::fabs(el_[3][3] * el_[i][j] - (i == j ? 1.0 : 0.0)) > Math3D::paramEpsilon) return false;
        // The translation is compared without the scale, since it is added after scaling.
        if (std::fabs(el_[3][i]) > Math3D::paramEpsilon) return false;
    }
    return true;
}

double MbMatrix3D::Determinant3() const {
    // The scale multiplies three rows, so it enters cubed: scale 2 over an identity block gives 8.
    return el_[3][3] * el_[3][3] * el_[3][3] * Det(LinearPart(*this));
}

// Compares the rows of the block for equal length and right angles. The scale is left out, as a
// common factor changes neither, and a mirror passes too. The tolerances are taken relative to the
// squared length of row 0, so the size of the map does not affect them.
bool MbMatrix3D::IsConformal() const {
    double len2[3], k2 = 0.0;
    for (int i = 0; i < 3; ++i) len2[i] = GetRow(i).Length2();
    k2 = len2[0];
    if (k2 < Math3D::determinantMin) return false;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(len2[i] - k2) > Math3D::paramEpsilon * k2) return false;
        for (int j = i + 1; j < 3; ++j)
            if (std::fabs(GetRow(i) * GetRow(j)) > Math3D::paramEpsilon * k2) return false;
    }
    return true;
}

MbMatrix3D& MbMatrix3D::Move(const MbVector3D& v) {
    // The shift is in space units and is not multiplied by the scale in element (3, 3).
    SetRow(3, GetRow(3) + v);
    return *this;
}

MbMatrix3D& MbMatrix3D::Scale(double sx, double sy, double sz) {
    double f[3] = {sx, sy, sz};
    // Row 3 is included so that the translation is scaled as well; element (3, 3) keeps its value.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) el_[i][j] *= f[j];
    return *this;
}

MbMatrix3D& MbMatrix3D::Rotate(const MbVector3D& axisDir, double angle) {
    return *this = MbMatrix3D(*this, RotationMatrix(axisDir, angle));
}

bool MbMatrix3D::Div(MbMatrix3D& inverse) const {
    // Gives the identity for the singular case. The inverse must be another object than this one,
    // whose elements are read afterwards.
    inverse.Init();
    Block b = LinearPart(*this);
    // The test takes the determinant of the whole map, scale included, while the cofactors below
    // are divided by that of the block alone. Passing it also rules out a zero scale, which is
    // divided by further down.
    double det = Det(b) * el_[3][3] * el_[3][3] * el_[3][3];
    if (std::fabs(det) < Math3D::determinantMin) return false;
    const auto& m = b.m;
    double d = Det(b);
    double inv[3][3] = {
        {(m[1][1] * m[2][2] - m[1][2] * m[2][1]) / d, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / d,
         (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d},
        {(m[1][2] * m[2][0] - m[1][0] * m[2][2]) / d, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d,
         (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / d},
        {(m[1][0] * m[2][1] - m[1][1] * m[2][0]) / d, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / d,
         (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d}};
    // p = (1/s) (p' R^-1) - (t R^-1) / s: the inverse keeps its scale in element (3, 3).
    double s = el_[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) inverse.el_[i][j] = inv[i][j];
    for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) sum += el_[3][k] * inv[k][j];
        // With scale 2, an identity block and translation 6 along x, the inverse has scale 0.5 and
        // translation -3: x = 1 goes to 8 and back to 4 - 3 = 1.
        inverse.el_[3][j] = -sum / s;
    }
    inverse.el_[3][3] = 1.0 / s;
    return true;
}

// Compares the layout, not the map: a scale of 2 in element (3, 3) and the same scale in the block
// are unequal here.
bool MbMatrix3D::operator==(const MbMatrix3D& m) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(el_[i][j] - m.el_[i][j]) > Math3D::paramEpsilon) return false;
    return true;
}

MbCartPoint3D MbMatrix3D::TransformPoint(const MbCartPoint3D& p) const {
    MbVector3D v = TransformVector(MbVector3D(p));
    return {v.x + el_[3][0], v.y + el_[3][1], v.z + el_[3][2]};
}

MbVector3D MbMatrix3D::TransformVector(const MbVector3D& v) const {
    double s = el_[3][3];
    return {s * (v.x * el_[0][0] + v.y * el_[1][0] + v.z * el_[2][0]),
            s * (v.x * el_[0][1] + v.y * el_[1][1] + v.z * el_[2][1]),
            s * (v.x * el_[0][2] + v.y * el_[1][2] + v.z * el_[2][2])};
}

void MbCartPoint3D::Transform(const MbMatrix3D& m) {
    *this = m.TransformPoint(*this);
}
void MbVector3D::Transform(const MbMatrix3D& m) {
    *this = m.TransformVector(*this);
}

void MbAxis3D::Transform(const MbMatrix3D& m) {
    origin_.Transform(m);
    direction_.Transform(m);
    // The map may stretch the direction, which the axis keeps at unit length.
    direction_.Normalize();
}

MbPlacement3D::MbPlacement3D(const MbCartPoint3D& o, const MbVector3D& z, const MbVector3D& x,
                             bool leftHanded)
    : origin(o), left(leftHanded) {
    axisZ = z.Normalized();
    if (axisZ.Length() == 0.0) axisZ = MbVector3D(0, 0, 1);
    // Removes the part of x along Z: Z = (0, 0, 1) and x = (1, 0, 1) leave (1, 0, 0). If nothing
    // usable remains, as for x parallel to Z, a perpendicular of Z stands in.
    axisX = x - axisZ * (x * axisZ);
    if (!axisX.Normalize()) axisX = axisZ.Perpendicular();
    axisY = axisZ | axisX;
    if (left) axisY = -axisY;
}

MbPlacement3D& MbPlacement3D::InitXY(const MbCartPoint3D& o, const MbVector3D& x, const MbVector3D& y) {
    // Y comes out as the direction of the part of y perpendicular to x: x = (2, 0, 0) and y = (1,
    // 3, 0) give Z = (0, 0, 1) and Y = (0, 1, 0).
    return *this = MbPlacement3D(o, x | y, x, false);
}

bool MbPlacement3D::PointProjection(const MbCartPoint3D& p, double& x, double& y, double& z) const {
    MbMatrix3D into;
    // Inverting the full frame handles skew axes and axes of any usable length: with X = (2, 0, 0)
    // and the origin at 0, a point 6 along x has local x = 3. On failure x, y and z are left as
    // they were.
    if (!MbMatrix3D().Init(origin, axisX, axisY, axisZ).Div(into)) return false;
    MbCartPoint3D local = into.TransformPoint(p);
    x = local.x, y = local.y, z = local.z;
    return true;
}

bool MbPlacement3D::IsOrtogonal(double eps) const {
    double lx = axisX.Length(), ly = axisY.Length(), lz = axisZ.Length();
    // A zero axis would pass the comparisons below as 0 <= 0. The products of lengths turn eps
    // into a bound on the cosine of the angle.
    if (lx == 0.0 || ly == 0.0 || lz == 0.0) return false;
    return std::fabs(axisX * axisY) <= eps * lx * ly && std::fabs(axisY * axisZ) <= eps * ly * lz &&
           std::fabs(axisZ * axisX) <= eps * lz * lx;
}

bool MbPlacement3D::IsNormal(double eps) const {
    return IsOrtogonal(eps) && std::fabs(axisX.Length() - 1.0) <= eps &&
           std::fabs(axisY.Length() - 1.0) <= eps && std::fabs(axisZ.Length() - 1.0) <= eps;
}

MbMatrix3D& MbPlacement3D::GetMatrixFrom(MbMatrix3D& m) const {
    return m.Init(origin, axisX, axisY, axisZ);
}

MbMatrix3D& MbPlacement3D::GetMatrixInto(MbMatrix3D& m) const {
    MbMatrix3D from;
    // For degenerate axes m ends as the identity that Div leaves; PointProjection reports that
    // case to its caller.
    GetMatrixFrom(from).Div(m);
    return m;
}

void MbPlacement3D::Transform(const MbMatrix3D& m) {
    origin.Transform(m);
    axisX.Transform(m);
    axisY.Transform(m);
    axisZ.Transform(m);
    // A mirroring map turns the axis set over, so the flag has to change with the axes.
    if (m.Determinant3() < 0.0) left = !left;
}

void MbPlacement3D::Rotate(const MbAxis3D& axis, double angle) {
    MbMatrix3D m;
    // Shifts the axis to pass through the space origin, where Rotate works, and shifts it back
    // after the turn.
    m.Move(-MbVector3D(axis.GetOrigin())).Rotate(axis.GetAxisZ(), angle).Move(MbVector3D(axis.GetOrigin()));
    Transform(m);
}

void MbPlacement3D::RotateAboutZ(double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    // Both new axes are computed from the old ones before either is stored. A quarter turn makes X
    // the old Y and Y the old X negated.
    MbVector3D x = axisX * c + axisY * s;
    MbVector3D y = axisY * c - axisX * s;
    axisX = x, axisY = y;
}

double MbPlacement3D::TransformKeepingScale(const MbMatrix3D& m) {
    Transform(m);
    if (!m.IsConformal()) return 1.0;
    // For a uniform scale k the determinant is k cubed up to sign: 8 gives k = 2, and the axes are
    // then divided by 2. The sign was already dealt with by Transform through the left flag.
    double k = std::cbrt(std::fabs(m.Determinant3()));
    if (k < Math3D::determinantMin) return 1.0;
    axisX = axisX / k, axisY = axisY / k, axisZ = axisZ / k;
    return k;
}

char MbPlacement3D::CheckAxes(bool withZ) const {
    const double eps = Math3D::angleEpsilon;
    // Without Z its length is replaced by that of X, so the length comparisons below hold for Z by
    // themselves. Lengths 1, 1, 2 at right angles give 'O' with Z and 'N' without.
    double lx = axisX.Length(), ly = axisY.Length(), lz = withZ ? axisZ.Length() : lx;
    if (lx < Math3D::lengthEpsilon || ly < Math3D::lengthEpsilon || lz < Math3D::lengthEpsilon) return 'I';
    bool perpendicular =
        std::fabs(axisX * axisY) <= eps * lx * ly &&
        (!withZ || (std::fabs(axisY * axisZ) <= eps * ly * lz && std::fabs(axisZ * axisX) <= eps * lz * lx));
    if (!perpendicular) return 'E';
    auto same = [eps](double a, double b) { return std::fabs(a - b) <= eps * std::max(a, b); };
    if (same(lx, 1.0) && same(ly, 1.0) && same(lz, 1.0)) return 'N';
    return same(lx, ly) && same(ly, lz) ? 'R' : 'O';
}
