#include "hostapi/kernel/occt/OcctMass.h"

#include "hostapi/kernel/occt/OcctAdaptors.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Sinert.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <optional>

namespace OcctBridge {
namespace {

// Relative accuracy asked of the integration, a coarser one that checks it, and the agreement
// asked of the two: the bounds are not met to the digit (faces on rational B-splines end some
// 1e-8 apart), while the fixed rule misses such faces by parts of a percent.
constexpr double kAccuracy = 1.0e-12;
constexpr double kCheckAccuracy = 1.0e-9;
constexpr double kAgreement = 1.0e-6;

// One face's share of a volume (about a given point) or of an area: by the adaptive rule to a
// relative accuracy, or by the fixed Gauss rule where accuracy is 0.
using Share = double (*)(const TopoDS_Face& face, const gp_Pnt& about, double accuracy);

// Volumes (BRepGProp_Vinert) and areas (BRepGProp_Sinert) alike.
template <class Integral> double FaceIntegral(const TopoDS_Face& face, const gp_Pnt& about, double accuracy) {
    BRepGProp_Face surface(face);
    Integral integral;
    integral.SetLocation(about);
    if (!TopoDS_Iterator(face).More()) {
        accuracy > 0 ? (void)integral.Perform(surface, accuracy) : integral.Perform(surface);
    } else {
        BRepGProp_Domain domain(face);
        accuracy > 0 ? (void)integral.Perform(surface, domain, accuracy) : integral.Perform(surface, domain);
    }
    return integral.Mass();
}

// The most a face's share may come to, for faces whose share is a sum of parts of both signs;
// 0 where it is not.
using Size = double (*)(const TopoDS_Face& face, const gp_Pnt& about);

// A face's share of a volume is a third of its area times its normal's reach from the point: the
// box round the face bounds it, where the parts of a face turning about the point cancel out.
double VolumeSize(const TopoDS_Face& face, const gp_Pnt& about) {
    Bnd_Box box;
    BRepBndLib::Add(face, box, Standard_False);
    if (box.IsVoid()) return 0.0;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    const double reach = gp_Vec(std::max(std::abs(x0 - about.X()), std::abs(x1 - about.X())),
                                std::max(std::abs(y0 - about.Y()), std::abs(y1 - about.Y())),
                                std::max(std::abs(z0 - about.Z()), std::abs(z1 - about.Z())))
                             .Magnitude();
    const double dx = x1 - x0, dy = y1 - y0, dz = z1 - z0;
    return std::max({dx * dy, dy * dz, dz * dx}) * reach / 3.0;
}

double NoSize(const TopoDS_Face&, const gp_Pnt&) { return 0.0; }

// What is integrated: each face's share, its size, and whether only closed shells count.
struct Measure {
    Share share;
    Size size;
    bool closedShellsOnly;
};

// The adaptive result where two bounds agree on it, judged against the share or, where the parts
// of the face cancel, against its size: a share near nought does not make its digits matter more.
std::optional<double> Agreed(const Measure& measure, const TopoDS_Face& face, const gp_Pnt& about) {
    const double value = measure.share(face, about, kAccuracy), check = measure.share(face, about, kCheckAccuracy);
    const double apart = std::abs(value - check), share = std::max(std::abs(value), std::abs(check));
    if (apart <= kAgreement * share || apart <= kAgreement * measure.size(face, about)) return value;
    return std::nullopt;
}

// Whether the face lies on a surface whose spans the adaptive integration finds itself: an
// elementary surface or a B-spline one, unwrapped from its trim.
bool SettlesAtOneBound(const TopoDS_Face& face) {
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    while (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
        surface = trimmed->BasisSurface();
    return !surface.IsNull() && (surface->IsKind(STANDARD_TYPE(Geom_ElementarySurface)) ||
                                 surface->IsKind(STANDARD_TYPE(Geom_BSplineSurface)) ||
                                 surface->IsKind(STANDARD_TYPE(Geom_BezierSurface)));
}

// Whether the edge's 3D curve is one of ours that only we evaluate (an intersection curve, a curve
// on a surface), which Open CASCADE cannot convert to a B-spline.
bool OwnCurve(const TopoDS_Edge& edge) {
    double first = 0.0, last = 0.0;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    while (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
    return !curve.IsNull() && curve->IsKind(STANDARD_TYPE(OcctCurveOf));
}

// The face itself where every 3D curve of its edges is Open CASCADE's own; otherwise a copy whose
// edges of our curves take B-splines made from their 2D curves instead, as the conversion to
// B-splines converts the 3D curves too and fails on ours. The integration reads only the 2D curves.
TopoDS_Face ConvertibleFace(const TopoDS_Face& face) {
    bool own = false;
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More() && !own; edges.Next())
        own = OwnCurve(TopoDS::Edge(edges.Current()));
    if (!own) return face;
    const TopoDS_Face copy = TopoDS::Face(BRepBuilderAPI_Copy(face, Standard_False).Shape());
    BRep_Builder builder;
    for (TopExp_Explorer edges(copy, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        if (OwnCurve(edge))
            builder.UpdateEdge(edge, Handle(Geom_Curve)(), TopLoc_Location(), BRep_Tool::Tolerance(edge));
    }
    BRepLib::BuildCurves3d(copy);
    return copy;
}

// The face in B-spline form, or a null face where the conversion fails or leaves its 2D curves
// beyond the range of a surface that does not close: the conversion keeps them where they were on
// a periodic surface, a turn off its B-spline copy, which is then integrated where it does not
// reach.
TopoDS_Face SplineFace(const TopoDS_Face& face) {
    try {
        BRepBuilderAPI_NurbsConvert converted(ConvertibleFace(face), Standard_True);
        if (!converted.IsDone()) return {};
        TopExp_Explorer first(converted.Shape(), TopAbs_FACE);
        if (!first.More()) return {};
        const TopoDS_Face spline = TopoDS::Face(first.Current());
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(spline);
        if (surface.IsNull()) return {};
        double u0, u1, v0, v1, fu0, fu1, fv0, fv1;
        surface->Bounds(u0, u1, v0, v1);
        BRepTools::UVBounds(spline, fu0, fu1, fv0, fv1);
        const double slackU = 1e-6 * (u1 - u0), slackV = 1e-6 * (v1 - v0);
        if ((!surface->IsUPeriodic() && (fu0 < u0 - slackU || fu1 > u1 + slackU)) ||
            (!surface->IsVPeriodic() && (fv0 < v0 - slackV || fv1 > v1 + slackV)))
            return {};
        return spline;
    } catch (const Standard_Failure&) {
        return {};
    }
}

// Open CASCADE's adaptive integration takes at most 1953 intervals along an edge: beyond that it
// leaves out part of the edge and still reports convergence, and the fixed rule strays as well.
// Spans of a 2D curve per edge are kept below that, with room for the intervals' own division.
constexpr int kMostSpansPerEdge = 500;

// The spans of an edge's 2D curve on the face within its range.
int SpanCount(const TopoDS_Edge& edge, const TopoDS_Face& face) {
    double first, last;
    Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
    while (const auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
    const auto spline = Handle(Geom2d_BSplineCurve)::DownCast(curve);
    if (spline.IsNull()) return 1;
    int spans = 1;
    for (int i = 1; i <= spline->NbKnots(); ++i)
        if (spline->Knot(i) > first && spline->Knot(i) < last) ++spans;
    return spans;
}

// For the integration only: the face with each edge whose 2D curve has too many spans cut into
// edges of fewer, on the same 2D curve; or a null face where no edge needs it. Only the 2D curves
// and the surface count there, so the pieces have no space curves. Edges a face uses twice (seams)
// are kept whole.
TopoDS_Face LighterEdgesFace(const TopoDS_Face& face) {
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    bool heavy = false;
    for (TopExp_Explorer edges(forward, TopAbs_EDGE); edges.More() && !heavy; edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        heavy = !BRep_Tool::IsClosed(edge, forward) && SpanCount(edge, forward) > kMostSpansPerEdge;
    }
    if (!heavy) return {};
    TopLoc_Location location;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(forward, location);
    BRep_Builder builder;
    TopoDS_Face lighter = TopoDS::Face(forward.EmptyCopied());
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (TopExp_Explorer edges(forward, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
        const int spans = BRep_Tool::IsClosed(edge, forward) ? 1 : SpanCount(edge, forward);
        if (spans <= kMostSpansPerEdge) {
            builder.Add(wire, edge);
            continue;
        }
        double first, last;
        const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, forward, first, last);
        const int pieces = (spans + kMostSpansPerEdge - 1) / kMostSpansPerEdge;
        for (int i = 0; i < pieces; ++i) {
            TopoDS_Edge piece;
            builder.MakeEdge(piece);
            builder.UpdateEdge(piece, curve, surface, location, BRep_Tool::Tolerance(edge));
            builder.Range(piece, surface, location, first + (last - first) * i / pieces,
                          first + (last - first) * (i + 1) / pieces);
            builder.Add(wire, piece.Oriented(edge.Orientation()));
        }
    }
    builder.Add(lighter, wire);
    return TopoDS::Face(lighter.Oriented(face.Orientation()));
}

// The adaptive integration is exact where the fixed Gauss rule falls short (faces bounded by dense
// 2D curves), but on some faces (linear extrusions, swept B-splines, surfaces evaluated through an
// adaptor) it reports convergence at a wrong value, a different one for each bound asked. It
// finds the spans of B-spline surfaces, not those of a B-spline curve that a surface sweeps, and
// steps across them as if the surface were smooth there: such a face's B-spline form shows them.
// Where that does not settle it either, the fixed rule holds. A face of an elementary or B-spline
// surface is integrated once. Face by face, so that the faces integrated well keep their own
// surfaces. Each face is integrated with its heavy edges in pieces, its B-spline form made from the
// face itself, whose edges still have their space curves.
double FaceShare(const Measure& measure, const TopoDS_Face& face, const gp_Pnt& about) {
    const auto light = [](const TopoDS_Face& f) {
        const TopoDS_Face lighter = LighterEdgesFace(f);
        return lighter.IsNull() ? f : lighter;
    };
    const TopoDS_Face lighter = light(face);
    if (SettlesAtOneBound(face)) return measure.share(lighter, about, kAccuracy);
    if (const std::optional<double> value = Agreed(measure, lighter, about)) return *value;
    const TopoDS_Face spline = SplineFace(face);
    if (!spline.IsNull())
        if (const std::optional<double> value = Agreed(measure, light(spline), about)) return *value;
    return measure.share(lighter, about, 0.0);
}

// The mean of the shape's vertices. Volumes are taken about it, as Open CASCADE takes them for a
// whole shape: faces that meet only to their tolerance leave slivers, whose volume grows with the
// distance of the point they are taken about.
gp_Pnt MeanVertex(const TopoDS_Shape& shape) {
    gp_XYZ sum(0, 0, 0);
    int count = 0;
    for (TopExp_Explorer vertices(shape, TopAbs_VERTEX); vertices.More(); vertices.Next(), ++count)
        sum += BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current())).XYZ();
    return gp_Pnt(count ? sum / count : sum);
}

// The sum of the shares of the faces, taken as Open CASCADE takes them for the whole shape: the
// faces of its closed shells only for a volume.
double Integrate(const TopoDS_Shape& shape, const Measure& measure) {
    const gp_Pnt about = MeanVertex(shape);
    double sum = 0.0;
    const auto addFaces = [&](const TopoDS_Shape& part) {
        for (TopExp_Explorer faces(part, TopAbs_FACE); faces.More(); faces.Next()) {
            const TopoDS_Face& face = TopoDS::Face(faces.Current());
            if (face.Orientation() == TopAbs_FORWARD || face.Orientation() == TopAbs_REVERSED)
                sum += FaceShare(measure, face, about);
        }
    };
    if (!measure.closedShellsOnly) {
        addFaces(shape);
        return sum;
    }
    for (TopExp_Explorer shells(shape, TopAbs_SHELL); shells.More(); shells.Next())
        if (BRep_Tool::IsClosed(shells.Current())) addFaces(shells.Current());
    return sum;
}

} // namespace

void ShapeMass(const TopoDS_Shape& shape, double& volume, double* area) {
    volume = Integrate(shape, {FaceIntegral<BRepGProp_Vinert>, VolumeSize, true});
    if (area) *area = Integrate(shape, {FaceIntegral<BRepGProp_Sinert>, NoSize, false});
}

} // namespace OcctBridge
