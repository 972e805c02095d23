#include "hostapi/kernel/HiddenLines.h"

#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbArc.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/kernel/MbRect.h"
#include "hostapi/kernel/occt/OcctOutlines.h"
#include "hostapi/kernel/occt/OcctViewShapes.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Surface.hxx>
#include <HLRAlgo_EdgeIterator.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_Data.hxx>
#include <HLRBRep_EdgeData.hxx>
#include <HLRBRep_ShapeBounds.hxx>
#include <HLRTopoBRep_OutLiner.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <NCollection_IncAllocator.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace OcctBridge;

namespace {

// Pieces of one projected edge.
struct Pieces {
    MbCurve* full = nullptr;
    std::vector<MbCurve*> visible, hidden;
};

// The working lists of ordering a curve vestige's pieces.
struct OrderLists {
    std::vector<std::pair<double, const MbCurve*>> ordered;
    std::vector<std::pair<double, MbCartPoint>> samples;
};

// The working lists of one projection, kept from edge to edge: they grow a few times a
// projection, not for every edge.
struct Scratch {
    Pieces pieces;
    OrderLists order;
    std::vector<MbCartPoint> ends;  // of the visible pieces, edge by edge
    std::vector<uint32_t> endStart; // where each edge's ends begin, and the end of the last
};

// An arc of a projected circle or ellipse from its frame and radii, its ends brought into one period
// as an edge of the conic would take them.
MbCurve* ConicPiece(const gp_Ax22d& frame, double ra, double rb, double t0, double t1) {
    ElCLib::AdjustPeriodic(0.0, Math::PI2, std::min(std::fabs(t1 - t0) / 2.0, Precision::PConfusion()), t0,
                           t1);
    const gp_Dir2d &x = frame.XDirection(), &y = frame.YDirection();
    return new MbArc(MbCartPoint(frame.Location().X(), frame.Location().Y()),
                     MbVector(x.X() * ra, x.Y() * ra), MbVector(y.X() * rb, y.Y() * rb), t0, t1);
}

// Pieces of the projection of one edge. Lines and conics, the most of a view's, come straight
// from the projection, which is found once for all pieces; other curves through an edge.
class EdgePieces {
public:
    explicit EdgePieces(const HLRBRep_Curve& geometry) : geometry_(geometry), type_(geometry.GetType()) {
        if (type_ == GeomAbs_Line) {
            line_ = geometry.Line();
        } else if (type_ == GeomAbs_Circle) {
            const gp_Circ2d circle = geometry.Circle();
            frame_ = circle.Position(), ra_ = rb_ = circle.Radius();
        } else if (type_ == GeomAbs_Ellipse) {
            const gp_Elips2d ellipse = geometry.Ellipse();
            frame_ = ellipse.Axis(), ra_ = ellipse.MajorRadius(), rb_ = ellipse.MinorRadius();
        }
    }

