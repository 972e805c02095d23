#pragma once

// IGES export: the caller's solids written as trimmed surfaces (surface mode) or as manifold
// solid B-rep objects, with subfigure definitions and instances for solids placed by several
// lumps. Everything an export keeps lives in its writer, so exports do not share state.

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbMatrix.h"
#include "hostapi/kernel/MbNurbs.h"
#include "hostapi/kernel/MbNurbs3D.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "solidport/frame/BinaryObj.h"
#include "solidport/iges_write/IGESData.h"

#include <string>
#include <vector>

class CompositeCurveIGES;
class IExportContext;
class IFileNameSource;
class IProgressIndicator;
class MbArc;
class MbCartPoint3D;
class MbVector3D;
class MbCurve3D;
class MbCurveEdge;
class MbFace;
class MbFaceShell;
class MbLoop;
class MbOrientedEdge;
class MbSolid;
class MbSurface;

class I_IGESWriter {
public:
    virtual int WriteHeader(double maxCoordinate, const std::string& author) = 0;
    virtual void WriteLump(const MbLump& lump, const std::string& progressText) = 0;
    virtual bool Terminate() = 0;

protected:
    ~I_IGESWriter() = default;
};

class IGESWriter final : public I_IGESWriter {
public:
    IGESWriter(IFileNameSource& source, IProgressIndicator* progress, IWIGES& handle);

    int WriteHeader(double maxCoordinate, const std::string& author) override;
    void WriteLump(const MbLump& lump, const std::string& progressText) override;
    // Ends the file; false when it is not a complete, valid file.
    bool Terminate() override;
    // The user cancelled, or a solid could not be written whole.
    bool Cancelled() const { return cancelled_; }
    bool Failed() const { return failed_; }

private:
    // The parameter range of a curve as written; angular for an arc (100), which runs by its angle.
    // A curve written as a spline keeps it, and whether it runs against its edge.
    struct CurveRange {
        double t0 = 0.0, t1 = 1.0;
        bool angular = false;
        MbRef<MbNurbs3D> spline;
        bool reversed = false;
    };

    // The kernel surface converted into an IGES surface, with the map from the kernel's
    // parameters to the IGES surface's.
    struct SurfaceResult {
        int number = 0;
        const MbSurface* kernel = nullptr; // the face's surface, of the kernel's 2D curves
        MbMatrix parameters;
        MbRef<MbSplineSurface> spline; // the surface written as a spline (128); null for the others
        bool pcurves = false;   // parameter-space curves can be carried over
        bool sameNormal = true; // the IGES surface's natural normal is the kernel's
    };

    bool Step();
    void ResetSurfaceTypes() { surfaceType_ = basisType_ = 0; }

    // Surface mode.
    void ExportSurfaceSolid(const MbSolid& solid, SArray<long>& list, const std::string& progressText);
    int ExportTrimmedFace(const MbFace& face);
    int ExportBoundary(const MbFace& face, const SurfaceResult& surface, const MbLoop& loop, bool outer);
    // The coedge's curves added to the boundary's composites: its 2D curve (where given) and its
    // edge's curve, both run the way the loop runs; a pole adds neither.
    void AddCoedge(const SurfaceResult& surface, const MbOrientedEdge& coedge, const MbCurve* curve2D,
                   CompositeCurveIGES& parameterCurves, CompositeCurveIGES& modelCurves, bool& pcurves,
                   bool backwards);
    // The 2D curve of an edge's curve added to a parameter-space composite; false when it has no
    // NURBS form.
    bool AddParameterCurve(const MbCurve& curve2D, const MbCurve3D& curve, const SurfaceResult& surface,
                           bool reverse, const CurveRange* along, CompositeCurveIGES& parameterCurves);
    void ExportClosedFace(const MbSurface& basis, SArray<long>& list);

    // B-rep mode.
    int ExportBRepSolid(const MbSolid& solid, const std::string& progressText);
    int ExportShell(const MbFaceShell& shell, const std::string& progressText);
    int ExportVertexList(const MbFaceShell& shell);
    int ExportEdgeList(const MbFaceShell& shell, int vertexList);
    int ExportFace(const MbFace& face, int vertexList, int edgeList, bool& sameNormal);
    int ExportLoop(const MbFace& face, const SurfaceResult& surface, const MbLoop& loop, int vertexList,
                   int edgeList);

