#pragma once

// Manifold solid B-rep objects (186): a solid of the faces of its shells (514), bounded by loops
// (508) whose edges and vertices stand in edge lists (504) and vertex lists (502), each shared by
// every loop that names it.

#include "solidport/iges_read/IGSBaseNode.h"

class IGSIfManifoldSolidBRepIGES : public IGSBaseNode {
public:
    using IGSBaseNode::IGSBaseNode;
    ~IGSIfManifoldSolidBRepIGES() override;
    std::int32_t GetType() override { return nodeSolid; }
    void CreateModel(GConverter& converter) override;

    // The solid built, counted; null when the object gave none.
    MbSolid* solid = nullptr;

private:
    // A failed object is not tried again when another node asks for it.
    bool tried = false;
};
