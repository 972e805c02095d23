/*
 * Converts between assembly nodes and the converter's flat list of placed lumps, in both
 * directions. On reading, a top assembly follows its chain of instances, goes down into inner
 * assemblies and multiplies their placements on the way back up. On writing, the assembly creates
 * the instance for the first lump, and each instance then adds its body, its transform and the
 * instance for the next lump. Nodes refer to one another by index, with 0 as no link.
 */
#include "solidport/xt/ParaSolidAssembly.h"

#include "hostapi/kernel/Math3D.h"
#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "solidport/xt/ParaSolidTopology.h"
#include "solidport/xt/ParaSolidTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

void ParaSolidAssembly::Build(ParaSolidConverter& converter) {
    // An assembly that an instance places is expanded by the assembly above it.
    if (ref_instance != 0) return;
    std::vector<std::int32_t> path;
    Expand(converter, path);
}

// path holds the assemblies open above this one, so an assembly that contains itself is not
// entered again, while one placed by two instances is expanded for both.
void ParaSolidAssembly::Expand(ParaSolidConverter& converter, std::vector<std::int32_t>& path) {
    if (std::find(path.begin(), path.end(), nodeIndex) != path.end()) return;
    path.push_back(nodeIndex);
    // Guards the sibling chain: if next_in_part leads back to an instance already handled, the
    // loop ends.
    std::unordered_set<std::int32_t> visited;
    for (auto* instance = FindNodeAs<ParaSolidInstance>(converter, sub_instance);
         instance && visited.insert(instance->nodeIndex).second;
         instance = FindNodeAs<ParaSolidInstance>(converter, instance->next_in_part)) {
        auto* transform = FindNodeAs<ParaSolidTransform>(converter, instance->transform);
        const MbMatrix3D placement = transform ? transform->Matrix() : MbMatrix3D();
        if (auto* inner = FindNodeAs<ParaSolidAssembly>(converter, instance->part)) {
            // The inner lumps are placed in the inner assembly first, then by this instance.
            const std::uint32_t first = converter.lumps->count;
            inner->Expand(converter, path);
            // Moves just the lumps the inner call added. Without a transform the placement is the
            // identity and the pass is skipped.
            if (transform)
                for (std::uint32_t i = first; i < converter.lumps->count; ++i)
                    (*converter.lumps)[i].placement = (*converter.lumps)[i].placement * placement;
        } else if (auto* body = FindNodeAs<ParaSolidBody>(converter, instance->part)) {
            body->CreateModel(converter);
            // The lump gets its own reference to the solid, which further instances of the body
            // can share.
            if (body->solid) converter.lumps->Add(MbLump(nullptr, AddRefItem(body->solid), placement));
        }
    }
    path.pop_back();
}

// Starts from the identity and sets just the parts that are given, so a transform with all fields
// null leaves everything in place. Element 3 of the rotation array, for instance, is row 0 of
// column 1.
MbMatrix3D ParaSolidTransform::Matrix() const {
    MbMatrix3D matrix;
    // The rotation is given column by column; a null one is no rotation.
    if (!IsNullReal(rotation_matrix[0]))
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                matrix.SetEl(row, column, rotation_matrix[static_cast<std::size_t>(column * 3 + row)]);
    const MbCartPoint3D move = XtPoint(translation_vector);
    if (!IsNullReal(translation_vector.x)) matrix.SetRow(3, MbVector3D(move.x, move.y, move.z));
    if (!IsNullReal(scale)) matrix.SetScale(scale);
    return matrix;
}

// ---------------------------------------------------------------------------------------------
// Export

void ParaSolidAssembly::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    if (sub_instance || converter.lumps->count == 0) return;
    sub_instance = AppendNode(converter, new ParaSolidInstance((*converter.lumps)[0], converter.GetCount(), nodeIndex, 0));
}

// next_in_part carries the lump's position for now, until CreateFromModel replaces it with a real
// link. The instance keeps a pointer into the lump array, so that array must not grow or move
// before then.
ParaSolidInstance::ParaSolidInstance(const MbLump& placed, std::int32_t index, std::int32_t assemblyIndex,
                                     std::int32_t position)
    : ParaSolidFieldNode(index), lump(&placed) {
    assembly = assemblyIndex;
    next_in_part = position;
}

