/*
 * Copies, checks and keeps in step the parts of a parts-list style. Each section carries its own
 * copies of the style's columns, so a change to the style's column list has to be passed on
 * through CheckArrSections or UpDnAddColumn, which alter only the sections' lists. Copying is deep
 * throughout: each Assign empties its arrays and fills them with new objects, and SpcStyle::Assign
 * reaches down through sections and tuning. The checks read the style and, on a refusal, report
 * through StyleHostMessage.
 */
#include "hostapi/styles/SpcStyle.h"

#include "hostapi/platform/MessageBox.h"
#include "hostapi/styles/StyleServices.h"

#include <iterator>
#include <utility>

namespace {

// The target is emptied before the source is read, so the two must be different arrays; the
// callers see to that.
void CopyColumns(PArray<SpcStyleColumn>& to, const PArray<SpcStyleColumn>& from) {
    to.Flush(DeleteItem);
    for (uint32_t i = 0; i < from.count; ++i) to.Add(new SpcStyleColumn(*from[i]));
}

SpcStyleColumn* FirstOfType(const PArray<SpcStyleColumn>& columns, int type) {
    for (uint32_t i = 0; i < columns.count; ++i)
        if (columns[i]->type == type) return columns[i];
    return nullptr;
}

// Positions count from 1 and anything lower is ignored. An insertion beyond the end is appended:
// position 5 in a list of 3 gives index 4, cut to 3. A removal beyond the end does nothing. The
// list gets its own copy of the column, so the caller keeps the one passed in.
void FollowColumn(PArray<SpcStyleColumn>& columns, int position, const SpcStyleColumn* column) {
    if (position < 1) return;
    const uint32_t index = uint32_t(position - 1);
    if (column)
        columns.InsertAt(std::min(index, columns.count), new SpcStyleColumn(*column));
    else if (index < columns.count)
        columns.RemoveAt(index, DeleteItem);
}

// A library that cannot be read counts as one without the layout. Numbers are compared exactly,
// with no tolerance.
bool LayoutInLibrary(const std::string& library, double number) {
    std::vector<StyleFileEntry> entries;
    if (!ReadStyleLibrary(library, LayoutLibraryKind, entries)) return false;
    for (const StyleFileEntry& entry : entries)
        if (entry.number == number) return true;
    return false;
}

} // namespace

SpcStyleColumn::SpcStyleColumn(const char* name, int type, int number, int valueType)
    : name(name ? name : ""), type(std::uint8_t(type)), number(std::int16_t(number)),
      valueType(std::uint8_t(valueType)) {}

double SpcStyleColumn::Width() const {
    if (width > 0) return width;
    // The widths of a parts-list form: format, zone, position, designation, name, quantity, note.
    static const double usual[] = {0, 12, 10, 14, 45, 55, 22, 27};
    // The type is the index into the table. Type 3 without a width of its own gives 14; type 0,
    // whose entry is 0, and types past the table, such as sct_User (10), give 20.
    return type < std::size(usual) && usual[type] > 0 ? usual[type] : 20;
}

void SpcTuningSection::Assign(const SpcTuningSection& other) {
    // Without this test a self-assignment would empty the subsections before they were copied.
    if (&other == this) return;
    flags = other.flags;
    reserveLines = other.reserveLines;
    number = other.number;
    subsections.Flush(DeleteIfOwned);
    for (uint32_t i = 0; i < other.subsections.count; ++i)
        subsections.Add(new SpcStyleSubSection(*other.subsections[i]));
    // The array now holds only objects allocated here, so it must own them whatever it did before.
    subsections.owns = true;
}

void SpcStyleSection::Assign(const SpcStyleSection& other) {
    if (&other == this) return;
    name = other.name;
    number = other.number;
    sortColumn = other.sortColumn;
    sortType = other.sortType;
    fillingMode = other.fillingMode;
    AssignArrColumn(other.columns, other.addColumns);
}

// Either argument may be the section's own list, which then stays as it is; copying it onto itself
// would empty it first.
void SpcStyleSection::AssignArrColumn(const PArray<SpcStyleColumn>& main, const PArray<SpcStyleColumn>& additional) {
    if (&main != &columns) CopyColumns(columns, main);
    if (&additional != &addColumns) CopyColumns(addColumns, additional);
}

SpcStyleColumn* SpcStyleSection::GetColumn(int type, bool additional) const {
    return FirstOfType(additional ? addColumns : columns, type);
}

bool SpcStyleSection::HasSectionAttribyte(bool additional) const {
    const PArray<SpcStyleColumn>& list = additional ? addColumns : columns;
    for (uint32_t i = 0; i < list.count; ++i)
        if (list[i]->valueType == svt_Record) return true;
    return false;
}

// The sort type is handed out even when the column is not found, so callers tell the two cases
// apart by position 0. The match is on the whole key: a column of type 5 and number 1 has key
// 65541.
void SpcStyleSection::_GetNumSort(int& position, int& sortKind) const {
    position = 0;
    sortKind = sortType;
    for (uint32_t i = 0; i < columns.count; ++i)
        if (columns[i]->SortKey() == sortColumn) {
            position = int(i) + 1;
            return;
        }
}

