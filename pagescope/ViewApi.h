#pragma once

// The flat view functions over one-document views: the text editor reaches them through its hook
// table (filled at load by FillViewHooks); they are exported by name as well. Every function that
// takes a view first looks it up among the views made by View_Create and answers false (0) for any
// other pointer, changing nothing.
#include "hostapi/docs/Catalog.h"
#include "hostapi/textkit/TeText.h"
#include "pagescope/PrView.h"
#include "shared/containers/PArray.h"

#include <iosfwd>
#include <string>

extern "C" {
VELMAR_EXPORT bool View_Create(PrView*& view, VelmarDocument* doc, HDC dc, bool paper);
VELMAR_EXPORT int View_WriteDoc(PrView*& view, Catalog& catalog);
VELMAR_EXPORT bool View_Destroy(PrView*& view);
VELMAR_EXPORT bool View_GetDoc(PrView* view, VelmarDocument*& doc);
VELMAR_EXPORT bool View_GetDocType(PrView* view, SysDocumentType& type);
VELMAR_EXPORT bool View_GetDocGab(PrView* view, double& width, double& height);
VELMAR_EXPORT bool View_GetDocFileName(const PrView* view, std::string& name);
VELMAR_EXPORT bool View_GetViewArea(PrView* view, TRect& rect);
VELMAR_EXPORT bool View_GetHoleDocArea(PrView* view, TRect& rect);
VELMAR_EXPORT bool View_SetViewArea(PrView* view, const TRect& rect);
VELMAR_EXPORT bool View_SetViewSize(PrView* view, const TSize& size);
VELMAR_EXPORT bool View_ReCalc(PrView* view);
VELMAR_EXPORT bool View_Paint(const PrView* view, GDC& dc, double* rotation, double* shiftX, double* shiftY,
                              unsigned long* unused);
VELMAR_EXPORT bool View_GetOrigin(const PrView* view, double& x, double& y);
VELMAR_EXPORT bool View_SetOrigin(PrView* view, double x, double y);
VELMAR_EXPORT bool View_GetScale(const PrView* view, double& scale);
VELMAR_EXPORT bool View_SetScale(PrView* view, const double& scale, const TPoint* point, ScaleTargetMode mode);
VELMAR_EXPORT bool View_ChangeScale(PrView* view, const double& factor, const TPoint* point, ScaleTargetMode mode);
VELMAR_EXPORT bool View_Shift(PrView* view, const TPoint& offset);
VELMAR_EXPORT bool View_DPtoLP(const PrView* view, const TPoint& p, int& x, int& y);
VELMAR_EXPORT bool View_DPtoPP(const PrView* view, const TPoint& p, double& x, double& y);
VELMAR_EXPORT bool View_RotateDoc(PrView* view, int turns);
VELMAR_EXPORT bool View_SetDocSlope(PrView* view, int turns);
VELMAR_EXPORT bool View_GetDocSlope(const PrView* view, int& turns);
VELMAR_EXPORT bool View_RTFReaderCreate(void*& reader, std::istream& in, PArray<TeTextLine>& lines,
                                        PArray<TeRectMM>* rects, float* value);
VELMAR_EXPORT int EditLineInDialog(TWindow* parent, TeBaseElmTextLine& line);
VELMAR_EXPORT bool View_FrgContainerCreate(void*& container, VelmarDocument* doc, bool flag);
VELMAR_EXPORT bool View_FrgContainerIncDec(void* container, bool increment);
// The type of the document in a file (sdt_None for a null name); true for drawings and fragments.
VELMAR_EXPORT bool Docs_GetNameDocType(SysDocumentType& type, const char* fileName);
}

// The views made by View_Create, owned; the module deletes those left at unload.
PArray<PrView>& ViewRegistry();
// Stores the flat functions into the text editor's hook table.
void FillViewHooks();
