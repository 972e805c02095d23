/*
 * Evaluates B-spline basis functions, checks and rebuilds knot vectors, and edits bundles of
 * control-point rows that share one degree and one knot vector. Editing rests on knot insertion,
 * which leaves the curve's shape alone: Piece raises the multiplicity at both cuts and keeps the
 * points between them, and periodic pieces, retiming and degree raising build on it. Points lie
 * flat in a row, dim numbers each with the weight last, so the blends work on homogeneous
 * coordinates. Inserting a knot adds one point to each row, which keeps knots and rows in step.
 * Multiplicities are counted by exact comparison, so nearby parameters are first snapped to
 * existing knots.
 */
#include "hostapi/kernel/NurbsBundle.h"

#include "hostapi/kernel/Math3D.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// A piece that passes the seam or the range's ends by less than this (relative) ends there.
constexpr double kSeamNoise = 1.0e-11;
} // namespace

namespace BSpline {

// Returns s in p .. count - 1 with knots[s] <= t < knots[s + 1]; parameters outside the range take
// the first or last span that is not empty, and NaN takes p. With p = 2, count = 4 and knots 0 0 0
// 1 2 2 2, t = 1 gives 3, t = 0 gives 2 and t = 2 gives 3.
int FindSpan(const std::vector<double>& knots, int p, int count, double t) {
    if (std::isnan(t)) return p;
    // The range's end belongs to no half-open span, so it is evaluated in the last span with a
    // width; stepping back over equal knots keeps an empty span from being chosen.
    if (t >= knots[count]) {
        int s = count - 1;
        while (s > p && knots[s] >= knots[count]) --s;
        return s;
    }
    if (t <= knots[p]) {
        int s = p;
        while (s < count - 1 && knots[s + 1] <= knots[p]) ++s;
        return s;
    }
    // The first knot greater than t lies just past all copies of a repeated knot, so the index
    // before it starts a span that is not empty.
    auto it = std::upper_bound(knots.begin() + p, knots.begin() + count + 1, t);
    return std::clamp(static_cast<int>(it - knots.begin()) - 1, p, count - 1);
}

// Fills ders by rows of p + 1: ders[k * (p + 1) + j] is the k-th derivative at t of basis function
// span - p + j. The caller provides nDer + 1 such rows. The span must hold t, as FindSpan gives
// it.
void BasisDerivatives(const std::vector<double>& knots, int span, int p, double t, int nDer, double* ders) {
    const int n1 = p + 1;
    // Triangular table of the basis functions (upper part) and the knot differences (lower part),
    // then the knot sums and the two rows of derivative coefficients.
    double inPlace[kInPlaceOrder * (kInPlaceOrder + 4)];
    std::vector<double> beyond;
    double* work = inPlace;
    // The work area holds the square table and four rows of p + 1, hence (p + 1) * (p + 5)
    // numbers; the heap is used just for orders beyond the array in place.
    if (n1 > kInPlaceOrder) {
        beyond.resize(size_t(n1) * (n1 + 4));
        work = beyond.data();
    }
    double* ndu = work;
    double* left = ndu + size_t(n1) * n1;
    double* right = left + n1;
    double* a = right + n1;
    if (nDer == 0) {
        // The values alone, the most asked for: the table's last column worked out in place, by
        // the same sums in the same order, without the table.
        ders[0] = 1.0;
        // Each pass raises the degree by one, from j - 1 to j. For p = 1, knots 0 0 1 1, span 1
        // and t = 0.25, left is 0.25 and right 0.75, so ders becomes 0.75, 0.25.
        for (int j = 1; j <= p; ++j) {
            left[j] = t - knots[span + 1 - j];
            right[j] = knots[span + j] - t;
            double saved = 0.0;
            for (int r = 0; r < j; ++r) {
                const double d = right[r + 1] + left[j - r];
                // Repeated knots can make the difference zero; the quotient then counts as 0, the
                // usual B-spline convention for 0 / 0.
                const double temp = d != 0.0 ? ders[r] / d : 0.0;
                ders[r] = saved + right[r + 1] * temp;
                saved = left[j - r] * temp;
            }
            ders[j] = saved;
        }
        return;
    }
    ndu[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - knots[span + 1 - j];
        right[j] = knots[span + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j * n1 + r] = right[r + 1] + left[j - r];
            double d = ndu[j * n1 + r];
            double temp = d != 0.0 ? ndu[r * n1 + j - 1] / d : 0.0;
            ndu[r * n1 + j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j * n1 + j] = saved;
    }
    // Derivatives of an order above p are zero, and the loops below stop at p, so those rows keep
    // this fill.
    std::fill(ders, ders + size_t(nDer + 1) * n1, 0.0);
    for (int j = 0; j <= p; ++j) ders[j] = ndu[j * n1 + p];
    for (int r = 0; r <= p; ++r) {
        // a0 holds the coefficients of the previous derivative order and a1 those being worked
        // out; they swap after each order, so two rows are enough.
        double* a0 = a;
        double* a1 = a + n1;
        a0[0] = 1.0;
        for (int k = 1; k <= nDer && k <= p; ++k) {
            double d = 0.0;
            int rk = r - k, pk = p - k;
            if (r >= k) {
                double den = ndu[(pk + 1) * n1 + rk];
                a1[0] = den != 0.0 ? a0[0] / den : 0.0;
                d = a1[0] * ndu[rk * n1 + pk];
            }
            // The bounds keep rk + j within 0 .. pk, the functions that exist at the lower degree;
            // the two end coefficients are handled separately before and after this loop.
            int j1 = rk >= -1 ? 1 : -rk;
            int j2 = r - 1 <= pk ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                double den = ndu[(pk + 1) * n1 + rk + j];
                a1[j] = den != 0.0 ? (a0[j] - a0[j - 1]) / den : 0.0;
                d += a1[j] * ndu[(rk + j) * n1 + pk];
            }
            if (r <= pk) {
                double den = ndu[(pk + 1) * n1 + r];
                a1[k] = den != 0.0 ? -a0[k - 1] / den : 0.0;
                d += a1[k] * ndu[r * n1 + pk];
            }
            ders[k * n1 + r] = d;
            std::swap(a0, a1);
        }
    }
    // The table leaves out the factor p (p - 1) ... (p - k + 1). For p = 3 the rows are multiplied
    // by 3, 6 and 6.
    double factor = p;
    for (int k = 1; k <= nDer && k <= p; ++k) {
        for (int j = 0; j <= p; ++j) ders[k * n1 + j] *= factor;
        factor *= p - k;
    }
}

