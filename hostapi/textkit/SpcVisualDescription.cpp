/*
 * Answers queries about window lines from a description held by reference; each lookup first
 * passes IsIndexValid, which tests the line against the list's present size, so a current line
 * left beyond a shortened list yields null.
 */
#include "hostapi/textkit/SpcVisualDescription.h"

SpcVisualDescription::LineKind SpcVisualDescription::IsIndexValid(int line) const {
    if (line < 0 || line >= int(description.objects.size())) return NoLine;
    return description.objects[size_t(line)].comment ? TextLine : ObjectLine;
}

SpcObject* SpcVisualDescription::GetCurrentObject() {
    return IsIndexValid(current_) != NoLine ? &description.objects[size_t(current_)] : nullptr;
}

bool SpcVisualDescription::GetDocumentStrings(int line, PArray<std::string>& strings) {
    if (IsIndexValid(line) == NoLine) return false;
    for (const SpcOwnerDocument& owner : description.objects[size_t(line)].params.owners)
        strings.Add(new std::string(owner.comment.empty() ? owner.fileName : owner.fileName + "\t" + owner.comment));
    return true;
}
