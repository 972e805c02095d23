#pragma once

// Conversion of our geometry and solids to Open CASCADE (included only inside the bridge).
//
// Open CASCADE's parametrisations differ from ours by a linear map, which the conversions return
// with the geometry: a curve parameter s = alpha t + beta (alpha > 0), surface parameters
// u' = au u + bu and v' = av v + bv. Edges take their ranges and 2D curves through these maps, so
// the shapes are exact and their 2D and 3D curves agree.
//
// The kinds are converted through the tables in OcctShape.cpp, one row per type code, to Open
// CASCADE's own geometry. A kind without a row (or one whose converter declines, as for axes Open
// CASCADE cannot express) is evaluated through OcctCurveOf / OcctSurfaceOf, exactly, with our
// parametrisation. A native form for a new kind is a row there and its converter in a file of its
// own.

#include "hostapi/kernel/MbCurve.h"
#include "hostapi/kernel/MbCurve3D.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/MbSurface.h"

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>

#include <string>
#include <vector>

namespace OcctBridge {

struct OcctCurve {
    Handle(Geom_Curve) curve;
    double alpha = 1.0, beta = 0.0; // Open CASCADE parameter = alpha t + beta
};

struct OcctSurface {
    Handle(Geom_Surface) surface;
    double au = 1.0, bu = 0.0, av = 1.0, bv = 0.0; // (u', v') = (au u + bu, av v + bv)
    // Open CASCADE's u runs along our v and its v along our u: (u', v') = (au v + bu, av u + bv).
    // Its normal is then the opposite of ours.
    bool swapped = false;

    gp_Pnt2d Map(const MbCartPoint& p) const {
        return swapped ? gp_Pnt2d(au * p.y + bu, av * p.x + bv) : gp_Pnt2d(au * p.x + bu, av * p.y + bv);
    }
    gp_Vec2d MapVector(const MbVector& v) const {
        return swapped ? gp_Vec2d(au * v.y, av * v.x) : gp_Vec2d(au * v.x, av * v.y);
    }
    MbCartPoint Back(const gp_Pnt2d& p) const {
        const double u = (p.X() - bu) / au, v = (p.Y() - bv) / av;
        return swapped ? MbCartPoint(v, u) : MbCartPoint(u, v);
    }
};

using CurveConverter = bool (*)(const MbCurve3D&, OcctCurve&);
using SurfaceConverter = bool (*)(const MbSurface&, OcctSurface&);

// Both always give a counterpart (a native one where a table row converts the kind).
OcctCurve MakeCurve(const MbCurve3D& curve);
OcctSurface MakeSurface(const MbSurface& surface);
// The 2D curve of an edge on a face, in Open CASCADE's parameters of both; s0 and s1 are the
// edge's range.
Handle(Geom2d_Curve) MakeCurve2D(const MbCurve& curve, const OcctCurve& edgeMap, const OcctSurface& faceMap,
                                 double s0, double s1);

// A face, the face it came from and the map of its surface's parameters.
struct OcctFace {
    TopoDS_Face face;
    const MbFace* source;
    OcctSurface map;
};

struct OcctSolid {
    TopoDS_Solid solid;
    std::vector<OcctFace> faces;
};

// Converts a solid; false with a reason when a kind has no conversion or the data is inconsistent.
// tolerances: each edge on a plane takes the distance its curve keeps off the plane, as the check
// wants it; a volume alone does not depend on the tolerances, and the search costs.
bool MakeSolid(const MbSolid& solid, OcctSolid& out, std::string& reason, bool tolerances = true);

// What an exception of Open CASCADE says: its text, or its kind where it has none.
std::string FailureText(const Standard_Failure& failure);

} // namespace OcctBridge
