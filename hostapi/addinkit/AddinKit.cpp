// The toolkit's geometry and style calls: angles, points moved, intersections, tangents and
// distances of lines, circles and arcs, and the text styles.
#include "hostapi/addinkit/AddinKit.h"

#include "hostapi/addinkit/KitLog.h"
#include "hostapi/addinkit/KitRecord.h"
#include "hostapi/addinkit/KitSheet.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace velmar::addinkit;

namespace {

// Computes plane geometry for add-on calls and keeps a small table of text styles. An exported
// call opens a CallRecord, logs its arguments, computes, and returns through Answer, which may put
// a scripted answer in place of the computed one. The intersection calls turn their arguments into
// Curve values, Intersect finds the crossings of the full lines or circles and drops those outside
// an arc or segment, and Deliver writes the rest to the caller's arrays. Angles are degrees in the
// exported calls and radians inside Curve. The style calls share the styles map and the nextStyle
// counter, which ResetStyles puts back to their start.
constexpr double Eps = 1e-9;

struct P {
    double x, y;
};

// A line through p along the angle (degrees), or a circle; arcs add their angle range.
struct Curve {
    bool circle = false;
    P p{};        // a point of the line, the centre of the circle
    double a = 0; // the line's direction (radians)
    double r = 0;
    // With both flags false the curve is an endless line or a full circle, and OnCurve accepts any
    // point.
    bool arc = false, segment = false;
    double from = 0, to = 0; // the arc's range counter-clockwise (radians), the segment's length
};

// The values go by position to circle, p and a, so the order of Curve's first fields matters here.
Curve Line(double x, double y, double degrees) { return {false, {x, y}, degrees * Degree}; }

Curve Segment(double x1, double y1, double x2, double y2) {
    Curve c = Line(x1, y1, std::atan2(y2 - y1, x2 - x1) / Degree);
    c.segment = true;
    // The length serves as the upper limit along the direction from the first point: (0,0) to
    // (3,4) gives 5.
    c.to = std::hypot(x2 - x1, y2 - y1);
    return c;
}

Curve Circle(double x, double y, double r) {
    Curve c;
    c.circle = true;
    c.p = {x, y};
    c.r = std::fabs(r);
    return c;
}

// An arc from a1 to a2 (degrees), counter-clockwise when dir is above 0, else clockwise.
Curve Arc(double x, double y, double r, double a1, double a2, int dir) {
    Curve c = Circle(x, y, r);
    c.arc = true;
    // A clockwise arc covers the same points as the counter-clockwise one with its ends swapped:
    // 90 to 0 clockwise is stored as 0 to 90.
    c.from = (dir > 0 ? a1 : a2) * Degree, c.to = (dir > 0 ? a2 : a1) * Degree;
    return c;
}

// Brings an angle into one turn from 0. fmod keeps the sign of its argument, so a negative rest
// gets a full turn added: -90 degrees becomes 270. A tiny negative rest can round to the full turn
// itself.
double Norm(double a) {
    a = std::fmod(a, 2 * Pi);
    return a < 0 ? a + 2 * Pi : a;
}

// Checks only the range of an arc or segment; the point must already lie on the underlying circle
// or line, as the crossings from Intersect do.
bool OnCurve(const Curve& c, const P& q) {
    if (c.arc) {
        // Both angles are measured from the arc's start, so an arc across zero needs no special
        // case: from 350 to 10 degrees the span is 20, a point at 0 lies at 10 and is in, one at
        // 180 lies at 190 and is out.
        const double span = Norm(c.to - c.from), at = Norm(std::atan2(q.y - c.p.y, q.x - c.p.x) - c.from);
        // The second test keeps a point that rounding put just before the start, where Norm wraps
        // it to almost a full turn.
        return at <= span + 1e-9 || at >= 2 * Pi - 1e-9;
    }
    if (c.segment) {
        const double t = (q.x - c.p.x) * std::cos(c.a) + (q.y - c.p.y) * std::sin(c.a);
        return t >= -1e-9 && t <= c.to + 1e-9;
    }
    return true;
}

std::vector<P> LineLine(const Curve& l, const Curve& m) {
    const double dx = std::cos(l.a), dy = std::sin(l.a), ex = std::cos(m.a), ey = std::sin(m.a);
    // The directions are unit vectors, so this is the sine of the angle between the lines. Near
    // zero they are parallel, and coincident lines also give no point.
    const double det = dx * ey - dy * ex;
    if (std::fabs(det) < Eps) return {};
    // Distance along l to the crossing. With l through (0,0) at 0 degrees and m through (5,-2) at
    // 90, det is 1 and t is 5, which gives (5,0).
    const double t = ((m.p.x - l.p.x) * ey - (m.p.y - l.p.y) * ex) / det;
    return {{l.p.x + t * dx, l.p.y + t * dy}};
}

// Drops a perpendicular from the centre to the line and steps half the chord to either side of its
// foot. For radius 5 at the origin and the line y = 3, d is 3 and h is 4, giving (-4,3) and (4,3).
// The points come in the order of the line's direction.
std::vector<P> LineCircle(const Curve& l, const Curve& c) {
    const double dx = std::cos(l.a), dy = std::sin(l.a);
    const double t0 = (c.p.x - l.p.x) * dx + (c.p.y - l.p.y) * dy;
    const P foot{l.p.x + t0 * dx, l.p.y + t0 * dy};
    const double d = std::hypot(c.p.x - foot.x, c.p.y - foot.y);
    if (d > c.r + Eps) return {};
    // A line accepted within Eps outside the circle makes the difference negative; the clamp keeps
    // the root real and yields the single touching point.
    const double h = std::sqrt(std::max(0.0, c.r * c.r - d * d));
    if (h < Eps) return {foot};
    return {{foot.x - h * dx, foot.y - h * dy}, {foot.x + h * dx, foot.y + h * dy}};
}

std::vector<P> CircleCircle(const Curve& a, const Curve& b) {
    const double d = std::hypot(b.p.x - a.p.x, b.p.y - a.p.y);
    // No points for a shared centre, equal circles included, for circles too far apart, or for one
    // inside the other.
    if (d < Eps || d > a.r + b.r + Eps || d < std::fabs(a.r - b.r) - Eps) return {};
    // Distance from a's centre to the common chord. Radii 5 and 5 with centres (0,0) and (6,0)
    // give 3 and a half chord of 4, so the points are (3,4) and (3,-4), the one left of the way
    // from a to b first.
    const double along = (a.r * a.r - b.r * b.r + d * d) / (2 * d);
    const double h = std::sqrt(std::max(0.0, a.r * a.r - along * along));
    const double ux = (b.p.x - a.p.x) / d, uy = (b.p.y - a.p.y) / d;
    const P m{a.p.x + along * ux, a.p.y + along * uy};
    if (h < Eps) return {m};
    return {{m.x - h * uy, m.y + h * ux}, {m.x + h * uy, m.y - h * ux}};
}

std::vector<P> Intersect(const Curve& a, const Curve& b) {
    std::vector<P> all = !a.circle && !b.circle ? LineLine(a, b)
                         : !a.circle           ? LineCircle(a, b)
                         : !b.circle           ? LineCircle(b, a)
                                               : CircleCircle(a, b);
    std::vector<P> out;
    for (const P& q : all)
        if (OnCurve(a, q) && OnCurve(b, q)) out.push_back(q);
    return out;
}

// Points go to the caller's arrays: count at r1, x values at r2, y values at r3.
int Deliver(const std::vector<P>& points, void* r1, void* r2, void* r3) {
    // Null pointers are skipped one by one. No array size is passed, so the caller must provide
    // room for the most points its call can give; with no points the x and y arrays stay
    // untouched.
    if (r1) *static_cast<int*>(r1) = int(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        if (r2) static_cast<double*>(r2)[i] = points[i].x;
        if (r3) static_cast<double*>(r3)[i] = points[i].y;
    }
    return int(points.size());
}

// The lines parallel to l at distance d on either side.
std::vector<Curve> Offsets(const Curve& l, double d) {
    const double nx = -std::sin(l.a), ny = std::cos(l.a);
    Curve a = l, b = l;
    a.p = {l.p.x + d * nx, l.p.y + d * ny};
    b.p = {l.p.x - d * nx, l.p.y - d * ny};
    a.segment = b.segment = false;
    return {a, b};
}

double Distance(const P& q, const Curve& c) {
    // The perpendicular distance to the endless line; the segment flag plays no part here.
    if (!c.circle) return std::fabs(-(q.x - c.p.x) * std::sin(c.a) + (q.y - c.p.y) * std::cos(c.a));
    const double toCentre = std::hypot(q.x - c.p.x, q.y - c.p.y);
    double best = std::fabs(toCentre - c.r);
    // The circle's nearest point to q. The lower bound on the divisor avoids dividing by zero when
    // q is the centre, where the result is the radius either way.
    const P radial{c.p.x + c.r * (q.x - c.p.x) / std::max(toCentre, Eps), c.p.y + c.r * (q.y - c.p.y) / std::max(toCentre, Eps)};
    if (!c.arc || OnCurve(c, radial)) return best;
    // Off the arc's range the nearer end counts.
    best = 1e300;
    // For an arc of radius 5 about the origin from 0 to 90 degrees, the point (0,-12) is 13 from
    // the end (5,0) and 17 from (0,5), so the answer is 13.
    for (double a : {c.from, c.to})
        best = std::min(best, std::hypot(q.x - (c.p.x + c.r * std::cos(a)), q.y - (c.p.y + c.r * std::sin(a))));
    return best;
}

struct StyleParams {
    double height = 3.5, ratio = 1;
};
std::map<int, StyleParams> styles;
// Starts above 255, the highest style SetTextStyle can store, so new styles do not overwrite
// those.
int nextStyle = 1000;

} // namespace

