/*
 * Drives the print preview: shows the documents on the grid of sheets, moves a focus frame over
 * them and answers keys and host commands. The constructor hooks the window into the host,
 * SetupWindow picks the first record and posts the message that runs the process, and the
 * destructor undoes the hooks. Moves, growth and turns change only `work`; SetCurrentDoc either
 * drops them or passes them to CommitWork, which snaps, writes the record back and recalculates
 * the grid. The focus frame is drawn by inversion, so MoveWork and its neighbours invert it once
 * before a change and once after.
 */
#include "printout/GrPrintWindow.h"

#include "hostapi/owl/Cursors.h"
#include "hostapi/owl/ItApplication.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Keyboard.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/owl/TGadgetWindow.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/TextFormat.h"
#include "hostapi/win/Gdi.h"
#include "hostapi/win/GdiState.h"
#include "hostapi/win/SyVars.h"
#include "printout/PreviewDocuments.h"
#include "printout/PreviewLayout.h"
#include "printout/PreviewResources.h"
#include "printout/PrintEnabler.h"
#include "printout/PrintOpt.h"
#include "printout/PrintResources.h"

#include <cmath>
#include <type_traits>

using namespace preview;

namespace {

// The process state every preview window starts from.
int previewModes[5] = {3, 3, 3, 3, 3};
PrState previewState{-5, {}, previewModes, {}};

// The main window's MDI client, or null.
TMDIClient* MainMDIClient() {
    // Null comes back both when there is no main window and when its client is of another type,
    // since dynamic_cast fails quietly on pointers. SetupWindow relies on that and tests the
    // result.
    ItFrame* main = GetItMainWindow();
    return main ? dynamic_cast<TMDIClient*>(main->GetClientWindow()) : nullptr;
}

// The first line of a text of the string table (a hint's status-line half).
std::string FirstLine(unsigned id) {
    // The text is copied into a string before it is cut. When it has no line break, find gives
    // npos and substr returns the whole text.
    const std::string text = ItResId(id, PrintModule()).c_str();
    return text.substr(0, text.find('\n'));
}

} // namespace

// Only sets up the layout and the links to the host; curDoc stays at -2 and `work` is not loaded
// until SetupWindow. SetUpEnvironment has to run here because it assigns statBar and dynaBar,
// which later methods use without a test.
GrPrintWindow::GrPrintWindow(SArray<DocInfo>& docs, OutColorType colour, bool thin, double pageW, double pageH)
    : GrViewWindow(docs, colour, thin, pageW, pageH, PreviewWindowId, PrintModule()),
      PrMainProcess(nullptr, PreviewWindowId, &previewState),
      snapToNodes(PrintOpt::opt().snapToNodes.Value()),
      snapPercent(static_cast<unsigned char>(PrintOpt::opt().snapPercent.Value() & 0xFF)) {
    // The layout's copies never own: the documents the records owned are the window's now.
    for (uint32_t i = 0; i < docs.count; ++i)
        if (docs[i].ownsDoc && docs[i].doc) docsOwned.Add(docs[i].doc);
    SyVars::printPreview = true;
    // The host measures against the printer while the preview is open.
    if (GrPrintData* data = GrPrinter::GetData(); data && data->IsRealPrinter())
        printerIC_.reset(PrintGDC::CreateIC(*data));
    // With substitute data, or when no context could be made, printerIC_ is empty and the host
    // gets null. The handle belongs to printerIC_, so the destructor takes it back from the host
    // before the context goes.
    SetPrinterIC(printerIC_ ? printerIC_->GetHDC() : nullptr);
    layout.Update(ViewOpt::GetOpt(GlobalViewOptions));
    PlaceSideBySide(layout.docs, Gap());
    SetUpEnvironment();
    PrintEnabler& enabler = PrintEnabler::Get();
    enabler.window = this;
    ItApplication::LinkAccReceiver(this);
    ItApplication::RegisterMenuCommandEnabler(MenuPreview, &enabler);
    ItApplication::RegisterSpeedBarCommandEnabler(SpeedBar, &enabler);
}

