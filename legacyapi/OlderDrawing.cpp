// The older interface's documents, views, layers, lines, texts, curves, styles, geometric
// constructions, roughness marks, view pointers and string helpers, each carried out with the
// current toolkit.
#include "legacyapi/legacyapi.h"

#include "hostapi/addinkit/AddinKit.h"
#include "hostapi/addinkit/KitRecord.h"
#include "hostapi/owl/TModule.h"
#include "legacyapi/TextItems.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

using velmar::addinkit::ByteRecord;

namespace {

// The module's resource object; nothing is loaded through it.
const std::unique_ptr<TModule> module = std::make_unique<TModule>("LibOldDLL");

// The low 16 bits of an argument that the toolkit takes as a 16-bit value.
int Low16(int v) { return std::int16_t(v); }

// Code of the toolkit's upright text (a slope of 90 degrees) and of a sloped one.
constexpr int UprightText = 128, SlopedText = 64;

} // namespace

// The record is filled after the name has been edited, so the toolkit gets the finished path. a4
// is stored as an int, while a2, a3 and a5 take one byte each and keep only their low 8 bits.
int CREATE_LEAF(char* fileName, int a2, int a3, int a4, int a5, const char* text) {
    if (!fileName || !*fileName) return 0;
    // The extension goes from the file's own name; dots of folders stay.
    char* name = fileName;
    // After the loop, name points just behind the last slash or backslash, or at the start when
    // there is none. It points into fileName, so the edits below change the caller's buffer.
    for (char* p = fileName; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    // The first dot counts, not the last: "dir.1/part.v2.frw" becomes "dir.1/part.cdw". A name
    // without a dot keeps its full length and gains the extension.
    const int dot = STRPOS(name, ".");
    if (dot >= 0) name[dot] = 0;
    std::strcat(name, ".cdw");
    ByteRecord<DocumentRecordSize> record;
    record.Put<unsigned char>(1, 1);
    record.Text(2, fileName, 254);
    record.Text(257, text, 127);
    record.Put(768, a4);
    record.Put(772, static_cast<unsigned char>(a2));
    record.Put(773, static_cast<unsigned char>(a3));
    record.Put(774, static_cast<unsigned char>(a5));
    return CREATEDOCUMENT(record.data()) ? 1 : 0;
}

// The record holds the scale before the angle, the reverse of the argument order. The toolkit gets
// the address of this function's own copy of number, so a value written there would not reach the
// caller.
int CREATE_VIEW(int number, float x, float y, float angle, float scale, const char* name) {
    ByteRecord<SheetViewRecordSize> record;
    record.Put(2, double(x));
    record.Put(10, double(y));
    record.Put(18, double(scale));
    record.Put(26, double(angle));
    record.Text(38, name, 127);
    return CREATESHEETVIEW(record.data(), &number) ? 1 : 0;
}

// Closing depends on the save: an answer of 0 or less is passed on and CLOSEDOCUMENT is not
// called.
int CLOSE_LEAF(void) {
    const int saved = SAVEDOCUMENT(0, 0);
    return saved > 0 ? CLOSEDOCUMENT(0) : saved;
}

int SETATTRLAYER(int layer, int state, const char* name) {
    const int reference = GETLAYERREFERENCE(layer);
    if (!reference) return 0;
    ByteRecord<LayerRecordSize> record;
    // The layer's present parameters are read first, so that writing the whole record back changes
    // just the state and the name.
    GETOBJPARAM(reference, record.data(), LayerRecordSize, -1);
    record.Put(0, std::int16_t(state == 0 ? 2 : state == 2 ? 1 : 3));
    record.Text(6, name, 127);
    SETOBJPARAM(reference, record.data(), LayerRecordSize, -1);
    return 1;
}

int LINEOLD(double x1, double y1, double x2, double y2, int style) {
    // Only the low 16 bits decide, so 0x10006 counts as style 6 too. The second point then serves
    // for the direction alone.
    if ((style & 0xFFFF) == 6) return LINE(x1, y1, ANGLE(x1, y1, x2, y2));
    return LINESEG(x1, y1, x2, y2, style);
}

int TEXTOLD(float x, float y, float height, float ratio, float angle, float slope, const char* text) {
    // The slope chooses between two codes and goes no further: 75 and 80 both give 64, while 90
    // gives 128.
    const int flags = std::fabs(double(slope) - 90) >= 0.001 ? SlopedText : UprightText;
    return TEXT(x, y, height, ratio, angle, flags, text);
}

// The last two arguments are ignored, and a style of 65537 reaches the toolkit as 1.
int SPLINE(int style, int, int) { return BEZIER(0, Low16(style)); }

int TABLEOLD(void) { return TABLE(); }

int SETTEXTSTYLE(unsigned char style, int number, float height, float ratio, float slope) {
    // Here the slope becomes a flag, 1 for sloped and 0 for upright, not the 64 and 128 that
    // TEXTOLD passes.
    return TextStyle::SetTextStyle(style, number, height, ratio, std::fabs(double(slope) - 90) > 0.001 ? 1 : 0);
}

// Each line is handed on as its first point and an angle. The distance between its two points is
// lost, so they do not bound the line.
int CUTLL(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, void* r1, void* r2,
          void* r3) {
    const double a12 = ANGLE(x1, y1, x2, y2), a34 = ANGLE(x3, y3, x4, y4);
    return INTERSECTLINLIN(x1, y1, a12, x3, y3, a34, r1, r2, r3);
}

// Start and end points become angles seen from their arc's centre. Their distance from the centre
// is not used; the radii v and w alone give the size.
int CUTARCARC(double xc, double yc, double v, double xa, double ya, double xb, double yb, int dir, double xd, double yd,
              double w, double xe, double ye, double xf, double yf, int dir2, void* r1, void* r2, void* r3) {
    const double ca = ANGLE(xc, yc, xa, ya), cb = ANGLE(xc, yc, xb, yb);
    const double de = ANGLE(xd, yd, xe, ye), df = ANGLE(xd, yd, xf, yf);
    return INTERSECTARCARC(xc, yc, v, ca, cb, Low16(dir), xd, yd, w, de, df, Low16(dir2), r1, r2, r3);
}

// Unlike CUTLL, this passes both points of the line unchanged, so the toolkit knows where it ends.
// Only the arc is converted to angles.
int CUTLINARC(double x1, double y1, double x2, double y2, double xc, double yc, double v, double xa, double ya,
              double xb, double yb, int dir, void* r1, void* r2, void* r3) {
    const double ca = ANGLE(xc, yc, xa, ya), cb = ANGLE(xc, yc, xb, yb);
    return INTERSECTLINSARC(x1, y1, x2, y2, xc, yc, v, ca, cb, Low16(dir), r1, r2, r3);
}

int CUTCIRL(double xc, double yc, double v, double x1, double y1, double x2, double y2, void* r1, void* r2, void* r3) {
    return INTERSECTCIRLIN(xc, yc, v, x1, y1, ANGLE(x1, y1, x2, y2), r1, r2, r3);
}

// The first circle is whole and needs no angles; xa to yb and dir belong to the arc around (xd,
// yd).
int CUTCIRARC(double xc, double yc, double v, double xd, double yd, double w, double xa, double ya, double xb,
              double yb, int dir, void* r1, void* r2, void* r3) {
    const double da = ANGLE(xd, yd, xa, ya), db = ANGLE(xd, yd, xb, yb);
    return INTERSECTCIRARC(xc, yc, v, xd, yd, w, da, db, Low16(dir), r1, r2, r3);
}

int CONLINLIN(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double v,
              void* r1, void* r2) {
    const double a12 = ANGLE(x1, y1, x2, y2), a34 = ANGLE(x3, y3, x4, y4);
    return COUPLINGLINELINE(x1, y1, a12, x3, y3, a34, v, r1, r2);
}

int TANCIRCIR(double xc, double yc, double v, double xd, double yd, double w, int* count, void* r1) {
    const int answer = TANCIRCLECIRCLE(xc, yc, v, xd, yd, w, r1);
    // count may be null; otherwise it receives the same number that the call answers.
    if (count) *count = answer;
    return answer;
}

int CONLINCIR(double xc, double yc, double v, double x1, double y1, double x2, double y2, double w, void* r1,
              void* r2) {
    // The circle goes before the line, and w stays apart from the circle's radius v.
    return ZXCOUPLINGLINECIRCLE(xc, yc, v, x1, y1, ANGLE(x1, y1, x2, y2), w, r1, r2);
}

int DISPNTARC(double x, double y, double xc, double yc, double v, double xa, double ya, double xb, double yb,
              int dir) {
    const double ca = ANGLE(xc, yc, xa, ya), cb = ANGLE(xc, yc, xb, yb);
    // The cut drops the fraction: 7.9 answers 7, and anything below 1 answers 0, so 0 does not
    // prove that the point lies on the arc.
    return int(ZXDISTANCEPNTARC(x, y, xc, yc, v, ca, cb, Low16(dir)));
}

int DISPNTL(double x, double y, double x1, double y1, double x2, double y2) {
    return int(ZXDISTANCEPNTLINE(x, y, x1, y1, ANGLE(x1, y1, x2, y2)));
}

// Each text that is not empty becomes an item of its own in one text array, with its presence byte
// at offset 28, 29 or 30. The record refers to that array by its handle, which is why the handle
// can be stored before the items are added.
int ROUGHOLD(float x, float y, float angle, int kind, const char* t1, const char* t2, const char* t3) {
    ByteRecord<RoughRecordSize> record;
    record.Put(0, std::int16_t(-1));
    // Kinds 1 to 6 without 3 as (sign, mark) pairs.
    static const unsigned char marks[7][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 0}, {0, 1}, {1, 1}, {2, 1}};
    // The test keeps the index inside the table, whose row 0 is there so that kind can index it
    // directly. Kind 5 puts 1 at offset 2 and 1 at offset 3.
    if (kind >= 1 && kind <= 6) {
        record.Put(2, marks[kind][0]);
        record.Put(3, marks[kind][1]);
    }
    record.Put(4, double(x));
    record.Put(12, double(y));
    record.Put(20, double(angle));
    const int texts = CREATEARRAY(TextItemArray, 0);
    record.Put(32, texts);
    ByteRecord<TextItemParamSize> params;
    // One parameter block serves all three texts; AddTextItem rewrites its first six bytes, the
    // style and the line array, for each.
    GETSTYLEPARAM(3, 4, params.data(), TextItemParamSize);
    const int lines = CREATEARRAY(TextLineArray, 0);
    const char* text[3] = {t1, t2, t3};
    for (int i = 0; i < 3; ++i)
        legacyapi::AddTextItem(record.bytes.data(), 28 + size_t(i), texts, lines, {text[i], 4, 0, 0, i},
                               params.bytes.data());
    return ROUGH(record.data());
}

