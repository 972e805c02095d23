#pragma once

// NURBS surface (type 66).
//
// The control net is an Array2 with one row per v index and one column per u index; the weights
// have the same shape. Each direction has its own degree and knot vector, in the open or the
// closed (periodic) form of NurbsCurveData.h: a closed direction of n lines has n + 2p + 1 knots
// and wraps its lines (line i is line i mod n). Such a direction comes from the exchange readers
// after their periodic unclamping, or from UnClampedU / UnClampedV(true).
//
// Init and the constructor refuse bad data (degrees outside 1..299, sizes that fit no form, bad
// knots, weights that are not positive, coordinates that are not finite); a refused surface is
// not valid (IsValid) and evaluates to the origin.
//
// SetOriginal keeps, for the exchange formats, a letter for each end of the range: 'D' degenerate,
// 'B' plain boundary, 'C' end of a closed direction, 'P' of a periodic one, '?' unknown.

#include "hostapi/kernel/MbMatrix.h"
#include "hostapi/kernel/MbSurface.h"
#include "hostapi/kernel/NurbsBundle.h"
#include "shared/containers/Array2.h"
#include "shared/containers/SArray.h"

#include <vector>

class MbNurbs3D;

class MbSplineSurface : public MbSurface {
public:
    // Orders beyond this are refused: no file's data needs them, and evaluation keeps a span's
    // indices on the stack.
    static constexpr int kMaxOrder = 300;

    MbSplineSurface() = default;
    MbSplineSurface(int uOrder, int vOrder, bool uClosed, bool vClosed, Array2<MbCartPoint3D>& points,
                    Array2<double>& weights, SArray<double>& uKnots, SArray<double>& vKnots);
    MbSplineSurface(const MbSplineSurface&) = default;
    MbSplineSurface& operator=(const MbSplineSurface&) = delete;

    bool Init(int uOrder, int vOrder, bool uClosed, bool vClosed, const Array2<MbCartPoint3D>& points,
              const Array2<double>& weights, const SArray<double>& uKnots, const SArray<double>& vKnots);
    // The transmit format's data: vertices listed for each u index and, inside, each v index
    // (x, y, z, and w when rational, stored multiplied by w), distinct knots with multiplicities
    // per direction, and a factor for the coordinates. Periodic directions as in
    // MbNurbs3D::InitParasolid.
    bool InitParasolid(bool uPeriodic, bool vPeriodic, bool rational, int uOrder, int vOrder, int uCount,
                       int vCount, const double* values, int valueCount, const int* uMults, int uMultCount,
                       const int* vMults, int vMultCount, const double* uKnots, int uKnotCount,
                       const double* vKnots, int vKnotCount, double factor);

    MbeSpaceType IsA() const override { return st_SplineSurface; }
    double GetUMin() const override { return valid_ ? uKnots_[uDegree_] : 0.0; }
    double GetUMax() const override { return valid_ ? uKnots_[USpanCount()] : 1.0; }
    double GetVMin() const override { return valid_ ? vKnots_[vDegree_] : 0.0; }
    double GetVMax() const override { return valid_ ? vKnots_[VSpanCount()] : 1.0; }
    // Closed: the closed form, or opposite edges that coincide; periodic: the closed form.
    bool IsUClosed() const override { return uClosed_ || EdgesMeet(true); }
    bool IsVClosed() const override { return vClosed_ || EdgesMeet(false); }
    bool IsUPeriodic() const override { return uClosed_; }
    bool IsVPeriodic() const override { return vClosed_; }
    bool GetPoleUMin() const override;
    bool GetPoleUMax() const override;
    bool GetPoleVMin() const override;
    bool GetPoleVMax() const override;

    void PointOn(double u, double v, MbCartPoint3D& p) const override;
    void DeriveU(double u, double v, MbVector3D& d) const override;
    void DeriveV(double u, double v, MbVector3D& d) const override;
    void DeriveUU(double u, double v, MbVector3D& d) const override;
    void DeriveVV(double u, double v, MbVector3D& d) const override;
    void DeriveUV(double u, double v, MbVector3D& d) const override;
    // From one evaluation of the basis.
    void Explore(double u, double v, MbCartPoint3D& p, MbVector3D d[5], bool second = true) const override {
        Evaluate(u, v, second ? 2 : 1, p, d);
    }
    MbSurface* Duplicate() const override { return new MbSplineSurface(*this); }
    void Transform(const MbMatrix3D& m) override;
    // Samples on every span pair, then Newton steps; closed directions across their seams.
    bool NearPointProjection(const MbCartPoint3D& p, double& u, double& v, bool ext = false) const override;