// Fills five environment slots: 0 and 1 hold the two bars, 2 and 3 the boxes the bars are made in,
// 4 the process placeholder. A slot that is already filled is left alone.
void GrPrintWindow::SetUpEnvironment() {
    PrintEnabler& enabler = PrintEnabler::Get();
    SetProcessFlag(OwnEnviron, true);
    resourceIds[0] = 7330, resourceIds[1] = 7331;
    SetCommandToolsState(true, true);
    CreateMasterProcessParams(5);
    std::vector<ItEnvironParam>& slots = EnvironParams();
    // A box made here serves this window; one found serves whoever made it.
    auto box = [&](ItEnvironLocation& at, unsigned id, ItControlBoxHolder* (*create)(TWindow*),
                   TWindow* where) {
        // A box that is found keeps its own window and enabler. The destructor therefore compares
        // b->window with this before it clears a box.
        ItControlBoxHolder* found = at.Find(id);
        if (found) return found;
        ItControlBoxHolder* made = create(where);
        made->window = this, made->enabler = &enabler;
        return made;
    };
    // A bar found in the alias list is taken over, else one is made in its box.
    ItAliasList& aliases = GetStatusBarLocationAlias();
    // Generic over the bar's type, so that one lambda serves both bars: Bar is deduced from the
    // member passed in and supplies the alias id, the cast and the constructor.
    auto alias = [&](auto*& bar, unsigned slot, unsigned boxSlot) {
        using Bar = std::remove_pointer_t<std::remove_reference_t<decltype(bar)>>;
        if (!slots[slot].Empty()) return;
        // An object found under the id but of another type casts to null and counts as not found,
        // so a new bar is made.
        bar = dynamic_cast<Bar*>(aliases.Find(Bar::AliasId));
        if (!bar) {
            bar = new Bar(static_cast<ItControlBoxHolder*>(slots[boxSlot].object));
            bar->CreateGadgets();
        }
        aliases.Add(bar);
        slots[slot] = {bar, &aliases, 32};
    };
    // Each box comes before its bar: a missing bar is constructed inside slots[boxSlot].object,
    // which has to be filled by then.
    if (slots[2].Empty())
        slots[2].object =
            box(GetStatusBarLocationEnv(), EnvStatusBox, CreateApStatusBox, GetStatusBarLocationWin());
    alias(statBar, 0, 2);
    if (slots[3].Empty())
        slots[3].object =
            box(GetStatusBarLocationEnv(), EnvDynamicBox, CreateApDynamicShowBox, GetStatusBarLocationWin());
    alias(dynaBar, 1, 3);
    if (slots[4].Empty()) {
        slots[4].object = box(GetProcessBarLocationEnv(), EnvProcessPlaceHolder, CreateApProcessPlaceHolder,
                              GetProcessBarLocationWin());
        slots[4].kind = 1;
    }
    // From here the bars report to this window, also those taken over from an earlier preview. The
    // destructor resets the receiver only where it still names this window.
    statBar->receiver = this;
    dynaBar->receiver = this;
}

// Undoes the constructor's registrations first, so that the host's enablers and accelerators no
// longer reach the window while its parts are taken down.
GrPrintWindow::~GrPrintWindow() {
    PrintEnabler::Get().window = nullptr;
    ItApplication::DetachAccReceiver(this);
    ItApplication::UnRegisterMenuCommandEnabler(MenuPreview);
    ItApplication::UnRegisterSpeedBarCommandEnabler(SpeedBar);
    SyVars::printPreview = false;
    // The bars and boxes stay with the host for the next preview: none may call this one.
    for (ItControlBoxAlias* bar :
         {static_cast<ItControlBoxAlias*>(statBar), static_cast<ItControlBoxAlias*>(dynaBar)})
        if (bar->receiver == this) bar->receiver = nullptr;
    // All three ids are looked up in both locations, because a box may sit in either; an id that
    // is not there gives null and is passed over.
    for (ItEnvironLocation* at : {&GetStatusBarLocationEnv(), &GetProcessBarLocationEnv()})
        for (unsigned id : {EnvStatusBox, EnvDynamicBox, EnvProcessPlaceHolder})
            if (ItControlBoxHolder* b = at->Find(id); b && b->window == this)
                b->window = nullptr, b->enabler = nullptr;
    // Cleared only if the host still holds this window's handle; another one set in the meantime
    // stays. printerIC_ deletes the context after this body, so the host must not keep the handle.
    if (printerIC_ && GetPrinterIC() == printerIC_->GetHDC()) SetPrinterIC(nullptr);
    // The layout's records go with the base; the documents they show go after them.
    for (uint32_t i = 0; i < layout.docs.count; ++i) layout.docs[i].destroy();
    // With the count at zero the base finds no destroyed record to go through. docsOwned is a
    // member and is destroyed after this body, so the records are gone before their documents.
    layout.docs.count = 0;
}

double GrPrintWindow::Gap() const {
    return PrintOpt::opt().Gap();
}

// The reach is a percentage of the page's shorter side, kept squared. A 210 x 297 page at 10
// percent gives 210 * 10 * 0.01 = 21 mm, stored as 441.
void GrPrintWindow::ComputeSnapDistance() {
    const double d = std::min(layout.pageWidth, layout.pageHeight) * snapPercent * 0.01;
    snapDist2 = d * d;
}

// The base sets the window up first, then record 0 becomes current; there are no edits yet, so
// nothing is committed. SharedFrame is set when the MDI client has more than one child.
void GrPrintWindow::SetupWindow() {
    GrViewWindow::SetupWindow();
    SetCurrentDoc(0, false, true);
    const TMDIClient* mdi = MainMDIClient();
    SetProcessFlag(SharedFrame, mdi && mdi->MDIChildren().size() > 1);
    ComputeSnapDistance();
    // Posted, not called: EvRunProcess comes from the message queue after the set-up has returned.
    PostMessage(WM_HOST_RUNPROCESS);
}

