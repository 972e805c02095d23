/*
 * Lets the user choose among the documents open in the host's windows, or ask for files instead.
 * The constructor gathers one entry per document, and SetupWindow fills the list in the same
 * order, so an index means the same document in entries and in the list's flags. Clicks change
 * only those flags, and the "all" box follows them; CmOk copies them back into the entries. The
 * caller tells the outcomes apart by the closing code.
 */
#include "printout/GrSelect.h"

#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Messages.h"
#include "hostapi/platform/MessageBox.h"
#include "hostapi/win/Gdi.h"
#include "printout/PreviewResources.h"
#include "printout/PrintResources.h"

#include <algorithm>

namespace {

constexpr int ListId = 200, FromFilesId = 201, AllId = 202;

} // namespace

bool GrSelect::SelectList::UserSelect(int index) {
    if (index < 0 || index >= GetCount()) return false;
    selected.resize(std::size_t(GetCount()), false);
    // The flag is flipped before the notification, because SelectionChanged reads the flags to set
    // the "all" box.
    selected[std::size_t(index)] = !selected[std::size_t(index)];
    SetSelIndex(index);
    Notify(LBN_SELCHANGE);
    return true;
}

GrSelect::GrSelect(PrChildClient* active) : SiDialog(nullptr, preview::DialogSelect, PrintModule()) {
    ItFrame* main = GetItMainWindow();
    auto* mdi = main ? dynamic_cast<TMDIClient*>(main->GetClientWindow()) : nullptr;
    if (mdi)
        for (TMDIChild* child : mdi->MDIChildren()) {
            auto* client = dynamic_cast<PrChildClient*>(child->GetClientWindow());
            PrPrintInfo info;
            if (!client || !client->GetPrintInfo(info) || !info.doc) continue;
            auto same = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.doc == info.doc; });
            // A document shown in several windows is listed once. If windows A and B show it and B
            // is active, A makes the entry, then B replaces A in it and the entry is preselected.
            if (same == entries.end()) {
                entries.push_back({client, info.doc, client == active});
            } else if (client == active) {
                same->window = client;
                same->selected = true;
            }
        }
    list = new SelectList(this, ListId, PrintModule());
    allBox = new TCheckBox(this, AllId, nullptr, PrintModule());
}

void GrSelect::SetupWindow() {
    SiDialog::SetupWindow();
    LONG widest = 0;
    for (const Entry& e : entries) {
        TWindow* frame = e.window->GetParentO();
        const char* title = frame ? frame->GetCaption().c_str() : "";
        list->AddString(title);
        list->selected.push_back(e.selected);
        widest = std::max(widest, GetTextSize(title, list->GetWindowFont(), nullptr).cx);
    }
    // The longest title can be scrolled to its end.
    list->SetHorizontalExtent(int(widest) + 8 * GetSystemMetrics(SM_CXBORDER));
}

void GrSelect::CmOk() {
    // Only OK writes the choice back; on other ways out the entries keep the preselection made by
    // the constructor.
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].selected = i < list->selected.size() && list->selected[i];
    CloseWindow(IDOK);
}

void GrSelect::CmFromFiles() {
    CloseWindow(FromFilesId);
}

void GrSelect::AllClicked() {
    // Only checking the box acts. It is then disabled, and deselecting a line is what frees it
    // again, through SelectionChanged.
    if (allBox->GetCheck() != BF_CHECKED) return;
    list->selected.assign(std::size_t(list->GetCount()), true);
    allBox->EnableWindow(false);
}

void GrSelect::SelectionChanged() {
    // An empty list counts as fully selected, so the box is then checked and disabled.
    const bool all = std::all_of(list->selected.begin(), list->selected.end(), [](bool s) { return s; });
    allBox->SetCheck(all ? BF_CHECKED : BF_UNCHECKED);
    allBox->EnableWindow(!all);
}

bool GrSelect::Find(TEventInfo& info) {
    using namespace velmar::owl;
    static const TResponseTable<GrSelect> table{EvCommand(IDOK, &GrSelect::CmOk),
                                                EvCommand(FromFilesId, &GrSelect::CmFromFiles),
                                                EvChildNotify(AllId, BN_CLICKED, &GrSelect::AllClicked),
                                                EvChildNotify(ListId, LBN_SELCHANGE, &GrSelect::SelectionChanged)};
    // What the table does not hold goes on to the base dialog.
    return table.Find(*this, info) || SiDialog::Find(info);
}
