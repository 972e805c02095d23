#include "partlist/documents/SpcObjectColumns.h"

#include "hostapi/styles/SpcStyleFile.h"

std::unique_ptr<SpcStyle> LoadSpcStyle(const SpcDescription& description) {
    if (!description.HasStyle()) return nullptr;
    std::vector<std::unique_ptr<SpcStyle>> styles;
    if (!ReadSpcStyles(description.styleLibrary, styles)) return nullptr;
    for (auto& style : styles)
        if (style->number == description.styleNumber) return std::move(style);
    return nullptr;
}

std::unique_ptr<SpcStyle> LoadSpcStyle(const SpcUniqueObject& object) {
    return object.params.description ? LoadSpcStyle(*object.params.description) : nullptr;
}

const SpcTuningSection* GetSpcTuningSection(const SpcStyle& style, unsigned section) {
    for (uint32_t i = 0; i < style.tuning.sections.count; ++i)
        if (style.tuning.sections[i]->number == section) return style.tuning.sections[i];
    return nullptr;
}
