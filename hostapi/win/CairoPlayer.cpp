// Plays a recording onto a cairo surface: a PNG of the device's dots, or a PDF page of the
// device's size in points.
#include "hostapi/win/GdiDevice.h"

#include "hostapi/platform/Text.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace velmar::win {

namespace {

// The font's face, slant and weight at a size in dots (0: the devices' default size).
void SelectFont(cairo_t* cr, const FontDesc& f, double size) {
    cairo_select_font_face(cr, f.face.empty() ? "DejaVu Sans" : f.face.c_str(),
                           f.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           f.weight > 550 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size > 0 ? size : 13.0);
}

void SetColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

class CairoPlayer {
public:
    CairoPlayer(cairo_t* cr, bool pixels) : cr_(cr), pixels_(pixels) {}

    void Play(const GdiCall& call) {
        if (!machine_.Apply(call)) return;
        const std::vector<LONG>& a = call.args;
        const std::string& n = call.name;
        cairo_save(cr_);
        // Each call draws a path of its own: a text leaves cairo's current point at its end, and an
        // arc would be joined to it by a line.
        cairo_new_path(cr_);
        Clip();
        if (n == "LineTo") {
            Stroke([&] {
                cairo_move_to(cr_, X(last_.x), Y(last_.y));
                cairo_line_to(cr_, X(a[0]), Y(a[1]));
            });
        } else if (n == "Polyline") {
            Stroke([&] {
                for (size_t i = 0; i + 1 < a.size(); i += 2)
                    (i ? cairo_line_to : cairo_move_to)(cr_, X(a[i]), Y(a[i + 1]));
            });
        } else if (n == "Rectangle" || n == "Ellipse") {
            const RECT r = S().ToDevice(a[0], a[1], a[2], a[3]);
            const bool ellipse = n == "Ellipse";
            auto shape = [&](double inset) {
                const double w = r.right - r.left - 2 * inset, h = r.bottom - r.top - 2 * inset;
                if (!ellipse) return cairo_rectangle(cr_, r.left + inset, r.top + inset, w, h);
                cairo_save(cr_);
                cairo_translate(cr_, r.left + inset + w / 2, r.top + inset + h / 2);
                cairo_scale(cr_, std::max(w / 2, 1e-9), std::max(h / 2, 1e-9));
                cairo_new_sub_path(cr_);
                cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(cr_);
            };
            if (S().brush.style != BrushNull) {
                shape(0);
                SetColor(cr_, S().brush.color);
                cairo_fill(cr_);
            }
            Stroke([&] { shape(0.5); });
        } else if (n == "Arc") {
            const RECT r = S().ToDevice(a[0], a[1], a[2], a[3]);
            const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
            const double rx = std::max((r.right - r.left) / 2.0, 1e-9), ry = std::max((r.bottom - r.top) / 2.0, 1e-9);
            const double a1 = std::atan2((S().ToDeviceY(a[5]) - cy) / ry, (S().ToDeviceX(a[4]) - cx) / rx);
            const double a2 = std::atan2((S().ToDeviceY(a[7]) - cy) / ry, (S().ToDeviceX(a[6]) - cx) / rx);
            Stroke([&] {
                cairo_save(cr_);
                cairo_translate(cr_, cx, cy);
                cairo_scale(cr_, rx, ry);
                // Counter-clockwise on the device, whose y grows downwards.
                cairo_arc_negative(cr_, 0, 0, 1, a1, a2 >= a1 ? a2 - 2 * M_PI : a2);
                cairo_restore(cr_);
            });
        } else if (n == "TextOutA") {
            Text(a[0], a[1], call.text);
        } else if (n == "PatBlt") {
            PatBlt(a[0], a[1], a[2], a[3], DWORD(a[4]));
        } else if (n == "BitBlt") {
            BitBlt(a);
        }
        cairo_restore(cr_);
        last_ = S().position;
    }

private:
    cairo_t* cr_;
    bool pixels_;
    GdiMachine machine_;
    POINT last_;

    const GdiState& S() const { return machine_.state; }
    // Device coordinates of a logical point; one-dot lines on pixels sit on the dots' centres.
    double X(double x) const { return S().ToDeviceX(x) + (pixels_ ? 0.5 : 0.0); }
    double Y(double y) const { return S().ToDeviceY(y) + (pixels_ ? 0.5 : 0.0); }

    void Clip() {
        if (!S().clip) return;
        const RECT& c = *S().clip;
        cairo_rectangle(cr_, c.left, c.top, std::max(LONG(0), c.right - c.left), std::max(LONG(0), c.bottom - c.top));
        cairo_clip(cr_);
    }

    template <class Path> void Stroke(Path path) {
        const PenDesc& pen = S().pen;
        if (pen.style == PS_NULL) return;
        path();
        SetColor(cr_, pen.color);
        // The exclusive-or pen: the difference is the exclusive or on black and white, so a line
        // drawn twice is gone.
        if (S().rop2 == R2_XORPEN) cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_line_width(cr_, std::max(1.0, pen.width * std::fabs(S().ScaleX())));
        if (pen.style == PS_DOT || pen.style == PS_DASH) {
            const double dash[] = {pen.style == PS_DOT ? 1.0 : 6.0, pen.style == PS_DOT ? 1.0 : 2.0};
            cairo_set_dash(cr_, dash, 2, 0);
        }
        cairo_stroke(cr_);
    }

