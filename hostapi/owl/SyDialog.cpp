/*
 * Places dialogs in the middle of another window, reaches controls by id and keeps the list of
 * settings pages. An id without a fitting control is passed over quietly. The settings set stores
 * bare pointers and does not delete the entries.
 */
#include "hostapi/owl/SyDialog.h"

#include <algorithm>

// Half of the spare room goes on each side: a 300 wide dialog over an 800 wide parent at left 100
// gets X = 100 + 250 = 350.
void SiDialog::SetDialogPosition(bool centre) {
    const TWindow* parent = GetParentO();
    if (!centre || !parent) return;
    const TRect p = parent->GetWindowRect();
    Attr.X = p.left + (p.Width() - Attr.W) / 2;
    Attr.Y = p.top + (p.Height() - Attr.H) / 2;
}

void SetCentreDlgPos(TWindow* window) {
    const TWindow* main = GetMainWindow();
    if (!window || !main) return;
    const TRect m = main->GetWindowRect();
    window->MoveWindow(m.left + (m.Width() - window->Attr.W) / 2, m.top + (m.Height() - window->Attr.H) / 2,
                       window->Attr.W, window->Attr.H);
}

void SiDialog::EnableDlgItem(int id, bool enable) {
    if (TWindow* control = GetControl(id)) control->EnableWindow(enable);
}

bool SiDialog::IsDlgButtonChecked(int id) const {
    // The cast gives null for a missing control and for one of another type alike; radio buttons
    // pass, as they derive from TCheckBox.
    auto* box = dynamic_cast<TCheckBox*>(GetControl(id));
    return box && box->GetCheck() == BF_CHECKED;
}

void SiDialog::CheckDlgButton(int id, bool on) {
    if (auto* box = dynamic_cast<TCheckBox*>(GetControl(id))) box->SetCheck(on ? BF_CHECKED : BF_UNCHECKED);
}

SySetupEntry::SySetupEntry(Factory f, const char* t, const char* g, bool fl)
    : factory(f), title(t ? t : ""), group(g ? g : ""), flag(fl) {}

SsSet SsSet::sysSet;

void SsSet::Remove(SySetupEntry* entry) {
    entries_.erase(std::remove(entries_.begin(), entries_.end(), entry), entries_.end());
}

// Among equal titles the one registered first is found.
SySetupEntry* SsSet::Find(const std::string& title) const {
    for (SySetupEntry* e : entries_)
        if (e->title == title) return e;
    return nullptr;
}
