#include "solidport/iges_read/IGSIfManifoldSolidBRepIGES.h"

#include "hostapi/kernel/MbCurveEdge.h"
#include "hostapi/kernel/MbFace.h"
#include "hostapi/kernel/MbFaceShell.h"
#include "hostapi/kernel/MbMatrix3D.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/kernel/ShellOrientation.h"
#include "solidport/frame/GConverter.h"
#include "solidport/iges_read/IGESRecords.h"
#include "solidport/iges_read/IGSSpaceCurve.h"
#include "solidport/iges_read/IGSSurface.h"
#include "solidport/step_model/STEPTopology.h"

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

// The part of an edge's curve between its vertices; a closed curve that starts at the edge's one
// vertex is the edge whole.
MbCurve3D* EdgeCurve(const MbCurve3D& curve, const MbVertex& start, const MbVertex& end) {
    if (&start == &end && curve.IsClosed()) {
        MbCartPoint3D p;
        curve.PointOn(curve.GetTMin(), p);
        if (p.DistanceToPoint(start.GetCartPoint()) < kOntoSurfaceTolerance) return curve.Duplicate();
    }
    return TrimEdgeCurve(curve, start.GetCartPoint(), end.GetCartPoint(), &start == &end);
}

// Builds the topology of one object: vertices and edges by list and 1-based index, made once and
// shared by every loop that names them. Whatever the file names but does not give is counted lost.
class BRepBuilder {
public:
    explicit BRepBuilder(GConverter& converter) : converter_(converter) {}

    // The faces of a shell (514) into the solid's shell; sense false turns them all.
    void AddShell(IfBasicIGES* record, bool sense, MbFaceShell& into) {
        auto* shell = dynamic_cast<IfShellIGES*>(record);
        if (!shell) {
            ++lost;
            return;
        }
        for (std::int32_t i = 0; i < shell->GetFACECount(); ++i) {
            // OF: the face runs with its surface's normal.
            const bool along = i < shell->GetOFCount() ? shell->GetOF(i) != 0 : true;
            if (MbFace* face = Face(shell->GetFACE(i), along == sense))
                into.AddFace(*face);
            else
                ++lost;
        }
    }

    std::size_t lost = 0;

private:
    using Key = std::pair<IfBasicIGES*, std::int32_t>;

    MbFace* Face(IfBasicIGES* record, bool along) {
        auto* entity = dynamic_cast<IfFaceIGES*>(record);
        if (!entity) return nullptr;
        auto* base = dynamic_cast<IGSSurface*>(IGSBaseNode::Built(converter_, entity->GetSURF()));
        if (!base || !base->surface) return nullptr;
        auto* face = new MbFace(*base->surface, along == base->sameSense);
        // Loops run about the surface's normal: on a face against it the other way about the face's.
        for (std::int32_t i = 0; i < entity->GetLOOPCount(); ++i)
            if (MbLoop* loop = Loop(entity->GetLOOP(i))) {
                if (!along) loop->Reverse();
                face->AddLoop(*loop);
            }
        return face;
    }

    MbLoop* Loop(IfBasicIGES* record) {
        auto* entity = dynamic_cast<IfLoopIGES*>(record);
        const std::int32_t n = entity ? entity->GetTYPECount() : 0;
        if (!entity || entity->GetEDGECount() != n || entity->GetNDXCount() != n ||
            entity->GetOFCount() != n) {
            ++lost;
            return nullptr;
        }
        auto* loop = new MbLoop;
        for (std::int32_t i = 0; i < n; ++i) {
            // A vertex in a loop is a pole, whose edge of no length the face gets with its 2D curves.
            if (entity->GetTYPE(i) != 0) continue;
            MbCurveEdge* edge = Edge(entity->GetEDGE(i), entity->GetNDX(i));
            if (edge)
                loop->AddEdge(*new MbOrientedEdge(*edge, entity->GetOF(i) != 0));
            else
                ++lost;
        }
        if (loop->GetEdgesCount() == 0) {
            delete loop;
            return nullptr;
        }
        return loop;
    }

