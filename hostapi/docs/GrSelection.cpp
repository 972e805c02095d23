#include "hostapi/docs/GrSelection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void MdBaseGroup::Add(unsigned index) {
    const auto at = std::lower_bound(members.begin(), members.end(), index);
    if (at == members.end() || *at != index) members.insert(at, index);
}

void MdBaseGroup::Add(const MdBaseGroup& other) {
    for (unsigned index : other.members) Add(index);
}

bool MdBaseGroup::Contains(unsigned index) const {
    return std::binary_search(members.begin(), members.end(), index);
}

void SelectGroupsContainer::AddSelectGroup(double objectNumber, const SelectObjectGroup& group) {
    number = objectNumber;
    groups.push_back(group);
}

bool SelectGroupsContainer::Compare(const SelectObjectGroup& group) const {
    for (const SelectObjectGroup& g : groups)
        if (g.sheet == group.sheet && g.type == group.type && !g.group.Compare(group.group)) return false;
    return true;
}

namespace {

// The row letters of a frame: the capitals but Ё, З, Й, О, Ч, Ъ, Ы and Ь.
const char rowLetters[] = "АБВГДЕЖИКЛМНПРСТУФХЦШЩЭЮЯ";

int Count(double length) {
    return std::max(1, int(std::lround(length / GrSheetEditor::ZoneSide)));
}

} // namespace

int GrSheetEditor::Columns(const GrSheet& sheet) {
    return Count(sheet.width);
}

int GrSheetEditor::Rows(const GrSheet& sheet) {
    return Count(sheet.height);
}

void GrSheetEditor::SetEnableZone(bool on, bool) {
    for (GrSheet& sheet : document_.sheets) sheet.zones = on;
}

void GrSheetEditor::SetStartPos(bool rows, int start) {
    for (GrSheet& sheet : document_.sheets) {
        if (rows) {
            sheet.zoneRow = start;
        } else {
            sheet.zoneColumn = start;
            start += Columns(sheet);
        }
    }
}

int GrSheetEditor::GetCountZone(bool rows) const {
    int count = 0;
    for (const GrSheet& sheet : document_.sheets) count += rows ? Rows(sheet) : Columns(sheet);
    return count;
}

std::string GrSheetEditor::GetNameZone(double x, double y) const {
    for (const GrSheet& sheet : document_.sheets) {
        if (!sheet.zones || x < sheet.x || x > sheet.x + sheet.width || y < 0 || y > sheet.height) continue;
        const int columns = Columns(sheet), rows = Rows(sheet);
        const int column = std::min(columns - 1, int((sheet.x + sheet.width - x) / (sheet.width / columns)));
        const int row = std::min(rows - 1, int((sheet.height - y) / (sheet.height / rows)));
        const size_t letters = std::strlen(rowLetters);
        const size_t letter = size_t(sheet.zoneRow - 1 + row);
        const std::string name = letter < letters ? std::string(1, rowLetters[letter])
                                                  : std::string(1, rowLetters[letter % letters]) + std::to_string(letter / letters);
        return name + std::to_string(sheet.zoneColumn + column);
    }
    return {};
}
