/*
 * Edits a section and its tuning through four tabs: settings, subsections, columns and additional
 * columns. Handlers for sorting, new sheet, subsections and columns write into section_ and
 * tuning_ at once, while name, number, reserve lines, positions, geometry and filling mode wait
 * for CmOk and its checks. Cancelling therefore undoes nothing, which is why the caller must hand
 * in copies. Both column tabs run the same Page methods on a ColumnPage, whose current index picks
 * the column being edited, and ShowColumn reloads the page from that column. Changed() raises the
 * caller's flag.
 */
#include "partlist/styles/SectionStyleSetupDlg.h"

#include "hostapi/platform/MessageBox.h"
#include "hostapi/styles/StyleServices.h"
#include "partlist/documents/SpcResources.h"
#include "partlist/styles/SectionStyleDlg.h"
#include "partlist/styles/SelectLink.h"
#include "partlist/styles/StyleResources.h"
#include "partlist/styles/TuningOptions.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr unsigned SectionStyleDialogId = 8108;
constexpr int TabsId = 650, NameId = 651, NumberId = 551, ReserveId = 808, ReserveUpDownId = 809,
              PositionsId = 810, GeometryId = 811, ByHandId = 813, FromStampId = 814, SortedId = 816,
              NewSheetId = 817, SortTypeId = 819, SortColumnId = 821, SubsectionsOnId = 750, SubsectionListId = 751,
              AddSubsectionId = 752, EditSubsectionId = 753, DeleteSubsectionId = 754;
constexpr int SortLabels[] = {818, 820};
// The largest 32-bit signed value. It is used with both signs, so the lower bound is -2147483647,
// the same range the integer edits' validators accept.
constexpr double IntegerLimit = 2147483647.0;

// Output that does not fit is cut off by snprintf. The widest value the real edits accept,
// -FLT_MAX with "%.3f", takes 44 characters and fits in the 64.
std::string Format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Sort type entries: entry 0 is type 1, entry k type k + 2.
int SortTypeOfEntry(int entry) {
    // Type 2 has no entry: entries 0, 1 and 4 give types 1, 3 and 6.
    return entry == 0 ? 1 : entry + 2;
}
// The inverse of SortTypeOfEntry: type 1 gives entry 0, type 3 entry 1 and type 6 entry 4. Change
// the two together.
int EntryOfSortType(int type) {
    return type == 1 ? 0 : type - 2;
}

} // namespace

// The controls of one column page, and its sub-pages as groups of controls.
struct SectionStyleSetupDlg::ColumnPage {
    // Chooses the list that Columns returns; the rest of the page logic is shared, apart from the
    // sort column names and the number of value types offered.
    bool additional;
    int listId, filledId, valueTypeId, linkId, linkLabelId, libraryButtonId, libraryId;
    int keyIds[3];
    int integerIds[2];
    int realIds[2];
    ItListBox* list = nullptr;
    TComboBox* valueType = nullptr;
    TComboBox* link = nullptr;
    TEdit* keys[3] = {};
    TEdit* integers[2] = {};
    TEdit* reals[2] = {};
    // Index of the column shown on the page. It starts at 0 even when there are no columns, so
    // each user must test it against the column count before indexing.
    int current = 0;

    // Returns the section's own list, not a copy, so what the Page methods write to a column lands
    // in the section directly.
    PArray<SpcStyleColumn>& Columns(SpcStyleSection& section) const {
        return additional ? section.addColumns : section.columns;
    }
    bool HasEdit(int id) const {
        // Comparing the group's address with keyIds gives its length: three ids for keys, two for
        // integers and reals. Id 775, for instance, is found in the main page's integer group.
        for (const int* group : {keyIds, integerIds, realIds})
            for (int i = 0; i < (group == keyIds ? 3 : 2); ++i)
                if (group[i] == id) return true;
        return false;
    }
};

