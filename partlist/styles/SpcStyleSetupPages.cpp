// The columns, additional columns and sections pages of the parts-list style dialog.
#include "partlist/styles/SpcStyleSetupDlg.h"

#include "hostapi/platform/MessageBox.h"
#include "hostapi/styles/StyleServices.h"
#include "partlist/documents/SpcResources.h"
#include "partlist/styles/SectionStyleSetupDlg.h"
#include "partlist/styles/SpcColumnDlg.h"
#include "partlist/styles/StyleResources.h"

#include <algorithm>
#include <memory>

namespace {

// The column pages below also use plain numbers for some of these controls, such as 630 in
// ColumnsItemChanged and 629 to 636 in UpdateColumnButtons. An id has to stay the same in both
// places.
constexpr int ColumnsList = 630, AdditionalList = 637, SectionsList = 622, DividedId = 617, HeadingsShownId = 618,
              FontFromLayoutId = 619, HeadingMenuId = 620, ObjectFontId = 621, AddSectionId = 623,
              EditSectionId = 616, DeleteSectionId = 624;
// HeadingsBit is tested in options[0] of the tuning style and OwnFontBit in options[2], so the two
// masks must not be exchanged.
constexpr std::uint8_t HeadingsBit = 0x08, OwnFontBit = 0x02;

// A row of the constant table of default columns: the title-block key and the column it makes.
struct DefaultColumn {
    // The key is computed from a title-block code in CmDefaultColumns. The type also indexes the
    // counters of CountColumns, so it has to stay within 1 to 16.
    int key, type;
    unsigned nameText;
    int valueType;
    double minimum, maximum;
    unsigned link;
};
// The last row (key 0) stands for every key not listed.
constexpr DefaultColumn defaultColumns[] = {
    {11, 1, 485, 8, -1000000, 1000000, 32}, {12, 2, 486, 8, -1000000, 1000000, 0},
    {13, 3, 487, 5, 1, 1000000, 0},         {14, 4, 488, 8, -1000000, 1000000, 2},
    {21, 4, 488, 8, -1000000, 1000000, 0},  {22, 4, 488, 8, -1000000, 1000000, 0},
    {15, 5, 489, 8, -1000000, 1000000, 1},  {16, 6, 490, 5, 1, 1000000, 0},
    {31, 6, 490, 5, 1, 1000000, 0},         {32, 6, 490, 5, 1, 1000000, 0},
    {33, 6, 490, 5, 1, 1000000, 0},         {34, 6, 490, 5, 1, 1000000, 0},
    {35, 6, 490, 5, 1, 1000000, 0},         {36, 6, 490, 5, 1, 1000000, 0},
    {37, 6, 490, 5, 1, 1000000, 0},         {38, 6, 490, 5, 1, 1000000, 0},
    {39, 6, 490, 5, 1, 1000000, 0},         {18, 9, 493, 8, -1000000, 1000000, 3},
    {19, 8, 492, 7, 0.0000001, 1000000, 5}, {20, 11, 495, 8, -1000000, 1000000, 0},
    {40, 13, 497, 8, -1000000, 1000000, 50}, {41, 14, 498, 8, -1000000, 1000000, 51},
    {42, 15, 499, 8, -1000000, 1000000, 52}, {43, 16, 500, 8, -1000000, 1000000, 53},
    {23, 12, 496, 8, -1000000, 1000000, 0}, {17, 7, 491, 8, -1000000, 1000000, 0},
    {0, 10, 494, 8, -1000000, 1000000, 0},
};

// Searches linearly and falls back to the last row, so the row with key 0 must remain at the end.
// CmAddAdditional asks for key 0 on purpose to get the defaults of a user column.
const DefaultColumn& DefaultColumnOf(int key) {
    for (const DefaultColumn& row : defaultColumns)
        if (row.key == key) return row;
    return defaultColumns[std::size(defaultColumns) - 1];
}

std::string PlusMinus(bool on) {
    return StyleText(on ? IDS_PLUS : IDS_MINUS);
}

// The parts-list table codes of the title block that a layout of the library carries; false when
// the layout, its title block or the table is missing.
bool StampTableCodes(const std::string& library, double layout, std::vector<int>& codes) {
    std::vector<StyleFileEntry> entries;
    std::vector<TeStamp> stamps;
    if (!ReadStyleLibrary(library, LayoutLibraryKind, entries) || !ReadStampDefinitions(library, LayoutLibraryKind, stamps))
        return false;
    // The numbers are doubles compared for exact equality, so the caller has to pass a stored
    // layout number and not a recalculated one.
    const auto sheet = std::find_if(entries.begin(), entries.end(), [&](const StyleFileEntry& e) { return e.number == layout; });
    if (sheet == entries.end() || sheet->stamp < 0) return false;
    const auto stamp = std::find_if(stamps.begin(), stamps.end(), [&](const TeStamp& s) { return s.number == sheet->stamp; });
    if (stamp == stamps.end() || stamp->GetNumTableForSpc() == -1) return false;
    codes = stamp->codes;
    return true;
}

} // namespace