    // Edge n of an edge list: the part of its curve from its start vertex to its terminal vertex.
    MbCurveEdge* Edge(IfBasicIGES* record, std::int32_t n) {
        const Key key(record, n);
        if (auto found = edges_.find(key); found != edges_.end()) return found->second.get();
        MbRef<MbCurveEdge>& made = edges_[key];
        auto* list = dynamic_cast<IfEdgeListIGES*>(record);
        const std::int32_t k = n - 1;
        if (!list || k < 0 || k >= list->GetCURVCount() || list->GetSVPCount() != list->GetCURVCount() ||
            list->GetSVCount() != list->GetCURVCount() || list->GetTVPCount() != list->GetCURVCount() ||
            list->GetTVCount() != list->GetCURVCount())
            return nullptr;
        PArray<MbCurve3D> curves{1, 1, false};
        CurvesOf(IGSBaseNode::Built(converter_, list->GetCURV(k)), curves);
        MbVertex* start = Vertex(list->GetSVP(k), list->GetSV(k));
        MbVertex* end = Vertex(list->GetTVP(k), list->GetTV(k));
        if (curves.count == 1 && start && end)
            if (MbCurve3D* curve = EdgeCurve(*curves[0], *start, *end))
                made = MbRef<MbCurveEdge>(new MbCurveEdge(*start, *end, *curve, true));
        ReleaseAll(curves);
        return made.get();
    }

    // Vertex n of a vertex list.
    MbVertex* Vertex(IfBasicIGES* record, std::int32_t n) {
        const Key key(record, n);
        if (auto found = vertices_.find(key); found != vertices_.end()) return found->second.get();
        MbRef<MbVertex>& made = vertices_[key];
        auto* list = dynamic_cast<IfVertexListIGES*>(record);
        const std::int32_t k = n - 1;
        if (list && k >= 0 && k < list->GetXCount() && k < list->GetYCount() && k < list->GetZCount())
            made = MbRef<MbVertex>(new MbVertex(MbCartPoint3D(list->GetX(k), list->GetY(k), list->GetZ(k))));
        return made.get();
    }

    GConverter& converter_;
    std::map<Key, MbRef<MbVertex>> vertices_;
    std::map<Key, MbRef<MbCurveEdge>> edges_;
};

} // namespace

IGSIfManifoldSolidBRepIGES::~IGSIfManifoldSolidBRepIGES() {
    ReleaseItem(solid);
}

void IGSIfManifoldSolidBRepIGES::CreateModel(GConverter& converter) {
    if (tried) return;
    tried = true;
    auto* e = dynamic_cast<IfManifoldSolidBRepIGES*>(entity);
    if (!e) return;
    BRepBuilder builder(converter);
    auto* shell = new MbFaceShell;
    builder.AddShell(e->GetSHELL(), e->GetSOF() != 0, *shell);
    for (std::int32_t i = 0; i < e->GetVOIDCount(); ++i)
        builder.AddShell(e->GetVOID(i), i < e->GetVOFLCount() ? e->GetVOFL(i) != 0 : true, *shell);
    if (builder.lost) {
        const auto* record = dynamic_cast<const RWBasicIGES*>(entity);
        char line[160];
        std::snprintf(line, sizeof line, "Твердое тело IGES (тип 186) в записи %d: %d элементов не построено",
                      record ? int(record->Entry().sequenceNumber) : 0, int(builder.lost));
        converter.LogLine(line);
    }
    if (shell->GetFacesCount() == 0) {
        delete shell;
        return;
    }
    // The kernel takes an edge's curve on its faces from the 2D curves of its uses: seams and poles
    // get theirs here, as for faces read from STEP.
    std::vector<SeamPlane> seamPlanes;
    for (std::size_t i = 0; i < shell->GetFacesCount(); ++i) RebuildFaceEdges(*shell->GetFace(i), seamPlanes);
    shell->SetClosed(shell->CheckClosed());
    solid = AddRefItem(new MbSolid(shell, new MbSimpleCreator(*shell, nullptr, true)));
    OrientShells(*solid);
    MbMatrix3D m;
    if (ReadEntityMatrix(entity, m)) solid->Transform(m);
    converter.AddFileObject(reinterpret_cast<BinaryObj::Key>(entity), index);
}
