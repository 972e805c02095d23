#include "hostapi/textkit/ApSpcEdit.h"

#include "hostapi/owl/Messages.h"

ApSpcEdit::ApSpcEdit(TWindow* parent, unsigned id, DocSpcDescription* container, TeeExecuteStatus, float)
    : ItDocClient(parent, "", id, nullptr), container_(container) {
    if (IsBuilt()) container_->editWindow = this, Refill();
}

ApSpcEdit::~ApSpcEdit() {
    if (!IsBuilt() || container_->editWindow != this) return;
    container_->editWindow = nullptr;
    SpcDocument& document = *container_->document;
    if (SpcDocument::closeHandler) SpcDocument::closeHandler(document);
}

bool ApSpcEdit::IsMyDocument(const void* buffer) const {
    return buffer && IsBuilt() && container_->document->catalog == buffer;
}

void ApSpcEdit::Refill() {
    rows_ = IsBuilt() ? container_->document->TableRows() : std::vector<std::string>();
}

std::string ApSpcEdit::DocumentFileName() const {
    return IsBuilt() ? container_->document->fileName : std::string();
}

LRESULT ApSpcEdit::DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HOST_CLOSEFRAME) {
        TWindow* frame = GetParentO();
        if (!frame) return 0;
        frame->CloseWindow();
        return 1;
    }
    return ItDocClient::DefaultProcessing(msg, wParam, lParam);
}

SpcFrame::SpcFrame(TMDIClient& parent, TWindow* client, TeeChildType) : TMDIChild(parent, nullptr, client) {}
