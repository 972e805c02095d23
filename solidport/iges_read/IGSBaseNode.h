#pragma once

// The build nodes of IGES import: one per converted entity, built from the last to the first so
// that the root node, which stands first, gathers the unclaimed faces into solids last.

#include "solidport/frame/PseudoObj.h"

class GConverter;
class IfBasicIGES;
class MbFace;
class MbMatrix3D;
class MbSurface;

enum IGSNodeKind : std::int32_t { nodeNone = -1, nodeSurface = 0 };

// The root node (no entity) and the base of every node.
class IGSBaseNode : public PseudoObj {
public:
    explicit IGSBaseNode(IfBasicIGES* entity) : entity(entity) {}
    // Assembles the surfaces no other node claimed into a solid of bare faces.
    void CreateModel(GConverter& converter) override;

    // The placement of the entity's own transformation matrix; false when it has none.
    static bool ReadEntityMatrix(IfBasicIGES* entity, MbMatrix3D& m);

    IfBasicIGES* entity;
    // The node's place in the converter's record list.
    std::int32_t index = 0;
};

class IGSSurface : public IGSBaseNode {
public:
    using IGSBaseNode::IGSBaseNode;
    ~IGSSurface() override;
    std::int32_t GetType() override { return nodeSurface; }

    MbSurface* surface = nullptr;
    // Curves in the entity's parameter space may be used on the surface, and it may become a bare face.
    bool hasParamSpace = true;

protected:
    // Takes the built surface, places it by the entity's matrix and registers the node.
    void Keep(GConverter& converter, MbSurface* built);
};

// 128: rational B-spline surface.
class IGSIfRationalBSplineSurfaceIGES : public IGSSurface {
public:
    using IGSSurface::IGSSurface;
    void CreateModel(GConverter& converter) override;
};

// A bare face's one loop: the four sides of the surface's parameter rectangle.
void AddParamBoxLoop(MbFace& face);
