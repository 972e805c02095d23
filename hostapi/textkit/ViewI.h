#pragma once

// The text editor's hook table: the flat view functions of the page view, filled by the page view
// module when it is loaded. The editor shows graphic documents in its own windows only through
// these pointers; each stays null until a module fills it.
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/textkit/TeText.h"
#include "hostapi/win/GDC.h"

#include <iosfwd>
#include <string>

class PrView;
class Catalog;
class TWindow;
// The page view's scale target modes.
enum ScaleTargetMode : int;

class ViewI {
public:
    static bool (*Create)(PrView*&, VelmarDocument*, HDC, bool);
    static int (*WriteDoc)(PrView*&, Catalog&);
    static bool (*Destroy)(PrView*&);
    static bool (*GetDoc)(PrView*, VelmarDocument*&);
    static bool (*GetDocType)(PrView*, SysDocumentType&);
    static bool (*GetDocGab)(PrView*, double&, double&);
    static bool (*GetFileName)(const PrView*, std::string&);
    static bool (*GetViewArea)(PrView*, TRect&);
    static bool (*GetHoleDocArea)(PrView*, TRect&);
    static bool (*SetViewArea)(PrView*, const TRect&);
    static bool (*SetViewSize)(PrView*, const TSize&);
    static bool (*ReCalc)(PrView*);
    static bool (*Paint)(const PrView*, GDC&, double*, double*, double*, unsigned long*);
    static bool (*GetOrigin)(const PrView*, double&, double&);
    static bool (*SetOrigin)(PrView*, double, double);
    static bool (*GetScale)(const PrView*, double&);
    static bool (*SetScale)(PrView*, const double&, const TPoint*, ScaleTargetMode);
    static bool (*ChangeScale)(PrView*, const double&, const TPoint*, ScaleTargetMode);
    static bool (*Shift)(PrView*, const TPoint&);
    static bool (*DPtoLP)(const PrView*, const TPoint&, int&, int&);
    static bool (*DPtoPP)(const PrView*, const TPoint&, double&, double&);
    static bool (*RotateDoc)(PrView*, int);
    static bool (*SetDocSlope)(PrView*, int);
    static bool (*GetDocSlope)(const PrView*, int&);
    static bool (*RTFReaderCreate)(void*&, std::istream&, PArray<TeTextLine>&, PArray<TeRectMM>*, float*);
    static int (*EditLineInDialog)(TWindow*, TeBaseElmTextLine&);
    static bool (*FrgContainerCreate)(void*&, VelmarDocument*, bool);
    static bool (*FrgContainerIncDec)(void*, bool);

    // Whether every pointer is filled.
    static bool IsFilled();
};
