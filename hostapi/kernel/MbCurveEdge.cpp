/*
 * Joins vertices, edges and their uses by counted references downwards and keeps the uncounted
 * list of uses upwards in step with them. An oriented edge enters itself in its edge's list when
 * built, moves between lists in ChangeCurveEdge and leaves in its destructor. IsSeam and IsSmooth
 * read that list and the faces reached through each use's loop, so their answers hold only for the
 * uses present at the time.
 */
#include "hostapi/kernel/MbCurveEdge.h"

#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/MbFace.h"

#include <algorithm>

namespace {

template <class T> T* Hold(T& item) {
    item.AddRef();
    return &item;
}

// Replaces a held item by another, taking the new reference before giving back the old.
template <class T> void Exchange(T*& held, T& item) {
    // Should item be the one already held, releasing first could destroy it before it is counted
    // again.
    item.AddRef();
    held->Release();
    held = &item;
}

} // namespace

MbCurveEdge::MbCurveEdge(MbVertex& begin, MbVertex& end, MbCurve3D& curve, bool sense)
    : begin_(Hold(begin)), end_(Hold(end)), curve_(Hold(curve)), sense_(sense) {}

MbCurveEdge::MbCurveEdge(MbCurve3D& curve, bool sense) : curve_(Hold(curve)), sense_(sense) {
    MbCartPoint3D p1, p2;
    curve.GetLimitPoint(sense ? 1 : 2, p1);
    curve.GetLimitPoint(sense ? 2 : 1, p2);
    begin_ = Hold(*new MbVertex(p1));
    // A closed curve's single vertex is counted twice, because the destructor releases begin and
    // end separately.
    end_ = p1 == p2 ? Hold(*begin_) : Hold(*new MbVertex(p2));
}

MbCurveEdge::~MbCurveEdge() {
    begin_->Release();
    end_->Release();
    curve_->Release();
}

void MbCurveEdge::SetBegVertex(MbVertex& v) {
    Exchange(begin_, v);
}
void MbCurveEdge::SetEndVertex(MbVertex& v) {
    Exchange(end_, v);
}
void MbCurveEdge::ChangeCurve(MbCurve3D& curve) {
    Exchange(curve_, curve);
}

bool MbCurveEdge::IsPole() const {
    if (begin_ != end_ && begin_->GetCartPoint() != end_->GetCartPoint()) return false;
    constexpr int samples = 8;
    // A vertex joined with its neighbours' may have moved within the join's tolerance: an edge from
    // one vertex back to it is judged by its curve alone.
    MbCartPoint3D centre = begin_->GetCartPoint();
    if (begin_ == end_) curve_->PointOn(curve_->GetTMin(), centre);
    for (int i = 0; i <= samples; ++i) {
        MbCartPoint3D p;
        curve_->PointOn(curve_->GetTMin() + (curve_->GetTMax() - curve_->GetTMin()) * i / samples, p);
        if (p != centre) return false;
    }
    return true;
}

namespace {

void Forget(std::vector<MbOrientedEdge*>& uses, const MbOrientedEdge* use) {
    uses.erase(std::remove(uses.begin(), uses.end(), use), uses.end());
}

// The parameters of a point of an edge on a face's surface: from the use's 2D curve, else by
// projection.
void ParamsOn(const MbOrientedEdge& use, double t, const MbCartPoint3D& p, double& u, double& v) {
    if (const MbCurve* c = use.GetCurve2D()) {
        MbCartPoint uv;
        c->PointOn(t, uv);
        u = uv.x, v = uv.y;
    } else {
        use.GetFace()->GetSurface().NearPointProjection(p, u, v, false);
    }
}

} // namespace

bool MbCurveEdge::IsSeam() const {
    // Uses outside a loop have no face, and two such nulls must not count as one face.
    for (std::size_t i = 0; i < uses_.size(); ++i)
        for (std::size_t j = i + 1; j < uses_.size(); ++j)
            if (uses_[i]->GetFace() && uses_[i]->GetFace() == uses_[j]->GetFace()) return true;
    return false;
}

bool MbCurveEdge::IsSmooth() const {
    if (uses_.size() != 2 || !uses_[0]->GetFace() || !uses_[1]->GetFace() || IsPole()) return false;
    for (double f : {0.25, 0.5, 0.75}) {
        double t = curve_->GetTMin() + f * (curve_->GetTMax() - curve_->GetTMin());
        MbCartPoint3D p;
        curve_->PointOn(t, p);
        MbVector3D n[2];
        for (int k = 0; k < 2; ++k) {
            double u = 0.0, v = 0.0;
            ParamsOn(*uses_[k], t, p, u, v);
            uses_[k]->GetFace()->Normal(u, v, n[k]);
        }
        // For unit normals the cross product's length is the sine of their angle, which is near
        // zero at 180 degrees too; the dot product rules out such opposite normals.
        if (n[0] * n[1] <= 0.0 || (n[0] | n[1]).Length() > Math3D::angleRegion) return false;
    }
    return true;
}

MbOrientedEdge::MbOrientedEdge(MbCurveEdge& edge, bool orientation)
    : edge_(Hold(edge)), orientation_(orientation) {
    edge_->uses_.push_back(this);
}

MbOrientedEdge::~MbOrientedEdge() {
    // Leaves the list before the release, which may destroy the edge together with its list.
    Forget(edge_->uses_, this);
    edge_->Release();
    if (curve2D_) curve2D_->Release();
}

void MbOrientedEdge::SetCurve2D(MbCurve* curve) {
    if (curve) curve->AddRef();
    if (curve2D_) curve2D_->Release();
    curve2D_ = curve;
}

MbFace* MbOrientedEdge::GetFace() const {
    return loop_ ? loop_->GetFace() : nullptr;
}

MbCurve* MbOrientedEdge::SeamCurve2D(const MbCurveEdge& edge) const {
    const MbFace* face = GetFace();
    if (!face || !curve2D_) return nullptr;
    for (const MbOrientedEdge* twin : edge.uses_) {
        if (twin->GetFace() != face || !twin->GetCurve2D()) continue;
        // Where this use's own curve lies at a point of the new edge, and the twin's there.
        const MbCurve3D& curve = edge.GetCurve();
        // Compares the sides at the middle of the new curve. The twin's 2D curve shares that
        // parameter, while this use's curve follows the old edge, so the point is projected there
        // to find t.
        const double s = 0.5 * (curve.GetTMin() + curve.GetTMax());
        MbCartPoint3D p;
        curve.PointOn(s, p);
        double t = 0.0;
        edge_->GetCurve().NearPointProjection(p, t, false);
        MbCartPoint own, other;
        curve2D_->PointOn(t, own);
        twin->GetCurve2D()->PointOn(s, other);
        const MbVector by = PeriodsToward(face->GetSurface(), other, own);
        if (by.x == 0.0 && by.y == 0.0) return nullptr;
        MbCurve* moved = twin->GetCurve2D()->Duplicate();
        moved->Move(by);
        // The copy carries no reference yet; SetCurve2D in the caller takes the first.
        return moved;
    }
    return nullptr;
}

void MbOrientedEdge::ChangeCurveEdge(MbCurveEdge& edge, bool orientation) {
    // Must come first: SeamCurve2D reads the old edge and 2D curve, and could take this use for
    // its own twin once it stood in the new edge's list.
    if (&edge.GetCurve() != &edge_->GetCurve()) SetCurve2D(SeamCurve2D(edge));
    edge.uses_.push_back(this);
    // Exchange may destroy the old edge, so its list is dealt with before.
    Forget(edge_->uses_, this);
    Exchange(edge_, edge);
    orientation_ = orientation;
}
