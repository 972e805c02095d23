/*
 * Lets the user add, change and delete the subsections of a tuning section, keeping the array
 * ordered by number. SubSectionList::Add and Edit work on a separate object, run the dialog on it
 * through EditUntilUnique and put it into the array once its number and name are unique. Each
 * change sets the caller's flag and refills the list. Bind has to come before the other calls,
 * because they use the tuning section without testing for null.
 */
#include "partlist/styles/SubSections.h"

#include "hostapi/platform/MessageBox.h"
#include "partlist/documents/SpcResources.h"
#include "partlist/styles/StyleResources.h"
#include "partlist/styles/TuningOptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <memory>

namespace {

constexpr unsigned SubSectionDialogId = 8105;
constexpr int NumberEditId = 936;
constexpr int NameEditId = 937;
constexpr int NumberUpDownId = 938;

void Enable(TDialog& dialog, int id, bool enable) {
    if (TControl* control = dialog.GetControl(id)) control->EnableWindow(enable);
}

// The first line of a text.
std::string FirstLine(const std::string& text) {
    // Without a line break the search gives npos and the whole text is kept.
    return text.substr(0, text.find_first_of("\r\n"));
}

} // namespace

SpcSubSectionDlg::SpcSubSectionDlg(TWindow* parent, SpcStyleSubSection* subsection)
    : SiDialog(parent, SubSectionDialogId, StyleModule()), subsection_(subsection),
      name_(new TEdit(this, NameEditId, nullptr, 250)),
      number_(new ItUpDownEdit(this, NumberEditId, NumberUpDownId, 0, 10000)) {
    // Ten characters are more than the five digits of 10000, so it is the range check in CmOk that
    // turns away numbers that are too large.
    number_->LimitText(10);
}

void SpcSubSectionDlg::SetupWindow() {
    SiDialog::SetupWindow();
    name_->SetText(subsection_->name.c_str());
    number_->SetPos(subsection_->number);
}

bool SpcSubSectionDlg::Find(TEventInfo& info) {
    static const TResponseTable<SpcSubSectionDlg> table{velmar::owl::EvCommand(IDOK, &SpcSubSectionDlg::CmOk)};
    return table.Find(*this, info) || SiDialog::Find(info);
}

void SpcSubSectionDlg::CmOk() {
    // A number beyond the spin's range would be cut to 16 bits and stored as another one.
    int number = 0;
    // This runs before either field is written, so a rejected number leaves the subsection as it
    // was and the dialog open. For example, 70000 would turn into 4464 in 16 bits.
    if (!ReadUpDownNumber(*number_, number)) return;
    subsection_->name = FirstLine(name_->GetText());
    subsection_->number = std::uint16_t(number);
    TDialog::CmOk();
}

bool RunSubSectionDlg(TWindow* parent, SpcStyleSubSection& subsection) {
    SpcSubSectionDlg dialog(parent, &subsection);
    return dialog.Execute() == IDOK;
}

// The number is tested first, so a subsection that repeats both gets one message. Names are
// compared exactly, and two empty names count as equal.
bool SubSectionDuplicate(const SpcStyleSubSection& existing, const SpcStyleSubSection& added) {
    std::string text;
    if (existing.number == added.number) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, StyleText(IDS_SUBSECTION_NUMBER_USED).c_str(), int(added.number));
        text = buffer;
    } else if (existing.name == added.name) {
        // The name is spliced in by hand, so its length is not bound by a buffer and a percent
        // sign in it stays plain text.
        const std::string format = StyleText(IDS_SUBSECTION_NAME_USED);
        const std::size_t at = format.find("%s");
        text = at == std::string::npos ? format : format.substr(0, at) + added.name + format.substr(at + 2);
    } else {
        return false;
    }
    SysMessageBox(text.c_str(), "", MB_OK | MB_ICONEXCLAMATION);
    return true;
}