void velmar::addinkit::ResetStyles() {
    styles.clear();
    nextStyle = 1000;
}

double ANGLE(double x1, double y1, double x2, double y2) {
    CallRecord call("ANGLE");
    call.Real(x1).Real(y1).Real(x2).Real(y2);
    double a = std::atan2(y2 - y1, x2 - x1) / Degree;
    if (a < 0) a += 360;
    return call.Answer(a);
}

int MOVEPOINT(double* x, double* y, double angle, double length) {
    CallRecord call("MOVEPOINT");
    call.Real(x ? *x : 0).Real(y ? *y : 0).Real(angle).Real(length);
    // Both coordinates are needed; if either is missing, nothing moves and the answer is 0.
    if (!x || !y) return call.Answer(0);
    *x += length * std::cos(angle * Degree);
    *y += length * std::sin(angle * Degree);
    return call.Answer(1);
}

int INTERSECTLINLIN(double x1, double y1, double angle1, double x2, double y2, double angle2, void* r1, void* r2,
                    void* r3) {
    CallRecord call("INTERSECTLINLIN");
    call.Real(x1).Real(y1).Real(angle1).Real(x2).Real(y2).Real(angle2).Address(r1).Address(r2).Address(r3);
    return call.Answer(Deliver(Intersect(Line(x1, y1, angle1), Line(x2, y2, angle2)), r1, r2, r3));
}