    MbCurve* Piece(double start, double end) const {
        if (std::fabs(end - start) <= Precision::PConfusion()) return nullptr;
        switch (type_) {
        case GeomAbs_Line: {
            const gp_Pnt2d a = ElCLib::Value(geometry_.Parameter2d(start), line_);
            const gp_Pnt2d b = ElCLib::Value(geometry_.Parameter2d(end), line_);
            if (a.Distance(b) <= Precision::Confusion()) return nullptr;
            return new MbLineSegment(MbCartPoint(a.X(), a.Y()), MbCartPoint(b.X(), b.Y()));
        }
        case GeomAbs_Circle:
        case GeomAbs_Ellipse:
            return ConicPiece(frame_, ra_, rb_, geometry_.Parameter2d(start), geometry_.Parameter2d(end));
        default:
            return PlaneCurve(HLRBRep::MakeEdge(geometry_, start, end));
        }
    }

private:
    const HLRBRep_Curve& geometry_;
    GeomAbs_CurveType type_;
    gp_Lin2d line_;
    gp_Ax22d frame_;
    double ra_ = 0.0, rb_ = 0.0;
};

// The pieces of an edge, in place of those pieces held before.
void ProjectEdge(HLRBRep_EdgeData& edge, Pieces& pieces) {
    pieces.visible.clear();
    pieces.hidden.clear();
    const EdgePieces make(edge.Geometry());
    double start, end;
    float tolStart, tolEnd;
    edge.Status().Bounds(start, tolStart, end, tolEnd);
    pieces.full = make.Piece(start, end);
    HLRAlgo_EdgeIterator it;
    for (it.InitVisible(edge.Status()); it.MoreVisible(); it.NextVisible()) {
        it.Visible(start, tolStart, end, tolEnd);
        if (MbCurve* piece = make.Piece(start, end)) pieces.visible.push_back(piece);
    }
    for (it.InitHidden(edge.Status()); it.MoreHidden(); it.NextHidden()) {
        it.Hidden(start, tolStart, end, tolEnd);
        if (MbCurve* piece = make.Piece(start, end)) pieces.hidden.push_back(piece);
    }
}

PArray<MbCurve>* ListOf(const std::vector<MbCurve*>& curves) {
    if (curves.empty()) return nullptr;
    auto* list = new PArray<MbCurve>(uint32_t(curves.size()), 1, true);
    for (MbCurve* c : curves) list->Add(c);
    return list;
}

double Square(const MbVector& v) {
    return v.x * v.x + v.y * v.y;
}

// Lists every piece of a curve vestige, visible and hidden, in order along its full projection.
void Order(MbVestigeCurve& vestige, OrderLists& lists) {
    vestige.curves.Flush(DeleteItem);
    auto& ordered = lists.ordered;
    ordered.clear();
    for (const PArray<MbCurve>* list : {vestige.first, vestige.second})
        for (uint32_t i = 0; list && i < list->count; ++i) ordered.emplace_back(0.0, (*list)[i]);
    // The order along the curve from the nearest of its samples. On a segment the nearest lies
    // next to the point's own parameter, and only the samples about it are looked at.
    constexpr int kSamples = 64;
    if (const MbCurve* full = vestige.curve; full && ordered.size() > 1) {
        const double t0 = full->GetTMin(), t1 = full->GetTMax();
        const auto* segment = full->IsA() == pt_LineSegment && t0 == 0.0 && t1 == 1.0
                                  ? static_cast<const MbLineSegment*>(full)
                                  : nullptr;
        auto& samples = lists.samples;
        samples.clear();
        for (int k = 0; !segment && k <= kSamples; ++k) {
            const double s = t0 + (t1 - t0) * k / kSamples;
            MbCartPoint q;
            full->PointOn(s, q);
            samples.emplace_back(s, q);
        }
        for (auto& [t, c] : ordered) {
            MbCartPoint p;
            c->PointOn(0.5 * (c->GetTMin() + c->GetTMax()), p);
            double best = 1e300;
            if (!segment) {
                for (const auto& [s, q] : samples)
                    if (const double d = Square(q - p); d < best) best = d, t = s;
                continue;
            }
            const MbVector along = segment->GetPoint2() - segment->GetPoint1(),
                           off = p - segment->GetPoint1();
            const double length2 = Square(along);
            const double at = (off.x * along.x + off.y * along.y) / length2 * kSamples;
            int first = 0, last = kSamples;
            if (length2 > 0.0 && std::isfinite(at)) {
                const int guess = int(std::round(std::clamp(at, 0.0, double(kSamples))));
                first = std::max(0, guess - 2), last = std::min(kSamples, guess + 2);
            }
            for (int k = first; k <= last; ++k) {
                const double s = t0 + (t1 - t0) * k / kSamples;
                MbCartPoint q;
                full->PointOn(s, q);
                if (const double d = Square(q - p); d < best) best = d, t = s;
            }
        }
    }
    // Stable: pieces at one place keep the visible ones first. A vestige has a few pieces, which
    // an insertion sort orders in place, without the buffer a merge sort takes for each.
    const auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
    constexpr std::size_t kFewPieces = 32;
    if (ordered.size() > kFewPieces)
        std::stable_sort(ordered.begin(), ordered.end(), before);
    else
        for (std::size_t i = 1; i < ordered.size(); ++i)
            for (std::size_t j = i; j > 0 && before(ordered[j], ordered[j - 1]); --j)
                std::swap(ordered[j], ordered[j - 1]);
    vestige.curves.Reserve(uint32_t(ordered.size()));
    for (const auto& [t, c] : ordered) vestige.curves.Add(c->Duplicate());
}

// Fills a curve vestige, which takes over the pieces: all of them, in order along the curve,
// and the visible and hidden ones apart.
void Fill(MbVestigeCurve& vestige, const Pieces& pieces, OrderLists& lists) {
    vestige.curve = pieces.full;
    vestige.first = ListOf(pieces.visible);
    vestige.second = ListOf(pieces.hidden);
    Order(vestige, lists);
}

// A visible piece of the view with the box of its samples.
struct Seen {
    const MbCurve* curve;
    MbRect box;
};

constexpr int kCoverSamples = 64;

// The box of an arc of a conic from its formula: its ends and the points between where x or y
// turns. x = cx + ax cos t + bx sin t turns at atan2(bx, ax) and every half turn on.
MbRect ArcBox(const MbArc& arc) {
    MbRect box;
    const double t0 = arc.GetTMin(), t1 = arc.GetTMax();
    const auto include = [&](double t) {
        MbCartPoint p;
        arc.PointOn(t, p);
        box.Include(p);
    };
    include(t0);
    include(t1);
    const MbVector &a = arc.GetAxisA(), &b = arc.GetAxisB();
    for (const double turn : {std::atan2(b.x, a.x), std::atan2(b.y, a.y)})
        for (double t = turn + Math::PI2 * std::floor((t0 - turn) / Math::PI2); t < t1; t += Math::PI)
            if (t > t0) include(t);
    return box;
}

// The least distance from a point met by Newton's steps on the square of the distance from t on;
// eval(t, q, d1, d2) gives the point and its derivatives. A step that lands on another hollow only
// makes the distance too long, which keeps a hidden line. On a closed curve a step over one end
// goes on from the other, where the nearest point lies past the seam.
template <class Eval>
double DescentDistance(double t, double t0, double t1, bool closed, const MbCartPoint& p, const Eval& eval) {
    const auto square = [&p](const MbCartPoint& q) {
        return (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
    };
    MbCartPoint q;
    MbVector d1, d2;
    eval(t, q, d1, d2);
    double best = square(q);
    for (int k = 0; k < 8; ++k) {
        const MbVector off(q.x - p.x, q.y - p.y);
        const double g = off.x * d1.x + off.y * d1.y;
        const double dg = d1.x * d1.x + d1.y * d1.y + off.x * d2.x + off.y * d2.y;
        if (!(dg > 0.0)) break;
        double next = t - g / dg;
        if (closed && (next < t0 || next > t1))
            next = t0 + std::fmod(std::fmod(next - t0, t1 - t0) + (t1 - t0), t1 - t0);
        next = std::clamp(next, t0, t1);
        eval(next, q, d1, d2);
        best = std::min(best, square(q));
        if (next == t) break;
        t = next;
    }
    return std::sqrt(best);
}

// The nearest of a few samples of a curve to a point, refined by Newton's steps.
template <class Eval>
double NearestDistance(double t0, double t1, bool closed, const MbCartPoint& p, const Eval& eval) {
    constexpr int samples = 16;
    MbCartPoint q;
    MbVector d1, d2;
    double t = t0, best = 1e300;
    for (int i = 0; i <= samples; ++i) {
        const double s = t0 + (t1 - t0) * i / samples;
        eval(s, q, d1, d2);
        if (const double d = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y); d < best) best = d, t = s;
    }
    return std::min(std::sqrt(best), DescentDistance(t, t0, t1, closed, p, eval));
}

// Whether a point lies within a tolerance of a curve of the plane: closed forms for segments and
// circular arcs, the most of a view's lines, a search on the others.
bool Within(const MbCurve& c, const MbCartPoint& p, double tolerance) {
    if (c.IsA() == pt_LineSegment) {
        const auto& segment = static_cast<const MbLineSegment&>(c);
        const MbCartPoint& a = segment.GetPoint1();
        const MbVector d = segment.GetPoint2() - a, off = p - a;
        const double length2 = d.x * d.x + d.y * d.y;
        const double t = length2 > 0.0 ? std::clamp((off.x * d.x + off.y * d.y) / length2, 0.0, 1.0) : 0.0;
        return Square(MbVector(off.x - t * d.x, off.y - t * d.y)) <= tolerance * tolerance;
    }
    if (c.IsA() == pt_Arc) {
        const auto& arc = static_cast<const MbArc&>(c);
        const MbCartPoint& centre = arc.GetCentre();
        const MbVector &a = arc.GetAxisA(), &b = arc.GetAxisB();
        const double t0 = arc.GetTMin(), t1 = arc.GetTMax();
        const double aa = a.x * a.x + a.y * a.y, bb = b.x * b.x + b.y * b.y, ab = a.x * b.x + a.y * b.y;
        if (std::fabs(aa - bb) <= 1.0e-12 * aa && std::fabs(ab) <= 1.0e-12 * aa && aa > 0.0) {
            // A circle: the point's own angle when the arc holds it, else the nearer end.
            const MbVector off = p - centre;
            double t = std::atan2((off.x * b.x + off.y * b.y) / bb, (off.x * a.x + off.y * a.y) / aa);
            t = t0 + std::fmod(std::fmod(t - t0, Math::PI2) + Math::PI2, Math::PI2);
            if (t <= t1) return std::fabs(std::hypot(off.x, off.y) - std::sqrt(aa)) <= tolerance;
            MbCartPoint start, end;
            arc.PointOn(t0, start);
            arc.PointOn(t1, end);
            return std::min(p.DistanceToPoint(start), p.DistanceToPoint(end)) <= tolerance;
        }
        // One sine and cosine for the point and both derivatives.
        const auto eval = [&](double t, MbCartPoint& q, MbVector& d1, MbVector& d2) {
            const double cs = std::cos(t), sn = std::sin(t);
            q = centre + a * cs + b * sn;
            d1 = a * -sn + b * cs;
            d2 = a * -cs - b * sn;
        };
        // Off the whole conic by more than the tolerance: p - centre = u A + v B lies at least
        // |(u, v)| - 1 times the least stretch of (A, B) from every point of it. A point nearer
        // has its nearest point on the conic by its own angle atan2(v, u); on the arc, there or,
        // where that angle is off the arc, at or next to an end.
        const double det = a.x * b.y - a.y * b.x;
        const double mean = 0.5 * (aa + bb), spread = std::hypot(0.5 * (aa - bb), ab);
        if (std::fabs(det) > 1.0e-12 * aa && mean > spread) {
            const MbVector off = p - centre;
            const double u = (off.x * b.y - off.y * b.x) / det, v = (a.x * off.y - a.y * off.x) / det;
            if (std::fabs(std::hypot(u, v) - 1.0) * std::sqrt(mean - spread) > tolerance) return false;
            double t = t0 + std::fmod(std::fmod(std::atan2(v, u) - t0, Math::PI2) + Math::PI2, Math::PI2);
            if (t > t1) t = t - t1 < t0 + Math::PI2 - t ? t1 : t0;
            MbCartPoint start, end;
            arc.PointOn(t0, start);
            arc.PointOn(t1, end);
            return std::min({DescentDistance(t, t0, t1, arc.IsClosed(), p, eval), p.DistanceToPoint(start),
                             p.DistanceToPoint(end)}) <= tolerance;
        }
        return NearestDistance(t0, t1, arc.IsClosed(), p, eval) <= tolerance;
    }
    return NearestDistance(c.GetTMin(), c.GetTMax(), c.IsPeriodic(), p,
                           [&c](double t, MbCartPoint& q, MbVector& d1, MbVector& d2) {
                               c.PointOn(t, q);
                               c.FirstDer(t, d1);
                               c.SecondDer(t, d2);
                           }) <= tolerance;
}

// The box of a piece of the view: exact for segments and conic arcs, else of its samples.
MbRect PieceBox(const MbCurve& c) {
    MbRect box;
    if (c.IsA() == pt_LineSegment) {
        const auto& segment = static_cast<const MbLineSegment&>(c);
        box.Include(segment.GetPoint1());
        box.Include(segment.GetPoint2());
    } else if (c.IsA() == pt_Arc) {
        box = ArcBox(static_cast<const MbArc&>(c));
    } else
        for (int k = 0; k <= kCoverSamples; ++k) {
            MbCartPoint p;
            c.PointOn(c.GetTMin() + (c.GetTMax() - c.GetTMin()) * k / kCoverSamples, p);
            box.Include(p);
        }
    return box;
}

// Spans of a hidden piece's parameters where a visible piece may lie on it.
struct Span {
    double from, to;
};
constexpr int kSpans = 8;

// Narrows spans (count of them) to the t where m + a cos t + b sin t lies in [low, high]. Spans
// too many to hold are left as they were, which costs samples and changes nothing else.
void ClipConic(double m, double a, double b, double low, double high, Span* spans, int& count) {
    const double r = std::hypot(a, b);
    if (!(r > 0.0)) {
        if (m < low || m > high) count = 0;
        return;
    }
    // cos(t - phi) within [lo, hi]: t - phi within [alpha, beta] or [-beta, -alpha], turn by turn.
    const double lo = (low - m) / r, hi = (high - m) / r;
    if (lo <= -1.0 && hi >= 1.0) return;
    if (lo > 1.0 || hi < -1.0 || lo > hi) {
        count = 0;
        return;
    }
    const double phi = std::atan2(b, a);
    const double alpha = hi >= 1.0 ? 0.0 : std::acos(hi), beta = lo <= -1.0 ? Math::PI : std::acos(lo);
    Span next[kSpans];
    int made = 0;
    for (int i = 0; i < count; ++i)
        for (const Span base : {Span{phi - beta, phi - alpha}, Span{phi + alpha, phi + beta}})
            for (double k = std::ceil((spans[i].from - base.to) / Math::PI2);
                 base.from + k * Math::PI2 <= spans[i].to; ++k) {
                const Span cut{std::max(spans[i].from, base.from + k * Math::PI2),
                               std::min(spans[i].to, base.to + k * Math::PI2)};
                if (cut.from > cut.to) continue;
                if (made == kSpans) return;
                next[made++] = cut;
            }
    std::copy(next, next + made, spans);
    count = made;
}

// Narrows [from, to] to the t where a + b t lies in [low, high].
void Clip(double a, double b, double low, double high, double& from, double& to) {
    if (b == 0.0) {
        if (a < low || a > high) from = 1.0, to = 0.0;
        return;
    }
    double t0 = (low - a) / b, t1 = (high - a) / b;
    if (t0 > t1) std::swap(t0, t1);
    from = std::max(from, t0), to = std::min(to, t1);
}

// Hidden pieces are dropped where a visible piece of the view lies on them (the back edge of a
// box under its front edge): drawn dashed over the solid line they would only break it up. A piece
// partly under visible lines keeps the rest; a single sample on a visible line is a crossing.
void DropHiddenUnderVisible(MbVEFVestiges& found, OrderLists& lists) {
    std::vector<MbVestigeCurve*> all;
    std::size_t curves = found.edges.count;
    for (uint32_t i = 0; i < found.faces.count; ++i) curves += found.faces[i]->outline.count;
    all.reserve(curves);
    for (uint32_t i = 0; i < found.edges.count; ++i) all.push_back(&found.edges[i]->curve);
    for (uint32_t i = 0; i < found.faces.count; ++i)
        for (uint32_t k = 0; k < found.faces[i]->outline.count; ++k)
            all.push_back(found.faces[i]->outline[k]);
    std::vector<Seen> seen;
    MbRect view;
    for (MbVestigeCurve* v : all)
        for (uint32_t i = 0; v->first && i < v->first->count; ++i) {
            seen.push_back(Seen{(*v->first)[i], PieceBox(*(*v->first)[i])});
            view.Include(seen.back().box);
        }
    if (seen.empty()) return;
    const double tolerance =
        std::max(Precision::Confusion(), 1.0e-6 * std::hypot(view.GetWidth(), view.GetHeight()));
    // Samples between a piece's sampled box and the curve lie within a chord's sag of it.
    const double margin = 1.0e-3 * std::hypot(view.GetWidth(), view.GetHeight());
    for (Seen& s : seen)
        s.box = MbRect(s.box.x1 - margin, s.box.y1 - margin, s.box.x2 + margin, s.box.y2 + margin);
    // The visible pieces by the cells of a grid over the view that their boxes meet, about as many
    // cells as pieces: a hidden piece then looks through a few cells of a few pieces each.
    const int kCells = std::clamp(int(std::sqrt(double(seen.size()))), 1, 64);
    const double cellX = std::max(view.GetWidth(), margin) / kCells,
                 cellY = std::max(view.GetHeight(), margin) / kCells;
    const auto cellOf = [&](double v, double low, double size) {
        const double cell = (v - low) / size;
        return cell <= 0.0 ? 0 : cell >= kCells - 1 ? kCells - 1 : int(cell);
    };
    // Piece numbers cell by cell in one array: counted first, then placed from each cell's start.
    std::vector<uint32_t> cellStart(kCells * kCells + 1, 0), cellPieces;
    const auto forCells = [&](const MbRect& b, const auto& act) {
        for (int cy = cellOf(b.y1, view.y1, cellY); cy <= cellOf(b.y2, view.y1, cellY); ++cy)
            for (int cx = cellOf(b.x1, view.x1, cellX); cx <= cellOf(b.x2, view.x1, cellX); ++cx)
                act(cy * kCells + cx);
    };
    for (const Seen& s : seen) forCells(s.box, [&](int c) { ++cellStart[c + 1]; });
    for (int c = 0; c < kCells * kCells; ++c) cellStart[c + 1] += cellStart[c];
    cellPieces.resize(cellStart.back());
    std::vector<uint32_t> filled(cellStart.begin(), cellStart.end() - 1);
    for (uint32_t i = 0; i < seen.size(); ++i)
        forCells(seen[i].box, [&](int c) { cellPieces[filled[c]++] = i; });

    // The visible pieces that may lie on a hidden piece, each with the spans of the hidden piece's
    // parameters where it may: all of them, or for a hidden segment where it passes within twice
    // the tolerance of a visible segment (a crossing gives a short span, a line under a line
    // their common part) or of the whole conic of a visible arc (two spans about the crossings),
    // for a hidden arc where it runs inside the visible piece's box and, for a segment, within
    // twice the tolerance across and along it.
    struct Near {
        const Seen* piece;
        Span spans[kSpans];
        int count;
    };
    std::vector<Near> near;
    std::vector<uint32_t> stamp(seen.size(), 0);
    uint32_t round = 0;
    const double reach = 2.0 * tolerance;
    const auto gather = [&](const MbCurve& h) {
        near.clear();
        ++round;
        MbRect box = PieceBox(h);
        // A sampled box holds the points between its samples within the margin.
        const double grow = tolerance + (h.IsA() == pt_LineSegment || h.IsA() == pt_Arc ? 0.0 : margin);
        box = MbRect(box.x1 - grow, box.y1 - grow, box.x2 + grow, box.y2 + grow);
        if (box.x2 < view.x1 - margin || box.x1 > view.x2 + margin || box.y2 < view.y1 - margin ||
            box.y1 > view.y2 + margin)
            return;
        const auto* line = h.IsA() == pt_LineSegment ? static_cast<const MbLineSegment*>(&h) : nullptr;
        const auto* conic = h.IsA() == pt_Arc ? static_cast<const MbArc*>(&h) : nullptr;
        forCells(box, [&](int c) {
            for (uint32_t k = cellStart[c]; k < cellStart[c + 1]; ++k) {
                const uint32_t i = cellPieces[k];
                if (stamp[i] == round) continue;
                stamp[i] = round;
                const Seen& s = seen[i];
                if (s.box.x1 > box.x2 || s.box.x2 < box.x1 || s.box.y1 > box.y2 || s.box.y2 < box.y1)
                    continue;
                Near n{&s, {{-1e300, 1e300}}, 1};
                if (line && s.curve->IsA() == pt_LineSegment) {
                    const auto& b = static_cast<const MbLineSegment&>(*s.curve);
                    const MbVector d = line->GetPoint2() - line->GetPoint1(),
                                   e = b.GetPoint2() - b.GetPoint1();
                    const double length = std::hypot(e.x, e.y);
                    if (length > 0.0) {
                        const MbVector u(e.x / length, e.y / length), off = line->GetPoint1() - b.GetPoint1();
                        Span& span = n.spans[0];
                        Clip(u.x * off.y - u.y * off.x, u.x * d.y - u.y * d.x, -reach, reach, span.from,
                             span.to);
                        Clip(u.x * off.x + u.y * off.y, u.x * d.x + u.y * d.y, -reach, length + reach,
                             span.from, span.to);
                        if (span.from > span.to) continue;
                    }
                } else if (line && s.curve->IsA() == pt_Arc) {
                    // Within reach of the conic p = centre + u A + v B only where |(u, v)| is within
                    // reach / k of 1, k the least stretch of (A, B); (u, v) runs straight along t.
                    const auto& arc = static_cast<const MbArc&>(*s.curve);
                    const MbVector &a = arc.GetAxisA(), &b = arc.GetAxisB();
                    const double aa = a.x * a.x + a.y * a.y, bb = b.x * b.x + b.y * b.y,
                                 ab = a.x * b.x + a.y * b.y;
                    const double det = a.x * b.y - a.y * b.x;
                    const double mean = 0.5 * (aa + bb), spread = std::hypot(0.5 * (aa - bb), ab);
                    if (std::fabs(det) > 1.0e-12 * aa && mean > spread) {
                        const MbVector off = line->GetPoint1() - arc.GetCentre(),
                                       d = line->GetPoint2() - line->GetPoint1();
                        const MbVector w0((off.x * b.y - off.y * b.x) / det,
                                          (a.x * off.y - a.y * off.x) / det);
                        const MbVector w1((d.x * b.y - d.y * b.x) / det, (a.x * d.y - a.y * d.x) / det);
                        const double delta = reach / std::sqrt(mean - spread);
                        // The t where |w0 + t w1| = r, in order; false when there are none.
                        const auto roots = [&](double r, double& t0, double& t1) {
                            const double qa = w1.x * w1.x + w1.y * w1.y, qb = w0.x * w1.x + w0.y * w1.y,
                                         qc = w0.x * w0.x + w0.y * w0.y - r * r;
                            if (!(qa > 0.0)) return false;
                            const double disc = qb * qb - qa * qc;
                            if (disc < 0.0) return false;
                            t0 = (-qb - std::sqrt(disc)) / qa, t1 = (-qb + std::sqrt(disc)) / qa;
                            return true;
                        };
                        double r0, r1, s0, s1;
                        if (!roots(1.0 + delta, r0, r1)) {
                            if (w1.x * w1.x + w1.y * w1.y > 0.0) continue;
                        } else if (delta < 1.0 && roots(1.0 - delta, s0, s1)) {
                            n.spans[0] = Span{r0, s0}, n.spans[1] = Span{s1, r1}, n.count = 2;
                        } else {
                            n.spans[0] = Span{r0, r1};
                        }
                    }
                } else if (conic) {
                    // k . p runs as k . centre + (k . A) cos t + (k . B) sin t along the arc.
                    const MbCartPoint& c = conic->GetCentre();
                    const MbVector &a = conic->GetAxisA(), &b = conic->GetAxisB();
                    const auto clip = [&](double kx, double ky, double low, double high) {
                        if (n.count)
                            ClipConic(kx * c.x + ky * c.y, kx * a.x + ky * a.y, kx * b.x + ky * b.y, low,
                                      high, n.spans, n.count);
                    };
                    n.spans[0] = Span{conic->GetTMin(), conic->GetTMax()};
                    clip(1.0, 0.0, s.box.x1, s.box.x2);
                    clip(0.0, 1.0, s.box.y1, s.box.y2);
                    if (s.curve->IsA() == pt_LineSegment) {
                        const auto& segment = static_cast<const MbLineSegment&>(*s.curve);
                        const MbCartPoint& p = segment.GetPoint1();
                        const MbVector e = segment.GetPoint2() - p;
                        if (const double length = std::hypot(e.x, e.y); length > 0.0) {
                            const MbVector u(e.x / length, e.y / length);
                            const double across = u.x * p.y - u.y * p.x, along = u.x * p.x + u.y * p.y;
                            clip(-u.y, u.x, across - reach, across + reach);
                            clip(u.x, u.y, along - reach, along + length + reach);
                        }
                    }
                    if (!n.count) continue;
                }
                near.push_back(n);
            }
        });
    };
    const auto covered = [&](const MbCartPoint& p, double t) {
        if (p.x < view.x1 - margin || p.x > view.x2 + margin || p.y < view.y1 - margin ||
            p.y > view.y2 + margin)
            return false;
        for (const Near& n : near) {
            const MbRect& b = n.piece->box;
            if (p.x < b.x1 || p.x > b.x2 || p.y < b.y1 || p.y > b.y2) continue;
            for (int k = 0; k < n.count; ++k)
                if (t >= n.spans[k].from && t <= n.spans[k].to) {
                    if (Within(*n.piece->curve, p, tolerance)) return true;
                    break;
                }
        }
        return false;
    };
    // Sets of samples, sample k at bit k: a pass over a piece's samples is a few operations on
    // words, not a branch a sample.
    using Samples = unsigned __int128;
    static_assert(kCoverSamples < 127, "the samples of a piece fit one set");
    const auto run = [](int first, int last) { return ((Samples(1) << (last - first + 1)) - 1) << first; };
    const auto lowest = [](Samples set) {
        const auto low = uint64_t(set);
        return low ? __builtin_ctzll(low) : 64 + __builtin_ctzll(uint64_t(set >> 64));
    };
    for (MbVestigeCurve* v : all) {
        if (!v->second) continue;
        // The pieces that stay, made at the first piece that changes: most lists keep every piece.
        PArray<MbCurve>* kept = nullptr;
        for (uint32_t i = 0; i < v->second->count; ++i) {
            const MbCurve& h = *(*v->second)[i];
            gather(h);
            const double t0 = h.GetTMin(), t1 = h.GetTMax();
            const auto at = [&](double t) {
                MbCartPoint p;
                h.PointOn(t, p);
                return covered(p, t);
            };
            // Samples no span reaches are not under a line, and a piece without two such samples
            // in a row (or with no visible piece near) keeps its whole length; a sample either
            // side more absorbs the rounding.
            const bool ordered = t1 > t0;
            Samples possible = ordered || near.empty() ? 0 : run(0, kCoverSamples);
            for (const Near& n : near)
                for (int k = 0; ordered && k < n.count; ++k) {
                    const double from = (n.spans[k].from - t0) / (t1 - t0) * kCoverSamples,
                                 to = (n.spans[k].to - t0) / (t1 - t0) * kCoverSamples;
                    if (!(to >= -1.0 && from <= kCoverSamples + 1.0)) continue;
                    const int first = std::max(0, int(std::floor(std::max(from, -2.0))) - 1);
                    const int last =
                        std::min(kCoverSamples, int(std::ceil(std::min(to, kCoverSamples + 2.0))) + 1);
                    if (first <= last) possible |= run(first, last);
                }
            if (near.empty() || !(possible & (possible >> 1))) {
                if (kept) kept->Add(h.Duplicate());
                continue;
            }
            Samples under = 0;
            for (Samples rest = possible; rest; rest &= rest - 1) {
                const int k = lowest(rest);
                if (at(t0 + (t1 - t0) * k / kCoverSamples)) under |= Samples(1) << k;
            }
            // A sample under a line alone is a crossing.
            under &= (under << 1) | (under >> 1);
            if (!under) {
                if (kept) kept->Add(h.Duplicate());
                continue;
            }
            const auto isUnder = [&under](int k) { return bool((under >> k) & 1); };
            if (!kept) {
                kept = new PArray<MbCurve>(i, 1, true);
                for (uint32_t j = 0; j < i; ++j) kept->Add((*v->second)[j]->Duplicate());
            }
            // Where the state changes between two samples, found by halving.
            const auto edge = [&](int k) {
                double a = t0 + (t1 - t0) * k / kCoverSamples, b = t0 + (t1 - t0) * (k + 1) / kCoverSamples;
                const bool state = isUnder(k);
                for (int n = 0; n < 40; ++n) {
                    const double m = 0.5 * (a + b);
                    (at(m) == state ? a : b) = m;
                }
                return 0.5 * (a + b);
            };
            for (int k = 0; k <= kCoverSamples;) {
                if (isUnder(k)) {
                    ++k;
                    continue;
                }
                const double start = k == 0 ? t0 : edge(k - 1);
                int e = k;
                while (e < kCoverSamples && !isUnder(e + 1)) ++e;
                const double stop = e == kCoverSamples ? t1 : edge(e);
                if (stop - start > Math3D::paramEpsilon * (t1 - t0))
                    if (MbCurve* piece = h.Trimmed(start, stop, 1)) kept->Add(piece);
                k = e + 1;
            }
        }
        if (!kept) continue;
        delete v->second;
        v->second = kept->count ? kept : nullptr;
        if (!kept->count) delete kept;
        Order(*v, lists);
    }
}

// Ends of the visible pieces, for telling which vertices are seen.
void AddEnds(const std::vector<MbCurve*>& curves, std::vector<MbCartPoint>& ends) {
    for (const MbCurve* c : curves) {
        MbCartPoint p;
        c->GetLimitPoint(1, p);
        ends.push_back(p);
        c->GetLimitPoint(2, p);
        ends.push_back(p);
    }
}

// The edges of the projection by what they stand for: the parts of each edge of the shapes (the
// outliner splits some), and the outlines of each face, each item's in the projection's order;
// empty where nothing of it is in the projection. Items are found by where they lie in the
// shapes, so the projection's data is read once, here, and each lump reads its lists in order.
struct Sources {
    // Of one kind of item, numbered through all the shapes: each item's edges in the order met.
    ItemLists edgeParts, faceOutlines;
    std::vector<int> firstEdge, firstFace; // the number of each distinct shape's first item
};

using ItemNumbers = NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher>;

void SourcesOf(HLRBRep_Data& data, int e1, int e2, HLRTopoBRep_OutLiner& outliner,
               const std::vector<const ViewShape*>& shapes, Sources& sources) {
    // The maps, a node an item, take their nodes from one pool that is freed at once.
    const Handle(NCollection_IncAllocator) pool = new NCollection_IncAllocator();
    int edgeCount = 0, faceCount = 0;
    for (const ViewShape* shape : shapes) {
        sources.firstEdge.push_back(edgeCount);
        sources.firstFace.push_back(faceCount);
        edgeCount += int(shape->edges.size()), faceCount += int(shape->faces.size());
    }
    ItemNumbers edges(edgeCount, pool), faces(faceCount, pool);
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        for (std::size_t i = 0; i < shapes[s]->edges.size(); ++i)
            edges.Bind(shapes[s]->edges[i], sources.firstEdge[s] + int(i));
        for (std::size_t i = 0; i < shapes[s]->faces.size(); ++i)
            faces.Bind(shapes[s]->faces[i], sources.firstFace[s] + int(i));
    }
    // Which face an outline edge belongs to. The outliner keeps the outlines under the lumps'
    // faces, or under its own copies of them.
    HLRTopoBRep_Data& topology = outliner.DataStructure();
    ItemNumbers owners(faceCount, pool);
    TopTools_IndexedMapOfShape outlined(faceCount, pool);
    TopExp::MapShapes(outliner.OutLinedShape(), TopAbs_FACE, outlined);
    for (const ViewShape* shape : shapes)
        for (const TopoDS_Shape& f : shape->faces) outlined.Add(f);
    for (int i = 1; i <= outlined.Extent(); ++i) {
        const TopoDS_Face& face = TopoDS::Face(outlined(i));
        const TopoDS_Shape old = topology.NewSOldS(face);
        const int* place = old.IsNull() ? nullptr : faces.Seek(old);
        if (!place) place = faces.Seek(face);
        if (!place) continue;
        if (topology.FaceHasOutL(face))
            for (const TopoDS_Shape& e : topology.FaceOutL(face)) owners.Bind(e, *place);
        if (topology.FaceHasIntL(face))
            for (const TopoDS_Shape& e : topology.FaceIntL(face)) owners.Bind(e, *place);
    }
    std::vector<std::pair<int, int>> edgesMet, outlinesMet; // (item, edge of the projection)
    edgesMet.reserve(std::size_t(std::max(0, e2 - e1 + 1)));
    for (int e = e1; e <= e2; ++e) {
        HLRBRep_EdgeData& edge = data.EDataArray().ChangeValue(e);
        if (!edge.Selected() || edge.Vertical()) continue;
        const TopoDS_Shape& shape = data.EdgeMap()(e);
        const int* place = edges.Seek(shape);
        if (!place) {
            const TopoDS_Shape old = topology.NewSOldS(shape);
            if (!old.IsNull()) place = edges.Seek(old);
        }
        if (place)
            edgesMet.emplace_back(*place, e);
        else if (const int* owner = owners.Seek(shape))
            outlinesMet.emplace_back(*owner, e);
    }
    sources.edgeParts.Gather(edgesMet, std::size_t(edgeCount));
    sources.faceOutlines.Gather(outlinesMet, std::size_t(faceCount));
}

