/*
 * Flat C-style functions check a view pointer against the registry and then pass the call to the
 * view or its documents. View_Create puts a view into the registry and View_Destroy takes it out
 * and deletes it; between the two, the other view functions accept it. Questions about "the
 * document" look at the first one in the view, while turning acts on the whole list. The text
 * reader, line dialog, fragment container and file type functions need no view. FillViewHooks
 * makes the functions reachable through the ViewI table.
 */
#include "pagescope/ViewApi.h"

#include "hostapi/docs/GrDocumentQuietReader.h"
#include "hostapi/textkit/MdFragmentsContainer.h"
#include "hostapi/textkit/ViewI.h"

namespace {

// The guard of the view functions: null is turned away before the lookup, and -1 means the pointer
// is not in the registry. Call it before anything that dereferences the view, Document included.
bool Registered(const PrView* view) {
    return view && ViewRegistry().IndexOf(view) != -1;
}

// The first document stands for the whole view; null when the view holds none. The view is
// dereferenced unchecked, so callers test Registered first.
VelmarDocument* Document(const PrView* view) {
    return view->docs.count ? view->docs[0].doc : nullptr;
}

// Turns brought into 0-3.
int Turns(int n) {
    while (n > 3) n -= 4;
    while (n < 0) n += 4;
    // Whole turns are added or taken off until the range fits: 6 becomes 2 and -1 becomes 3. A
    // plain remainder would leave -1 negative.
    return n;
}

bool IsGraphicType(SysDocumentType type) {
    return type == sdt_Drawing || type == sdt_Fragment;
}

} // namespace

// The document's type is tested first, so a null or unsuitable document leaves the caller's
// current view alive. After that a registered view in the variable is destroyed and replaced; an
// unregistered pointer there is simply overwritten.
bool View_Create(PrView*& view, VelmarDocument* doc, HDC dc, bool paper) {
    if (!dynamic_cast<GrDocument*>(doc)) return false;
    View_Destroy(view);
    view = new PrView(doc, nullptr, false, nullptr, paper);
    // The wrapper is told not to delete the handle, so the device context stays the caller's to
    // release. Without a handle the view gets no drawing context here.
    if (dc) view->SetDrawDC(new GDC(dc, GDC::NoAutoDelete), true);
    ViewRegistry().Add(view);
    return true;
}

// 0 also covers a registered view that holds no document; otherwise the result of the catalog
// writer is passed on unchanged.
int View_WriteDoc(PrView*& view, Catalog& catalog) {
    if (!Registered(view) || !Document(view)) return 0;
    Entry::ren(catalog, Document(view)->DocType());
    return DocWriteToCatalog(*Document(view), catalog, 0);
}

// The view leaves the registry and is deleted in one step, then the caller's variable is cleared
// through the reference. Other copies of the pointer are not cleared and must not be used again.
bool View_Destroy(PrView*& view) {
    if (!Registered(view)) return false;
    ViewRegistry().RemoveItem(view, DeleteItem);
    view = nullptr;
    return true;
}

// The answer tells whether the view is registered, not whether a document was found: a view
// without documents gives true and a null document. An unregistered view also sets the document to
// null.
bool View_GetDoc(PrView* view, VelmarDocument*& doc) {
    doc = Registered(view) ? Document(view) : nullptr;
    return Registered(view);
}

// False has two meanings: the view is unknown and the type is untouched, or the type was stored
// but is neither a drawing nor a fragment, which includes sdt_None for an empty view.
bool View_GetDocType(PrView* view, SysDocumentType& type) {
    if (!Registered(view)) return false;
    type = Document(view) ? Document(view)->DocType() : sdt_None;
    return IsGraphicType(type);
}

bool View_GetDocGab(PrView* view, double& width, double& height) {
    // Cleared before the checks, so a failed call leaves zeros and not old sizes.
    width = height = 0;
    MbRect r;
    if (!Registered(view) || !view->GetDocsGab(r)) return false;
    // The size comes from the corners of the box: x from 10 to 110 and y from 20 to 70 give 100 by
    // 50.
    width = r.x2 - r.x1, height = r.y2 - r.y1;
    return true;
}

