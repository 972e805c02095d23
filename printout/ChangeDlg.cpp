/*
 * Asks what to do about a missing printer device, naming it in the text, and turns the two buttons
 * into the dialog's result.
 */
#include "printout/ChangeDlg.h"

#include "hostapi/platform/TextFormat.h"
#include "printout/PrintResources.h"

namespace {

constexpr unsigned ChangeDialogId = 7450;
constexpr int TextId = 7451;
constexpr int ChangeId = 7452;
constexpr int RemoveId = 7453;

} // namespace

ChangeDlg::ChangeDlg(TWindow* parent, const std::string& device)
    : TDialog(parent, ChangeDialogId, PrintModule()), device_(device), text_(new TStatic(this, TextId)) {}

void ChangeDlg::SetupWindow() {
    TDialog::SetupWindow();
    // The control's own text serves as the format; it is cut to 200 characters before the device
    // name goes in.
    const std::string format = text_->GetText().substr(0, 200);
    text_->SetText(velmar::platform::FormatText(format.c_str(), {device_}).c_str());
}

bool ChangeDlg::Find(TEventInfo& info) {
    static const TResponseTable<ChangeDlg> table{
        velmar::owl::EvCommand(ChangeId, &ChangeDlg::CmChange),
        velmar::owl::EvCommand(RemoveId, &ChangeDlg::CmRemove),
    };
    return table.Find(*this, info) || TDialog::Find(info);
}
