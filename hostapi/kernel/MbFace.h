#pragma once

// Loops and faces (counting as in MbCurveEdge.h).
//
// A loop is a closed chain of oriented edges. A face lies on its carrier surface; with sense true
// its outward normal is the surface's normal, with sense false the opposite. Its first loop is the
// outer one: seen from outside the material the outer loop runs counter-clockwise and the inner
// loops clockwise.

#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbSurface.h"
#include "shared/containers/PArray.h"

#include <cstdint>
#include <vector>

class MbLoop : public TopologicalItem {
public:
    MbLoop() = default;
    // The edges in loop order (one reference taken on each).
    explicit MbLoop(const RPArray<MbOrientedEdge>& edges);
    ~MbLoop() override;
    MbLoop(const MbLoop&) = delete;
    MbLoop& operator=(const MbLoop&) = delete;

    std::size_t GetEdgesCount() const { return edges_.size(); }
    MbOrientedEdge* GetOrientedEdge(std::size_t i) const { return i < edges_.size() ? edges_[i] : nullptr; }
    void AddEdge(MbOrientedEdge& edge);
    // Puts the edge at index i (at the end for an index past it).
    void InsertEdge(std::size_t i, MbOrientedEdge& edge);
    // Removes (and releases) one edge; false for an index out of range.
    bool DeleteEdge(std::size_t i);
    void DeleteEdges();
    // Runs the loop the other way: reverses the order and every orientation.
    void Reverse();
    // The face that holds this loop (not counted; null while outside a face).
    MbFace* GetFace() const { return face_; }

private:
    friend class MbFace;
    void Drop(MbOrientedEdge* edge);
    std::vector<MbOrientedEdge*> edges_;
    MbFace* face_ = nullptr;
};

// A face's name, given by the shell's name maker.
struct MbName {
    uint32_t mainName = 0;
    uint32_t index = 0;
    uint32_t GetMainName() const { return mainName; }
    uint32_t Hash() const { return mainName * 2654435761u ^ index; }
};

class MbFace : public TopologicalItem {
public:
    MbFace(MbSurface& surface, bool sense);
    ~MbFace() override;
    MbFace(const MbFace&) = delete;
    MbFace& operator=(const MbFace&) = delete;

    MbSurface& GetSurface() const { return *surface_; }
    bool IsSameSense() const { return sense_; }
    void SetSameSense(bool sense) { sense_ = sense; }
    // Replaces the carrier when it is the given old one; false otherwise.
    bool ChangeCarrier(const MbSurface& oldSurface, MbSurface& newSurface);

    std::size_t GetLoopsCount() const { return loops_.size(); }
    MbLoop* GetLoop(std::size_t i) const { return i < loops_.size() ? loops_[i] : nullptr; }
    void AddLoop(MbLoop& loop);
    // Puts a loop before the one at index (at the end for an index past the last).
    void InsertLoop(std::size_t index, MbLoop& loop);
    bool DeleteLoop(std::size_t i);

    // A face with an edge that no other face (nor this one as a seam) uses: a border of an open
    // shell.
    bool IsBoundaryFace() const;
    // Turns the face over: the sense flips and every loop runs the other way.
    void Reverse();
    // The outward normal at a parameter point of the surface.
    void Normal(double u, double v, MbVector3D& n) const;

    const MbName& GetName() const { return name_; }
    void SetName(const MbName& name) { name_ = name; }

private:
    void Drop(MbLoop* loop);
    MbSurface* surface_;
    std::vector<MbLoop*> loops_;
    MbName name_;
    bool sense_;
};