// The pointer belongs to this table, and a later call may reuse or move the storage behind it, so
// results must be used or copied before the next one.
double* BasisTable::Room(int p, int nDer) {
    const std::size_t size = std::size_t(nDer + 1) * std::size_t(p + 1);
    if (size <= std::size(inPlace_)) return inPlace_;
    beyond_.resize(size);
    return beyond_.data();
}

// Reuses the last result when degree, parameter and the 2p knots around the span agree. The span
// index itself needs no comparison, since the basis depends on nothing but those knots. The
// returned values are overwritten by the next call that has to compute.
const double* BasisCache::Get(const std::vector<double>& knots, int span, int p, double t, int nDer,
                              BasisTable& room) {
    // Requests too large for the fixed arrays go to the caller's room and leave the cached entry
    // as it was.
    if (std::size_t(nDer + 1) * std::size_t(p + 1) > std::size(ders_) ||
        std::size_t(2 * p) > std::size(around_)) {
        double* ders = room.Room(p, nDer);
        BasisDerivatives(knots, span, p, t, nDer, ders);
        return ders;
    }
    const auto first = knots.begin() + (span - p + 1), last = knots.begin() + (span + p + 1);
    // A result with more derivatives serves a request for fewer, because the lower orders come
    // first in rows of the same length.
    const bool same = p == p_ && nDer <= nDer_ && t == t_ && std::equal(first, last, around_);
    if (!same) {
        BasisDerivatives(knots, span, p, t, nDer, ders_);
        p_ = p, nDer_ = nDer, t_ = t;
        std::copy(first, last, around_);
    }
    return ders_;
}

