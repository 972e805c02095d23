// Drawing a layout: one record onto the view's device (Out), the whole layout (Paint), the sheet
// grid behind it (EraseBkgnd) and the print-scale correction (CheckScale).
#include "pagescope/PrView.h"

#include "hostapi/win/Gdi.h"
#include "hostapi/win/GdiState.h"
#include "hostapi/win/SyVars.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Nesting depth of Out and the view scale of the outermost call.
int outDepth = 0;
double outerScale = 0;

// Out allocates this state and passes it to SyVars, and OutVarsRelease frees it. outIC is either
// memoryDC or the device SyVars already held, so only memoryDC is deleted at the end.
struct OutVarsState {
    const PrView* view;
    int mode;
    DocInfo* record;
    HDC memoryDC;
    HDC outIC;
    HDC previousDC;
    bool wasInCache;
    bool isMetafile;
    bool viewportScaled;
    bool viewportScaledOk;
};

// Installs the drawing variables for one record. It reads outDepth after Out has raised it, so a
// depth of 1 means the outermost call.
void OutVarsSet(void* p) {
    auto* st = static_cast<OutVarsState*>(p);
    HDC hdc = st->view->GetHDC();
    double dpiX, dpiY;
    // A metafile takes its resolution from the screen. Its viewport extents are cut to a tenth and
    // the resolution is raised tenfold to match, so 96 dpi becomes 960 and coordinates are ten
    // times finer at the same drawn size.
    if (st->isMetafile) {
        HDC screen = GetWindowDC(nullptr);
        dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        // The extents must shrink only once per metafile, since a second pass would make the
        // drawing ten times smaller again. Out presets both flags for every index but 0, so later
        // records only multiply the resolution.
        if (!st->viewportScaled) {
            st->viewportScaled = true;
            st->viewportScaledOk = ScaleViewportExtEx(hdc, 1, 10, 1, 10, nullptr);
            if (st->viewportScaledOk && st->outIC) ScaleViewportExtEx(st->outIC, 1, 10, 1, 10, nullptr);
        }
        if (st->viewportScaledOk) dpiX *= 10, dpiY *= 10;
    } else {
        dpiX = st->view->GetDrawDC()->GetDeviceCaps(LOGPIXELSX);
        dpiY = st->view->GetDrawDC()->GetDeviceCaps(LOGPIXELSY);
    }
    SyVars::mode = st->mode;
    SyVars::colorType = st->view->colorType;
    SyVars::onlyThinLine = st->view->onlyThinLines;
    SyVars::SetResolution(dpiX, dpiY);
    // The sag is half a dot on ordinary devices and a fiftieth of a dot in a metafile. It must
    // follow SetResolution, which comes just before it.
    SyVars::DRAW_SAG = SyVars::XDiskrete / (st->isMetafile ? 50 : 2);
    SyVars::outIC = st->outIC;
    SyVars::maxClipInt = st->mode == 2 ? 32767 : 8191;
    SyVars::minClipInt = -SyVars::maxClipInt;
    SwitchDrawTo(hdc);
    // Paper pens are set by the outermost record only, so a nested Out keeps the pens already in
    // force. The scale of that outermost call is used for mode 1 and for metafiles, and 1.0
    // otherwise.
    if (outDepth == 1 && (st->mode == 2 || st->view->paperMode)) {
        const float penScale = float(st->mode == 1 || st->isMetafile ? outerScale : 1.0);
        st->record->setPaperPenMode(penScale, false, SyVars::onlyThinLine);
    }
}

