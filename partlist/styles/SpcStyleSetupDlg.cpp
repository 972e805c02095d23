/*
 * Sets up a whole parts-list style together with its tuning: number, name, sheet format, layouts,
 * columns, sections and options over six tabs. Many handlers write straight into the style or
 * tuning, while CmOk checks the number, the two counters and the name and then stores what is
 * left. Each layout combo has an array of layout numbers in the same row order, with a final empty
 * row for no layout; the tab handler tests for that row and turns the user back from the later
 * tabs. setupDone_ stops field notifications from acting while SetupWindow fills the controls.
 */
#include "partlist/styles/SpcStyleSetupDlg.h"

#include "hostapi/platform/MessageBox.h"
#include "hostapi/styles/StyleServices.h"
#include "partlist/documents/SpcResources.h"
#include "partlist/styles/StyleResources.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned StyleDialogId = 8107;
constexpr int TabsId = 552, NumberId = 551, NameId = 550, LinkId = 581, InsertOnlyId = 582, WithPositionsId = 583,
              PositionsId = 584, DeleteGeometryId = 586, ZonesId = 587, ExtraId = 588, TextsButtonId = 589,
              TextsFileId = 590, ExecutionsId = 593, ExecutionsUpDownId = 594, VariantId = 595, SimpleId = 599,
              GroupId = 600, StartId = 602, StartUpDownId = 603, BottomUpId = 604, FirstLibraryButtonId = 607,
              FirstLayoutId = 608, FirstLibraryId = 609, NextLibraryButtonId = 610, NextLayoutId = 611,
              NextLibraryId = 612, FormatTextId = 614, FormatButtonId = 615, DescendingId = 625,
              DesignationsId = 949;
constexpr LinkControls linkIds{LinkId, InsertOnlyId, WithPositionsId, PositionsId};
// The controls of a group document, enabled only for one.
constexpr int GroupControls[] = {592, 593, 594, 595, 596};
constexpr std::uint8_t ZonesBit = 0x04, PositionsBit = 0x10, DeleteBits = 0x60, ExtraBit = 0x80, BottomUpBit = 0x08;

std::string Printf(const char* format, int a, int b = 0) {
    char buffer[128];
    // Both numbers are passed even for a format with one %d; C ignores surplus arguments.
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

} // namespace

SpcStyleSetupDlg::SpcStyleSetupDlg(TWindow* parent, SpcStyle& style, SpcTuningStyle*& tuning)
    : SiDialog(parent, StyleDialogId, StyleModule()), style_(style),
      tuning_(tuning ? tuning : style.GetDefTuningStyle()), tabs_(new TTabControl(this, TabsId)),
      firstLayout_(new TComboBox(this, FirstLayoutId)), nextLayout_(new TComboBox(this, NextLayoutId)),
      variant_(new TComboBox(this, VariantId)), columns_(new TListWindow(this, 630)),
      additional_(new TListWindow(this, 637)), sections_(new ItListBox(this, 622, [this](int row, ListRowDrawing& d) { DrawSection(row, d); })),
      executions_(new ItUpDownEdit(this, ExecutionsId, ExecutionsUpDownId, 1, 255)),
      start_(new ItUpDownEdit(this, StartId, StartUpDownId, 1, 30000)), name_(new TEdit(this, NameId, nullptr, 255)),
      number_(new TEdit(this, NumberId, nullptr, 7)), headings_(*this) {
    executions_->LimitText(5);
    start_->LimitText(6);
    start_->SetPos(tuning_->startPosition);
    number_->SetValidator(new ItLowRangeValidator(1, 2147483647.0));
    headings_.Bind(*tuning_);
}

