/*
 * Hosts a drawing's visual editor in an MDI child and keeps that editor listed in PMA::pMans for
 * as long as the window exists. Opening a file searches this shared list first and reads the
 * document only when no listed editor has it.
 */
#include "hostapi/textkit/ApGraphWindow.h"

#include "hostapi/owl/ItFrame.h"
#include "hostapi/owl/Messages.h"

#include <algorithm>

// The base class is initialised before editor_, so the title is read from document before the move
// empties it.
ApGraphWindow::ApGraphWindow(TWindow* parent, std::unique_ptr<GrDocument> document)
    : ItDocClient(parent, document ? document->fileName.c_str() : "", 0, nullptr),
      editor_(std::make_unique<GrDocumentVisualEditor>(std::move(document))) {
    editor_->window = this;
    PMA::pMans.push_back(editor_.get());
}

ApGraphWindow::~ApGraphWindow() {
    // The list holds raw pointers, so the entry is taken out here, while editor_ still owns a live
    // editor.
    auto& list = PMA::pMans;
    list.erase(std::remove(list.begin(), list.end(), editor_.get()), list.end());
}

GrDocumentVisualEditor* CreateOrActivateExistDocumentWindow(const char* fileName, bool) {
    PMA::CheckEmptyManagers();
    const int open = PMA::CheckFileInWork(fileName);
    if (open >= 0) return PMA::pMans[size_t(open)];
    ItFrame* main = GetItMainWindow();
    auto* client = main ? dynamic_cast<TMDIClient*>(main->GetClientWindow()) : nullptr;
    std::string error;
    std::unique_ptr<VelmarDocument> doc = client && fileName ? ReadDocument(fileName, error) : nullptr;
    if (!doc || (doc->DocType() != sdt_Drawing && doc->DocType() != sdt_Fragment)) return nullptr;
    // The type check above justifies the static_cast; release() passes ownership on to the window.
    auto* window = new ApGraphWindow(nullptr, std::unique_ptr<GrDocument>(static_cast<GrDocument*>(doc.release())));
    (new TMDIChild(*client, nullptr, window))->Create();
    return window->GetEditor();
}

bool ApGraphWindow::GetPrintInfo(PrPrintInfo& info) {
    GrDocument* doc = editor_->GetDocument();
    if (!doc) return false;
    info.doc = doc;
    info.area = area;
    info.hasArea = hasArea;
    info.view = view;
    return true;
}

LRESULT ApGraphWindow::DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The command is only noted here and still goes on to the base class.
    if (msg == WM_COMMAND) commands.push_back(unsigned(LOWORD(wParam)));
    return ItDocClient::DefaultProcessing(msg, wParam, lParam);
}
