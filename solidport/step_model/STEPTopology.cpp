#include "solidport/step_model/STEPTopology.h"

#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/MbModshSolids.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/NearPoint.h"
#include "hostapi/kernel/ShellOrientation.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/frame/Resources.h"
#include "solidport/step_file/STEPEntities.h"
#include "solidport/step_model/STEPCurve.h"
#include "solidport/step_model/STEPModelLog.h"
#include "solidport/step_model/STEPSurface.h"
#include "solidport/step_model/STEPSurfaceCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Export: the part of type t of the record numbered id (records are numbered by their place).
STEPItem* Exported(STEPConverter& converter, int32_t id, int t) {
    const int32_t index = converter.MapIndex(id);
    if (index < 0 || uint32_t(index) >= converter.records.count) return nullptr;
    auto* item = dynamic_cast<STEPItem*>(converter.records[uint32_t(index)]);
    return item ? item->GetPart(t) : nullptr;
}

// Calls at(p) for points along every edge of the face.
template <class At> void ForEdgePoints(const MbFace& face, At at) {
    constexpr int kSamples = 8;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
            const MbCurve3D& curve = face.GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge().GetCurve();
            for (int i = 0; i <= kSamples; ++i) {
                MbCartPoint3D p;
                curve.PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * i / kSamples, p);
                at(p);
            }
        }
}

// A line turned about an axis it crosses is a cone whose apex the file's line need not end at: a
// face on it reaches along the line past its unit, up to the apex or beyond it. The kernel knows a
// pole only at an end of the range, so the range is set to hold every edge of the face from the
// apex on, on the face's side of it. A surface another face took to the other side is copied.
void FitTurnedLineRange(MbFace& face) {
    auto& revolution = static_cast<MbRevolutionSurface&>(face.GetSurface());
    const MbCurve3D& profile = revolution.GetProfile();
    if (profile.IsA() != st_Line3D && profile.IsA() != st_LineSegment3D) return;
    MbCartPoint3D start;
    MbVector3D along;
    profile.PointOn(0.0, start);
    profile.FirstDer(0.0, along);
    const MbVector3D& z = revolution.GetAxis().GetAxisZ();
    const MbVector3D w = start - revolution.GetAxis().GetOrigin();
    const double a = along * along, b = along * z, d = along * w, e = z * w, parallel = a - b * b;
    if (!(parallel > 1.0e-12 * a)) return;
    // The point of the line nearest the axis, a pole where it lies on the axis.
    const double apex = (b * e - d) / parallel;
    const MbVector3D off = w + along * apex;
    if (!((off - z * (off * z)).Length() < Math3D::lengthEpsilon)) return;
    double low = HUGE_VAL, high = -HUGE_VAL;
    ForEdgePoints(face, [&](const MbCartPoint3D& p) {
        const double t = ((p - start) * along) / a;
        low = std::min(low, t), high = std::max(high, t);
    });
    if (!(high > low)) return;
    const double margin = (high - low) * 0.01, near = Math3D::lengthEpsilon / std::sqrt(a);
    const bool after = high - apex > apex - low;
    // A face across the apex lies on both sheets: no range holds it.
    if ((after ? apex - low : high - apex) > margin) return;
    const bool otherSide = after ? revolution.GetUMax() <= apex + near : revolution.GetUMin() >= apex - near;
    const double u1 = after ? apex : otherSide ? low - margin : std::min(low - margin, revolution.GetUMin());
    const double u2 = !after      ? apex
                      : otherSide ? high + margin
                                  : std::max(high + margin, revolution.GetUMax());
    if (!otherSide) {
        revolution.SetProfileRange(u1, u2);
        return;
    }
    MbRef<MbRevolutionSurface> own(static_cast<MbRevolutionSurface*>(revolution.Duplicate()));
    if (own->SetProfileRange(u1, u2)) face.ChangeCarrier(revolution, *own);
}

// A cylinder or cone read from a file is built over a short stretch of its axis; the faces on it
// reach further. Its range is widened to hold every edge of the face, so that points of the face
// project inside it (a cone keeps its apex end).
void FitSurfaceRange(MbFace& face) {
    if (face.GetSurface().IsA() == st_RevolutionSurface) return FitTurnedLineRange(face);
    MbSurface& surface = face.GetSurface();
    if (surface.IsA() != st_CylinderSurface && surface.IsA() != st_ConeSurface) return;
    auto& elementary = static_cast<MbElementarySurface&>(surface);
    const MbPlacement3D& placement = elementary.GetPlacement();
    const double h = surface.IsA() == st_CylinderSurface
                         ? static_cast<MbCylinderSurface&>(surface).GetHeight()
                         : static_cast<MbConeSurface&>(surface).GetHeight();
    const double axis2 = placement.axisZ.Length2();
    if (!(h > 0.0) || !(axis2 > 0.0)) return;
    double low = surface.GetVMin(), high = surface.GetVMax();
    ForEdgePoints(face, [&](const MbCartPoint3D& p) {
        const double v = ((p - placement.origin) * placement.axisZ) / (axis2 * h);
        low = std::min(low, v);
        high = std::max(high, v);
    });
    const double margin = (high - low) * 0.01;
    if (surface.IsA() == st_ConeSurface) {
        const auto& cone = static_cast<const MbConeSurface&>(surface);
        const double apex = cone.GetApexParam();
        if (cone.GetIncrement() > 0)
            low = std::max(apex, low - margin), high += margin;
        else
            low -= margin, high = std::min(apex, high + margin);
    } else {
        low -= margin, high += margin;
    }
    if (low < high) elementary.SetLimitParam(surface.GetUMin(), surface.GetUMax(), low, high);
}

// A loop in a surface's parameters, each step across a closed parameter's seam taken the short
// way, so that whole periods between points change nothing: how far it travels in u and v, how
// many times it goes round each closed parameter, the signed areas it sweeps against v (-v du)
// and against u (u dv), each equal to the area it encloses where it does not go round, and which
// ends of the parameters' ranges it reaches. False where a point does not project or lies past a
// pole.
struct LoopWinding {
    double travel[2] = {0.0, 0.0};
    int turns[2] = {0, 0};
    double sweep[2] = {0.0, 0.0};
    bool reaches[2][2] = {{false, false}, {false, false}};
};

// A step between two points of a loop along a parameter of the period (0: not closed), taken the
// short way across the seam.
double ShortStep(double d, double period) {
    return period > 0.0 ? d - period * std::round(d / period) : d;
}

