// Open CASCADE doing the host program's model jobs as a program of its own, so that the host bench
// compares whole processes on both sides:
//   occt_reference info FILE.stp|FILE.igs [ACCURACY]    read (an IGES file's faces sewn into solids),
//                                                        check and integrate every solid (a surface
//                                                        model's area) to the relative bound (1e-12)
//   occt_reference stl FILE.stp OUT.stl DEFLECTION ANGLE  read, mesh and write binary STL
//   occt_reference convert FILE OUT.stp|OUT.igs          read, check every solid and write STEP, or
//                                                        IGES trimmed surfaces
//   occt_reference lofts COUNT OUT.stp|OUT.igs [brep]    write COUNT lofted B-spline solids (IGES
//                                                        as trimmed surfaces, or B-rep objects)
//   occt_reference pcurves FILE.stp                      the 2D curves of the file's edges: how many,
//                                                        their poles in all, the most of one, their
//                                                        degrees, and the most any strays off its
//                                                        edge's pace (mm)
// The deflection is in mm, the angle in degrees, as velmar convert takes them. Exit status 0 when
// the job was done, 1 otherwise.

#include "bench/OcctLofts.h"
#include "tests/solidport/step_file/OcctStepSolids.h"

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

TopoDS_Shape Read(const char* path) {
    const std::size_t length = std::strlen(path);
    if (length > 4 && !std::strcmp(path + length - 4, ".igs")) {
        IGESControl_Reader reader;
        if (reader.ReadFile(path) != IFSelect_RetDone) return {};
        reader.TransferRoots();
        const TopoDS_Shape read = reader.OneShape();
        // Trimmed surfaces come as loose faces: sewn and made solids, as velmar's import does.
        BRepBuilderAPI_Sewing sewing;
        sewing.Add(read);
        sewing.Perform();
        TopoDS_Compound solids;
        BRep_Builder builder;
        builder.MakeCompound(solids);
        for (TopExp_Explorer it(sewing.SewedShape(), TopAbs_SHELL); it.More(); it.Next()) {
            BRepBuilderAPI_MakeSolid solid(TopoDS::Shell(it.Current()));
            if (solid.IsDone()) builder.Add(solids, solid.Solid());
        }
        for (TopExp_Explorer it(sewing.SewedShape(), TopAbs_SOLID); it.More(); it.Next())
            builder.Add(solids, it.Current());
        // Faces that no shell took, as one surface model.
        TopoDS_Shell loose;
        builder.MakeShell(loose);
        bool anyLoose = false;
        for (TopExp_Explorer it(sewing.SewedShape(), TopAbs_FACE, TopAbs_SHELL); it.More(); it.Next(), anyLoose = true)
            builder.Add(loose, it.Current());
        if (anyLoose) {
            TopoDS_Solid solid;
            builder.MakeSolid(solid);
            builder.Add(solid, loose);
            builder.Add(solids, solid);
        }
        return solids;
    }
    STEPControl_Reader reader;
    if (reader.ReadFile(path) != IFSelect_RetDone) return {};
    reader.TransferRoots();
    return reader.OneShape();
}

// What velmar info reports of each body: faces, edges, validity and the volume of a solid whose
// shells are closed, or the area of a surface model, integrated to the relative bound given.
int Info(const TopoDS_Shape& shape, double accuracy) {
    int body = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next(), ++body) {
        TopTools_IndexedMapOfShape faces, edges;
        TopExp::MapShapes(it.Current(), TopAbs_FACE, faces);
        TopExp::MapShapes(it.Current(), TopAbs_EDGE, edges);
        bool closed = true;
        for (TopExp_Explorer shells(it.Current(), TopAbs_SHELL); shells.More(); shells.Next())
            closed = closed && BRep_Tool::IsClosed(shells.Current());
        const bool valid = BRepCheck_Analyzer(it.Current()).IsValid();
        GProp_GProps mass;
        if (closed)
            BRepGProp::VolumeProperties(it.Current(), mass, accuracy, Standard_True);
        else
            BRepGProp::SurfaceProperties(it.Current(), mass, accuracy);
        std::printf("%d %d %d %s %s %.9g\n", body, faces.Extent(), edges.Extent(), valid ? "yes" : "no",
                    closed ? "volume" : "area", mass.Mass());
    }
    return body > 0 ? 0 : 1;
}

// What velmar convert does between two model formats: the check of every solid, then the writer.
int Convert(const TopoDS_Shape& shape, const char* out) {
    int invalid = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next())
        if (!BRepCheck_Analyzer(it.Current()).IsValid()) ++invalid;
    return WriteOcctShape(shape, out, false) && invalid == 0 ? 0 : 1;
}

int Stl(const TopoDS_Shape& shape, const char* out, double deflection, double angle) {
    BRepMesh_IncrementalMesh mesh(shape, deflection, Standard_False, angle * M_PI / 180, Standard_False);
    StlAPI_Writer writer;
    writer.ASCIIMode() = Standard_False;
    return mesh.IsDone() && writer.Write(shape, out) ? 0 : 1;
}

int PCurves(const char* path) {
    const std::vector<OcctPCurve> curves = OcctStepPCurves(path);
    std::map<int, int> degrees;
    int poles = 0, most = 0;
    double offPace = 0.0;
    for (const OcctPCurve& c : curves) {
        ++degrees[c.degree];
        poles += c.poles;
        most = std::max(most, c.poles);
        offPace = std::max(offPace, c.offPace);
    }
    std::printf("%zu 2D curves, %d poles, at most %d, off pace by %.2g, degrees", curves.size(), poles, most,
                offPace);
    for (const auto& [degree, count] : degrees) std::printf(" %d:%d", degree, count);
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool info = (argc == 3 || argc == 4) && !std::strcmp(argv[1], "info");
    const bool stl = argc == 6 && !std::strcmp(argv[1], "stl");
    const bool convert = argc == 4 && !std::strcmp(argv[1], "convert");
    const bool lofts = (argc == 4 || argc == 5) && !std::strcmp(argv[1], "lofts");
    const bool pcurves = argc == 3 && !std::strcmp(argv[1], "pcurves");
    if (!info && !stl && !convert && !lofts && !pcurves) {
        std::fprintf(
            stderr,
            "usage: occt_reference info FILE [ACCURACY] | stl FILE OUT DEFLECTION ANGLE | convert FILE OUT | "
            "lofts COUNT OUT [brep] | pcurves FILE.stp\n");
        return 2;
    }
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    if (pcurves) return PCurves(argv[2]);
    if (lofts)
        return WriteOcctLofts(std::atoi(argv[2]), argv[3], argc == 5 && !std::strcmp(argv[4], "brep")) ? 0
                                                                                                       : 1;
    const TopoDS_Shape shape = Read(argv[2]);
    if (shape.IsNull()) return 1;
    if (convert) return Convert(shape, argv[3]);
    return info ? Info(shape, argc == 4 ? std::atof(argv[3]) : 1.0e-12) : Stl(shape, argv[3], std::atof(argv[4]), std::atof(argv[5]));
}