void SpcStyleSetupDlg::SetupWindow() {
    SiDialog::SetupWindow();
    SpcTuningStyle& t = *tuning_;
    for (const char* tab : {"&Настройка", "&Оформление", "&Колонки", "&Разделы", "&Доп. колонки", "&Блоки исполн."})
        tabs_->Add(tab);
    // The stored number is a double; it is shown without a fraction.
    number_->SetText(std::to_string(long(style_.number)).c_str());
    name_->SetText(style_.name.c_str());
    tabs_->SetSel(0);
    ShowFormat();
    if (TControl* library = GetControl(FirstLibraryId)) library->SetWindowText(CompressPath(style_.firstLibrary).c_str());
    // FillLayouts can change the layout number it is given, so opening the dialog already resets a
    // layout that the library does not have.
    FillLayouts(firstLayout_, firstNumbers_, style_.firstLibrary, style_.firstLayout);
    if (TControl* library = GetControl(NextLibraryId)) library->SetWindowText(CompressPath(style_.nextLibrary).c_str());
    FillLayouts(nextLayout_, nextNumbers_, style_.nextLibrary, style_.nextLayout);
    if (TControl* texts = GetControl(TextsFileId)) texts->SetWindowText(CompressPath(t.textsFile).c_str());
    MakeColumnHeaders();
    FillColumns(columns_, true, 0);
    FillColumns(additional_, false, 0);
    EnsureSystemSection();
    ShowOption(*this, LinkId, (t.options[0] & 0x03) != 0);
    ShowLinkPair(*this, linkIds, t);
    ShowOption(*this, ZonesId, t.options[0] & ZonesBit);
    ShowOption(*this, PositionsId, t.options[0] & PositionsBit);
    // Bit 0x20 alone decides the tick, while CmOk stores through the mask 0x60.
    ShowOption(*this, DeleteGeometryId, t.options[0] & 0x20);
    ShowOption(*this, ExtraId, t.options[0] & ExtraBit);
    ShowOption(*this, BottomUpId, t.options[2] & BottomUpBit);
    ShowOption(*this, DescendingId, style_.kind & SpcStyle::Descending);
    ShowOption(*this, 617, style_.IsDivided());
    ShowOption(*this, style_.Variant() == 0 ? SimpleId : GroupId, true);
    variant_->AddString(StyleText(522).c_str());
    variant_->AddString(StyleText(523).c_str());
    // The two rows are variants 1 and 2; variant 0 gives row -1, no selection.
    variant_->SetSelIndex(style_.Variant() - 1);
    // Remembered so that switching to simple and back to group returns the same variant.
    savedVariant_ = style_.Variant();
    executions_->SetPos(t.executions);
    ShowBlockOptions(*this, t);
    EnableBlockOptions(*this, style_, t.executions);
    FillSections(0);
    // Set once the fields are filled: before this CmNumber and CmExecutions ignore the changes
    // that filling causes, and the tab handler keeps the first page.
    setupDone_ = true;
    UpdateSectionsPage();
    UpdateColumnButtons();
    ShowGroup();
}

// Lists the layouts of a library and selects the one with the given number. For layouts 3 and 7
// the numbers are 3, 7, 0 over three rows: 7 selects row 1, while 5 finds nothing, selects the
// empty row 2 and is overwritten with 0. An empty library path or a failed read leaves the empty
// row alone in a disabled combo.
void SpcStyleSetupDlg::FillLayouts(TComboBox* combo, SArray<double>& numbers, const std::string& library,
                                   double& number) {
    numbers.count = 0;
    combo->ClearList();
    int selected = -1;
    std::vector<StyleFileEntry> entries;
    if (!library.empty() && ReadStyleLibrary(library, LayoutLibraryKind, entries))
        for (const StyleFileEntry& entry : entries) {
            numbers.Add(entry.number);
            combo->AddString(entry.name.c_str());
            // The doubles are compared exactly, and among entries with equal numbers the last row
            // wins.
            if (entry.number == number) selected = combo->GetCount() - 1;
        }
    // The closing 0 keeps the array as long as the list, so that a row can index it directly.
    numbers.Add(0.0);
    combo->AddString("");
    combo->SetSelIndex(selected >= 0 ? selected : combo->GetCount() - 1);
    number = numbers[uint32_t(combo->GetSelIndex())];
    combo->EnableWindow(combo->GetCount() > 1);
}

