#pragma once

// The heavy algorithms of the kernel, done by Open CASCADE behind our own types: B-rep validity,
// mass properties and triangulation of solids. Every call converts the solid to an Open CASCADE
// shape (analytic geometry exactly, with the 2D curves of the oriented edges where present),
// catches Open CASCADE's exceptions and reports failure by its result.

#include "hostapi/kernel/MbGrid.h"
#include "hostapi/kernel/MbSolid.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OcctBridge {

// While one lives on a thread, each solid is converted once there and its shape serves the calls
// that follow: for a run that checks solids and then meshes them. The solids must neither change
// nor be freed while it lives.
class KeptShapes {
public:
    KeptShapes();
    ~KeptShapes();
    KeptShapes(const KeptShapes&) = delete;
    KeptShapes& operator=(const KeptShapes&) = delete;

    struct Kept;
    Kept& Conversions() { return *kept_; }

private:
    std::unique_ptr<Kept> kept_;
    KeptShapes* outer_;
};

// Whether the solid converts and passes Open CASCADE's B-rep check; a reason otherwise.
bool CheckSolid(const MbSolid& solid, std::string* reason = nullptr);

// Whether a body whose shell is open (a surface model) converts, its shells pass the B-rep check,
// taken shell by shell, where an open shell is no fault, and each of its faces covers an area on
// the side its loops bound (none negative); a reason otherwise. Unless area is null, it is set
// whenever the body converts.
bool CheckSurfaceModel(const MbSolid& solid, std::string* reason, double* area);

// CheckSolid and MassProperties on one conversion of the solid: the check's result; the volume
// and, unless area is null, the area are set whenever the solid converts, valid or not.
bool CheckAndMeasure(const MbSolid& solid, std::string* reason, double& volume, double* area);

// The volume of the solid by a fixed integration rule, enough for its sign (the way its shells
// point) at a fraction of the cost; false when it does not convert.
bool RoughVolume(const MbSolid& solid, double& volume);

// CheckSolid and RoughVolume on one conversion of the solid: whether it is valid and which way its
// shells point, without the cost of measuring it.
bool CheckAndRoughVolume(const MbSolid& solid, std::string* reason, double& volume);

// Volume and area of the solid; false when it does not convert.
bool MassProperties(const MbSolid& solid, double& volume, double& area);

// Whether the solid's closed shell faces inward: a point far outside it classifies as inside
// (a ray from a face point crosses the shell an odd number of times). False also when it does
// not convert.
bool IsInsideOut(const MbSolid& solid);

// For each solid of the list whose shell is closed and faces outward, the innermost other such
// solid that encloses it (its index), or -1: one inside which its vertices and the middles of its
// edges all lie, none on the boundary (a shell that touches another is not inside it). Solids
// that do not convert, or whose shells are open, neither enclose nor are enclosed.
std::vector<int> EnclosingSolids(const std::vector<const MbSolid*>& solids);

// Triangulates the solid with a linear deflection (mm) and an angular one (radians) into one
// grid, face by face, telling faceMeshed after each; false when it does not convert, when a face
// does not mesh, or when cancelled (asked between faces and within a face's work) says so.
bool Triangulate(const MbSolid& solid, double deflection, double angle, MbGrid& grid,
                 const std::function<bool()>& cancelled = {}, const std::function<void()>& faceMeshed = {});

} // namespace OcctBridge