// Repaints whether or not the process could run, since RunProcess may return false and the window
// must still show its sheets.
LRESULT GrPrintWindow::EvRunProcess(WPARAM, LPARAM) {
    RunProcess();
    Invalidate(true);
    UpdateWindow();
    return 0;
}

bool GrPrintWindow::RunProcess() {
    if (HasProcessFlag(NoRun)) return false;
    ItTools::WillActivate(this);
    return Run();
}

void GrPrintWindow::ShutDown() {
    ClearEnvironParams();
    PrChildClient::ShutDown();
    layout.ShutDownDrawTool();
}

// The two directions differ in order. On leaving, the tree state goes to the next window's main
// process before the base acts; on entering, the base acts first, then the process runs and the
// bars are filled from this window's data.
void GrPrintWindow::LookCurrentEnvironState(bool activate, bool process, bool third, ItChildClient* other) {
    if (!activate) {
        if (process) {
            // A window of another kind, or none at all, casts to null, and the tree state is then
            // handed on without a next process.
            auto* next = dynamic_cast<PrChildClient*>(other);
            LookCurrentTreeState(true, next ? next->GetMainProcess() : nullptr);
        }
        PrChildClient::LookCurrentEnvironState(activate, process, third, other);
        return;
    }
    PrChildClient::LookCurrentEnvironState(activate, process, third, other);
    SetCommandToolsState(true, true);
    if (process) {
        RunProcess();
        if (!Start()) LookCurrentTreeState(false, nullptr);
    }
    statBar->ShowStep();
    FillDocList();
    RefreshBars();
    ItApplication::PrepareToolBoxEnablers(&PrintEnabler::Get(), true);
}

void GrPrintWindow::DeactivateProcessEnviron(PrProcess* next) {
    // Bars at the top or without control bars do not stay for the next window.
    std::vector<ItEnvironParam>& slots = EnvironParams();
    // The size test protects slots[1], as the slots may already have been cleared by ShutDown. The
    // bars are released before the base goes on with the remaining environment.
    if ((GetStatusBarLocation() == 2 || GetControlBarLocation() == 0) && slots.size() > 1) {
        slots[0].Release(false);
        slots[1].Release(false);
    }
    PrMasterProcess::DeactivateProcessEnviron(next);
}

void GrPrintWindow::Paint(TDC& dc, bool erase, TRect& rect) {
    GrViewWindow::Paint(dc, erase, rect);
    // The fresh picture has no frame: draw it once, on the device painted (a picture of the
    // preview shows it too).
    frameShown_ = false;
    // The painted device is passed on because the layout's own device may be another one. The call
    // turns frameShown_ to true when there is a frame to draw.
    InvertFocusFrame(dc.GetHDC());
    UpdateSheetState();
}

bool GrPrintWindow::EvEraseBkgnd(HDC dc) {
    GDC* own = layout.GetDrawDC();
    // The base does the work when the layout already draws on this device, or when there is no
    // device to choose between.
    if (!dc || !own || own->GetHDC() == dc) return GrViewWindow::EvEraseBkgnd(dc);
    // A paint on another device (a picture of the preview) gets its sheets there too.
    GDC other(dc, GDC::NoAutoDelete);
    bool previousOwns = false;
    GDC* previous = layout.ChangeDrawDC(other, previousOwns);
    const bool erased = layout.EraseBkgnd();
    // The previous device and its ownership flag go back before `other` leaves scope; otherwise
    // the layout would keep a pointer to a dead local object.
    layout.SetDrawDC(previous, previousOwns);
    return erased || ItChildClient::EvEraseBkgnd(dc);
}

// Returns true if the window was disabled before, as the Windows function of this name does, so
// the state has to be read before the base changes it.
bool GrPrintWindow::EnableWindow(bool enable) {
    const bool wasDisabled = !IsWindowEnabled();
    GrViewWindow::EnableWindow(enable);
    return wasDisabled;
}

void GrPrintWindow::UpdateFilter() {
    SetCurrentDoc(-1, true, false);
}

int GrPrintWindow::WorkDocType() const {
    return work.doc ? int(work.doc->DocType()) : 0;
}

// A record without extent gives an empty rectangle and is not put through the layout's conversion.
TRect GrPrintWindow::DocRect(const DocChars& rec) {
    if (rec.placedRect().IsEmpty()) return TRect();
    TRect r;
    rec.rect(layout, r);
    return r;
}

MbCartPoint GrPrintWindow::ToLayout(const TPoint& point) const {
    MbCartPoint p(point.x, point.y);
    layout.LPtoPP(p);
    return p;
}

