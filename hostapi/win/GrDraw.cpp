/*
 * Draws lines, arcs, rectangles and text given in plane coordinates on a GDI device context. Every
 * change of placement here ends in SetDeviceMatrix, which stores the plane-to-device matrix with
 * its inverse and rebuilds the current matrices from the tops of annStack and geoStack. The
 * drawing methods take their points through currentGeo_ and round them to whole dots. Pens are
 * selected through PenScope, which puts the earlier pen back when the call ends. BeginDraw and
 * EndDraw work in pairs, so that Tool returns to the tool that was drawing before.
 */
#include "hostapi/win/GrDraw.h"

#include "hostapi/win/Gdi.h"
#include "hostapi/win/GdiDevice.h"
#include "hostapi/win/GdiState.h"
#include "hostapi/win/SyVars.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

GrDraw* GrDraw::Tool = nullptr;

// The device context and its ownership are not copied, so a copy cannot delete the context the
// original owns. The filter is cloned, so neither tool changes the other's.
GrDraw::GrDraw(const GrDraw& other)
    : annStack(other.annStack), geoStack(other.geoStack),
      filter_(other.filter_ ? std::make_unique<GrFilter>(*other.filter_) : nullptr) {}

GrDraw::~GrDraw() {
    ShutDownDrawTool();
    if (Tool == this) Tool = nullptr;
}

// Passing the context already held changes only who owns it; another context replaces it and
// deletes it if it was owned.
void GrDraw::SetDrawDC(GDC* dc, bool owns) {
    if (ownsDC_ && dc_ != dc) delete dc_;
    dc_ = dc, ownsDC_ = owns;
}

// The previous context is not deleted even when owned. The caller must hand both it and
// previousOwns back through SetDrawDC, or an owned context is never freed.
GDC* GrDraw::ChangeDrawDC(GDC& dc, bool& previousOwns) {
    GDC* previous = dc_;
    previousOwns = ownsDC_;
    dc_ = &dc, ownsDC_ = false;
    return previous;
}

void GrDraw::ShutDownDrawTool() {
    SetDrawDC(nullptr, false);
}

void GrDraw::BeginDraw(double x1, double y1, double x2, double y2) {
    previousTools_.push_back(Tool);
    Tool = this;
    drawRect_ = MbRect(x1, y1, x2, y2);
}

// An EndDraw without its BeginDraw changes nothing.
void GrDraw::EndDraw() {
    if (previousTools_.empty()) return;
    Tool = previousTools_.back();
    previousTools_.pop_back();
}

// The placement is computed at once, so annStack and geoStack must already hold a matrix each.
GrDraw2D::GrDraw2D(void*) {
    InitPlacement(0, 0);
}

// The third row of the matrix holds the translation, which is where the plane's origin lands on
// the device.
MbCartPoint GrDraw2D::GetOrigin() const {
    return {placement_.toDevice.El(2, 0), placement_.toDevice.El(2, 1)};
}

// The inverse must be found before the origin, which is the plane point lying at device (0, 0).
void GrDraw2D::SetDeviceMatrix(const MbMatrix& toDevice) {
    placement_.toDevice = toDevice;
    toDevice.Div(placement_.fromDevice);
    placement_.origin = placement_.fromDevice.TransformPoint({0, 0});
    CalcCurrentAnnMatrix();
    CalcCurrentGeoMatrix();
}

// The y scale is negative because the plane's y grows upwards and the device's downwards. With
// scale_ 2 and InverseYDiskrete 4, a point at y 10 lies 80 dots above deviceY.
void GrDraw2D::InitPlacement(double deviceX, double deviceY) {
    placement_.axisX = {1, 0}, placement_.axisY = {0, 1};
    SetDeviceMatrix(
        MbMatrix().Scale(scale_ * SyVars::InverseXDiskrete, -scale_ * SyVars::InverseYDiskrete).Move(deviceX, deviceY));
}

