#pragma once

#include "solidport/xt/ParaSolidFields.h"

#include <string>
#include <vector>

class MbCurveEdge;
class MbFace;
class MbFaceShell;
class MbLoop;
class MbOrientedEdge;
class MbSolid;
class MbVertex;
class ParaSolidVertex;

// The topology nodes: body, region, shell, face, loop, fin, edge and vertex. Each holds one
// reference on the kernel object it builds (import) or writes (export); the objects that take
// them over hold their own.
//
// Export: every node is made by the step of the node that needs it and numbered within its body
// by its own CreateFromModel, which the export driver calls in list order. A working value (the
// node's position among its kind) waits in its next or forward field until then.

// The kinds of body the file tells by body_type.
constexpr std::uint8_t solidBody = 1;
constexpr std::uint8_t wireBody = 2;
constexpr std::uint8_t sheetBody = 3;
constexpr std::uint8_t generalBody = 6;

XT_NODE_CLASS(ParaSolidRegion, ParaSolidBase, XtRegionFields, 19)
    ParaSolidRegion(std::int32_t index, std::int32_t body, std::int32_t shell, char type);
    void CreateFromModel(GConverter& converter) override;
};

// A solid or sheet body becomes one solid of all its shells' faces; a body placed by instances
// adds no lump of its own. Export writes a solid whose faces close no volume as a sheet body.
XT_NODE_CLASS(ParaSolidBody, ParaSolidBase, XtBodyFields, 12)
    // Export: the solid's face shell split into its connected parts, each written as a shell of
    // its own. The parts are new shells over the same faces, so the solid is left as it is.
    ParaSolidBody(MbSolid& solid, std::int32_t index, std::int32_t instance, const std::string* name);
    ~ParaSolidBody() override;
    void CreateFromModel(GConverter& converter) override;

    // A new node_id within the body.
    std::int32_t NextId() { return ++highest_node_id; }
    // Appends an attribute of a system definition (colour 8001 or name 8017) owned by a node of
    // the body and its value node; returns the attribute's index.
    std::int32_t AddAttribute(ParaSolidConverter& converter, std::int32_t owner, std::int32_t code,
                              ParaSolidBase* (*makeValue)(std::int32_t index, const void* data), const void* data);

    MbSolid* solid = nullptr;
    // Export: the connected parts of the solid's face shell (one reference each), the name and
    // the last node of each chain.
    std::vector<MbFaceShell*> parts;
    std::string name;
    bool named = false;
    std::int32_t lastRegion = 0, lastEdge = 0, lastVertex = 0, lastSurface = 0, lastCurve = 0, lastPoint = 0;

protected:
    void Build(ParaSolidConverter& converter) override;
};

XT_NODE_CLASS(ParaSolidShell, ParaSolidBase, XtShellFields, 13)
    // Export: a solid shell over a face shell at a position of the body's parts.
    ParaSolidShell(MbFaceShell& faces, std::int32_t index, std::int32_t body, std::int32_t position);
    ~ParaSolidShell() override;
    void CreateFromModel(GConverter& converter) override;
    MbFaceShell* shell = nullptr;

protected:
    void Build(ParaSolidConverter& converter) override;
};

// A face on its surface with the loops that have edges; one without loops covers the surface.
XT_NODE_CLASS(ParaSolidFace, ParaSolidBase, XtFaceFields, 14)
    // Export: a face between its solid shell and that shell's void shell, at a position of the
    // shell's faces. Its loops are cut from the kernel's at seams, without pole edges.
    ParaSolidFace(MbFace& kernelFace, std::int32_t index, std::int32_t shell, std::int32_t frontShell,
                  std::int32_t position, std::int32_t previous);
    ~ParaSolidFace() override;
    void CreateFromModel(GConverter& converter) override;
    MbFace* face = nullptr;
    // Export: the loops to write, as chains of the kernel's oriented edges.
    std::vector<std::vector<MbOrientedEdge*>> loops;

protected:
    void Build(ParaSolidConverter& converter) override;
};

XT_NODE_CLASS(ParaSolidLoop, ParaSolidBase, XtLoopFields, 15)
    // Export: the loop at a position of its face's loops.
    ParaSolidLoop(std::int32_t index, std::int32_t face, std::int32_t position);
    ~ParaSolidLoop() override;
    void CreateFromModel(GConverter& converter) override;
    MbLoop* loop = nullptr;
    // Export: the loop's oriented edges, held by its face node.
    const std::vector<MbOrientedEdge*>* edges = nullptr;

protected:
    void Build(ParaSolidConverter& converter) override;
};

XT_NODE_CLASS(ParaSolidFin, ParaSolidBase, XtFinFields, 17)
    // Export: the fin of an oriented edge at a position of its loop.
    ParaSolidFin(MbOrientedEdge& use, std::int32_t index, std::int32_t loop, std::int32_t position,
                 std::int32_t backward);
    // Export: the one fin of a loop around a vertex (an apex); no edge.
    ParaSolidFin(std::int32_t index, std::int32_t loop, std::int32_t vertex);
    // Export: the second fin of an edge that only one face uses (a sheet's boundary): in no loop,
    // running the other way along the edge, so that every edge has a fin of each sense.
    ParaSolidFin(std::int32_t index, const ParaSolidFin& partner);
    ~ParaSolidFin() override;
    void CreateFromModel(GConverter& converter) override;
    // Export, for an intersection edge written without a curve: the fin's own curve, a trimmed
    // curve over an SP-curve of the intersection's 2D curve on the fin's face, running along the
    // fin. The distance of its end from the vertex raises the vertex's tolerance.
    void WriteOwnCurve(ParaSolidConverter& converter, ParaSolidBody& body, ParaSolidVertex& atVertex);
    MbOrientedEdge* orientedEdge = nullptr;

protected:
    void Build(ParaSolidConverter& converter) override;
};

// An edge is built from its "+" fin: between the vertices of its two fins along its curve, or
// a ring on a closed curve when it has no vertex.
XT_NODE_CLASS(ParaSolidEdge, ParaSolidBase, XtEdgeFields, 16)
    ParaSolidEdge(MbCurveEdge& kernelEdge, std::int32_t index, std::int32_t owner, std::int32_t fin);
    ~ParaSolidEdge() override;
    void CreateFromModel(GConverter& converter) override;
    // Export: the curve node is replaced by a trimmed curve over it, cut at the edge's ends.
    void MakeTolerant(ParaSolidConverter& converter);
    MbCurveEdge* curveEdge = nullptr;
    // Export: the edge's ends as parameters of its curve node's kernel curve.
    double startParam = 0.0, endParam = 0.0;

protected:
    void Build(ParaSolidConverter& converter) override;
};

XT_NODE_CLASS(ParaSolidVertex, ParaSolidBase, XtVertexFields, 18)
    ParaSolidVertex(MbVertex& kernelVertex, std::int32_t index, std::int32_t owner, std::int32_t fin);
    ~ParaSolidVertex() override;
    void CreateFromModel(GConverter& converter) override;
    MbVertex* vertex = nullptr;

protected:
    void Build(ParaSolidConverter& converter) override;
};

// Export: the body a node belongs to, found from a node that owns geometry (a body, face, loop,
// fin, edge or vertex); null when the owner does not lead to a body.
ParaSolidBody* OwningBody(ParaSolidConverter& converter, std::int32_t owner);
