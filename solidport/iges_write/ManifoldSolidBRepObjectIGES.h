#pragma once

// The output entities of a solid written as a manifold solid B-rep object (186 with its shells,
// faces, loops, edge and vertex lists) and of a solid placed as a subfigure (308, 408).

#include "solidport/iges_write/BasicIGES.h"

#include <tuple>

// Orders plain records by their fields in declaration order (Key() ties them).
template <class T> struct KeyOrder {
    friend bool operator<(const T& a, const T& b) { return a.Key() < b.Key(); }
};

class ManifoldSolidBRepObjectIGES : public BasicIGES {
public:
    struct OrientShell : KeyOrder<OrientShell> {
        int shell = 0;
        int orientation = 1; // 1: the shell's orientation agrees with its faces' normals
        auto Key() const { return std::tie(shell, orientation); }
    };
    ManifoldSolidBRepObjectIGES() : BasicIGES(186, 0, DirectoryStatus(0, 0, 0, 0)) {}
    SArray<OrientShell> shells; // the outer shell first, then the voids

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class SubfigureDefIGES : public BasicIGES {
public:
    SubfigureDefIGES() : BasicIGES(308, 0, DirectoryStatus(0, 2, 2, 1)), members(10, 10) {}
    std::string name;
    SArray<int> members;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class SubfigureInstanceIGES : public BasicIGES {
public:
    SubfigureInstanceIGES() : BasicIGES(408, 0, DirectoryStatus(0, 0, 0, 1)) {}
    int definition = 0;
    double x = 0, y = 0, z = 0, scale = 1.0;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class VertexListIGES : public BasicIGES {
public:
    VertexListIGES() : BasicIGES(502, 1, DirectoryStatus(0, 1, 0, 0)) {}
    SArray<double> x, y, z;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class EdgeListIGES : public BasicIGES {
public:
    struct Edge : KeyOrder<Edge> {
        int curve = 0;
        int startList = 0, startIndex = 0;
        int endList = 0, endIndex = 0;
        auto Key() const { return std::tie(curve, startList, startIndex, endList, endIndex); }
    };
    EdgeListIGES() : BasicIGES(504, 1, DirectoryStatus(0, 1, 0, 0)) {}
    SArray<Edge> edges;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class LoopIGES : public BasicIGES {
public:
    struct Node {
        struct ParamCurve : KeyOrder<ParamCurve> {
            int isoparametric = 0;
            int curve = 0;
            auto Key() const { return std::tie(isoparametric, curve); }
        };
        int type = 0; // 0 an edge, 1 a vertex
        int list = 0; // the 504 or 502
        int index = 0;
        int orientation = 0;
        SArray<ParamCurve> curves;
    };
    LoopIGES() : BasicIGES(508, 1, DirectoryStatus(0, 1, 0, 0)) {}
    PArray<Node> nodes; // owned

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class FaceIGES : public BasicIGES {
public:
    FaceIGES() : BasicIGES(510, 1, DirectoryStatus(0, 1, 0, 0)) {}
    int surface = 0;
    int outerFlag = 0;
    SArray<int> loops;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};

class ShellIGES : public BasicIGES {
public:
    struct OrientFace : KeyOrder<OrientFace> {
        int face = 0;
        int orientation = 0;
        auto Key() const { return std::tie(face, orientation); }
    };
    ShellIGES() : BasicIGES(514, 1, DirectoryStatus(0, 1, 0, 0)) {}
    SArray<OrientFace> faces;

protected:
    int CompareOwn(const BasicIGES& other) const override;
};
