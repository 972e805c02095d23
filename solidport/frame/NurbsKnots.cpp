#include "solidport/frame/NurbsKnots.h"

#include "hostapi/kernel/NurbsBundle.h"

#include <vector>

void KnotMultiplicities(const SArray<double>& knots, SArray<int>& multiplicities) {
    std::vector<double> values;
    std::vector<int> runs;
    BSpline::KnotRuns(knots.items, knots.count, values, runs);
    multiplicities.count = 0;
    for (int run : runs) multiplicities.Add(run);
}

uint32_t UnclampPeriodicKnots(int degree, SArray<double>& knots, uint32_t n) {
    if (degree < 1) return n;
    const uint32_t p = static_cast<uint32_t>(degree);
    const uint32_t m = knots.count;
    if (n < p || m <= 2 * p || m < p + 1) return n;
    const double t = knots[p];
    uint32_t i = 0;
    while (i < p && knots[p - 1 - i] == t) ++i;
    const double period = knots[m - p - 1] - t;
    for (uint32_t j = 2 * p - i + 1; j <= 2 * p; ++j) knots.Add(knots[j] + period);
    // The knots outside the period repeat those inside it a period away. A file's digits repeat
    // them only to its rounding, which can leave two of them out of order: they are set from the
    // knots inside.
    const uint32_t keep = n - p + i;
    for (uint32_t j = 0; j < p; ++j) knots[j] = knots[j + keep] - period;
    for (uint32_t j = p + keep + 1; j < knots.count; ++j) knots[j] = knots[j - keep] + period;
    return keep;
}

void UnclampPeriodicNurbs(Array2<MbCartPoint3D>& net, Array2<double>& weights, bool uClosed, int uDegree,
                          SArray<double>& uKnots, bool vClosed, int vDegree, SArray<double>& vKnots) {
    if (vClosed) {
        const uint32_t keep = UnclampPeriodicKnots(vDegree, vKnots, net.rowCount);
        while (net.rowCount > keep) net.RemoveRow(net.rowCount - 1);
        while (weights.rowCount > keep) weights.RemoveRow(weights.rowCount - 1);
    }
    if (uClosed) {
        const uint32_t keep = UnclampPeriodicKnots(uDegree, uKnots, net.columnCount);
        while (net.columnCount > keep) net.RemoveColumn(net.columnCount - 1);
        while (weights.columnCount > keep) weights.RemoveColumn(weights.columnCount - 1);
    }
}