// Whether a seam or tangent edge lies along the silhouette, where it is drawn as a sharp one: the
// face's normal is square to the line of sight all along the edge.
bool OnSilhouette(const ViewLump& lump, std::size_t edgeIndex, const gp_Dir& sight) {
    const ItemLists::List faces = lump.items->edgeFaces[edgeIndex];
    if (faces.empty()) return false;
    const TopoDS_Edge& edge = TopoDS::Edge(lump.placed->edges[edgeIndex]);
    const TopoDS_Face& face = TopoDS::Face(lump.placed->faces[faces.front()]);
    double t0, t1;
    const Handle(Geom2d_Curve) uv = BRep_Tool::CurveOnSurface(edge, face, t0, t1);
    if (uv.IsNull()) return false;
    // The surface itself, as placed: an adaptor would first find the face's bounds.
    const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face);
    for (double f : {0.25, 0.5, 0.75}) {
        const gp_Pnt2d p = uv->Value(t0 + f * (t1 - t0));
        gp_Pnt point;
        gp_Vec du, dv;
        surface->D1(p.X(), p.Y(), point, du, dv);
        // No normal where the derivatives run together (a pole), as Open CASCADE's surface
        // properties tell it.
        const gp_Vec normal = du.Crossed(dv);
        const double size = normal.Magnitude();
        if (!(size > Precision::Confusion() * du.Magnitude() * dv.Magnitude()) ||
            std::fabs(normal.Dot(gp_Vec(sight))) > Math3D::angleRegion * size)
            return false;
    }
    return true;
}