// Accepts finite, non-decreasing knots of length count + p + 1 + extra whose range, knots[p] to
// knots[count + extra], has a real width. With extra = p this is the closed layout that
// ExpandKnots makes.
bool ValidKnots(const std::vector<double>& knots, int p, int count, int extra) {
    if (p < 1 || count < 2 || static_cast<long>(knots.size()) != long(count) + p + 1 + extra) return false;
    for (double k : knots)
        if (!std::isfinite(k)) return false;
    for (size_t i = 1; i < knots.size(); ++i)
        if (knots[i] < knots[i - 1]) return false;
    const double lo = knots[p], hi = knots[count + extra];
    // The width is measured against the size of the ends, since a range far from zero can be lost
    // in rounding although its difference is positive.
    if (!(hi - lo > Math3D::absEpsilon * std::max(1.0, std::fabs(lo) + std::fabs(hi)))) return false;
    size_t i = 0;
    while (i < knots.size()) {
        size_t j = i;
        while (j < knots.size() && knots[j] == knots[i]) ++j;
        const long run = long(j - i);
        if (run > p + 1) return false;
        // An inner knot repeated more than p times would let the curve break apart there. With p =
        // 2, knots 0 0 0 1 1 2 2 2 pass, while a third 1 fails.
        if (run > p && knots[i] > lo && knots[i] < hi) return false;
        i = j;
    }
    return true;
}

// Finds the n control points whose spline takes the values rhs at params, and writes them over
// rhs, dim numbers a point. Row i of the system holds the basis at params[i], so the parameters
// should follow the order of the points. On false, rhs may already be partly eliminated.
bool SolveCollocation(const std::vector<double>& knots, int p, const double* params, int n, int dim,
                      std::vector<double>& rhs) {
    // Row i keeps the columns i - w .. i + w at band[i][j - i + w].
    const int w = 2 * p + 1, width = 2 * w + 1;
    std::vector<double> band(size_t(n) * width, 0.0), ders(size_t(p) + 1);
    auto at = [&](int i, int j) -> double& { return band[size_t(i) * width + (j - i + w)]; };
    for (int i = 0; i < n; ++i) {
        const int span = FindSpan(knots, p, n, params[i]);
        BasisDerivatives(knots, span, p, params[i], 0, ders.data());
        for (int j = 0; j <= p; ++j) {
            const int col = span - p + j;
            // A parameter whose basis functions lie too far from the diagonal does not fit the
            // band; writing it would land outside its row.
            if (std::abs(col - i) > w) return false;
            at(i, col) = ders[j];
        }
    }
    for (int k = 0; k < n; ++k) {
        const double pivot = at(k, k);
        // Rows are not exchanged, which keeps the elimination inside the band but needs each pivot
        // to be clear of zero; the negated test also refuses NaN.
        if (!(std::fabs(pivot) > Math3D::absEpsilon)) return false;
        for (int r = k + 1; r < std::min(n, k + w + 1); ++r) {
            const double f = at(r, k) / pivot;
            if (f == 0.0) continue;
            for (int j = k; j < std::min(n, k + w + 1); ++j) at(r, j) -= f * at(k, j);
            for (int c = 0; c < dim; ++c) rhs[size_t(r) * dim + c] -= f * rhs[size_t(k) * dim + c];
        }
    }
    // Back substitution goes from the last row up, so the points at j > r read here are already
    // solved.
    for (int r = n - 1; r >= 0; --r)
        for (int c = 0; c < dim; ++c) {
            double sum = rhs[size_t(r) * dim + c];
            for (int j = r + 1; j < std::min(n, r + w + 1); ++j) sum -= at(r, j) * rhs[size_t(j) * dim + c];
            rhs[size_t(r) * dim + c] = sum / at(r, r);
        }
    return true;
}

// Only equal neighbours are counted together, by exact comparison: 0 0 0 1 2 2 2 gives values 0 1
// 2 and runs 3 1 3.
void KnotRuns(const double* knots, std::size_t count, std::vector<double>& values, std::vector<int>& runs) {
    values.clear(), runs.clear();
    for (std::size_t k = 0; k < count; ++k) {
        if (values.empty() || knots[k] != values.back())
            values.push_back(knots[k]), runs.push_back(1);
        else
            ++runs.back();
    }
}

// Needs lo < hi. The ends are assigned rather than computed, so rounding cannot move them, and
// equal knots stay equal, which preserves multiplicities. Mapping 0 .. 2 onto 10 .. 11 takes the
// knot 1 to 10.5.
void MapKnots(std::vector<double>& knots, double lo, double hi, double t1, double t2) {
    const double scale = (t2 - t1) / (hi - lo);
    for (double& k : knots) k = k == lo ? t1 : (k == hi ? t2 : t1 + (k - lo) * scale);
}