void ParaSolidInstance::CreateFromModel(GConverter& base) {
    auto& converter = static_cast<ParaSolidConverter&>(base);
    auto* owner = ExportedNode<ParaSolidAssembly>(converter, assembly);
    // A node_id that is already set means this instance has been filled in, so a second call does
    // nothing.
    if (!lump || node_id || !owner) return;
    node_id = ++owner->highest_node_id;
    const std::int32_t position = next_in_part;
    if (lump->solid) {
        // Lumps that share a solid share one body node. If lumps 0 and 1 have the same solid and
        // lump 2 another, two bodies are written, named with positions 0 and 2.
        const std::int32_t known = converter.FindModelObject(lump->solid);
        if (known < 0) {
            char text[32];
            std::snprintf(text, sizeof text, "Деталь-%d", position);
            // Kept in a member because the body is given its address, and the local buffer ends
            // with this block.
            partName = text;
            part = AppendNode(converter, new ParaSolidBody(*lump->solid, converter.GetCount(), nodeIndex, &partName));
            converter.AddModelObject(lump->solid, part);
        } else {
            part = known;
            // The last instance of the same part links to this one.
            auto* body = ExportedNode<ParaSolidBody>(converter, known);
            auto* last = body ? ExportedNode<ParaSolidInstance>(converter, body->ref_instance) : nullptr;
            // Walks from the body's first instance to the end of its chain, stopping early if a
            // link leads to no instance. The new one is then linked in both directions.
            while (last && last->next_of_part)
                if (auto* next = ExportedNode<ParaSolidInstance>(converter, last->next_of_part))
                    last = next;
                else
                    break;
            if (last) {
                last->next_of_part = nodeIndex;
                prev_of_part = last->nodeIndex;
            }
        }
    }
    transform = AppendNode(converter, new ParaSolidTransform(lump->placement, converter.GetCount(), nodeIndex,
                                                             ++owner->highest_node_id));
    // The stored position is cleared here, so the last instance ends the chain with 0. With three
    // lumps, position 2 finds no lump 3 and adds nothing.
    next_in_part = 0;
    if (static_cast<std::uint32_t>(position + 1) < converter.lumps->count) {
        auto* next = new ParaSolidInstance((*converter.lumps)[static_cast<std::uint32_t>(position + 1)],
                                           converter.GetCount(), assembly, position + 1);
        next->prev_in_part = nodeIndex;
        next_in_part = AppendNode(converter, next);
    }
}

// Splits a matrix into rotation, translation and one scale, and notes in flag which are present: 1
// translation, 2 rotation, 4 scale, 8 mirrored, 16 rows of unequal length. Values within tolerance
// of none are set to exactly none.
ParaSolidTransform::ParaSolidTransform(const MbMatrix3D& matrix, std::int32_t index, std::int32_t ownerIndex,
                                       std::int32_t nodeId)
    : ParaSolidFieldNode(index) {
    node_id = nodeId;
    owner = ownerIndex;
    double m[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) m[row][column] = matrix.El(row, column);
    std::uint8_t flags = 0;
    MbVector3D move(matrix.El(3, 0), matrix.El(3, 1), matrix.El(3, 2));
    if (std::fabs(move.x) > Math3D::paramEpsilon || std::fabs(move.y) > Math3D::paramEpsilon ||
        std::fabs(move.z) > Math3D::paramEpsilon)
        flags |= 1;
    else
        move = MbVector3D();
    const auto rowLength = [&m](int row) {
        return std::sqrt(m[row][0] * m[row][0] + m[row][1] * m[row][1] + m[row][2] * m[row][2]);
    };
    bool rotated = false;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && std::fabs(m[row][column]) > Math3D::lengthEpsilon) rotated = true;
    double uniform = 1.0, l1 = 1.0, l2 = 1.0;
    if (rotated) {
        flags |= 2;
        const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                                   m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                                   m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        if (determinant < 0) flags |= 8;
        // Row 0 sets the common scale and the other rows are measured against it. Rows of length
        // 2, 2 and 4 give a uniform factor of 2 with l1 = 1 and l2 = 2, so flag 16 is set.
        uniform = rowLength(0);
        l1 = rowLength(1), l2 = rowLength(2);
        if (std::fabs(uniform - 1.0) > Math3D::paramEpsilon && uniform > 0) {
            for (auto& row : m)
                for (double& value : row) value /= uniform;
            l1 /= uniform, l2 /= uniform;
        }
    } else {
        uniform = std::fabs(m[0][0]), l1 = std::fabs(m[1][1]), l2 = std::fabs(m[2][2]);
        if (std::fabs(uniform - 1.0) > Math3D::paramEpsilon && uniform > 0) {
            m[0][0] = 1.0, m[1][1] = l1 / uniform, m[2][2] = l2 / uniform;
            l1 /= uniform, l2 /= uniform;
        }
        // Clears what is left beside the diagonal, which was too small to count as rotation.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                if (row != column) m[row][column] = 0.0;
    }
    scale = matrix.GetScale() * uniform;
    if (std::fabs(scale - 1.0) > Math3D::paramEpsilon)
        flags |= 4;
    else
        scale = 1.0;
    if (std::fabs(l1 - 1.0) > Math3D::paramEpsilon || std::fabs(l2 - 1.0) > Math3D::paramEpsilon) flags |= 16;
    // The same column by column layout that Matrix reads back.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) rotation_matrix[static_cast<std::size_t>(column * 3 + row)] = m[row][column];
    translation_vector = move * ParaSolidConverter::exportFactor;
    flag = flags;
}
