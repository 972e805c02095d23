/*
 * Shows the table rows of a parts-list description and links window and description both ways. The
 * constructor registers the window as the description's editWindow; the destructor undoes that and
 * hands the document to SpcDocument::closeHandler. Detach must come first when the description
 * dies before the window.
 */
#include "hostapi/textkit/ApSpcEdit.h"

#include "hostapi/owl/Messages.h"

ApSpcEdit::ApSpcEdit(TWindow* parent, unsigned id, SpcDescription* container, TeeExecuteStatus, float)
    : ItDocClient(parent, "", id, nullptr), container_(container) {
    if (IsBuilt()) container_->editWindow = this, Refill();
}

ApSpcEdit::~ApSpcEdit() {
    // A detached window, or one whose description now names another editWindow, leaves the
    // description and its document alone.
    if (!IsBuilt() || container_->editWindow != this) return;
    container_->editWindow = nullptr;
    DocSpcDescription* spc = GetElmContainer();
    if (spc && SpcDocument::closeHandler) SpcDocument::closeHandler(*spc->document);
}

bool ApSpcEdit::IsBuilt() const {
    // After Detach both casts yield null, so the window counts as not built.
    if (const DocSpcDescription* spc = GetElmContainer()) return spc->document != nullptr;
    const auto* linked = dynamic_cast<const CmSpcDescription*>(container_);
    return linked && linked->document;
}

bool ApSpcEdit::IsMyDocument(const void* buffer) const {
    const DocSpcDescription* spc = GetElmContainer();
    return buffer && IsBuilt() && spc && spc->document->catalog == buffer;
}

void ApSpcEdit::Refill() {
    rows_ = IsBuilt() ? container_->TableRows() : std::vector<std::string>();
}

std::string ApSpcEdit::DocumentFileName() const {
    return IsBuilt() ? container_->DocumentFileName() : std::string();
}

LRESULT ApSpcEdit::DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Returns 1 once the frame was told to close, 0 when there is no frame.
    if (msg == WM_HOST_CLOSEFRAME) {
        TWindow* frame = GetParentO();
        if (!frame) return 0;
        frame->CloseWindow();
        return 1;
    }
    return ItDocClient::DefaultProcessing(msg, wParam, lParam);
}

SpcFrame::SpcFrame(TMDIClient& parent, TWindow* client, TeeChildType) : TMDIChild(parent, nullptr, client) {}