// Undoes OutVarsSet and deletes the state through the unique_ptr. It has to run before Out lowers
// outDepth, or the test for depth 1 would miss the outermost call and leave the paper pens in
// place.
void OutVarsRelease(void* p) {
    std::unique_ptr<OutVarsState> st(static_cast<OutVarsState*>(p));
    HDC hdc = st->view->GetHDC();
    if (outDepth == 1) st->record->setScreenPenMode();
    WantHidePen(1, 0);
    if (st->memoryDC) DeleteDC(st->memoryDC);
    // Drawing goes back to the device that was current before Out, and this device leaves the
    // cache only if Out's own switch brought it in.
    if (st->previousDC && st->previousDC != hdc) SwitchDrawTo(st->previousDC);
    if (!st->wasInCache) DetachCacheItem(hdc);
}

// Prepares a screen paint of the whole layout. Setting mode to 1 also steers Out, which then
// multiplies the view's scale and origin into each record.
void PaintVarsSet(void* p) {
    const auto* view = static_cast<const PrView*>(p);
    SetScreenVars(nullptr);
    SyVars::mode = 1;
    SyVars::colorType = view->colorType;
    SyVars::onlyThinLine = view->onlyThinLines;
    const bool frames = view->GetFilter() && (view->GetFilter()->flags & GrFilter::TextAsFrame);
    SetFlagTextOnlyAsRectangle(frames);
    SetFlagDisableTextAsRectangle(!frames);
    if (view->GetDrawDC()) view->GetDrawDC()->SetBkMode(TRANSPARENT);
}

// The text flags are cleared outright, not put back to earlier values, so nothing set before the
// paint survives it.
void PaintVarsRelease(void*) {
    ObjsOpt::opt.SetScreenPenMode();
    SetFlagTextOnlyAsRectangle(false);
    SetFlagDisableTextAsRectangle(false);
}

// The clip region of a device, saved to be selected back.
struct SavedClip {
    HDC dc;
    HRGN region;
    int got;
    // GetClipRgn gives 1 only when the device has a clip region. In the other cases the destructor
    // selects null, which removes clipping altogether. The device must outlive this object.
    explicit SavedClip(HDC d) : dc(d), region(CreateRectRgn(0, 0, 0, 0)), got(GetClipRgn(d, region)) {}
    ~SavedClip() {
        SelectClipRgn(dc, got == 1 ? region : nullptr);
        DeleteObject(region);
    }
    SavedClip(const SavedClip&) = delete;
    SavedClip& operator=(const SavedClip&) = delete;
};

} // namespace

