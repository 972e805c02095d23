#include "solidport/iges_read/IGSBaseNode.h"

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbMatrix.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSurfaceIntersectionCurve.h"
#include "hostapi/kernel/NurbsForms.h"
#include "hostapi/kernel/ShellOrientation.h"
#include "solidport/frame/GConverter.h"
#include "solidport/iges_read/IGESConverter.h"
#include "solidport/iges_read/IGESRecords.h"
#include "solidport/iges_read/IGSIfManifoldSolidBRepIGES.h"
#include "solidport/iges_read/IGSIfTrimmedParametricSurfaceIGES.h"
#include "solidport/iges_read/IGSSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// How far a rotation's columns may miss square and unit length where a writer's digits leave them
// (six digits leave a few millionths); a matrix farther off is taken as given.
constexpr double kRoundedRotation = 1.0e-4;

// A matrix of forms 0 and 1 turns (and mirrors, form 1) without stretching, but a writer's digits
// leave its columns a hair off square and off unit length: a circle it places becomes an ellipse
// a hair off round. Within what digits make of a rotation the columns are set square again, the
// third (a circle's normal) kept, the first brought square to it, the second on its own side. Any
// other matrix stays as given.
void Orthonormal(double r[3][3]) {
    const auto column = [&](int j) { return MbVector3D(r[0][j], r[1][j], r[2][j]); };
    for (int a = 0; a < 3; ++a)
        for (int b = a; b < 3; ++b)
            if (std::fabs(column(a) * column(b) - (a == b ? 1.0 : 0.0)) > kRoundedRotation) return;
    MbVector3D z = column(2), x = column(0);
    z.Normalize();
    x = x - z * (x * z);
    x.Normalize();
    MbVector3D y = z | x;
    if (y * column(1) < 0.0) y = -y;
    for (int i = 0; i < 3; ++i) r[i][0] = x[i], r[i][1] = y[i], r[i][2] = z[i];
}

} // namespace

bool IGSBaseNode::ReadEntityMatrix(IfBasicIGES* entity, MbMatrix3D& m) {
    // A 124 may itself be placed by another 124: the entity's matrix applies first, then the
    // matrix it names, and so on up the chain (a cycle ends it).
    std::vector<IfTransformMatrixIGES*> chain;
    for (IfTransformMatrixIGES* matrix = GetEntityMatrix(entity);
         matrix && std::find(chain.begin(), chain.end(), matrix) == chain.end();
         matrix = GetEntityMatrix(matrix))
        chain.push_back(matrix);
    if (chain.empty()) return false;
    MbMatrix3D total = m;
    for (std::size_t k = 0; k < chain.size(); ++k) {
        // IGES gives rows (R | T); the kernel keeps row vectors: R transposed, T in the fourth row.
        MbMatrix3D one = k == 0 ? m : MbMatrix3D();
        double r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r[i][j] = chain[k]->GetElement(4 * i + j);
        if (auto* record = dynamic_cast<IfBasicIGES*>(chain[k]);
            record && (record->GetForm() == 0 || record->GetForm() == 1))
            Orthonormal(r);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) one.SetEl(j, i, r[i][j]);
            one.SetEl(3, i, chain[k]->GetElement(4 * i + 3));
        }
        total = k == 0 ? one : MbMatrix3D(total, one);
    }
    m = total;
    return true;
}

bool CutsRange(double& low, double& high, double from, double to) {
    low = std::max(low, from), high = std::min(high, to);
    const double span = to - from;
    return high - low > Math3D::paramEpsilon * span && high - low < span * (1.0 - Math3D::paramEpsilon);
}

double FileUnit(const GConverter& converter) {
    const auto* iges = dynamic_cast<const IGESConverter*>(&converter);
    return iges ? iges->LengthFactor() : 1.0;
}

double ModelTolerance(const GConverter& converter) {
    const auto* iges = dynamic_cast<const IGESConverter*>(&converter);
    return std::max(iges ? iges->Resolution() * FileUnit(converter) : 0.0, kOntoSurfaceTolerance);
}

double FileTolerance(const GConverter& converter) {
    return ModelTolerance(converter) / FileUnit(converter);
}

bool IGSBaseNode::ReadModelMatrix(const GConverter& converter, IfBasicIGES* entity, MbMatrix3D& m) {
    if (!ReadEntityMatrix(entity, m)) return false;
    m.SetRow(3, m.GetRow(3) * FileUnit(converter));
    return true;
}

