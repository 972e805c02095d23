/*
 * Edits the output settings shared by the printer, the preview and the stored options. The
 * constructor takes its values from the printer, and OutputSettings replaces some of them with the
 * view options before the dialog runs. SetupWindow shows them and CmOk reads them back. The node
 * snapping values go straight through the caller's pointers and the corner settings into PrintOpt;
 * the rest waits in the dialog's fields until OutputSettings copies it out after OK.
 */
#include "printout/OutSetupDialog.h"

#include "hostapi/owl/Cursors.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "pagescope/ViewOpt.h"
#include "printout/GrPrinter.h"
#include "printout/PreviewResources.h"
#include "printout/PrintOpt.h"
#include "printout/PrintResources.h"

#include <algorithm>
#include <strings.h>

namespace {

constexpr int FileId = 201, ColourId = 205, CopiesId = 209, CopiesSpinId = 210, CollateId = 211, ThinId = 212,
              SnapId = 220, SnapSpinId = 221, SnapNodesId = 222, GapId = 223, GapSpinId = 224,
              SnapCornersId = 225, AccuracyId = 226, AccurateIconId = 227, RoughIconId = 228;

} // namespace

// nodes and percent are kept as pointers and written at OK, so they must outlive the dialog.
OutSetupDialog::OutSetupDialog(TWindow* parent, GrPrinter* printer, bool* nodes, unsigned char* percent)
    : SiDialog(parent, preview::DialogOutputSettings, PrintModule()), snapNodes(nodes), snapPercent(percent) {
    // The whole port name must be "file:", in either case. Output then goes to a file in any
    // event, so SetupWindow shows the box ticked and disabled.
    portIsFile = printer->data && strcasecmp(printer->data->Port().c_str(), "file:") == 0;
    toFile = portIsFile || printer->toFile || printer->outputKind != 0;
    copies = std::clamp(printer->copies, 1, 100);
    // Collating means nothing for a single copy, so it counts as on; with two or more the
    // printer's setting is used.
    collate = copies < 2 ? true : printer->collate;
    colour = printer->colorType;
    thin = printer->thinLines;
    fileBox = new TCheckBox(this, FileId, nullptr, PrintModule());
    colourBox = new TComboBox(this, ColourId, 0, PrintModule());
    thinBox = new TCheckBox(this, ThinId, nullptr, PrintModule());
    copiesEdit = new ItUpDownEdit(this, CopiesId, CopiesSpinId, 1, 100, PrintModule());
    collateBox = new TCheckBox(this, CollateId, nullptr, PrintModule());
    snapNodesBox = new TCheckBox(this, SnapNodesId, nullptr, PrintModule());
    snapEdit = new ItUpDownEdit(this, SnapId, SnapSpinId, 1, 50, PrintModule());
    gapEdit = new ItUpDownEdit(this, GapId, GapSpinId, 0, 50, PrintModule());
    snapCornersBox = new TCheckBox(this, SnapCornersId, nullptr, PrintModule());
    accuracySlider = new THSlider(this, AccuracyId, 32000, PrintModule());
    accurateIcon = new TStatic(this, AccurateIconId, nullptr, PrintModule());
    roughIcon = new TStatic(this, RoughIconId, nullptr, PrintModule());
}

void OutSetupDialog::SetupWindow() {
    SiDialog::SetupWindow();
    fileBox->SetCheck(toFile ? BF_CHECKED : BF_UNCHECKED);
    fileBox->EnableWindow(!portIsFile);
    // The index in this list is itself the colour type: CmOk takes it over unchanged and
    // OutputSettings casts it to OutColorType. The order of the four strings must follow that
    // type.
    for (unsigned id = 205; id <= 208; ++id) colourBox->AddString(ItResId(id, PrintModule()));
    colourBox->SetSelIndex(colour);
    thinBox->SetCheck(thin ? BF_CHECKED : BF_UNCHECKED);
    copiesEdit->SetPos(copies);
    collateBox->SetCheck(collate ? BF_CHECKED : BF_UNCHECKED);
    collateBox->EnableWindow(copies > 1);
    snapNodesBox->SetCheck(*snapNodes ? BF_CHECKED : BF_UNCHECKED);
    snapEdit->SetPos(*snapPercent);
    // The percentage applies only while snapping to nodes is on, so the field and its spin are
    // enabled together with the box.
    snapEdit->EnableWindow(*snapNodes);
    snapEdit->GetUpDown().EnableWindow(*snapNodes);
    const PrintOpt& o = PrintOpt::opt();
    gapEdit->SetPos(o.guaranteedGap.Value());
    snapCornersBox->SetCheck(o.snapToCorners.Value() ? BF_CHECKED : BF_UNCHECKED);
    gapEdit->EnableWindow(o.snapToCorners.Value());
    gapEdit->GetUpDown().EnableWindow(o.snapToCorners.Value());
    // The range goes in before the position, so that the position is judged against 1 to 20.
    accuracySlider->SetRange(1, 20);
    accuracySlider->SetRuler(1);
    accuracySlider->SetPosition(accuracy);
    accurateIcon->SetIcon(LoadIconA(PrintModule(), AccurateIconId));
    roughIcon->SetIcon(LoadIconA(PrintModule(), RoughIconId));
}

