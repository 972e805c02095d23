/*
 * Lets the user edit a copy of a sheet's title block parameters and writes the copy back only
 * after OK. Most controls store their change in the copy at once, while the unit texts are read
 * when OK has been accepted. The rows of the model list are indexes into models_, and two of them
 * matter: the selected row drives the preview, the chosen one is the model in the parameters.
 * Several handlers do nothing until setupDone_ is set, so that filling the controls isn't taken
 * for user input.
 */
#include "partlist/documents/StampADPDlg.h"

#include "hostapi/docs/StampAdditionalParam.h"
#include "hostapi/docs/VelmarDocument.h"
#include "hostapi/owl/FileDialog.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/owl/PyPropertyDialog.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/platform/ResourceModule.h"
#include "partlist/documents/SpcDialogResources.h"
#include "partlist/documents/SpcFileViewBox.h"
#include "partlist/partlist.h"

#include <algorithm>
#include <memory>

namespace {

// The unit buttons with their flag bits and text edits, in the order of the unit texts.
struct Unit {
    unsigned button;
    unsigned char bit;
    unsigned edit;
};
const Unit units[] = {{IDC_KILOGRAMS, StampAdditionalParam::Kilograms, IDC_KILOGRAMS_TEXT},
                      {IDC_GRAMS, StampAdditionalParam::Grams, IDC_GRAMS_TEXT},
                      {IDC_TONNES, StampAdditionalParam::Tonnes, IDC_TONNES_TEXT}};

} // namespace

bool& StampPreviewSwitch() {
    // Static, so the setting carries over from one dialog to the next and the preview box can hold
    // its address.
    static bool on = true;
    return on;
}

// Both param and views are kept as references and must outlive the dialog.
StampADPDlg::StampADPDlg(TWindow* parent, StampAdditionalParam& param, const MdViewsContainer& views)
    : SiDialog(parent, IDD_STAMP, SpcDialogModule()), param_(param), views_(views),
      mark_(LoadBitmapA(SpcDialogModule(), IDB_CHOSEN_MODEL)),
      tabs_(new ItTabControl(this, IDC_STAMP_TABS, IDC_STAMP_FRAME,
                             {IDD_STAMP_MODEL_PAGE, IDD_STAMP_SYNCHRONISATION_PAGE})),
      list_(new ItListBox(this, IDC_MODEL_LIST)),
      box_(new SpcFileViewBox(this, IDC_PREVIEW, &StampPreviewSwitch())),
      decimals_(new ItUpDownEdit(this, IDC_DECIMALS, IDC_DECIMALS_SPIN, 0, 10)) {
    new TCheckBox(this, IDC_PREVIEW_OFF);
    for (unsigned id : {IDC_SYNCHRONISE, IDC_MASS}) new TCheckBox(this, int(id));
    for (unsigned id : {IDC_AUTOMATIC, IDC_ON_REQUEST, IDC_KILOGRAMS, IDC_GRAMS, IDC_TONNES})
        new TRadioButton(this, int(id));
}

void StampADPDlg::SetupWindow() {
    SiDialog::SetupWindow();
    tabs_->AddPages();
    tabs_->SetSel(0);
    TabControlSelectionProcessing();
    CheckDlgButton(IDC_PREVIEW_OFF, !StampPreviewSwitch());
    FillModels();
    const unsigned char f = param_.flags;
    CheckDlgButton(IDC_SYNCHRONISE, f & StampAdditionalParam::Synchronise);
    CheckDlgButton(IDC_AUTOMATIC, f & StampAdditionalParam::Automatic);
    // Two radio buttons share one bit: set means automatic, clear means on request.
    CheckDlgButton(IDC_ON_REQUEST, !(f & StampAdditionalParam::Automatic));
    CheckDlgButton(IDC_MASS, f & StampAdditionalParam::Mass);
    for (size_t i = 0; i < std::size(units); ++i) {
        CheckDlgButton(int(units[i].button), f & units[i].bit);
        if (auto* edit = dynamic_cast<TEdit*>(GetControl(int(units[i].edit))))
            edit->SetText(param_.unitTexts[i].c_str());
    }
    decimals_->SetPos(param_.decimals);
    // The text is taken from the position the spin control reports back, so both show the same
    // number.
    decimals_->SetText(std::to_string(decimals_->GetUpDown().GetPos()).c_str());
    EnableSynchronisation();
    setupDone_ = true;
}

