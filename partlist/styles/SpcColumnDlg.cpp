/*
 * Edits one parts-list column through a dialog whose controls are filled from the column in
 * SetupWindow and read back in CmOk. Value type, attribute library, AddUp and TimesParts go into
 * the column as soon as they are changed, since the display and the later checks read them from
 * there; the rest waits for OK. Before OK stores anything, the column is compared with the other
 * entries of both lists, found by list and index because the edited object may be a copy.
 */
#include "partlist/styles/SpcColumnDlg.h"

#include "hostapi/owl/TValidator.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/styles/StyleServices.h"
#include "partlist/documents/SpcResources.h"
#include "partlist/styles/SelectLink.h"
#include "partlist/styles/StyleResources.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned ColumnDialogId = 8104;
constexpr int NameId = 841, TypeId = 842, NumberId = 843, NumberUpDownId = 844;
constexpr int ValueTypeId = 846, LinkId = 847, HeadingsId = 848, AlignBottomId = 849, UseInModelId = 850;
constexpr int LibraryButtonId = 851, LibraryId = 852, KeyIds[3] = {855, 856, 858};
constexpr int MinimumId = 861, MaximumId = 862, AddUpId = 864, TimesPartsId = 865;
// Controls shown for record columns, and for integer and real ones.
constexpr int RecordGroup[] = {851, 852, 853, 854, 855, 856, 857, 858};
constexpr int NumberGroup[] = {859, 860, 861, 862, 863, 864, 865};
constexpr double IntegerLimit = 2147483647.0;

std::string Format(const char* format, double value) {
    // The longest limit, -FLT_MAX, takes 44 characters in "%.3f" and fits; snprintf cuts anything
    // longer to 63.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string FormatInt(long value) {
    return std::to_string(value);
}

void SetBox(TCheckBox* box, bool on) {
    box->SetCheck(on ? BF_CHECKED : BF_UNCHECKED);
}

bool IsOn(const TCheckBox* box) {
    return box->GetCheck() == BF_CHECKED;
}

void SetBit(std::uint8_t& flags, std::uint8_t bit, bool on) {
    flags = std::uint8_t(on ? flags | bit : flags & ~bit);
}

} // namespace

SpcColumnDlg::SpcColumnDlg(TWindow* parent, SpcStyleColumn* column, PArray<SpcStyleColumn>* columns,
                           PArray<SpcStyleColumn>* additional, int index, bool mainList, bool additionalList)
    : SiDialog(parent, ColumnDialogId, StyleModule()), column_(column), columns_(columns), additional_(additional),
      index_(index), mainList_(mainList), additionalList_(additionalList), name_(new TEdit(this, NameId, nullptr, 250)),
      type_(new TComboBox(this, TypeId)), number_(new ItUpDownEdit(this, NumberId, NumberUpDownId, 1, 32767)),
      valueType_(new TComboBox(this, ValueTypeId)), link_(new TComboBox(this, LinkId)),
      headings_(new TCheckBox(this, HeadingsId)), alignBottom_(new TCheckBox(this, AlignBottomId)),
      useInModel_(new TCheckBox(this, UseInModelId)), library_(new TStatic(this, LibraryId)),
      minimum_(new TEdit(this, MinimumId, nullptr, 9)), maximum_(new TEdit(this, MaximumId, nullptr, 9)),
      addUp_(new TCheckBox(this, AddUpId)), timesParts_(new TCheckBox(this, TimesPartsId)) {
    number_->LimitText(10);
    for (int i = 0; i < 3; ++i) {
        keys_[i] = new TEdit(this, KeyIds[i], nullptr, 7);
        keys_[i]->SetValidator(new TRangeValidator(0, 100000));
    }
    minimum_->SetValidator(new ItLowRangeValidator(-FLT_MAX, FLT_MAX));
    maximum_->SetValidator(new ItLowRangeValidator(-FLT_MAX, FLT_MAX));
    SetNumberRange();
}

