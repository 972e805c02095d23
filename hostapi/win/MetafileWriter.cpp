// Our own EMF and WMF writers: each recorded call becomes the metafile record of the same GDI
// call, objects are created where they are first selected, and the header carries the device
// bounds of everything drawn. Coordinates are written on the device, the mapping already applied:
// readers honour the mapping records unevenly (a scaled viewport is commonly ignored), so the files
// carry none. An EMF picture made without a frame is moved so that its bounds start at the
// origin.
#include "hostapi/win/GdiDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <map>

namespace velmar::win {

namespace {

// The italic (5) and underline (6) words of a font selection: 1 or 0.
char FontFlag(const std::vector<LONG>& args, size_t i) {
    return i < args.size() && args[i] ? 1 : 0;
}

// Little-endian record assembly.
class Bytes {
public:
    std::string data;

    void U16(unsigned v) { data.append({char(v & 0xFF), char((v >> 8) & 0xFF)}); }
    void U32(unsigned long v) { U16(unsigned(v & 0xFFFF)), U16(unsigned((v >> 16) & 0xFFFF)); }
    void I16(LONG v) { U16(unsigned(std::clamp(v, -LONG(32768), LONG(32767))) & 0xFFFF); }
    void I32(LONG v) { U32(static_cast<unsigned long>(v) & 0xFFFFFFFFul); }
    void F32(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void Raw(const std::string& s) { data += s; }
    void Pad(size_t align) {
        while (data.size() % align) data.push_back('\0');
    }
    void PatchU32(size_t at, unsigned long v) {
        for (int i = 0; i < 4; ++i) data[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    }
};

// The device bounds of everything drawn, and the objects a recording defines.
struct Survey {
    RECT bounds{0, 0, -1, -1};
    bool any = false;

    void Include(const RECT& r) {
        if (!any) bounds = r, any = true;
        else
            bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                      std::max(bounds.bottom, r.bottom)};
    }
};

// The device rectangle a drawing call touches, or none for state calls.
bool Touched(const GdiState& s, const GdiCall& call, const POINT& last, const Page& page, RECT& out) {
    const std::vector<LONG>& a = call.args;
    const std::string& n = call.name;
    if (n == "LineTo") out = s.ToDevice(std::min(last.x, a[0]), std::min(last.y, a[1]), std::max(last.x, a[0]),
                                        std::max(last.y, a[1]));
    else if (n == "Rectangle" || n == "Ellipse" || n == "Arc") out = s.ToDevice(a[0], a[1], a[2], a[3]);
    else if (n == "PatBlt") out = s.ToDevice(a[0], a[1], a[0] + a[2], a[1] + a[3]);
    else if (n == "Polyline") {
        LONG x1 = a[0], y1 = a[1], x2 = a[0], y2 = a[1];
        for (size_t i = 0; i + 1 < a.size(); i += 2)
            x1 = std::min(x1, a[i]), x2 = std::max(x2, a[i]), y1 = std::min(y1, a[i + 1]), y2 = std::max(y2, a[i + 1]);
        out = s.ToDevice(x1, y1, x2, y2);
    } else if (n == "TextOutA") {
        const LONG h = std::abs(s.font.height ? s.font.height : 13);
        out = s.ToDevice(a[0], a[1], a[0] + LONG(call.text.size()) * h * 6 / 10, a[1] + h);
    } else return false;
    // A line reaches half its pen's width beyond its path.
    if (n != "PatBlt" && n != "TextOutA" && s.pen.style != PS_NULL) {
        const LONG half = RoundHalfAway(double(s.pen.width) * std::fabs(s.ScaleX())) / 2;
        out = {out.left - half, out.top - half, out.right + half, out.bottom + half};
    }
    if (s.clip) {
        out = {std::max(out.left, s.clip->left), std::max(out.top, s.clip->top), std::min(out.right, s.clip->right),
               std::min(out.bottom, s.clip->bottom)};
        if (out.right < out.left || out.bottom < out.top) return false;
    }
    // A picture without a frame of its maker's has no page: it is what was drawn.
    if (!page.frameFromDrawing)
        out = {std::max(out.left, LONG(0)), std::max(out.top, LONG(0)),
               std::min(out.right, LONG(page.width) - 1), std::min(out.bottom, LONG(page.height) - 1)};
    return out.right >= out.left && out.bottom >= out.top;
}

Survey SurveyCalls(const std::vector<GdiCall>& calls, const Page& page) {
    Survey survey;
    GdiMachine machine;
    for (const GdiCall& call : calls) {
        const POINT last = machine.state.position;
        if (!machine.Apply(call)) continue;
        RECT r;
        if (Touched(machine.state, call, last, page, r)) survey.Include(r);
    }
    return survey;
}

bool IsMapping(const std::string& name) {
    return name == "SetMapMode" || name == "SetWindowOrgEx" || name == "SetWindowExtEx" ||
           name == "SetViewportOrgEx" || name == "SetViewportExtEx" || name == "ScaleViewportExtEx";
}

// A drawing or object call with its logical values put on the device and moved by -origin; other
// calls unchanged. A clip region stands on the device already and is only moved.
GdiCall OnDevice(const GdiCall& call, const GdiState& s, const POINT& origin = {0, 0}) {
    GdiCall out = call;
    std::vector<LONG>& a = out.args;
    const std::string& n = call.name;
    const auto point = [&](size_t i) {
        a[i] = RoundHalfAway(s.ToDeviceX(double(call.args[i]))) - origin.x;
        a[i + 1] = RoundHalfAway(s.ToDeviceY(double(call.args[i + 1]))) - origin.y;
    };
    const auto points = [&](size_t from, size_t to) {
        for (size_t i = from; i + 1 < to && i + 1 < a.size(); i += 2) point(i);
    };
    if (n == "MoveToEx" || n == "LineTo" || n == "TextOutA")
        points(0, 2);
    else if (n == "Polyline" || n == "Rectangle" || n == "Ellipse" || n == "Arc" || n == "IntersectClipRect")
        points(0, a.size());
    else if (n == "PatBlt" && a.size() >= 4) {
        point(0);
        a[2] = RoundHalfAway(s.ToDeviceX(double(call.args[0] + call.args[2]))) - origin.x - a[0];
        a[3] = RoundHalfAway(s.ToDeviceY(double(call.args[1] + call.args[3]))) - origin.y - a[1];
    } else if (n == "SelectClipRgn" && a.size() >= 5 && a[0]) {
        a[1] -= origin.x, a[2] -= origin.y, a[3] -= origin.x, a[4] -= origin.y;
    } else if (n == "SelectObject" && a.size() >= 3) {
        // Pen widths and font heights are logical lengths too.
        if (a[0] == PenObject)
            a[2] = RoundHalfAway(double(a[2]) * std::fabs(s.ScaleX()));
        else if (a[0] == FontObject)
            a[1] = RoundHalfAway(double(a[1]) * std::fabs(s.ScaleY()));
    }
    return out;
}

RECT Shifted(const RECT& r, const POINT& origin) {
    return {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

// An arc's box, start and end point.
using ArcArgs = std::array<LONG, 8>;

// An arc back to its start is the whole ellipse; readers draw it as nothing or wrongly, so it
// goes as two halves, the second from the start mirrored through the centre.
std::vector<ArcArgs> ArcPieces(const std::vector<LONG>& a) {
    if (a.size() < 8) return {};
    const ArcArgs arc{a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]};
    if (a[4] != a[6] || a[5] != a[7]) return {arc};
    const LONG x = a[0] + a[2] - a[4], y = a[1] + a[3] - a[5];
    return {{a[0], a[1], a[2], a[3], a[4], a[5], x, y}, {a[0], a[1], a[2], a[3], x, y, a[4], a[5]}};
}

// One key per distinct object description, so each is created once in the file.
std::string ObjectKey(const GdiCall& call) {
    return call.ToString();
}

std::u16string Utf16(const std::string& cp1251) {
    std::u16string out(cp1251.size(), u'\0');
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::u16string(cp1251.begin(), cp1251.end());
    char* in = const_cast<char*>(cp1251.data());
    size_t inLeft = cp1251.size(), outLeft = out.size() * 2;
    char* dst = reinterpret_cast<char*>(out.data());
    iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft / 2);
    return out;
}

bool WriteFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), std::streamsize(data.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write the metafile\n", path.c_str());
        return false;
    }
    return true;
}

// ---- EMF ----

enum EmfType : unsigned {
    EMR_HEADER = 1,
    EMR_POLYLINE = 4,
    EMR_EOF = 14,
    EMR_SETBKMODE = 18,
    EMR_SETTEXTCOLOR = 24,
    EMR_MOVETOEX = 27,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ARC = 45,
    EMR_LINETO = 54,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    EMR_EXTCREATEPEN = 95
};

constexpr unsigned PS_GEOMETRIC = 0x10000;

class EmfWriter {
public:
    explicit EmfWriter(const Page& page) : page_(page) {}

