#pragma once

#include "hostapi/kernel/MbSolid.h"
#include "solidport/step_file/STEPProductEntities.h"

// Boundary-representation topology: faces and their bounds, shells, edges, loops, vertices, and
// the solid models.

class STEPFaceBound : public STEPTplgRepItem {
    STEP_ENTITY(STEPFaceBound)
public:
    template <class V> void Visit(V& v) {
        v.Ref(bound);
        v.Logical(orientation);
    }
    int32_t bound = kStepNotSet;
    bool orientation = true;
};

class STEPFaceOuterBound : public STEPFaceBound {
    STEP_PLAIN_ENTITY(STEPFaceOuterBound)
};

class STEPFace : public STEPTplgRepItem {
    STEP_ENTITY(STEPFace)
public:
    STEPFace() = default;
    explicit STEPFace(MbFace* face_) : face(face_) {}
    template <class V> void Visit(V& v) { v.Refs(bounds); }
    void CreateFromModel(GConverter& converter) override;
    StepIntList bounds;
    MbRef<MbFace> face;
};

class STEPFaceSurface : public STEPFace {
    STEP_ENTITY(STEPFaceSurface)
public:
    template <class V> void Visit(V& v) {
        v.Ref(face_geometry);
        v.Logical(same_sense);
    }
    using STEPFace::STEPFace;
    STEPFaceSurface() = default;
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    int32_t face_geometry = kStepNotSet;
    bool same_sense = true;
};

class STEPConnectedFaceSet : public STEPTplgRepItem {
    STEP_ENTITY(STEPConnectedFaceSet)
public:
    STEPConnectedFaceSet() = default;
    explicit STEPConnectedFaceSet(MbFaceShell* shell_) : shell(shell_) {}
    template <class V> void Visit(V& v) { v.Refs(cfs_faces); }
    // Import: the shell of the faces. An open shell builds one too: some systems label the closed
    // shell of a solid open, and a solid's faces are not dropped for the label.
    void CreateModel(GConverter& converter) override;
    void CreateFromModel(GConverter& converter) override;
    // Whether the kernel shell keeps the sense of its faces; false makes the caller reverse it.
    virtual bool GetShellSense(STEPConverter& converter);
    StepIntList cfs_faces;
    MbRef<MbFaceShell> shell;
};

class STEPVertex : public STEPTplgRepItem {
    STEP_PLAIN_ENTITY(STEPVertex)
public:
    STEPVertex() = default;
    explicit STEPVertex(MbVertex* vertex_) : vertex(vertex_) {}
    MbRef<MbVertex> vertex;
};

class STEPEdge : public STEPTplgRepItem {
    STEP_ENTITY(STEPEdge)
public:
    template <class V> void Visit(V& v) {
        v.Ref(edge_start);
        v.Ref(edge_end);
    }
    STEPEdge() = default;
    explicit STEPEdge(MbCurveEdge* edge_) : edge(edge_) {}
    void CreateFromModel(GConverter& converter) override;
    int32_t edge_start = kStepNotSet;
    int32_t edge_end = kStepNotSet;
    MbRef<MbCurveEdge> edge;
};

class STEPLoop : public STEPTplgRepItem {
    STEP_PLAIN_ENTITY(STEPLoop)
public:
    STEPLoop() = default;
    explicit STEPLoop(MbLoop* loop_) : loop(loop_) {}
    // While ownsModel is set the loop is still the record's own: no face has taken it.
    MbRef<MbLoop> loop;
};

class STEPPath : public STEPTplgRepItem {
    STEP_ENTITY(STEPPath)
public:
    template <class V> void Visit(V& v) { v.Refs(edge_list); }
    StepIntList edge_list;
};

// A solid B-rep or a surface model: the kernel body it is written from, or builds on import.
class STEPSolidModel : public STEPGeomRepItem {
    STEP_PLAIN_ENTITY(STEPSolidModel)
public:
    STEPSolidModel() = default;
    explicit STEPSolidModel(MbSolid* solid_) : solid(solid_) {}
    MbRef<MbSolid> solid;
    // The host's part document made for this body alone on import.
    IfHolder document;
};

class STEPMfSolidBRep : public STEPSolidModel {
    STEP_ENTITY(STEPMfSolidBRep)
public:
    using STEPSolidModel::STEPSolidModel;
    template <class V> void Visit(V& v) { v.Ref(outer); }
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    int32_t outer = kStepNotSet;
};

// An open body: its faces in open shells, of which it builds one kernel body.
class STEPShellBasedSurfaceModel : public STEPSolidModel {
    STEP_ENTITY(STEPShellBasedSurfaceModel)
public:
    using STEPSolidModel::STEPSolidModel;
    template <class V> void Visit(V& v) { v.Refs(sbsm_boundary); }
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    StepIntList sbsm_boundary;
};

