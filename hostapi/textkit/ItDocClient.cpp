/*
 * Looks through the main frame's MDI children for the window showing a file, and from that decides
 * whether the file may be written.
 */
#include "hostapi/textkit/ItDocClient.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/owl/ItFrame.h"
#include "hostapi/platform/MessageBox.h"

ItDocClient* CheckDocumentAlreadyOpen(const char* fileName) {
    ItFrame* main = GetItMainWindow();
    auto* mdi = main ? dynamic_cast<TMDIClient*>(main->GetClientWindow()) : nullptr;
    if (!mdi || !fileName || !*fileName) return nullptr;
    for (TMDIChild* child : mdi->MDIChildren()) {
        // Children whose client is no ItDocClient give null here and are skipped.
        auto* client = dynamic_cast<ItDocClient*>(child->GetClientWindow());
        if (client && SameFileName(client->DocumentFileName().c_str(), fileName)) return client;
    }
    return nullptr;
}

bool CheckDocumentInWorkBeforeWrite(const char* fileName, const char* ownName, bool report) {
    // Saving a document over its own open file is allowed. Past this line fileName is not null,
    // since a null name finds no window.
    if (!CheckDocumentAlreadyOpen(fileName) || (ownName && SameFileName(fileName, ownName))) return true;
    if (report) {
        const std::string text = std::string("Документ\n") + fileName + "\nоткрыт в другом окне и не может быть записан.";
        SysMessageBox(text.c_str(), "", MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}