void SpcStyleSetupDlg::ShowFormat() {
    const DataSheetFormat& f = style_.format;
    std::string text;
    // A user-defined format brings its own size; a standard one has it computed from format,
    // multiplier and orientation. Format 3 with multiplier 2 reads " A3x2", and a multiplier of 1
    // is left out.
    if (f.userDefined) {
        text = " " + StyleText(IDS_USER_FORMAT) + Printf(" - %d x %d", int(f.width), int(f.height));
    } else {
        int width = 0, height = 0;
        StandardFormatSize(f.format, f.multiplier, f.orientation, width, height);
        text = Printf(" A%d", f.format);
        if (f.multiplier > 1) text += Printf("x%d", f.multiplier);
        text += Printf(" - %d x %d", width, height);
    }
    if (TControl* format = GetControl(FormatTextId)) format->SetWindowText(text.c_str());
}

void SpcStyleSetupDlg::ShowGroup() {
    // The row is the variant less one, so a simple document shows no variant and has the group
    // controls disabled.
    variant_->SetSelIndex(style_.Variant() - 1);
    for (int id : GroupControls) EnableItem(*this, id, style_.Variant() != 0);
}

bool SpcStyleSetupDlg::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<SpcStyleSetupDlg> table{
        EvCommand(IDOK, &SpcStyleSetupDlg::CmOk),
        EvChildNotify(NumberId, EN_CHANGE, &SpcStyleSetupDlg::CmNumber),
        EvCommand(PositionsId, &SpcStyleSetupDlg::CmPositions),
        EvCommand(TextsButtonId, &SpcStyleSetupDlg::CmTextsFile),
        EvCommand(LinkId, &SpcStyleSetupDlg::CmLink),
        EvChildNotify(ExecutionsId, EN_CHANGE, &SpcStyleSetupDlg::CmExecutions),
        EvChildNotify(VariantId, CBN_SELCHANGE, &SpcStyleSetupDlg::CmVariant),
        EvCommand(GroupId, &SpcStyleSetupDlg::CmGroup),
        EvCommand(SimpleId, &SpcStyleSetupDlg::CmSimple),
        EvCommand(FormatButtonId, &SpcStyleSetupDlg::CmFormat),
        EvCommand(FirstLibraryButtonId, &SpcStyleSetupDlg::CmFirstLibrary),
        EvCommand(NextLibraryButtonId, &SpcStyleSetupDlg::CmNextLibrary),
        EvCommand(627, &SpcStyleSetupDlg::CmDefaultColumns),
        EvCommand(629, &SpcStyleSetupDlg::CmEditColumn),
        EvChildNotify(622, LBN_SELCHANGE, &SpcStyleSetupDlg::UpdateSectionsPage),
        EvNotify(630, NM_DBLCLK, &SpcStyleSetupDlg::ColumnsDoubleClick),
        EvCommand(617, &SpcStyleSetupDlg::CmDivided),
        EvCommand(618, &SpcStyleSetupDlg::CmHeadingsShown),
        EvChildNotify(622, LBN_DBLCLK, &SpcStyleSetupDlg::CmEditSection),
        EvCommand(623, &SpcStyleSetupDlg::CmAddSection),
        EvCommand(624, &SpcStyleSetupDlg::CmDeleteSection),
        EvCommand(616, &SpcStyleSetupDlg::CmEditSection),
        EvNotify(630, LVN_ITEMCHANGED, &SpcStyleSetupDlg::ColumnsItemChanged),
        EvNotify(630, LVN_COLUMNCLICK, &SpcStyleSetupDlg::ColumnClick),
        EvCommand(620, &SpcStyleSetupDlg::CmHeadingMenu),
        EvCommand(621, &SpcStyleSetupDlg::CmObjectFont),
        EvCommand(619, &SpcStyleSetupDlg::CmFontFromLayout),
        EvCommand(632, &SpcStyleSetupDlg::CmAddAdditional),
        EvCommand(633, &SpcStyleSetupDlg::CmDeleteAdditional),
        EvCommand(634, &SpcStyleSetupDlg::CmEditAdditional),
        EvCommand(635, &SpcStyleSetupDlg::CmUp),
        EvCommand(636, &SpcStyleSetupDlg::CmDown),
        EvNotify(637, LVN_ITEMCHANGED, &SpcStyleSetupDlg::ColumnsItemChanged),
        EvNotify(637, NM_DBLCLK, &SpcStyleSetupDlg::AdditionalDoubleClick),
        EvCommand(DesignationsId, &SpcStyleSetupDlg::CmExecutions),
        EvNotify(TabsId, TCN_SELCHANGE, &SpcStyleSetupDlg::TabControlSelectionProcessing),
    };
    // Offers the event to this table, then to the heading menu, then to the base dialog, and stops
    // at the first that handles it.
    return table.Find(*this, info) || headings_.Find(info) || SiDialog::Find(info);
}