// Writes out each distinct knot by its multiplicity and tells the layout from the length: n + p +
// 1 is an open curve, n + 2p + 1 a closed one with its outer knots, and n + 1 a single period that
// still needs them. On false, knots may be partly filled.
bool ExpandKnots(int p, int n, bool periodic, const int* mults, int multCount, const double* distinct,
                 int knotCount, std::vector<double>& knots, bool& closed) {
    knots.clear();
    if (p < 1 || n < 2 || !mults || !distinct || multCount < 2 || knotCount < multCount) return false;
    for (int i = 0; i < multCount; ++i) {
        // Testing the length within the loop stops a bad multiplicity list before it can grow the
        // vector far beyond the longest accepted layout.
        if (mults[i] < 1 || mults[i] > p + 1 || long(knots.size()) > long(n) + 2 * p + 1) return false;
        knots.insert(knots.end(), mults[i], distinct[i]);
    }
    const long m = static_cast<long>(knots.size());
    closed = false;
    if (m == long(n) + p + 1) return true;
    if (!periodic) return false;
    if (m == long(n) + 2 * p + 1) return closed = true;
    // For p = 2, n = 4 and knots 0 1 2 3 4 the period is 4, and the result is -2 -1 0 1 2 3 4 5 6.
    // Having n > p keeps the indices used below inside the one period.
    if (m != long(n) + 1 || n <= p) return false;
    // One period: p knots before it and p after, one period away.
    const double period = knots.back() - knots.front();
    std::vector<double> ext;
    for (int i = 0; i < p; ++i) ext.push_back(knots[n - p + i] - period);
    ext.insert(ext.end(), knots.begin(), knots.end());
    for (int i = 1; i <= p; ++i) ext.push_back(knots[i] + period);
    knots.swap(ext);
    return closed = true;
}

} // namespace BSpline

// Counts exact copies only, so a computed parameter has to pass through Snap first.
int NurbsBundle::Multiplicity(double t) const {
    return static_cast<int>(std::count(knots.begin(), knots.end(), t));
}

// A parameter within rounding noise of a knot is that knot, so that no sliver span appears.
double NurbsBundle::Snap(double t) const {
    const double eps = Math3D::absEpsilon * std::max(1.0, std::fabs(t));
    for (double k : knots)
        if (std::fabs(k - t) <= eps) return k;
    return t;
}

// Boehm's knot insertion: each pass adds one knot and one point to each row without changing the
// curve. The caller limits times so that the multiplicity does not pass the degree. For p = 1,
// knots 0 0 1 1 and t = 0.25, alpha is 1, 0.25, 0, and the new middle point is 0.75 of the first
// plus 0.25 of the second.
void NurbsBundle::InsertKnot(double t, int times) {
    const int p = degree;
    for (int pass = 0; pass < times; ++pass) {
        const int n = Count();
        // alpha[i]: share of point i in the new point i (the rest from point i - 1).
        std::vector<double> alpha(n + 1);
        for (int i = 0; i <= n; ++i) {
            // The order of these tests matters: the last branch is reached only with knots[i] < t
            // < knots[i + p], so its divisor is positive.
            if (i == 0 || (i < n && t >= knots[i + p])) {
                alpha[i] = 1.0;
            } else if (i == n || t <= knots[i]) {
                alpha[i] = 0.0;
            } else {
                alpha[i] = (t - knots[i]) / (knots[i + p] - knots[i]);
            }
        }
        for (auto& row : rows) {
            std::vector<double> next((n + 1) * dim);
            for (int i = 0; i <= n; ++i)
                for (int c = 0; c < dim; ++c) {
                    double cur = i < n ? row[i * dim + c] : 0.0;
                    double prev = i > 0 ? row[(i - 1) * dim + c] : 0.0;
                    next[i * dim + c] = alpha[i] * cur + (1.0 - alpha[i]) * prev;
                }
            row.swap(next);
        }
        // The knot goes in after the rows are done, because the shares are worked out from the old
        // knots.
        knots.insert(std::upper_bound(knots.begin(), knots.end(), t), t);
    }
}

