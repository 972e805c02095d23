// The 2D curves of edges on free-form faces and of seams in STEP export, judged by Open CASCADE:
// its reader takes every solid as valid and of the closed-form volume, and every PCURVE of the
// file, read by its own geometry conversion, runs on its basis surface along the curve_3d of its
// SURFACE_CURVE at the same parameters; each SEAM_CURVE has two PCURVEs on one surface, apart in
// the surface's parameters. Our own import of the file gives the same volumes, as it does for
// cylinders that Open CASCADE writes in their rational B-spline form.

#include "tests/solidport/FreeFormSolids.h"
#include "tests/solidport/step_model/StepExport.h"
#include "tests/solidport/step_model/StepImport.h"

#include "hostapi/kernel/occt/OcctBridge.h"
#include "tests/solidport/step_file/OcctStepSolids.h"

#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_BSplineSurface.hxx>
#include <StepGeom_Pcurve.hxx>
#include <StepGeom_SeamCurve.hxx>
#include <StepGeom_SurfaceCurve.hxx>
#include <StepRepr_DefinitionalRepresentation.hxx>
#include <StepRepr_RepresentationItem.hxx>
#include <StepToGeom.hxx>

#include <gtest/gtest.h>

namespace {

struct Curves {
    int onSplines = 0; // PCURVEs on B-spline surfaces
    int seams = 0;
};

// Every PCURVE of the file against the curve_3d of its SURFACE_CURVE, at 17 points.
Curves CheckFileCurves(const std::string& path) {
    Curves found;
    STEPControl_Reader reader;
    EXPECT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    const Handle(StepData_StepModel) model = reader.StepModel();
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        const auto onSurfaces = Handle(StepGeom_SurfaceCurve)::DownCast(model->Value(i));
        if (onSurfaces.IsNull()) continue;
        const Handle(Geom_Curve) space = StepToGeom::MakeCurve(onSurfaces->Curve3d());
        EXPECT_FALSE(space.IsNull()) << "#" << i;
        if (space.IsNull()) continue;
        const bool seam = onSurfaces->IsKind(STANDARD_TYPE(StepGeom_SeamCurve));
        std::vector<gp_Pnt2d> middles;
        Handle(StepGeom_Surface) seamSurface;
        for (Standard_Integer k = 1; k <= onSurfaces->NbAssociatedGeometry(); ++k) {
            const Handle(StepGeom_Pcurve) pcurve = onSurfaces->AssociatedGeometryValue(k).Pcurve();
            if (pcurve.IsNull()) continue;
            const Handle(Geom_Surface) surface = StepToGeom::MakeSurface(pcurve->BasisSurface());
            const Handle(StepRepr_DefinitionalRepresentation) definition = pcurve->ReferenceToCurve();
            const Handle(Geom2d_Curve) plane =
                definition.IsNull() || definition->NbItems() < 1
                    ? Handle(Geom2d_Curve)()
                    : StepToGeom::MakeCurve2d(Handle(StepGeom_Curve)::DownCast(definition->ItemsValue(1)));
            EXPECT_FALSE(surface.IsNull() || plane.IsNull()) << "#" << i;
            if (surface.IsNull() || plane.IsNull()) continue;
            if (pcurve->BasisSurface()->IsKind(STANDARD_TYPE(StepGeom_BSplineSurface))) ++found.onSplines;
            if (seam && seamSurface.IsNull()) seamSurface = pcurve->BasisSurface();
            if (seam) {
                EXPECT_EQ(pcurve->BasisSurface(), seamSurface) << "#" << i;
            }
            const double s0 = plane->FirstParameter(), s1 = plane->LastParameter();
            double gap = 0.0;
            for (int n = 0; n <= 16; ++n) {
                const double s = s0 + (s1 - s0) * n / 16;
                const gp_Pnt2d uv = plane->Value(s);
                gap = std::max(gap, surface->Value(uv.X(), uv.Y()).Distance(space->Value(s)));
            }
            EXPECT_LT(gap, 1e-6) << "#" << i << " pcurve " << k;
            middles.push_back(plane->Value(0.5 * (s0 + s1)));
        }
        if (!seam) continue;
        ++found.seams;
        EXPECT_EQ(middles.size(), 2u) << "#" << i;
        if (middles.size() == 2) {
            EXPECT_GT(middles[0].Distance(middles[1]), 1e-3) << "#" << i;
        }
    }
    return found;
}

TEST(StepFreeFormCurves, SolidsRead) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    for (const free_form::Solid& k : free_form::Solids()) {
        SCOPED_TRACE(k.name);
        MbRef<MbSolid> solid(k.make());
        ASSERT_TRUE(solid);
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*solid, volume, area));
        ASSERT_NEAR(volume, k.volume, 1e-6 * k.volume);

        StepExport e("freeform");
        e.Add(solid.get());
        ASSERT_TRUE(e.Export());
        std::vector<double> occt;
        std::size_t invalid = 0;
        ASSERT_TRUE(OcctStepVolumes(e.path, occt, &invalid));
        EXPECT_EQ(invalid, 0u);
        ASSERT_EQ(occt.size(), 1u);
        EXPECT_NEAR(occt[0], k.volume, 1e-6 * k.volume);

        const Curves curves = CheckFileCurves(e.path);
        EXPECT_EQ(curves.seams > 0, k.seams);
        // Spline edges on spline faces have their 2D curves there; so have lines and conics (the
        // rounded box's), which readers would otherwise find by a search of the spline.
        if (k.splineEdges) EXPECT_GT(curves.onSplines, 0);

        StepImport back(e.path);
        EXPECT_TRUE(back.ok) << back.LogText();
        ASSERT_EQ(back.lumps.count, 1u);
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(*back.lumps[0].solid, &reason)) << reason;
        ASSERT_TRUE(OcctBridge::MassProperties(*back.lumps[0].solid, volume, area));
        EXPECT_NEAR(std::abs(volume), k.volume, 1e-6 * k.volume);
    }
}

// Cylinders that Open CASCADE writes in their rational B-spline form (sides and rims alike): ours
// read the file and keep the volume of the cylinder.
TEST(StepFreeFormCurves, RationalSplineCylindersFromOpenCascade) {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    for (const double r : {5.0, 7.5}) {
        const double h = 37.0;
        SCOPED_TRACE(r);
        const TopoDS_Shape cylinder =
            BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeCylinder(r, h).Shape()).Shape();
        TempStepFile file("", "spline_cylinder");
        STEPControl_Writer writer;
        ASSERT_EQ(writer.Transfer(cylinder, STEPControl_AsIs), IFSelect_RetDone);
        ASSERT_EQ(writer.Write(file.path.c_str()), IFSelect_RetDone);
        StepImport import(file.path);
        EXPECT_TRUE(import.ok) << import.LogText();
        ASSERT_EQ(import.lumps.count, 1u);
        std::string reason;
        EXPECT_TRUE(OcctBridge::CheckSolid(*import.lumps[0].solid, &reason)) << reason;
        double volume = 0, area = 0;
        ASSERT_TRUE(OcctBridge::MassProperties(*import.lumps[0].solid, volume, area));
        EXPECT_NEAR(std::abs(volume), M_PI * r * r * h, 1e-6 * M_PI * r * r * h);
        EXPECT_NEAR(area, 2 * M_PI * r * (r + h), 1e-6 * 2 * M_PI * r * (r + h));
    }
}

} // namespace
