// Surface mode: every face a trimmed surface (144) bounded by curves on the surface (142), each a
// model-space composite of the edges' curves and, where the kernel has them, a composite of
// parameter-space curves. Edge curves are written once per export and shared by their faces.

#include "solidport/iges_write/IGESWriter.h"

#include "hostapi/kernel/CurveSampling.h"
#include "hostapi/kernel/ExchangeGeometry.h"
#include "hostapi/kernel/FaceParameterCurves.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbRect.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/PolygonArea.h"
#include "hostapi/platform/ExchangeSources.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/iges_write/BasicIGES.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr unsigned grey = ColorIGES::Rgb(128, 128, 128);

// Points along a loop's 2D curves as they run along it, a few on each from its start; with gap
// set, the most by which one curve's end misses the next one's start.
std::vector<MbCartPoint> LoopPoints(const MbLoop& loop, const std::vector<MbRef<MbCurve>>& curves2D,
                                    double* gap = nullptr) {
    constexpr int steps = 16;
    std::vector<MbCartPoint> points;
    MbCartPoint end;
    for (std::size_t i = 0; i < curves2D.size(); ++i) {
        const MbOrientedEdge& coedge = *loop.GetOrientedEdge(i);
        const MbCurve3D& curve = coedge.GetCurveEdge().GetCurve();
        const double t1 = curve.GetTMin(), t2 = curve.GetTMax();
        for (int k = 0; k <= steps; ++k) {
            const double s = coedge.IsAlongCurve() ? double(k) / steps : 1.0 - double(k) / steps;
            MbCartPoint p;
            curves2D[i]->PointOn(t1 + (t2 - t1) * s, p);
            if (k == steps) {
                end = p;
                continue;
            }
            if (k == 0 && i != 0 && gap) *gap = std::max(*gap, p.DistanceToPoint(end));
            points.push_back(p);
        }
    }
    if (gap && !points.empty()) *gap = std::max(*gap, points.front().DistanceToPoint(end));
    return points;
}

// The area a loop's 2D curves enclose as they run along it, by a polygon through points on them:
// positive counter-clockwise. The sign is all that is asked of it.
double EnclosedArea(const MbLoop& loop, const std::vector<MbRef<MbCurve>>& curves2D) {
    return PolygonArea(LoopPoints(loop, curves2D));
}

// Whether a loop runs counter-clockwise in the written surface's parameters, where its 2D curves
// close up around a region (not a ring round a closed surface): +1, -1 the other way, 0 where
// that cannot be told.
int TurnIn(const MbMatrix& parameters, const MbLoop& loop, const std::vector<MbRef<MbCurve>>& curves2D) {
    double gap = 0.0;
    const std::vector<MbCartPoint> points = LoopPoints(loop, curves2D, &gap);
    MbRect box;
    for (const MbCartPoint& p : points) box.Include(p);
    const double width = box.x2 - box.x1, height = box.y2 - box.y1;
    const double area = PolygonArea(points);
    if (!(gap <= 1.0e-3 * std::hypot(width, height)) || !(std::fabs(area) > 1.0e-6 * width * height)) return 0;
    const double turn = parameters.El(0, 0) * parameters.El(1, 1) - parameters.El(1, 0) * parameters.El(0, 1);
    return area * turn > 0 ? 1 : area * turn < 0 ? -1 : 0;
}

} // namespace