bool WindLoop(const MbSurface& surface, const MbLoop& loop, LoopWinding& wind) {
    bool whole = false;
    const std::vector<MbCartPoint> points = LoopPoints(surface, loop, true, &whole);
    if (!whole || points.empty()) return false;
    const double low[2] = {surface.GetUMin(), surface.GetVMin()};
    const double high[2] = {surface.GetUMax(), surface.GetVMax()};
    const double period[2] = {surface.IsUClosed() ? high[0] - low[0] : 0.0,
                              surface.IsVClosed() ? high[1] - low[1] : 0.0};
    const bool pole[2][2] = {{surface.GetPoleUMin(), surface.GetPoleUMax()},
                             {surface.GetPoleVMin(), surface.GetPoleVMax()}};
    // An end reached within a hundred-thousandth of the range: a pole's point projects less
    // sharply than others. A loop taken on past a pole (a great circle over it) is not measured.
    bool beyond = false;
    const auto reach = [&](const MbCartPoint& p) {
        for (int k = 0; k < 2; ++k) {
            const double c = k ? p.y : p.x, near = 1.0e-5 * (high[k] - low[k]);
            wind.reaches[k][0] = wind.reaches[k][0] || std::fabs(c - low[k]) <= near;
            wind.reaches[k][1] = wind.reaches[k][1] || std::fabs(c - high[k]) <= near;
            beyond = beyond || (pole[k][0] && c < low[k] - near) || (pole[k][1] && c > high[k] + near);
        }
    };
    MbCartPoint at = points[0];
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MbCartPoint& a = points[i];
        const MbCartPoint& b = points[(i + 1) % points.size()];
        reach(a);
        const double du = ShortStep(b.x - a.x, period[0]), dv = ShortStep(b.y - a.y, period[1]);
        const MbCartPoint next(at.x + du, at.y + dv);
        wind.sweep[0] -= 0.5 * (at.y + next.y) * du;
        wind.sweep[1] += 0.5 * (at.x + next.x) * dv;
        wind.travel[0] += du;
        wind.travel[1] += dv;
        at = next;
    }
    for (int k = 0; k < 2; ++k)
        wind.turns[k] = period[k] > 0.0 ? int(std::lround(wind.travel[k] / period[k])) : 0;
    return !beyond && std::isfinite(wind.sweep[0]) && std::isfinite(wind.sweep[1]);
}

// Whether a seam of a face on a closed surface lies within what the face's loops enclose, each
// unrolled across the seams the short way (none going round): a point beside the seam's middle,
// at its repeats by whole periods, lies within an odd number of them. The loops' own runs along
// the seam, there and back, enclose nothing.
bool SeamEnclosed(const MbFace& face, const MbCurveEdge& seam) {
    const MbSurface& surface = face.GetSurface();
    const MbCurve3D& curve = seam.GetCurve();
    MbCartPoint3D middle;
    curve.PointOn(0.5 * (curve.GetTMin() + curve.GetTMax()), middle);
    MbCartPoint uv;
    if (!surface.NearPointProjection(middle, uv.x, uv.y, true)) return true;
    const double period[2] = {surface.IsUClosed() ? surface.GetUMax() - surface.GetUMin() : 0.0,
                              surface.IsVClosed() ? surface.GetVMax() - surface.GetVMin() : 0.0};
    const MbCartPoint beside(uv.x + 1.0e-6 * period[0], uv.y + 1.0e-6 * period[1]);
    int inside = 0;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
        bool whole = false;
        const std::vector<MbCartPoint> points = LoopPoints(surface, *face.GetLoop(l), true, &whole);
        if (!whole || points.empty()) return true;
        std::vector<MbCartPoint> path{points[0]};
        for (std::size_t i = 1; i < points.size(); ++i)
            path.emplace_back(path.back().x + ShortStep(points[i].x - points[i - 1].x, period[0]),
                              path.back().y + ShortStep(points[i].y - points[i - 1].y, period[1]));
        double low[2] = {path[0].x, path[0].y}, high[2] = {path[0].x, path[0].y};
        for (const MbCartPoint& p : path) {
            low[0] = std::min(low[0], p.x), high[0] = std::max(high[0], p.x);
            low[1] = std::min(low[1], p.y), high[1] = std::max(high[1], p.y);
        }
        const auto repeats = [&](int k, double at) {
            return period[k] > 0.0 ? std::make_pair(std::ceil((low[k] - at) / period[k]),
                                                    std::floor((high[k] - at) / period[k]))
                                   : std::make_pair(0.0, 0.0);
        };
        const auto [i0, i1] = repeats(0, beside.x);
        const auto [j0, j1] = repeats(1, beside.y);
        for (double i = i0; i <= i1; ++i)
            for (double j = j0; j <= j1; ++j) {
                const MbCartPoint p(beside.x + i * period[0], beside.y + j * period[1]);
                bool within = false;
                for (std::size_t k = 0; k < path.size(); ++k) {
                    const MbCartPoint& a = path[k];
                    const MbCartPoint& b = path[(k + 1) % path.size()];
                    if ((a.y > p.y) != (b.y > p.y) && a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y) > p.x)
                        within = !within;
                }
                inside += within;
            }
    }
    return inside % 2 == 1;
}