int INTERSECTARCARC(double xc, double yc, double v, double a1, double a2, int dir, double xd, double yd, double w,
                    double b1, double b2, int dir2, void* r1, void* r2, void* r3) {
    CallRecord call("INTERSECTARCARC");
    call.Real(xc).Real(yc).Real(v).Real(a1).Real(a2).Int(dir).Real(xd).Real(yd).Real(w).Real(b1).Real(b2).Int(dir2);
    call.Address(r1).Address(r2).Address(r3);
    return call.Answer(Deliver(Intersect(Arc(xc, yc, v, a1, a2, dir), Arc(xd, yd, w, b1, b2, dir2)), r1, r2, r3));
}

int INTERSECTLINSARC(double x1, double y1, double x2, double y2, double xc, double yc, double v, double a1, double a2,
                     int dir, void* r1, void* r2, void* r3) {
    CallRecord call("INTERSECTLINSARC");
    call.Real(x1).Real(y1).Real(x2).Real(y2).Real(xc).Real(yc).Real(v).Real(a1).Real(a2).Int(dir);
    call.Address(r1).Address(r2).Address(r3);
    return call.Answer(Deliver(Intersect(Segment(x1, y1, x2, y2), Arc(xc, yc, v, a1, a2, dir)), r1, r2, r3));
}