void SpcColumnDlg::SetupWindow() {
    SiDialog::SetupWindow();
    FillSelectLink(link_);
    // Selection needs the filled list, because a code without a match falls back to the last row.
    SetSelectLink(link_, column_->link);
    // For a column of the additional list the heading and alignment boxes are hidden, and CmOk
    // leaves those two bits alone.
    if (additionalList_) {
        headings_->ShowWindow(SW_HIDE);
        alignBottom_->ShowWindow(SW_HIDE);
    } else {
        SetBox(headings_, column_->flags & SpcStyleColumn::Headings);
        headings_->EnableWindow(mainList_);
        SetBox(alignBottom_, column_->flags & SpcStyleColumn::AlignBottom);
    }
    for (int type = 1; type <= 16; ++type) type_->AddString(ColumnTypeName(type).c_str());
    // Row 0 is type 1, so the row is type - 1 here and CmOk adds the 1 back.
    type_->SetSelIndex(column_->type - 1);
    // Depends on the type just selected, because the lowest permitted number differs for quantity
    // columns.
    SetNumberRange();
    name_->SetText(column_->name.c_str());
    number_->SetPos(column_->number);
    for (unsigned id = IDS_VALUE_TYPES; id < IDS_VALUE_TYPES + (mainList_ ? 4u : 3u); ++id)
        valueType_->AddString(StyleText(id).c_str());
    valueType_->SetSelIndex(ValueTypeIndex(column_->valueType));
    library_->SetText(CompressPath(column_->attrLibrary).c_str());
    for (int i = 0; i < 3; ++i) keys_[i]->SetText(FormatInt(column_->keys[i]).c_str());
    // Both limits start as reals; ShowByValueType at the end rewrites them as whole numbers for an
    // integer column.
    minimum_->SetText(Format("%.3f", column_->minimum).c_str());
    maximum_->SetText(Format("%.3f", column_->maximum).c_str());
    SetBox(useInModel_, column_->flags & SpcStyleColumn::UseInModel);
    ShowByValueType();
}

bool SpcColumnDlg::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<SpcColumnDlg> table{
        EvChildNotify(ValueTypeId, CBN_SELCHANGE, &SpcColumnDlg::CmValueType),
        EvCommand(LibraryButtonId, &SpcColumnDlg::CmLibrary),
        EvCommand(IDOK, &SpcColumnDlg::CmOk),
        EvCommand(AddUpId, &SpcColumnDlg::CmAddUp),
        EvCommand(TimesPartsId, &SpcColumnDlg::CmTimesParts),
        EvChildNotify(TypeId, CBN_SELCHANGE, &SpcColumnDlg::SetNumberRange),
    };
    return table.Find(*this, info) || SiDialog::Find(info);
}

void SpcColumnDlg::SetNumberRange() {
    // The combo is read and not the column, as the chosen type reaches the column only on OK.
    // Quantity columns may have number 0, the others start at 1.
    const bool quantity = type_->GetSelIndex() + 1 == sct_Quantity;
    number_->SetRange(quantity ? 0 : 1, 32767);
    number_->SetValidator(new TRangeValidator(quantity ? 0 : 1, 32767));
}

void SpcColumnDlg::ShowByValueType() {
    const int valueType = column_->valueType;
    for (int id : RecordGroup)
        if (TControl* control = GetControl(id)) control->ShowWindow(valueType == svt_Record ? SW_SHOW : SW_HIDE);
    const bool number = valueType == svt_Integer || valueType == svt_Real;
    for (int id : NumberGroup)
        if (TControl* control = GetControl(id)) control->ShowWindow(number ? SW_SHOW : SW_HIDE);
    if (!number) return;
    for (TEdit* edit : {minimum_, maximum_}) {
        double value = std::atof(edit->GetText().c_str());
        auto* validator = static_cast<ItLowRangeValidator*>(edit->GetValidator());
        if (valueType == svt_Real) {
            validator->SetRange(-FLT_MAX, FLT_MAX);
            edit->SetText(Format("%.3f", value).c_str());
        } else {
            validator->SetRange(-IntegerLimit, IntegerLimit);
            // Clamped before the cast, because a double beyond the range of a 32-bit long has no
            // defined conversion.
            value = std::clamp(value, -IntegerLimit, IntegerLimit);
            edit->SetText(FormatInt(long(value)).c_str());
        }
    }
    const bool addUp = column_->flags & SpcStyleColumn::AddUp;
    SetBox(addUp_, addUp);
    // TimesParts is shown only together with AddUp: without it the box is clear and disabled, but
    // the column keeps the bit, so ticking AddUp again brings the old choice back.
    SetBox(timesParts_, addUp && (column_->flags & SpcStyleColumn::TimesParts));
    timesParts_->EnableWindow(addUp);
}

template <class Test> bool SpcColumnDlg::OtherColumn(Test test) const {
    // The edited entry is skipped only in its own list: a column of the other list at the same
    // index is another column.
    for (const auto* list : {columns_, additional_}) {
        if (!list) continue;
        const bool ownList = list == (additionalList_ ? additional_ : columns_);
        for (uint32_t i = 0; i < list->count; ++i)
            if (!(ownList && int(i) == index_) && test(*(*list)[i])) return true;
    }
    return false;
}

bool SpcColumnDlg::OtherRecordColumn() const {
    return OtherColumn([](const SpcStyleColumn& c) { return c.valueType == svt_Record; });
}

