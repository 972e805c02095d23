#pragma once

// The style of a parts-list description or object, read from its library, and the additional
// columns of an object as its section's style lists them.
#include "hostapi/docs/SpcDescription.h"
#include "hostapi/styles/SpcStyle.h"

#include <memory>

// The style of a description read from its library, null when it has none or it cannot be read.
std::unique_ptr<SpcStyle> LoadSpcStyle(const SpcDescription& description);
// The style of the description that holds the object; null without one.
std::unique_ptr<SpcStyle> LoadSpcStyle(const SpcUniqueObject& object);
// The tuning record of a section in a style, or null.
const SpcTuningSection* GetSpcTuningSection(const SpcStyle& style, unsigned section);

// Calls f(descriptor, column) for each additional column of the section that the object has with
// a value, in the section's order, the column's values brought up to date first.
template <class F>
void ForEachFilledColumn(const SpcStyleSection* section, SpcUniqueObject& object, F f) {
    if (!section) return;
    for (uint32_t i = 0; i < section->addColumns.count; ++i) {
        const SpcStyleColumn& descriptor = *section->addColumns[i];
        SpcDescriptionColumn* column =
            object.params.columns._GetColumn(std::uint32_t(descriptor.type) * 65536u + std::uint16_t(descriptor.number));
        if (!column) continue;
        column->ConvertOneAttrCol();
        if (column->values.empty()) continue;
        f(descriptor, *column);
    }
}