// Rotation comes before scaling, so different resolutions along the two axes do not skew the
// turned picture. The offsets ox and oy are in plane units before the scale s, and s stays in
// scale_ for later placements.
void GrDraw2D::SpecInitPlacement(double angle, double ox, double oy, double s) {
    scale_ = s;
    const double kx = s * SyVars::InverseXDiskrete, ky = s * SyVars::InverseYDiskrete;
    placement_.axisX = {std::cos(-angle), std::sin(-angle)};
    placement_.axisY = {-std::sin(-angle), std::cos(-angle)};
    SetDeviceMatrix(MbMatrix().Rotate(-angle).Scale(kx, -ky).Move(ox * kx, oy * ky));
}

// The division by s undoes the multiplication in SpecInitPlacement, so the turned rectangle's left
// and bottom land on the given dots. The scale must not be zero.
void GrDraw2D::PlaceRect(const MbRect& r, int quarterTurns, double s, double deviceLeft, double deviceBottom) {
    SpecInitTurned(r, quarterTurns, deviceLeft * SyVars::XDiskrete / s, deviceBottom * SyVars::YDiskrete / s, s);
}

void GrDraw2D::SpecInitTurned(const MbRect& r, int quarterTurns, double ox, double oy, double s) {
    // The mask brings any count of turns into 0 to 3: -1 becomes 3 and 5 becomes 1.
    const int t = quarterTurns & 3;
    // Each case moves the turned rectangle's left and bottom sides to the offset. After one
    // quarter turn (x, y) becomes (-y, x), so the left side is at -y2 and the bottom at x1; adding
    // y2 and x1 cancels them.
    switch (t) {
    case 0: ox -= r.x1, oy += r.y1; break;
    case 1: ox += r.y2, oy += r.x1; break;
    case 2: ox += r.x2, oy -= r.y2; break;
    default: ox -= r.y1, oy -= r.x2; break;
    }
    SpecInitPlacement(-t * 1.5707963267948966, ox, oy, s);
}

// Only the 2 by 2 part is multiplied, so the plane's origin keeps its place on the device while
// everything else grows around it.
void GrDraw2D::ModifyScale(double factor) {
    scale_ *= factor;
    MbMatrix m = placement_.toDevice;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) m.SetEl(i, j, m.El(i, j) * factor);
    SetDeviceMatrix(m);
}

// The shift is in device units, as it is applied after the mapping. The result tells whether
// anything moved.
bool GrDraw2D::Shift(double dx, double dy) {
    if (dx == 0.0 && dy == 0.0) return false;
    MbMatrix m = placement_.toDevice;
    m.Move(dx, dy);
    SetDeviceMatrix(m);
    return true;
}

void GrDraw2D::PPtoLP(const MbCartPoint& p, Point_<long>& out) const {
    const MbCartPoint d = PPtoLP(p);
    out.x = velmar::win::RoundHalfAway(d.x), out.y = velmar::win::RoundHalfAway(d.y);
}

MbCartPoint GrDraw2D::PPtoLP(const MbCartPoint& p) const {
    return placement_.toDevice.TransformPoint(p);
}

void GrDraw2D::PPtoLP(double x, double y, double& dx, double& dy) const {
    const MbCartPoint d = PPtoLP(MbCartPoint(x, y));
    dx = d.x, dy = d.y;
}

void GrDraw2D::LPtoPP(MbCartPoint& p) const {
    p = placement_.fromDevice.TransformPoint(p);
}

void GrDraw2D::LPtoPP(double x, double y, double& px, double& py) const {
    MbCartPoint p(x, y);
    LPtoPP(p);
    px = p.x, py = p.y;
}

// All four corners are mapped, since under a rotation any of them may become the extreme one. An
// empty rectangle is left untouched.
void GrDraw2D::PRectToLRect(MbRect& r) const {
    if (r.IsEmpty()) return;
    MbRect d;
    for (const MbCartPoint& p : {MbCartPoint(r.x1, r.y1), MbCartPoint(r.x2, r.y1), MbCartPoint(r.x1, r.y2),
                                 MbCartPoint(r.x2, r.y2)})
        d.Include(PPtoLP(p));
    r = d;
}

// The top matrix of the stack acts first and the placement second. The product is stored, so it
// must be computed again when either changes.
void GrDraw2D::CalcCurrentAnnMatrix() {
    currentAnn_ = annStack.back() * placement_.toDevice;
}

void GrDraw2D::CalcCurrentGeoMatrix() {
    currentGeo_ = geoStack.back() * placement_.toDevice;
}