void SpcStyleSetupDlg::MakeColumnHeaders() {
    const struct {
        unsigned text;
        int width;
    } headers[] = {{IDS_HEADER_NAME, 110}, {IDS_HEADER_TYPE, 110}, {IDS_HEADER_DATA, 80},
                   {IDS_HEADER_LINK, 40},  {IDS_HEADER_MODEL, 40}, {IDS_HEADER_HEADINGS, 40}};
    for (TListWindow* list : {columns_, additional_}) {
        // The additional columns get five headers, without the headings mark. FillColumns writes
        // cell 5 for the main list only, to match.
        const int count = list == columns_ ? 6 : 5;
        for (int i = 0; i < count; ++i) list->InsertColumn(i, StyleText(headers[i].text).c_str(), headers[i].width);
    }
}

// Rebuilds the whole list from the style, so list rows and array indexes agree; the edit, delete
// and move commands rely on that. main selects the array and the sixth cell, and has to match the
// list passed.
void SpcStyleSetupDlg::FillColumns(TListWindow* list, bool main, int row) {
    const PArray<SpcStyleColumn>& columns = main ? style_.columns : style_.addColumns;
    list->DeleteAllItems();
    for (uint32_t i = 0; i < columns.count; ++i) {
        const SpcStyleColumn& c = *columns[i];
        const int item = list->InsertItem(c.name.c_str());
        // Shows the type name followed by the column's number within that type, for instance a
        // name with [2] for the second one.
        list->SetItemText(item, 1, (ColumnTypeName(c.type) + "[" + std::to_string(c.number) + "]").c_str());
        list->SetItemText(item, 2, ValueTypeName(c.valueType).c_str());
        list->SetItemText(item, 3, PlusMinus(c.link != 0).c_str());
        list->SetItemText(item, 4, PlusMinus(c.flags & SpcStyleColumn::UseInModel).c_str());
        if (main) list->SetItemText(item, 5, PlusMinus(c.flags & SpcStyleColumn::Headings).c_str());
    }
    // Every row shows the plain picture but the chosen one.
    (list == columns_ ? markedColumn_ : markedAdditional_) = -1;
    // A row beyond the end clears the selection: row 0 in an empty list fails 0 < 0 and becomes
    // -1. The marked row was reset just before, because MarkSelectedRow returns early when the
    // selected index equals the remembered one, and the new row would then get no picture.
    list->SetSel(row < list->GetItemCount() ? row : -1);
    MarkSelectedRow(list);
    UpdateColumnButtons();
}

void SpcStyleSetupDlg::MarkSelectedRow(TListWindow* list) {
    int& marked = list == columns_ ? markedColumn_ : markedAdditional_;
    const int selected = list->GetSelIndex();
    // When nothing is selected the picture stays on the last marked row, so the current row
    // remains visible while the selection is briefly empty.
    if (selected < 0 || selected == marked) return;
    list->SetItemImage(marked, RowImagePlain);
    list->SetItemImage(selected, RowImageCurrent);
    marked = selected;
}

void SpcStyleSetupDlg::UpdateColumnButtons() {
    EnableItem(*this, 629, columns_->GetItemCount() > 0);
    const int rows = additional_->GetItemCount();
    const int selected = additional_->GetSelIndex();
    EnableItem(*this, 633, rows > 0);
    EnableItem(*this, 634, rows > 0);
    // 635 needs a row above the selected one and 636 a row below it. With three rows, selecting
    // row 0 enables only 636, row 2 only 635, row 1 both, and no selection neither.
    EnableItem(*this, 635, selected > 0);
    EnableItem(*this, 636, selected >= 0 && selected < rows - 1);
}

