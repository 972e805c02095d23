/*
 * Keeps a document's sheet as it is placed on a page layout, with its source bounds, position,
 * scale, quarter turns and clipping. Set binds a document and resets the placement, and calcGab
 * measures the bounds. Drawing rectangles and mouse-style box tests both start from placedRect, so
 * they agree on where the sheet lies. DocInfo adds a name buffer of its own and the number of the
 * first sheet. A record may own its document, but copies share it without owning it, so the owner
 * has to outlive them.
 */
#include "pagescope/DocChars.h"

#include "hostapi/win/SyVars.h"
#include "pagescope/PageScopeResources.h"
#include "pagescope/PrView.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

// The caller frees the copy with delete[]. Null gives an empty text, so the result is never null.
char* strnewdup(const char* text) {
    if (!text) text = "";
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

DocChars::DocChars() : doc(nullptr), view(nullptr), sheet(0), x(0), y(0), scale(1.0), quarterTurns(0), clipOn(0), ownsDoc(0) {
    Init();
}

DocChars::DocChars(VelmarDocument* d, void* v, int s, MbRect& b, double k, const MbRect* c, bool owns)
    : doc(d), view(v), sheet(s), bounds(b), clip(c ? *c : MbRect()), x(0), y(0), scale(k), quarterTurns(0),
      clipOn(0), ownsDoc(owns) {
    Init();
}

// The copy's owning flag is 0, so that the document is not deleted twice.
DocChars::DocChars(const DocChars& other)
    : doc(other.doc), view(other.view), sheet(other.sheet), bounds(other.bounds), clip(other.clip), x(other.x),
      y(other.y), scale(other.scale), quarterTurns(other.quarterTurns), clipOn(other.clipOn), ownsDoc(0) {}

DocChars& DocChars::operator=(const DocChars& other) {
    if (this == &other) return *this;
    // The target's own document would be lost with its owning flag: it goes first.
    if (ownsDoc && doc && doc != other.doc) delete doc;
    doc = other.doc, view = other.view, sheet = other.sheet, bounds = other.bounds, clip = other.clip;
    x = other.x, y = other.y, scale = other.scale, quarterTurns = other.quarterTurns, clipOn = other.clipOn;
    ownsDoc = 0;
    return *this;
}

// Only position, turns and the clip flag start over; the scale and the clip rectangle keep what
// the caller gave.
void DocChars::Init() {
    x = y = 0;
    quarterTurns = 0;
    clipOn = 0;
}

// Clearing the pointer makes a second call harmless, although the owning flag stays set.
void DocChars::destroy() {
    if (ownsDoc && doc) delete doc;
    doc = nullptr;
}

// The old document goes first, so d must not be the one this record already owns.
void DocChars::Set(VelmarDocument* d, void* v, int s, MbRect& b, double k, const MbRect* c, bool owns) {
    destroy();
    doc = d, view = v, sheet = s, bounds = b, scale = k, clip = c ? *c : MbRect(), ownsDoc = owns;
    Init();
}

// An empty rectangle answers a default one, without the position. Otherwise a 200 by 100 sheet at
// (10, 20) with scale 0.5 and one quarter turn covers (10, 20) to (60, 120).
MbRect DocChars::placedRect() const {
    const MbRect& r = activeRect();
    if (r.IsEmpty()) return MbRect();
    double w = r.x2 - r.x1, h = r.y2 - r.y1;
    if (quarterTurns & 1) std::swap(w, h);
    return MbRect(x, y, x + w * scale, y + h * scale);
}

void DocChars::rect(PrView& layout, TRect& out) const {
    const MbRect p = placedRect();
    GDC* dc = layout.GetDrawDC();
    if (dc) {
        dc->Save();
        dc->SetDefMode();
    }
    // The corners are taken as (x1, y2) and (x2, y1), pairing the left side with the larger y. The
    // conversion runs in the context's default mode, and Restore then puts the caller's mode back.
    const MbCartPoint a = layout.PPtoLP(MbCartPoint(p.x1, p.y2)), b = layout.PPtoLP(MbCartPoint(p.x2, p.y1));
    if (dc) dc->Restore();
    // Right and bottom get 5 units more after rounding, so 99.6 becomes 105.
    out = TRect(LONG(std::lround(a.x)), LONG(std::lround(a.y)), LONG(std::lround(b.x)) + 5,
                LONG(std::lround(b.y)) + 5);
}

namespace {

// How a probe box lies against a placed rectangle.
enum class BoxOnRect { Apart, Inside, Equal, Around, Across };

BoxOnRect Relate(const MbRect& box, const MbRect& p) {
    if (!box.Overlaps(p)) return BoxOnRect::Apart;
    const double e = Math::LengthEps;
    const auto within = [e](const MbRect& a, const MbRect& b) {
        return a.x1 >= b.x1 - e && a.x2 <= b.x2 + e && a.y1 >= b.y1 - e && a.y2 <= b.y2 + e;
    };
    // Both directions are needed before deciding, because an equal box also passes as inside and
    // as around.
    const bool in = within(box, p), around = within(p, box);
    if (in && around) return BoxOnRect::Equal;
    if (in) return BoxOnRect::Inside;
    return around ? BoxOnRect::Around : BoxOnRect::Across;
}

} // namespace

// Codes 0 and 1 are the corners at x1 with y2 and y1, 2 and 3 those at x2 in the same order, 4 is
// a miss and 5 the body. A miss sets dist to 1e300, so it loses against a real hit when distances
// are compared.
int DocChars::getCornerCode(const MbRect& box, double& dist) const {
    const MbRect p = placedRect();
    const BoxOnRect relation = Relate(box, p);
    if (relation == BoxOnRect::Apart) return dist = 1e300, 4;
    // A box wholly on the document, or its very rectangle, grabs the body.
    if (relation == BoxOnRect::Inside || relation == BoxOnRect::Equal) return dist = 0, 5;
    const double e = Math::LengthEps;
    const auto across = [&](double v) { return box.x1 - e < v && v < box.x2 + e; };
    const auto upright = [&](double v) { return box.y1 - e < v && v < box.y2 + e; };
    const auto from = [&](double px, double py) {
        const double a = std::fabs((box.x1 + box.x2) / 2 - px), b = std::fabs((box.y1 + box.y2) / 2 - py);
        const double tiny = std::numeric_limits<float>::min();
        // When one leg is practically zero, the other is already the distance.
        return a < tiny ? b : b < tiny ? a : std::sqrt(a * a + b * b);
    };
    // Distances are taken one device dot inside the corner, so a box centred on it still wins.
    const double xd = SyVars::XDiskrete, yd = SyVars::YDiskrete;
    // The x1 side and the y2 corner are tried first, so a box around the whole rectangle answers
    // 0.
    if (across(p.x1)) {
        if (upright(p.y2)) return dist = from(p.x1 + xd, p.y2 - yd), 0;
        if (upright(p.y1)) return dist = from(p.x1 + xd, p.y1 + yd), 1;
        // The box crosses this edge between the corners, and its centre decides. With the edge at
        // 10, a box from 4 to 12 misses and one from 8 to 14 takes the body.
        if (2 * p.x1 > box.x1 + box.x2) return dist = 1e300, 4;
        return dist = 0, 5;
    }
    if (across(p.x2)) {
        if (upright(p.y2)) return dist = from(p.x2 - xd, p.y2 - yd), 2;
        if (upright(p.y1)) return dist = from(p.x2 - xd, p.y1 + yd), 3;
        if (2 * p.x2 >= box.x1 + box.x2) return dist = 0, 5;
        return dist = 1e300, 4;
    }
    // Neither upright edge is touched, so the box crosses only the lower or upper edge and the
    // height of its centre decides.
    const double m = (box.y1 + box.y2) / 2;
    if (p.y1 <= m && m <= p.y2) return dist = 0, 5;
    return dist = 1e300, 4;
}

void DocChars::calcGab(GrFilter* filter, unsigned char, double) {
    if (!doc) return;
    if (auto* g = dynamic_cast<GrDocument*>(doc)) {
        // A record of one sheet of a drawing of several shows that sheet alone: its objects, or
        // the sheet itself when none of them passes.
        const bool ownSheet = g->DocSheetCount() > 1;
        MbRect r;
        GrDocument::State state;
        g->GraphicSaveState(state);
        g->FilteredBounds(r, filter, ownSheet ? sheet : -1);
        g->GraphicRestoreState(state);
        // An empty result would leave nothing to place; a document of a single sheet falls back on
        // its stored extent.
        if (r.IsEmpty()) r = ownSheet ? g->SheetRect(sheet) : g->storedExtent();
        bounds = r;
        return;
    }
    if (filter) {
        // A filter with a nonzero offState holds nothing back, so all three parts are measured.
        const bool off = filter->offState != 0;
        SetEnableDrawOutsideFrame(off || filter->Switch(GrFilter::OutsideFrame));
        SetEnableDrawInsideFrame(off || filter->Switch(GrFilter::InsideFrame));
        SetEnableDrawStamp(off || filter->Switch(GrFilter::Stamp));
    }
    // The larger y goes before the smaller one in this call, unlike the order of MbRect's
    // constructor.
    doc->DocSheetBounds(sheet, bounds.x1, bounds.y2, bounds.x2, bounds.y1, view);
    // All three switches end up true, with or without a filter, so this filter does not limit
    // later drawing.
    SetEnableDrawOutsideFrame(true);
    SetEnableDrawInsideFrame(true);
    SetEnableDrawStamp(true);
}

void DocChars::setClipping(bool on, MbRect* r) {
    clipOn = on;
    // A null r keeps the earlier rectangle, so clipping can be switched off and on again without
    // giving it anew.
    if (r) clip = *r;
}

void DocChars::setPaperPenMode(double widthFactor, bool a, bool b) {
    // The shared options change even when the record has no document; the document is told
    // separately.
    ObjsOpt::opt.SetPaperPenMode(float(widthFactor), a, b);
    if (doc) doc->DocPaperPen(float(widthFactor), a, b);
}

void DocChars::setScreenPenMode() {
    ObjsOpt::opt.SetScreenPenMode();
    if (doc) doc->DocScreenPen();
}

int DocChars::HasRasterObjects(GrFilter* filter, SArray<unsigned>* trueType, SArray<unsigned>* raster) const {
    if (!doc) return 0;
    // The filter counts only for drawings and fragments; other documents are asked by view and
    // ignore it.
    if (auto* g = dynamic_cast<const GrDocument*>(doc); g && (doc->DocType() == sdt_Drawing || doc->DocType() == sdt_Fragment))
        return g->DocRasterQuery(static_cast<const GrFilter*>(filter), trueType, raster);
    return doc->DocRasterQuery(view, trueType, raster);
}

namespace {

// The given name, else the document's own, else the empty text.
char* NameFor(const char* given, const VelmarDocument* doc) {
    // An empty given name is kept; only null falls back on the document. The copy is made within
    // the same expression, while a temporary from GetName would still exist.
    return strnewdup(given ? given : doc ? doc->GetName().c_str() : "");
}

} // namespace

DocInfo::DocInfo() : firstSheet(1), name(nullptr) {}

DocInfo::DocInfo(VelmarDocument* d, void* v, int s, MbRect& b, double k, const char* n, const MbRect* c, bool owns,
                 int first)
    : DocChars(d, v, s, b, k, c, owns), firstSheet(first), name(NameFor(n, d)) {}

DocInfo::DocInfo(const DocInfo& other)
    : DocChars(other), firstSheet(other.firstSheet), name(NameFor(other.name, other.doc)) {}

DocInfo& DocInfo::operator=(const DocInfo& other) {
    if (this == &other) return *this;
    DocChars::operator=(other);
    // The new name is copied before the old one is freed, so a failed allocation leaves name
    // valid.
    char* copy = NameFor(other.name, other.doc);
    delete[] name;
    name = copy;
    firstSheet = other.firstSheet;
    return *this;
}

// Only the placed document changes; the name and first sheet number stay as they were.
DocInfo& DocInfo::operator=(const DocChars& other) {
    DocChars::operator=(other);
    return *this;
}

// n must not point to this record's own name, which is freed before n is copied.
void DocInfo::Set(VelmarDocument* d, void* v, int s, MbRect& b, double k, const char* n, const MbRect* c, bool owns,
                  int first) {
    DocChars::Set(d, v, s, b, k, c, owns);
    delete[] name;
    name = NameFor(n, d);
    firstSheet = first;
}

void DocInfo::destroy() {
    delete[] name;
    name = nullptr;
    DocChars::destroy();
}

// The caller frees the result with delete[]. Sheets count from 0 inside, so with firstSheet 1
// sheet 0 is shown as 1. The resource format must take a text and then an int; the 16 spare bytes
// hold the number and the terminator.
char* DocInfo::fullName() const {
    const char* own = name ? name : "";
    if (doc && doc->DocSheetCount() > 1) {
        const char* format = FindResourceText(ViewModule(), 210);
        const size_t size = std::strlen(format) + std::strlen(own) + 16;
        char* text = new char[size];
        std::snprintf(text, size, format, own, sheet + firstSheet);
        return text;
    }
    return strnewdup(own);
}

// Names are compared as pointers, not as texts. A copied record has its own buffer, so it differs
// from its source even with the same document and sheet.
bool SameBytes(const DocInfo& a, const DocInfo& b) {
    return a.doc == b.doc && a.sheet == b.sheet && a.name == b.name;
}
