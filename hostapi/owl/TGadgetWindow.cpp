/*
 * Keeps a tool bar's buttons in the order added and finds them by command, the first match
 * winning; each is allocated separately, so references from AddButton survive later additions.
 */
#include "hostapi/owl/TGadgetWindow.h"

TGadgetWindow::TGadgetWindow(TWindow* parent, int id) : TWindow(parent) {
    Attr.Id = id;
}

TButtonGadget& TGadgetWindow::AddButton(unsigned commandId) {
    gadgets_.push_back(std::make_unique<TButtonGadget>(commandId));
    return *gadgets_.back();
}

TButtonGadget* TGadgetWindow::GadgetWithId(unsigned commandId) const {
    for (const auto& g : gadgets_)
        if (g->GetId() == commandId) return g.get();
    return nullptr;
}
