/*
 * Stores menus as trees of items and answers popup menus from a queue of scripted choices.
 * CreateAndTrackPopupMenu builds a menu from its resource and hands it to TrackPopupMenu, which
 * flattens it, asks for the state of each command, takes one queued choice and sends it to the
 * window if it is enabled. The queue and the record of shown menus are shared by all menus and
 * last until ResetMenuChoices.
 */
#include "hostapi/owl/TMenu.h"

#include <deque>

namespace {

struct MenuState {
    std::deque<UINT> choices;
    std::vector<velmar::owl::ShownMenu> shown;
};

MenuState& SharedMenus() {
    static MenuState state;
    return state;
}

bool DeleteById(std::vector<MenuItemTemplate>& items, UINT id) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        // A popup is not matched by its own id, only searched. Separators are passed over, so id 0
        // does not remove one.
        if (it->popup.empty() && it->id == id && !it->IsSeparator()) {
            // The iterator is invalid after this, so the search must end here; only the first
            // match goes.
            items.erase(it);
            return true;
        }
        if (DeleteById(it->popup, id)) return true;
    }
    return false;
}

void Flatten(const std::vector<MenuItemTemplate>& items, TEventHandler& source,
             std::vector<velmar::owl::ShownMenuItem>& out) {
    for (const MenuItemTemplate& item : items) {
        if (!item.popup.empty()) {
            // The commands of a popup take its place in the list, and its own title is not listed.
            Flatten(item.popup, source, out);
            continue;
        }
        if (item.IsSeparator()) continue;
        TCommandEnabler enabler(item.id);
        velmar::owl::AskCommandState(source, enabler);
        // A text set by the command's handler replaces the one from the resource.
        out.push_back({item.id, enabler.GetText().empty() ? item.text : enabler.GetText(), enabler.IsEnabled(),
                       enabler.GetCheck()});
    }
}

} // namespace

TMenu::TMenu(const HINSTANCE__* module, unsigned resId) {
    // Without a module or a matching resource the menu stays empty.
    if (const MenuTemplate* menu = module ? module->FindMenu(resId) : nullptr) items_ = menu->items;
}

int TMenu::GetMenuItemID(int position) const {
    if (position < 0 || position >= GetMenuItemCount()) return -1;
    const MenuItemTemplate& item = items_[static_cast<std::size_t>(position)];
    return item.popup.empty() ? static_cast<int>(item.id) : -1;
}

bool TMenu::DeleteMenu(UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) {
        // Positions count top-level items only; removing a popup takes its contents with it.
        if (item >= items_.size()) return false;
        items_.erase(items_.begin() + item);
        return true;
    }
    return DeleteById(items_, item);
}

bool TMenu::AppendMenu(UINT flags, UINT id, const char* text) {
    if (flags & MF_SEPARATOR)
        items_.push_back(MenuItemTemplate{});
    else
        items_.push_back(MenuItemTemplate{id, text ? text : ""});
    return true;
}

int TMenu::EnableMenuItem(UINT id, UINT flags) {
    bool found = false;
    for (const MenuItemTemplate& item : items_) found = found || item.id == id;
    if (!found) return -1;
    // Read before the change: greying an enabled item twice returns 0, then MF_GRAYED.
    const int previous = IsMenuItemEnabled(id) ? 0 : int(MF_GRAYED);
    // The state is kept by command, so items with the same id share it. Any flags without
    // MF_GRAYED enable.
    if (flags & MF_GRAYED)
        grayed_.insert(id);
    else
        grayed_.erase(id);
    return previous;
}

namespace velmar::owl {

void QueueMenuChoices(std::initializer_list<UINT> commands) {
    SharedMenus().choices.insert(SharedMenus().choices.end(), commands);
}

const std::vector<ShownMenu>& ShownMenus() {
    return SharedMenus().shown;
}

void ResetMenuChoices() {
    SharedMenus() = MenuState{};
}

void AskCommandState(TEventHandler& handler, TCommandEnabler& enabler) {
    TEventHandler::TEventInfo info(WM_COMMAND_ENABLE, enabler.GetId());
    // Without a matching entry the enabler keeps the state it was built with. The handler gets its
    // address as the LPARAM.
    if (handler.Find(info)) info.Handler(enabler.GetId(), reinterpret_cast<LPARAM>(&enabler));
}

UINT TrackPopupMenu(const TMenu& menu, unsigned menuId, TWindow& window, TEventHandler* enablerSource) {
    ShownMenu shown{menuId, {}, 0};
    Flatten(menu.Items(), enablerSource ? *enablerSource : window, shown.items);
    if (!SharedMenus().choices.empty()) {
        const UINT wanted = SharedMenus().choices.front();
        // Taken off even if this menu cannot offer it, so each menu shown uses up one queued
        // choice.
        SharedMenus().choices.pop_front();
        for (const ShownMenuItem& item : shown.items)
            if (item.id == wanted && item.enabled) shown.choice = wanted;
    }
    // Recorded before the command is sent, so a menu opened by the command's handler comes later
    // in the record.
    SharedMenus().shown.push_back(shown);
    if (shown.choice) window.HandleMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(shown.choice), 0), 0);
    return shown.choice;
}

} // namespace velmar::owl

UINT CreateAndTrackPopupMenu(TWindow* window, unsigned menuId, const TPoint&, int, int, TEventHandler* enabler,
                             TModule* module) {
    if (!window) return 0;
    // Without a module the window's own supplies the resource.
    return velmar::owl::TrackPopupMenu(TMenu(module ? module : window->GetModule(), menuId), menuId, *window,
                                       enabler);
}
