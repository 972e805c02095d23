// Surface mode: every face a trimmed surface (144) bounded by curves on the surface (142), each a
// model-space composite of the edges' curves and, where the kernel has them, a composite of
// parameter-space curves. Edge curves are written once per export and shared by their faces.

#include "solidport/iges_write/IGESWriter.h"

#include "hostapi/kernel/ExchangeGeometry.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbLine.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/platform/ExchangeSources.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/iges_write/BasicIGES.h"

namespace {

constexpr unsigned grey = ColorIGES::Rgb(128, 128, 128);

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
    // A face without its surface would be a trimmed surface of entity 0.
    if (surface.number <= 0) return 0;
    for (std::size_t i = 0; i < face.GetLoopsCount(); ++i) {
        const int boundary = ExportBoundary(face, surface, *face.GetLoop(i));
        if (boundary > 0) trimmed.boundaries.Add(boundary);
    }
    trimmed.surface = surface.number;
    trimmed.matrix = lumpMatrix_;
    return data_.WriteEntity(&IGESData::WriteTrimmedSurface, &trimmed);
}

int IGESWriter::ExportBoundary(const MbFace& face, const SurfaceResult& surface, const MbLoop& loop) {
    CompositeCurveIGES parameterCurves, modelCurves;
    bool pcurves = surface.pcurves;
    for (std::size_t i = 0; i < loop.GetEdgesCount(); ++i)
        AddCoedge(face, surface, *loop.GetOrientedEdge(i), parameterCurves, modelCurves, pcurves);
    if (parameterCurves.members.count == 0) pcurves = false;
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

void IGESWriter::AddCoedge(const MbFace& face, const SurfaceResult& surface, const MbOrientedEdge& coedge,
                           CompositeCurveIGES& parameterCurves, CompositeCurveIGES& modelCurves,
                           bool& pcurves) {
    const MbCurveEdge& edge = coedge.GetCurveEdge();
    const MbCurve3D& curve = edge.GetCurve();
    if (pcurves) {
        // The parameter-space composite runs along the loop, giving readers the seams and poles
        // exactly; a loop with a gap has none.
        const MbRef<MbCurve> curve2D = ParameterCurveOf(face, coedge, true, false);
        const int number = curve2D ? WriteParameterNurbs(*curve2D, curve.GetTMin(), curve.GetTMax(),
                                                         surface.parameters, !coedge.IsAlongCurve())
                                   : 0;
        if (number > 0)
            parameterCurves.members.Add(number);
        else
            pcurves = false;
    }
    if (edge.IsPole()) return;
    const int32_t found = objects_.FindSorted(BinaryObj(0, &edge));
    int number = 0;
    if (found >= 0) {
        number = objects_[uint32_t(found)].value;
    } else {
        number = ExportCurve(curve, true);
        uint32_t index;
        objects_.AddSorted(BinaryObj(number, &edge), index);
    }
    // A curve that could not be written is left out rather than entered as entity 0.
    if (number > 0) modelCurves.members.Add(number);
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
    if (!m0 || !m1 || !h0 || !h1) return;
    CurveRange range;
    const int curves[4] = {ExportCurve(*m0, true, &range), ExportCurve(*m1, true), ExportCurve(*h0, true),
                           ExportCurve(*h1, true)};
    for (int curve : curves)
        if (curve <= 0) return;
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
