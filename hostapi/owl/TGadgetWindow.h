#pragma once

// The host's tool bars, headless: a gadget window holding buttons of commands, each shown pressed
// or released.
#include "hostapi/owl/TWindow.h"

#include <memory>
#include <vector>

class TButtonGadget {
public:
    enum TState { Up, Down, Indeterminate };

    explicit TButtonGadget(unsigned id) : id_(id) {}

    unsigned GetId() const { return id_; }
    void SetButtonState(TState state) { state_ = state; }
    TState GetButtonState() const { return state_; }

private:
    unsigned id_;
    TState state_ = Up;
};

class TGadgetWindow : public TWindow {
public:
    TGadgetWindow(TWindow* parent, int id);

    // Adds the button of a command at the end; the window owns it.
    TButtonGadget& AddButton(unsigned commandId);
    // The button of that command, or null.
    TButtonGadget* GadgetWithId(unsigned commandId) const;

private:
    std::vector<std::unique_ptr<TButtonGadget>> gadgets_;
};

// The id of the host's tool bar among the main window's children.
constexpr int HostToolBarId = 22010;