// Posting lets the current handler finish before the command runs. Without a parent frame the
// window sends the command to itself.
void GrPrintWindow::PostToFrame(UINT command) {
    if (TWindow* frame = GetParentO()) frame->PostMessage(WM_COMMAND, command);
    else PostMessage(WM_COMMAND, command);
}

// Indexes from the record count up are refused, while the negative codes pass the signed
// comparison. With no current record there is no frame to remove and nothing to commit, and record
// 0 is taken.
void GrPrintWindow::SetCurrentDoc(int index, bool commit, bool noRedraw) {
    SArray<DocInfo>& docs = layout.docs;
    if (index >= int(docs.count)) return;
    if (curDoc < 0) {
        if (docs.count == 0) return;
        index = 0;
    } else {
        InvertFocusFrame();
        if (commit && workChanged) CommitWork(noRedraw);
    }
    if (index == -2) curDoc = -1;
    else if (index != -1) curDoc = index;
    if (index != -2 && curDoc >= 0) {
        // Reloading `work` is also what cancels an edit: with index -1 and commit false the
        // untouched record overwrites it.
        work = docs[unsigned(curDoc)];
        InvertFocusFrame();
    }
    if (index != -1) ItApplication::SetDirtyMenu(CondNot3D);
    workChanged = false;
}

// Needs a valid curDoc and the focus frame already taken away; SetCurrentDoc sees to both.
// Snapping comes first because it can push the document below zero, which the shift that follows
// puts right.
void GrPrintWindow::CommitWork(bool noRedraw) {
    SArray<DocInfo>& docs = layout.docs;
    // Taken before the record is overwritten and the scale recalculated, since both decide where
    // the old picture lies on the window.
    const TRect oldRect = DocRect(docs[unsigned(curDoc)]);
    // The cursor is shown again for what now lies under it.
    POINT cursor;
    GetCursorPos(&cursor);
    SetCursorPos(cursor.x, cursor.y);
    // A node snap wins over a corner snap. The targets are reset once used, so that the next
    // commit does not snap to them again; 22 stands for no corner, -1 for no node or document.
    if (nodeCorner != -1) {
        SnapToNode(work, nodeCorner, nodeCol, nodeRow, layout.pageWidth, layout.pageHeight, ObjsOpt::opt.sheetOffset);
        nodeCorner = nodeRow = nodeCol = -1;
    } else if (ownCorner != 22) {
        // The target is checked against the present count, and both codes must be real corners,
        // before the neighbour's record is read.
        if (targetDoc >= 0 && unsigned(targetDoc) < docs.count && IsCorner(ownCorner) && IsCorner(targetCorner))
            SnapToCorner(work, docs[unsigned(targetDoc)], ownCorner, targetCorner, Gap());
        ownCorner = targetCorner = 22;
        targetDoc = -1;
    }
    // The layout stays in the positive quadrant: the others move instead.
    bool shifted = false;
    // With work.x at -30 every record moves right by 30 and `work` goes to 0, so the distances
    // between documents stay the same. The loop shifts the current record too, but it is
    // overwritten by `work` below.
    if (work.x < 0) {
        for (uint32_t i = 0; i < docs.count; ++i) docs[i].x -= work.x;
        work.x = 0;
        shifted = true;
    }
    if (work.y < 0) {
        for (uint32_t i = 0; i < docs.count; ++i) docs[i].y -= work.y;
        work.y = 0;
        shifted = true;
    }
    docs[unsigned(curDoc)] = work;
    // CalcLayout stands on the left so that it runs in every case; with shifted first, the short
    // circuit would skip it. After a shift all documents have moved, so two rectangles are not
    // enough and the whole window is invalidated.
    if (layout.CalcLayout() || shifted) {
        layout.CalcScale(0);
        Invalidate(true);
        ItApplication::SetMessageText(MakeStatusText().c_str());
    } else {
        InvalidateRect(oldRect, true);
        InvalidateRect(DocRect(work), true);
    }
    // UpdateWindow paints at once, and Paint draws the focus frame. The inversion after it removes
    // the frame again, so that SetCurrentDoc can draw it for the record chosen next.
    if (!noRedraw) {
        UpdateWindow();
        InvertFocusFrame();
    }
}

// Cuts the step so that the origin stops at zero: from x = 5 a step of -10 becomes -5. There is no
// upper bound, because the grid is recalculated at the commit. A step cut down to nothing does not
// mark `work` as changed.
void GrPrintWindow::MoveWork(double dx, double dy) {
    if (curDoc < 0 || layout.docs.count == 0) return;
    if (work.x + dx < 0) dx = -work.x;
    if (work.y + dy < 0) dy = -work.y;
    if (dx == 0 && dy == 0) return;
    InvertFocusFrame();
    work.x += dx, work.y += dy;
    workChanged = true;
    InvertFocusFrame();
}

