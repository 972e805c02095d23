/*
 * Keeps a dialog page's controls laid out while its size changes. SetupWindow records the starting
 * rectangle, Find routes WM_SIZE to EvSizeMessage, and EvSize shifts the children by the
 * difference from the last recorded size.
 */
#include "hostapi/textkit/AddFileDlgTemplate.h"

#include <algorithm>

namespace {

bool Listed(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

AddFileDlgTemplate::AddFileDlgTemplate(TWindow* parent, TWindow* second, TeeAddFileDlgType type, unsigned resId,
                                       TModule* module)
    : SiDialog(parent, resId, module), second_(second), type_(type) {}

void AddFileDlgTemplate::SetupWindow() {
    SiDialog::SetupWindow();
    windowRect = GetWindowRect();
}

void AddFileDlgTemplate::EvSize(int width, int height) {
    // The differences are taken before windowRect is updated, so each resize builds on the
    // previous layout.
    const int dw = width - windowRect.Width(), dh = height - windowRect.Height();
    windowRect.right = windowRect.left + width;
    windowRect.bottom = windowRect.top + height;
    if (!dw && !dh) return;
    for (TWindow* child : Children()) {
        const int id = child->GetId();
        TRect r = child->GetWindowRect();
        // An id in both the left and right lists keeps its width: with dw = 20, edges 10 and 50
        // become 30 and 70. The right list alone stretches it to 10 and 70.
        if (Listed(leftFollows, id)) r.left += dw;
        if (Listed(rightFollows, id)) r.right += dw;
        if (Listed(topFollows, id)) r.top += dh;
        if (Listed(bottomFollows, id)) r.bottom += dh;
        child->MoveWindow(r.left, r.top, r.Width(), r.Height());
    }
}

LRESULT AddFileDlgTemplate::EvSizeMessage(WPARAM, LPARAM size) {
    EvSize(LOWORD(size), HIWORD(size));
    return 0;
}

bool AddFileDlgTemplate::Find(TEventInfo& info) {
    if (info.Msg == WM_SIZE) {
        info.Object = this;
        info.Handler = [this](WPARAM w, LPARAM l) { return EvSizeMessage(w, l); };
        return true;
    }
    return SiDialog::Find(info);
}