    std::string Write(const std::vector<GdiCall>& calls) {
        const Survey survey = SurveyCalls(calls, page_);
        // A picture without a frame of its maker's is what was drawn. Readers differ in whether
        // they take the frame's corner as the picture's origin; with the drawing's bounds at the
        // origin they all show the same.
        const POINT origin =
            survey.any && page_.frameFromDrawing ? POINT{survey.bounds.left, survey.bounds.top} : POINT{0, 0};
        Header(survey, origin);
        GdiMachine machine;
        for (const GdiCall& call : calls) {
            const POINT last = machine.state.position;
            if (!machine.Apply(call) || IsMapping(call.name)) continue;
            RECT touched{0, 0, -1, -1};
            if (Touched(machine.state, call, last, page_, touched)) touched = Shifted(touched, origin);
            Record(OnDevice(call, machine.state, origin), touched);
        }
        Begin(EMR_EOF);
        out_.U32(0), out_.U32(16), out_.U32(20);
        End();
        out_.PatchU32(48, out_.data.size());
        out_.PatchU32(52, records_);
        out_.data[56] = char((objects_.size() + 1) & 0xFF);
        out_.data[57] = char(((objects_.size() + 1) >> 8) & 0xFF);
        return out_.data;
    }

private:
    Page page_;
    Bytes out_;
    size_t start_ = 0;
    unsigned long records_ = 0;
    std::map<std::string, unsigned> objects_;

