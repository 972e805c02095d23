/*
 * Keeps groups of drawing objects as sorted index lists and cuts sheet frames into zones that it
 * counts, numbers and names. Columns and Rows derive the zone counts from a sheet's size, and both
 * the zone names and the sheet layout build on these counts. SetFormat refreshes the layout after
 * a new size, while SetEnableZone and SetStartPos change parameters and leave the marks as they
 * were.
 */
#include "hostapi/docs/GrSelection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void MdBaseGroup::Add(unsigned index) {
    // Inserting at the lower bound keeps the order that Contains and Compare rely on: 4 goes
    // before 5 in {2, 5, 9}, while a second 5 is dropped.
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
    // A 297 mm side gives round(5.94) = 6 zones and a 20 mm side still gives 1, so divisions by
    // these counts never meet a zero.
    return std::max(1, int(std::lround(length / GrSheetEditor::ZoneSide)));
}

} // namespace

int GrSheetEditor::Columns(const GrSheet& sheet) {
    return Count(sheet.width);
}

int GrSheetEditor::Rows(const GrSheet& sheet) {
    return Count(sheet.height);
}

std::string GrSheetEditor::RowName(const GrSheet& sheet, int row) {
    const size_t letters = std::strlen(rowLetters);
    // zoneRow counts from 1, so zoneRow 1 and row 0 give the first letter; the sum must not be
    // negative, as it becomes an unsigned index.
    const size_t letter = size_t(sheet.zoneRow - 1 + row);
    return letter < letters ? std::string(1, rowLetters[letter])
                            : std::string(1, rowLetters[letter % letters]) + std::to_string(letter / letters);
}

bool GrSheetEditor::EditStamp(int part, int leave) {
    if (part != 1 || document_.stampEditing == (leave == 0)) return false;
    document_.stampEditing = leave == 0;
    return true;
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
            // Columns run on: from start 1, a sheet of 8 columns takes 1 to 8 and the next begins
            // at 9, whereas rows begin at the same letter on each sheet.
            start += Columns(sheet);
        }
    }
}

int GrSheetEditor::GetCountZone(bool rows) const {
    int count = 0;
    for (const GrSheet& sheet : document_.sheets) count += rows ? Rows(sheet) : Columns(sheet);
    return count;
}

void GrSheetEditor::FormatSize(unsigned int format, unsigned int multiplicity, double& width,
                               double& height) {
    static const double shortSides[] = {841, 594, 420, 297, 210, 148};
    // A format's long side is the short side of the next larger one. The table is indexed
    // unchecked, so format must be 0 to 5. A4 times 3 gives 630 by 297.
    const double a = shortSides[format] * multiplicity, b = format ? shortSides[format - 1] : 1189;
    const bool upright = format == 4 && multiplicity == 1;
    width = upright ? std::min(a, b) : std::max(a, b), height = upright ? std::max(a, b) : std::min(a, b);
}

void GrSheetEditor::SetFormat(GrSheet& sheet, unsigned int format, unsigned int multiplicity) {
    static const char* const names[] = {"A0", "A1", "A2", "A3", "A4", "A5"};
    double width, height;
    FormatSize(format, multiplicity, width, height);
    if (std::fabs(width - sheet.width) <= 1.1920929e-7 && std::fabs(height - sheet.height) <= 1.1920929e-7)
        return;
    sheet.width = width, sheet.height = height;
    const bool upright = format == 4 && multiplicity == 1;
    sheet.format =
        multiplicity == 1 ? std::string(names[format]) + (upright ? "" : " landscape") : std::string();
    sheet.layout.Refresh(sheet, TeOptionsCommonTextProperty(), true);
}

bool GrSheetEditor::ArrangeViews(bool fitFormat, bool, double, double) {
    if (document_.sheets.size() != 1) return false;
    GrSheet& sheet = document_.sheets.front();
    MbRect box;
    for (const GrObject& o : document_.objects) box.Include(o.Bounds());
    if (box.IsEmpty()) return false;
    constexpr double left = 20, margin = 5;
    const auto holds = [&](double width, double height) {
        return box.GetWidth() <= width - left - margin && box.GetHeight() <= height - 2 * margin;
    };
    bool changed = false;
    if (fitFormat && !holds(sheet.width, sheet.height)) {
        // A4 to A1 are tried; if none holds the box, the loop ends at 0 and A0 is taken untested.
        // A box of 300 by 200 fails A4's field of 185 by 287 and stops at A3's 395 by 287.
        unsigned int format = 4;
        for (double width, height; format > 0; --format) {
            FormatSize(format, 1, width, height);
            if (holds(width, height)) break;
        }
        const double width = sheet.width, height = sheet.height;
        SetFormat(sheet, format, 1);
        changed = width != sheet.width || height != sheet.height;
    }
    // The field runs from 20 mm to width - 5, so on a 420 mm wide sheet its middle lies 217.5 mm
    // from the left edge, not 210.
    const double dx = sheet.x + (left + sheet.width - margin) / 2 - (box.x1 + box.x2) / 2;
    const double dy = sheet.height / 2 - (box.y1 + box.y2) / 2;
    if (dx == 0 && dy == 0) return changed;
    for (GrObject& o : document_.objects) o.p1.x += dx, o.p2.x += dx, o.p1.y += dy, o.p2.y += dy;
    return true;
}

std::string GrSheetEditor::GetNameZone(double x, double y) const {
    for (const GrSheet& sheet : document_.sheets) {
        if (!sheet.zones || x < sheet.x || x > sheet.x + sheet.width || y < 0 || y > sheet.height) continue;
        const int columns = Columns(sheet), rows = Rows(sheet);
        // The left edge itself divides to the column count (420 / 52.5 = 8), so the result is held
        // to the last column, 7.
        const int column = std::min(columns - 1, int((sheet.x + sheet.width - x) / (sheet.width / columns)));
        const int row = std::min(rows - 1, int((sheet.height - y) / (sheet.height / rows)));
        return RowName(sheet, row) + std::to_string(sheet.zoneColumn + column);
    }
    return {};
}