void PrView::Out(unsigned index, TRect* band, double originX, double originY, bool keepDrawVars, double* rotation,
                 double* shiftX, double* shiftY) const {
    if (index >= docs.count) return;
    auto* self = const_cast<PrView*>(this);
    DocInfo& rec = self->docs[index];
    const MbRect R = rec.activeRect();
    // Rejects empty and practically infinite rectangles, and those with no extent on either axis.
    // These returns, and the one for a missing device, come before outDepth is raised, so the
    // counter stays balanced.
    if (R.IsEmpty() || R.GetWidth() >= 1e300 || R.GetHeight() >= 1e300 ||
        (R.GetWidth() <= 1e-300 && R.GetHeight() <= 1e-300))
        return;
    HDC hdc = GetHDC();
    if (!hdc) return;
    const double savedScale = GetScale();
    const GrPlacement savedPlacement = GetPlacement();
    if (outDepth == 0) outerScale = savedScale;
    ++outDepth;

    const double k = rec.scale;
    double s = k, ox = 0, oy = 0;
    // Outside mode 1 an outermost call ignores the view's scale and origin and draws at the
    // record's own scale. With a view scale of 0.5 and a record scale of 2, s is 1 when the view
    // counts and 2 when it does not.
    if (outDepth > 1 || alwaysCalcOrg || SyVars::mode == 1) {
        s = savedScale * k;
        const MbCartPoint o = GetOrigin();
        ox = o.x, oy = o.y;
    }
    // Turns the device origin into the record's own units, then adds the record's offset from the
    // requested origin. With k = 2, rec.x = 100 and originX = 20 the offset is 40. The y offset is
    // subtracted because layout y runs up.
    ox = ox / (SyVars::InverseXDiskrete * s);
    oy = oy / (SyVars::InverseYDiskrete * s);
    ox = (rec.x - originX) / k + ox;
    oy = oy - (rec.y - originY) / k;

    const bool metafile = GetDeviceCaps(hdc, TECHNOLOGY) == DT_METAFILE;
    // With keepDrawVars the caller's variables stay in force, and the matching ReleaseVars near
    // the end is skipped by the same test.
    if (!keepDrawVars) {
        const int mode = metafile ? 2 : SyVars::mode;
        HDC memoryDC = mode == 1 && !metafile ? CreateCompatibleDC(hdc) : nullptr;
        auto* st = new OutVarsState{this, mode, &rec, memoryDC, memoryDC ? memoryDC : SyVars::outIC, CacheCurrentDC(),
                                    IsDCInCache(hdc), metafile, index != 0, index != 0};
        SyVars::SetVars(OutVarsSet, st);
    }

    // A free rotation replaces the quarter turns, so the record is laid out unturned here and the
    // angle is applied through the matrix stacks below.
    const int t = rotation ? 0 : rec.quarterTurns;
    self->SpecInitTurned(R, t, ox, oy, s);

    // Turns and the y direction can swap the corners on the device, so the edges are sorted before
    // they serve as a clip box and a drawing offset.
    MbCartPoint a = PPtoLP(MbCartPoint(R.x1, R.y1)), b = PPtoLP(MbCartPoint(R.x2, R.y2));
    const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);

    VelmarDocument* doc = rec.doc;
    const unsigned kind = doc ? doc->DocDrawKind() : 0;
    std::unique_ptr<SavedClip> clip;
    if (!metafile && (kind & DrawSelfClip)) {
        // Pen allowance: the widest pen a line on the document's edge may be drawn with.
        int w = 0;
        // In mode 2 half of the widest pen is allowed on each side, counting the document's own
        // curve styles as well as the general pens, so thick edge lines are not cut.
        if (SyVars::mode == 2) {
            w = ObjsOpt::opt.MaxDeviceWidth();
            if (const auto* drawing = dynamic_cast<const GrDocument*>(doc))
                for (const GrUserCurveStyleDefinition& style : drawing->userCurveStyles)
                    w = std::max(w, ObjsOpt::opt.DeviceWidth(style.GetPen()));
        }
        clip = std::make_unique<SavedClip>(hdc);
        const double limit = 2147483647.0;
        // The limit keeps the rounded edges within int range; beyond it the document clip is left
        // out. GDI excludes the right and bottom edges, hence the extra 1: with w = 5, edges 10
        // and 100 become 8 and 103.
        if (std::fabs(left) < limit && std::fabs(right) < limit && std::fabs(top) < limit && std::fabs(bottom) < limit)
            IntersectClipRect(hdc, velmar::win::RoundHalfAway(left) - w / 2, velmar::win::RoundHalfAway(top) - w / 2, velmar::win::RoundHalfAway(right) + w / 2 + 1, velmar::win::RoundHalfAway(bottom) + w / 2 + 1);
        if (band && band->left < band->right && band->top < band->bottom)
            IntersectClipRect(hdc, band->left, band->top, band->right, band->bottom);
    }

    self->BeginDraw(R.x1, R.y1, R.x2, R.y2);
    // The matrix is built about the top left corner of the device box: corner to the origin,
    // optional shift, turn by the negated angle, corner back. Clipping is dropped first because
    // the unturned box would cut the turned drawing.
    if (rotation) {
        SelectClipRgn(hdc, nullptr);
        MbCartPoint corner(left, top);
        LPtoPP(corner);
        MbMatrix m;
        m.Move(-corner.x, -corner.y);
        if (shiftX || shiftY) m.Move(shiftX ? *shiftX : 0, shiftY ? *shiftY : 0);
        m.Rotate(-*rotation);
        m.Move(corner.x, corner.y);
        // The same matrix goes on both stacks so that annotations and geometry turn together. The
        // current matrices must be recalculated after each change of a stack.
        self->annStack.push_back(m * annStack.back());
        self->CalcCurrentAnnMatrix();
        self->geoStack.push_back(m * geoStack.back());
        self->CalcCurrentGeoMatrix();
    }

    if (doc && (kind & DrawByTool)) {
        // A picture is drawn with the filter's picture switch on, through a filter of its own
        // when the view has none.
        GrFilter* filter = GetFilter();
        const bool hadFilter = filter != nullptr;
        if (previewPicture && !filter) {
            self->SetFilterObject(std::make_unique<GrFilter>());
            filter = GetFilter();
        }
        if (previewPicture) filter->picture = true;
        doc->DocDrawByTool();
        if (previewPicture) {
            filter->picture = false;
            if (!hadFilter) self->SetFilterObject(nullptr);
        }
    } else if (doc) {
        // The document receives the negated device position of its top left corner, so a left edge
        // at 120.6 is passed as -121.
        const TPoint pt(-velmar::win::RoundHalfAway(left), -velmar::win::RoundHalfAway(top));
        if (kind & DrawPlain) {
            doc->DocDrawOnDevice(rec.sheet, GetDrawDC(), s, t, &pt, rec.view);
        } else {
            const OutColorType viewColor = colorType;
            const int sysColor = SyVars::colorType;
            // Any colour type except OutObjectColor is drawn as type 0 with strict colour 0. The
            // view's colorType is brought into line for the call, and both values are put back
            // afterwards.
            if (SyVars::colorType != OutObjectColor) {
                SyVars::colorType = 0;
                WantStrictColor(0);
            }
            self->colorType = OutColorType(SyVars::colorType);
            if (const GrFilter* f = GetFilter()) {
                SetEnableDrawOutsideFrame(f->Switch(GrFilter::OutsideFrame));
                SetEnableDrawInsideFrame(f->Switch(GrFilter::InsideFrame));
                SetEnableDrawStamp(f->Switch(GrFilter::Stamp));
            }
            doc->DocDrawOnDevice(rec.sheet, GetDrawDC(), s, t, &pt, rec.view);
            // The three switches are set to true whether or not a filter changed them, so a
            // filter's choice does not carry over to the next record.
            SetEnableDrawOutsideFrame(true);
            SetEnableDrawInsideFrame(true);
            SetEnableDrawStamp(true);
            self->colorType = viewColor;
            SyVars::colorType = sysColor;
        }
    }

    if (rotation) {
        for (auto* stack : {&self->annStack, &self->geoStack}) {
            stack->pop_back();
            // Neither stack may be left empty, because back() is read from them on the next
            // rotated draw.
            if (stack->empty()) stack->push_back(MbMatrix());
        }
        self->CalcCurrentAnnMatrix();
        self->CalcCurrentGeoMatrix();
    }
    self->EndDraw();
    // The clip goes back while the device is still the one it was read from, before ReleaseVars
    // may switch drawing elsewhere. Placement and scale follow, and then the matrices that depend
    // on them.
    clip.reset();
    if (!keepDrawVars) SyVars::ReleaseVars(OutVarsRelease);
    self->SetPlacement(savedPlacement);
    self->SetScale(savedScale);
    self->CalcCurrentAnnMatrix();
    self->CalcCurrentGeoMatrix();
    --outDepth;
}

