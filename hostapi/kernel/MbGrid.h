#pragma once

// A triangulation of a face or a solid: points with their normals, triangles and quadrangles by
// point index. Triangles and quadrangles run counter-clockwise seen from outside the material.

#include "hostapi/kernel/MbCartPoint3D.h"
#include "hostapi/kernel/MbMatrix3D.h"

#include <array>
#include <cstddef>
#include <vector>

class MbGrid {
public:
    std::size_t PointsCount() const { return points_.size(); }
    const MbCartPoint3D& GetPoint(std::size_t i) const { return points_[i]; }
    const MbVector3D& GetNormal(std::size_t i) const { return normals_[i]; }
    std::size_t TrianglesCount() const { return triangles_.size(); }
    std::size_t QuadranglesCount() const { return quadrangles_.size(); }
    const std::array<std::size_t, 3>& GetTriangle(std::size_t i) const { return triangles_[i]; }
    const std::array<std::size_t, 4>& GetQuadrangle(std::size_t i) const { return quadrangles_[i]; }
    bool IsEmpty() const { return triangles_.empty() && quadrangles_.empty(); }

    // A point and its normal; returns its index.
    std::size_t AddPoint(const MbCartPoint3D& p, const MbVector3D& normal = MbVector3D());
    // False when an index is out of range (nothing is added).
    bool AddTriangle(std::size_t i0, std::size_t i1, std::size_t i2);
    bool AddQuadrangle(std::size_t i0, std::size_t i1, std::size_t i2, std::size_t i3);
    // Appends another grid's points, triangles and quadrangles.
    void AddGrid(const MbGrid& other);
    // Room for so many more points and triangles, for a grid whose size is known before it is filled.
    void Reserve(std::size_t points, std::size_t triangles);
    // Moves the points and turns the normals by the matrix.
    void Transform(const MbMatrix3D& matrix);
    void Flush();

    // Splits every quadrangle (i0 i1 i2 i3) into (i0 i1 i2) and (i0 i2 i3).
    void ConvertQuadranglesToTriangles();
    // The points of a triangle; false for an index out of range.
    bool GetTrianglePoints(std::size_t index, MbCartPoint3D& p1, MbCartPoint3D& p2, MbCartPoint3D& p3) const;
    // The volume enclosed by the triangles (divergence theorem; quadrangles split as above).
    double Volume() const;
    double Area() const;

private:
    std::vector<MbCartPoint3D> points_;
    std::vector<MbVector3D> normals_;
    std::vector<std::array<std::size_t, 3>> triangles_;
    std::vector<std::array<std::size_t, 4>> quadrangles_;
};