// Cuts the bundle down to [t1, t2] and clamps it, with p + 1 copies of each end. With p = 2 and
// knots 0 0 0 1 2 2 2, the piece 0 .. 1 gains a second knot 1, keeps points 0 to 2 and ends with
// knots 0 0 0 1 1 1.
bool NurbsBundle::Piece(double t1, double t2) {
    const int p = degree;
    // Ends that miss the range by rounding noise are its ends.
    const double noise = kSeamNoise * std::max(1.0, TMax() - TMin());
    if (t1 < TMin() && t1 > TMin() - noise) t1 = TMin();
    if (t2 > TMax() && t2 < TMax() + noise) t2 = TMax();
    t1 = Snap(t1), t2 = Snap(t2);
    // Tested after snapping, so a piece no wider than rounding noise is refused here, with the
    // bundle still unchanged.
    if (!(t1 < t2) || t1 < TMin() || t2 > TMax()) return false;
    // With p copies of a knot the curve passes through a control point there, so the points
    // between the two cuts describe the piece by themselves.
    InsertKnot(t1, std::max(0, p - Multiplicity(t1)));
    InsertKnot(t2, std::max(0, p - Multiplicity(t2)));
    // r: the last copy of t1; q: the first copy of t2. The piece runs from point r - p to q - 1.
    const int r = static_cast<int>(std::upper_bound(knots.begin(), knots.end(), t1) - knots.begin()) - 1;
    const int q = static_cast<int>(std::lower_bound(knots.begin(), knots.end(), t2) - knots.begin());
    const int first = r - p, last = q - 1;
    if (first < 0 || last < first || last >= Count()) return false;
    std::vector<double> k(p + 1, t1);
    k.insert(k.end(), knots.begin() + r + 1, knots.begin() + q);
    k.insert(k.end(), p + 1, t2);
    for (auto& row : rows)
        row = std::vector<double>(row.begin() + first * dim, row.begin() + (last + 1) * dim);
    knots.swap(k);
    return true;
}

// Cuts the curve to the range of at and maps each stretch between cuts linearly onto the matching
// stretch of onto. Both lists must increase. A false return can come after the bundle has been
// cut.
bool NurbsBundle::Retime(const std::vector<double>& at, const std::vector<double>& onto) {
    const std::size_t n = at.size();
    if (n < 2 || onto.size() != n || !Piece(at.front(), at.back())) return false;
    // The cuts as the knots take them: the ends as the piece made them, the others snapped.
    std::vector<double> cuts(at);
    cuts.front() = TMin(), cuts.back() = TMax();
    for (std::size_t i = 1; i + 1 < n; ++i) {
        cuts[i] = Snap(cuts[i]);
        if (!(cuts[i] > cuts[i - 1]) || !(cuts[i] < cuts.back())) return false;
        // At multiplicity equal to the degree, the pieces on both sides share just one point, so
        // each can be given its own speed without changing the shape.
        InsertKnot(cuts[i], std::max(0, degree - Multiplicity(cuts[i])));
    }
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (!(onto[i + 1] > onto[i])) return false;
    // Each knot within its piece; a cut's copies land on its value exactly.
    for (double& k : knots) {
        const std::size_t j = std::size_t(std::upper_bound(cuts.begin(), cuts.end(), k) - cuts.begin());
        if (j > 0 && k == cuts[j - 1]) {
            k = onto[j - 1];
            continue;
        }
        // Picks the stretch holding the knot, kept within the valid ones. With cuts 0 1 3 onto 0 2
        // 3, the knot 2 lies in the second stretch and becomes 2 + 1 * 1 / 2 = 2.5.
        const std::size_t piece = std::min(std::max<std::size_t>(j, 1), n - 1) - 1;
        k = onto[piece] +
            (k - cuts[piece]) * (onto[piece + 1] - onto[piece]) / (cuts[piece + 1] - cuts[piece]);
    }
    return true;
}

// Takes a piece that may cross the seam: the start is moved by whole periods into the range, the
// piece is cut there, and the parameters asked for are restored. With range 0 .. 4 and period 4,
// the piece 7 .. 9 becomes 3 .. 5, cut as 3 .. 4 and 0 .. 1, joined and renumbered 7 .. 9.
bool NurbsBundle::PeriodicPiece(double t1, double t2, double period) {
    const double lo = TMin(), hi = TMax();
    if (!(period > 0.0) || !(t2 > t1)) return false;
    double shift = std::floor((t1 - lo) / period) * period;
    // A start on the seam, up to rounding, starts the next turn: a piece from the range's end
    // would be empty.
    if (t1 - shift >= hi - kSeamNoise * std::max(1.0, std::fabs(hi))) shift += period;
    t1 = std::max(t1 - shift, lo), t2 -= shift;
    // A request longer than one turn is shortened to a single turn.
    t2 = std::min(t2, t1 + period);
    if (t2 - hi <= kSeamNoise * std::max(1.0, std::fabs(hi))) {
        if (!Piece(t1, std::min(t2, hi))) return false;
        Reparametrise(t1 + shift, std::min(t2, hi) + shift);
        return true;
    }
    // The copy has to be made before Piece trims this bundle, since the tail comes from the other
    // end of the range.
    NurbsBundle tail(*this);
    if (!Piece(t1, hi) || !tail.Piece(lo, t2 - period)) return false;
    tail.Reparametrise(hi, t2);
    if (!Append(tail)) return false;
    Reparametrise(t1 + shift, t2 + shift);
    return true;
}