LRESULT SpcStyleSetupDlg::ColumnsItemChanged(NMHDR& header) {
    // Both lists share this handler, so the sender's id decides which list has its picture moved.
    MarkSelectedRow(header.idFrom == 630 ? columns_ : additional_);
    UpdateColumnButtons();
    return 0;
}

LRESULT SpcStyleSetupDlg::ColumnClick(NMHDR&) {
    Invalidate();
    return 0;
}

LRESULT SpcStyleSetupDlg::ColumnsDoubleClick(NMHDR&) {
    CmEditColumn();
    return 0;
}

LRESULT SpcStyleSetupDlg::AdditionalDoubleClick(NMHDR&) {
    CmEditAdditional();
    return 0;
}

// Finds the highest number in use for each column type across the main and additional columns, so
// that the next number is the counter plus one. Gaps are not reused: numbers 1 and 3 give 4.
void SpcStyleSetupDlg::CountColumns(int (&counters)[17]) const {
    std::fill(std::begin(counters), std::end(counters), 0);
    // Quantity columns are numbered from 0, the other types from 1. Starting at -1 makes the first
    // increment yield 0.
    counters[sct_Quantity] = -1;
    for (const PArray<SpcStyleColumn>* list : {&style_.columns, &style_.addColumns})
        for (uint32_t i = 0; i < list->count; ++i) {
            const SpcStyleColumn& c = *(*list)[i];
            // The array has 17 places so that types 1 to 16 index it directly; a type outside that
            // range is skipped and not written out of bounds.
            if (c.type >= 1 && c.type <= 16) counters[c.type] = std::max(counters[c.type], int(c.number));
        }
}

// Passes a change in the style's columns on to the sections, which hold their own column arrays.
// position counts from 1, and callers pass null for column after a removal. With section_ set,
// only that section is told; otherwise the style handles its sections.
void SpcStyleSetupDlg::AnnounceColumn(int position, const SpcStyleColumn* column, bool additional) {
    if (section_)
        section_->CheckSection(position, column, additional);
    else
        style_.CheckArrSections(position, column, additional);
}