    void Text(LONG x, LONG y, const std::string& text) {
        const FontDesc& f = S().font;
        SelectFont(cr_, f, f.height ? std::fabs(f.height * S().ScaleY()) : 0);
        cairo_translate(cr_, S().ToDeviceX(x), S().ToDeviceY(y));
        cairo_rotate(cr_, -f.escapement * M_PI / 1800.0);
        const std::string utf8 = platform::Cp1251ToUtf8(text);
        cairo_font_extents_t fe;
        cairo_font_extents(cr_, &fe);
        if (S().bkMode == OPAQUE) {
            cairo_text_extents_t te;
            cairo_text_extents(cr_, utf8.c_str(), &te);
            cairo_rectangle(cr_, 0, 0, te.x_advance, fe.ascent + fe.descent);
            cairo_set_source_rgb(cr_, 1, 1, 1);
            cairo_fill(cr_);
        }
        SetColor(cr_, S().textColor);
        cairo_move_to(cr_, 0, fe.ascent);
        cairo_show_text(cr_, utf8.c_str());
        if (f.underline) {
            // The toy font interface knows no underline: a bar under the base line, as long as
            // the text advances, a fifteenth of the size thick.
            double x = 0, y = 0;
            cairo_get_current_point(cr_, &x, &y);
            const double thickness = std::max(1.0, fe.height / 15);
            cairo_rectangle(cr_, 0, fe.ascent + fe.descent / 2 - thickness / 2, x, thickness);
            cairo_fill(cr_);
        }
    }

    // The bitmap's pixels onto the picture, dot for dot. On black and white, the product is the
    // and of the two, and the screen of the inverted bitmap the or of the picture and the bitmap's
    // inverse.
    void BitBlt(const std::vector<LONG>& a) {
        const LONG w = a[2], h = a[3];
        const DWORD rop = DWORD(a[4]);
        if (w <= 0 || h <= 0 || a.size() != size_t(5 + w * h)) return;
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_surface_flush(image);
        unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (LONG j = 0; j < h; ++j)
            for (LONG i = 0; i < w; ++i) {
                std::uint32_t v = std::uint32_t(a[size_t(5 + j * w + i)]) & 0xFFFFFF;
                if (rop == MERGEPAINT) v = ~v & 0xFFFFFF;
                std::memcpy(data + j * stride + 4 * i, &v, 4);
            }
        cairo_surface_mark_dirty(image);
        cairo_set_operator(cr_, rop == SRCAND       ? CAIRO_OPERATOR_MULTIPLY
                                : rop == MERGEPAINT ? CAIRO_OPERATOR_SCREEN
                                                    : CAIRO_OPERATOR_SOURCE);
        const double x = S().ToDeviceX(a[0]), y = S().ToDeviceY(a[1]);
        cairo_set_source_surface(cr_, image, x, y);
        cairo_rectangle(cr_, x, y, w, h);
        cairo_fill(cr_);
        cairo_surface_destroy(image);
    }

    void PatBlt(LONG x, LONG y, LONG w, LONG h, DWORD rop) {
        const double x1 = S().ToDeviceX(x), y1 = S().ToDeviceY(y);
        const double x2 = S().ToDeviceX(x + w), y2 = S().ToDeviceY(y + h);
        if (rop == WHITENESS) cairo_set_source_rgb(cr_, 1, 1, 1);
        else if (rop == BLACKNESS) cairo_set_source_rgb(cr_, 0, 0, 0);
        else if ((rop == PATCOPY || rop == PATINVERT) && S().brush.style != BrushNull)
            SetColor(cr_, S().brush.color);
        else return;
        // An inverting pattern: the difference is the exclusive or on black and white, and undoes itself.
        if (rop == PATINVERT) cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
        cairo_rectangle(cr_, std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1));
        cairo_fill(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    }
};

} // namespace

namespace {

bool Finish(cairo_surface_t* surface, cairo_status_t status, const std::string& path) {
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

} // namespace

bool WriteCairo(const std::vector<GdiCall>& calls, const Page& page, const std::string& path, bool pdf) {
    if (pdf) return WritePdf({{&calls, page}}, path);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, page.width, page.height);
    cairo_t* cr = cairo_create(surface);
    // Pixels are either drawn or not, so a picture shows exactly the dots GDI would set.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    CairoPlayer player(cr, true);
    for (const GdiCall& call : calls) player.Play(call);
    cairo_destroy(cr);
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, path.c_str());
    return Finish(surface, status, path);
}

SIZE MeasureText(const FontDesc& font, const std::string& text) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(surface);
    SelectFont(cr, font, std::fabs(double(font.height)));
    const std::string utf8 = platform::Cp1251ToUtf8(text);
    cairo_text_extents_t te;
    cairo_text_extents(cr, utf8.c_str(), &te);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const SIZE size{LONG(std::ceil(te.x_advance)), LONG(std::ceil(fe.ascent + fe.descent))};
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return size;
}

bool WritePdf(const std::vector<PdfPage>& pages, const std::string& path) {
    if (pages.empty()) return false;
    auto points = [](int size, int dpi) { return size * 72.0 / dpi; };
    const Page& first = pages.front().page;
    cairo_surface_t* surface =
        cairo_pdf_surface_create(path.c_str(), points(first.width, first.dpiX), points(first.height, first.dpiY));
    for (const PdfPage& p : pages) {
        cairo_pdf_surface_set_size(surface, points(p.page.width, p.page.dpiX), points(p.page.height, p.page.dpiY));
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 72.0 / p.page.dpiX, 72.0 / p.page.dpiY);
        CairoPlayer player(cr, false);
        for (const GdiCall& call : *p.calls) player.Play(call);
        cairo_show_page(cr);
        cairo_destroy(cr);
    }
    cairo_surface_finish(surface);
    return Finish(surface, cairo_surface_status(surface), path);
}

} // namespace velmar::win
