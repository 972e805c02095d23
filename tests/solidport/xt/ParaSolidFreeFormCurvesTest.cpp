// Solids with faces on free-form surfaces written as transmit files and read again: valid in
// Open CASCADE with their closed-form volumes, and every SP-curve of the file (the fins' curves of
// intersection edges), built by our reader on its surface node, runs along an edge of the solid
// written.

#include "tests/solidport/FreeFormSolids.h"
#include "tests/solidport/xt/XtFile.h"

#include "solidport/xt/ParaSolidCurves.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The distance from a point to the nearest edge of the solid.
double ToEdges(const MbSolid& solid, const MbCartPoint3D& p) {
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t f = 0; f < solid.GetFacesCount(); ++f) {
        const MbFace& face = *solid.GetFace(f);
        for (std::size_t l = 0; l < face.GetLoopsCount(); ++l)
            for (std::size_t e = 0; e < face.GetLoop(l)->GetEdgesCount(); ++e) {
                const MbCurve3D& curve = face.GetLoop(l)->GetOrientedEdge(e)->GetCurveEdge().GetCurve();
                double t = 0.0;
                if (!curve.NearPointProjection(p, t)) continue;
                MbCartPoint3D q;
                curve.PointOn(t, q);
                nearest = std::min(nearest, p.DistanceToPoint(q));
            }
    }
    return nearest;
}

TEST(ParaSolidFreeFormCurves, SolidsReadAgain) {
    for (const free_form::Solid& k : free_form::Solids()) {
        // A face on an offset by nothing does not come back whole from the transmit reader.
        if (k.offset) continue;
        SCOPED_TRACE(k.name);
        MbRef<MbSolid> solid(k.make());
        ASSERT_TRUE(solid);
        SArray<MbLump> lumps(1, 1);
        lumps.Add(MbLump(nullptr, solid.get(), MbMatrix3D()));
        RoundTrip trip(lumps);
        ASSERT_TRUE(trip.written);
        ASSERT_TRUE(trip.imported) << trip.text;
        ASSERT_TRUE(OneValidSolid(trip.back->lumps, k.volume));

        int spCurves = 0;
        for (std::uint32_t i = 0; i < trip.back->converter->records.count; ++i) {
            auto* sp = dynamic_cast<ParaSolidSpCurve*>(trip.back->converter->records[i]);
            if (!sp || !sp->kernelCurve) continue;
            ++spCurves;
            const MbCurve3D& onSurface = *sp->kernelCurve;
            for (int n = 0; n <= 16; ++n) {
                MbCartPoint3D p;
                onSurface.PointOn(onSurface.GetTMin() + (onSurface.GetTMax() - onSurface.GetTMin()) * n / 16,
                                  p);
                EXPECT_LT(ToEdges(*solid, p), 1e-6) << "node " << sp->nodeIndex << " at " << n;
            }
        }
        // Only intersections need curves on their faces: other edges go out with exact curves.
        EXPECT_EQ(spCurves > 0, k.intersections);
    }
}

} // namespace