int INTERSECTCIRLIN(double xc, double yc, double v, double x1, double y1, double angle, void* r1, void* r2, void* r3) {
    CallRecord call("INTERSECTCIRLIN");
    call.Real(xc).Real(yc).Real(v).Real(x1).Real(y1).Real(angle).Address(r1).Address(r2).Address(r3);
    return call.Answer(Deliver(Intersect(Circle(xc, yc, v), Line(x1, y1, angle)), r1, r2, r3));
}

int INTERSECTCIRARC(double xc, double yc, double v, double xd, double yd, double w, double a1, double a2, int dir,
                    void* r1, void* r2, void* r3) {
    CallRecord call("INTERSECTCIRARC");
    call.Real(xc).Real(yc).Real(v).Real(xd).Real(yd).Real(w).Real(a1).Real(a2).Int(dir);
    call.Address(r1).Address(r2).Address(r3);
    return call.Answer(Deliver(Intersect(Circle(xc, yc, v), Arc(xd, yd, w, a1, a2, dir)), r1, r2, r3));
}

int COUPLINGLINELINE(double x1, double y1, double angle1, double x2, double y2, double angle2, double v, void* r1,
                     void* r2) {
    CallRecord call("COUPLINGLINELINE");
    call.Real(x1).Real(y1).Real(angle1).Real(x2).Real(y2).Real(angle2).Real(v).Address(r1).Address(r2);
    // Centres of the circles of radius v touching both lines: the offsets' crossings.
    std::vector<P> centres;
    // Crossing lines give four centres, so r1 and r2 need room for four values each; parallel
    // lines give none. For the x and y axes and radius 2 the centres are (-2,2), (2,2), (-2,-2)
    // and (2,-2).
    for (const Curve& a : Offsets(Line(x1, y1, angle1), v))
        for (const Curve& b : Offsets(Line(x2, y2, angle2), v))
            for (const P& q : LineLine(a, b)) centres.push_back(q);
    return call.Answer(Deliver(centres, nullptr, r1, r2));
}

int TANCIRCLECIRCLE(double xc, double yc, double v, double xd, double yd, double w, void* r1) {
    CallRecord call("TANCIRCLECIRCLE");
    call.Real(xc).Real(yc).Real(v).Real(xd).Real(yd).Real(w).Address(r1);
    // Common tangents, each as its two touching points (x1, y1, x2, y2) at r1.
    std::vector<double> lines;
    const double dx = xd - xc, dy = yd - yc, d2 = dx * dx + dy * dy;
    if (d2 > Eps)
        for (int sign : {1, -1}) {
            const double r = w * sign - v; // outer tangents first, then inner
            // The tangent's unit normal n must satisfy (dx,dy)·n = -r; h is the remaining part
            // across the line of centres. A negative square means that no tangent of this kind
            // exists, as with inner tangents of overlapping circles.
            const double h2 = d2 - r * r;
            if (h2 < -Eps) continue;
            const double h = std::sqrt(std::max(0.0, h2));
            for (int turn : {1, -1}) {
                // At h near zero both turns give the same line, so it is kept once.
                if (h < Eps && turn < 0) break;
                // For unit circles at (0,0) and (4,0), the outer case has r = 0 and h = 4, so n is
                // (0,1) and the touching points are (0,1) and (4,1).
                const double nx = (dx * -r - dy * h * turn) / d2, ny = (dy * -r + dx * h * turn) / d2;
                lines.insert(lines.end(), {xc + v * nx, yc + v * ny, xd + sign * w * nx, yd + sign * w * ny});
            }
        }
    // There can be four tangents, so r1 needs room for 16 doubles.
    if (r1) std::copy(lines.begin(), lines.end(), static_cast<double*>(r1));
    return call.Answer(int(lines.size() / 4));
}

