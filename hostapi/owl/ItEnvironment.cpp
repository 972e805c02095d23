/*
 * Keeps the boxes at the two bar locations, lays out the bars' gadgets and passes the enablers'
 * answers on to their controls. One function-local Environment owns the boxes, while the alias
 * list holds plain pointers to bars. An update runs from UpdateEnvironCommands through each
 * location to its boxes and then to the controls of their bars. A bar is filled by InitLayout and
 * the Add calls, and its gadgets have no real positions until LayoutSession runs.
 */
#include "hostapi/owl/ItEnvironment.h"

#include "hostapi/owl/ItApplication.h"
#include "hostapi/owl/ItCommandEnabler.h"
#include "hostapi/owl/TMenu.h"

#include <algorithm>

namespace {

struct Environment {
    ItEnvironLocation statusEnv, processEnv;
    ItAliasList statusAliases;
    int statusBar = 1, controlBars = 1;
};

Environment& Env() {
    static Environment env;
    return env;
}

} // namespace

ItControlBoxHolder::ItControlBoxHolder(unsigned id, TWindow* where)
    : TWindow(nullptr), id_(id), where_(where) {
    Attr.Id = int(id);
}

void ItControlBoxHolder::UpdateCommands() {
    // The box's own enabler comes before the shared tool-box one; with neither, the fields keep
    // their state.
    ItCommandEnabler* asked = enabler ? enabler : ItApplication::ToolBoxEnabler();
    if (!asked) return;
    for (TWindow* child : Children()) {
        // A box may have other children than bars; the cast yields null for those.
        const auto* bar = dynamic_cast<ItControlBoxAlias*>(child);
        if (!bar) continue;
        // In the bar's order: a field whose enabling reaches its neighbour is followed by the
        // neighbour's own answer.
        for (const ItControlBoxAlias::Gadget& gadget : bar->Gadgets()) {
            if (!gadget.control) continue;
            TCommandEnabler item(UINT(gadget.control->GetId()));
            velmar::owl::AskCommandState(*asked, item);
            // An item the enabler did not handle says nothing about the command, so the control is
            // left alone.
            if (item.WasHandled()) gadget.control->EnableWindow(item.IsEnabled());
        }
    }
}

ItControlBoxAlias::ItControlBoxAlias(ItControlBoxHolder* holder, unsigned aliasId)
    : TWindow(holder), holder_(holder), aliasId_(aliasId) {
    Attr.Id = int(aliasId);
}

void ItControlBoxAlias::InitLayout(TModule* module) {
    gadgets_.clear();
    environModule = module;
}

void ItControlBoxAlias::ClearLayout(bool) {
    gadgets_.clear();
}

void ItControlBoxAlias::AddControlGadget(TWindow* control, const char* label) {
    gadgets_.push_back({control, label ? label : "", 0, 0});
}

void ItControlBoxAlias::AddSeparator(int size) {
    // The null control is what marks a gadget as a separator in LayoutSession and UpdateCommands.
    gadgets_.push_back({nullptr, {}, size, 0});
}

void ItControlBoxAlias::LayoutSession() {
    // The running left edge: a control 40 wide, a separator of 5 and a control 30 wide are placed
    // at 0, 40 and 45.
    int x = 0;
    for (Gadget& g : gadgets_) {
        g.x = x;
        if (g.control) {
            g.control->MoveWindow(x, 0, g.control->Attr.W, g.control->Attr.H);
            x += g.control->Attr.W;
        } else {
            x += g.separator;
        }
    }
}