    void Begin(unsigned type) {
        start_ = out_.data.size();
        out_.U32(type), out_.U32(0);
    }
    void End() {
        out_.Pad(4);
        out_.PatchU32(start_ + 4, out_.data.size() - start_);
        ++records_;
    }
    void Rect(const RECT& r) { out_.I32(r.left), out_.I32(r.top), out_.I32(r.right), out_.I32(r.bottom); }
    void Simple(unsigned type, std::initializer_list<LONG> values) {
        Begin(type);
        for (LONG v : values) out_.I32(v);
        End();
    }

    void Header(const Survey& survey, const POINT& origin) {
        const double mmX = page_.width * 25.4 / page_.dpiX, mmY = page_.height * 25.4 / page_.dpiY;
        const RECT b = survey.any ? Shifted(survey.bounds, origin) : RECT{0, 0, -1, -1};
        Begin(EMR_HEADER);
        Rect(b);
        // The frame is the picture's bounds in 0.01 mm, inclusive: readers size the picture by it.
        const auto hundredths = [](LONG dots, int dpi) { return RoundHalfAway(dots * 2540.0 / dpi); };
        if (survey.any)
            Rect({hundredths(b.left, page_.dpiX), hundredths(b.top, page_.dpiY),
                  hundredths(b.right + 1, page_.dpiX) - 1, hundredths(b.bottom + 1, page_.dpiY) - 1});
        else
            Rect({0, 0, -1, -1});
        out_.U32(0x464D4520), out_.U32(0x10000);
        out_.U32(0), out_.U32(0);   // bytes and records, patched at the end
        out_.U16(0), out_.U16(0);   // handles (patched), reserved
        out_.U32(0), out_.U32(0);   // no description
        out_.U32(0);                // no palette
        out_.I32(page_.width), out_.I32(page_.height);
        out_.I32(LONG(mmX + 0.5)), out_.I32(LONG(mmY + 0.5));
        out_.U32(0), out_.U32(0), out_.U32(0); // no pixel format, not OpenGL
        out_.I32(LONG(mmX * 1000)), out_.I32(LONG(mmY * 1000));
        End();
    }