void PrView::Paint(GDC* dc, const TRect* area, double* rotation, double* shiftX, double* shiftY) const {
    auto* self = const_cast<PrView*>(this);
    GDC* previous = nullptr;
    bool previousOwns = false;
    // The view borrows the given device for this call. The previous one returns with its ownership
    // flag on the last line, even when there was no usable handle and nothing was drawn.
    if (dc) previous = self->ChangeDrawDC(*dc, previousOwns);
    HDC hdc = GetHDC();
    if (hdc) {
        GrDraw* tool = GrDraw::Tool;
        const OutColorType color = colorType;
        const bool thin = onlyThinLines;
        const bool screen = SyVars::mode == 0 || SyVars::mode == 1;
        const bool metafile = GetDeviceCaps(hdc, TECHNOLOGY) == DT_METAFILE;
        std::unique_ptr<SavedClip> clip;
        const double savedScale = GetScale();
        const GrPlacement savedPlacement = GetPlacement();
        // On a screen device the view is adjusted for the device's own mapping, and the clip is
        // replaced by the view area, cut to the requested area and widened by 2 units.
        // SelectClipRgn copies the region, so it can be deleted at once.
        const bool compensated = screen && docs.count > 0 && !metafile;
        if (compensated) {
            clip = std::make_unique<SavedClip>(hdc);
            TRect c = GetViewArea();
            if (area && !area->IsEmpty()) c = c & *area;
            c.Inflate(2, 2);
            HRGN region = CreateRectRgn(c.left, c.top, c.right, c.bottom);
            SelectClipRgn(hdc, region);
            DeleteObject(region);
            // Cancels the device's mapping by measuring it. If 10000 device units come out as
            // 20000 logical ones, the scale is halved... the ratio being 10000 / 20000 = 0.5. The
            // smaller axis ratio is used, and a zero extent skips the step to avoid dividing by
            // zero.
            const TPoint p = GetDrawDC()->DPtoLP(TPoint(0, 0));
            const TSize sz = GetDrawDC()->DPtoLP(TSize(10000, 10000));
            self->Shift(-p.x, -p.y);
            if (sz.cx && sz.cy) self->ModifyScale(std::min(10000.0 / sz.cx, 10000.0 / sz.cy));
        }
        if (screen) {
            SyVars::SetVars(PaintVarsSet, self);
        } else {
            // Outside the screen modes the caller's colour settings win over the view's, and the
            // view's own are restored after the loop.
            self->colorType = OutColorType(SyVars::colorType);
            self->onlyThinLines = SyVars::onlyThinLine;
        }
        MbRect paper;
        if (area) {
            // The area is converted after the adjustment above, so it is compared with the records
            // under the placement they will be drawn with.
            MbCartPoint a(area->left, area->top), b(area->right, area->bottom);
            LPtoPP(a), LPtoPP(b);
            paper = MbRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        }
        const double eps = Math::LengthEps;
        for (uint32_t i = 0; i < docs.count; ++i) {
            if (area) {
                // The tolerance keeps records that merely touch the area: a record ending at 210
                // passes for an area starting at 210. Without an area this test is skipped and
                // each record goes to Out.
                const MbRect p = docs[i].placedRect();
                if (p.IsEmpty() || !(std::max(p.x1, paper.x1) < std::min(p.x2, paper.x2) + eps &&
                                     std::max(p.y1, paper.y1) < std::min(p.y2, paper.y2) + eps))
                    continue;
            }
            Out(i, nullptr, 0, 0, false, rotation, shiftX, shiftY);
        }
        if (screen) {
            SyVars::ReleaseVars(PaintVarsRelease);
            clip.reset();
            if (compensated) {
                self->SetPlacement(savedPlacement);
                self->SetScale(savedScale);
                self->CalcCurrentAnnMatrix();
                self->CalcCurrentGeoMatrix();
            }
        } else {
            self->colorType = color;
            self->onlyThinLines = thin;
        }
        GrDraw::Tool = tool;
    }
    if (dc) self->SetDrawDC(previous, previousOwns);
}

