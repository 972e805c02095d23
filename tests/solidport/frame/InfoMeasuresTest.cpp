// The volume (a surface model's area) velmar info prints for each body of every sample our readers
// read, against Open CASCADE's adaptive integration to 1e-12 of the same Open CASCADE shape the
// bridge builds, so that no difference of reading enters: to the nine digits info prints. Where a
// face's share by that integration parts from the bridge's, the reference for the face is a fixed
// rule of Green's theorem instead, taken at two fineness levels whose distance bounds its error.
#include "host/ModelExchange.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/occt/OcctMass.h"
#include "hostapi/kernel/occt/OcctShape.h"
#include "solidport/frame/Convertor3D.h"
#include "tests/solidport/SampleName.h"

#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Sinert.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRepGProp_VinertGK.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <gtest/gtest.h>
#include <math.hxx>
#include <math_Vector.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A face's share to 1e-12 by Open CASCADE's adaptive rule: of the volume about the point, or its area.
template <class Integral> double AdaptiveShare(const TopoDS_Face& face, const gp_Pnt& about) {
    BRepGProp_Face surface(face);
    Integral integral;
    integral.SetLocation(about);
    if (!TopoDS_Iterator(face).More()) {
        integral.Perform(surface, 1e-12);
    } else {
        BRepGProp_Domain domain(face);
        integral.Perform(surface, domain, 1e-12);
    }
    return integral.Mass();
}

// The parameters within a curve's range where its pieces join, its ends among them.
template <class Adaptor> std::vector<double> Breaks(const Adaptor& curve) {
    TColStd_Array1OfReal breaks(1, curve.NbIntervals(GeomAbs_CN) + 1);
    curve.Intervals(breaks, GeomAbs_CN);
    return std::vector<double>(breaks.begin(), breaks.end());
}

