#pragma once

// Subfigure definitions (308) and their singular instances (408).

#include "solidport/iges_read/IGSBaseNode.h"

class MbSolid;

// 308: the solid of the member faces, after the solids of the definitions nested in it.
class IGSIfSubfigureIGES : public IGSBaseNode {
public:
    using IGSBaseNode::IGSBaseNode;
    ~IGSIfSubfigureIGES() override;
    std::int32_t GetType() override { return nodeSubfigure; }
    void CreateModel(GConverter& converter) override;

    PArray<MbSolid> solids{5, 5, false};
    // One entry per solid: its placement within the definition, or null for none.
    PArray<MbMatrix3D> matrices{5, 5, true};
};

// 408: one lump per solid of its definition, at the instance's placement.
class IGSIfSingularSubfigureInstanceIGES : public IGSBaseNode {
public:
    using IGSBaseNode::IGSBaseNode;
    void CreateModel(GConverter& converter) override;

private:
    // An instance that is also a member of a definition is reached twice; it places once.
    bool placed = false;
};
