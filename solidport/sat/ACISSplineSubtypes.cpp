/*
 * Picks the subtype record of a spline surface, on import by keyword and on export by geometry.
 * The reader compares the current token with a table and lets the constructor of the matching
 * class read the fields. The writer's side looks at the type of the owner's kernel surface and at
 * how much of it the face uses. Both ways return a new record that points back to its owner and
 * that the caller has to delete.
 */
#include "solidport/sat/ACISSplineSubtypes.h"

#include "hostapi/kernel/MbSurface.h"
#include "solidport/sat/ACISBlendSurface.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISExactsur.h"
#include "solidport/sat/ACISIntCurve.h"
#include "solidport/sat/ACISPipesur.h"
#include "solidport/sat/ACISRotsur.h"
#include "solidport/sat/ACISSkinsur.h"
#include "solidport/sat/ACISSurface.h"
#include "solidport/sat/ACISTapersur.h"
#include "solidport/sat/ACISVertexBlend.h"

namespace {

struct SubtypeClass {
    ACISWord keyword;
    ACISSplSur* (*read)(ACISConverter&, ACISSpline&);
};

// Gives every constructor the same plain function signature, so that the table can hold pointers
// to them.
template <class Subtype> ACISSplSur* Read(ACISConverter& converter, ACISSpline& owner) {
    return new Subtype(converter, owner);
}

// Compared with the whole token, in this order.
const SubtypeClass subtypeClasses[] = {
    {ACISWord::exactsur, Read<ACISExactsur>},
    {ACISWord::rotsur, Read<ACISRotsur>},
    {ACISWord::offsur, Read<ACISOffsur>},
    {ACISWord::skinsur, Read<ACISSkinsur>},
    {ACISWord::sumsur, Read<ACISSumsur>},
    {ACISWord::pipesur, Read<ACISPipesur>},
    {ACISWord::lawsur, Read<ACISLawsur>},
    {ACISWord::sweepsur, Read<ACISSweepsur>},
    {ACISWord::netsur, Read<ACISNetsur>},
    {ACISWord::subsur, Read<ACISSubsur>},
    {ACISWord::tubesur, Read<ACISTubesur>},
    {ACISWord::tapersur, Read<ACISTapersur>},
    {ACISWord::edgetapersur, Read<ACISEdgeTapersur>},
    {ACISWord::ruledtapersur, Read<ACISRuledTapersur>},
    {ACISWord::swepttapersur, Read<ACISSweptTapersur>},
    {ACISWord::orthosur, Read<ACISOrthoTapersur>},
    {ACISWord::shadowtapersur, Read<ACISShadowTapersur>},
    {ACISWord::rbblnsur, Read<ACISRBBlendsur>},
    {ACISWord::varblendsplsur, Read<ACISVarBlendsur>},
    {ACISWord::crvcrvblndsur, Read<ACISCrvCrvVarBlendsur>},
    {ACISWord::crvsrfblndsur, Read<ACISCrvSrfVarBlendsur>},
    {ACISWord::srfsrfblndsur, Read<ACISSrfSrfVarBlendsur>},
    {ACISWord::sfcvfreeblndsur, Read<ACISSfCvFreeBlendsur>},
    {ACISWord::vertexblendsur, Read<ACISVblsurf>},
    {ACISWord::offsetvbsur, Read<ACISVbloffsurf>},
};

// Spline records inside subtypes (offset bases, taper and skin surfaces) nest by recursion.
constexpr int kMaxNesting = 16;
// One count for the whole program, not one per converter, because nested reads come back through
// ReadSplineSubtype and must add to the same depth.
int nesting = 0;

} // namespace

ACISSplSur* ReadSplineSubtype(ACISConverter& converter, ACISSpline& owner) {
    for (const SubtypeClass& subtypeClass : subtypeClasses) {
        if (!converter.TokenIs(subtypeClass.keyword)) continue;
        // Made only after a keyword matches, so unknown keywords cost no depth. It lives until the
        // constructor has returned, which is the time in which nested spline records can re-enter.
        NestedRead nested(converter, nesting, kMaxNesting);
        return nested ? subtypeClass.read(converter, owner) : nullptr;
    }
    return nullptr;
}

// An open kernel surface is never covered. For a closed one the lengths are compared, not the
// ends: with a kernel range of 0 to 6.28, a face from 1 to 7.28 covers it and a face from 0 to
// 3.14 does not.
bool CoversFullU(const MbSurface& face, const MbSurface& kernel) {
    return kernel.IsUClosed() &&
           (kernel.GetUMax() - kernel.GetUMin()) - (face.GetUMax() - face.GetUMin()) < Math3D::paramRegion;
}

bool CoversFullV(const MbSurface& face, const MbSurface& kernel) {
    return kernel.IsVClosed() &&
           (kernel.GetVMax() - kernel.GetVMin()) - (face.GetVMax() - face.GetVMin()) < Math3D::paramRegion;
}

// Needs both surfaces set in the owner, since they are dereferenced without a check.
ACISSplSur* MakeSplineSubtype(ACISSpline& owner) {
    const MbSurface& face = *owner.faceSurface;
    const MbSurface& kernel = *owner.surface;
    switch (kernel.IsA()) {
    case st_ExtrusionSurface:
        return new ACISSumsur(owner);
    case st_RevolutionSurface:
        // One covered direction is enough to turn a revolution surface into an exactsur.
        if (!CoversFullU(face, kernel) && !CoversFullV(face, kernel)) return new ACISRotsur(owner);
        break;
    case st_ExpansionSurface:
        // Here both directions must be covered before the surface falls back to exactsur; with one
        // covered it stays a sumsur.
        if (!(CoversFullU(face, kernel) && CoversFullV(face, kernel))) return new ACISSumsur(owner);
        break;
    default:
        break;
    }
    return new ACISExactsur(owner);
}