class STEPBRepWithVoids : public STEPMfSolidBRep {
    STEP_ENTITY(STEPBRepWithVoids)
public:
    STEPBRepWithVoids() = default;
    // Export: splits the solid's faces into the outer shell and its cavities, leaving the solid
    // as it is; voidShells stays empty for a solid without cavities.
    explicit STEPBRepWithVoids(MbSolid* solid_);
    ~STEPBRepWithVoids() override;
    template <class V> void Visit(V& v) { v.Refs(voids); }
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    StepIntList voids;
    // Export: the outer shell and the cavity shells, new shells over the solid's faces; one
    // reference held on each.
    MbRef<MbFaceShell> outerShell;
    RPArray<MbFaceShell> voidShells;
};

class STEPOpenShell : public STEPConnectedFaceSet {
    STEP_PLAIN_ENTITY(STEPOpenShell)
public:
    using STEPConnectedFaceSet::STEPConnectedFaceSet;
    STEPOpenShell() = default;
};

class STEPClosedShell : public STEPConnectedFaceSet {
    STEP_PLAIN_ENTITY(STEPClosedShell)
public:
    using STEPConnectedFaceSet::STEPConnectedFaceSet;
    STEPClosedShell() = default;
};

class STEPOrientedClosedShell : public STEPClosedShell {
    STEP_ENTITY(STEPOrientedClosedShell)
public:
    template <class V> void Visit(V& v) {
        v.Ref(closed_shell_element);
        v.Logical(orientation);
    }
    STEPOrientedClosedShell() = default;
    STEPOrientedClosedShell(MbFaceShell* shell_, bool orientation_)
        : STEPClosedShell(shell_), orientation(orientation_) {}
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    int32_t closed_shell_element = kStepNotSet;
    bool orientation = true;
};

class STEPAdvancedFace : public STEPFaceSurface {
    STEP_PLAIN_ENTITY(STEPAdvancedFace)
public:
    using STEPFaceSurface::STEPFaceSurface;
    STEPAdvancedFace() = default;
};

// face_element and orientation are passed over: nothing builds an oriented face.
class STEPOrientedFace : public STEPFace {
    STEP_PLAIN_ENTITY(STEPOrientedFace)
};

// polygon is passed over.
class STEPPolyLoop : public STEPLoop {
    STEP_PLAIN_ENTITY(STEPPolyLoop)
};

// loop_vertex is passed over.
class STEPVertexLoop : public STEPLoop {
    STEP_PLAIN_ENTITY(STEPVertexLoop)
};

// A kind of LOOP only; its PATH side is a separate, unnumbered item that holds edge_list.
class STEPEdgeLoop : public STEPLoop {
    STEP_ENTITY(STEPEdgeLoop)
public:
    using STEPLoop::STEPLoop;
    STEPEdgeLoop() = default;
    template <class V> void Visit(V& v) {
        if constexpr (!V::kWriting) path = std::make_unique<STEPPath>();
        if (path) path->Visit(v);
    }
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    std::unique_ptr<STEPPath> path;
};

class STEPOrientedEdge : public STEPEdge {
    STEP_ENTITY(STEPOrientedEdge)
public:
    template <class V> void Visit(V& v) {
        v.Ref(edge_element);
        v.Logical(orientation);
    }
    STEPOrientedEdge() = default;
    explicit STEPOrientedEdge(MbOrientedEdge* orientedEdge_) : orientedEdge(orientedEdge_) {}
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    int32_t edge_element = kStepNotSet;
    bool orientation = true;
    // While ownsModel is set no loop has taken it.
    MbRef<MbOrientedEdge> orientedEdge;
};

class STEPEdgeCurve : public STEPEdge {
    STEP_ENTITY(STEPEdgeCurve)
public:
    template <class V> void Visit(V& v) {
        v.Ref(edge_geometry);
        v.Logical(same_sense);
    }
    using STEPEdge::STEPEdge;
    STEPEdgeCurve() = default;
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    int32_t edge_geometry = kStepNotSet;
    bool same_sense = true;
    // Whether the kernel edge ends where its curve passes a vertex again, short of the curve's
    // point at the vertex (a writer's curve that runs on past it and turns back).
    bool cutAtPass = false;
};

class STEPVertexPoint : public STEPVertex {
    STEP_ENTITY(STEPVertexPoint)
public:
    using STEPVertex::STEPVertex;
    STEPVertexPoint() = default;
    template <class V> void Visit(V& v) { v.Ref(vertex_geometry); }
    void CreateFromModel(GConverter& converter) override;
    void CreateModel(GConverter& converter) override;
    int32_t vertex_geometry = kStepNotSet;
};
