#pragma once

// The host's work windows that show a document: the client window of an MDI child of the main
// frame, which the print preview may ask what it shows. The host tells them apart by kind: 1 a
// drawing, 10 a parts list.
#include "hostapi/owl/ItChildClient.h"

#include <string>

class ItDocClient : public PrChildClient {
public:
    ItDocClient(TWindow* parent, const char* title, unsigned id, TModule* module)
        : PrChildClient(parent, title, id, nullptr, module) {}
    virtual int Kind() const = 0;
    virtual std::string DocumentFileName() const = 0;
};

// The window of the main frame that shows that file, or null.
ItDocClient* CheckDocumentAlreadyOpen(const char* fileName);

// Whether a file may be written now: not while a work window other than the one showing the
// document's own file (ownName) has it open; reported with a message when asked.
bool CheckDocumentInWorkBeforeWrite(const char* fileName, const char* ownName, bool report);