void GrPrintWindow::GrowWork(double dw) {
    if (curDoc < 0 || layout.docs.count == 0) return;
    // Both extents under one clipping state, unturned, in the document's own units.
    DocChars w = work, r = layout.docs[unsigned(curDoc)];
    if (HasWindow(work)) w.clipOn = r.clipOn;
    else r.clipOn = w.clipOn;
    // e is the width of the edited document, g that of its record. With both at 200, scale 1 and
    // dw 10, the new scale is (200 * 1 + 10) / 200 = 1.05.
    const double e = w.activeRect().GetWidth(), g = r.activeRect().GetWidth();
    if (g <= 0) return;
    const double s = (e * work.scale + dw) / g;
    // Written as a negation so that a NaN is refused along with scales of 0.01 and below.
    if (!(s > 0.01)) return;
    InvertFocusFrame();
    work.scale = s;
    workChanged = true;
    InvertFocusFrame();
}

// Returns true only if `work` moved; a negative or unchanged origin is refused. The move is not
// committed here, unlike the change in SetWorkClipping.
bool GrPrintWindow::SetWorkOrigin(double x, double y) {
    if (curDoc < 0 || layout.docs.count == 0) return false;
    if (x < 0 || y < 0 || (x == work.x && y == work.y)) return false;
    InvertFocusFrame();
    work.x = x, work.y = y;
    workChanged = true;
    InvertFocusFrame();
    return true;
}

void GrPrintWindow::RotateWork(int n) {
    if (curDoc < 0 || layout.docs.count == 0) return;
    InvertFocusFrame();
    // The remainder of a negative number is negative in C++, hence the added 4: from 0 turns, n =
    // -1 gives (-1 + 4) % 4 = 3.
    work.quarterTurns = unsigned(((int(work.quarterTurns) + n) % 4 + 4) % 4) & 3;
    workChanged = true;
    InvertFocusFrame();
}

// False means nothing was done: the document has no window or is already in the wanted state. A
// real change is committed at once, because the visible extent, and with it the grid, may differ.
bool GrPrintWindow::SetWorkClipping(bool on) {
    if (curDoc < 0 || layout.docs.count == 0) return false;
    if (!HasWindow(work) || bool(work.clipOn) == on) return false;
    InvertFocusFrame();
    work.setClipping(on, nullptr);
    workChanged = true;
    InvertFocusFrame();
    SetCurrentDoc(-1, true, false);
    return true;
}

void GrPrintWindow::SetDocScale(double s) {
    if (curDoc < 0 || layout.docs.count == 0 || s == work.scale) return;
    // A refused scale leaves `work` alone, so the bar, which still shows the typed value, is set
    // back to the scale in force.
    if (s < 0.000001 || s > 1000000) {
        MessageBeep(unsigned(-1));
        statBar->SetScale(work.scale);
        return;
    }
    double limit = 0;
    // Above the limit the user is asked: a refusal restores the old scale in the bar, consent puts
    // the limit in place of the typed value in both the bar and the document.
    if (ScaleLimit(work, layout.pageWidth, layout.pageHeight, limit) && s > limit) {
        if (!preview::AskScaleLimit(layout.docs[unsigned(curDoc)].name, layout.pageWidth, layout.pageHeight, limit)) {
            statBar->SetScale(work.scale);
            return;
        }
        s = limit;
        statBar->SetScale(s);
    }
    if (layout.IsMultiPageDoc(unsigned(curDoc))) {
        // Every sheet of the document takes the scale; work starts again from its record.
        layout.FullScaleDocument(unsigned(curDoc), s);
        work = layout.docs[unsigned(curDoc)];
        Invalidate(true);
    } else {
        work.scale = s;
    }
    // Set even when FullScaleDocument has already written the records, because SetCurrentDoc calls
    // CommitWork, and so recalculates the grid, only for changed work.
    workChanged = true;
    SetCurrentDoc(-1, true, false);
}

void GrPrintWindow::SetDocMode(bool on) {
    InvertFocusFrame();
    if (!on) {
        SetCurrentDoc(-1, true, true);
        // The commit drew the document's frame again: take it away before the sheet's.
        InvertFocusFrame();
        curSheet = 0;
    }
    docMode = on;
    ItApplication::SetDirtyMenu(CondDocMode);
    ItApplication::SetDirtyMenu(CondSheetCheck);
    InvertFocusFrame();
    UpdateSheetState();
}

// A grid of one sheet is not left with that sheet off: it is switched on again before document
// mode returns. In document mode the call does nothing.
void GrPrintWindow::LeaveSheetMode() {
    if (docMode) return;
    if (SheetCount() == 1 && layout.sheetMap.isOff(0, 0)) {
        layout.sheetMap.set(0, 0, 0);
        Invalidate(true);
    }
    SetDocMode(true);
}

