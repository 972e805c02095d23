#include "hostapi/owl/ItFrame.h"

TWindow* ItFrame::GetActiveWorkWindow() const {
    const auto* mdi = dynamic_cast<const TMDIClient*>(GetClientWindow());
    const TMDIChild* child = mdi ? mdi->GetActiveMDIChild() : nullptr;
    return child ? child->GetClientWindow() : nullptr;
}

ItFrame* GetItMainWindow() {
    return dynamic_cast<ItFrame*>(GetMainWindow());
}
