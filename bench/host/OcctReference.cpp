// Open CASCADE doing the host program's model jobs as a program of its own, so that the host bench
// compares whole processes on both sides:
//   occt_reference info FILE.stp                        read, check and integrate every solid
//   occt_reference stl FILE.stp OUT.stl DEFLECTION ANGLE  read, mesh and write binary STL
// The deflection is in mm, the angle in degrees, as velmar convert takes them. Exit status 0 when
// the job was done, 1 otherwise.

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <GProp_GProps.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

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

} // namespace

int main(int argc, char** argv) {
    const bool info = argc == 3 && !std::strcmp(argv[1], "info");
    const bool stl = argc == 6 && !std::strcmp(argv[1], "stl");
    if (!info && !stl) {
        std::fprintf(stderr, "usage: occt_reference info FILE | stl FILE OUT DEFLECTION ANGLE\n");
        return 2;
    }
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    const TopoDS_Shape shape = Read(argv[2]);
    if (shape.IsNull()) return 1;
    return info ? Info(shape) : Stl(shape, argv[3], std::atof(argv[4]), std::atof(argv[5]));
}
