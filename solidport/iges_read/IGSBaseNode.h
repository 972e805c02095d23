#pragma once

// The build nodes of IGES import: one per converted entity, built from the last to the first so
// that the root node, which stands first, gathers the unclaimed faces into solids last. A node
// builds the nodes it refers to on demand; each keeps its result, so it is built once.

#include "shared/containers/PArray.h"
#include "solidport/frame/PseudoObj.h"

class GConverter;
class IfBasicIGES;
class MbCurve;
class MbCurve3D;
class MbFace;
class MbMatrix3D;
class MbSolid;
class MbSurface;

enum IGSNodeKind : std::int32_t {
    nodeNone = -1,
    nodeSurface = 0,
    nodeSpaceCurve = 1,
    nodeTrimmedSurface = 2,
    nodeCurveOnSurface = 3,
    nodeContour = 4,
    nodeSubfigure = 5,
    nodeSolid = 6,
};

// The root node (no entity) and the base of every node.
class IGSBaseNode : public PseudoObj {
public:
    explicit IGSBaseNode(IfBasicIGES* entity) : entity(entity) {}
    // Assembles the trimmed faces and the surfaces no other node claimed into solids.
    void CreateModel(GConverter& converter) override;

    // The placement of the entity's transformation matrix, composed with the matrices that matrix
    // names in turn; false when the entity has none.
    static bool ReadEntityMatrix(IfBasicIGES* entity, MbMatrix3D& m);
    // The same matrix for geometry already in millimetres: its translation taken from the file's
    // units to them.
    static bool ReadModelMatrix(const GConverter& converter, IfBasicIGES* entity, MbMatrix3D& m);
    // The node of a referenced entity, built on demand; null when the entity has no node.
    static IGSBaseNode* Built(GConverter& converter, IfBasicIGES* record);

    IfBasicIGES* entity;
    // The node's place in the converter's record list.
    std::int32_t index = 0;
};

// How far a model-space curve may stray from its image in a surface's parameters.
constexpr double kOntoSurfaceTolerance = 1.0e-6;

// The widest gap in a file's loops that the stitching of its faces makes up for.
constexpr double kWidestLoopGap = 0.01;

// Millimetres per length unit of the file. Curve nodes keep the file's lengths, in which their
// curves may also serve as curves in a surface's parameters; surfaces, and the curves, edges and
// vertices of faces, are made in millimetres, for the kernel's tolerances are lengths in them.
double FileUnit(const GConverter& converter);
// How far apart, in millimetres, points of the file may lie and still be one: its resolution, and
// no less than kOntoSurfaceTolerance.
double ModelTolerance(const GConverter& converter);
// The same in the file's units.
double FileTolerance(const GConverter& converter);

// The most significant digits the converter's file writes its reals with (0 when it is not an IGES
// file's): curves, surfaces and vertices its numbers mean to meet lie as far apart as they leave.
std::int32_t FileDigits(const GConverter& converter);

// The projection of a curve onto a surface on the side of a seam where another 2D curve of its
// edge lies, from that one's end where the curve starts, moved by whole periods to lie where that
// one does; null where the curve does not project. A point of the curve within apart of a seam is
// on it (the faces of its edge meet within that).
MbCurve* ProjectedBeside(const MbSurface& surface, const MbCurve& beside, const MbCurve3D& curve,
                         double apart);

// Whether an entity's parameter range [low, high] cuts a part off the range [from, to] of the
// spline it is given on; low and high are first brought within that range. An empty or reversed
// range, or one that is the whole to within the parameter tolerance, cuts nothing.
bool CutsRange(double& low, double& high, double from, double to);

// Releases the kernel objects of a list of counted items and empties it.
template <class T> void ReleaseAll(PArray<T>& list) {
    for (std::uint32_t i = 0; i < list.count; ++i) list[i]->Release();
    list.count = 0;
}

// Stitches the faces of a solid of trimmed faces and turns them so that they agree: the file gives
// a face no side of its own. Faces whose surfaces slip against the file's curves (FileSlip) meet
// their neighbours only within that slip.
void JoinFaces(MbSolid& solid, double slip = 0.0);

// The most any surface of the converter's file slips against the curves the writer put on it.
double FileSlip(const GConverter& converter);

// A bare face's one loop: the four sides of the surface's parameter rectangle.
void AddParamBoxLoop(MbFace& face);