// Replaces the main columns with ones derived from the title-block table of the selected
// first-sheet layout. The additional columns are kept, and their numbers are taken into account
// when the new ones are numbered.
void SpcStyleSetupDlg::CmDefaultColumns() {
    if (firstLayout_->GetSelIndex() < 0) return;
    if (style_.columns.count > 0 &&
        SysMessageBoxIdRes(IDS_DELETE_ALL_COLUMNS, StyleModule(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    std::vector<int> codes;
    const double layout = firstNumbers_[uint32_t(firstLayout_->GetSelIndex())];
    // The codes are read before anything is deleted, so a layout without a usable table leaves the
    // present columns untouched.
    if (!StampTableCodes(style_.firstLibrary, layout, codes)) return;
    while (style_.columns.count > 0) {
        style_.columns.RemoveAt(0, DeleteItem);
        // The first column is removed each time, so the announced position stays 1. Announcing
        // after each removal keeps the sections' arrays in step with the shrinking list.
        AnnounceColumn(1, nullptr, false);
    }
    int counters[17];
    // Counted after the deletion, so only the additional columns still contribute numbers.
    CountColumns(counters);
    for (int code : codes) {
        // The key joins the thousands of the code with its last digit and drops the two digits
        // between. Code 4003 gives 3 + 10 * 4 = 43, a column of type 16; code 9005 gives 95, which
        // is not listed and falls back to type 10.
        const DefaultColumn& row = DefaultColumnOf(code % 10 + 10 * (code / 1000));
        const int number = ++counters[row.type];
        auto* column = new SpcStyleColumn(StyleText(row.nameText).c_str(), row.type, number, row.valueType);
        column->minimum = row.minimum;
        column->maximum = row.maximum;
        column->link = row.link;
        column->flags = SpcStyleColumn::Filled;
        // Only the name column numbered 1 carries the headings. If an additional column already
        // uses name number 1, the first one made here gets 2 and no headings flag.
        if (row.type == sct_Name && number == 1) column->flags |= SpcStyleColumn::Headings;
        style_.columns.Add(column);
        // The column has just been appended, so the new count is its position counted from 1.
        AnnounceColumn(int(style_.columns.count), column, false);
    }
    if (style_.columns.count == 0) return;
    Modified();
    // The number of executions follows the number of quantity columns, and the edit field is set
    // to the same value so that dialog and tuning style agree.
    tuning_->executions = std::uint8_t(std::count_if(style_.columns.items, style_.columns.items + style_.columns.count,
                                                     [](const SpcStyleColumn* c) { return c->type == sct_Quantity; }));
    executions_->SetPos(tuning_->executions);
    FillColumns(columns_, true, 0);
}

void SpcStyleSetupDlg::CmEditColumn() {
    const int index = columns_->GetSelIndex();
    if (index < 0 || uint32_t(index) >= style_.columns.count) {
        ErrorSPC(IDS_COLUMNS_EMPTY);
        return;
    }
    // The dialog edits a copy, so cancelling leaves the style's column as it was.
    SpcStyleColumn copy(*style_.columns[uint32_t(index)]);
    std::unique_ptr<SpcColumnDlg> dialog(
        CreateSpcColumnDlg(this, &copy, &style_.columns, &style_.addColumns, index, true, false));
    if (dialog->Execute() == IDOK) {
        style_.columns[uint32_t(index)]->Assign(copy);
        // Each section has its own column objects, so the edited values are assigned again at the
        // same index. The headings flag is then copied for every shared position, not just the
        // edited one, while the other flags of a section's columns are kept.
        for (uint32_t s = 0; s < style_.sections.count; ++s) {
            PArray<SpcStyleColumn>& own = style_.sections[s]->columns;
            if (uint32_t(index) < own.count) own[uint32_t(index)]->Assign(copy);
            for (uint32_t i = 0; i < own.count && i < style_.columns.count; ++i)
                own[i]->flags = std::uint8_t((own[i]->flags & ~SpcStyleColumn::Headings) |
                                             (style_.columns[i]->flags & SpcStyleColumn::Headings));
        }
        FillColumns(columns_, true, index);
        Modified();
    }
    columns_->SetFocus();
}

void SpcStyleSetupDlg::CmAddAdditional() {
    int counters[17];
    // The new column takes the next free user number over both lists, since main and additional
    // columns share the numbering.
    CountColumns(counters);
    const DefaultColumn& row = DefaultColumnOf(0);
    auto column = std::make_unique<SpcStyleColumn>(StyleText(row.nameText).c_str(), sct_User, counters[sct_User] + 1,
                                                   svt_String);
    column->minimum = row.minimum;
    column->maximum = row.maximum;
    column->flags = SpcStyleColumn::Filled;
    const int selected = additional_->GetSelIndex();
    std::unique_ptr<SpcColumnDlg> dialog(CreateSpcColumnDlg(this, column.get(), &style_.columns, &style_.addColumns,
                                                            selected, false, true));
    if (dialog->Execute() != IDOK) return;
    // Inserts behind the selected row, or at the front when none is selected. With row 1 of three
    // selected the column goes to index 2; with the last row selected it is appended.
    const uint32_t at = selected < 0 ? 0 : std::min(uint32_t(selected) + 1, style_.addColumns.count);
    // Until this point the unique_ptr deletes the column on cancel. It is released because the
    // style's array takes it over.
    SpcStyleColumn* added = column.release();
    style_.addColumns.InsertAt(at, added);
    // at is an index from 0, while the sections are told a position from 1.
    if (style_.sections.count > 0) style_.CheckArrSections(int(at) + 1, added, true);
    Modified();
    FillColumns(additional_, false, int(at));
}

void SpcStyleSetupDlg::CmEditAdditional() {
    const int index = additional_->GetSelIndex();
    if (index < 0 || uint32_t(index) >= style_.addColumns.count) {
        ErrorSPC(IDS_COLUMNS_EMPTY);
        return;
    }
    SpcStyleColumn copy(*style_.addColumns[uint32_t(index)]);
    std::unique_ptr<SpcColumnDlg> dialog(
        CreateSpcColumnDlg(this, &copy, &style_.columns, &style_.addColumns, index, false, true));
    if (dialog->Execute() == IDOK) {
        style_.addColumns[uint32_t(index)]->Assign(copy);
        // The sections keep separate copies of the additional columns too. The bounds check skips
        // a section whose array is shorter than the style's.
        for (uint32_t s = 0; s < style_.sections.count; ++s) {
            PArray<SpcStyleColumn>& own = style_.sections[s]->addColumns;
            if (uint32_t(index) < own.count) own[uint32_t(index)]->Assign(copy);
        }
        FillColumns(additional_, false, index);
        Modified();
    }
    additional_->SetFocus();
}

void SpcStyleSetupDlg::CmDeleteAdditional() {
    const int index = additional_->GetSelIndex();
    if (index < 0 || uint32_t(index) >= style_.addColumns.count) {
        ErrorSPC(IDS_COLUMNS_EMPTY);
        return;
    }
    if (!YesNoSPC(IDS_DELETE_COLUMN, "")) return;
    style_.addColumns.RemoveAt(uint32_t(index), DeleteItem);
    // Called after the removal, with the position counted from 1 and null in place of a column.
    style_.CheckArrSections(index + 1, nullptr, true);
    // Selects the row that moved up into the gap, or the previous one if the last was deleted.
    // Deleting the sole row gives -1, which clears the selection.
    FillColumns(additional_, false, uint32_t(index) < style_.addColumns.count ? index : index - 1);
}

// step is -1 for up and 1 for down. A move past either end, or without a selection, does nothing.
void SpcStyleSetupDlg::MoveAdditional(int step) {
    const int index = additional_->GetSelIndex();
    const int other = index + step;
    if (index < 0 || other < 0 || uint32_t(other) >= style_.addColumns.count) return;
    // Only the pointers change places, so no column is copied or deleted.
    std::swap(style_.addColumns.items[index], style_.addColumns.items[other]);
    // The sections are given the upper index of the pair: moving row 2 up and moving row 1 down
    // both pass 1, since both swap the same two rows.
    style_.UpDnAddColumn(std::min(index, other));
    Modified();
    FillColumns(additional_, false, other);
}

// Guarantees at least one section, which the undivided mode needs because it works on sections[0].
// An empty style gets an unnamed section 1 with the style's columns, and the tuning sections are
// replaced by a single matching one.
void SpcStyleSetupDlg::EnsureSystemSection() {
    if (style_.sections.count == 0) {
        auto* section = new SpcStyleSection("", 1);
        section->AssignArrColumn(style_.columns, style_.addColumns);
        uint32_t index = 0;
        style_.sections.AddSorted(section, index);
        tuning_->sections.Flush(DeleteIfOwned);
        tuning_->sections.AddSorted(new SpcTuningSection(1), index);
    }
    style_.PairTuningSections(*tuning_);
    // In an undivided style section_ and tuningSection_ point to the first entries of the two
    // lists. They do not own them, and null means that the commands work on the selected row
    // instead.
    if (!style_.IsDivided()) section_ = style_.sections[0], tuningSection_ = tuning_->sections[0];
}

bool SpcStyleSetupDlg::OnlySystemSection() const {
    return style_.sections.count == 1 && style_.sections[0]->IsSystem();
}

// Lists the sections in the order of style_.sections, so a row number is also a section index. An
// undivided style leaves the list empty.
void SpcStyleSetupDlg::FillSections(int row) {
    sections_->ClearList();
    if (style_.IsDivided()) {
        for (uint32_t i = 0; i < style_.sections.count; ++i) {
            const SpcStyleSection& s = *style_.sections[i];
            sections_->AddString(SectionRowText(s).c_str());
        }
        // A negative row, as CmDeleteSection passes after removing the only entry, becomes row 0.
        sections_->SetSelIndex(std::max(row, 0));
    }
    UpdateSectionsPage();
}

void SpcStyleSetupDlg::DrawSection(int row, ListRowDrawing& drawing) const {
    // The cast also catches negative rows: -1 becomes the largest unsigned value and fails the
    // comparison.
    if (uint32_t(row) >= style_.sections.count) return;
    const SpcStyleSection& section = *style_.sections[uint32_t(row)];
    // The tuning list is indexed in parallel with the sections. Where it is shorter, the row is
    // drawn with a null tuning section.
    const SpcTuningSection* tuning = uint32_t(row) < tuning_->sections.count ? tuning_->sections[uint32_t(row)] : nullptr;
    DrawSectionRow(section, tuning, section.sortColumn != 0, drawing);
}

void SpcStyleSetupDlg::UpdateSectionsPage() {
    // Does nothing until setupDone_ is set, so FillSections may be called before that without
    // touching the controls.
    if (!setupDone_) return;
    const bool divided = style_.IsDivided();
    const bool columns = style_.columns.count > 0;
    // While only the system section exists, there is nothing to delete and no headings to set, so
    // the controls that depend on real sections stay disabled.
    const bool real = !OnlySystemSection();
    const bool headings = tuning_->options[0] & HeadingsBit;
    EnableItem(*this, AddSectionId, divided && columns);
    EnableItem(*this, DeleteSectionId, sections_->GetCount() > 0 && real);
    EnableItem(*this, EditSectionId, sections_->GetCount() > 0 && columns);
    EnableItem(*this, HeadingsShownId, divided && real);
    ShowOption(*this, HeadingsShownId, divided && headings);
    sections_->EnableWindow(divided);
    EnableItem(*this, HeadingMenuId, divided && headings && real);
    const bool own = tuning_->options[2] & OwnFontBit;
    EnableItem(*this, ObjectFontId, own);
    // The box means the font comes from the layout, so its tick is the opposite of the own-font
    // bit.
    ShowOption(*this, FontFromLayoutId, !own);
    if (!divided) sections_->SetSelIndex(-1);
}

void SpcStyleSetupDlg::CmDivided() {
    // The tick has to be stored in style_.kind first, because IsDivided below depends on it.
    StoreOption(*this, DividedId, style_.kind, SpcStyle::Divided);
    if (style_.IsDivided())
        section_ = nullptr, tuningSection_ = nullptr;
    else
        section_ = style_.sections[0], tuningSection_ = tuning_->sections[0];
    FillSections(0);
    Modified();
}

void SpcStyleSetupDlg::CmHeadingsShown() {
    StoreOption(*this, HeadingsShownId, tuning_->options[0], HeadingsBit);
    Modified();
    // The heading menu is enabled only while headings are on, so the page is refreshed after the
    // bit changes.
    UpdateSectionsPage();
}

void SpcStyleSetupDlg::CmFontFromLayout() {
    const bool own = !IsTicked(*this, FontFromLayoutId);
    // Changes only the own-font bit. With options[2] at 0x07, ticking the box gives 0x05;
    // unticking it again gives 0x07.
    tuning_->options[2] = std::uint8_t(own ? tuning_->options[2] | OwnFontBit : tuning_->options[2] & ~OwnFontBit);
    EnableItem(*this, ObjectFontId, own);
    Modified();
}

void SpcStyleSetupDlg::CmObjectFont() {
    if ((tuning_->options[2] & OwnFontBit) && ExecFontStyleDlg(this, tuning_->objectFont)) Modified();
}

void SpcStyleSetupDlg::CmHeadingMenu() {
    headings_.Track(HeadingMenuId);
}

// With section_ set, a copy of that section is edited and assigned back on OK. Otherwise a new
// section and its tuning section are built, and they enter the two sorted lists only after the
// dialog is confirmed.
void SpcStyleSetupDlg::CmAddSection() {
    if (style_.columns.count == 0) return ErrorSPC(IDS_FILL_COLUMNS);
    // These two hold the system section and its tuning section while the dialog runs, so that they
    // can be put back on cancel. On success they are deleted when the function returns.
    std::unique_ptr<SpcStyleSection> removedSystem;
    std::unique_ptr<SpcTuningSection> removedTuning;
    std::unique_ptr<SpcStyleSection> section;
    std::unique_ptr<SpcTuningSection> tuning;
    if (section_) {
        section = std::make_unique<SpcStyleSection>(*section_);
        tuning = std::make_unique<SpcTuningSection>(*tuningSection_);
    } else {
        // Proposes one more than the last section's number: after 25 comes 26, and an empty list
        // starts at 1.
        unsigned number = style_.sections.count > 0 ? style_.sections[style_.sections.count - 1]->number + 1u : 1u;
        // The first real section takes the place of the system section. That one is removed before
        // the dialog is given the list, and its number 1 becomes available again.
        if (OnlySystemSection()) {
            number = 1;
            removedSystem.reset(style_.sections.RemoveAt(0, KeepItem));
            removedTuning.reset(tuning_->sections.RemoveAt(0, KeepItem));
        }
        section = std::make_unique<SpcStyleSection>("", number);
        section->AssignArrColumn(style_.columns, style_.addColumns);
        tuning = std::make_unique<SpcTuningSection>(number);
    }
    bool changed = false;
    // The index -1 marks a section that is not yet in the list.
    if (!RunSectionStyleSetupDlg(this, section.get(), tuning.get(), style_.sections, -1, true, &changed)) {
        if (removedSystem) {
            uint32_t index = 0;
            style_.sections.AddSorted(removedSystem.release(), index);
            tuning_->sections.AddSorted(removedTuning.release(), index);
        }
        return;
    }
    if (section_) {
        section_->Assign(*section);
        tuningSection_->Assign(*tuning);
    } else {
        uint32_t index = 0;
        style_.sections.AddSorted(section.get(), index);
        tuning_->sections.AddSorted(tuning.get(), index);
    }
    Modified();
    // The row must be looked up before the release below, because section.get() is null
    // afterwards.
    const int row = style_.sections.FindSorted(section_ ? section_ : section.get());
    // The lists now hold both objects; without the release the unique_ptrs would delete them on
    // return.
    if (!section_) section.release(), tuning.release();
    section_ = nullptr, tuningSection_ = nullptr;
    FillSections(row);
}

void SpcStyleSetupDlg::CmEditSection() {
    if (style_.columns.count == 0) return ErrorSPC(IDS_FILL_COLUMNS);
    const bool divided = style_.IsDivided();
    // An undivided style shows no rows to select, so its first section is taken.
    const int index = divided ? sections_->GetSelIndex() : 0;
    if (index < 0 || uint32_t(index) >= style_.sections.count) return ErrorSPC(IDS_SECTIONS_EMPTY);
    SpcStyleSection& section = section_ ? *section_ : *style_.sections[uint32_t(index)];
    SpcTuningSection& tuning = tuningSection_ ? *tuningSection_ : *tuning_->sections[uint32_t(index)];
    if (!section.CheckArrColumn(this, false)) return;
    // Section and tuning section are edited as copies and assigned together after OK, so
    // cancelling changes neither.
    SpcStyleSection copy(section);
    SpcTuningSection tuningCopy(tuning);
    bool changed = false;
    if (!RunSectionStyleSetupDlg(this, &copy, &tuningCopy, style_.sections, index, divided, &changed)) return;
    // Both facts are recorded before Assign overwrites the section; after it the numbers would
    // always be equal.
    const bool renumbered = copy.number != section.number;
    const bool system = section.IsSystem();
    section.Assign(copy);
    tuning.Assign(tuningCopy);
    // The system section stays unnamed, whatever name the edited copy carries.
    if (system) section.name.clear();
    int row = index;
    // A new number can change the place in the sorted order, so both objects are taken out without
    // being deleted and inserted again. Doing this for both lists keeps their indexes parallel.
    if (renumbered) {
        SpcStyleSection* moved = style_.sections.RemoveAt(uint32_t(index), KeepItem);
        SpcTuningSection* movedTuning = tuning_->sections.RemoveAt(uint32_t(index), KeepItem);
        uint32_t at = 0;
        style_.sections.AddSorted(moved, at);
        tuning_->sections.AddSorted(movedTuning, at);
        row = int(at);
    }
    if (divided) FillSections(row);
    if (changed) Modified();
}

void SpcStyleSetupDlg::CmDeleteSection() {
    const int index = sections_->GetSelIndex();
    if (index < 0 || uint32_t(index) >= style_.sections.count) return ErrorSPC(IDS_SECTIONS_EMPTY);
    if (!YesNoSPC(IDS_DELETE_SECTION, SectionRowText(*style_.sections[uint32_t(index)]).c_str())) return;
    style_.sections.RemoveAt(uint32_t(index), DeleteItem);
    // The tuning section at the same index goes too, or the later entries would be paired with the
    // wrong sections.
    if (uint32_t(index) < tuning_->sections.count) tuning_->sections.RemoveAt(uint32_t(index), DeleteItem);
    // Deleting the last section brings back an unnamed system section 1 with the style's columns
    // and one fresh tuning section, so the style is never left without a section.
    if (style_.sections.count == 0) {
        auto* system = new SpcStyleSection("", 1);
        system->AssignArrColumn(style_.columns, style_.addColumns);
        uint32_t at = 0;
        style_.sections.AddSorted(system, at);
        tuning_->sections.Flush(DeleteIfOwned);
        tuning_->sections.AddSorted(new SpcTuningSection(1), at);
    }
    // Selects the section that followed the deleted one, or the previous one if it was the last.
    FillSections(uint32_t(index) < style_.sections.count ? index : index - 1);
}
