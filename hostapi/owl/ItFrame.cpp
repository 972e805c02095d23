/*
 * Finds the active work window through the MDI client, prunes the closed-document list and holds
 * the help-walk switch, one flag shared by every frame.
 */
#include "hostapi/owl/ItFrame.h"

#include <algorithm>
#include <strings.h>

TWindow* ItFrame::GetActiveWorkWindow() const {
    const auto* mdi = dynamic_cast<const TMDIClient*>(GetClientWindow());
    const TMDIChild* child = mdi ? mdi->GetActiveMDIChild() : nullptr;
    return child ? child->GetClientWindow() : nullptr;
}

void ItFrame::RemoveClosedDocument(const char* fileName) {
    if (!fileName) return;
    auto& list = closedDocuments;
    // Whole names are compared without regard to case, and every match goes, duplicates included.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [fileName](const std::string& name) { return strcasecmp(name.c_str(), fileName) == 0; }),
               list.end());
}

ItFrame* GetItMainWindow() {
    return dynamic_cast<ItFrame*>(GetMainWindow());
}

namespace {
bool walkHelp = false;
} // namespace

void ItFrame::SetWalkHelpMode(bool on) {
    walkHelp = on;
}

bool ItFrame::WalkHelpMode() {
    return walkHelp;
}