namespace {

// Values are matched to the ColumnPage fields by position, so the order of the fields must not
// change without this. Find repeats several of these ids as plain numbers, and they have to be
// kept in step.
SectionStyleSetupDlg::ColumnPage MainPage() {
    return {false, 758, 759, 761, 762, 763, 766, 767, {769, 771, 773}, {775, 777}, {779, 781}};
}
// Each id is the main page's id plus 25: list 758 becomes 783, the first key edit 769 becomes 794.
SectionStyleSetupDlg::ColumnPage AdditionalPage() {
    return {true, 783, 784, 786, 787, 788, 791, 792, {794, 796, 798}, {800, 802}, {804, 806}};
}

// Ids for which GetControl finds no control are skipped.
void ShowItems(TDialog& dialog, std::initializer_list<int> ids, bool show) {
    for (int id : ids)
        if (TControl* control = dialog.GetControl(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

} // namespace

// Both section and tuning must be non-null: the section's number is read here and the tuning is
// bound to the subsection list. openingNumber_ keeps the number as it was on entry, for CmOk to
// compare with and restore.
SectionStyleSetupDlg::SectionStyleSetupDlg(TWindow* parent, SpcStyleSection* section, SpcTuningSection* tuning,
                                           const SPArray<SpcStyleSection>& sections, int index, bool divided,
                                           bool* changed)
    : SiDialog(parent, SectionStyleDialogId, StyleModule()), section_(section), tuning_(tuning), sections_(sections),
      index_(index), divided_(divided), changed_(changed), openingNumber_(section->number),
      tabs_(new TTabControl(this, TabsId)), name_(new TEdit(this, NameId, nullptr, 250)),
      number_(new TEdit(this, NumberId, nullptr, 7)),
      reserve_(new ItUpDownEdit(this, ReserveId, ReserveUpDownId, 0, 255)), sortType_(new TComboBox(this, SortTypeId)),
      sortColumn_(new TComboBox(this, SortColumnId)),
      subsections_(*this, SubsectionListId, AddSubsectionId, EditSubsectionId, DeleteSubsectionId),
      pages_{new ColumnPage(MainPage()), new ColumnPage(AdditionalPage())} {
    number_->SetValidator(new TRangeValidator(1, 32767));
    reserve_->LimitText(10);
    reserve_->SetValidator(new TRangeValidator(0, 255));
    for (ColumnPage* page : pages_) {
        // The drawing callback keeps a bare pointer to the page. Pages are allocated one by one
        // and freed only in the destructor, so the pointer holds while the dialog is open.
        page->list = new ItListBox(this, page->listId, [this, page](int row, ListRowDrawing& d) { DrawColumn(*page, row, d); });
        page->valueType = new TComboBox(this, page->valueTypeId);
        page->link = new TComboBox(this, page->linkId);
        for (int i = 0; i < 3; ++i) {
            page->keys[i] = new TEdit(this, page->keyIds[i], nullptr, 7);
            page->keys[i]->SetValidator(new TRangeValidator(0, 100000));
        }
        for (int i = 0; i < 2; ++i) {
            page->integers[i] = new TEdit(this, page->integerIds[i], nullptr, 7);
            page->integers[i]->SetValidator(new TRangeValidator(-2147483647L, 2147483647L));
            page->reals[i] = new TEdit(this, page->realIds[i], nullptr, 9);
            page->reals[i]->SetValidator(new ItLowRangeValidator(-FLT_MAX, FLT_MAX));
        }
    }
    subsections_.Bind(*tuning_, changed_);
}

SectionStyleSetupDlg::~SectionStyleSetupDlg() {
    // Only the pages are freed here; the controls they point to are children of the dialog, which
    // disposes of them as OWL windows do.
    for (ColumnPage* page : pages_) delete page;
}

void SectionStyleSetupDlg::DrawColumn(ColumnPage& page, int row, ListRowDrawing& drawing) {
    const PArray<SpcStyleColumn>& columns = page.Columns(*section_);
    // The cast turns a negative row into a huge number, so this one comparison rejects both ends.
    if (uint32_t(row) >= columns.count) return;
    const SpcStyleColumn& column = *columns[uint32_t(row)];
    drawing.AddText(column.name, 5, 200);
    if (!(column.flags & SpcStyleColumn::Filled)) {
        drawing.AddPicture(IDB_COLUMN_NOT_FILLED, 210, 1);
        return;
    }
    // Reads the button and not section_->fillingMode, because the mode is stored only on OK and
    // the mark has to follow the current choice.
    if (IsTicked(*this, FromStampId) && column.link) drawing.AddPicture(IDB_COLUMN_LINKED, 230, 1);
    drawing.AddText(ValueTypeName(column.valueType), 255, 145);
}

// The count is tested first, so element 0 is read only when it exists.
bool SectionStyleSetupDlg::OnlyNamelessSection() const {
    return sections_.count == 1 && sections_[0]->IsSystem();
}

void SectionStyleSetupDlg::SetupWindow() {
    SiDialog::SetupWindow();
    for (const char* tab : {"&Настройки", "Подраздел&ы", "Колонки", "&Доп. колонки"}) tabs_->Add(tab);
    // Only the edit shows the system label; section_->name stays empty, and CmOk recognises the
    // label again to keep it so.
    const bool systemName = section_->name.empty() && OnlyNamelessSection();
    name_->SetText(systemName ? StyleText(IDS_SYSTEM_SECTION).c_str() : section_->name.c_str());
    name_->EnableWindow(divided_);
    number_->SetText(std::to_string(section_->number).c_str());
    reserve_->SetPos(tuning_->reserveLines);
    ShowOption(*this, section_->fillingMode ? FromStampId : ByHandId, true);
    for (ColumnPage* page : pages_) {
        for (uint32_t i = 0; i < page->Columns(*section_).count; ++i) {
            const char* name = page->Columns(*section_)[i]->name.c_str();
            page->list->AddString(name);
            // Only main columns can be sorted by. They are added in section order, and
            // CmSortColumn relies on the combo index being the index in section_->columns.
            if (!page->additional) sortColumn_->AddString(name);
        }
        page->list->SetSelIndex(0);
        // The main page offers four value types, the additional page only the first three.
        for (unsigned id = IDS_VALUE_TYPES; id < IDS_VALUE_TYPES + (page->additional ? 3u : 4u); ++id)
            page->valueType->AddString(StyleText(id).c_str());
        FillSelectLink(page->link);
    }
    sortColumn_->SetSelIndex(0);
    // The tick follows section_->sortColumn, where 0 means unsorted, and not the Sorted bit in the
    // tuning.
    ShowOption(*this, SortedId, section_->sortColumn != 0);
    ShowOption(*this, NewSheetId, tuning_->flags & SpcTuningSection::NewSheet);
    for (unsigned id = IDS_SORT_TYPES; id < IDS_SORT_TYPES + 5; ++id) sortType_->AddString(StyleText(id).c_str());
    ShowOption(*this, PositionsId, tuning_->flags & SpcTuningSection::Positions);
    ShowOption(*this, GeometryId, tuning_->flags & SpcTuningSection::Geometry);
    ShowOption(*this, SubsectionsOnId, tuning_->flags & SpcTuningSection::Subsections);
    // Has to come after the positions tick is set from the flags, which it overrides. CmOk then
    // stores the cleared box.
    if (PositionsBlocked(*section_)) {
        ShowOption(*this, PositionsId, false);
        EnableItem(*this, PositionsId, false);
    }
    subsections_.Fill(0);
    for (ColumnPage* page : pages_) ShowColumn(*page);
    tabs_->SetSel(0);
    UpdateSortControls();
    // Set last, because filling the edits raises EN_CHANGE: until now PageEdits ignores it and
    // does not read half-filled edits back into the column.
    setupDone_ = true;
}

// Loads the page's controls from the current column and shows only the group of edits that fits
// its value type. Handlers call it after changing the column, the row or the filling mode.
void SectionStyleSetupDlg::ShowColumn(ColumnPage& page) {
    PArray<SpcStyleColumn>& columns = page.Columns(*section_);
    const bool any = page.current >= 0 && uint32_t(page.current) < columns.count;
    for (int id : {page.listId, page.valueTypeId, page.filledId, page.linkId, page.linkLabelId}) EnableItem(*this, id, any);
    std::vector<int> recordIds{page.libraryButtonId, page.libraryId, page.keyIds[0], page.keyIds[1], page.keyIds[2]};
    auto showGroup = [&](const std::vector<int>& ids, bool show) {
        for (int id : ids)
            if (TControl* control = GetControl(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
    };
    // With no column to show, the edits get zeros and the method ends before anything is indexed;
    // the main controls were disabled above.
    if (!any) {
        for (TEdit* edit : page.keys) edit->SetText("0");
        for (TEdit* edit : page.integers) edit->SetText("0");
        for (TEdit* edit : page.reals) edit->SetText("0.000");
        return;
    }
    SpcStyleColumn& column = *columns[uint32_t(page.current)];
    page.valueType->SetSelIndex(ValueTypeIndex(column.valueType));
    const bool filled = column.flags & SpcStyleColumn::Filled;
    ShowOption(*this, page.filledId, filled);
    ShowItems(*this, {page.valueTypeId, page.linkId, page.linkLabelId}, filled);
    // At most one of the three groups is visible, as each needs a different value type. A column
    // that is not filled hides them all, along with the value type and link controls.
    showGroup({page.integerIds[0], page.integerIds[1]}, filled && column.valueType == svt_Integer);
    showGroup({page.realIds[0], page.realIds[1]}, filled && column.valueType == svt_Real);
    showGroup(recordIds, filled && column.valueType == svt_Record);
    for (int i = 0; i < 3; ++i) page.keys[i]->SetText(std::to_string(column.keys[i]).c_str());
    if (filled && column.valueType == svt_Integer) {
        // Limits beyond the integer range are corrected in the column itself, not just on screen:
        // a minimum of -1e10 becomes -2147483647 and counts as a change.
        const double low = std::clamp(column.minimum, -IntegerLimit, IntegerLimit);
        const double high = std::clamp(column.maximum, -IntegerLimit, IntegerLimit);
        if (low != column.minimum || high != column.maximum) column.minimum = low, column.maximum = high, Changed();
    }
    // Clamped again because this runs for every value type, and a real column's limits may be too
    // large for a 32-bit long, where the conversion would be undefined. The conversion drops
    // fractions: 2.7 is shown as 2.
    page.integers[0]->SetText(std::to_string(long(std::clamp(column.minimum, -IntegerLimit, IntegerLimit))).c_str());
    page.integers[1]->SetText(std::to_string(long(std::clamp(column.maximum, -IntegerLimit, IntegerLimit))).c_str());
    page.reals[0]->SetText(Format("%.3f", column.minimum).c_str());
    page.reals[1]->SetText(Format("%.3f", column.maximum).c_str());
    if (TControl* library = GetControl(page.libraryId)) library->SetWindowText(CompressPath(column.attrLibrary).c_str());
    const bool fromStamp = IsTicked(*this, FromStampId);
    // When filling by hand, the combo shows link 0 and is disabled, but column.link is kept, so
    // switching back to the title block shows it again.
    SetSelectLink(page.link, fromStamp ? column.link : 0);
    EnableItem(*this, page.linkId, fromStamp);
    EnableItem(*this, page.linkLabelId, fromStamp);
}

bool SectionStyleSetupDlg::Find(TEventInfo& info) {
    using namespace velmar::owl;
    // The numbers 758 to 766 and 783 to 791 are ids from MainPage and AdditionalPage. The first
    // set leads to the handlers for pages_[0], the second to those for pages_[1].
    static const TResponseTable<SectionStyleSetupDlg> table{
        EvCommand(IDOK, &SectionStyleSetupDlg::CmOk),
        EvChildNotify(SortColumnId, CBN_SELCHANGE, &SectionStyleSetupDlg::CmSortColumn),
        EvChildNotify(SortTypeId, CBN_SELCHANGE, &SectionStyleSetupDlg::CmSortType),
        EvCommand(SortedId, &SectionStyleSetupDlg::CmSortOn),
        EvCommand(NewSheetId, &SectionStyleSetupDlg::CmNewSheet),
        EvCommand(SubsectionsOnId, &SectionStyleSetupDlg::CmSubsectionsOn),
        EvCommand(AddSubsectionId, &SectionStyleSetupDlg::CmAddSubsection),
        EvCommand(EditSubsectionId, &SectionStyleSetupDlg::CmEditSubsection),
        EvCommand(DeleteSubsectionId, &SectionStyleSetupDlg::CmDeleteSubsection),
        EvChildNotify(SubsectionListId, LBN_DBLCLK, &SectionStyleSetupDlg::CmEditSubsection),
        EvChildNotify(758, LBN_SELCHANGE, &SectionStyleSetupDlg::CmRow),
        EvChildNotify(761, CBN_SELCHANGE, &SectionStyleSetupDlg::CmValueType),
        EvChildNotify(762, CBN_SELCHANGE, &SectionStyleSetupDlg::CmLink),
        EvCommand(766, &SectionStyleSetupDlg::CmLibrary),
        EvCommand(759, &SectionStyleSetupDlg::CmFilled),
        EvChildNotify(783, LBN_SELCHANGE, &SectionStyleSetupDlg::CmAddRow),
        EvChildNotify(786, CBN_SELCHANGE, &SectionStyleSetupDlg::CmAddValueType),
        EvChildNotify(787, CBN_SELCHANGE, &SectionStyleSetupDlg::CmAddLink),
        EvCommand(791, &SectionStyleSetupDlg::CmAddLibrary),
        EvCommand(784, &SectionStyleSetupDlg::CmAddFilled),
        EvCommand(ByHandId, &SectionStyleSetupDlg::CmFillingMode),
        EvCommand(FromStampId, &SectionStyleSetupDlg::CmFillingMode),
        EvNotify(TabsId, TCN_SELCHANGE, &SectionStyleSetupDlg::TabControlSelectionProcessing),
    };
    if (table.Find(*this, info)) return true;
    // What is typed into a key or limit edit is stored as it stands, when it is acceptable.
    if (info.Msg == WM_COMMAND && info.Code == int(EN_CHANGE))
        for (ColumnPage* page : pages_)
            if (page->HasEdit(int(info.Id))) {
                // The response is filled in by hand, so one handler serves all seven edits of a
                // page without a table entry for each. The page is captured because the handler's
                // arguments do not tell which page the edit is on.
                info.Object = this;
                info.Handler = [this, page](WPARAM, LPARAM) { return PageEdits(*page), LRESULT(0); };
                return true;
            }
    return SiDialog::Find(info);
}

LRESULT SectionStyleSetupDlg::TabControlSelectionProcessing(NMHDR&) {
    if (!setupDone_) {
        tabs_->SetSel(0);
        return 0;
    }
    // Tabs 2 and 3 are the column tabs, in the order SetupWindow adds them. Reloading on entry
    // sets again which groups are visible for the current column.
    if (tabs_->GetSel() == 2) ShowColumn(*pages_[0]);
    if (tabs_->GetSel() == 3) ShowColumn(*pages_[1]);
    return 0;
}

void SectionStyleSetupDlg::UpdateSortControls() {
    const bool sorted = section_->sortColumn != 0;
    for (int id : {SortLabels[0], SortLabels[1], SortTypeId, SortColumnId}) EnableItem(*this, id, sorted);
    // Index -1 clears both combos, so no stale choice is shown while sorting is off.
    if (!sorted) {
        sortColumn_->SetSelIndex(-1);
        sortType_->SetSelIndex(-1);
        return;
    }
    int position = 0, type = 0;
    section_->_GetNumSort(position, type);
    // The position counts from 1 and the combo from 0: position 3 selects entry 2, and position 0
    // selects nothing.
    sortColumn_->SetSelIndex(position - 1);
    sortType_->SetSelIndex(EntryOfSortType(type));
}

void SectionStyleSetupDlg::CmSortOn() {
    if (IsTicked(*this, SortedId)) {
        // A sort column already chosen is kept; otherwise sorting starts with the first column and
        // type 1.
        if (section_->sortColumn == 0 && section_->columns.count > 0) {
            section_->sortColumn = section_->columns[0]->SortKey();
            section_->sortType = 1;
        }
        tuning_->flags |= SpcTuningSection::Sorted;
    } else {
        // The choice is forgotten, not just disabled: ticking the box again starts from the first
        // column.
        section_->sortColumn = 0;
        section_->sortType = 0;
        tuning_->flags &= std::uint8_t(~SpcTuningSection::Sorted);
    }
    Changed();
    UpdateSortControls();
}

void SectionStyleSetupDlg::CmSortColumn() {
    const int index = sortColumn_->GetSelIndex();
    if (index < 0 || uint32_t(index) >= section_->columns.count) return;
    // What is stored is the column's sort key, not its index in the combo.
    section_->sortColumn = section_->columns[uint32_t(index)]->SortKey();
    Changed();
}

void SectionStyleSetupDlg::CmSortType() {
    if (sortType_->GetSelIndex() < 0) return;
    // The five entries give types 1, 3, 4, 5 and 6, so the value fits in a byte.
    section_->sortType = std::uint8_t(SortTypeOfEntry(sortType_->GetSelIndex()));
    Changed();
}

void SectionStyleSetupDlg::CmNewSheet() {
    StoreOption(*this, NewSheetId, tuning_->flags, SpcTuningSection::NewSheet);
    Changed();
}

void SectionStyleSetupDlg::CmSubsectionsOn() {
    StoreOption(*this, SubsectionsOnId, tuning_->flags, SpcTuningSection::Subsections);
    subsections_.Fill(0);
    Changed();
}

// Only refreshes the pages, whose link controls depend on the chosen button. The mode itself goes
// into the section in CmOk.
void SectionStyleSetupDlg::CmFillingMode() {
    for (ColumnPage* page : pages_) ShowColumn(*page);
}

void SectionStyleSetupDlg::PageRow(ColumnPage& page) {
    PArray<SpcStyleColumn>& columns = page.Columns(*section_);
    if (page.current >= 0 && uint32_t(page.current) < columns.count) {
        const SpcStyleColumn& current = *columns[uint32_t(page.current)];
        // A record column cannot be left without a library. page.current still holds the old row
        // here, so the list selection is put back to it and the page stays as it was.
        if (current.valueType == svt_Record && current.attrLibrary.empty()) {
            page.list->SetSelIndex(page.current);
            ErrorSPC(IDS_NEED_ATTR_LIBRARY);
            return;
        }
    }
    page.current = page.list->GetSelIndex();
    ShowColumn(page);
}

void SectionStyleSetupDlg::PageFilled(ColumnPage& page) {
    PArray<SpcStyleColumn>& columns = page.Columns(*section_);
    if (page.current < 0 || uint32_t(page.current) >= columns.count) return;
    StoreOption(*this, page.filledId, columns[uint32_t(page.current)]->flags, SpcStyleColumn::Filled);
    // The reload is needed because the filled bit decides which controls are visible.
    ShowColumn(page);
    Changed();
}

void SectionStyleSetupDlg::PageValueType(ColumnPage& page) {
    PArray<SpcStyleColumn>& columns = page.Columns(*section_);
    if (page.current < 0 || uint32_t(page.current) >= columns.count) return;
    SpcStyleColumn& column = *columns[uint32_t(page.current)];
    const int chosen = ValueTypeOfIndex(page.valueType->GetSelIndex());
    // Has to come before the record test: choosing record again on the column that already has it
    // would otherwise be refused as a second one.
    if (chosen == column.valueType) return;
    // The test covers the page's own list, so the columns and the additional columns are checked
    // separately. On refusal the combo returns to the type still stored.
    if (chosen == svt_Record && section_->HasSectionAttribyte(page.additional)) {
        ErrorSPC(IDS_ONE_RECORD_COLUMN);
        page.valueType->SetSelIndex(ValueTypeIndex(column.valueType));
        return;
    }
    column.valueType = std::uint8_t(chosen);
    ShowColumn(page);
    Changed();
}

void SectionStyleSetupDlg::PageLink(ColumnPage& page) {
    PArray<SpcStyleColumn>& columns = page.Columns(*section_);
    if (page.current < 0 || uint32_t(page.current) >= columns.count) return;
    columns[uint32_t(page.current)]->link = GetSelectLink(page.link);
    Changed();
}

void SectionStyleSetupDlg::PageLibrary(ColumnPage& page) {
    PArray<SpcStyleColumn>& columns = page.Columns(*section_);
    if (page.current < 0 || uint32_t(page.current) >= columns.count) return;
    SpcStyleColumn& column = *columns[uint32_t(page.current)];
    const std::string chosen = FindLibAttr(column.attrLibrary, this);
    // An empty result means nothing was chosen, and the stored library stays.
    if (chosen.empty()) return;
    column.attrLibrary = chosen;
    ShowColumn(page);
    Changed();
}

// Runs at each keystroke, so validity is asked without a message and unacceptable text is passed
// over. Typing 200000 into a key edit, whose limit is 100000, leaves the 20000 stored one
// keystroke earlier.
void SectionStyleSetupDlg::PageEdits(ColumnPage& page) {
    PArray<SpcStyleColumn>& columns = page.Columns(*section_);
    if (!setupDone_ || page.current < 0 || uint32_t(page.current) >= columns.count) return;
    SpcStyleColumn& column = *columns[uint32_t(page.current)];
    for (int i = 0; i < 3; ++i)
        if (page.keys[i]->IsWindowVisible() && page.keys[i]->IsValid())
            column.keys[i] = int(std::atol(page.keys[i]->GetText().c_str()));
    // The integer and real edits feed the same minimum and maximum, so the value type decides
    // which pair is read; for other types the limits are left alone.
    TEdit* const* limits = column.valueType == svt_Integer ? page.integers : page.reals;
    if (column.valueType == svt_Integer || column.valueType == svt_Real) {
        if (limits[0]->IsValid()) column.minimum = std::atof(limits[0]->GetText().c_str());
        if (limits[1]->IsValid()) column.maximum = std::atof(limits[1]->GetText().c_str());
    }
    Changed();
}

// Runs all checks first, from the reserve lines to number and name, and leaves the dialog open at
// the first failure. Only then are the remaining fields written and the dialog closed.
void SectionStyleSetupDlg::CmOk() {
    if (!reserve_->IsValid(true)) return reserve_->SetFocus();
    for (ColumnPage* page : pages_) {
        PArray<SpcStyleColumn>& columns = page->Columns(*section_);
        // Only each page's current column is tested, and only if it is a record; PageRow refuses
        // to leave a record column that has no library.
        if (page->current < 0 || uint32_t(page->current) >= columns.count) continue;
        const SpcStyleColumn& column = *columns[uint32_t(page->current)];
        if (column.valueType != svt_Record) continue;
        for (TEdit* key : page->keys)
            if (key->IsWindowVisible() && !key->IsValid(true)) return key->SetFocus();
        if (column.attrLibrary.empty()) {
            ErrorSPC(IDS_NEED_ATTR_LIBRARY);
            if (TControl* button = GetControl(page->libraryButtonId)) button->SetFocus();
            return;
        }
    }
    // The other edits' validators (the number among them) report themselves.
    if (!CanClose()) return;
    const std::string name = name_->GetText();
    if (name.empty()) return ErrorSPC(IDS_ENTER_SECTION_NAME);
    // If the lone nameless section still shows the system label, ignoring case, its name stays
    // empty and the label is not stored as a real name.
    const bool keepsSystemName = section_->name.empty() && OnlyNamelessSection() &&
                                 strcasecmp(name.c_str(), StyleText(IDS_SYSTEM_SECTION).c_str()) == 0;
    const std::string newName = keepsSystemName ? section_->name : name;
    // The number is tried on the section itself, which the sorted search compares, and put back
    // at once: nothing is written before every field is accepted.
    const auto number = std::uint16_t(std::atol(number_->GetText().c_str()));
    const auto kept = section_->number;
    section_->number = number;
    // An unchanged number skips the search, since the list still holds this section's own entry
    // under it. Opening with 5 and typing 7 searches for 7, and a result of 0 or more means it is
    // taken.
    const bool numberUsed = number != openingNumber_ && sections_.FindSorted(section_) >= 0;
    section_->number = kept;
    if (numberUsed) {
        number_->SetText(std::to_string(openingNumber_).c_str());
        return ErrorSPC(IDS_SECTION_NUMBER_USED);
    }
    // The section's own entry at index_ is passed over, so keeping the name is not reported as a
    // duplicate. The comparison is exact, including case.
    for (uint32_t i = 0; i < sections_.count; ++i)
        if (int(i) != index_ && sections_[i]->name == newName) return ErrorSPC(IDS_SECTION_NAME_USED);
    section_->name = newName;
    section_->number = number;
    // The tuning section carries the same number as its style section, so both are set together.
    tuning_->number = section_->number;
    const auto reserve = std::uint8_t(std::strtol(reserve_->GetText().c_str(), nullptr, 10));
    if (reserve != tuning_->reserveLines) tuning_->reserveLines = reserve, Changed();
    if (StoreOption(*this, PositionsId, tuning_->flags, SpcTuningSection::Positions)) Changed();
    if (StoreOption(*this, GeometryId, tuning_->flags, SpcTuningSection::Geometry)) Changed();
    const auto filling = std::uint8_t(IsTicked(*this, FromStampId) ? 1 : 0);
    if (filling != section_->fillingMode) section_->fillingMode = filling, Changed();
    // Reads the bit CmSubsectionsOn has already stored. Until OK, unticking the box does not empty
    // the list.
    if (!(tuning_->flags & SpcTuningSection::Subsections)) tuning_->subsections.Flush(DeleteIfOwned);
    TDialog::CmOk();
}

// The dialog works through these pointers and the sections reference, so they must stay valid
// until it returns. On false the section and tuning may already hold edits and should be
// discarded.
bool RunSectionStyleSetupDlg(TWindow* parent, SpcStyleSection* section, SpcTuningSection* tuning,
                             const SPArray<SpcStyleSection>& sections, int index, bool divided, bool* changed) {
    SectionStyleSetupDlg dialog(parent, section, tuning, sections, index, divided, changed);
    return dialog.Execute() == IDOK;
}