double FileSlip(const GConverter& converter) {
    double slip = 0.0;
    for (std::uint32_t i = 0; i < converter.records.count; ++i)
        if (const auto* surface = dynamic_cast<const IGSSurface*>(converter.records[i]))
            slip = std::max(slip, surface->slip);
    return slip;
}

std::int32_t FileDigits(const GConverter& converter) {
    const auto* iges = dynamic_cast<const IGESConverter*>(&converter);
    return iges ? iges->RealDigits() : 0;
}

IGSBaseNode* IGSBaseNode::Built(GConverter& converter, IfBasicIGES* record) {
    if (!record) return nullptr;
    const std::int32_t at = converter.FindModelObject(record);
    if (at < 0 || std::uint32_t(at) >= converter.records.count) return nullptr;
    auto* node = dynamic_cast<IGSBaseNode*>(converter.records[std::uint32_t(at)]);
    if (node) node->CreateModel(converter);
    return node;
}

namespace {

// A solid of an open shell, handed to the caller as a lump; nothing for an empty shell.
void AddShellLump(GConverter& converter, MbFaceShell* shell) {
    if (shell->GetFacesCount() == 0) {
        delete shell;
        return;
    }
    shell->SetClosed(false);
    auto* solid = new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true));
    converter.lumps->Add(MbLump(nullptr, AddRefItem(solid), MbMatrix3D()));
}

// A bare face whose surface closes on itself (its sides seams and poles) bounds a volume alone: a
// solid of its own, turned outward, as the file gives its surface no side.
void AddClosedFaceLump(GConverter& converter, MbFaceShell* shell) {
    shell->SetClosed(true);
    auto* solid = new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true));
    OrientFaces(*solid);
    converter.lumps->Add(MbLump(nullptr, AddRefItem(solid), MbMatrix3D()));
}

// The stitched trimmed faces: a file of several bodies gives several connected shells, each a lump
// of its own, closed (a solid) or open (a surface model); a closed shell inside another is a
// cavity of that one's solid.
void AddTrimmedLumps(GConverter& converter, MbFaceShell* shell) {
    if (shell->GetFacesCount() == 0) {
        delete shell;
        return;
    }
    shell->SetClosed(false);
    std::vector<MbRef<MbSolid>> bodies{
        MbRef<MbSolid>(new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true)))};
    JoinFaces(*bodies[0], FileSlip(converter));
    RPArray<MbFaceShell> parts;
    DetachShells(*shell, parts, true);
    for (std::uint32_t i = 0; i < parts.count; ++i)
        bodies.emplace_back(new MbSolid(parts[i], new MbSimpleCreator(*parts[i], nullptr, true)));
    GatherCavities(bodies);
    for (const MbRef<MbSolid>& body : bodies) {
        if (!body) continue;
        converter.lumps->Add(MbLump(nullptr, AddRefItem(body.get()), MbMatrix3D()));
        std::uint32_t at = 0;
        converter.solids.AddSorted(body.get(), at);
    }
}

bool Unbounded(const MbSurface& s) {
    return std::max(s.GetUMax() - s.GetUMin(), s.GetVMax() - s.GetVMin()) >= Math3D::lengthMax;
}

} // namespace