// The signed areas a face's loops enclose in its surface's parameters, positive where a loop runs
// anticlockwise, whose sum is the area of the face where its surface is closed; false where the
// loops do not tell the face. Loops that go round a closed parameter are summed in strips against
// it: two rings, or one loop along a seam both ways, give the band between them. A ring closes
// along a pole it reaches, or along the only pole of its surface (the apex of a cone), as a cap.
// Where the surface has no edge (a sphere, a torus), any other loop bounds either of two faces
// and says not which, unless the loops run along the seam both ways; so does a band of a torus.
bool LoopAreas(const MbFace& face, std::vector<double>& areas) {
    const MbSurface& surface = face.GetSurface();
    const bool pole[2][2] = {{surface.GetPoleUMin(), surface.GetPoleUMax()},
                             {surface.GetPoleVMin(), surface.GetPoleVMax()}};
    const bool closed[2] = {surface.IsUClosed(), surface.IsVClosed()};
    const double low[2] = {surface.GetUMin(), surface.GetVMin()};
    const double high[2] = {surface.GetUMax(), surface.GetVMax()};
    std::vector<LoopWinding> winds(face.GetLoopsCount());
    int round = -1; // the parameter the rings go round
    for (std::size_t l = 0; l < winds.size(); ++l) {
        if (!WindLoop(surface, *face.GetLoop(l), winds[l])) return false;
        for (int k = 0; k < 2; ++k) {
            if (winds[l].turns[k] == 0) continue;
            if (round >= 0 && round != k) return false;
            round = k;
        }
    }
    const int across = round >= 0 ? 1 - round : 1;
    int turns = 0;
    bool capped = false, rings = false;
    areas.resize(winds.size());
    for (std::size_t l = 0; l < winds.size(); ++l) {
        LoopWinding& wind = winds[l];
        // The sweep against the parameter across the rings, from its start.
        areas[l] = wind.sweep[round >= 0 ? round : 0];
        if (round < 0 || wind.turns[round] == 0) continue;
        rings = true;
        int end = -1;
        for (int e = 0; e < 2; ++e)
            if (pole[across][e] && (wind.reaches[across][e] || !pole[across][1 - e])) end = end < 0 ? e : 2;
        if (end < 0 || end > 1) {
            turns += wind.turns[round];
            continue;
        }
        // Closed along the pole: the strips are measured from it.
        const double at = end ? high[across] : low[across];
        areas[l] += (round == 0 ? at : -at) * wind.travel[round];
        capped = true;
    }
    if (turns != 0) return false;
    const bool compact =
        (closed[0] || (pole[0][0] && pole[0][1])) && (closed[1] || (pole[1][0] && pole[1][1]));
    if (!compact || capped) return true;
    // On a surface without edges the loops tell the face where they run along its seam both ways
    // (the face cut open there), or go round a sphere as a band.
    const MbCurveEdge* seam = nullptr;
    std::map<const MbCurveEdge*, int> uses;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
            const MbCurveEdge* edge = &face.GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge();
            if (++uses[edge] > 1 && !seam) seam = edge;
        }
    // A face cut open along a seam that its loops leave outside what they enclose is the rest of
    // the surface, the loops bounding it from the other side: its area is the whole range's less
    // theirs.
    if (seam && round < 0 && !SeamEnclosed(face, *seam)) {
        double sum = 0.0;
        for (double area : areas) sum += area;
        areas[0] -= std::copysign((high[0] - low[0]) * (high[1] - low[1]), sum);
    }
    return closed[0] && closed[1] ? seam && !rings : seam || rings;
}

// How many of a face's edge uses its neighbours run the other way, as two faces that point the
// same way do, less how many they run the same way.
int NeighboursAgreement(const MbFace& face) {
    int agreement = 0;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
            const MbOrientedEdge& use = *face.GetLoop(l)->GetOrientedEdge(e);
            const MbCurveEdge& edge = use.GetCurveEdge();
            for (std::size_t i = 0; i < edge.GetUsesCount(); ++i) {
                const MbOrientedEdge* other = edge.GetUse(i);
                const MbFace* neighbour = other ? other->GetFace() : nullptr;
                if (!neighbour || neighbour == &face) continue;
                agreement += other->GetOrientation() != use.GetOrientation() ? 1 : -1;
            }
        }
    return agreement;
}

// On a surface closed both ways (a torus) a loop of nothing but the two seams, each run both
// ways, bounds the whole square of the periods; its four uses meet at one vertex, which stands at
// every corner of the square, and which way the loop runs round the square follows from the order
// of its uses alone, not from the way each runs: a file may give either order. The face's other
// loops (holes) run the other way round from it: where they run the same way, the loop is turned,
// which keeps each seam run both ways and gives the other order.
void TurnSeamLoop(MbFace& face, std::vector<double>& areas) {
    const MbSurface& surface = face.GetSurface();
    if (!surface.IsUClosed() || !surface.IsVClosed()) return;
    std::map<const MbCurveEdge*, int> uses;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e)
            ++uses[&face.GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge()];
    double holes = 0.0;
    std::size_t square = face.GetLoopsCount(), squares = 0;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
        const MbLoop& loop = *face.GetLoop(l);
        bool seams = loop.GetEdgesCount() == 4;
        for (std::size_t e = 0; e < loop.GetEdgesCount() && seams; ++e)
            seams = uses[&loop.GetOrientedEdge(e)->GetCurveEdge()] == 2;
        if (seams)
            square = l, ++squares;
        else
            holes += areas[l];
    }
    if (squares != 1 || holes == 0.0 || (areas[square] > 0.0) != (holes > 0.0)) return;
    face.GetLoop(square)->Reverse();
    areas[square] = -areas[square];
}

// Whether the loops of a face on a surface closed both ways sweep more than the surface's range,
// which no face covers: they run a closed edge's two uses at each other's places, and tell nothing.
bool Overswept(const MbFace& face, const std::vector<double>& areas) {
    const MbSurface& surface = face.GetSurface();
    if (!surface.IsUClosed() || !surface.IsVClosed()) return false;
    double sum = 0.0;
    for (double area : areas) sum += area;
    const double range = (surface.GetUMax() - surface.GetUMin()) * (surface.GetVMax() - surface.GetVMin());
    return std::fabs(sum) > range * (1.0 + Math3D::paramRegion);
}

// A closed edge that a loop runs both ways (a seam from one vertex round to it) has its two uses
// at places the vertices do not tell apart: a file may give them either way round. Exchanges them
// in every loop of the face, unless a use has its 2D curve, which places it; whether it had any.
bool ExchangeRingUses(MbFace& face) {
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
        for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e)
            if (face.GetLoop(l)->GetOrientedEdge(e)->GetCurve2D()) return false;
    bool any = false;
    for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) {
        const MbLoop& loop = *face.GetLoop(l);
        std::map<const MbCurveEdge*, std::vector<MbOrientedEdge*>> rings;
        for (std::size_t e = 0; e < loop.GetEdgesCount(); ++e) {
            MbOrientedEdge* use = loop.GetOrientedEdge(e);
            const MbCurveEdge& edge = use->GetCurveEdge();
            if (&edge.GetBegVertex() == &edge.GetEndVertex() && !edge.IsPole()) rings[&edge].push_back(use);
        }
        for (auto& [edge, uses] : rings) {
            if (uses.size() != 2 || uses[0]->GetOrientation() == uses[1]->GetOrientation()) continue;
            for (MbOrientedEdge* use : uses) use->SetOrientation(!use->GetOrientation());
            any = true;
        }
    }
    return any;
}

} // namespace