int InsertSubSection(PArray<SpcStyleSubSection>& array, SpcStyleSubSection* subsection) {
    if (!subsection) return -1;
    // Adding 3 to the numbers 1, 3, 5 steps over 1 and 3 and stops at index 2, before the 5. This
    // relies on the array being in order already.
    uint32_t index = 0;
    while (index < array.count && array[index]->number <= subsection->number) ++index;
    array.InsertAt(index, subsection);
    return int(index);
}

SubSectionList::SubSectionList(TDialog& dialog, int listId, int addId, int editId, int deleteId)
    : dialog_(dialog), list_(new TListBox(&dialog, listId)), addId_(addId), editId_(editId), deleteId_(deleteId) {}

void SubSectionList::Bind(SpcTuningSection& tuning, bool* changed) {
    tuning_ = &tuning;
    changed_ = changed;
}

void SubSectionList::Fill(int row) {
    list_->ClearList();
    const bool on = (tuning_->flags & SpcTuningSection::Subsections) != 0;
    if (on) {
        // Rows follow the array order, which lets Edit and Delete use the selected row as an array
        // index.
        for (uint32_t i = 0; i < tuning_->subsections.count; ++i) {
            const SpcStyleSubSection& sub = *tuning_->subsections[i];
            list_->AddString((std::to_string(sub.number) + "\t" + sub.name).c_str());
        }
        list_->SetSelIndex(row);
    }
    const bool rows = list_->GetCount() > 0;
    list_->EnableWindow(on);
    Enable(dialog_, addId_, on);
    Enable(dialog_, editId_, rows);
    Enable(dialog_, deleteId_, rows);
}

void SubSectionList::Changed() {
    if (changed_) *changed_ = true;
}

// The dialog has already written the rejected values into the subsection, so it opens again with
// what the user typed. Add passes -1 to compare with every entry; Edit passes its own index, or an
// unchanged subsection would count as its own duplicate.
bool SubSectionList::EditUntilUnique(SpcStyleSubSection& subsection, int skip) {
    for (;;) {
        if (!RunSubSectionDlg(&dialog_, subsection)) return false;
        bool duplicate = false;
        for (uint32_t i = 0; i < tuning_->subsections.count && !duplicate; ++i)
            duplicate = int(i) != skip && SubSectionDuplicate(*tuning_->subsections[i], subsection);
        if (!duplicate) return true;
    }
}

void SubSectionList::Add() {
    const PArray<SpcStyleSubSection>& subs = tuning_->subsections;
    int number = 1;
    if (subs.count > 0) {
        int largest = 0;
        for (uint32_t i = 0; i < subs.count; ++i) largest = std::max(largest, int(subs[i]->number));
        // With the numbers 1, 2 and 7 this suggests max(3, 8) = 8.
        number = std::max(int(subs.count), largest + 1);
    }
    auto subsection = std::make_unique<SpcStyleSubSection>("", std::uint16_t(number));
    if (!EditUntilUnique(*subsection, -1)) return;
    Changed();
    Fill(InsertSubSection(tuning_->subsections, subsection.release()));
}

void SubSectionList::Edit() {
    const int index = list_->GetSelIndex();
    if (index < 0 || uint32_t(index) >= tuning_->subsections.count) return;
    // Editing a copy keeps the array untouched if the user cancels.
    auto copy = std::make_unique<SpcStyleSubSection>(*tuning_->subsections[uint32_t(index)]);
    if (!EditUntilUnique(*copy, index)) return;
    // The old entry is taken out and the copy inserted afresh, because a new number may belong in
    // another place.
    tuning_->subsections.RemoveAt(uint32_t(index), DeleteIfOwned);
    Changed();
    Fill(InsertSubSection(tuning_->subsections, copy.release()));
}

void SubSectionList::Delete() {
    const int index = list_->GetSelIndex();
    if (index < 0 || uint32_t(index) >= tuning_->subsections.count) {
        ErrorSPC(IDS_SUBSECTIONS_EMPTY);
        return;
    }
    if (!YesNoSPC(IDS_DELETE_SUBSECTION, "")) return;
    tuning_->subsections.RemoveAt(uint32_t(index), DeleteIfOwned);
    const int count = int(tuning_->subsections.count);
    Fill(index < count - 1 ? index + 1 : index - 1);
    Changed();
}