void GrPrintWindow::ToggleCurrentSheet() {
    const unsigned cols = layout.sheetMap.cols;
    if (cols == 0) return;
    // Sheets count along the rows from the bottom: with 3 columns, sheet 4 is column 1, row 1. The
    // test above keeps an empty grid from dividing by zero.
    const unsigned col = curSheet % cols, row = curSheet / cols;
    const double pw = layout.pageWidth, ph = layout.pageHeight;
    // A record of exactly one page, placed on the sheet, lets DocRect work out the device area to
    // repaint.
    DocChars sheet;
    MbRect r(0, 0, pw, ph);
    sheet.bounds = r;
    sheet.x = col * pw, sheet.y = row * ph;
    InvalidateRect(DocRect(sheet), true);
    layout.sheetMap.toggle(col, row);
    // Switching off the only sheet thus leads straight back to document mode, with LeaveSheetMode
    // turning the sheet on again.
    if (!docMode && SheetCount() == 1) LeaveSheetMode();
    UpdateSheetState();
}

void GrPrintWindow::StepSheet(int n) {
    InvertFocusFrame();
    // The preview:: prefix is needed: without it the name would find this member function, which
    // takes one argument.
    curSheet = preview::StepSheet(curSheet, n, SheetCount());
    InvertFocusFrame();
}

void GrPrintWindow::StepSheetRow(int n) {
    InvertFocusFrame();
    curSheet = preview::StepSheetRow(curSheet, n, layout.sheetMap.cols, SheetCount());
    InvertFocusFrame();
}

// A second call with the same state restores the pixels, so calls come in pairs around a change of
// `work`, curDoc, curSheet or docMode. If one of these changes between drawing and removing, the
// old outline stays on the screen.
void GrPrintWindow::InvertFocusFrame(HDC onto) {
    HDC dc = onto ? onto : layout.GetHDC();
    MbRect r;
    if (docMode) {
        if (curDoc < 0) return;
        r = work.placedRect();
    } else {
        // With fewer than two sheets there is nothing to choose between and no frame; this also
        // keeps the modulo below from meeting zero columns.
        if (SheetCount() < 2) return;
        const unsigned cols = layout.sheetMap.cols, col = curSheet % cols, row = curSheet / cols;
        r = MbRect(col * layout.pageWidth, row * layout.pageHeight, (col + 1) * layout.pageWidth,
                   (row + 1) * layout.pageHeight);
    }
    if (r.IsEmpty()) return;
    frameShown_ = !frameShown_;
    if (!dc) return;
    // The conversion may turn an axis round, so the corners are sorted again with min and max
    // before widths are taken.
    const MbCartPoint a = layout.PPtoLP(MbCartPoint(r.x1, r.y2)), b = layout.PPtoLP(MbCartPoint(r.x2, r.y1));
    const LONG x1 = velmar::win::RoundHalfAway(std::min(a.x, b.x)), y1 = velmar::win::RoundHalfAway(std::min(a.y, b.y)), x2 = velmar::win::RoundHalfAway(std::max(a.x, b.x)),
               y2 = velmar::win::RoundHalfAway(std::max(a.y, b.y));
    const LONG fw = std::max(LONG(1), velmar::win::RoundHalfAway(SyVars::InverseXDiskrete));
    HBRUSH brush = CreateSolidBrush(PreviewFrameColour);
    HGDIOBJ old = SelectObject(dc, brush);
    const LONG w = x2 - x1, h = y2 - y1;
    PatBlt(dc, x1, y1, w, fw, PATINVERT);
    PatBlt(dc, x1, y2 - fw, w, fw, PATINVERT);
    // The upright sides leave out the corners, which the level ones have already inverted; a
    // second inversion would cancel them. With fw = 2 and h = 100 they start at y1 + 2 and are 96
    // high.
    PatBlt(dc, x1, y1 + fw, fw, h - 2 * fw, PATINVERT);
    PatBlt(dc, x2 - fw, y1 + fw, fw, h - 2 * fw, PATINVERT);
    // The old brush goes back first, since a GDI object must not be deleted while it is selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(brush);
}

void GrPrintWindow::UpdateSheetState() {
    // The host's tool bar shows the sheet-mode button pressed while the preview is in sheet mode.
    ItFrame* main = GetItMainWindow();
    if (auto* bar = main ? dynamic_cast<TGadgetWindow*>(main->ChildWithId(HostToolBarId)) : nullptr)
        if (TButtonGadget* button = bar->GadgetWithId(CmSheetModeId))
            button->SetButtonState(docMode ? TButtonGadget::Up : TButtonGadget::Down);
    // The grid may have shrunk since the sheet was chosen: sheet 5 on a grid of 4 no longer
    // exists, so the frame goes to sheet 0.
    if (!docMode && curSheet >= SheetCount()) {
        InvertFocusFrame();
        curSheet = 0;
        InvertFocusFrame();
    }
    ItApplication::SetDirtyMenu(CondDocMode);
    ItApplication::SetMessageText(MakeStatusText().c_str());
}

