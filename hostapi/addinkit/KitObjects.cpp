// The toolkit's composite drawing objects read from their records: dimensions, leaders, base
// marks, cut lines, form tolerances, roughness marks and view pointers.
#include "hostapi/addinkit/AddinKit.h"
#include "hostapi/addinkit/KitDrawing.h"
#include "hostapi/addinkit/KitLog.h"
#include "hostapi/addinkit/KitRecord.h"
#include "hostapi/addinkit/KitSheet.h"

#include <cmath>
#include <cstdio>
#include <vector>

using namespace velmar::addinkit;

namespace {

// Letter height in sheet millimetres; the view's scale does not change it.
constexpr double DimensionHeight = 3.5;

// Expects x and y as consecutive doubles and returns sheet coordinates, so the result must not go
// through Place again.
MbCartPoint PointAt(const void* record, size_t offset) {
    return Place(GetField<double>(record, offset), GetField<double>(record, offset + 8));
}

// The angle and length must already be those on the sheet.
MbCartPoint Along(const MbCartPoint& p, double degrees, double length) {
    return {p.x + length * std::cos(degrees * Degree), p.y + length * std::sin(degrees * Degree)};
}

// A dimension's arrowhead, drawn filled: its tip on the end of the dimension line, its base back
// along the line's direction `back` (unit vector).
void Arrowhead(const MbCartPoint& tip, double backX, double backY) {
    constexpr double length = 3.5, halfWidth = 0.6;
    const MbCartPoint base{tip.x + backX * length, tip.y + backY * length};
    // Seven lines fan out from the tip to points spread evenly over the base. With the tip at (0,
    // 0) and back (1, 0) they end at x = 3.5 and y = -0.6, -0.4 and so on up to 0.6.
    for (int k = -3; k <= 3; ++k) {
        const double side = halfWidth * k / 3;
        AddLine(tip, {base.x - backY * side, base.y + backX * side}, 2);
    }
    // Closes the base, which makes eight lines for one arrowhead.
    AddLine({base.x + backY * halfWidth, base.y - backX * halfWidth}, {base.x - backY * halfWidth, base.y + backX * halfWidth}, 2);
}

// Arrowheads at both ends of a straight dimension line, pointing outwards.
void Arrowheads(const MbCartPoint& a, const MbCartPoint& b) {
    const double len = a.DistanceToPoint(b);
    // Points that coincide give no direction, and the division below would fail.
    if (len < 1e-9) return;
    const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
    // Each head's back direction leads towards the other end, which makes both tips point
    // outwards.
    Arrowhead(a, ux, uy);
    Arrowhead(b, -ux, -uy);
}

// The points of a point array, placed on the sheet.
std::vector<MbCartPoint> Points(int array) {
    std::vector<MbCartPoint> out;
    // An unknown handle gives no points, and items too short for two doubles are left out.
    if (const KitArray* a = FindArray(array))
        for (const std::string& item : a->items)
            if (item.size() >= 16) out.push_back(Place(GetField<double>(item.data(), 0), GetField<double>(item.data(), 8)));
    return out;
}

std::string Number(double v) {
    char s[32];
    // Six significant digits without trailing zeros: 50.0 gives "50" and 12.34567 gives "12.3457".
    std::snprintf(s, sizeof s, "%g", v);
    return s;
}

// The text of a leader or mark on a shelf from its point.
void ShelfText(const MbCartPoint& at, const std::string& text) {
    if (text.empty()) return;
    // The shelf length is estimated from the byte count at 0.7 of the letter height each, plus 2
    // mm: "M8" gets 6.9 mm.
    AddLine(at, {at.x + DimensionHeight * 0.7 * double(text.size()) + 2, at.y}, 2);
    AddText({at.x + 1, at.y + 1}, DimensionHeight, 0, text);
}

int Drawn(CallRecord& call, const void* record) {
    // Logs and returns the drawing's object count, or 0 without a record or drawing. It must come
    // last, since it finishes the log entry.
    return call.Answer(record && CurrentDrawing() ? int(CurrentDrawing()->objects.size()) : 0);
}

// A leader's point, text items and branch list (each branch a copy of a point array).
void DrawLeader(const void* record, size_t at, size_t texts, size_t branches) {
    const MbCartPoint p = PointAt(record, at);
    // Each branch item holds the handle of a point array. Every point of a branch is joined
    // directly to the leader's point, not to the point before it.
    if (const KitArray* list = FindArray(GetField<int>(record, branches)))
        for (const std::string& branch : list->items)
            if (branch.size() >= 4)
                for (const MbCartPoint& q : Points(GetField<int>(branch.data(), 0))) AddLine(p, q, 2);
    ShelfText(p, ItemsText(GetField<int>(record, texts)));
}

} // namespace

