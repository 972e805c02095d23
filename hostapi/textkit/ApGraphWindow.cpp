#include "hostapi/textkit/ApGraphWindow.h"

#include "hostapi/owl/Messages.h"

#include <algorithm>

ApGraphWindow::ApGraphWindow(TWindow* parent, std::unique_ptr<GrDocument> document)
    : ItDocClient(parent, document ? document->fileName.c_str() : "", 0, nullptr),
      editor_(std::make_unique<GrDocumentVisualEditor>(std::move(document))) {
    PMA::pMans.push_back(editor_.get());
}

ApGraphWindow::~ApGraphWindow() {
    auto& list = PMA::pMans;
    list.erase(std::remove(list.begin(), list.end(), editor_.get()), list.end());
}

LRESULT ApGraphWindow::DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) commands.push_back(unsigned(LOWORD(wParam)));
    return ItDocClient::DefaultProcessing(msg, wParam, lParam);
}
