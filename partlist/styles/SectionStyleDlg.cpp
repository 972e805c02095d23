/*
 * Loads one section's tuning into check boxes, a reserve count and a subsection list, and writes
 * it back into the same object. SetupWindow fills the controls, Find routes their messages to the
 * handlers, and CmOk stores the fields, raising changed_ for those that differ. Subsections work
 * differently: their tick goes into tuning_ as soon as it is clicked, and the list is bound
 * straight to tuning_. The section is only read, for its name and its position column.
 */
#include "partlist/styles/SectionStyleDlg.h"

#include "hostapi/platform/MessageBox.h"
#include "partlist/styles/StyleResources.h"

#include <cstdlib>

namespace {

constexpr unsigned SectionTuningDialogId = 8103;
constexpr int TabsId = 912;
constexpr int NameId = 911;
constexpr int ReserveId = 921;
constexpr int ReserveUpDownId = 922;
constexpr int PositionsId = 923;
constexpr int GeometryId = 924;
constexpr int SortedId = 925;
constexpr int NewSheetId = 926;
constexpr int SubsectionsOnId = 927;
constexpr int ListId = 928;
constexpr int AddId = 929;
constexpr int DeleteId = 930;
constexpr int EditId = 931;

bool Checked(const TCheckBox& box) {
    return box.GetCheck() == BF_CHECKED;
}

} // namespace

// GetColumn may give null, and a section without a position column is not blocked. Both dialogs
// use this test to switch off their positions box.
bool PositionsBlocked(const SpcStyleSection& section) {
    const SpcStyleColumn* position = section.GetColumn(sct_Position, false);
    return position && !(position->flags & SpcStyleColumn::Filled);
}

// Leaves flags alone when box and bit already agree, so the result can drive a changed flag. With
// flags 5, bit 4 and an empty box, 5 & ~4 stores 1 and returns true.
bool StoreBit(std::uint8_t& flags, std::uint8_t bit, const TCheckBox& box) {
    const bool on = Checked(box);
    if (on == ((flags & bit) != 0)) return false;
    flags = std::uint8_t(on ? flags | bit : flags & ~bit);
    return true;
}

SectionStyleDlg::SectionStyleDlg(TWindow* parent, const SpcStyleSection& section, SpcTuningSection& tuning,
                                 bool& changed, int* sectionChanges, bool lockNewSheet)
    : SiDialog(parent, SectionTuningDialogId, StyleModule()), section_(section), tuning_(tuning), changed_(changed),
      sectionChanges_(sectionChanges), lockNewSheet_(lockNewSheet), tabs_(new TTabControl(this, TabsId)),
      name_(new TStatic(this, NameId)), reserve_(new ItUpDownEdit(this, ReserveId, ReserveUpDownId, 0, 255)),
      positions_(new TCheckBox(this, PositionsId)), geometry_(new TCheckBox(this, GeometryId)),
      sorted_(new TCheckBox(this, SortedId)), newSheet_(new TCheckBox(this, NewSheetId)),
      subsectionsOn_(new TCheckBox(this, SubsectionsOnId)), subsections_(*this, ListId, AddId, EditId, DeleteId) {
    reserve_->LimitText(10);
    reserve_->SetValidator(new TRangeValidator(0, 255));
    subsections_.Bind(tuning_, &changed_);
}

