#pragma once

#include "hostapi/kernel/FaceParameterCurves.h"

#include <cstdint>

class MbCartPoint3D;
class MbCurve3D;
class MbFace;
class MbVertex;
class STEPConverter;
class STEPEdgeLoop;
class STEPFaceSurface;
class STEPOrientedEdge;

// Import: finishes the solids of the file once every record is built (edges on their faces'
// surfaces, shared-solid bounds, shell names); false when the user cancelled.
bool FinishReadSolids(STEPConverter& converter);
// Turns a face's loops, or the face, so that seen from the side the face points to its loops run
// anticlockwise around what they bound: files give one or the other the wrong way round, and the
// face's neighbours tell which; sideGiven: the face's side holds, and only loops turn.
void TakeLoopsSide(MbFace& face, bool sideGiven = false);
// Gives the edges of a face what the kernel needs of them on its surface; seamPlanes are those of
// the faces done before in the same file.
void RebuildFaceEdges(MbFace& face, std::vector<SeamPlane>& seamPlanes);
// The part of an edge's curve between its vertex points (a segment for a line); null when there
// is none. cutAtPass, where given, tells whether an end was moved in from the curve's point at its
// vertex to where the curve passes the vertex again.
MbCurve3D* TrimEdgeCurve(const MbCurve3D& curve, const MbCartPoint3D& first, const MbCartPoint3D& second,
                         bool sameVertex, bool* cutAtPass = nullptr);

// Export: the number of the VERTEX_POINT of a kernel vertex, made on first use.
int32_t ShareVertexPoint(STEPConverter& converter, MbVertex& vertex);
// Export of a cavity: the face, its loops and their edges written the other way round.
void ReverseFaceSurface(STEPFaceSurface& face, STEPConverter& converter);
void ReverseEdgeLoop(STEPEdgeLoop& loop, STEPConverter& converter);
void ReverseOrientedEdge(STEPOrientedEdge& edge);