// Lists each model once, in the order of its first view: three views of one model give one row.
// Views that are not associative, or have no 3D association, are skipped.
void StampADPDlg::FillModels() {
    list_->ClearList();
    models_.clear();
    for (const MdView& view : views_.views) {
        if (!view.IsAssociative() || !view.GetAssociation3D()) continue;
        const std::string model = view.GetAssociation3D()->Get3DComplexFileName();
        if (std::find(models_.begin(), models_.end(), model) != models_.end()) continue;
        // The row shows a shortened path while models_ keeps the full one. Both grow together,
        // which is what makes a row number valid as an index.
        list_->AddString(CompressPath(model.c_str(), list_, false).c_str());
        models_.push_back(model);
    }
    // The comparison is on the exact text. With models a, b, c and b in the parameters, chosen_
    // becomes 1; with no models it stays -1 and the parameters keep their model.
    const auto own = std::find(models_.begin(), models_.end(), std::string(param_.model.GetFileName()));
    if (own != models_.end()) {
        chosen_ = int(own - models_.begin());
    } else if (!models_.empty()) {
        // The model is no longer on the sheet: the first one takes its place.
        chosen_ = 0;
        param_.model.SetFileName(models_[0].c_str());
    }
    list_->SetSelIndex(chosen_);
    // A sheet without associative 3D views has no model to link the title block to.
    EnableDlgItem(IDC_LINK, !models_.empty());
    // Selecting a list box row from code sends no LBN_SELCHANGE, so the preview is updated here.
    UpdatePreview();
}

void StampADPDlg::TabControlSelectionProcessing() {
    if (!setupDone_) tabs_->SetSel(0);
    tabs_->ShowPage();
}

LRESULT StampADPDlg::EvTabChanged(NMHDR&) {
    TabControlSelectionProcessing();
    return 0;
}

void StampADPDlg::MeasureModel(UINT, MEASUREITEMSTRUCT& measure) {
    const BitmapResource* mark = BitmapResourceOf(mark_);
    // The taller of text and mark plus one pixel above and below, matching the y + 1 in DrawModel:
    // text 13 and mark 16 give 18.
    measure.itemHeight = UINT(
        std::max(int(GetTextSize("H", list_->GetWindowFont(), nullptr).cy), mark ? mark->height : 0) + 2);
    // The 35 that DrawModel leaves for the mark plus its 320 of text.
    measure.itemWidth = 355;
}