    void Select(const GdiCall& call) {
        const std::string key = ObjectKey(call);
        auto found = objects_.find(key);
        if (found == objects_.end()) {
            const unsigned index = unsigned(objects_.size() + 1);
            found = objects_.emplace(key, index).first;
            const std::vector<LONG>& a = call.args;
            if (a[0] == PenObject && a[2] > 1) {
                // A pen wider than a dot is geometric, as the window system makes it; readers draw
                // a cosmetic pen one unit wide whatever width it names.
                Begin(EMR_EXTCREATEPEN);
                out_.U32(index), out_.U32(0), out_.U32(0), out_.U32(0), out_.U32(0);
                out_.U32(PS_GEOMETRIC | unsigned(a[1])), out_.I32(a[2]);
                out_.U32(0), out_.U32(unsigned(a[3])), out_.U32(0), out_.U32(0); // solid brush, no dashes
            } else if (a[0] == PenObject) {
                Begin(EMR_CREATEPEN);
                out_.U32(index), out_.U32(unsigned(a[1])), out_.I32(a[2]), out_.I32(0), out_.U32(unsigned(a[3]));
            } else if (a[0] == BrushObject) {
                Begin(EMR_CREATEBRUSHINDIRECT);
                out_.U32(index), out_.U32(a[1] == BrushNull ? 1 : 0), out_.U32(unsigned(a[2])), out_.U32(0);
            } else {
                Begin(EMR_EXTCREATEFONTINDIRECTW);
                out_.U32(index);
                out_.I32(a[1]), out_.I32(0), out_.I32(a[2]), out_.I32(a[2]), out_.I32(a[3]);
                out_.data.append({FontFlag(a, 5), FontFlag(a, 6), 0, char(a[4]), 0, 0, 0, 0});
                std::u16string face = Utf16(call.text.empty() ? "DejaVu Sans" : call.text);
                face.resize(32, u'\0');
                for (char16_t c : face) out_.U16(c);
            }
            End();
        }
        Simple(EMR_SELECTOBJECT, {LONG(found->second)});
    }

    void Text(const GdiCall& call, const RECT& touched) {
        const std::u16string text = Utf16(call.text);
        const size_t n = text.size();
        Begin(EMR_EXTTEXTOUTW);
        Rect(touched);
        out_.U32(1); // compatible graphics mode
        out_.F32(0), out_.F32(0);
        out_.I32(call.args[0]), out_.I32(call.args[1]);
        out_.U32(unsigned(n));
        const size_t textAt = 76, dxAt = textAt + (n * 2 + 3) / 4 * 4;
        out_.U32(unsigned(textAt));
        out_.U32(0);
        Rect({0, 0, -1, -1});
        out_.U32(unsigned(dxAt));
        for (char16_t c : text) out_.U16(c);
        out_.Pad(4);
        // The advance of each character, as the survey reckons a text's width.
        const LONG advance = n ? (touched.right - touched.left) / LONG(n) : 0;
        for (size_t i = 0; i < n; ++i) out_.I32(advance);
        End();
    }

    void Record(const GdiCall& call, const RECT& touched) {
        const std::vector<LONG>& a = call.args;
        const std::string& n = call.name;
        if (n == "SelectObject") Select(call);
        else if (n == "SelectClipRgn") {
            Begin(EMR_EXTSELECTCLIPRGN);
            if (!a[0]) {
                out_.U32(0), out_.U32(5);
            } else {
                out_.U32(48), out_.U32(5);
                out_.U32(32), out_.U32(1), out_.U32(1), out_.U32(16);
                Rect({a[1], a[2], a[3], a[4]});
                Rect({a[1], a[2], a[3], a[4]});
            }
            End();
        } else if (n == "IntersectClipRect") Simple(EMR_INTERSECTCLIPRECT, {a[0], a[1], a[2], a[3]});
        else if (n == "SaveDC") Simple(EMR_SAVEDC, {});
        else if (n == "RestoreDC") Simple(EMR_RESTOREDC, {a[0]});
        else if (n == "MoveToEx") Simple(EMR_MOVETOEX, {a[0], a[1]});
        else if (n == "LineTo") Simple(EMR_LINETO, {a[0], a[1]});
        else if (n == "Polyline") {
            Begin(EMR_POLYLINE);
            Rect(touched);
            out_.U32(unsigned(a.size() / 2));
            for (LONG v : a) out_.I32(v);
            End();
        } else if (n == "Rectangle") Simple(EMR_RECTANGLE, {a[0], a[1], a[2], a[3]});
        else if (n == "Ellipse") Simple(EMR_ELLIPSE, {a[0], a[1], a[2], a[3]});
        else if (n == "Arc") {
            for (const ArcArgs& p : ArcPieces(a))
                Simple(EMR_ARC, {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]});
        } else if (n == "TextOutA")
            Text(call, touched);
        else if (n == "PatBlt") {
            Begin(EMR_BITBLT);
            Rect(touched);
            const LONG x = a[2] < 0 ? a[0] + a[2] : a[0], y = a[3] < 0 ? a[1] + a[3] : a[1];
            out_.I32(x), out_.I32(y), out_.I32(std::abs(a[2])), out_.I32(std::abs(a[3]));
            out_.U32(unsigned(a[4]));
            out_.I32(0), out_.I32(0);
            out_.F32(1), out_.F32(0), out_.F32(0), out_.F32(1), out_.F32(0), out_.F32(0);
            out_.U32(0), out_.U32(0), out_.U32(0), out_.U32(0), out_.U32(0), out_.U32(0);
            End();
        } else if (n == "SetBkMode") Simple(EMR_SETBKMODE, {a[0]});
        else if (n == "SetTextColor")
            Simple(EMR_SETTEXTCOLOR, {a[0]});
    }
};