// Runs on each change of the copies field. Text that is not a number, or a number not above 1,
// disables the collate box; its tick stays as it was.
void OutSetupDialog::CopiesChanged() {
    double n = 0;
    collateBox->EnableWindow(ItLowRangeValidator::ParseNumber(copiesEdit->GetText().c_str(), n) && n > 1);
}

void OutSetupDialog::SnapNodesClicked() {
    const bool on = snapNodesBox->GetCheck() == BF_CHECKED;
    snapEdit->EnableWindow(on);
    snapEdit->GetUpDown().EnableWindow(on);
}

void OutSetupDialog::SnapCornersClicked() {
    const bool on = snapCornersBox->GetCheck() == BF_CHECKED;
    gapEdit->EnableWindow(on);
    gapEdit->GetUpDown().EnableWindow(on);
}

void OutSetupDialog::CmOk() {
    toFile = fileBox->GetCheck() == BF_CHECKED;
    // With no entry selected the index is negative, and the first colour type is used.
    colour = std::max(0, colourBox->GetSelIndex());
    thin = thinBox->GetCheck() == BF_CHECKED;
    // Starts at 1 for a field without a number. The value is clamped before the fraction is
    // dropped, so 2.7 gives 2 copies and 500 gives 100.
    double n = 1;
    ItLowRangeValidator::ParseNumber(copiesEdit->GetText().c_str(), n);
    copies = int(std::clamp(n, 1.0, 100.0));
    collate = collateBox->GetCheck() == BF_CHECKED;
    *snapNodes = snapNodesBox->GetCheck() == BF_CHECKED;
    *snapPercent = static_cast<unsigned char>(snapEdit->GetPos());
    PrintOpt& o = PrintOpt::opt();
    o.guaranteedGap = gapEdit->GetUpDown().GetPos();
    o.snapToCorners = snapCornersBox->GetCheck() == BF_CHECKED;
    accuracy = accuracySlider->GetPosition();
    CloseWindow(IDOK);
}

bool OutSetupDialog::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<OutSetupDialog> table{
        EvChildNotify(CopiesId, EN_CHANGE, &OutSetupDialog::CopiesChanged),
        EvChildNotify(SnapNodesId, BN_CLICKED, &OutSetupDialog::SnapNodesClicked),
        EvChildNotify(SnapCornersId, BN_CLICKED, &OutSetupDialog::SnapCornersClicked),
        EvCommand(IDOK, &OutSetupDialog::CmOk)};
    return table.Find(*this, info) || SiDialog::Find(info);
}

// Returns true when the colour type or the thin lines of the printer have changed, the two
// settings compared at the end. Changes to copies, snapping or accuracy alone give false, as do
// cancelling and having no printer.
bool OutputSettings(PrView& view, bool& snapNodes, unsigned char& snapPercent) {
    GrPrinter* p = GrPrinter::Get();
    if (!p) {
        GrPrinter::ErrorMessage(7303);
        return false;
    }
    // Both are saved before the dialog runs, for the comparison at the end.
    const OutColorType oldColour = p->colorType;
    const bool oldThin = p->thinLines;
    auto dialog = std::make_unique<OutSetupDialog>(GetMainWindow(), p, &snapNodes, &snapPercent);
    ViewOpt* options = ViewOpt::GetOpt(GlobalViewOptions);
    // These must be set before Execute, as SetupWindow reads them when the window is made. Without
    // view options the defaults are colour type 0, normal lines and accuracy 4.
    dialog->colour = options ? options->GetColorTypOut().Value() : 0;
    dialog->thin = options ? options->OnlyThinLine().Value() : false;
    dialog->accuracy = options ? options->GetRasterDiskrete().Value() : 4;
    if (dialog->Execute() == IDOK) {
        p->toFile = dialog->toFile;
        p->copies = dialog->copies;
        p->collate = dialog->collate;
        // Printer, view and stored options are given the same colour type and line setting, so
        // that the preview agrees with the printout and the next dialog starts from these values.
        p->SetColorType(OutColorType(dialog->colour));
        view.colorType = OutColorType(dialog->colour);
        p->thinLines = dialog->thin;
        view.onlyThinLines = dialog->thin;
        if (options) {
            options->GetColorTypOut() = dialog->colour;
            options->OnlyThinLine() = dialog->thin;
            options->GetRasterDiskrete() = dialog->accuracy;
        }
        PrintOpt& o = PrintOpt::opt();
        // CmOk has already put the new values into snapNodes and snapPercent through the pointers;
        // here they are copied to the stored options.
        o.snapToNodes = snapNodes;
        o.snapPercent = int(snapPercent);
    }
    return p->colorType != oldColour || p->thinLines != oldThin;
}
