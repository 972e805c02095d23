#include "hostapi/kernel/occt/OcctBridge.h"

#include "hostapi/kernel/CurveOnSurface.h"
#include "hostapi/kernel/occt/OcctMass.h"
#include "hostapi/kernel/occt/OcctShape.h"

#include <BRepBndLib.hxx>
#include <BRepCheck_Status.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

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

thread_local KeptShapes* keptShapes = nullptr;

} // namespace

struct KeptShapes::Kept {
    struct Conversion {
        bool made = false;
        std::string why;
        OcctSolid shape;
    };
    std::map<const MbSolid*, Conversion> conversions;
};

KeptShapes::KeptShapes() : kept_(std::make_unique<Kept>()), outer_(keptShapes) {
    keptShapes = this;
}

KeptShapes::~KeptShapes() {
    keptShapes = outer_;
}

namespace {

// Runs a job on the converted solid, turning Open CASCADE's exceptions into failures. Only the
// conversion with tolerances is kept, as the check needs it.
template <class Job>
bool WithShape(const MbSolid& solid, std::string* reason, Job job, bool tolerances = true) {
    SilencePrinters();
    std::string why;
    OcctSolid own;
    OcctSolid* shape = &own;
    bool made = false;
    if (keptShapes && tolerances) {
        auto [at, added] = keptShapes->Conversions().conversions.try_emplace(&solid);
        if (added) at->second.made = MakeSolid(solid, at->second.shape, at->second.why, true);
        made = at->second.made;
        why = at->second.why;
        shape = &at->second.shape;
    } else {
        made = MakeSolid(solid, own, why, tolerances);
    }
    bool ok = false;
    if (made) {
        try {
            ok = job(*shape, why);
        } catch (const Standard_Failure& failure) {
            why = FailureText(failure);
        } catch (const std::exception& error) {
            why = error.what();
        }
    }
    if (!ok && reason) *reason = why;
    return ok;
}

} // namespace

namespace {

// What a fault of the B-rep check means for the part that has it, in words a user reads.
const char* CheckFaultMeaning(BRepCheck_Status status) {
    static const std::pair<BRepCheck_Status, const char*> meanings[] = {
        {BRepCheck_InvalidPointOnCurve, "a vertex lies off its curve"},
        {BRepCheck_InvalidPointOnCurveOnSurface, "a vertex lies off its curve on a face"},
        {BRepCheck_InvalidPointOnSurface, "a vertex lies off the surface"},
        {BRepCheck_No3DCurve, "it has no curve"},
        {BRepCheck_Multiple3DCurve, "it has more than one curve"},
        {BRepCheck_Invalid3DCurve, "its curve is invalid"},
        {BRepCheck_NoCurveOnSurface, "an edge lacks its curve on the face"},
        {BRepCheck_InvalidCurveOnSurface, "an edge's curve on the face strays from the edge"},
        {BRepCheck_InvalidCurveOnClosedSurface, "a seam's two curves on the closed surface disagree"},
        {BRepCheck_InvalidSameRangeFlag, "its curves do not run over one range"},
        {BRepCheck_InvalidSameParameterFlag, "its curves do not run at one pace"},
        {BRepCheck_InvalidDegeneratedFlag, "it is wrongly marked as collapsed to a point"},
        {BRepCheck_FreeEdge, "an edge borders only one face"},
        {BRepCheck_InvalidMultiConnexity, "an edge borders more than two faces"},
        {BRepCheck_InvalidRange, "its parameter range is invalid"},
        {BRepCheck_EmptyWire, "it has no edges"},
        {BRepCheck_RedundantEdge, "it holds an edge twice"},
        {BRepCheck_SelfIntersectingWire, "it crosses itself"},
        {BRepCheck_NoSurface, "it has no surface"},
        {BRepCheck_InvalidWire, "its edges do not join up in order"},
        {BRepCheck_RedundantWire, "it holds a loop twice"},
        {BRepCheck_IntersectingWires, "its loops cross each other"},
        {BRepCheck_InvalidImbricationOfWires, "its loops do not nest: a hole lies outside the outer loop"},
        {BRepCheck_EmptyShell, "it has no faces"},
        {BRepCheck_RedundantFace, "it holds a face twice"},
        {BRepCheck_InvalidImbricationOfShells, "its shells do not nest"},
        {BRepCheck_UnorientableShape, "its faces cannot all be turned to one side of the surface they bound"},
        {BRepCheck_NotClosed, "it is not closed: some edges border only one face"},
        {BRepCheck_NotConnected, "its faces are not all joined"},
        {BRepCheck_SubshapeNotInShape, "a part of it is missing"},
        {BRepCheck_BadOrientation, "it is turned the wrong way"},
        {BRepCheck_BadOrientationOfSubshape, "a part of it is turned the wrong way"},
        {BRepCheck_InvalidPolygonOnTriangulation, "its mesh polygon is invalid"},
        {BRepCheck_InvalidToleranceValue, "its tolerance is invalid"},
        {BRepCheck_EnclosedRegion, "it encloses a region apart from the rest"},
    };
    for (const auto& [known, meaning] : meanings)
        if (known == status) return meaning;
    return "the check could not be completed";
}

// The first fault the check found, from the solid down to its vertices: the kind of part and
// what is wrong with it.
std::string FirstCheckFault(const BRepCheck_Analyzer& analyzer, const TopoDS_Shape& solid) {
    static const std::pair<TopAbs_ShapeEnum, const char*> kinds[] = {
        {TopAbs_SOLID, "solid"}, {TopAbs_SHELL, "shell"}, {TopAbs_FACE, "face"},
        {TopAbs_WIRE, "loop"},   {TopAbs_EDGE, "edge"},   {TopAbs_VERTEX, "vertex"}};
    const auto fault = [](const BRepCheck_ListOfStatus& statuses) -> const char* {
        for (const BRepCheck_Status status : statuses)
            if (status != BRepCheck_NoError) return CheckFaultMeaning(status);
        return nullptr;
    };
    for (const auto& [kind, name] : kinds)
        for (TopExp_Explorer part(solid, kind); part.More(); part.Next()) {
            const Handle(BRepCheck_Result) result = analyzer.Result(part.Current());
            if (result.IsNull()) continue;
            // Its own faults, then those found in the context of the shapes around it.
            const char* meaning = fault(result->Status());
            for (result->InitContextIterator(); !meaning && result->MoreShapeInContext();
                 result->NextShapeInContext())
                meaning = fault(result->StatusOnShape());
            if (meaning) return std::string(name) + ": " + meaning;
        }
    return "part the check does not name";
}

double FixedRuleVolume(const TopoDS_Shape& solid) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(solid, props, Standard_True);
    return props.Mass();
}