void SpcColumnDlg::CmValueType() {
    const int chosen = ValueTypeOfIndex(valueType_->GetSelIndex());
    // Returning early also avoids reformatting the limit texts when the same row is picked again.
    if (chosen == column_->valueType) return;
    if (chosen == svt_Record && OtherRecordColumn()) {
        ErrorSPC(IDS_ONE_RECORD_COLUMN);
        // The combo already shows the refused choice, so it is set back to the type the column
        // still has.
        valueType_->SetSelIndex(ValueTypeIndex(column_->valueType));
        return;
    }
    column_->valueType = std::uint8_t(chosen);
    ShowByValueType();
}

void SpcColumnDlg::CmLibrary() {
    const std::string chosen = FindLibAttr(column_->attrLibrary, this);
    if (!chosen.empty()) column_->attrLibrary = chosen;
    library_->SetText(CompressPath(column_->attrLibrary).c_str());
}

void SpcColumnDlg::CmAddUp() {
    SetBit(column_->flags, SpcStyleColumn::AddUp, IsOn(addUp_));
    const bool addUp = column_->flags & SpcStyleColumn::AddUp;
    SetBox(timesParts_, addUp && (column_->flags & SpcStyleColumn::TimesParts));
    timesParts_->EnableWindow(addUp);
}

void SpcColumnDlg::CmTimesParts() {
    SetBit(column_->flags, SpcStyleColumn::TimesParts, IsOn(timesParts_));
}

void SpcColumnDlg::CmOk() {
    // Every field is checked before anything is written: a refused OK followed by Cancel must
    // leave the column and the style's other columns as they were.
    const long number = std::atol(number_->GetText().c_str());
    const int type = type_->GetSelIndex() + 1;
    // Type and number together identify a column across both lists: type 2 number 1 can stand
    // beside type 2 number 2, but not beside a second type 2 number 1.
    if (OtherColumn([&](const SpcStyleColumn& c) { return c.type == type && c.number == number; })) {
        ErrorSPC(IDS_COLUMN_EXISTS);
        number_->SetFocus();
        return;
    }
    const int valueType = ValueTypeOfIndex(valueType_->GetSelIndex());
    // Repeats the check of CmValueType for a column that was already a record column when the
    // dialog opened and so never passed through it.
    if (valueType == svt_Record && OtherRecordColumn()) {
        ErrorSPC(IDS_ONE_RECORD_COLUMN);
        valueType_->SetFocus();
        return;
    }
    if (valueType == svt_Record && column_->attrLibrary.empty()) {
        ErrorSPC(IDS_NEED_ATTR_LIBRARY);
        if (TControl* button = GetControl(LibraryButtonId)) button->SetFocus();
        return;
    }
    // Runs after the dialog's own checks and before the first write below, so a refusal by a field
    // leaves the column's remaining values untouched.
    if (!CanClose()) return;
    column_->name = name_->GetText();
    column_->link = GetSelectLink(link_);
    // The range set for the number ends at 32767, the largest value an int16 holds.
    column_->number = std::int16_t(number);
    column_->type = std::uint8_t(type);
    column_->valueType = std::uint8_t(valueType);
    // Keys and limits are stored for each value type, also when their controls are hidden.
    for (int i = 0; i < 3; ++i) column_->keys[i] = int(std::atol(keys_[i]->GetText().c_str()));
    column_->minimum = std::atof(minimum_->GetText().c_str());
    column_->maximum = std::atof(maximum_->GetText().c_str());
    if (!additionalList_) {
        if (IsOn(headings_)) {
            // Headings marks one column of the style, so the bit is cleared in both lists first.
            // Setting it afterwards matters when the edited column is itself a list entry, which
            // the loop has just cleared.
            for (auto* list : {columns_, additional_})
                for (uint32_t i = 0; list && i < list->count; ++i) SetBit((*list)[i]->flags, SpcStyleColumn::Headings, false);
            SetBit(column_->flags, SpcStyleColumn::Headings, true);
        } else {
            SetBit(column_->flags, SpcStyleColumn::Headings, false);
        }
        SetBit(column_->flags, SpcStyleColumn::AlignBottom, IsOn(alignBottom_));
    }
    SetBit(column_->flags, SpcStyleColumn::UseInModel, IsOn(useInModel_));
    TDialog::CmOk();
}

SpcColumnDlg* CreateSpcColumnDlg(TWindow* parent, SpcStyleColumn* column, PArray<SpcStyleColumn>* columns,
                                 PArray<SpcStyleColumn>* additional, int index, bool mainList, bool additionalList) {
    return new SpcColumnDlg(parent, column, columns, additional, index, mainList, additionalList);
}
