// B-rep mode: a solid as a manifold solid B-rep object (186) of shells (514), faces (510) and
// loops (508) that refer to each shell's edge list (504) and vertex list (502) by position.

#include "solidport/iges_write/IGESWriter.h"

#include "hostapi/kernel/ExchangeGeometry.h"
#include "hostapi/kernel/MbSolid.h"
#include "hostapi/platform/ExchangeSources.h"
#include "hostapi/platform/IProgressIndicator.h"
#include "solidport/iges_write/ManifoldSolidBRepObjectIGES.h"

#include <algorithm>
#include <vector>

namespace {

// The 1-based list position of a kernel vertex or edge, or 0.
int PositionOf(const SSArray<BinaryObj>& table, const void* object) {
    const int32_t found = table.FindSorted(BinaryObj(0, object));
    return found >= 0 ? table[uint32_t(found)].value : 0;
}

} // namespace

int IGESWriter::ExportBRepSolid(const MbSolid& given, const std::string& progressText) {
    // Loops refer to edges and vertices: a face that no loop bounds (a whole sphere) is written
    // from a copy bounded by its seams and poles.
    bool unbounded = false;
    for (std::size_t i = 0; i < given.GetFacesCount(); ++i)
        unbounded = unbounded || given.GetFace(i)->GetLoopsCount() == 0;
    MbRef<MbSolid> bounded(unbounded ? given.Duplicate() : nullptr);
    if (bounded) BoundWholeFaces(*bounded);
    const MbSolid& solid = bounded ? *bounded : given;
    const MbFaceShell* shell = solid.GetShell();
    if (!shell) return 0;
    // The first part is the outer shell, the others voids; the solid itself is not touched.
    RPArray<MbFaceShell> parts(0, 5);
    ShellParts(*shell, parts);
    auto* brep = new ManifoldSolidBRepObjectIGES();
    if (source_.ExportSubfigures()) brep->status = DirectoryStatus(0, 2, 0, 0);
    bool whole = true;
    for (uint32_t i = 0; i < parts.count && whole; ++i) {
        const int number = ExportShell(*parts[i], progressText);
        if (number > 0)
            brep->shells.Add({{}, number, 1});
        else
            whole = false;
    }
    for (uint32_t i = 0; i < parts.count; ++i) parts[i]->Release();
    if (!whole) {
        delete brep;
        return 0;
    }
    return data_.WriteUnique(&IGESData::WriteManifoldSolid, brep);
}

int IGESWriter::ExportShell(const MbFaceShell& shell, const std::string& progressText) {
    vertexTable_.count = 0;
    edgeTable_.count = 0;
    edgeRanges_.clear();
    const std::size_t n = shell.GetFacesCount();
    if (progress_) progress_->Start(int(n), 5, progressText.c_str());
    if (n == 0) return 0;
    const int vertexList = ExportVertexList(shell);
    const int edgeList = ExportEdgeList(shell, vertexList);
    if (edgeList < 0) {
        failed_ = true;
        return 0;
    }
    auto* entity = new ShellIGES();
    for (std::size_t i = 0; i < n && !failed_; ++i) {
        const MbFace& face = *shell.GetFace(i);
        bool sameNormal = true;
        const int number = ExportFace(face, vertexList, edgeList, sameNormal);
        // A face that cannot be written leaves the shell open: the export is not whole.
        if (number <= 0)
            failed_ = true;
        else
            entity->faces.Add({{}, number, face.IsSameSense() == sameNormal ? 1 : 0});
        if (!Step()) break;
    }
    if (cancelled_ || failed_) {
        delete entity;
        return 0;
    }
    return data_.WriteUnique(&IGESData::WriteShell, entity);
}

int IGESWriter::ExportVertexList(const MbFaceShell& shell) {
    RPArray<MbVertex> vertices(0, 100);
    shell.GetVerticesArray(vertices);
    // A shell of closed faces without edges has no vertex list (readers refuse an empty one).
    if (vertices.count == 0) return 0;
    auto* entity = new VertexListIGES();
    for (uint32_t i = 0; i < vertices.count; ++i) {
        const MbCartPoint3D& p = vertices[i]->GetCartPoint();
        entity->x.Add(p.x);
        entity->y.Add(p.y);
        entity->z.Add(p.z);
        uint32_t index;
        vertexTable_.AddSorted(BinaryObj(int32_t(i + 1), vertices[i]), index);
    }
    return data_.WriteUnique(&IGESData::WriteVertexList, entity);
}

