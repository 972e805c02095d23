#pragma once

// Vertices and edges of the boundary representation.
//
// All are TopologicalItem objects counted as described in RefItem.h: an edge holds one reference
// on each of its vertices and on its 3D curve, an oriented edge one on its edge and on its 2D
// curve, a loop one on each of its oriented edges, a face one on its surface and on each loop, a
// shell one on each face, a solid one on its shell. The links upwards (an edge's uses, a use's
// loop, a loop's face) are plain pointers, kept by the holders and cleared when they let go.
//
// MbCurveEdge runs from its begin vertex to its end vertex. With sense true it follows its curve
// from GetTMin() to GetTMax(), with sense false from GetTMax() to GetTMin(). A closed curve gives
// an edge whose begin and end are one vertex.
//
// MbOrientedEdge is an edge's use in one loop of one face: orientation true runs along the edge.
// Its 2D curve (optional) lies in the parameter space of that face's surface and is
// parametrised like the edge's 3D curve: 2D curve(t) is the (u, v) of 3D curve(t) for every t of
// the edge. A seam edge has two oriented edges in one face, each with its own 2D curve.

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/RefItem.h"

#include <vector>

class MbFace;
class MbLoop;
class MbOrientedEdge;

class MbVertex : public TopologicalItem {
public:
    explicit MbVertex(const MbCartPoint3D& point) : point_(point) {}

    const MbCartPoint3D& GetCartPoint() const { return point_; }
    void GetCartPoint(MbCartPoint3D& p) const { p = point_; }
    void SetCartPoint(const MbCartPoint3D& p) { point_ = p; }
    void Transform(const MbMatrix3D& m) { point_.Transform(m); }

private:
    MbCartPoint3D point_;
};

class MbCurveEdge : public TopologicalItem {
public:
    MbCurveEdge(MbVertex& begin, MbVertex& end, MbCurve3D& curve, bool sense);
    // Vertices at the curve's ends (one vertex for a closed curve).
    MbCurveEdge(MbCurve3D& curve, bool sense);
    ~MbCurveEdge() override;
    MbCurveEdge(const MbCurveEdge&) = delete;
    MbCurveEdge& operator=(const MbCurveEdge&) = delete;

    MbVertex& GetBegVertex() const { return *begin_; }
    MbVertex& GetEndVertex() const { return *end_; }
    void SetBegVertex(MbVertex& v);
    void SetEndVertex(MbVertex& v);
    MbCurve3D& GetCurve() const { return *curve_; }
    void ChangeCurve(MbCurve3D& curve);
    bool IsSameSense() const { return sense_; }
    void SetSameSense(bool sense) { sense_ = sense; }

    // The curve's parameters at the begin and end vertex.
    double GetBegParam() const { return sense_ ? curve_->GetTMin() : curve_->GetTMax(); }
    double GetEndParam() const { return sense_ ? curve_->GetTMax() : curve_->GetTMin(); }
    // An edge of no length: one vertex and a curve that stays within Math3D::lengthEpsilon of it.
    bool IsPole() const;
    // The oriented edges built on this edge (not counted references): 2 for an edge between two
    // faces (or a seam), 1 on the border of an open shell.
    std::size_t GetUsesCount() const { return uses_.size(); }
    const MbOrientedEdge* GetUse(std::size_t i) const { return i < uses_.size() ? uses_[i] : nullptr; }
    MbOrientedEdge* GetUse(std::size_t i) { return i < uses_.size() ? uses_[i] : nullptr; }
    // Used twice by one face (the seam of a closed surface).
    bool IsSeam() const;
    // Between two faces that meet without a crease: their normals agree along the edge within
    // Math3D::angleRegion.
    bool IsSmooth() const;

private:
    friend class MbOrientedEdge;
    MbVertex* begin_;
    MbVertex* end_;
    MbCurve3D* curve_;
    bool sense_;
    std::vector<MbOrientedEdge*> uses_;
};

class MbOrientedEdge : public TopologicalItem {
public:
    MbOrientedEdge(MbCurveEdge& edge, bool orientation);
    ~MbOrientedEdge() override;
    MbOrientedEdge(const MbOrientedEdge&) = delete;
    MbOrientedEdge& operator=(const MbOrientedEdge&) = delete;

    MbCurveEdge& GetCurveEdge() const { return *edge_; }
    bool GetOrientation() const { return orientation_; }
    void SetOrientation(bool orientation) { orientation_ = orientation; }
    MbVertex& GetBegVertex() const { return orientation_ ? edge_->GetBegVertex() : edge_->GetEndVertex(); }
    MbVertex& GetEndVertex() const { return orientation_ ? edge_->GetEndVertex() : edge_->GetBegVertex(); }
    // Whether this use runs along the 3D curve's parameter.
    bool IsAlongCurve() const { return orientation_ == edge_->IsSameSense(); }

    // The loop that holds this use, and its face (not counted; null while outside a loop).
    MbLoop* GetLoop() const { return loop_; }
    MbFace* GetFace() const;

    MbCurve* GetCurve2D() const { return curve2D_; }
    void SetCurve2D(MbCurve* curve); // takes one reference; null removes it
    // Moves this use onto another edge (stitching); the 2D curve is dropped unless both edges
    // run on one curve object, or the new edge becomes a seam of this use's face (its other use
    // there has a 2D curve), where this use takes that curve moved by the whole periods of the
    // surface that bring it onto its own.
    void ChangeCurveEdge(MbCurveEdge& edge, bool orientation);

private:
    // The 2D curve for this use on the new edge where that makes it a seam; null elsewhere, and
    // where this use has no curve to tell its side by or lies on the same side as the other.
    MbCurve* SeamCurve2D(const MbCurveEdge& edge) const;

    friend class MbLoop;
    MbCurveEdge* edge_;
    MbCurve* curve2D_ = nullptr;
    MbLoop* loop_ = nullptr;
    bool orientation_;
};