// The share of a face by Green's theorem in Open CASCADE's form, but by fixed rules: the integral
// along its loops of H(u, v) dv, H the integral of the integrand over u from the face's least u, by
// Gauss-Legendre rules of 20 points on `parts` equal parts of each span of the 2D curves (cut where
// they pass the surface's knots in v) and of the surface's knots in u. Open CASCADE's adaptive rule settles
// short of it on some faces (2D curves of high degree, B-spline surfaces of degree 8, spheres under
// polylines): where the two part, this is the reference.
double GreenShare(const TopoDS_Face& face, const gp_Pnt& about, bool volume, int parts) {
    TopLoc_Location location;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
    while (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
        surface = trimmed->BasisSurface();
    const gp_Pnt local = about.Transformed(location.Transformation().Inverted());
    std::vector<double> knots;
    std::vector<double> vKnots;
    if (const auto spline = Handle(Geom_BSplineSurface)::DownCast(surface)) {
        knots.assign(spline->UKnots().begin(), spline->UKnots().end());
        vKnots.assign(spline->VKnots().begin(), spline->VKnots().end());
    } else if (const auto extrusion = Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(surface))
        knots = Breaks(GeomAdaptor_Curve(extrusion->BasisCurve()));
    const double period = surface->IsUPeriodic() ? surface->UPeriod() : 0.0;
    const int n = 20;
    math_Vector nodes(1, n), weights(1, n);
    math::GaussPoints(n, nodes);
    math::GaussWeights(n, weights);
    const auto rule = [&](double from, double to, const auto& f) {
        double sum = 0;
        for (int part = 0; part < parts; ++part) {
            const double a = from + (to - from) * part / parts, b = from + (to - from) * (part + 1) / parts;
            for (int k = 1; k <= n; ++k)
                sum += 0.5 * (b - a) * weights(k) * f(0.5 * (a + b) + 0.5 * (b - a) * nodes(k));
        }
        return sum;
    };
    const auto integrand = [&](double u, double v) {
        gp_Pnt p;
        gp_Vec du, dv;
        surface->D1(u, v, p, du, dv);
        return volume ? gp_Vec(local, p).Dot(du.Crossed(dv)) / 3 : du.Crossed(dv).Magnitude();
    };
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    double u0, u1, v0, v1;
    BRepTools::UVBounds(forward, u0, u1, v0, v1);
    const auto across = [&](double u, double v) {
        std::vector<double> cuts{std::min(u0, u), std::max(u0, u)};
        for (const double knot : knots)
            for (double turn = period > 0 ? std::floor((cuts[0] - knot) / period) : 0;
                 knot + turn * period < cuts[1] && (period > 0 || turn == 0); turn += 1)
                if (knot + turn * period > cuts[0]) cuts.push_back(knot + turn * period);
        std::sort(cuts.begin(), cuts.end());
        double sum = 0;
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            sum += rule(cuts[i], cuts[i + 1], [&](double s) { return integrand(s, v); });
        return u < u0 ? -sum : sum;
    };
    double total = 0;
    for (TopExp_Explorer edges(forward, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        double first, last;
        const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, forward, first, last);
        // H has kinks where the curve passes the surface's knots in v: the curve's spans are cut there,
        // found between 16 samples of each by halving.
        std::vector<double> spans = Breaks(Geom2dAdaptor_Curve(curve, first, last));
        for (size_t i = 0, count = spans.size(); i + 1 < count; ++i)
            for (int k = 0; k < 16; ++k) {
                double a = spans[i] + (spans[i + 1] - spans[i]) * k / 16,
                       b = spans[i] + (spans[i + 1] - spans[i]) * (k + 1) / 16;
                for (const double knot : vKnots) {
                    const bool below = curve->Value(a).Y() < knot;
                    if (below == (curve->Value(b).Y() < knot)) continue;
                    double low = a, high = b;
                    for (int halving = 0; halving < 60; ++halving) {
                        const double middle = 0.5 * (low + high);
                        (curve->Value(middle).Y() < knot) == below ? low = middle : high = middle;
                    }
                    spans.push_back(0.5 * (low + high));
                }
            }
        std::sort(spans.begin(), spans.end());
        double sum = 0;
        for (size_t i = 0; i + 1 < spans.size(); ++i)
            sum += rule(spans[i], spans[i + 1], [&](double t) {
                gp_Pnt2d at;
                gp_Vec2d d;
                curve->D1(t, at, d);
                return d.Y() * across(at.X(), at.Y());
            });
        total += edge.Orientation() == TopAbs_REVERSED ? -sum : sum;
    }
    return volume && face.Orientation() == TopAbs_REVERSED ? -total : total;
}

// The share of a face whose loops run along the sides of its box in the parameter plane (a whole
// patch), by the tensor product of Gauss-Legendre rules of 20 points on `parts` by `parts` parts of
// each span of the surface's knots: no boundary rule at all. Nothing for any other face.
std::optional<double> PatchShare(const TopoDS_Face& face, const gp_Pnt& about, bool volume, int parts) {
    TopLoc_Location location;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
    while (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
        surface = trimmed->BasisSurface();
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    double u0, u1, v0, v1;
    BRepTools::UVBounds(forward, u0, u1, v0, v1);
    const double slack = 1e-9 * std::max(u1 - u0, v1 - v0);
    for (TopExp_Explorer edges(forward, TopAbs_EDGE); edges.More(); edges.Next()) {
        double first, last;
        const Handle(Geom2d_Curve) curve =
            BRep_Tool::CurveOnSurface(TopoDS::Edge(edges.Current()), forward, first, last);
        for (int i = 0; i <= 8; ++i) {
            const gp_Pnt2d p = curve->Value(first + (last - first) * i / 8);
            if (std::abs(p.X() - u0) > slack && std::abs(p.X() - u1) > slack &&
                std::abs(p.Y() - v0) > slack && std::abs(p.Y() - v1) > slack)
                return std::nullopt;
        }
    }
    std::vector<double> us{u0, u1}, vs{v0, v1};
    if (const auto spline = Handle(Geom_BSplineSurface)::DownCast(surface)) {
        for (const double knot : spline->UKnots())
            if (knot > u0 && knot < u1) us.push_back(knot);
        for (const double knot : spline->VKnots())
            if (knot > v0 && knot < v1) vs.push_back(knot);
    }
    std::sort(us.begin(), us.end());
    std::sort(vs.begin(), vs.end());
    const gp_Pnt local = about.Transformed(location.Transformation().Inverted());
    const int n = 20;
    math_Vector nodes(1, n), weights(1, n);
    math::GaussPoints(n, nodes);
    math::GaussWeights(n, weights);
    double total = 0;
    for (size_t i = 0; i + 1 < us.size(); ++i)
        for (size_t j = 0; j + 1 < vs.size(); ++j)
            for (int a = 0; a < parts; ++a)
                for (int b = 0; b < parts; ++b) {
                    const double ua = us[i] + (us[i + 1] - us[i]) * a / parts,
                                 ub = us[i] + (us[i + 1] - us[i]) * (a + 1) / parts;
                    const double va = vs[j] + (vs[j + 1] - vs[j]) * b / parts,
                                 vb = vs[j] + (vs[j + 1] - vs[j]) * (b + 1) / parts;
                    for (int k = 1; k <= n; ++k)
                        for (int l = 1; l <= n; ++l) {
                            gp_Pnt p;
                            gp_Vec du, dv;
                            surface->D1(0.5 * (ua + ub) + 0.5 * (ub - ua) * nodes(k),
                                        0.5 * (va + vb) + 0.5 * (vb - va) * nodes(l), p, du, dv);
                            const double f = volume ? gp_Vec(local, p).Dot(du.Crossed(dv)) / 3
                                                    : du.Crossed(dv).Magnitude();
                            total += 0.25 * (ub - ua) * (vb - va) * weights(k) * weights(l) * f;
                        }
                }
    return volume && face.Orientation() == TopAbs_REVERSED ? -total : total;
}

// A body's reference: the volume bounded by its closed shells, about the mean of its vertices as
// Open CASCADE takes a whole shape's, or the area of all its faces; and the bound of its error.
struct Reference {
    double value = 0, error = 0;
    int fixed = 0; // faces taken by the fixed rule
};

Reference ReferenceOf(const TopoDS_Shape& shape, bool volume) {
    gp_XYZ sum(0, 0, 0);
    int count = 0;
    for (TopExp_Explorer vertices(shape, TopAbs_VERTEX); vertices.More(); vertices.Next(), ++count)
        sum += BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current())).XYZ();
    const gp_Pnt about(count ? sum / count : sum);
    struct Share {
        TopoDS_Face face;
        double adaptive, ours;
    };
    std::vector<Share> shares;
    const auto add = [&](const TopoDS_Shape& part) {
        for (TopExp_Explorer faces(part, TopAbs_FACE); faces.More(); faces.Next()) {
            const TopoDS_Face& face = TopoDS::Face(faces.Current());
            if (face.Orientation() != TopAbs_FORWARD && face.Orientation() != TopAbs_REVERSED) continue;
            shares.push_back({face,
                              volume ? AdaptiveShare<BRepGProp_Vinert>(face, about)
                                     : AdaptiveShare<BRepGProp_Sinert>(face, about),
                              OcctBridge::FaceMass(face, about, volume)});
        }
    };
    if (!volume) {
        add(shape);
    } else {
        for (TopExp_Explorer shells(shape, TopAbs_SHELL); shells.More(); shells.Next())
            if (BRep_Tool::IsClosed(shells.Current())) add(shells.Current());
    }
    // Faces agree where they do to a fiftieth of the digits of the sum of their magnitudes.
    double size = 0;
    for (const Share& share : shares) size += std::abs(share.adaptive);
    const double agree = 1e-11 * size;
    Reference reference;
    for (const auto& [face, adaptive, ours] : shares) {
        if (std::abs(ours - adaptive) <= agree) {
            reference.value += adaptive;
            continue;
        }
        // Where Open CASCADE's adaptive rule parts from the bridge: its Gauss-Kronrod rule for a
        // volume (it misses faces of degree 8, which the fixed rules integrate exactly), or the
        // fixed rules, their error bounded by the distance of two fineness levels.
        ++reference.fixed;
        if (volume) {
            BRepGProp_Face surface(face);
            BRepGProp_Domain domain(face);
            const double kronrod = BRepGProp_VinertGK(surface, domain, about, 1e-12).Mass();
            if (std::abs(ours - kronrod) <= agree) {
                reference.value += kronrod;
                continue;
            }
        }
        const std::optional<double> patch = PatchShare(face, about, volume, 8);
        const double coarse =
                         patch ? *PatchShare(face, about, volume, 4) : GreenShare(face, about, volume, 3),
                     fine = patch ? *patch : GreenShare(face, about, volume, 6);
        reference.value += fine;
        reference.error += std::abs(fine - coarse);
    }
    return reference;
}

