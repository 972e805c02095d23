/*
 * Gets the style of a description or object through LoadDescriptionStyle and searches it for a
 * section's tuning record.
 */
#include "partlist/documents/SpcObjectColumns.h"

#include "hostapi/docs/SpcTableLayout.h"

std::unique_ptr<SpcStyle> LoadSpcStyle(const SpcDescription& description) {
    return LoadDescriptionStyle(description);
}

std::unique_ptr<SpcStyle> LoadSpcStyle(const SpcUniqueObject& object) {
    return object.params.description ? LoadSpcStyle(*object.params.description) : nullptr;
}

// The result points into the style, so the caller must keep the style alive while using it.
const SpcTuningSection* GetSpcTuningSection(const SpcStyle& style, unsigned section) {
    for (uint32_t i = 0; i < style.tuning.sections.count; ++i)
        if (style.tuning.sections[i]->number == section) return style.tuning.sections[i];
    return nullptr;
}
