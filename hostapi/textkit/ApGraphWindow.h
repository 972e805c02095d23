#pragma once

// The host's drawing window: the client of an MDI child that edits a drawing through its visual
// editor, listed in PMA::pMans while it exists.
#include "hostapi/docs/GrDocumentEditor.h"
#include "hostapi/textkit/ItDocClient.h"

class ApGraphWindow : public ItDocClient {
public:
    ApGraphWindow(TWindow* parent, std::unique_ptr<GrDocument> document);
    ~ApGraphWindow() override;

    GrDocumentVisualEditor* GetEditor() const { return editor_.get(); }
    int Kind() const override { return 1; }
    std::string DocumentFileName() const override { return editor_->GetDocument()->fileName; }

    // Commands the window received (the host's command 20028 restores its working state).
    std::vector<unsigned> commands;

    // The part of the drawing the user framed in this window (document mm), and the window's view.
    MbRect area;
    bool hasArea = false;
    void* view = nullptr;
    // The drawing, the framed area when there is one, and the view.
    bool GetPrintInfo(PrPrintInfo& info) override;

protected:
    LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<GrDocumentVisualEditor> editor_;
};

// The editor of the window that has the drawing open, or of a new window of the main frame that
// opens it; null when the file is no drawing or there is no main frame.
GrDocumentVisualEditor* CreateOrActivateExistDocumentWindow(const char* fileName, bool);
