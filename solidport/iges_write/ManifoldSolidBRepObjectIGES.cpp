/*
 * Orders B-rep and subfigure entities against another of the same class by chaining their fields
 * through FieldOrder, or through WholeOrder for the subfigure instance and the face. The casts are
 * unchecked, so both objects must already be of the same class when CompareOwn runs. Zero means
 * that no compared field differs.
 */
#include "solidport/iges_write/ManifoldSolidBRepObjectIGES.h"

namespace {

// Applies to vertex coordinates alone; a subfigure instance's x, y, z and scale go through Exact.
constexpr double vertexTolerance = 1.0e-8;

} // namespace

int ManifoldSolidBRepObjectIGES::CompareOwn(const BasicIGES& other) const {
    return FieldOrder().List(shells, static_cast<const ManifoldSolidBRepObjectIGES&>(other).shells).Result();
}

int SubfigureDefIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const SubfigureDefIGES&>(other);
    // std::string compares its bytes as unsigned characters.
    return FieldOrder().Exact(name, o.name).List(members, o.members).Result();
}

int SubfigureInstanceIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const SubfigureInstanceIGES&>(other);
    return WholeOrder(o)
        .Exact(definition, o.definition)
        .Exact(x, o.x)
        .Exact(y, o.y)
        .Exact(z, o.z)
        .Exact(scale, o.scale)
        .Result();
}

int VertexListIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const VertexListIGES&>(other);
    return FieldOrder()
        .NearList(x, o.x, vertexTolerance)
        .NearList(y, o.y, vertexTolerance)
        .NearList(z, o.z, vertexTolerance)
        .Result();
}

int EdgeListIGES::CompareOwn(const BasicIGES& other) const {
    return FieldOrder().List(edges, static_cast<const EdgeListIGES&>(other).edges).Result();
}

int LoopIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const LoopIGES&>(other);
    FieldOrder order;
    // The counts go first because the loop below indexes both lists by this one's count: 3 nodes
    // against 4 are decided here and no node is read.
    order.Exact(nodes.count, o.nodes.count);
    for (uint32_t i = 0; order.Result() == 0 && i < nodes.count; ++i) {
        // Nodes are held by pointer, so their contents are compared, not their addresses.
        const Node& a = *nodes[i];
        const Node& b = *o.nodes[i];
        order.Exact(a.type, b.type).Exact(a.list, b.list).Exact(a.index, b.index);
        order.Exact(a.orientation, b.orientation).List(a.curves, b.curves);
    }
    return order.Result();
}

int FaceIGES::CompareOwn(const BasicIGES& other) const {
    const auto& o = static_cast<const FaceIGES&>(other);
    return WholeOrder(o)
        .Exact(surface, o.surface)
        .Exact(outerFlag, o.outerFlag)
        .List(loops, o.loops)
        .Result();
}

int ShellIGES::CompareOwn(const BasicIGES& other) const {
    return FieldOrder().List(faces, static_cast<const ShellIGES&>(other).faces).Result();
}