LRESULT SpcStyleSetupDlg::TabControlSelectionProcessing(NMHDR&) {
    if (!setupDone_) {
        tabs_->SetSel(0);
        return 0;
    }
    const int tab = tabs_->GetSel();
    // The last row of each layout combo is the empty one, so this asks whether either layout is
    // unset.
    const bool layoutMissing = firstLayout_->GetSelIndex() == firstLayout_->GetCount() - 1 ||
                               nextLayout_->GetSelIndex() == nextLayout_->GetCount() - 1;
    // Tabs 0 and 1 open without layouts; a later one gives a message and returns the user to tab
    // 1.
    if (tab > 1 && layoutMissing) {
        SysMessageBoxIdRes(IDS_NO_LAYOUT, StyleModule(), MB_OK | MB_ICONEXCLAMATION);
        tabs_->SetSel(1);
        return 0;
    }
    if (tab == 3) columns_->SetFocus();
    if (tab == 4) additional_->SetFocus();
    return 0;
}

void SpcStyleSetupDlg::CmLink() {
    ShowLinkPair(*this, linkIds, *tuning_);
}

void SpcStyleSetupDlg::CmPositions() {
    // Saved before ShowLinkPair is handed the tuning; CmOk leaves this bit out because it is
    // already stored.
    StoreOption(*this, PositionsId, tuning_->options[0], PositionsBit);
    ShowLinkPair(*this, linkIds, *tuning_);
    Modified();
}

void SpcStyleSetupDlg::CmTextsFile() {
    const std::string chosen = SelectFileName(PredefinedTextsFileType, tuning_->textsFile, this);
    if (chosen.empty()) return;
    tuning_->textsFile = chosen;
    if (TControl* texts = GetControl(TextsFileId)) texts->SetWindowText(CompressPath(chosen).c_str());
}

void SpcStyleSetupDlg::CmFormat() {
    if (!SheetSetupDlg(style_.format, true, this)) return;
    Modified();
    ShowFormat();
}

// Replaces one layout library and refills its combo, which keeps the current layout number if the
// new library has it and resets it to 0 otherwise. A first library also becomes the next one while
// that is empty; choosing the next library has no such effect on the first.
void SpcStyleSetupDlg::ChooseLibrary(bool first) {
    std::string& library = first ? style_.firstLibrary : style_.nextLibrary;
    const std::string chosen = SelectFileName(StyleLibraryFileType, library, this);
    if (chosen.empty()) return;
    library = chosen;
    FillLayouts(first ? firstLayout_ : nextLayout_, first ? firstNumbers_ : nextNumbers_, library,
                first ? style_.firstLayout : style_.nextLayout);
    if (TControl* shown = GetControl(first ? FirstLibraryId : NextLibraryId)) shown->SetWindowText(CompressPath(library).c_str());
    Modified();
    if (first && style_.nextLibrary.empty()) {
        style_.nextLibrary = library;
        if (TControl* shown = GetControl(NextLibraryId)) shown->SetWindowText(CompressPath(library).c_str());
        FillLayouts(nextLayout_, nextNumbers_, library, style_.nextLayout);
    }
}