bool ItControlBoxAlias::Customize(const std::vector<std::size_t>& order) {
    if (!CanCustomize() || order.size() != gadgets_.size()) return false;
    std::vector<Gadget> arranged;
    // Equal length, indexes in range and no repeats together prove that each gadget is used
    // exactly once. Order 2, 0, 1 turns A, B, C into C, A, B.
    std::vector<bool> taken(gadgets_.size(), false);
    for (std::size_t i : order) {
        if (i >= gadgets_.size() || taken[i]) return false;
        taken[i] = true;
        arranged.push_back(gadgets_[i]);
    }
    // The gadgets are replaced only after the whole order has passed, so a refused order changes
    // nothing.
    gadgets_ = std::move(arranged);
    LayoutSession();
    return true;
}

ItControlBoxAlias* ItAliasList::Find(unsigned aliasId) const {
    for (ItControlBoxAlias* a : aliases_)
        if (a->AliasId() == aliasId) return a;
    return nullptr;
}

void ItAliasList::Add(ItControlBoxAlias* alias) {
    // Null and an alias already listed are ignored. A different alias with the same id is
    // accepted, but Find returns the earlier one.
    if (alias && std::find(aliases_.begin(), aliases_.end(), alias) == aliases_.end())
        aliases_.push_back(alias);
}

void ItAliasList::Remove(ItControlBoxAlias* alias) {
    // Takes the pointer out of the list without deleting the bar.
    aliases_.erase(std::remove(aliases_.begin(), aliases_.end(), alias), aliases_.end());
}

ItControlBoxHolder* ItEnvironLocation::Find(unsigned id) const {
    for (const auto& box : boxes_)
        if (box->EnvId() == id) return box.get();
    return nullptr;
}

ItControlBoxHolder* ItEnvironLocation::Add(std::unique_ptr<ItControlBoxHolder> box) {
    // Ids are not compared here: a second box with the same id is kept as well, and Find goes on
    // returning the first.
    boxes_.push_back(std::move(box));
    // The plain pointer stays good when the vector grows, because the box itself does not move; it
    // ends with Clear.
    return boxes_.back().get();
}

void ItEnvironLocation::Clear() {
    boxes_.clear();
}

void ItEnvironLocation::UpdateCommands() {
    for (const auto& box : boxes_) box->UpdateCommands();
}

ItEnvironLocation& GetStatusBarLocationEnv() {
    return Env().statusEnv;
}

TWindow* GetStatusBarLocationWin() {
    return GetMainWindow();
}

ItAliasList& GetStatusBarLocationAlias() {
    return Env().statusAliases;
}

ItEnvironLocation& GetProcessBarLocationEnv() {
    return Env().processEnv;
}

TWindow* GetProcessBarLocationWin() {
    return GetMainWindow();
}

ItControlBoxHolder* CreateApStatusBox(TWindow* where) {
    return Env().statusEnv.Add(std::make_unique<ItControlBoxHolder>(EnvStatusBox, where));
}

ItControlBoxHolder* CreateApDynamicShowBox(TWindow* where) {
    return Env().statusEnv.Add(std::make_unique<ItControlBoxHolder>(EnvDynamicBox, where));
}

ItControlBoxHolder* CreateApProcessPlaceHolder(TWindow* where) {
    return Env().processEnv.Add(std::make_unique<ItControlBoxHolder>(EnvProcessPlaceHolder, where));
}

void UpdateEnvironCommands() {
    Env().statusEnv.UpdateCommands();
    Env().processEnv.UpdateCommands();
}

int GetStatusBarLocation() {
    return Env().statusBar;
}

int GetControlBarLocation() {
    return Env().controlBars;
}

void SetBarLocations(int statusBar, int controlBars) {
    Env().statusBar = statusBar, Env().controlBars = controlBars;
}

int GetParamWidth(int n) {
    return n;
}

int GetOptHintMode() {
    return 0;
}

namespace velmar::owl {

void ResetEnvironment() {
    Environment& env = Env();
    // The list is emptied before the boxes go, so it never holds pointers to bars destroyed with
    // them.
    env.statusAliases = ItAliasList();
    env.statusEnv.Clear();
    env.processEnv.Clear();
    env.statusBar = env.controlBars = 1;
}

} // namespace velmar::owl