// Seen from the side a face points to, its loops run anticlockwise around what they bound. Where
// they run the other way, either the same_sense flag or the loops are written against the face,
// and the neighbours tell which: loops that the neighbours run the other way (as they should) are
// kept and the face turns to their side; otherwise the loops turn. On a surface open both ways the
// loop enclosing the most is the outer one and every other one (a hole) runs against it: some
// systems write FACE_BOUND loops the other way round, and those are turned. On a closed surface
// the loops together tell, where they tell the face at all (LoopAreas).
void TakeLoopsSide(MbFace& face, bool sideGiven) {
    if (face.GetLoopsCount() == 0) return;
    std::vector<double> areas;
    if (!LoopAreas(face, areas)) return;
    TurnSeamLoop(face, areas);
    // Loops that sweep more than their surface's range run a closed edge's uses the wrong way
    // round: exchanged, they tell the face.
    if (Overswept(face, areas)) {
        if (!ExchangeRingUses(face)) return;
        if (!LoopAreas(face, areas) || Overswept(face, areas)) {
            ExchangeRingUses(face);
            return;
        }
    }
    std::size_t outer = 0;
    for (std::size_t l = 0; l < areas.size(); ++l)
        if (std::fabs(areas[l]) > std::fabs(areas[outer])) outer = l;
    const MbSurface& surface = face.GetSurface();
    const bool closed = surface.IsUClosed() || surface.IsVClosed();
    double enclosed = areas[outer];
    if (closed) {
        enclosed = 0.0;
        for (double area : areas) enclosed += area;
    }
    if (enclosed == 0.0) return;
    if (!sideGiven && (enclosed > 0.0) != face.IsSameSense() && NeighboursAgreement(face) > 0)
        face.SetSameSense(enclosed > 0.0);
    if (closed) return;
    const double side = face.IsSameSense() ? 1.0 : -1.0;
    for (std::size_t l = 0; l < areas.size(); ++l)
        if (areas[l] != 0.0 && (l == outer) != (areas[l] * side > 0.0)) face.GetLoop(l)->Reverse();
}

namespace {

bool StartsWith(const char* text, const char* prefix) {
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Files of one other system write the orientation of their cavity shells the other way round.
bool InvertedShellOrientation(STEPConverter& converter) {
    for (uint32_t i = 0; i < converter.headerItems.count; ++i) {
        auto* name = dynamic_cast<STEPFileName*>(converter.headerItems[i]);
        if (!name) continue;
        return StartsWith(name->preprocessor_version, "SwSTEP 2.0") &&
               StartsWith(name->originating_system, "SolidWorks 200");
    }
    return false;
}

} // namespace

bool STEPConnectedFaceSet::GetShellSense(STEPConverter& converter) {
    auto* oriented = static_cast<STEPOrientedClosedShell*>(GetPart(StepType::ORIENTED_CLOSED_SHELL));
    if (!oriented) return true;
    return InvertedShellOrientation(converter) ? !oriented->orientation : oriented->orientation;
}

void STEPMfSolidBRep::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (!c.currentRepresentation || solid || outer < 0) return;
    auto* set = static_cast<STEPConnectedFaceSet*>(c.FindItem(outer, StepType::CONNECTED_FACE_SET));
    if (!set || !set->shell || set->shell->GetFacesCount() == 0) {
        LogStepItem(c, textStepNoSolid, owner ? owner->id : id);
        return;
    }
    MbFaceShell& shell = *set->shell;
    if (!set->GetShellSense(c)) shell.Reverse();
    shell.SetClosed(shell.CheckClosed());
    solid = new MbSolid(&shell, new MbSimpleCreator(shell, nullptr, true));
    uint32_t at = 0;
    c.solids.AddSorted(solid.get(), at);
}

// The faces of every further shell join the first's: the body is one kernel body.
void STEPShellBasedSurfaceModel::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (!c.currentRepresentation || solid) return;
    MbFaceShell* shell = nullptr;
    for (uint32_t i = 0; i < sbsm_boundary.count; ++i) {
        auto* set =
            static_cast<STEPConnectedFaceSet*>(c.FindItem(sbsm_boundary[i], StepType::CONNECTED_FACE_SET));
        if (!set || !set->shell || set->shell->GetFacesCount() == 0 || set->shell.get() == shell) continue;
        if (!set->GetShellSense(c)) set->shell->Reverse();
        if (shell)
            shell->UnionWith(*set->shell);
        else
            shell = set->shell.get();
    }
    if (!shell) {
        LogStepItem(c, textStepNoSolid, owner ? owner->id : id);
        return;
    }
    shell->SetClosed(shell->CheckClosed());
    solid = new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true));
    uint32_t at = 0;
    c.solids.AddSorted(solid.get(), at);
}

void STEPBRepWithVoids::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    auto* brep = static_cast<STEPMfSolidBRep*>(GetPart(StepType::MANIFOLD_SOLID_BREP));
    if (!c.currentRepresentation || !brep || brep->solid) return;
    brep->STEPMfSolidBRep::CreateModel(c);
    if (!brep->solid) return;
    MbFaceShell& shell = *brep->solid->GetShell();
    for (uint32_t i = 0; i < voids.count; ++i) {
        auto* cavity = static_cast<STEPConnectedFaceSet*>(c.FindItem(voids[i], StepType::CONNECTED_FACE_SET));
        if (!cavity || !cavity->shell || cavity->shell.get() == &shell) continue;
        if (!cavity->GetShellSense(c)) cavity->shell->Reverse();
        shell.UnionWith(*cavity->shell);
    }
    shell.SetClosed(shell.CheckClosed());
}

void STEPConnectedFaceSet::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (!c.currentRepresentation || shell || !cfs_faces.count) return;
    shell = new MbFaceShell();
    for (uint32_t i = 0; i < cfs_faces.count; ++i) {
        auto* face = static_cast<STEPFace*>(c.FindItem(cfs_faces[i], StepType::FACE));
        if (face && face->face)
            shell->AddFace(*face->face);
        else
            ++c.lostFaces;
    }
}

void STEPOrientedClosedShell::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (!c.currentRepresentation || closed_shell_element < 0 || shell) return;
    auto* element =
        static_cast<STEPConnectedFaceSet*>(c.FindItem(closed_shell_element, StepType::CONNECTED_FACE_SET));
    if (element && element->shell) shell = element->shell;
}

