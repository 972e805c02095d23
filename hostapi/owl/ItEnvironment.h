#pragma once

// The host's environment areas around the work windows: the boxes that stand at the status-bar
// and process-bar locations (the status box 18820, the dynamic box 18821 and the process place
// holder 21013), the bar aliases shown in those boxes, and where the user put the bars. The
// environment owns the boxes it holds and a box owns the aliases in it, so bars outlive the
// window that made them and the next window of that kind finds them again.
#include "hostapi/owl/TWindow.h"

#include <memory>
#include <string>
#include <vector>

class ItCommandEnabler;

constexpr unsigned EnvStatusBox = 18820, EnvDynamicBox = 18821, EnvProcessPlaceHolder = 21013;

// A box of the environment that holds bar aliases, serving one window and its command enabler.
class ItControlBoxHolder : public TWindow {
public:
    ItControlBoxHolder(unsigned id, TWindow* where);

    unsigned EnvId() const { return id_; }
    // The window the box stands in (the main window, or none).
    TWindow* Where() const { return where_; }
    // Set by whoever made the box.
    TWindow* window = nullptr;
    ItCommandEnabler* enabler = nullptr;

    // Enables the fields of its bars as its enabler (else the tool boxes' one) answers for their
    // ids; fields the enabler has no entry for are left as they are.
    void UpdateCommands();

private:
    unsigned id_;
    TWindow* where_;
};

// A named set of gadgets shown in a holder box. The holder deletes it.
class ItControlBoxAlias : public TWindow {
public:
    struct Gadget {
        TWindow* control = nullptr; // null for a separator
        std::string label;          // the field's label (CP1251), empty for none
        int separator = 0;          // a separator's size
        int x = 0;                  // left edge after layout
    };

    ItControlBoxAlias(ItControlBoxHolder* holder, unsigned aliasId);

    unsigned AliasId() const { return aliasId_; }
    ItControlBoxHolder* Holder() const { return holder_; }
    // The window that receives the values entered in the bar.
    TWindow* receiver = nullptr;

    // Made and destroyed as the environment shows and drops the alias.
    virtual void CreateGadgets() {}
    virtual void DestroyGadgets() {}
    // Whether the user may rearrange the gadgets (0: the alias keeps its own order).
    virtual int CanCustomize() const { return 1; }
    // The user's rearranging: the gadgets in the order of their present indexes given; false
    // when the alias refuses, or the order is not one of all its gadgets.
    bool Customize(const std::vector<std::size_t>& order);

    // Starts a layout whose gadgets take their resources from the module.
    void InitLayout(TModule* module);
    // Forgets the laid-out gadgets (the controls stay the bar's).
    void ClearLayout(bool destroy);
    void AddControlGadget(TWindow* control, const char* label = nullptr);
    void AddSeparator(int size);
    // Places the gadgets left to right in the order added.
    void LayoutSession();
    const std::vector<Gadget>& Gadgets() const { return gadgets_; }
    int hintMode = 0;
    TModule* environModule = nullptr;

private:
    ItControlBoxHolder* holder_;
    unsigned aliasId_;
    std::vector<Gadget> gadgets_;
};

// The aliases that stand at one location, found by id; it does not own them.
class ItAliasList {
public:
    ItControlBoxAlias* Find(unsigned aliasId) const;
    void Add(ItControlBoxAlias* alias);
    void Remove(ItControlBoxAlias* alias);
    std::size_t Count() const { return aliases_.size(); }

private:
    std::vector<ItControlBoxAlias*> aliases_;
};

// The boxes that stand at one location, found by id; it owns them.
class ItEnvironLocation {
public:
    ItControlBoxHolder* Find(unsigned id) const;
    ItControlBoxHolder* Add(std::unique_ptr<ItControlBoxHolder> box);
    void Clear();
    void UpdateCommands();

private:
    std::vector<std::unique_ptr<ItControlBoxHolder>> boxes_;
};

ItEnvironLocation& GetStatusBarLocationEnv();
TWindow* GetStatusBarLocationWin();
ItAliasList& GetStatusBarLocationAlias();
ItEnvironLocation& GetProcessBarLocationEnv();
TWindow* GetProcessBarLocationWin();

// New boxes, standing in the window given and held at their location from then on.
ItControlBoxHolder* CreateApStatusBox(TWindow* where);
ItControlBoxHolder* CreateApDynamicShowBox(TWindow* where);
ItControlBoxHolder* CreateApProcessPlaceHolder(TWindow* where);

// The host's idle work on its environment: the bars' fields follow their enablers.
void UpdateEnvironCommands();

// Where the user put the status bar (0 none, 1 bottom, 2 top) and the control bars (0 none,
// 1 docked); the user's choice, set by the host program or a test.
int GetStatusBarLocation();
int GetControlBarLocation();
void SetBarLocations(int statusBar, int controlBars);

// The width of a bar field designed n units wide, in the status-bar font.
int GetParamWidth(int n);
// The user's choice of hints (0 status line and tool tips).
int GetOptHintMode();

namespace velmar::owl {
// Drops every box and alias and puts the bars back at the bottom (test fixtures).
void ResetEnvironment();
} // namespace velmar::owl