std::string GrPrintWindow::MakeStatusText() const {
    std::string head;
    if (!docMode) {
        head = FirstLine(7152);
    } else if (GrPrinter* p = GrPrinter::Get(); p && p->data && p->data->IsRealPrinter()) {
        char buffer[512];
        head = p->CompleteName(buffer, sizeof buffer);
    } else {
        head = velmar::platform::FormatText(ItResId(7176, PrintModule()), {ItResId(7201, PrintModule()).c_str()});
    }
    int on = 0;
    // Adds 1 for each sheet that is not off: 2 rows of 3 with one switched off give 5.
    for (unsigned r = 0; r < layout.sheetMap.rows; ++r)
        for (unsigned c = 0; c < layout.sheetMap.cols; ++c) on += !layout.sheetMap.isOff(c, r);
    return head + velmar::platform::FormatText(ItResId(7204, PrintModule()), {layout.pageWidth, layout.pageHeight, on});
}

// Shows the values of `work`, not of the record, so the bars follow edits that are not yet
// committed.
void GrPrintWindow::RefreshBars() {
    statBar->SelectDoc(curDoc < 0 ? 0 : curDoc);
    statBar->SetOutputMode(HasWindow(work), work.clipOn);
    statBar->SetScale(work.scale);
    dynaBar->SetXY(work.x, work.y);
    UpdateSheetState();
    if (TWindow* frame = GetParentO()) {
        char caption[512];
        layout.MakeCaption(ItResId(7205, PrintModule()), caption, sizeof caption, unsigned(curDoc));
        frame->SetCaption(caption);
    }
    ItApplication::SetDirtyMenu(CondMoreDocs);
    ItApplication::SetDirtyMenu(CondSheetSwitch);
    ItApplication::SetDirtyMenu(CondHasWindow);
}

void GrPrintWindow::FillDocList() {
    statBar->ClearDocList();
    for (uint32_t i = 0; i < layout.docs.count; ++i) {
        // fullName hands over an array that the caller has to free, hence the delete[] after the
        // bar has been given the name. The names go in by record index, which SelectDoc relies on
        // later.
        char* name = layout.docs[i].fullName();
        statBar->PutDocName(name);
        delete[] name;
    }
}

void GrPrintWindow::EvKeyDown(UINT key, UINT, UINT) {
    ItFrame::SetWalkHelpMode(false);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const double step = cursorStep;
    SArray<DocInfo>& docs = layout.docs;
    // Says whether the bars need new values at the end. Turning and unknown keys clear it, since
    // neither changes a value the bars show; in sheet mode it starts out false.
    bool refresh = docMode;
    switch (key) {
    case VK_TAB:
        // Adding count - 1 steps back without going below zero: of 3 documents, Shift+Tab from 0
        // gives (0 + 2) % 3 = 2. Commit is false, so edits not confirmed with Enter are dropped.
        if (!docMode) StepSheet(shift ? -1 : 1);
        else if (curDoc >= 0 && docs.count)
            SetCurrentDoc(int((unsigned(curDoc) + (shift ? docs.count - 1 : 1)) % docs.count), false, false);
        break;
    case VK_RETURN:
        if (!docMode) {
            ToggleCurrentSheet();
        } else if (curDoc >= 0) {
            // GrowWork changes the scale of `work` alone; Enter passes it on to every sheet of a
            // multi-page document.
            if (layout.IsMultiPageDoc(unsigned(curDoc)) && work.scale != docs[unsigned(curDoc)].scale) {
                layout.FullScaleDocument(unsigned(curDoc), work.scale);
                work = docs[unsigned(curDoc)];
                Invalidate(true);
            }
            SetCurrentDoc(-1, true, false);
            ItApplication::SetDirtyMenu(CondSheetSwitch);
        }
        break;
    case VK_ESCAPE:
        if (docMode) SetCurrentDoc(-1, false, false);
        else SetDocMode(true);
        break;
    case VK_SPACE:
        if (!docMode) {
            ToggleCurrentSheet();
            ItApplication::SetDirtyMenu(CondSheetSwitch);
        }
        break;
    case VK_LEFT:
        if (!docMode) StepSheet(-1);
        else if (shift) GrowWork(-step);
        else MoveWork(-step, 0);
        break;
    case VK_RIGHT:
        if (!docMode) StepSheet(1);
        else if (shift) GrowWork(step);
        else MoveWork(step, 0);
        break;
    // Up adds to y because layout coordinates grow upwards and row 0 is the bottom row. With
    // Shift, Up and Right enlarge while Down and Left shrink.
    case VK_UP:
        if (!docMode) StepSheetRow(1);
        else if (shift) GrowWork(step);
        else MoveWork(0, step);
        break;
    case VK_DOWN:
        if (!docMode) StepSheetRow(-1);
        else if (shift) GrowWork(-step);
        else MoveWork(0, -step);
        break;
    case 0x41:
        if (docMode) {
            RotateWork(1);
            ItApplication::SetDirtyMenu(CondSheetSwitch);
        }
        refresh = false;
        break;
    case 0x43:
        if (docMode) {
            RotateWork(-1);
            ItApplication::SetDirtyMenu(CondSheetSwitch);
        }
        refresh = false;
        break;
    default:
        refresh = false;
        break;
    }
    if (refresh && docMode) RefreshBars();
}

