#pragma once

// A shell: a set of faces joined by shared edges (counting as in MbCurveEdge.h). The closed flag
// says that the shell bounds a volume; it is the caller's to keep (AddFace and UnionWith leave it).

#include "hostapi/kernel/MbFace.h"

class MbSNameMaker;

class MbFaceShell : public TopologicalItem {
public:
    MbFaceShell() = default;
    ~MbFaceShell() override;
    MbFaceShell(const MbFaceShell&) = delete;
    MbFaceShell& operator=(const MbFaceShell&) = delete;

    std::size_t GetFacesCount() const { return faces_.size(); }
    MbFace* GetFace(std::size_t i) const { return i < faces_.size() ? faces_[i] : nullptr; }
    void AddFace(MbFace& face);
    // Removes (and releases) one face; false for an index out of range.
    bool DeleteFace(std::size_t i);
    // Moves every face of the other shell into this one, which keeps its closed flag; the other
    // shell is left empty.
    void UnionWith(MbFaceShell& other);

    bool IsClosed() const { return closed_; }
    void SetClosed(bool closed) { closed_ = closed; }
    // Whether every edge is used twice (a shell that bounds a volume, by its edges).
    bool CheckClosed() const;

    // The distinct edges and vertices, in the order of faces, loops and edges (begin vertex
    // before end vertex), appended. Borrowed: no reference is taken, so a PArray passed here must
    // not own its items.
    void GetEdgesArray(RPArray<MbCurveEdge>& edges) const;
    void GetVerticesArray(RPArray<MbVertex>& vertices) const;

    // Joins the faces: vertices closer than the tolerance become one, and two edges between the
    // same vertices along the same curve (within the tolerance) become one edge used by both
    // faces. An edge left alone that runs through vertices of other such edges is first cut
    // there, each use cut keeping its first piece; unless cuts is null, the uses of its further
    // pieces are listed with the use they were cut from. With bordersOnly, only edges that border
    // one face and their vertices take part, no vertex moves onto the other end of an edge of its
    // own, and a border edge within the tolerance between two that run along each other from its
    // ends to one vertex (a sliver of a gap) is dropped, its ends made one. The closed flag is then
    // set by CheckClosed. Returns the number of edges joined.
    std::size_t Stitch(double tolerance,
                       std::vector<std::pair<MbOrientedEdge*, MbOrientedEdge*>>* cuts = nullptr,
                       bool bordersOnly = false);

    // Turns every face over.
    void Reverse();
    // Names every face: the maker's main name and the face's index.
    void SetShellNames(const MbSNameMaker& names);

    // A deep copy: new faces, loops, edges, vertices, curves and surfaces, shared inside the copy
    // as they are shared here.
    MbFaceShell* Duplicate() const;
    void Transform(const MbMatrix3D& m);

private:
    std::vector<MbFace*> faces_;
    bool closed_ = false;
};

// Splits a shell into its edge-connected parts: the part of the first face stays in the shell,
// each further part becomes a new shell (no reference taken) appended to parts, in the order of
// their first faces. Every part's closed flag is set by CheckClosed. With sort false the further
// parts are not recomputed for closure but copy the shell's flag. Returns the number of new
// shells.
std::size_t DetachShells(MbFaceShell& shell, RPArray<MbFaceShell>& parts, bool sort);
