/*
 * Builds a mesh as parallel point and normal arrays, plus triangles and quadrangles that refer to
 * points by index, and measures it. Points go in first, since a triangle or quadrangle is accepted
 * only when its indices already exist; later lookups rely on that and do not check again. Volume,
 * Area and the conversion to triangles cut a quadrangle along the same diagonal, so converting
 * leaves the measured shape unchanged.
 */
#include "hostapi/kernel/MbGrid.h"

std::size_t MbGrid::AddPoint(const MbCartPoint3D& p, const MbVector3D& normal) {
    points_.push_back(p);
    normals_.push_back(normal);
    return points_.size() - 1;
}

bool MbGrid::AddTriangle(std::size_t i0, std::size_t i1, std::size_t i2) {
    std::size_t n = points_.size();
    if (i0 >= n || i1 >= n || i2 >= n) return false;
    triangles_.push_back({i0, i1, i2});
    return true;
}

bool MbGrid::AddQuadrangle(std::size_t i0, std::size_t i1, std::size_t i2, std::size_t i3) {
    std::size_t n = points_.size();
    if (i0 >= n || i1 >= n || i2 >= n || i3 >= n) return false;
    quadrangles_.push_back({i0, i1, i2, i3});
    return true;
}

void MbGrid::AddGrid(const MbGrid& other) {
    // Taken before the insert, as the other grid's indices count from its own first point: with 4
    // points here, its triangle (0, 1, 2) becomes (4, 5, 6).
    std::size_t base = points_.size();
    points_.insert(points_.end(), other.points_.begin(), other.points_.end());
    normals_.insert(normals_.end(), other.normals_.begin(), other.normals_.end());
    for (const auto& t : other.triangles_) triangles_.push_back({t[0] + base, t[1] + base, t[2] + base});
    for (const auto& q : other.quadrangles_)
        quadrangles_.push_back({q[0] + base, q[1] + base, q[2] + base, q[3] + base});
}

void MbGrid::Reserve(std::size_t points, std::size_t triangles) {
    // reserve takes a total, so the current size is added.
    points_.reserve(points_.size() + points);
    normals_.reserve(normals_.size() + points);
    triangles_.reserve(triangles_.size() + triangles);
}

void MbGrid::Transform(const MbMatrix3D& matrix) {
    for (MbCartPoint3D& p : points_) p = matrix.TransformPoint(p);
    for (MbVector3D& n : normals_) n = matrix.TransformVector(n);
}

void MbGrid::Flush() {
    points_.clear();
    normals_.clear();
    triangles_.clear();
    quadrangles_.clear();
}

void MbGrid::ConvertQuadranglesToTriangles() {
    for (const auto& q : quadrangles_) {
        triangles_.push_back({q[0], q[1], q[2]});
        triangles_.push_back({q[0], q[2], q[3]});
    }
    // Left in place, the quadrangles would be counted twice by Volume and Area.
    quadrangles_.clear();
}

bool MbGrid::GetTrianglePoints(std::size_t index, MbCartPoint3D& p1, MbCartPoint3D& p2,
                               MbCartPoint3D& p3) const {
    if (index >= triangles_.size()) return false;
    const auto& t = triangles_[index];
    p1 = points_[t[0]], p2 = points_[t[1]], p3 = points_[t[2]];
    return true;
}

namespace {

// Signed volume of the tetrahedron (origin, a, b, c) and area of the triangle (a, b, c).
double TetraVolume(const MbCartPoint3D& a, const MbCartPoint3D& b, const MbCartPoint3D& c) {
    // The sign follows the winding: (1,0,0), (0,1,0), (0,0,1) give 1/6, and swapping two points
    // gives -1/6. Summed over a closed mesh, the parts outside it cancel.
    return (MbVector3D(a) * (MbVector3D(b) | MbVector3D(c))) / 6.0;
}
double TriangleArea(const MbCartPoint3D& a, const MbCartPoint3D& b, const MbCartPoint3D& c) {
    // The cross product's length is the parallelogram's area, hence the half; collinear points
    // give 0.
    return 0.5 * ((b - a) | (c - a)).Length();
}

} // namespace

double MbGrid::Volume() const {
    double v = 0.0;
    for (const auto& t : triangles_) v += TetraVolume(points_[t[0]], points_[t[1]], points_[t[2]]);
    for (const auto& q : quadrangles_)
        v += TetraVolume(points_[q[0]], points_[q[1]], points_[q[2]]) +
             TetraVolume(points_[q[0]], points_[q[2]], points_[q[3]]);
    return v;
}

double MbGrid::Area() const {
    double a = 0.0;
    for (const auto& t : triangles_) a += TriangleArea(points_[t[0]], points_[t[1]], points_[t[2]]);
    for (const auto& q : quadrangles_)
        a += TriangleArea(points_[q[0]], points_[q[1]], points_[q[2]]) +
             TriangleArea(points_[q[0]], points_[q[2]], points_[q[3]]);
    return a;
}
