#pragma once

// Hand-made transmit files of solids as other systems write them: geometry in millimetres, edges
// between vertices or rings without one, faces of loops of edge uses, written node by node in
// schema 10004 with the fins, loops and links the format asks for. A loop around a vertex alone
// (a cone's apex) is a fin without edge. Parts may be placed as instances of an assembly.

#include "XtFile.h"

#include "solidport/xt/ParaSolidAssembly.h"
#include "solidport/xt/ParaSolidCurves.h"
#include "solidport/xt/ParaSolidGeometry.h"
#include "solidport/xt/ParaSolidSurfaces.h"
#include "solidport/xt/ParaSolidTopology.h"
#include "solidport/xt/ParaSolidTransform.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

class XtPartText {
public:
    // A use of an edge in a loop, along its curve or against it; edge 0 with a vertex is the one
    // fin of a loop round that vertex.
    struct Use {
        int edge = 0;
        bool along = true;
        int vertex = 0;
    };
    using Loop = std::vector<Use>;

    int Vertex(const MbCartPoint3D& p) { return Add(vertices_, p); }
    int Line(const MbCartPoint3D& p, const MbVector3D& direction) {
        return AddCurve([=](std::int32_t index) {
            auto* line = new ParaSolidLine(index);
            line->pvec = Metres(p), line->direction = direction;
            return line;
        });
    }
    int Circle(const MbCartPoint3D& centre, const MbVector3D& normal, const MbVector3D& xAxis,
               double radius) {
        return AddCurve([=](std::int32_t index) {
            auto* circle = new ParaSolidCircle(index);
            circle->centre = Metres(centre), circle->normal = normal, circle->x_axis = xAxis;
            circle->radius = radius * 0.001;
            return circle;
        });
    }
    int Plane(const MbCartPoint3D& p, const MbVector3D& normal, const MbVector3D& xAxis) {
        return AddSurface([=](std::int32_t index) {
            auto* plane = new ParaSolidPlane(index);
            plane->pvec = Metres(p), plane->normal = normal, plane->x_axis = xAxis;
            return plane;
        });
    }
    int Cylinder(const MbCartPoint3D& p, const MbVector3D& axis, double radius, const MbVector3D& xAxis) {
        return AddSurface([=](std::int32_t index) {
            auto* cylinder = new ParaSolidCylinder(index);
            cylinder->pvec = Metres(p), cylinder->axis = axis, cylinder->x_axis = xAxis;
            cylinder->radius = radius * 0.001;
            return cylinder;
        });
    }
    // A cone of the radius at p, widening along the axis by the half angle.
    int Cone(const MbCartPoint3D& p, const MbVector3D& axis, double radius, double halfAngle,
             const MbVector3D& xAxis) {
        return AddSurface([=](std::int32_t index) {
            auto* cone = new ParaSolidCone(index);
            cone->pvec = Metres(p), cone->axis = axis, cone->x_axis = xAxis;
            cone->radius = radius * 0.001;
            cone->sin_half_angle = std::sin(halfAngle), cone->cos_half_angle = std::cos(halfAngle);
            return cone;
        });
    }
    // The whole turn of a curve of this part about an axis through base.
    int Spun(int profile, const MbCartPoint3D& base, const MbVector3D& axis) {
        return AddSurface([=](std::int32_t index) {
            auto* spun = new ParaSolidSpunSurf(index);
            spun->profile = profile, spun->base = Metres(base), spun->axis = axis;
            return spun;
        });
    }
    // An edge from start to end along a curve; a ring on a closed curve without vertices.
    int Edge(int curve, int start = 0, int end = 0) { return Add(edges_, EdgeData{curve, start, end}); }
    // A face on a surface, its normal the surface's or (negative) against it.
    void Face(int surface, bool positive, std::vector<Loop> loops) {
        faces_.push_back({surface, positive, std::move(loops)});
    }