// Paints the background first, then the focus frame, the mark and the name, so each lies over the
// one before.
void StampADPDlg::DrawModel(UINT, const DRAWITEMSTRUCT& draw) {
    const bool selected = draw.itemState & ODS_SELECTED;
    const HBRUSH brush = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(draw.hDC, &draw.rcItem, brush);
    DeleteObject(brush);
    // A row that loses the focus has just been filled anew: framing it again would leave the frame.
    if ((draw.itemAction & ODA_FOCUS) && (draw.itemState & ODS_FOCUS)) DrawFocusRect(draw.hDC, &draw.rcItem);
    SetBkMode(draw.hDC, TRANSPARENT);
    SetTextColor(draw.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    // For an empty list box Windows passes item -1, to have the focus drawn. Background and frame
    // are therefore done before this check, and models_ is read only after it.
    const int row = int(draw.itemID);
    if (draw.CtlID != IDC_MODEL_LIST || row < 0 || row >= int(models_.size())) return;
    const int x = draw.rcItem.left, y = draw.rcItem.top;
    if (row == chosen_ && mark_) {
        const HDC memory = CreateCompatibleDC(draw.hDC);
        const HBITMAP previous = SelectObject(memory, mark_);
        const BitmapResource& mark = *BitmapResourceOf(mark_);
        // White pixels of the bitmap leave the background as it is in both modes. Black ones come
        // out black with SRCAND and white with MERGEPAINT, so they stand out against the
        // highlight.
        BitBlt(draw.hDC, x + 5, y + 1, mark.width, mark.height, memory, 0, 0, selected ? MERGEPAINT : SRCAND);
        // A bitmap can be selected into only one device context at a time, so mark_ is released
        // for the next drawing.
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    OutTextFixedLen(draw.hDC, x + 35, y + 1, CompressPath(models_[size_t(row)].c_str(), list_, false).c_str(),
                    320);
}

// Follows the selected row, not the chosen one, so a model can be looked at before it is linked.
void StampADPDlg::UpdatePreview() {
    const int sel = list_->GetSelIndex();
    box_->ShowFile(sel < 0 ? nullptr : models_[size_t(sel)].c_str());
}

// Each level depends on the one above: Synchronise enables the mass box, both together enable the
// units, and only the checked unit's text can be edited. Disabled boxes keep their checks and
// flags, so switching back on restores the earlier choice.
void StampADPDlg::EnableSynchronisation() {
    const bool on = IsDlgButtonChecked(IDC_SYNCHRONISE);
    for (unsigned id : {IDC_AUTOMATIC, IDC_ON_REQUEST, IDC_MASS}) EnableDlgItem(int(id), on);
    const bool mass = on && IsDlgButtonChecked(IDC_MASS);
    for (unsigned id : {IDC_UNIT_GROUP, IDC_KILOGRAMS, IDC_GRAMS, IDC_TONNES, IDC_DECIMALS_LABEL,
                        IDC_DECIMALS, IDC_DECIMALS_SPIN})
        EnableDlgItem(int(id), mass);
    for (const Unit& u : units) EnableDlgItem(int(u.edit), mass && IsDlgButtonChecked(int(u.button)));
}

void StampADPDlg::CmSynchronise() {
    if (!setupDone_) return;
    // Clears the bit first and then sets it if checked, so the other flags stay and unchecking
    // works too.
    param_.flags = (param_.flags & ~StampAdditionalParam::Synchronise) |
                   (IsDlgButtonChecked(IDC_SYNCHRONISE) ? StampAdditionalParam::Synchronise : 0);
    EnableSynchronisation();
}

// Serves both radio buttons: the state of the automatic one alone decides the bit.
void StampADPDlg::CmAutomatic() {
    if (!setupDone_) return;
    param_.flags = (param_.flags & ~StampAdditionalParam::Automatic) |
                   (IsDlgButtonChecked(IDC_AUTOMATIC) ? StampAdditionalParam::Automatic : 0);
}

void StampADPDlg::CmMass() {
    // Only the flag waits for the end of set-up; the controls are enabled in either case.
    if (setupDone_)
        param_.flags = (param_.flags & ~StampAdditionalParam::Mass) |
                       (IsDlgButtonChecked(IDC_MASS) ? StampAdditionalParam::Mass : 0);
    EnableSynchronisation();
}

void StampADPDlg::CmUnit(UINT id) {
    for (const Unit& u : units) {
        if (u.button != id) continue;
        // Clears all unit bits before setting one, so the units exclude each other: choosing grams
        // drops kilograms.
        param_.flags = (param_.flags & ~StampAdditionalParam::Units) | u.bit;
        for (const Unit& other : units) EnableDlgItem(int(other.edit), other.button == id);
    }
}

void StampADPDlg::EvDecimals() {
    param_.decimals = decimals_->GetPos();
}

void StampADPDlg::CmLink() {
    if (!setupDone_ || list_->GetSelIndex() < 0) return;
    // The mark moves from one row to another, so the whole list is redrawn below.
    chosen_ = list_->GetSelIndex();
    param_.model.SetFileName(models_[size_t(chosen_)].c_str());
    list_->Invalidate();
}

void StampADPDlg::CmPreviewOff() {
    if (!setupDone_) return;
    StampPreviewSwitch() = !IsDlgButtonChecked(IDC_PREVIEW_OFF);
    box_->Repaint();
}

void StampADPDlg::CmOk() {
    SiDialog::CmOk();
    // A refused OK leaves the dialog open and the parameters as they were.
    if (!HasEnded()) return;
    // Texts are cut to 259 characters, so one of 300 loses its last 41.
    for (size_t i = 0; i < std::size(units); ++i)
        if (auto* edit = dynamic_cast<TEdit*>(GetControl(int(units[i].edit))))
            param_.unitTexts[i] = edit->GetText().substr(0, 259);
}

bool StampADPDlg::Find(TEventInfo& info) {
    using namespace velmar::owl;
    // A double click on a model does the same as the link button, and the three unit buttons share
    // a handler that gets the button's id.
    static const TResponseTable<StampADPDlg> table{
        EvMeasureItem(&StampADPDlg::MeasureModel),
        EvDrawItem(&StampADPDlg::DrawModel),
        EvNotify(IDC_STAMP_TABS, TCN_SELCHANGE, &StampADPDlg::EvTabChanged),
        EvCommand(IDC_PREVIEW_OFF, &StampADPDlg::CmPreviewOff),
        EvCommand(IDC_LINK, &StampADPDlg::CmLink),
        EvCommand(IDC_SYNCHRONISE, &StampADPDlg::CmSynchronise),
        EvCommand(IDC_AUTOMATIC, &StampADPDlg::CmAutomatic),
        EvCommand(IDC_ON_REQUEST, &StampADPDlg::CmAutomatic),
        EvCommand(IDC_MASS, &StampADPDlg::CmMass),
        EvCommandWithId(IDC_KILOGRAMS, &StampADPDlg::CmUnit),
        EvCommandWithId(IDC_GRAMS, &StampADPDlg::CmUnit),
        EvCommandWithId(IDC_TONNES, &StampADPDlg::CmUnit),
        EvCommand(IDOK, &StampADPDlg::CmOk),
        EvChildNotify(IDC_MODEL_LIST, LBN_SELCHANGE, &StampADPDlg::UpdatePreview),
        EvChildNotify(IDC_MODEL_LIST, LBN_DBLCLK, &StampADPDlg::CmLink),
        EvChildNotify(IDC_DECIMALS, EN_CHANGE, &StampADPDlg::EvDecimals),
    };
    return table.Find(*this, info) || SiDialog::Find(info);
}

bool StampEditAdditionParametrs(TWindow* parent, GrSheet* sheet) {
    if (!sheet) return false;
    // Parameters created here stay with the sheet even if the user then cancels.
    if (!sheet->GetStampAddParam()) sheet->SetStampAddParam(new StampAdditionalParam(sheet->views));
    auto copy = std::make_unique<StampAdditionalParam>();
    copy->Assign(*sheet->GetStampAddParam());
    int result = 0;
    {
        // The block ends the dialog's life before the copy it refers to is used or freed.
        StampADPDlg dialog(parent, *copy, sheet->views);
        result = dialog.Execute();
    }
    if (result == IDOK) sheet->GetStampAddParam()->Assign(*copy);
    return result == IDOK;
}
