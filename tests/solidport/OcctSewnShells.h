#pragma once

// Open CASCADE's reading of a surface model: its trimmed faces sewn into shells, as a second reader
// judges the files our writers make.
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>

// The shells the faces of a shape sew into at the tolerance. A closed face alone (a whole sphere)
// comes out of the sewing outside any shell: it is given a shell of its own.
inline TopoDS_Compound SewnShells(const TopoDS_Shape& shape, double tolerance) {
    BRepBuilderAPI_Sewing sewing(tolerance);
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) sewing.Add(it.Current());
    sewing.Perform();
    TopoDS_Compound shells;
    BRep_Builder builder;
    builder.MakeCompound(shells);
    for (TopExp_Explorer it(sewing.SewedShape(), TopAbs_SHELL); it.More(); it.Next())
        builder.Add(shells, it.Current());
    for (TopExp_Explorer it(sewing.SewedShape(), TopAbs_FACE, TopAbs_SHELL); it.More(); it.Next()) {
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        builder.Add(shell, it.Current());
        builder.Add(shells, shell);
    }
    return shells;
}