int ZXCOUPLINGLINECIRCLE(double xc, double yc, double v, double x1, double y1, double angle, double w, void* r1,
                         void* r2) {
    CallRecord call("ZXCOUPLINGLINECIRCLE");
    call.Real(xc).Real(yc).Real(v).Real(x1).Real(y1).Real(angle).Real(w).Address(r1).Address(r2);
    // Centres of the circles of radius w touching the line and the circle.
    std::vector<P> centres;
    // A centre lies w from the line and either v + w from the circle's centre, touching outside,
    // or |v - w|, touching inside: 7 or 3 for v = 5 and w = 2. Two offsets, two radii and two
    // crossings allow up to eight centres.
    for (const Curve& l : Offsets(Line(x1, y1, angle), w))
        for (double r : {v + w, std::fabs(v - w)})
            for (const P& q : LineCircle(l, Circle(xc, yc, r))) centres.push_back(q);
    return call.Answer(Deliver(centres, nullptr, r1, r2));
}

double ZXDISTANCEPNTARC(double x, double y, double xc, double yc, double v, double a1, double a2, int dir) {
    CallRecord call("ZXDISTANCEPNTARC");
    call.Real(x).Real(y).Real(xc).Real(yc).Real(v).Real(a1).Real(a2).Int(dir);
    return call.Answer(Distance({x, y}, Arc(xc, yc, v, a1, a2, dir)));
}

double ZXDISTANCEPNTLINE(double x, double y, double x1, double y1, double angle) {
    CallRecord call("ZXDISTANCEPNTLINE");
    call.Real(x).Real(y).Real(x1).Real(y1).Real(angle);
    return call.Answer(Distance({x, y}, Line(x1, y1, angle)));
}

int GETSTYLEPARAM(int kind, int style, void* buffer, int size) {
    CallRecord call("GETSTYLEPARAM");
    call.Int(kind).Int(style).Address(buffer).Int(size);
    // The size must match the record exactly; otherwise nothing is written and the answer is 0.
    if (!buffer || size != TextItemParamSize) return call.Answer(0);
    // The count test keeps a query from adding an entry, since operator[] would insert one; an
    // unknown style reads as height 3.5 and ratio 1.
    const StyleParams p = styles.count(style) ? styles[style] : StyleParams();
    PutField(buffer, 6, p.height);
    PutField(buffer, 14, p.ratio);
    return call.Answer(1);
}

int TextStyle::SetTextStyle(unsigned char style, int number, double height, double ratio, int flag) {
    CallRecord call("TextStyle::SetTextStyle");
    call.Int(style).Int(number).Real(height).Real(ratio).Int(flag);
    // Replaces any earlier entry of this style; number and flag are only logged.
    styles[style] = StyleParams{height, ratio};
    return call.Answer(style);
}

int TextStyle::GetTextStyle(int flag, int number) {
    CallRecord call("TextStyle::GetTextStyle");
    call.Int(flag).Int(number);
    // Styles of the numbers as they stand; a set flag chooses the number's second form.
    return call.Answer(number + (flag ? 100 : 0));
}

// Each call takes a fresh style number, even for repeated arguments. A null w or a factor not
// above 0 becomes 1.
int TextStyle::GetTextStyle(int number, double height, float* w, int flag) {
    CallRecord call("TextStyle::GetTextStyle");
    call.Int(number).Real(height).Real(w ? *w : 0).Int(flag);
    const int style = nextStyle++;
    styles[style] = StyleParams{height, w && *w > 0 ? *w : 1.0};
    return call.Answer(style);
}

int ErrorResult(int code) {
    CallRecord call("ErrorResult");
    call.Int(code);
    return call.Answer(code);
}

int GetStampType() { return CallRecord("GetStampType").Answer(1); }
