#pragma once

// The host's dialog bases: SiDialog (a dialog that can place itself), SyDialog (a dialog that also
// serves as a page of the host's system settings), and the settings set where modules register
// their pages (SsSet::sysSet, entries made by SySetupEntry).
#include "hostapi/owl/TDialog.h"

#include <memory>
#include <string>
#include <vector>

class SiDialog : public TDialog {
public:
    SiDialog(TWindow* parent, unsigned resId, TModule* module = nullptr) : TDialog(parent, resId, module) {}

    // Set: the dialog is placed over its parent when shown.
    bool positionFlag = false;
    // Centres the dialog over its parent (or keeps it where it is without one).
    void SetDialogPosition(bool centre);
    // The control of that id (on the dialog or a page) enabled or disabled; none: nothing.
    void EnableDlgItem(int id, bool enable);
    // The check box of that id: whether it is checked, and checking it; none: unchecked, nothing.
    bool IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, bool on);
};

// Centres a window over the host's main window (a window without a main window stays).
void SetCentreDlgPos(TWindow* window);

class SyDialog : public SiDialog {
public:
    using SiDialog::SiDialog;
    // The settings dialog's confirm: apply the page; false keeps the settings dialog open.
    virtual bool SetupPageApply() { return true; }
    // The settings dialog was cancelled.
    virtual void SetupPageCancel() {}
};

// One page of the system settings: a factory of the page, its title and the group it stands in.
class SySetupEntry {
public:
    using Factory = SyDialog* (*)(void* argument);
    SySetupEntry(Factory factory, const char* title, const char* group, bool flag);

    Factory factory;
    std::string title; // CP1251
    std::string group;
    bool flag;
};

class SsSet {
public:
    static SsSet sysSet;
    void Add(SySetupEntry* entry) { entries_.push_back(entry); }
    void Remove(SySetupEntry* entry);
    // The page of that title, or null.
    SySetupEntry* Find(const std::string& title) const;
    const std::vector<SySetupEntry*>& Entries() const { return entries_; }

private:
    std::vector<SySetupEntry*> entries_;
};
