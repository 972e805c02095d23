#pragma once

// Subsections of a parts-list section: the subsection dialog, the duplicate test, insertion by
// number, and the subsection list with its add, edit and delete buttons that both section dialogs
// show.
#include "hostapi/owl/SyDialog.h"
#include "hostapi/styles/SpcStyle.h"

class SpcSubSectionDlg : public SiDialog {
public:
    SpcSubSectionDlg(TWindow* parent, SpcStyleSubSection* subsection);
    void SetupWindow() override;
    bool Find(TEventInfo& info) override;

private:
    SpcStyleSubSection* subsection_;
    TEdit* name_;
    ItUpDownEdit* number_;

    void CmOk();
};

// Runs the subsection dialog on the subsection; true for OK.
bool RunSubSectionDlg(TWindow* parent, SpcStyleSubSection& subsection);
// True, after telling the user, when added repeats the number (first) or the name of existing.
bool SubSectionDuplicate(const SpcStyleSubSection& existing, const SpcStyleSubSection& added);
// Inserts before the first subsection of a greater number (equal numbers go after); the index, or
// -1 when there is no subsection.
int InsertSubSection(PArray<SpcStyleSubSection>& array, SpcStyleSubSection* subsection);

class SubSectionList {
public:
    SubSectionList(TDialog& dialog, int listId, int addId, int editId, int deleteId);

    // The tuning section whose subsections are shown, and the caller's changed flag.
    void Bind(SpcTuningSection& tuning, bool* changed);
    // Fills the list (while subsections are on) with the row selected, and sets the buttons.
    void Fill(int row);
    void Add();
    void Edit();
    void Delete();

private:
    TDialog& dialog_;
    TListBox* list_;
    int addId_, editId_, deleteId_;
    SpcTuningSection* tuning_ = nullptr;
    bool* changed_ = nullptr;

    // Runs the dialog until OK gives no duplicate (skipping index skip) or the user cancels.
    bool EditUntilUnique(SpcStyleSubSection& subsection, int skip);
    void Changed();
};