// An advanced face is a face surface of restricted geometry: both are built alike. Of a complex
// instance the component that holds the surface builds it.
void STEPFaceSurface::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    auto* face = static_cast<STEPFace*>(GetPart(StepType::FACE));
    if (!c.currentRepresentation || !face || face_geometry < 0) return;
    auto* surface = static_cast<STEPSurface*>(c.FindItem(face_geometry, StepType::SURFACE));
    if (!surface || !surface->kernelSurface) return;
    const bool sense = surface->sense ? same_sense : !same_sense;
    MbRef<MbFace> built(new MbFace(*surface->kernelSurface, sense));
    int failedLoops = 0;
    for (uint32_t i = 0; i < face->bounds.count; ++i) {
        auto* bound = static_cast<STEPFaceBound*>(c.FindItem(face->bounds[i], StepType::FACE_BOUND));
        if (!bound) continue;
        auto* loop = static_cast<STEPLoop*>(c.FindItem(bound->bound, StepType::LOOP));
        if (!loop || !loop->loop) {
            // A vertex loop (an apex, a pole) bounds nothing the face needs.
            failedLoops += !(loop && loop->GetPart(StepType::VERTEX_LOOP));
            continue;
        }
        MbLoop* taken = loop->loop.get();
        if (loop->ownsModel && bound->orientation) {
            loop->ownsModel = 0;
        } else {
            // A loop already used, or used the other way, is copied: faces never share one.
            taken = CopyLoop(*loop->loop);
        }
        if (!bound->orientation) taken->Reverse();
        if (bound->GetPart(StepType::FACE_OUTER_BOUND))
            built->InsertLoop(0, *taken);
        else
            built->AddLoop(*taken);
    }
    FitSurfaceRange(*built);
    ReadFaceCurves(c, *face, face_geometry, *built, c.currentRepresentation->GetLengthFactor());
    if (built->GetLoopsCount() == 0 && failedLoops > 0) {
        LogStepItem(c, textStepNoBounds, owner ? owner->id : id);
        face->face = nullptr;
        return;
    }
    face->face = built;
}

void STEPEdgeLoop::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (!c.currentRepresentation || loop || !path || !path->edge_list.count) return;
    MbRef<MbLoop> built(new MbLoop());
    bool whole = true;
    for (uint32_t i = 0; i < path->edge_list.count; ++i) {
        auto* edge = static_cast<STEPOrientedEdge*>(c.FindItem(path->edge_list[i], StepType::ORIENTED_EDGE));
        if (!edge || !edge->orientedEdge) {
            ++c.lostEdges;
            whole = false;
            continue;
        }
        MbOrientedEdge* use = edge->orientedEdge.get();
        if (edge->ownsModel)
            edge->ownsModel = 0;
        else
            use = new MbOrientedEdge(use->GetCurveEdge(), use->GetOrientation());
        built->AddEdge(*use);
    }
    // The chain must close: each edge ends where the next begins.
    const std::size_t n = built->GetEdgesCount();
    for (std::size_t i = 0; whole && i < n; ++i)
        whole = &built->GetOrientedEdge(i)->GetEndVertex() ==
                &built->GetOrientedEdge((i + 1) % n)->GetBegVertex();
    if (!whole) return;
    loop = built;
    ownsModel = 1;
}

// How deep oriented edges of oriented edges are followed: a file may refer in a circle.
constexpr int kMostNestedOrientedEdges = 8;

void STEPOrientedEdge::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (!c.currentRepresentation || edge_element < 0) return;
    auto* element = static_cast<STEPEdge*>(c.FindItem(edge_element, StepType::EDGE));
    // Some writers use an oriented edge of an oriented edge: the senses compose.
    bool sense = orientation;
    for (int depth = 0; element && !element->edge && depth < kMostNestedOrientedEdges; ++depth) {
        auto* inner = static_cast<STEPOrientedEdge*>(element->GetPart(StepType::ORIENTED_EDGE));
        if (!inner) break;
        sense = sense == inner->orientation;
        element = static_cast<STEPEdge*>(c.FindItem(inner->edge_element, StepType::EDGE));
    }
    if (!element || !element->edge) return;
    orientedEdge = new MbOrientedEdge(*element->edge, sense);
    ownsModel = 1;
}

namespace {

// How far a vertex may lie from the end of its edge's curve and still be at that end (millimetres):
// the vertex tolerance that writers hold their files to.
constexpr double kVertexOnEnd = 1.0e-4;

// Samples per piece of a curve where its distance from its vertices is looked at for a near pass.
constexpr int kPassSamples = 4;
// How often an interval between two samples is halved at most.
constexpr int kMostPassHalvings = 40;

// A point of a curve and its distance from the edge's two vertices.
struct PassSample {
    double t;
    MbCartPoint3D p;
    double speed;
    double d[2];
};

PassSample SampleAt(const MbCurve3D& curve, const MbCartPoint3D (&vertices)[2], double t) {
    PassSample s;
    s.t = t;
    MbVector3D derivative;
    curve.Explore(t, s.p, derivative);
    s.speed = derivative.Length();
    s.d[0] = s.p.DistanceToPoint(vertices[0]);
    s.d[1] = s.p.DistanceToPoint(vertices[1]);
    return s;
}

// Appends the samples after a up to b, the interval halved while the curve may come there within
// kVertexOnEnd of a vertex, until a pass so near is a turn of the sampled distance.
void SamplePasses(const MbCurve3D& curve, const MbCartPoint3D (&vertices)[2], const PassSample& a,
                  const PassSample& b, int halvings, std::vector<PassSample>& out) {
    const double reach = std::max(a.p.DistanceToPoint(b.p), 0.5 * (a.speed + b.speed) * (b.t - a.t));
    const double nearest = std::min({a.d[0], a.d[1], b.d[0], b.d[1]});
    if (halvings > 0 && reach > 0.25 * kVertexOnEnd && nearest <= kVertexOnEnd + reach) {
        const PassSample middle = SampleAt(curve, vertices, 0.5 * (a.t + b.t));
        SamplePasses(curve, vertices, a, middle, halvings - 1, out);
        SamplePasses(curve, vertices, middle, b, halvings - 1, out);
        return;
    }
    out.push_back(b);
}

// The parameter of the first sampled turn of the distance from vertex k (from the last sample
// back when not fromStart) that comes within kVertexOnEnd of it, the ends of the samples aside;
// the far end of the samples where there is none.
double FirstPass(const MbCurve3D& curve, const MbCartPoint3D& vertex, const std::vector<PassSample>& samples,
                 int k, bool fromStart) {
    const std::size_t n = samples.size();
    for (std::size_t j = 1; j + 1 < n; ++j) {
        const std::size_t i = fromStart ? j : n - 1 - j;
        if (samples[i].d[k] > samples[i - 1].d[k] || samples[i].d[k] > samples[i + 1].d[k]) continue;
        double t = samples[i].t, distance = 0.0;
        if (NearestPointFrom(curve, vertex, t, false, distance) && distance <= kVertexOnEnd &&
            t > samples.front().t + Math3D::paramEpsilon && t < samples.back().t - Math3D::paramEpsilon)
            return t;
    }
    return fromStart ? samples.back().t : samples.front().t;
}

// A writer's approximation may run on past a vertex and turn back to it (a hook): the edge is the
// curve from where it leaves its first vertex last to where it then reaches its second first, as
// past there it would touch its own vertex. t1 < t2 on an open curve.
void CutAtVertexPasses(const MbCurve3D& curve, const MbCartPoint3D& first, const MbCartPoint3D& second,
                       double& t1, double& t2) {
    const MbCartPoint3D vertices[2] = {first, second};
    const std::vector<double> breaks = ParameterBreaks(curve, t1, t2);
    std::vector<PassSample> samples{SampleAt(curve, vertices, t1)};
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i)
        for (int k = 1; k <= kPassSamples; ++k) {
            const double t = k == kPassSamples ? breaks[i + 1]
                                               : breaks[i] + (breaks[i + 1] - breaks[i]) * k / kPassSamples;
            const PassSample from = samples.back();
            SamplePasses(curve, vertices, from, SampleAt(curve, vertices, t), kMostPassHalvings, samples);
        }
    t2 = FirstPass(curve, second, samples, 1, true);
    while (samples.size() > 1 && samples.back().t >= t2) samples.pop_back();
    samples.push_back(SampleAt(curve, vertices, t2));
    t1 = FirstPass(curve, first, samples, 0, false);
}

} // namespace

