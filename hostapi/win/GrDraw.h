#pragma once

// The host's drawing base. GrDraw is a drawing tool: a device context, an output filter, the
// matrix stacks that objects push while drawing, and the current tool that documents draw
// through. GrDraw2D adds the placement of a plane in millimetres (PP, y up) on the device's
// logical plane (LP, y down) at a scale, and draws lines, arcs, circles and texts with it.
#include "hostapi/kernel/MbMatrix.h"
#include "hostapi/kernel/MbRect.h"
#include "hostapi/win/GDC.h"
#include "hostapi/win/GrFilter.h"
#include "hostapi/win/SyVars.h"

#include <memory>
#include <string>
#include <vector>

// What a text is drawn in besides its height: weight, slant, underline and typeface (empty: the
// host's default).
struct GrTextFont {
    bool bold = false, italic = false, underline = false;
    std::string face;
};

template <class T> struct Point_ { T x = 0, y = 0; };

class GrDraw {
public:
    // The tool objects draw through while a drawing runs (between BeginDraw and EndDraw).
    static GrDraw* Tool;

    GrDraw() = default;
    GrDraw(const GrDraw& other);
    GrDraw& operator=(const GrDraw&) = delete;
    virtual ~GrDraw();

    GDC* GetDrawDC() const { return dc_; }
    HDC GetHDC() const { return dc_ ? dc_->GetHDC() : nullptr; }
    // Gives the tool a device context; an owned one is deleted when replaced or shut down.
    void SetDrawDC(GDC* dc, bool owns);
    // Draws on dc for a while: the previous context and its ownership come back through
    // previousOwns, to be given back with SetDrawDC.
    GDC* ChangeDrawDC(GDC& dc, bool& previousOwns);
    void ShutDownDrawTool();

    // The output filter (owned); null = everything passes.
    GrFilter* GetFilter() const { return filter_.get(); }
    void SetFilterObject(std::unique_ptr<GrFilter> filter) { filter_ = std::move(filter); }

    // Starts drawing the plane rectangle (x1, y1, x2, y2): the tool becomes the current tool.
    void BeginDraw(double x1, double y1, double x2, double y2);
    void EndDraw();
    const MbRect& DrawRect() const { return drawRect_; }

    // Matrices objects push on the tool: annotations and geometry. The top of each stack
    // composed with the placement gives the current matrices.
    std::vector<MbMatrix> annStack{MbMatrix()}, geoStack{MbMatrix()};
    virtual void CalcCurrentAnnMatrix() = 0;
    virtual void CalcCurrentGeoMatrix() = 0;

protected:
    GDC* dc_ = nullptr;
    bool ownsDC_ = false;
    std::unique_ptr<GrFilter> filter_;
    MbRect drawRect_;
    std::vector<GrDraw*> previousTools_;
};

// Placement of the plane on the device: origin and axes of the plane and the two matrices,
// device to plane and plane to device (the translation row of the second one is the device
// point of the plane's origin).
struct GrPlacement {
    MbCartPoint origin;
    MbVector axisX{1, 0}, axisY{0, 1};
    unsigned char flag = 0;
    MbMatrix fromDevice, toDevice;
};

class GrDraw2D : public GrDraw {
public:
    explicit GrDraw2D(void* window = nullptr);
    GrDraw2D(const GrDraw2D& other) = default;

    double GetScale() const { return scale_; }
    // Sets the scale alone; the placement keeps its matrices until it is made again.
    void SetScale(double s) { scale_ = s; }
    const GrPlacement& GetPlacement() const { return placement_; }
    void SetPlacement(const GrPlacement& p) { placement_ = p; }
    // The device point of the plane's origin.
    MbCartPoint GetOrigin() const;

    // The plane at the current scale with its origin at a device point, y up.
    void InitPlacement(double deviceX, double deviceY);
    // The plane turned by angle (radians, measured on the device) at scale s, so that a plane
    // point P lands at ((ox + u.x) s / XDiskrete, (oy - u.y) s / YDiskrete), u being P turned
    // by -angle.
    void SpecInitPlacement(double angle, double ox, double oy, double s);
    // Places rectangle r turned by quarter turns (counter-clockwise) at scale s with its lower
    // left corner on a device point.
    void PlaceRect(const MbRect& r, int quarterTurns, double s, double deviceLeft, double deviceBottom);
    // The same with the corner given as (ox, oy) of SpecInitPlacement, in mm at scale s.
    void SpecInitTurned(const MbRect& r, int quarterTurns, double ox, double oy, double s);
    // Multiplies the scale; the device point of the origin stays.
    void ModifyScale(double factor);
    // Moves the plane on the device; whether anything moved.
    bool Shift(double dx, double dy);

