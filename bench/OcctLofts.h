#pragma once

// Solids made and written by Open CASCADE, for benches that read files of another writer: lofted
// B-spline solids, each through four ellipses turned and sized one from the next, B-spline side
// faces between plane caps; or mixed solids, boxes, cylinders, balls, cones, tori, revolutions,
// rounded boxes, boxes with holes cut and rounded tees of pipes, one kind after another. Both in
// rows of ten. Written as STEP, or as IGES (trimmed surfaces or manifold solid B-rep objects) by
// the file's extension.

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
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

// The count of mixed solids as one compound, each a little different from the one of its kind
// before; null when one fails.
inline TopoDS_Shape OcctMixedSolids(int count) {
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (int i = 0; i < count; ++i) {
        const double a = 1 + 0.1 * std::sin(i), b = 1 + 0.1 * std::cos(1.3 * i);
        const gp_Ax2 at(gp_Pnt(60.0 * (i % 10), 60.0 * (i / 10), 0), gp::DZ());
        TopoDS_Shape solid;
        switch (i % 9) {
        case 0:
            solid = BRepPrimAPI_MakeBox(at, 40 * a, 30 * b, 20).Shape();
            break;
        case 1:
            solid = BRepPrimAPI_MakeCylinder(at, 12 * a, 30 * b).Shape();
            break;
        case 2:
            solid = BRepPrimAPI_MakeSphere(at, 20 * a).Shape();
            break;
        case 3:
            solid = BRepPrimAPI_MakeCone(at, 15 * a, 5 * b, 30).Shape();
            break;
        case 4:
            solid = BRepPrimAPI_MakeTorus(at, 18 * a, 6 * b).Shape();
            break;
        case 5: {
            // A trapezium beside the axis, turned about it.
            BRepBuilderAPI_MakePolygon profile;
            const gp_Pnt o = at.Location();
            profile.Add(o.Translated(gp_Vec(8, 0, 0)));
            profile.Add(o.Translated(gp_Vec(20 * a, 0, 0)));
            profile.Add(o.Translated(gp_Vec(14 * a, 0, 25 * b)));
            profile.Add(o.Translated(gp_Vec(8, 0, 25 * b)));
            profile.Close();
            solid = BRepPrimAPI_MakeRevol(BRepBuilderAPI_MakeFace(profile.Wire()).Face(), at.Axis()).Shape();
            break;
        }
        case 6: {
            const TopoDS_Shape box = BRepPrimAPI_MakeBox(at, 36 * a, 30 * b, 24).Shape();
            BRepFilletAPI_MakeFillet fillet(box);
            for (TopExp_Explorer it(box, TopAbs_EDGE); it.More(); it.Next())
                fillet.Add(3 * a, TopoDS::Edge(it.Current()));
            fillet.Build();
            if (fillet.IsDone()) solid = fillet.Shape();
            break;
        }
        case 7: {
            const TopoDS_Shape box = BRepPrimAPI_MakeBox(at, 40 * a, 40 * b, 20).Shape();
            const gp_Ax2 axis(at.Location().Translated(gp_Vec(20 * a, 20 * b, -5)), gp::DZ());
            BRepAlgoAPI_Cut cut(box, BRepPrimAPI_MakeCylinder(axis, 8 * b, 30).Shape());
            if (cut.IsDone()) solid = cut.Shape();
            break;
        }
        default: {
            // A tee of two pipes, the branch rounded into the main: spline edges and faces.
            const gp_Ax2 branch(at.Location().Translated(gp_Vec(0, 0, 15)), gp::DX());
            BRepAlgoAPI_Fuse tee(BRepPrimAPI_MakeCylinder(at, 12 * a, 30).Shape(),
                                 BRepPrimAPI_MakeCylinder(branch, 7 * b, 25).Shape());
            if (!tee.IsDone()) break;
            BRepFilletAPI_MakeFillet fillet(tee.Shape());
            for (const TopoDS_Shape& edge : tee.SectionEdges()) fillet.Add(2 * b, TopoDS::Edge(edge));
            fillet.Build();
            if (fillet.IsDone()) solid = fillet.Shape();
        }
        }
        if (solid.IsNull()) return TopoDS_Shape();
        builder.Add(compound, solid);
    }
    return compound;
}

// Writes the shape to path: IGES for ".igs" (B-rep objects when brep), STEP otherwise.
inline bool WriteOcctShape(const TopoDS_Shape& shape, const std::string& path, bool brep) {
    if (shape.IsNull()) return false;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".igs") == 0) {
        IGESControl_Controller::Init();
        Interface_Static::SetIVal("write.iges.brep.mode", brep ? 1 : 0);
        IGESControl_Writer writer("MM", brep ? 1 : 0);
        return writer.AddShape(shape) && writer.Write(path.c_str());
    }
    STEPControl_Writer writer;
    return writer.Transfer(shape, STEPControl_AsIs) == IFSelect_RetDone &&
           writer.Write(path.c_str()) == IFSelect_RetDone;
}

// Writes the lofts to path as WriteOcctShape does.
inline bool WriteOcctLofts(int count, const std::string& path, bool brep) {
    return WriteOcctShape(OcctLofts(count), path, brep);
}