// Whether an outline that the outliner found on a face lies on the face. Where no closed form of a
// silhouette is known the outliner approximates it, and the approximation may swing far off the
// face between its points (the silhouette of a spring's coil of 35 mm ran out 45 m): samples of the
// curve must stay within the face's box.
bool OutlineOnFace(const TopoDS_Shape& face, const HLRBRep_EdgeData& edge) {
    Bnd_Box box;
    BRepBndLib::Add(face, box, false);
    if (box.IsVoid()) return true;
    box.Enlarge(0.01 * std::sqrt(box.SquareExtent()) + Precision::Confusion());
    const BRepAdaptor_Curve& curve = edge.Geometry().GetCurve();
    const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
    constexpr int samples = 64;
    for (int i = 0; i <= samples; ++i)
        if (box.IsOut(curve.Value(t0 + (t1 - t0) * i / samples))) return false;
    return true;
}

// The vestiges of a lump whose shape is the distinct one numbered shapeNumber.
void Project(const ViewLump& lump, int shapeNumber, HLRBRep_Data& data, const Sources& sources,
             const HLRAlgo_Projector& projector, const gp_Dir& sight, Scratch& scratch, MbVEFVestiges& out) {
    const ViewShape& shape = *lump.placed;
    const ViewItems& items = *lump.items;
    Pieces& pieces = scratch.pieces;
    // The ends of the visible pieces of edge e: ends[endStart[e]] up to ends[endStart[e + 1]].
    std::vector<MbCartPoint>& ends = scratch.ends;
    std::vector<uint32_t>& endStart = scratch.endStart;
    ends.clear();
    endStart.assign(1, 0);
    endStart.reserve(shape.edges.size() + 1);
    for (std::size_t source = 0; source < shape.edges.size(); ++source) {
        endStart.push_back(uint32_t(ends.size()));
        const ItemLists& lists = sources.edgeParts;
        const std::size_t item = std::size_t(sources.firstEdge[shapeNumber]) + source;
        const std::size_t first = lists.start[item], last = lists.start[item + 1];
        if (first == last) continue;
        // The first part makes the vestige and later ones add their pieces to its lists.
        MbVestigeEdge* vestige = nullptr;
        for (std::size_t part = first; part < last; ++part) {
            const int e = lists.values[part];
            HLRBRep_EdgeData& edge = data.EDataArray().ChangeValue(e);
            ProjectEdge(edge, pieces);
            AddEnds(pieces.visible, ends);
            endStart.back() = uint32_t(ends.size());
            if (!vestige) {
                vestige = new MbVestigeEdge;
                vestige->component = lump.component;
                vestige->name = items.edgeNames[source];
                vestige->type = edge.RgNLine() ? evt_Seam : edge.Rg1Line() ? evt_Smooth : evt_Sharp;
                if (vestige->type != evt_Sharp && OnSilhouette(lump, source, sight))
                    vestige->type = evt_Sharp;
                Fill(vestige->curve, pieces, scratch.order);
                continue;
            }
            MbVestigeCurve more;
            Fill(more, pieces, scratch.order);
            for (PArray<MbCurve>** list : {&vestige->curve.first, &vestige->curve.second}) {
                PArray<MbCurve>* extra = list == &vestige->curve.first ? more.first : more.second;
                if (!extra) continue;
                if (!*list) *list = new PArray<MbCurve>(0, 1, true);
                while (extra->count) (*list)->Add(extra->RemoveAt(0, KeepItem));
            }
            while (more.curves.count) vestige->curve.curves.Add(more.curves.RemoveAt(0, KeepItem));
        }
        out.edges.Add(vestige);
    }
    for (std::size_t f = 0; f < shape.faces.size(); ++f) {
        const ItemLists& lists = sources.faceOutlines;
        const std::size_t item = std::size_t(sources.firstFace[shapeNumber]) + f;
        const std::size_t first = lists.start[item], last = lists.start[item + 1];
        if (first == last) continue;
        auto* vestige = new MbVestigeFace;
        vestige->component = lump.component;
        vestige->name = items.faceNames[f];
        for (std::size_t outline = first; outline < last; ++outline) {
            const int e = lists.values[outline];
            if (!OutlineOnFace(shape.faces[f], data.EDataArray().Value(e))) continue;
            auto* curve = new MbVestigeCurve;
            ProjectEdge(data.EDataArray().ChangeValue(e), pieces);
            Fill(*curve, pieces, scratch.order);
            vestige->outline.Add(curve);
        }
        out.faces.Add(vestige);
    }

    // Vertices: seen when a visible piece of one of their edges ends there.
    for (std::size_t v = 0; v < shape.vertices.size(); ++v) {
        gp_Pnt2d p;
        projector.Project(BRep_Tool::Pnt(TopoDS::Vertex(shape.vertices[v])), p);
        auto* vertex = new MbVestigeVertex1;
        vertex->component = lump.component;
        vertex->name = items.vertexNames[v];
        vertex->point = MbCartPoint(p.X(), p.Y());
        const double tolerance = 1.0e-6 * std::max(1.0, std::hypot(p.X(), p.Y()));
        for (const int e : items.vertexEdges[v])
            for (uint32_t k = endStart[e]; k < endStart[e + 1]; ++k)
                if (ends[k].DistanceToPoint(vertex->point) <= tolerance) vertex->flag = vvf_Visible;
        out.vertices.Add(vertex);
    }
}

} // namespace