    // The nodes of a file (without its header and terminator) holding the parts: each alone, or
    // each placed by an instance of one assembly at its translation (millimetres).
    static std::string Nodes(const std::vector<const XtPartText*>& parts,
                             const std::vector<MbVector3D>& placements = {}) {
        Writer writer;
        std::int32_t assembly = 0, previous = 0;
        if (!placements.empty()) {
            auto* node = writer.Add<ParaSolidAssembly>();
            assembly = node->nodeIndex;
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            std::int32_t instance = 0;
            if (assembly) {
                auto* placing = writer.Add<ParaSolidInstance>();
                auto* transform = writer.Add<ParaSolidTransform>();
                transform->owner = placing->nodeIndex;
                transform->translation_vector = Metres(MbCartPoint3D() + placements[i]);
                transform->flag = 1;
                placing->transform = transform->nodeIndex, placing->assembly = assembly;
                placing->prev_in_part = previous;
                if (auto* before = writer.Get<ParaSolidInstance>(previous))
                    before->next_in_part = placing->nodeIndex;
                if (!previous) writer.Get<ParaSolidAssembly>(assembly)->sub_instance = placing->nodeIndex;
                previous = instance = placing->nodeIndex;
            }
            const std::int32_t body = parts[i]->Write(writer, instance);
            if (auto* placing = writer.Get<ParaSolidInstance>(instance)) placing->part = body;
        }
        return WrittenText([&](ParaSolidConverter& xt) {
            for (const auto& node : writer.nodes) {
                node->WriteRecordName(xt);
                node->WriteRecordData(xt);
            }
        });
    }

    // A whole file of the parts.
    static std::string File(const std::vector<const XtPartText*>& parts,
                            const std::vector<MbVector3D>& placements = {}) {
        return Header("SCH_1000000_10004") + Nodes(parts, placements) + "1 0 ";
    }

private:
    struct EdgeData {
        int curve, start, end;
    };
    struct FaceData {
        int surface;
        bool positive;
        std::vector<Loop> loops;
    };
    using Make = std::function<ParaSolidBase*(std::int32_t index)>;

    // Nodes numbered from 1 in the order they are made.
    struct Writer {
        std::vector<std::unique_ptr<ParaSolidBase>> nodes;
        template <class Node> Node* Add() { return Adopt(new Node(Next())); }
        template <class Node> Node* Adopt(Node* node) {
            nodes.emplace_back(node);
            return node;
        }
        std::int32_t Next() const { return static_cast<std::int32_t>(nodes.size()) + 1; }
        template <class Node> Node* Get(std::int32_t index) {
            return index > 0 ? dynamic_cast<Node*>(nodes[static_cast<std::size_t>(index - 1)].get())
                             : nullptr;
        }
    };

    static MbVector3D Metres(const MbCartPoint3D& p) { return MbVector3D(p.x, p.y, p.z) * 0.001; }
    template <class T> static int Add(std::vector<T>& list, const T& item) {
        list.push_back(item);
        return static_cast<int>(list.size());
    }
    int AddCurve(Make make) { return Add(curves_, make); }
    int AddSurface(Make make) { return Add(surfaces_, make); }