void IGSBaseNode::CreateModel(GConverter& converter) {
    const auto* iges = dynamic_cast<const IGESConverter*>(&converter);
    auto claimedByBRep = [&](IfBasicIGES* surface) {
        return iges && std::binary_search(iges->brepSurfaces.begin(), iges->brepSurfaces.end(), surface);
    };
    // A trimmed surface that gives no bounded face is data lost: the log names it, and the
    // import answers false.
    for (std::uint32_t i = 0; i < converter.records.count; ++i) {
        auto* node = dynamic_cast<IGSIfTrimmedParametricSurfaceIGES*>(converter.records[i]);
        if (!node || (node->face && node->face->GetLoopsCount() > 0)) continue;
        const auto* record = dynamic_cast<const RWBasicIGES*>(node->entity);
        char line[120];
        std::snprintf(line, sizeof line, "Обрезанная поверхность (тип %d) в записи %d не построена",
                      int(GetEntityType(node->entity)), record ? int(record->Entry().sequenceNumber) : 0);
        converter.LogLine(line);
    }
    // Faces go in the order of their directory entries, so that an import is the same every time.
    std::vector<std::int32_t> order;
    for (const BinaryObj& pair : converter.fileObjects.SortedPairs()) order.push_back(pair.value);
    std::sort(order.begin(), order.end());
    auto* trimmed = new MbFaceShell;
    auto* bare = new MbFaceShell;
    std::vector<MbFaceShell*> closedBare;
    for (std::int32_t at : order) {
        PseudoObj* record = at >= 0 && std::uint32_t(at) < converter.records.count
                                ? converter.records[std::uint32_t(at)]
                                : nullptr;
        if (auto* node = dynamic_cast<IGSIfTrimmedParametricSurfaceIGES*>(record)) {
            if (node->face && node->face->GetLoopsCount() > 0) trimmed->AddFace(*node->face);
        } else if (auto* brep = dynamic_cast<IGSIfManifoldSolidBRepIGES*>(record)) {
            // A B-rep solid's edges are the file's: it is not stitched.
            if (brep->solid) converter.lumps->Add(MbLump(nullptr, AddRefItem(brep->solid), MbMatrix3D()));
        } else if (auto* surface = dynamic_cast<IGSSurface*>(record)) {
            if (claimedByBRep(surface->entity)) continue;
            if (MbFace* face = BoundedPlaneFace(converter, *surface)) {
                trimmed->AddFace(*face);
                continue;
            }
            // A surface unbounded in its parameters (an analytic surface of B-rep objects alone)
            // bounds no face by its range.
            if (!surface->hasParamSpace || !surface->surface || Unbounded(surface->Domain())) continue;
            auto* face = new MbFace(surface->Domain(), surface->sameSense);
            AddParamBoxLoop(*face);
            auto* alone = new MbFaceShell;
            alone->AddFace(*face);
            if (alone->CheckClosed()) {
                closedBare.push_back(alone);
            } else {
                bare->AddFace(*face);
                delete alone;
            }
        }
    }
    // Trimmed faces are stitched by the driver; bare faces never are.
    AddTrimmedLumps(converter, trimmed);
    for (MbFaceShell* shell : closedBare) AddClosedFaceLump(converter, shell);
    AddShellLump(converter, bare);
}

MbCurve* ProjectedBeside(const MbSurface& surface, const MbCurve& beside, const MbCurve3D& curve,
                         double apart) {
    MbCartPoint3D start;
    curve.PointOn(curve.GetTMin(), start);
    MbCartPoint ends[2];
    double away[2];
    for (int k = 0; k < 2; ++k) {
        beside.PointOn(k ? beside.GetTMax() : beside.GetTMin(), ends[k]);
        MbCartPoint3D on;
        surface.PointOn(ends[k].x, ends[k].y, on);
        away[k] = on.DistanceToPoint(start);
    }
    MbCurve* projected = CurveOntoSurface(surface, curve, kOntoSurfaceTolerance, 4,
                                          &ends[away[1] < away[0] ? 1 : 0], HUGE_VAL, apart);
    if (!projected) return nullptr;
    MbCartPoint was, is;
    beside.PointOn((beside.GetTMin() + beside.GetTMax()) * 0.5, was);
    projected->PointOn((projected->GetTMin() + projected->GetTMax()) * 0.5, is);
    // A projection may land whole periods away from the face.
    double uPeriod = 0.0, vPeriod = 0.0;
    RepeatPeriods(surface, uPeriod, vPeriod);
    MbMatrix shift;
    if (uPeriod > 0.0) shift.SetEl(2, 0, std::round((was.x - is.x) / uPeriod) * uPeriod);
    if (vPeriod > 0.0) shift.SetEl(2, 1, std::round((was.y - is.y) / vPeriod) * vPeriod);
    projected->Transform(shift);
    return projected;
}