namespace velmar::addinkit {

std::string ItemsText(int textItems) {
    std::string out;
    if (const KitArray* a = FindArray(textItems))
        for (const std::string& item : a->items) {
            // The handle takes bytes 2 to 5, so a shorter item has none.
            if (item.size() < 6) continue;
            // Lines are joined with a blank, which is left out as long as nothing has been
            // written.
            for (const std::string& line : ArrayTexts(GetField<int>(item.data(), 2))) out += (out.empty() ? "" : " ") + line;
        }
    return out;
}

std::string DimensionText(const void* textPart, double measured) {
    // The text part has its flags at byte 6 and the handle of its strings at byte 10, counted from
    // textPart, which may lie inside a larger record.
    const int flags = GetField<int>(textPart, 6);
    // Bit 1 asks for the measured value and bit 4 marks the first string as a prefix. With strings
    // "M" and "x2" and the value 12, flags 5 give "M12x2", flags 1 give "12Mx2" and flags 0 give
    // "Mx2". With no strings the value stands alone.
    std::vector<std::string> strings = ArrayTexts(GetField<int>(textPart, 10));
    // Without a value string of its own the measured value stands after the prefix.
    if ((flags & 1) || strings.empty())
        strings.insert(strings.begin() + ((flags & 4) && !strings.empty() ? 1 : 0), Number(measured));
    std::string out;
    for (const std::string& s : strings) out += s;
    return out;
}

} // namespace velmar::addinkit

int LINDIMENSION(const void* record) {
    CallRecord call("LINDIMENSION");
    call.Bytes(record, LinDimensionRecordSize);
    if (!record || !CurrentDrawing()) return call.Answer(0);
    const MbCartPoint a = PointAt(record, 41), b = PointAt(record, 57);
    // An int, applied after the points are placed, so it counts in sheet millimetres.
    const double offset = GetField<int>(record, 36);
    // 40: 0 horizontal, 1 vertical, otherwise along the two points.
    const unsigned char kind = GetField<unsigned char>(record, 40);
    MbCartPoint da, db;
    if (kind == 0) {
        // Counted from the higher point: with y at 10 and 30 and an offset of 15 the dimension
        // line lies at 45. The vertical case does the same from the point further right.
        const double y = std::max(a.y, b.y) + offset;
        da = {a.x, y}, db = {b.x, y};
    } else if (kind == 1) {
        const double x = std::max(a.x, b.x) + offset;
        da = {x, a.y}, db = {x, b.y};
    } else {
        // The lower bound keeps the division defined when both points coincide.
        const double len = std::max(a.DistanceToPoint(b), 1e-9);
        // The unit normal to the left of the way from a to b. For a at (0, 0) and b at (10, 0) it
        // is (0, 1), so exchanging the points puts the line on the other side.
        const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
        da = {a.x + offset * nx, a.y + offset * ny}, db = {b.x + offset * nx, b.y + offset * ny};
    }
    // Extension lines from the measured points to the dimension line, which follows them.
    AddLine(a, da, 2);
    AddLine(b, db, 2);
    AddLine(da, db, 2);
    Arrowheads(da, db);
    const double measured = kind == 0 ? std::fabs(b.x - a.x) : kind == 1 ? std::fabs(b.y - a.y) : a.DistanceToPoint(b);
    const double angle = std::atan2(db.y - da.y, db.x - da.x) / Degree;
    // An angle beyond 90 either way is turned by 180 so that the text does not stand upside down:
    // 135 becomes -45. The text starts at the line's middle, 1 mm up.
    AddText({(da.x + db.x) / 2, (da.y + db.y) / 2 + 1}, DimensionHeight, std::fabs(angle) > 90 ? angle - 180 : angle,
            DimensionText(record, PlacedLength(measured) / std::max(PlacedLength(1), 1e-9)));
    return Drawn(call, record);
}

