#pragma once

// A page layout: document records placed on a plane of paper sheets (layout mm, y up), the grid
// of sheets that covers them from the origin, and the fit of that plane into a view area on the
// drawing base's device.
#include "hostapi/win/GrDraw.h"
#include "pagescope/DocChars.h"
#include "pagescope/PBMap.h"
#include "pagescope/ViewOpt.h"
#include "shared/containers/SArray.h"
#include "shared/export.h"

#include <string>

enum OutColorType { OutBlack = 0, OutViewColor = 1, OutLayerColor = 2, OutObjectColor = 3 };
enum ScaleTargetMode : int { ScaleKeepPoint = 0, ScaleToCentre = 1 };

// The most whole sheets the grid counts along one axis.
extern "C" VELMAR_EXPORT int GetMaxPageNum();
// Shrinks a print scale when a size lies within a device dot of a whole number of pages; true
// only when the scale changed.
VELMAR_EXPORT bool CheckScale(const double& width, const double& height, const double& pageW, const double& pageH,
                              double& scale);

class VELMAR_EXPORT PrView : public GrDraw2D {
public:
    SArray<DocInfo> docs{0, 1};
    PBMap sheetMap{1, 1};
    OutColorType colorType = OutObjectColor;
    bool onlyThinLines = false;
    bool paperBackground = true;
    bool autoPageSize = true;
    bool paperMode = false;
    bool rasterOutput = true;
    bool previewPicture = false;
    double pageWidth = 0, pageHeight = 0;
    double viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;

    static bool alwaysCalcOrg;

    PrView();
    // Copies of the records (never owning their documents); the page size, or with a view area
    // SetViewArea. The grid and the scale wait for CalcLayout and CalcScale.
    PrView(SArray<DocInfo>& records, OutColorType color, bool thin, const TRect* area, double* width,
           double* height, bool paper);
    // One record of a document without sheets, for pictures and the flat view functions.
    PrView(VelmarDocument* doc, void* view, bool owns, const TRect* area, bool paper);
    PrView(const PrView& other);
    PrView& operator=(const PrView&) = delete;
    ~PrView() override;

    // Filter, colour type and paper mode from the options (the global ones for null).
    void Update(const ViewOpt* options);
    bool SetFilter(const GrFilter* filter);
    void SetDoc(VelmarDocument* doc, void* view, bool owns, const TRect* area, int);
    void UpdateGab();
    bool Rotate(unsigned index, int turns);
    void FullRemoveDocument(unsigned index);
    void FullScaleDocument(unsigned index, double scale);
    bool IsMultiPageDoc(unsigned index) const;
    bool IsMoreDocument() const;
    // The title text, then "-- " and the full name of record index; at most size - 1 bytes.
    char* MakeCaption(const char* title, char* buffer, unsigned size, unsigned index) const;

    bool SetPage(double* width, double* height);
    bool GetViewPageSize(MbVector& size) const;
    bool GetViewPageSize(TSize& size) const;
    TRect GetViewArea() const;
    bool SetViewArea(const TRect& area, double* width, double* height);
    bool SetViewSize(const TSize& size);
    bool CalcLayout();
    bool CalcScale(int depth);
    bool VaryScale(const double& factor, const TPoint* point, ScaleTargetMode mode);

    bool GetDocsGab(MbRect& r) const;
    bool GetDocsGab(MbRect& r, int& last) const;
    bool GetViewGab(TRect& r, int index) const;
    int FindDoc(unsigned skip, const TPoint& p) const;
    int FindSheet(const TPoint& p) const;
    double GetNodeDist(const double& x, const double& y, TPoint& node) const;

    // Draws record index on the view's device: the layout point (originX, originY) on the device
    // origin, self-clipping documents clipped to their rectangle and the band; a free rotation
    // (radians) with a shift replaces the quarter turns. Scale and placement come back as found.
    void Out(unsigned index, TRect* band, double originX, double originY, bool keepDrawVars, double* rotation,
             double* shiftX, double* shiftY) const;
    // Every record meeting the area (device units; null = all) on dc (null = the view's device).
    void Paint(GDC* dc, const TRect* area, double* rotation, double* shiftX, double* shiftY) const;
    void Paint(HDC dc, const TRect* area) const;
    void Paint(HWND window, const TRect* area) const;
    // Painting for the flat view functions: a metafile gets every record with the caller's drawing
    // variables, any other device a Paint in the colours a strict colour asks for.
    void PaintFromInterface(GDC& dc, double* rotation, double* shiftX, double* shiftY, unsigned long* unused) const;
    // The sheet grid behind the documents; false when the window should erase in its own way.
    bool EraseBkgnd() const;

private:
    void CopyRecords(const SArray<DocInfo>& records);
};
