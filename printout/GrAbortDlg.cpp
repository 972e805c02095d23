#include "printout/GrAbortDlg.h"

#include "printout/GrPrinter.h"
#include "printout/PrintResources.h"

#include <string>

namespace {

constexpr unsigned AbortDialogId = 7250;
constexpr int PageId = 7251;
constexpr int DocumentId = 7252;
constexpr int DeviceId = 7253;
constexpr int PortId = 7254;

} // namespace

Abort::Abort(TWindow* parent, HDC jobDC, const char* output)
    : SiDialog(parent, AbortDialogId, PrintModule()), jobDC_(jobDC), output_(output ? output : ""),
      page_(new TStatic(this, PageId)), document_(new TStatic(this, DocumentId)), device_(new TStatic(this, DeviceId)),
      port_(new TStatic(this, PortId)) {}

void Abort::SetupWindow() {
    SiDialog::SetupWindow();
    port_->SetText(output_.empty() ? FindResourceText(PrintModule(), 7201) : output_.c_str());
    SetDialogPosition(true);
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

void Abort::ShowDevice(const char* name) {
    device_->SetText(name ? name : "");
}

void Abort::CmCancel() {
    GrPrinter::abortedHDC = jobDC_;
    if (TControl* cancel = GetControl(IDCANCEL)) cancel->EnableWindow(false);
}

GrAbortDlg::GrAbortDlg(TWindow* owner, HDC jobDC, const char* output, const char* device)
    : owner_(owner), dialog_(new Abort(nullptr, jobDC, output)) {
    if (owner_) owner_->EnableWindow(false);
    dialog_->Create();
    dialog_->ShowDevice(device);
    dialog_->ShowWindow(SW_SHOW);
}

GrAbortDlg::~GrAbortDlg() {
    if (owner_) owner_->EnableWindow(true);
    dialog_->Destroy();
    delete dialog_;
}