MbCurve3D* TrimEdgeCurve(const MbCurve3D& curve, const MbCartPoint3D& first, const MbCartPoint3D& second,
                         bool sameVertex, bool* cutAtPass) {
    if (curve.IsA() == st_Line3D || curve.IsA() == st_LineSegment3D) {
        double t1 = 0.0, t2 = 0.0;
        if (!curve.NearPointProjection(first, t1, true) || !curve.NearPointProjection(second, t2, true))
            return nullptr;
        MbCartPoint3D p1, p2;
        curve.PointOn(t1, p1);
        curve.PointOn(t2, p2);
        if (p1.DistanceToPoint(p2) < Math3D::lengthEpsilon) return nullptr;
        return new MbLineSegment3D(p1, p2);
    }
    const double tmin = curve.GetTMin(), tmax = curve.GetTMax();
    // A vertex on an open curve is looked for by Newton steps from the nearer end first (most lie
    // at one), and over the whole curve where they do not reach it; a vertex where a closed curve's
    // ends meet projects onto either, which the search settles below.
    MbCartPoint3D ends[2];
    curve.PointOn(tmin, ends[0]);
    curve.PointOn(tmax, ends[1]);
    const bool open = !curve.IsClosed();
    const auto project = [&](const MbCartPoint3D& p, double& t) {
        double from = p.DistanceToPoint(ends[0]) <= p.DistanceToPoint(ends[1]) ? tmin : tmax, distance = 0.0;
        if (open && NearestPointFrom(curve, p, from, false, distance) && distance <= Math3D::lengthEpsilon) {
            t = from;
            return true;
        }
        return curve.NearPointProjection(p, t, false);
    };
    double t1 = tmin, t2 = tmax;
    if (sameVertex && curve.IsPeriodic() && first.DistanceToPoint(ends[0]) < RoundingReach(first))
        // A vertex at the start of a period, rounded as the file's numbers are, projects a hair
        // before its end as often as after its start: the edge runs that period, as its 2D curves do.
        t1 = tmin;
    else if (!project(first, t1))
        t1 = tmin;
    if (sameVertex)
        t2 = t1;
    else if (!project(second, t2))
        t2 = tmax;
    if (!curve.IsPeriodic() && curve.IsClosed() && t2 < t1) {
        // A vertex where the ends of a closed curve meet projects onto either end; the edge runs
        // along the curve from first to second, so it leaves at the start or arrives at the end.
        MbCartPoint3D start, end;
        curve.PointOn(tmin, start);
        curve.PointOn(tmax, end);
        if (second.DistanceToPoint(end) < kVertexOnEnd)
            t2 = tmax;
        else if (first.DistanceToPoint(start) < kVertexOnEnd)
            t1 = tmin;
    }
    if (!curve.IsPeriodic() && std::fabs(t1 - t2) < Math3D::paramEpsilon) {
        // One vertex on a closed curve that does not repeat: the whole curve.
        if (curve.IsClosed() || sameVertex) {
            t1 = tmin;
            t2 = tmax;
        } else if (std::fabs(t2 - tmin) < Math3D::paramEpsilon) {
            t2 = tmax;
        } else if (std::fabs(t1 - tmax) < Math3D::paramEpsilon) {
            t1 = tmin;
        }
    }
    if (open && !sameVertex && t1 < t2) {
        const double ends[2] = {t1, t2};
        CutAtVertexPasses(curve, first, second, t1, t2);
        if (cutAtPass) *cutAtPass = t1 != ends[0] || t2 != ends[1];
    }
    return curve.Trimmed(t1, t2, 1);
}

void STEPEdgeCurve::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (!c.currentRepresentation || edge_geometry < 0 || edge) return;
    auto* start = static_cast<STEPVertex*>(c.FindItem(edge_start, StepType::VERTEX));
    auto* end = static_cast<STEPVertex*>(c.FindItem(edge_end, StepType::VERTEX));
    auto* curve = static_cast<STEPCurve*>(c.FindItem(edge_geometry, StepType::CURVE));
    if (!start || !end || !start->vertex || !end->vertex || !curve) return;
    // A closed edge's vertex meets its curve's start within the rounding of the file's numbers.
    const FileDigitsScope digits(c.realDigits);
    const MbCartPoint3D& a = start->vertex->GetCartPoint();
    const MbCartPoint3D& b = end->vertex->GetCartPoint();
    const MbCartPoint3D& first = same_sense ? a : b;
    const MbCartPoint3D& second = same_sense ? b : a;
    MbCurve3D* trimmed = curve->curve3D ? TrimEdgeCurve(*curve->curve3D, first, second,
                                                        start->vertex.get() == end->vertex.get(), &cutAtPass)
                                        : OpenConicPiece(c, *curve, first, second);
    if (!trimmed) return;
    edge = new MbCurveEdge(*start->vertex, *end->vertex, *trimmed, same_sense);
}