void SectionStyleDlg::SetupWindow() {
    SiDialog::SetupWindow();
    tabs_->Add("&Настройки");
    tabs_->Add("Подраздел&ы");
    name_->SetText(section_.name.empty() ? StyleText(IDS_SYSTEM_SECTION).c_str() : section_.name.c_str());
    reserve_->SetPos(tuning_.reserveLines);
    positions_->SetCheck((tuning_.flags & SpcTuningSection::Positions) ? BF_CHECKED : BF_UNCHECKED);
    // Must follow the tick from the flags, since it overrides it. The disabled box stays empty, so
    // CmOk then clears a Positions bit that was set and reports a change.
    if (PositionsBlocked(section_)) {
        positions_->SetCheck(BF_UNCHECKED);
        positions_->EnableWindow(false);
    }
    geometry_->SetCheck((tuning_.flags & SpcTuningSection::Geometry) ? BF_CHECKED : BF_UNCHECKED);
    subsectionsOn_->SetCheck((tuning_.flags & SpcTuningSection::Subsections) ? BF_CHECKED : BF_UNCHECKED);
    sorted_->SetCheck((tuning_.flags & SpcTuningSection::Sorted) ? BF_CHECKED : BF_UNCHECKED);
    newSheet_->SetCheck((tuning_.flags & SpcTuningSection::NewSheet) ? BF_CHECKED : BF_UNCHECKED);
    if (lockNewSheet_) newSheet_->EnableWindow(false);
    subsections_.Fill(0);
    tabs_->SetSel(0);
    // Set last: until then TabControlSelectionProcessing sends every tab change back to the first
    // tab.
    setupDone_ = true;
}

bool SectionStyleDlg::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<SectionStyleDlg> table{
        EvCommand(IDOK, &SectionStyleDlg::CmOk),
        EvCommand(SubsectionsOnId, &SectionStyleDlg::CmSubsectionsOn),
        EvCommand(AddId, &SectionStyleDlg::CmAdd),
        EvCommand(DeleteId, &SectionStyleDlg::CmDelete),
        EvCommand(EditId, &SectionStyleDlg::CmEdit),
        EvChildNotify(ListId, LBN_DBLCLK, &SectionStyleDlg::CmEdit),
        EvNotify(TabsId, TCN_SELCHANGE, &SectionStyleDlg::TabControlSelectionProcessing),
    };
    // The dialog's own table is asked first, so OK reaches the CmOk here and SiDialog sees only
    // what the table does not hold.
    return table.Find(*this, info) || SiDialog::Find(info);
}

LRESULT SectionStyleDlg::TabControlSelectionProcessing(NMHDR&) {
    if (!setupDone_) tabs_->SetSel(0);
    return 0;
}

void SectionStyleDlg::CmSubsectionsOn() {
    // Stored before the list is refilled, and not held back until OK like the other boxes.
    StoreBit(tuning_.flags, SpcTuningSection::Subsections, *subsectionsOn_);
    subsections_.Fill(0);
    changed_ = true;
}

void SectionStyleDlg::CmOk() {
    if (!reserve_->IsValid(true)) {
        reserve_->SetFocus();
        return;
    }
    // Nothing is written before every field is accepted.
    if (!CanClose()) return;
    // The range check above limits the text to 0..255, so the cast to one byte loses nothing.
    const auto reserve = std::uint8_t(std::atol(reserve_->GetText().c_str()));
    if (reserve != tuning_.reserveLines) tuning_.reserveLines = reserve, changed_ = true;
    if (StoreBit(tuning_.flags, SpcTuningSection::Positions, *positions_)) changed_ = true;
    if (StoreBit(tuning_.flags, SpcTuningSection::Geometry, *geometry_)) changed_ = true;
    if (StoreBit(tuning_.flags, SpcTuningSection::Sorted, *sorted_)) {
        changed_ = true;
        // Tells the caller which way sorting went: 1 for switched on, 2 for switched off. The
        // value is left untouched when the bit did not change, and the pointer may be null.
        if (sectionChanges_) *sectionChanges_ = Checked(*sorted_) ? 1 : 2;
    }
    if (StoreBit(tuning_.flags, SpcTuningSection::NewSheet, *newSheet_)) changed_ = true;
    // Subsections are emptied only on OK; unticking the box alone keeps them, so ticking it again
    // before OK loses nothing.
    if (!(tuning_.flags & SpcTuningSection::Subsections)) tuning_.subsections.Flush(DeleteIfOwned);
    TDialog::CmOk();
}

SectionStyleDlg* CreateSectionStyleDlg(TWindow* parent, SpcStyleSection& section, SpcTuningSection& tuning,
                                       bool& changed, int* sectionChanges, bool lockNewSheet) {
    return new SectionStyleDlg(parent, section, tuning, changed, sectionChanges, lockNewSheet);
}