// ---- WMF ----

enum WmfFunction : unsigned {
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_RESTOREDC = 0x0127,
    META_SELECTCLIPREGION = 0x012C,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYLINE = 0x0325,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_TEXTOUT = 0x0521,
    META_PATBLT = 0x061D,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817
};

class WmfWriter {
public:
    explicit WmfWriter(const Page& page) : page_(page) {}

    std::string Write(const std::vector<GdiCall>& calls) {
        GdiMachine machine;
        // The picture's frame: the window its maker set before drawing (the sheet), else for a
        // picture without a frame the bounds of what was drawn, else the page.
        RECT frame{0, 0, page_.width, page_.height};
        if (const Survey survey = SurveyCalls(calls, page_); page_.frameFromDrawing && survey.any)
            frame = {survey.bounds.left, survey.bounds.top, survey.bounds.right + 1,
                     survey.bounds.bottom + 1};
        bool drawn = false;
        for (const GdiCall& call : calls) {
            if (!machine.Apply(call)) continue;
            const GdiState& s = machine.state;
            if (IsMapping(call.name)) {
                if (!drawn && call.name != "ScaleViewportExtEx" && call.name != "SetMapMode")
                    frame = s.ToDevice(s.windowOrg.x, s.windowOrg.y, s.windowOrg.x + s.windowExt.cx,
                                       s.windowOrg.y + s.windowExt.cy);
                continue;
            }
            drawn = drawn || call.name != "SelectObject";
            Record(OnDevice(call, s));
        }
        Function(0, {});
        // The frame again as the window, for readers that take no placeable header: the
        // coordinates are the frame's dots.
        const std::string drawing = std::move(body_.data);
        body_.data.clear();
        Function(META_SETWINDOWORG, {frame.top, frame.left});
        Function(META_SETWINDOWEXT, {frame.bottom - frame.top, frame.right - frame.left});
        body_.data += drawing;
        Bytes file;
        // The placeable header: the frame in the picture's units, device dots, at the device's
        // resolution.
        file.U32(0x9AC6CDD7), file.U16(0);
        file.I16(frame.left), file.I16(frame.top), file.I16(frame.right), file.I16(frame.bottom);
        file.U16(unsigned(page_.dpiX)), file.U32(0);
        unsigned checksum = 0;
        for (size_t i = 0; i < 20; i += 2) checksum ^= unsigned(uint8_t(file.data[i])) | unsigned(uint8_t(file.data[i + 1])) << 8;
        file.U16(checksum);
        file.U16(1), file.U16(9), file.U16(0x0300);
        file.U32((18 + body_.data.size()) / 2);
        file.U16(unsigned(objectCount_)), file.U32(maxRecord_), file.U16(0);
        file.Raw(body_.data);
        return file.data;
    }

private:
    Page page_;
    Bytes body_;
    unsigned long maxRecord_ = 0;
    std::map<std::string, unsigned> objects_;
    size_t objectCount_ = 0;

    void Function(unsigned function, std::initializer_list<LONG> words) {
        Bytes r;
        for (LONG w : words) r.I16(w);
        Emit(function, r.data);
    }
    void Emit(unsigned function, std::string params) {
        if (params.size() % 2) params.push_back('\0');
        const unsigned long size = 3 + params.size() / 2;
        body_.U32(size), body_.U16(function), body_.Raw(params);
        maxRecord_ = std::max(maxRecord_, size);
    }
    // Objects are numbered in the order made; regions stay in the table, like every object here.
    unsigned Made() { return unsigned(objectCount_++); }

