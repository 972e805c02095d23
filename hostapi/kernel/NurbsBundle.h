#pragma once

// The arithmetic shared by the NURBS curves of space and of the plane and by the spline
// surface: basis functions and knot-vector operations on a bundle of control sequences.
//
// A bundle is one knot vector of degree p with any number of rows, each a sequence of count
// homogeneous control points (w x, w y, [w z,] w) of dim doubles. A curve is one row; a spline
// surface is handled one direction at a time, with one row per line of its net. Every operation
// changes all rows the same way, so a surface stays one tensor product.
//
// Open form: count + p + 1 knots, parameter range [knots[p], knots[count]].

#include <cstddef>
#include <vector>

namespace BSpline {

// The span s in [p, count - 1] with knots[s] <= t < knots[s + 1]; t beyond the range gives the
// first or last span (the polynomial pieces continue there).
int FindSpan(const std::vector<double>& knots, int p, int count, double t);

// Evaluation is the kernel's hot path and allocates nothing for orders up to this one: its tables
// lie in place. Higher orders, which files may have, take the heap for the one call.
constexpr int kInPlaceOrder = 25;

// ders[k * (p + 1) + j]: the k-th derivative (k = 0..nDer) of the basis function span - p + j at t;
// ders has room for (nDer + 1) * (p + 1) values.
void BasisDerivatives(const std::vector<double>& knots, int span, int p, double t, int nDer, double* ders);

// Room for one table of BasisDerivatives, in place up to kInPlaceOrder with two derivatives.
class BasisTable {
public:
    double* Room(int p, int nDer);

private:
    double inPlace_[3 * kInPlaceOrder];
    std::vector<double> beyond_;
};

// The basis of the last parameter asked, kept for the next request at the same parameter on the
// same knots about its span (the only knots the basis depends on): a surface sampled along lines of
// one parameter computes that direction's basis once per line, not once per point. A table with
// more derivatives than asked serves too, its rows being the same numbers. It holds no memory of
// its own, so a cache kept for a thread's life leaves nothing allocated behind a job.
class BasisCache {
public:
    // As BasisDerivatives' ders; a table beyond the cache's room is worked out in room, each time.
    const double* Get(const std::vector<double>& knots, int span, int p, double t, int nDer,
                      BasisTable& room);

private:
    int p_ = -1, nDer_ = -1;
    double t_ = 0.0;
    double around_[2 * kInPlaceOrder] = {}; // knots[span - p + 1 .. span + p]
    double ders_[3 * kInPlaceOrder] = {};
};

// Knots that are valid for an open (count + p + 1) or, with extra = p, a closed (count + 2p + 1)
// net: finite, non-decreasing, no value repeated more than p + 1 times and none inside the
// parameter range more than p times, and a range of positive length.
bool ValidKnots(const std::vector<double>& knots, int p, int count, int extra);

// Solves for the control points of the B-spline of degree p on the knots that takes the values in
// rhs (n rows of dim numbers, replaced by the solution) at the n increasing parameters. The
// collocation matrix is banded and totally positive, so elimination needs no pivoting; false when
// it is singular.
bool SolveCollocation(const std::vector<double>& knots, int p, const double* params, int n, int dim,
                      std::vector<double>& rhs);

// The distinct values of a flat knot vector and the lengths of their runs of exactly equal knots.
void KnotRuns(const double* knots, std::size_t count, std::vector<double>& values, std::vector<int>& runs);

// Maps the knots linearly so that [lo, hi] becomes [t1, t2]; knots equal to lo or hi land
// exactly on t1 or t2.
void MapKnots(std::vector<double>& knots, double lo, double hi, double t1, double t2);

// The knot vector of n control points of degree p from distinct knots and their multiplicities
// (the transmit format's form): false when the data fit no form. A periodic direction may give
// the open count (n + p + 1), the closed count (n + 2p + 1) or one period (n + 1 knots), which is
// extended by p knots on each side; closed tells whether the result is in the closed form.
bool ExpandKnots(int p, int n, bool periodic, const int* mults, int multCount, const double* distinct,
                 int knotCount, std::vector<double>& knots, bool& closed);

} // namespace BSpline

class NurbsBundle {
public:
    int degree = 1;
    int dim = 1; // doubles per homogeneous point
    std::vector<double> knots;
    std::vector<std::vector<double>> rows;

    int Count() const { return static_cast<int>(knots.size()) - degree - 1; }
    double TMin() const { return knots[degree]; }
    double TMax() const { return knots[Count()]; }

    // Inserts t (within the knot vector's ends) once more, times times.
    void InsertKnot(double t, int times);
    // Cuts the bundle down to [t1, t2] (t1 < t2 within the range) with end knots of
    // multiplicity p + 1, so the first and last control points are the ends.
    bool Piece(double t1, double t2);
    // Cuts the bundle down to [at.front(), at.back()] and at every parameter between (increasing,
    // within the range), and runs each piece linearly over the same piece of onto: the same curves at
    // another pace, joined at knots of multiplicity p. False where a piece is empty.
    bool Retime(const std::vector<double>& at, const std::vector<double>& onto);
    // The same piece of a closed form: t1 may lie anywhere, t2 within one period beyond it.
    // period is the length of the range; the bundle must already be in open form.
    bool PeriodicPiece(double t1, double t2, double period);
    // Reverses the direction over the same range.
    void Reverse();
    // Maps the range linearly onto [t1, t2].
    void Reparametrise(double t1, double t2);
    // Appends a bundle of the same row count whose start is this one's end (both clamped): the one
    // of lower degree is raised to the other's, and the appended homogeneous rows are rescaled to
    // meet this one's end weight, so rational pieces join too.
    bool Append(const NurbsBundle& next);
    // The rows of a closed net (n points, n + 2p + 1 knots) written out in open form.
    void ExpandClosed();
    // Brings an open, clamped bundle into the closed form: p knots appended one period on, no
    // control point dropped.
    void CloseClamped();
    // Raises the degree by one, the same curves: the bundle is clamped to its range and split
    // into Bezier pieces, each raised, joined again at knots of full multiplicity.
    void ElevateDegree();
    // Raises the degree up to target (nothing when it is there already); false when the range is
    // empty and it cannot be raised.
    bool RaiseTo(int target);
    // Brings two bundles onto one degree, the range [0, 1] and one knot vector, each keeping its
    // curves; false when either is empty or their homogeneous dimensions differ.
    static bool MakeCompatible(NurbsBundle& a, NurbsBundle& b);

private:
    int Multiplicity(double t) const;
    double Snap(double t) const;
};
