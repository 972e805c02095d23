// NURBS data as an exchange file hands it over (orders, flags, counts, knots, multiplicities,
// weights, coordinates), straight from the fuzzer's bytes: initialisation must refuse what it
// cannot build, and whatever it builds must evaluate, reshape and project without fault.

#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSplineSurface.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Both zeros are listed because -0.0 compares equal to 0.0 yet differs in its sign bit, which
// shows after a division or in atan2.
const double kSpecial[] = {NAN, INFINITY, -INFINITY, 0.0, -0.0};

// Once the input runs out, the selector comes back as 0 and case 0 gives the lowest finite double,
// so a short input still fills every array.
double Value(FuzzedDataProvider& in) {
    // Mostly ordinary numbers, sometimes any finite value or one that is not finite at all.
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return in.ConsumeFloatingPoint<double>();
    case 1:
        return kSpecial[in.ConsumeIntegralInRange<size_t>(0, std::size(kSpecial) - 1)];
    default:
        return in.ConsumeFloatingPointInRange(-100.0, 100.0);
    }
}

// One curve goes through all the calls, so each later call meets it as the earlier ones left it;
// reordering them changes what is tested.
void Exercise(MbNurbs3D& curve, FuzzedDataProvider& in) {
    if (!curve.IsValid()) return;
    const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
    MbCartPoint3D p;
    MbVector3D d1, d2;
    // The fraction lies in 0 to 1, so this parameter stays in the curve's range: 0.25 on 2 to 6
    // gives 3. The calls below take raw values, which may lie outside it or be NaN.
    curve.Explore(t0 + (t1 - t0) * in.ConsumeProbability<double>(), p, d1, &d2);
    double t = 0.0;
    curve.NearPointProjection(MbCartPoint3D(Value(in), Value(in), Value(in)), t, in.ConsumeBool());
    MbNurbs3D piece;
    curve.Piece(Value(in), Value(in), piece);
    // The caller owns the trimmed curve, and a null result is passed over.
    if (MbCurve3D* trimmed = curve.Trimmed(Value(in), Value(in), in.ConsumeBool() ? 1 : -1)) delete trimmed;
    curve.UnClamped(in.ConsumeBool());
    curve.Inverse();
    curve.SetLimitParam(Value(in), Value(in));
    curve.PointOn(Value(in), p);
}

} // namespace

// All draws come from one provider in sequence, so adding or moving one changes what saved inputs
// mean from there on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int order = in.ConsumeIntegralInRange(0, 8);
    const bool closed = in.ConsumeBool();
    const int n = in.ConsumeIntegralInRange(0, 24);
    const int m = in.ConsumeIntegralInRange(0, 48);
    SArray<MbCartPoint3D> points;
    SArray<double> weights, knots;
    for (int i = 0; i < n; ++i)
        points.Add(MbCartPoint3D(Value(in), Value(in), Value(in))), weights.Add(Value(in));
    double k = Value(in);
    // A false flag repeats the last knot, which builds multiplicity: from 1, steps of 0, 0 and 2
    // give 1, 1, 3. Steps may be negative, and after a NaN every later knot is NaN.
    for (int i = 0; i < m; ++i) knots.Add(k += in.ConsumeBool() ? 0.0 : Value(in));
    MbNurbs3D curve;
    curve.Init(order, closed, points, weights, knots);
    Exercise(curve, in);

    // The transmit form: distinct knots with multiplicities, vertices multiplied by weights.
    std::vector<double> values(in.ConsumeIntegralInRange(0, 128));
    for (double& v : values) v = Value(in);
    std::vector<int> mults(in.ConsumeIntegralInRange(0, 12));
    // The range takes in -1 and 0, which are no valid multiplicities.
    for (int& v : mults) v = in.ConsumeIntegralInRange(-1, 9);
    std::vector<double> distinct(mults.size());
    double d = Value(in);
    for (double& v : distinct) v = d += in.ConsumeFloatingPointInRange(0.0, 2.0);
    MbNurbs3D fromFile;
    // The vertex count is drawn apart from the length of the values, so the two may disagree, and
    // the count may be negative.
    fromFile.InitParasolid(order, closed, in.ConsumeBool(), in.ConsumeIntegralInRange(-2, 40), values.data(),
                           static_cast<int>(values.size()), mults.data(), static_cast<int>(mults.size()),
                           distinct.data(), static_cast<int>(distinct.size()), 1000.0);
    Exercise(fromFile, in);

    // A surface on the same data, read as a net of rows.
    const uint32_t columns = in.ConsumeIntegralInRange(0, 6), rows = in.ConsumeIntegralInRange(0, 6);
    Array2<MbCartPoint3D> net;
    Array2<double> w;
    net.SetSize(rows, columns);
    w.SetSize(rows, columns);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            net(r, c) = MbCartPoint3D(Value(in), Value(in), Value(in)), w(r, c) = Value(in);
    SArray<double> uk, vk;
    // Odd indices go to uk and even ones to vk, each keeping its order: five knots give two and
    // three.
    for (uint32_t i = 0; i < knots.count; ++i) (i % 2 ? uk : vk).Add(knots[i]);
    MbSplineSurface surface(in.ConsumeIntegralInRange(0, 5), in.ConsumeIntegralInRange(0, 5),
                            in.ConsumeBool(), in.ConsumeBool(), net, w, uk, vk);
    if (surface.IsValid()) {
        MbCartPoint3D p;
        MbVector3D n;
        surface.PointOn(Value(in), Value(in), p);
        surface.Normal(surface.GetUMin(), surface.GetVMin(), n);
        double u = 0, v = 0;
        surface.NearPointProjection(MbCartPoint3D(Value(in), Value(in), Value(in)), u, v, false);
        surface.UnClampedU(in.ConsumeBool());
        surface.UnClampedV(in.ConsumeBool());
        surface.SetLimitParam(Value(in), Value(in), Value(in), Value(in));
        if (MbSplineSurface* piece = surface.Piece(Value(in), Value(in), Value(in), Value(in))) delete piece;
        if (MbNurbs3D* iso = surface.CurveU(Value(in))) delete iso;
    }
    return 0;
}
