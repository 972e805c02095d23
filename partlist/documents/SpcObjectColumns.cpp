#include "partlist/documents/SpcObjectColumns.h"

#include "hostapi/styles/SpcStyleFile.h"

std::unique_ptr<SpcStyle> ObjectStyle(const SpcUniqueObject& object) {
    const SpcDescription* description = object.params.description;
    if (!description || !description->HasStyle()) return nullptr;
    std::vector<std::unique_ptr<SpcStyle>> styles;
    if (!ReadSpcStyles(description->styleLibrary, styles)) return nullptr;
    for (auto& style : styles)
        if (style->number == description->styleNumber) return std::move(style);
    return nullptr;
}