int ANGDIMENSION(const void* record) {
    CallRecord call("ANGDIMENSION");
    call.Bytes(record, AngDimensionRecordSize);
    if (!record || !CurrentDrawing()) return call.Answer(0);
    const MbCartPoint vertex = PointAt(record, 40);
    const double radius = GetField<double>(record, 56);
    const double a1 = PlacedAngle(GetField<double>(record, 64)), a2 = PlacedAngle(GetField<double>(record, 72));
    const int dir = GetField<int>(record, 80);
    // A direction of zero or below exchanges the two ends.
    const double from = dir > 0 ? a1 : a2, to = dir > 0 ? a2 : a1;
    AddArc(vertex, radius, from, to);
    // The arrowheads lie along the arc's tangents at its ends, pointing outwards.
    const MbCartPoint start = Along(vertex, from, radius), end = Along(vertex, to, radius);
    // At the start the head's body lies along the growing angle, and at the end against it, so
    // both bodies follow the arc inside its ends. For a start at 0 degrees the back direction is
    // (0, 1).
    Arrowhead(start, -std::sin(from * Degree), std::cos(from * Degree));
    Arrowhead(end, std::sin(to * Degree), -std::cos(to * Degree));
    // fmod keeps the sign of its argument, so 360 is added and the rest taken again to get a sweep
    // from 0 up to 360. From 350 to 10 the difference -340 becomes 20, and the middle is 360.
    const double middle = from + std::fmod(std::fmod(to - from, 360) + 360, 360) / 2;
    AddText(Along(vertex, middle, radius + 1), DimensionHeight, 0, DimensionText(record, std::fabs(a2 - a1)));
    return Drawn(call, record);
}

namespace {

// Diameter and radial dimensions: a line from the centre (or across the circle) along the angle.
int RoundDimension(CallRecord& call, const void* record, int size, size_t centre, size_t radiusAt, size_t angleAt,
                   size_t textPart, bool diameter) {
    // The caller has already opened the log entry under its own name; the record's size and field
    // offsets come from there because the layouts differ.
    call.Bytes(record, size);
    if (!record || !CurrentDrawing()) return call.Answer(0);
    const MbCartPoint c = PointAt(record, centre);
    const double r = GetField<double>(record, radiusAt);
    const double angle = PlacedAngle(GetField<double>(record, angleAt));
    const MbCartPoint end = Along(c, angle, PlacedLength(r));
    // A diameter line begins on the opposite side of the circle, a radial one at the centre.
    const MbCartPoint start = diameter ? Along(c, angle + 180, PlacedLength(r)) : c;
    AddLine(start, end, 2);
    // A diameter has heads at both ends, a radius just one, on the circle and pointing outwards. A
    // radius near zero gets none.
    if (diameter)
        Arrowheads(start, end);
    else if (PlacedLength(r) > 1e-9)
        Arrowhead(end, -std::cos(angle * Degree), -std::sin(angle * Degree));
    // The value comes from the record's own radius, not the scaled one. A radius of 20 in a view
    // of scale 0.5 is drawn 10 mm long but measured as 20, or as 40 for a diameter.
    const std::string text =
        DimensionText(static_cast<const unsigned char*>(record) + textPart, diameter ? 2 * r : r);
    ShelfText(end, text);
    return Drawn(call, record);
}

} // namespace

int DIAMDIMENSION(const void* record) {
    CallRecord call("DIAMDIMENSION");
    return RoundDimension(call, record, DiamDimensionRecordSize, 33, 49, 25, 0, true);
}

int RADDIMENSION(const void* record) {
    CallRecord call("RADDIMENSION");
    return RoundDimension(call, record, RadDimensionRecordSize, 33, 49, 25, 0, false);
}

int RADBREAKDIMENSION(const void* record) {
    CallRecord call("RADBREAKDIMENSION");
    // Here the text part begins at byte 37, so DimensionText finds its flags at byte 43 and the
    // string handle at byte 47.
    return RoundDimension(call, record, RadBreakRecordSize, 0, 16, 25, 37, false);
}

int LEADER(const void* record) {
    CallRecord call("LEADER");
    call.Bytes(record, LeaderRecordSize);
    // Offsets of the leader's point, its text items and its branch list. The three leader records
    // differ in these, while the drawing is shared.
    if (record && CurrentDrawing()) DrawLeader(record, 0, 27, 31);
    return Drawn(call, record);
}

int BRANDLEADER(const void* record) {
    CallRecord call("BRANDLEADER");
    call.Bytes(record, BrandLeaderRecordSize);
    if (record && CurrentDrawing()) DrawLeader(record, 4, 28, 32);
    return Drawn(call, record);
}

int MARKERLEADER(const void* record) {
    CallRecord call("MARKERLEADER");
    call.Bytes(record, MarkerLeaderRecordSize);
    if (record && CurrentDrawing()) DrawLeader(record, 0, 24, 28);
    return Drawn(call, record);
}