void SpcStyleSetupDlg::CmSimple() {
    // A second click on simple finds variant 0 and must not overwrite the remembered one.
    if (style_.Variant() != 0) savedVariant_ = style_.Variant();
    style_.kind &= std::uint8_t(~SpcStyle::VariantMask);
    tuning_->executions = 1;
    // The kind must already be simple here, because setting the number sends a change that runs
    // CmExecutions with the style as it stands.
    executions_->SetPos(1);
    EnableBlockOptions(*this, style_, 1);
    ShowGroup();
}

void SpcStyleSetupDlg::CmGroup() {
    // Falls back to variant 2 when the style has had no group variant since the dialog opened.
    const int variant = savedVariant_ != 0 ? savedVariant_ : 2;
    style_.kind = std::uint8_t((style_.kind & ~SpcStyle::VariantMask) | variant);
    EnableBlockOptions(*this, style_, executions_->GetPos());
    ShowGroup();
}

void SpcStyleSetupDlg::CmVariant() {
    // Row -1 would otherwise turn into variant 0, a simple document.
    if (variant_->GetSelIndex() < 0) return;
    style_.kind = std::uint8_t((style_.kind & ~SpcStyle::VariantMask) | (variant_->GetSelIndex() + 1));
    EnableBlockOptions(*this, style_, executions_->GetPos());
}

void SpcStyleSetupDlg::CmExecutions() {
    if (setupDone_) EnableBlockOptions(*this, style_, executions_->GetPos());
}

void SpcStyleSetupDlg::CmNumber() {
    // Checked without a message, as the number can be half typed; the style keeps the last valid
    // one. CmOk asks again with IsValid(true).
    if (!setupDone_ || !number_->IsValid()) return;
    style_.number = std::strtod(number_->GetText().c_str(), nullptr);
    Modified();
}

void SpcStyleSetupDlg::CmOk() {
    if (!number_->IsValid(true)) return number_->SetFocus();
    int executions = 0, start = 0;
    if (!ReadUpDownNumber(*executions_, executions) || !ReadUpDownNumber(*start_, start)) return;
    const std::string name = name_->GetText().substr(0, 250);
    if (name.empty()) {
        ErrorSPC(IDS_ENTER_STYLE_NAME);
        return name_->SetFocus();
    }
    // Nothing is written before every field is accepted.
    if (!CanClose()) return;
    style_.name = name;
    // No selection gives 0.0, the same number as the empty row; otherwise the row indexes the
    // array filled by FillLayouts.
    style_.firstLayout = firstLayout_->GetSelIndex() >= 0 ? firstNumbers_[uint32_t(firstLayout_->GetSelIndex())] : 0.0;
    style_.nextLayout = nextLayout_->GetSelIndex() >= 0 ? nextNumbers_[uint32_t(nextLayout_->GetSelIndex())] : 0.0;
    SpcTuningStyle& t = *tuning_;
    bool modified = false;
    // Written with |= so that each option is stored; || would stop calling after the first change.
    modified |= StoreOption(*this, ExtraId, t.options[0], ExtraBit);
    modified |= StoreOption(*this, DeleteGeometryId, t.options[0], DeleteBits);
    modified |= StoreOption(*this, ZonesId, t.options[0], ZonesBit);
    modified |= StoreOption(*this, BottomUpId, t.options[2], BottomUpBit);
    modified |= ReadBlockOptions(*this, t);
    const int mode = ReadLinkMode(*this, linkIds);
    // Replaces the low two bits alone: 0x87 with mode 2 becomes 0x84 | 0x02, which is 0x86.
    if (mode != (t.options[0] & 0x03)) t.options[0] = std::uint8_t((t.options[0] & ~0x03) | mode), modified = true;
    if (modified) Modified();
    StoreOption(*this, DescendingId, style_.kind, SpcStyle::Descending);
    // Both casts keep the value, as the edits are limited to 1 to 255 and 1 to 30000.
    t.executions = std::uint8_t(executions);
    t.startPosition = std::int16_t(start);
    TDialog::CmOk();
}

SpcStyleSetupDlg* CreateSpcStyleSetupDlg(TWindow* parent, SpcStyle& style, SpcTuningStyle*& tuning) {
    return new SpcStyleSetupDlg(parent, style, tuning);
}