// -1 when an edge cannot be written whole: its curve fails or a vertex is not in the vertex list.
int IGESWriter::ExportEdgeList(const MbFaceShell& shell, int vertexList) {
    RPArray<MbCurveEdge> edges(0, 100);
    shell.GetEdgesArray(edges);
    auto* entity = new EdgeListIGES();
    for (uint32_t i = 0; i < edges.count; ++i) {
        const MbCurveEdge& edge = *edges[i];
        if (edge.IsPole()) continue;
        // The list's start vertex is where the written curve starts.
        const MbVertex& start = edge.IsSameSense() ? edge.GetBegVertex() : edge.GetEndVertex();
        const MbVertex& end = edge.IsSameSense() ? edge.GetEndVertex() : edge.GetBegVertex();
        EdgeListIGES::Edge entry;
        entry.startList = entry.endList = vertexList;
        entry.startIndex = PositionOf(vertexTable_, &start);
        entry.endIndex = PositionOf(vertexTable_, &end);
        CurveRange range;
        entry.curve = entry.startIndex && entry.endIndex ? ExportCurve(edge.GetCurve(), true, &range) : 0;
        if (entry.curve <= 0) {
            delete entity;
            return -1;
        }
        entity->edges.Add(entry);
        edgeRanges_.push_back(range);
        uint32_t index;
        edgeTable_.AddSorted(BinaryObj(int32_t(entity->edges.count), &edge), index);
    }
    if (entity->edges.count == 0) {
        delete entity;
        return 0;
    }
    return data_.WriteUnique(&IGESData::WriteEdgeList, entity);
}

int IGESWriter::ExportFace(const MbFace& face, int vertexList, int edgeList, bool& sameNormal) {
    const SurfaceResult surface = ExportSurface(face);
    ResetSurfaceTypes();
    sameNormal = surface.sameNormal;
    if (surface.number <= 0) return -1;
    auto* entity = new FaceIGES();
    entity->surface = surface.number;
    entity->outerFlag = 1;
    for (std::size_t i = 0; i < face.GetLoopsCount() && !failed_; ++i) {
        const int loop = ExportLoop(face, surface, *face.GetLoop(i), vertexList, edgeList);
        if (loop > 0) entity->loops.Add(loop);
    }
    return data_.WriteUnique(&IGESData::WriteFace, entity);
}

int IGESWriter::ExportLoop(const MbFace& face, const SurfaceResult& surface, const MbLoop& loop,
                           int vertexList, int edgeList) {
    auto* entity = new LoopIGES();
    // A 510 has no side of its own (the shell gives it): its loops run about the surface's normal,
    // so a face against the surface written has them the other way round.
    const bool turned = face.IsSameSense() != surface.sameNormal;
    const std::size_t n = loop.GetEdgesCount();
    // The coedge's own 2D curve (a reader's projection of a fitted edge curve need not meet its
    // neighbours where the faces do), else an intersection curve's, else on a plane the edge
    // curve's exact image. A loop on a closed surface without any gets the images of its edge
    // curves joined into one run: a reader's own projection of an edge along the closure lands on
    // either side of it, wrong for one of two faces that meet there. (Where some are given, a
    // reader joins its projections to them.)
    std::vector<MbRef<MbCurve>> curves2D(n);
    std::size_t given = 0;
    for (std::size_t i = 0; i < n && surface.pcurves; ++i)
        given += bool(curves2D[i] = ParameterCurveOf(face, *loop.GetOrientedEdge(i), true, true));
    const bool closed = face.GetSurface().IsUClosed() || face.GetSurface().IsVClosed();
    if (surface.pcurves && closed && given == 0 && !JoinProjections(face, loop, curves2D, true))
        std::fill(curves2D.begin(), curves2D.end(), nullptr);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = turned ? n - 1 - k : k;
        const MbOrientedEdge& coedge = *loop.GetOrientedEdge(i);
        const MbCurveEdge& edge = coedge.GetCurveEdge();
        auto* node = new LoopIGES::Node();
        entity->nodes.Add(node);
        // A pole has no edge of its own: the loop passes its vertex.
        node->type = edge.IsPole() ? 1 : 0;
        node->list = edge.IsPole() ? vertexList : edgeList;
        node->index =
            edge.IsPole() ? PositionOf(vertexTable_, &edge.GetBegVertex()) : PositionOf(edgeTable_, &edge);
        if (node->index == 0) {
            failed_ = true;
            delete entity;
            return 0;
        }
        node->orientation = coedge.IsAlongCurve() != turned ? 1 : 0;
        if (!surface.pcurves || edge.IsPole()) continue;
        // Each runs with the parameters of the edge curve as written (a reader pairs the two by
        // them) and along the loop, as readers take a loop's 2D curves. Other curves readers
        // project themselves.
        const MbRef<MbCurve>& curve2D = curves2D[i];
        const MbCurve3D& curve = edge.GetCurve();
        const int number = curve2D ? WriteParameterNurbs(*curve2D, curve.GetTMin(), curve.GetTMax(),
                                                         surface.parameters, node->orientation == 0,
                                                         &edgeRanges_[std::size_t(node->index - 1)], &surface)
                                   : 0;
        if (number > 0) node->curves.Add({{}, 0, number});
    }
    return data_.WriteUnique(&IGESData::WriteLoop, entity);
}