void SpcStyleSection::CheckSection(int position, const SpcStyleColumn* column, bool additional) {
    FollowColumn(additional ? addColumns : columns, position, column);
    // After a main column is removed, the sort is dropped if no column of its type remains. The
    // low 16 bits of the key are the type, so 65541 gives 5. This must follow FollowColumn, as it
    // looks at the list after the removal.
    if (!additional && !column && sortColumn && !GetColumn(sortColumn & 0xFFFF, false)) sortColumn = 0, sortType = 0;
}

// Stops at the first offending column, main columns before additional ones, so at most one message
// is shown; quiet suppresses it and leaves just the result.
bool SpcStyleSection::CheckArrColumn(TWindow*, bool quiet) const {
    for (const PArray<SpcStyleColumn>* list : {&columns, &addColumns})
        for (uint32_t i = 0; i < list->count; ++i) {
            const SpcStyleColumn& column = *(*list)[i];
            if ((column.flags & SpcStyleColumn::Filled) && column.valueType == svt_Record && column.attrLibrary.empty()) {
                if (!quiet) StyleHostMessage(StyleHostText::NoAttributeLibrary, column.name.c_str());
                return false;
            }
        }
    return true;
}

void SpcTuningStyle::Assign(const SpcTuningStyle& other) {
    if (&other == this) return;
    std::copy(std::begin(other.options), std::end(other.options), std::begin(options));
    executions = other.executions;
    modified = other.modified;
    objectFont = other.objectFont;
    headingFirst_ = other.headingFirst_;
    headingNext_ = other.headingNext_;
    textsFile = other.textsFile;
    startPosition = other.startPosition;
    AssignSections(other);
}

// Replaces the sections alone and leaves options, fonts and the rest of the tuning untouched.
void SpcTuningStyle::AssignSections(const SpcTuningStyle& other) {
    if (&other == this) return;
    sections.Flush(DeleteIfOwned);
    for (uint32_t i = 0; i < other.sections.count; ++i) sections.Add(new SpcTuningSection(*other.sections[i]));
    sections.owns = true;
}

void SpcStyle::Assign(const SpcStyle& other) {
    if (&other == this) return;
    name = other.name;
    number = other.number;
    firstLibrary = other.firstLibrary;
    firstLayout = other.firstLayout;
    nextLibrary = other.nextLibrary;
    nextLayout = other.nextLayout;
    format = other.format;
    kind = other.kind;
    CopyColumns(columns, other.columns);
    CopyColumns(addColumns, other.addColumns);
    sections.Flush(DeleteIfOwned);
    for (uint32_t i = 0; i < other.sections.count; ++i) sections.Add(new SpcStyleSection(*other.sections[i]));
    sections.owns = true;
    tuning.Assign(other.tuning);
}

int SpcStyle::GetCountBlank() const {
    int count = 0;
    for (uint32_t i = 0; i < columns.count; ++i)
        if (columns[i]->type == sct_Quantity) ++count;
    return count;
}

bool SpcStyle::CheckLibStamp(TWindow*, bool first) const {
    const std::string& library = first ? firstLibrary : nextLibrary;
    const double layout = first ? firstLayout : nextLayout;
    // An unset library or a layout number of 0 passes without the library being read; the file is
    // opened only when both are set.
    if (library.empty() || layout == 0.0 || LayoutInLibrary(library, layout)) return true;
    StyleHostMessage(StyleHostText::LayoutNotInLibrary, library.c_str());
    return false;
}

void SpcStyle::CheckArrSections(int position, const SpcStyleColumn* column, bool additional) {
    for (uint32_t i = 0; i < sections.count; ++i) sections[i]->CheckSection(position, column, additional);
}

// Swaps the pointers, not the columns, so pointers to the columns stay valid. A section whose list
// has no entry at index + 1 is skipped: index 2 in a list of 3 changes nothing.
void SpcStyle::UpDnAddColumn(int index) {
    if (index < 0) return;
    for (uint32_t i = 0; i < sections.count; ++i) {
        PArray<SpcStyleColumn>& list = sections[i]->addColumns;
        if (uint32_t(index) + 1 < list.count) std::swap(list.items[index], list.items[index + 1]);
    }
}

void SpcStyle::PairTuningSections(SpcTuningStyle& t) const {
    for (uint32_t i = 0; i < sections.count; ++i) {
        auto* section = new SpcTuningSection(sections[i]->number);
        uint32_t index = 0;
        // AddSorted refuses a number that is already there, so an existing tuning section keeps
        // its settings and the new one, still owned here, is deleted.
        if (!t.sections.AddSorted(section, index)) delete section;
    }
}

SpcStyleSection* SpcStyle::GetSpcStyleSection(unsigned sectionNumber) const {
    for (uint32_t i = 0; i < sections.count; ++i)
        if (sections[i]->number == sectionNumber) return sections[i];
    return nullptr;
}