void GrPrintWindow::CmRefreshBars() {
    RefreshBars();
}

void GrPrintWindow::CmRefreshXY() {
    dynaBar->SetXY(work.x, work.y);
}

void GrPrintWindow::CmFocusBarField(UINT id) {
    // The status bar is tried first; the second bar is asked only when the first does not take the
    // field.
    if (!statBar->FocusField(id)) dynaBar->FocusField(id);
}

void GrPrintWindow::CmFinish() {
    // Closing goes through the frame's own WM_CLOSE handling, and the window is not destroyed from
    // here. Without a frame nothing happens.
    if (TWindow* frame = GetParentO()) frame->HandleMessage(WM_CLOSE);
}

bool GrPrintWindow::Find(TEventInfo& info) {
    using namespace velmar::owl;
    using W = GrPrintWindow;
    // Built once, on the first call, and shared by all preview windows; the object is passed in at
    // each lookup. The answer to WM_GETDLGCODE asks for all keys, so that Tab, Enter, Escape and
    // the arrows reach EvKeyDown.
    static const TResponseTable<W> table{
        EvMessage(WM_HOST_RUNPROCESS, &W::EvRunProcess),
        velmar::owl::EvEraseBkgnd(&W::EvEraseBkgnd),
        EvMouse(WM_RBUTTONDOWN, &W::EvRButtonDown),
        EvMouse(WM_LBUTTONDOWN, &W::EvLButtonDown),
        EvMouse(WM_MOUSEMOVE, &W::EvMouseMove),
        EvMouse(WM_LBUTTONUP, &W::EvLButtonUp),
        {WM_NCHITTEST, 0, 0,
         [](W& w, WPARAM, LPARAM l) {
             // The casts to short keep the sign: on a monitor left of the main one x is negative,
             // and 0xFFF6 has to be read as -10, not 65526.
             return LRESULT(w.EvNCHitTest(TPoint(short(LOWORD(l)), short(HIWORD(l)))));
         }},
        velmar::owl::EvKeyDown(&W::EvKeyDown),
        {WM_GETDLGCODE, 0, 0, [](W&, WPARAM, LPARAM) { return LRESULT(4); }},
        EvCommand(CmPrintId, &W::CmPrint),
        EvCommand(CmPrinterSetupId, &W::CmPrinterSetup),
        EvCommand(CmOutputSettingsId, &W::CmOutputSettings),
        EvCommand(CmFitScaleId, &W::CmFitScale),
        EvCommand(CmFiltersId, &W::CmFilters),
        EvCommandWithId(CmRotateCcw, &W::CmRotate),
        EvCommandWithId(CmRotateCw, &W::CmRotate),
        EvCommand(CmAddFilesId, &W::CmAddFiles),
        EvCommand(CmRemoveDocId, &W::CmRemoveDocument),
        EvCommand(CmOutputWhole, &W::CmOutputMode),
        EvCommand(CmOutputWindow, &W::CmOutputMode),
        EvCommand(CmSheetModeId, &W::CmSheetMode),
        EvCommand(CmInvertSheetsId, &W::CmInvertSheets),
        EvCommand(CmAllSheetsOnId, &W::CmAllSheetsOn),
        EvCommand(CmExcludeEmptyId, &W::CmExcludeEmptySheets),
        EvCommand(CmFinishId, &W::CmFinish),
        EvCommand(WM_HOST_REFRESHBARS, &W::CmRefreshBars),
        EvCommand(WM_HOST_REFRESHXY, &W::CmRefreshXY),
        EvCommandWithId(CmFieldX, &W::CmFocusBarField),
        EvCommandWithId(CmFieldY, &W::CmFocusBarField),
        EvCommandWithId(CmDocList, &W::CmFocusBarField),
        EvCommandWithId(CmFieldStep, &W::CmFocusBarField),
        EvCommandWithId(CmFieldScale, &W::CmFocusBarField),
        EvCommand(CmCycleOutputKindId, &W::CmCycleOutputKind),
        EvMessage(WM_HOST_BARVALUE, &W::EvBarValue),
    };
    // This table goes first, so its entries override the base's for the same message; whatever it
    // does not know falls through to GrViewWindow.
    return table.Find(*this, info) || GrViewWindow::Find(info);
}