int BASE(const void* record) {
    CallRecord call("BASE");
    call.Bytes(record, BaseRecordSize);
    if (record && CurrentDrawing()) {
        const MbCartPoint a = PointAt(record, 2), b = PointAt(record, 18);
        AddLine(a, b, 2);
        // The letter in its square at the second point.
        const double s = DimensionHeight + 2;
        AddLine({b.x - s / 2, b.y}, {b.x + s / 2, b.y});
        AddLine({b.x + s / 2, b.y}, {b.x + s / 2, b.y + s});
        AddLine({b.x + s / 2, b.y + s}, {b.x - s / 2, b.y + s});
        AddLine({b.x - s / 2, b.y + s}, {b.x - s / 2, b.y});
        AddText({b.x - s / 2 + 1, b.y + 1}, DimensionHeight, 0, GetText(record, 35, 49));
    }
    return Drawn(call, record);
}

int CUTLINE(const void* record) {
    CallRecord call("CUTLINE");
    call.Bytes(record, CutLineRecordSize);
    if (record && CurrentDrawing()) {
        // The two ends are fields of the record and the bends between them come from the array at
        // byte 86. Without bends the cut is a single segment.
        std::vector<MbCartPoint> line{PointAt(record, 3)};
        for (const MbCartPoint& p : Points(GetField<int>(record, 86))) line.push_back(p);
        line.push_back(PointAt(record, 19));
        for (size_t i = 1; i < line.size(); ++i) AddLine(line[i - 1], line[i], 1);
        const std::string text = GetText(record, 36, 49);
        // The same text marks both ends of the cut.
        AddText({line.front().x + 1, line.front().y + 1}, DimensionHeight, 0, text);
        AddText({line.back().x + 1, line.back().y + 1}, DimensionHeight, 0, text);
    }
    return Drawn(call, record);
}

int TOLERANCE(const void* record) {
    CallRecord call("TOLERANCE");
    call.Bytes(record, ToleranceRecordSize);
    if (record && CurrentDrawing()) {
        const MbCartPoint p = PointAt(record, 3);
        // Handles of two point arrays, one for each leader line. Both lines start afresh at the
        // frame's point, and each point is joined to the one before it.
        for (size_t list : {22, 28}) {
            const std::vector<MbCartPoint> points = Points(GetField<int>(record, list));
            MbCartPoint from = p;
            for (const MbCartPoint& q : points) AddLine(from, q, 2), from = q;
        }
        // Leaves the frame open after this call returns. Its cells are drawn later, one for each
        // OldTextLine, until ENDOBJ.
        OpenToleranceFrame(p);
    }
    return Drawn(call, record);
}

int ROUGH(const void* record) {
    CallRecord call("ROUGH");
    call.Bytes(record, RoughRecordSize);
    if (record && CurrentDrawing()) {
        // The check mark with its tip at the point.
        const MbCartPoint p = PointAt(record, 4);
        // The strokes are set off from the placed point, so the mark keeps its size and stays
        // upright in any view.
        AddLine({p.x - 2, p.y + 3}, p, 2);
        AddLine(p, {p.x + 4, p.y + 6}, 2);
        AddText({p.x + 1, p.y + 4}, DimensionHeight, 0, ItemsText(GetField<int>(record, 32)));
    }
    return Drawn(call, record);
}

int ZXSPECROUGH(const void* record) {
    CallRecord call("ZXSPECROUGH");
    call.Bytes(record, SpecRoughRecordSize);
    // The drawing-wide roughness mark goes in the sheet's upper right corner.
    if (record && CurrentDrawing() && !CurrentDrawing()->sheets.empty()) {
        const GrSheet& s = CurrentDrawing()->sheets.front();
        // Uses sheet coordinates without Place, since the mark belongs to the sheet and not to a
        // view. On A4 at x = 0 it stands at (180, 282).
        AddText({s.x + s.width - 30, s.height - 15}, DimensionHeight, 0, GetText(record, 4, 127));
    }
    return Drawn(call, record);
}

int VIEWPOINTER(const void* record) {
    CallRecord call("VIEWPOINTER");
    call.Bytes(record, ViewPointerRecordSize);
    if (record && CurrentDrawing()) {
        const MbCartPoint a = PointAt(record, 2), b = PointAt(record, 18);
        AddLine(a, b, 1);
        // The label has a point of its own in the record and is not derived from the line's ends.
        AddText(PointAt(record, 34), DimensionHeight, 0, GetText(record, 51, 49));
    }
    return Drawn(call, record);
}