// Mirrors the knots about the middle of the range and turns the order of the points, weights
// included: knots 0 0 0 1 3 3 3 become 0 0 0 2 3 3 3. The range itself stays.
void NurbsBundle::Reverse() {
    const double sum = TMin() + TMax();
    std::vector<double> k(knots.size());
    for (size_t i = 0; i < knots.size(); ++i) k[i] = sum - knots[knots.size() - 1 - i];
    // Keep the range ends exact.
    const double lo = TMin(), hi = TMax();
    knots.swap(k);
    for (double& v : knots) {
        if (std::fabs(v - lo) <= Math3D::absEpsilon * std::max(1.0, std::fabs(lo))) v = lo;
        if (std::fabs(v - hi) <= Math3D::absEpsilon * std::max(1.0, std::fabs(hi))) v = hi;
    }
    const int n = Count();
    for (auto& row : rows)
        for (int i = 0; i < n / 2; ++i)
            for (int c = 0; c < dim; ++c) std::swap(row[i * dim + c], row[(n - 1 - i) * dim + c]);
}

void NurbsBundle::Reparametrise(double t1, double t2) {
    BSpline::MapKnots(knots, TMin(), TMax(), t1, t2);
}

// Joins next to the end of this bundle, keeping the width of its parameter range. Both must be
// clamped, and next must start where this one ends: its first point is dropped without comparing
// the two.
bool NurbsBundle::Append(const NurbsBundle& next) {
    if (next.dim != dim || next.rows.size() != rows.size() || next.rows.empty()) return false;
    NurbsBundle tail(next);
    // Pieces of other degrees (a line beside a cubic, a conic's quadratic beside it) meet on the
    // higher one; raising keeps each curve and its clamped ends.
    if (!tail.RaiseTo(degree) || !RaiseTo(tail.degree)) return false;
    const int p = degree, n1 = Count();
    tail.Reparametrise(TMax(), TMax() + (next.TMax() - next.TMin()));
    for (size_t r = 0; r < rows.size(); ++r) {
        auto& row = rows[r];
        const auto& add = tail.rows[r];
        const double wEnd = row[n1 * dim - 1], wStart = add[dim - 1];
        if (!(wStart != 0.0)) return false;
        // Scaling all homogeneous coordinates of a piece leaves its shape alone, so next is scaled
        // until the weights at the joint agree. An end weight of 2 meeting a start weight of 0.5
        // gives the factor 4.
        const double f = wEnd / wStart;
        for (size_t i = dim; i < add.size(); ++i) row.push_back(add[i] * f);
    }
    // The joint keeps p copies of its knot, one fewer than a clamped end, to match the dropped
    // point. For p = 1, 0 0 1 1 joined with another such piece gives 0 0 1 2 2 for three points.
    knots.pop_back();
    knots.insert(knots.end(), tail.knots.begin() + p + 1, tail.knots.end());
    return true;
}

// Repeats the first p points at the end of each row, as the closed layout with its n + 2p + 1
// knots needs; the modulo wraps round when there are fewer than p points.
void NurbsBundle::ExpandClosed() {
    const int p = degree;
    for (auto& row : rows) {
        const int n = static_cast<int>(row.size()) / dim;
        for (int i = 0; i < p; ++i)
            for (int c = 0; c < dim; ++c) row.push_back(row[(i % n) * dim + c]);
    }
}

// Appends the p knots after the start again, one period later, and adds no points: with p = 2, 0 0
// 0 1 2 2 2 gains 3 and 4.
void NurbsBundle::CloseClamped() {
    const int p = degree;
    const double delta = TMax() - TMin();
    for (int j = p + 1; j <= 2 * p; ++j) knots.push_back(knots[j] + delta);
}