void IGESWriter::ExportSurfaceSolid(const MbSolid& solid, SArray<long>& list,
                                    const std::string& progressText) {
    list.count = 0;
    const std::size_t n = solid.GetFacesCount();
    if (progress_) progress_->Start(int(n), 5, progressText.c_str());
    if (n == 1) {
        const MbSurface& basis = solid.GetFace(0)->GetSurface().GetBasisSurface();
        if (basis.IsA() == st_TorusSurface || basis.IsA() == st_RevolutionSurface) {
            ExportClosedFace(basis, list);
            return;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const int number = ExportTrimmedFace(*solid.GetFace(i));
        if (number > 0) list.Add(number);
        if (!Step()) break;
    }
}

int IGESWriter::ExportTrimmedFace(const MbFace& face) {
    TrimmedParametricSurfaceIGES trimmed(source_.ExportSubfigures());
    trimmed.colour = data_.ColorNumber(new ColorIGES(grey));
    const SurfaceResult surface = ExportSurface(face);
    ResetSurfaceTypes();
    // A face without its surface cannot be written: the file would lack it.
    if (surface.number <= 0) {
        failed_ = true;
        return 0;
    }
    // Readers take the first boundary as the outer one, and the face's loops need not come in
    // that order: on a plane the loop that encloses the most goes first.
    const std::size_t loops = face.GetLoopsCount();
    std::size_t outer = 0;
    if (face.GetSurface().GetBasisSurface().IsA() == st_Plane) {
        double largest = 0;
        for (std::size_t i = 0; i < loops; ++i) {
            const MbLoop& loop = *face.GetLoop(i);
            std::vector<MbRef<MbCurve>> images(loop.GetEdgesCount());
            bool whole = true;
            for (std::size_t k = 0; k < images.size() && whole; ++k)
                whole = bool(images[k] = ParameterCurveOf(face, *loop.GetOrientedEdge(k), false, true));
            const double area = whole ? std::fabs(EnclosedArea(loop, images)) : 0.0;
            if (area > largest) largest = area, outer = i;
        }
    }
    for (std::size_t k = 0; k < loops; ++k) {
        const std::size_t i = k == 0 ? outer : k <= outer ? k - 1 : k;
        const int boundary = ExportBoundary(face, surface, *face.GetLoop(i), k == 0);
        if (boundary > 0) trimmed.boundaries.Add(boundary);
    }
    trimmed.surface = surface.number;
    trimmed.matrix = lumpMatrix_;
    return data_.WriteEntity(&IGESData::WriteTrimmedSurface, &trimmed);
}

int IGESWriter::ExportBoundary(const MbFace& face, const SurfaceResult& surface, const MbLoop& loop, bool outer) {
    // The parameter-space composite gives readers the seams exactly; a loop with a gap has none.
    const std::size_t n = loop.GetEdgesCount();
    std::vector<MbRef<MbCurve>> curves2D(n);
    std::size_t given = 0;
    for (std::size_t i = 0; i < n && surface.pcurves; ++i)
        given += bool(curves2D[i] = ParameterCurveOf(face, *loop.GetOrientedEdge(i), true, false));
    bool pcurves = surface.pcurves && n != 0 && given == n;
    const bool plane = face.GetSurface().GetBasisSurface().IsA() == st_Plane;
    // Where only some edges of a loop have 2D curves, or on a closed surface none, the others get
    // their images joined to them: readers' own projections of a whole loop need not meet across
    // the seam (a ring round a cylinder came a period off, and its face crossed itself).
    const bool closed = face.GetSurface().IsUClosed() || face.GetSurface().IsVClosed();
    if (!pcurves && surface.pcurves && n != 0 && !plane && (given != 0 || closed))
        pcurves = JoinProjections(face, loop, curves2D);
    // A loop on a plane without 2D curves of its own gets the edges' exact images (readers' own
    // projections of circles are fits that take 5e-6 of a disc's area).
    if (!pcurves && surface.pcurves && n != 0 && plane) {
        pcurves = true;
        for (std::size_t i = 0; i < n && pcurves; ++i) {
            curves2D[i] = ParameterCurveOf(face, *loop.GetOrientedEdge(i), false, true);
            pcurves = bool(curves2D[i]);
        }
    }
    CompositeCurveIGES parameterCurves, modelCurves;
    // Readers take the region left of an outer boundary and right of an inner one in the
    // surface's parameters. A matrix that swaps the parameters (a 120 of an elementary surface)
    // turns the kernel's loops the other way: a face on half a turn came back as the other half.
    const int turn = pcurves ? TurnIn(surface.parameters, loop, curves2D) : 0;
    const bool backwards = outer ? turn < 0 : turn > 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = backwards ? n - 1 - k : k;
        AddCoedge(surface, *loop.GetOrientedEdge(i), pcurves ? curves2D[i].get() : nullptr, parameterCurves,
                  modelCurves, pcurves, backwards);
    }
    CurveOnAParametricSurfaceIGES boundary;
    boundary.crtn = pcurves ? 1 : 0;
    boundary.surface = surface.number;
    boundary.parameterCurve =
        pcurves ? data_.WriteEntity(&IGESData::WriteCompositeCurve, &parameterCurves) : 0;
    modelCurves.status = DirectoryStatus(1, 1, 0, 0);
    boundary.modelCurve = data_.WriteEntity(&IGESData::WriteCompositeCurve, &modelCurves);
    boundary.preference = pcurves ? 1 : 0;
    return data_.WriteEntity(&IGESData::WriteCurveOnSurface, &boundary);
}

