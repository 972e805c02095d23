#pragma once

#include "solidport/xt/ParaSolidFields.h"

class MbCurveEdge;
class MbFace;
class MbFaceShell;
class MbLoop;
class MbOrientedEdge;
class MbSolid;
class MbVertex;

// The topology nodes: body, region, shell, face, loop, fin, edge and vertex. Each holds one
// reference on the kernel object it builds; the objects that take them over hold their own.

XT_NODE_CLASS(ParaSolidRegion, ParaSolidBase, XtRegionFields, 19)
};

// A solid body becomes one solid of all its shells' faces; a body placed by instances adds no
// lump of its own.
XT_NODE_CLASS(ParaSolidBody, ParaSolidBase, XtBodyFields, 12)
    ~ParaSolidBody() override;
    MbSolid* solid = nullptr;

protected:
    void Build(ParaSolidConverter& converter) override;
};

XT_NODE_CLASS(ParaSolidShell, ParaSolidBase, XtShellFields, 13)
    ~ParaSolidShell() override;
    MbFaceShell* shell = nullptr;

protected:
    void Build(ParaSolidConverter& converter) override;
};

// A face on its surface with the loops that have edges; one without loops covers the surface.
XT_NODE_CLASS(ParaSolidFace, ParaSolidBase, XtFaceFields, 14)
    ~ParaSolidFace() override;
    MbFace* face = nullptr;

protected:
    void Build(ParaSolidConverter& converter) override;
};

XT_NODE_CLASS(ParaSolidLoop, ParaSolidBase, XtLoopFields, 15)
    ~ParaSolidLoop() override;
    MbLoop* loop = nullptr;

protected:
    void Build(ParaSolidConverter& converter) override;
};

XT_NODE_CLASS(ParaSolidFin, ParaSolidBase, XtFinFields, 17)
    ~ParaSolidFin() override;
    MbOrientedEdge* orientedEdge = nullptr;

protected:
    void Build(ParaSolidConverter& converter) override;
};

// An edge is built from its "+" fin: between the vertices of its two fins along its curve, or
// a ring on a closed curve when it has no vertex.
XT_NODE_CLASS(ParaSolidEdge, ParaSolidBase, XtEdgeFields, 16)
    ~ParaSolidEdge() override;
    MbCurveEdge* curveEdge = nullptr;

protected:
    void Build(ParaSolidConverter& converter) override;
};

XT_NODE_CLASS(ParaSolidVertex, ParaSolidBase, XtVertexFields, 18)
    ~ParaSolidVertex() override;
    MbVertex* vertex = nullptr;

protected:
    void Build(ParaSolidConverter& converter) override;
};