    // Writes the body and its nodes; the body's index.
    std::int32_t Write(Writer& writer, std::int32_t instance) const {
        auto* body = writer.Add<ParaSolidBody>();
        body->ref_instance = instance;
        auto* shell = writer.Add<ParaSolidShell>();
        auto* region = writer.Add<ParaSolidRegion>();
        body->shell = shell->nodeIndex, body->region = region->nodeIndex;
        shell->body = region->body = body->nodeIndex;
        shell->region = region->nodeIndex, region->shell = shell->nodeIndex;
        // Geometry first, so that the topology can name it. The curves of this part come before
        // the surfaces that spin them.
        std::vector<std::int32_t> curves, surfaces, points, vertices, edges;
        for (const Make& make : curves_) curves.push_back(writer.Adopt(make(writer.Next()))->nodeIndex);
        const auto curveOf = [&](int i) { return i > 0 ? curves[static_cast<std::size_t>(i - 1)] : 0; };
        for (const Make& make : surfaces_) {
            ParaSolidBase* node = writer.Adopt(make(writer.Next()));
            if (auto* spun = dynamic_cast<ParaSolidSpunSurf*>(node)) spun->profile = curveOf(spun->profile);
            surfaces.push_back(node->nodeIndex);
        }
        for (const MbCartPoint3D& p : vertices_) {
            auto* vertex = writer.Add<ParaSolidVertex>();
            auto* point = writer.Add<ParaSolidPoint>();
            point->pvec = Metres(p), point->owner = vertex->nodeIndex;
            vertex->point = point->nodeIndex, vertex->owner = body->nodeIndex;
            vertices.push_back(vertex->nodeIndex);
        }
        const auto vertexOf = [&](int i) { return i > 0 ? vertices[static_cast<std::size_t>(i - 1)] : 0; };
        for (const EdgeData& data : edges_) {
            auto* edge = writer.Add<ParaSolidEdge>();
            edge->curve = curveOf(data.curve), edge->owner = body->nodeIndex;
            edges.push_back(edge->nodeIndex);
        }
        std::int32_t previousFace = 0;
        for (const FaceData& data : faces_) {
            auto* face = writer.Add<ParaSolidFace>();
            face->shell = shell->nodeIndex,
            face->surface = surfaces[static_cast<std::size_t>(data.surface - 1)];
            face->sense = data.positive ? '+' : '-';
            if (auto* before = writer.Get<ParaSolidFace>(previousFace))
                before->next = face->nodeIndex, face->previous = previousFace;
            else
                shell->face = face->nodeIndex;
            previousFace = face->nodeIndex;
            std::int32_t previousLoop = 0;
            for (const Loop& uses : data.loops) {
                auto* loop = writer.Add<ParaSolidLoop>();
                loop->face = face->nodeIndex;
                if (auto* before = writer.Get<ParaSolidLoop>(previousLoop))
                    before->next = loop->nodeIndex;
                else
                    face->loop = loop->nodeIndex;
                previousLoop = loop->nodeIndex;
                std::vector<ParaSolidFin*> fins;
                for (const Use& use : uses) {
                    auto* fin = writer.Add<ParaSolidFin>();
                    fin->loop = loop->nodeIndex;
                    if (use.edge == 0) {
                        fin->vertex = vertexOf(use.vertex);
                        fin->sense = '?';
                    } else {
                        const EdgeData& edge = edges_[static_cast<std::size_t>(use.edge - 1)];
                        auto* edgeNode =
                            writer.Get<ParaSolidEdge>(edges[static_cast<std::size_t>(use.edge - 1)]);
                        fin->edge = edgeNode->nodeIndex;
                        fin->sense = use.along ? '+' : '-';
                        // A fin ends at its vertex.
                        fin->vertex = vertexOf(use.along ? edge.end : edge.start);
                        if (use.along) {
                            if (auto* other = writer.Get<ParaSolidFin>(edgeNode->fin))
                                other->other = fin->nodeIndex, fin->other = other->nodeIndex;
                            edgeNode->fin = fin->nodeIndex;
                        } else if (auto* other = writer.Get<ParaSolidFin>(edgeNode->fin)) {
                            other->other = fin->nodeIndex, fin->other = other->nodeIndex;
                        } else {
                            edgeNode->fin = fin->nodeIndex;
                        }
                    }
                    if (auto* vertex = writer.Get<ParaSolidVertex>(fin->vertex); vertex && !vertex->fin)
                        vertex->fin = fin->nodeIndex;
                    fins.push_back(fin);
                }
                loop->fin = fins.front()->nodeIndex;
                for (std::size_t i = 0; i < fins.size(); ++i) {
                    fins[i]->forward = fins[(i + 1) % fins.size()]->nodeIndex;
                    fins[i]->backward = fins[(i + fins.size() - 1) % fins.size()]->nodeIndex;
                }
            }
        }
        return body->nodeIndex;
    }

    std::vector<MbCartPoint3D> vertices_;
    std::vector<Make> curves_, surfaces_;
    std::vector<EdgeData> edges_;
    std::vector<FaceData> faces_;
};