// A surface model's faces each cover an area on the side their loops bound: a face whose loops run
// against its sense covers a negative one, which no other check of an open shell need find. The
// fixed rule tells the sign.
bool BoundedOnItsSide(const OcctSolid& shape, std::string& why) {
    for (const OcctFace& face : shape.faces) {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(face.face, props);
        if (!(props.Mass() < 0.0)) continue;
        why = "a face is bounded on the wrong side of its loops: its area is negative";
        return false;
    }
    return true;
}

bool PassesCheck(const OcctSolid& shape, std::string& why) {
    const BRepCheck_Analyzer analyzer(shape.solid);
    if (analyzer.IsValid()) return true;
    why = "the B-rep check fails on a " + FirstCheckFault(analyzer, shape.solid);
    return false;
}

} // namespace

bool CheckSolid(const MbSolid& solid, std::string* reason) {
    return WithShape(solid, reason, PassesCheck);
}

bool CheckSurfaceModel(const MbSolid& solid, std::string* reason, double* area) {
    return WithShape(solid, reason, [&](const OcctSolid& shape, std::string& why) {
        if (area) {
            double volume = 0;
            try {
                ShapeMass(shape.solid, volume, area);
            } catch (const Standard_Failure&) {
            }
        }
        // In a solid the check wants its shells closed.
        for (TopExp_Explorer shell(shape.solid, TopAbs_SHELL); shell.More(); shell.Next()) {
            const BRepCheck_Analyzer analyzer(shell.Current());
            if (analyzer.IsValid()) continue;
            why = "the B-rep check fails on a " + FirstCheckFault(analyzer, shell.Current());
            return false;
        }
        if (!BoundedOnItsSide(shape, why)) return false;
        // The integration of the whole may find what the fixed rule's sign of each face hides.
        if (area && *area < 0.0) {
            why = "its faces are bounded on the wrong side of their loops: its area is negative";
            return false;
        }
        return true;
    });
}

bool CheckAndMeasure(const MbSolid& solid, std::string* reason, double& volume, double* area) {
    return WithShape(solid, reason, [&](const OcctSolid& shape, std::string& why) {
        // A solid whose integration fails is still checked, as it is on its own.
        try {
            ShapeMass(shape.solid, volume, area);
        } catch (const Standard_Failure&) {
        }
        return PassesCheck(shape, why);
    });
}

bool RoughVolume(const MbSolid& solid, double& volume) {
    return WithShape(
        solid, nullptr,
        [&](const OcctSolid& shape, std::string&) {
            volume = FixedRuleVolume(shape.solid);
            return true;
        },
        false);
}