bool View_GetDocFileName(const PrView* view, std::string& name) {
    if (!Registered(view) || !Document(view)) return false;
    name = Document(view)->GetFileName();
    return true;
}

bool View_GetViewArea(PrView* view, TRect& rect) {
    if (!Registered(view)) return false;
    rect = view->GetViewArea();
    return true;
}

bool View_GetHoleDocArea(PrView* view, TRect& rect) {
    return Registered(view) && view->GetViewGab(rect, -1);
}

bool View_SetViewArea(PrView* view, const TRect& rect) {
    return Registered(view) && view->SetViewArea(rect, nullptr, nullptr);
}

bool View_SetViewSize(PrView* view, const TSize& size) {
    return Registered(view) && view->SetViewSize(size);
}

bool View_ReCalc(PrView* view) {
    if (!Registered(view)) return false;
    // Both steps are run before their results are joined. Written as one || expression, a
    // successful layout would skip the scale calculation.
    const bool grid = view->CalcLayout();
    const bool scale = view->CalcScale(0);
    return grid || scale;
}

bool View_Paint(const PrView* view, GDC& dc, double* rotation, double* shiftX, double* shiftY, unsigned long* unused) {
    if (!Registered(view)) return false;
    view->PaintFromInterface(dc, rotation, shiftX, shiftY, unused);
    return true;
}

bool View_GetOrigin(const PrView* view, double& x, double& y) {
    if (!Registered(view)) return false;
    const MbCartPoint o = view->GetOrigin();
    x = o.x, y = o.y;
    return true;
}

bool View_SetOrigin(PrView* view, double x, double y) {
    if (!Registered(view)) return false;
    const MbCartPoint o = view->GetOrigin();
    // The view moves by differences, so the wanted origin is turned into one: from (10, 5) to (25,
    // 0) the shift is (15, -5).
    view->Shift(x - o.x, y - o.y);
    return true;
}

bool View_GetScale(const PrView* view, double& scale) {
    if (!Registered(view)) return false;
    scale = view->GetScale();
    return true;
}

bool View_SetScale(PrView* view, const double& scale, const TPoint* point, ScaleTargetMode mode) {
    // VaryScale takes a factor, so the wanted scale is divided by the current one: going from 2 to
    // 5 passes 2.5. View_ChangeScale hands its factor over as it is.
    return Registered(view) && view->VaryScale(scale / view->GetScale(), point, mode);
}

bool View_ChangeScale(PrView* view, const double& factor, const TPoint* point, ScaleTargetMode mode) {
    return Registered(view) && view->VaryScale(factor, point, mode);
}

bool View_Shift(PrView* view, const TPoint& offset) {
    return Registered(view) && view->Shift(offset.x, offset.y);
}

bool View_DPtoLP(const PrView* view, const TPoint& p, int& x, int& y) {
    if (!Registered(view)) return false;
    x = p.x, y = p.y;
    return true;
}

bool View_DPtoPP(const PrView* view, const TPoint& p, double& x, double& y) {
    if (!Registered(view)) return false;
    view->LPtoPP(p.x, p.y, x, y);
    return true;
}

// Turns are added to what each document already has, so documents with different slopes keep their
// difference. The mask wraps the sum: 3 plus 2 is 5, stored as 1.
bool View_RotateDoc(PrView* view, int turns) {
    if (!Registered(view)) return false;
    const int n = Turns(turns);
    for (uint32_t i = 0; i < view->docs.count; ++i) view->docs[i].quarterTurns = (view->docs[i].quarterTurns + n) & 3;
    return true;
}

// Unlike View_RotateDoc this replaces the earlier turns, so afterwards the documents all have the
// same slope; -1 is stored as 3.
bool View_SetDocSlope(PrView* view, int turns) {
    if (!Registered(view)) return false;
    const int n = Turns(turns);
    for (uint32_t i = 0; i < view->docs.count; ++i) view->docs[i].quarterTurns = n & 3;
    return true;
}

