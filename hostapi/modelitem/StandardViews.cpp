/*
 * Looks up a view number from 1 to 7 in one table, so that a view's axes and its name come from
 * the same row.
 */
#include "hostapi/modelitem/StandardViews.h"

namespace {

struct Orientation {
    // Z and X are perpendicular in each row but need not have unit length: the isometric pair
    // gives 1 - 1 + 0 = 0.
    MbVector3D z, x;
    const char* name;
};

// Z towards the viewer and X to the right of the sheet.
const Orientation kOrientations[7] = {
    {{0, -1, 0}, {1, 0, 0}, "#Спереди"},
    {{0, 1, 0}, {-1, 0, 0}, "#Сзади"},
    {{0, 0, 1}, {1, 0, 0}, "#Сверху"},
    {{0, 0, -1}, {1, 0, 0}, "#Снизу"},
    {{-1, 0, 0}, {0, -1, 0}, "#Слева"},
    {{1, 0, 0}, {0, 1, 0}, "#Справа"},
    {{1, -1, 1}, {1, 1, 0}, "#Изометрия"},
};

} // namespace

bool MakeStandartOrts(int n, MbPlacement3D& placement) {
    if (n < 1 || n > 7) return false;
    const Orientation& o = kOrientations[n - 1];
    placement = MbPlacement3D(MbCartPoint3D(), o.z, o.x);
    return true;
}

const char* GetStandartViewProjectionName(int n) {
    return n < 1 || n > 7 ? nullptr : kOrientations[n - 1].name;
}