bool CheckAndRoughVolume(const MbSolid& solid, std::string* reason, double& volume) {
    return WithShape(solid, reason, [&](const OcctSolid& shape, std::string& why) {
        try {
            volume = FixedRuleVolume(shape.solid);
        } catch (const Standard_Failure&) {
        }
        return PassesCheck(shape, why);
    });
}

bool MassProperties(const MbSolid& solid, double& volume, double& area) {
    return WithShape(solid, nullptr, [&](const OcctSolid& shape, std::string&) {
        ShapeMass(shape.solid, volume, &area);
        return true;
    });
}

bool IsInsideOut(const MbSolid& solid) {
    // A ray through a face's inner point needs no edge tolerances measured against the planes,
    // which would cost nine tenths of an import.
    return WithShape(
        solid, nullptr,
        [](const OcctSolid& shape, std::string&) {
            BRepClass3d_SolidClassifier classifier(shape.solid);
            classifier.PerformInfinitePoint(Precision::Confusion());
            return classifier.State() == TopAbs_IN;
        },
        false);
}

std::vector<int> EnclosingSolids(const std::vector<const MbSolid*>& solids) {
    SilencePrinters();
    const std::size_t n = solids.size();
    std::vector<int> parent(n, -1);
    struct Part {
        OcctSolid shape;
        Bnd_Box box;
        std::vector<gp_Pnt> points;
        std::unique_ptr<BRepClass3d_SolidClassifier> classifier;
    };
    std::vector<std::unique_ptr<Part>> parts(n);
    for (std::size_t i = 0; i < n; ++i) {
        const MbFaceShell* shell = solids[i]->GetShell();
        if (!shell || !shell->IsClosed()) continue;
        auto part = std::make_unique<Part>();
        std::string why;
        if (!MakeSolid(*solids[i], part->shape, why)) continue;
        try {
            // The tight box: the rough one of a torus reaches well beyond it, past the wall of a
            // body the torus lies just inside.
            BRepBndLib::AddOptimal(part->shape.solid, part->box, false, false);
        } catch (const Standard_Failure&) {
            continue;
        }
        RPArray<MbVertex> vertices(0, 16);
        shell->GetVerticesArray(vertices);
        for (std::uint32_t k = 0; k < vertices.count; ++k) {
            const MbCartPoint3D& p = vertices[k]->GetCartPoint();
            part->points.emplace_back(p.x, p.y, p.z);
        }
        RPArray<MbCurveEdge> edges(0, 16);
        shell->GetEdgesArray(edges);
        for (std::uint32_t k = 0; k < edges.count; ++k) {
            const MbCurve3D& curve = edges[k]->GetCurve();
            MbCartPoint3D p;
            curve.PointOn((curve.GetTMin() + curve.GetTMax()) * 0.5, p);
            part->points.emplace_back(p.x, p.y, p.z);
        }
        if (!part->box.IsVoid()) parts[i] = std::move(part);
    }
    // Whether the box of a lies within that of b.
    auto within = [](const Bnd_Box& a, const Bnd_Box& b) {
        double a0[3], a1[3], b0[3], b1[3];
        a.Get(a0[0], a0[1], a0[2], a1[0], a1[1], a1[2]);
        b.Get(b0[0], b0[1], b0[2], b1[0], b1[1], b1[2]);
        for (int d = 0; d < 3; ++d)
            if (a0[d] < b0[d] || a1[d] > b1[d]) return false;
        return true;
    };
    // Whether a lies inside b: all its points strictly inside.
    auto inside = [&](Part& a, Part& b) {
        if (!within(a.box, b.box)) return false;
        try {
            if (!b.classifier) b.classifier = std::make_unique<BRepClass3d_SolidClassifier>(b.shape.solid);
            for (const gp_Pnt& p : a.points) {
                b.classifier->Perform(p, Precision::Confusion());
                if (b.classifier->State() != TopAbs_IN) return false;
            }
            return !a.points.empty();
        } catch (const Standard_Failure&) {
        }
        return false;
    };
    std::vector<std::vector<std::size_t>> around(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (i != j && parts[i] && parts[j] && inside(*parts[i], *parts[j])) around[i].push_back(j);
    // The innermost of those around a solid is the one that most others are around.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j : around[i])
            if (parent[i] < 0 || around[j].size() > around[std::size_t(parent[i])].size()) parent[i] = int(j);
    return parent;
}

namespace {

// The caller's cancel as Open CASCADE's user break, which its mesher asks between its stages.
class CancelIndicator : public Message_ProgressIndicator {
public:
    explicit CancelIndicator(const std::function<bool()>& cancelled) : cancelled_(cancelled) {}
    Standard_Boolean UserBreak() override { return cancelled_ && cancelled_(); }
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {}

private:
    const std::function<bool()>& cancelled_;
};

} // namespace

bool Triangulate(const MbSolid& solid, double deflection, double angle, MbGrid& grid,
                 const std::function<bool()>& cancelled, const std::function<void()>& faceMeshed) {
    return WithShape(solid, nullptr, [&](const OcctSolid& shape, std::string&) {
        // A deflection far beyond a face's size takes the edges round an apex down to a point or two,
        // and the mesher leaves that face bare: the deflection is held to a tenth of the solid's
        // size, where the angle shapes the mesh rather than the deflection anyway.
        Bnd_Box box;
        BRepBndLib::Add(shape.solid, box);
        IMeshTools_Parameters parameters;
        parameters.Deflection =
            box.IsVoid() ? deflection : std::min(deflection, std::sqrt(box.SquareExtent()) / 10);
        parameters.Angle = angle;
        // Delabella's triangulation keeps the deflections and the triangle count of the default one
        // at a third of its cost on curved faces, where the nodes are many.
        parameters.MeshAlgo = IMeshTools_MeshAlgoType_Delabella;
        Handle(CancelIndicator) indicator = new CancelIndicator(cancelled);
        // Face by face: a face meshed after its neighbours takes their divisions of the edges it
        // shares with them, so the mesh stays closed, while a face that cannot be meshed is given up
        // at once. Meshed with the whole solid, such a face is retried against its neighbours'
        // finer edge divisions at a cost that grows steeply with their nodes (minutes for a face of
        // a helical spring).
        for (const auto& [face, source, map] : shape.faces) {
            BRepMesh_IncrementalMesh mesh(face, parameters, indicator->Start());
            if (!mesh.IsDone() || (cancelled && cancelled())) return false;
            TopLoc_Location location;
            if (BRep_Tool::Triangulation(face, location).IsNull()) return false;
            if (faceMeshed) faceMeshed();
        }
        // The grid takes the whole mesh at once, and each face gives its triangulation back as soon
        // as the grid has it: a large solid's mesh is held once, not twice over.
        std::size_t nodes = 0, facets = 0;
        for (const auto& [face, source, map] : shape.faces) {
            TopLoc_Location location;
            const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(face, location);
            nodes += std::size_t(tri->NbNodes());
            facets += std::size_t(tri->NbTriangles());
        }
        grid.Reserve(nodes, facets);
        for (const auto& [face, source, map] : shape.faces) {
            TopLoc_Location location;
            const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, location);
            const gp_Trsf& trsf = location.Transformation();
            std::vector<MbCartPoint3D> points(std::size_t(tri->NbNodes()));
            std::vector<MbVector3D> normals(points.size());
            // At a pole or an apex the surface's normal depends on the way the point is reached: a
            // node there, shared by triangles all round it, takes the mean of their normals.
            std::vector<bool> singular(points.size(), false);
            for (int i = 1; i <= tri->NbNodes(); ++i) {
                const gp_Pnt p = tri->Node(i).Transformed(trsf);
                points[i - 1] = MbCartPoint3D(p.X(), p.Y(), p.Z());
                // The normal of our own face at the node's parameters.
                if (tri->HasUVNodes()) {
                    const gp_Pnt2d uv = tri->UVNode(i);
                    const MbCartPoint own = map.Back(uv);
                    source->Normal(own.x, own.y, normals[i - 1]);
                    singular[i - 1] = IsPoleAt(source->GetSurface(), own.x, own.y);
                }
            }
            const bool reversed = face.Orientation() == TopAbs_REVERSED;
            std::vector<MbVector3D> around(points.size());
            std::vector<std::array<int, 3>> triangles(std::size_t(tri->NbTriangles()));
            for (int i = 1; i <= tri->NbTriangles(); ++i) {
                auto& [n1, n2, n3] = triangles[std::size_t(i - 1)];
                tri->Triangle(i).Get(n1, n2, n3);
                if (reversed) std::swap(n2, n3);
                const MbVector3D side = (points[n2 - 1] - points[n1 - 1]) | (points[n3 - 1] - points[n1 - 1]);
                for (const int n : {n1, n2, n3})
                    if (singular[n - 1]) around[n - 1] += side;
            }
            const std::size_t base = grid.PointsCount();
            for (std::size_t i = 0; i < points.size(); ++i)
                grid.AddPoint(points[i], singular[i] && around[i].Normalize() ? around[i] : normals[i]);
            for (const auto& [n1, n2, n3] : triangles)
                grid.AddTriangle(base + n1 - 1, base + n2 - 1, base + n3 - 1);
            BRepTools::Clean(face);
        }
        return true;
    });
}

} // namespace OcctBridge
