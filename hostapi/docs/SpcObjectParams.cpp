/*
 * Edits the column values and the owner list of a parts-list object. Set and the text form of
 * ChangeValue both reach their value through At, which grows the column as needed, and each writes
 * type, number and text together so that no stale half remains. RestoreText works on whole
 * columns, matched by key.
 */
#include "hostapi/docs/SpcObjectParams.h"

#include <cstdio>
#include <cstdlib>

bool SpcOwnerDocument::Compare(const SpcOwnerDocument& other, bool all) const {
    return fileName == other.fileName && (!all || (passChanges == other.passChanges && comment == other.comment));
}

void SpcDescriptionColumn::ConvertOneAttrCol() {
    if (values.empty()) return;
    const std::uint8_t type = values[0].type;
    for (SpcColumnValue& v : values) {
        if (v.type == type) continue;
        if (type == cvt_String) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.15g", v.number);
            v.text = buffer;
        } else if (v.type == cvt_String) {
            v.number = std::strtod(v.text.c_str(), nullptr);
            v.text.clear();
        }
        // Between two number types only the code changes; the number stays as it is.
        v.type = type;
    }
}

SpcColumnValue& SpcDescriptionColumn::At(int index) {
    // Indexes start at 1, and 0 or less means the first value. Index 3 on an empty column adds
    // three values, the first two empty strings.
    const size_t i = index > 0 ? size_t(index - 1) : 0;
    if (values.size() <= i) values.resize(i + 1);
    return values[i];
}

void SpcDescriptionColumn::Set(int index, std::uint8_t type, double value) {
    SpcColumnValue& v = At(index);
    v.type = type;
    v.number = value;
    v.text.clear();
}

void SpcDescriptionColumn::ChangeValue(int index, const char* text) {
    SpcColumnValue& v = At(index);
    v.type = cvt_String;
    v.number = 0;
    v.text = text ? text : "";
}

void SpcDescriptionColumn::ClearText(bool all) {
    for (size_t i = 0; i < values.size() && (all || i == 0); ++i) values[i].text.clear();
}

SpcDescriptionColumn* SpcDescriptionColumnContainer::_GetColumn(std::uint32_t key) {
    for (SpcDescriptionColumn& c : columns)
        if (c.key == key) return &c;
    return nullptr;
}

bool SpcObjectParams::AddDocumentOwner(const std::string& fileName, int after) {
    if (after < -1 || after >= int(owners.size())) return false;
    SpcOwnerDocument owner;
    owner.fileName = fileName;
    // With after at -1 the owner goes to the front; with the last index it goes to the end.
    owners.insert(owners.begin() + (after + 1), owner);
    return true;
}

void SpcObjectParams::RemoveDocumentOwner(int index) {
    if (index >= 0 && index < int(owners.size())) owners.erase(owners.begin() + index);
}

void SpcObjectParams::RestoreText(int) {
    // Columns the fragment does not give keep their values.
    for (const SpcDescriptionColumn& original : fragmentColumns) {
        if (SpcDescriptionColumn* column = columns._GetColumn(original.key))
            column->values = original.values;
        else
            columns.columns.push_back(original);
    }
    if (fragmentState >= 2) fragmentState = 1;
}