bool IGESWriter::JoinProjections(const MbFace& face, const MbLoop& loop, std::vector<MbRef<MbCurve>>& curves2D,
                                 bool polesFree) {
    const std::size_t n = curves2D.size();
    const MbSurface& surface = face.GetSurface();
    const auto passed = [&](std::size_t i) {
        return polesFree && !curves2D[i] && loop.GetOrientedEdge(i)->GetCurveEdge().IsPole();
    };
    const auto placed = [&](std::size_t i) { return bool(curves2D[i]); };
    std::size_t start = std::find_if(curves2D.begin(), curves2D.end(), [](const auto& c) { return bool(c); }) -
                        curves2D.begin();
    const bool guessed = start == n;
    if (guessed) {
        // A loop without any starts on the turn whose middle the first edge's middle is nearest.
        start = 0;
        while (start + 1 < n && passed(start)) ++start;
        const MbOrientedEdge& first = *loop.GetOrientedEdge(start);
        const MbCurve3D& curve = first.GetCurveEdge().GetCurve();
        curves2D[start] = ProjectedCurveOf(face, first);
        if (!curves2D[start]) return false;
        MbCartPoint middle;
        curves2D[start]->PointOn(0.5 * (curve.GetTMin() + curve.GetTMax()), middle);
        const MbCartPoint centre(0.5 * (surface.GetUMin() + surface.GetUMax()),
                                 0.5 * (surface.GetVMin() + surface.GetVMax()));
        curves2D[start]->Move(PeriodsToward(surface, middle, centre));
    }
    const auto atPole = [&](const MbCartPoint& uv) {
        return AtPoleOf(surface, uv, true) || AtPoleOf(surface, uv, false);
    };
    // Around the loop from a placed one, each joins the end of the one before it. Where that end
    // is a pole, the free parameter keeps the image's own place: the guessed start's run up to
    // there is then moved to close the loop (it may have guessed the wrong side of a seam).
    std::size_t previous = start, startRun = n;
    for (std::size_t k = 1; k < n; ++k) {
        const std::size_t i = (start + k) % n;
        if (passed(i)) continue;
        if (!placed(i)) {
            const MbOrientedEdge& coedge = *loop.GetOrientedEdge(i);
            MbRef<MbCurve> image = ProjectedCurveOf(face, coedge);
            if (!image) return false;
            const MbCartPoint target = UseEnd(*loop.GetOrientedEdge(previous), *curves2D[previous], true);
            if (startRun == n && atPole(target)) startRun = k;
            image->Move(PeriodsToward(surface, UseEnd(coedge, *image, false), target));
            curves2D[i] = image;
        }
        previous = i;
    }
    if (guessed && startRun < n) {
        const MbVector by = PeriodsToward(surface, UseEnd(*loop.GetOrientedEdge(start), *curves2D[start], false),
                                          UseEnd(*loop.GetOrientedEdge(previous), *curves2D[previous], true));
        for (std::size_t k = 0; k < startRun; ++k)
            if (curves2D[(start + k) % n]) curves2D[(start + k) % n]->Move(by);
    }
    if (guessed) {
        // The guess may leave the whole loop a period off: it goes where its box is nearest the
        // middle of the surface's range, as the surface's patch is written over that range.
        MbRect box;
        for (std::size_t i = 0; i < n; ++i) {
            if (!curves2D[i]) continue;
            const MbCurve3D& curve = loop.GetOrientedEdge(i)->GetCurveEdge().GetCurve();
            for (int k = 0; k <= 8; ++k) {
                MbCartPoint uv;
                curves2D[i]->PointOn(curve.GetTMin() + (curve.GetTMax() - curve.GetTMin()) * k / 8, uv);
                box.Include(uv);
            }
        }
        const MbCartPoint centre(0.5 * (surface.GetUMin() + surface.GetUMax()),
                                 0.5 * (surface.GetVMin() + surface.GetVMax()));
        const MbVector by = PeriodsToward(surface, MbCartPoint(0.5 * (box.x1 + box.x2), 0.5 * (box.y1 + box.y2)), centre);
        for (const MbRef<MbCurve>& curve : curves2D)
            if (curve) curve->Move(by);
    }
    return true;
}

