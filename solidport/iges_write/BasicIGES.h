#pragma once

// The output entities of IGES export, one class per entity type: Directory Entry values and
// parameters, and the order by which the file model's table keeps one copy of equal entities per
// lump. Curves, surfaces, matrices and colours here; B-rep and subfigures in
// ManifoldSolidBRepObjectIGES.h.

#include "solidport/iges_write/IGESData.h"

#include <string>

class MbMatrix3D;
class MbNurbs;
class MbNurbs3D;
class MbSplineSurface;

// Three-way order of two entities' fields taken in turn: the first field that differs decides.
class FieldOrder {
public:
    int Result() const { return result_; }
    template <class T> FieldOrder& Exact(const T& a, const T& b) {
        if (result_ == 0) result_ = a < b ? -1 : b < a ? 1 : 0;
        return *this;
    }
    // Equal when the difference is below the tolerance.
    FieldOrder& Near(double a, double b, double tolerance);
    // Shorter lists first, then the elements in turn.
    template <class T> FieldOrder& List(const SArray<T>& a, const SArray<T>& b) {
        Exact(a.count, b.count);
        for (uint32_t i = 0; result_ == 0 && i < a.count; ++i) Exact(a[i], b[i]);
        return *this;
    }
    FieldOrder& NearList(const SArray<double>& a, const SArray<double>& b, double tolerance);

private:
    int result_ = 0;
};

class BasicIGES {
public:
    virtual ~BasicIGES() = default;
    BasicIGES(const BasicIGES&) = delete;
    BasicIGES& operator=(const BasicIGES&) = delete;

    // Type, form and matrix, then the class's own fields.
    bool IsEqual(const BasicIGES& other) const { return Compare(other) == 0; }
    bool IsLess(const BasicIGES& other) const { return Compare(other) < 0; }
    bool operator==(const BasicIGES& other) const { return IsEqual(other); }
    bool operator<(const BasicIGES& other) const { return IsLess(other); }

    int deNumber = 0; // 0 until written
    unsigned short status;
    int colour = 0;
    int level = 0;
    int matrix = 0;
    int form;
    int sourceSurfaceType = 0; // kernel type of the surface a surface entity was made from
    int basisSurfaceType = 0;  // and of its basis surface, where it has one
    const int entityType;

protected:
    // Each type number belongs to one class family.
    BasicIGES(int type, int form, unsigned short status) : status(status), form(form), entityType(type) {}
    // The class's own fields against an entity of the same type number (so of the same family).
    virtual int CompareOwn(const BasicIGES&) const { return 0; }
    // Every Directory Entry value but the DE number, for the classes compared as a whole.
    FieldOrder WholeOrder(const BasicIGES& other) const;

private:
    int Compare(const BasicIGES& other) const;
};

// Curves draw with their own colour, line weight and font.
class BasicCurveIGES : public BasicIGES {
public:
    using BasicIGES::BasicIGES;
    int curveColour = 0;
    int lineWeight = 1;
    int lineFont = 0;
};

class ArcOrCircleIGES : public BasicCurveIGES {
public:
    ArcOrCircleIGES() : BasicCurveIGES(100, 0, DirectoryStatus(1, 1, 0, 0)) {}
    double zt = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class CompositeCurveIGES : public BasicIGES {
public:
    CompositeCurveIGES() : BasicIGES(102, 0, DirectoryStatus(1, 1, 5, 0)), members(50, 50) {}
    SArray<int> members;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class LineSegIGES : public BasicCurveIGES {
public:
    LineSegIGES(double x1, double y1, double z1, double x2, double y2, double z2)
        : BasicCurveIGES(110, 0, DirectoryStatus(1, 1, 0, 0)), x1(x1), y1(y1), z1(z1), x2(x2), y2(y2),
          z2(z2) {}
    double x1, y1, z1, x2, y2, z2;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class SurfaceOfRevolutionIGES : public BasicIGES {
public:
    SurfaceOfRevolutionIGES() : BasicIGES(120, 0, DirectoryStatus(1, 1, 0, 0)) {}
    int axis = 0, generatrix = 0;
    double startAngle = 0, endAngle = 0;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class TabCylinderIGES : public BasicIGES {
public:
    TabCylinderIGES() : BasicIGES(122, 0, DirectoryStatus(1, 1, 0, 0)) {}
    int directrix = 0;
    double lx = 0, ly = 0, lz = 0;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class MatrixIGES : public BasicIGES {
public:
    MatrixIGES() : BasicIGES(124, 0, DirectoryStatus(0, 0, 0, 0)), values(0, 12) {}
    // R11, R12, R13, T1, R21, R22, R23, T2, R31, R32, R33, T3.
    SArray<double> values;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class Matrix3DIGES : public MatrixIGES {
public:
    // The IGES rotation block is the transpose of the kernel's axis rows; the translation its
    // fourth row.
    explicit Matrix3DIGES(const MbMatrix3D& matrix);
};

class RationalBSplineCurveIGES : public BasicIGES {
public:
    RationalBSplineCurveIGES() : BasicIGES(126, 0, DirectoryStatus(1, 1, 0, 0)) {}
    int k = 0, m = 0, prop1 = 0, prop2 = 0, prop3 = 0, prop4 = 0;
    SArray<double> t, w, x, y, z;
    double v0 = 0, v1 = 0, xNorm = 0, yNorm = 0, zNorm = 1.0;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class RationalBSplineCurve3DIGES : public RationalBSplineCurveIGES {
public:
    explicit RationalBSplineCurve3DIGES(const MbNurbs3D& curve);
    // A curve in the parameter plane of a surface: planar, Z 0, entity use 2D parametric.
    explicit RationalBSplineCurve3DIGES(const MbNurbs& curve);
};

class RationalBSplineSurfaceIGES : public BasicIGES {
public:
    explicit RationalBSplineSurfaceIGES(const MbSplineSurface& surface);
    int k1 = 0, k2 = 0, m1 = 0, m2 = 0, prop1 = 0, prop2 = 0, prop3 = 0, prop4 = 0, prop5 = 0;
    SArray<double> s, t, w, x, y, z;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class CurveOnAParametricSurfaceIGES : public BasicIGES {
public:
    CurveOnAParametricSurfaceIGES() : BasicIGES(142, 0, DirectoryStatus(0, 1, 5, 0)) {}
    int crtn = 0, surface = 0, parameterCurve = 0, modelCurve = 0, preference = 0;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class TrimmedParametricSurfaceIGES : public BasicIGES {
public:
    // Subfigure members are logically dependent on their definition.
    explicit TrimmedParametricSurfaceIGES(bool subfigureMode)
        : BasicIGES(144, 0, DirectoryStatus(0, subfigureMode ? 2 : 0, 0, 0)), boundaries(0, 1) {}
    int surface = 0;
    int outerFlag = 1;
    SArray<int> boundaries; // the outer boundary first

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class ColorIGES : public BasicIGES {
public:
    // Red in the low byte, then green, then blue.
    explicit ColorIGES(unsigned int rgb) : BasicIGES(314, 0, DirectoryStatus(0, 1, 2, 0)), rgb(rgb) {}
    static constexpr unsigned int Rgb(unsigned red, unsigned green, unsigned blue) {
        return red | green << 8 | blue << 16;
    }
    unsigned int rgb;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};