// A null handle means the view's own device. A given handle stays the caller's, as the wrapper is
// told not to delete it.
void PrView::Paint(HDC hdc, const TRect* area) const {
    if (!hdc) return Paint(static_cast<GDC*>(nullptr), area, nullptr, nullptr, nullptr);
    GDC dc(hdc, GDC::NoAutoDelete);
    Paint(&dc, area, nullptr, nullptr, nullptr);
}

void PrView::Paint(HWND window, const TRect* area) const {
    GDC dc(window, GDC::AutoDelete);
    Paint(&dc, area, nullptr, nullptr, nullptr);
}

void PrView::PaintFromInterface(GDC& dc, double* rotation, double* shiftX, double* shiftY, unsigned long*) const {
    auto* self = const_cast<PrView*>(this);
    // In a metafile the records are drawn directly, with keepDrawVars set, so neither PaintVarsSet
    // nor OutVarsSet replaces the caller's variables.
    if (dc.IsMetafile()) {
        bool previousOwns = false;
        GDC* previous = self->ChangeDrawDC(dc, previousOwns);
        if (GetHDC()) {
            GrDraw* tool = GrDraw::Tool;
            const OutColorType color = colorType;
            self->colorType = OutColorType(SyVars::colorType);
            for (uint32_t i = 0; i < docs.count; ++i) Out(i, nullptr, 0, 0, true, rotation, shiftX, shiftY);
            GrDraw::Tool = tool;
            self->colorType = color;
        }
        self->SetDrawDC(previous, previousOwns);
        return;
    }
    const OutColorType color = colorType;
    const int sysColor = SyVars::colorType;
    const COLORREF strict = CacheStrictColor();
    // The view's colorType has to follow SyVars here, because PaintVarsSet copies it back into
    // SyVars during a screen paint.
    if (strict != NoStrictColor) SyVars::colorType = 0;
    self->colorType = OutColorType(SyVars::colorType);
    Paint(&dc, nullptr, rotation, shiftX, shiftY);
    // Out may set the strict colour to 0 while painting, so the caller's colour is put back here.
    if (strict != NoStrictColor) WantStrictColor(strict);
    self->colorType = color;
    SyVars::colorType = sysColor;
}