    // Geometry.
    SurfaceResult ExportSurface(const MbFace& face);
    int ExportCurve(const MbCurve3D& curve, bool sense, CurveRange* range = nullptr);
    // A surface of revolution about the axis through origin, of the generatrix (taken over) over
    // the whole turn; withTypes keeps the current surface types for its comparison.
    int ExportRevolution(const MbCartPoint3D& origin, const MbVector3D& axis, MbCurve3D* generatrix,
                         CurveRange& range, bool withTypes);
    // The 2D curve of a coedge on its face's surface, running along the edge's 3D curve: the
    // coedge's own (with ownCurve), the one an intersection-curve edge carries, or on a plane the
    // edge curve's image (with planeImage); null where there is none, and readers project the
    // edge's curve themselves.
    static MbRef<MbCurve> ParameterCurveOf(const MbFace& face, const MbOrientedEdge& coedge, bool ownCurve,
                                           bool planeImage);
    // The image of a coedge's edge curve on its face's surface, running along the curve: the
    // kernel's projection, or where the curve is straight in the surface's parameters the exact
    // line; null for a pole or a curve that does not project.
    static MbRef<MbCurve> ProjectedCurveOf(const MbFace& face, const MbOrientedEdge& coedge);
    // The loop's coedges that have no 2D curve given the images of their edge curves, each moved
    // by whole periods to join the 2D curve of a neighbour; false when one does not project. With
    // polesFree, poles without a 2D curve are passed over (a B-rep loop passes their vertex).
    static bool JoinProjections(const MbFace& face, const MbLoop& loop, std::vector<MbRef<MbCurve>>& curves2D,
                                bool polesFree = false);
    // The 2D curve over the edge curve's range [t1, t2], mapped into the IGES surface's
    // parameters, written as a planar 126 over [0, 1], or with the parameters of the edge curve
    // written along it: then, on the written surface on, the lighter of the curve's form (one far
    // larger than that curve's spline fitted again) and its fit at the written curve's pace
    // (PacedCurveOf); 0 when it has no NURBS form.
    int WriteParameterNurbs(const MbCurve& curve, double t1, double t2, const MbMatrix& parameters,
                            bool reverse, const CurveRange* along = nullptr,
                            const SurfaceResult* on = nullptr);
    // A 2D curve in the written surface's parameters over the range of the space curve written
    // along it (against it, with against), as STEP's are made light: fitted at the written curve's
    // pace by PacedImageOf, each span within a fraction of the 2D curves' gap of the curve's points
    // on the written surface, and checked there. Null where that fit does not hold.
    static MbNurbs* PacedCurveOf(const MbNurbs& curve, const SurfaceResult& surface, const CurveRange& along,
                                 bool against);
    // The arc over [t1, t2] as a spline run by its angle, within 3e-11 of its radius.
    bool FitArc(const MbArc& arc, double t1, double t2, MbNurbs& result);

    IFileNameSource& source_;
    IProgressIndicator* progress_;
    IGESData& data_;
    SSArray<BinaryObj> objects_; // solid -> its 308
    // Surface mode: the model-space curves written, each with its parameter range; an edge's
    // position among them for its curve written along it and against it.
    struct ModelCurve {
        int number = 0;
        CurveRange range;
    };
    std::vector<ModelCurve> modelCurves_;
    SSArray<BinaryObj> edgeCurves_, reversedEdgeCurves_;
    int partCounter_ = 0;
    int surfaceType_ = 0, basisType_ = 0;
    // The placement every top entity of the lump carries when subfigures are not written.
    int lumpMatrix_ = 0;
    // Kernel vertices and edges of the shell being written, by their 1-based list positions.
    SSArray<BinaryObj> vertexTable_, edgeTable_;
    // The parameter ranges of the shell's edge curves as written, by list position.
    std::vector<CurveRange> edgeRanges_;
    bool cancelled_ = false;
    bool failed_ = false;
};

// Writes the lumps to the file the source names. False, and no file left behind, when the list
// is empty, the file cannot be written, the user cancels or a solid cannot be written whole.
bool WriteIGESFile(IFileNameSource& source, SArray<MbLump>& lumps, IProgressIndicator* progress,
                   IExportContext* context, IGESClock clock = IGESClock::System());