// Raises the degree by one by splitting the curve into Bezier pieces and raising each. Inner knots
// stay at full multiplicity afterwards, so the result has more points than a minimal form may
// need. When Piece fails the degree stays as it was, which RaiseTo takes as failure.
void NurbsBundle::ElevateDegree() {
    const int p = degree;
    if (!Piece(TMin(), TMax())) return;
    std::vector<double> values;
    std::vector<int> runs;
    BSpline::KnotRuns(knots.data(), knots.size(), values, runs);
    for (std::size_t k = 1; k + 1 < values.size(); ++k) InsertKnot(values[k], std::max(0, p - runs[k]));
    // Count() is now pieces * p + 1; piece s has the points s p .. s p + p.
    const int pieces = (Count() - 1) / p;
    for (auto& row : rows) {
        std::vector<double> raised;
        raised.reserve(std::size_t(pieces * (p + 1) + 1) * std::size_t(dim));
        for (int c = 0; c < dim; ++c) raised.push_back(row[std::size_t(c)]);
        for (int s = 0; s < pieces; ++s)
            for (int i = 1; i <= p + 1; ++i) {
                // New point i blends the old points i - 1 and i by i / (p + 1). A line A, B
                // becomes A, (A + B) / 2, B; i starts at 1 because neighbouring pieces share their
                // end point.
                const double f = double(i) / (p + 1);
                const std::size_t at = std::size_t(s * p + i);
                for (int c = 0; c < dim; ++c)
                    raised.push_back(i <= p ? f * row[(at - 1) * std::size_t(dim) + std::size_t(c)] +
                                                  (1.0 - f) * row[at * std::size_t(dim) + std::size_t(c)]
                                            : row[(at - 1) * std::size_t(dim) + std::size_t(c)]);
            }
        row.swap(raised);
    }
    std::vector<double> k(std::size_t(p + 2), values.front());
    for (std::size_t v = 1; v + 1 < values.size(); ++v) k.insert(k.end(), std::size_t(p + 1), values[v]);
    k.insert(k.end(), std::size_t(p + 2), values.back());
    knots.swap(k);
    degree = p + 1;
}

// A target at or below the present degree succeeds without a change.
bool NurbsBundle::RaiseTo(int target) {
    while (degree < target) {
        const int before = degree;
        ElevateDegree();
        if (degree == before) return false;
    }
    return true;
}

// Brings both bundles to the same degree, knots and point count, so that their points can be
// combined one to one. Both end up on [0, 1] and lose their former ranges; on false, either may
// already be changed.
bool NurbsBundle::MakeCompatible(NurbsBundle& a, NurbsBundle& b) {
    if (a.rows.empty() || b.rows.empty() || a.dim != b.dim || a.Count() <= a.degree || b.Count() <= b.degree)
        return false;
    if (!a.Piece(a.TMin(), a.TMax()) || !b.Piece(b.TMin(), b.TMax())) return false;
    if (!a.RaiseTo(b.degree) || !b.RaiseTo(a.degree)) return false;
    a.Reparametrise(0.0, 1.0), b.Reparametrise(0.0, 1.0);
    // Each takes the inner knots of the other that it lacks, to the greater multiplicity.
    std::vector<double> va, vb;
    std::vector<int> ra, rb;
    // Both lists are taken before either bundle is lifted, so each receives the other's own knots.
    // If a has 0.5 twice and b has 0.25 and 0.5 once, a gains 0.25 and b a second 0.5.
    BSpline::KnotRuns(a.knots.data(), a.knots.size(), va, ra);
    BSpline::KnotRuns(b.knots.data(), b.knots.size(), vb, rb);
    const auto lift = [](NurbsBundle& to, const std::vector<double>& values, const std::vector<int>& runs) {
        for (std::size_t k = 1; k + 1 < values.size(); ++k) {
            // Snapping to the receiver's knot counts a nearly equal one as already present,
            // instead of inserting a second beside it.
            const double t = to.Snap(values[k]);
            to.InsertKnot(t, std::max(0, runs[k] - to.Multiplicity(t)));
        }
    };
    lift(a, vb, rb);
    lift(b, va, ra);
    // Knots that the mapping onto [0, 1] left within rounding noise of each other are one.
    if (a.knots.size() != b.knots.size()) return false;
    for (std::size_t k = 0; k < a.knots.size(); ++k)
        if (std::fabs(a.knots[k] - b.knots[k]) > Math3D::absEpsilon) return false;
    b.knots = a.knots;
    return true;
}
