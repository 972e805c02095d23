#pragma once

// A drawing sheet's layout as the host draws it around the drawing: while the sheet numbers its
// zones, the zone marks in the margins outside the inner frame (the column numbers above and
// below it, the row letters to its left and right, a short line at each border between two
// zones). The host builds the layout anew from the sheet's parameters when they change (Refresh);
// until then the sheet is drawn with the marks it had.
#include "hostapi/kernel/MbCartPoint.h"

#include <string>
#include <vector>

struct GrSheet;
class GrDraw2D;

// The host's common text options as a sheet layout's texts take them.
struct TeOptionsCommonTextProperty {
    double height = 3.5; // mm
};

class MdSheetLayout {
public:
    // A mark's text stands centred on its point.
    struct Mark {
        MbCartPoint at;
        std::string text;
    };
    struct Border {
        MbCartPoint p1, p2;
    };
    std::vector<Mark> marks;
    std::vector<Border> borders;
    double textHeight = 3.5;

    // The marks of the sheet's zones as its parameters give them now; none while it has no zones.
    void Refresh(const GrSheet& parameters, const TeOptionsCommonTextProperty& text, bool);
    void Draw(GrDraw2D& tool) const;

    // The widths of the margins between the sheet's edge and its inner frame, and the strip of
    // each margin next to the frame that holds the marks.
    static constexpr double LeftMargin = 20, Margin = 5, Strip = 5;
};