// A strict colour wins even over black-and-white output, where every other pen turns black.
COLORREF GrDraw2D::PenColor(const ObjsOpt::Pen& pen) const {
    if (CacheStrictColor() != NoStrictColor) return CacheStrictColor();
    if (SyVars::colorType == 0) return RGB(0, 0, 0);
    return pen.color;
}

// A standard pen (number 1-10) comes from the host's pen cache when the device keeps one; a pen
// of one's own (number 0) is made for the call.
class GrDraw2D::PenScope {
public:
    PenScope(HDC dc, const GrDraw2D& tool, const ObjsOpt::Pen& pen, int number) : dc_(dc) {
        pen_ = number ? CachedPen(dc, number) : nullptr;
        kept_ = pen_ != nullptr;
        if (!pen_) {
            pen_ = CreatePen(pen.style, ObjsOpt::opt.DeviceWidth(pen), tool.PenColor(pen));
            // When the cache does not take the pen, kept_ stays false and the destructor deletes
            // it.
            kept_ = number && KeepPen(dc, number, pen_);
        }
        previous_ = SelectObject(dc_, pen_);
    }
    // The earlier pen is selected back first, because a pen must not be deleted while a device
    // context still holds it.
    ~PenScope() {
        SelectObject(dc_, previous_);
        if (!kept_) DeleteObject(pen_);
    }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    HDC dc_;
    HPEN pen_;
    bool kept_;
    HGDIOBJ previous_;
};

namespace {

POINT Device(const MbMatrix& m, const MbCartPoint& p) {
    const MbCartPoint d = m.TransformPoint(p);
    return {velmar::win::RoundHalfAway(d.x), velmar::win::RoundHalfAway(d.y)};
}

} // namespace

void GrDraw2D::DrawLine(const MbCartPoint& p1, const MbCartPoint& p2, int pen) {
    Line(p1, p2, ObjsOpt::opt.GetPen(pen), pen);
}

void GrDraw2D::DrawLine(const MbCartPoint& p1, const MbCartPoint& p2, const ObjsOpt::Pen& pen) {
    Line(p1, p2, pen, 0);
}

void GrDraw2D::Line(const MbCartPoint& p1, const MbCartPoint& p2, const ObjsOpt::Pen& pen, int number) {
    HDC dc = GetHDC();
    // The test stands before PenScope, so nothing is created or selected for a line that will not
    // be drawn.
    if (!dc || PenHidden()) return;
    PenScope scope(dc, *this, pen, number);
    const POINT a = Device(currentGeo_, p1), b = Device(currentGeo_, p2);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
}

void GrDraw2D::DrawArc(const MbCartPoint& centre, double radius, double a1, double a2, int pen) {
    ArcOf(centre, radius, a1, a2, ObjsOpt::opt.GetPen(pen), pen);
}

void GrDraw2D::DrawArc(const MbCartPoint& centre, double radius, double a1, double a2,
                       const ObjsOpt::Pen& pen) {
    ArcOf(centre, radius, a1, a2, pen, 0);
}

void GrDraw2D::ArcOf(const MbCartPoint& centre, double radius, double a1, double a2, const ObjsOpt::Pen& pen,
                     int number) {
    HDC dc = GetHDC();
    if (!dc || PenHidden()) return;
    PenScope scope(dc, *this, pen, number);
    const MbCartPoint c = currentGeo_.TransformPoint(centre);
    // The radius is measured along the plane's x axis and used for both directions, so the arc is
    // always part of a circle on the device.
    const double r = currentGeo_.TransformVector({radius, 0}).Length();
    // Arc uses these points only as directions from the centre, so rounding them does not change
    // the radius.
    const POINT s = Device(currentGeo_, centre + MbVector(std::cos(a1), std::sin(a1)) * radius);
    const POINT e = Device(currentGeo_, centre + MbVector(std::cos(a2), std::sin(a2)) * radius);
    const LONG l = velmar::win::RoundHalfAway(c.x - r), t = velmar::win::RoundHalfAway(c.y - r);
    const LONG rt = velmar::win::RoundHalfAway(c.x + r), b = velmar::win::RoundHalfAway(c.y + r);
    // GDI turns counter-clockwise as the device is seen; a plane shown y up on the y-down
    // device is seen as drawn, so only a mirrored placement (positive determinant) turns back.
    const double det = currentGeo_.El(0, 0) * currentGeo_.El(1, 1) - currentGeo_.El(0, 1) * currentGeo_.El(1, 0);
    // In a plain placement with scales 4 and -4 the determinant is -16, so start and end go in
    // their own order.
    if (det > 0) Arc(dc, l, t, rt, b, e.x, e.y, s.x, s.y);
    else Arc(dc, l, t, rt, b, s.x, s.y, e.x, e.y);
}

