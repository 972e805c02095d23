// Open CASCADE doing the host program's model jobs as a program of its own, so that the host bench
// compares whole processes on both sides:
//   occt_reference info FILE.stp                        read, check and integrate every solid
//   occt_reference stl FILE.stp OUT.stl DEFLECTION ANGLE  read, mesh and write binary STL
//   occt_reference lofts COUNT OUT.stp                   write COUNT lofted B-spline solids, a large
//                                                        part to convert
// The deflection is in mm, the angle in degrees, as velmar convert takes them. Exit status 0 when
// the job was done, 1 otherwise.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

TopoDS_Shape Read(const char* path) {
    STEPControl_Reader reader;
    if (reader.ReadFile(path) != IFSelect_RetDone) return {};
    reader.TransferRoots();
    return reader.OneShape();
}

// What velmar info reports of each solid: faces, edges, validity and volume.
int Info(const TopoDS_Shape& shape) {
    int body = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next(), ++body) {
        TopTools_IndexedMapOfShape faces, edges;
        TopExp::MapShapes(it.Current(), TopAbs_FACE, faces);
        TopExp::MapShapes(it.Current(), TopAbs_EDGE, edges);
        const bool valid = BRepCheck_Analyzer(it.Current()).IsValid();
        GProp_GProps volume;
        BRepGProp::VolumeProperties(it.Current(), volume);
        std::printf("%d %d %d %s %.9g\n", body, faces.Extent(), edges.Extent(), valid ? "yes" : "no",
                    volume.Mass());
    }
    return body > 0 ? 0 : 1;
}

int Stl(const TopoDS_Shape& shape, const char* out, double deflection, double angle) {
    BRepMesh_IncrementalMesh mesh(shape, deflection, Standard_False, angle * M_PI / 180, Standard_False);
    StlAPI_Writer writer;
    writer.ASCIIMode() = Standard_False;
    return mesh.IsDone() && writer.Write(shape, out) ? 0 : 1;
}

// Lofts through four ellipses each, turned and sized one from the next, in rows of ten: B-spline
// side faces between plane caps.
int Lofts(int count, const char* out) {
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
        if (!loft.IsDone()) return 1;
        builder.Add(compound, loft.Shape());
    }
    STEPControl_Writer writer;
    return writer.Transfer(compound, STEPControl_AsIs) == IFSelect_RetDone &&
                   writer.Write(out) == IFSelect_RetDone
               ? 0
               : 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool info = argc == 3 && !std::strcmp(argv[1], "info");
    const bool stl = argc == 6 && !std::strcmp(argv[1], "stl");
    const bool lofts = argc == 4 && !std::strcmp(argv[1], "lofts");
    if (!info && !stl && !lofts) {
        std::fprintf(stderr,
                     "usage: occt_reference info FILE | stl FILE OUT DEFLECTION ANGLE | lofts COUNT OUT\n");
        return 2;
    }
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    if (lofts) return Lofts(std::atoi(argv[2]), argv[3]);
    const TopoDS_Shape shape = Read(argv[2]);
    if (shape.IsNull()) return 1;
    return info ? Info(shape) : Stl(shape, argv[3], std::atof(argv[4]), std::atof(argv[5]));
}