bool PrView::EraseBkgnd() const {
    const unsigned cols = sheetMap.cols, rows = sheetMap.rows;
    if (!(paperBackground || (autoPageSize && cols > 1) || rows > 1)) return false;
    HDC hdc = GetHDC();
    if (!hdc) return false;
    // The state restored at the end is saved here, so a restore never takes a caller's save.
    GetDrawDC()->Save();
    MbRect sheet(0, 0, pageWidth, pageHeight);
    PRectToLRect(sheet);
    // The grid is centred in the view: three columns of 200 in a view 800 wide give gridW = 600
    // and offX = 100. A grid larger than the view gives negative offsets, and the grey margins on
    // that axis are skipped.
    const double sheetW = sheet.x2 - sheet.x1, sheetH = sheet.y2 - sheet.y1;
    const double gridW = cols * sheetW, gridH = rows * sheetH;
    const double offX = (viewWidth - gridW) * 0.5, offY = (viewHeight - gridH) * 0.5;
    if (paperBackground) {
        PatBlt(hdc, velmar::win::RoundHalfAway(offX), velmar::win::RoundHalfAway(offY), velmar::win::RoundHalfAway(gridW), velmar::win::RoundHalfAway(gridH), WHITENESS);
        HBRUSH grey = CreateSolidBrush(0xC0C0C0);
        HGDIOBJ old = SelectObject(hdc, grey);
        if (velmar::win::RoundHalfAway(offX) > 0) {
            PatBlt(hdc, 0, 0, velmar::win::RoundHalfAway(offX), velmar::win::RoundHalfAway(viewHeight), PATCOPY);
            PatBlt(hdc, velmar::win::RoundHalfAway(offX + gridW), 0, velmar::win::RoundHalfAway(offX), velmar::win::RoundHalfAway(viewHeight), PATCOPY);
        }
        // The side margins already cover the full height, so these strips need only the width of
        // the grid.
        if (velmar::win::RoundHalfAway(offY) > 0) {
            PatBlt(hdc, velmar::win::RoundHalfAway(offX), 0, velmar::win::RoundHalfAway(gridW), velmar::win::RoundHalfAway(offY), PATCOPY);
            PatBlt(hdc, velmar::win::RoundHalfAway(offX), velmar::win::RoundHalfAway(offY + gridH), velmar::win::RoundHalfAway(gridW), velmar::win::RoundHalfAway(offY), PATCOPY);
        }
        // Sheets switched off are greyed over the white. Row 0 is at the bottom and the height is
        // negative, so each block is filled upwards: with two rows of 300 and offY = 0, row 1 runs
        // from 300 up to 0.
        for (unsigned r = 0; r < rows; ++r)
            for (unsigned c = 0; c < cols; ++c)
                if (sheetMap.isOff(c, r))
                    PatBlt(hdc, velmar::win::RoundHalfAway(c * sheetW + offX), velmar::win::RoundHalfAway(offY + gridH - r * sheetH), velmar::win::RoundHalfAway(sheetW), velmar::win::RoundHalfAway(-sheetH),
                           PATCOPY);
        // GDI needs the old brush selected back before the grey one is deleted; the pen below
        // follows the same order.
        SelectObject(hdc, old);
        DeleteObject(grey);
    }
    if ((autoPageSize && cols > 1) || rows > 1) {
        HPEN pen = CreatePen(PS_DOT, 1, 0);
        HGDIOBJ old = SelectObject(hdc, pen);
        MoveToEx(hdc, velmar::win::RoundHalfAway(offX), velmar::win::RoundHalfAway(offY + gridH), nullptr);
        LineTo(hdc, velmar::win::RoundHalfAway(offX + gridW), velmar::win::RoundHalfAway(offY + gridH));
        LineTo(hdc, velmar::win::RoundHalfAway(offX + gridW), velmar::win::RoundHalfAway(offY));
        LineTo(hdc, velmar::win::RoundHalfAway(offX), velmar::win::RoundHalfAway(offY));
        LineTo(hdc, velmar::win::RoundHalfAway(offX), velmar::win::RoundHalfAway(offY + gridH));
        // Inner lines start at 1 because the outline has already drawn the outer edges.
        for (unsigned c = 1; c < cols; ++c) {
            MoveToEx(hdc, velmar::win::RoundHalfAway(c * sheetW + offX), velmar::win::RoundHalfAway(offY), nullptr);
            LineTo(hdc, velmar::win::RoundHalfAway(c * sheetW + offX), velmar::win::RoundHalfAway(offY + gridH));
        }
        for (unsigned r = 1; r < rows; ++r) {
            MoveToEx(hdc, velmar::win::RoundHalfAway(offX), velmar::win::RoundHalfAway(r * sheetH + offY), nullptr);
            LineTo(hdc, velmar::win::RoundHalfAway(offX + gridW), velmar::win::RoundHalfAway(r * sheetH + offY));
        }
        SelectObject(hdc, old);
        DeleteObject(pen);
    }
    GetDrawDC()->Restore();
    return true;
}

bool CheckScale(const double& width, const double& height, const double& pageW, const double& pageH, double& scale) {
    // Gives 1.0 for a size clearly between whole pages, otherwise the factor that makes room for a
    // dot on each side. With a page of 210 and a dot of 0.5, 300 leaves 90 and gives 1.0, while
    // 420.3 leaves 0.3 and gives 420.3 / 421.3, about 0.998. A size just short of a whole page,
    // such as 419.8, is treated the same way.
    auto factor = [](double size, double page, double dot) {
        const double r = std::fabs(std::fmod(size, page));
        return dot < r && r <= page - dot ? 1.0 : size / (size + 2 * dot);
    };
    const double kx = factor(width, pageW, SyVars::XDiskrete), ky = factor(height, pageH, SyVars::YDiskrete);
    const double k = std::max(kx, ky);
    // Only a real change of the scale is reported.
    if (kx == ky || k == 1.0) return false;
    scale *= k;
    return true;
}