namespace {

// Whether the new curve runs through the old one's points at the old one's parameters mapped
// linearly onto its own range, forward or (reversed) backward.
bool EvenPace(const MbCurve3D& oldCurve, const MbCurve3D& now, bool reversed) {
    const double a = oldCurve.GetTMin(), b = oldCurve.GetTMax(), c = now.GetTMin(), d = now.GetTMax();
    if (!(b > a) || !(d > c)) return false;
    for (double f : {0.0, 0.3, 0.7, 1.0}) {
        MbCartPoint3D p, q;
        oldCurve.PointOn(a + f * (b - a), p);
        now.PointOn(reversed ? d - f * (d - c) : c + f * (d - c), q);
        if (p.DistanceToPoint(q) > kOntoSurfaceTolerance) return false;
    }
    return true;
}

// The old 2D curve of a use, for an edge whose new curve runs along the old one at a pace as even:
// the same curve where the ranges agree and the curves run alike, else turned about or mapped onto
// the new range (the two faces of an edge most often give it in turn, or over ranges of their
// own). Null where the pace differs, or where the old curve's kind would change its pace with its
// form (an arc's spline form runs off the angle between its knots).
MbCurve* EvenPaceCurve2D(const MbCurve3D& oldCurve, const MbCurve& old, const MbCurve3D& now) {
    const bool sameRange = std::fabs(oldCurve.GetTMin() - now.GetTMin()) <= Math3D::paramEpsilon &&
                           std::fabs(oldCurve.GetTMax() - now.GetTMax()) <= Math3D::paramEpsilon;
    const bool evenForm = old.IsA() == pt_LineSegment || old.IsA() == pt_Nurbs;
    for (bool reversed : {false, true}) {
        if (!(sameRange || evenForm) || !EvenPace(oldCurve, now, reversed)) continue;
        if (sameRange && !reversed) return old.Duplicate();
        if (sameRange) {
            MbCurve* turned = old.Duplicate();
            turned->Inverse();
            // Some kinds turn about onto another range.
            if (std::fabs(turned->GetTMin() - old.GetTMin()) <= Math3D::paramEpsilon &&
                std::fabs(turned->GetTMax() - old.GetTMax()) <= Math3D::paramEpsilon)
                return turned;
            delete turned;
        }
        MbNurbs* form = evenForm ? NurbsCurveOf(old) : nullptr;
        if (form && reversed) form->Inverse();
        if (form && form->SetLimitParam(now.GetTMin(), now.GetTMax())) return form;
        delete form;
        return nullptr;
    }
    return nullptr;
}

// The 2D curve of a use whose edge the stitching changed: its old one where the new edge's curve
// runs along it at an even pace, else the projection of the new curve beside the old one (the
// faces met within apart).
MbCurve* RestoredCurve2D(const MbSurface& surface, const MbCurve3D& oldCurve, const MbCurve& old,
                         const MbCurve3D& now, double apart) {
    if (MbCurve* curve = EvenPaceCurve2D(oldCurve, old, now)) return curve;
    return ProjectedBeside(surface, old, now, apart);
}

// A restored curve may reach a pole elsewhere along it than the one it replaced did: a pole's 2D
// curve runs along the pole's side from where the use before it ends to where the one after it
// starts. A projected curve ends a hair short of the pole's side, where its points are the pole's
// within the stitching's tolerance: it is taken to the side there.
void MeetPoles(const MbSurface& surface, const MbLoop& loop) {
    const std::size_t n = loop.GetEdgesCount();
    for (std::size_t e = 0; e < n && n > 2; ++e) {
        MbOrientedEdge& use = *loop.GetOrientedEdge(e);
        const MbOrientedEdge& before = *loop.GetOrientedEdge((e + n - 1) % n);
        const MbOrientedEdge& after = *loop.GetOrientedEdge((e + 1) % n);
        if (!use.GetCurveEdge().IsPole() || !use.GetCurve2D() || !before.GetCurve2D() || !after.GetCurve2D())
            continue;
        const MbCartPoint3D& pole = use.GetCurveEdge().GetBegVertex().GetCartPoint();
        // The side of the range the pole lies on is the surface's: the nearest of its pole sides.
        const auto onSide = [&](MbCartPoint p) {
            MbCartPoint3D q;
            surface.PointOn(p.x, p.y, q);
            if (q.DistanceToPoint(pole) > kStitchTolerance) return p;
            const double du = surface.GetUMax() - surface.GetUMin(), dv = surface.GetVMax() - surface.GetVMin();
            const struct {
                bool pole;
                double away;
                MbCartPoint at;
            } sides[] = {{surface.GetPoleUMin(), std::fabs(p.x - surface.GetUMin()) / du, {surface.GetUMin(), p.y}},
                         {surface.GetPoleUMax(), std::fabs(p.x - surface.GetUMax()) / du, {surface.GetUMax(), p.y}},
                         {surface.GetPoleVMin(), std::fabs(p.y - surface.GetVMin()) / dv, {p.x, surface.GetVMin()}},
                         {surface.GetPoleVMax(), std::fabs(p.y - surface.GetVMax()) / dv, {p.x, surface.GetVMax()}}};
            double nearest = HUGE_VAL;
            MbCartPoint at = p;
            for (const auto& side : sides)
                if (side.pole && side.away < nearest) nearest = side.away, at = side.at;
            return at;
        };
        const MbCartPoint from = onSide(UseEnd(before, *before.GetCurve2D(), true)),
                          to = onSide(UseEnd(after, *after.GetCurve2D(), false));
        if (!IsPoleAt(surface, from.x, from.y) || !IsPoleAt(surface, to.x, to.y)) continue;
        use.SetCurve2D(use.IsAlongCurve() ? new MbLineSegment(from, to) : new MbLineSegment(to, from));
    }
}

} // namespace

