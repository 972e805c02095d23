#include "solidport/xt/ParaSolidAssembly.h"

#include "hostapi/kernel/MbLump.h"
#include "hostapi/kernel/MbSolid.h"
#include "solidport/xt/ParaSolidTopology.h"
#include "solidport/xt/ParaSolidTransform.h"

#include <algorithm>
#include <unordered_set>

void ParaSolidAssembly::Build(ParaSolidConverter& converter) {
    // An assembly that an instance places is expanded by the assembly above it.
    if (ref_instance != 0) return;
    std::vector<std::int32_t> path;
    Expand(converter, path);
}

void ParaSolidAssembly::Expand(ParaSolidConverter& converter, std::vector<std::int32_t>& path) {
    if (std::find(path.begin(), path.end(), nodeIndex) != path.end()) return;
    path.push_back(nodeIndex);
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
            if (transform)
                for (std::uint32_t i = first; i < converter.lumps->count; ++i)
                    (*converter.lumps)[i].placement = (*converter.lumps)[i].placement * placement;
        } else if (auto* body = FindNodeAs<ParaSolidBody>(converter, instance->part)) {
            body->CreateModel(converter);
            if (body->solid) converter.lumps->Add(MbLump(nullptr, AddRefItem(body->solid), placement));
        }
    }
    path.pop_back();
}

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
