/*
 * Turns a sheet's zones into centred texts and short border lines, then draws them. Refresh
 * rebuilds both lists from the sheet's parameters, and Draw replays them without looking at the
 * sheet, so a changed sheet keeps its old marks until the next Refresh.
 */
#include "hostapi/docs/MdSheetLayout.h"

#include "hostapi/docs/GrSelection.h"
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/win/GrDraw.h"

void MdSheetLayout::Refresh(const GrSheet& sheet, const TeOptionsCommonTextProperty& text, bool) {
    // Cleared before the zone test, so a sheet whose zones were switched off ends up without
    // marks.
    marks.clear(), borders.clear();
    textHeight = text.height;
    if (!sheet.zones) return;
    const double x1 = sheet.x, x2 = sheet.x + sheet.width, top = sheet.height;
    const int columns = GrSheetEditor::Columns(sheet), rows = GrSheetEditor::Rows(sheet);
    const double across = sheet.width / columns, down = sheet.height / rows;
    // Columns are counted from the right edge, rows from the top, as the zones are named.
    for (int c = 0; c < columns; ++c) {
        const double right = x2 - across * c, middle = right - across / 2;
        const std::string number = std::to_string(sheet.zoneColumn + c);
        marks.push_back({{middle, top - Strip / 2}, number});
        marks.push_back({{middle, Strip / 2}, number});
        // The right side of column 0 is the sheet's edge, not a border between two zones.
        if (c == 0) continue;
        borders.push_back({{right, top - Strip}, {right, top}});
        borders.push_back({{right, 0}, {right, Strip}});
    }
    // With a left margin of 20 and a strip of 5, the left marks stand 15 to 20 mm from the edge,
    // beside the inner frame.
    const double leftStrip = x1 + LeftMargin - Strip;
    for (int r = 0; r < rows; ++r) {
        const double upper = top - down * r, middle = upper - down / 2;
        const std::string letter = GrSheetEditor::RowName(sheet, r);
        marks.push_back({{leftStrip + Strip / 2, middle}, letter});
        marks.push_back({{x2 - Strip / 2, middle}, letter});
        if (r == 0) continue;
        borders.push_back({{leftStrip, upper}, {leftStrip + Strip, upper}});
        borders.push_back({{x2 - Strip, upper}, {x2, upper}});
    }
}

void MdSheetLayout::Draw(GrDraw2D& tool) const {
    for (const Border& b : borders) tool.DrawLine(b.p1, b.p2, 1);
    for (const Mark& m : marks) {
        // The host's font is about 0.7 of its height wide per letter.
        const double width = double(m.text.size()) * textHeight * 0.7;
        tool.DrawText({m.at.x - width / 2, m.at.y - textHeight / 2}, textHeight, 0, m.text, 1);
    }
}
