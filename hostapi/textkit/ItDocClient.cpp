#include "hostapi/textkit/ItDocClient.h"

#include "hostapi/docs/DocFiles.h"
#include "hostapi/owl/ItFrame.h"

ItDocClient* CheckDocumentAlreadyOpen(const char* fileName) {
    ItFrame* main = GetItMainWindow();
    auto* mdi = main ? dynamic_cast<TMDIClient*>(main->GetClientWindow()) : nullptr;
    if (!mdi || !fileName || !*fileName) return nullptr;
    for (TMDIChild* child : mdi->MDIChildren()) {
        auto* client = dynamic_cast<ItDocClient*>(child->GetClientWindow());
        if (client && SameFileName(client->DocumentFileName().c_str(), fileName)) return client;
    }
    return nullptr;
}