    // Plane (mm) to device.
    virtual void PPtoLP(const MbCartPoint& p, Point_<long>& out) const;
    virtual MbCartPoint PPtoLP(const MbCartPoint& p) const;
    virtual void PPtoLP(double x, double y, double& dx, double& dy) const;
    // Device to plane.
    virtual void LPtoPP(MbCartPoint& p) const;
    virtual void LPtoPP(double x, double y, double& px, double& py) const;
    // A plane rectangle on the device, normalised (x1 <= x2, y1 <= y2 in device values).
    virtual void PRectToLRect(MbRect& r) const;
    void CalcCurrentAnnMatrix() override;
    void CalcCurrentGeoMatrix() override;
    // Plane to device through the geometry stack.
    const MbMatrix& CurrentGeoMatrix() const { return currentGeo_; }

    // Drawing through the current geometry matrix with one of the standard pens (1-10), or with
    // a pen of one's own (a user's curve style).
    void DrawLine(const MbCartPoint& p1, const MbCartPoint& p2, int pen);
    void DrawLine(const MbCartPoint& p1, const MbCartPoint& p2, const ObjsOpt::Pen& pen);
    // Counter-clockwise from angle a1 to a2 (radians) in the plane.
    void DrawArc(const MbCartPoint& centre, double radius, double a1, double a2, int pen);
    void DrawArc(const MbCartPoint& centre, double radius, double a1, double a2, const ObjsOpt::Pen& pen);
    void DrawCircle(const MbCartPoint& centre, double radius, int pen);
    void DrawCircle(const MbCartPoint& centre, double radius, const ObjsOpt::Pen& pen);
    // Text (CP1251) with its lower left corner at pos, height in mm, angle in radians.
    void DrawText(const MbCartPoint& pos, double height, double angle, const std::string& text, int pen,
                  const GrTextFont& font = {});
    void DrawRectangle(const MbRect& r, int pen, bool filled, COLORREF fill);
    // The length in mm of a text (CP1251) written height high in a font.
    static double TextLength(const std::string& text, double height, const GrTextFont& font = {});
    // Text centred in a box of the plane (a cell of a table or a title block), height high where it
    // fits the box; otherwise lower, down to 2.5 mm; then broken into lines at its blanks; then, in a
    // box taller than wide, written up the box; and last of all as high as fits on one line.
    void DrawTextInBox(const MbRect& box, double height, const std::string& text, int pen,
                       const GrTextFont& font = {});

protected:
    double scale_ = 1.0;
    GrPlacement placement_;
    MbMatrix currentGeo_, currentAnn_;

    void SetDeviceMatrix(const MbMatrix& toDevice);
    COLORREF PenColor(const ObjsOpt::Pen& pen) const;
    // Selects a pen on the device for one drawing call; the previous one comes back after.
    class PenScope;
    // The drawing calls with the pen's standard number, 0 for a pen of one's own.
    void Line(const MbCartPoint& p1, const MbCartPoint& p2, const ObjsOpt::Pen& pen, int number);
    void ArcOf(const MbCartPoint& centre, double radius, double a1, double a2, const ObjsOpt::Pen& pen,
               int number);
};

// Draws a rectangle of a document on a device: a drawing tool of its own placed so that the
// rectangle, turned, has its top left corner on the device point -origin.
template <class Draw>
void DrawPlaced(GDC* dc, const MbRect& r, double s, int quarterTurns, const TPoint* origin, Draw draw) {
    if (!dc || r.IsEmpty() || s <= 0) return;
    GrDraw2D tool;
    tool.SetDrawDC(dc, false);
    const double h = (quarterTurns & 1) ? r.GetWidth() : r.GetHeight();
    const double left = origin ? -origin->x : 0.0, top = origin ? -origin->y : 0.0;
    tool.PlaceRect(r, quarterTurns, s, left, top + h * s * SyVars::InverseYDiskrete);
    tool.BeginDraw(r.x1, r.y1, r.x2, r.y2);
    draw(tool);
    tool.EndDraw();
    tool.ShutDownDrawTool();
}