void IGESWriter::AddCoedge(const SurfaceResult& surface, const MbOrientedEdge& coedge, const MbCurve* curve2D,
                           CompositeCurveIGES& parameterCurves, CompositeCurveIGES& modelCurves,
                           bool& pcurves, bool backwards) {
    const MbCurveEdge& edge = coedge.GetCurveEdge();
    const MbCurve3D& curve = edge.GetCurve();
    // A pole has no model-space curve, so it gets no 2D curve either: readers pair a boundary's
    // model-space and 2D curves one by one, and Open CASCADE, given one 2D curve more, built all the
    // face's edge curves anew from the 2D ones to 1e-5, past the resolution, and the face no longer
    // sewed with its neighbours. Readers close the pole's side of the 2D loop themselves.
    if (edge.IsPole()) return;
    // Readers chain a boundary's model-space curves as they run and pair each with the 2D curve
    // in its place by their parameters: where the boundary has 2D curves, each model-space curve
    // runs the way the loop does (a circle paired the other way round is off by its diameter). The
    // edge's curve is written once each way, and the faces on either side of the edge use it so.
    // Without 2D curves, the edge's one curve serves both faces.
    const bool along = (coedge.IsAlongCurve() != backwards) || !(curve2D && pcurves);
    SSArray<BinaryObj>& written = along ? edgeCurves_ : reversedEdgeCurves_;
    const int32_t found = written.FindSorted(BinaryObj(0, &edge));
    std::size_t position = 0;
    if (found >= 0) {
        position = std::size_t(written[uint32_t(found)].value);
    } else {
        ModelCurve model;
        model.number = ExportCurve(curve, along, &model.range);
        position = modelCurves_.size();
        modelCurves_.push_back(model);
        uint32_t index;
        written.AddSorted(BinaryObj(int32_t(position), &edge), index);
    }
    const ModelCurve& model = modelCurves_[position];
    if (curve2D && pcurves)
        pcurves = AddParameterCurve(*curve2D, curve, surface, !along, &model.range, parameterCurves);
    // A boundary without one of its curves would leave the face open: the export is not whole.
    if (model.number > 0)
        modelCurves.members.Add(model.number);
    else
        failed_ = true;
}

bool IGESWriter::AddParameterCurve(const MbCurve& curve2D, const MbCurve3D& curve,
                                   const SurfaceResult& surface, bool reverse, const CurveRange* along,
                                   CompositeCurveIGES& parameterCurves) {
    const int number = WriteParameterNurbs(curve2D, curve.GetTMin(), curve.GetTMax(), surface.parameters,
                                           reverse, along, &surface);
    if (number > 0) parameterCurves.members.Add(number);
    return number > 0;
}

