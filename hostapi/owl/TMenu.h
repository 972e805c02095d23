#pragma once

// Menus: a list of items built from a menu resource, popup menus answered by scripted choices, and
// the command states asked of the windows before a menu is shown.
#include "hostapi/owl/TWindow.h"

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_CHECKED = 0x0008;

class TMenu {
public:
    TMenu() = default;
    explicit TMenu(std::vector<MenuItemTemplate> items) : items_(std::move(items)) {}
    // The menu resource of a module; empty when the module has none of that number.
    TMenu(const HINSTANCE__* module, unsigned resId);

    int GetMenuItemCount() const { return static_cast<int>(items_.size()); }
    // The command of the item at a position; 0 for a separator, -1 for a popup or no item.
    int GetMenuItemID(int position) const;
    // Removes an item by command (searched in popups too) or by position; false when none.
    bool DeleteMenu(UINT item, UINT flags);
    bool AppendMenu(UINT flags, UINT id, const char* text);
    // Greys an item by command (MF_GRAYED) or enables it again; the item's previous state, or -1
    // when the menu has no such item. A grey item cannot be chosen.
    int EnableMenuItem(UINT id, UINT flags);
    bool IsMenuItemEnabled(UINT id) const { return grayed_.count(id) == 0; }
    const std::vector<MenuItemTemplate>& Items() const { return items_; }

private:
    std::vector<MenuItemTemplate> items_;
    std::set<UINT> grayed_;
};

namespace velmar::owl {

// One item of a shown menu with the state its command had.
struct ShownMenuItem {
    UINT id;
    std::string text;
    bool enabled;
    int check;
};

struct ShownMenu {
    unsigned menuId;
    std::vector<ShownMenuItem> items; // commands only, popups flattened
    UINT choice;                      // 0: none
};

// Commands the user chooses in the next popup menus, in order. A command that the menu does not
// hold or that is disabled chooses nothing, as a click on a grey item does.
void QueueMenuChoices(std::initializer_list<UINT> commands);
const std::vector<ShownMenu>& ShownMenus();
void ResetMenuChoices();

// Asks a handler for the state of a command: its response table's command-enable entries.
void AskCommandState(TEventHandler& handler, TCommandEnabler& enabler);

// Shows a menu for a window: every command's state is asked of the enabler source (or of the window
// when none is given), the next scripted choice is taken and, when it is an enabled command of the
// menu, sent to the window as WM_COMMAND. Returns the command, 0 when none.
UINT TrackPopupMenu(const TMenu& menu, unsigned menuId, TWindow& window, TEventHandler* enablerSource);

} // namespace velmar::owl

// The host's popup menu: menu resource menuId of the module at a point of the window.
UINT CreateAndTrackPopupMenu(TWindow* window, unsigned menuId, const TPoint& point, int, int,
                             TEventHandler* enabler, TModule* module);