// The first document answers for the view; with no documents the result is false and the output is
// untouched.
bool View_GetDocSlope(const PrView* view, int& turns) {
    if (!Registered(view) || !view->docs.count) return false;
    turns = view->docs[0].quarterTurns;
    return true;
}

bool View_RTFReaderCreate(void*& reader, std::istream& in, PArray<TeTextLine>& lines, PArray<TeRectMM>* rects,
                          float* value) {
    reader = CreateRTFReader(in, lines, rects, value);
    return true;
}

int EditLineInDialog(TWindow* parent, TeBaseElmTextLine& line) {
    return EditLineDialogExec(parent, line);
}

bool View_FrgContainerCreate(void*& container, VelmarDocument* doc, bool flag) {
    auto* made = new MdFragmentsContainer(doc, false);
    // Only the lowest bit is replaced by the flag; the other bits keep what the constructor set.
    // Flags of 6 with a true flag become 7.
    made->flags = static_cast<unsigned char>((made->flags & ~1u) | (flag ? 1u : 0u));
    container = made;
    return true;
}

bool View_FrgContainerIncDec(void* container, bool increment) {
    if (!container) return false;
    // The cast is right only for a pointer stored as MdFragmentsContainer, as
    // View_FrgContainerCreate does; the void pointer carries nothing to check it by.
    auto* c = static_cast<MdFragmentsContainer*>(container);
    MdFragmentsBank& teFragments = DataBank::GetTeBank()->Fragments();
    // A container held by the text bank is counted through that bank. One with no bank, or with
    // another bank, has its own use count changed directly.
    if (c->bank && c->bank == &teFragments) {
        if (increment) teFragments.Increment(c);
        else teFragments.Decrement(c);
    } else {
        c->useCount += increment ? 1 : -1;
    }
    return true;
}

bool Docs_GetNameDocType(SysDocumentType& type, const char* fileName) {
    // The reader is a temporary that is gone once the type has been taken. A null name never
    // reaches it.
    type = fileName ? GrDocumentQuietReader(fileName, 0).GetDocType() : sdt_None;
    return IsGraphicType(type);
}

// A function added to this interface is not reachable through the table until it gets its own line
// here.
void FillViewHooks() {
    ViewI::Create = View_Create;
    ViewI::WriteDoc = View_WriteDoc;
    ViewI::Destroy = View_Destroy;
    ViewI::GetDoc = View_GetDoc;
    ViewI::GetDocType = View_GetDocType;
    ViewI::GetDocGab = View_GetDocGab;
    ViewI::GetFileName = View_GetDocFileName;
    ViewI::GetViewArea = View_GetViewArea;
    ViewI::GetHoleDocArea = View_GetHoleDocArea;
    ViewI::SetViewArea = View_SetViewArea;
    ViewI::SetViewSize = View_SetViewSize;
    ViewI::ReCalc = View_ReCalc;
    ViewI::Paint = View_Paint;
    ViewI::GetOrigin = View_GetOrigin;
    ViewI::SetOrigin = View_SetOrigin;
    ViewI::GetScale = View_GetScale;
    ViewI::SetScale = View_SetScale;
    ViewI::ChangeScale = View_ChangeScale;
    ViewI::Shift = View_Shift;
    ViewI::DPtoLP = View_DPtoLP;
    ViewI::DPtoPP = View_DPtoPP;
    ViewI::RotateDoc = View_RotateDoc;
    ViewI::SetDocSlope = View_SetDocSlope;
    ViewI::GetDocSlope = View_GetDocSlope;
    ViewI::RTFReaderCreate = View_RTFReaderCreate;
    ViewI::EditLineInDialog = EditLineInDialog;
    ViewI::FrgContainerCreate = View_FrgContainerCreate;
    ViewI::FrgContainerIncDec = View_FrgContainerIncDec;
}
