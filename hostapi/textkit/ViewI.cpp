/*
 * Holds the storage of the hook table and the test that it is complete. The pointers are static
 * members, so the whole program shares one table, and whoever fills it changes it for every user.
 * Nothing here calls through them: a caller has to know that a pointer is set before using it, and
 * IsFilled answers that for the whole table at once.
 */
#include "hostapi/textkit/ViewI.h"

// Null is a constant initialiser, set before any constructor of a static object runs, so pointers
// filled that early are not cleared again.
bool (*ViewI::Create)(PrView*&, VelmarDocument*, HDC, bool) = nullptr;
// Returns an int, as EditLineInDialog does, while the other hooks return bool. The view is passed
// by reference, as in Create and Destroy, so the function can change the caller's pointer.
int (*ViewI::WriteDoc)(PrView*&, Catalog&) = nullptr;
bool (*ViewI::Destroy)(PrView*&) = nullptr;
bool (*ViewI::GetDoc)(PrView*, VelmarDocument*&) = nullptr;
bool (*ViewI::GetDocType)(PrView*, SysDocumentType&) = nullptr;
bool (*ViewI::GetDocGab)(PrView*, double&, double&) = nullptr;
bool (*ViewI::GetFileName)(const PrView*, std::string&) = nullptr;
bool (*ViewI::GetViewArea)(PrView*, TRect&) = nullptr;
bool (*ViewI::GetHoleDocArea)(PrView*, TRect&) = nullptr;
bool (*ViewI::SetViewArea)(PrView*, const TRect&) = nullptr;
bool (*ViewI::SetViewSize)(PrView*, const TSize&) = nullptr;
bool (*ViewI::ReCalc)(PrView*) = nullptr;
bool (*ViewI::Paint)(const PrView*, GDC&, double*, double*, double*, unsigned long*) = nullptr;
bool (*ViewI::GetOrigin)(const PrView*, double&, double&) = nullptr;
bool (*ViewI::SetOrigin)(PrView*, double, double) = nullptr;
bool (*ViewI::GetScale)(const PrView*, double&) = nullptr;
bool (*ViewI::SetScale)(PrView*, const double&, const TPoint*, ScaleTargetMode) = nullptr;
bool (*ViewI::ChangeScale)(PrView*, const double&, const TPoint*, ScaleTargetMode) = nullptr;
bool (*ViewI::Shift)(PrView*, const TPoint&) = nullptr;
bool (*ViewI::DPtoLP)(const PrView*, const TPoint&, int&, int&) = nullptr;
bool (*ViewI::DPtoPP)(const PrView*, const TPoint&, double&, double&) = nullptr;
bool (*ViewI::RotateDoc)(PrView*, int) = nullptr;
bool (*ViewI::SetDocSlope)(PrView*, int) = nullptr;
bool (*ViewI::GetDocSlope)(const PrView*, int&) = nullptr;
// Hands the reader out as an untyped pointer through its first parameter and returns a bool, so
// CreateRTFReader does not fit here directly and needs an adapter.
bool (*ViewI::RTFReaderCreate)(void*&, std::istream&, PArray<TeTextLine>&, PArray<TeRectMM>*, float*) = nullptr;
// Has the same signature as EditLineDialogExec.
int (*ViewI::EditLineInDialog)(TWindow*, TeBaseElmTextLine&) = nullptr;
bool (*ViewI::FrgContainerCreate)(void*&, VelmarDocument*, bool) = nullptr;
bool (*ViewI::FrgContainerIncDec)(void*, bool) = nullptr;

// Looks at the table afresh on each call, so the answer follows pointers set or cleared in
// between.
bool ViewI::IsFilled() {
    // The signatures differ, so the pointers are cast to one type just to be compared with null. A
    // hook added to the class has to be listed here as well, or the table would count as filled
    // without it.
    const void* const pointers[] = {
        reinterpret_cast<const void*>(Create),         reinterpret_cast<const void*>(WriteDoc),
        reinterpret_cast<const void*>(Destroy),        reinterpret_cast<const void*>(GetDoc),
        reinterpret_cast<const void*>(GetDocType),     reinterpret_cast<const void*>(GetDocGab),
        reinterpret_cast<const void*>(GetFileName),    reinterpret_cast<const void*>(GetViewArea),
        reinterpret_cast<const void*>(GetHoleDocArea), reinterpret_cast<const void*>(SetViewArea),
        reinterpret_cast<const void*>(SetViewSize),    reinterpret_cast<const void*>(ReCalc),
        reinterpret_cast<const void*>(Paint),          reinterpret_cast<const void*>(GetOrigin),
        reinterpret_cast<const void*>(SetOrigin),      reinterpret_cast<const void*>(GetScale),
        reinterpret_cast<const void*>(SetScale),       reinterpret_cast<const void*>(ChangeScale),
        reinterpret_cast<const void*>(Shift),          reinterpret_cast<const void*>(DPtoLP),
        reinterpret_cast<const void*>(DPtoPP),         reinterpret_cast<const void*>(RotateDoc),
        reinterpret_cast<const void*>(SetDocSlope),    reinterpret_cast<const void*>(GetDocSlope),
        reinterpret_cast<const void*>(RTFReaderCreate), reinterpret_cast<const void*>(EditLineInDialog),
        reinterpret_cast<const void*>(FrgContainerCreate), reinterpret_cast<const void*>(FrgContainerIncDec)};
    // A single null is enough for false: a partly filled table counts as not filled.
    for (const void* p : pointers)
        if (!p) return false;
    return true;
}