void STEPVertexPoint::CreateModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (!c.currentRepresentation || vertex_geometry < 0 || vertex) return;
    auto* point = static_cast<STEPCartesianPoint*>(c.FindItem(vertex_geometry, StepType::CARTESIAN_POINT));
    if (!point || point->coordinates.count != 3) return;
    const double f = c.currentRepresentation->GetLengthFactor();
    const MbCartPoint3D p(point->coordinates[0] * f, point->coordinates[1] * f, point->coordinates[2] * f);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    vertex = new MbVertex(p);
}

void RebuildFaceEdges(MbFace& face, std::vector<SeamPlane>& seamPlanes) {
    // The kernel takes an edge's curve on its faces from the 2D curves of its uses: a seam where
    // the file left a hole bounded by circles alone, and the curves of edges along parameter lines.
    CompleteClosedSurfaceFace(face, seamPlanes);
    CompleteLoopCurves(face);
}

bool FinishReadSolids(STEPConverter& converter) {
    IProgressIndicator* progress = converter.progress;
    bool going = !(progress && progress->IsCancelled());
    if (converter.solids.count && going && converter.sharedSolids) {
        int32_t total = 0;
        for (uint32_t i = 0; i < converter.solids.count; ++i)
            total += int32_t(converter.solids[i]->GetFacesCount());
        if (progress) {
            progress->Start(100, 1, SolidportText(textStepSurfaces).c_str());
            progress->Step(40);
        }
        converter.progressStep = total / 60 + 1;
        converter.nextProgressMark = converter.progressStep / 2;
        const FileDigitsScope digits(converter.realDigits);
        int32_t running = 0;
        for (uint32_t i = 0; i < converter.solids.count && going; ++i) {
            MbSolid& solid = *converter.solids[i];
            // Seams are chosen alike on the faces of one solid; the solids stand in the order of
            // their addresses, which differs from run to run, and share no edges.
            std::vector<SeamPlane> seamPlanes;
            for (std::size_t k = 0; k < solid.GetFacesCount(); ++k) TakeLoopsSide(*solid.GetFace(k));
            if (solid.GetShell()) SplitEdgesAtPoles(*solid.GetShell());
            for (std::size_t k = 0; k < solid.GetFacesCount() && going; ++k) {
                RebuildFaceEdges(*solid.GetFace(k), seamPlanes);
                going = converter.StepProgress(running++);
            }
            if (!going) break;
            OrientShells(solid);
            converter.sharedSolids->Bound(solid);
            if (solid.GetShell() && solid.GetCreator())
                solid.GetShell()->SetShellNames(solid.GetCreator()->GetNameMaker());
        }
    }
    converter.solids.SetCapacity(0, true);
    delete converter.sharedSolids;
    converter.sharedSolids = nullptr;
    return going;
}

// Export.

STEPBRepWithVoids::STEPBRepWithVoids(MbSolid* solid_) : STEPMfSolidBRep(solid_), voidShells(0, 1) {
    MbFaceShell* shell = solid_ ? solid_->GetShell() : nullptr;
    if (!shell) return;
    auto* outer = new MbFaceShell();
    for (std::size_t i = 0; i < shell->GetFacesCount(); ++i) outer->AddFace(*shell->GetFace(i));
    outerShell = outer;
    DetachShells(*outer, voidShells, true);
    for (uint32_t i = 0; i < voidShells.count; ++i) voidShells[i]->AddRef();
}

STEPBRepWithVoids::~STEPBRepWithVoids() {
    for (uint32_t i = 0; i < voidShells.count; ++i) voidShells[i]->Release();
}

void STEPMfSolidBRep::CreateFromModel(GConverter& converter) {
    if (outer >= 0 || !solid || !solid->GetShell()) return;
    auto* shell = new STEPClosedShell(solid->GetShell());
    static_cast<STEPConverter&>(converter).AddItem(shell);
    outer = shell->id;
}

void STEPShellBasedSurfaceModel::CreateFromModel(GConverter& converter) {
    if (sbsm_boundary.count || !solid || !solid->GetShell()) return;
    auto* shell = new STEPOpenShell(solid->GetShell());
    static_cast<STEPConverter&>(converter).AddItem(shell);
    sbsm_boundary.Add(shell->id);
}

void STEPBRepWithVoids::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (!solid || voids.count || outer >= 0 || !outerShell) return;
    auto* shell = new STEPClosedShell(outerShell.get());
    c.AddItem(shell);
    outer = shell->id;
    for (uint32_t i = 0; i < voidShells.count; ++i) {
        auto* cavity = new STEPOrientedClosedShell(voidShells[i], false);
        c.AddItem(cavity);
        voids.Add(cavity->id);
    }
}

void STEPConnectedFaceSet::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (!shell || !shell->GetFacesCount() || cfs_faces.count) return;
    for (std::size_t i = 0; i < shell->GetFacesCount(); ++i) {
        auto* face = new STEPAdvancedFace(shell->GetFace(i));
        c.AddItem(face);
        cfs_faces.Add(face->id);
        // Edges find the surface written for each of their faces.
        c.AddModelObject(shell->GetFace(i), face->id);
    }
}

void STEPOrientedClosedShell::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (closed_shell_element >= 0 || !shell) return;
    auto* element = new STEPClosedShell(shell.get());
    c.AddItem(element);
    closed_shell_element = element->id;
    cfs_faces.SetCapacity(0, true);
    cfs_faces.Add(kStepDerived);
    if (orientation) return;
    // A cavity is written turned over at once, so the driver's later calls keep it so.
    element->CreateFromModel(c);
    for (uint32_t i = 0; i < element->cfs_faces.count; ++i) {
        auto* face =
            static_cast<STEPFaceSurface*>(Exported(c, element->cfs_faces[i], StepType::FACE_SURFACE));
        if (!face) continue;
        face->CreateFromModel(c);
        ReverseFaceSurface(*face, c);
    }
}

void STEPFace::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (!face || !face->GetLoopsCount() || bounds.count) return;
    for (std::size_t i = face->GetLoopsCount(); i-- > 0;) {
        STEPFaceBound* bound = i == 0 ? new STEPFaceOuterBound() : new STEPFaceBound();
        c.AddItem(bound);
        bounds.Add(bound->id);
        auto* loop = new STEPEdgeLoop(face->GetLoop(i));
        c.AddItem(loop);
        bound->bound = loop->id;
        bound->orientation = true;
    }
}

