/*
 * Builds half of a cylinder directly from kernel vertices, edges and faces, in three variants that
 * differ only in the surface under the round face. Each solid goes through the Open CASCADE check
 * and the mass calculation, and the results are printed beside the expected volume.
 */
#include "SatFile.h"
#include "hostapi/kernel/MbElementarySurface.h"
#include "hostapi/kernel/MbEllipse3D.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbSweptSurface.h"
#include "hostapi/kernel/MbLine3D.h"
#include "hostapi/kernel/occt/OcctBridge.h"
namespace {
MbPlacement3D Placed() { return MbPlacement3D(MbCartPoint3D(1, -2, 3), MbVector3D(0, 1, 1), MbVector3D(1, 0, 0)); }
MbFace* Face(MbSurface& surface, bool sense, std::initializer_list<std::pair<MbCurveEdge*, bool>> edges) {
    auto* loop = new MbLoop();
    // The list order is the order of travel round the loop; false runs an edge from its end vertex
    // to its begin vertex.
    for (const auto& [edge, orientation] : edges) loop->AddEdge(*new MbOrientedEdge(*edge, orientation));
    auto* face = new MbFace(surface, sense);
    face->AddLoop(*loop);
    return face;
}
MbSolid* HalfCylinder(int variant) {
    const double r = 5, h = 12;
    const MbPlacement3D frame(Placed().origin, Placed().axisZ, Placed().axisX);
    const MbCartPoint3D& o = frame.origin;
    const MbVector3D &x = frame.axisX, &y = frame.axisY, &z = frame.axisZ;
    const MbCartPoint3D pa0 = o + x * r, pb0 = o - x * r, pa1 = pa0 + z * h, pb1 = pb0 + z * h;
    auto *a0 = new MbVertex(pa0), *b0 = new MbVertex(pb0), *a1 = new MbVertex(pa1), *b1 = new MbVertex(pb1);
    auto* bottomArc = new MbCurveEdge(*a0, *b0, *new MbArc3D(MbPlacement3D(o, z, x), r, Math::PI), true);
    auto* topArc = new MbCurveEdge(*a1, *b1, *new MbArc3D(MbPlacement3D(o + z * h, z, x), r, Math::PI), true);
    auto* bottomLine = new MbCurveEdge(*b0, *a0, *new MbLineSegment3D(pb0, pa0), true);
    auto* topLine = new MbCurveEdge(*b1, *a1, *new MbLineSegment3D(pb1, pa1), true);
    auto* sideA = new MbCurveEdge(*a0, *a1, *new MbLineSegment3D(pa0, pa1), true);
    auto* sideB = new MbCurveEdge(*b0, *b1, *new MbLineSegment3D(pb0, pb1), true);
    // Variants 0 and 2 revolve the same side line, run up or down. Reversing it turns the surface
    // normal, so the face sense below turns with it.
    MbSurface* round = variant == 1 ? (MbSurface*)new MbCylinderSurface(r, h, frame) : variant == 0 ? new MbRevolutionSurface(MbLineSegment3D(pa0, pa1), o, z, Math::PI, false) : new MbRevolutionSurface(MbLineSegment3D(pa1, pa0), o, z, Math::PI, false);
    auto* shell = new MbFaceShell();
    // The loop runs a0, b0, b1, a1, a0. Every edge of the shell serves two faces, once in each
    // direction.
    shell->AddFace(*Face(*round, variant != 0, {{bottomArc, true}, {sideB, true}, {topArc, false}, {sideA, false}}));
    // The points give the normal x × -y = -z, out of the bottom.
    shell->AddFace(*Face(*new MbPlane(o, o + x, o - y), true, {{bottomLine, false}, {bottomArc, false}}));
    shell->AddFace(*Face(*new MbPlane(o + z * h, pa1, pa1 + y), true, {{topLine, true}, {topArc, true}}));
    shell->AddFace(*Face(*new MbPlane(o, pa0, o + z), true,
                         {{bottomLine, true}, {sideA, true}, {topLine, false}, {sideB, false}}));
    shell->SetClosed(true);
    return new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true));
}
}
TEST(Dbg, X) {
  for (int v : {0, 1, 2}) {
    MbSolid* s = HalfCylinder(v); s->AddRef();
    std::string reason; bool ok = OcctBridge::CheckSolid(*s, &reason);
    double vol=0, area=0; OcctBridge::MassProperties(*s, vol, area);
    // The expected volume, about 471.24, repeats r = 5 and h = 12 from HalfCylinder.
    printf("variant %d ok %d %s vol %g area %g expect %g\n", v, ok, reason.c_str(), vol, area, M_PI*25*12/2);
    s->Release();
  }
}