// The widest gap between edges left alone that they are joined across, as a share of the part's
// size.
constexpr double kWidestBorderGap = 0.01;
// The widest gap in a large part's loops that the stitching makes up for, as a share of its size:
// kWidestLoopGap at some 50 mm, a millimetre or two for a frame of metres, whose writer's
// tolerances grow with it.
constexpr double kWidestLoopShare = 2.0e-4;
// What faces of a large part are stitched with at the least, as a share of its size:
// kStitchTolerance at some 50 mm.
constexpr double kStitchShare = 2.0e-6;

void JoinFaces(MbSolid& solid, double slip) {
    // Stitching puts a use onto the edge it is joined with and drops its 2D curve: it gets it back
    // for its new edge.
    struct Before {
        MbRef<MbCurve3D> edgeCurve;
        MbRef<MbCurve> curve2D;
    };
    std::map<MbOrientedEdge*, Before> before;
    auto forEachUse = [&solid](auto visit) {
        for (std::size_t f = 0; f < solid.GetFacesCount(); ++f) {
            MbFace& face = *solid.GetFace(f);
            for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
                for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e)
                    visit(face, *face.GetLoop(l)->GetOrientedEdge(e));
        }
    };
    forEachUse([&](MbFace&, MbOrientedEdge& use) {
        if (use.GetCurve2D())
            before.emplace(&use, Before{MbRef<MbCurve3D>(&use.GetCurveEdge().GetCurve()),
                                        MbRef<MbCurve>(use.GetCurve2D())});
    });
    // A file written from a part whose edges meet only within its tolerance shows it in its
    // loops, whose curves end that far from the vertices they share; the two faces of an edge then
    // end up to twice as far apart, and are joined within that. Wider gaps are the file's faults,
    // and a tolerance that wide would take short edges for points.
    double gap = 0.0;
    MbCartPoint3D low(HUGE_VAL, HUGE_VAL, HUGE_VAL), high(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
    forEachUse([&](MbFace&, MbOrientedEdge& use) {
        const MbCurveEdge& edge = use.GetCurveEdge();
        const MbCartPoint3D& p = edge.GetBegVertex().GetCartPoint();
        low = MbCartPoint3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = MbCartPoint3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        const MbCurve3D& curve = edge.GetCurve();
        MbCartPoint3D start, end;
        curve.PointOn(curve.GetTMin(), start);
        curve.PointOn(curve.GetTMax(), end);
        if (!edge.IsSameSense()) std::swap(start, end);
        gap = std::max({gap, start.DistanceToPoint(edge.GetBegVertex().GetCartPoint()),
                        end.DistanceToPoint(edge.GetEndVertex().GetCartPoint())});
    });
    // A use cut into pieces gives each piece its old 2D curve to restore from. The faces of a
    // surface that slips meet the file's curves only within the slip.
    std::vector<std::pair<MbOrientedEdge*, MbOrientedEdge*>> cuts;
    const double size = low.DistanceToPoint(high);
    const double joined =
        std::max({kStitchTolerance, kStitchShare * size,
                  std::min(2.0 * gap, std::max(kWidestLoopGap, kWidestLoopShare * size)), slip});
    FacesStitch(solid, joined, &cuts);
    // A part whose edges kept a wide tolerance (a round fitted loosely) gives faces whose curves
    // there part by that much, with nothing in their loops to show it: the edges still left alone
    // are joined with one another within a share of the part's size, where that closes the shell
    // (tried on a copy first). A surface model keeps its borders and its faces' own curves.
    bool borders = false;
    forEachUse([&](MbFace&, MbOrientedEdge& use) {
        const MbCurveEdge& edge = use.GetCurveEdge();
        borders = borders || (edge.GetUsesCount() == 1 && !edge.IsPole());
    });
    const double wide = kWidestBorderGap * size;
    if (borders) {
        const MbRef<MbSolid> trial(solid.Duplicate());
        FacesStitch(*trial, wide, nullptr, true);
        if (trial->GetShell()->IsClosed()) FacesStitch(solid, wide, &cuts, true);
    }
    for (const auto& [piece, from] : cuts)
        if (const auto old = before.find(from); old != before.end()) before.emplace(piece, old->second);
    forEachUse([&](MbFace& face, MbOrientedEdge& use) {
        const auto old = before.find(&use);
        if (use.GetCurve2D() || old == before.end()) return;
        if (MbCurve* curve = RestoredCurve2D(face.GetSurface(), *old->second.edgeCurve, *old->second.curve2D,
                                             use.GetCurveEdge().GetCurve(), joined))
            use.SetCurve2D(curve);
    });
    for (std::size_t f = 0; f < solid.GetFacesCount(); ++f) {
        const MbFace& face = *solid.GetFace(f);
        for (std::size_t l = 0; l < face.GetLoopsCount(); ++l) MeetPoles(face.GetSurface(), *face.GetLoop(l));
    }
    OrientFaces(solid);
}

