#pragma once

// Open CASCADE's own hidden-line removal of its own model of a part, as the oracle of our views:
// the length and count of visible and of hidden edges. A drawing shows no hidden line where a
// visible one lies on it, so hidden edges count only in the runs of their samples that lie off
// every visible edge (a lone sample on one is a crossing).

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <vector>

struct Totals {
    double visible = 0, hidden = 0;
    int visibleCount = 0, hiddenCount = 0;
};

inline Totals OcctHiddenLines(const TopoDS_Shape& shape, const gp_Ax2& view) {
    // Seams and tangent edges known as such, as our solids' copies know them.
    TopoDS_Shape coded = shape;
    BRepLib::EncodeRegularity(coded);
    Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
    algo->Add(coded);
    algo->Projector(HLRAlgo_Projector(view));
    algo->Update();
    algo->Hide();
    HLRBRep_HLRToShape out(algo);
    Totals t;
    TopoDS_Compound visible;
    BRep_Builder().MakeCompound(visible);
    for (const TopoDS_Shape& s : {out.VCompound(), out.Rg1LineVCompound(), out.OutLineVCompound()}) {
        if (s.IsNull()) continue;
        for (TopExp_Explorer e(s, TopAbs_EDGE); e.More(); e.Next(), ++t.visibleCount) {
            t.visible += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(TopoDS::Edge(e.Current())));
            BRep_Builder().Add(visible, e.Current());
        }
    }
    BRepExtrema_DistShapeShape near;
    near.LoadS1(visible);
    for (const TopoDS_Shape& s : {out.HCompound(), out.Rg1LineHCompound(), out.OutLineHCompound()}) {
        if (s.IsNull()) continue;
        for (TopExp_Explorer e(s, TopAbs_EDGE); e.More(); e.Next()) {
            const BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
            constexpr int n = 64;
            const double a = curve.FirstParameter(), b = curve.LastParameter();
            const auto onVisible = [&](double u) {
                near.LoadS2(BRepBuilderAPI_MakeVertex(curve.Value(u)));
                return t.visibleCount && near.Perform() && near.Value() < 1e-6;
            };
            std::vector<bool> under(n + 1);
            for (int k = 0; k <= n; ++k) under[k] = onVisible(a + (b - a) * k / n);
            for (int k = 0; k <= n; ++k)
                if (under[k] && (k == 0 || !under[k - 1]) && (k == n || !under[k + 1])) under[k] = false;
            // Where a run meets a visible line, between samples k and k + 1.
            const auto meet = [&](int k) {
                double lo = a + (b - a) * k / n, hi = a + (b - a) * (k + 1) / n;
                for (int i = 0; i < 40; ++i) {
                    const double m = 0.5 * (lo + hi);
                    (onVisible(m) == under[k] ? lo : hi) = m;
                }
                return 0.5 * (lo + hi);
            };
            for (int k = 0; k <= n;) {
                if (under[k]) {
                    ++k;
                    continue;
                }
                int end = k;
                while (end < n && !under[end + 1]) ++end;
                const double from = k == 0 ? a : meet(k - 1);
                const double to = end == n ? b : meet(end);
                t.hidden += GCPnts_AbscissaPoint::Length(curve, from, to);
                ++t.hiddenCount;
                k = end + 1;
            }
        }
    }
    return t;
}
