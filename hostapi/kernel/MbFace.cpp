/*
 * Holds oriented edges in loops, and loops and a surface in faces, by reference counting: a
 * container takes one reference for each item added and gives it back on removal or destruction.
 * The links from edge to loop and from loop to face are uncounted and set by the latest container
 * to add the item. Reversal passes from face to loops to edges.
 */
#include "hostapi/kernel/MbFace.h"

#include <algorithm>

MbLoop::MbLoop(const RPArray<MbOrientedEdge>& edges) {
    for (uint32_t i = 0; i < edges.count; ++i)
        if (edges[i]) AddEdge(*edges[i]);
}

MbLoop::~MbLoop() {
    DeleteEdges();
}

void MbLoop::AddEdge(MbOrientedEdge& edge) {
    edge.AddRef();
    edge.loop_ = this;
    edges_.push_back(&edge);
}

void MbLoop::InsertEdge(std::size_t i, MbOrientedEdge& edge) {
    edge.AddRef();
    edge.loop_ = this;
    edges_.insert(edges_.begin() + std::ptrdiff_t(std::min(i, edges_.size())), &edge);
}

// Lets go of one edge: its link back here goes first, then the reference.
void MbLoop::Drop(MbOrientedEdge* edge) {
    // An edge since added to another loop links there, and that link must survive. Release may
    // destroy the edge, so nothing touches it afterwards.
    if (edge->loop_ == this) edge->loop_ = nullptr;
    edge->Release();
}

bool MbLoop::DeleteEdge(std::size_t i) {
    if (i >= edges_.size()) return false;
    MbOrientedEdge* edge = edges_[i];
    edges_.erase(edges_.begin() + std::ptrdiff_t(i));
    Drop(edge);
    return true;
}

void MbLoop::DeleteEdges() {
    for (MbOrientedEdge* edge : edges_) Drop(edge);
    edges_.clear();
}

void MbLoop::Reverse() {
    std::reverse(edges_.begin(), edges_.end());
    // Order and orientations change together so that the chain still joins end to end: a, b, c
    // becomes c, b, a, each reversed.
    for (MbOrientedEdge* edge : edges_) edge->SetOrientation(!edge->GetOrientation());
}

MbFace::MbFace(MbSurface& surface, bool sense) : surface_(&surface), sense_(sense) {
    surface.AddRef();
}

MbFace::~MbFace() {
    for (MbLoop* loop : loops_) Drop(loop);
    surface_->Release();
}

void MbFace::Drop(MbLoop* loop) {
    if (loop->face_ == this) loop->face_ = nullptr;
    loop->Release();
}

bool MbFace::ChangeCarrier(const MbSurface& oldSurface, MbSurface& newSurface) {
    if (surface_ != &oldSurface) return false;
    // Taking the new reference first keeps the surface alive when old and new are the same object.
    newSurface.AddRef();
    surface_->Release();
    surface_ = &newSurface;
    return true;
}

void MbFace::AddLoop(MbLoop& loop) {
    loop.AddRef();
    loop.face_ = this;
    loops_.push_back(&loop);
}

void MbFace::InsertLoop(std::size_t index, MbLoop& loop) {
    loop.AddRef();
    loop.face_ = this;
    loops_.insert(loops_.begin() + std::ptrdiff_t(std::min(index, loops_.size())), &loop);
}

bool MbFace::DeleteLoop(std::size_t i) {
    if (i >= loops_.size()) return false;
    MbLoop* loop = loops_[i];
    loops_.erase(loops_.begin() + std::ptrdiff_t(i));
    Drop(loop);
    return true;
}

bool MbFace::IsBoundaryFace() const {
    for (const MbLoop* loop : loops_)
        for (std::size_t i = 0; i < loop->GetEdgesCount(); ++i) {
            const MbCurveEdge& edge = loop->GetOrientedEdge(i)->GetCurveEdge();
            // A pole can have a single use without being a border.
            if (edge.GetUsesCount() < 2 && !edge.IsPole()) return true;
        }
    return false;
}

void MbFace::Reverse() {
    sense_ = !sense_;
    for (MbLoop* loop : loops_) loop->Reverse();
}

void MbFace::Normal(double u, double v, MbVector3D& n) const {
    surface_->Normal(u, v, n);
    if (!sense_) n = -n;
}