namespace {

// Whether the surface's points at the start and at the end of one parameter (u, or v with inV)
// coincide all across the other: the surface closes there.
bool ClosesAcross(const MbSurface& s, bool inV) {
    constexpr int samples = 8;
    for (int k = 0; k <= samples; ++k) {
        const double w = inV ? s.GetUMin() + (s.GetUMax() - s.GetUMin()) * k / samples
                             : s.GetVMin() + (s.GetVMax() - s.GetVMin()) * k / samples;
        MbCartPoint3D p, q;
        s.PointOn(inV ? w : s.GetUMin(), inV ? s.GetVMin() : w, p);
        s.PointOn(inV ? w : s.GetUMax(), inV ? s.GetVMax() : w, q);
        if (!(p.DistanceToPoint(q) <= Math3D::lengthEpsilon)) return false;
    }
    return true;
}

} // namespace

void AddParamBoxLoop(MbFace& face) {
    const MbSurface& s = face.GetSurface();
    const double u[4] = {s.GetUMin(), s.GetUMax(), s.GetUMax(), s.GetUMin()};
    const double v[4] = {s.GetVMin(), s.GetVMin(), s.GetVMax(), s.GetVMax()};
    // Where the surface closes, the two sides across it are one edge, a seam used both ways, and
    // their corners one vertex each: a face of one closed surface has no border there.
    const bool closedU = ClosesAcross(s, false), closedV = ClosesAcross(s, true);
    auto corner = [&](int i) {
        MbCartPoint3D p;
        s.PointOn(u[i], v[i], p);
        return new MbVertex(p);
    };
    MbVertex* corners[4];
    corners[0] = corner(0);
    corners[1] = closedU ? corners[0] : corner(1);
    corners[3] = closedV ? corners[0] : corner(3);
    corners[2] = closedV ? corners[1] : closedU ? corners[3] : corner(2);
    auto* loop = new MbLoop;
    MbCurveEdge* edges[4] = {};
    for (int i = 0; i < 4; ++i) {
        const int next = (i + 1) % 4;
        const bool seam = (i == 2 && closedV) || (i == 3 && closedU);
        // The side's own 2D curve, which runs with its edge's curve: where two sides meet on a
        // seam, each keeps its side of it.
        auto* segment = seam ? new MbLineSegment(MbCartPoint(u[next], v[next]), MbCartPoint(u[i], v[i]))
                             : new MbLineSegment(MbCartPoint(u[i], v[i]), MbCartPoint(u[next], v[next]));
        if (seam) {
            edges[i] = edges[i - 2];
        } else {
            auto* curve = new MbSurfaceIntersectionCurve(s, *segment, s, *segment, -1, true, true);
            edges[i] = new MbCurveEdge(*corners[i], *corners[next], *curve, true);
        }
        auto* use = new MbOrientedEdge(*edges[i], !seam);
        use->SetCurve2D(segment);
        loop->AddEdge(*use);
    }
    // The sides run counter-clockwise in the parameters, about the surface's normal.
    if (!face.IsSameSense()) loop->Reverse();
    face.AddLoop(*loop);
}