namespace {

// Refuses the export for a face whose surface cannot be written, naming the face by the corners of the box of its
// vertices.
void RefuseFace(STEPConverter& converter, const MbFace& face) {
    MbCartPoint3D low(HUGE_VAL, HUGE_VAL, HUGE_VAL), high(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
    for (std::size_t i = 0; i < face.GetLoopsCount(); ++i) {
        const MbLoop& loop = *face.GetLoop(i);
        for (std::size_t j = 0; j < loop.GetEdgesCount(); ++j) {
            const MbCartPoint3D& p = loop.GetOrientedEdge(j)->GetCurveEdge().GetBegVertex().GetCartPoint();
            low = MbCartPoint3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = MbCartPoint3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    }
    if (!(low.x <= high.x)) low = high = MbCartPoint3D();
    char reason[512];
    std::snprintf(reason, sizeof reason, SolidportText(textStepFaceNotWritten).c_str(), low.x, low.y, low.z,
                  high.x, high.y, high.z);
    converter.RefuseExport(reason);
}

} // namespace

void STEPFaceSurface::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (!face || face_geometry >= 0) return;
    STEPFace::CreateFromModel(c);
    // The face's own surface is written: a basis would lose what is built on it.
    MbSurface* surface = &face->GetSurface();
    STEPSurface* item = CreateSTEPSurface(c, surface, surface);
    if (!item) return;
    face_geometry = item->id;
    same_sense = face->IsSameSense();
    auto* part = static_cast<STEPSurface*>(item->GetPart(StepType::SURFACE));
    if (part) part->face = face.get();
    item->CreateFromModel(c);
    const auto* spline = static_cast<STEPBSplineSurface*>(item->GetPart(StepType::B_SPLINE_SURFACE));
    if (spline && !spline->control_points_list.count) {
        // A B-spline without points is no surface to another reader: the file is not written.
        RefuseFace(c, *face);
        return;
    }
    part = static_cast<STEPSurface*>(item->GetPart(StepType::SURFACE));
    if (part && !part->sense) same_sense = !same_sense;
}

void STEPEdgeLoop::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (path || !loop || !loop->GetEdgesCount()) return;
    path = std::make_unique<STEPPath>();
    for (std::size_t i = 0; i < loop->GetEdgesCount(); ++i) {
        MbOrientedEdge* use = loop->GetOrientedEdge(i);
        if (use->GetCurveEdge().IsPole()) continue;
        auto* edge = new STEPOrientedEdge(use);
        c.AddItem(edge);
        path->edge_list.Add(edge->id);
    }
}

void STEPOrientedEdge::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (edge_element >= 0 || !orientedEdge) return;
    edge_start = edge_end = kStepDerived;
    orientation = orientedEdge->GetOrientation();
    MbCurveEdge* curveEdge = &orientedEdge->GetCurveEdge();
    edge_element = c.FindModelObject(curveEdge);
    if (edge_element >= 0) return;
    auto* edgeCurve = new STEPEdgeCurve(curveEdge);
    c.AddItem(edgeCurve);
    edge_element = edgeCurve->id;
    c.AddModelObject(curveEdge, edge_element);
}

void STEPEdge::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (!edge || edge_start != kStepNotSet || edge_end != kStepNotSet) return;
    edge_start = ShareVertexPoint(c, edge->GetBegVertex());
    edge_end = ShareVertexPoint(c, edge->GetEndVertex());
}

void STEPEdgeCurve::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (edge_geometry >= 0 || !edge) return;
    STEPEdge::CreateFromModel(c);
    bool reversed = false;
    STEPCurve* curve = CreateSTEPCurve(c, &edge->GetCurve(), &reversed);
    if (!curve || !CurveWritable(*curve)) {
        // An edge without a curve, or with an empty one, is no edge to another reader: the file
        // is not written.
        const MbCartPoint3D &from = edge->GetBegVertex().GetCartPoint(),
                            &to = edge->GetEndVertex().GetCartPoint();
        char reason[512];
        std::snprintf(reason, sizeof reason, SolidportText(textStepEdgeNotWritten).c_str(), from.x, from.y,
                      from.z, to.x, to.y, to.z);
        c.RefuseExport(reason);
        return;
    }
    STEPCurve* onFaces = CreateSTEPSurfaceCurve(c, *edge, *curve);
    edge_geometry = (onFaces ? onFaces : curve)->id;
    same_sense = edge->IsSameSense() != reversed;
}

int32_t ShareVertexPoint(STEPConverter& converter, MbVertex& vertex) {
    const int32_t found = converter.FindModelObject(&vertex);
    if (found >= 0) return found;
    auto* item = new STEPVertexPoint(&vertex);
    converter.AddItem(item);
    converter.AddModelObject(&vertex, item->id);
    return item->id;
}

void STEPVertexPoint::CreateFromModel(GConverter& converter) {
    auto& c = static_cast<STEPConverter&>(converter);
    if (vertex_geometry >= 0 || !vertex) return;
    auto* point = new STEPCartesianPoint(vertex->GetCartPoint());
    c.AddItem(point);
    vertex_geometry = point->id;
}

void ReverseFaceSurface(STEPFaceSurface& face, STEPConverter& converter) {
    face.same_sense = !face.same_sense;
    auto* whole = static_cast<STEPFace*>(face.GetPart(StepType::FACE));
    for (uint32_t i = 0; whole && i < whole->bounds.count; ++i) {
        auto* bound =
            static_cast<STEPFaceBound*>(Exported(converter, whole->bounds[i], StepType::FACE_BOUND));
        if (!bound) continue;
        auto* loop = static_cast<STEPEdgeLoop*>(Exported(converter, bound->bound, StepType::EDGE_LOOP));
        if (!loop) continue;
        loop->CreateFromModel(converter);
        ReverseEdgeLoop(*loop, converter);
    }
}

void ReverseEdgeLoop(STEPEdgeLoop& loop, STEPConverter& converter) {
    if (!loop.path) return;
    StepIntList& edges = loop.path->edge_list;
    for (uint32_t i = 0, j = edges.count; i + 1 < j; ++i, --j) std::swap(edges[i], edges[j - 1]);
    for (uint32_t i = 0; i < edges.count; ++i) {
        auto* edge = static_cast<STEPOrientedEdge*>(Exported(converter, edges[i], StepType::ORIENTED_EDGE));
        if (!edge) continue;
        edge->CreateFromModel(converter);
        ReverseOrientedEdge(*edge);
    }
}

void ReverseOrientedEdge(STEPOrientedEdge& edge) {
    edge.orientation = !edge.orientation;
}