    bool IsValid() const { return valid_; }
    int GetUOrder() const { return uDegree_ + 1; }
    int GetVOrder() const { return vDegree_ + 1; }
    int GetPointsUCount() const { return columns_; } // columns
    int GetPointsVCount() const { return rows_; }    // rows
    const MbCartPoint3D& GetPoint(int row, int column) const { return points_[Index(row, column)]; }
    double GetWeight(int row, int column) const { return weights_[Index(row, column)]; }
    void GetPoints(Array2<MbCartPoint3D>& points) const;
    void GetWeights(Array2<double>& weights) const;
    void GetUKnots(SArray<double>& knots) const;
    void GetVKnots(SArray<double>& knots) const;
    const std::vector<double>& UKnots() const { return uKnots_; }
    const std::vector<double>& VKnots() const { return vKnots_; }
    bool IsRational() const;
    // The same surface: degrees, forms, knots, points and weights all equal.
    bool SameNet(const MbSplineSurface& other) const;

    // false: the clamped open form of that direction; true: the closed form when its opposite
    // edges coincide.
    void UnClampedU(bool closed) { UnClampDirection(true, closed); }
    void UnClampedV(bool closed) { UnClampDirection(false, closed); }
    // Makes opposite edges of a clamped open direction coincide where their control points lie
    // within gap of each other, with weights the same to a millionth, on a surface far wider than gap: a writer
    // that holds its geometry to gap closes a band so. Each pair of points meets at its middle.
    // Returns whether an edge moved.
    bool CloseEdgesWithin(double gap);
    // Maps the ranges linearly onto [u1, u2] x [v1, v2] and returns the map from the old
    // parameters to the new ones; a direction whose new range is empty is left as it was.
    MbMatrix SetLimitParam(double u1, double u2, double v1, double v2);
    void SetOriginal(char uMin, char uMax, char vMin, char vMax);
    // 0: u minimum, 1: u maximum, 2: v minimum, 3: v maximum.
    char GetOriginal(int end) const { return end >= 0 && end < 4 ? original_[end] : '?'; }

    // The exact NURBS surface over [u1, u2] x [v1, v2] (across the seams of closed directions);
    // null when a range is empty.
    MbSplineSurface* Piece(double u1, double u2, double v1, double v2) const;
    // The exact iso-parameter curves: along u at a fixed v, along v at a fixed u.
    MbNurbs3D* CurveU(double v) const;
    MbNurbs3D* CurveV(double u) const;

private:
    int Index(int row, int column) const { return row * columns_ + column; }
    int USpanCount() const { return columns_ + (uClosed_ ? uDegree_ : 0); }
    int VSpanCount() const { return rows_ + (vClosed_ ? vDegree_ : 0); }
    // d: Su, Sv, Suu, Suv, Svv (with nDer 2), or Su, Sv (with nDer 1).
    void Evaluate(double u, double v, int nDer, MbCartPoint3D& p, MbVector3D* d) const;
    // The homogeneous sums of Evaluate over the spans' control points, for nDer fixed.
    template <int nDer>
    void Sums(const double* nu, const double* nv, int su, int sv, double a[3][3][3], double w[3][3]) const;
    // which: 0 Su, 1 Sv, 2 Suu, 3 Suv, 4 Svv.
    MbVector3D Derivative(double u, double v, int which) const;
    // One direction as a bundle (u: one row per net row) in open form, and back.
    NurbsBundle ToBundle(bool uDir) const;
    void FromBundle(const NurbsBundle& b, bool uDir, bool closed);
    void UnClampDirection(bool uDir, bool closed);
    bool EdgesMeet(bool uDir, double within = Math3D::lengthEpsilon) const;
    bool CloseEdgesWithin(bool uDir, double gap);
    MbNurbs3D* IsoCurve(bool alongU, double fixed) const;

    bool valid_ = false;
    int uDegree_ = 1, vDegree_ = 1;
    bool uClosed_ = false, vClosed_ = false;
    int rows_ = 0, columns_ = 0;
    std::vector<MbCartPoint3D> points_;
    std::vector<double> weights_, uKnots_, vKnots_;
    char original_[4] = {'?', '?', '?', '?'};
};