namespace OcctBridge {

bool ProjectViewLumps(const MbPlacement3D& place, const std::vector<ViewLump>& shapes,
                      MbVEFVestiges& vestiges) {
    if (shapes.empty()) return true;
    MbVEFVestiges found;
    try {
        // One shape for all lumps: the algorithm hides every shape added on its own against every
        // other, a cost that grows with the square of their number. A lump placed twice at the
        // same place goes in once and finds its lines there.
        TopoDS_Compound all;
        BRep_Builder builder;
        builder.MakeCompound(all);
        NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> added(int(shapes.size()));
        std::vector<const ViewShape*> distinct;
        std::vector<int> shapeNumbers; // of each lump's shape among the distinct ones
        shapeNumbers.reserve(shapes.size());
        for (const ViewLump& lump : shapes) {
            const int* known = added.Seek(lump.placed->shape);
            if (!known) {
                known = added.Bound(lump.placed->shape, int(distinct.size()));
                builder.Add(all, lump.placed->shape);
                distinct.push_back(lump.placed.get());
            }
            shapeNumbers.push_back(*known);
        }
        Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
        const gp_Ax2 frame = ViewFrame(place);
        const HLRAlgo_Projector projector(frame);
        // Outlines in closed form spare the algorithm its search for them; a shape they do not
        // take is searched as before.
        Handle(HLRTopoBRep_OutLiner) outliner = new HLRTopoBRep_OutLiner(all);
        const bool filled = FillOutlines(*outliner, projector);
        algo->Load(outliner);
        algo->Projector(projector);
        algo->Update();
        if (filled) ClassifyOnOriginals(*algo->DataStructure(), *outliner);
        algo->Hide();
        HLRBRep_Data& data = *algo->DataStructure();
        int v1, v2, e1, e2, f1, f2;
        HLRBRep_ShapeBounds& bounds = algo->ShapeBounds(1);
        bounds.Bounds(v1, v2, e1, e2, f1, f2);
        Sources sources;
        SourcesOf(data, e1, e2, *bounds.Shape(), distinct, sources);
        // At most one vestige an item: the lists grow once.
        uint32_t vertices = 0, edges = 0, faces = 0;
        for (const ViewLump& lump : shapes)
            vertices += uint32_t(lump.placed->vertices.size()), edges += uint32_t(lump.placed->edges.size()),
                faces += uint32_t(lump.placed->faces.size());
        found.vertices.Reserve(vertices);
        found.edges.Reserve(edges);
        found.faces.Reserve(faces);
        Scratch scratch;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const ViewLump& lump = shapes[i];
            const uint32_t before = found.edges.count;
            Project(lump, shapeNumbers[i], data, sources, projector, frame.Direction(), scratch, found);
            // A solid with edges always shows some of them (no solid has every edge end on), so
            // a lump with none lost its lines in the algorithm: a drawing without it is wrong, and
            // the caller finds the view empty.
            if (found.edges.count == before && !lump.placed->edges.empty()) return false;
        }
        DropHiddenUnderVisible(found, scratch.order);
    } catch (const Standard_Failure&) {
        return false;
    }
    vestiges.vertices.AddArray(found.vertices);
    vestiges.edges.AddArray(found.edges);
    vestiges.faces.AddArray(found.faces);
    found.vertices.Flush(KeepItem);
    found.edges.Flush(KeepItem);
    found.faces.Flush(KeepItem);
    return true;
}

} // namespace OcctBridge

