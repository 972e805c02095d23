// The older title block and technical requirements: texts given one line at a time, sent to the
// column or the requirement block that is open.
#include "legacyapi/legacyapi.h"

#include "hostapi/addinkit/AddinKit.h"
#include "hostapi/addinkit/KitRecord.h"
#include "legacyapi/TextItems.h"

#include <algorithm>
#include <string>
#include <vector>

using velmar::addinkit::ByteRecord;

namespace {

// Toolkit error codes: a text with no technical requirements open, and with no title block open.
constexpr int NoTechnicalDemand = 90, NoStamp = 94;
// Answer of WhatIsDocument for a drawing.
constexpr int DrawingDocument = 1;
// Object type of the sheets whose origin places the technical requirements.
constexpr int SheetObject = 124;

struct StampState {
    bool mode = false;
    int column = 0;
    int cell = 0;
    bool collecting = false;
    std::vector<std::string> collected; // column-3 texts of two stamp kinds, at most three
};

struct DemandState {
    bool mode = false;
    double step = 0;
    double origin[2] = {};
    int rectangles = 0;
};

StampState stamp;
DemandState demand;
legacyapi::TextBuffer<254> line;

bool JoinsColumn3(int kind) { return kind == 1 || kind == 3; }

void SendLine(const char* text) { OldTextLine(nullptr, 0, text, 4096); }

// Three collected texts go out as one line "t1$dt2;t3$"; fewer go out one by one.
void Flush() {
    if (!stamp.collecting) return;
    if (stamp.collected.size() == 3) {
        const std::string joined = stamp.collected[0] + "$d" + stamp.collected[1] + ";" + stamp.collected[2] + "$";
        SendLine(line.Assign(joined.c_str()));
    } else {
        for (const std::string& text : stamp.collected) SendLine(line.Assign(text.c_str()));
    }
    stamp.collected.clear();
    stamp.collecting = false;
}

} // namespace

int OPEN_STAMP(void) {
    stamp.mode = true;
    stamp.column = 0;
    return OPENSTAMP();
}

int COLUMN_STAMP(int column) {
    if (column == 4) column = 40;
    if (column != 3) Flush();
    else if (!stamp.collecting) stamp.collecting = true;
    stamp.column = column;
    stamp.cell = 0;
    return COLUMNNUMBER(column);
}

int STRING_OBJ(const char* text) {
    if (WhatIsDocument() == DrawingDocument && text) {
        std::string plain(text);
        plain.erase(std::remove(plain.begin(), plain.end(), '\\'), plain.end());
        line.Assign(plain.c_str());
        if (demand.mode) {
            SendLine(line.c_str());
            return 1;
        }
        if (stamp.mode) {
            const int kind = GetStampType();
            if (stamp.column == 11 && JoinsColumn3(kind)) COLUMNNUMBER(110 + stamp.cell++);
            if (JoinsColumn3(kind) && stamp.collecting && stamp.collected.size() < 3) stamp.collected.emplace_back(text);
            else SendLine(line.c_str());
            return 1;
        }
    }
    if (demand.mode) ErrorResult(NoTechnicalDemand);
    if (stamp.mode) ErrorResult(NoStamp);
    return 0;
}

int CLOSE_STAMP(void) {
    stamp.column = 0;
    Flush();
    stamp.mode = false;
    return CLOSESTAMP();
}

int CREATE_TDEM(int b1, int c1, int d1, int b2, int c2, int d2, int b3, int c3, int d3, int b4, int c4, int d4) {
    if (WhatIsDocument() != DrawingDocument) {
        ErrorResult(NoTechnicalDemand);
        return 0;
    }
    demand.step = GetStepTDem();
    demand.rectangles = CREATEARRAY(RectangleArray, 0);
    // The origin is that of the first sheet (the one whose number is 0).
    const int iterator = CREATEITERATOR(SheetObject, 0);
    for (int object = MOVEITERATOR(iterator, 'F'); object; object = MOVEITERATOR(iterator, 'N')) {
        ByteRecord<4> number;
        GETOBJPARAM(object, number.data(), 4, 1);
        if (number.Get<int>(0) == 0) {
            ByteRecord<16> origin;
            GETOBJPARAM(object, origin.data(), 16, 0);
            demand.origin[0] = origin.Get<double>(0);
            demand.origin[1] = origin.Get<double>(8);
            break;
        }
    }
    const int columns[4][3] = {{b1, c1, d1}, {b2, c2, d2}, {b3, c3, d3}, {b4, c4, d4}};
    for (int e = 0; e < 4; ++e) {
        const auto [b, c, d] = columns[e];
        const double x1 = demand.origin[0] - 200.0 * e + c;
        const double y1 = d + (e == 0 ? 75.0 : 20.0);
        ByteRecord<32> rectangle;
        rectangle.Put(0, x1);
        rectangle.Put(8, y1);
        rectangle.Put(16, x1 - 185);
        rectangle.Put(24, y1 + b * demand.step * 1.2);
        ADDARRAYITEM(demand.rectangles, -1, rectangle.data(), 32);
    }
    OPENTECHNICALDEMAND(demand.rectangles, TextStyle::GetTextStyle(0, 2));
    demand.mode = true;
    return 1;
}

int CLOSE_TDEM(void) {
    if (WhatIsDocument() == DrawingDocument && demand.mode) {
        CLOSETECHNICALDEMAND();
        demand.mode = false;
        return 1;
    }
    ErrorResult(NoTechnicalDemand);
    return 0;
}