void GrDraw2D::DrawCircle(const MbCartPoint& centre, double radius, int pen) {
    // Equal angles give the same start and end point, which Arc draws as the full circle.
    DrawArc(centre, radius, 0.0, 0.0, pen);
}

void GrDraw2D::DrawCircle(const MbCartPoint& centre, double radius, const ObjsOpt::Pen& pen) {
    DrawArc(centre, radius, 0.0, 0.0, pen);
}

void GrDraw2D::DrawRectangle(const MbRect& r, int pen, bool filled, COLORREF fill) {
    HDC dc = GetHDC();
    if (!dc || r.IsEmpty()) return;
    // The first corner is repeated at the end because Polyline does not close the figure itself.
    const POINT p[5] = {Device(currentGeo_, {r.x1, r.y1}), Device(currentGeo_, {r.x2, r.y1}),
                        Device(currentGeo_, {r.x2, r.y2}), Device(currentGeo_, {r.x1, r.y2}),
                        Device(currentGeo_, {r.x1, r.y1})};
    if (filled) {
        HBRUSH brush = CreateSolidBrush(SyVars::colorType == 0 ? RGB(0, 0, 0) : fill);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        // The corners are sorted because the y axis flips, and one is added since Rectangle takes
        // its right and bottom as exclusive: 10 and 20 are passed as 10 and 21.
        Rectangle(dc, std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y), std::max(p[0].x, p[2].x) + 1,
                  std::max(p[0].y, p[2].y) + 1);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    }
    // Tested only after the fill, so a hidden pen drops the outline and keeps the filled area.
    if (PenHidden()) return;
    PenScope scope(dc, *this, ObjsOpt::opt.GetPen(pen), pen);
    Polyline(dc, p, 5);
}

void GrDraw2D::DrawText(const MbCartPoint& pos, double height, double angle, const std::string& text, int pen,
                        const GrTextFont& font) {
    HDC dc = GetHDC();
    if (!dc || text.empty()) return;
    const MbVector up(-std::sin(angle), std::cos(angle)), along(std::cos(angle), std::sin(angle));
    if (TextOnlyAsRectangle()) {
        // The frame the text would fill: its length taken as 0.6 of the height per character.
        const double w = 0.6 * height * double(text.size());
        // Five characters at height 3 give a frame 9 long, its foot starting at pos.
        const MbCartPoint a = pos, b = pos + along * w, c = b + up * height, d = pos + up * height;
        DrawLine(a, b, pen), DrawLine(b, c, pen), DrawLine(c, d, pen), DrawLine(d, a, pen);
        return;
    }
    // TextOutA places text by its top left corner, while pos is the left end of its foot.
    const MbCartPoint topLeft = currentGeo_.TransformPoint(pos + up * height);
    const MbVector dir = currentGeo_.TransformVector(along);
    const double deviceHeight = currentGeo_.TransformVector(up * height).Length();
    // Escapement is in tenths of a degree, counter-clockwise, so the device's downward y is
    // negated: text running straight up gives 900.
    const LONG escapement = velmar::win::RoundHalfAway(std::atan2(-dir.y, dir.x) * 1800.0 / M_PI);
    // A negative height asks for the letters' own height, without the leading above them.
    HFONT handle =
        CreateFontA(-velmar::win::RoundHalfAway(deviceHeight), 0, escapement, escapement,
                    font.bold ? FW_BOLD : FW_NORMAL, font.italic, font.underline, 0, RUSSIAN_CHARSET, 0, 0, 0,
                    0, font.face.empty() ? "DejaVu Sans" : font.face.c_str());
    HGDIOBJ previous = SelectObject(dc, handle);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColor = SetTextColor(dc, PenColor(ObjsOpt::opt.GetPen(pen)));
    TextOutA(dc, velmar::win::RoundHalfAway(topLeft.x), velmar::win::RoundHalfAway(topLeft.y), text.c_str(),
             int(text.size()));
    SetTextColor(dc, previousColor);
    SetBkMode(dc, previousMode);
    // The font must leave the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(handle);
}