bool DetachVisialLines(const MbPlacement3D& place, double, const SArray<MbLump>& lumps,
                       MbVEFVestiges& vestiges) {
    std::vector<ViewLump> shapes;
    return MakeViewLumps(lumps, shapes) && ProjectViewLumps(place, shapes, vestiges);
}

bool CutLimitCurve(const MbPlacement3D& place, const SArray<MbLump>& lumps, double, const MbCurve& curve,
                   const SArray<MbCrossPoint>& crossings, PArray<MbCurve>& pieces) {
    std::vector<ViewLump> shapes;
    if (!MakeViewLumps(lumps, shapes)) return false;
    std::vector<std::unique_ptr<IntCurvesFace_ShapeIntersector>> hits;
    for (const ViewLump& lump : shapes) {
        hits.push_back(std::make_unique<IntCurvesFace_ShapeIntersector>());
        hits.back()->Load(lump.placed->shape, Precision::Confusion());
    }
    const gp_Ax2 frame = ViewFrame(place);
    // Whether the line of sight through the curve's point at t meets the model.
    auto over = [&](double t) {
        MbCartPoint p;
        curve.PointOn(t, p);
        const MbCartPoint3D q = place.PointOn(p.x, p.y);
        const gp_Lin sight(gp_Pnt(q.x, q.y, q.z), frame.Direction());
        for (auto& hit : hits) {
            hit->Perform(sight, -Precision::Infinite(), Precision::Infinite());
            if (hit->IsDone() && hit->NbPnt() > 0) return true;
        }
        return false;
    };
    constexpr int kSamples = 256;
    const double t0 = curve.GetTMin(), t1 = curve.GetTMax();
    const double step = (t1 - t0) / kSamples;
    // Where the state changes, found by halving between samples.
    std::vector<double> cuts{t0};
    bool state = over(t0);
    for (int i = 1; i <= kSamples; ++i) {
        const double t = i == kSamples ? t1 : t0 + step * i;
        const bool next = over(t);
        if (next != state) {
            double a = t - step, b = t;
            for (int k = 0; k < 48 && b - a > Math3D::paramEpsilon * (t1 - t0); ++k) {
                const double m = 0.5 * (a + b);
                (over(m) == state ? a : b) = m;
            }
            cuts.push_back(0.5 * (a + b));
            state = next;
        }
    }
    cuts.push_back(t1);
    for (uint32_t i = 0; i < crossings.count; ++i)
        if (crossings[i].t1 > t0 && crossings[i].t1 < t1) cuts.push_back(crossings[i].t1);
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double a = cuts[i], b = cuts[i + 1];
        if (b - a <= Math3D::paramEpsilon * (t1 - t0) || !over(0.5 * (a + b))) continue;
        if (MbCurve* piece = curve.Trimmed(a, b, 1)) pieces.Add(piece);
    }
    return true;
}
