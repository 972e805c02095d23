/*
 * Shows a running print job and lets the user cancel it. GrAbortDlg creates the Abort dialog,
 * keeps the owner window disabled for its own lifetime and destroys the dialog at the end.
 * Cancelling closes nothing: it only records the job's DC in GrPrinter::abortedHDC, so the dialog
 * stays up until GrAbortDlg goes.
 */
#include "printout/GrAbortDlg.h"

#include "printout/GrPrinter.h"
#include "printout/PrintResources.h"

#include <algorithm>
#include <string>

namespace {

constexpr unsigned AbortDialogId = 7250;
constexpr int PageId = 7251;
constexpr int DocumentId = 7252;
constexpr int DeviceId = 7253;
constexpr int PortId = 7254;

} // namespace

// Null names become empty strings, and both are copied because SetupWindow uses them later.
Abort::Abort(TWindow* parent, HDC jobDC, const char* output, const char* device, int textWidth)
    : SiDialog(parent, AbortDialogId, PrintModule()), jobDC_(jobDC), output_(output ? output : ""),
      device_name_(device ? device : ""), textWidth_(textWidth), page_(new TStatic(this, PageId)),
      document_(new TStatic(this, DocumentId)), device_(new TStatic(this, DeviceId)),
      port_(new TStatic(this, PortId)) {}

void Abort::SetupWindow() {
    SiDialog::SetupWindow();
    // The fields of the names grow to the widest text, and the dialog with them.
    int grow = 0;
    // Fields only ever widen: with textWidth 180, a field of 150 grows by 30 and one of 200 stays.
    // The dialog then grows by the largest lack.
    for (TStatic* field : {document_, device_, port_}) {
        const int lack = textWidth_ - field->Attr.W;
        if (lack <= 0) continue;
        grow = std::max(grow, lack);
        field->MoveWindow(field->Attr.X, field->Attr.Y, textWidth_, field->Attr.H);
    }
    if (grow > 0) {
        MoveWindow(Attr.X, Attr.Y, Attr.W + grow, Attr.H);
        if (TControl* cancel = GetControl(IDCANCEL))
            cancel->MoveWindow((Attr.W - cancel->Attr.W) / 2, cancel->Attr.Y, cancel->Attr.W, cancel->Attr.H);
    }
    device_->SetText(device_name_.c_str());
    // An empty output is shown as string 7201 in its place.
    port_->SetText(output_.empty() ? FindResourceText(PrintModule(), 7201) : output_.c_str());
    // Only the Cancel button ends the job.
    GetSystemMenu().EnableMenuItem(SC_CLOSE, MF_GRAYED);
    // Centring comes last, when the dialog has its final width.
    SetCentreDlgPos(this);
}

bool Abort::Find(TEventInfo& info) {
    static const TResponseTable<Abort> table{
        velmar::owl::EvCommand(IDCANCEL, &Abort::CmCancel),
    };
    return table.Find(*this, info) || SiDialog::Find(info);
}

void Abort::ShowPage(int number) {
    page_->SetText(std::to_string(number).c_str());
}

void Abort::ShowDocument(const char* name) {
    document_->SetText(name ? name : "");
}

// Disabling the button shows that the request was taken and prevents a second one.
void Abort::CmCancel() {
    GrPrinter::abortedHDC = jobDC_;
    if (TControl* cancel = GetControl(IDCANCEL)) cancel->EnableWindow(false);
}

GrAbortDlg::GrAbortDlg(TWindow* owner, HDC jobDC, const char* output, const char* device, int textWidth)
    : owner_(owner), dialog_(new Abort(nullptr, jobDC, output, device, textWidth)) {
    if (owner_) owner_->EnableWindow(false);
    dialog_->Create();
    dialog_->ShowWindow(SW_SHOW);
}

GrAbortDlg::~GrAbortDlg() {
    // The owner must be enabled before the dialog goes; otherwise Windows could find no enabled
    // window here and activate another application.
    if (owner_) owner_->EnableWindow(true);
    dialog_->Destroy();
    delete dialog_;
}