double GrDraw2D::TextLength(const std::string& text, double height, const GrTextFont& font) {
    // Measured at a hundred dots and scaled: the letters' widths grow with their height.
    velmar::win::FontDesc f;
    f.height = -100;
    f.weight = font.bold ? FW_BOLD : FW_NORMAL;
    f.italic = font.italic;
    f.face = font.face;
    // A text 250 dots wide at a hundred dots is 8.75 long at height 3.5.
    return double(velmar::win::MeasureText(f, text).cx) * height / 100.0;
}

namespace {

// Lines are this many letter heights apart.
constexpr double LinePitch = 1.2;

// The text broken at its blanks into lines no longer than width at a height, or nothing when a word
// alone is longer.
std::vector<std::string> BreakLines(const std::string& text, double width, double height, const GrTextFont& font) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    // Reading by words folds runs of blanks into one, and a text of blanks alone gives no lines,
    // just as an overlong word does.
    for (std::string word; words >> word;) {
        if (GrDraw2D::TextLength(word, height, font) > width) return {};
        if (!lines.empty() && GrDraw2D::TextLength(lines.back() + " " + word, height, font) <= width)
            lines.back() += " " + word;
        else
            lines.push_back(word);
    }
    return lines;
}

} // namespace

// Tries one line first, then wrapped lines, then text turned up the box, and at last one line
// shrunk as far as it must.
void GrDraw2D::DrawTextInBox(const MbRect& box, double height, const std::string& text, int pen,
                             const GrTextFont& font) {
    constexpr double margin = 0.5, smallest = 2.5;
    const double w = box.GetWidth() - 2 * margin, h = box.GetHeight() - 2 * margin;
    if (text.empty() || w <= 0 || h <= 0 || height <= 0) return;
    const MbCartPoint centre((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2);
    // The length at height 1; the floor keeps a text without width from dividing by zero.
    const double unit = std::max(TextLength(text, 1, font), 1e-9);
    // A requested height under 2.5 becomes the limit itself, so small text is not treated as too
    // small.
    const double least = std::min(height, smallest);
    // Lines centred one under another, each line's letters filling its pitch from the top.
    const auto write = [&](const std::vector<std::string>& lines, double size) {
        const double block = double(lines.size()) * LinePitch * size;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Two lines of size 10 around centre 0 make a block of 24: the first has its foot at 2
            // and top at 12, the second runs from -10 to 0.
            const double y = centre.y + block / 2 - LinePitch * size * double(i + 1) + (LinePitch - 1) * size;
            DrawText({centre.x - TextLength(lines[i], size, font) / 2, y}, size, 0, lines[i], pen, font);
        }
    };
    // With height 5, 10 units of length per unit of height, w 30 and h 12, the limits are 5, 3 and
    // 10, so the line is written at 3.
    const double oneLine = std::min({height, w / unit, h / LinePitch});
    if (oneLine >= least) return write({text}, oneLine);
    // Sizes go down by 0.25, so the first that fits is the largest tried. The small tolerance
    // keeps rounding from skipping the last step.
    for (double size = std::min(height, h / LinePitch); size >= least - 1e-9; size -= 0.25) {
        const std::vector<std::string> lines = BreakLines(text, w, size, font);
        if (!lines.empty() && double(lines.size()) * LinePitch * size <= h) return write(lines, size);
    }
    // Up the box: the text turned a quarter counter-clockwise, its foot on the box's right.
    const double turned = std::min({height, h / unit, w / LinePitch});
    if (h > w && turned >= oneLine) {
        const double length = TextLength(text, turned, font);
        // Turned letters rise towards the left, so starting half a height right of the centre puts
        // them evenly around it.
        DrawText({centre.x + turned / 2, centre.y - length / 2}, turned, M_PI / 2, text, pen, font);
        return;
    }
    write({text}, oneLine);
}
