/*
 * Lets the user edit page data held in a GrPrintData that must outlive the dialog. SetupWindow
 * fills the fields from the record, Turn swaps them when an orientation button is clicked, and
 * CmOk writes them back. Until OK is accepted the record stays untouched, so a cancel needs no
 * undoing.
 */
#include "printout/DefModeDlg.h"

#include "hostapi/owl/TValidator.h"
#include "printout/PrintResources.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned DefModeDialogId = 7470;
constexpr unsigned DefaultsId = 7480;

// Reads a leading decimal number; text without one gives 0.
int Number(const TEdit& edit) {
    return int(std::strtol(edit.GetText().c_str(), nullptr, 10));
}

void SwapTexts(TEdit& a, TEdit& b) {
    const std::string text = a.GetText();
    a.SetText(b.GetText().c_str());
    b.SetText(text.c_str());
}

} // namespace

DefModeDlg::DefModeDlg(TWindow* parent, GrPrintData& data)
    : TDialog(parent, DefModeDialogId, PrintModule()), data_(&data), width_(new TEdit(this, 7471)),
      height_(new TEdit(this, 7472)), xDpi_(new TEdit(this, 7473)), yDpi_(new TEdit(this, 7474)),
      portrait_(new TRadioButton(this, 7475)), landscape_(new TRadioButton(this, 7476)),
      vector_(new TRadioButton(this, 7477)), raster_(new TRadioButton(this, 7478)) {
    width_->SetValidator(new TRangeValidator(50, 20000));
    height_->SetValidator(new TRangeValidator(50, 20000));
    xDpi_->SetValidator(new TRangeValidator(72, 1200));
    yDpi_->SetValidator(new TRangeValidator(72, 1200));
}

void DefModeDlg::SetupWindow() {
    TDialog::SetupWindow();
    const std::vector<std::uint16_t>* defaults = PrintModule()->FindRcData(DefaultsId);
    // A missing resource or one that is too short yields 0 instead of a read past its end.
    const auto word = [defaults](std::size_t i) { return defaults && i < defaults->size() ? int((*defaults)[i]) : 0; };
    const GrPrintData& d = *data_;
    // In the record -1 means not set, and just those values come from the defaults resource.
    const bool portrait = d.portrait == -1 ? word(4) != 0 : d.portrait != 0;
    const bool vector = d.vector == -1 ? word(5) != 0 : d.vector != 0;
    const int shortSide = d.shortSide == -1 ? word(0) : d.shortSide;
    const int longSide = d.longSide == -1 ? word(1) : d.longSide;
    const int xDpi = d.xDpi == -1 ? word(2) : d.xDpi;
    const int yDpi = d.yDpi == -1 ? word(3) : d.yDpi;
    // The record keeps its sides as shorter and longer; the dialog shows them across and down.
    width_->SetText(std::to_string(portrait ? shortSide : longSide).c_str());
    // With sides 210 and 297, portrait shows 210 across and 297 down, landscape 297 across and 210
    // down.
    height_->SetText(std::to_string(portrait ? longSide : shortSide).c_str());
    xDpi_->SetText(std::to_string(xDpi).c_str());
    yDpi_->SetText(std::to_string(yDpi).c_str());
    (portrait ? portrait_ : landscape_)->Check();
    (vector ? vector_ : raster_)->Check();
}

bool DefModeDlg::Find(TEventInfo& info) {
    static const TResponseTable<DefModeDlg> table{
        velmar::owl::EvChildNotify(7475, BN_CLICKED, &DefModeDlg::CmPortrait),
        velmar::owl::EvChildNotify(7476, BN_CLICKED, &DefModeDlg::CmLandscape),
        velmar::owl::EvCommand(IDOK, &DefModeDlg::CmOk),
    };
    return table.Find(*this, info) || TDialog::Find(info);
}

// Swaps the raw texts, not parsed numbers, so half-typed input survives the turn.
void DefModeDlg::Turn(TRadioButton& button) {
    button.SetFocus();
    SwapTexts(*width_, *height_);
    SwapTexts(*xDpi_, *yDpi_);
}

void DefModeDlg::CmOk() {
    // The base class goes first because its outcome decides whether the fields may be read.
    TDialog::CmOk();
    // Values that did not pass their validators keep the dialog open and store nothing.
    if (!HasEnded() || GetResult() != IDOK) return;
    const int width = Number(*width_), height = Number(*height_);
    GrPrintData& d = *data_;
    // Sorting keeps shortSide <= longSide: 297 by 210 is stored as 210 and 297.
    d.shortSide = std::min(width, height);
    d.longSide = std::max(width, height);
    d.xDpi = Number(*xDpi_);
    d.yDpi = Number(*yDpi_);
    d.portrait = portrait_->GetCheck() == BF_CHECKED;
    d.vector = vector_->GetCheck() == BF_CHECKED;
    // SetNames frees the old mode block, names and DC, but not the page values just stored.
    d.SetNames(nullptr, FindResourceText(PrintModule(), 7201), nullptr);
}
