#include "hostapi/kernel/occt/OcctBridge.h"

#include "hostapi/kernel/occt/OcctMass.h"
#include "hostapi/kernel/occt/OcctShape.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>

namespace OcctBridge {
namespace {

// Open CASCADE reports through printers of its own; the host's output is not theirs.
void SilencePrinters() {
    static const bool silenced = [] {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        return true;
    }();
    (void)silenced;
}

// Runs a job on the converted solid, turning Open CASCADE's exceptions into failures.
template <class Job> bool WithShape(const MbSolid& solid, std::string* reason, Job job) {
    SilencePrinters();
    std::string why;
    OcctSolid shape;
    bool ok = false;
    if (MakeSolid(solid, shape, why)) {
        try {
            ok = job(shape, why);
        } catch (const Standard_Failure& failure) {
            why = std::string("Open CASCADE: ") + failure.GetMessageString();
        } catch (const std::exception& error) {
            why = error.what();
        }
    }
    if (!ok && reason) *reason = why;
    return ok;
}

} // namespace

bool CheckSolid(const MbSolid& solid, std::string* reason) {
    return WithShape(solid, reason, [](const OcctSolid& shape, std::string& why) {
        if (BRepCheck_Analyzer(shape.solid).IsValid()) return true;
        why = "the B-rep check fails";
        return false;
    });
}

bool MassProperties(const MbSolid& solid, double& volume, double& area) {
    return WithShape(solid, nullptr, [&](const OcctSolid& shape, std::string&) {
        ShapeMass(shape.solid, volume, area);
        return true;
    });
}

bool Triangulate(const MbSolid& solid, double deflection, double angle, MbGrid& grid) {
    return WithShape(solid, nullptr, [&](const OcctSolid& shape, std::string&) {
        BRepMesh_IncrementalMesh mesh(shape.solid, deflection, Standard_False, angle, Standard_False);
        if (!mesh.IsDone()) return false;
        for (const auto& [face, source, map] : shape.faces) {
            TopLoc_Location location;
            Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, location);
            if (tri.IsNull()) return false;
            const gp_Trsf& trsf = location.Transformation();
            const std::size_t base = grid.PointsCount();
            for (int i = 1; i <= tri->NbNodes(); ++i) {
                gp_Pnt p = tri->Node(i).Transformed(trsf);
                // The normal of our own face at the node's parameters.
                MbVector3D normal;
                if (tri->HasUVNodes()) {
                    gp_Pnt2d uv = tri->UVNode(i);
                    source->Normal((uv.X() - map.bu) / map.au, (uv.Y() - map.bv) / map.av, normal);
                }
                grid.AddPoint(MbCartPoint3D(p.X(), p.Y(), p.Z()), normal);
            }
            const bool reversed = face.Orientation() == TopAbs_REVERSED;
            for (int i = 1; i <= tri->NbTriangles(); ++i) {
                int n1, n2, n3;
                tri->Triangle(i).Get(n1, n2, n3);
                if (reversed) std::swap(n2, n3);
                grid.AddTriangle(base + n1 - 1, base + n2 - 1, base + n3 - 1);
            }
        }
        return true;
    });
}

} // namespace OcctBridge
