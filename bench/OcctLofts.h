#pragma once

// Lofted B-spline solids made and written by Open CASCADE, for benches that read files of another
// writer: each loft runs through four ellipses turned and sized one from the next, in rows of ten,
// B-spline side faces between plane caps. Written as STEP, or as IGES (trimmed surfaces or
// manifold solid B-rep objects) by the file's extension.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRep_Builder.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>

#include <cmath>
#include <string>

// The count of lofts as one compound; null when a loft fails.
inline TopoDS_Shape OcctLofts(int count) {
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (int i = 0; i < count; ++i) {
        BRepOffsetAPI_ThruSections loft(Standard_True, Standard_False);
        const gp_Pnt base(60.0 * (i % 10), 60.0 * (i / 10), 0);
        for (int k = 0; k < 4; ++k) {
            const double turn = 0.3 * k + 0.01 * i, major = 20 + 3 * std::sin(i + k),
                         minor = 8 + 2 * std::cos(i * 0.7 + k);
            const gp_Ax2 axes(base.Translated(gp_Vec(2 * std::sin(i + 2 * k), 0, 15.0 * k)), gp::DZ(),
                              gp_Dir(std::cos(turn), std::sin(turn), 0));
            loft.AddWire(
                BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Elips(axes, major, minor)).Edge()).Wire());
        }
        loft.Build();
        if (!loft.IsDone()) return TopoDS_Shape();
        builder.Add(compound, loft.Shape());
    }
    return compound;
}

// Writes the lofts to path: IGES for ".igs" (B-rep objects when brep), STEP otherwise.
inline bool WriteOcctLofts(int count, const std::string& path, bool brep) {
    const TopoDS_Shape lofts = OcctLofts(count);
    if (lofts.IsNull()) return false;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".igs") == 0) {
        IGESControl_Controller::Init();
        Interface_Static::SetIVal("write.iges.brep.mode", brep ? 1 : 0);
        IGESControl_Writer writer("MM", brep ? 1 : 0);
        return writer.AddShape(lofts) && writer.Write(path.c_str());
    }
    STEPControl_Writer writer;
    return writer.Transfer(lofts, STEPControl_AsIs) == IFSelect_RetDone &&
           writer.Write(path.c_str()) == IFSelect_RetDone;
}