int SROUGH(int kind, int a2, const char* text) {
    ByteRecord<SpecRoughRecordSize> record;
    record.Put(0, std::int16_t(TextStyle::GetTextStyle(0, 13)));
    // Kinds count from 1 here and from 0 in the record, so kind 1 is stored as 0. A kind of 0
    // would wrap to 255.
    record.Put(2, static_cast<unsigned char>(kind - 1));
    record.Put(3, static_cast<unsigned char>(a2));
    record.Text(4, text, 127);
    return ZXSPECROUGH(record.data());
}

int WPOINTER(float a1, float a2, float a3, float a4, float a5, float a6, int, int, int, const char* text) {
    ByteRecord<ViewPointerRecordSize> record;
    record.Put(0, std::int16_t(TextStyle::GetTextStyle(0, 12)));
    const float values[6] = {a1, a2, a3, a4, a5, a6};
    // The floats widen to doubles at offsets 2, 10, 18, 26, 34 and 42, the last ending at 49; the
    // text starts at 51. The three unnamed int arguments are not used.
    for (size_t i = 0; i < 6; ++i) record.Put(2 + 8 * i, double(values[i]));
    record.Text(51, text, 49);
    return VIEWPOINTER(record.data());
}

// The offset counts bytes. An empty pattern is found at 0, and a null argument answers -1 just as
// a missing pattern does.
int STRPOS(const char* str, const char* pattern) {
    if (!str || !pattern) return -1;
    const char* at = std::strstr(str, pattern);
    return at ? int(at - str) : -1;
}

// dst must have room for the length of src on top of its own text, and src must not overlap dst. A
// pos equal to the length appends.
void STRINS(char* dst, int pos, const char* src) {
    if (!dst || !src || pos < 0) return;
    const size_t length = std::strlen(dst);
    if (size_t(pos) > length) return;
    const size_t n = std::strlen(src);
    // The tail moves before src is written over its old place, and the extra 1 takes the
    // terminator along. With "abcd", pos 2 and "XY", three bytes move from 2 to 4, giving
    // "abXYcd".
    std::memmove(dst + pos + n, dst + pos, length - size_t(pos) + 1);
    std::memcpy(dst + pos, src, n);
}

void STRDEL(char* str, int pos, int count) {
    if (!str || pos < 0 || count < 0) return;
    const size_t length = std::strlen(str);
    if (size_t(pos) >= length) return;
    // A count past the end is cut to what remains: "abcdef" with pos 4 and count 10 removes 2
    // characters, and only the terminator moves.
    const size_t n = std::min(size_t(count), length - size_t(pos));
    std::memmove(str + pos, str + pos + n, length - size_t(pos) - n + 1);
}
