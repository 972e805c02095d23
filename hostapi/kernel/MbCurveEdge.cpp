#include "hostapi/kernel/MbCurveEdge.h"

namespace {

template <class T> T* Hold(T& item) {
    item.AddRef();
    return &item;
}

// Replaces a held item by another, taking the new reference before giving back the old.
template <class T> void Exchange(T*& held, T& item) {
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
    const MbCartPoint3D& centre = begin_->GetCartPoint();
    for (int i = 0; i <= samples; ++i) {
        MbCartPoint3D p;
        curve_->PointOn(curve_->GetTMin() + (curve_->GetTMax() - curve_->GetTMin()) * i / samples, p);
        if (p != centre) return false;
    }
    return true;
}

MbOrientedEdge::MbOrientedEdge(MbCurveEdge& edge, bool orientation)
    : edge_(Hold(edge)), orientation_(orientation) {
    ++edge_->uses_;
}

MbOrientedEdge::~MbOrientedEdge() {
    --edge_->uses_;
    edge_->Release();
    if (curve2D_) curve2D_->Release();
}

void MbOrientedEdge::SetCurve2D(MbCurve* curve) {
    if (curve) curve->AddRef();
    if (curve2D_) curve2D_->Release();
    curve2D_ = curve;
}

void MbOrientedEdge::ChangeCurveEdge(MbCurveEdge& edge, bool orientation) {
    if (&edge.GetCurve() != &edge_->GetCurve()) SetCurve2D(nullptr);
    ++edge.uses_;
    --edge_->uses_;
    Exchange(edge_, edge);
    orientation_ = orientation;
}
