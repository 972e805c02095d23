#pragma once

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
    template <class V> void Visit(V& v) { v.Refs(bounds); }
    StepIntList bounds;
};

class STEPFaceSurface : public STEPFace {
    STEP_ENTITY(STEPFaceSurface)
public:
    template <class V> void Visit(V& v) {
        v.Ref(face_geometry);
        v.Logical(same_sense);
    }
    int32_t face_geometry = kStepNotSet;
    bool same_sense = true;
};

class STEPConnectedFaceSet : public STEPTplgRepItem {
    STEP_ENTITY(STEPConnectedFaceSet)
public:
    template <class V> void Visit(V& v) { v.Refs(cfs_faces); }
    StepIntList cfs_faces;
};

class STEPVertex : public STEPTplgRepItem {
    STEP_PLAIN_ENTITY(STEPVertex)
};

class STEPEdge : public STEPTplgRepItem {
    STEP_ENTITY(STEPEdge)
public:
    template <class V> void Visit(V& v) {
        v.Ref(edge_start);
        v.Ref(edge_end);
    }
    int32_t edge_start = kStepNotSet;
    int32_t edge_end = kStepNotSet;
};

class STEPLoop : public STEPTplgRepItem {
    STEP_PLAIN_ENTITY(STEPLoop)
};

class STEPPath : public STEPTplgRepItem {
    STEP_ENTITY(STEPPath)
public:
    template <class V> void Visit(V& v) { v.Refs(edge_list); }
    StepIntList edge_list;
};

class STEPSolidModel : public STEPGeomRepItem {
    STEP_PLAIN_ENTITY(STEPSolidModel)
};

class STEPMfSolidBRep : public STEPSolidModel {
    STEP_ENTITY(STEPMfSolidBRep)
public:
    template <class V> void Visit(V& v) { v.Ref(outer); }
    int32_t outer = kStepNotSet;
};

class STEPBRepWithVoids : public STEPMfSolidBRep {
    STEP_ENTITY(STEPBRepWithVoids)
public:
    template <class V> void Visit(V& v) { v.Refs(voids); }
    StepIntList voids;
};

class STEPOpenShell : public STEPConnectedFaceSet {
    STEP_PLAIN_ENTITY(STEPOpenShell)
};

class STEPClosedShell : public STEPConnectedFaceSet {
    STEP_PLAIN_ENTITY(STEPClosedShell)
};

class STEPOrientedClosedShell : public STEPClosedShell {
    STEP_ENTITY(STEPOrientedClosedShell)
public:
    template <class V> void Visit(V& v) {
        v.Ref(closed_shell_element);
        v.Logical(orientation);
    }
    int32_t closed_shell_element = kStepNotSet;
    bool orientation = true;
};

class STEPAdvancedFace : public STEPFaceSurface {
    STEP_PLAIN_ENTITY(STEPAdvancedFace)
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
    template <class V> void Visit(V& v) {
        if constexpr (!V::kWriting) path = std::make_unique<STEPPath>();
        if (path) path->Visit(v);
    }
    std::unique_ptr<STEPPath> path;
};

class STEPOrientedEdge : public STEPEdge {
    STEP_ENTITY(STEPOrientedEdge)
public:
    template <class V> void Visit(V& v) {
        v.Ref(edge_element);
        v.Logical(orientation);
    }
    int32_t edge_element = kStepNotSet;
    bool orientation = true;
};

class STEPEdgeCurve : public STEPEdge {
    STEP_ENTITY(STEPEdgeCurve)
public:
    template <class V> void Visit(V& v) {
        v.Ref(edge_geometry);
        v.Logical(same_sense);
    }
    int32_t edge_geometry = kStepNotSet;
    bool same_sense = true;
};

class STEPVertexPoint : public STEPVertex {
    STEP_ENTITY(STEPVertexPoint)
public:
    template <class V> void Visit(V& v) { v.Ref(vertex_geometry); }
    int32_t vertex_geometry = kStepNotSet;
};