    void Select(const GdiCall& call) {
        const std::string key = ObjectKey(call);
        auto found = objects_.find(key);
        if (found == objects_.end()) {
            const std::vector<LONG>& a = call.args;
            Bytes p;
            if (a[0] == PenObject) {
                p.U16(unsigned(a[1])), p.I16(a[2]), p.I16(0), p.U32(unsigned(a[3]));
                Emit(META_CREATEPENINDIRECT, p.data);
            } else if (a[0] == BrushObject) {
                p.U16(a[1] == BrushNull ? 1 : 0), p.U32(unsigned(a[2])), p.U16(0);
                Emit(META_CREATEBRUSHINDIRECT, p.data);
            } else {
                p.I16(a[1]), p.I16(0), p.I16(a[2]), p.I16(a[2]), p.I16(a[3]);
                p.data.append({FontFlag(a, 5), FontFlag(a, 6), 0, char(a[4]), 0, 0, 0, 0});
                std::string face = call.text.empty() ? "DejaVu Sans" : call.text;
                face.resize(32, '\0');
                face[31] = '\0';
                p.Raw(face);
                Emit(META_CREATEFONTINDIRECT, p.data);
            }
            found = objects_.emplace(key, Made()).first;
        }
        Function(META_SELECTOBJECT, {LONG(found->second)});
    }

    // A clip region of one rectangle (the whole page for none), as a region object selected.
    void ClipRegion(RECT r) {
        Bytes p;
        p.U16(0), p.U16(6), p.U32(0);
        p.U16(32), p.U16(1), p.U16(10);
        p.I16(r.left), p.I16(r.top), p.I16(r.right), p.I16(r.bottom);
        p.U16(2), p.I16(r.top), p.I16(r.bottom), p.I16(r.left), p.I16(r.right), p.U16(2);
        Emit(META_CREATEREGION, p.data);
        Function(META_SELECTCLIPREGION, {LONG(Made())});
    }

    void Record(const GdiCall& call) {
        const std::vector<LONG>& a = call.args;
        const std::string& n = call.name;
        if (n == "SelectObject") Select(call);
        else if (n == "SelectClipRgn") ClipRegion(a[0] ? RECT{a[1], a[2], a[3], a[4]} : RECT{0, 0, page_.width, page_.height});
        else if (n == "IntersectClipRect") Function(META_INTERSECTCLIPRECT, {a[3], a[2], a[1], a[0]});
        else if (n == "SaveDC") Function(META_SAVEDC, {});
        else if (n == "RestoreDC") Function(META_RESTOREDC, {a[0]});
        else if (n == "MoveToEx") Function(META_MOVETO, {a[1], a[0]});
        else if (n == "LineTo") Function(META_LINETO, {a[1], a[0]});
        else if (n == "Polyline") {
            Bytes p;
            p.I16(LONG(a.size() / 2));
            for (LONG v : a) p.I16(v);
            Emit(META_POLYLINE, p.data);
        } else if (n == "Rectangle") Function(META_RECTANGLE, {a[3], a[2], a[1], a[0]});
        else if (n == "Ellipse") Function(META_ELLIPSE, {a[3], a[2], a[1], a[0]});
        else if (n == "Arc") {
            for (const ArcArgs& p : ArcPieces(a))
                Function(META_ARC, {p[7], p[6], p[5], p[4], p[3], p[2], p[1], p[0]});
        } else if (n == "TextOutA") {
            Bytes p;
            p.I16(LONG(call.text.size()));
            p.Raw(call.text);
            p.Pad(2);
            p.I16(a[1]), p.I16(a[0]);
            Emit(META_TEXTOUT, p.data);
        } else if (n == "PatBlt") {
            Bytes p;
            p.U32(unsigned(a[4])), p.I16(a[3]), p.I16(a[2]), p.I16(a[1]), p.I16(a[0]);
            Emit(META_PATBLT, p.data);
        } else if (n == "SetBkMode")
            Function(META_SETBKMODE, {a[0], 0});
        else if (n == "SetTextColor") {
            Bytes p;
            p.U32(unsigned(a[0]));
            Emit(META_SETTEXTCOLOR, p.data);
        }
    }
};

} // namespace

bool WriteEmf(const std::vector<GdiCall>& calls, const Page& page, const std::string& path) {
    return WriteFile(path, EmfWriter(page).Write(calls));
}

bool WriteWmf(const std::vector<GdiCall>& calls, const Page& page, const std::string& path) {
    return WriteFile(path, WmfWriter(page).Write(calls));
}

} // namespace velmar::win