void IGESWriter::ExportClosedFace(const MbSurface& basis, SArray<long>& list) {
    const int colour = data_.ColorNumber(new ColorIGES(grey));
    ResetSurfaceTypes();
    MbCartPoint3D origin;
    MbVector3D axis;
    MbRef<MbCurve3D> m0, m1, h0, h1;
    if (basis.IsA() == st_TorusSurface) {
        const MbPlacement3D& place = static_cast<const MbTorusSurface&>(basis).GetPlacement();
        origin = place.GetOrigin();
        axis = place.GetAxisZ();
        if (place.IsLeft()) axis = -axis;
        m0 = IsolineV(basis, 0.0, basis.GetVMin(), basis.GetVMax());
        m1 = IsolineV(basis, Math::PI, basis.GetVMin(), basis.GetVMax());
        h0 = IsolineU(basis, 0.0, 0.0, Math::PI);
        h1 = IsolineU(basis, 0.0, Math::PI, Math::PI2);
    } else {
        const MbAxis3D& line = static_cast<const MbRevolutionSurface&>(basis).GetAxis();
        origin = line.GetOrigin();
        axis = line.GetAxisZ();
        const double v0 = basis.GetVMin(), u0 = basis.GetUMin();
        m0 = IsolineU(basis, v0, basis.GetUMin(), basis.GetUMax());
        m1 = IsolineU(basis, v0 + Math::PI, basis.GetUMin(), basis.GetUMax());
        h0 = IsolineV(basis, u0, v0, v0 + Math::PI);
        h1 = IsolineV(basis, u0, v0 + Math::PI, v0 + Math::PI2);
    }
    // Without its halves' curves the face is not in the file.
    if (!m0 || !m1 || !h0 || !h1) {
        failed_ = true;
        return;
    }
    CurveRange range;
    const int curves[4] = {ExportCurve(*m0, true, &range), ExportCurve(*m1, true), ExportCurve(*h0, true),
                           ExportCurve(*h1, true)};
    if (std::any_of(std::begin(curves), std::end(curves), [](int curve) { return curve <= 0; })) {
        failed_ = true;
        return;
    }
    MbVector3D unit = axis;
    unit.Normalize();
    const MbCartPoint3D end = origin + unit;
    LineSegIGES axisLine(origin.x, origin.y, origin.z, end.x, end.y, end.z);
    const int axisNumber = data_.WriteEntity(&IGESData::WriteLineSeg, &axisLine);
    // Each half turns its generatrix by half a turn: the rectangle [t0, t1] x [0, pi].
    const double t0 = range.t0, t1 = range.t1;
    const MbCartPoint corners[5] = {{t0, 0}, {t1, 0}, {t1, Math::PI}, {t0, Math::PI}, {t0, 0}};
    for (int half = 0; half < 2; ++half) {
        auto* revolution = new SurfaceOfRevolutionIGES();
        revolution->axis = axisNumber;
        revolution->generatrix = curves[half];
        revolution->endAngle = Math::PI2;
        const int surface = data_.WriteUnique(&IGESData::WriteSurfaceOfRevolution, revolution);
        CompositeCurveIGES parameterCurves, modelCurves;
        for (int i = 0; i < 4; ++i) {
            const MbLineSegment side(corners[i], corners[i + 1]);
            parameterCurves.members.Add(
                WriteParameterNurbs(side, side.GetTMin(), side.GetTMax(), MbMatrix(), false));
        }
        for (int curve : {curves[0], curves[1], curves[2 + half]}) modelCurves.members.Add(curve);
        modelCurves.status = DirectoryStatus(1, 1, 0, 0);
        CurveOnAParametricSurfaceIGES boundary;
        boundary.crtn = 1;
        boundary.surface = surface;
        boundary.parameterCurve = data_.WriteEntity(&IGESData::WriteCompositeCurve, &parameterCurves);
        boundary.modelCurve = data_.WriteEntity(&IGESData::WriteCompositeCurve, &modelCurves);
        boundary.preference = 1;
        TrimmedParametricSurfaceIGES trimmed(source_.ExportSubfigures());
        trimmed.surface = surface;
        trimmed.boundaries.Add(data_.WriteEntity(&IGESData::WriteCurveOnSurface, &boundary));
        trimmed.colour = colour;
        trimmed.matrix = lumpMatrix_;
        list.Add(data_.WriteEntity(&IGESData::WriteTrimmedSurface, &trimmed));
    }
}