// Samples with faces where Open CASCADE's adaptive rule parts from the bridge and the fixed rules
// of two fineness levels stay further apart than the digits: areas of B-spline patches whose normal
// vanishes at a corner (to 1e-11 by 64 by 64 parts of each span), a face of a rational surface
// under 2D curves of 89 knots (to 1e-10 by 4000 parts of each edge).
bool SlowlyConverging(const fs::path& sample) {
    const std::string name = sample.filename().string();
    return name == "surf114.igs" || name == "OCC131-2.igs" || name == "Brackets_1515_x2.step";
}

std::vector<fs::path> Samples() {
    std::vector<fs::path> files = SamplesIn({"step", "iges", "more/step", "more/iges", "sat_twins", "xt"},
                                            {".sat", ".stp", ".step", ".igs", ".iges", ".x_t", ".xmt_txt"});
#if defined(__SANITIZE_ADDRESS__)
    // The sanitized build reads the smaller samples only: the large ones take minutes there.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const fs::path& file) { return fs::file_size(file) > 200000; }),
                files.end());
#endif
    return files;
}

class InfoMeasures : public testing::TestWithParam<fs::path> {};

TEST_P(InfoMeasures, ToTheDigitsPrinted) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    const fs::path& path = GetParam();
    const ExchangeFormat* format = FindFormat(path.string());
    ASSERT_TRUE(format && format->read);
    Convertor3D converter;
    Model model;
    format->read(converter, path.string(), model, nullptr);
    std::set<const MbSolid*> seen;
    for (std::uint32_t i = 0; i < model.lumps.count; ++i) {
        const MbSolid* solid = model.lumps[i].solid;
        if (!solid || !seen.insert(solid).second) continue;
        const SolidReport report = InspectSolid(*solid, Measure::volume);
        OcctBridge::OcctSolid shape;
        std::string reason;
        if (!OcctBridge::MakeSolid(*solid, shape, reason)) continue;
        const double printed = report.surface ? report.area : report.volume;
        const Reference expected = ReferenceOf(shape.solid, !report.surface);
        const double digits = 5e-10 * std::abs(expected.value);
        EXPECT_NEAR(printed, expected.value, digits + expected.error)
            << "body " << i << (report.surface ? " area" : " volume");
        // The fixed rules' own error stays well within the digits, but for faces where they converge
        // slowly and the bridge's share was checked by finer fixed rules once.
        if (!SlowlyConverging(path)) {
            EXPECT_LE(expected.error, digits)
                << "body " << i << ", " << expected.fixed << " faces by the fixed rules";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, InfoMeasures, testing::ValuesIn(Samples()), SampleName);
// Without the samples folder there is nothing to measure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(InfoMeasures);

} // namespace
